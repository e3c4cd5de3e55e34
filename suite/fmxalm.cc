/*
 * Draws a fixed frame and its labels, the box first because the title is printed over its top
 * edge.
 */
#include "suite/fmxalm.h"

#include <string>

#include "common/box_chars.h"
#include "common/colors.h"
#include "common/masks.h"
#include "common/screen_frame.h"
#include "platform/screen.h"
#include "platform/workstation.h"

namespace compras {

void ClassFramePainter::Run() {
  Screen& s = screen();
  DrawRaisedBox(s, 8, 52, 21, 79);
  s.SetAttr(kFace);
  s.PrintAt(8, 54, " Importes por clase ");
  // Spans columns 53 to 78, inside the edges at 52 and 79.
  s.Fill(19, 53, 26, kBoxHorizontal);
  s.SetAttr(kShadow);
  for (int k = 1; k <= 10; ++k) s.PrintAt(k + 8, 55, "Clase " + FormatMask("##", k));
  s.PrintAt(20, 55, "Suma");
  s.SetAttr(kNormal);
}

}  // namespace compras
