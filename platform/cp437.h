// Code page 437, the character set of every screen, record and printout.
//
// The system's texts are written readably in UTF-8 in the source and become
// code page 437 bytes at compile time with the `_cp` literal:
//   screen.PrintAt(23, 2, "Está imprimiendo, Favor de esperar..."_cp);
// A character with no code page 437 form in such a literal does not compile.
// Unicode is used only at the edges: the terminal and the tests.
#ifndef COMPRAS_PLATFORM_CP437_H_
#define COMPRAS_PLATFORM_CP437_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace compras {

// The Unicode character shown for each code page 437 code. Codes 1-31 and 127
// are the PC's graphic forms (☺ ☻ ♥ ... ↑ ↓ → ← ... ⌂); code 0 is a blank.
extern const std::array<char32_t, 256> kCp437ToUnicode;

std::optional<std::uint8_t> UnicodeToCp437(char32_t c);

// The UTF-8 form of each code page 437 code: its bytes (at most three), then
// padding, and how many they are; a conversion may copy all four bytes of a
// form at once and keep `size` of them.
struct Utf8Form {
  char bytes[4];
  std::uint8_t size;
};
extern const std::array<Utf8Form, 256> kCp437Utf8;

// Whole strings. Utf8ToCp437 drops characters that have no code page 437 form
// (and malformed UTF-8).
std::string Cp437ToUtf8(std::string_view cp437);
std::string Utf8ToCp437(std::string_view utf8);

namespace cp437_internal {

constexpr char32_t kTable[256] = {
    U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'⌂',
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0',
};

// Decodes one UTF-8 sequence at s[i]; advances i.
constexpr char32_t DecodeUtf8(const char* s, std::size_t n, std::size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80) return c;
  int extra = (c >= 0xF0) ? 3 : (c >= 0xE0) ? 2 : 1;
  char32_t cp = c & (0x3F >> extra);
  for (int k = 0; k < extra && i < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  return cp;
}

constexpr int ToCp437(char32_t cp) {
  if (cp < 0x80 && cp != 0x7F) return static_cast<int>(cp);  // ASCII is itself (controls included)
  for (int k = 1; k < 256; ++k)
    if (kTable[k] == cp && (k < 32 || k >= 127)) return k;
  return -1;
}

template <std::size_t N>
struct Utf8Literal {
  char text[N];
  constexpr Utf8Literal(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
  }
};

template <Utf8Literal S>
struct Cp437Literal {
  static constexpr std::size_t Length() {
    std::size_t n = 0;
    for (std::size_t i = 0; i + 1 < sizeof(S.text);) {
      DecodeUtf8(S.text, sizeof(S.text) - 1, i);
      ++n;
    }
    return n;
  }
  static constexpr std::array<char, Length() + 1> Make() {
    std::array<char, Length() + 1> out{};
    std::size_t o = 0;
    for (std::size_t i = 0; i + 1 < sizeof(S.text);) {
      int code = ToCp437(DecodeUtf8(S.text, sizeof(S.text) - 1, i));
      if (code < 0) throw "character without a code page 437 form";  // not a constant expression
      out[o++] = static_cast<char>(code);
    }
    return out;
  }
  static constexpr std::array<char, Length() + 1> kBytes = Make();
};

}  // namespace cp437_internal

// "Está..."_cp: the code page 437 bytes of a UTF-8 literal, made at compile time.
template <cp437_internal::Utf8Literal S>
constexpr std::string_view operator""_cp() {
  using L = cp437_internal::Cp437Literal<S>;
  return std::string_view(L::kBytes.data(), L::kBytes.size() - 1);
}

}  // namespace compras

#endif  // COMPRAS_PLATFORM_CP437_H_
