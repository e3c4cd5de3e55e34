// The lines and rows made in parts: the same pieces whatever the number of
// parts, each part's pieces one after the other with their separator, and
// nothing printed for a run that only writes the file.
#include "reports/summary_item_lines.h"

#include <gtest/gtest.h>

#include <string>

namespace compras {
namespace {

// Item k's line and row: texts of lengths that vary from item to item.
void MakeItem(std::size_t k, PrintLine* line, CsvRow& row) {
  if (line != nullptr) line->Text(std::string(k % 7, 'a' + static_cast<char>(k % 26))).At(10, std::to_string(k));
  row.Single(static_cast<double>(k)).Text(std::string(k % 5, 'x'));
}

TEST(MadeItemLinesTest, EveryPartCountGivesTheSamePiecesAndEachPartsRunReadsAsTheLinesWithTheirEnds) {
  for (std::size_t count : {0u, 1u, 5u, 3000u}) {
    std::string lines_alone, rows_alone;
    for (std::size_t k = 0; k < count; ++k) {
      PrintLine line;
      CsvRow row;
      MakeItem(k, &line, row);
      lines_alone += line.bytes() + "\r\n";
      rows_alone += row.fields() + "\r\n";
    }
    for (int parts : {1, 2, 7}) {
      SCOPED_TRACE(testing::Message() << count << " items, " << parts << " parts");
      const MadeItemLines made = MakeItemLinesInParts(count, true, MakeItem, "\r\n", parts);
      std::string lines_by_runs, rows_by_runs, lines_one_by_one, rows_one_by_one;
      for (std::size_t first = 0; first < count;) {
        const std::size_t end = made.PartEnd(first);
        ASSERT_GT(end, first);
        ASSERT_LE(end, count);
        lines_by_runs += std::string(made.Lines(first, end)) + "\r\n";
        rows_by_runs += std::string(made.Rows(first, end)) + "\r\n";
        first = end;
      }
      for (std::size_t k = 0; k < count; ++k) {
        lines_one_by_one += std::string(made.Line(k)) + "\r\n";
        rows_one_by_one += std::string(made.Row(k)) + "\r\n";
      }
      EXPECT_EQ(lines_by_runs, lines_alone);
      EXPECT_EQ(rows_by_runs, rows_alone);
      EXPECT_EQ(lines_one_by_one, lines_alone);
      EXPECT_EQ(rows_one_by_one, rows_alone);
    }
  }
}

TEST(MadeItemLinesTest, ARunThatOnlyWritesTheFileMakesNoLines) {
  const MadeItemLines made = MakeItemLinesInParts(40, false, MakeItem, "\r\n", 3);
  for (std::size_t k = 0; k < 40; ++k) EXPECT_EQ(made.Line(k), "");
  EXPECT_EQ(made.Lines(0, made.PartEnd(0)), "");
  EXPECT_EQ(made.Row(39), "39,\"xxxx\"");
}

}  // namespace
}  // namespace compras
