#include "platform/cp437.h"

#include <algorithm>
#include <utility>

namespace compras {

namespace {

constexpr std::array<char32_t, 256> MakeToUnicode() {
  std::array<char32_t, 256> out{};
  for (int k = 0; k < 256; ++k) out[k] = cp437_internal::kTable[k];
  return out;
}

// Unicode forms of the codes that are not plain ASCII (1-31, 127-255), plus a
// few look-alikes that keyboards and other programs produce for the same
// signs (the Greek beta and mu, the ohm, n-ary sum and element-of signs).
struct Entry {
  char32_t unicode;
  std::uint8_t code;
};

constexpr Entry kAliases[] = {
    {U'\u03B2', 0xE1},  // β  for ß
    {U'\u03BC', 0xE6},  // μ  for µ
    {U'\u2126', 0xEA},  // Ω (ohm) for Ω
    {U'\u2211', 0xE4},  // ∑  for Σ
    {U'\u2208', 0xEE},  // ∈  for ε
    {U'\u03D5', 0xED},  // ϕ  for φ
};

constexpr std::size_t kEntries = 31 + 129 + std::size(kAliases);

constexpr std::array<Entry, kEntries> MakeFromUnicode() {
  std::array<Entry, kEntries> out{};
  std::size_t n = 0;
  for (int k = 1; k < 256; ++k) {
    if (k >= 32 && k < 127) continue;
    out[n++] = Entry{cp437_internal::kTable[k], static_cast<std::uint8_t>(k)};
  }
  for (const Entry& e : kAliases) out[n++] = e;
  std::sort(out.begin(), out.end(),
            [](const Entry& a, const Entry& b) { return a.unicode < b.unicode; });
  return out;
}

constexpr std::array<Entry, kEntries> kFromUnicode = MakeFromUnicode();

constexpr bool NoDuplicates() {
  for (std::size_t i = 1; i < kFromUnicode.size(); ++i)
    if (kFromUnicode[i].unicode == kFromUnicode[i - 1].unicode) return false;
  return true;
}
static_assert(NoDuplicates(), "two codes share one Unicode character");

constexpr Utf8Form EncodeUtf8(char32_t c) {
  if (c < 0x80) return {{static_cast<char>(c), 0, 0, 0}, 1};
  if (c < 0x800) return {{static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F)), 0, 0}, 2};
  return {{static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
           static_cast<char>(0x80 | (c & 0x3F)), 0},
          3};
}

constexpr bool AllInThreeBytes() {
  for (char32_t c : cp437_internal::kTable)
    if (c >= 0x10000) return false;
  return true;
}
static_assert(AllInThreeBytes(), "a code page 437 character takes more than three UTF-8 bytes");

constexpr std::array<Utf8Form, 256> MakeUtf8Forms() {
  std::array<Utf8Form, 256> forms{};
  for (int i = 0; i < 256; ++i) forms[static_cast<std::size_t>(i)] = EncodeUtf8(cp437_internal::kTable[i]);
  return forms;
}

// Strict decoding of one sequence at s[i]: nullopt (and one byte skipped)
// for a stray continuation byte, a truncated or overlong sequence, a
// surrogate or a value past U+10FFFF.
std::optional<char32_t> NextUtf8(std::string_view s, std::size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) {
    ++i;
    return c;
  }
  int extra;
  char32_t cp;
  char32_t min;
  if (c >= 0xC2 && c <= 0xDF) {
    extra = 1, cp = c & 0x1F, min = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    extra = 2, cp = c & 0x0F, min = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    extra = 3, cp = c & 0x07, min = 0x10000;
  } else {
    ++i;
    return std::nullopt;
  }
  std::size_t j = i + 1;
  for (int k = 0; k < extra; ++k, ++j) {
    if (j >= s.size()) {
      i = j;
      return std::nullopt;
    }
    unsigned char d = static_cast<unsigned char>(s[j]);
    if ((d & 0xC0) != 0x80) {
      i = j;  // the byte that broke the sequence starts the next one
      return std::nullopt;
    }
    cp = (cp << 6) | (d & 0x3F);
  }
  i = j;
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  return cp;
}

}  // namespace

const std::array<char32_t, 256> kCp437ToUnicode = MakeToUnicode();
constinit const std::array<Utf8Form, 256> kCp437Utf8 = MakeUtf8Forms();

std::optional<std::uint8_t> UnicodeToCp437(char32_t c) {
  if (c < 0x80 && c != 0x7F) return static_cast<std::uint8_t>(c);
  auto it = std::lower_bound(kFromUnicode.begin(), kFromUnicode.end(), c,
                             [](const Entry& e, char32_t u) { return e.unicode < u; });
  if (it == kFromUnicode.end() || it->unicode != c) return std::nullopt;
  return it->code;
}

std::string Cp437ToUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size() + cp437.size() / 2);
  for (char ch : cp437) {
    const Utf8Form& form = kCp437Utf8[static_cast<unsigned char>(ch)];
    out.append(form.bytes, form.size);
  }
  return out;
}

std::string Utf8ToCp437(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    std::optional<char32_t> cp = NextUtf8(utf8, i);
    if (!cp) continue;
    if (std::optional<std::uint8_t> code = UnicodeToCp437(*cp)) out.push_back(static_cast<char>(*code));
  }
  return out;
}

}  // namespace compras
