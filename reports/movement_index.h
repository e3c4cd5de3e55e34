// The item movement index of the item reports: a work file with one small
// record per usable stock movement, sorted by item code and date, built once
// per program run at the first report and reused by the later reports of the
// same run; and the walk of a report over it, which reads each movement, its
// item, its document and its supplier and hands the movements that pass the
// selection's filters to the report.
//
// A report run works from a copy of what it reads (MovementRunFiles): the
// files are read in blocks of about 1 MiB the first time a record of a block
// is needed, the locks tested once per block, and the copy is dropped when
// the run ends. Movements posted by other workstations after the index was
// built are not seen until the program is started again.
//
// A walk hands on, in the order of the index, the movements that pass the
// report's selection (reports/movement_selector.h) and whose code has a
// slot in the item file, with the progress and the pause key once per index
// record; a cancel stops it at its record. It goes in three pieces, each
// the same whatever the number of parts the run's passes are cut into:
//   - the movements laid out in the index's order (reports/walk_memory.h):
//     the run that builds the index keeps those of the build; a later run
//     takes the index records as the build wrote them (the program keeps
//     them: the work file is the workstation's own, and nothing else
//     writes it while the program runs) and reads, of the kardex, the
//     blocks its dates need;
//   - the passing movements and their figures found in parts side by side
//     (reports/passing_movements.h), after the program has read the blocks
//     of the documents and accumulators they may need;
//   - those handed on in order (reports/walk_hand_on.h).
// Only memory is touched by the parts: every read, lock test and failure
// stays with the program. The supplier reports walk their own index the
// same way, without the item range and with the document's supplier.
#ifndef COMPRAS_REPORTS_MOVEMENT_INDEX_H_
#define COMPRAS_REPORTS_MOVEMENT_INDEX_H_

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_set.h"
#include "common/progress_figure.h"
#include "common/records/fields.h"
#include "common/records/item_accumulators.h"
#include "common/records/stock_movement.h"
#include "common/record_copy.h"
#include "common/system_program.h"
#include "common/work_file.h"
#include "platform/large_buffer.h"
#include "reports/movement_selector.h"
#include "reports/passing_movements.h"
#include "reports/walk_hand_on.h"
#include "reports/walk_memory.h"
#include "reports/report_selection.h"

namespace compras {

// A record of the item movement index, work file 097 ("C:097" + E7), 19 bytes.
struct ItemMovementIndexRecord {
  Text<7> item_code;        //  1  ItemCode of the movement
  Text<6> date;             //  8  movement date "aammdd"
  MbfSingle kardex_record;  // 14  record number of the movement in the kardex file
  Int16 marker;             // 18  RecordMarker 1
};
COMPRAS_RECORD_SIZE(ItemMovementIndexRecord, 19);
COMPRAS_FIELD_AT(ItemMovementIndexRecord, item_code, 1);
COMPRAS_FIELD_AT(ItemMovementIndexRecord, date, 8);
COMPRAS_FIELD_AT(ItemMovementIndexRecord, kardex_record, 14);
COMPRAS_FIELD_AT(ItemMovementIndexRecord, marker, 18);

inline constexpr MovementIndexLayout kItemMovementIndexLayout{
    sizeof(ItemMovementIndexRecord), offsetof(ItemMovementIndexRecord, item_code),
    offsetof(ItemMovementIndexRecord, date), offsetof(ItemMovementIndexRecord, kardex_record)};

// Sorted by item code, then date, both as raw bytes.
inline constexpr WorkFileKind kItemMovementIndexFile{97, kWorkFileChannel18, "01\\07\\A\\H\\08\\06\\A\\H"};

// A record of the supplier movement index of the supplier reports, work
// file 017 ("C:017" + E7), 21 bytes.
struct SupplierMovementIndexRecord {
  Int16 supplier;           //  1  the supplier of the movement's document, as stored
  Text<7> item_code;        //  3  ItemCode of the movement
  Text<6> date;             // 10  movement date "aammdd"
  MbfSingle kardex_record;  // 16  record number of the movement in the kardex file
  Int16 marker;             // 20  RecordMarker 1
};
COMPRAS_RECORD_SIZE(SupplierMovementIndexRecord, 21);
COMPRAS_FIELD_AT(SupplierMovementIndexRecord, supplier, 1);
COMPRAS_FIELD_AT(SupplierMovementIndexRecord, item_code, 3);
COMPRAS_FIELD_AT(SupplierMovementIndexRecord, date, 10);
COMPRAS_FIELD_AT(SupplierMovementIndexRecord, kardex_record, 16);
COMPRAS_FIELD_AT(SupplierMovementIndexRecord, marker, 20);

inline constexpr MovementIndexLayout kSupplierMovementIndexLayout{
    sizeof(SupplierMovementIndexRecord), offsetof(SupplierMovementIndexRecord, item_code),
    offsetof(SupplierMovementIndexRecord, date), offsetof(SupplierMovementIndexRecord, kardex_record)};

// Sorted by the supplier's two stored bytes (low byte first: supplier 256
// sorts before supplier 1), then item code, then date, all as raw bytes.
inline constexpr WorkFileKind kSupplierMovementIndexFile{17, kWorkFileChannel18,
                                                         "01\\02\\A\\H\\03\\07\\A\\H\\10\\06\\A\\H"};

// The sort's messages of the movement indexes: no busy notice (BuildOnce
// shows its own) and the error line with the code.
inline constexpr SortMessages kItemMovementIndexSortMessages{"", kSortErrorTextVerifique, false};

// Which movement index: its work file, where its records hold what the walk
// reads, and whether the document's supplier (as stored) comes before the
// item code in its records and its order.
struct MovementIndexKind {
  WorkFileKind work_file;
  MovementIndexLayout layout;
  bool supplier_first = false;
};
inline constexpr MovementIndexKind kItemMovementIndexKind{kItemMovementIndexFile, kItemMovementIndexLayout, false};
inline constexpr MovementIndexKind kSupplierMovementIndexKind{kSupplierMovementIndexFile,
                                                              kSupplierMovementIndexLayout, true};

// The movement index of one program: built by the first report of the
// program run.
class MovementIndex {
 public:
  explicit MovementIndex(const MovementIndexKind& kind = kItemMovementIndexKind) : kind_(kind) {}
  ~MovementIndex() { WaitForWrites(); }
  MovementIndex(const MovementIndex&) = delete;
  MovementIndex& operator=(const MovementIndex&) = delete;

  const MovementIndexKind& kind() const { return kind_; }

  // OpenItemMovementIndex, OpenSupplierMovementIndex: the work file on
  // channel 18 (created empty when missing); the index is not built yet.
  void Open(SystemProgram& program);

  bool built() const { return built_; }
  // Records written by the build (the walk reads records 1 to this count).
  std::uint64_t count() const { return count_; }

  // BuildMovementIndexOnce: unless built in this program run, the notices
  // "Creando indice,   Favor de esperar..." and "Ordenando indice, Favor de
  // esperar..." (each followed by `notice_fill` blanks) with the build.
  // The build writes the records in the order of the sort, so the sort kit,
  // which would leave them as they are, is not called.
  void BuildOnce(SystemProgram& program, MovementRunFiles& files, int notice_fill = 42);

  // BuildItemMovementIndex, BuildSupplierMovementIndex: the file deleted
  // and written anew from the kardex: every movement not freed (status 255)
  // whose item code is valid and whose line is registered ("C"), with the
  // progress at row 23. The records are written in the order the sort gives
  // them: by item code, then date, movements of one item and date in the
  // order of the kardex; in the supplier index all of that within each
  // supplier, by the supplier's stored bytes. The supplier is that of the
  // movement's document in the run's copy; a movement whose document number
  // lies outside 1 to the last document is indexed under supplier 0 (no
  // document is read for it).
  void Build(SystemProgram& program, MovementRunFiles& files);
  // SortItemMovementIndex, SortSupplierMovementIndex: the sort kit over the
  // file, which is then opened again on channel 18 (for an index file
  // written otherwise than by the build). A sort error shows the error line
  // of `messages`, waits for one key and ends the program.
  void Sort(SystemProgram& program, const SortMessages& messages = kItemMovementIndexSortMessages);

  // The records the build of this program run wrote, records 1 to count()
  // one after the other; empty when the file was written otherwise.
  std::span<const std::uint8_t> written() const {
    return std::span<const std::uint8_t>(written_.data(), written_.size());
  }

  // With `beside`, the build hands its records to a thread of their own to
  // be written to the file (when the file seam allows threads) and returns
  // while they are written: the walk that follows reads them from
  // written(), not from the file, which nothing else touches until
  // EndWrites. EndWrites waits for the writes and throws their failure;
  // WaitForWrites waits and leaves their failure untold (a run that ends by
  // another failure, the index opened, built or sorted again, the
  // program's end).
  void set_write_beside(bool beside) { write_beside_ = beside; }
  void EndWrites() const;
  void WaitForWrites() const;

 private:
  MovementIndexKind kind_;
  bool built_ = false;
  std::uint64_t count_ = 0;
  LargeBuffer written_;
  bool write_beside_ = false;
  mutable std::future<void> writing_;
};

// The item reports' index (by item code, then date).
using ItemMovementIndex = MovementIndex;

// --- The walk ---------------------------------------------------------------------

// A movement that passed the filters, with what the reports use of it. The
// texts point into the run's copies: they hold for the length of the run.
struct PassingMovement {
  PassingMovement(MovementRunFiles& files, std::uint64_t item) : item_record(item), files_(&files) {}

  std::uint64_t index_record = 0;
  std::uint64_t kardex_record = 0;
  std::string_view item_code;        // 7
  std::uint64_t item_record = 0;
  std::string_view item_name;        // 45
  std::string_view purchase_unit;    // 4
  std::string_view date;             // "aammdd"
  double quantity = 0;               // rounded to cents
  double unit_cost = 0;              // rounded to cents (stored_unit_cost(): as stored)
  double amount = 0;                 // quantity x unit cost, rounded to cents
  double amount_in_pesos = 0;        // amount x exchange rate, rounded to cents
  double exchange_rate = 1;          // of the document, rounded to cents; 0 is 1
  int document_number = 0;
  std::string_view invoice_number;   // 6
  int supplier_number = 0;           // 0 when out of 1..capacity
  std::string_view supplier_name;    // 30, or the text of a bad supplier
  char movement_type = ' ';          // the type letter
  bool transfer = false;             // both warehouse characters are 1-9

  // The item's 18 selection flags (character n is "1" in selection n), read
  // from the accumulator file when first asked for: a report that does not
  // total by selection costs no read of them.
  std::string_view selection_flags() const;
  // Whether the item belongs to selection n (1 to 18).
  bool InSelection(int n) const { return selection_flags()[static_cast<std::size_t>(n - 1)] == '1'; }
  // The movement's unit cost as stored, not rounded.
  double stored_unit_cost() const;

 private:
  friend class MovementIndexWalk;
  MovementRunFiles* files_;
  const std::uint8_t* movement_ = nullptr;  // the movement's bytes in the run's copy
  mutable std::string_view flags_;
};

// The type name of a movement in the reports' lines: "COMPRA ", "ENTRADA",
// "DEVOLUC" by its letter, "TRASPASO" for a transfer (both warehouse
// characters 1-9), nothing for any other letter.
std::string_view MovementTypeName(char movement_type, bool transfer);

// WalkItemMovementIndex, and the same walk of the supplier reports over
// their index: records 1 to the index's count, in order, with the progress
// at row 19, column 70 and the pause key once per index record; a cancel
// stops the walk (the report then ends as after the last record). `on_pass`
// is called for each movement that passes; a report whose `on_pass` only
// adds up in memory says so with `reads` (reports/walk_hand_on.h), which
// spares the walk most of its work between the passes.
WalkEnd WalkItemMovementIndex(SystemProgram& program, const MovementIndex& index, MovementRunFiles& files,
                              const MovementFilter& filter,
                              const std::function<void(const PassingMovement&)>& on_pass,
                              HandOnReads reads = HandOnReads::kAnything);

// The movements a walk handed on, kept in the order of the index for a
// report that makes its lines from them after the walk (the supplier
// reports): WalkKeepingPasses is the walk of WalkItemMovementIndex whose
// hand-on touches only memory (HandOnReads::kMemoryOnly), with the same
// progress, pause checks and cancel; what it hands on is kept here, those
// before a cancel when one stops it.
//
// `found`, when given, is called in the program's thread with the number
// of passes found, once they are found and before they are handed on: a
// report may start on passes 0 to found - 1 beside the hand-on what it
// would do after a walk that is not cancelled (reading only memory). A
// cancel then keeps fewer (size() < found).
//
// Of each pass only what tells it again and what a report adds up is kept
// (KeptPass, 32 bytes); the whole of a movement is made when it is asked
// for.

class PassedMovements {
 public:
  std::size_t size() const { return size_; }
  // The amounts of the passes kept, added up one after the other in their
  // order as the walk handed them on.
  double amount_sum() const { return amount_sum_; }
  // Movement k (0 to size() - 1) as the walk handed it on. Only memory is
  // read: any thread may ask, while the run's copies and this object last.
  PassingMovement Movement(std::size_t k) const;
  // The same as a report's line shows it, made without a look at the
  // document's exchange rate and supplier: all of Movement(k) but its
  // exchange rate (1), amount in pesos (0) and supplier name (none).
  PassingMovement Line(std::size_t k) const;
  // What was kept of it.
  const KeptPass& pass(std::size_t k) const {
    const std::size_t list = static_cast<std::size_t>(
        std::upper_bound(starts_.begin(), starts_.end(), k) - starts_.begin() - 1);
    return lists_[list][k - starts_[list]];
  }
  // The item code of a pass (7 bytes in the run's copy).
  const std::uint8_t* item_code(const KeptPass& pass) const;

  // The passes from one on, in order: *reader is the current one, Next()
  // goes to the one after. A few loads a pass, where pass(k) looks for
  // its list.
  class Reader {
   public:
    // REQUIRES: k < passed.size().
    Reader(const PassedMovements& passed, std::size_t k);
    const KeptPass& operator*() const { return *at_; }
    // REQUIRES: the current pass is not the last of the walk.
    void Next() {
      if (++at_ == end_) NextList();
    }

   private:
    void NextList();
    const PassedMovements* passed_;
    std::size_t list_;
    const KeptPass* at_;
    const KeptPass* end_;
  };

 private:
  friend WalkEnd WalkKeepingPasses(SystemProgram& program, const MovementIndex& index, MovementRunFiles& files,
                                   const MovementFilter& filter, PassedMovements& passed,
                                   const std::function<void(std::size_t found)>& found);
  KeptParts lists_;
  std::vector<std::size_t> starts_;  // of each list's first pass
  std::unique_ptr<PassMaker> maker_;  // makes the whole of a movement from its place
  std::size_t size_ = 0;
  double amount_sum_ = 0;
  const LaidOutMovements* laid_ = nullptr;
  MovementRunFiles* files_ = nullptr;
  bool by_selection_ = false;
};
WalkEnd WalkKeepingPasses(SystemProgram& program, const MovementIndex& index, MovementRunFiles& files,
                          const MovementFilter& filter, PassedMovements& passed,
                          const std::function<void(std::size_t found)>& found = {});

// The walk of the item reports by item: the passing movements of
// WalkItemMovementIndex grouped as ItemGroupWalker groups them (an item
// from its first passing movement to the one before the next code's
// first), each item added up on its own.
//
// What the report sees is what a walk movement by movement would give it:
//   - `items(n)` first, with the number of items the walk may end;
//   - for each item k = 0..n-1, `begin(k, first)` and then `add(k, m)` for
//     each of its movements in order (the first included): the item's own
//     figures, which may touch only the item's own state and memory (the
//     copies the walk read: ask for references and selection flags ahead);
//   - in the program's thread, in the order of the index, each movement's
//     figures to `each(k, figures)` after its record's progress and pause
//     (the report's totals over all items), and `end(k)` after the item's
//     last movement. They come while later items are still being added up
//     in parts, each after everything its item's own steps did; `end` may
//     print the item when the report says so (`end_reads`).
// A cancel at a pause stops at its record: the movements before it have
// been given to `each`; an item begun before it is added up again from its
// first movement to the last one before the record (begin and add, in the
// program's thread) and ended; no later item is ended.
//
// How it goes fast: the passing movements are cut into short runs that
// the parts take in turn, each adding up the items that begin in its run,
// so that the items are done about in the order of the index; beside the
// parts (`hand_on`), the program's thread hands on the runs done, in order
// (working a run itself when the next is not done). The hand-on reads a
// small record per movement, and checks the records up to the next end
// that may print at once (HandOnReads::kMemoryOnly with loud passes).
//
// What `each` is given of a movement: its quantity and amount, as the
// PassingMovement has them.
struct ItemPassFigures {
  double quantity = 0;
  double amount = 0;
};
struct ItemWalkSteps {
  std::function<void(std::size_t items)> items;
  std::function<void(std::size_t item, const PassingMovement& first)> begin;
  std::function<void(std::size_t item, const PassingMovement& m)> add;
  std::function<void(std::size_t item, const ItemPassFigures& figures)> each;
  std::function<void(std::size_t item)> end;
  // When given: item k's movements have all been added (after its last
  // add, on the same thread), long before its end; a cancel adds it up
  // again in the program's thread.
  std::function<void(std::size_t item)> added;
  // Whether `add` reads the movements' invoices (they are then asked for
  // from memory ahead).
  bool reads_invoices = false;
  // Whether `begin` and `add` read anything the movement takes from its
  // document: its invoice, exchange rate, amount in pesos, supplier number
  // and name. When not, those are left empty (PassMaker::MakeWithoutDocument).
  bool reads_documents = true;
  // When the items are handed on: once every item has been added up (a
  // report that adds up in memory and prints after the walk), or beside
  // the parts, each as soon as the runs up to its last movement are done (a
  // report that writes or prints the items as the walk goes). Beside the
  // parts, what `each` and `end` write often should lie on cache lines of
  // its own (OnOwnLines), apart from what `begin` and `add` read.
  enum class HandOn { kAfterTheParts, kBesideTheParts };
  HandOn hand_on = HandOn::kAfterTheParts;
  // What `end` may do: touch only memory (the report prints after the
  // walk), or anything (it prints the item): it then comes right after the
  // check of the item's last record, before the checks of the records
  // after.
  HandOnReads end_reads = HandOnReads::kMemoryOnly;
};
WalkEnd WalkItemMovementIndexByItem(SystemProgram& program, const MovementIndex& index, MovementRunFiles& files,
                                    const MovementFilter& filter, const ItemWalkSteps& steps);

// The same walk over another index of the movements (the supplier index):
// records 1 to `count` of the work file on `channel`, read as `layout` says,
// with the same filters in the same order. `in_order`, when given with
// `count` entries, holds the movements of that index in its order, as the
// build of this run wrote the index from them: the walk then takes the
// index records from them and does not read the file again; otherwise the
// index records are `written` when it holds `count` of them (the file as
// this program's build wrote it) or read from the file, and each movement
// is looked up in the run's copy of the kardex.
WalkEnd WalkMovementIndex(SystemProgram& program, int channel, std::uint64_t count, const MovementIndexLayout& layout,
                          const MovementRunFiles::IndexedMovements* in_order, MovementRunFiles& files,
                          const MovementFilter& filter, const std::function<void(const PassingMovement&)>& on_pass,
                          std::span<const std::uint8_t> written = {}, HandOnReads reads = HandOnReads::kAnything);

}  // namespace compras

#endif  // COMPRAS_REPORTS_MOVEMENT_INDEX_H_
