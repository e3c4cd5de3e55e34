/*
 * Moves a window over records 1 to count using numbers alone. FirstPage sets the window up; the
 * steps then move the highlight row within it or shift top and bottom, keeping the highlight on a
 * record of the list.
 */
#include "common/scrolling_list.h"

#include <algorithm>

namespace compras {

namespace {

// The first record of a full page that ends on the last record.
std::uint64_t LastPageTop(const ScrollingList& w) {
  const auto page = static_cast<std::uint64_t>(w.rows);
  // For 40 records on 15 rows this is 40 - 14 = 26. The comparison keeps the unsigned subtraction
  // from wrapping on a list shorter than a page, which starts at 1.
  return w.count > page - 1 ? w.count - (page - 1) : 1;
}

}  // namespace

ScrollingList ScrollingList::FirstPage(int first_row, int rows, std::uint64_t count, bool highlight_last) {
  ScrollingList w;
  w.first_row = first_row;
  w.rows = rows;
  w.count = count;
  w.top = 1;
  w.bottom = std::min<std::uint64_t>(static_cast<std::uint64_t>(rows), count);
  w.row = first_row;
  if (highlight_last && w.bottom > 0) w.row = first_row + static_cast<int>(w.bottom) - 1;
  return w;
}

void ScrollingList::Down() {
  if (empty() || current() >= count) return;
  if (row < last_row()) {
    ++row;
  } else {
    ++top;
    ++bottom;
  }
}

void ScrollingList::Up() {
  if (empty()) return;
  if (row > first_row) {
    --row;
  } else if (current() > 1) {
    --top;
    --bottom;
  }
}

void ScrollingList::PageUp() {
  if (empty()) return;
  const auto page = static_cast<std::uint64_t>(rows);
  top = top > page ? top - page : 1;
  bottom = std::min(top + page - 1, count);
  row = first_row;
}

void ScrollingList::PageDown() {
  if (empty()) return;
  const auto page = static_cast<std::uint64_t>(rows);
  top += page;
  if (top > count) top = LastPageTop(*this);
  bottom = top + page - 1;
  // From top 16 of 40 records, top becomes 31 and bottom 45; the page is pulled back to 26 to 40.
  if (bottom > count) {
    bottom = count;
    top = LastPageTop(*this);
  }
  row = first_row + static_cast<int>(bottom - top);
}

}  // namespace compras
