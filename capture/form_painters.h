// The capture's form painters: tiny programs that draw the fixed labels and
// frames of a capture screen and end at once, leaving the drawing for the
// program that started them. They clear nothing and read no file, key or
// argument; every cell they do not draw stays as it was.
//
//   \ZORCOM2\FM6COM  the header form of K00COM, K02COM and K03COM
//   \ZORCOM2\FM8COM  the header form of K01COM (with the import part)
//   \ZORCOM2\FM7COM  the import part of a header form alone
//   \ZORCOM2\FM5COM  rules and junctions of a lines grid
//
// Labels are in 0 on 7. Boxes are raised frames: top and left edges in
// 15 on 7, right and bottom edges in 0 on 7, the inside untouched. Each
// painter ends in 7 on 0.
#ifndef COMPRAS_CAPTURE_FORM_PAINTERS_H_
#define COMPRAS_CAPTURE_FORM_PAINTERS_H_

#include "platform/program.h"
#include "platform/screen.h"

namespace compras {

// The box of the document file's counters on a header form: a raised frame
// from 17,2 to 21,18 with "Registro " at 18,3 and "Máximo   " at 20,3 (in
// 0 on 7); the counters themselves go at 18,13 and 20,13. Leaves the
// screen's colour at the labels'.
void DrawDocumentCountersBox(Screen& s);

class HeaderFormPainter : public Program {  // FM6COM
 public:
  using Program::Program;
  void Run() override;
};

class ImportHeaderFormPainter : public Program {  // FM8COM
 public:
  using Program::Program;
  void Run() override;
};

class ImportPartPainter : public Program {  // FM7COM
 public:
  using Program::Program;
  void Run() override;
};

class GridRulesPainter : public Program {  // FM5COM
 public:
  using Program::Program;
  void Run() override;
};

}  // namespace compras

#endif  // COMPRAS_CAPTURE_FORM_PAINTERS_H_
