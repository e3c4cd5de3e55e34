#include "entry/full_width_frame.h"

#include "common/colors.h"
#include "common/screen_frame.h"

namespace compras {
namespace {

constexpr std::uint8_t kFaceGrey = Attr(7, 7);

}  // namespace

void DrawFullWidthFrame(Screen& screen, std::initializer_list<RowBand> bands) {
  screen.SetAttr(kNormal);
  screen.Clear();
  for (const RowBand& band : bands) {
    DrawRaisedBox(screen, band.top, 1, band.bottom, Screen::kCols);
    // The blank face in the grey of the border, with no bright foreground.
    for (int row = band.top + 1; row < band.bottom; ++row)
      for (int col = 2; col < Screen::kCols; ++col) screen.at(row, col).attr = kFaceGrey;
  }
  screen.SetAttr(kNormal);
}

}  // namespace compras
