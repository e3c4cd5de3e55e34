// The document scan of the reports that read the purchase documents one by
// one (purchases by category, by selection, by amount, by subcategory):
// documents 1 to the last number (record 2 of the document file), read from
// a copy of the file made for the run, the progress figure at 19,70 and the
// pause check after each document.
//
// A document is taken when, in this order: its status is registered (code 0:
// freed documents and those withdrawn by another system are left out); its
// date text lies in the range; the supplier matches when one was chosen
// (only then has the document "passed the dates", which decides whether a
// report prints its totals); its type letter is the chosen one exactly (a
// cancelled "Z" never counts); its receiving warehouse character is the
// chosen warehouse's digit when one was chosen; and its tax passes the tax
// option (with tax, without tax, or all).
//
// The document tax file is opened once for the scan (channel 21) and read
// only when the scan needs the tax. A cancel at the pause stops the scan
// where it stands: the report decides what follows.
//
// How it goes fast: the document file (then the tax file) is read whole
// into a copy for the run first, block by block with its locks tested in
// order, the blocks read side by side, and each block's documents tested
// where it was read as soon as it is (all but the tax); the tax is then
// tested from the tax file's copy; last the documents are gone through in
// order, the progress and the pause after each, and those taken handed to
// the report.
// What the report is handed, and when, is the same as in one pass.
#ifndef COMPRAS_REPORTS_DOCUMENT_SCAN_H_
#define COMPRAS_REPORTS_DOCUMENT_SCAN_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "common/record_copy.h"
#include "common/records/purchase_document.h"
#include "common/system_program.h"
#include "reports/report_selection.h"

namespace compras {

// The tax option of the reports that ask it.
enum class TaxOption {
  kAll = 1,
  kWithTax = 2,
  kWithoutTax = 3,
};

struct DocumentScanFilter {
  std::string date_from = "      ";
  std::string date_to = "      ";  // blank: no upper bound
  int supplier = 0;                // 0: every supplier
  char type = 'C';
  char warehouse = ' ';            // blank: every warehouse
  TaxOption tax_option = TaxOption::kAll;
  // Whether the documents taken carry their tax (read from the tax file).
  bool read_tax = false;

  // The dates, type and warehouse of the selection; every supplier, all
  // documents by tax.
  static DocumentScanFilter Of(const ReportSelection& s);

  bool PassesDates(const PurchaseDocument& d) const;
  // Type and warehouse.
  bool PassesKind(const PurchaseDocument& d) const;
  bool PassesTax(double tax) const;
};

struct ScannedDocument {
  int number = 0;
  const PurchaseDocument& document;  // in the run's copy (DocumentScanResult)
  double tax = 0;  // 0 when the scan does not read the tax
};

struct DocumentScanResult {
  bool cancelled = false;
  // Some document read passed status, dates and supplier (after a cancel:
  // some document before the one at whose pause it came).
  bool passed_dates = false;
  // The run's copy of the document file: a document handed to the report
  // stays where it was handed as long as the result is kept.
  std::unique_ptr<RecordCopy> documents;
};

// Runs the scan, calling `take` for each document taken, in number order;
// `expect`, when given, is told first how many documents that is when no
// cancel comes.
DocumentScanResult ScanDocuments(SystemProgram& program, const DocumentScanFilter& filter,
                                 const std::function<void(const ScannedDocument&)>& take,
                                 const std::function<void(std::size_t)>& expect = {});

}  // namespace compras

#endif  // COMPRAS_REPORTS_DOCUMENT_SCAN_H_
