/*
 * Lays the fixed labels and blank cells of the lines screen over a grid that a child program
 * paints first, so the painter has to run before any cell is printed.
 */
#include "capture/lines_screen.h"

#include <string>

#include "capture/form_cells.h"
#include "common/colors.h"
#include "common/masks.h"
#include "common/suite_programs.h"

namespace compras {

void DrawLinesScreen(Workstation& ws, const LinesScreenCells& cells) {
  Screen& screen = ws.screen();
  ws.StartChild(kLinesGridPainterPath);
  PrintCell(screen, kShadow, 20, 59, "Iva       ");
  if (cells.import_cells) {
    PrintCell(screen, kShadow, 21, 65, "DLLS");
    // Has to follow the "Iva" label: that text is ten cells wide (columns 59 to 68), and its
    // trailing blanks would wipe the rate at 63 to 68.
    PrintCell(screen, kShadow, 20, 63, FormatMask("##.##%", cells.vat_table_rate));
    PrintCell(screen, kFace, 21, 2, cells.currency_word);
  }
  ClearLineRows(screen);
  for (int row = 19; row <= 21; ++row) PrintCell(screen, kFace, row, kLineExtensionCol, std::string(10, ' '));
  if (cells.blanks_left_cells) {
    for (int row = 20; row <= 21; ++row) PrintCell(screen, kFace, row, 7, std::string(20, ' '));
  }
}

void ClearLineRow(Screen& screen, int row) {
  PrintCell(screen, kFace, row, kLineCodeCol, std::string(7, ' '));
  // The 33 cells run from column 10 to 42, so this also erases the import mark, which has no
  // blanking of its own.
  PrintCell(screen, kFace, row, kLineDescriptionCol, std::string(kLineDescriptionCells, ' '));
  PrintCell(screen, kFace, row, kLineUnitCol, std::string(4, ' '));
  PrintCell(screen, kFace, row, kLineQuantityCol, std::string(9, ' '));
  PrintCell(screen, kFace, row, kLineCostCol, std::string(10, ' '));
  PrintCell(screen, kFace, row, kLineExtensionCol, std::string(10, ' '));
}

void ClearLineRows(Screen& screen) {
  // Stops at row 17 (6 + 12 - 1), leaving the totals on rows 19 to 21 untouched.
  for (int row = kFirstLineRow; row < kFirstLineRow + kLinesPerPage; ++row) ClearLineRow(screen, row);
}

}  // namespace compras
