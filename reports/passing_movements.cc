/*
 * Finds the stock movements that pass a report's filter, working in parts side by side, and
 * gathers the item, document and supplier values that go with them. ReadWhatTheMovementsNeed comes
 * first: it loads the record blocks that the later steps look at through RecordIfRead. A PassMaker
 * built after that condenses the loaded documents into a table, and the Find functions walk the
 * movements against it. Each part fills a list of its own, so the walk needs no locks, and within
 * a list the movements keep their order.
 */
#include "reports/passing_movements.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "common/money.h"
#include "common/records/fields.h"
#include "common/records/item_record.h"
#include "common/records/purchase_document.h"
#include "common/records/supplier_record.h"
#include "common/work_parts.h"
#include "platform/cp437.h"
#include "reports/movement_selector.h"

namespace compras {

namespace {

using record_bytes::DoubleAt;
using record_bytes::Int16At;
using record_bytes::TextAt;

constexpr std::string_view kMissingSupplier = "El proveedor no existe";
// This text goes through _cp for its "ú"; the one above is plain ASCII and has the same bytes in
// code page 437.
constexpr std::string_view kBadSupplierNumber = "Número de proveedor invalido"_cp;

// The item index holds the movements of an item together: each part of a
// pass keeps the item of the movement before.
class LastItem {
 public:
  // Looks up the initial code at once so that code_ and record_ agree before the first comparison
  // in RecordOf.
  explicit LastItem(const ItemDimensions& dims) : dims_(dims) {
    record_ = ItemFileRecordOf(dims_, std::string_view(code_, sizeof(code_)));
  }
  // Repeats the lookup when the code differs from the one before: the codes A, A, B cost two
  // lookups. The object changes as it is used, so each part must have its own.
  std::uint64_t RecordOf(const char* code) {
    if (std::memcmp(code, code_, sizeof(code_)) != 0) {
      std::memcpy(code_, code, sizeof(code_));
      record_ = ItemFileRecordOf(dims_, std::string_view(code, sizeof(code_)));
    }
    return record_;
  }

 private:
  const ItemDimensions& dims_;
  char code_[sizeof(StockMovement::item_code)] = {};
  std::uint64_t record_ = 0;
};

// The result points into the movement's bytes and has no terminator: use it with the field's fixed
// size.
const char* CodeOf(const std::uint8_t* m) {
  return reinterpret_cast<const char*>(m) + offsetof(StockMovement, item_code);
}
const char* DateOf(const std::uint8_t* m) { return reinterpret_cast<const char*>(m) + offsetof(StockMovement, date); }

// Marks, in parts side by side, the blocks of `copy` that `number_of(m,
// last_item)` names for the movements that pass the selector's tests of
// their own bytes (none when the copy has been read whole): only of those
// does the walk ask for the item's flags and the document.
template <class NumberOf>
std::vector<std::uint8_t> MarkedBlocks(RecordCopy& copy, const LaidOutMovements& laid, const ItemDimensions& dims,
                                       const MovementSelector& selector, int parts, NumberOf&& number_of) {
  if (copy.blocks_read() == copy.block_count()) return {};
  // One slot for each part, written once when the part is done; the parts share nothing they write
  // to.
  std::vector<std::vector<std::uint8_t>> of_parts(static_cast<std::size_t>(parts));
  RunInParts(parts, laid.count, [&](int part, std::uint64_t begin, std::uint64_t end) {
    std::vector<std::uint8_t> blocks(static_cast<std::size_t>(copy.block_count()), 0);
    LastItem last(dims);
    for (std::uint64_t k = begin; k < end; ++k) {
      const std::uint8_t* m = laid.movement(k);
      if (!selector.MovementPasses(m)) continue;
      const std::int64_t n = number_of(m, last);
      // A number outside 1 to the last record names no block. Without this test it would index
      // past the end of the marks.
      if (n >= 1 && static_cast<std::uint64_t>(n) <= copy.last()) {
        blocks[static_cast<std::size_t>(copy.BlockOf(static_cast<std::uint64_t>(n)))] = 1;
      }
    }
    of_parts[static_cast<std::size_t>(part)] = std::move(blocks);
  });
  std::vector<std::uint8_t> blocks(static_cast<std::size_t>(copy.block_count()), 0);
  for (const std::vector<std::uint8_t>& b : of_parts) {
    // Several parts may need the same block, so the marks are merged with OR: 0 1 1 0 and 0 0 1 1
    // give 0 1 1 1.
    for (std::size_t k = 0; k < blocks.size(); ++k) blocks[k] |= b[k];
  }
  return blocks;
}

}  // namespace

void ReadWhatTheMovementsNeed(MovementRunFiles& files, const ItemDimensions& dims, const MovementFilter& filter,
                              const LaidOutMovements& laid, int parts) {
  // The same selector type serves here and in the final walk, so the blocks are marked by the
  // tests on a movement's own bytes that the filter sets.
  const MovementSelector selector(filter, static_cast<std::uint64_t>(files.last_document()));
  const std::vector<std::uint8_t> document_blocks =
      MarkedBlocks(files.documents(), laid, dims, selector, parts,
                   [](const std::uint8_t* m, LastItem&) -> std::int64_t { return MovementSelector::DocumentNumber(m); });
  // Holds pointers to the block marks, not the marks themselves. Items and suppliers are given no
  // marks.
  std::vector<RecordCopy::Wanted> wanted = {
      {&files.documents(), &document_blocks}, {&files.items(), nullptr}, {&files.suppliers(), nullptr}};
  // The blocks of the accumulator slices that hold the items of the dates.
  auto item_of = [](const std::uint8_t* m, LastItem& last) {
    return static_cast<std::int64_t>(last.RecordOf(CodeOf(m)));
  };
  // Declared outside the condition because `wanted` points to it until Load has run.
  std::vector<std::uint8_t> flag_blocks;
  // The flags are loaded when the filter selects by them or when the run's files ask for them
  // ahead of need.
  if (MovementSelector::SelectsByFlags(filter) || files.selection_flags_ahead()) {
    flag_blocks = MarkedBlocks(files.selection_flags(), laid, dims, selector, parts, item_of);
    wanted.push_back({&files.selection_flags(), &flag_blocks});
  }
  // Read side by side.
  RecordCopy::Load(wanted);
}

namespace {

// Makes `table` what the walk takes of each document of `documents` (by
// number, 0 to the last document), for the blocks read since it was last
// made, in parts side by side.
const std::vector<DocumentTable::Seen>& MadeDocumentTable(DocumentTable& table, const RecordCopy& documents,
                                                          std::uint64_t last_document, int parts) {
  // One place more than there are documents: numbers index the table directly and place 0 keeps
  // its default values.
  const std::size_t size = static_cast<std::size_t>(last_document) + 1;
  const std::size_t blocks = static_cast<std::size_t>(documents.block_count());
  // A change in the number of documents or blocks makes the old entries unusable, so the values
  // and the marks of what was made are reset together.
  if (table.by_number.size() != size || table.made.size() != blocks) {
    table.by_number.assign(size, DocumentTable::Seen{});
    table.made.assign(blocks, 0);
  }
  // With all blocks made, a later PassMaker reuses the table without another pass over the
  // documents.
  if (std::find(table.made.begin(), table.made.end(), 0) == table.made.end()) return table.by_number;
  RunInParts(parts, last_document, [&](int, std::uint64_t begin, std::uint64_t end) {
    // The parts divide a range that starts at 0 while documents start at 1, hence the shift: a
    // part given 0 to 5 makes documents 1 to 5.
    for (std::uint64_t d = begin + 1; d <= end; ++d) {
      if (table.made[static_cast<std::size_t>(documents.BlockOf(d))] || !documents.IsRead(d)) continue;
      const std::uint8_t* head = documents.RecordIfRead(d).data();
      DocumentTable::Seen& seen = table.by_number[static_cast<std::size_t>(d)];
      // Registered: status code 0.
      seen.state = head[offsetof(PurchaseDocument, status)] == kInUseMark ? DocumentTable::Seen::kLive
                                                                          : DocumentTable::Seen::kNotLive;
      seen.exchange_rate = RoundedToCents(DoubleAt(head + offsetof(PurchaseDocument, exchange_rate)));
      // Tested after rounding, so a rate of 0.004 also becomes 1 and leaves the amount unchanged
      // when multiplied.
      if (seen.exchange_rate == 0) seen.exchange_rate = 1;
      seen.supplier = Int16At(head + offsetof(PurchaseDocument, supplier_number));
    }
  });
  // Marked after all parts have ended. Two parts can share a block, and marking it inside the loop
  // would make one of them skip its documents there.
  for (std::size_t b = 0; b < blocks; ++b) {
    if (documents.IsBlockRead(b)) table.made[b] = 1;
  }
  return table.by_number;
}

}  // namespace

// The document table is brought up to date here, from the blocks read so far; documents loaded
// later are not in it until another PassMaker is made. A negative last document counts as 0, which
// leaves just the default place.
PassMaker::PassMaker(MovementRunFiles& files, const LaidOutMovements& laid, int parts)
    : laid_(laid),
      documents_(files.documents()),
      items_(files.items()),
      suppliers_(files.suppliers()),
      capacity_(files.supplier_capacity()),
      seen_(MadeDocumentTable(files.document_table(), files.documents(),
                              static_cast<std::uint64_t>(std::max(0, files.last_document())), parts)) {}

// Fills in what the movement and its item give, with neutral values for the document's part: rate
// 1, supplier 0, no name. Positions and record numbers are narrowed to 32 bits, so they must fit.
PartPass PassMaker::MakeWithoutDocument(std::uint64_t k, std::uint64_t item_record) const {
  const std::uint8_t* m = laid_.movement(k);
  PartPass pass;
  pass.at = static_cast<std::uint32_t>(k);
  pass.entry = laid_.entry(k);
  pass.kardex_record = laid_.record(k);
  pass.item_record = static_cast<std::uint32_t>(item_record);
  pass.document = MovementSelector::DocumentNumber(m);
  pass.item = items_.RecordIfRead(item_record).data();
  pass.head = documents_.RecordIfRead(0).data();  // zero bytes
  pass.exchange_rate = 1;
  PassFigures& f = pass.figures;
  f.quantity = RoundedToCents(DoubleAt(m + offsetof(StockMovement, quantity)));
  f.unit_cost = RoundedToCents(DoubleAt(m + offsetof(StockMovement, unit_cost)));
  // Both factors are already rounded: 3 units at 1.234 give 3 x 1.23 = 3.69, not the 3.70 that the
  // unrounded cost would give.
  f.amount = RoundedToCents(f.quantity * f.unit_cost);
  f.amount_in_pesos = 0;
  pass.supplier_number = 0;
  pass.supplier_name = {};
  return pass;
}

PartPass PassMaker::Make(std::uint64_t k, std::uint64_t item_record) const {
  PartPass pass = MakeWithoutDocument(k, item_record);
  pass.head = documents_.RecordIfRead(static_cast<std::uint64_t>(pass.document)).data();
  // A number out of 1..the last document reads as the table's first place,
  // which no document fills (exchange rate 1, supplier 0).
  const std::size_t d = static_cast<std::size_t>(pass.document);
  const DocumentTable::Seen& doc = seen_[d < seen_.size() ? d : 0];
  pass.exchange_rate = doc.exchange_rate;
  // Starts from the rounded amount: 3.69 at a rate of 17.05 is 62.9145, kept as 62.91.
  pass.figures.amount_in_pesos = RoundedToCents(pass.figures.amount * doc.exchange_rate);
  // The two failures differ: a number within the capacity whose slot is free keeps its number and
  // gets the missing-supplier text, while one outside the capacity is reported as supplier 0 with
  // the invalid-number text.
  if (doc.supplier >= 1 && doc.supplier <= capacity_) {
    const std::uint8_t* s = suppliers_.RecordIfRead(static_cast<std::uint64_t>(doc.supplier)).data();
    pass.supplier_number = doc.supplier;
    pass.supplier_name = s[0] == kFreeSlotMark ? kMissingSupplier
                                               : TextAt(s, offsetof(SupplierRecord, name), sizeof(SupplierRecord::name));
  } else {
    pass.supplier_number = 0;
    pass.supplier_name = kBadSupplierNumber;
  }
  return pass;
}

namespace {

// The movements of `laid` that pass, in parts side by side: `keep(k,
// item_record)` makes what each part's list keeps of the one at k.
template <class Pass, class Keep>
std::vector<std::vector<Pass>> FindInParts(MovementRunFiles& files, const ItemDimensions& dims,
                                           const MovementFilter& filter, const LaidOutMovements& laid, int parts,
                                           const PassMaker& maker, Keep&& keep) {
  const std::uint64_t last_document = static_cast<std::uint64_t>(files.last_document());
  RecordCopy& flags = files.selection_flags();
  const MovementDateRange dates(filter);
  const MovementSelector selector(filter, last_document);
  std::vector<std::vector<Pass>> passed(static_cast<std::size_t>(parts));
  RunInParts(parts, laid.count, [&](int part, std::uint64_t begin, std::uint64_t end) {
    std::vector<Pass> out;  // here, not beside the other parts' lists
    // Room for the case that all of the part's movements pass, so the list does not move while it
    // grows.
    out.reserve(static_cast<std::size_t>(end - begin));
    LastItem last(dims);
    constexpr std::uint64_t kAhead = 16;  // what the walk keeps of the documents ahead is asked for from memory
    for (std::uint64_t k = begin; k < end; ++k) {
      // Stays within the part: for 0 to 100, position 83 asks for the document of movement 99, and
      // from 84 on nothing is asked for.
      if (k + kAhead < end) {
        maker.Prefetch(static_cast<std::uint64_t>(MovementSelector::DocumentNumber(laid.movement(k + kAhead))));
      }
      const std::uint8_t* m = laid.movement(k);
      if (!dates.Contains(DateOf(m))) continue;  // the cheapest test first
      const std::uint64_t item_record = last.RecordOf(CodeOf(m));
      if (item_record == 0) continue;  // the code has no slot
      // Both lookups are handed over as functions, so a record is fetched when the selector calls
      // for it and not before.
      auto flags_of = [&] { return flags.RecordIfRead(item_record); };
      auto document_of = [&](int document) { return maker.DocumentOf(document); };
      if (!selector.Passes(m, item_record, flags_of, document_of)) continue;
      out.push_back(keep(k, item_record));
    }
    passed[static_cast<std::size_t>(part)] = std::move(out);
  });
  return passed;
}

}  // namespace

PassingParts FindPassingMovements(MovementRunFiles& files, const ItemDimensions& dims, const MovementFilter& filter,
                                  const LaidOutMovements& laid, int parts) {
  // Builds its own PassMaker, so the documents must have been read by now; the two functions below
  // use the caller's.
  const PassMaker maker(files, laid, parts);
  return FindInParts<PartPass>(files, dims, filter, laid, parts, maker,
                               [&](std::uint64_t k, std::uint64_t item_record)
                                   __attribute__((always_inline)) { return maker.Make(k, item_record); });
}

PassingPlaces FindPassingPlaces(MovementRunFiles& files, const ItemDimensions& dims, const MovementFilter& filter,
                                const LaidOutMovements& laid, int parts, const PassMaker& maker) {
  // Keeps just the two numbers that PassMaker::Make takes, so the full pass can be made later for
  // the places that are wanted.
  return FindInParts<PassPlace>(files, dims, filter, laid, parts, maker, [](std::uint64_t k, std::uint64_t item_record) {
    return PassPlace{static_cast<std::uint32_t>(k), static_cast<std::uint32_t>(item_record)};
  });
}

KeptParts FindKeptPasses(MovementRunFiles& files, const ItemDimensions& dims, const MovementFilter& filter,
                         const LaidOutMovements& laid, int parts, const PassMaker& maker) {
  return FindInParts<KeptPass>(files, dims, filter, laid, parts, maker,
                               [&](std::uint64_t k, std::uint64_t item_record) __attribute__((always_inline)) {
                                 // Makes the full pass for its rounding and supplier checks, then
                                 // keeps six values of it; the pointers to the item and document
                                 // records are dropped.
                                 const PartPass pass = maker.Make(k, item_record);
                                 return KeptPass{pass.at, pass.entry, pass.item_record, pass.supplier_number,
                                                 pass.figures.quantity, pass.figures.amount};
                               });
}

}  // namespace compras
