#include "reports/document_scan.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "common/data_files.h"
#include "common/file_set.h"
#include "common/print_helpers.h"
#include "common/progress_figure.h"
#include "common/record_copy.h"
#include "common/records/document_tax_record.h"
#include "common/screen_frame.h"
#include "reports/walk_hand_on.h"

namespace compras {

namespace {

// A document taken: its number - 1 and its tax.
struct DocumentPass {
  std::uint32_t entry;
  double tax;
};

// The documents of one block that were taken, and the first of the block
// that passed the dates (none: the largest number).
struct PartPasses {
  std::vector<DocumentPass> taken;
  std::uint64_t first_past_dates = std::numeric_limits<std::uint64_t>::max();
};

const PurchaseDocument& DocumentAt(const RecordCopy& documents, std::uint64_t n) {
  return *reinterpret_cast<const PurchaseDocument*>(documents.RecordIfRead(n).data());
}

// The progress figure of the scan, which keeps the document it stands at
// (the one whose pause check comes next).
class ScanProgress {
 public:
  ScanProgress(Screen& screen, std::uint64_t last)
      : figure_(screen, kPrintProgressRow, kPrintProgressCol, "###.##%", kFace, last) {}
  void Show(std::uint64_t n) {
    at_ = n;
    figure_.Show(n);
  }
  std::uint64_t at() const { return at_; }

 private:
  ProgressFigure figure_;
  std::uint64_t at_ = 0;
};

}  // namespace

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
                                 const std::function<void(const ScannedDocument&)>& take,
                                 const std::function<void(std::size_t)>& expect) {
  DocumentScanResult result;
  const int last_number = LastDocumentNumber(program);
  if (last_number < 1) return result;
  const auto last = static_cast<std::uint64_t>(last_number);
  Screen& screen = program.screen();
  PreparePrintProgress(screen);
  ScanProgress progress(screen, last);
  result.documents = std::make_unique<RecordCopy>(program.channels()[kPurchaseDocumentFileChannel], last);
  RecordCopy& documents = *result.documents;

  // The status, dates and kind tested on each block as soon as it is read,
  // while it is fresh in the processor's cache, the blocks side by side.
  std::vector<PartPasses> found(static_cast<std::size_t>(documents.block_count()));
  documents.LoadAll([&](std::uint64_t first, std::span<const std::uint8_t> records) {
    PartPasses& block = found[static_cast<std::size_t>(documents.BlockOf(first))];
    const std::size_t width = documents.width();
    const std::size_t count = records.size() / width;
    for (std::size_t k = 0; k < count; ++k) {
      const auto& d = *reinterpret_cast<const PurchaseDocument*>(records.data() + k * width);
      if (!filter.PassesDates(d)) continue;
      const std::uint64_t n = first + k;
      block.first_past_dates = std::min(block.first_past_dates, n);
      if (filter.PassesKind(d)) block.taken.push_back(DocumentPass{static_cast<std::uint32_t>(n - 1), 0.0});
    }
  });
  // The tax of those, after the documents (as their locks are tested).
  std::optional<RecordCopy> taxes;
  if (filter.read_tax) {
    taxes.emplace(OpenDocumentTaxFile(program), last);
    taxes->LoadAll();
  }
  std::vector<std::vector<DocumentPass>> taken;
  taken.reserve(found.size());
  std::uint64_t first_past_dates = std::numeric_limits<std::uint64_t>::max();
  std::size_t taken_count = 0;
  for (PartPasses& block : found) {
    first_past_dates = std::min(first_past_dates, block.first_past_dates);
    std::size_t kept = 0;
    for (DocumentPass pass : block.taken) {
      if (taxes) pass.tax = taxes->Get<DocumentTaxRecord>(std::uint64_t{pass.entry} + 1).vat.get();
      if (filter.PassesTax(pass.tax)) block.taken[kept++] = pass;
    }
    block.taken.resize(kept);
    taken_count += block.taken.size();
    taken.push_back(std::move(block.taken));
  }
  if (expect) expect(taken_count);

  // In order: the progress and the pause after each document, then the
  // document to the report when it was taken.
  const WalkEnd end = HandOnInIndexOrder(
      program.ws(), progress, last, taken,
      [&](const DocumentPass& pass) {
        const std::uint64_t n = std::uint64_t{pass.entry} + 1;
        take(ScannedDocument{static_cast<int>(n), DocumentAt(documents, n), pass.tax});
      },
      [&](const DocumentPass& pass) { documents.Prefetch(std::uint64_t{pass.entry} + 1); });
  result.cancelled = end == WalkEnd::kCancelled;
  // A cancel at document n leaves it and those after it unread.
  const std::uint64_t examined = result.cancelled ? progress.at() - 1 : last;
  result.passed_dates = first_past_dates <= examined;
  taxes.reset();
  if (filter.read_tax) program.channels().Close(kDocumentTaxFileChannel);
  return result;
}

}  // namespace compras
