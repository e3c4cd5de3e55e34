/*
 * Prints the items whose cost differs between their first and last movements of a range, and
 * writes them to a spreadsheet file. The selection chain's last step leads to PrintReport, where
 * one walk of the movements fills two tables, walked_ and ends_of_, that share the item position
 * k. Only after the walk are references read and lines and rows made from those tables, so making
 * them depends on k alone. Sending then goes through the items in order and holds all the state
 * that order affects: page counter, current group and count of listed items.
 */
#include "reports/cost_changes.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/item_code.h"
#include "common/masks.h"
#include "common/money.h"
#include "common/print_helpers.h"
#include "common/program_password.h"
#include "common/records/item_record.h"
#include "platform/cp437.h"
#include "reports/item_groups.h"
#include "reports/made_runs.h"
#include "reports/model_report.h"
#include "reports/page_frame.h"
#include "reports/spreadsheet.h"
#include "reports/summary_item_lines.h"

namespace compras {

namespace {

constexpr std::string_view kOptionTitle = "Cambios en costos";
constexpr std::string_view kReportTitle = "CAMBIOS EN COSTOS";
constexpr std::string_view kReportCode = "CAM";
constexpr int kRowFields = 12;

constexpr std::string_view kBoxTop =
    "╒═══════╤══════════╤════════════════════════════════════╤══════════╤═════════╤═══╤══════════╤═════════╤═══╤══════════╤═══════╤════╕"_cp;
constexpr std::string_view kBoxTitles =
    "│NUMERO │REFERENCIA│       D E S C R I P C I O N        │ ANTERIOR │  FECHA  │PRV│  ACTUAL  │  FECHA  │PRV│DIFERENCIA│ PORC% │UNID│"_cp;
constexpr std::string_view kBoxBottom =
    "└───────┴──────────┴────────────────────────────────────┴──────────┴─────────┴───┴──────────┴─────────┴───┴──────────┴───────┴────┘"_cp;

// The selection screen: the model's rows 7 to 15.
constexpr std::size_t kLabelCount = 6;

}  // namespace

double CostChangePercent(double first, double last) {
  if (first == 0) return 0;
  const double percent = (last - first) * 100 / first;
  // From 0.01 to 5 the quotient is 49900, held to 9999.99. The mask rounds that to 10000.0, one
  // digit too wide, and prints "%10000.0%".
  return static_cast<double>(static_cast<float>(std::clamp(percent, -999.99, 9999.99)));
}

CostChanges::CostChanges(Workstation& ws) : ItemReportProgram(ws, program_number::kL12com) {}

void CostChanges::RunChain() {
  ReportScreen& s = report_screen();
  DrawSelectionScreen(*this, kOptionTitle, std::span(model_screen::kLabels).first(kLabelCount));
  std::vector<ChainStep> steps = model_screen::RangeSteps(s);
  // The movement type is set here, after the questions and just before the run, so the report runs
  // with "C" whatever the restart left in the selection.
  steps.push_back({[this, &s] {
    s.selection.movement_type = "C";
    return ConfirmAndRunReport(s, [this] { RunCostChangesReport(); });
  }});
  RunSelectionChain(steps, [&s] {
    model_screen::ClearRangeFields(s.screen());
    ReportSetup(s, false);
  });
}

void CostChanges::RunCostChangesReport() {
  RunReport([this](MovementRunFiles& files) { PrintReport(files); });
}

void CostChanges::PrintReport(MovementRunFiles& files) {
  const ReportSelection& sel = selection();
  PageHeadingForm heading;
  heading.rule_width = 77;
  heading.page_column = 69;
  heading.title = kReportTitle;
  heading.title_column = 14;
  heading.centre_width = 77;
  // The lambda keeps a reference to `sel`, which outlives `pages` in this method.
  heading.line6 = [&sel](PrintLine& line) {
    line.Mode(kPrintModeCondensed);
    line.At(68, FormatMask("S:## ", sel.selection)).Text(sel.selection_name);
    line.At(91, "Del: ").Text(sel.date_from_text).Text(" al ").Text(sel.date_to_text);
  };
  heading.box = {kBoxTop, kBoxTitles, kBoxBottom};
  heading.ends_in_normal = true;
  heading.same_on_every_page = true;  // line 6 reads only the selection
  ReportPages pages(*this, std::move(heading), true);

  // The heading rows go out before the walk, so a range where nothing passes still leaves a file
  // with these four rows. Each title row is one text and 11 fillers, to match the 12 columns.
  SpreadsheetExport csv(*this, kReportCode);
  csv.Write(CsvRow().Text(kReportTitle).Fillers(kRowFields - 1));
  csv.Write(CsvRow().Text(sign_on.company_name).Fillers(kRowFields - 1));
  csv.Write(CsvRow().Text("Del " + sel.date_from_text + " al " + sel.date_to_text).Fillers(kRowFields - 1));
  csv.Write(CsvRow()
                .Text("INSUMO")
                .Text("REFERENCIA")
                .Text("DESCRIPCION")
                .Text("ANTERIOR")
                .Text("FECHA")
                .Text("PRV")
                .Text("ACTUAL")
                .Text("FECHA")
                .Text("PRV")
                .Text("DIFERENCIA")
                .Text("PROC%")
                .Text("UNID"));
  PreparePrintProgress(screen());

  // Each item's first and last passing movements are found as the walk
  // goes by item; once the walk is over, the references of the items
  // listed are read, and their lines and rows made in runs by the parts
  // and sent in order as they are made, with the page logic of every item,
  // listed or not.
  WalkedItems& walked = walked_;
  std::vector<Ends>& ends_of = ends_of_;
  ItemWalkSteps steps;
  steps.items = [&](std::size_t n) {
    walked.Resize(n);
    ends_of.resize(n);
  };
  steps.begin = [&](std::size_t k, const PassingMovement& m) {
    walked.Begin(k, m);
    // The table keeps its entries from an earlier report, so the slot is cleared before the first
    // movement is taken.
    ends_of[k] = Ends{};
    ends_of[k].first.Take(m);
    ends_of[k].item_record = m.item_record;
  };
  steps.add = [&](std::size_t k, const PassingMovement& m) {
    walked.Add(k, m);
    // Every movement overwrites `last`, so the final one remains. An item with a single movement
    // ends with equal costs and is not listed.
    ends_of[k].last.Take(m);
  };
  // Any item with a passing movement marks the report, even one that will not be listed. A run
  // with movements but no changed cost therefore still sends the count line's print modes.
  steps.each = [&](std::size_t, const ItemPassFigures&) { pages.MarkReported(); };
  steps.end = [&](std::size_t k) { walked.End(k); };
  WalkItemMovementIndexByItem(*this, index(), files, MovementFilter::Of(sel), steps);

  if (pages.anything_reported()) {
    const std::size_t ended = walked.ended();
    std::vector<std::uint64_t> listed_items;
    for (std::size_t k = 0; k < ended; ++k) {
      // Uses the same test as the line making below, which asks for references of listed items
      // only; the two must stay alike.
      if (ends_of[k].Listed()) listed_items.push_back(ends_of[k].item_record);
    }
    std::sort(listed_items.begin(), listed_items.end());
    files.ReadItemReferences(listed_items);
    static const Mask kCostMask("###,###.##");
    static const Mask kSupplierMask("####");
    static const Mask kPercentMask("####.#%");
    RunsOptions runs = line_making_.Options(true);
    // An item not listed leaves its line empty, and such a line must not become a blank line on
    // the page.
    runs.empty_lines_unsent = true;
    int listed = 0;
    // Lives outside the sending step so that a group running on from one run to the next gets no
    // second heading.
    char current_group[2] = {'0', '0'};
    const ValidItemSlots slots(dims);
    SendRunsInTurn(
        ended, made_rooms_, runs,
        [&](std::size_t k, PrintLine* line, CsvRows& row) {
          const Ends& e = ends_of[k];
          if (!e.Listed()) return;
          const PendingItem& item = walked.item(k);
          const std::string_view reference = files.ItemReference(e.item_record);
          const ReportDateChars first_date = ReportDateCharsOrBlank(e.first.date);
          const ReportDateChars last_date = ReportDateCharsOrBlank(e.last.date);
          // The views point into the two date objects above, which must stay alive until the line
          // and the row are both filled.
          const std::string_view first_text = first_date.view();
          const std::string_view last_text = last_date.view();
          // The file shows the plain subtraction, so 9.75 to 10.40 gives .6500000000000004 there
          // and 0.65 on paper.
          const double difference = e.last.cost - e.first.cost;
          const double percent = CostChangePercent(e.first.cost, e.last.cost);
          // Reference and name are cut to their box columns: "REF-ARROZ-01" prints as
          // "REF-ARROZ-", while the row below takes it whole.
          line->Mode(kPrintModeCondensed)
              .At(3, item.code)
              .At(11, reference.substr(0, 10))
              .At(22, std::string_view(item.name).substr(0, 36))
              .At(59, kCostMask, e.first.cost)
              .At(70, first_text)
              .At(79, kSupplierMask, e.first.supplier)
              .At(84, kCostMask, e.last.cost)
              .At(95, last_text)
              .At(104, kSupplierMask, e.last.supplier)
              .At(109, kCostMask, difference)
              .At(120, kPercentMask, percent)
              .At(128, item.unit);
          row.Text(item.code)
              .Text(reference)
              .Text(item.name)
              .Double(e.first.cost)
              .Text(first_text)
              .Single(e.first.supplier)
              .Double(e.last.cost)
              .Text(last_text)
              .Single(e.last.supplier)
              .Double(difference)
              .Single(percent)
              .Text(item.unit)
              .EndRow();
        },
        [&](const MadeRun& run) {
          // The lines of the run's items from `sent` on wait to be sent:
          // they go on the page begun, after its heading and group headings.
          std::size_t sent = 0;
          auto send_to = [&](std::size_t to) {
            const std::string_view lines = run.Lines(sent, to);
            if (!lines.empty()) pages.SendLines(lines, run.widest);
            sent = to;
          };
          for (std::size_t j = 0; j < run.count(); ++j) {
            const std::size_t k = run.first + j;
            // Keeps a new item off the last three counted lines of a page,
            // listed or not.
            if (pages.line_counter() + 3 > kBodyLinesPerPage) pages.ForceNewPage();
            // A page forced by an unlisted item begins only when something is next printed. Lines
            // still waiting belong to the old page and are sent before that happens.
            if (!ends_of[k].Listed()) continue;
            const std::string& code = walked.item(k).code;
            const bool new_group = std::memcmp(current_group, code.data() + 1, sizeof(current_group)) != 0;
            // Group headings are told apart by code characters 2 and 3;
            // what waits is sent before anything else the page gets.
            if (new_group) {
              send_to(j);
              std::memcpy(current_group, code.data() + 1, sizeof(current_group));
              // The group's name is kept in an item of its own: for 1020002 it is 1020001. With no
              // such record the items print without a heading.
              const std::string title_code = code.substr(0, 3) + "0001";
              if (const std::uint64_t title = slots.RecordOf(title_code.data()); title != 0) {
                const std::span<const std::uint8_t> head = files.items().Record(title);
                const std::string_view name(reinterpret_cast<const char*>(head.data()) + offsetof(ItemRecord, name),
                                            sizeof(ItemRecord::name));
                // The blank line, the name and the group's first item must fit together; otherwise
                // the counter is set to full so that PageBreak starts a page.
                if (pages.line_counter() + 3 > kBodyLinesPerPage) pages.set_line_counter(kBodyLinesPerPage);
                pages.PageBreak();
                pages.EmptyLine();
                pages.Send(PrintLine().Mode(kPrintModeEmphasized).At(13, name));
                pages.AddLines(1);
              }
            }
            // Item j opens the new page, so only the lines before it are sent here.
            if (pages.NextLineStartsPage()) send_to(j);
            pages.PageBreak();
            ++listed;
          }
          // `sent` starts again at 0 for the next run, so lines left waiting here would be lost.
          send_to(run.count());
        },
        [&csv](std::string_view rows) { csv.WriteRows(rows); });
    PrintLine count_line;
    count_line.Mode(kPrintModeCondensedDoubleStrike);
    // With no item listed the line carries its modes and no text.
    if (listed > 0) count_line.At(3, FormatMask("TOTAL:       ##### INSUMOS", listed));
    pages.Send(count_line.Mode(kPrintModeCondensed));
    pages.AddLines(1);
  }
  FinishReportPrinting(*this, pages, &csv);
}

}  // namespace compras
