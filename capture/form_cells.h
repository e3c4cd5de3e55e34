// The cells of a document form: a text printed in its colour at a row and
// column (what would pass column 80 is dropped, so an overflowing amount
// never wraps), and a field typed through the line editor in the input
// colour. Both leave the colour at 7 on 0 where they found the screen.
#ifndef COMPRAS_CAPTURE_FORM_CELLS_H_
#define COMPRAS_CAPTURE_FORM_CELLS_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "common/colors.h"
#include "common/line_editor.h"
#include "platform/screen.h"
#include "platform/workstation.h"

namespace compras {

inline void PrintCell(Screen& screen, std::uint8_t attr, int row, int col, std::string_view text) {
  screen.SetAttr(attr);
  screen.PrintInRow(row, col, text);
  screen.SetAttr(kNormal);
}

inline EditResult EditCell(Workstation& ws, int row, int col, int len, std::string& text, int kind) {
  ws.screen().SetAttr(kInput);
  return LineEditor(ws, col, row, len, text, kind);
}

}  // namespace compras

#endif  // COMPRAS_CAPTURE_FORM_CELLS_H_
