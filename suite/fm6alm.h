// The inventory system's background painter \RIRORU2\FM6ALM: it paints the
// standard frame of the screen and ends. Every ordinary program runs it as a
// child and then draws its header and its form over the frame:
//
//   rows 1-4    a raised double-line box (lit top and left in 15 on 7, shaded
//               right and bottom in 0 on 7); the header goes on rows 2 and 3
//   rows 5-21   the work area, blank in 15 on 7
//   row 22      blank in 7 on 0 (the function-key bar of programs that have one)
//   row 23      the status line, blank in 15 on 7
//   rows 24-25  blank in 7 on 0
//
// The colour is 7 on 0 and the cursor at (1, 1) when it ends.
#ifndef COMPRAS_SUITE_FM6ALM_H_
#define COMPRAS_SUITE_FM6ALM_H_

#include "common/suite_programs.h"
#include "platform/program.h"

namespace compras {

class BackgroundPainter : public Program {
 public:
  using Program::Program;
  void Run() override;
};

}  // namespace compras

#endif  // COMPRAS_SUITE_FM6ALM_H_
