// The scan of the purchase document file behind the document lists (the
// document index "096" and the supplier documents "094"): documents 1 to the
// last document number, read in order without locks, the progress shown as
// they are read, and the one test that decides which of them a list takes.
#ifndef COMPRAS_QUERIES_DOCUMENT_SCAN_H_
#define COMPRAS_QUERIES_DOCUMENT_SCAN_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/colors.h"
#include "common/messages.h"
#include "common/progress_figure.h"
#include "common/record_copy.h"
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

// Documents 1 to `last` read for a list built from many of them: the
// suppliers' statuses once, then the documents in order, a block of about
// 1 MiB at a time with the locks of each block tested once, as
// ScanDocuments reads them; readers read the blocks side by side, and each
// block is tested against the filter by the thread that read it, while its
// bytes are fresh.
class DocumentsRead {
 public:
  // REQUIRES: the document (13) and supplier (14) files are open; last >= 1.
  DocumentsRead(SystemProgram& program, int last, const DocumentFilter& filter);
  ~DocumentsRead();
  DocumentsRead(const DocumentsRead&) = delete;
  DocumentsRead& operator=(const DocumentsRead&) = delete;

  std::uint64_t count() const { return count_; }
  // The blocks the documents are read in, 0 to blocks() - 1 in their order.
  std::size_t blocks() const;

  // A document that passes, as `Read` hands it on: its head and its kind
  // (positions 1 to 95: status, invoice, date, supplier, class amounts; 692
  // to 699: type, transfer mark, warehouses, marker); its lines are zero
  // bytes, since a pass over thousands of documents brings only these bytes
  // from memory.
  using Passing = std::function<void(std::size_t block, std::uint64_t number, const PurchaseDocument& document)>;
  // Reads the documents, calling `passing` for each one that passes, in
  // number order within its block, in the thread that read the block.
  void Read(const Passing& passing);

  // The statuses of the filter's suppliers, read once in blocks.
  class SupplierStatuses;

 private:
  DocumentFilter filter_;
  std::uint64_t count_;
  std::unique_ptr<const SupplierStatuses> statuses_;
  RecordCopy documents_;
};

// ScanDocuments with the work on each document that passes done side by
// side: the documents read as DocumentsRead reads them, `make(document,
// number)` called for each that passes by the thread that read it (it
// touches nothing but what it returns: no file, no screen; of the document
// it has what DocumentsRead hands on), then, in number order, the figure of
// each document shown as ScanDocuments shows it and `take(result)` called
// for each that passed. What the caller gets is the same however the
// blocks were shared out. The colour is left at 7 on 0.
template <class Make, class Take>
void ScanDocumentsInParts(SystemProgram& program, int last, const DocumentFilter& filter, Make&& make, Take&& take) {
  if (last <= 0) return;
  using Made = std::invoke_result_t<Make&, const PurchaseDocument&, int>;
  std::vector<std::vector<std::pair<std::uint64_t, Made>>> made;
  std::uint64_t count = 0;
  {
    DocumentsRead documents(program, last, filter);
    count = documents.count();
    made.resize(documents.blocks());
    documents.Read([&](std::size_t block, std::uint64_t number, const PurchaseDocument& document) {
      made[block].emplace_back(number, make(document, static_cast<int>(number)));
    });
  }
  ProgressFigure progress(program.screen(), kStatusRow, 70, "###.##%", kMessage, count);
  std::uint64_t shown = 0;
  for (auto& block : made) {
    for (auto& [number, result] : block) {
      while (shown < number) progress.Show(++shown);
      take(std::move(result));
    }
  }
  while (shown < count) progress.Show(++shown);
  program.screen().SetAttr(kNormal);
}

}  // namespace compras

#endif  // COMPRAS_QUERIES_DOCUMENT_SCAN_H_
