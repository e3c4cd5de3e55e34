// The scan of the purchase document file behind the document lists (the
// document index "096" and the supplier documents "094"): documents 1 to the
// last document number, read in order without locks, the progress shown as
// they are read, and the one test that decides which of them a list takes.
#ifndef COMPRAS_QUERIES_DOCUMENT_SCAN_H_
#define COMPRAS_QUERIES_DOCUMENT_SCAN_H_

#include <cstdint>
#include <functional>
#include <string>

#include "common/records/purchase_document.h"
#include "common/system_program.h"

namespace compras {

// What a list takes, tested in this order: a registered document (status 0:
// neither a free slot nor one another system withdrew), of exactly the type,
// received in a warehouse 1 to 9 (and in `warehouse` when it is not 0), of a
// supplier in supplier_first..supplier_last whose record is in use, dated
// within the range (compared as text; a blank upper date has no bound).
struct DocumentFilter {
  char type = 'C';
  int warehouse = 0;
  int supplier_first = 1;
  int supplier_last = 0;
  std::string date_from = "      ";
  std::string date_to = "      ";
};

// The receiving warehouse of a document: its character read as a typed
// number, so a blank, a letter or "0" give 0.
int ReceivingWarehouse(const PurchaseDocument& document);

// Whether the document passes; its supplier record is read only when the
// document passed the tests before it.
// REQUIRES: the supplier file is open (channel 14).
bool DocumentPasses(SystemProgram& program, const DocumentFilter& filter, const PurchaseDocument& document);

// Reads documents 1 to `last` (none when it is 0 or less), the suppliers'
// statuses once when it starts (a supplier deleted while the scan runs
// still counts as in use), showing n x 100 /
// last with "###.##%" at row 23, column 70 in 16 on 15 as it reads document
// n, and calls `kept` with each document that passes and its number. The
// colour is left at 7 on 0.
// REQUIRES: the document file is open (channel 13).
void ScanDocuments(SystemProgram& program, int last, const DocumentFilter& filter,
                   const std::function<void(const PurchaseDocument&, int number)>& kept);

}  // namespace compras

#endif  // COMPRAS_QUERIES_DOCUMENT_SCAN_H_
