/*
 * One set of tests, Passes, decides for every caller here, and takes the supplier check as a
 * callable. DocumentPasses supplies a read of the supplier's record, while ScanDocuments and
 * DocumentsRead look the number up in SupplierStatuses, a table filled before the first document
 * is read. ScanDocuments then hands on documents one after the other with the progress;
 * DocumentsRead::Read works block by block and passes the block's index along, so that a caller
 * can collect each block apart and join them in order.
 */
#include "queries/document_scan.h"

#include <cstddef>
#include <cstring>
#include <string_view>
#include <vector>

#include "common/colors.h"
#include "common/data_files.h"
#include "common/file_set.h"
#include "common/messages.h"
#include "common/numeric_value.h"
#include "common/progress_scan.h"

namespace compras {

namespace {

constexpr int kProgressCol = 70;

}  // namespace

int ReceivingWarehouse(const PurchaseDocument& document) {
  const char c = document.receiving_warehouse.ch();
  return static_cast<int>(NumericValue(std::string_view(&c, 1)));
}

namespace {

// The filter's tests; `in_use(n)` tells whether supplier n is in use.
template <class InUse>
bool Passes(const DocumentFilter& f, const PurchaseDocument& d, InUse&& in_use) {
  if (!d.IsRegistered()) return false;
  if (d.document_type.ch() != f.type) return false;
  const int warehouse = ReceivingWarehouse(d);
  // Tested even when the filter's warehouse is 0: that 0 means warehouses 1 to 9, so a document
  // whose character reads as 0 is in no list.
  if (warehouse < 1 || warehouse > 9) return false;
  if (f.warehouse != 0 && warehouse != f.warehouse) return false;
  const int supplier = d.supplier_number.get();
  // The range comes before in_use because SupplierStatuses knows the numbers of the filter's range
  // and no others.
  if (supplier < f.supplier_first || supplier > f.supplier_last) return false;
  if (!in_use(supplier)) return false;
  const std::string_view date = d.invoice_date.view();
  if (date < std::string_view(f.date_from)) return false;
  // The open bound is exactly six blanks. An empty date_to would be compared like a date and let
  // no written date through.
  return f.date_to == "      " || date <= std::string_view(f.date_to);
}

}  // namespace

// The status of suppliers first..last, read once in blocks: the scan of
// thousands of documents asks it for each document that has come so far.
class DocumentsRead::SupplierStatuses {
 public:
  SupplierStatuses(SystemProgram& program, int first, int last) : first_(first) {
    if (last < first || first < 1) return;
    statuses_.reserve(static_cast<std::size_t>(last - first + 1));
    RecordFile::Scan scan(program.channels()[kSupplierFileChannel], static_cast<std::uint64_t>(first),
                          static_cast<std::uint64_t>(last));
    // Entry i belongs to supplier first + i. If the scan ends early the table is shorter, and
    // InUse answers false for the numbers beyond it.
    for (auto bytes = scan.Next(); !bytes.empty(); bytes = scan.Next()) statuses_.push_back(bytes[0]);
  }
  bool InUse(int n) const {
    // For first_ 5, supplier 7 is entry 2. A number below first_ wraps to a huge index here, and
    // the test of n against first_ rejects it.
    const auto i = static_cast<std::size_t>(n - first_);
    return n >= first_ && i < statuses_.size() && statuses_[i] != kFreeSlotMark;
  }

 private:
  int first_;
  std::vector<std::uint8_t> statuses_;
};

DocumentsRead::DocumentsRead(SystemProgram& program, int last, const DocumentFilter& filter)
    : filter_(filter),
      count_(static_cast<std::uint64_t>(last)),
      statuses_(std::make_unique<const SupplierStatuses>(program, filter.supplier_first, filter.supplier_last)),
      documents_(program.channels()[kPurchaseDocumentFileChannel], count_) {}

// Defined here, where SupplierStatuses is complete: the unique_ptr cannot delete the type that the
// header merely declares.
DocumentsRead::~DocumentsRead() = default;

std::size_t DocumentsRead::blocks() const { return static_cast<std::size_t>(documents_.block_count()); }

namespace {

// The bytes of a document that the lists built side by side look at.
constexpr std::size_t kHeadEnd = offsetof(PurchaseDocument, exchange_rate);
constexpr std::size_t kKindBegin = offsetof(PurchaseDocument, document_type);

}  // namespace

void DocumentsRead::Read(const Passing& passing) {
  documents_.LoadAll([&](std::uint64_t first, std::span<const std::uint8_t> records) {
    const std::size_t block = static_cast<std::size_t>(documents_.BlockOf(first));
    // One object per block, zeroed once. The copies below overwrite the same two ranges for each
    // record, so the lines between them stay zero; `passing` must copy what it keeps, as the next
    // record replaces it.
    PurchaseDocument document{};
    auto* to = reinterpret_cast<std::uint8_t*>(&document);
    const std::size_t count = records.size() / sizeof(PurchaseDocument);
    for (std::size_t k = 0; k < count; ++k) {
      const std::uint8_t* bytes = records.data() + k * sizeof(PurchaseDocument);
      std::memcpy(to, bytes, kHeadEnd);
      std::memcpy(to + kKindBegin, bytes + kKindBegin, sizeof(PurchaseDocument) - kKindBegin);
      if (Passes(filter_, document, [&](int supplier) { return statuses_->InUse(supplier); })) {
        passing(block, first + k, document);
      }
    }
  });
}

bool DocumentPasses(SystemProgram& program, const DocumentFilter& f, const PurchaseDocument& d) {
  return Passes(f, d, [&](int supplier) { return ReadSupplier(program, supplier).InUse(); });
}

void ScanDocuments(SystemProgram& program, int last, const DocumentFilter& filter,
                   const std::function<void(const PurchaseDocument&, int number)>& kept) {
  // Without this return a negative `last` would become a huge unsigned count.
  if (last <= 0) return;
  const auto count = static_cast<std::uint64_t>(last);
  const DocumentsRead::SupplierStatuses suppliers(program, filter.supplier_first, filter.supplier_last);
  ScanWithProgress<PurchaseDocument>(program, kPurchaseDocumentFileChannel, count, count,
                                     {kStatusRow, kProgressCol, "###.##%", kMessage},
                                     [&](std::uint64_t n, const PurchaseDocument& document) {
                                       if (Passes(filter, document, [&](int s) { return suppliers.InUse(s); })) {
                                         kept(document, static_cast<int>(n));
                                       }
                                       return true;
                                     });
  program.screen().SetAttr(kNormal);
}

}  // namespace compras
