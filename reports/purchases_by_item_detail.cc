#include "reports/purchases_by_item_detail.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "common/line_editor.h"
#include "common/masks.h"
#include "common/print_helpers.h"
#include "common/program_password.h"
#include "common/work_parts.h"
#include "platform/cp437.h"
#include "platform/file_calls.h"
#include "reports/annual_purchases_by_item.h"
#include "reports/item_groups.h"
#include "reports/model_report.h"
#include "reports/page_frame.h"
#include "reports/spreadsheet.h"

namespace compras {

namespace {

constexpr std::string_view kOptionTitle = "Por insumo detalle";
constexpr std::string_view kReportTitle = "COMPRAS POR INSUMO";
constexpr std::string_view kReportCode = "CID";
constexpr int kNoticeCode = 3;
// The notices of the index build are followed by this many blanks.
constexpr int kIndexNoticeFill = 32;

constexpr std::string_view kBoxTop =
    "╒════════╤══════╤═════════╤═╤═══════╤════╤════════════════════════════════╤════════════╤════════════════╤════════════════╕"_cp;
constexpr std::string_view kBoxTitles =
    "│ FECHA  │  REG │ FACTURA │T│ TIPO  │ PRV│    NOMBRE DEL PROVEEDOR        │  CANTIDAD  │ COSTO UNITARIO │    EXTENSION   │"_cp;
constexpr std::string_view kBoxBottom =
    "└────────┴──────┴─────────┴─┴───────┴────┴────────────────────────────────┴────────────┴────────────────┴────────────────┘"_cp;

// The screen: the model's rows 7 to 15 and the detail's own fields.
constexpr std::size_t kRangeLabelCount = 6;
constexpr SelField kType{17, 17, 1, 20, 15};
constexpr SelField kStock{19, 16, 2};
constexpr SelField kOnePerPage{21, 16, 2};
constexpr SelField kSpreadsheet{21, 34, 1};

const PromptForm kTypePrompt{" Tipo de movimiento.  C=compras,  E=entradas,  G=devoluciones.  Enter=C. ", kType,
                             kEditKindKeepBlank};
const PromptForm kStockPrompt{" Imprime existencias ?.  SI o NO.  Enter es NO. ", kStock};
const PromptForm kOnePerPagePrompt{" Imprime un solo insumo por hoja ?.  Si o NO.  Enter=NO. ", kOnePerPage};
const PromptForm kSpreadsheetPrompt{
    " Solo generar archivo de excel: 1=generar  2=imprimir y generar  Enter=2. "_cp, kSpreadsheet};

std::vector<ScreenLabel> Labels() {
  std::vector<ScreenLabel> labels(model_screen::kLabels.begin(),
                                  model_screen::kLabels.begin() + kRangeLabelCount);
  labels.push_back({17, 2, "Tipo"});
  labels.push_back({19, 2, "Existencias"});
  labels.push_back({21, 2, "Brinco"});
  labels.push_back({21, 21, "Solo generar"});
  return labels;
}

// The masks of the quantity, cost and amount columns, read once.
const Mask& QuantityMask() {
  static const Mask mask("#########.##");
  return mask;
}
const Mask& CostMask() {
  static const Mask mask("#,###,###,###.##");
  return mask;
}
const Mask& AmountMask() {
  static const Mask mask("##,###,###,###.##");
  return mask;
}

}  // namespace

namespace detail_report {

struct DetailItem;

// The printed lines of the items one thread adds up: each item's lines
// (its heading, its movements, its totals, each with its CR LF) one after
// the other in one block, with the end of each line (from the item's
// first) beside them. A block never moves while the report runs, so that
// the items handed on are printed while the thread makes more: an item
// whose next line does not fit is moved, with the lines it has (nobody
// reads them yet), to the next block, which is made large enough.
class LineBlocks {
 public:
  // The lines of an item, as they lie in their block.
  struct ItemLines {
    const char* bytes = nullptr;
    const std::uint32_t* ends = nullptr;  // of each line, from bytes
    std::size_t count = 0;
    int widest = 0;  // the print positions of the widest line

    std::string_view Line(std::size_t i) const { return Lines(i, i + 1); }
    // Lines first to end - 1, one after the other.
    std::string_view Lines(std::size_t first, std::size_t end) const {
      const std::size_t begin = first == 0 ? 0 : ends[first - 1];
      return std::string_view(bytes + begin, ends[end - 1] - begin);
    }
  };

  // A new report: every block is given up (its memory kept), blocks of at
  // least `block_bytes` from now on.
  void Clear(std::size_t block_bytes) {
    block_bytes_ = std::max<std::size_t>(block_bytes, 1);
    block_ = 0;
    if (!blocks_.empty()) blocks_[0].used = blocks_[0].ends_used = 0;
  }
  void BeginItem() {
    if (blocks_.empty()) Take(blocks_.emplace_back(), 0, 0);
    item_begin_ = blocks_[block_].used;
    item_ends_begin_ = blocks_[block_].ends_used;
    item_widest_ = 0;
  }
  // The item's next line, given without its CR LF, and the print positions
  // it takes.
  void Add(std::string_view line, int positions) {
    item_widest_ = std::max(item_widest_, positions);
    const std::size_t size = line.size() + kLineEnd.size();
    if (blocks_[block_].used + size > blocks_[block_].room ||
        blocks_[block_].ends_used == blocks_[block_].ends_room) {
      MoveItem(size);
    }
    Block& b = blocks_[block_];
    std::memcpy(b.bytes.get() + b.used, line.data(), line.size());
    std::memcpy(b.bytes.get() + b.used + line.size(), kLineEnd.data(), kLineEnd.size());
    b.used += size;
    b.ends[b.ends_used++] = static_cast<std::uint32_t>(b.used - item_begin_);
  }
  // The lines of the item begun last.
  ItemLines Item() const {
    const Block& b = blocks_[block_];
    return ItemLines{b.bytes.get() + item_begin_, b.ends.get() + item_ends_begin_, b.ends_used - item_ends_begin_,
                     item_widest_};
  }

 private:
  struct Block {
    std::unique_ptr<char[]> bytes;
    std::unique_ptr<std::uint32_t[]> ends;
    std::size_t room = 0, used = 0;
    std::size_t ends_room = 0, ends_used = 0;
  };
  // A line takes more than this many bytes: a block has room for the ends
  // of as many.
  static constexpr std::size_t kLeastLineBytes = 32;

  // Gives `b` room for at least `bytes` bytes and `ends` lines (its old
  // contents lost), and none used.
  void Take(Block& b, std::size_t bytes, std::size_t ends) {
    const std::size_t room = std::max(block_bytes_, bytes);
    const std::size_t ends_room = std::max(room / kLeastLineBytes + 1, ends);
    if (b.room < room) {
      b.bytes.reset(new char[room]);
      b.room = room;
    }
    if (b.ends_room < ends_room) {
      b.ends.reset(new std::uint32_t[ends_room]);
      b.ends_room = ends_room;
    }
    b.used = b.ends_used = 0;
  }
  // The item begun last goes to the next block, with room for twice its
  // lines and the next one of `size` bytes.
  void MoveItem(std::size_t size) {
    const std::size_t bytes = blocks_[block_].used - item_begin_;
    const std::size_t ends = blocks_[block_].ends_used - item_ends_begin_;
    if (block_ + 1 == blocks_.size()) blocks_.emplace_back();
    Block& from = blocks_[block_];
    Block& to = blocks_[block_ + 1];
    Take(to, 2 * (bytes + size), 2 * (ends + 1));
    std::memcpy(to.bytes.get(), from.bytes.get() + item_begin_, bytes);
    std::memcpy(to.ends.get(), from.ends.get() + item_ends_begin_, ends * sizeof(std::uint32_t));
    to.used = bytes;
    to.ends_used = ends;
    from.used = item_begin_;
    from.ends_used = item_ends_begin_;
    ++block_;
    item_begin_ = item_ends_begin_ = 0;
  }

  std::size_t block_bytes_ = 1;
  // (A deque: taking a block moves none of the others' bytes, nor their
  // Block records.)
  std::deque<Block> blocks_;
  std::size_t block_ = 0;  // the one being filled
  std::size_t item_begin_ = 0, item_ends_begin_ = 0;
  int item_widest_ = 0;
};

// The rows and lines the walk's parts make of the passing movements: each
// thread that adds up items puts their rows (and, when printing, their
// lines) here one after the other, so that those of one item lie together
// and those of the items a part adds up one after the other follow each
// other. The rows go into blocks that never move, so that the rows of the
// items made may be written while the thread makes more. Each on cache
// lines of its own: a thread writes its own at every field.
struct alignas(64) MadeMovements {
  // More than any one row takes.
  static constexpr std::size_t kRowRoom = 4096;

  std::size_t block_bytes = 0;  // the room of a block
  std::vector<CsvRows> blocks;
  std::vector<std::size_t> room;  // of each block (it never grows past it)
  std::size_t block = 0;          // the one being filled
  LineBlocks lines;
  PrintLine line;  // the one being made

  void Clear() {
    for (std::size_t b = 0; b < blocks.size() && b <= block; ++b) blocks[b].Clear();
    block = 0;
    lines.Clear(block_bytes);
  }
  // The block that takes item's next row, with room for it: when the
  // block being filled is full, the item's rows in it are kept where they
  // are and the next block is taken.
  CsvRows& RowsOf(DetailItem& item);
};

// What the report keeps of each item the walk begins: where its rows and
// lines were made, and what its stock line shows.
struct DetailItem {
  MadeMovements* made = nullptr;
  // While its rows are made: the block of `made` they go on in, and where
  // they begin there; the rows in blocks filled before.
  std::size_t block = 0, rows_begin = 0;
  std::vector<std::string_view> earlier;
  // Once made, the rest: the block start, its heading (`head_size` bytes
  // of its first rows), its movements and its totals; when printing, its
  // printed lines (the heading, the movements, the totals).
  std::string_view rows;
  std::size_t head_size = 0;
  LineBlocks::ItemLines lines;
  std::uint64_t item_record = 0;
  double stock = 0, last_cost = 0;  // with the stock lines

  // The printed lines, one after the other: the empty line and the
  // heading, the movements, the totals.
  static constexpr std::size_t kFirstMovementLine = 2;
  std::size_t movement_lines() const { return lines.count - kFirstMovementLine - 1; }
  // The item's rows one piece after the other.
  template <class Take>
  void ForEachPiece(Take&& take) const {
    for (std::string_view piece : earlier) take(piece);
    take(rows);
  }
};

CsvRows& MadeMovements::RowsOf(DetailItem& item) {
  if (blocks.empty()) {
    blocks.emplace_back().Reserve(block_bytes);
    room.push_back(block_bytes);
  }
  CsvRows* rows = &blocks[block];
  if (rows->bytes().size() + kRowRoom <= room[block]) return *rows;
  if (rows->bytes().size() > item.rows_begin) item.earlier.push_back(rows->bytes().substr(item.rows_begin));
  if (++block == blocks.size()) {
    blocks.emplace_back().Reserve(block_bytes);
    room.push_back(block_bytes);
  }
  rows = &blocks[block];
  rows->Clear();
  item.block = block;
  item.rows_begin = 0;
  return *rows;
}

// The memory of a run's rows and lines, one MadeMovements per thread that
// adds up items, kept from report to report of the program run so that
// later reports write into memory already taken. A thread finds its own
// when it begins an item, from the lock the first time in a report and
// from a note of its own after (a walk of short items begins one every few
// movements on every thread).
class RunMemory {
 public:
  std::vector<DetailItem> items;

  // A new report, its rows in blocks of `block_bytes` (a block that holds
  // less than a row holds one): every thread's rows and lines are given
  // up (their memory kept).
  void Reset(std::size_t block_bytes) {
    std::lock_guard<std::mutex> lock(mu_);
    used_ = 0;
    block_bytes_ = block_bytes;
    report_ = next_report.fetch_add(1) + 1;
  }
  MadeMovements& Mine() {
    // The thread's note: the report it last found its own in, and which.
    thread_local std::uint64_t noted_report = 0;
    thread_local MadeMovements* noted = nullptr;
    if (noted_report == report_) return *noted;
    MadeMovements& made = Find();
    noted_report = report_;
    noted = &made;
    return made;
  }

 private:
  // Reports of the process, numbered from 1: a thread's note names one.
  static inline std::atomic<std::uint64_t> next_report{0};

  MadeMovements& Find() {
    const std::thread::id me = std::this_thread::get_id();
    std::lock_guard<std::mutex> lock(mu_);
    for (std::size_t i = 0; i < used_; ++i) {
      if (owners_[i] == me) return *made_[i];
    }
    if (used_ == made_.size()) {
      made_.push_back(std::make_unique<MadeMovements>());
      owners_.push_back(me);
    }
    owners_[used_] = me;
    MadeMovements& made = *made_[used_++];
    if (made.block_bytes != block_bytes_) {
      made.blocks.clear();
      made.room.clear();
      made.block_bytes = block_bytes_;
    }
    made.Clear();
    return made;
  }

 private:
  std::mutex mu_;
  std::vector<std::thread::id> owners_;
  std::vector<std::unique_ptr<MadeMovements>> made_;
  std::size_t used_ = 0;
  std::size_t block_bytes_ = 0;
  std::uint64_t report_ = 0;  // set before the walk's parts start
};

}  // namespace detail_report

namespace {

using detail_report::DetailItem;
using detail_report::MadeMovements;

// The row of ten fillers that opens each item's rows and closes the last.
void BlockStartRow(CsvRows& rows) { rows.Fillers(10).EndRow(); }

// The rows before the items: the title, the company, the warehouse and
// selection, the column titles.
void WriteTitleRows(SpreadsheetExport& csv, const ReportSelection& sel, std::string_view company_name) {
  csv.Write(CsvRow()
                .Text(kReportTitle)
                .Fillers(5)
                .Text("Del " + sel.date_from_text + " al " + sel.date_to_text)
                .Fillers(3));
  csv.Write(CsvRow().Text(company_name).Fillers(9));
  csv.Write(CsvRow()
                .Fillers(1)
                .Single(sel.warehouse)
                .Text(sel.warehouse_name)
                .Fillers(1)
                .Text("SEL")
                .Single(sel.selection)
                .Fillers(4));
  csv.Write(CsvRow()
                .Text("FECHA")
                .Text("REG")
                .Text("FACTURA")
                .Text("T")
                .Text("TIPO")
                .Text("PRV")
                .Text("NOMBRE DEL PROVEEDOR")
                .Text("CANTIDAD")
                .Text("COSTO UNITARIO")
                .Text("EXTENSION"));
}

// The stock of the warehouse in the working month, at the last cost.
double StockValue(const DetailItem& item) { return item.last_cost * item.stock; }

// Writes the items' rows to the file in their order, each item as soon as
// the walk's parts have made it, on a thread beside the walk and the
// printing: the rows of items made one after the other in one block go in
// one write. With the stock lines, each item's stock row is put after its
// heading.
class ItemRowsWriter {
 public:
  explicit ItemRowsWriter(bool with_stock) : with_stock_(with_stock) {}

  // The walk's items, none made yet (before any Made).
  void Expect(std::span<DetailItem> items) {
    std::lock_guard<std::mutex> lock(mu_);
    items_ = items;
    made_ = std::make_unique<std::atomic<bool>[]>(items.size());
    for (std::size_t k = 0; k < items.size(); ++k) made_[k].store(false, std::memory_order_relaxed);
    expected_ = true;
  }
  // Item k's rows are all made and it may be written. The writes wait for
  // a few items at a time: the items are made in a few milliseconds each
  // few hundred, and a thread woken for each would cost more than it wrote.
  // REQUIRES: called for the items in their order.
  void Made(std::size_t k) {
    made_[k].store(true);
    const std::size_t waiting = waiting_for_.load();
    if (k >= waiting && k - waiting + 1 >= kItemsAtOnce) {
      std::lock_guard<std::mutex> lock(mu_);
      changed_.notify_one();
    }
  }
  // Items 0 to count - 1 are written, no more.
  void Finish(std::size_t count) {
    std::lock_guard<std::mutex> lock(mu_);
    limit_ = count;
    changed_.notify_one();
  }
  // Nothing more is written.
  void Stop() {
    std::lock_guard<std::mutex> lock(mu_);
    stopped_ = true;
    changed_.notify_one();
  }

  // The writes to `csv`, until Finish's count is written or Stop.
  void Run(SpreadsheetExport& csv) {
    std::size_t k = 0;
    std::string_view run;  // rows waiting, one after the other in memory
    auto put = [&](std::string_view piece) {
      if (!run.empty() && run.data() + run.size() == piece.data()) {
        run = std::string_view(run.data(), run.size() + piece.size());
        return;
      }
      Write(csv, run);
      run = piece;
    };
    CsvRows stock_row;
    for (;;) {
      {
        waiting_for_.store(k);
        std::unique_lock<std::mutex> lock(mu_);
        changed_.wait(lock, [&] { return stopped_ || k >= limit_ || (expected_ && k < items_.size() && made_[k].load()); });
        if (stopped_) return;
        if (k >= limit_) break;
      }
      for (; k < items_.size() && k < limit_ && made_[k].load(); ++k) {
        const DetailItem& item = items_[k];
        if (!with_stock_) {
          item.ForEachPiece(put);
          continue;
        }
        // The heading is in the item's first piece.
        bool first = true;
        item.ForEachPiece([&](std::string_view piece) {
          if (!first) return put(piece);
          first = false;
          put(piece.substr(0, item.head_size));
          stock_row.Clear();
          stock_row.Fillers(6)
              .Text("EXISTENCIA:")
              .Double(item.stock)
              .Double(item.last_cost)
              .Double(StockValue(item))
              .EndRow();
          Write(csv, run);
          run = {};
          Write(csv, stock_row.bytes());
          put(piece.substr(item.head_size));
        });
      }
      // Small runs wait for the items after them.
      if (run.size() >= kWriteAtLeast) {
        Write(csv, run);
        run = {};
      }
    }
    Write(csv, run);
  }

 private:
  static constexpr std::size_t kWriteAtLeast = 256 * 1024;
  static constexpr std::size_t kItemsAtOnce = 64;
  static void Write(SpreadsheetExport& csv, std::string_view rows) {
    if (!rows.empty()) csv.WriteRows(rows);
  }

  const bool with_stock_;
  std::mutex mu_;
  std::condition_variable changed_;
  std::span<DetailItem> items_;
  std::unique_ptr<std::atomic<bool>[]> made_;
  std::atomic<std::size_t> waiting_for_{SIZE_MAX};
  bool expected_ = false;
  std::size_t limit_ = SIZE_MAX;
  bool stopped_ = false;
};

// The item's stock in warehouse `warehouse` in period `period` (the
// working month; 0 where the opening is not kept), and its last cost: the
// block of the accumulator file that holds its record is read the first
// time one of its records is asked for.
void ReadItemStock(MovementRunFiles& files, int warehouse, int period, DetailItem& item) {
  item.last_cost = files.ItemLastCost(item.item_record);
  item.stock = 0;
  if (period != 0) {
    const MovementRunFiles::StockFigures s = files.ItemStock(item.item_record, warehouse, period);
    if (s.opening != kUntrackedOpeningStock) item.stock = s.opening + s.entries - s.exits;
  }
}

// The texts of a movement's line and row.
struct PassTexts {
  ReportDateChars date;
  std::string_view type_name;
  std::string_view type_letter;

  explicit PassTexts(const PassingMovement& m)
      : date(ReportDateCharsOrBlank(m.date)),
        type_name(MovementTypeName(m.movement_type, m.transfer)),
        type_letter(&m.movement_type, 1) {}
};

// A movement's printed line, with its CR LF.
void MakeMovementLine(const PassingMovement& m, const PassTexts& texts, MadeMovements& made) {
  static const Mask kDocumentMask("#####");
  static const Mask kSupplierMask("####");
  PrintLine& line = made.line;
  line.Clear();
  PrintLine::Writer(line)
      .Mode(kPrintModeCondensed)
      .At(1, texts.date.view())
      .At(13, kDocumentMask, m.document_number)
      .At(21, m.invoice_number)
      .At(29, texts.type_letter)
      .At(31, texts.type_name)
      .At(39, kSupplierMask, m.supplier_number)
      .At(44, m.supplier_name)
      .At(76, QuantityMask(), m.quantity)
      .At(89, CostMask(), m.unit_cost)
      .At(106, AmountMask(), m.amount);
  made.lines.Add(line.bytes(), line.positions());
}

// An item's printed heading (in the walk's parts, as the item begins).
void MakeItemHeadingLine(const PassingMovement& first, MadeMovements& made) {
  PrintLine& line = made.line;
  line.Clear();
  PrintLine::Writer(line)
      .Mode(kPrintModeItalicEmphasized)
      .Text(first.item_code)
      .At(13, first.item_name)
      .At(60, first.purchase_unit);
  made.lines.Add(line.bytes(), line.positions());
}

// An item's printed totals (once its movements are added up).
void MakeItemTotalsLine(const ItemCostSums& sums, MadeMovements& made) {
  static const Mask kLinesMask("#####  Facturas");
  const double average = sums.AverageCost();
  PrintLine& line = made.line;
  line.Clear();
  line.Mode(kPrintModeCondensedDoubleStrike).At(38, kLinesMask, sums.lines);
  if (sums.quantity != 0) line.At(76, QuantityMask(), sums.quantity);
  if (average != 0) line.At(89, CostMask(), average);
  if (sums.amount != 0) line.At(106, AmountMask(), sums.amount);
  line.Mode(kPrintModeCondensed);
  made.lines.Add(line.bytes(), line.positions());
}

// The rows that open an item's rows: the block start and its heading.
void MakeItemHeadRows(const PassingMovement& first, CsvRows& rows) {
  BlockStartRow(rows);
  rows.Text(first.item_code)
      .Fillers(1)
      .Text(first.item_name)
      .Fillers(5)
      .Text(first.purchase_unit)
      .Fillers(1)
      .EndRow();
}

// The row of an item's totals.
void MakeItemTotalsRow(const ItemCostSums& sums, CsvRows& rows) {
  rows.Fillers(5)
      .Single(sums.lines)
      .Text("Facturas")
      .Double(sums.quantity)
      .Double(sums.AverageCost())
      .Double(sums.amount)
      .EndRow();
}

// A movement's row in the file.
void MakeMovementRow(const PassingMovement& m, const PassTexts& texts, CsvRows& rows) {
  rows.Text(texts.date.view())
      .Single(m.document_number)
      .Text(m.invoice_number)
      .Text(texts.type_letter)
      .Text(texts.type_name)
      .Single(m.supplier_number)
      .Text(m.supplier_name)
      .Double(m.quantity)
      .Double(m.unit_cost)
      .Double(m.amount)
      .EndRow();
}

// An item's stock line, with its line end, in `line` (its memory kept).
const PrintLine& MakeStockLine(const DetailItem& item, PrintLine& line) {
  line.Clear();
  line.Mode(kPrintModeCondensedDoubleStrike)
      .At(62, "EXISTENCIA:")
      .At(76, QuantityMask(), item.stock)
      .At(89, CostMask(), item.last_cost)
      .At(106, AmountMask(), StockValue(item))
      .Mode(kPrintModeCondensed)
      .Text(kLineEnd);
  return line;
}

// Item k's lines on the pages, the items before it sent: after an empty
// line its heading (and stock line, when `stock_line` is not null) kept
// together, then its movements a page at a time, then its totals; with
// `one_per_page` each item after the first starts a new page. The lines
// between page headings go to the printer in one send.
void PrintItem(ReportPages& pages, const DetailItem& item, std::size_t k, bool one_per_page,
               const PrintLine* stock_line) {
  const detail_report::LineBlocks::ItemLines& lines = item.lines;
  if (k > 0 && one_per_page) pages.ForceNewPage();
  if (pages.line_counter() + 3 > kBodyLinesPerPage) pages.ForceNewPage();
  pages.PageBreak();  // the empty line's
  pages.AddLines(1);  // the heading's
  std::size_t unsent = 0;  // the first line not sent
  auto send_to = [&](std::size_t end) {
    if (end > unsent) pages.SendLines(lines.Lines(unsent, end), lines.widest);
    unsent = end;
  };
  if (stock_line != nullptr) {
    send_to(DetailItem::kFirstMovementLine);
    pages.SendLines(stock_line->bytes(), stock_line->positions());
    pages.AddLines(1);
  }
  const std::size_t movements = item.movement_lines();
  for (std::size_t j = 0; j < movements;) {
    // A new page sends its heading first.
    if (pages.NextLineStartsPage()) send_to(DetailItem::kFirstMovementLine + j);
    j += pages.PageBreakForLines(movements - j);
  }
  pages.AddLines(1);  // the totals', counted without a page check
  send_to(lines.count);
}

}  // namespace

namespace {

// The run memory of the last detail report program of the process, kept
// for the next one: the user who runs the report again from the menu finds
// its tens of megabytes already the process's, not cleared afresh by the
// system. Two at once (never in one workstation) each have their own.
std::mutex kept_memory_mutex;
std::unique_ptr<detail_report::RunMemory>& KeptMemory() {
  static std::unique_ptr<detail_report::RunMemory>* const kept = new std::unique_ptr<detail_report::RunMemory>;
  return *kept;
}

std::unique_ptr<detail_report::RunMemory> TakeKeptMemory() {
  std::lock_guard<std::mutex> lock(kept_memory_mutex);
  std::unique_ptr<detail_report::RunMemory> memory = std::move(KeptMemory());
  return memory != nullptr ? std::move(memory) : std::make_unique<detail_report::RunMemory>();
}

}  // namespace

PurchasesByItemDetail::PurchasesByItemDetail(Workstation& ws)
    : ItemReportProgram(ws, program_number::kL22com), memory_(TakeKeptMemory()) {}

PurchasesByItemDetail::~PurchasesByItemDetail() {
  std::lock_guard<std::mutex> lock(kept_memory_mutex);
  if (KeptMemory() == nullptr) KeptMemory() = std::move(memory_);
}

void PurchasesByItemDetail::RunChain() {
  ReportScreen& s = report_screen();
  const std::vector<ScreenLabel> labels = Labels();
  DrawSelectionScreen(*this, kOptionTitle, labels);
  ReportSelection& sel = s.selection;
  std::vector<ChainStep> steps = model_screen::RangeSteps(s);
  steps.push_back({[&s] { return AskMovementType(s, kTypePrompt, kReportTypeNames); }});
  steps.push_back({[&s, &sel] { return AskYesNo(s, kStockPrompt, sel.stock_option, "NO"); }});
  steps.push_back({[&s, &sel] { return AskYesNo(s, kOnePerPagePrompt, sel.one_item_per_page, "NO"); }});
  steps.push_back({[&s] { return AskSpreadsheetOnly(s, kSpreadsheetPrompt, kNoticeCode); }});
  steps.push_back({[this, &s] { return ConfirmAndRunReport(s, [this] { RunDetailReport(); }); }});
  RunSelectionChain(steps, [&s, &sel] {
    Screen& screen = s.screen();
    model_screen::ClearRangeFields(screen);
    ClearSelField(screen, kType);
    ClearSelField(screen, kStock);
    ClearSelField(screen, kOnePerPage);
    ClearSelField(screen, kSpreadsheet);
    ReportSetup(s, false);
    // Offered by their prompts at every pass.
    sel.movement_type = "C";
    sel.stock_option = "NO";
  });
}

void PurchasesByItemDetail::RunDetailReport() {
  RunReport([this](MovementRunFiles& files) { PrintReport(files); }, kIndexNoticeFill);
}

void PurchasesByItemDetail::PrintReport(MovementRunFiles& files) {
  const ReportSelection& sel = selection();
  const bool printing = !sel.only_file();
  const bool with_stock = sel.stock_option == "SI";
  const bool one_per_page = sel.one_item_per_page == "SI";
  PageHeadingForm heading;
  heading.rule_width = 71;
  heading.page_column = 63;
  heading.title = kReportTitle;
  heading.title_column = 11;
  heading.centre_width = 71;
  heading.line6 = [&sel](PrintLine& line) { TypeHeadingLine6(line, sel, 83); };
  heading.box = {kBoxTop, kBoxTitles, kBoxBottom};
  heading.same_on_every_page = true;
  ReportPages pages(*this, std::move(heading), printing);

  std::optional<SpreadsheetExport> csv;
  csv.emplace(*this, kReportCode);
  WriteTitleRows(*csv, sel, sign_on.company_name);
  PreparePrintProgress(screen());

  // The walk by item: each item's sums, rows and lines are made in the
  // walk's parts; the report's totals are added up movement by movement,
  // in the order of the index, and each item, as it is handed on, has its
  // stock read (with the stock lines), is printed, and has its rows written
  // beside, where the file may be written from another thread. A cancel
  // adds up again, in the program's thread, the item it stopped in, which
  // is then handed on.
  detail_report::RunMemory& memory = *memory_;
  memory.Reset(row_block_bytes_);
  std::vector<DetailItem>& detail_items = memory.items;
  // The items' sums, which the walk's parts add up, apart from what the
  // hand-on writes.
  OnOwnLines<WalkedItems> own_walked{WalkedItems(last_extreme_high_)};
  WalkedItems& walked = own_walked.value;
  ItemRowsWriter writer(with_stock);
  const bool beside = CurrentFileCalls().ThreadSafe();
  std::future<void> written;
  auto write = [&] { writer.Run(*csv); };
  auto start_writes = [&] {
    written = beside ? RunBeside(write) : std::async(std::launch::deferred, write);
  };
  // However the run ends, the writer's thread is not left waiting.
  struct StopsWrites {
    ItemRowsWriter& writer;
    std::future<void>& written;
    ~StopsWrites() {
      writer.Stop();
      if (written.valid()) written.wait();
    }
  } stops_writes{writer, written};
  if (beside) start_writes();
  // A failed write stops the printing at the next item.
  bool rows_written = false;
  auto look_at_rows = [&] {
    if (!rows_written && written.valid() && written.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
      rows_written = true;
      written.get();
    }
  };
  const int stock_period = with_stock ? MovementMonth(sign_on.work_date) : 0;
  PrintLine stock_line;

  // The report's totals, added up as the movements are handed on.
  struct HandedOn {
    bool reported = false;
    double lines = 0;
    double amount = 0;
  };
  OnOwnLines<HandedOn> handed_on{};
  ItemWalkSteps steps;
  steps.items = [&](std::size_t n) {
    walked.Resize(n);
    detail_items.resize(n);
    writer.Expect(std::span<DetailItem>(detail_items));
  };
  // The items' own steps, in the walk's parts: they read nothing the
  // hand-on writes.
  steps.begin = [&memory, &walked, printing](std::size_t k, const PassingMovement& m) {
    walked.Begin(k, m);
    MadeMovements& made = memory.Mine();
    DetailItem& item = memory.items[k];
    item.made = &made;
    item.earlier.clear();
    item.block = made.block;
    item.rows_begin = made.blocks.empty() ? 0 : made.blocks[made.block].bytes().size();
    CsvRows& rows = made.RowsOf(item);
    MakeItemHeadRows(m, rows);
    item.head_size = rows.bytes().size() - item.rows_begin;
    if (printing) {
      made.lines.BeginItem();
      made.lines.Add({}, 0);  // the empty line before the heading
      MakeItemHeadingLine(m, made);
    }
    item.item_record = m.item_record;
  };
  steps.add = [&memory, &walked, printing](std::size_t k, const PassingMovement& m) {
    walked.Add(k, m);
    DetailItem& item = memory.items[k];
    MadeMovements& made = *item.made;
    const PassTexts texts(m);
    MakeMovementRow(m, texts, made.RowsOf(item));
    if (printing) MakeMovementLine(m, texts, made);
  };
  steps.added = [&memory, &walked, printing](std::size_t k) {
    DetailItem& item = memory.items[k];
    MadeMovements& made = *item.made;
    CsvRows& rows = made.RowsOf(item);
    const ItemCostSums& sums = walked.item(k).sums;
    MakeItemTotalsRow(sums, rows);
    item.rows = rows.bytes().substr(item.rows_begin);
    if (printing) {
      MakeItemTotalsLine(sums, made);
      item.lines = made.lines.Item();
    }
  };
  steps.each = [&](std::size_t, const ItemPassFigures& m) {
    HandedOn& h = handed_on.value;
    if (!h.reported) {
      h.reported = true;
      pages.MarkReported();
    }
    h.lines += 1;
    h.amount += m.amount;
  };
  steps.end = [&](std::size_t k) {
    walked.End(k);
    DetailItem& item = detail_items[k];
    if (with_stock) ReadItemStock(files, sel.warehouse, stock_period, item);
    writer.Made(k);
    if (printing) {
      look_at_rows();
      PrintItem(pages, item, k, one_per_page, with_stock ? &MakeStockLine(item, stock_line) : nullptr);
    }
  };
  steps.reads_invoices = true;
  steps.hand_on = ItemWalkSteps::HandOn::kBesideTheParts;
  // The end prints, or reads the item's stock.
  steps.end_reads = printing || with_stock ? HandOnReads::kAnything : HandOnReads::kMemoryOnly;
  if (parts_ > 0) files.set_parts(parts_);
  WalkItemMovementIndexByItem(*this, index(), files, MovementFilter::Of(sel), steps);
  const double report_lines = handed_on.value.lines;
  const double report_amount = handed_on.value.amount;
  const std::span<DetailItem> items(detail_items.data(), walked.ended());

  if (pages.anything_reported()) {
    writer.Finish(items.size());
    if (!written.valid()) start_writes();
    if (!rows_written) written.get();
    CsvRows block_end;
    BlockStartRow(block_end);
    csv->WriteRows(block_end.bytes());
    pages.EmptyLine();
    pages.Send(PrintLine()
                   .Mode(kPrintModeCondensedDoubleStrike)
                   .At(31, FormatMask("TOTAL: #####  Facturas", report_lines))
                   .At(106, AmountMask(), report_amount)
                   .Mode(kPrintModeCondensed));
    pages.AddLines(2);
    csv->Write(CsvRow()
                   .Fillers(4)
                   .Text("TOTAL:")
                   .Single(report_lines)
                   .Text("Facturas")
                   .Fillers(2)
                   .Double(report_amount));
  } else {
    writer.Stop();
    if (written.valid()) written.wait();
  }
  FinishReportPrinting(*this, pages, &*csv);
}

}  // namespace compras
