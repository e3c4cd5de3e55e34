/*
 * Feeds small print jobs to PrintedPages, PrintedLines and PrintedText and compares the pages,
 * lines or UTF-8 text that come out.
 */
#include "common/print_lines.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace compras {
namespace {

using ::testing::ElementsAre;
using namespace std::string_literals;

// A form feed ends a line only if something was printed on it: "A\fB" gives pages A and B, while a
// leading form feed leaves an empty first page. A job cut after the escape and "!" prints the "!",
// and an escape before any other byte vanishes alone, keeping the "B" after it.
TEST(PrintLinesTest, PagesAndLines) {
  struct Case {
    const char* name;
    std::string job;
    std::vector<std::vector<std::string>> pages;
  } cases[] = {
      {"Empty", "", {}},
      {"OneLine", "HOLA\r\n", {{"HOLA"}}},
      {"UnterminatedLastLine", "A\r\nB", {{"A", "B"}}},
      {"LoneLineFeed", "A\nB\n", {{"A", "B"}}},
      {"BlankLinesKept", "A\r\n\r\n  B  \r\n", {{"A", "", "  B  "}}},
      {"ModeCodesRemoved", "\x1b!\x08TITULO\x1b!\x00 FIN\r\n"
                           "\x1b!(ANCHO\r\n"s,
       {{"TITULO FIN", "ANCHO"}}},
      {"FormFeedStartsPage", "A\r\n\fB\r\n", {{"A"}, {"B"}}},
      {"FormFeedThenLineEnd", "A\r\n\f\r\nB\r\n", {{"A"}, {"", "B"}}},
      {"FormFeedInsideLine", "A\fB\r\n", {{"A"}, {"B"}}},
      {"TrailingFormFeedMakesNoPage", "A\r\n\f", {{"A"}}},
      {"LeadingFormFeed", "\fA\r\n", {{}, {"A"}}},
      {"LoneCarriageReturnDropped", "AB\rCD\r\n", {{"ABCD"}}},
      {"TruncatedModeCodeAtEnd", "A\r\n\x1b!", {{"A", "!"}}},
      {"LoneEscapeKeepsTheByteAfterIt", "A\x1b" "BC\x1b\x1b!\x04" "D\r\n", {{"ABCD"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<PrintedPage> pages = PrintedPages(c.job);
    // Stops the case on a different page count, since the loop indexes both lists together.
    ASSERT_EQ(pages.size(), c.pages.size());
    for (std::size_t i = 0; i < pages.size(); ++i) EXPECT_EQ(pages[i].lines, c.pages[i]) << "page " << i + 1;
  }
}

TEST(PrintLinesTest, LinesOfAllPagesInOrder) {
  EXPECT_THAT(PrintedLines("A\r\n\fB\r\nC\r\n"), ElementsAre("A", "B", "C"));
}

// The byte 0xa4 is "ñ" in code page 437.
TEST(PrintLinesTest, TextForPeopleIsUtf8WithPageLines) {
  EXPECT_EQ(PrintedText("A\xa4o\r\n\fB\r\n"), "---- página 1 ----\nAño\n---- página 2 ----\nB\n");
}

}  // namespace
}  // namespace compras
