#include "reports/document_report_program.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <deque>
#include <exception>
#include <future>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "common/error_handler.h"
#include "common/start_up.h"
#include "common/work_parts.h"
#include "platform/cp437.h"
#include "platform/write_behind.h"
#include "reports/spreadsheet.h"
#include "reports/summary_item_lines.h"

namespace compras {

namespace {

constexpr std::string_view kAllSuppliers = "                              ";
static_assert(kAllSuppliers.size() == 30);

constexpr MovementTypeNames kTypeNames{"Compras     ", "Entradas    ", "Devoluciones", "Compras     "};
constexpr std::array<std::string_view, 3> kTaxOptionNames = {"Todos       ", "Solo con iva", "Solo sin iva"};
// The group's range is shown two places right of the text part.
constexpr std::array<std::string_view, 2> kGroupNames = {"   1-10", "  11-20"};

constexpr SelField kWarehouseField{7, 11, 1, 13, 20};
constexpr SelField kDateFromField{9, 11, 6, 18, 9};
constexpr SelField kDateToField{9, 32, 6, 39, 9};
constexpr SelField kTaxField{11, 16, 1, 18, 15};
constexpr SelField kTypeFieldAfterTax{13, 16, 1, 18, 15};
constexpr SelField kTypeFieldAlone{11, 16, 1, 18, 15};
constexpr SelField kSpreadsheetField{15, 16, 1, 18, 15};
constexpr SelField kSupplierField{17, 16, 4, 21, 30};
constexpr SelField kGroupField{17, 16, 1, 18, 15};

const WarehousePrompt kWarehousePrompt{
    {" Número de almacen.  1 a 9.  Enter=1.  ESC para terminar "_cp, kWarehouseField}, ZeroWarehouse::kAll};
const PromptForm kDateFromPrompt{
    " Compras desde la fecha ?.  Enter es la primera.  aa=año  mm=mes  dd=dia. "_cp, kDateFromField};
const PromptForm kDateToPrompt{
    " Compras hasta la fecha ?.  Enter es la última.  aa=año  mm=mes  dd=dia. "_cp, kDateToField};
const PromptForm kTaxPrompt{" OPCION: 1=Todos  2=Solo con iva  3=Son sin iva.  Enter es 1. ", kTaxField};
const PromptForm kTypePromptAfterTax{
    " Tipo de movimiento.  C=compras,  E=entradas,  G=Devoluciones,  Enter=C.", kTypeFieldAfterTax,
    kEditKindKeepBlank};
const PromptForm kTypePromptAlone{
    " Tipo de movimiento.  C=compras,  E=entradas,  G=Devoluciones,  Enter=C. ", kTypeFieldAlone,
    kEditKindKeepBlank};
const PromptForm kSpreadsheetPrompt{
    " Solo generar archivo de excel: 1=generar  2=imprimir y generar  Enter=2. ", kSpreadsheetField};
const SupplierPrompt kSupplierPrompt{
    {" Número de proveedor.  F8=insertar.  Enter=todos. "_cp, kSupplierField}, kAllSuppliers, false};
const PromptForm kGroupPrompt{" 1=Selección 1-10,  2=Selección 11-20.  Enter=1, muestra las primeras 10."_cp,
                              kGroupField};

const std::array<ScreenLabel, 4> kTypeOnlyLabels = {{
    {7, 2, "Almacen "},
    {9, 2, "Fecha de"},
    {9, 30, "a"},
    {11, 2, "Tipo"},
}};
// The labels of the reports with the options; the last one is the
// report's own (supplier or selection group).
constexpr std::array<ScreenLabel, 7> kOptionLabels = {{
    {7, 2, "Almacen "},
    {9, 2, "Fecha de"},
    {9, 30, "a"},
    {11, 2, "Opción"_cp},
    {13, 2, "Tipo"},
    {15, 2, "Solo generar"},
    {17, 2, "Proveedor"},
}};
constexpr std::string_view kSelectionGroupLabel = "Selección  "_cp;

}  // namespace

void MakeDocumentHeadingLine6(PrintLine& line, const ReportSelection& s, const DocumentHeadingLine6& form) {
  const std::string warehouse = s.warehouse == 0 ? std::string(" ") : std::to_string(s.warehouse);
  line.Mode(kPrintModeCondensed).At(28, s.movement_type_name);
  line.At(form.warehouse_column, "ALM: " + warehouse + " " + s.warehouse_name);
  if (form.condensed_before_dates) line.Mode(kPrintModeCondensed);
  line.At(form.dates_column, form.range_label).Text(s.date_from_text).Text(" al ").Text(s.date_to_text);
  if (form.closing_mode >= 0) line.Mode(form.closing_mode).Text(" ");
}

PageHeadingForm DocumentHeading(const ReportSelection& s, const DocumentHeadingShape& shape,
                                std::array<std::string_view, 3> box) {
  PageHeadingForm heading;
  heading.rule_width = shape.width;
  heading.page_column = shape.page_column;
  heading.title = shape.title;
  heading.title_column = shape.title_column;
  heading.centre_width = shape.width;
  heading.line6 = [&s, line6 = shape.line6](PrintLine& line) { MakeDocumentHeadingLine6(line, s, line6); };
  heading.box = box;
  return heading;
}

std::string ColumnHeads(std::string_view lead, std::span<const std::string> names, int first_column,
                        int tail_column, std::string_view tail) {
  PrintLine heads(lead);
  int column = first_column;
  for (const std::string& name : names) {
    heads.At(column, name).At(column + 9, "│"_cp);
    column += 10;
  }
  heads.At(tail_column, tail);
  return std::string(heads.bytes());
}

void WriteDocumentCsvHeading(SpreadsheetExport& csv, const SystemProgram& program, std::string_view title,
                             const ReportSelection& s, int range_fillers) {
  constexpr int kFillers = 13;
  csv.Write(CsvRow().Text(title).Fillers(kFillers));
  csv.Write(CsvRow().Text(program.sign_on.company_name).Fillers(kFillers));
  csv.Write(CsvRow()
                .Text("Del " + s.date_from_text + " al " + s.date_to_text)
                .Fillers(2)
                .Text(s.movement_type_name)
                .Fillers(1)
                .Text("ALM")
                .Text(s.warehouse == 0 ? std::string(" ") : std::to_string(s.warehouse))
                .Text(s.warehouse_name)
                .Fillers(range_fillers));
}

void ListedDocument::Figure() {
  const PurchaseDocument& d = *document;
  supplier = d.supplier_number.get();
  for (std::size_t k = 0; k < amounts.size(); ++k) {
    amounts[k] = d.class_amounts[k].get();
    subtotal += amounts[k];
  }
}

namespace {

using MakeDocumentLine = std::function<void(std::size_t, PrintLine*, CsvRow&)>;

// The lines of `count` documents made `batch` at a time, in order, on a
// thread of their own that keeps at most two batches ahead of the one taken
// last. When no thread can be started, a batch is made when it is taken.
class BatchesAhead {
 public:
  BatchesAhead(std::size_t count, std::size_t batch, bool printing, int parts, const MakeDocumentLine& make)
      : count_(count), batch_(batch), printing_(printing), parts_(parts), make_(make) {
    if (count_ <= batch_) return;  // one batch: made when taken
    try {
      thread_ = std::thread(&BatchesAhead::Work, this);
    } catch (const std::system_error&) {
      // No thread to be had: each batch is made on the caller's.
    }
  }
  ~BatchesAhead() {
    if (!thread_.joinable()) return;
    {
      std::lock_guard<std::mutex> lock(mu_);
      stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  BatchesAhead(const BatchesAhead&) = delete;
  BatchesAhead& operator=(const BatchesAhead&) = delete;

  // The next batch (batch 0 first), its documents numbered from 0; throws
  // what its making threw.
  MadeItemLines Take() {
    const std::size_t b = taken_++;
    if (!thread_.joinable()) return Make(b);
    std::unique_lock<std::mutex> lock(mu_);
    changed_.wait(lock, [&] { return !ready_.empty() || failure_; });
    if (ready_.empty()) std::rethrow_exception(failure_);
    MadeItemLines made = std::move(ready_.front());
    ready_.pop_front();
    lock.unlock();
    changed_.notify_all();
    return made;
  }

 private:
  static constexpr std::size_t kMostAhead = 2;

  MadeItemLines Make(std::size_t b) const {
    const std::size_t first = b * batch_;
    const std::size_t n = std::min(batch_, count_ - first);
    return MakeItemLinesInParts(
        n, printing_, [&](std::size_t k, PrintLine* line, CsvRow& row) { make_(first + k, line, row); },
        {.parts = parts_ > 0 ? parts_ : WorkParts(n, kListedPerPart / 4), .line_ends = true});
  }

  void Work() {
    const std::size_t batches = (count_ + batch_ - 1) / batch_;
    for (std::size_t b = 0; b < batches; ++b) {
      {
        std::unique_lock<std::mutex> lock(mu_);
        changed_.wait(lock, [&] { return stop_ || ready_.size() < kMostAhead; });
        if (stop_) return;
      }
      std::optional<MadeItemLines> made;
      std::exception_ptr failure;
      try {
        made.emplace(Make(b));
      } catch (...) {
        failure = std::current_exception();
      }
      {
        std::lock_guard<std::mutex> lock(mu_);
        if (failure) {
          failure_ = failure;
        } else {
          ready_.push_back(std::move(*made));
        }
      }
      changed_.notify_all();
      if (failure) return;
    }
  }

  const std::size_t count_;
  const std::size_t batch_;
  const bool printing_;
  const int parts_;
  const MakeDocumentLine& make_;
  std::size_t taken_ = 0;
  std::mutex mu_;
  std::condition_variable changed_;
  std::deque<MadeItemLines> ready_;  // the batches made and not yet taken, in order
  std::exception_ptr failure_;       // the making of the batch after them failed
  bool stop_ = false;
  std::thread thread_;
};

// The rows of one batch after another written to the spreadsheet file on a
// thread of their own while the batch's lines are printed (on the
// program's thread when the file seam must stay there, when no thread is to
// be had, or when nothing is printed). A failure of the writes shows at the
// next batch or at End.
class RowsBeside {
 public:
  RowsBeside(SpreadsheetExport* csv, bool beside) : csv_(csv), beside_(beside && WriteBehind::SeamAllowsThreads()) {}
  // Waits for the writes under way (a failure then is not reported).
  ~RowsBeside() {
    if (writing_.valid()) writing_.wait();
  }
  RowsBeside(const RowsBeside&) = delete;
  RowsBeside& operator=(const RowsBeside&) = delete;

  // Writes the `count` rows of `made` after those before, once these are
  // written. REQUIRES: `made` stays until the next Write or End.
  void Write(const MadeItemLines& made, std::size_t count) {
    End();
    if (csv_ == nullptr) return;
    auto write = [csv = csv_, &made, count] {
      std::size_t taken = 0;
      for (std::size_t k = 0; k < count; k += taken) csv->WriteRows(made.Rows(k, count, taken));
    };
    if (beside_) {
      writing_ = RunBeside(write);  // with no thread to be had, written at End
      return;
    }
    write();
  }
  // Waits for the rows handed over; throws what their writes threw.
  void End() {
    if (writing_.valid()) writing_.get();
  }

 private:
  SpreadsheetExport* const csv_;
  const bool beside_;
  std::future<void> writing_;
};

}  // namespace

void SendDocumentLines(ReportPages& pages, SpreadsheetExport* csv, std::size_t count, int parts,
                       const MakeDocumentLine& make, std::size_t batch) {
  const bool printing = pages.printing();
  if (batch == 0) batch = kLinesPerBatch;
  // Two batches: the one whose lines are sent, and the one before, whose
  // rows may still be being written until the next Write.
  std::array<MadeItemLines, 2> made;
  RowsBeside rows(csv, printing);
  BatchesAhead ahead(count, batch, printing, parts, make);
  for (std::size_t k = 0, b = 0; k < count; ++b) {
    MadeItemLines& batch_made = made[b % 2];
    rows.End();  // the rows of batch b - 2 are written, so its room is free
    batch_made = ahead.Take();
    const std::size_t first = k;
    const std::size_t end = std::min(count, first + batch);
    rows.Write(batch_made, end - first);
    // The page control and the lines, a page at a time.
    while (k < end) {
      const std::size_t page_end = k + pages.PageBreakForLines(end - k);
      std::size_t taken;
      for (; printing && k < page_end; k += taken) {
        pages.SendLines(batch_made.Lines(k - first, page_end - first, taken), batch_made.Widest(k - first));
      }
      k = page_end;
    }
  }
  rows.End();
}

DocumentReportProgram::DocumentReportProgram(Workstation& ws, const DocumentReportStyle& style)
    : SystemProgram(ws), style_(style), screen_(*this) {}

void DocumentReportProgram::Run() {
  RunWithErrorHandler(*this, [this] {
    StartUp(*this, StartUpOptions::Ordinary(style_.program_number));
    OpenReportFiles();
    RunChain();
  });
  channels().CloseAll();
}

DocumentScanFilter DocumentReportProgram::Filter() const {
  DocumentScanFilter f = DocumentScanFilter::Of(screen_.selection);
  f.supplier = screen_.selection.supplier;
  f.tax_option = static_cast<TaxOption>(tax_option_);
  return f;
}

void DocumentReportProgram::ClearFields() {
  Screen& screen = this->screen();
  ClearSelField(screen, kWarehouseField);
  ClearSelField(screen, kDateFromField, "aammdd");
  ClearSelField(screen, kDateToField, "aammdd");
  if (style_.prompts == DocumentReportPrompts::kTypeOnly) {
    ClearSelField(screen, kTypeFieldAlone);
    return;
  }
  ClearSelField(screen, kTaxField);
  ClearSelField(screen, kTypeFieldAfterTax);
  ClearSelField(screen, kSpreadsheetField);
  ClearSelField(screen, style_.prompts == DocumentReportPrompts::kWithSupplier ? kSupplierField : kGroupField);
}

void DocumentReportProgram::RunChain() {
  ReportScreen& s = screen_;
  switch (style_.prompts) {
    case DocumentReportPrompts::kTypeOnly:
      DrawSelectionScreen(*this, style_.option_title, kTypeOnlyLabels);
      break;
    case DocumentReportPrompts::kWithSupplier:
      DrawSelectionScreen(*this, style_.option_title, kOptionLabels);
      break;
    case DocumentReportPrompts::kWithSelectionGroup: {
      std::array<ScreenLabel, 7> labels = kOptionLabels;
      labels.back().text = kSelectionGroupLabel;
      DrawSelectionScreen(*this, style_.option_title, labels);
      break;
    }
  }
  const ChainStep confirm{[this, &s] {
    const Step step = ConfirmAndRunReport(s, [this] {
      ShowReportRunStarted(*this);
      PrintReport();
    });
    return end_program_ ? Step::kEnd : step;
  }};
  const ChainStep warehouse{[&s] { return AskReportWarehouse(s, kWarehousePrompt); }, Back::kEnd};
  const ChainStep date_from{[&s] { return AskReportDateFrom(s, kDateFromPrompt); }, Back::kRestart};
  const ChainStep date_to{[&s] { return AskReportDateTo(s, kDateToPrompt); }};
  const auto restart = [this, &s] {
    ClearFields();
    ReportSetup(s, false);
    tax_entry_ = " ";
    tax_option_ = 1;
    group_entry_ = " ";
    selection_group_ = 1;
  };
  if (style_.prompts == DocumentReportPrompts::kTypeOnly) {
    const ChainStep chain[] = {
        warehouse,
        date_from,
        date_to,
        {[&s] { return AskMovementType(s, kTypePromptAlone, kTypeNames); }},
        confirm,
    };
    RunSelectionChain(chain, restart);
    return;
  }
  const int notice = style_.notice_code;
  const ChainStep last =
      style_.prompts == DocumentReportPrompts::kWithSupplier
          ? ChainStep{[&s] { return AskReportSupplier(s, kSupplierPrompt); }}
          : ChainStep{[this, &s] {
              return AskNumberedChoice(s, kGroupPrompt, {group_entry_, selection_group_, kGroupNames, true, true});
            }};
  const ChainStep chain[] = {
      warehouse,
      date_from,
      date_to,
      {[this, &s] { return AskNumberedChoice(s, kTaxPrompt, {tax_entry_, tax_option_, kTaxOptionNames}); }},
      {[&s] { return AskMovementType(s, kTypePromptAfterTax, kTypeNames); }},
      {[&s, notice] { return AskSpreadsheetOnly(s, kSpreadsheetPrompt, notice); }},
      last,
      confirm,
  };
  RunSelectionChain(chain, restart);
}

}  // namespace compras
