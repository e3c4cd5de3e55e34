// The invoice search index, work file "088" (drive C:, "088" and E7 of the
// item-file name; channel 22; 50-byte records): one record per document
// listed by the invoice window, sorted by invoice number. Invoice numbers
// are stored right-aligned, so purely numeric ones sort in their numeric
// order. The file stays on the workstation between searches; a program
// lists it again for an empty entry only while it knows it holds every
// document (documents/invoice_search.h).
#ifndef COMPRAS_DOCUMENTS_RECORDS_INVOICE_SEARCH_INDEX_H_
#define COMPRAS_DOCUMENTS_RECORDS_INVOICE_SEARCH_INDEX_H_

#include <cstddef>
#include <type_traits>

#include "common/records/fields.h"

namespace compras {

constexpr int kInvoiceSearchIndexNumber = 88;

struct InvoiceSearchEntry {
  Text<6> invoice_number;      //  1  as stored in the document, right-aligned
  Text<6> invoice_date;        //  7  "aammdd", as stored
  Int16 supplier_number;       // 13  as stored in the document
  Text<30> supplier_name;      // 15  blanks: no supplier of that number
  MbfSingle document_number;   // 45  the document's record number
  Int16 marker;                // 49  RecordMarker 1
};
COMPRAS_RECORD_SIZE(InvoiceSearchEntry, 50);
COMPRAS_FIELD_AT(InvoiceSearchEntry, invoice_number, 1);
COMPRAS_FIELD_AT(InvoiceSearchEntry, invoice_date, 7);
COMPRAS_FIELD_AT(InvoiceSearchEntry, supplier_number, 13);
COMPRAS_FIELD_AT(InvoiceSearchEntry, supplier_name, 15);
COMPRAS_FIELD_AT(InvoiceSearchEntry, document_number, 45);
COMPRAS_FIELD_AT(InvoiceSearchEntry, marker, 49);

}  // namespace compras

#endif  // COMPRAS_DOCUMENTS_RECORDS_INVOICE_SEARCH_INDEX_H_
