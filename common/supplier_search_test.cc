// The supplier name window on a headless workstation: typing part of a name,
// the list sorted by name in its raised box, paging, picking, an empty
// result, Esc, a second search in one run, the index reused as the last
// search left it, and the matching rule itself.
#include "common/supplier_search.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/colors.h"
#include "common/file_set.h"
#include "common/masks.h"
#include "common/records/company_record.h"
#include "common/records/supplier_record.h"
#include "common/start_up.h"
#include "platform/cp437.h"
#include "platform/keys.h"
#include "testkit/installations.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

using testkit::HeadlessSession;
using testkit::TempInstallation;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// --- Matching ------------------------------------------------------------------

struct MatchCase {
  std::string name;
  std::string search;
  bool listed;
};

std::string Padded(std::string_view name) {
  std::string s(name);
  s.resize(kSupplierNameWidth, ' ');
  return s;
}

TEST(SupplierNameMatchesTest, ExactTextAnywhereInTheThirtyCharacters) {
  const std::string thirty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234";
  const std::vector<MatchCase> cases = {
      {"LOPEZ HERMANOS", "", true},                      // nothing typed: every supplier
      {"", std::string(30, ' '), true},                  // 30 blanks: every supplier
      {"LOPEZ HERMANOS", "LOPEZ", true},                 // at the start
      {"FERRETERIA LOPEZ", "LOPEZ", true},               // at the end of the name
      {"EL LOPEZ CHICO", "LOPEZ", true},                 // inside
      {"lopez chico", "LOPEZ", false},                   // no case folding
      {"LOPEZ HERMANOS", "lopez", false},
      {"LOPEZHERMANOS", "LOPEZ H", false},               // blanks count
      {"LOPEZ HERMANOS", "Z H", true},
      {thirty, thirty, true},                            // 30 characters: only the same name
      {thirty, "ABCDEFGHIJKLMNOPQRSTUVWXYZ1235", false},
      {thirty, "1234", true},                            // ending at position 30
      {"LOPEZ", "LOPEZ  ", true},                        // the name's own blanks count
  };
  for (const MatchCase& c : cases) {
    EXPECT_EQ(SupplierNameMatches(Padded(c.name), c.search), c.listed)
        << "name \"" << c.name << "\" search \"" << c.search << "\"";
  }
}

// --- The window on a workstation -------------------------------------------------

class ProbeProgram : public SystemProgram {
 public:
  ProbeProgram(Workstation& ws, std::function<void(SystemProgram&)> body) : SystemProgram(ws), body_(std::move(body)) {}
  void Run() override {
    StartUp(*this, StartUpOptions::SystemFilesOnly());
    body_(*this);
  }

 private:
  std::function<void(SystemProgram&)> body_;
};

class SupplierWindowTest : public ::testing::Test {
 protected:
  SupplierWindowTest() : company_(testkit::MakeEmptyCompany(inst_.dir(), Options())) {}
  static InstallOptions Options() {
    InstallOptions options = testkit::SmallCompanyOptions();
    options.supplier_capacity = kCapacity;
    return options;
  }

  void SetCapacity(int capacity) {
    company_.UpdateCompany([capacity](CompanyRecord& r) { r.supplier_capacity.set(capacity); });
    capacity_ = capacity;
  }
  void PutSupplier(int n, std::string_view name, bool in_use = true) {
    company_.AddSupplierAt(n, name);
    if (!in_use) company_.UpdateSupplier(n, [](SupplierRecord& r) { r.status.set(kFreeSlotMark); });
  }

  // The usual set: two names with "LOPEZ", one with it in lower case, one
  // without, and a deleted supplier that would match.
  void PutLopezSuppliers() {
    PutSupplier(3, "LOPEZ HERMANOS");
    PutSupplier(5, "ACEROS DEL NORTE");
    PutSupplier(7, "FERRETERIA LOPEZ");
    PutSupplier(8, "lopez chica");
    PutSupplier(9, "LOPEZ VIEJO", false);
  }

  // Runs `body` as a program with the system files open, on the keys given.
  void Run(const std::function<void(SystemProgram&)>& body) {
    session_.reset();  // the workstation is let go before it is taken again
    registry_ = std::make_unique<ProgramRegistry>();
    registry_->Register("PRUEBA", [body](Workstation& ws) -> std::unique_ptr<Program> {
      return std::make_unique<ProbeProgram>(ws, body);
    });
    session_ = std::make_unique<HeadlessSession>(inst_, Settings(), registry_.get());
    for (Key k : keys_) session_->Press(k);
    ASSERT_TRUE(session_->Start("PRUEBA"));
  }
  // One search at the name cell (10, 20) with the capacity of the company.
  void Search(std::vector<SupplierPick>* picks, NameIndexUse use = NameIndexUse::kRebuild) {
    const int capacity = capacity_;
    Run([=](SystemProgram& p) { picks->push_back(SearchSupplierByName(p, {10, 20}, capacity, use)); });
  }
  void Keys(std::string_view text) {
    for (Key k : testkit::KeysOf(text)) keys_.push_back(k);
  }
  void Keys(std::initializer_list<Key> keys) { keys_.insert(keys_.end(), keys); }

  // A list row as shown: the box's edges at columns 42 and 78 around the
  // number and the name.
  static std::string ListRow(int supplier, std::string_view name) {
    return std::string(41, ' ') + "│" + FormatMask("#### ", supplier) + Padded(name) + "│  ";
  }
  static std::string EmptyListRow() { return std::string(41, ' ') + "│" + std::string(35, ' ') + "│  "; }
  std::string Row(int row) const { return session_->Row(row); }

  static constexpr int kCapacity = 40;
  TempInstallation inst_;
  testkit::TestCompany company_;
  int capacity_ = kCapacity;
  std::vector<Key> keys_;
  std::unique_ptr<ProgramRegistry> registry_;
  std::unique_ptr<HeadlessSession> session_;
};

const std::string kHint =
    " " + Cp437ToUtf8("  <\x18 \x19 PgDn PgUp> desplazarse   <Enter> seleccionar   <END o C> cancelar ");

std::string Line80(std::string_view utf8) {
  std::string s(utf8);
  // Pad by characters: every character used here but the arrows is one byte.
  std::size_t chars = Utf8ToCp437(s).size();
  return s + std::string(80 - chars, ' ');
}

TEST_F(SupplierWindowTest, TypedPartOfANameListsTheMatchesSortedByName) {
  PutLopezSuppliers();
  Keys("LOPEZ\r");
  std::vector<SupplierPick> picks;
  Search(&picks);
  ASSERT_TRUE(session_->script_ended());  // waiting in the list

  EXPECT_EQ(Row(6), std::string(41, ' ') + "┌" + [] {
    std::string s;
    for (int i = 0; i < 35; ++i) s += "─";
    return s;
  }() + "┐  ");
  EXPECT_EQ(Row(7), ListRow(7, "FERRETERIA LOPEZ"));
  EXPECT_EQ(Row(8), ListRow(3, "LOPEZ HERMANOS"));
  for (int row = 9; row <= 20; ++row) {
    if (row != 10) {
      EXPECT_EQ(Row(row), EmptyListRow()) << "row " << row;
    }
  }
  EXPECT_EQ(Row(23), Line80(kHint));
  // The typed text stays in the name cell, in the input colour, where the
  // box does not cover it.
  EXPECT_EQ(Row(10), std::string(19, ' ') + "LOPEZ" + std::string(17, ' ') + EmptyListRow().substr(41));
  EXPECT_EQ(session_->AttrAt(10, 20), kInput);
  EXPECT_EQ(session_->AttrAt(10, 41), kInput);
  // The highlight starts on the last record of the first page.
  EXPECT_EQ(session_->AttrAt(7, 43), kFace);
  EXPECT_EQ(session_->AttrAt(8, 43), kInput);
  EXPECT_EQ(session_->AttrAt(8, 77), kInput);
  EXPECT_EQ(session_->AttrAt(8, 78), kShadow);
  EXPECT_EQ(session_->AttrAt(8, 42), kFace);
}

TEST_F(SupplierWindowTest, EmptyEntryListsEverySupplierInUseBlankNamesFirst) {
  PutLopezSuppliers();
  PutSupplier(12, "");
  Keys({kEnter});
  std::vector<SupplierPick> picks;
  Search(&picks);
  EXPECT_EQ(Row(7), ListRow(12, ""));
  EXPECT_EQ(Row(8), ListRow(5, "ACEROS DEL NORTE"));
  EXPECT_EQ(Row(9), ListRow(7, "FERRETERIA LOPEZ"));
  EXPECT_EQ(Row(10), ListRow(8, "lopez chica"));  // names sort without regard to case
  EXPECT_EQ(Row(11), ListRow(3, "LOPEZ HERMANOS"));
  EXPECT_EQ(Row(12), EmptyListRow());
  EXPECT_EQ(session_->AttrAt(11, 50), kInput);
}

TEST_F(SupplierWindowTest, EnterPicksTheHighlightedSupplierAndRestoresTheScreen) {
  PutLopezSuppliers();
  Keys("LOPEZ\r");
  Keys({kUp, kEnter});
  std::vector<SupplierPick> picks;
  bool restored = false;
  Run([&](SystemProgram& p) {
    p.screen().SetAttr(kFace);
    p.screen().PrintAt(10, 1, "Proveedor: 0000");
    p.screen().PrintAt(21, 40, "abajo del cuadro");
    ScreenBuffer before, after;
    p.screen().Save(before);
    picks.push_back(SearchSupplierByName(p, {10, 20}, capacity_));
    p.screen().Save(after);
    restored = before.bytes == after.bytes;
  });
  ASSERT_THAT(picks, ::testing::SizeIs(1));
  EXPECT_TRUE(picks[0].picked);
  EXPECT_EQ(picks[0].supplier(), 7);
  EXPECT_TRUE(restored);
  EXPECT_FALSE(session_->script_ended());
}

TEST_F(SupplierWindowTest, LeavingKeysAndAnEmptyResultPickNothing) {
  struct Case {
    const char* what;
    std::vector<Key> keys;
  };
  const std::vector<Case> cases = {
      {"Esc at the name", {kEsc}},
      {"Up at the name", {'L', kUp}},
      {"End in the list", {kEnter, kEnd}},
      {"C in the list", {kEnter, 'C'}},
      {"c in the list", {kEnter, 'c'}},
      {"no match, then a key", {'Z', 'Z', kEnter, 'x'}},
  };
  PutLopezSuppliers();
  for (const Case& c : cases) {
    keys_ = c.keys;
    std::vector<SupplierPick> picks;
    bool restored = false;
    Run([&](SystemProgram& p) {
      p.screen().PrintAt(1, 1, "pantalla del programa");
      ScreenBuffer before, after;
      p.screen().Save(before);
      picks.push_back(SearchSupplierByName(p, {10, 20}, capacity_));
      p.screen().Save(after);
      restored = before.bytes == after.bytes;
    });
    ASSERT_THAT(picks, ::testing::SizeIs(1)) << c.what;
    EXPECT_FALSE(picks[0].picked) << c.what;
    EXPECT_TRUE(restored) << c.what;
    EXPECT_FALSE(session_->script_ended()) << c.what;
  }
}

TEST_F(SupplierWindowTest, EscAtTheNameBuildsNothing) {
  PutLopezSuppliers();
  Keys({kEsc});
  std::vector<SupplierPick> picks;
  Search(&picks);
  EXPECT_FALSE(session_->ws().files().Exists("C:090001.ALM"));
}

TEST_F(SupplierWindowTest, NoMatchShowsTheNotFoundMessageWithABeep) {
  PutLopezSuppliers();
  Keys("XYZ\r");
  std::vector<SupplierPick> picks;
  Search(&picks);
  ASSERT_TRUE(session_->script_ended());  // waiting for the key after the message
  EXPECT_EQ(Row(23), Line80("  No encontró el proveedor..."));
  EXPECT_EQ(session_->AttrAt(23, 1), kMessage);
  EXPECT_EQ(session_->AttrAt(23, 2), kMessage);
  EXPECT_EQ(session_->screen().beep_count(), 1);
  EXPECT_EQ(Row(7), EmptyListRow());  // the box is drawn before the list is known empty
}

TEST_F(SupplierWindowTest, NoCapacityBuildsAnEmptyIndex) {
  PutLopezSuppliers();
  SetCapacity(0);
  Keys({kEnter});
  std::vector<SupplierPick> picks;
  Search(&picks);
  EXPECT_EQ(Row(23), Line80("  No encontró el proveedor..."));
}

TEST_F(SupplierWindowTest, PagingThroughThirtySuppliers) {
  // Suppliers 1 to 30 named so that they sort in their number order.
  for (int n = 1; n <= 30; ++n) PutSupplier(n, std::string("PROVEEDOR ") + (n < 10 ? "0" : "") + std::to_string(n));
  struct Step {
    Key key;
    std::uint64_t top, bottom, highlighted;
  };
  const std::vector<Step> steps = {
      {kPgDn, 15, 28, 28},
      {kPgDn, 17, 30, 30},
      {kPgUp, 3, 16, 3},
      {kUp, 2, 15, 2},
      {kDown, 2, 15, 3},
  };
  std::vector<Key> keys = {kEnter};
  for (const Step& step : steps) {
    keys.push_back(step.key);
    keys_ = keys;
    std::vector<SupplierPick> picks;
    Search(&picks);
    ASSERT_TRUE(session_->script_ended());
    SCOPED_TRACE(testing::Message() << "after " << keys.size() - 1 << " keys");
    for (std::uint64_t n = step.top; n <= step.bottom; ++n) {
      const int row = static_cast<int>(n - step.top) + 7;
      const int number = static_cast<int>(n);
      EXPECT_EQ(session_->Text(row, 43, 5), FormatMask("#### ", number)) << "row " << row;
      EXPECT_EQ(session_->AttrAt(row, 43), n == step.highlighted ? kInput : kFace) << "row " << row;
    }
  }
}

TEST_F(SupplierWindowTest, DownOnTheLastAndUpOnTheFirstMoveNothing) {
  PutLopezSuppliers();
  Keys("LOPEZ\r");
  Keys({kDown, kDown, kEnter});  // the highlight starts on the last of two
  std::vector<SupplierPick> picks;
  Search(&picks);
  ASSERT_THAT(picks, ::testing::SizeIs(1));
  EXPECT_EQ(picks[0].supplier(), 3);

  keys_.clear();
  Keys("LOPEZ\r");
  Keys({kUp, kUp, kUp, kEnter});
  picks.clear();
  Search(&picks);
  ASSERT_THAT(picks, ::testing::SizeIs(1));
  EXPECT_EQ(picks[0].supplier(), 7);
}

TEST_F(SupplierWindowTest, ASecondSearchInOneRunBuildsTheIndexAgain) {
  PutLopezSuppliers();
  Keys("LOPEZ\r");
  Keys({kEnter});           // first search: supplier 3, the last of two
  Keys({kEsc});             // second: Esc at the name
  Keys("NORTE\r");
  Keys({kEnter});           // third: the renamed supplier 7
  std::vector<SupplierPick> picks;
  Run([&](SystemProgram& p) {
    picks.push_back(SearchSupplierByName(p, {10, 20}, capacity_));
    p.channels().Close(kSupplierNameIndex.channel);
    picks.push_back(SearchSupplierByName(p, {10, 20}, capacity_));
    p.channels().Close(kSupplierNameIndex.channel);
    SupplierRecord seven = p.channels()[kSupplierFileChannel].Get<SupplierRecord>(7);
    seven.name.Set("FERRETERIA DEL NORTE");
    p.channels()[kSupplierFileChannel].Put(7, seven);
    picks.push_back(SearchSupplierByName(p, {10, 20}, capacity_));
  });
  ASSERT_THAT(picks, ::testing::SizeIs(3));
  EXPECT_TRUE(picks[0].picked);
  EXPECT_EQ(picks[0].supplier(), 3);
  EXPECT_FALSE(picks[1].picked);
  EXPECT_TRUE(picks[2].picked);
  EXPECT_EQ(picks[2].supplier(), 7);  // the last of "ACEROS DEL NORTE", "FERRETERIA DEL NORTE"
}

TEST_F(SupplierWindowTest, ReusedIndexListsWhatTheLastSearchFound) {
  PutLopezSuppliers();
  Keys("LOPEZ\r");
  Keys({kEnd});
  Keys({kEnter, kUp, kEnter});  // all, reused: the two of the first search
  std::vector<SupplierPick> picks;
  std::uint64_t reused_count = 0;
  Run([&](SystemProgram& p) {
    picks.push_back(SearchSupplierByName(p, {10, 20}, capacity_));
    // Supplier 7 is deleted after the index was built: the reused index
    // still lists it.
    SupplierRecord seven = p.channels()[kSupplierFileChannel].Get<SupplierRecord>(7);
    seven.status.set(kFreeSlotMark);
    p.channels()[kSupplierFileChannel].Put(7, seven);
    picks.push_back(SearchSupplierByName(p, {10, 20}, capacity_, NameIndexUse::kReuseWhenEmptyEntry));
    reused_count = OpenNameIndex090(p).count();
  });
  ASSERT_THAT(picks, ::testing::SizeIs(2));
  EXPECT_FALSE(picks[0].picked);
  EXPECT_TRUE(picks[1].picked);
  EXPECT_EQ(picks[1].supplier(), 7);
  EXPECT_EQ(reused_count, 2u);
}

TEST_F(SupplierWindowTest, ATypedNameRebuildsEvenWhenReuseIsAllowed) {
  PutLopezSuppliers();
  Keys("LOPEZ\r");
  Keys({kEnd});
  Keys("ACEROS\r");
  Keys({kEnter});
  std::vector<SupplierPick> picks;
  Run([&](SystemProgram& p) {
    picks.push_back(SearchSupplierByName(p, {10, 20}, capacity_));
    picks.push_back(SearchSupplierByName(p, {10, 20}, capacity_, NameIndexUse::kReuseWhenEmptyEntry));
  });
  ASSERT_THAT(picks, ::testing::SizeIs(2));
  EXPECT_EQ(picks[1].supplier(), 5);
}

TEST_F(SupplierWindowTest, BuildShowsItsProgressAndWritesTheIndexRecords) {
  PutLopezSuppliers();
  std::vector<std::string> names;
  std::vector<int> numbers;
  std::string progress;
  Run([&](SystemProgram& p) {
    auto build = BuildSupplierNameIndex(p, "LOPEZ", capacity_);
    EXPECT_EQ(build.written(), 2u);
    progress = Cp437ToUtf8(p.screen().RowText(23).substr(69, 6));
    SupplierNameIndex index = SortNameIndex090(std::move(build));
    index.ForEach([&](std::uint64_t, const SupplierNameIndexEntry& e) {
      names.push_back(e.name.Trimmed());
      numbers.push_back(e.supplier.get());
      EXPECT_EQ(e.marker.get(), 1);
    });
  });
  EXPECT_EQ(progress, "100.0%");
  EXPECT_THAT(names, ElementsAre("FERRETERIA LOPEZ", "LOPEZ HERMANOS"));
  EXPECT_THAT(numbers, ElementsAre(7, 3));
  // The work file of the workstation, 34 bytes a record.
  EXPECT_EQ(session_->FileBytes("C:090001.ALM").size(), 2u * 34u);
}

}  // namespace
}  // namespace compras
