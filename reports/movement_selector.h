// Which stock movement a report takes: the one test of a movement, with its
// item and its document as the caller sees them, against what the selection
// chose (MovementFilter). The walks of the movement indexes and the lists of
// the purchases-by-item query all ask it; a caller that needs one more
// check makes it after this one.
//
// A movement passes when all of these hold:
//   - its status is not free (255) and its line is registered ("C");
//   - its date lies in the dates (MovementFilter::DateInRange);
//   - the numeric value of its warehouse character (0 for one that is not a
//     digit) is the chosen warehouse;
//   - its type letter is the chosen type;
//   - its item record lies in the item range, both ends inclusive (unless
//     the filter tests no range);
//   - when a selection 1 to 18 is chosen, the item's flag of that selection
//     is "1";
//   - its document number lies in 1 to the last document, that document is
//     registered (status code 0) and, when a supplier is chosen, names it.
//
// The tests go from the cheapest to the dearest: the movement's own bytes
// first, then its item, then its document. The item's flags and the
// document are asked of the caller (`flags_of`, `document_of`) only for a
// movement that passed every test before them, so a caller that reads them
// from a file reads them for such movements only. A caller that reads a
// movement's item before anything else (the purchases-by-item query reads
// each movement's item record to know its record number) may ask the three
// groups of tests in the order of its reads: the answer is the same.
// Everything is inline: a walk over a million movements pays no call.
#ifndef COMPRAS_REPORTS_MOVEMENT_SELECTOR_H_
#define COMPRAS_REPORTS_MOVEMENT_SELECTOR_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "common/records/fields.h"
#include "common/records/item_accumulators.h"
#include "common/records/stock_movement.h"
#include "common/records/warehouse.h"
#include "reports/report_selection.h"

namespace compras {

// A date "aammdd" (six bytes) as a number that orders as its text does.
inline std::uint64_t MovementDateKey(const char* date) {
  if constexpr (std::endian::native == std::endian::little) {
    std::uint32_t high;
    std::uint16_t low;
    std::memcpy(&high, date, sizeof(high));
    std::memcpy(&low, date + sizeof(high), sizeof(low));
    return (std::uint64_t{__builtin_bswap32(high)} << 16) | __builtin_bswap16(low);
  } else {
    std::uint64_t key = 0;
    for (int i = 0; i < 6; ++i) key = (key << 8) | static_cast<std::uint8_t>(date[i]);
    return key;
  }
}

// The date test of a filter (MovementFilter::DateInRange) on date keys.
// The bounds may be texts of any length: they compare with a movement's six
// characters as texts do.
class MovementDateRange {
 public:
  explicit MovementDateRange(const MovementFilter& filter);
  // `date`: six bytes.
  bool Contains(const char* date) const {
    const std::int64_t key = static_cast<std::int64_t>(MovementDateKey(date));
    return key >= from_ && (open_ || key <= to_);
  }

 private:
  std::int64_t from_, to_;  // both inclusive; to_ is -1 when no date is as low
  bool open_;
};

// Fields read in place from the bytes of a record as the walk's copies hold
// them.
namespace record_bytes {
inline int Int16At(const std::uint8_t* at) {
  Int16 v;
  std::memcpy(&v, at, sizeof(v));
  return static_cast<int>(v.get());
}
inline double DoubleAt(const std::uint8_t* at) {
  MbfDouble v;
  std::memcpy(&v, at, sizeof(v));
  return v.get();
}
inline std::string_view TextAt(const std::uint8_t* bytes, std::size_t offset, std::size_t width) {
  return std::string_view(reinterpret_cast<const char*>(bytes) + offset, width);
}
}  // namespace record_bytes

// A movement's document as the test needs it.
struct MovementDocument {
  bool registered = false;  // status code 0
  int supplier = 0;         // the stored supplier number
};

class MovementSelector {
 public:
  // `last_document`: the last document number of the run (documents above
  // it are not taken).
  MovementSelector(const MovementFilter& filter, std::uint64_t last_document)
      : dates_(filter),
        warehouse_(filter.warehouse),
        movement_type_(filter.movement_type),
        selection_(SelectsByFlags(filter) ? filter.selection : 0),
        supplier_(filter.supplier),
        item_from_(filter.test_item_range ? filter.item_from_record : 0),
        item_to_(filter.test_item_range ? filter.item_to_record : UINT64_MAX),
        last_document_(last_document) {}

  // Whether a selection is chosen: only then are the item's flags asked for.
  static bool SelectsByFlags(const MovementFilter& filter) {
    return filter.selection >= 1 && filter.selection <= kFlaggedSelectionCount;
  }
  bool by_selection() const { return selection_ != 0; }

  // The whole test of the movement `m` (the bytes of a StockMovement) whose
  // item is item record `item_record`. `flags_of()` gives the item's 18
  // selection flags (anything indexed from 0 whose characters compare with
  // '1'); `document_of(n)` gives document n as a MovementDocument.
  template <class FlagsOf, class DocumentOf>
  bool Passes(const std::uint8_t* m, std::uint64_t item_record, FlagsOf&& flags_of,
              DocumentOf&& document_of) const {
    return MovementPasses(m) && ItemPasses(item_record, flags_of) && DocumentPasses(DocumentNumber(m), document_of);
  }

  // The tests of the movement's own bytes: status, line, date, warehouse,
  // type.
  bool MovementPasses(const std::uint8_t* m) const {
    if (m[offsetof(StockMovement, status)] == kFreeSlotMark) return false;
    if (m[offsetof(StockMovement, line_status)] != kRegisteredLine) return false;
    if (!dates_.Contains(reinterpret_cast<const char*>(m) + offsetof(StockMovement, date))) return false;
    if (WarehouseFromDigit(static_cast<char>(m[offsetof(StockMovement, warehouse)])).value_or(0) != warehouse_) {
      return false;
    }
    return static_cast<char>(m[offsetof(StockMovement, movement_type)]) == movement_type_;
  }
  // The tests of the item: its record in the range, its selection flag.
  template <class FlagsOf>
  bool ItemPasses(std::uint64_t item_record, FlagsOf&& flags_of) const {
    if (item_record < item_from_ || item_record > item_to_) return false;
    return selection_ == 0 || flags_of()[static_cast<std::size_t>(selection_ - 1)] == '1';
  }
  // The tests of the document: its number, its status, its supplier.
  template <class DocumentOf>
  bool DocumentPasses(int document, DocumentOf&& document_of) const {
    if (document < 1 || static_cast<std::uint64_t>(document) > last_document_) return false;
    const MovementDocument d = document_of(document);
    return d.registered && (supplier_ == 0 || d.supplier == supplier_);
  }

  // The document number of the movement `m`.
  static int DocumentNumber(const std::uint8_t* m) {
    return record_bytes::Int16At(m + offsetof(StockMovement, document_number));
  }

 private:
  MovementDateRange dates_;
  int warehouse_;
  char movement_type_;
  int selection_;  // 0: none chosen
  int supplier_;
  std::uint64_t item_from_, item_to_;
  std::uint64_t last_document_;
};

}  // namespace compras

#endif  // COMPRAS_REPORTS_MOVEMENT_SELECTOR_H_
