// The item search window driven by keys: the search text, the list built
// from the item file and sorted by name, the pick list over it, and the list
// of all items used again by a later search in the same program.
#include "common/item_search.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/colors.h"
#include "common/data_files.h"
#include "common/file_set.h"
#include "common/item_code.h"
#include "common/records/item_record.h"
#include "common/start_up.h"
#include "common/system_program.h"
#include "common/work_file.h"
#include "platform/cp437.h"
#include "platform/keys.h"
#include "testkit/installations.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

using testkit::HeadlessSession;
using testkit::TempInstallation;
using ::testing::ElementsAre;

constexpr char kItemFile[] = "F:INSABC.PRU";
// The list is written to a file of its own on drive C, apart from the item file on F. Tests read
// its size and bytes to see what was really built.
constexpr char kListFile[] = "C:102ABC.ALM";
// Where the caller's item field is: the search text is typed there.
constexpr int kFieldRow = 9;
constexpr int kFieldCol = 3;

struct Item {
  std::string code;
  std::string name;
};

// Two groups of 20 items of type 1, one group of 10 of types 2 and 3.
ItemDimensions Dims() {
  // Entry 0 is unused, because item types count from 1. The slots come to 2 * 20 = 40 for type 1
  // and 10 each for types 2 and 3, so type 2 starts at record 41 and type 3 at record 51.
  ItemDimensions d;
  d.groups = {0, 2, 1, 1};
  d.items = {0, 20, 10, 10};
  return d;
}

class SearchProgram : public SystemProgram {
 public:
  SearchProgram(Workstation& ws, std::function<void(SystemProgram&)> body) : SystemProgram(ws), body_(std::move(body)) {
    // StartUp does not run in this program, so the file name and the dimensions it needs are set
    // by hand. The letters ABC in the name are those of kItemFile and kListFile.
    sign_on.file_names[0] = "F:DATABC.ALM";
    dims = Dims();
  }
  void Run() override {
    // The item file must be open before the body, since the searches read it and some bodies put
    // new records through its channel.
    OpenItemFile(*this);
    body_(*this);
  }

 private:
  std::function<void(SystemProgram&)> body_;
};

class ItemSearchTest : public ::testing::Test {
 protected:
  ItemSearchTest() { inst_.MakeDrive('F'); }

  // The item file: every slot of types 1 and 2 written (free slots marked
  // free, each group's title record 0001), the items in their slots; the
  // slots of type 3 are left unwritten except where an item stands.
  void WriteItems(const std::vector<Item>& items) {
    const ItemDimensions dims = Dims();
    // The file is put together in memory and written once. The loops run by type, group and
    // number, the same order that ItemRecordNumber counts in, so each item can later replace the
    // slot at its own place.
    std::string bytes;
    for (int type = 1; type <= 2; ++type) {
      for (int g = 1; g <= dims.groups[type]; ++g) {
        for (int n = 1; n <= dims.items[type]; ++n) {
          ItemRecord r{};
          r.code.Set(ItemCode{type, g, n}.str());
          // Slot 1 of each group is a title, marked in use like a real item. A search that went by
          // the mark alone would list it.
          r.status.set(n == 1 ? kInUseMark : kFreeSlotMark);
          r.name.Set(n == 1 ? "GRUPO DE TITULO" : "");
          bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
        }
      }
    }
    for (const Item& item : items) {
      ItemRecord r{};
      r.code.Set(item.code);
      r.status.set(kInUseMark);
      r.name.Set(item.name);
      // The code must parse, as the result is used without a check. Code 1020005 is type 1, group
      // 2, number 5, which gives record 20 + 5 = 25.
      std::uint64_t n = ItemRecordNumber(dims, *ItemCode::Parse(item.code));
      // The loops above fill 50 records. Item 3010004 is record 54, so the text grows to 54
      // records and records 51 to 53 remain zero bytes, like slots that were never written. Items
      // given twice for one code leave the later one.
      if (bytes.size() < n * sizeof r) bytes.resize(n * sizeof r, '\0');
      bytes.replace((n - 1) * sizeof r, sizeof r, reinterpret_cast<const char*>(&r), sizeof r);
    }
    inst_.WriteFile("F/INSABC.PRU", bytes);
  }

  // Runs `body` as a program; the keys are the script.
  void Run(std::vector<Key> keys, std::function<void(SystemProgram&)> body) {
    // Each call starts with a fresh state, while searches made inside one body share it. results_
    // is not cleared, so it collects the outcomes of all runs in a test.
    state_ = ItemSearchState{};  // the state of one program run
    registry_ = std::make_unique<ProgramRegistry>();
    registry_->Register("PRUEBA", [body](Workstation& ws) -> std::unique_ptr<Program> {
      return std::make_unique<SearchProgram>(ws, body);
    });
    session_ = std::make_unique<HeadlessSession>(inst_, Settings(), registry_.get());
    for (Key k : keys) session_->Press(k);
    ASSERT_TRUE(session_->Start("PRUEBA"));
  }

  // One search; the outcome is kept in results_.
  void Search(std::vector<Key> keys) {
    // The outcome is stored when the search returns. If the script ends while the search still
    // waits for a key, nothing is added, and the test looks at the screen as it was left.
    Run(std::move(keys), [this](SystemProgram& p) { results_.push_back(SearchItemByName(p, state_, kFieldRow, kFieldCol)); });
  }

  // The rows of the list window as shown: the text at column 38, 40 cells.
  std::string ListRow(int row) const { return session_->Text(row, 38, 40); }
  static std::string Shown(const std::string& code, const std::string& name) {
    std::string text = code + " " + name;
    // The code takes 7 cells and the blank 1, which leaves 32 for the name: a longer name is cut
    // and a shorter one filled with blanks. The length counts bytes, so the names used here are
    // plain ASCII.
    text.resize(40, ' ');
    return text;
  }

  TempInstallation inst_;
  std::unique_ptr<ProgramRegistry> registry_;
  std::unique_ptr<HeadlessSession> session_;
  ItemSearchState state_;
  std::vector<PickResult> results_;
};

std::vector<Key> Keys(std::string_view text, std::vector<Key> then = {}) {
  std::vector<Key> keys = testkit::KeysOf(text);
  keys.insert(keys.end(), then.begin(), then.end());
  return keys;
}

// Given out of order and in mixed case on purpose. Sorting by character value would put the small
// "a" after B and T; the expected list has arandela first, so the order ignores case.
const std::vector<Item> kThreeItems = {
    {"1020005", "TUERCA HEXAGONAL"},
    {"1010003", "arandela plana"},
    {"2010007", "BROCA DE ACERO"},
};

TEST_F(ItemSearchTest, AllItemsSortedByNameWithTheHighlightOnTheLast) {
  WriteItems(kThreeItems);
  // Enter on an empty text asks for all items.
  Search({kEnter});  // the script ends while the list waits for a key
  EXPECT_TRUE(session_->script_ended());
  EXPECT_EQ(ListRow(7), Shown("1010003", "arandela plana"));
  EXPECT_EQ(ListRow(8), Shown("2010007", "BROCA DE ACERO"));
  EXPECT_EQ(ListRow(9), Shown("1020005", "TUERCA HEXAGONAL"));
  EXPECT_EQ(ListRow(10), std::string(40, ' '));
  // The highlight spans the full 40 cells of the row, columns 38 to 77, not just the text.
  EXPECT_EQ(session_->AttrAt(9, 38), kInput);
  EXPECT_EQ(session_->AttrAt(9, 77), kInput);
  EXPECT_EQ(session_->AttrAt(8, 38), kFace);
  // The window and its shaded side.
  std::string rule;
  // The line character takes several bytes in UTF-8, so the rule is built by adding strings and
  // not with a repeated char.
  for (int i = 0; i < 40; ++i) rule += "─";
  // The frame runs from column 37 to 78 and from row 6 to 21, which leaves rows 7 to 20, fourteen
  // in all, for the list.
  EXPECT_EQ(session_->Text(6, 37, 42), "┌" + rule + "┐");
  EXPECT_EQ(session_->Text(21, 37, 42), "└" + rule + "┘");
  EXPECT_EQ(session_->Text(12, 37, 1), "│");
  EXPECT_EQ(session_->AttrAt(12, 37), kFace);
  EXPECT_EQ(session_->AttrAt(12, 78), kShadow);
  EXPECT_EQ(session_->AttrAt(21, 50), kShadow);
  EXPECT_EQ(session_->Row(23),
            "   <↑ ↓ PgDn PgUp> desplazarse   <Enter> seleccionar   <END o C> cancelar       ");
  EXPECT_EQ(session_->AttrAt(23, 2), kMessage);
}

TEST_F(ItemSearchTest, EnterOnTheHighlightedRowHandsItsCodeBack) {
  WriteItems(kThreeItems);
  // X and Esc belong to the first search. In the second, Enter lists all items with the highlight
  // on TUERCA HEXAGONAL, Up moves it to BROCA DE ACERO, and Enter picks that one.
  Run({'X', kEsc, kEnter, kUp, kEnter}, [this](SystemProgram& p) {
    // The caller's field has something in it before the search text is typed over it, so the
    // comparison below also proves that the field is put back.
    p.screen().PrintAt(kFieldRow, kFieldCol, "1010003");
    ScreenBuffer before;
    p.screen().Save(before);
    results_.push_back(SearchItemByName(p, state_, kFieldRow, kFieldCol));  // Esc
    results_.push_back(SearchItemByName(p, state_, kFieldRow, kFieldCol));  // Enter, Up, Enter
    ScreenBuffer after;
    p.screen().Save(after);
    EXPECT_EQ(before.bytes, after.bytes) << "the screen is as before the search";
    EXPECT_FALSE(p.channels().IsOpen(kItemSearchList.channel));
  });
  // The script was long enough for both searches, so each returned by itself and was not cut off
  // waiting for a key.
  EXPECT_FALSE(session_->script_ended());
  ASSERT_EQ(results_.size(), 2u);
  EXPECT_FALSE(results_[0].picked);
  EXPECT_TRUE(results_[1].picked);
  EXPECT_EQ(results_[1].code, "2010007");
}

TEST_F(ItemSearchTest, TextIsMatchedWithItsCaseWithinTheFirst32Characters) {
  WriteItems({
      {"1010002", "TORNILLO GRANDE"},
      {"1010004", "tornillo chico"},
      {"1010005", "ARANDELA PARA TORNILLO"},
      {"1010006", std::string(26, 'X') + "BUSCAR"},  // positions 27 to 32: found
      {"1010007", std::string(29, 'Y') + "BUSCAR"},  // positions 30 to 35: not found
      {"1020002", "Tornillo mixto"},
  });
  struct Case {
    std::string text;
    std::vector<std::string> rows;
  } cases[] = {
      {"TORNILLO", {Shown("1010005", "ARANDELA PARA TORNILLO"), Shown("1010002", "TORNILLO GRANDE")}},
      {"tornillo", {Shown("1010004", "tornillo chico")}},
      {"BUSCAR", {Shown("1010006", std::string(26, 'X') + "BUSCAR")}},
      {" chico", {Shown("1010004", "tornillo chico")}},
      {"illo", {Shown("1010004", "tornillo chico"), Shown("1020002", "Tornillo mixto")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Search(Keys(c.text, {kEnter}));
    ASSERT_TRUE(session_->script_ended());
    for (std::size_t i = 0; i < c.rows.size(); ++i) EXPECT_EQ(ListRow(7 + static_cast<int>(i)), c.rows[i]);
    // The row after the last expected one must be empty, which shows that no further item was
    // found.
    EXPECT_EQ(ListRow(7 + static_cast<int>(c.rows.size())), std::string(40, ' '));
    // The typed text stays in the caller's field.
    EXPECT_EQ(session_->Text(kFieldRow, kFieldCol, static_cast<int>(c.text.size())), c.text);
    // A list made for a text must not count as the list of all items, or the next search without a
    // text would show this shorter one.
    EXPECT_FALSE(state_.all_items_built);
  }
}

TEST_F(ItemSearchTest, TitleRecordsAndEmptySlotsNeverAppear) {
  WriteItems({{"1010002", "UNO"}, {"3010004", "DOS"}});  // type 3 otherwise unwritten
  Search({kEnter});
  ASSERT_TRUE(session_->script_ended());
  // DOS comes before UNO by name, although its record is much further on in the file.
  EXPECT_EQ(ListRow(7), Shown("3010004", "DOS"));
  EXPECT_EQ(ListRow(8), Shown("1010002", "UNO"));
  EXPECT_EQ(ListRow(9), std::string(40, ' '));
  // The size of the file shows that titles, free slots and unwritten records are left out when the
  // list is built, and not just hidden when it is shown.
  EXPECT_EQ(session_->FileBytes(kListFile).size(), 2u * sizeof(ItemSearchEntry));
  EXPECT_TRUE(state_.all_items_built);
}

// A caller's field that would run past the screen is moved onto it: the 32
// cells end at row 25, column 80.
TEST_F(ItemSearchTest, AFieldOffTheScreenIsTypedWhereItFits) {
  WriteItems(kThreeItems);
  // Row 30 becomes 25, and column 70 becomes 49, the last one from which 32 cells fit: 49 + 32 - 1
  // = 80. The text matches no item, so the search stops at its message.
  Run(Keys("XYZ", {kEnter}), [this](SystemProgram& p) { results_.push_back(SearchItemByName(p, state_, 30, 70)); });
  ASSERT_TRUE(session_->script_ended());  // at the key of the empty result
  EXPECT_EQ(session_->Text(25, 49, 32), "XYZ" + std::string(29, ' '));
  EXPECT_EQ(session_->AttrAt(25, 49), kMessage);
  EXPECT_EQ(session_->AttrAt(25, 80), kMessage);
}

TEST_F(ItemSearchTest, NothingFoundShowsTheMessageAndWaitsForOneKey) {
  WriteItems(kThreeItems);
  Search(Keys("NADA", {kEnter}));
  ASSERT_TRUE(session_->script_ended());  // waiting for the key
  EXPECT_EQ(session_->Row(23), "  No encontró el insumo..." + std::string(54, ' '));
  EXPECT_EQ(session_->AttrAt(23, 2), kMessage);
  EXPECT_EQ(session_->screen().beep_count(), 1);
  EXPECT_EQ(ListRow(7), std::string(40, ' '));  // the window is drawn, empty

  Search(Keys("NADA", {kEnter, 'x'}));
  EXPECT_FALSE(session_->script_ended());
  // One result and not two: the first search was still waiting for its key when the script ended,
  // so it never returned.
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_FALSE(results_[0].picked);
  EXPECT_EQ(session_->Row(23), std::string(80, ' '));
}

TEST_F(ItemSearchTest, EscOrUpAtTheTextReturnsWithoutAPick) {
  WriteItems(kThreeItems);
  // The first search uses both Enters, one for the empty text and one to pick the highlighted last
  // row. Esc ends the second search and Up the third, both at the text.
  Run({kEnter, kEnter, kEsc, kUp}, [this](SystemProgram& p) {
    for (int i = 0; i < 3; ++i) results_.push_back(SearchItemByName(p, state_, kFieldRow, kFieldCol));
  });
  ASSERT_EQ(results_.size(), 3u);
  EXPECT_TRUE(results_[0].picked);
  EXPECT_EQ(results_[0].code, "1020005");
  EXPECT_FALSE(results_[1].picked);
  EXPECT_EQ(results_[1].code, "");
  EXPECT_FALSE(results_[2].picked);
}

// Thirty items "ARTICULO 01" to "ARTICULO 30", codes 1010002 to 1010021 and
// 1020002 to 1020011.
std::vector<Item> ThirtyItems() {
  std::vector<Item> items;
  for (int i = 1; i <= 30; ++i) {
    // Numbers start at 2 because 1 is the title of the group. Item 20 is 1010021, the last slot of
    // group 1; item 21 is number 21 - 19 = 2 of group 2, and item 30 is 1020011.
    ItemCode code{1, i <= 20 ? 1 : 2, i <= 20 ? i + 1 : i - 19};
    // The leading zero makes the order by name the same as the order by number, so item k stands
    // at record k of the sorted list.
    items.push_back({code.str(), "ARTICULO " + std::string(i < 10 ? "0" : "") + std::to_string(i)});
  }
  return items;
}

TEST_F(ItemSearchTest, PagesOfThirtyItems) {
  const std::vector<Item> items = ThirtyItems();
  WriteItems(items);
  auto shown = [&](int k) { return Shown(items[k - 1].code, items[k - 1].name); };
  struct Case {
    const char* name;
    std::vector<Key> keys;
    // Both count list records from 1, and 14 are shown at a time. After one PgDn the page is 15 to
    // 28. A second would start at 29 but stops at 17, so that the window stays full up to 30. PgUp
    // from there goes back 14, to 3, and highlights the first row.
    int top, highlighted;
  } cases[] = {
      {"FirstPage", {}, 1, 14},
      {"PgDn", {kPgDn}, 15, 28},
      {"SecondPgDn", {kPgDn, kPgDn}, 17, 30},
      {"PgUpAfterThat", {kPgDn, kPgDn, kPgUp}, 3, 3},
      {"PgUpAtTheTop", {kPgUp, kPgUp}, 1, 1},
      {"DownScrolls", {kDown}, 2, 15},
      {"DownAtTheEndMovesNothing", {kPgDn, kPgDn, kDown}, 17, 30},
      {"UpAtRecordOne", {kPgUp, kUp}, 1, 1},
      {"IgnoredKeys", {'e', kHome, kEsc, kF8}, 1, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Key> keys = {kEnter};
    keys.insert(keys.end(), c.keys.begin(), c.keys.end());
    Search(keys);
    ASSERT_TRUE(session_->script_ended());
    for (int row = 7; row <= 20; ++row) EXPECT_EQ(ListRow(row), shown(c.top + row - 7)) << "row " << row;
    // The highlight is tested on all fourteen rows, so a second one left behind after scrolling
    // would be noticed.
    const int highlight_row = 7 + c.highlighted - c.top;
    for (int row = 7; row <= 20; ++row)
      EXPECT_EQ(session_->AttrAt(row, 40), row == highlight_row ? kInput : kFace) << "row " << row;
  }
}

TEST_F(ItemSearchTest, PickingAfterPagingAndLeaving) {
  const std::vector<Item> items = ThirtyItems();
  WriteItems(items);
  // Enter opens each of the four lists. The first is paged down twice and its last row picked; the
  // second is paged once and left with C, the third with a small c, and the fourth with END.
  Run({kEnter, kPgDn, kPgDn, kEnter, kEnter, kPgDn, 'C', kEnter, 'c', kEnter, kEnd}, [this](SystemProgram& p) {
    for (int i = 0; i < 4; ++i) results_.push_back(SearchItemByName(p, state_, kFieldRow, kFieldCol));
  });
  EXPECT_FALSE(session_->script_ended());
  ASSERT_EQ(results_.size(), 4u);
  EXPECT_TRUE(results_[0].picked);
  EXPECT_EQ(results_[0].code, items[29].code);
  for (int i = 1; i < 4; ++i) EXPECT_FALSE(results_[i].picked) << i;
}

TEST_F(ItemSearchTest, FiveItemsPageKeys) {
  std::vector<Item> items = ThirtyItems();
  items.resize(5);
  WriteItems(items);
  // Five items do not fill a page, so the page keys move the highlight alone: PgUp to the first
  // item, picked by the first search, and PgDn back to the last, picked by the second.
  Run({kEnter, kPgUp, kEnter, kEnter, kPgUp, kPgDn, kEnter}, [this](SystemProgram& p) {
    for (int i = 0; i < 2; ++i) results_.push_back(SearchItemByName(p, state_, kFieldRow, kFieldCol));
  });
  ASSERT_EQ(results_.size(), 2u);
  EXPECT_EQ(results_[0].code, items[0].code);
  EXPECT_EQ(results_[1].code, items[4].code);
}

TEST_F(ItemSearchTest, SecondSearchForAllItemsUsesTheBuiltList) {
  WriteItems(kThreeItems);
  std::string list_before, list_after;
  // The three Ups are counted with care. With three items they end on the first, the last Up
  // moving nothing; had the list been built again with AAA NUEVO, they would end on that one
  // instead.
  Run({kEnter, kEnter, kEnter, kUp, kUp, kUp, kEnter}, [&](SystemProgram& p) {
    results_.push_back(SearchItemByName(p, state_, kFieldRow, kFieldCol));
    list_before = session_->FileBytes(kListFile);
    // Another program adds an item meanwhile.
    ItemRecord added{};
    added.code.Set("1010009");
    added.status.set(kInUseMark);
    added.name.Set("AAA NUEVO");
    // The item goes into the file through the program's own open channel, between the two
    // searches, so a list built anew would include it.
    p.channels()[kItemFileChannel].Put(ItemRecordNumber(p.dims, *ItemCode::Parse("1010009")), added);
    // The caller does not close the list's channel: the window did.
    results_.push_back(SearchItemByName(p, state_, kFieldRow, kFieldCol));
    list_after = session_->FileBytes(kListFile);
    EXPECT_FALSE(p.channels().IsOpen(kItemSearchList.channel));
  });
  EXPECT_FALSE(session_->script_ended());
  ASSERT_EQ(results_.size(), 2u);
  EXPECT_EQ(results_[0].code, "1020005");
  EXPECT_EQ(results_[1].code, "1010003");  // the first of the three: the new item is not listed
  EXPECT_EQ(list_after, list_before);
}

TEST_F(ItemSearchTest, ReusedListKeepsItsOwnCountWhenAnotherWorkFileWasBuilt) {
  WriteItems(ThirtyItems());
  struct Other {
    Text<30> name;
    Int16 marker;
  };
  // The second search takes Enter, two PgDn and Enter, which reaches record 30 only if the count
  // of the item list is still in use.
  Run({kEnter, kEnter, kEnter, kPgDn, kPgDn, kEnter}, [&](SystemProgram& p) {
    results_.push_back(SearchItemByName(p, state_, kFieldRow, kFieldCol));
    // A list of two records on the same channel, built and left open.
    WorkList<Other> other = BuildWorkFile<Other>(p, {90, 22, "01\\30\\A\\A"}, {"", kSortErrorText, false},
                                                 [](auto& build) {
                                                   Other o{};
                                                   o.name.Set("B");
                                                   build.Add(o);
                                                   o.name.Set("A");
                                                   build.Add(o);
                                                 });
    // The other list really has two records. Had the search taken this count, its paging would
    // stop at record 2.
    EXPECT_EQ(other.count(), 2u);
    results_.push_back(SearchItemByName(p, state_, kFieldRow, kFieldCol));
  });
  EXPECT_FALSE(session_->script_ended());
  ASSERT_EQ(results_.size(), 2u);
  EXPECT_EQ(results_[1].code, ThirtyItems()[29].code);  // record 30 of the item list
}

TEST_F(ItemSearchTest, SearchWithATextAndAResetBuildTheListOfAllItemsAgain) {
  WriteItems(kThreeItems);
  std::vector<std::uint64_t> counts;
  // Enter and END serve each of the searches for all items; the second search has the letter B
  // typed before its Enter.
  Run({kEnter, kEnd, 'B', kEnter, kEnd, kEnter, kEnd, kEnter, kEnd}, [&](SystemProgram& p) {
    auto add = [&](std::string_view code, std::string_view name) {
      ItemRecord added{};
      added.code.Set(code);
      added.status.set(kInUseMark);
      added.name.Set(name);
      p.channels()[kItemFileChannel].Put(ItemRecordNumber(p.dims, *ItemCode::Parse(code)), added);
    };
    SearchItemByName(p, state_, kFieldRow, kFieldCol);  // all: built
    counts.push_back(state_.list.count());
    add("1010009", "NUEVO UNO");
    // The text B matches BROCA DE ACERO alone, and its list takes the place of the full one. The
    // third search therefore has to build again and finds the item added before: 3 + 1 = 4.
    SearchItemByName(p, state_, kFieldRow, kFieldCol);  // "B": its own list
    counts.push_back(state_.list.count());
    SearchItemByName(p, state_, kFieldRow, kFieldCol);  // all: built again
    counts.push_back(state_.list.count());
    add("1010010", "NUEVO DOS");
    // Without this call the fourth search would use the list of four again and miss the item just
    // added; with it, the count is 5.
    state_.ResetListBuilt();                            // as the capture does
    SearchItemByName(p, state_, kFieldRow, kFieldCol);  // all: built again
    counts.push_back(state_.list.count());
  });
  EXPECT_FALSE(session_->script_ended());
  EXPECT_THAT(counts, ElementsAre(3u, 1u, 4u, 5u));
}

// On an installed company, after the ordinary start-up: the item file of
// the installation, its group titles and free slots.
class StartedProgram : public SystemProgram {
 public:
  // The results go into the test's own vector, because the program object does not outlast its
  // run.
  StartedProgram(Workstation& ws, std::vector<PickResult>& results) : SystemProgram(ws), results_(results) {}
  void Run() override {
    // StartUp has to come first: on an installed company it supplies what SearchProgram sets by
    // hand before the item file is opened.
    StartUp(*this, StartUpOptions::Ordinary(0));
    OpenItemFile(*this);
    // One state for both searches. The first builds the list of all items, and the second has a
    // text and so gets a list of its own.
    ItemSearchState state;
    for (int i = 0; i < 2; ++i) results_.push_back(SearchItemByName(*this, state, kFieldRow, kFieldCol));
  }

 private:
  std::vector<PickResult>& results_;
};

TEST(ItemSearchInstalledTest, SearchesTheItemsOfAnInstalledCompany) {
  TempInstallation inst;
  testkit::TestCompany company = testkit::MakeEmptyCompany(inst.dir());
  company.PutItem({.code = "1010002", .name = "TORNILLO 1/4"});
  company.PutItem({.code = "2010005", .name = "CLAVO DE ACERO"});
  company.PutItem({.code = "1030010", .name = "TUERCA 1/4"});
  std::vector<PickResult> results;
  ProgramRegistry registry;
  registry.Register("BUSCA", [&results](Workstation& ws) -> std::unique_ptr<Program> {
    return std::make_unique<StartedProgram>(ws, results);
  });
  HeadlessSession session(inst, Settings(), &registry);
  // By name the order is CLAVO, TORNILLO, TUERCA, with the highlight on the last, so two Ups reach
  // CLAVO DE ACERO, code 2010005.
  session.Press(kEnter).Press(kUp).Press(kUp).Press(kEnter);  // all items: the first
  // The text stands at the end of two names, TORNILLO 1/4 and TUERCA 1/4. The highlight starts on
  // the second of them, so Enter picks 1030010 without any movement.
  session.Type("1/4").Press(kEnter).Press(kEnter);           // "1/4": the last of two
  ASSERT_TRUE(session.Start("BUSCA"));
  EXPECT_FALSE(session.script_ended());
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0].code, "2010005");
  EXPECT_EQ(results[1].code, "1030010");
}

}  // namespace
}  // namespace compras
