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
#include "common/numeric_value.h"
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
int WarehouseValue(char c) { return static_cast<int>(NumericValue(std::string_view(&c, 1))); }

bool IsWarehouseDigit(char c) { return c >= '1' && c <= '9'; }

// The item record number of a valid code (no read).
std::uint64_t ItemRecordOf(const ItemDimensions& dims, std::string_view code) {
  std::optional<ItemCode> parsed = ItemCode::Parse(code);
  if (!parsed) return 0;
  if (parsed->type != 1 && parsed->type != 2) parsed->type = 3;
  return ItemRecordNumber(dims, *parsed);
}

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
    item_records.push_back(ItemRecordOf(program.dims, m.item_code.view()));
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
  const ItemDimensions& dims = program.dims;
  RecordCopy records(program.channels()[kItemMovementIndexSpec.channel], count);
  RecordCopy& kardex = files.kardex();
  ProgressFigure progress(program.screen(), kPrintProgressRow, kPrintProgressCol, "###.##", kFace, count);
  const std::uint64_t last_document = static_cast<std::uint64_t>(files.last_document());
  const int capacity = files.supplier_capacity();

  for (std::uint64_t i = 1; i <= count; ++i) {
    if (i + kLookAhead <= count) {
      const auto ahead = records.Get<ItemMovementIndexRecord>(i + kLookAhead);
      if (filter.DateInRange(ahead.date.view())) {
        kardex.Prefetch(static_cast<std::uint64_t>(ahead.kardex_record.get()));
      }
    }
    const auto record = records.Get<ItemMovementIndexRecord>(i);
    progress.Show(i);
    if (CheckPrintPause(ws) == PrintState::kCancel) return WalkEnd::kCancelled;

    // What the index record holds: the date and the item.
    if (!filter.DateInRange(record.date.view())) continue;
    const std::string_view code = record.item_code.view();
    const std::uint64_t item_record = ItemRecordOf(dims, code);
    if (item_record < filter.item_from_record || item_record > filter.item_to_record) continue;

    // The movement itself.
    const double r_value = record.kardex_record.get();
    const std::uint64_t r = r_value >= 1 ? static_cast<std::uint64_t>(r_value) : 0;
    const std::span<const std::uint8_t> movement = kardex.Record(r);
    StockMovement m;
    std::memcpy(&m, movement.data(), sizeof(m));
    if (m.status.get() == kFreeSlotMark) continue;
    if (m.line_status.ch() != kRegisteredLine) continue;
    if (!filter.DateInRange(m.date.view())) continue;
    if (WarehouseValue(m.warehouse.ch()) != filter.warehouse) continue;
    if (m.movement_type.ch() != filter.movement_type) continue;
    if (m.item_code.view() != code) continue;  // movements are never rewritten; the index holds its code

    // The item and its selection flags.
    const std::span<const std::uint8_t> flags = files.selection_flags().Record(item_record);
    const std::string_view flag_text(reinterpret_cast<const char*>(flags.data()), flags.size());
    if (filter.selection >= 1 && filter.selection <= kFlaggedSelectionCount &&
        flag_text[static_cast<std::size_t>(filter.selection - 1)] != '1') {
      continue;
    }

    // The document: registered (status code 0) only.
    const int document = m.document_number.get();
    if (document < 1 || static_cast<std::uint64_t>(document) > last_document) continue;
    const std::span<const std::uint8_t> head = files.documents().Record(static_cast<std::uint64_t>(document));
    PurchaseDocument doc_head;
    std::memcpy(&doc_head, head.data(), head.size());
    if (doc_head.status.get() != kInUseMark) continue;

    PassingMovement p;
    p.index_record = i;
    p.kardex_record = r;
    const std::span<const std::uint8_t> item = files.items().Record(item_record);
    const char* item_bytes = reinterpret_cast<const char*>(item.data());
    const char* movement_bytes = reinterpret_cast<const char*>(movement.data());
    p.item_code = std::string_view(movement_bytes + offsetof(StockMovement, item_code), sizeof(StockMovement::item_code));
    p.item_record = item_record;
    p.item_name = std::string_view(item_bytes + offsetof(ItemRecord, name), sizeof(ItemRecord::name));
    p.purchase_unit = std::string_view(item_bytes + offsetof(ItemRecord, purchase_unit), sizeof(ItemRecord::purchase_unit));
    p.selection_flags = flag_text;
    p.date = std::string_view(movement_bytes + offsetof(StockMovement, date), sizeof(StockMovement::date));
    p.quantity = Cents(m.quantity.get());
    p.unit_cost = Cents(m.unit_cost.get());
    p.document_number = document;
    p.invoice_number =
        std::string_view(reinterpret_cast<const char*>(head.data()) + offsetof(PurchaseDocument, invoice_number),
                         sizeof(PurchaseDocument::invoice_number));
    p.exchange_rate = Cents(doc_head.exchange_rate.get());
    const int supplier = doc_head.supplier_number.get();
    if (supplier >= 1 && supplier <= capacity) {
      const std::span<const std::uint8_t> s = files.suppliers().Record(static_cast<std::uint64_t>(supplier));
      p.supplier_number = supplier;
      p.supplier_name = s[0] == kFreeSlotMark
                            ? kMissingSupplier
                            : std::string_view(reinterpret_cast<const char*>(s.data()) + 1, sizeof(SupplierRecord::name));
    } else {
      p.supplier_number = 0;
      p.supplier_name = kBadSupplierNumber;
    }
    p.amount = Cents(p.quantity * p.unit_cost);
    if (p.exchange_rate == 0) p.exchange_rate = 1;
    p.amount_in_pesos = Cents(p.amount * p.exchange_rate);
    p.movement_type = m.movement_type.ch();
    p.transfer = IsWarehouseDigit(m.other_warehouse.ch()) && IsWarehouseDigit(m.warehouse.ch());
    on_pass(p);
  }
  return WalkEnd::kCompleted;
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
