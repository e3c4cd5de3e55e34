#include "platform/readable_printout.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/cp437.h"

namespace compras {
namespace {

constexpr char kEscape = 27;

// How many bytes from `p` on are plain ASCII text (codes 32 to 126), which
// read the same in UTF-8. Eight bytes at a time: adding 0x60 to a byte's low
// seven bits sets its high bit when they are 32 or more, adding 1 when they
// are 127; neither carries into the next byte.
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// The high bit of each byte of `p[0..7]` that is plain ASCII text.
std::uint64_t TextBytes(const char* p) {
  constexpr std::uint64_t kLowSeven = 0x7F7F7F7F7F7F7F7Full;
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  const std::uint64_t low = word & kLowSeven;
  return (low + 0x6060606060606060ull) & ~(low + 0x0101010101010101ull) & ~word & kHighBits;
}

std::size_t AsciiRun(const char* p, const char* end) {
  const char* const start = p;
  for (; end - p >= 8; p += 8) {
    const std::uint64_t text = TextBytes(p);
    if (text != kHighBits) {
      const std::uint64_t other = ~text & kHighBits;
      const int bit = std::endian::native == std::endian::little ? std::countr_zero(other) : std::countl_zero(other);
      return static_cast<std::size_t>(p - start) + static_cast<std::size_t>(bit / 8);
    }
  }
  while (p < end && static_cast<unsigned char>(*p) - 32u < 95u) ++p;
  return static_cast<std::size_t>(p - start);
}

}  // namespace

void ReadablePrintout::Add(std::string_view bytes, std::string& utf8) {
  // Room for the longest form, written in place and cut to what was written.
  const std::size_t start = utf8.size();
  utf8.resize(start + MaxSize(bytes.size()));
  char* const out = Add(bytes, utf8.data() + start);
  utf8.resize(static_cast<std::size_t>(out - utf8.data()));
}

char* ReadablePrintout::Add(std::string_view bytes, char* out) {
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  while (p < end) {
    if (state_ == State::kText) {
      // Most of a printout is blanks, digits and letters: copied a run at a time.
      const std::size_t run = AsciiRun(p, end);
      std::memcpy(out, p, run);
      out += run;
      p += run;
      if (p == end) break;
    }
    const char ch = *p++;
    const auto code = static_cast<unsigned char>(ch);
    switch (state_) {
      case State::kEscape:
        // "!" selects a mode and takes one byte more; any other code is
        // left out with its one byte.
        state_ = ch == '!' ? State::kModeNumber : State::kText;
        continue;
      case State::kModeNumber:
        state_ = State::kText;
        continue;
      case State::kText:
        break;
    }
    if (code >= 32) {
      // A character of the upper half, and those after it (the rules and
      // frames of a printout come in runs).
      --p;
      do {
        const Utf8Form& c = kCp437Utf8[static_cast<unsigned char>(*p++)];
        std::memcpy(out, c.bytes, sizeof c.bytes);  // the padding is overwritten next
        out += c.size;
      } while (p < end && static_cast<unsigned char>(*p) >= 127);
    } else if (ch == kEscape) {
      state_ = State::kEscape;
    } else if (ch == '\n' || ch == '\f' || ch == '\t') {
      *out++ = ch;
    }
  }
  return out;
}

std::string ReadableJob(std::string_view job) {
  std::string utf8;
  ReadablePrintout().Add(job, utf8);
  return utf8;
}

std::filesystem::path ReadablePath(const std::filesystem::path& job) {
  std::filesystem::path readable = job;
  readable.replace_extension(".txt");
  return readable;
}

}  // namespace compras
