#include "reports/movement_index.h"

#include <algorithm>
#include <cstring>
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
#include "platform/cp437.h"

namespace compras {

namespace {

constexpr std::string_view kBuildingNotice = "Creando indice,   Favor de esperar...";
constexpr std::string_view kSortingNotice = "Ordenando indice, Favor de esperar...";
const SortMessages kSortMessages{"", kSortErrorTextVerifique, false};

constexpr std::string_view kMissingSupplier = "El proveedor no existe";
constexpr std::string_view kBadSupplierNumber = "Número de proveedor invalido"_cp;

// The parts of the copies the walk reads (0-based offsets of the layouts).
constexpr std::size_t kItemHead = offsetof(ItemRecord, purchase_price);  // code, status, name, unit
constexpr std::size_t kFlagsAt = offsetof(ItemAccumulators, selection_flags);
constexpr std::size_t kDocumentHead = offsetof(PurchaseDocument, exchange_rate) + sizeof(MbfDouble);
constexpr std::size_t kSupplierHead = offsetof(SupplierRecord, last_purchase_date);  // status and name

// How far ahead the walk asks for the movements it will read.
constexpr std::uint64_t kLookAhead = 16;

double Cents(double value) { return RoundToCents(value) / 100; }

void ShowStatusNotice(Screen& screen, std::string_view text, int fill) {
  screen.SetAttr(kMessage);
  screen.PrintAt(kStatusRow, 1, std::string(Screen::kCols, ' '));
  screen.PrintAt(kStatusRow, 2, std::string(text) + std::string(static_cast<std::size_t>(fill), ' '));
  screen.SetAttr(kNormal);
}

// The numeric value of a warehouse character: a digit, or 0.
int WarehouseValue(char c) { return c >= '0' && c <= '9' ? c - '0' : 0; }

bool IsWarehouseDigit(char c) { return c >= '1' && c <= '9'; }

// The item record number of a code, computed as ReadItemByCode computes it
// (type "1", "2", any other digit type 3), without a read; 0 for a text that
// is not seven digits or has no slot.
class ItemRecordOf {
 public:
  explicit ItemRecordOf(const ItemDimensions& dims) {
    for (int t = 1; t <= 3; ++t) {
      base_[t] = ItemTypeBase(dims, t);
      items_[t] = std::max(0, dims.items[static_cast<std::size_t>(t)]);
    }
  }
  std::uint64_t operator()(const char* code) const {
    for (int i = 0; i < 7; ++i) {
      if (code[i] < '0' || code[i] > '9') return 0;
    }
    const int type = code[0] == '1' ? 1 : code[0] == '2' ? 2 : 3;
    const int group = (code[1] - '0') * 10 + (code[2] - '0');
    const int number = ((code[3] - '0') * 10 + (code[4] - '0')) * 100 + (code[5] - '0') * 10 + (code[6] - '0');
    const std::int64_t record = base_[type] + (std::int64_t{group} - 1) * items_[type] + number;
    return record < 1 ? 0 : static_cast<std::uint64_t>(record);
  }

 private:
  std::int64_t base_[4] = {};
  std::int64_t items_[4] = {};
};

// A date "aammdd" as a number that orders as its text does.
std::uint64_t DateKey(const char* date) {
  std::uint64_t key = 0;
  for (int i = 0; i < 6; ++i) key = (key << 8) | static_cast<std::uint8_t>(date[i]);
  return key;
}

// The date test of a filter on date keys.
class DateRange {
 public:
  explicit DateRange(const MovementFilter& f)
      : from_(DateKey(f.date_from.data())), to_(DateKey(f.date_to.data())), open_(f.date_to == "      ") {}
  bool Contains(const char* date) const {
    const std::uint64_t key = DateKey(date);
    return key >= from_ && (open_ || key <= to_);
  }

 private:
  std::uint64_t from_, to_;
  bool open_;
};

// The records of a build in the order of the sort: by item code (which is the
// order of the item record numbers of valid codes), then by date, movements
// of the same item and date in the order of the kardex.
void PutInSortOrder(std::vector<ItemMovementIndexRecord>& records, const std::vector<std::uint64_t>& item_records,
                    std::uint64_t slot_count) {
  const std::size_t n = records.size();
  auto by_date = [](const ItemMovementIndexRecord& a, const ItemMovementIndexRecord& b) {
    return std::memcmp(a.date.bytes.data(), b.date.bytes.data(), a.date.bytes.size()) < 0;
  };
  // A counting sort by item record number, when the slots are not many more
  // than the movements; else a plain stable sort by code and date.
  if (slot_count > 4 * static_cast<std::uint64_t>(n) + (1u << 20)) {
    std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) {
      return std::memcmp(&a, &b, sizeof(a.item_code) + sizeof(a.date)) < 0;
    });
    return;
  }
  std::vector<std::uint32_t> starts(static_cast<std::size_t>(slot_count) + 2, 0);
  for (std::uint64_t rn : item_records) ++starts[static_cast<std::size_t>(rn) + 1];
  for (std::size_t b = 1; b < starts.size(); ++b) starts[b] += starts[b - 1];
  std::vector<ItemMovementIndexRecord> sorted(n);
  std::vector<std::uint32_t> next(starts.begin(), starts.end() - 1);
  for (std::size_t i = 0; i < n; ++i) sorted[next[static_cast<std::size_t>(item_records[i])]++] = records[i];
  // Within an item the kardex is nearly in date order already.
  for (std::size_t b = 0; b + 1 < starts.size(); ++b) {
    auto first = sorted.begin() + starts[b];
    auto last = sorted.begin() + starts[b + 1];
    if (last - first > 1 && !std::is_sorted(first, last, by_date)) std::stable_sort(first, last, by_date);
  }
  records.swap(sorted);
}

}  // namespace

// --- The run's copy of the files ---------------------------------------------------------

MovementRunFiles::MovementRunFiles(SystemProgram& program) {
  Channels& channels = program.channels();
  CompanyRecord company = ReadCompanyRecord(program);
  movement_count_ = static_cast<std::uint64_t>(std::max(0.0, company.last_movement_number.get()));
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

void ItemMovementIndex::BuildOnce(SystemProgram& program, MovementRunFiles& files, int notice_fill) {
  if (built_) return;
  ShowStatusNotice(program.screen(), kBuildingNotice, notice_fill);
  Build(program, files);
  ShowStatusNotice(program.screen(), kSortingNotice, notice_fill);
  Sort(program);
  built_ = true;
}

void ItemMovementIndex::Build(SystemProgram& program, MovementRunFiles& files) {
  Channels& channels = program.channels();
  channels.Close(kItemMovementIndexSpec.channel);
  program.ws().files().Remove(WorkFileName(program, kItemMovementIndexSpec.number));
  RecordFile& file = OpenWorkFile(program, kItemMovementIndexSpec, sizeof(ItemMovementIndexRecord));

  Screen& screen = program.screen();
  RecordCopy& kardex = files.kardex();
  const std::uint64_t n = kardex.last();
  ProgressFigure progress(screen, kStatusRow, 70, "###.##%", kMessage, n);
  const ItemRecordOf record_of(program.dims);
  std::vector<ItemMovementIndexRecord> records;
  std::vector<std::uint64_t> item_records;
  records.reserve(static_cast<std::size_t>(n));
  item_records.reserve(static_cast<std::size_t>(n));
  for (std::uint64_t r = 1; r <= n; ++r) {
    const StockMovement m = kardex.Get<StockMovement>(r);
    if (m.status.get() == kFreeSlotMark) continue;
    progress.Show(r);
    if (ValidateItemCode(m.item_code.view(), program.dims, screen)) continue;
    if (m.line_status.ch() != kRegisteredLine) continue;
    ItemMovementIndexRecord record;
    record.item_code = m.item_code;
    record.date = m.date;
    record.kardex_record.set(static_cast<double>(r));
    record.marker.set(kRecordMarker);
    records.push_back(record);
    item_records.push_back(record_of(m.item_code.bytes.data()));
  }
  screen.SetAttr(kNormal);
  PutInSortOrder(records, item_records, ItemSlotCount(program.dims));
  file.WriteRecords(1, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(records.data()),
                                                     records.size() * sizeof(ItemMovementIndexRecord)));
  count_ = records.size();
}

void ItemMovementIndex::Sort(SystemProgram& program) {
  // The walk keeps the build's count; the sort's is not used.
  SortWorkFile(program, kItemMovementIndexSpec, sizeof(ItemMovementIndexRecord), kSortMessages);
}

// --- The walk ---------------------------------------------------------------------------------

WalkEnd WalkItemMovementIndex(SystemProgram& program, const ItemMovementIndex& index, MovementRunFiles& files,
                              const MovementFilter& filter,
                              const std::function<void(const PassingMovement&)>& on_pass) {
  const std::uint64_t count = index.count();
  if (count == 0) return WalkEnd::kCompleted;
  Workstation& ws = program.ws();
  const ItemRecordOf record_of(program.dims);
  const DateRange dates(filter);
  RecordCopy records(program.channels()[kItemMovementIndexSpec.channel], count);
  RecordCopy& kardex = files.kardex();
  RecordCopy& documents = files.documents();
  ProgressFigure progress(program.screen(), kPrintProgressRow, kPrintProgressCol, "###.##", kFace, count);
  const std::uint64_t last_document = static_cast<std::uint64_t>(files.last_document());
  const int capacity = files.supplier_capacity();
  const bool by_selection = filter.selection >= 1 && filter.selection <= kFlaggedSelectionCount;

  // Fields of the copies, by their offsets in the layouts.
  auto byte_at = [](std::span<const std::uint8_t> bytes, std::size_t offset) { return bytes[offset]; };
  auto text_at = [](std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t width) {
    return std::string_view(reinterpret_cast<const char*>(bytes.data()) + offset, width);
  };
  auto int16_at = [](std::span<const std::uint8_t> bytes, std::size_t offset) {
    Int16 v;
    std::memcpy(&v, bytes.data() + offset, sizeof(v));
    return static_cast<int>(v.get());
  };
  auto double_at = [](std::span<const std::uint8_t> bytes, std::size_t offset) {
    MbfDouble v;
    std::memcpy(&v, bytes.data() + offset, sizeof(v));
    return v.get();
  };
  auto kardex_record = [](const ItemMovementIndexRecord& record) {
    const double r = record.kardex_record.get();
    return r >= 1 ? static_cast<std::uint64_t>(r) : std::uint64_t{0};
  };

  for (std::uint64_t i = 1; i <= count; ++i) {
    // The movements of the coming records are asked for ahead, and the
    // documents of nearer ones (whose movements have arrived by then).
    if (i + 2 * kLookAhead <= count) {
      const auto ahead = records.Get<ItemMovementIndexRecord>(i + 2 * kLookAhead);
      if (dates.Contains(ahead.date.bytes.data())) kardex.Prefetch(kardex_record(ahead));
    }
    if (i + kLookAhead <= count) {
      const auto ahead = records.Get<ItemMovementIndexRecord>(i + kLookAhead);
      if (dates.Contains(ahead.date.bytes.data())) {
        const std::span<const std::uint8_t> m = kardex.Record(kardex_record(ahead));
        const int document = int16_at(m, offsetof(StockMovement, document_number));
        if (document >= 1) documents.Prefetch(static_cast<std::uint64_t>(document));
      }
    }
    const auto record = records.Get<ItemMovementIndexRecord>(i);
    progress.Show(i);
    if (CheckPrintPause(ws) == PrintState::kCancel) return WalkEnd::kCancelled;

    // What the index record holds: the date and the item.
    if (!dates.Contains(record.date.bytes.data())) continue;
    const std::uint64_t item_record = record_of(record.item_code.bytes.data());
    if (item_record < filter.item_from_record || item_record > filter.item_to_record) continue;

    // The movement itself.
    const std::uint64_t r = kardex_record(record);
    const std::span<const std::uint8_t> m = kardex.Record(r);
    if (byte_at(m, offsetof(StockMovement, status)) == kFreeSlotMark) continue;
    if (byte_at(m, offsetof(StockMovement, line_status)) != kRegisteredLine) continue;
    const char* movement_date = reinterpret_cast<const char*>(m.data()) + offsetof(StockMovement, date);
    if (!dates.Contains(movement_date)) continue;
    const char warehouse = static_cast<char>(byte_at(m, offsetof(StockMovement, warehouse)));
    if (WarehouseValue(warehouse) != filter.warehouse) continue;
    const char type = static_cast<char>(byte_at(m, offsetof(StockMovement, movement_type)));
    if (type != filter.movement_type) continue;
    // Movements are never rewritten: the index holds the movement's code.
    const std::string_view code = text_at(m, offsetof(StockMovement, item_code), sizeof(StockMovement::item_code));
    if (code != record.item_code.view()) continue;

    // The item's selection flags, when a selection is chosen.
    std::string_view flags;
    if (by_selection) {
      flags = text_at(files.selection_flags().Record(item_record), 0, kFlaggedSelectionCount);
      if (flags[static_cast<std::size_t>(filter.selection - 1)] != '1') continue;
    }

    // The document: registered (status code 0) only.
    const int document = int16_at(m, offsetof(StockMovement, document_number));
    if (document < 1 || static_cast<std::uint64_t>(document) > last_document) continue;
    const std::span<const std::uint8_t> head = documents.Record(static_cast<std::uint64_t>(document));
    if (byte_at(head, offsetof(PurchaseDocument, status)) != kInUseMark) continue;

    PassingMovement p(files, item_record);
    p.index_record = i;
    p.kardex_record = r;
    p.item_code = code;
    if (!flags.empty()) p.flags_ = flags;
    const std::span<const std::uint8_t> item = files.items().Record(item_record);
    p.item_name = text_at(item, offsetof(ItemRecord, name), sizeof(ItemRecord::name));
    p.purchase_unit = text_at(item, offsetof(ItemRecord, purchase_unit), sizeof(ItemRecord::purchase_unit));
    p.date = std::string_view(movement_date, sizeof(StockMovement::date));
    p.quantity = Cents(double_at(m, offsetof(StockMovement, quantity)));
    p.unit_cost = Cents(double_at(m, offsetof(StockMovement, unit_cost)));
    p.document_number = document;
    p.invoice_number =
        text_at(head, offsetof(PurchaseDocument, invoice_number), sizeof(PurchaseDocument::invoice_number));
    p.exchange_rate = Cents(double_at(head, offsetof(PurchaseDocument, exchange_rate)));
    const int supplier = int16_at(head, offsetof(PurchaseDocument, supplier_number));
    if (supplier >= 1 && supplier <= capacity) {
      const std::span<const std::uint8_t> s = files.suppliers().Record(static_cast<std::uint64_t>(supplier));
      p.supplier_number = supplier;
      p.supplier_name = s[0] == kFreeSlotMark
                            ? kMissingSupplier
                            : text_at(s, offsetof(SupplierRecord, name), sizeof(SupplierRecord::name));
    } else {
      p.supplier_number = 0;
      p.supplier_name = kBadSupplierNumber;
    }
    p.amount = Cents(p.quantity * p.unit_cost);
    if (p.exchange_rate == 0) p.exchange_rate = 1;
    p.amount_in_pesos = Cents(p.amount * p.exchange_rate);
    p.movement_type = type;
    p.transfer = IsWarehouseDigit(static_cast<char>(byte_at(m, offsetof(StockMovement, other_warehouse)))) &&
                 IsWarehouseDigit(warehouse);
    on_pass(p);
  }
  return WalkEnd::kCompleted;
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
    : screen_(screen), row_(row), col_(col), mask_(mask), attr_(attr), total_(total) {}

void ProgressFigure::Show(std::uint64_t done) {
  if (total_ == 0) return;
  // The hundredths of the percentage, rounded half up as the mask rounds.
  const std::uint64_t hundredths = (done * 20000 + total_) / (2 * total_);
  if (hundredths == shown_) return;
  shown_ = hundredths;
  screen_.SetAttr(attr_);
  screen_.PrintAt(row_, col_, FormatMask(mask_, static_cast<double>(done) * 100 / static_cast<double>(total_)));
}

}  // namespace compras
