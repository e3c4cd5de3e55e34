// QAMCOM, "Compras x importe" (documents with their amounts), program number
// 63: the user chooses a warehouse (or all of them), a date range and a
// document type; the documents that pass are collected into the document
// index "096", sorted by date and invoice, and listed one per row with the
// amount of each and a grand total on F10. After the list the selection
// screen starts again; Esc or Up at the warehouse ends the program. The
// program only reads the data files.
#ifndef COMPRAS_QUERIES_DOCUMENT_AMOUNT_QUERY_H_
#define COMPRAS_QUERIES_DOCUMENT_AMOUNT_QUERY_H_

#include <string_view>

#include "common/records/supplier_record.h"
#include "common/system_program.h"
#include "platform/screen.h"
#include "platform/workstation.h"
#include "queries/browse_totals_box.h"
#include "queries/document_index.h"
#include "reports/selection_steps.h"

namespace compras {

inline constexpr std::string_view kDocumentAmountQueryPath = "\\ZORCOM2\\QAMCOM";
inline constexpr int kDocumentAmountQueryNumber = 63;

// The row of an index record: document number, invoice, date, warehouse,
// type, supplier number, the first 26 characters of the supplier's name (26
// blanks for a freed supplier), the amount and the class names.
void PaintDocumentAmountRow(Screen& screen, const DocumentIndexEntry& entry, const SupplierRecord& supplier, int row);
void PaintDocumentAmountHeads(Screen& screen);
// F10: the amounts of every record added up, the record count.
BrowseTotals DocumentAmountGrandTotal(const WorkList<DocumentIndexEntry>& index);

// The browse of the sorted index, the names of suppliers 1 to `capacity`.
void BrowseDocumentAmounts(SystemProgram& program, const WorkList<DocumentIndexEntry>& index, int capacity);

class DocumentAmountQuery : public SystemProgram {
 public:
  explicit DocumentAmountQuery(Workstation& ws);
  void Run() override;

 private:
  // At the start of the screen and after each list: the screen painted
  // again when a list was shown, the fields emptied, the capacity and the
  // last document number read, the dates blank; the type is kept.
  void Restart();
  // Esc or Up at a date: both dates and their texts blank.
  Step BlankDatesOnBack(Step step);
  void RunList();

  ReportScreen screen_;
  int supplier_capacity_ = 0;
  int last_document_ = 0;
  bool list_shown_ = true;  // nothing painted yet
};

}  // namespace compras

#endif  // COMPRAS_QUERIES_DOCUMENT_AMOUNT_QUERY_H_
