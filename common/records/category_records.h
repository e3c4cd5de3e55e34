// The category file (channel 2, 114-byte records): records 1 to 10 are the
// ten subcategories, the amount classes into which every purchase document's
// subtotal is split; records 11 to 30 name the twenty item selections
// (selection n is record 10 + n). No program of the system writes the file.
#ifndef COMPRAS_COMMON_RECORDS_CATEGORY_RECORDS_H_
#define COMPRAS_COMMON_RECORDS_CATEGORY_RECORDS_H_

#include <cstdint>
#include <optional>

#include "common/records/company_record.h"
#include "common/records/fields.h"

namespace compras {

constexpr int kSubcategoryCount = 10;
// Items can belong to selections 1 to 18 only (kFlaggedSelectionCount).
constexpr int kSelectionCount = 20;

// Record number of subcategory k (1 to 10) and of selection name n (1 to 20).
constexpr std::uint64_t SubcategoryRecordNumber(int k) { return static_cast<std::uint64_t>(k); }
constexpr std::uint64_t SelectionNameRecordNumber(int n) { return 10 + static_cast<std::uint64_t>(n); }

struct SubcategoryRecord {
  Char status;          //   1  255 = class not in use
  Text<15> name;        //   2
  Bytes<96> reserved_17;  // 17
  Int16 category;       // 113  category 1..5 of the company record

  bool InUse() const { return status.get() != kFreeSlotMark; }
  // The category this class belongs to, or nothing when the stored number is
  // not 1 to 5 (an amount of such a class belongs to no category).
  std::optional<int> Category() const {
    int k = category.get();
    if (k < 1 || k > kCategoryCount) return std::nullopt;
    return k;
  }
};

COMPRAS_RECORD_SIZE(SubcategoryRecord, 114);
COMPRAS_FIELD_AT(SubcategoryRecord, status, 1);
COMPRAS_FIELD_AT(SubcategoryRecord, name, 2);
COMPRAS_FIELD_AT(SubcategoryRecord, reserved_17, 17);
COMPRAS_FIELD_AT(SubcategoryRecord, category, 113);

struct SelectionNameRecord {
  Char status;            //   1  255 = not used
  Text<15> name;          //   2
  Bytes<98> reserved_17;  //  17  (the category number of a subcategory record is not used here)

  bool InUse() const { return status.get() != kFreeSlotMark; }
};

COMPRAS_RECORD_SIZE(SelectionNameRecord, 114);
COMPRAS_FIELD_AT(SelectionNameRecord, status, 1);
COMPRAS_FIELD_AT(SelectionNameRecord, name, 2);
COMPRAS_FIELD_AT(SelectionNameRecord, reserved_17, 17);

}  // namespace compras

#endif  // COMPRAS_COMMON_RECORDS_CATEGORY_RECORDS_H_
