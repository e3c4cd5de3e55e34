#include "reports/supplier_reports.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "common/masks.h"
#include "common/program_password.h"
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
// The rows of a file written alone are made and written in chunks of
// about this many entries.
constexpr std::uint64_t kEntriesPerChunk = 4096;
// A printed report's entries are made in runs of at most this many, and
// at least this many runs a part in a window.
constexpr std::size_t kRunEntries = 512;
constexpr std::size_t kRunsPerPart = 4;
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
    : ItemReportProgram(ws, style.program_number, kSupplierMovementIndexKind), style_(style) {
  index().set_write_beside(true);
}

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
  // The index file is written while the walk finds its movements; a run
  // that ends by a failure waits for it first.
  struct EndIndexWrites {
    MovementIndex& index;
    ~EndIndexWrites() { index.WaitForWrites(); }
  } end_index_writes{index()};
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
  PassedMovements passed;
  pages_ = &pages;
  csv_ = &csv;
  passed_ = &passed;
  // The run's state is let go however the run ends.
  struct EndMaking {
    SupplierReportProgram& report;
    ~EndMaking() {
      report.pages_ = nullptr;
      report.csv_ = nullptr;
      report.passed_ = nullptr;
      report.sections_.clear();
      report.item_lines_.clear();
      report.line_starts_.clear();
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
  // The sections and lines are worked out beside the walk's hand-on, over
  // every pass found; after a cancel, again over those handed on.
  struct Plan {
    std::size_t passes = 0;
    std::size_t entries = 0;
  };
  auto plan = [this, &passed](std::size_t n) { return Plan{n, n > 0 ? PlanSections(passed, n) : 0}; };
  std::future<Plan> planned;
  WalkKeepingPasses(*this, index(), files, filter, passed, [&](std::size_t found) {
    planned = RunBeside([&plan, found] { return plan(found); });
  });
  Plan made = planned.valid() ? planned.get() : Plan{};
  if (made.passes != passed.size()) made = plan(passed.size());

  if (made.passes > 0) {
    pages.MarkReported();
    const std::size_t entries = made.entries;
    if (printing) {
      PrintEntries(entries);
    } else {
      csv.WriteInParts(
          entries, [](std::size_t k) { return std::uint64_t{k}; },
          [this](std::size_t k, CsvRows& rows) {
            MakeEntry(EntryAt(k), nullptr, &rows);
            rows.EndRow();
          },
          {.parts = making_parts_, .weight_per_part = std::min<std::uint64_t>(batch_size_, kEntriesPerChunk)});
    }
    PrintLine line;
    CsvRows rows;
    rows.Fillers(10).EndRow();
    // Each movement counted once: the count is exact.
    MakeGrandTotal(static_cast<double>(made.passes), passed.amount_sum(), line, rows);
    pages.EmptyLine();
    pages.Send(line);
    pages.AddLines(2);
    csv.WriteRows(rows.EndRow().bytes());
  }
  FinishReportPrinting(*this, pages, &csv);
}

std::size_t SupplierReportProgram::PlanSections(const PassedMovements& passed, std::size_t n) {
  const bool per_item = style_.line_per_item;
  // What a pass begins, after the pass before it (none for the first). A
  // line in summary is an item: valid codes and their item records go one
  // to one, so the records tell, without a look at the movements.
  struct Begins {
    bool section;
    bool line;
  };
  auto begins = [per_item](const KeptPass* before, const KeptPass& pass) {
    const bool section = before == nullptr || pass.supplier_number != before->supplier_number;
    return Begins{section, section || !per_item || pass.item_record != before->item_record};
  };
  // Each part takes the sections and lines that begin in its share of the
  // movements and adds each up to its end, in the order of the movements,
  // going through them once: past its share only while what began in it
  // goes on. Its sections' lines are numbered from the part's first line
  // until the lines of the parts before are known. The lines in summary
  // that begin in a share are no more than its movements: each part puts
  // its own in the table from its share's first place on.
  const int parts = making_parts_ > 0 ? making_parts_ : WorkParts(n, kEntriesPerPart);
  struct Planned {
    std::vector<Section> sections;
    std::size_t lines_at = 0;     // in summary, where its lines lie in the table
    std::size_t line_count = 0;
  };
  std::vector<Planned> planned(static_cast<std::size_t>(parts));
  if (per_item) item_line_table_ = LargeArray<ItemLine>::ForOverwrite(n);  // written up to each part's count
  ItemLine* const table = item_line_table_.data();
  RunInParts(parts, n, [&](int p, std::uint64_t begin, std::uint64_t end) {
    if (begin == end) return;
    Planned here;  // here, not beside the other parts' plans
    here.lines_at = static_cast<std::size_t>(begin);
    std::size_t lines_kept = 0;
    Section section;
    ItemLine line;
    bool in_section = false;  // a section begun in the share goes on
    bool in_line = false;     // a line of the report in summary begun in the share goes on
    auto keep_line = [&] { table[here.lines_at + lines_kept++] = line; };
    const KeptPass* before = begin > 0 ? &passed.pass(begin - 1) : nullptr;
    PassedMovements::Reader pass(passed, begin);
    for (std::size_t k = begin;;) {
      const KeptPass& now = *pass;
      const Begins b = begins(before, now);
      if (k < end) {
        if (b.section) {
          if (in_section) here.sections.push_back(section);
          section = Section{};
          section.first_pass = k;
          section.first_line = here.line_count;
          section.totals.kind = SupplierReportEntry::Kind::kTotals;
          in_section = true;
        }
        if (b.line) {
          if (in_line) keep_line();
          line = ItemLine{};
          in_line = per_item;
          ++here.line_count;
        }
      } else {
        // Past the share the parts after take what begins.
        if (b.section) break;
        if (b.line) {
          if (in_line) keep_line();
          in_line = false;
          if (!in_section) break;
        }
      }
      if (in_section) {
        section.totals.lines += 1;
        section.totals.quantity += now.quantity;
        section.totals.amount += now.amount;
        if (b.line) ++section.lines;
      }
      if (in_line) {
        line.lines += 1;
        line.quantity += now.quantity;
        line.amount += now.amount;
        line.last_pass = k;
      }
      before = &now;
      if (++k == n) break;
      pass.Next();
    }
    if (in_section) here.sections.push_back(section);
    if (in_line) keep_line();
    planned[static_cast<std::size_t>(p)] = std::move(here);
  });
  sections_.clear();
  item_lines_.clear();
  line_starts_.clear();
  std::size_t lines = 0;
  for (Planned& part : planned) {
    for (Section& s : part.sections) {
      s.first_line += lines;
      sections_.push_back(s);
    }
    if (per_item) {
      line_starts_.push_back(lines);
      item_lines_.push_back(part.lines_at);
    }
    lines += part.line_count;
  }
  std::size_t entries = 0;
  for (Section& s : sections_) {
    s.first_entry = entries;
    entries += s.lines + 3;  // the space before the heading, the heading, the lines, the totals
  }
  return entries;
}

const SupplierReportProgram::ItemLine& SupplierReportProgram::ItemLineAt(std::size_t line) const {
  const std::size_t part = static_cast<std::size_t>(
      std::upper_bound(line_starts_.begin(), line_starts_.end(), line) - line_starts_.begin() - 1);
  return item_line_table_[item_lines_[part] + (line - line_starts_[part])];
}

const SupplierReportProgram::Section& SupplierReportProgram::SectionOf(std::size_t entry) const {
  // The entries are mostly asked for one after the other: the section of
  // the one asked for before on this thread is looked at first.
  thread_local std::size_t before = 0;
  const std::size_t n = sections_.size();
  if (before < n && sections_[before].first_entry <= entry &&
      (before + 1 == n || entry < sections_[before + 1].first_entry)) {
    return sections_[before];
  }
  const auto after = std::upper_bound(sections_.begin(), sections_.end(), entry,
                                      [](std::size_t e, const Section& s) { return e < s.first_entry; });
  before = static_cast<std::size_t>(after - sections_.begin()) - 1;
  return sections_[before];
}

SupplierReportEntry::Kind SupplierReportProgram::KindAt(std::size_t k) const {
  const Section& s = SectionOf(k);
  const std::size_t at = k - s.first_entry;
  if (at == 0) return SupplierReportEntry::Kind::kSpace;
  if (at == 1) return SupplierReportEntry::Kind::kHeading;
  return at - 2 < s.lines ? SupplierReportEntry::Kind::kLine : SupplierReportEntry::Kind::kTotals;
}

SupplierReportEntry SupplierReportProgram::EntryAt(std::size_t k) const {
  const Section& s = SectionOf(k);
  const std::size_t at = k - s.first_entry;
  SupplierReportEntry e;
  if (at == 0) {
    e.kind = SupplierReportEntry::Kind::kSpace;
  } else if (at == 1) {
    const PassingMovement first = passed_->Movement(s.first_pass);
    e.kind = SupplierReportEntry::Kind::kHeading;
    e.supplier = first.supplier_number;
    e.name = first.supplier_name;
  } else if (at - 2 < s.lines) {
    const std::size_t line = s.first_line + (at - 2);
    e.kind = SupplierReportEntry::Kind::kLine;
    // The line's last movement, and its sums.
    const ItemLine* const l = style_.line_per_item ? &ItemLineAt(line) : nullptr;
    const PassingMovement m = passed_->Line(l != nullptr ? l->last_pass : line);
    e.code = m.item_code;
    e.name = m.item_name;
    e.unit = m.purchase_unit;
    e.date = m.date;
    DescribeLine(m, e);
    e.lines = l != nullptr ? l->lines : 1;
    e.quantity = l != nullptr ? l->quantity : m.quantity;
    e.amount = l != nullptr ? l->amount : m.amount;
  } else {
    e = s.totals;
  }
  return e;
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

void SupplierReportProgram::PrintRun(const MadeRun& run) {
  ReportPages& pages = *pages_;
  const std::size_t count = run.end - run.first;
  // The lines from `sent` on wait to be sent together, up to the next page
  // break.
  std::size_t sent = 0;
  auto send_to = [&](std::size_t to) {
    if (to == sent) return;
    const std::size_t from = sent == 0 ? 0 : run.line_ends[sent - 1];
    pages.SendLines(std::string_view(run.lines).substr(from, run.line_ends[to - 1] - from), run.widest);
    sent = to;
  };
  for (std::size_t k = 0; k < count;) {
    switch (KindAt(run.first + k)) {
      case SupplierReportEntry::Kind::kSpace:
        // A heading never starts on the last three lines of a page.
        if (pages.line_counter() + 3 > kBodyLinesPerPage) pages.ForceNewPage();
        if (pages.NextLineStartsPage()) send_to(k);
        pages.PageBreak();
        ++k;
        break;
      case SupplierReportEntry::Kind::kLine: {
        // The lines up to the section's totals, as many at a time as the
        // page holds.
        const Section& s = SectionOf(run.first + k);
        const std::size_t lines_end = std::min(count, s.first_entry + 2 + s.lines - run.first);
        while (k < lines_end) {
          if (pages.NextLineStartsPage()) send_to(k);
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
  send_to(count);
}

void SupplierReportProgram::PrintEntries(std::size_t entries) {
  SendRunsInTurn(
      entries, made_rooms_,
      {.parts = making_parts_,
       .least_per_part = kEntriesPerPart,
       .window = batch_size_,
       .most_per_run = kRunEntries,
       .runs_per_part = kRunsPerPart},
      [this](std::size_t k, PrintLine* line, CsvRows& rows) {
        MakeEntry(EntryAt(k), line, &rows);
        rows.EndRow();
      },
      [this](const MadeRun& run) { PrintRun(run); }, [this](std::string_view rows) { csv_->WriteRows(rows); });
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
    true,
};
constexpr TotalsStyle kSummarySupplierTotals{46, "#####", 52, 84, 4, 0};
constexpr TotalsStyle kSummaryGrandTotal{39, "TOTAL: #####  Facturas", 0, 84, 3, 0};

}  // namespace

PurchasesBySupplierSummary::PurchasesBySupplierSummary(Workstation& ws) : SupplierReportProgram(ws, kSummaryStyle) {}

void PurchasesBySupplierSummary::DescribeLine(const PassingMovement& last, SupplierReportEntry& e) const {
  e.cost = last.stored_unit_cost();  // the last one, not rounded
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
    false,
};
constexpr TotalsStyle kDetailSupplierTotals{40, "##### Facturas", 82, 114, 5, 3};
constexpr TotalsStyle kDetailGrandTotal{33, "TOTAL: ##### Facturas", 0, 114, 4, 3};

}  // namespace

PurchasesBySupplierDetail::PurchasesBySupplierDetail(Workstation& ws) : SupplierReportProgram(ws, kDetailStyle) {}

void PurchasesBySupplierDetail::DescribeLine(const PassingMovement& last, SupplierReportEntry& e) const {
  e.invoice = last.invoice_number;
  e.document = last.document_number;
  e.movement_type = last.movement_type;
  e.transfer = last.transfer;
  e.cost = last.unit_cost;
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
