#include "platform/readable_printout.h"

#include <cstring>

#include "platform/byte_scan.h"
#include "platform/cp437.h"

namespace compras {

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
  // A code that the bytes before cut is finished first, byte by byte.
  while (p < end && !codes_.in_text()) {
    const char ch = *p++;
    if (!codes_.Takes(ch)) out = AddByte(ch, out);
  }
  while (p < end) {
    // Most of a printout is blanks, digits and letters: copied sixteen
    // bytes at a time up to the first byte that is not (the out buffer's
    // room for three bytes a byte leaves room for the whole sixteen).
    p = byte_scan::CopyAsciiText(p, end, out);
    if (p == end) break;
    const char ch = *p;
    if (ch == PrinterCodes::kEscape) {
      // A code whole in these bytes is passed over at once: escape, "!" and
      // the mode number, or an escape and the byte after it.
      if (end - p >= 3 && p[1] == '!') {
        p += 3;
        continue;
      }
      if (end - p >= 2 && p[1] != '!') {
        p += 2;
        continue;
      }
      // Cut by the end of the bytes: the codes' reader keeps its state.
      for (; p < end; ++p) codes_.Takes(*p);
      break;
    }
    if (static_cast<unsigned char>(ch) >= 127) {
      // A character of the upper half, as many times as it comes (the
      // rules of a printout are runs of one character).
      const char* const run_end = byte_scan::FindOtherThan(p, end, ch);
      out = AddRun(ch, static_cast<std::size_t>(run_end - p), out);
      p = run_end;
      continue;
    }
    out = AddByte(ch, out);
    ++p;
  }
  return out;
}

char* ReadablePrintout::AddRun(char ch, std::size_t n, char* out) {
  const Utf8Form& c = kCp437Utf8[static_cast<unsigned char>(ch)];
  if (n >= 16) {
    // Sixteen of them at a time, from a pattern of sixteen (at most 48
    // bytes, inside the room of the sixteen).
    char pattern[16 * sizeof c.bytes];
    for (std::size_t i = 0; i < 16; ++i) std::memcpy(pattern + i * c.size, c.bytes, sizeof c.bytes);
    const std::size_t step = 16 * std::size_t{c.size};
    for (; n >= 16; n -= 16, out += step) std::memcpy(out, pattern, 48);
  }
  for (; n > 0; --n, out += c.size) std::memcpy(out, c.bytes, sizeof c.bytes);  // the padding is overwritten next
  return out;
}

char* ReadablePrintout::AddByte(char ch, char* out) {
  if (static_cast<unsigned char>(ch) >= 32) {
    const Utf8Form& c = kCp437Utf8[static_cast<unsigned char>(ch)];
    std::memcpy(out, c.bytes, sizeof c.bytes);
    return out + c.size;
  }
  if (ch == '\n' || ch == '\f' || ch == '\t') *out++ = ch;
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
