// The shared system's item addition \RIROZA2\ITAPRU, as far as the purchase
// capture uses it (F9 at an item code): a raised box over the work area asks
// the code, name, purchase unit and cost of a new item and writes it into its
// slot of the item file and of the item accumulator file, then asks the next
// code. Esc at the code ends it (the caller restores its own screen).
//
//   code  seven digits of a valid item code that is not a group's title
//         ("Invalido...") and whose slot holds no item ("Ya existe...")
//   name  up to 45 characters, not empty ("Invalido...")
//   unit  up to 4 characters
//   cost  the purchase price and last unit cost, 0 when left empty
//
// The item record gets status 0, the name, the unit as purchase and analysis
// unit, the cost as price and cost per analysis unit, the working date as its
// last purchase date and factor 1. The accumulator record starts afresh:
// every stock figure 0, the cost as last unit cost dated the working date,
// VAT class "1", no selections, no special tax, blank reference and import
// data. Both are written under the lock of their record. Esc or Up at a
// later field goes back one field.
#ifndef COMPRAS_SUITE_ITAPRU_H_
#define COMPRAS_SUITE_ITAPRU_H_

#include "common/suite_programs.h"
#include "common/system_program.h"

namespace compras {

class ItemAddition : public SystemProgram {
 public:
  using SystemProgram::SystemProgram;
  void Run() override;

 private:
  void AddItems();
};

}  // namespace compras

#endif  // COMPRAS_SUITE_ITAPRU_H_
