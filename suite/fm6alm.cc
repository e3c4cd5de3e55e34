#include "suite/fm6alm.h"

#include "platform/screen.h"

namespace compras {

namespace {

constexpr int kLit = 15;     // face, top and left edges
constexpr int kShaded = 0;   // right and bottom edges
constexpr int kFace = 7;     // background of the box, the work area and the status line
constexpr std::uint8_t kTopLeft = 0xC9, kTopRight = 0xBB, kBottomLeft = 0xC8, kBottomRight = 0xBC;
constexpr std::uint8_t kHorizontal = 0xCD, kVertical = 0xBA;

void BlankRows(Screen& s, int first, int last) {
  for (int row = first; row <= last; ++row) s.Fill(row, 1, Screen::kCols, ' ');
}

}  // namespace

void BackgroundPainter::Run() {
  Screen& s = screen();
  const int last_col = Screen::kCols;

  // Header box over rows 1-4: top edge, left edge and face lit...
  s.SetColor(kLit, kFace);
  s.Fill(1, 1, 1, kTopLeft);
  s.Fill(1, 2, last_col - 2, kHorizontal);
  for (int row = 2; row <= 3; ++row) {
    s.Fill(row, 1, 1, kVertical);
    s.Fill(row, 2, last_col - 2, ' ');
  }
  // ...then the right edge and the bottom edge shaded.
  s.SetColor(kShaded, kFace);
  s.Fill(1, last_col, 1, kTopRight);
  for (int row = 2; row <= 3; ++row) s.Fill(row, last_col, 1, kVertical);
  s.Fill(4, 1, 1, kBottomLeft);
  s.Fill(4, 2, last_col - 2, kHorizontal);
  s.Fill(4, last_col, 1, kBottomRight);

  // The work area and the status line.
  s.SetColor(kLit, kFace);
  BlankRows(s, 5, 21);
  BlankRows(s, 23, 23);

  s.SetColor(7, 0);
  BlankRows(s, 22, 22);
  BlankRows(s, 24, 25);
  s.Locate(1, 1);
}

}  // namespace compras
