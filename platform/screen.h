// The 80 x 25 text screen: cells of a code page 437 character and a PC
// attribute byte, a cursor and a current colour. Programs draw into it; only
// the consoles know a terminal. Rows and columns are 1-based.
//
// Attribute byte as on the PC: foreground in bits 0-3, background in bits 4-6,
// blink in bit 7. The system's colour pair "f on b" is Attr(f, b): a
// foreground of 16-31 is colour f - 16 blinking, a background of 8-15 shows as
// b - 8.
#ifndef COMPRAS_PLATFORM_SCREEN_H_
#define COMPRAS_PLATFORM_SCREEN_H_

#include <array>
#include <cstdint>
#include <string_view>

namespace compras {

constexpr std::uint8_t Attr(int fg, int bg) {
  int blink = (fg >= 16) ? 0x80 : 0;
  return static_cast<std::uint8_t>(blink | ((bg & 7) << 4) | (fg & 15));
}
constexpr int AttrForeground(std::uint8_t a) { return a & 15; }
constexpr int AttrBackground(std::uint8_t a) { return (a >> 4) & 7; }
constexpr bool AttrBlink(std::uint8_t a) { return (a & 0x80) != 0; }

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = Attr(7, 0);
  friend bool operator==(const Cell&, const Cell&) = default;
};

// One whole screen as PC video memory holds it: for each cell, row by row
// from the top-left, the character byte then the attribute byte.
struct ScreenBuffer {
  std::array<std::uint8_t, 4000> bytes{};
};

enum class CursorShape { kInsert, kOverwrite };  // thin line / full block

class Screen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;

  Screen();

  // Cursor and colour.
  void Locate(int row, int col);  // clamped to the screen
  int cursor_row() const { return row_; }
  int cursor_col() const { return col_; }
  void SetColor(int fg, int bg) { attr_ = Attr(fg, bg); }
  void SetAttr(std::uint8_t attr) { attr_ = attr; }
  std::uint8_t attr() const { return attr_; }
  void ShowCursor(CursorShape shape) {
    cursor_visible_ = true;
    cursor_shape_ = shape;
    ++version_;
  }
  void HideCursor() {
    cursor_visible_ = false;
    ++version_;
  }
  bool cursor_visible() const { return cursor_visible_; }
  CursorShape cursor_shape() const { return cursor_shape_; }

  // Prints code page 437 bytes at (row, col) (clamped to the screen) in the
  // current colour, never scrolling: text that passes column 80 goes on at
  // column 1 of the next row and stops after cell (25, 80). The cursor ends after the last cell
  // written (kept at (25, 80) when that was the last). Control bytes are
  // shown as their graphic forms.
  void PrintAt(int row, int col, std::string_view text);
  // A cell of a row: like PrintAt, but what would pass column 80 is dropped,
  // so that a value too wide for its place never runs into the next row.
  void PrintInRow(int row, int col, std::string_view text);
  // Teletype printing at the cursor: each byte advances the cursor; CR goes to
  // column 1, LF to column 1 of the next row, BEL beeps; passing column 80
  // wraps to the next row, and a new line below row 25 scrolls the screen up
  // one row (the new row blank in the current colour). Writing cell (25, 80)
  // therefore scrolls at once, as the PC's teletype output did.
  void Print(std::string_view text);
  // Repeats one character `count` times at (row, col), like PrintAt.
  void Fill(int row, int col, int count, std::uint8_t ch);

  // Every cell blank in the current colour; cursor to (1, 1).
  void Clear();
  void Beep() {
    ++beeps_;
    ++version_;
  }
  int beep_count() const { return beeps_; }

  // Whole-screen copies; neither moves the cursor nor changes the colour.
  void Save(ScreenBuffer& out) const;
  void Restore(const ScreenBuffer& in);

  const Cell& at(int row, int col) const { return cells_[(row - 1) * kCols + (col - 1)]; }
  // Writable access counts as a change.
  Cell& at(int row, int col) {
    ++version_;
    return cells_[(row - 1) * kCols + (col - 1)];
  }
  // Code page 437 text of a row (80 bytes).
  std::string_view RowText(int row) const;

  // Bumped by every change (cells, cursor, beeps), so a console can tell
  // that it must redraw.
  std::uint64_t version() const { return version_; }

 private:
  void Put(int row, int col, std::uint8_t ch);
  // Teletype: one byte at the cursor, then the cursor advances.
  void Teletype(std::uint8_t ch);
  void NewLine();
  void ScrollUp();

  std::array<Cell, kRows * kCols> cells_;
  mutable std::array<char, kRows * kCols> row_text_{};
  int row_ = 1;
  int col_ = 1;
  std::uint8_t attr_ = Attr(7, 0);
  bool cursor_visible_ = false;
  CursorShape cursor_shape_ = CursorShape::kInsert;
  int beeps_ = 0;
  std::uint64_t version_ = 0;
};

}  // namespace compras

#endif  // COMPRAS_PLATFORM_SCREEN_H_
