/*
 * Cells lie in one flat array, row by row, and text reaches it along two paths. PrintAt, which
 * PrintInRow and Fill build on, wraps at the right edge and stops at the last cell. Print feeds
 * Teletype, which acts on CR, LF and BEL and may scroll. Both store through Put, which checks no
 * bounds, so the position must be in range beforehand.
 */
#include "platform/screen.h"

#include <algorithm>
#include <string>

namespace compras {

Screen::Screen() { cells_.fill(Cell{}); }

void Screen::Locate(int row, int col) {
  row_ = std::clamp(row, 1, kRows);
  col_ = std::clamp(col, 1, kCols);
  ++version_;
}

void Screen::Put(int row, int col, std::uint8_t ch) {
  cells_[(row - 1) * kCols + (col - 1)] = Cell{ch, attr_};
}

void Screen::PrintAt(int row, int col, std::string_view text) {
  Locate(row, col);
  int r = row_;
  int c = col_;
  for (char ch : text) {
    // Two bytes from (25, 79) leave r at 26; a third would be stored outside the array.
    if (r > kRows) break;
    Put(r, c, static_cast<std::uint8_t>(ch));
    if (++c > kCols) {
      c = 1;
      ++r;
    }
  }
  if (r > kRows) {
    r = kRows;
    c = kCols;
  }
  row_ = r;
  col_ = c;
}

void Screen::PrintInRow(int row, int col, std::string_view text) {
  // Column 78 leaves 80 - 78 + 1 = 3 cells. Unclamped, column 90 would give -9, a huge size_t, and
  // nothing would be cut.
  const int from = std::clamp(col, 1, kCols);
  PrintAt(row, col, text.substr(0, std::min(text.size(), static_cast<std::size_t>(kCols - from + 1))));
}

void Screen::Fill(int row, int col, int count, std::uint8_t ch) {
  if (count <= 0) {
    Locate(row, col);
    return;
  }
  PrintAt(row, col, std::string(static_cast<std::size_t>(count), static_cast<char>(ch)));
}

void Screen::ScrollUp() {
  // The ranges overlap, which std::copy allows here because the destination begins before the
  // source.
  std::copy(cells_.begin() + kCols, cells_.end(), cells_.begin());
  std::fill(cells_.end() - kCols, cells_.end(), Cell{' ', attr_});
}

void Screen::NewLine() {
  col_ = 1;
  if (++row_ > kRows) {
    ScrollUp();
    row_ = kRows;
  }
}

void Screen::Teletype(std::uint8_t ch) {
  switch (ch) {
    case '\r':
      col_ = 1;
      return;
    case '\n':
      NewLine();
      return;
    case '\a':
      ++beeps_;
      return;
    default:
      Put(row_, col_, ch);
      if (++col_ > kCols) NewLine();
  }
}

void Screen::Print(std::string_view text) {
  for (char ch : text) Teletype(static_cast<std::uint8_t>(ch));
  ++version_;
}

void Screen::Clear() {
  cells_.fill(Cell{' ', attr_});
  row_ = 1;
  col_ = 1;
  ++version_;
}

void Screen::Save(ScreenBuffer& out) const {
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    out.bytes[2 * i] = cells_[i].ch;
    out.bytes[2 * i + 1] = cells_[i].attr;
  }
}

void Screen::Restore(const ScreenBuffer& in) {
  for (std::size_t i = 0; i < cells_.size(); ++i) cells_[i] = Cell{in.bytes[2 * i], in.bytes[2 * i + 1]};
  ++version_;
}

std::string_view Screen::RowText(int row) const {
  row = std::clamp(row, 1, kRows);
  // Each row has its own slice, so views of different rows can be held together; a later call for
  // the same row rewrites the bytes under its view.
  char* out = &row_text_[(row - 1) * kCols];
  for (int c = 0; c < kCols; ++c) out[c] = static_cast<char>(cells_[(row - 1) * kCols + c].ch);
  return std::string_view(out, kCols);
}

}  // namespace compras
