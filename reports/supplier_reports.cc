#include "reports/supplier_reports.h"

#include <cstring>
#include <string>

#include "common/masks.h"
#include "common/program_password.h"
#include "common/records/stock_movement.h"
#include "common/screen_frame.h"
#include "common/work_parts.h"
#include "platform/cp437.h"
#include "platform/write_behind.h"
#include "reports/selection_steps.h"

namespace compras {

namespace {

constexpr std::string_view kReportTitle = "COMPRAS POR PROVEEDOR";
constexpr std::string_view kAllSuppliers = "TODOS LOS PROVEEDORES                        ";
static_assert(kAllSuppliers.size() == 45);
// Fewer entries than this to a part are made in fewer parts.
constexpr std::uint64_t kEntriesPerPart = 1024;
// The index notices are followed by 32 blanks.
constexpr int kNoticeFill = 32;

// The selection screen.
constexpr SelField kSupplierField{9, 14, 4, 19, 30};
constexpr SelField kTypeField{17, 17, 1, 20, 15};
constexpr SelField kOutputField{19, 17, 1};
const SupplierPrompt kSupplierPrompt{{" Proveedor.  Enter=todos.  F8=consulta. ", kSupplierField}, kAllSuppliers, true};
const PromptForm kTypePrompt{" Tipo de movimiento.  C=compras,  E=entradas,  G=devoluciones.  Enter=C. ", kTypeField,
                             kEditKindKeepBlank};
const PromptForm kOutputPrompt{" Solo generar archivo de excel: 1=generar  2=imprimir y generar  Enter=2. ",
                               kOutputField};
const std::array<ScreenLabel, 7> kLabels = {{
    {7, 2, "Almacen "},
    {9, 2, "Proveedor"},
    {13, 2, "Fecha de"},
    {13, 32, "a"},
    {15, 2, "Selección"_cp},
    {17, 2, "Tipo"},
    {19, 2, "Solo generar"},
}};

void ClearFields(Screen& screen) {
  ClearWarehouseSelField(screen);
  ClearSelField(screen, kSupplierField);
  ClearSelField(screen, model_screen::kDateFrom, "aammdd");
  ClearSelField(screen, model_screen::kDateTo, "aammdd");
  ClearSelField(screen, model_screen::kSelection);
  ClearSelField(screen, kTypeField);
  ClearSelField(screen, kOutputField);
}

const Mask kQuantityMask("#########.##");
const Mask kExtensionMask("##,###,###,###.##");
const Mask kCostMask("###,###,###.##");

// Whether two item codes (seven bytes each) are the same, in two loads
// each.
bool SameItemCode(std::string_view a, std::string_view b) {
  static_assert(sizeof(StockMovement::item_code) == 7);
  std::uint32_t a_low, a_high, b_low, b_high;
  std::memcpy(&a_low, a.data(), 4);
  std::memcpy(&a_high, a.data() + 3, 4);
  std::memcpy(&b_low, b.data(), 4);
  std::memcpy(&b_high, b.data() + 3, 4);
  return ((a_low ^ b_low) | (a_high ^ b_high)) == 0;
}

// A supplier's or the report's totals as each report prints and writes them.
struct TotalsStyle {
  int count_column;
  std::string_view count_mask;
  int quantity_column;  // 0: no quantity
  int extension_column;
  int row_lead;         // fillers before the count ("TOTAL:" after them in the grand total)
  int row_gap;          // fillers between "Facturas" and the extension
};

// A supplier's totals: the quantity and the extension printed only when not 0.
void MakeTotalsWith(const TotalsStyle& t, const SupplierReportEntry& e, PrintLine* line, CsvRows* row) {
  if (line != nullptr) {
    line->Mode(kPrintModeCondensedDoubleStrike).At(t.count_column, FormatMask(t.count_mask, e.lines));
    if (e.quantity != 0) line->At(t.quantity_column, kQuantityMask, e.quantity);
    if (e.amount != 0) line->At(t.extension_column, kExtensionMask, e.amount);
    line->Mode(kPrintModeCondensed);
  }
  if (row != nullptr) row->Fillers(t.row_lead).Single(e.lines).Text("Facturas").Fillers(t.row_gap).Double(e.amount);
}

// The grand total: the extension printed even when 0.
void MakeGrandTotalWith(const TotalsStyle& t, double lines, double amount, PrintLine& line, CsvRows& row) {
  line.Mode(kPrintModeCondensedDoubleStrike)
      .At(t.count_column, FormatMask(t.count_mask, lines))
      .At(t.extension_column, kExtensionMask, amount)
      .Mode(kPrintModeCondensed);
  row.Fillers(t.row_lead).Text("TOTAL:").Single(lines).Text("Facturas").Fillers(t.row_gap).Double(amount);
}

}  // namespace

SupplierReportProgram::SupplierReportProgram(Workstation& ws, const Style& style)
    : ItemReportProgram(ws, style.program_number, kSupplierMovementIndexKind), style_(style) {}

void SupplierReportProgram::RunChain() {
  ReportScreen& s = report_screen();
  DrawSelectionScreen(*this, style_.option_title, kLabels);
  const int notice = style_.notice_code;
  const ChainStep chain[] = {
      {[&s] { return AskReportWarehouse(s, model_screen::kWarehousePrompt); }, Back::kEnd},
      {[&s] { return AskReportSupplier(s, kSupplierPrompt); }, Back::kRestart},
      {[&s] { return AskReportDateFrom(s, model_screen::kDateFromPrompt); }},
      {[&s] { return AskReportDateTo(s, model_screen::kDateToPrompt); }},
      {[&s] { return AskReportSelection(s, model_screen::kSelectionPrompt); }},
      {[&s] { return AskMovementType(s, kTypePrompt, kReportTypeNames); }},
      {[&s, notice] { return AskSpreadsheetOnly(s, kOutputPrompt, notice); }},
      {[this, &s] {
         return ConfirmAndRunReport(s, [this] { RunSupplierReport(); });
       }},
  };
  RunSelectionChain(chain, [&s] {
    ClearFields(s.screen());
    ReportSetup(s, false);
  });
}

void SupplierReportProgram::RunSupplierReport() {
  RunReport([this](MovementRunFiles& files) { PrintReport(files); }, kNoticeFill);
}

void SupplierReportProgram::PrintReport(MovementRunFiles& files) {
  const ReportSelection& sel = selection();
  const bool printing = !sel.only_file();
  PageHeadingForm heading;
  heading.rule_width = 76;
  heading.page_column = 68;
  heading.title = kReportTitle;
  heading.title_column = 11;
  heading.centre_width = 76;
  heading.line6 = [&sel, this](PrintLine& line) { TypeHeadingLine6(line, sel, style_.dates_column); };
  heading.box = style_.box;
  heading.same_on_every_page = true;  // line 6 reads only the selection
  ReportPages pages(*this, std::move(heading), printing);
  SpreadsheetExport csv(*this, style_.report_code);
  pages_ = &pages;
  csv_ = &csv;
  current_supplier_.reset();
  grand_lines_ = grand_amount_ = 0;
  batch_.clear();
  // A batch still being made when the run ends by a failure reads the
  // run's copies, and rows still being written the file: they end first.
  struct EndMaking {
    SupplierReportProgram& report;
    ~EndMaking() {
      if (report.making_.valid()) report.making_.wait();
      report.making_ = {};
      if (report.writing_.valid()) report.writing_.wait();
      report.writing_ = {};
    }
  } end_making{*this};

  csv.Write(CsvRow()
                .Text(kReportTitle)
                .Fillers(5)
                .Text("Del " + sel.date_from_text + " al " + sel.date_to_text)
                .Fillers(3));
  csv.Write(CsvRow().Text(sign_on.company_name).Fillers(9));
  CsvRow range;
  if (!style_.number_first_in_range_row) range.Fillers(1);
  range.Single(sel.warehouse).Text(sel.warehouse_name).Fillers(style_.number_first_in_range_row ? 2 : 1);
  csv.Write(range.Text("SEL").Single(sel.selection).Fillers(4));
  CsvRow titles;
  for (int k = 0; k < style_.column_count; ++k) titles.Text(style_.column_titles[static_cast<std::size_t>(k)]);
  csv.Write(titles);
  PreparePrintProgress(screen());

  MovementFilter filter = MovementFilter::Of(sel);
  filter.test_item_range = false;
  filter.supplier = sel.supplier;
  WalkItemMovementIndex(*this, index(), files, filter, [this](const PassingMovement& m) {
    EnterSupplier(m);
    Pass(m);
  });

  if (pages.anything_reported()) {
    EndPendingLine();
    EndSupplier();
    EndBatches();
    PrintLine line;
    CsvRows rows;
    rows.Fillers(10).EndRow();
    MakeGrandTotal(grand_lines_, grand_amount_, line, rows);
    pages.EmptyLine();
    pages.Send(line);
    pages.AddLines(2);
    csv.WriteRows(rows.EndRow().bytes());
  }
  FinishReportPrinting(*this, pages, &csv);
  pages_ = nullptr;
  csv_ = nullptr;
}

void SupplierReportProgram::EnterSupplier(const PassingMovement& m) {
  pages_->MarkReported();
  if (current_supplier_ && *current_supplier_ == m.supplier_number) return;
  if (current_supplier_) {
    EndPendingLine();
    EndSupplier();
  }
  current_supplier_ = m.supplier_number;
  supplier_sums_ = SupplierReportEntry{};
  supplier_sums_.kind = SupplierReportEntry::Kind::kTotals;
  SupplierReportEntry space;
  space.kind = SupplierReportEntry::Kind::kSpace;
  Add(space);
  SupplierReportEntry heading;
  heading.kind = SupplierReportEntry::Kind::kHeading;
  heading.supplier = m.supplier_number;
  heading.name = m.supplier_name;
  Add(heading);
}

void SupplierReportProgram::EndSupplier() { Add(supplier_sums_); }

void SupplierReportProgram::AddToSums(double quantity, double amount) {
  supplier_sums_.lines += 1;
  supplier_sums_.quantity += quantity;
  supplier_sums_.amount += amount;
  grand_lines_ += 1;
  grand_amount_ += amount;
}

void SupplierReportProgram::Add(const SupplierReportEntry& e) {
  batch_.push_back(e);
  if (batch_.size() >= batch_size_) Flush();
}

void SupplierReportProgram::Flush() {
  if (batch_.empty()) return;
  // One batch is made at a time, with every part the machine gives.
  std::vector<SupplierReportEntry> made_entries;
  MadeItemLines made;
  std::vector<CsvRows> made_rows;
  const bool any_made = making_.valid();
  if (any_made) {
    made = making_.get();
    made_entries = std::move(making_entries_);
    made_rows = std::move(making_rows_);
  }
  making_entries_ = std::move(batch_);
  making_rows_ = std::move(spare_rows_);  // the room of rows written before
  making_ = RunBeside([this, printing = pages_->printing()] { return MakeLines(making_entries_, printing); });
  // The entries' room is used again by the next batch but one (taking
  // fresh memory for each costs more than filling it).
  batch_ = std::move(spare_);
  batch_.clear();
  batch_.reserve(batch_size_);
  if (any_made) {
    Send(made_entries, std::move(made), std::move(made_rows));
    spare_ = std::move(made_entries);
  }
}

void SupplierReportProgram::EndBatches() {
  Flush();
  if (making_.valid()) {
    MadeItemLines made = making_.get();
    Send(making_entries_, std::move(made), std::move(making_rows_));
  }
  EndWriting();
}

void SupplierReportProgram::EndWriting() {
  if (!writing_.valid()) return;
  writing_.get();  // a failure of the writes shows here
  spare_rows_ = std::move(sent_rows_);
}

void SupplierReportProgram::MakeEntry(const SupplierReportEntry& e, PrintLine* line, CsvRows* row) const {
  switch (e.kind) {
    case SupplierReportEntry::Kind::kSpace:
      if (row != nullptr) row->Fillers(10);  // the line is empty
      break;
    case SupplierReportEntry::Kind::kHeading:
      if (line != nullptr) line->Mode(kPrintModeItalicEmphasized).Text(FormatMask("#### ", e.supplier)).At(13, e.name);
      if (row != nullptr) {
        row->Single(e.supplier);
        if (style_.filler_after_heading_number) row->Fillers(1);
        row->Text(e.name).Fillers(7);
      }
      break;
    case SupplierReportEntry::Kind::kLine:
      MakeLine(e, line, row);
      break;
    case SupplierReportEntry::Kind::kTotals:
      MakeTotals(e, line, row);
      break;
  }
}

MadeItemLines SupplierReportProgram::MakeLines(const std::vector<SupplierReportEntry>& entries, bool printing) {
  // The rows of each part straight into its block; the printed lines, when
  // printing, with where each entry's ends, for the page breaks.
  const std::size_t count = entries.size();
  const int parts = making_parts_ > 0 ? making_parts_ : WorkParts(count, kEntriesPerPart);
  making_rows_.resize(static_cast<std::size_t>(parts));
  RunInParts(parts, count, [this, &entries](int p, std::uint64_t begin, std::uint64_t end) {
    // Made in the part's own object, whose counts change at every field:
    // the parts' objects side by side would share lines of the caches.
    CsvRows rows = std::move(making_rows_[static_cast<std::size_t>(p)]);
    rows.Clear();
    for (std::uint64_t k = begin; k < end; ++k) {
      MakeEntry(entries[k], nullptr, &rows);
      rows.EndRow();
    }
    making_rows_[static_cast<std::size_t>(p)] = std::move(rows);
  });
  if (!printing) return {};
  return MakeItemLinesInParts(
      count, true, [this, &entries](std::size_t k, PrintLine* line, CsvRow&) { MakeEntry(entries[k], line, nullptr); },
      MadeLinesOptions{.parts = making_parts_, .line_ends = true});
}

void SupplierReportProgram::Send(const std::vector<SupplierReportEntry>& entries, MadeItemLines made,
                                 std::vector<CsvRows> rows) {
  ReportPages& pages = *pages_;
  const std::size_t count = entries.size();
  // The rows go to the file beside the printing, after those before
  // (here, when the file calls must stay on the program's thread).
  EndWriting();
  sent_ = std::move(made);
  sent_rows_ = std::move(rows);
  auto write = [this] {
    for (const CsvRows& part : sent_rows_) csv_->WriteRows(part.bytes());
  };
  if (WriteBehind::SeamAllowsThreads()) {
    writing_ = RunBeside(write);
  } else {
    write();
  }
  std::size_t taken = 0;
  if (pages.printing()) {
    // The lines from `run` on wait to be sent together, up to the next page
    // break.
    std::size_t run = 0;
    auto send_run = [&](std::size_t end) {
      for (; run < end; run += taken) pages.SendLines(sent_.Lines(run, end, taken));
    };
    for (std::size_t k = 0; k < count;) {
      switch (entries[k].kind) {
        case SupplierReportEntry::Kind::kSpace:
          // A heading never starts on the last three lines of a page.
          if (pages.line_counter() + 3 > kBodyLinesPerPage) pages.ForceNewPage();
          if (pages.NextLineStartsPage()) send_run(k);
          pages.PageBreak();
          ++k;
          break;
        case SupplierReportEntry::Kind::kLine: {
          // The lines up to the next entry of another kind, as many at a
          // time as the page holds.
          std::size_t lines_end = k + 1;
          while (lines_end < count && entries[lines_end].kind == SupplierReportEntry::Kind::kLine) ++lines_end;
          while (k < lines_end) {
            if (pages.NextLineStartsPage()) send_run(k);
            k += pages.PageBreakForLines(lines_end - k);
          }
          break;
        }
        case SupplierReportEntry::Kind::kHeading:
        case SupplierReportEntry::Kind::kTotals:
          // Counted without a page check.
          pages.AddLines(1);
          ++k;
          break;
      }
    }
    send_run(count);
  }
}

// --- L27COM, in summary -------------------------------------------------------------------------

namespace {

const SupplierReportProgram::Style kSummaryStyle{
    program_number::kL27com,
    "Por prov insumo res",
    "CRP",
    10,
    89,
    {"╒═══════╤═══════════════════════════════════╤════╤════════════╤════╤══════════════╤════════════════╤══════════════╤═════════════╕"_cp,
     "│ INSUMO│         NOMBRE DEL INSUMO         │DOCS│  CANTIDAD  │UNID│COSTO PROMEDIO│    EXTENSION   │ ULTIMO COSTO │ULTIMA COMPRA│"_cp,
     "└───────┴───────────────────────────────────┴────┴────────────┴────┴──────────────┴────────────────┴──────────────┴─────────────┘"_cp},
    true,
    {"INSUMO", "NOMBRE DEL INSUMO", "DOCS", "CANTIDAD", "UNIDAD", "COSTO PROMEDIO", "EXTENSION", "ULTIMO COSTO",
     "ULTIMA COMPRA"},
    9,
    false,
};
constexpr TotalsStyle kSummarySupplierTotals{46, "#####", 52, 84, 4, 0};
constexpr TotalsStyle kSummaryGrandTotal{39, "TOTAL: #####  Facturas", 0, 84, 3, 0};

}  // namespace

PurchasesBySupplierSummary::PurchasesBySupplierSummary(Workstation& ws) : SupplierReportProgram(ws, kSummaryStyle) {}

void PurchasesBySupplierSummary::Pass(const PassingMovement& m) {
  if (pending_ && !SameItemCode(pending_->code, m.item_code)) EndPendingLine();
  if (!pending_) {
    pending_.emplace();
    pending_->code = m.item_code;
  }
  SupplierReportEntry& item = *pending_;
  item.lines += 1;
  item.quantity += m.quantity;
  item.amount += m.amount;
  item.name = m.item_name;
  item.unit = m.purchase_unit;
  item.cost = m.stored_unit_cost();  // the last one, not rounded
  item.date = m.date;
  AddToSums(m.quantity, m.amount);
}

void PurchasesBySupplierSummary::EndPendingLine() {
  if (!pending_) return;
  Add(*pending_);
  pending_.reset();
}

void PurchasesBySupplierSummary::MakeLine(const SupplierReportEntry& e, PrintLine* line, CsvRows* row) const {
  static const Mask kLinesMask("####");
  const double average = e.quantity != 0 ? e.amount / e.quantity : 0;
  const ReportDateChars date_chars = ReportDateCharsOrBlank(e.date);
  const std::string_view date = date_chars.view();
  if (line != nullptr) {
    line->Mode(kPrintModeCondensed)
        .At(2, e.code)
        .At(11, e.name.substr(0, 35))
        .At(47, kLinesMask, e.lines)
        .At(52, kQuantityMask, e.quantity)
        .At(65, e.unit)
        .At(70, kCostMask, average)
        .At(84, kExtensionMask, e.amount)
        .At(102, kCostMask, e.cost)
        .At(119, date);
  }
  if (row == nullptr) return;
  row->Text(e.code)
      .Text(e.name)
      .Single(e.lines)
      .Double(e.quantity)
      .Text(e.unit)
      .Double(average)
      .Double(e.amount)
      .Double(e.cost)
      .Text(date);
}

void PurchasesBySupplierSummary::MakeTotals(const SupplierReportEntry& e, PrintLine* line, CsvRows* row) const {
  MakeTotalsWith(kSummarySupplierTotals, e, line, row);
}

void PurchasesBySupplierSummary::MakeGrandTotal(double lines, double amount, PrintLine& line, CsvRows& row) const {
  MakeGrandTotalWith(kSummaryGrandTotal, lines, amount, line, row);
}

// --- L26COM, in detail ---------------------------------------------------------------------------

namespace {

const SupplierReportProgram::Style kDetailStyle{
    program_number::kL26com,
    "Por prov insumo det",
    "CIP",
    9,
    90,
    {"╒═════════╤══════╤═══════╤═╤═══════╤═══════╤═══════════════════════════════════╤════════════╤════╤══════════════╤════════════════╕"_cp,
     "│  FECHA  │  REG │FACTURA│T│ TIPO  │ INSUMO│         NOMBRE DEL INSUMO         │  CANTIDAD  │UNID│COSTO UNITARIO│    EXTENSION   │"_cp,
     "└─────────┴──────┴───────┴─┴───────┴───────┴───────────────────────────────────┴────────────┴────┴──────────────┴────────────────┘"_cp},
    false,
    {"FECHA", "REG", "FACTURA", "T", "TIPO", "INSUMO", "NOMBRE DEL INSUMO", "CANTIDAD", "UNIDAD", "COSTO UNITARIO",
     "EXTENSION"},
    11,
    true,
};
constexpr TotalsStyle kDetailSupplierTotals{40, "##### Facturas", 82, 114, 5, 3};
constexpr TotalsStyle kDetailGrandTotal{33, "TOTAL: ##### Facturas", 0, 114, 4, 3};

}  // namespace

PurchasesBySupplierDetail::PurchasesBySupplierDetail(Workstation& ws) : SupplierReportProgram(ws, kDetailStyle) {}

void PurchasesBySupplierDetail::Pass(const PassingMovement& m) {
  SupplierReportEntry e;
  e.code = m.item_code;
  e.name = m.item_name;
  e.unit = m.purchase_unit;
  e.date = m.date;
  e.invoice = m.invoice_number;
  e.document = m.document_number;
  e.movement_type = m.movement_type;
  e.transfer = m.transfer;
  e.lines = 1;
  e.quantity = m.quantity;
  e.cost = m.unit_cost;
  e.amount = m.amount;
  Add(e);
  AddToSums(m.quantity, m.amount);
}

void PurchasesBySupplierDetail::MakeLine(const SupplierReportEntry& e, PrintLine* line, CsvRows* row) const {
  static const Mask kDocumentMask("######");
  static const Mask kAmountMask("#,###,###,###.##");
  const ReportDateChars date_chars = ReportDateCharsOrBlank(e.date);
  const std::string_view date = date_chars.view();
  const std::string_view type(&e.movement_type, 1);
  const std::string_view word = MovementTypeName(e.movement_type, e.transfer);
  if (line != nullptr) {
    line->Mode(kPrintModeCondensed)
        .At(2, date)
        .At(13, kDocumentMask, e.document)
        .At(21, e.invoice)
        .At(28, type)
        .At(30, word)
        .At(38, e.code)
        .At(46, e.name.substr(0, 35))
        .At(82, kQuantityMask, e.quantity)
        .At(95, e.unit)
        .At(100, kCostMask, e.cost)
        .At(115, kAmountMask, e.amount);
  }
  if (row == nullptr) return;
  row->Text(date)
      .Single(e.document)
      .Text(e.invoice)
      .Text(type)
      .Text(word)
      .Text(e.code)
      .Text(e.name)
      .Double(e.quantity)
      .Text(e.unit)
      .Double(e.cost)
      .Double(e.amount);
}

void PurchasesBySupplierDetail::MakeTotals(const SupplierReportEntry& e, PrintLine* line, CsvRows* row) const {
  MakeTotalsWith(kDetailSupplierTotals, e, line, row);
}

void PurchasesBySupplierDetail::MakeGrandTotal(double lines, double amount, PrintLine& line, CsvRows& row) const {
  MakeGrandTotalWith(kDetailGrandTotal, lines, amount, line, row);
}

}  // namespace compras
