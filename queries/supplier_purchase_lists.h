// The two lists of the purchases-by-supplier query: the detail list, one line
// per selected purchase document in the work file "094" sorted by supplier
// (as a number), date and invoice, and the summary list, one line per
// supplier in the work file "095" built from the sorted detail list and
// sorted by amount, largest first. Each list has its row painter and its
// totals for the work-file browser.
//
// Both work files are the workstation's own; the data files are only read.
// Neither build can be paused.
#ifndef COMPRAS_QUERIES_SUPPLIER_PURCHASE_LISTS_H_
#define COMPRAS_QUERIES_SUPPLIER_PURCHASE_LISTS_H_

#include <cstdint>

#include "common/file_set.h"
#include "common/records/fields.h"
#include "common/records/supplier_record.h"
#include "common/system_program.h"
#include "common/work_file.h"
#include "platform/screen.h"
#include "queries/browse_totals_box.h"
#include "queries/document_scan.h"

namespace compras {

// A line of the detail list, work file "094", 58 bytes.
struct SupplierDocumentLine {
  Int16 supplier_number;     //  1
  Text<6> invoice_number;    //  3  as stored in the document
  Text<6> date;              //  9  "aammdd"
  Char document_type;        // 15
  Char warehouse;            // 16  the receiving warehouse character
  Text<20> warehouse_name;   // 17  its title
  MbfDouble amount;          // 37  the ten class amounts added up (no tax)
  Text<10> class_names;      // 45  the names of the classes with an amount
  Int16 document_number;     // 55  its record in the document file
  Int16 marker;              // 57  RecordMarker
};
COMPRAS_RECORD_SIZE(SupplierDocumentLine, 58);
COMPRAS_FIELD_AT(SupplierDocumentLine, supplier_number, 1);
COMPRAS_FIELD_AT(SupplierDocumentLine, invoice_number, 3);
COMPRAS_FIELD_AT(SupplierDocumentLine, date, 9);
COMPRAS_FIELD_AT(SupplierDocumentLine, document_type, 15);
COMPRAS_FIELD_AT(SupplierDocumentLine, warehouse, 16);
COMPRAS_FIELD_AT(SupplierDocumentLine, warehouse_name, 17);
COMPRAS_FIELD_AT(SupplierDocumentLine, amount, 37);
COMPRAS_FIELD_AT(SupplierDocumentLine, class_names, 45);
COMPRAS_FIELD_AT(SupplierDocumentLine, document_number, 55);
COMPRAS_FIELD_AT(SupplierDocumentLine, marker, 57);

// A line of the summary list, work file "095", 46 bytes.
struct SupplierPurchaseTotal {
  Int16 supplier_number;  //  1
  Text<30> name;          //  3  the supplier's name
  MbfDouble amount;       // 33  of its documents
  MbfSingle count;        // 41  of its documents
  Int16 marker;           // 45  RecordMarker
};
COMPRAS_RECORD_SIZE(SupplierPurchaseTotal, 46);
COMPRAS_FIELD_AT(SupplierPurchaseTotal, supplier_number, 1);
COMPRAS_FIELD_AT(SupplierPurchaseTotal, name, 3);
COMPRAS_FIELD_AT(SupplierPurchaseTotal, amount, 33);
COMPRAS_FIELD_AT(SupplierPurchaseTotal, count, 41);
COMPRAS_FIELD_AT(SupplierPurchaseTotal, marker, 45);

// The supplier as a 16-bit number, then date and invoice as raw bytes.
inline constexpr WorkFileKind kSupplierDocumentWork{94, kWorkFileChannel22, "01\\02\\A\\I\\09\\06\\A\\H\\03\\06\\A\\H"};
// The amount as a double, largest first.
inline constexpr WorkFileKind kSupplierPurchaseSummary{95, kWorkFileChannel23, "33\\08\\D\\D"};

// Builds the detail list from the documents that pass `filter` (the
// supplier range is the chosen one) and sorts it, with the notices and the
// progress on row 23.
// REQUIRES: the system files and the title file (channel 16) are open.
WorkList<SupplierDocumentLine> BuildSupplierDocumentWork(SystemProgram& program, const DocumentFilter& filter);

// Builds the summary list from the sorted detail list and sorts it: one line
// per run of a supplier's documents, with the name of that supplier.
WorkList<SupplierPurchaseTotal> BuildSupplierPurchaseSummary(SystemProgram& program,
                                                             const WorkList<SupplierDocumentLine>& detail);

// Row painters, in the colour the page painter set. The detail row shows the
// first 14 characters of its supplier's name, 30 blanks for a freed one (the
// caller leaves a row whose supplier is outside 1..capacity unpainted).
void PaintSupplierDocumentRow(Screen& screen, const SupplierDocumentLine& line, const SupplierRecord& supplier,
                              int row);
void PaintSupplierSummaryRow(Screen& screen, const SupplierPurchaseTotal& line, int row);
void PaintSupplierDocumentHeads(Screen& screen);
void PaintSupplierSummaryHeads(Screen& screen);

// The totals: the supplier of the highlighted line (F9 of the detail list),
// the grand totals (F10 of each list).
BrowseTotals SupplierDocumentSupplierTotal(SystemProgram& program, const WorkList<SupplierDocumentLine>& detail,
                                           std::uint64_t current);
BrowseTotals SupplierDocumentGrandTotal(const WorkList<SupplierDocumentLine>& detail);
BrowseTotals SupplierSummaryGrandTotal(const WorkList<SupplierPurchaseTotal>& summary);

// The browse of each list, with its painter, help tail and totals.
void BrowseSupplierDocuments(SystemProgram& program, const WorkList<SupplierDocumentLine>& detail);
void BrowseSupplierSummary(SystemProgram& program, const WorkList<SupplierPurchaseTotal>& summary);

}  // namespace compras

#endif  // COMPRAS_QUERIES_SUPPLIER_PURCHASE_LISTS_H_
