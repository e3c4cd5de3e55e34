#include "common/progress_figure.h"

#include <cstdint>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "common/masks.h"
#include "platform/screen.h"

namespace compras {
namespace {

struct FigureCase {
  std::string_view mask;
  bool written_from_units;  // of the percentage's form: written only when the text changes
};

// At every count the figure reads as the mask writes the percentage, and a
// figure of the percentage's form is written exactly when that text changes
// (never late, never twice).
TEST(ProgressFigureTest, ReadsAsTheMaskWritesAndIsWrittenOnlyWhenItChanges) {
  const FigureCase cases[] = {
      {"###.#%", true}, {"##.#", true}, {"###.##%", true}, {"#.##", true}, {"##,###.#", false},
  };
  for (const FigureCase& c : cases) {
    for (std::uint64_t total : {1u, 3u, 7u, 999u, 1000u, 123457u}) {
      Screen screen;
      ProgressFigure figure(screen, 23, 70, c.mask, Attr(15, 4), total);
      const std::uint64_t step = total > 20000 ? 13 : 1;
      std::string shown;
      for (std::uint64_t done = 1; done <= total; done += step) {
        const bool wrote = figure.Show(done);
        const std::string expected = FormatMask(c.mask, static_cast<double>(done) * 100 / static_cast<double>(total));
        ASSERT_EQ(std::string(screen.RowText(23).substr(69, expected.size())), expected)
            << c.mask << " " << done << "/" << total;
        if (c.written_from_units && step == 1) {
          ASSERT_EQ(wrote, expected != shown) << c.mask << " " << done << "/" << total;
        }
        if (wrote) shown = expected;
      }
      EXPECT_EQ(screen.at(23, 70).attr, Attr(15, 4));
    }
  }
}

// A figure counted on by one unit writes only what changed; something
// written over it meanwhile (a notice, another colour) is written over again.
TEST(ProgressFigureTest, AFigureWrittenOverIsWrittenWholeAgain) {
  Screen screen;
  ProgressFigure figure(screen, 23, 70, "###.##%", Attr(15, 4), 10000);
  for (std::uint64_t done = 1; done <= 10000; ++done) {
    if (done % 997 == 0) {
      screen.SetAttr(Attr(7, 0));
      screen.PrintAt(23, 68, done % 2 == 0 ? "xxxxxxxxxxx" : "  ");
    }
    figure.Show(done);
    const std::string expected = FormatMask("###.##%", static_cast<double>(done) / 100);
    ASSERT_EQ(std::string(screen.RowText(23).substr(69, 7)), expected) << done;
    for (int col = 70; col < 77; ++col) ASSERT_EQ(screen.at(23, col).attr, Attr(15, 4)) << done << " " << col;
    ASSERT_EQ(screen.cursor_col(), 77) << done;
  }
  // Past the mask's places the figure is the mask's own text again.
  ProgressFigure narrow(screen, 10, 1, "#.#%", Attr(15, 4), 4000);
  for (std::uint64_t done = 1; done <= 4000; ++done) {
    narrow.Show(done);
    const std::string expected = FormatMask("#.#%", static_cast<double>(done) / 40);
    ASSERT_EQ(std::string(screen.RowText(10).substr(0, expected.size())), expected) << done;
  }
}

TEST(ProgressFigureTest, NothingIsShownOfATaskOfNoSteps) {
  Screen screen;
  ProgressFigure figure(screen, 23, 70, "###.#%", Attr(15, 4), 0);
  EXPECT_FALSE(figure.Show(0));
  EXPECT_FALSE(figure.Show(5));
  EXPECT_EQ(std::string(screen.RowText(23)), std::string(80, ' '));
}

}  // namespace
}  // namespace compras
