#include "reports/movement_index.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "common/colors.h"
#include "common/data_files.h"
#include "common/item_check.h"
#include "common/item_code.h"
#include "common/masks.h"
#include "common/messages.h"
#include "common/money.h"
#include "common/print_helpers.h"
#include "common/records/item_record.h"
#include "common/records/purchase_document.h"
#include "common/records/stock_movement.h"
#include "common/records/supplier_record.h"
#include "common/work_parts.h"
#include "platform/cp437.h"

namespace compras {

namespace {

constexpr std::string_view kBuildingNotice = "Creando indice,   Favor de esperar...";
constexpr std::string_view kSortingNotice = "Ordenando indice, Favor de esperar...";

constexpr std::string_view kMissingSupplier = "El proveedor no existe";
constexpr std::string_view kBadSupplierNumber = "Número de proveedor invalido"_cp;

// The parts of the copies the walk reads (0-based offsets of the layouts).
constexpr std::size_t kItemHead = offsetof(ItemRecord, purchase_price);  // code, status, name, unit
constexpr std::size_t kFlagsAt = offsetof(ItemAccumulators, selection_flags);
constexpr std::size_t kDocumentHead = offsetof(PurchaseDocument, exchange_rate) + sizeof(MbfDouble);
constexpr std::size_t kSupplierHead = offsetof(SupplierRecord, last_purchase_date);  // status and name

double Cents(double value) { return RoundToCents(value) / 100; }

void ShowStatusNotice(Screen& screen, std::string_view text, int fill) {
  screen.SetAttr(kMessage);
  screen.PrintAt(kStatusRow, 1, std::string(Screen::kCols, ' '));
  screen.PrintAt(kStatusRow, 2, std::string(text) + std::string(static_cast<std::size_t>(fill), ' '));
  screen.SetAttr(kNormal);
}

bool IsWarehouseDigit(char c) { return c >= '1' && c <= '9'; }

}  // namespace

// --- The run's copy of the files ---------------------------------------------------------

MovementRunFiles::MovementRunFiles(SystemProgram& program) {
  Channels& channels = program.channels();
  CompanyRecord company = ReadCompanyRecord(program);
  // The counter as the company record bounds it, and no further than the
  // movements the kardex holds.
  movement_count_ = std::min(company.LastMovementNumber(), channels[kKardexFileChannel].RecordCount());
  supplier_capacity_ = std::max(0, static_cast<int>(company.supplier_capacity.get()));
  last_document_ = std::max(0, LastDocumentNumber(program));
  const std::uint64_t slots = ItemSlotCount(program.dims);
  kardex_ = std::make_unique<RecordCopy>(channels[kKardexFileChannel], movement_count_);
  items_ = std::make_unique<RecordCopy>(channels[kItemFileChannel], slots, 0, kItemHead);
  flags_ = std::make_unique<RecordCopy>(channels[kItemAccumulatorFileChannel], slots, kFlagsAt,
                                        static_cast<std::size_t>(kFlaggedSelectionCount));
  documents_ = std::make_unique<RecordCopy>(channels[kPurchaseDocumentFileChannel],
                                            static_cast<std::uint64_t>(last_document_), 0, kDocumentHead);
  suppliers_ = std::make_unique<RecordCopy>(channels[kSupplierFileChannel],
                                            static_cast<std::uint64_t>(supplier_capacity_), 0, kSupplierHead);
}

MovementRunFiles::~MovementRunFiles() = default;

// --- The index ------------------------------------------------------------------------------

void ItemMovementIndex::Open(SystemProgram& program) {
  program.channels().Close(kItemMovementIndexSpec.channel);
  OpenWorkFile(program, kItemMovementIndexSpec, sizeof(ItemMovementIndexRecord));
  built_ = false;
  count_ = 0;
}

void ItemMovementIndex::BuildOnce(SystemProgram& program, MovementRunFiles& files, int notice_fill,
                                  const SortMessages& sort_messages) {
  if (built_) return;
  ShowStatusNotice(program.screen(), kBuildingNotice, notice_fill);
  Build(program, files);
  ShowStatusNotice(program.screen(), kSortingNotice, notice_fill);
  // The sort kit would find the file in its order and leave it as it is.
  if (!in_sort_order_) Sort(program, sort_messages);
  built_ = true;
}

namespace {

// Puts entries first..last - 1 of the laid-out movements (and their record
// numbers) in the order of `less` on their entry numbers, keeping the order
// of equal ones. `order` and `moved` are the caller's scratch.
template <class Less>
void ReorderMovements(std::uint8_t* bytes, std::uint32_t* numbers, std::size_t first, std::size_t last, Less less,
                      std::vector<std::uint32_t>& order, std::vector<std::uint8_t>& moved) {
  constexpr std::size_t kWidth = sizeof(StockMovement);
  order.resize(last - first);
  for (std::size_t k = first; k < last; ++k) order[k - first] = static_cast<std::uint32_t>(k);
  std::stable_sort(order.begin(), order.end(), less);
  moved.resize((last - first) * (kWidth + sizeof(std::uint32_t)));
  std::uint8_t* out = moved.data();
  for (std::uint32_t k : order) {
    std::memcpy(out, bytes + std::size_t{k} * kWidth, kWidth);
    std::memcpy(out + kWidth, &numbers[k], sizeof(std::uint32_t));
    out += kWidth + sizeof(std::uint32_t);
  }
  const std::uint8_t* in = moved.data();
  for (std::size_t k = first; k < last; ++k) {
    std::memcpy(bytes + k * kWidth, in, kWidth);
    std::memcpy(&numbers[k], in + kWidth, sizeof(std::uint32_t));
    in += kWidth + sizeof(std::uint32_t);
  }
}

}  // namespace

void ItemMovementIndex::Build(SystemProgram& program, MovementRunFiles& files) {
  // The file is written anew: over what it held, then cut to the records
  // written (the same bytes as a file deleted and written again, without
  // giving back and taking again the space of the one before).
  Channels& channels = program.channels();
  channels.Close(kItemMovementIndexSpec.channel);
  RecordFile& file = OpenWorkFile(program, kItemMovementIndexSpec, sizeof(ItemMovementIndexRecord));

  // The kardex is read here first (the reads and their lock tests are the
  // program's); the passes over it then work from memory, each cut into
  // parts worked side by side on a large file.
  constexpr std::size_t kWidth = sizeof(StockMovement);
  Screen& screen = program.screen();
  // The walk that follows reads the documents, the items and the suppliers
  // whole: they are read with the kardex, side by side.
  RecordCopy::LoadAll({&files.kardex(), &files.documents(), &files.items(), &files.suppliers()});
  const std::uint8_t* const kardex = files.kardex().All().data();
  const std::uint64_t n = files.kardex().last();
  const std::uint64_t slots = ItemSlotCount(program.dims);
  const bool by_item = slots <= 4 * n + (1u << 20);  // else the counts would cost more than the sort
  const ValidItemSlots valid_items(program.dims);
  const int parts = WorkParts(n);

  // The movements the index keeps: every one not freed whose item code is
  // valid (the check beeps for one that is not) and whose line is
  // registered, each with its item record (0: not kept), and how many of
  // each item every part holds.
  std::unique_ptr<std::uint32_t[]> item_of(new std::uint32_t[static_cast<std::size_t>(n)]);
  const std::size_t buckets = by_item ? static_cast<std::size_t>(slots) + 1 : 1;
  std::vector<std::uint32_t> counts(static_cast<std::size_t>(parts) * buckets, 0);
  struct PartSums {
    std::uint64_t kept = 0;
    std::uint64_t bad_codes = 0;
    std::uint64_t last_seen = 0;  // the last record not freed
  };
  std::vector<PartSums> sums(static_cast<std::size_t>(parts));
  RunInParts(parts, n, [&](int p, std::uint64_t begin, std::uint64_t end) {
    std::uint32_t* const count = counts.data() + static_cast<std::size_t>(p) * buckets;
    PartSums sum;  // here, not beside the other parts' sums
    for (std::uint64_t i = begin; i < end; ++i) {
      const std::uint8_t* m = kardex + i * kWidth;
      item_of[i] = 0;
      if (m[offsetof(StockMovement, status)] == kFreeSlotMark) continue;
      sum.last_seen = i + 1;
      const std::uint64_t item =
          valid_items.RecordOf(reinterpret_cast<const char*>(m) + offsetof(StockMovement, item_code));
      if (item == 0) {
        ++sum.bad_codes;
        continue;
      }
      if (m[offsetof(StockMovement, line_status)] != kRegisteredLine) continue;
      item_of[i] = by_item ? static_cast<std::uint32_t>(item) : 1;
      if (by_item) ++count[item];
      ++sum.kept;
    }
    sums[static_cast<std::size_t>(p)] = sum;
  });
  std::uint64_t kept = 0;
  std::uint64_t last_seen = 0;
  for (const PartSums& sum : sums) {
    kept += sum.kept;
    last_seen = std::max(last_seen, sum.last_seen);
    for (std::uint64_t b = 0; b < sum.bad_codes; ++b) SetErrFlagBeep(screen);
  }
  ProgressFigure progress(screen, kStatusRow, 70, "###.##%", kMessage, n);
  if (last_seen != 0) progress.Show(last_seen);
  screen.SetAttr(kNormal);

  // Laid out in the order of the sort: by item code (the order of the item
  // records of valid codes), then by date; movements of one item and date
  // in the order of the kardex. The movements themselves are laid out in
  // that order first (kept for the walk of this run), the index records are
  // then made from them.
  MovementRunFiles::IndexedMovements in_order;
  in_order.count = kept;
  in_order.bytes = LargeBuffer(static_cast<std::size_t>(kept) * kWidth);
  in_order.records = LargeBuffer(static_cast<std::size_t>(kept) * sizeof(std::uint32_t));
  std::uint8_t* const bytes = in_order.bytes.data();
  std::uint32_t* const numbers = reinterpret_cast<std::uint32_t*>(in_order.records.data());
  auto date_of = [bytes](std::size_t k) {
    return MovementDateKey(reinterpret_cast<const char*>(bytes + k * kWidth) + offsetof(StockMovement, date));
  };
  if (by_item) {
    // Where each part's movements of each item go: the items in order, and
    // within an item the parts in the order of the kardex.
    std::vector<std::uint32_t> item_start(static_cast<std::size_t>(slots) + 2);
    std::uint32_t position = 0;
    for (std::size_t item = 0; item <= slots; ++item) {
      item_start[item] = position;
      for (std::size_t p = 0; p < static_cast<std::size_t>(parts); ++p) {
        std::uint32_t& c = counts[p * buckets + item];
        const std::uint32_t here = c;
        c = position;
        position += here;
      }
    }
    item_start[static_cast<std::size_t>(slots) + 1] = position;
    RunInParts(parts, n, [&](int p, std::uint64_t begin, std::uint64_t end) {
      std::uint32_t* const next = counts.data() + static_cast<std::size_t>(p) * buckets;
      constexpr std::uint64_t kAhead = 16;  // the places of the movements ahead are asked for from memory
      for (std::uint64_t i = begin; i < end; ++i) {
        if (i + kAhead < end) {
          const std::uint8_t* place = bytes + std::size_t{next[item_of[i + kAhead]]} * kWidth;
          __builtin_prefetch(place, 1);
          __builtin_prefetch(place + kWidth - 1, 1);
        }
        const std::uint32_t item = item_of[i];
        if (item == 0) continue;
        const std::uint32_t k = next[item]++;
        std::memcpy(bytes + std::size_t{k} * kWidth, kardex + i * kWidth, kWidth);
        numbers[k] = static_cast<std::uint32_t>(i + 1);
      }
    });
    // Within an item the kardex is nearly in date order already. Each part
    // takes the items that begin in its share of the movements.
    RunInParts(WorkParts(kept), kept, [&](int, std::uint64_t begin, std::uint64_t end) {
      std::vector<std::uint32_t> order;
      std::vector<std::uint8_t> moved;
      std::size_t item = static_cast<std::size_t>(
          std::lower_bound(item_start.begin() + 1, item_start.begin() + static_cast<std::ptrdiff_t>(slots) + 1,
                           static_cast<std::uint32_t>(begin)) -
          item_start.begin());
      for (; item <= slots && item_start[item] < end; ++item) {
        const std::size_t first = item_start[item];
        const std::size_t last = item_start[item + 1];
        bool sorted = true;
        for (std::size_t k = first + 1; k < last && sorted; ++k) sorted = date_of(k - 1) <= date_of(k);
        if (sorted) continue;
        ReorderMovements(
            bytes, numbers, first, last, [&](std::uint32_t a, std::uint32_t b) { return date_of(a) < date_of(b); },
            order, moved);
      }
    });
  } else {
    std::size_t k = 0;
    for (std::uint64_t i = 0; i < n; ++i) {
      if (item_of[i] == 0) continue;
      std::memcpy(bytes + k * kWidth, kardex + i * kWidth, kWidth);
      numbers[k++] = static_cast<std::uint32_t>(i + 1);
    }
    auto code_and_date = [bytes](std::size_t e) {
      return std::string_view(reinterpret_cast<const char*>(bytes + e * kWidth) + offsetof(StockMovement, item_code),
                              sizeof(StockMovement::item_code) + sizeof(StockMovement::date));
    };
    std::vector<std::uint32_t> order;
    std::vector<std::uint8_t> moved;
    ReorderMovements(
        bytes, numbers, 0, k,
        [&](std::uint32_t a, std::uint32_t b) { return code_and_date(a) < code_and_date(b); }, order, moved);
  }
  item_of.reset();

  // The index records, made side by side and written at once. Valid codes
  // order as their item records do, so both ways above leave the records in
  // the order of the sort.
  constexpr std::size_t kRecord = sizeof(ItemMovementIndexRecord);
  LargeBuffer records(static_cast<std::size_t>(kept) * kRecord);
  RunInParts(WorkParts(kept), kept, [&](int, std::uint64_t begin, std::uint64_t end) {
    ItemMovementIndexRecord record;
    record.marker.set(kRecordMarker);
    for (std::uint64_t k = begin; k < end; ++k) {
      const std::uint8_t* m = bytes + k * kWidth;
      std::memcpy(&record.item_code, m + offsetof(StockMovement, item_code), sizeof(record.item_code));
      std::memcpy(&record.date, m + offsetof(StockMovement, date), sizeof(record.date));
      record.kardex_record.bytes = EncodeMbfSingleWhole(numbers[k]);
      std::memcpy(records.data() + k * kRecord, &record, kRecord);
    }
  });
  if (kept > 0) {
    file.WriteRecords(1, std::span<const std::uint8_t>(records.data(), static_cast<std::size_t>(kept) * kRecord));
  }
  file.Truncate(kept);
  in_sort_order_ = true;
  count_ = kept;
  files.KeepIndexedMovements(std::move(in_order));
}

void ItemMovementIndex::Sort(SystemProgram& program, const SortMessages& messages) {
  // The walk keeps the build's count; the sort's is not used.
  SortWorkFile(program, kItemMovementIndexSpec, sizeof(ItemMovementIndexRecord), messages);
}

// --- The walk ---------------------------------------------------------------------------------

namespace {

// What the walk keeps of a document it has met.
struct DocumentSeen {
  enum State : std::uint8_t { kNotYet, kLive, kNotLive };
  double exchange_rate = 1;  // rounded to cents; 0 is 1
  std::int32_t supplier = 0;
  State state = kNotYet;
};

// The figures of a passing movement: its quantity and unit cost, its
// amount and the amount in pesos, each rounded to cents.
struct PassFigures {
  double quantity = 0;
  double unit_cost = 0;
  double amount = 0;
  double amount_in_pesos = 0;
};

// A movement that passed, found by a part of the walk: its entry in the
// index's order and its item record.
struct PartPass {
  std::uint32_t entry;
  std::uint32_t item_record;
  std::uint32_t kardex_record;
  PassFigures figures;
  double exchange_rate;
  int document;
  int supplier_number;                // 0 when out of 1..capacity
  std::string_view supplier_name;
  const std::uint8_t* item;           // the head of the item record in the run's copy
  const std::uint8_t* head;           // the head of the document
};

// The item index's layout as constants, so its walk reads the fields of a
// record at fixed places.
struct FixedItemIndexLayout {
  static constexpr std::size_t record_size = kItemMovementIndexLayout.record_size;
  static constexpr std::size_t item_code_at = kItemMovementIndexLayout.item_code_at;
  static constexpr std::size_t date_at = kItemMovementIndexLayout.date_at;
  static constexpr std::size_t kardex_record_at = kItemMovementIndexLayout.kardex_record_at;
};

}  // namespace

// The walk over an index of any layout.
class MovementIndexWalk {
 public:
  template <typename Layout>
  static WalkEnd Walk(SystemProgram& program, int channel, std::uint64_t count, const Layout& layout,
                      const MovementRunFiles::IndexedMovements* in_order_or_null, MovementRunFiles& files,
                      const MovementFilter& filter, const std::function<void(const PassingMovement&)>& on_pass);
};

template <typename Layout>
WalkEnd MovementIndexWalk::Walk(SystemProgram& program, int channel, std::uint64_t count, const Layout& layout,
                                const MovementRunFiles::IndexedMovements* in_order_or_null, MovementRunFiles& files,
                                const MovementFilter& filter,
                                const std::function<void(const PassingMovement&)>& on_pass) {
  if (count == 0) return WalkEnd::kCompleted;
  Workstation& ws = program.ws();
  const ItemDimensions dims = program.dims;  // a copy the walk's stores cannot touch
  const MovementDateRange dates(filter);
  RecordCopy& kardex = files.kardex();
  RecordCopy& documents = files.documents();
  ProgressFigure progress(program.screen(), kPrintProgressRow, kPrintProgressCol, "###.##", kFace, count);
  const std::uint64_t last_document = static_cast<std::uint64_t>(files.last_document());
  const int capacity = files.supplier_capacity();
  const bool by_selection = MovementSelector(filter, last_document).by_selection();

  // Fields of the copies, by their offsets in the layouts.
  auto text_at = [](std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t width) {
    return std::string_view(reinterpret_cast<const char*>(bytes.data()) + offset, width);
  };
  auto int16_at = [](const std::uint8_t* at) {
    Int16 v;
    std::memcpy(&v, at, sizeof(v));
    return static_cast<int>(v.get());
  };
  auto double_at = [](const std::uint8_t* at) {
    MbfDouble v;
    std::memcpy(&v, at, sizeof(v));
    return v.get();
  };

  // What the walk takes from a document: whether it is registered (status
  // code 0), its exchange rate and its supplier.
  auto document_seen = [&](const std::uint8_t* head) {
    DocumentSeen seen;
    seen.state = head[offsetof(PurchaseDocument, status)] == kInUseMark ? DocumentSeen::kLive : DocumentSeen::kNotLive;
    seen.exchange_rate = Cents(double_at(head + offsetof(PurchaseDocument, exchange_rate)));
    if (seen.exchange_rate == 0) seen.exchange_rate = 1;
    seen.supplier = int16_at(head + offsetof(PurchaseDocument, supplier_number));
    return seen;
  };
  std::vector<DocumentSeen> seen_documents(static_cast<std::size_t>(last_document) + 1);

  // Whether the movement `m` of an index record that gave its item (record
  // and code) passes the selection; `seen_of` gives what the walk takes
  // from a document.
  const MovementSelector selector(filter, last_document);
  auto passes = [&](std::uint64_t item_record, const char* index_code, const std::uint8_t* m,
                    auto&& seen_of) __attribute__((always_inline)) {
    auto flags_of = [&] { return files.selection_flags().RecordIfRead(item_record); };
    auto document_of = [&](int document) {
      const DocumentSeen& seen = seen_of(document);
      return MovementDocument{seen.state == DocumentSeen::kLive, seen.supplier};
    };
    if (!selector.Passes(m, item_record, flags_of, document_of)) return false;
    // Movements are never rewritten: the index holds the movement's code.
    return std::memcmp(m + offsetof(StockMovement, item_code), index_code, sizeof(StockMovement::item_code)) == 0;
  };
  auto figures_of = [&](const std::uint8_t* m, double exchange_rate) __attribute__((always_inline)) {
    PassFigures f;
    f.quantity = Cents(double_at(m + offsetof(StockMovement, quantity)));
    f.unit_cost = Cents(double_at(m + offsetof(StockMovement, unit_cost)));
    f.amount = Cents(f.quantity * f.unit_cost);
    f.amount_in_pesos = Cents(f.amount * exchange_rate);
    return f;
  };
  // What a passing movement `m` of an item takes from its document and
  // supplier, with its figures.
  auto pass_of = [&](std::uint64_t entry, std::uint64_t item_record, const std::uint8_t* m,
                     const DocumentSeen& seen) __attribute__((always_inline)) {
    PartPass pass;
    pass.entry = static_cast<std::uint32_t>(entry);
    pass.item_record = static_cast<std::uint32_t>(item_record);
    pass.document = int16_at(m + offsetof(StockMovement, document_number));
    pass.item = files.items().RecordIfRead(item_record).data();
    pass.head = documents.RecordIfRead(static_cast<std::uint64_t>(pass.document)).data();
    pass.exchange_rate = seen.exchange_rate;
    pass.figures = figures_of(m, seen.exchange_rate);
    const int supplier = seen.supplier;
    if (supplier >= 1 && supplier <= capacity) {
      const std::span<const std::uint8_t> s = files.suppliers().RecordIfRead(static_cast<std::uint64_t>(supplier));
      pass.supplier_number = supplier;
      pass.supplier_name = s[0] == kFreeSlotMark
                               ? kMissingSupplier
                               : text_at(s, offsetof(SupplierRecord, name), sizeof(SupplierRecord::name));
    } else {
      pass.supplier_number = 0;
      pass.supplier_name = kBadSupplierNumber;
    }
    return pass;
  };
  // Hands on the passing movement `m` of index record i (kardex record r).
  auto hand_on = [&](std::uint64_t i, std::uint64_t r, const std::uint8_t* m,
                     const PartPass& pass) __attribute__((always_inline)) {
    const std::uint64_t item_record = pass.item_record;
    PassingMovement p(files, item_record);
    p.index_record = i;
    p.kardex_record = r;
    p.item_code = std::string_view(reinterpret_cast<const char*>(m) + offsetof(StockMovement, item_code),
                                   sizeof(StockMovement::item_code));
    if (by_selection) p.flags_ = text_at(files.selection_flags().Record(item_record), 0, kFlaggedSelectionCount);
    p.item_name = std::string_view(reinterpret_cast<const char*>(pass.item) + offsetof(ItemRecord, name),
                                   sizeof(ItemRecord::name));
    p.purchase_unit = std::string_view(reinterpret_cast<const char*>(pass.item) + offsetof(ItemRecord, purchase_unit),
                                       sizeof(ItemRecord::purchase_unit));
    p.date = std::string_view(reinterpret_cast<const char*>(m) + offsetof(StockMovement, date),
                              sizeof(StockMovement::date));
    p.quantity = pass.figures.quantity;
    p.unit_cost = pass.figures.unit_cost;
    p.document_number = pass.document;
    p.invoice_number = std::string_view(reinterpret_cast<const char*>(pass.head) + offsetof(PurchaseDocument, invoice_number),
                                        sizeof(PurchaseDocument::invoice_number));
    p.exchange_rate = pass.exchange_rate;
    p.supplier_number = pass.supplier_number;
    p.supplier_name = pass.supplier_name;
    p.amount = pass.figures.amount;
    p.amount_in_pesos = pass.figures.amount_in_pesos;
    const char warehouse = static_cast<char>(m[offsetof(StockMovement, warehouse)]);
    p.movement_type = static_cast<char>(m[offsetof(StockMovement, movement_type)]);
    p.transfer = IsWarehouseDigit(static_cast<char>(m[offsetof(StockMovement, other_warehouse)])) &&
                 IsWarehouseDigit(warehouse);
    on_pass(p);
  };

  // The index is in item order: most records name the item of the one
  // before. Each part of a walk keeps its own.
  struct LastItem {
    char code[sizeof(ItemMovementIndexRecord::item_code)] = {};
    std::uint64_t record = 0;
  };
  auto item_record_of = [&dims](LastItem& last, const char* code) __attribute__((always_inline)) {
    if (std::memcmp(code, last.code, sizeof(last.code)) != 0) {
      std::memcpy(last.code, code, sizeof(last.code));
      last.record = ItemFileRecordOf(dims, std::string_view(code, sizeof(last.code)));
    }
    return last.record;
  };
  LastItem last_item;
  last_item.record = ItemFileRecordOf(dims, std::string_view(last_item.code, sizeof(last_item.code)));

  // The movements that pass, worked out in parts side by side: entry e
  // (0-based) of the index gives its date and code (`date_at`, `code_at`)
  // and its kardex record (`kardex_record_of`); `movement_of` gives the
  // movement. Every copy the parts read has been read before.
  const int parts = WorkParts(count);
  std::vector<std::vector<PartPass>> passed(static_cast<std::size_t>(parts));
  auto seen_of = [&](int document) -> const DocumentSeen& {
    return seen_documents[static_cast<std::size_t>(document)];
  };
  auto find_passing = [&](auto&& date_at, auto&& code_at, auto&& kardex_record_of, auto&& movement_of) {
    RunInParts(parts, count, [&](int part, std::uint64_t begin, std::uint64_t end) {
      std::vector<PartPass> out;  // here, not beside the other parts' lists
      out.reserve(static_cast<std::size_t>(end - begin));
      LastItem last = last_item;
      for (std::uint64_t e = begin; e < end; ++e) {
        if (!dates.Contains(date_at(e))) continue;
        const char* code = code_at(e);
        const std::uint64_t item_record = item_record_of(last, code);
        if (item_record == 0) continue;  // the code has no slot
        const std::uint64_t r = kardex_record_of(e);
        const std::uint8_t* m = movement_of(e, r);
        if (!passes(item_record, code, m, seen_of)) continue;
        const int document = int16_at(m + offsetof(StockMovement, document_number));
        out.push_back(pass_of(e, item_record, m, seen_documents[static_cast<std::size_t>(document)]));
        out.back().kardex_record = static_cast<std::uint32_t>(r);
      }
      passed[static_cast<std::size_t>(part)] = std::move(out);
    });
  };
  // The walk itself: the records in order, with the progress and the pause
  // key, handing on the movements that passed.
  auto hand_on_passing = [&](auto&& movement_of) {
    std::uint64_t i = 1;
    auto walk_to = [&](std::uint64_t last) __attribute__((always_inline)) {
      for (; i <= last; ++i) {
        progress.Show(i);
        if (CheckPrintPause(ws) == PrintState::kCancel) return false;
      }
      return true;
    };
    constexpr std::size_t kPassAhead = 8;  // how far ahead a passing movement is asked for from memory
    for (const std::vector<PartPass>& part : passed) {
      const PartPass* const passes_of_part = part.data();  // held here: the report may touch anything
      const std::size_t size = part.size();
      for (std::size_t j = 0; j < size; ++j) {
        if (j + kPassAhead < size) {
          const PartPass& soon = passes_of_part[j + kPassAhead];
          __builtin_prefetch(movement_of(soon.entry, soon.kardex_record));
        }
        const PartPass& pass = passes_of_part[j];
        if (!walk_to(std::uint64_t{pass.entry} + 1)) return WalkEnd::kCancelled;
        hand_on(pass.entry + 1, pass.kardex_record, movement_of(pass.entry, pass.kardex_record), pass);
      }
    }
    if (!walk_to(count)) return WalkEnd::kCancelled;
    return WalkEnd::kCompleted;
  };
  // What the walk takes from every document read.
  auto see_documents = [&] {
    for (std::uint64_t d = 1; d <= last_document; ++d) {
      if (documents.IsRead(d)) seen_documents[static_cast<std::size_t>(d)] = document_seen(documents.Record(d).data());
    }
  };
  constexpr std::size_t kWidth = sizeof(StockMovement);

  if (in_order_or_null != nullptr && in_order_or_null->count == count) {
    // The index this run built: record i is entry i - 1 of its movements
    // laid out in the index's order (the build wrote the records from
    // them), so the file is not read again. The build has read the other
    // copies whole.
    const std::uint8_t* const movements = in_order_or_null->bytes.data();
    std::vector<RecordCopy::Wanted> copies = {{&documents, nullptr}, {&files.items(), nullptr},
                                              {&files.suppliers(), nullptr}};
    if (by_selection) copies.push_back({&files.selection_flags(), nullptr});
    RecordCopy::Load(copies);
    see_documents();
    auto movement_of = [&](std::uint64_t e, std::uint64_t) { return movements + e * kWidth; };
    find_passing([&](std::uint64_t e) { return reinterpret_cast<const char*>(movements + e * kWidth) + offsetof(StockMovement, date); },
                 [&](std::uint64_t e) { return reinterpret_cast<const char*>(movements + e * kWidth) + offsetof(StockMovement, item_code); },
                 [&](std::uint64_t e) -> std::uint64_t { return in_order_or_null->record(e); }, movement_of);
    return hand_on_passing(movement_of);
  }

  // The index file: read whole (the locks of each block tested), then
  // walked the same way, its movements looked up in the kardex copy. Of the
  // kardex, the documents and the accumulators only the blocks that a
  // movement of the dates needs are read.
  RecordCopy index(program.channels()[channel], count);
  index.LoadAll();
  const std::uint8_t* const index_records = index.All().data();
  auto date_at = [&](std::uint64_t e) {
    return reinterpret_cast<const char*>(index_records + e * layout.record_size) + layout.date_at;
  };
  auto code_at = [&](std::uint64_t e) {
    return reinterpret_cast<const char*>(index_records + e * layout.record_size) + layout.item_code_at;
  };
  auto kardex_record_of = [&](std::uint64_t e) -> std::uint64_t {
    MbfSingle kardex_record;
    std::memcpy(&kardex_record, index_records + e * layout.record_size + layout.kardex_record_at,
                sizeof(kardex_record));
    const double r = kardex_record.get();
    // Past the kardex (or no record at all) reads as zero bytes.
    return r >= 1 && r <= static_cast<double>(kardex.last()) ? static_cast<std::uint64_t>(r) : 0;
  };
  auto movement_of = [&](std::uint64_t, std::uint64_t r) { return kardex.RecordIfRead(r).data(); };
  // The blocks of `copy` that `mark` names for the entries of the dates,
  // marked in parts side by side.
  auto wanted_blocks = [&](RecordCopy& copy, auto&& mark) {
    std::vector<std::vector<std::uint8_t>> of_parts(static_cast<std::size_t>(parts));
    RunInParts(parts, count, [&](int part, std::uint64_t begin, std::uint64_t end) {
      std::vector<std::uint8_t> blocks(static_cast<std::size_t>(copy.block_count()), 0);
      LastItem last = last_item;
      for (std::uint64_t e = begin; e < end; ++e) {
        if (!dates.Contains(date_at(e))) continue;
        const std::uint64_t n = mark(e, last);
        if (n >= 1 && n <= copy.last()) blocks[static_cast<std::size_t>(copy.BlockOf(n))] = 1;
      }
      of_parts[static_cast<std::size_t>(part)] = std::move(blocks);
    });
    std::vector<std::uint8_t> blocks(static_cast<std::size_t>(copy.block_count()), 0);
    for (const std::vector<std::uint8_t>& b : of_parts) {
      for (std::size_t k = 0; k < blocks.size(); ++k) blocks[k] |= b[k];
    }
    return blocks;
  };
  const std::vector<std::uint8_t> kardex_blocks =
      wanted_blocks(kardex, [&](std::uint64_t e, LastItem&) { return kardex_record_of(e); });
  RecordCopy::Load(std::vector<RecordCopy::Wanted>{{&kardex, &kardex_blocks}});
  const std::vector<std::uint8_t> document_blocks = wanted_blocks(documents, [&](std::uint64_t e, LastItem&) {
    return static_cast<std::uint64_t>(std::max(0, int16_at(movement_of(e, kardex_record_of(e)) +
                                                           offsetof(StockMovement, document_number))));
  });
  std::vector<RecordCopy::Wanted> copies = {{&documents, &document_blocks}, {&files.items(), nullptr},
                                            {&files.suppliers(), nullptr}};
  std::vector<std::uint8_t> flag_blocks;
  if (by_selection) {
    flag_blocks = wanted_blocks(files.selection_flags(),
                                [&](std::uint64_t e, LastItem& last) { return item_record_of(last, code_at(e)); });
    copies.push_back({&files.selection_flags(), &flag_blocks});
  }
  RecordCopy::Load(copies);
  see_documents();
  find_passing(date_at, code_at, kardex_record_of, movement_of);
  return hand_on_passing(movement_of);
}

WalkEnd WalkItemMovementIndex(SystemProgram& program, const ItemMovementIndex& index, MovementRunFiles& files,
                              const MovementFilter& filter,
                              const std::function<void(const PassingMovement&)>& on_pass) {
  return MovementIndexWalk::Walk(program, kItemMovementIndexSpec.channel, index.count(), FixedItemIndexLayout{},
                                 &files.indexed_movements(), files, filter, on_pass);
}

WalkEnd WalkMovementIndex(SystemProgram& program, int channel, std::uint64_t count, const MovementIndexLayout& layout,
                          const MovementRunFiles::IndexedMovements* in_order, MovementRunFiles& files,
                          const MovementFilter& filter, const std::function<void(const PassingMovement&)>& on_pass) {
  return MovementIndexWalk::Walk(program, channel, count, layout, in_order, files, filter, on_pass);
}

std::string_view PassingMovement::selection_flags() const {
  if (flags_.empty()) {
    flags_ = std::string_view(reinterpret_cast<const char*>(files_->selection_flags().Record(item_record).data()),
                              kFlaggedSelectionCount);
  }
  return flags_;
}

// --- Progress ---------------------------------------------------------------------------------

ProgressFigure::ProgressFigure(Screen& screen, int row, int col, std::string_view mask, std::uint8_t attr,
                               std::uint64_t total)
    : screen_(screen), row_(row), col_(col), mask_(mask), attr_(attr), total_(total) {
  // A mask of #'s, a point, two #'s and maybe one more character (the
  // percent sign) is written from the hundredths themselves.
  const std::size_t point = mask_.find('.');
  whole_places_ = 0;
  if (point != std::string_view::npos && point >= 1 && point <= 6 && mask_.size() >= point + 3 &&
      mask_.size() <= point + 4 && mask_.find_first_not_of('#') == point &&
      mask_.substr(point + 1, 2) == "##" && (mask_.size() == point + 3 || mask_[point + 3] != '#')) {
    whole_places_ = static_cast<int>(point);
  }
}

std::string ProgressFigure::Text(std::uint64_t hundredths, double percent) const {
  std::uint64_t limit = 1;
  for (int k = 0; k < whole_places_; ++k) limit *= 10;
  if (whole_places_ == 0 || hundredths / 100 >= limit) return FormatMask(mask_, percent);
  // As the mask writes it: the whole part right-aligned with a 0 before the
  // point, the two decimals, the character after them.
  std::string text(mask_);
  std::uint64_t whole = hundredths / 100;
  int at = whole_places_ - 1;
  do {
    text[static_cast<std::size_t>(at--)] = static_cast<char>('0' + whole % 10);
    whole /= 10;
  } while (whole != 0);
  while (at >= 0) text[static_cast<std::size_t>(at--)] = ' ';
  const std::size_t point = static_cast<std::size_t>(whole_places_);
  text[point + 1] = static_cast<char>('0' + hundredths % 100 / 10);
  text[point + 2] = static_cast<char>('0' + hundredths % 10);
  return text;
}

void ProgressFigure::ShowChanged(std::uint64_t done) {
  if (total_ == 0) return;
  // The hundredths of the percentage, rounded half up as the mask rounds;
  // the figure changes again at the first count whose hundredths are more.
  const std::uint64_t hundredths = (done * 20000 + total_) / (2 * total_);
  next_ = ((2 * hundredths + 1) * total_ + 19999) / 20000;  // the least d with 20000 d >= (2 h + 1) total
  if (next_ <= done) next_ = done + 1;
  screen_.SetAttr(attr_);
  screen_.PrintAt(row_, col_, Text(hundredths, static_cast<double>(done) * 100 / static_cast<double>(total_)));
}

}  // namespace compras
