// The memory a report's walk reads from: the run's copies of the files and
// the movements laid out in the order of an index.
//
// MovementRunFiles is what one report run reads, copied for the run only:
// the kardex (records 1 to the movement counter), the heads of the item
// records and of the documents, the selection flags of the accumulators and
// the supplier names. The counters are read when the run starts: the
// movement counter (no further than the records the kardex holds), the
// supplier capacity and the last document number. Each copy reads a block
// of its file the first time the run needs it, never twice (RecordCopy);
// what other workstations write after a block was read is not seen, and
// movements posted after the counter was read are not seen at all.
//
// LaidOutMovements are the movements one walk goes through, one after the
// other in the order of its index. The run that builds the index keeps
// those of the build (the index records were made from them); a later
// run lays them out from the index file and its kardex copy
// (LayOutIndexMovements). Either way they are the bytes of the run's
// kardex copy and hold until the run ends. Laying them out is work on
// memory already read, in parts side by side; the walk then reads them in
// order instead of looking each one up in the kardex.
#ifndef COMPRAS_REPORTS_WALK_MEMORY_H_
#define COMPRAS_REPORTS_WALK_MEMORY_H_

#include <cstddef>
#include <cstdint>
#include <array>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "common/record_copy.h"
#include "common/records/stock_movement.h"
#include "common/system_program.h"
#include "platform/files.h"
#include "platform/large_buffer.h"
#include "reports/movement_selector.h"

namespace compras {

// Where a walk finds, in the records of a movement index, the movement's
// item code (7 characters), its date ("aammdd") and its kardex record number
// (MbfSingle): 0-based offsets, and the length of a record.
struct MovementIndexLayout {
  std::size_t record_size;
  std::size_t item_code_at;
  std::size_t date_at;
  std::size_t kardex_record_at;
};

// Position k (0-based) holds index entry entry(k) (0-based), which names
// kardex record record(k); movement(k) is that movement's bytes, or zero
// bytes where the entry names no movement of the run's copy.
struct LaidOutMovements {
  static constexpr std::size_t kWidth = sizeof(StockMovement);

  std::uint64_t count = 0;
  LargeBuffer bytes;    // count x kWidth
  LargeBuffer records;  // count x std::uint32_t
  LargeBuffer entries;  // count x std::uint32_t; none: position k is entry k

  const std::uint8_t* movement(std::uint64_t k) const { return bytes.data() + k * kWidth; }
  std::uint32_t record(std::uint64_t k) const { return U32At(records, k); }
  std::uint32_t entry(std::uint64_t k) const {
    return entries.data() == nullptr ? static_cast<std::uint32_t>(k) : U32At(entries, k);
  }

 private:
  static std::uint32_t U32At(const LargeBuffer& b, std::uint64_t k) {
    std::uint32_t v;
    std::memcpy(&v, b.data() + k * sizeof(v), sizeof(v));
    return v;
  }
};

// What the walks take of each document of the run's copy of the document
// heads (made from the copy's bytes by PassMaker, reports/passing_movements.h),
// by document number 0 to the last document: kept with the copy, and made
// only for the blocks of the copy read since it was last made, so a later
// report that reads no document block makes none of it again.
struct DocumentTable {
  struct Seen {
    enum State : std::uint8_t { kNotYet, kLive, kNotLive };
    double exchange_rate = 1;  // rounded to cents; 0 is 1
    std::int32_t supplier = 0;
    State state = kNotYet;
  };
  std::vector<Seen> by_number;
  std::vector<std::uint8_t> made;  // per block of the copy: made from the whole block
};

// What a program run keeps of its reports' copies for the reports after
// them: the copies of the item heads, the supplier names, the selection
// flags, the references and the documents' heads, each with the stamp of
// the file it was read from. A later report of the run takes a copy again only while its file
// is as it was then (RecordFile::CurrentStamp: the same file, size and
// modification time) and that time lay at least two seconds before the
// report that read it began, so that a write in the same tick of the file
// system's clock cannot hide behind an unchanged time. Whatever another
// workstation writes to a file (a posting changes the accumulators' stock
// figures, an item's change its record) moves its time on, and the next
// report reads that copy again from the file, its locks tested as always.
// A posting writes the documents (and moves the last document number on),
// so a report after it reads them again. The kardex is read by each
// report: its copy is the largest.
class RunKeptCopies {
 public:
  RunKeptCopies();
  ~RunKeptCopies();
  RunKeptCopies(const RunKeptCopies&) = delete;
  RunKeptCopies& operator=(const RunKeptCopies&) = delete;

  // How long before a report the file's time must lie for its copy to be kept.
  static constexpr std::int64_t kSettledNs = 2'000'000'000;

 private:
  friend class MovementRunFiles;
  enum Kind { kItems, kSuppliers, kFlags, kReferences, kDocuments, kKinds };
  struct Kept {
    std::unique_ptr<RecordCopy> copy;
    const RecordFile* file = nullptr;
    RecordFile::Stamp stamp;
  };
  std::array<Kept, kKinds> kept_;
  DocumentTable document_table_;  // of the kept document heads
};

class MovementRunFiles {
 public:
  // REQUIRES: the item file (7) and the kardex file (20) are open.
  // `kept`: what the run keeps for its later reports (none: nothing is
  // kept), which must outlive this.
  explicit MovementRunFiles(SystemProgram& program, RunKeptCopies* kept = nullptr);
  ~MovementRunFiles();

  std::uint64_t movement_count() const { return movement_count_; }
  int supplier_capacity() const { return supplier_capacity_; }
  int last_document() const { return last_document_; }

  RecordCopy& kardex() { return *kardex_; }
  RecordCopy& items() { return Copy(RunKeptCopies::kItems); }             // bytes 1-57: code, status, name, unit
  RecordCopy& selection_flags() { return Copy(RunKeptCopies::kFlags); }  // the 18 flags of each accumulator record
  RecordCopy& documents() { return Copy(RunKeptCopies::kDocuments); }  // bytes 1-103: up to the exchange rate
  // What the walks took of the documents of that copy, kept with it.
  DocumentTable& document_table() { return document_table_; }
  RecordCopy& suppliers() { return Copy(RunKeptCopies::kSuppliers); }  // bytes 1-31: status and name

  // The references as a copy of their own (12 bytes a record).
  RecordCopy& references() { return Copy(RunKeptCopies::kReferences); }
  // Reads at once the references of the items of `item_records` (in
  // increasing order), each record's 12 bytes alone, a block's locks tested
  // once just before its records are read: a report that lists a few of
  // the items it walked reads theirs and no more of the accumulator file.
  void ReadItemReferences(std::span<const std::uint64_t> item_records);
  // The 12 characters at 2896 of an item's accumulator record, as
  // ReadItemReferences read them (zero bytes for one it did not
  // read). Only memory is read: the parts may ask at once.
  std::string_view ItemReference(std::uint64_t item_record) const;
  // What the reports read of an item's accumulator record beside its
  // selection flags, asked for the items that pass: the block of the
  // accumulator file that holds the record is read the first time one of
  // its records is asked for (a run that asks for none reads none).
  // REQUIRES: 1 <= item_record <= the item slots (outside: zero bytes).
  // The same for the selection flags of the items (a report that totals
  // by selection without selecting by one).
  void AskSelectionFlagsAhead() { flags_ahead_ = true; }
  bool selection_flags_ahead() const { return flags_ahead_; }
  double ItemLastCost(std::uint64_t item_record);              // the last unit cost, at 2825
  // Opening, entries and exits of warehouse w (1-9) in period p (1-13).
  struct StockFigures {
    double opening = 0;
    double entries = 0;
    double exits = 0;
  };
  StockFigures ItemStock(std::uint64_t item_record, int warehouse, int period);

  // The movements of the index built by this run, in its order (every
  // entry, position k is entry k). Empty when the index was built by an
  // earlier run.
  using IndexedMovements = LaidOutMovements;
  const IndexedMovements& indexed_movements() const { return indexed_; }
  void KeepIndexedMovements(IndexedMovements movements) { indexed_ = std::move(movements); }
  // Movements laid out by a walk, kept with the run (what the walk handed
  // on points into them).
  const LaidOutMovements& Keep(LaidOutMovements movements);

  // How many parts the long passes of the run over `count` records are cut
  // into: as the machine and the count say (WorkParts), or the number set.
  // The results are the same whatever the number.
  int Parts(std::uint64_t count) const;
  void set_parts(int parts) { parts_ = parts; }
  // How the index build of the run lays out the movements in the index's
  // order: by counting the movements of each item (unless there are many
  // more item slots than movements) or by sorting them. The index is the
  // same either way.
  enum class BuildLayout { kAsTheCountsSay, kByItem, kBySorting };
  BuildLayout build_layout() const { return build_layout_; }
  void set_build_layout(BuildLayout layout) { build_layout_ = layout; }

 private:
  std::uint64_t movement_count_ = 0;
  int supplier_capacity_ = 0;
  int last_document_ = 0;
  int parts_ = 0;  // 0: as the machine says
  BuildLayout build_layout_ = BuildLayout::kAsTheCountsSay;
  std::unique_ptr<RecordCopy> kardex_;
  // The accumulator records whole, made when first asked for.
  RecordCopy& Accumulators();
  RecordFile* accumulator_file_ = nullptr;
  std::uint64_t item_slots_ = 0;
  std::unique_ptr<RecordCopy> accumulators_;
  // The copies a run may keep (item heads, supplier names, selection
  // flags, references, document heads), each with its file as it was when this report
  // began.
  struct OfKind {
    std::unique_ptr<RecordCopy> copy;
    RecordFile* file = nullptr;
    RecordFile::Stamp at_start;
  };
  std::array<OfKind, RunKeptCopies::kKinds> of_kind_;
  RecordCopy& Copy(RunKeptCopies::Kind kind) { return *of_kind_[kind].copy; }
  const RecordCopy& Copy(RunKeptCopies::Kind kind) const { return *of_kind_[kind].copy; }
  DocumentTable document_table_;
  RunKeptCopies* run_kept_ = nullptr;
  std::int64_t start_ns_ = 0;
  bool flags_ahead_ = false;
  IndexedMovements indexed_;
  std::vector<std::unique_ptr<LaidOutMovements>> kept_;
};

// What a layout reads whole side by side with the kardex blocks it needs:
// `always`, and `for_most` when the dates take at least half of the index
// (a walk of most of the index reads them all after).
struct ReadBesideLayout {
  std::span<RecordCopy* const> always = {};
  std::span<RecordCopy* const> for_most = {};
};

// The movements of records 1 to `count` of the index file `index` (read as
// `layout` says) whose index date lies in `dates`, laid out in the index's
// order. Reads the index file whole and, of the kardex copy, the blocks
// those movements lie in (each block's locks tested as it is read), and,
// side by side with those, the copies `beside` says; the rest is memory.
// An entry whose code is not the code of the movement it names (an index
// that is not of this kardex) is laid out as zero bytes, which no selection
// takes.
LaidOutMovements LayOutIndexMovements(RecordFile& index, std::uint64_t count, const MovementIndexLayout& layout,
                                      RecordCopy& kardex, const MovementDateRange& dates, int parts,
                                      const ReadBesideLayout& beside = {});
// The same from records 1 to `count` of the index held in memory, one after
// the other (the file as the program wrote it): only the kardex and the
// copies beside are read.
LaidOutMovements LayOutIndexMovements(std::span<const std::uint8_t> index, std::uint64_t count,
                                      const MovementIndexLayout& layout, RecordCopy& kardex,
                                      const MovementDateRange& dates, int parts,
                                      const ReadBesideLayout& beside = {});

}  // namespace compras

#endif  // COMPRAS_REPORTS_WALK_MEMORY_H_
