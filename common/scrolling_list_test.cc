/*
 * Checks the list window by running sequences of steps and comparing the resulting top, bottom,
 * highlighted record and screen row with figures worked out by hand. After builds a first page and
 * applies the steps; ExpectPage compares the result. The cases cover short, empty, exactly full
 * and very long lists, where the limits matter.
 */
#include "common/scrolling_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace compras {
namespace {

struct Page {
  std::uint64_t top, bottom, current;
  int row;
};

using Step = void (ScrollingList::*)();
// Member pointers let a test case list its key presses as plain data, which After applies in
// order.
constexpr Step kDown = &ScrollingList::Down;
constexpr Step kUp = &ScrollingList::Up;
constexpr Step kPgUp = &ScrollingList::PageUp;
constexpr Step kPgDn = &ScrollingList::PageDown;

ScrollingList After(std::uint64_t count, const std::vector<Step>& steps, int rows = 15) {
  ScrollingList w = ScrollingList::FirstPage(7, rows, count);
  for (Step s : steps) (w.*s)();
  return w;
}

void ExpectPage(const ScrollingList& w, const Page& p, const std::string& what) {
  SCOPED_TRACE(what);
  EXPECT_EQ(w.top, p.top);
  EXPECT_EQ(w.bottom, p.bottom);
  EXPECT_EQ(w.current(), p.current);
  EXPECT_EQ(w.row, p.row);
  // These last checks hold for any list with records: the highlight stays on the window's rows and
  // never falls below the last filled one. An empty list has bottom 0 and cannot pass them.
  EXPECT_GE(w.row, w.first_row);
  EXPECT_LE(w.row, w.last_row());
  EXPECT_LE(w.current(), w.bottom);
}

TEST(ScrollingListTest, FirstPageHighlightsItsLastRecord) {
  ExpectPage(ScrollingList::FirstPage(7, 15, 1), {1, 1, 1, 7}, "1 record");
  ExpectPage(ScrollingList::FirstPage(7, 15, 10), {1, 10, 10, 16}, "10 records");
  ExpectPage(ScrollingList::FirstPage(7, 15, 15), {1, 15, 15, 21}, "15 records");
  ExpectPage(ScrollingList::FirstPage(7, 15, 40), {1, 15, 15, 21}, "40 records");
  ExpectPage(ScrollingList::FirstPage(7, 14, 40, false), {1, 14, 1, 7}, "pick list from its first row");
}

TEST(ScrollingListTest, StepsOverFortyRecords) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
    Page page;
  } cases[] = {
      {"down scrolls on the last row", {kDown}, {2, 16, 16, 21}},
      {"page down", {kPgDn}, {16, 30, 30, 21}},
      {"the last page is a full one", {kPgDn, kPgDn}, {26, 40, 40, 21}},
      {"page down on the last page", {kPgDn, kPgDn, kPgDn}, {26, 40, 40, 21}},
      {"page up from the last page", {kPgDn, kPgDn, kPgUp}, {11, 25, 11, 7}},
      {"page up on the first page", {kPgUp}, {1, 15, 1, 7}},
      {"up on record 1", {kPgUp, kUp}, {1, 15, 1, 7}},
      {"up within the page", {kUp, kUp}, {1, 15, 13, 19}},
      {"down on the last record", {kPgDn, kPgDn, kDown}, {26, 40, 40, 21}},
      {"up on the first row of a later page", {kPgDn, kPgDn, kPgUp, kUp}, {10, 24, 10, 7}},
  };
  // Every case starts from records 1 to 15 with the highlight on 15. Two pages down give 26 to 40,
  // so a page up from there starts at 26 - 15 = 11, not at 16.
  for (const Case& c : cases) ExpectPage(After(40, c.steps), c.page, c.what);
}

TEST(ScrollingListTest, ShortListsNeverLeaveTheirRecords) {
  for (Step s : {kDown, kUp, kPgUp, kPgDn}) ExpectPage(After(1, {s}), {1, 1, 1, 7}, "one record");
  ExpectPage(After(10, {kDown}), {1, 10, 10, 16}, "down on the last of ten");
  ExpectPage(After(10, {kPgUp}), {1, 10, 1, 7}, "page up on ten");
  ExpectPage(After(10, {kPgUp, kPgDn}), {1, 10, 10, 16}, "page down on ten");
}

TEST(ScrollingListTest, EmptyListDoesNotMove) {
  ScrollingList w = ScrollingList::FirstPage(7, 15, 0);
  ScrollingList before = w;
  for (Step s : {kDown, kUp, kPgUp, kPgDn}) (w.*s)();
  EXPECT_EQ(w, before);
  EXPECT_EQ(w.bottom, 0u);
}

TEST(ScrollingListTest, CountsPastSixteenBitsNeitherWrapNorLoseRecords) {
  const std::uint64_t count = 70000;
  ScrollingList w = ScrollingList::FirstPage(7, 15, count);
  // 5000 pages of 15 rows would pass 75000 records, more than the list holds, so the window must
  // have stopped on the last page.
  for (int i = 0; i < 5000; ++i) w.PageDown();
  ExpectPage(w, {count - 14, count, count, 21}, "last page");
  w.Down();
  ExpectPage(w, {count - 14, count, count, 21}, "down on the last record");
  w.PageUp();
  ExpectPage(w, {count - 29, count - 15, count - 29, 7}, "page back");
}

TEST(ScrollingListTest, FourteenRowPickList) {
  // With 14 rows the pages start at 1, 15 and then 29, which is pulled back to 30 - 13 = 17; the
  // highlight is on row 7 + 13 = 20.
  ExpectPage(After(30, {kPgDn, kPgDn}, 14), {17, 30, 30, 20}, "last page of a pick list");
  ExpectPage(After(30, {kPgDn, kPgDn, kPgUp}, 14), {3, 16, 3, 7}, "page back");
}

}  // namespace
}  // namespace compras
