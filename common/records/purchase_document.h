// The purchase document file (channel 13, 699-byte records): record n is
// document n. Records 1 and 2 also keep the file's two counters at position
// 656, which no document uses: record 1 the capacity (the highest document
// number allowed), record 2 the last document number used. A writer always
// reads a record before it rewrites it, so the counters survive documents 1
// and 2, and the import fields keep their old bytes when a document has none.
#ifndef COMPRAS_COMMON_RECORDS_PURCHASE_DOCUMENT_H_
#define COMPRAS_COMMON_RECORDS_PURCHASE_DOCUMENT_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "common/records/fields.h"
#include "common/records/slot_index.h"

namespace compras {

constexpr int kDocumentLineCount = 24;
constexpr std::uint64_t kDocumentCapacityRecord = 1;
constexpr std::uint64_t kLastDocumentNumberRecord = 2;

// Document types (position 692). The system writes only purchases; entries
// and returns come from other systems of the suite; "Z" is a cancelled one.
constexpr char kPurchaseDocument = 'C';
constexpr char kEntriesDocument = 'E';
constexpr char kReturnsDocument = 'G';
constexpr char kCancelledDocument = 'Z';

// The payables transfer mark (position 693) of a document written to the
// accounts-payable transfer file.
constexpr char kTransferredMark = '1';

struct PurchaseDocument {
  Char status;                                   //   1  0 registered; else deleted
  Text<6> invoice_number;                        //   2  right-aligned
  Text<6> invoice_date;                          //   8  "aammdd"
  Int16 supplier_number;                         //  14
  std::array<MbfDouble, 10> class_amounts;       //  16  subcategory k at 16 + 8 (k - 1)
  MbfDouble exchange_rate;                       //  96
  std::array<Text<7>, kDocumentLineCount> line_codes;          // 104  blanks: no item
  std::array<MbfDouble, kDocumentLineCount> line_quantities;   // 272  blanks: no item
  std::array<MbfDouble, kDocumentLineCount> line_unit_costs;   // 464  blanks: no item
  Int16 counter;                                 // 656  records 1 and 2 only
  Text<13> import_document_number;               // 658
  Text<6> import_document_date;                  // 671
  Text<15> customs_office;                       // 677
  Char document_type;                            // 692
  Char transfer_mark;                            // 693  "1" once transferred
  Text<2> reserved_694;                          // 694  written blank
  Char sending_warehouse;                        // 696  blank for a purchase
  Char receiving_warehouse;                      // 697  "1".."9"
  Int16 record_marker;                           // 698  1

  // Status and type as the programs that select a document read them.
  bool IsFreeSlot() const { return status.get() == kFreeSlotMark; }
  bool IsRegistered() const { return status.get() == kInUseMark; }
  // Deleted by another system of the suite: neither in use nor free.
  bool IsWithdrawn() const { return !IsRegistered() && !IsFreeSlot(); }
  bool IsCancelled() const { return document_type.ch() == kCancelledDocument; }
  bool IsPurchase() const { return document_type.ch() == kPurchaseDocument; }
  bool IsTransferred() const { return transfer_mark.ch() == kTransferredMark; }

  // Line i (1 to 24) holds an item when its code is not blank. The code of a
  // record never written is NUL characters, which holds no item either.
  bool LineHasItem(int i) const {
    for (char c : line_codes[Index(i)].bytes) {
      if (c != ' ' && c != '\0') return true;
    }
    return false;
  }
  // Every line without an item: codes, quantities and unit costs in blanks.
  void BlankLines() {
    for (auto& code : line_codes) code.Blank();
    for (auto& q : line_quantities) q.bytes.fill(' ');
    for (auto& c : line_unit_costs) c.bytes.fill(' ');
  }
  // Puts an item line in slot i (1 to 24).
  void SetLine(int i, std::string_view code, double quantity, double unit_cost) {
    line_codes[Index(i)].Set(code);
    line_quantities[Index(i)].set(quantity);
    line_unit_costs[Index(i)].set(unit_cost);
  }
  // The subtotal: the ten class amounts added up.
  double Subtotal() const {
    double sum = 0;
    for (const auto& a : class_amounts) sum += a.get();
    return sum;
  }
  // The import fields are written only when the import document number does
  // not begin with a blank.
  static bool HasImportData(std::string_view import_document_number) {
    return !import_document_number.empty() && import_document_number[0] != ' ';
  }

  static std::size_t Index(int line) { return SlotIndex(line, kDocumentLineCount); }
};

COMPRAS_RECORD_SIZE(PurchaseDocument, 699);
COMPRAS_FIELD_AT(PurchaseDocument, status, 1);
COMPRAS_FIELD_AT(PurchaseDocument, invoice_number, 2);
COMPRAS_FIELD_AT(PurchaseDocument, invoice_date, 8);
COMPRAS_FIELD_AT(PurchaseDocument, supplier_number, 14);
COMPRAS_FIELD_AT(PurchaseDocument, class_amounts, 16);
COMPRAS_FIELD_AT(PurchaseDocument, exchange_rate, 96);
COMPRAS_FIELD_AT(PurchaseDocument, line_codes, 104);
COMPRAS_FIELD_AT(PurchaseDocument, line_quantities, 272);
COMPRAS_FIELD_AT(PurchaseDocument, line_unit_costs, 464);
COMPRAS_FIELD_AT(PurchaseDocument, counter, 656);
COMPRAS_FIELD_AT(PurchaseDocument, import_document_number, 658);
COMPRAS_FIELD_AT(PurchaseDocument, import_document_date, 671);
COMPRAS_FIELD_AT(PurchaseDocument, customs_office, 677);
COMPRAS_FIELD_AT(PurchaseDocument, document_type, 692);
COMPRAS_FIELD_AT(PurchaseDocument, transfer_mark, 693);
COMPRAS_FIELD_AT(PurchaseDocument, reserved_694, 694);
COMPRAS_FIELD_AT(PurchaseDocument, sending_warehouse, 696);
COMPRAS_FIELD_AT(PurchaseDocument, receiving_warehouse, 697);
COMPRAS_FIELD_AT(PurchaseDocument, record_marker, 698);

}  // namespace compras

#endif  // COMPRAS_COMMON_RECORDS_PURCHASE_DOCUMENT_H_
