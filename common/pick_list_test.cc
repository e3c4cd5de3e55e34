/*
 * Checks the pick list on two levels. The state tests apply keys to a PickListState without a
 * screen and compare the page and highlight that result. The loop tests queue keys on a headless
 * workstation, run RunPickerKeys to its end, and look at the pick, the pages painted, the restored
 * screen and the keys left unread.
 */
#include "common/pick_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/headless_workstation_test.h"

namespace compras {
namespace {

// Record numbers counted from 1, not screen rows.
struct Page {
  std::uint64_t top, bottom, highlighted;
};

// Applies the keys in order to a fresh first page and returns the state they lead to.
PickListState After(std::uint64_t count, PickStart start, const std::vector<Key>& keys,
                    PickAction* last = nullptr) {
  PickListState s = PickListState::FirstPage(count, start);
  for (Key k : keys) {
    PickAction a = ApplyPickerKey(s, k);
    if (last != nullptr) *last = a;
  }
  return s;
}

void ExpectPage(const PickListState& s, Page p) {
  EXPECT_EQ(s.top, p.top);
  EXPECT_EQ(s.bottom, p.bottom);
  EXPECT_EQ(s.highlighted(), p.highlighted);
  // These bounds hold for every case, whatever page it expects: the highlight stays inside the
  // window and the page never exceeds 14 records.
  EXPECT_GE(s.row, kPickFirstRow);
  EXPECT_LE(s.row, kPickLastRow);
  EXPECT_LE(s.bottom - s.top + 1, static_cast<std::uint64_t>(kPickRows));
}

// A short list pulls the starting row up: with 5 records and the highlight on the last one, it
// stands on row 11 (7 + 5 - 1), not on row 20.
TEST(PickListStateTest, FirstPage) {
  struct Case {
    std::uint64_t count;
    PickStart start;
    Page page;
    int row;
  } cases[] = {
      {30, PickStart::kFirstRow, {1, 14, 1}, 7},  {30, PickStart::kLastOfPage, {1, 14, 14}, 20},
      {14, PickStart::kLastOfPage, {1, 14, 14}, 20}, {5, PickStart::kLastOfPage, {1, 5, 5}, 11},
      {3, PickStart::kLastOfPage, {1, 3, 3}, 9},  {1, PickStart::kLastOfPage, {1, 1, 1}, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    PickListState s = PickListState::FirstPage(c.count, c.start);
    EXPECT_EQ(s.count, c.count);
    EXPECT_EQ(s.row, c.row);
    ExpectPage(s, c.page);
  }
}

// The page cases turn on the limits at both ends. With 30 records, PgDn goes from 1-14 to 15-28;
// the next would start at 29 but is held to the last full page, 17-30. PgUp from there goes back
// 14 records to 3-16. Twenty Downs over 16 records use 13 to reach record 14, two to scroll to
// page 3-16, and the last five change nothing.
TEST(PickListStateTest, KeysMoveHighlightAndPage) {
  struct Case {
    const char* name;
    std::uint64_t count;
    PickStart start;
    std::vector<Key> keys;
    Page page;
  } cases[] = {
      {"PgDnFromFirstPage", 30, PickStart::kFirstRow, {kPgDn}, {15, 28, 28}},
      {"SecondPgDnReachesLastPage", 30, PickStart::kFirstRow, {kPgDn, kPgDn}, {17, 30, 30}},
      {"PgUpFromLastPage", 30, PickStart::kFirstRow, {kPgDn, kPgDn, kPgUp}, {3, 16, 3}},
      {"PgUpAtFirstPage", 30, PickStart::kLastOfPage, {kPgUp}, {1, 14, 1}},
      {"PgDnAtLastPageStays", 30, PickStart::kFirstRow, {kPgDn, kPgDn, kPgDn}, {17, 30, 30}},
      {"PgDnShortList", 5, PickStart::kFirstRow, {kPgDn}, {1, 5, 5}},
      {"PgUpShortList", 5, PickStart::kLastOfPage, {kPgUp}, {1, 5, 1}},
      {"DownMovesRow", 30, PickStart::kFirstRow, {kDown, kDown}, {1, 14, 3}},
      {"DownOnRow20Scrolls", 30, PickStart::kLastOfPage, {kDown}, {2, 15, 15}},
      {"DownOnLastRecordMovesNothing", 30, PickStart::kFirstRow, {kPgDn, kPgDn, kDown}, {17, 30, 30}},
      {"DownOnLastOfShortList", 5, PickStart::kLastOfPage, {kDown}, {1, 5, 5}},
      {"UpMovesRow", 30, PickStart::kLastOfPage, {kUp}, {1, 14, 13}},
      {"UpOnRecord1MovesNothing", 30, PickStart::kFirstRow, {kUp}, {1, 14, 1}},
      {"UpOnRow7Scrolls", 30, PickStart::kFirstRow, {kPgDn, kPgDn, kPgUp, kUp}, {2, 15, 2}},
      {"ScrollDownThenBackUp", 20, PickStart::kLastOfPage, {kDown, kDown, kUp}, {3, 16, 15}},
      {"DownThroughTheWholeList", 16, PickStart::kFirstRow, std::vector<Key>(20, kDown), {3, 16, 16}},
      {"OneRecord", 1, PickStart::kFirstRow, {kPgDn, kDown, kUp, kPgUp}, {1, 1, 1}},
      {"ExactlyOnePage", 14, PickStart::kFirstRow, {kPgDn}, {1, 14, 14}},
      {"FifteenRecords", 15, PickStart::kFirstRow, {kPgDn}, {2, 15, 15}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectPage(After(c.count, c.start, c.keys), c.page);
  }
}

TEST(PickListStateTest, WhatEachKeyDoes) {
  struct Case {
    Key key;
    PickAction action;
  } cases[] = {
      {kEnter, PickAction::kPick},   {kEnd, PickAction::kLeave},   {'C', PickAction::kLeave},
      {'c', PickAction::kLeave},     {'e', PickAction::kIgnore},   {kHome, PickAction::kIgnore},
      {kEsc, PickAction::kIgnore},   {kF1, PickAction::kIgnore},   {kF10, PickAction::kIgnore},
      {kUp, PickAction::kRepaint},   {kDown, PickAction::kRepaint}, {kPgUp, PickAction::kRepaint},
      {kPgDn, PickAction::kRepaint}, {kLeft, PickAction::kIgnore}, {'1', PickAction::kIgnore},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    PickListState s = PickListState::FirstPage(30, PickStart::kFirstRow);
    // Row 10 is record 4, in the middle of the page, so a key that wrongly moved the highlight
    // would show in the comparison below, in either direction.
    s.row = 10;
    PickListState before = s;
    EXPECT_EQ(ApplyPickerKey(s, c.key), c.action);
    // Moving keys are left out of the comparison because they are meant to change the state.
    if (c.action != PickAction::kRepaint) {
      EXPECT_EQ(s, before);
    }
  }
}

// Enter must be ignored too, as there is no record whose code could be read. The state stays at
// bottom 0 and row 7.
TEST(PickListStateTest, EmptyListOnlyLeaves) {
  for (Key k : {kEnter, kUp, kDown, kPgUp, kPgDn}) {
    PickListState s = PickListState::FirstPage(0, PickStart::kLastOfPage);
    EXPECT_EQ(ApplyPickerKey(s, k), PickAction::kIgnore);
    EXPECT_EQ(s.bottom, 0u);
    EXPECT_EQ(s.row, kPickFirstRow);
  }
  PickListState s = PickListState::FirstPage(0, PickStart::kFirstRow);
  EXPECT_EQ(ApplyPickerKey(s, kEnd), PickAction::kLeave);
}

// The key loop on a workstation: a painter that records what it was asked to
// paint, and keys that read "R" and the record number.
class PickerLoopTest : public ::testing::Test {
 protected:
  // Queues the keys, then runs the loop on a list starting at the last record of its first page.
  // The keys must include Enter or a leaving key, since nothing else ends the loop.
  PickResult Run(std::uint64_t count, const std::vector<Key>& keys) {
    for (Key k : keys) hw_.Press(k);
    Screen& screen = hw_.screen();
    screen.PrintAt(7, 38, "antes de la ventana");
    ScreenBuffer saved;
    screen.Save(saved);
    // Same length as the text saved above, so it covers it completely; finding the old text
    // afterwards proves that the screen was restored.
    screen.PrintAt(7, 38, "ventana            ");
    state_ = PickListState::FirstPage(count, PickStart::kLastOfPage);
    // The painter stores a copy of each state, because the loop goes on changing the one it was
    // given.
    PickResult r = RunPickerKeys(
        hw_.ws(), state_, [&](const PickListState& s) { painted_.push_back(s); },
        [](std::uint64_t n) { return "R" + std::to_string(n); }, saved);
    return r;
  }
  test::HeadlessWorkstation hw_;
  PickListState state_;
  std::vector<PickListState> painted_;
};

// The highlight starts on record 14, so two Ups lead to record 12. Only those two keys paint: Run
// paints no first page, and Enter paints nothing.
TEST_F(PickerLoopTest, EnterPicksTheHighlightedRecordAndRestoresTheScreen) {
  PickResult r = Run(30, {kUp, kUp, kEnter});
  EXPECT_TRUE(r.picked);
  EXPECT_EQ(r.code, "R12");
  EXPECT_EQ(painted_.size(), 2u);
  EXPECT_EQ(hw_.Text(7, 38, 19), "antes de la ventana");
  EXPECT_EQ(hw_.console().keys_left(), 0u);
}

TEST_F(PickerLoopTest, LeavingKeysGiveNoPick) {
  for (Key leave : {kEnd, Key{'C'}, Key{'c'}}) {
    SCOPED_TRACE(leave);
    // The fixture lasts for all three rounds, so the pages of the round before must be cleared for
    // the count below.
    painted_.clear();
    PickResult r = Run(30, {kPgDn, leave, kEnter});
    EXPECT_FALSE(r.picked);
    EXPECT_EQ(r.code, "");
    EXPECT_EQ(painted_.size(), 1u);
    EXPECT_EQ(hw_.Text(7, 38, 19), "antes de la ventana");
    EXPECT_EQ(hw_.console().keys_left(), 1u);  // the Enter after it is not read
    // Takes the leftover Enter off the queue; otherwise the next round would read it first and
    // pick at once.
    hw_.console().ReadKey(hw_.screen());
  }
}

// The pick is still record 5, where the highlight began, so none of the four keys moved it.
TEST_F(PickerLoopTest, IgnoredKeysPaintNothing) {
  PickResult r = Run(5, {'e', kHome, kEsc, kF1, kEnter});
  EXPECT_TRUE(r.picked);
  EXPECT_EQ(r.code, "R5");
  EXPECT_TRUE(painted_.empty());
}

// Four keys give four paintings though only PgUp moves the highlight, from record 5 to record 1.
TEST_F(PickerLoopTest, EveryMovingKeyRepaintsEvenWhenNothingMoves) {
  PickResult r = Run(5, {kDown, kPgDn, kPgUp, kUp, kEnter});
  EXPECT_EQ(r.code, "R1");
  ASSERT_EQ(painted_.size(), 4u);
  EXPECT_EQ(painted_[0].highlighted(), 5u);  // Down on the last record
  EXPECT_EQ(painted_[1].highlighted(), 5u);
  EXPECT_EQ(painted_[2].highlighted(), 1u);
  EXPECT_EQ(painted_[3].highlighted(), 1u);  // Up on record 1
}

}  // namespace
}  // namespace compras
