// The lines and rows made in parts: the same pieces whatever the number of
// parts; with their line ends, the pieces of a part one after the other read
// as the lines sent one by one; nothing printed for a run that only writes
// the file.
#include "reports/summary_item_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace compras {
namespace {

// Item k's line and row: texts of lengths that vary from item to item.
void MakeItem(std::size_t k, PrintLine* line, CsvRow& row) {
  if (line != nullptr) line->Text(std::string(k % 7, static_cast<char>('a' + k % 26))).At(10, std::to_string(k));
  row.Single(static_cast<double>(k)).Text(std::string(k % 5, 'x'));
}

TEST(MadeItemLinesTest, EveryPartCountGivesTheSamePiecesAndRunsOfAPartReadAsTheLinesOneByOne) {
  for (std::size_t count : {1u, 5u, 3000u}) {
    std::string lines_alone, rows_alone;
    std::vector<int> positions;
    for (std::size_t k = 0; k < count; ++k) {
      PrintLine line;
      CsvRow row;
      MakeItem(k, &line, row);
      positions.push_back(line.positions());
      lines_alone.append(line.bytes()).append("\r\n");
      rows_alone += row.fields() + "\r\n";
    }
    for (int parts : {1, 2, 7}) {
      SCOPED_TRACE(testing::Message() << count << " items, " << parts << " parts");
      const MadeItemLines made = MakeItemLinesInParts(count, true, MakeItem, {.parts = parts, .line_ends = true});
      // Runs that end at every 13th item, and at the ends of the parts.
      std::string lines_by_runs, rows_by_runs, lines_one_by_one;
      std::size_t runs = 0;
      for (std::size_t first = 0; first < count; first += 13) {
        const std::size_t end = std::min(count, first + 13);
        std::size_t taken = 0;
        for (std::size_t k = first; k < end; k += taken, ++runs) {
          lines_by_runs += made.Lines(k, end, taken);
          ASSERT_GE(taken, 1u);
          ASSERT_LE(k + taken, end);
          // The run's bound holds for each of its lines (the printer takes
          // them as they are on that promise).
          for (std::size_t j = k; j < k + taken; ++j) ASSERT_LE(positions[j], made.Widest(k));
        }
        for (std::size_t k = first; k < end; k += taken) rows_by_runs += made.Rows(k, end, taken);
      }
      for (std::size_t k = 0; k < count; ++k) lines_one_by_one += made.Line(k);
      EXPECT_EQ(lines_by_runs, lines_alone);
      EXPECT_EQ(rows_by_runs, rows_alone);
      EXPECT_EQ(lines_one_by_one, lines_alone);
      // A run is cut only where a run ends or a part does.
      EXPECT_LE(runs, (count + 12) / 13 + static_cast<std::size_t>(parts) - 1);
    }
  }
}

TEST(MadeItemLinesTest, ARunThatOnlyWritesTheFileMakesNoLines) {
  const MadeItemLines made = MakeItemLinesInParts(40, false, MakeItem, {.parts = 3, .line_ends = true});
  std::size_t taken = 0;
  for (std::size_t k = 0; k < 40; ++k) EXPECT_EQ(made.Line(k), "");
  EXPECT_EQ(made.Lines(0, 40, taken), "");
  EXPECT_EQ(made.Row(39), "39,\"xxxx\"\r\n");
}

}  // namespace
}  // namespace compras
