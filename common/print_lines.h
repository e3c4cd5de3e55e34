// What a print job puts on paper, as plain text: the job's bytes turned into
// pages of lines, with the printer's mode codes (escape, "!", n) removed, CR
// LF (or a lone LF) ending a line and a form feed starting a new page. Tests
// compare printed lines whole with it; people read a job with it.
//
//   std::vector<PrintedPage> pages = PrintedPages(job);
//   EXPECT_EQ(pages[0].lines[2], "  CLAVE   DESCRIPCION");
//
// Lines are code page 437 bytes, as printed; a line keeps its blanks, and
// what follows a form feed on the same line is the first line of the new
// page. Nothing after the last form feed makes no page.
#ifndef COMPRAS_COMMON_PRINT_LINES_H_
#define COMPRAS_COMMON_PRINT_LINES_H_

#include <string>
#include <string_view>
#include <vector>

namespace compras {

struct PrintedPage {
  std::vector<std::string> lines;
  friend bool operator==(const PrintedPage&, const PrintedPage&) = default;
};

std::vector<PrintedPage> PrintedPages(std::string_view job);

// Every line of every page, in order.
std::vector<std::string> PrintedLines(std::string_view job);

// The job for people: UTF-8 lines, each page after a line
// "---- página n ----".
std::string PrintedText(std::string_view job);

}  // namespace compras

#endif  // COMPRAS_COMMON_PRINT_LINES_H_
