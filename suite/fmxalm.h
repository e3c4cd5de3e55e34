// The inventory system's frame painter \RIRORU2\FMXALM: the frame of the
// capture's amount-class screen, over the right side of the header form.
// A raised box over rows 8-21 and columns 52-79 (its face blanked), with
// " Importes por clase " in its top edge, the labels "Clase  1" to
// "Clase 10" at column 55 of rows 9-18 (class k on row k + 8, where the
// capture shows its amount from column 67), a rule on row 19 and "Suma" at
// row 20 (the capture shows the sum at column 67). Labels in 0 on 7. It reads
// nothing and ends in 7 on 0.
#ifndef COMPRAS_SUITE_FMXALM_H_
#define COMPRAS_SUITE_FMXALM_H_

#include "common/suite_programs.h"
#include "platform/program.h"

namespace compras {

class ClassFramePainter : public Program {
 public:
  using Program::Program;
  void Run() override;
};

}  // namespace compras

#endif  // COMPRAS_SUITE_FMXALM_H_
