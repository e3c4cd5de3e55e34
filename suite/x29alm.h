// The inventory system's warehouse list \RIRORU2\X29ALM: a raised box at the
// right of the capture form that lists the warehouses with a name ("#  name"
// from record 60 + n of the title file), so the user sees the numbers while
// typing one. It only draws and ends (the caller saved its screen and puts
// it back). With no warehouse named, or files it cannot read, it lists
// warehouse 1 "GENERAL", the one Enter gives. It ends in 7 on 0.
#ifndef COMPRAS_SUITE_X29ALM_H_
#define COMPRAS_SUITE_X29ALM_H_

#include "common/suite_programs.h"
#include "common/system_program.h"

namespace compras {

class WarehouseList : public SystemProgram {
 public:
  using SystemProgram::SystemProgram;
  void Run() override;
};

}  // namespace compras

#endif  // COMPRAS_SUITE_X29ALM_H_
