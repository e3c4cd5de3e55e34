// The percentage of a long task on the screen (an index build, a report's
// walk, a printout), written at a fixed place in a fixed colour and written
// again only when its text changes, so a task of a million steps writes the
// screen a few thousand times at most.
//
//   ProgressFigure progress(screen, kStatusRow, 70, "###.#%", kMessage, total);
//   for (std::uint64_t done = 1; done <= total; ++done) { ...; progress.Show(done); }
//
// The text is always what FormatMask writes for done * 100 / total with the
// figure's mask. A mask of up to six #'s, a point, one or two #'s and at most
// one more character (the percent sign) is written from the whole tenths or
// hundredths themselves, rounded half up as the mask rounds; any other mask
// goes through FormatMask. The colour is left at the figure's.
//
// A task counted step by step moves the figure one unit at a time: the text
// shown is then counted on by one in place, and only the characters from
// the first one that changed are written again (the screen ends exactly as
// a write of the whole text leaves it), unless something else has written
// over the figure meanwhile.
#ifndef COMPRAS_COMMON_PROGRESS_FIGURE_H_
#define COMPRAS_COMMON_PROGRESS_FIGURE_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/screen.h"

namespace compras {

class ProgressFigure {
 public:
  ProgressFigure(Screen& screen, int row, int col, std::string_view mask, std::uint8_t attr,
                 std::uint64_t total);
  // Shows the figure of `done` steps out of the total when its text is not
  // the one shown last; whether it wrote. Nothing is shown for a total of 0.
  bool Show(std::uint64_t done) { return done >= next_ && ShowChanged(done); }
  // The least count that Show may write for: below it (and above the last
  // count shown) the text would not change, and Show writes nothing.
  std::uint64_t next_change() const { return next_; }

 private:
  bool ShowChanged(std::uint64_t done);
  // The figure of `units` (tenths or hundredths of `percent`) as the mask
  // writes it.
  std::string Text(std::uint64_t units, double percent) const;
  // Counts the shown text on by one unit in place; the first character that
  // changed, or -1 when the figure no longer fits the mask's places.
  int CountOn();
  // Whether the screen still shows the first `count` characters of the text
  // shown, in the figure's colour.
  bool ScreenShows(int count) const;
  Screen& screen_;
  int row_, col_;
  std::string_view mask_;
  std::uint8_t attr_;
  std::uint64_t total_;
  std::uint64_t next_ = 0;  // the count at which the figure changes next
  int whole_places_ = 0;    // the #'s before the point; 0: the mask is not of the percentage's form
  int decimals_ = 2;        // the #'s after the point
  std::uint64_t scale_ = 100;  // 10 to the decimals: units per percent
  // The text last written from the units, and its units; empty when the
  // last one came from FormatMask or none has been written.
  std::string shown_;
  std::uint64_t shown_units_ = 0;
};

}  // namespace compras

#endif  // COMPRAS_COMMON_PROGRESS_FIGURE_H_
