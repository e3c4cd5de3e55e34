// The inventory system's lines-grid painter \RIRORU2\FM5ALM: the grid and
// column titles of the capture's lines screen, drawn over the work area
// (it clears nothing and reads nothing):
//
//   row 5        a rule in 15 on 7 with the column titles in 0 on 7, over the
//                cells of a line: code at 2, description at 10, unit at 44,
//                quantity at 49, unit cost at 59, extension at 70 (the rule
//                cell at 70 and "Extensión" at 71, as the capture puts them
//                back after it showed the stock there)
//   rows 6-17    "│" in 15 on 7 between the cells (columns 9, 43, 48, 58, 69)
//   row 18       the closing rule with its junctions
//   rows 19-21   "│" at columns 58 and 69 around the total labels, and the
//                labels "Subtotal" (row 19) and "Total" (row 21) at column 59
//                in 0 on 7; the capture writes the VAT label on row 20
//
// It ends in 7 on 0.
#ifndef COMPRAS_SUITE_FM5ALM_H_
#define COMPRAS_SUITE_FM5ALM_H_

#include "common/suite_programs.h"
#include "platform/program.h"

namespace compras {

class InventoryLinesGridPainter : public Program {
 public:
  using Program::Program;
  void Run() override;
};

}  // namespace compras

#endif  // COMPRAS_SUITE_FM5ALM_H_
