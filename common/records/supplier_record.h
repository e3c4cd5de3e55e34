// The supplier file (channel 14, 135-byte records): record n is supplier
// number n, for n = 1 to the supplier capacity of the company record; a
// record whose status is 255 is a free number. Records 1 and 2 also keep, at
// position 38, the supplier capacity and the number of suppliers in use that
// the supplier-counter program shows; the other records hold 0 there.
//
// The capture adds to a supplier's month under a lock of its record; every
// writer goes through UpdateRecord (common/locked_update.h).
#ifndef COMPRAS_COMMON_RECORDS_SUPPLIER_RECORD_H_
#define COMPRAS_COMMON_RECORDS_SUPPLIER_RECORD_H_

#include <array>
#include <string_view>

#include "common/records/fields.h"
#include "common/records/slot_index.h"

namespace compras {

constexpr int kMonthCount = 12;
constexpr std::uint64_t kSupplierCapacityRecord = 1;
constexpr std::uint64_t kSuppliersInUseRecord = 2;

struct SupplierRecord {
  Char status;                                        //  1  0 in use, 255 free number
  Text<30> name;                                      //  2
  Text<6> last_purchase_date;                         // 32  "aammdd"; blanks: none yet
  Int16 counter;                                      // 38  records 1 and 2 only
  std::array<MbfDouble, kMonthCount> monthly_purchases;  // 40  month m at 40 + 8 (m - 1), pesos

  bool InUse() const { return status.get() != kFreeSlotMark; }
  MbfDouble& Month(int m) { return monthly_purchases[SlotIndex(m, kMonthCount)]; }
  const MbfDouble& Month(int m) const { return monthly_purchases[SlotIndex(m, kMonthCount)]; }

  // A supplier in use with no purchases: the name, 6 blanks at 32, twelve
  // zero months. The counter at 38 is kept.
  void SetNew(std::string_view supplier_name) {
    status.set(kInUseMark);
    name.Set(supplier_name);
    last_purchase_date.Blank();
    for (auto& m : monthly_purchases) m.set(0);
  }
  // A purchase dated `date` ("aammdd"): adds `amount` to the date's month
  // and moves the last purchase date forward when the date is later,
  // compared as six characters of text ("05" sorts before "99").
  void AddPurchase(std::string_view date, double amount) {
    int month = (date.size() >= 4) ? (date[2] - '0') * 10 + (date[3] - '0') : 0;
    MbfDouble& total = Month(month);
    total.set(total.get() + amount);
    if (date.substr(0, 6) > last_purchase_date.view()) last_purchase_date.Set(date);
  }
};

COMPRAS_RECORD_SIZE(SupplierRecord, 135);
COMPRAS_FIELD_AT(SupplierRecord, status, 1);
COMPRAS_FIELD_AT(SupplierRecord, name, 2);
COMPRAS_FIELD_AT(SupplierRecord, last_purchase_date, 32);
COMPRAS_FIELD_AT(SupplierRecord, counter, 38);
COMPRAS_FIELD_AT(SupplierRecord, monthly_purchases, 40);

}  // namespace compras

#endif  // COMPRAS_COMMON_RECORDS_SUPPLIER_RECORD_H_
