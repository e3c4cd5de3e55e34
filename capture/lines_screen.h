// The grid of the lines screen: the twelve line rows (6 to 17) and the three
// total cells under them, painted by the inventory system's grid painter.
// The capture types its lines into it; the reprint and the document query
// show a registered document in the same grid.
//
// Every routine here leaves the colour at 7 on 0 (kNormal).
#ifndef COMPRAS_CAPTURE_LINES_SCREEN_H_
#define COMPRAS_CAPTURE_LINES_SCREEN_H_

#include <string_view>

#include "platform/screen.h"
#include "platform/workstation.h"

namespace compras {

// The grid's cells: the line rows 6 to 17, and in each row the code, the
// description, the import mark, the unit, the quantity, the unit cost and
// the extension at these columns.
inline constexpr int kFirstLineRow = 6;
inline constexpr int kLinesPerPage = 12;
inline constexpr int kLineCodeCol = 2, kLineDescriptionCol = 10, kLineImportMarkCol = 42, kLineUnitCol = 44,
                     kLineQuantityCol = 49, kLineCostCol = 59, kLineExtensionCol = 70;
inline constexpr int kLineDescriptionCells = 33;

// What a program adds to the bare grid.
struct LinesScreenCells {
  // The import capture: "DLLS" at 21,65, the chosen VAT rate "##.##%" at
  // 20,63 and the currency word at 21,2.
  bool import_cells = false;
  double vat_table_rate = 0;
  std::string_view currency_word;
  // A registered document shown again: the two 20-character cells at 20,7
  // and 21,7 are blanked too, after the total cells.
  bool blanks_left_cells = false;
};

// Starts the grid painter \RIRORU2\FM5ALM as a child and waits (a missing
// painter leaves the grid unpainted); "Iva       " at 20,59 in 0 on 7; the
// import cells when asked; every line row blanked (ClearLineRows); the three
// total cells (10 blanks at 19,70, 20,70 and 21,70) blanked in 15 on 7.
void DrawLinesScreen(Workstation& ws, const LinesScreenCells& cells = {});

// One line row's six cells blanked in 15 on 7: code (7 at column 2),
// description (33 at 10), unit (4 at 44), quantity (9 at 49), unit cost
// (10 at 59), extension (10 at 70).
void ClearLineRow(Screen& screen, int row);

// ClearLineRow for rows 6 to 17.
void ClearLineRows(Screen& screen);

}  // namespace compras

#endif  // COMPRAS_CAPTURE_LINES_SCREEN_H_
