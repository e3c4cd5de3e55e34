/*
 * Holds in memory the parts of the data files that a walk over stock movements reads, and lays out
 * in one block the movements that an index names within a date range. The MovementRunFiles
 * constructor sets the limits and takes over copies an earlier report left in RunKeptCopies; its
 * destructor gives back those whose files have not changed. LayOutIndexMovements goes over the
 * index twice with the same parts: the first pass picks entries and marks kardex blocks, one load
 * reads them, and the second copies each movement to a place worked out from the first pass's
 * counts.
 */
#include "reports/walk_memory.h"

#include <algorithm>
#include <chrono>

#include "common/data_files.h"
#include "common/item_code.h"
#include "common/records/item_accumulators.h"
#include "common/records/item_record.h"
#include "common/records/purchase_document.h"
#include "common/records/supplier_record.h"
#include "common/work_parts.h"

namespace compras {

namespace {

// The parts of the copies the walk reads (0-based offsets of the layouts).
constexpr std::size_t kItemHead = offsetof(ItemRecord, purchase_price);  // code, status, name, unit
constexpr std::size_t kFlagsAt = offsetof(ItemAccumulators, selection_flags);
// Ends just after the exchange rate, so that field is in the copy and the ones behind it are not.
constexpr std::size_t kDocumentHead = offsetof(PurchaseDocument, exchange_rate) + sizeof(MbfDouble);
constexpr std::size_t kSupplierHead = offsetof(SupplierRecord, last_purchase_date);  // status and name
constexpr std::size_t kReferenceAt = offsetof(ItemAccumulators, reference);

}  // namespace

RunKeptCopies::RunKeptCopies() = default;
RunKeptCopies::~RunKeptCopies() = default;

// With a null `kept` every copy is made anew and the destructor keeps nothing. Otherwise the
// pointer is stored, so `kept` must outlive this object.
MovementRunFiles::MovementRunFiles(SystemProgram& program, RunKeptCopies* kept) {
  Channels& channels = program.channels();
  CompanyRecord company = ReadCompanyRecord(program);
  // The counter as the company record bounds it, and no further than the
  // movements the kardex holds.
  movement_count_ = std::min(company.LastMovementNumber(), channels[kKardexFileChannel].RecordCount());
  // Negative figures become 0 here and in the next line, because both are later cast to unsigned
  // record counts, where -1 would turn into an enormous one.
  supplier_capacity_ = std::max(0, static_cast<int>(company.supplier_capacity.get()));
  last_document_ = std::max(0, LastDocumentNumber(program));
  const std::uint64_t slots = ItemSlotCount(program.dims);
  kardex_ = std::make_unique<RecordCopy>(channels[kKardexFileChannel], movement_count_);
  accumulator_file_ = &channels[kItemAccumulatorFileChannel];
  item_slots_ = slots;
  if (kept != nullptr) {
    run_kept_ = kept;
    // Wall-clock time, because the destructor compares it with the files' modification times.
    start_ns_ = std::chrono::duration_cast<std::chrono::nanoseconds>(
                    std::chrono::system_clock::now().time_since_epoch())
                    .count();
  }
  // The copies a run may keep: each taken again from an earlier report of
  // the run while its file is as it was then, else made anew.
  auto copy_of = [&](RunKeptCopies::Kind kind, RecordFile& file, std::uint64_t last, std::size_t from,
                     std::size_t width) {
    OfKind& of = of_kind_[kind];
    std::unique_ptr<RecordCopy>& copy = of.copy;
    of.file = &file;
    bool taken = false;
    if (kept != nullptr) {
      // Stamped before the copy is made, so that a write during the report shows as a difference
      // when the destructor stamps the file again.
      of.at_start = file.CurrentStamp();
      RunKeptCopies::Kept& earlier = kept->kept_[kind];
      // The last record must match too: a copy made for 50 suppliers lacks records 51 to 80 once
      // the capacity is 80. Offset and width need no test, since each kind is requested with one
      // fixed pair.
      if (earlier.copy != nullptr && earlier.file == &file && earlier.stamp == of.at_start &&
          earlier.copy->last() == last) {
        copy = std::move(earlier.copy);
        taken = true;
      }
      // A copy that no longer fits is freed before its replacement is made; one that was taken is
      // already null here.
      earlier.copy.reset();
    }
    if (copy == nullptr) copy = std::make_unique<RecordCopy>(file, last, from, width);
    return taken;
  };
  copy_of(RunKeptCopies::kItems, channels[kItemFileChannel], slots, 0, kItemHead);
  copy_of(RunKeptCopies::kFlags, *accumulator_file_, slots, kFlagsAt, static_cast<std::size_t>(kFlaggedSelectionCount));
  copy_of(RunKeptCopies::kSuppliers, channels[kSupplierFileChannel], static_cast<std::uint64_t>(supplier_capacity_), 0,
          kSupplierHead);
  copy_of(RunKeptCopies::kReferences, *accumulator_file_, slots, kReferenceAt, sizeof(ItemAccumulators::reference));
  // The document table is taken over only along with the document copy, so the two belong to the
  // same state of the file.
  if (copy_of(RunKeptCopies::kDocuments, channels[kPurchaseDocumentFileChannel],
              static_cast<std::uint64_t>(last_document_), 0, kDocumentHead)) {
    document_table_ = std::move(kept->document_table_);
  }
  // A table that was not taken is dropped, so it cannot be paired with a later document copy.
  if (kept != nullptr) kept->document_table_ = DocumentTable();
}

// Made at the first call, so a report that needs no costs or stock never sets up this copy. The
// test and the creation are not locked: the first call must not come from two threads at once. The
// destructor does not pass this copy on.
RecordCopy& MovementRunFiles::Accumulators() {
  if (accumulators_ == nullptr) accumulators_ = std::make_unique<RecordCopy>(*accumulator_file_, item_slots_);
  return *accumulators_;
}

// Looks only at what is already in memory, so ReadItemReferences must have been called for the
// record first. The view owns nothing and spans the full field width, with any padding.
std::string_view MovementRunFiles::ItemReference(std::uint64_t item_record) const {
  const std::span<const std::uint8_t> record = Copy(RunKeptCopies::kReferences).RecordIfRead(item_record);
  return std::string_view(reinterpret_cast<const char*>(record.data()), record.size());
}

void MovementRunFiles::ReadItemReferences(std::span<const std::uint64_t> item_records) {
  const RecordCopy::Wanted wanted[] = {{&references(), nullptr, nullptr, item_records}};
  RecordCopy::Load(wanted);
}

double MovementRunFiles::ItemLastCost(std::uint64_t item_record) {
  MbfDouble cost;
  // Copied out byte by byte, since a field inside a raw record buffer need not be aligned for its
  // type.
  std::memcpy(&cost, Accumulators().Record(item_record).data() + offsetof(ItemAccumulators, last_unit_cost),
              sizeof(cost));
  return cost.get();
}

MovementRunFiles::StockFigures MovementRunFiles::ItemStock(std::uint64_t item_record, int warehouse, int period) {
  const std::uint8_t* const record = Accumulators().Record(item_record).data();
  // The three tables share one indexing, so a single byte offset serves them all: index 5 with
  // 8-byte values gives 40, added to the start of each table.
  const std::size_t at = ItemAccumulators::TableIndex(warehouse, period) * sizeof(MbfDouble);
  auto value = [&](std::size_t table) {
    MbfDouble v;
    std::memcpy(&v, record + table + at, sizeof(v));
    return v.get();
  };
  return {value(offsetof(ItemAccumulators, opening)), value(offsetof(ItemAccumulators, entries)),
          value(offsetof(ItemAccumulators, exits))};
}

MovementRunFiles::~MovementRunFiles() {
  if (run_kept_ == nullptr) return;
  // A copy is kept when its file has not changed since this report began,
  // and had not changed for a while before.
  for (int kind = 0; kind < RunKeptCopies::kKinds; ++kind) {
    OfKind& of = of_kind_[static_cast<std::size_t>(kind)];
    std::unique_ptr<RecordCopy>& copy = of.copy;
    // A copy into which nothing was read would spare the next report no reading.
    if (copy == nullptr || copy->blocks_read() + copy->records_read_alone() == 0) continue;
    // An exception leaving a destructor would end the program. Each kind has its own try, so a
    // failure with one file does not stop the others from being kept.
    try {
      const RecordFile::Stamp now = of.file->CurrentStamp();
      // An equal stamp is not enough: a file written twice in quick succession can show the same
      // time for both writes. If kSettledNs were two seconds, a file modified one second before
      // the start would not be kept.
      if (now == of.at_start && now.modified_ns <= start_ns_ - RunKeptCopies::kSettledNs) {
        run_kept_->kept_[static_cast<std::size_t>(kind)] = RunKeptCopies::Kept{std::move(copy), of.file, now};
        if (kind == RunKeptCopies::kDocuments) run_kept_->document_table_ = std::move(document_table_);
      }
    } catch (...) {
      // A file that cannot be looked at keeps nothing.
    }
  }
}

const LaidOutMovements& MovementRunFiles::Keep(LaidOutMovements movements) {
  // Each layout is held through its own pointer, so references returned earlier stay valid when
  // the vector grows.
  kept_.push_back(std::make_unique<LaidOutMovements>(std::move(movements)));
  return *kept_.back();
}

int MovementRunFiles::Parts(std::uint64_t count) const { return parts_ > 0 ? parts_ : WorkParts(count); }

LaidOutMovements LayOutIndexMovements(RecordFile& index_file, std::uint64_t count, const MovementIndexLayout& layout,
                                      RecordCopy& kardex, const MovementDateRange& dates, int parts,
                                      const ReadBesideLayout& beside) {
  // This copy lasts only for the call; the result has buffers of its own and does not point into
  // it.
  RecordCopy index(index_file, count);
  return LayOutIndexMovements(index.All(), count, layout, kardex, dates, parts, beside);
}

// `index` must hold `count` records of layout.record_size bytes. Entry numbers are stored in 32
// bits, so `count` must fit them.
LaidOutMovements LayOutIndexMovements(std::span<const std::uint8_t> index, std::uint64_t count,
                                      const MovementIndexLayout& layout, RecordCopy& kardex,
                                      const MovementDateRange& dates, int parts, const ReadBesideLayout& beside) {
  constexpr std::size_t kWidth = LaidOutMovements::kWidth;
  const std::uint8_t* const records = index.data();
  auto record_at = [&](std::uint64_t e) { return records + e * layout.record_size; };

  // The kardex record an entry of the dates names (0: none, zero bytes).
  auto kardex_record_of = [&](const std::uint8_t* at) -> std::uint32_t {
    MbfSingle kardex_record;
    std::memcpy(&kardex_record, at + layout.kardex_record_at, sizeof(kardex_record));
    const double r = kardex_record.get();
    // The range is tested before the cast, as converting an out-of-range floating value to an
    // integer is undefined. With 5000 as the last record, 5000 is accepted, while 5001, 0 and
    // negatives give 0.
    return r >= 1 && r <= static_cast<double>(kardex.last()) ? static_cast<std::uint32_t>(r) : 0;
  };
  auto in_dates = [&](const std::uint8_t* at) {
    return dates.Contains(reinterpret_cast<const char*>(at) + layout.date_at);
  };

  // Each part lists its entries of the dates and marks the kardex blocks
  // they lie in.
  std::vector<std::vector<std::uint8_t>> blocks_of(static_cast<std::size_t>(parts));
  std::vector<std::vector<std::uint32_t>> entries_of(static_cast<std::size_t>(parts));
  // One slot more than there are parts: part p puts its count in slot p + 1, and the sums below
  // turn counts into starts. Counts 3, 0, 4 give 0, 3, 0, 4 and then 0, 3, 3, 7, the last being
  // the total.
  std::vector<std::uint64_t> first_of_part(static_cast<std::size_t>(parts) + 1, 0);
  RunInParts(parts, count, [&](int part, std::uint64_t begin, std::uint64_t end) {
    // Here, not beside the other parts' lists: their ends would share cache
    // lines.
    std::vector<std::uint8_t> blocks(static_cast<std::size_t>(kardex.block_count()), 0);
    std::vector<std::uint32_t> entries;
    entries.reserve(static_cast<std::size_t>(end - begin));
    for (std::uint64_t e = begin; e < end; ++e) {
      const std::uint8_t* at = record_at(e);
      if (!in_dates(at)) continue;
      // Listed even when it names no kardex record: such an entry still takes a position in the
      // result.
      entries.push_back(static_cast<std::uint32_t>(e));
      if (const std::uint32_t n = kardex_record_of(at); n != 0) blocks[static_cast<std::size_t>(kardex.BlockOf(n))] = 1;
    }
    // Each part writes only its own slot in the shared vectors, so no lock is needed.
    first_of_part[static_cast<std::size_t>(part) + 1] = entries.size();
    blocks_of[static_cast<std::size_t>(part)] = std::move(blocks);
    entries_of[static_cast<std::size_t>(part)] = std::move(entries);
  });
  std::vector<std::uint8_t> blocks(static_cast<std::size_t>(kardex.block_count()), 0);
  for (std::size_t p = 0; p < static_cast<std::size_t>(parts); ++p) {
    for (std::size_t b = 0; b < blocks.size(); ++b) blocks[b] |= blocks_of[p][b];
    // Parts must be summed in ascending order, since each start builds on the finished one before
    // it.
    first_of_part[p + 1] += first_of_part[p];
  }
  std::vector<RecordCopy::Wanted> wanted = {{&kardex, &blocks}};
  for (RecordCopy* copy : beside.always) wanted.push_back({copy, nullptr});
  // These copies are loaded too when at least half the entries are in the dates: 500 of 1000 is
  // enough, 499 is not. An empty index also passes, as 0 >= 0.
  if (2 * first_of_part.back() >= count) {
    for (RecordCopy* copy : beside.for_most) wanted.push_back({copy, nullptr});
  }
  // Must come before the second pass, which takes movements through RecordIfRead and relies on the
  // marked blocks being in memory.
  RecordCopy::Load(wanted);

  // Each part then lays out its entries from the place the counts give it.
  LaidOutMovements laid;
  laid.count = first_of_part.back();
  // Every position is written below (zero bytes where no movement is
  // copied).
  laid.bytes = LargeBuffer::ForOverwrite(static_cast<std::size_t>(laid.count) * kWidth);
  laid.records = LargeBuffer::ForOverwrite(static_cast<std::size_t>(laid.count) * sizeof(std::uint32_t));
  laid.entries = LargeBuffer::ForOverwrite(static_cast<std::size_t>(laid.count) * sizeof(std::uint32_t));
  // Must use the same number of parts as the first pass, because it walks the lists that pass made
  // and ignores the range it is given. Part p fills positions from its start up to the next
  // part's, so no two parts write the same place.
  RunInParts(parts, count, [&](int part, std::uint64_t, std::uint64_t) {
    std::uint64_t k = first_of_part[static_cast<std::size_t>(part)];
    // The entries are taken a batch at a time: their movements are asked
    // for from memory together, then copied.
    constexpr std::size_t kBatch = 32;
    std::uint32_t batch_entries[kBatch];
    std::uint32_t batch_records[kBatch];
    auto copy_batch = [&](std::size_t size) {
      // Entry and record numbers are written for every position, including those whose movement
      // bytes end up zero.
      std::memcpy(laid.entries.data() + k * sizeof(std::uint32_t), batch_entries, size * sizeof(std::uint32_t));
      std::memcpy(laid.records.data() + k * sizeof(std::uint32_t), batch_records, size * sizeof(std::uint32_t));
      for (std::size_t j = 0; j < size; ++j) {
        const std::uint8_t* at = record_at(batch_entries[j]);
        const std::uint32_t n = batch_records[j];
        // For record 0 this pointer is not read through: the condition below tests n before
        // comparing the codes.
        const std::uint8_t* m = kardex.RecordIfRead(n).data();
        std::uint8_t* to = laid.bytes.data() + (k + j) * kWidth;
        // Movements are never rewritten: the index holds the movement's
        // code; an entry that names no movement of the copy, or another
        // one, stays zero bytes.
        if (n != 0 && std::memcmp(m + offsetof(StockMovement, item_code), at + layout.item_code_at,
                                  sizeof(StockMovement::item_code)) == 0) {
          std::memcpy(to, m, kWidth);
        } else {
          std::memset(to, 0, kWidth);
        }
      }
      k += size;
    };
    std::size_t size = 0;
    for (const std::uint32_t e : entries_of[static_cast<std::size_t>(part)]) {
      const std::uint32_t n = kardex_record_of(record_at(e));
      kardex.Prefetch(n);
      batch_entries[size] = e;
      batch_records[size] = n;
      if (++size == kBatch) {
        copy_batch(size);
        size = 0;
      }
    }
    // Takes the remainder: 70 entries make two batches of 32 and leave 6 here. With none left it
    // copies nothing.
    copy_batch(size);
  });
  return laid;
}

}  // namespace compras
