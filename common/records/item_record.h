// The item file (channel 7, 123-byte records): one slot per possible item
// code, at the item record number of the code (common/item_code.h). A slot
// whose status, character 8, is 255 holds no item; the code stays in a
// deleted item's slot.
#ifndef COMPRAS_COMMON_RECORDS_ITEM_RECORD_H_
#define COMPRAS_COMMON_RECORDS_ITEM_RECORD_H_

#include <array>

#include "common/records/fields.h"

namespace compras {

// The last-purchase date written into a deleted item.
inline constexpr char kDeletedItemDate[] = "810101";

struct ItemRecord {
  Text<7> code;                          //   1
  Char status;                           //   8  255: no item in this slot
  Text<45> name;                         //   9
  Text<4> purchase_unit;                 //  54  unit bought and counted in stock
  MbfDouble purchase_price;              //  58  unit cost of the last costed purchase
  Text<4> analysis_unit;                 //  66  unit the recipes use
  MbfDouble analysis_unit_cost;          //  70  purchase price / factor
  Text<6> last_purchase_date;            //  78  "aammdd"
  std::array<MbfDouble, 4> spare_reals;  //  84  unused; zeroed when an item is deleted
  MbfDouble factor;                      // 116  analysis units per purchase unit

  bool Exists() const { return status.get() != kFreeSlotMark; }
  // The factor as the programs use it: a stored 0 is 1.
  double FactorUsed() const {
    double f = factor.get();
    return f == 0 ? 1.0 : f;
  }
};

COMPRAS_RECORD_SIZE(ItemRecord, 123);
COMPRAS_FIELD_AT(ItemRecord, code, 1);
COMPRAS_FIELD_AT(ItemRecord, status, 8);
COMPRAS_FIELD_AT(ItemRecord, name, 9);
COMPRAS_FIELD_AT(ItemRecord, purchase_unit, 54);
COMPRAS_FIELD_AT(ItemRecord, purchase_price, 58);
COMPRAS_FIELD_AT(ItemRecord, analysis_unit, 66);
COMPRAS_FIELD_AT(ItemRecord, analysis_unit_cost, 70);
COMPRAS_FIELD_AT(ItemRecord, last_purchase_date, 78);
COMPRAS_FIELD_AT(ItemRecord, spare_reals, 84);
COMPRAS_FIELD_AT(ItemRecord, factor, 116);

}  // namespace compras

#endif  // COMPRAS_COMMON_RECORDS_ITEM_RECORD_H_
