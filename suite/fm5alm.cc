/*
 * Draws by overprinting: the rules go down first, junctions then replace some of their cells, and
 * the titles come last over the top rule. Another order would erase junctions or titles.
 */
#include "suite/fm5alm.h"

#include "common/box_chars.h"
#include "common/colors.h"
#include "platform/cp437.h"
#include "platform/screen.h"
#include "platform/workstation.h"

namespace compras {
namespace {

constexpr int kSeparators[] = {9, 43, 48, 58, 69};

struct Title {
  int col;
  std::string_view text;
};
constexpr Title kTitles[] = {
    {2, "Insumo"},     {10, "Descripción"_cp}, {44, "Unid"},
    {49, "Cantidad"},  {59, "Unitario"},       {71, "Extensión"_cp},
};

}  // namespace

void InventoryLinesGridPainter::Run() {
  Screen& s = screen();
  s.SetAttr(kFace);
  s.Fill(5, 2, 78, kBoxHorizontal);
  for (int col : kSeparators) s.Fill(5, col, 1, kBoxTeeDown);
  for (int row = 6; row <= 17; ++row) {
    for (int col : kSeparators) s.Fill(row, col, 1, kBoxVertical);
  }
  s.Fill(18, 2, 78, kBoxHorizontal);
  // The tees at 58 and 69 are replaced just below, where the bars run on.
  for (int col : kSeparators) s.Fill(18, col, 1, kBoxTeeUp);
  s.Fill(18, 58, 1, kBoxCross);  // the totals' frame starts here
  s.Fill(18, 69, 1, kBoxCross);
  for (int row = 19; row <= 21; ++row) {
    s.Fill(row, 58, 1, kBoxVertical);
    s.Fill(row, 69, 1, kBoxVertical);
  }
  s.SetAttr(kShadow);
  for (const Title& t : kTitles) s.PrintAt(5, t.col, t.text);
  // Ten characters fill columns 59 to 68, between the two bars.
  s.PrintAt(19, 59, "Subtotal  ");
  s.PrintAt(21, 59, "Total     ");
  s.SetAttr(kNormal);
}

}  // namespace compras
