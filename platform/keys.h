// Keys as the PC gave them: 1-255 for characters, 256 + scan code for the
// extended keys. Programs compare with the named constants, never numbers.
#ifndef COMPRAS_PLATFORM_KEYS_H_
#define COMPRAS_PLATFORM_KEYS_H_

namespace compras {

using Key = int;

// No key: what a poll answers when nothing was typed (no key is 0).
constexpr Key kNoKey = 0;
constexpr Key kExtended = 256;
constexpr Key ExtendedKey(int scan_code) { return kExtended + scan_code; }
constexpr bool IsExtendedKey(Key k) { return k >= kExtended; }
// The scan code of an extended key (the number the line editor's callers compare).
constexpr int ScanCode(Key k) { return k - kExtended; }

constexpr Key kBackspace = 8;
constexpr Key kTab = 9;
constexpr Key kEnter = 13;
constexpr Key kEsc = 27;

constexpr Key kF1 = ExtendedKey(59);
constexpr Key kF2 = ExtendedKey(60);
constexpr Key kF3 = ExtendedKey(61);
constexpr Key kF4 = ExtendedKey(62);
constexpr Key kF5 = ExtendedKey(63);
constexpr Key kF6 = ExtendedKey(64);
constexpr Key kF7 = ExtendedKey(65);
constexpr Key kF8 = ExtendedKey(66);
constexpr Key kF9 = ExtendedKey(67);
constexpr Key kF10 = ExtendedKey(68);
constexpr Key kHome = ExtendedKey(71);
constexpr Key kUp = ExtendedKey(72);
constexpr Key kPgUp = ExtendedKey(73);
constexpr Key kLeft = ExtendedKey(75);
constexpr Key kRight = ExtendedKey(77);
constexpr Key kEnd = ExtendedKey(79);
constexpr Key kDown = ExtendedKey(80);
constexpr Key kPgDn = ExtendedKey(81);
constexpr Key kIns = ExtendedKey(82);
constexpr Key kDel = ExtendedKey(83);

// F1..F10 as 1..10; 0 for any other key.
constexpr int FunctionKeyNumber(Key k) { return (k >= kF1 && k <= kF10) ? k - kF1 + 1 : 0; }

}  // namespace compras

#endif  // COMPRAS_PLATFORM_KEYS_H_
