// LDSCOM, "Compras x proveedor" on paper (documents by supplier), program
// number 85: the purchase documents of a period grouped by supplier, for
// each supplier a heading line, one line per document with its ten class
// amounts, its subtotal and its receiving warehouse (unless the detail is
// "NO"), and a total line; at the end a summary of all suppliers. The same
// rows go to the spreadsheet file "CXP" + company characters + ".CSV".
//
// The selection is that of the purchases-by-supplier query (suppliers from
// and to, dates, detail) with the type, a page break per supplier and the
// spreadsheet choice. Every document is first copied into the work file "100"
// and sorted by supplier (byte by byte: supplier 256 comes before 1), date
// and invoice; the report then reads that file in order, no further than the
// records the sort returned, and takes only registered documents of the
// chosen type, supplier range and dates. A "C" at the pause ends the program
// at once, without totals, the spreadsheet file as far as it was written.
#ifndef COMPRAS_QUERIES_DOCUMENTS_BY_SUPPLIER_REPORT_H_
#define COMPRAS_QUERIES_DOCUMENTS_BY_SUPPLIER_REPORT_H_

#include <array>
#include <string>
#include <string_view>

#include "common/file_set.h"
#include "common/records/fields.h"
#include "common/system_program.h"
#include "common/work_file.h"
#include "platform/workstation.h"
#include "reports/selection_steps.h"

namespace compras {

inline constexpr std::string_view kDocumentsBySupplierReportPath = "\\ZORCOM2\\LDSCOM";
inline constexpr int kDocumentsBySupplierReportNumber = 85;

// A record of "100", 128 bytes: record n copies document n.
struct DocumentReportLine {
  Char status;                              //   1  the document's, unchanged
  Text<6> invoice_number;                   //   2
  Text<6> date;                             //   8
  Int16 supplier_number;                    //  14
  std::array<MbfDouble, 10> class_amounts;  //  16
  Int16 document_number;                    //  96
  Text<2> unused_98;                        //  98  blanks
  Text<27> blanks;                          // 100
  Int16 marker;                             // 127  RecordMarker
};
COMPRAS_RECORD_SIZE(DocumentReportLine, 128);
COMPRAS_FIELD_AT(DocumentReportLine, status, 1);
COMPRAS_FIELD_AT(DocumentReportLine, invoice_number, 2);
COMPRAS_FIELD_AT(DocumentReportLine, date, 8);
COMPRAS_FIELD_AT(DocumentReportLine, supplier_number, 14);
COMPRAS_FIELD_AT(DocumentReportLine, class_amounts, 16);
COMPRAS_FIELD_AT(DocumentReportLine, document_number, 96);
COMPRAS_FIELD_AT(DocumentReportLine, unused_98, 98);
COMPRAS_FIELD_AT(DocumentReportLine, blanks, 100);
COMPRAS_FIELD_AT(DocumentReportLine, marker, 127);

// Supplier, date and invoice, each ascending as raw bytes.
inline constexpr WorkFileKind kDocumentReportIndex{100, kWorkFileChannel15, "14\\02\\A\\H\\08\\06\\A\\H\\02\\06\\A\\H"};

// Copies documents 1 to the last document number into "100", whatever their
// status, and sorts it, with its notices and the progress on row 23.
WorkList<DocumentReportLine> BuildDocumentReportIndex(SystemProgram& program);

// The report over the sorted "100" for the chosen values (`detail`: a line
// per document; `page_break`: each supplier after the first on a new page),
// printed unless the choice is to write only the spreadsheet file. Ends with
// "La impresión terminó, Gracias..." and the progress box removed.
void PrintDocumentsBySupplier(SystemProgram& program, const ReportSelection& selection, bool detail,
                              bool page_break, const WorkList<DocumentReportLine>& index);

class DocumentsBySupplierReport : public SystemProgram {
 public:
  explicit DocumentsBySupplierReport(Workstation& ws);
  void Run() override;

 private:
  // At the start and after each run: the fields emptied and every answer
  // back to its reset value.
  void Restart();
  void RunReport();

  ReportScreen screen_;
  std::string detail_ = "  ";      // "SI" prints a line per document
  std::string page_break_ = "  ";  // "SI": each supplier on a page of its own
};

}  // namespace compras

#endif  // COMPRAS_QUERIES_DOCUMENTS_BY_SUPPLIER_REPORT_H_
