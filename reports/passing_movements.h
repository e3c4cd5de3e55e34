// The first step of a report's walk: which movements of the index pass the
// report's selection, and what the report gets of each.
//
// FindPassingMovements goes through the laid-out movements of a walk
// (reports/walk_memory.h) and keeps those that pass (MovementSelector) and
// whose item code has a slot in the item file, each with its figures (the
// quantity and the unit cost rounded to cents, the amount, the amount in
// pesos), its document's exchange rate (0 is 1) and invoice, and its
// supplier (its name; "El proveedor no existe" for a freed one; number 0 and
// "Número de proveedor invalido" for a number out of 1..capacity). The
// result is a list per part; the lists one after the other are the passing
// movements in the order of the index, the same whatever the number of
// parts. Only memory is read: ReadWhatTheMovementsNeed reads beforehand,
// in the program, the blocks of the copies the movements may need.
//
// The work is cut into parts worked side by side (common/work_parts.h);
// each part keeps the item of the movement before (most movements of an
// item index name the same item as the one before) and its own list.
#ifndef COMPRAS_REPORTS_PASSING_MOVEMENTS_H_
#define COMPRAS_REPORTS_PASSING_MOVEMENTS_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "common/item_code.h"
#include "reports/movement_selector.h"
#include "reports/report_selection.h"
#include "reports/walk_memory.h"

namespace compras {

// The figures of a passing movement: its quantity and unit cost, its
// amount and the amount in pesos, each rounded to cents.
struct PassFigures {
  double quantity = 0;
  double unit_cost = 0;
  double amount = 0;
  double amount_in_pesos = 0;
};

// A movement that passed.
struct PartPass {
  std::uint32_t at;             // its position in the laid-out movements
  std::uint32_t entry;          // its entry in the index (0-based)
  std::uint32_t item_record;
  std::uint32_t kardex_record;
  PassFigures figures;
  double exchange_rate;
  int document;
  int supplier_number;              // 0 when out of 1..capacity
  std::string_view supplier_name;
  const std::uint8_t* item;         // the head of the item record in the run's copy
  const std::uint8_t* head;         // the head of the document
};

using PassingParts = std::vector<std::vector<PartPass>>;

// A movement that passed, as little of it as tells it again: its position
// in the laid-out movements and its item record. PassMaker makes the
// PartPass of it.
struct PassPlace {
  std::uint32_t at;
  std::uint32_t item_record;
};

using PassingPlaces = std::vector<std::vector<PassPlace>>;

// What a walk that adds the passing movements up after it keeps of each
// (the supplier reports): its position in the laid-out movements, its
// index entry (0-based), its item record and its supplier (0 when out of
// 1..capacity), its quantity and amount rounded to cents, as its PartPass
// has them.
struct KeptPass {
  std::uint32_t at;
  std::uint32_t entry;
  std::uint32_t item_record;
  std::int32_t supplier_number;
  double quantity;
  double amount;
};
static_assert(sizeof(KeptPass) == 32);

using KeptParts = std::vector<std::vector<KeptPass>>;

// What a walk takes of a passing movement from the run's copies: the
// PartPass of the movement at `at` of `laid`, whose item record is
// `item_record`. Only memory is read, so the parts of a walk may ask it at
// once.
// REQUIRES: ReadWhatTheMovementsNeed for the movements; the copies and
// `laid` outlive the maker.
class PassMaker {
 public:
  // The documents' table (MovementRunFiles::document_table) is made, for
  // the blocks of the documents' copy read since it was last made, in
  // `parts` side by side.
  PassMaker(MovementRunFiles& files, const LaidOutMovements& laid, int parts);

  PartPass Make(std::uint64_t at, std::uint64_t item_record) const;
  // The pass without what it takes of the movement's document: its figures
  // but the amount in pesos (0), its item and movement; no invoice (the
  // head is zero bytes), exchange rate 1, supplier 0 with no name. For a
  // walk whose report reads nothing of the document: it spares the look at
  // the documents' table, which lies far from the processor's caches.
  PartPass MakeWithoutDocument(std::uint64_t at, std::uint64_t item_record) const;
  // The movement's document as the selection tests it (a number out of
  // 1..the last document: not registered).
  MovementDocument DocumentOf(int document) const {
    const DocumentTable::Seen& d = seen_[static_cast<std::size_t>(document)];
    return MovementDocument{d.state == DocumentTable::Seen::kLive, d.supplier};
  }
  // Hints that document `document` (any number) will be asked for soon.
  void Prefetch(std::uint64_t document) const {
    __builtin_prefetch(seen_.data() + (document < seen_.size() ? document : 0));
  }
  // Hints that the pass of the movement at `at` will be made soon: what
  // Make reads of its document (the movement itself should be in the
  // cache by then).
  void PrefetchFor(std::uint64_t at) const {
    Prefetch(static_cast<std::uint64_t>(MovementSelector::DocumentNumber(laid_.movement(at))));
  }

 private:
  const LaidOutMovements& laid_;
  const RecordCopy& documents_;
  const RecordCopy& items_;
  const RecordCopy& suppliers_;
  int capacity_;
  const std::vector<DocumentTable::Seen>& seen_;  // by document number, 0 to the last document
};

// Reads, of the run's copies, what the movements of `laid` that pass the
// tests of their own bytes (status, line, dates, warehouse, type) may need:
// the blocks of the documents they name and, when a selection is chosen or
// the report asked for them ahead, of their items' selection flags; the
// items and the suppliers whole. Copies already read whole are not gone
// through again.
void ReadWhatTheMovementsNeed(MovementRunFiles& files, const ItemDimensions& dims, const MovementFilter& filter,
                              const LaidOutMovements& laid, int parts);

// REQUIRES: ReadWhatTheMovementsNeed for the same movements and filter.
PassingParts FindPassingMovements(MovementRunFiles& files, const ItemDimensions& dims, const MovementFilter& filter,
                                  const LaidOutMovements& laid, int parts);
// The same movements, as their places: a walk that goes through them again
// later (by item) makes their passes then, and keeps meanwhile 8 bytes a
// movement instead of a PartPass.
// `maker`: of the same copies and movements, to make the passes after.
PassingPlaces FindPassingPlaces(MovementRunFiles& files, const ItemDimensions& dims, const MovementFilter& filter,
                                const LaidOutMovements& laid, int parts, const PassMaker& maker);
// The same movements, as what a walk that adds them up after it keeps of
// each: 32 bytes instead of a PartPass. `maker` as for the places.
KeptParts FindKeptPasses(MovementRunFiles& files, const ItemDimensions& dims, const MovementFilter& filter,
                         const LaidOutMovements& laid, int parts, const PassMaker& maker);

}  // namespace compras

#endif  // COMPRAS_REPORTS_PASSING_MOVEMENTS_H_
