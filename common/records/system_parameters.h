// The SystemParameters: record 1 of "ARCPRU.PRU" (256 bytes), maintained
// outside the system. The item dimensions G(T) and I(T) fix the slots of the
// item files; the colour string paints the older reprint. Every other field
// is read and used by no program; all uncovered bytes are reserved.
#ifndef COMPRAS_COMMON_RECORDS_SYSTEM_PARAMETERS_H_
#define COMPRAS_COMMON_RECORDS_SYSTEM_PARAMETERS_H_

#include <array>
#include <cstddef>

#include "common/records/fields.h"

namespace compras {

struct SystemParameters {
  Bytes<41> reserved_1;
  Int16 groups_1;  // G(1): groups of item type 1
  Int16 items_1;   // I(1): items per group of item type 1
  Int16 groups_2;
  Int16 items_2;
  Int16 groups_3;
  Int16 items_3;
  std::array<Int16, 6> reserved_54;
  Bytes<79> reserved_66;
  MbfSingle reserved_145;
  MbfSingle reserved_149;
  MbfSingle reserved_153;
  Text<2> reserved_157;
  Text<2> reserved_159;
  Text<2> reserved_161;
  // Characters 1-24: six colour pairs, each two digits of foreground and two
  // of background ("1501" is 15 on 1).
  Text<40> colour_settings;
  MbfSingle reserved_203;
  Bytes<50> reserved_207;
};

COMPRAS_RECORD_SIZE(SystemParameters, 256);
COMPRAS_FIELD_AT(SystemParameters, groups_1, 42);
COMPRAS_FIELD_AT(SystemParameters, items_1, 44);
COMPRAS_FIELD_AT(SystemParameters, groups_2, 46);
COMPRAS_FIELD_AT(SystemParameters, items_2, 48);
COMPRAS_FIELD_AT(SystemParameters, groups_3, 50);
COMPRAS_FIELD_AT(SystemParameters, items_3, 52);
COMPRAS_FIELD_AT(SystemParameters, reserved_54, 54);
COMPRAS_FIELD_AT(SystemParameters, reserved_66, 66);
COMPRAS_FIELD_AT(SystemParameters, reserved_145, 145);
COMPRAS_FIELD_AT(SystemParameters, reserved_149, 149);
COMPRAS_FIELD_AT(SystemParameters, reserved_153, 153);
COMPRAS_FIELD_AT(SystemParameters, reserved_157, 157);
COMPRAS_FIELD_AT(SystemParameters, reserved_159, 159);
COMPRAS_FIELD_AT(SystemParameters, reserved_161, 161);
COMPRAS_FIELD_AT(SystemParameters, colour_settings, 163);
COMPRAS_FIELD_AT(SystemParameters, reserved_203, 203);
COMPRAS_FIELD_AT(SystemParameters, reserved_207, 207);

}  // namespace compras

#endif  // COMPRAS_COMMON_RECORDS_SYSTEM_PARAMETERS_H_
