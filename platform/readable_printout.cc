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
  while (p < end) {
    if (codes_.in_text()) {
      // Most of a printout is blanks, digits and letters: copied a run at a time.
      const auto run = static_cast<std::size_t>(byte_scan::FindNotAscii(p, end) - p);
      std::memcpy(out, p, run);
      out += run;
      p += run;
      if (p == end) break;
    }
    const char ch = *p++;
    if (codes_.Takes(ch)) continue;
    if (static_cast<unsigned char>(ch) >= 32) {
      // A character of the upper half, and those after it (the rules and
      // frames of a printout come in runs).
      --p;
      do {
        const Utf8Form& c = kCp437Utf8[static_cast<unsigned char>(*p++)];
        std::memcpy(out, c.bytes, sizeof c.bytes);  // the padding is overwritten next
        out += c.size;
      } while (p < end && static_cast<unsigned char>(*p) >= 127);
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
