#include "reports/document_scan.h"

#include <optional>

#include "common/data_files.h"
#include "common/file_set.h"
#include "common/print_helpers.h"
#include "common/progress_figure.h"
#include "common/record_copy.h"
#include "common/records/document_tax_record.h"
#include "common/screen_frame.h"

namespace compras {

DocumentScanFilter DocumentScanFilter::Of(const ReportSelection& s) {
  DocumentScanFilter f;
  f.date_from = s.date_from;
  f.date_to = s.date_to;
  f.type = s.movement_type.empty() ? ' ' : s.movement_type[0];
  f.warehouse = s.warehouse >= 1 && s.warehouse <= 9 ? static_cast<char>('0' + s.warehouse) : ' ';
  return f;
}

bool DocumentScanFilter::PassesDates(const PurchaseDocument& d) const {
  if (!d.IsRegistered()) return false;
  const std::string_view date = d.invoice_date.view();
  if (date < std::string_view(date_from)) return false;
  if (date_to != "      " && date > std::string_view(date_to)) return false;
  return supplier == 0 || d.supplier_number.get() == supplier;
}

bool DocumentScanFilter::PassesKind(const PurchaseDocument& d) const {
  if (d.document_type.ch() != type) return false;
  return warehouse == ' ' || d.receiving_warehouse.ch() == warehouse;
}

bool DocumentScanFilter::PassesTax(double tax) const {
  switch (tax_option) {
    case TaxOption::kAll:
      return true;
    case TaxOption::kWithTax:
      return tax != 0;
    case TaxOption::kWithoutTax:
      return tax == 0;
  }
  return true;
}

DocumentScanResult ScanDocuments(SystemProgram& program, const DocumentScanFilter& filter,
                                 const std::function<void(const ScannedDocument&)>& take) {
  DocumentScanResult result;
  const int last_number = LastDocumentNumber(program);
  if (last_number < 1) return result;
  const auto last = static_cast<std::uint64_t>(last_number);
  Screen& screen = program.screen();
  PreparePrintProgress(screen);
  ProgressFigure progress(screen, kPrintProgressRow, kPrintProgressCol, "###.##%", kFace, last);
  RecordCopy documents(program.channels()[kPurchaseDocumentFileChannel], last);
  std::optional<RecordCopy> taxes;
  if (filter.read_tax) taxes.emplace(OpenDocumentTaxFile(program), last);
  for (std::uint64_t n = 1; n <= last; ++n) {
    const PurchaseDocument d = documents.Get<PurchaseDocument>(n);
    progress.Show(n);
    if (CheckPrintPause(program.ws()) == PrintState::kCancel) {
      result.cancelled = true;
      break;
    }
    if (!filter.PassesDates(d)) continue;
    result.passed_dates = true;
    if (!filter.PassesKind(d)) continue;
    const double tax = taxes ? taxes->Get<DocumentTaxRecord>(n).vat.get() : 0.0;
    if (!filter.PassesTax(tax)) continue;
    take(ScannedDocument{static_cast<int>(n), d, tax});
  }
  taxes.reset();
  if (filter.read_tax) program.channels().Close(kDocumentTaxFileChannel);
  return result;
}

}  // namespace compras
