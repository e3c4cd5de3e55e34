// The frame the sign-on and the menus draw first: the screen cleared, then
// raised boxes across the whole width (columns 1 to 80) over bands of rows,
// each lit at the top and left in 15 on 7 and shaded at the right and the
// bottom in 0 on 7, the face inside blank in 7 on 7. The sign-on's frame is
// one box over rows 1-22; the menus' are a header box over rows 1-4 and a
// work box over rows 5-21.
//
// It leaves the colour at 7 on 0.
#ifndef COMPRAS_ENTRY_FULL_WIDTH_FRAME_H_
#define COMPRAS_ENTRY_FULL_WIDTH_FRAME_H_

#include <initializer_list>

#include "platform/screen.h"

namespace compras {

// The rows of one box of the frame, its top and bottom borders included.
struct RowBand {
  int top;
  int bottom;
};

// REQUIRES: each band has top < bottom; the bands do not overlap.
void DrawFullWidthFrame(Screen& screen, std::initializer_list<RowBand> bands);

}  // namespace compras

#endif  // COMPRAS_ENTRY_FULL_WIDTH_FRAME_H_
