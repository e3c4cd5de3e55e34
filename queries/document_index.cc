#include "queries/document_index.h"

#include <cstring>
#include <string_view>
#include <utility>

#include "common/amount_classes.h"
#include "common/colors.h"
#include "common/data_files.h"
#include "common/messages.h"
#include "common/numeric_value.h"
#include "common/progress_figure.h"
#include "common/records/purchase_document.h"
#include "platform/files.h"

namespace compras {

namespace {

constexpr int kProgressCol = 70;
constexpr std::size_t kClassNamesWidth = 10;
const SortMessages kSortMessages{"", kSortErrorTextVerifique, true};

// The receiving warehouse of a document as a number: its character read as a
// typed number, so a blank, a letter or "0" give 0.
int WarehouseOf(const PurchaseDocument& document) {
  const char c = document.receiving_warehouse.ch();
  return static_cast<int>(NumericValue(std::string_view(&c, 1)));
}

// Whether document `d` enters the index, in the order the build tests it;
// the supplier record is read only for a document that passed the rest.
bool DocumentPasses(SystemProgram& program, const DocumentSelection& s, const PurchaseDocument& d) {
  if (!d.IsRegistered()) return false;
  if (d.document_type.ch() != s.type) return false;
  const int warehouse = WarehouseOf(d);
  if (warehouse < 1) return false;
  if (s.warehouse != 0 && warehouse != s.warehouse) return false;
  const int supplier = d.supplier_number.get();
  if (supplier < 1 || supplier > s.supplier_capacity) return false;
  if (!ReadSupplier(program, supplier).InUse()) return false;
  const std::string_view date = d.invoice_date.view();
  if (date < std::string_view(s.date_from)) return false;
  if (s.date_to != "      " && date > std::string_view(s.date_to)) return false;
  return true;
}

}  // namespace

RecordFile& OpenDocumentIndex(SystemProgram& program) {
  return OpenWorkFile(program, kDocumentIndexSpec, sizeof(DocumentIndexEntry));
}

DocumentIndexBuild BuildDocumentIndex(SystemProgram& program, const DocumentSelection& selection) {
  DocumentIndexBuild build(program, kDocumentIndexSpec);
  const std::uint64_t last = selection.last_document > 0 ? static_cast<std::uint64_t>(selection.last_document) : 0;
  if (last == 0) return build;
  Screen& screen = program.screen();
  ProgressFigure progress(screen, kStatusRow, kProgressCol, "###.##%", kMessage, last);
  AmountClassNames class_names(program);
  RecordFile::Scan scan(program.channels()[kPurchaseDocumentFileChannel], 1, last);
  for (auto bytes = scan.Next(); !bytes.empty(); bytes = scan.Next()) {
    PurchaseDocument document;
    std::memcpy(&document, bytes.data(), sizeof document);
    progress.Show(scan.record_number());
    if (!DocumentPasses(program, selection, document)) continue;
    DocumentIndexEntry entry;
    entry.supplier_number = document.supplier_number;
    entry.invoice_number = document.invoice_number;
    entry.date = document.invoice_date;
    entry.document_type = document.document_type;
    entry.warehouse = document.receiving_warehouse;
    entry.amount.set(document.Subtotal());
    entry.class_names.Set(class_names.Of(document.class_amounts, kClassNamesWidth));
    entry.document_number.set(static_cast<int>(scan.record_number()));
    entry.marker.set(0);
    build.Add(entry);
  }
  screen.SetAttr(kNormal);
  return build;
}

WorkList<DocumentIndexEntry> SortDocumentIndex(DocumentIndexBuild&& build) {
  return std::move(build).Sort(kSortMessages);
}

}  // namespace compras
