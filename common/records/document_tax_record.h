// The document tax file (channel 21, 8-byte records): record n holds the
// value-added tax of document n. A document's total is the sum of its ten
// class amounts plus this tax.
#ifndef COMPRAS_COMMON_RECORDS_DOCUMENT_TAX_RECORD_H_
#define COMPRAS_COMMON_RECORDS_DOCUMENT_TAX_RECORD_H_

#include "common/records/fields.h"

namespace compras {

struct DocumentTaxRecord {
  MbfDouble vat;  // 1
};

COMPRAS_RECORD_SIZE(DocumentTaxRecord, 8);
COMPRAS_FIELD_AT(DocumentTaxRecord, vat, 1);

}  // namespace compras

#endif  // COMPRAS_COMMON_RECORDS_DOCUMENT_TAX_RECORD_H_
