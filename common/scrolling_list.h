// The window of a scrolling list over records 1..count of a sorted work file:
// `rows` screen rows from `first_row`, one record per row, record top + k on
// row first_row + k, and one highlighted row. The pick lists (14 rows) and
// the query lists (15 rows) move through their records with the same steps;
// the state is plain numbers, changed by a key and then painted by the list.
//
//   ScrollingList w = ScrollingList::FirstPage(7, 15, count);  // highlight on the page's last record
//   w.Down();                                                  // scrolls when on the last row
//   Paint(w.top, w.bottom, w.row);
//
// Counts are 64-bit: a list of any length neither wraps nor loses records.
#ifndef COMPRAS_COMMON_SCROLLING_LIST_H_
#define COMPRAS_COMMON_SCROLLING_LIST_H_

#include <cstdint>

namespace compras {

struct ScrollingList {
  int first_row = 7;
  int rows = 15;
  std::uint64_t count = 0;   // records in the list
  std::uint64_t top = 1;     // record on first_row
  std::uint64_t bottom = 0;  // record on the last filled row; bottom - top < rows
  int row = 7;               // screen row of the highlighted record

  int last_row() const { return first_row + rows - 1; }
  // The record under the highlight.
  std::uint64_t current() const { return top + static_cast<std::uint64_t>(row - first_row); }
  bool empty() const { return count == 0; }

  // Records 1 to `rows` (or to `count` when fewer); the highlight on the last
  // of them, or on the first row when `highlight_last` is false.
  static ScrollingList FirstPage(int first_row, int rows, std::uint64_t count, bool highlight_last = true);

  // Each step does nothing on an empty list.
  // One record down: the highlight goes down a row, or the page scrolls by
  // one when it is on the last row; nothing moves on the last record.
  void Down();
  // One record up: the highlight goes up a row, or the page scrolls back by
  // one when it is on the first row; nothing moves on record 1.
  void Up();
  // The page `rows` records back (not before record 1); the highlight on the
  // first row.
  void PageUp();
  // The page `rows` records on; the last page is always a full one when the
  // list has more records than rows; the highlight on the page's last row.
  void PageDown();

  friend bool operator==(const ScrollingList&, const ScrollingList&) = default;
};

}  // namespace compras

#endif  // COMPRAS_COMMON_SCROLLING_LIST_H_
