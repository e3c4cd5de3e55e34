// The work-file browser driven by keys on a headless workstation, over work
// files of more rows than fit: what each page shows, where the highlight
// stands, the totals boxes and what is left of the screen.
#include "queries/work_file_browser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/colors.h"
#include "common/masks.h"
#include "common/records/fields.h"
#include "common/system_program.h"
#include "common/work_file.h"
#include "platform/cp437.h"
#include "platform/keys.h"
#include "queries/browse_totals_box.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

using testkit::HeadlessSession;
using testkit::TempInstallation;

// A list record: a group code, a line number, an amount, the marker.
struct Line {
  Text<7> group;
  Text<5> number;
  MbfDouble amount;
  Int16 marker;
};
// The 22 bytes are 7 and 5 characters of text, 8 for the double and 2 for the marker.
COMPRAS_RECORD_SIZE(Line, 22);

constexpr WorkFileKind kLines{80, 22, "01\\07\\A\\H\\08\\05\\A\\H"};
const SortMessages kSortMessages{" Ordenando Indice, Favor de Esperar...", kSortErrorText, false};
constexpr std::string_view kBar = "│"_cp;
constexpr std::string_view kTail = " PgDn PgUp Enter> desplazarse   <END o C> terminar   F10=total";

// Line i (1-based): groups of 7 lines, amount i x 1.25.
Line LineOf(int i) {
  Line l;
  char group[16];
  std::snprintf(group, sizeof group, "G%05d", 100 + (i - 1) / 7);
  l.group.Set(group);
  char number[16];
  std::snprintf(number, sizeof number, "%05d", i);
  l.number.Set(number);
  // Multiples of a quarter are exact in binary, so the sums the tests make do not depend on the
  // order of adding.
  l.amount.set(i * 1.25);
  l.marker.set(0);
  return l;
}

// The row of line i as the painter shows it.
std::string PaintedRow(int i) {
  Line l = LineOf(i);
  // 7 + 1 + 5 + 1 + 8 + 1 columns make 23, the width that ListPart reads from column 2 on.
  return l.group.str() + "│" + l.number.str() + "│" + FormatMask("#####.##", l.amount.get()) + "│";
}

// A program whose whole run is the given function, so that a test body works with a real
// SystemProgram and its screen, started by name from the registry.
class Runner : public SystemProgram {
 public:
  Runner(Workstation& ws, std::function<void(SystemProgram&)> body) : SystemProgram(ws), body_(std::move(body)) {
    sign_on.file_names[0] = "F:DATABC.ALM";
  }
  void Run() override { body_(*this); }

 private:
  std::function<void(SystemProgram&)> body_;
};

class BrowserTest : public ::testing::Test {
 protected:
  // Builds a list of `count` lines, paints a screen of dots with a title, and
  // browses the list with `keys`; the session ends when the browser returns
  // or the keys are used up.
  void Browse(int count, const std::vector<Key>& keys) {
    // The old session was built on a pointer to the registry that is replaced below, so it has to
    // go first.
    session_.reset();
    returned_ = false;
    group_totals_.clear();
    registry_ = std::make_unique<ProgramRegistry>();
    registry_->Register("PRUEBA", [this, count](Workstation& ws) -> std::unique_ptr<Program> {
      return std::make_unique<Runner>(ws, [this, count](SystemProgram& p) { Body(p, count); });
    });
    session_ = std::make_unique<HeadlessSession>(inst_, Settings(), registry_.get());
    // The keys are queued before the start, because Start runs the program through to its end and
    // no key can be pressed in between.
    for (Key k : keys) session_->Press(k);
    ASSERT_TRUE(session_->Start("PRUEBA"));
  }

  void Body(SystemProgram& p, int count) {
    WorkList<Line> list = BuildWorkFile<Line>(p, kLines, kSortMessages, [count](auto& build) {
      for (int i = count; i >= 1; --i) build.Add(LineOf(i));  // the sort puts them in order
    });
    Screen& s = p.screen();
    s.SetAttr(kNormal);
    for (int row = 1; row <= 25; ++row) s.Fill(row, 1, 80, '.');
    s.PrintAt(5, 1, "LISTA");
    // The screen as the browser finds it, with the dots that make a changed or unrestored cell
    // show up. Row r is at index r - 1.
    before_ = RowsOf(s);
    BrowseParts<Line> desc;
    desc.help_tail = kTail;
    desc.paint_row = [](Screen& screen, const Line& l, int row) {
      const std::string bar(kBar);
      screen.PrintAt(row, 2, l.group.str() + bar);
      screen.PrintAt(row, 10, l.number.str() + bar);
      screen.PrintAt(row, 16, FormatMask("#####.##", l.amount.get()) + bar);
    };
    desc.group_total = [this, &list, &s](std::uint64_t current) {
      group_totals_.push_back(current);
      const std::string group = list.Read(current).group.str();
      BrowseTotals t;
      t.code = group;
      t.title = "GRUPO";
      t.count_word = "Registros";
      list.ForEach([&](std::uint64_t, const Line& l) {
        if (l.group.str() != group) return;
        t.amount += l.amount.get();
        ++t.count;
      });
      BrowseTotalsBox(s, 16, 38, TotalsBoxForm::kA, t);
    };
    desc.grand_total = [&list, &s] {
      BrowseTotals t;
      t.title = "      GRAN TOTAL";
      list.ForEach([&](std::uint64_t, const Line& l) { t.amount += l.amount.get(); });
      t.count = list.count();
      BrowseTotalsBox(s, 10, 21, TotalsBoxForm::kB, t);
    };
    WorkFileBrowser(p, list, desc);
    // Reached only when the browser returns. If the keys run out inside it, returned_ stays false
    // and after_ is not filled. Browse does not clear after_, so it means something only when
    // returned_ is true.
    returned_ = true;
    after_ = RowsOf(s);
  }

  static std::vector<std::string> RowsOf(const Screen& s) {
    std::vector<std::string> rows;
    for (int row = 1; row <= 25; ++row) rows.push_back(Cp437ToUtf8(s.RowText(row)));
    return rows;
  }

  // The list part of a row (columns 2 to 24).
  std::string ListPart(int row) const { return session_->Text(row, 2, 23); }
  // Rows 7 to 21 show lines first.. in order, and the highlight is on `row`.
  void ExpectPage(int first, int last, int highlighted_row) const {
    for (int i = first; i <= last; ++i) {
      // A full page of 15 ends on row 21. The attribute is looked at in columns 2 and 24, the two
      // ends of a painted row.
      int row = 7 + (i - first);
      EXPECT_EQ(ListPart(row), PaintedRow(i)) << "row " << row;
      EXPECT_EQ(session_->AttrAt(row, 2), row == highlighted_row ? kInput : kFace) << "row " << row;
      EXPECT_EQ(session_->AttrAt(row, 24), row == highlighted_row ? kInput : kFace) << "row " << row;
    }
  }

  // Members are destroyed from the last to the first, so the session goes before the registry and
  // the installation it was built with.
  TempInstallation inst_;
  std::unique_ptr<ProgramRegistry> registry_;
  std::unique_ptr<HeadlessSession> session_;
  std::vector<std::string> before_, after_;
  std::vector<std::uint64_t> group_totals_;
  bool returned_ = false;
};

TEST_F(BrowserTest, HelpLineAndFirstPageOfALongList) {
  Browse(40, {});
  EXPECT_FALSE(returned_);
  // The 5 counts the columns of the part with the arrows, which takes more bytes than columns in
  // UTF-8; kTail is ASCII, so its size is its width.
  EXPECT_EQ(session_->Row(23), " <↑ ↓" + std::string(kTail) + std::string(80 - 5 - kTail.size(), ' '));
  EXPECT_EQ(session_->AttrAt(23, 1), kMessage);
  EXPECT_EQ(session_->AttrAt(23, 80), kMessage);
  ExpectPage(1, 15, 21);
  // Only the painted columns change; the rest of the rows stays as it was.
  EXPECT_EQ(session_->Text(7, 1, 1), ".");
  EXPECT_EQ(session_->Text(7, 25, 56), std::string(56, '.'));
  EXPECT_EQ(session_->Row(5), before_[4]);
  EXPECT_EQ(session_->Row(22), before_[21]);
}

// The first page is 1 to 15 with the highlight on record 15. A second PgDn asks for more than is
// left, so the page is 26 to 40 and not 31 to 45. PgUp from there gives 11 to 25 with the
// highlight on its first row, from where Up brings in record 10.
TEST_F(BrowserTest, KeysMoveThroughFortyRecords) {
  struct Case {
    const char* what;
    std::vector<Key> keys;
    int first, highlighted_row;
  } cases[] = {
      {"down scrolls by one", {kDown}, 2, 21},
      {"enter moves like down", {kEnter, kEnter}, 3, 21},
      {"up moves the highlight", {kUp, kUp}, 1, 19},
      {"page down", {kPgDn}, 16, 21},
      {"the last page is full", {kPgDn, kPgDn}, 26, 21},
      {"page down on the last page", {kPgDn, kPgDn, kPgDn}, 26, 21},
      {"down on the last record", {kPgDn, kPgDn, kDown}, 26, 21},
      {"page up from the last page", {kPgDn, kPgDn, kPgUp}, 11, 7},
      {"up scrolls back from the first row", {kPgDn, kPgDn, kPgUp, kUp}, 10, 7},
      {"page up on the first page", {kPgUp}, 1, 7},
      {"up on record 1", {kPgUp, kUp}, 1, 7},
      {"ignored keys", {'x', kF1, kHome, kEsc}, 1, 21},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Browse(40, c.keys);
    ExpectPage(c.first, c.first + 14, c.highlighted_row);
  }
}

TEST_F(BrowserTest, ShortListLeavesTheRowsBelowIt) {
  Browse(10, {});
  ExpectPage(1, 10, 16);
  for (int row = 17; row <= 21; ++row) EXPECT_EQ(session_->Row(row), before_[row - 1]) << "row " << row;
}

TEST_F(BrowserTest, OneRecordStaysOnRowSeven) {
  Browse(1, {kUp, kDown, kEnter, kPgUp, kPgDn});
  ExpectPage(1, 1, 7);
  EXPECT_EQ(session_->Row(8), before_[7]);
}

// F10 and F9 put their boxes on the screen, so the restored rows have to cover them as well as the
// list and the help line.
TEST_F(BrowserTest, LeavingKeysRestoreTheScreen) {
  for (Key leave : {Key{kEnd}, Key{'C'}, Key{'c'}}) {
    Browse(40, {kPgDn, kF10, kF9, leave});
    EXPECT_TRUE(returned_);
    EXPECT_EQ(after_, before_);
    EXPECT_EQ(session_->screen().attr(), kNormal);
  }
}

TEST_F(BrowserTest, EmptyListShowsItsMessageAndWaitsForOneKey) {
  Browse(0, {});
  EXPECT_FALSE(returned_);
  EXPECT_EQ(session_->Row(23), "  No encontró el registro..." + std::string(52, ' '));
  EXPECT_EQ(session_->AttrAt(23, 2), kMessage);
  EXPECT_EQ(session_->screen().beep_count(), 1);

  Browse(0, {'x', kDown});
  EXPECT_TRUE(returned_);
  EXPECT_EQ(after_, before_);
  EXPECT_EQ(session_->keys_left(), 1u);  // one key read and dropped
}

TEST_F(BrowserTest, GrandTotalBoxSumsTheWholeList) {
  Browse(40, {kPgDn, kF10});
  double sum = 0;
  for (int i = 1; i <= 40; ++i) sum += i * 1.25;  // 1025.00
  const std::string r = "─";
  std::string rule;
  for (int i = 0; i < 38; ++i) rule += r;
  EXPECT_EQ(session_->Text(10, 21, 40), "┌" + rule + "┐");
  EXPECT_EQ(session_->Text(11, 21, 40), "│              GRAN TOTAL              │");
  EXPECT_EQ(session_->Text(12, 21, 40), "│Importe " + FormatMask("#,###,###.##", sum) + "      40 Registros│");
  EXPECT_EQ(session_->Text(13, 21, 40), "└" + rule + "┘");
  EXPECT_EQ(session_->Text(12, 30, 12), "    1,025.00");
  // The box takes columns 21 to 60 and rows 10 to 13, so the shadow is on its own right and bottom
  // edges, and the bottom left corner keeps the plain attribute.
  EXPECT_EQ(session_->AttrAt(11, 60), kShadow);
  EXPECT_EQ(session_->AttrAt(13, 22), kShadow);
  EXPECT_EQ(session_->AttrAt(13, 21), kFace);
  // The page is not painted again: the highlight stays where it was.
  ExpectPage(16, 18, 21);
}

TEST_F(BrowserTest, GroupTotalOfTheHighlightedRecord) {
  Browse(40, {kPgDn, kUp, kF9});  // record 29, group G00104 (lines 29 to 35)
  ASSERT_EQ(group_totals_.size(), 1u);
  EXPECT_EQ(group_totals_[0], 29u);
  double sum = 0;
  for (int i = 29; i <= 35; ++i) sum += i * 1.25;
  EXPECT_EQ(session_->Text(17, 38, 40), "│G00104  GRUPO" + std::string(25, ' ') + "│");
  EXPECT_EQ(session_->Text(18, 38, 40), "│Importe " + FormatMask("#,###,###.##", sum) + "       7 Registros│");
  EXPECT_EQ(session_->Text(19, 38, 40), "│" + std::string(38, ' ') + "│");
}

TEST_F(BrowserTest, MovementKeyRepaintsTheRowsOverABox) {
  Browse(40, {kF10, 'x', kDown});
  ExpectPage(2, 16, 21);
  // Columns that no row painter writes keep what the box left there.
  EXPECT_EQ(session_->Text(11, 25, 36), std::string(11, ' ') + "GRAN TOTAL" + std::string(14, ' ') + "│");
  EXPECT_EQ(session_->Text(10, 25, 2), "──");
}

TEST_F(BrowserTest, ListOfMoreThanSixteenBitsReachesItsLastRecord) {
  // More than 65535, so a record number held in 16 bits would wrap around. From the first page,
  // 4666 page downs reach the end; the 4667 pressed here include one that finds the last page
  // already shown.
  constexpr int kCount = 70000;
  std::vector<Key> keys(kCount / 15 + 1, kPgDn);
  keys.push_back(kDown);
  Browse(kCount, keys);
  ExpectPage(kCount - 14, kCount, 21);
}

}  // namespace
}  // namespace compras
