// The accounts-payable transfer file "TRFeee.PED" (channel 22, 128-byte
// records on the data drive), which the payables system of the suite reads
// and then deletes: its bytes are a contract with that system.
//
// Record 1 is the header: the number of the last record (the number of
// invoices + 1) as decimal text with one leading blank, blank-filled to 6
// characters, then positions 7-128 of the last invoice record. Records 2 to
// n hold one invoice each, in document-number order, each ending in CR LF.
#ifndef COMPRAS_COMMON_RECORDS_PAYABLES_TRANSFER_RECORD_H_
#define COMPRAS_COMMON_RECORDS_PAYABLES_TRANSFER_RECORD_H_

#include <cstdint>
#include <cstring>
#include <string>

#include "common/records/fields.h"

namespace compras {

constexpr std::uint64_t kPayablesTransferHeaderRecord = 1;
constexpr std::uint64_t kFirstPayablesInvoiceRecord = 2;

struct PayablesTransferRecord {
  Text<6> supplier;            //   1  digits zero-padded to at least 3, left-aligned
  Text<6> invoice_date;        //   7  "aammdd"
  Text<6> invoice_date_2;      //  13  the invoice date again
  Text<6> series;              //  19  "01    "
  Text<6> invoice_number;      //  25  without its leading blanks, left-aligned
  Text<30> class_names;        //  31  the amount-class names
  MbfDouble total;             //  61  the class amounts plus the VAT, not rounded
  MbfDouble zero_69;           //  69  0
  MbfDouble zero_77;           //  77  0
  Text<6> invoice_date_3;      //  85  the invoice date again
  MbfSingle zero_91;           //  91  0
  MbfSingle zero_95;           //  95  0
  Char nul_99;                 //  99  the character of code 0
  Char kind;                   // 100  "A"
  Text<2> blanks_101;          // 101
  Text<24> blanks_103;         // 103
  Char carriage_return;        // 127  13
  Char line_feed;              // 128  10

  // Every fixed field as the file wants it; the invoice's own fields are
  // the caller's.
  void SetFixedFields() {
    series.Set("01");
    zero_69.set(0);
    zero_77.set(0);
    zero_91.set(0);
    zero_95.set(0);
    nul_99.set(0);
    kind.set('A');
    blanks_101.Blank();
    blanks_103.Blank();
    carriage_return.set('\r');
    line_feed.set('\n');
  }
};

COMPRAS_RECORD_SIZE(PayablesTransferRecord, 128);
COMPRAS_FIELD_AT(PayablesTransferRecord, supplier, 1);
COMPRAS_FIELD_AT(PayablesTransferRecord, invoice_date, 7);
COMPRAS_FIELD_AT(PayablesTransferRecord, invoice_date_2, 13);
COMPRAS_FIELD_AT(PayablesTransferRecord, series, 19);
COMPRAS_FIELD_AT(PayablesTransferRecord, invoice_number, 25);
COMPRAS_FIELD_AT(PayablesTransferRecord, class_names, 31);
COMPRAS_FIELD_AT(PayablesTransferRecord, total, 61);
COMPRAS_FIELD_AT(PayablesTransferRecord, zero_69, 69);
COMPRAS_FIELD_AT(PayablesTransferRecord, zero_77, 77);
COMPRAS_FIELD_AT(PayablesTransferRecord, invoice_date_3, 85);
COMPRAS_FIELD_AT(PayablesTransferRecord, zero_91, 91);
COMPRAS_FIELD_AT(PayablesTransferRecord, zero_95, 95);
COMPRAS_FIELD_AT(PayablesTransferRecord, nul_99, 99);
COMPRAS_FIELD_AT(PayablesTransferRecord, kind, 100);
COMPRAS_FIELD_AT(PayablesTransferRecord, blanks_101, 101);
COMPRAS_FIELD_AT(PayablesTransferRecord, blanks_103, 103);
COMPRAS_FIELD_AT(PayablesTransferRecord, carriage_return, 127);
COMPRAS_FIELD_AT(PayablesTransferRecord, line_feed, 128);

// Record 1: the count, then the last invoice record's positions 7-128.
struct PayablesTransferHeader {
  Text<6> last_record;          //   1  " 5" for four invoices
  Bytes<122> last_invoice_tail; //   7

  // The header of a file whose last record is `last_record`, its invoice
  // `last_invoice`.
  static PayablesTransferHeader Of(std::uint64_t last_record, const PayablesTransferRecord& last_invoice) {
    PayablesTransferHeader h;
    std::memcpy(&h, &last_invoice, sizeof h);
    h.last_record.Set(" " + std::to_string(last_record));
    return h;
  }
};

COMPRAS_RECORD_SIZE(PayablesTransferHeader, 128);
COMPRAS_FIELD_AT(PayablesTransferHeader, last_record, 1);
COMPRAS_FIELD_AT(PayablesTransferHeader, last_invoice_tail, 7);

}  // namespace compras

#endif  // COMPRAS_COMMON_RECORDS_PAYABLES_TRANSFER_RECORD_H_
