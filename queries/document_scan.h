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
#include "common/work_parts.h"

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
// 1 MiB at a time with the locks of each block tested once (readers read
// the blocks side by side), as ScanDocuments reads them. What was read is
// then only looked at: parts may ask it side by side.
class DocumentsRead {
 public:
  // REQUIRES: the document (13) and supplier (14) files are open; last >= 1.
  DocumentsRead(SystemProgram& program, int last, const DocumentFilter& filter);
  ~DocumentsRead();
  DocumentsRead(const DocumentsRead&) = delete;
  DocumentsRead& operator=(const DocumentsRead&) = delete;

  std::uint64_t count() const { return count_; }
  // Whether document n (1 to count) passes the filter; when it does, its
  // head and its kind are copied to `out` (positions 1 to 95: status,
  // invoice, date, supplier, class amounts; 692 to 699: type, transfer
  // mark, warehouses, marker). The rest of `out` is left as it was: a
  // pass over thousands of documents brings only these bytes from memory.
  bool Passing(std::uint64_t n, PurchaseDocument& out) const;

  // The statuses of the filter's suppliers, read once in blocks.
  class SupplierStatuses;

 private:
  DocumentFilter filter_;
  std::uint64_t count_;
  std::unique_ptr<const SupplierStatuses> statuses_;
  RecordCopy documents_;
};

// The documents of 1 to this many make a part of their own (a document's
// test and its index record cost far more than a movement's).
inline constexpr std::uint64_t kDocumentsPerPart = 4096;

// ScanDocuments with the work on each document that passes done in parts
// side by side: the documents read as DocumentsRead reads them,
// `make(document, number)` called in the parts for each that passes (it
// touches nothing but what it returns: no file, no screen; of the document
// it has the head and the kind that DocumentsRead::Passing copies, its
// lines are zero bytes), then, in number
// order, the figure of each document shown as ScanDocuments shows it and
// `take(result)` called for each that passed. What the caller gets is the
// same whatever the number of parts (`parts` 0: as many as the count
// wants). The colour is left at 7 on 0.
template <class Make, class Take>
void ScanDocumentsInParts(SystemProgram& program, int last, const DocumentFilter& filter, Make&& make, Take&& take,
                          int parts = 0) {
  if (last <= 0) return;
  using Made = std::invoke_result_t<Make&, const PurchaseDocument&, int>;
  const DocumentsRead documents(program, last, filter);
  const std::uint64_t count = documents.count();
  if (parts <= 0) parts = WorkParts(count, kDocumentsPerPart);
  std::vector<std::vector<std::pair<std::uint64_t, Made>>> made(static_cast<std::size_t>(parts));
  RunInParts(parts, count, [&](int part, std::uint64_t begin, std::uint64_t end) {
    auto& out = made[static_cast<std::size_t>(part)];
    out.reserve(end - begin);
    PurchaseDocument document{};
    for (std::uint64_t r = begin; r < end; ++r) {
      if (documents.Passing(r + 1, document)) out.emplace_back(r + 1, make(document, static_cast<int>(r + 1)));
    }
  });
  ProgressFigure progress(program.screen(), kStatusRow, 70, "###.##%", kMessage, count);
  std::uint64_t shown = 0;
  for (auto& part : made) {
    for (auto& [number, result] : part) {
      while (shown < number) progress.Show(++shown);
      take(std::move(result));
    }
  }
  while (shown < count) progress.Show(++shown);
  program.screen().SetAttr(kNormal);
}

}  // namespace compras

#endif  // COMPRAS_QUERIES_DOCUMENT_SCAN_H_
