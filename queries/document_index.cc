/*
 * Turns a selection into a sorted work file in two stages. The build scans the documents through a
 * filter and converts each one that passes into an index record; the sort then consumes that build
 * and returns the list. Both ways of scanning share one conversion, so a change to the record's
 * contents is made in one place.
 */
#include "queries/document_index.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "common/amount_class_names.h"
#include "common/records/purchase_document.h"
#include "queries/document_scan.h"

namespace compras {

namespace {

// Must match the Text<10> class_names field of the record; "FERRETERIA GRAL" is cut to
// "FERRETERIA".
constexpr std::size_t kClassNamesWidth = 10;
const SortMessages kSortMessages{"", kSortErrorTextVerifique, true};

}  // namespace

RecordFile& OpenDocumentIndex(SystemProgram& program) {
  return OpenWorkFile(program, kDocumentIndexFile, sizeof(DocumentIndexEntry));
}

DocumentIndexBuild BuildDocumentIndex(SystemProgram& program, const DocumentSelection& selection, bool side_by_side) {
  // The index of tens of thousands of documents is written in one write.
  DocumentIndexBuild build(program, kDocumentIndexFile, WorkFileWrites::kAtTheSort);
  // Leaving here also keeps a negative number away from the unsigned cast below, which would make
  // it a huge reservation.
  if (selection.last_document <= 0) return build;
  build.Reserve(static_cast<std::uint64_t>(selection.last_document));
  const DocumentFilter filter{.type = selection.type,
                              .warehouse = selection.warehouse,
                              .supplier_first = 1,
                              .supplier_last = selection.supplier_capacity,
                              .date_from = selection.date_from,
                              .date_to = selection.date_to};
  // The ten class names, read before the records are made side by side: no
  // program of the system writes the category file.
  SubcategoryNames read_names(program);
  // These are views, not copies, so the names behind them must stay alive until the scan is done.
  std::array<std::string_view, kSubcategoryCount> class_names;
  for (int k = 1; k <= kSubcategoryCount; ++k) class_names[static_cast<std::size_t>(k - 1)] = read_names.Name(k);
  // May run on several threads at once: it only reads the captured names and fills a local entry.
  // Adding to the build is left to the callers' lambdas and must not move in here.
  auto make = [&](const PurchaseDocument& document, int number) {
    DocumentIndexEntry entry;
    entry.supplier_number = document.supplier_number;
    entry.invoice_number = document.invoice_number;
    entry.date = document.invoice_date;
    entry.document_type = document.document_type;
    entry.warehouse = document.receiving_warehouse;
    entry.amount.set(document.Subtotal());
    entry.class_names.Set(AmountClassNames(
        document.class_amounts, [&](int k) { return class_names[static_cast<std::size_t>(k - 1)]; },
        kClassNamesWidth));
    entry.document_number.set(number);
    entry.marker.set(0);
    return entry;
  };
  if (side_by_side) {
    ScanDocumentsInParts(program, selection.last_document, filter, make,
                         [&](const DocumentIndexEntry& entry) { build.Add(entry); });
  } else {
    ScanDocuments(program, selection.last_document, filter,
                  [&](const PurchaseDocument& document, int number) { build.Add(make(document, number)); });
  }
  return build;
}

WorkList<DocumentIndexEntry> SortDocumentIndex(DocumentIndexBuild&& build, DocumentIndexUse use) {
  if (use == DocumentIndexUse::kReadOnce) return std::move(build).SortInMemory(kSortMessages);
  return std::move(build).Sort(kSortMessages);
}

}  // namespace compras
