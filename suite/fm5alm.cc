#include "suite/fm5alm.h"

#include "common/colors.h"
#include "platform/cp437.h"
#include "platform/screen.h"
#include "platform/workstation.h"

namespace compras {
namespace {

constexpr std::uint8_t kHorizontal = 0xC4;  // ─
constexpr std::uint8_t kVertical = 0xB3;    // │
constexpr std::uint8_t kTeeDown = 0xC2;     // ┬
constexpr std::uint8_t kTeeUp = 0xC1;       // ┴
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
  s.Fill(5, 2, 78, kHorizontal);
  for (int col : kSeparators) s.Fill(5, col, 1, kTeeDown);
  for (int row = 6; row <= 17; ++row) {
    for (int col : kSeparators) s.Fill(row, col, 1, kVertical);
  }
  s.Fill(18, 2, 78, kHorizontal);
  for (int col : kSeparators) s.Fill(18, col, 1, kTeeUp);
  s.Fill(18, 58, 1, 0xC5);  // ┼: the totals' frame starts here
  s.Fill(18, 69, 1, 0xC5);
  for (int row = 19; row <= 21; ++row) {
    s.Fill(row, 58, 1, kVertical);
    s.Fill(row, 69, 1, kVertical);
  }
  s.SetAttr(kShadow);
  for (const Title& t : kTitles) s.PrintAt(5, t.col, t.text);
  s.PrintAt(19, 59, "Subtotal  ");
  s.PrintAt(21, 59, "Total     ");
  s.SetAttr(kNormal);
}

}  // namespace compras
