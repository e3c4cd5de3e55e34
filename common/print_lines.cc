#include "common/print_lines.h"

#include "platform/cp437.h"
#include "platform/readable_printout.h"

namespace compras {

std::vector<PrintedPage> PrintedPages(std::string_view job) {
  std::vector<PrintedPage> pages;
  if (job.empty()) return pages;
  pages.emplace_back();
  std::string line;
  bool line_started = false;  // something of the current line was printed
  // The byte after an escape that no "!" follows is printed.
  PrinterCodes codes(PrinterCodes::OtherEscape::kAlone);
  auto end_line = [&] {
    pages.back().lines.push_back(line);
    line.clear();
    line_started = false;
  };
  for (std::size_t i = 0; i < job.size(); ++i) {
    const char c = job[i];
    if (codes.Takes(c)) continue;
    switch (c) {
      case '\r':
        if (i + 1 < job.size() && job[i + 1] == '\n') {
          ++i;
          end_line();
        }
        break;  // a lone CR prints over the same line: nothing to show
      case '\n':
        end_line();
        break;
      case '\f':
        if (line_started) end_line();
        pages.emplace_back();
        break;
      default:
        line.push_back(c);
        line_started = true;
        break;
    }
  }
  if (codes.awaiting_mode_number()) {
    // A mode code cut by the end of the job: its "!" is printed.
    line.push_back('!');
    line_started = true;
  }
  if (line_started) end_line();
  if (pages.size() > 1 && pages.back().lines.empty()) pages.pop_back();
  return pages;
}

std::vector<std::string> PrintedLines(std::string_view job) {
  std::vector<std::string> lines;
  for (PrintedPage& page : PrintedPages(job))
    for (std::string& line : page.lines) lines.push_back(std::move(line));
  return lines;
}

std::string PrintedText(std::string_view job) {
  std::string text;
  int n = 0;
  for (const PrintedPage& page : PrintedPages(job)) {
    text += "---- página " + std::to_string(++n) + " ----\n";
    for (const std::string& line : page.lines) text += Cp437ToUtf8(line) + "\n";
  }
  return text;
}

}  // namespace compras
