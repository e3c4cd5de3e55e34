// The item accumulator file (channel 9, 2941-byte records): the stock tables,
// cost history, tax classes, selection flags and last import data of an item,
// in the record of the same number as its item record.
//
// Each of the three tables holds one value per warehouse w (1 to 9) and
// period p (1 to 13): (w, p) at table start + (w - 1) x 104 + (p - 1) x 8.
// Periods 1 to 12 are the calendar months. Stock at (w, p) = opening +
// entries - exits; an opening of exactly -999 means the item's stock is not
// tracked in that warehouse and period.
#ifndef COMPRAS_COMMON_RECORDS_ITEM_ACCUMULATORS_H_
#define COMPRAS_COMMON_RECORDS_ITEM_ACCUMULATORS_H_

#include <array>
#include <cstddef>
#include <optional>

#include "common/records/fields.h"
#include "common/records/slot_index.h"
#include "common/records/warehouse.h"

namespace compras {

constexpr int kStockPeriodCount = 13;
constexpr int kStockTableSize = kWarehouseCount * kStockPeriodCount;  // 117
// The opening stock of a warehouse whose stock is not tracked.
constexpr double kUntrackedOpeningStock = -999.0;
// Items carry membership flags for item selections 1 to 18 only (the
// category file names 20).
constexpr int kFlaggedSelectionCount = 18;
// Special-tax class "0": the item pays no special tax.
constexpr char kNoSpecialTax = '0';

using StockTable = std::array<MbfDouble, kStockTableSize>;

struct ItemAccumulators {
  StockTable opening;                         //    1
  StockTable entries;                         //  937  quantities received
  StockTable exits;                           // 1873  quantities issued
  Bytes<16> reserved_2809;                    // 2809
  MbfDouble last_unit_cost;                   // 2825
  MbfDouble previous_unit_cost;               // 2833
  Text<6> last_cost_date;                     // 2841  "aammdd"
  Text<6> previous_cost_date;                 // 2847
  std::array<MbfDouble, 2> reserved_reals;    // 2853  read by the capture, no use
  Char vat_class;                             // 2869  "1".."3"
  Bytes<6> reserved_2870;                     // 2870
  std::array<Char, kFlaggedSelectionCount> selection_flags;  // 2876  "1": in selection n
  Char special_tax_class;                     // 2894  "0" none, "1".."9" rate record
  Bytes<1> reserved_2895;                     // 2895
  Text<12> reference;                         // 2896
  Text<13> import_document_number;            // 2908
  Text<6> import_document_date;               // 2921
  Text<15> customs_office;                    // 2927

  // The place of (w, p) in a table; outside 1..9 or 1..13 a data error.
  static std::size_t TableIndex(int warehouse, int period) {
    return SlotIndex(warehouse, kWarehouseCount) * kStockPeriodCount +
           SlotIndex(period, kStockPeriodCount);
  }
  MbfDouble& Opening(int w, int p) { return opening[TableIndex(w, p)]; }
  MbfDouble& Entries(int w, int p) { return entries[TableIndex(w, p)]; }
  MbfDouble& Exits(int w, int p) { return exits[TableIndex(w, p)]; }
  const MbfDouble& Opening(int w, int p) const { return opening[TableIndex(w, p)]; }
  const MbfDouble& Entries(int w, int p) const { return entries[TableIndex(w, p)]; }
  const MbfDouble& Exits(int w, int p) const { return exits[TableIndex(w, p)]; }

  bool StockTracked(int w, int p) const { return Opening(w, p).get() != kUntrackedOpeningStock; }
  // Opening + entries - exits, or nothing where the stock is not tracked.
  std::optional<double> Stock(int w, int p) const {
    if (!StockTracked(w, p)) return std::nullopt;
    return Opening(w, p).get() + Entries(w, p).get() - Exits(w, p).get();
  }

  // Membership of item selection n (1 to 18).
  bool InSelection(int n) const {
    return selection_flags[SlotIndex(n, kFlaggedSelectionCount)].ch() == '1';
  }
  // The record of the special-tax rate file (1 to 9), or nothing for "0" or
  // any character that is not a digit 1 to 9.
  std::optional<int> SpecialTaxRateRecord() const {
    char c = special_tax_class.ch();
    if (c < '1' || c > '9') return std::nullopt;
    return c - '0';
  }
};

COMPRAS_RECORD_SIZE(ItemAccumulators, 2941);
COMPRAS_FIELD_AT(ItemAccumulators, opening, 1);
COMPRAS_FIELD_AT(ItemAccumulators, entries, 937);
COMPRAS_FIELD_AT(ItemAccumulators, exits, 1873);
COMPRAS_FIELD_AT(ItemAccumulators, reserved_2809, 2809);
COMPRAS_FIELD_AT(ItemAccumulators, last_unit_cost, 2825);
COMPRAS_FIELD_AT(ItemAccumulators, previous_unit_cost, 2833);
COMPRAS_FIELD_AT(ItemAccumulators, last_cost_date, 2841);
COMPRAS_FIELD_AT(ItemAccumulators, previous_cost_date, 2847);
COMPRAS_FIELD_AT(ItemAccumulators, reserved_reals, 2853);
COMPRAS_FIELD_AT(ItemAccumulators, vat_class, 2869);
COMPRAS_FIELD_AT(ItemAccumulators, reserved_2870, 2870);
COMPRAS_FIELD_AT(ItemAccumulators, selection_flags, 2876);
COMPRAS_FIELD_AT(ItemAccumulators, special_tax_class, 2894);
COMPRAS_FIELD_AT(ItemAccumulators, reserved_2895, 2895);
COMPRAS_FIELD_AT(ItemAccumulators, reference, 2896);
COMPRAS_FIELD_AT(ItemAccumulators, import_document_number, 2908);
COMPRAS_FIELD_AT(ItemAccumulators, import_document_date, 2921);
COMPRAS_FIELD_AT(ItemAccumulators, customs_office, 2927);

}  // namespace compras

#endif  // COMPRAS_COMMON_RECORDS_ITEM_ACCUMULATORS_H_
