// The kardex file (channel 20, 46-byte records): record m is the m-th stock
// movement ever registered, one per item line of a registered purchase; the
// number of the last one is the movement counter of the company record.
// Records are only added, each under a lock of its own record.
#ifndef COMPRAS_COMMON_RECORDS_STOCK_MOVEMENT_H_
#define COMPRAS_COMMON_RECORDS_STOCK_MOVEMENT_H_

#include "common/records/fields.h"

namespace compras {

// Line status (17): a registered line; readers skip a voided one.
constexpr char kRegisteredLine = 'C';
constexpr char kVoidedLine = 'V';
// Movement types (18): the same letters as the document types.
constexpr char kPurchaseMovement = 'C';
constexpr char kEntriesMovement = 'E';
constexpr char kReturnsMovement = 'G';

struct StockMovement {
  Char status;             //  1  0
  Text<7> item_code;       //  2
  Text<6> date;            //  9  document date "aammdd"
  Int16 document_number;   // 15  record of the purchase document file
  Char line_status;        // 17  "C"; "V" is skipped
  Char movement_type;      // 18  "C", "E" or "G"
  MbfDouble quantity;      // 19
  MbfDouble unit_cost;     // 27
  MbfDouble amount;        // 35  quantity x unit cost, not rounded
  Char other_warehouse;    // 43  blank for a purchase
  Char warehouse;          // 44  receiving warehouse digit
  Int16 record_marker;     // 45  1

  bool IsVoided() const { return line_status.ch() == kVoidedLine; }
};

COMPRAS_RECORD_SIZE(StockMovement, 46);
COMPRAS_FIELD_AT(StockMovement, status, 1);
COMPRAS_FIELD_AT(StockMovement, item_code, 2);
COMPRAS_FIELD_AT(StockMovement, date, 9);
COMPRAS_FIELD_AT(StockMovement, document_number, 15);
COMPRAS_FIELD_AT(StockMovement, line_status, 17);
COMPRAS_FIELD_AT(StockMovement, movement_type, 18);
COMPRAS_FIELD_AT(StockMovement, quantity, 19);
COMPRAS_FIELD_AT(StockMovement, unit_cost, 27);
COMPRAS_FIELD_AT(StockMovement, amount, 35);
COMPRAS_FIELD_AT(StockMovement, other_warehouse, 43);
COMPRAS_FIELD_AT(StockMovement, warehouse, 44);
COMPRAS_FIELD_AT(StockMovement, record_marker, 45);

}  // namespace compras

#endif  // COMPRAS_COMMON_RECORDS_STOCK_MOVEMENT_H_
