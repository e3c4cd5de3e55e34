#include "queries/document_index.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "common/amount_class_names.h"
#include "common/records/purchase_document.h"
#include "queries/document_scan.h"

namespace compras {

namespace {

constexpr std::size_t kClassNamesWidth = 10;
const SortMessages kSortMessages{"", kSortErrorTextVerifique, true};

}  // namespace

RecordFile& OpenDocumentIndex(SystemProgram& program) {
  return OpenWorkFile(program, kDocumentIndexSpec, sizeof(DocumentIndexEntry));
}

DocumentIndexBuild BuildDocumentIndex(SystemProgram& program, const DocumentSelection& selection) {
  // The index of tens of thousands of documents is written in one write.
  DocumentIndexBuild build(program, kDocumentIndexSpec, WorkFileWrites::kAtTheSort);
  const DocumentFilter filter{.type = selection.type,
                              .warehouse = selection.warehouse,
                              .supplier_first = 1,
                              .supplier_last = selection.supplier_capacity,
                              .date_from = selection.date_from,
                              .date_to = selection.date_to};
  build.Reserve(static_cast<std::uint64_t>(std::max(selection.last_document, 0)));
  SubcategoryNames class_names(program);
  ScanDocuments(program, selection.last_document, filter, [&](const PurchaseDocument& document, int number) {
    DocumentIndexEntry entry;
    entry.supplier_number = document.supplier_number;
    entry.invoice_number = document.invoice_number;
    entry.date = document.invoice_date;
    entry.document_type = document.document_type;
    entry.warehouse = document.receiving_warehouse;
    entry.amount.set(document.Subtotal());
    entry.class_names.Set(AmountClassNames(document.class_amounts, class_names, kClassNamesWidth));
    entry.document_number.set(number);
    entry.marker.set(0);
    build.Add(entry);
  });
  return build;
}

WorkList<DocumentIndexEntry> SortDocumentIndex(DocumentIndexBuild&& build, DocumentIndexUse use) {
  if (use == DocumentIndexUse::kReadOnce) return std::move(build).SortInMemory(kSortMessages);
  return std::move(build).Sort(kSortMessages);
}

}  // namespace compras
