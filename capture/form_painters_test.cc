// The four form painters, cell by cell, over a screen already filled: each
// draws its labels and frames and leaves every other cell as it was.
#include "capture/form_painters.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "capture/capture_document.h"
#include "common/colors.h"
#include "platform/cp437.h"
#include "platform/screen.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

using testkit::HeadlessSession;
using testkit::TempInstallation;

// No painter draws in this colour pair, so a cell touched by mistake differs in its attribute even
// if the character matches.
constexpr std::uint8_t kFiller = Attr(2, 4);

// What a painter should leave: the filler everywhere, then the cells the
// table of the form says.
class ExpectedScreen {
 public:
  // The 26 rows of 81 cells let the screen's coordinates, which start at 1, index the table
  // directly; row 0 and column 0 are never compared.
  ExpectedScreen() {
    for (auto& row : cells_) row.assign(81, Cell{'.', kFiller});
  }
  // Converts first, then writes one cell per byte, so "Máximo   " moves col on by nine. A later
  // Put replaces an earlier one. Row must stay within 25 and the text must end by column 80.
  void Put(int row, int col, std::string_view utf8, std::uint8_t attr) {
    for (char c : Utf8ToCp437(utf8)) cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col++)] =
        Cell{static_cast<std::uint8_t>(c), attr};
  }
  // A raised frame: top line and left edge lit, right edge and bottom shaded.
  void Frame(int top, int left, int bottom, int right) {
    std::string line;
    // Columns 2 and 18 give 15 dashes, so the top edge with its corners is 17 cells wide.
    for (int c = left + 1; c < right; ++c) line += "─";
    Put(top, left, "┌" + line + "┐", kFace);
    for (int r = top + 1; r < bottom; ++r) {
      Put(r, left, "│", kFace);
      Put(r, right, "│", kShadow);
    }
    // The bottom edge takes two calls because its left corner belongs to the lit side and the rest
    // to the shaded one.
    Put(bottom, left, "└", kFace);
    Put(bottom, left + 1, line + "┘", kShadow);
  }
  const Cell& at(int row, int col) const {
    return cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
  }

 private:
  std::vector<Cell> cells_[26];
};

void Fill(Screen& s) {
  s.SetAttr(kFiller);
  for (int row = 1; row <= 25; ++row) s.Fill(row, 1, 80, '.');
}

// Goes row by row. A wrong character ends the comparison, since a shifted label would fail at cell
// after cell; a wrong colour alone is reported and the scan goes on.
void ExpectScreen(HeadlessSession& s, const ExpectedScreen& want) {
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      const Cell& got = s.screen().at(row, col);
      const Cell& w = want.at(row, col);
      EXPECT_EQ(got.ch, w.ch) << "row " << row << " col " << col << "\n" << s.Dump();
      EXPECT_EQ(got.attr, w.attr) << "row " << row << " col " << col;
      if (got.ch != w.ch) return;  // one difference is enough to see the shift
    }
  }
}

// Filling leaves the current colour at kFiller, so finding kNormal afterwards shows that the
// painter set it. A failed ASSERT_TRUE leaves only this function; the calling test still goes on
// to compare the screen.
void Paint(HeadlessSession& s, std::string_view path) {
  Fill(s.screen());
  ASSERT_TRUE(s.Start(path));
  EXPECT_FALSE(s.script_ended());  // it reads no key
  EXPECT_EQ(s.screen().attr(), kNormal);
}

struct Label {
  int row, col;
  const char* text;
};
// The last two labels stand inside the counters box, which both header forms draw.
constexpr Label kFirstEight[] = {
    {8, 2, "Factura    "},  {8, 29, "Fecha "},      {10, 2, "Proveedor  "}, {12, 2, "Iesp       "},
    {14, 2, "Descuento  "}, {16, 2, "Tipo cambio"}, {18, 3, "Registro "},   {20, 3, "Máximo   "},
};
constexpr Label kImportLabels[] = {
    {12, 53, "Tabla iva "}, {14, 53, "Pesos/Dlls"}, {16, 53, "Pedimento "},
    {18, 53, "Fecha/Imp "}, {20, 53, "Aduana    "},
};

TEST(FormPainters, HeaderFormOfThePesosBuilds) {
  TempInstallation inst;
  HeadlessSession s(inst);
  Paint(s, kHeaderFormPainterPath);
  ExpectedScreen want;
  for (const Label& l : kFirstEight) want.Put(l.row, l.col, l.text, kShadow);
  want.Frame(17, 2, 21, 18);
  ExpectScreen(s, want);
  EXPECT_EQ(s.Text(17, 2, 17), "┌───────────────┐");
}

TEST(FormPainters, HeaderFormOfTheImportBuild) {
  TempInstallation inst;
  HeadlessSession s(inst);
  Paint(s, kImportHeaderFormPainterPath);
  ExpectedScreen want;
  for (const Label& l : kFirstEight) want.Put(l.row, l.col, l.text, kShadow);
  for (const Label& l : kImportLabels) want.Put(l.row, l.col, l.text, kShadow);
  want.Frame(17, 2, 21, 18);
  want.Frame(11, 63, 21, 79);
  ExpectScreen(s, want);
  EXPECT_EQ(s.Text(11, 63, 17), "┌───────────────┐");
}

// The labels are ten cells wide from column 29, so they end at 38, right beside the frame's left
// edge at 39.
TEST(FormPainters, ImportPart) {
  TempInstallation inst;
  HeadlessSession s(inst);
  Paint(s, kImportPartPainterPath);
  ExpectedScreen want;
  for (const Label& l : {Label{12, 29, "Tabla iva "}, Label{14, 29, "Pesos/Dlls"}, Label{16, 29, "Pedimento "},
                         Label{18, 29, "Fecha/imp "}, Label{20, 29, "Aduana    "}}) {
    want.Put(l.row, l.col, l.text, kShadow);
  }
  want.Frame(11, 39, 21, 58);
  ExpectScreen(s, want);
  EXPECT_EQ(s.Text(11, 39, 20), "┌──────────────────┐");
}

// The painter draws no horizontal lines: between the junctions on rows 4, 18 and 22 the filler
// must remain, and ExpectScreen checks that too.
TEST(FormPainters, GridRules) {
  TempInstallation inst;
  HeadlessSession s(inst);
  Paint(s, kGridRulesPainterPath);
  const std::uint8_t yellow = Attr(14, 0);
  ExpectedScreen want;
  for (int row = 5; row <= 17; ++row)
    for (int col : {9, 45, 50, 60, 69}) want.Put(row, col, "│", yellow);
  for (int row = 19; row <= 21; ++row)
    for (int col : {58, 69}) want.Put(row, col, "│", yellow);
  for (int col : {9, 45, 50, 60, 69}) want.Put(4, col, "┬", yellow);
  want.Put(18, 58, "┬", yellow);
  for (int col : {9, 45, 50, 60}) want.Put(18, col, "┴", yellow);
  for (int col : {58, 69}) want.Put(22, col, "┴", yellow);
  want.Put(18, 69, "┼", yellow);
  want.Put(18, 1, "├", yellow);
  want.Put(18, 80, "┤", yellow);
  ExpectScreen(s, want);
}

}  // namespace
}  // namespace compras
