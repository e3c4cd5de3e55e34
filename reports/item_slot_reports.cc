/*
 * Prints two reports straight from the item file, with no movement index: what to buy of each
 * item, and which items had their last cost change on a given date. RunChain asks for the
 * selection step by step and, once confirmed, RunReport calls PrintReport, which reads the answers
 * from the shared report screen. ScanItemSlots hands over the item slots, the report drops those
 * that do not qualify, and the groups and pages place headings and lines. CountListed goes with
 * every item line sent, since EndSlotReport asks the groups whether anything was listed.
 */
#include "reports/item_slot_reports.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/data_files.h"
#include "common/error_handler.h"
#include "common/masks.h"
#include "common/messages.h"
#include "common/money.h"
#include "common/print_helpers.h"
#include "common/program_password.h"
#include "common/screen_frame.h"
#include "common/start_up.h"
#include "platform/cp437.h"
#include "reports/cost_changes.h"
#include "reports/item_slot_scan.h"
#include "reports/page_frame.h"

namespace compras {

void ItemSlotReportProgram::Run() {
  RunWithErrorHandler(*this, [this] {
    StartUp(*this, StartUpOptions::Ordinary(program_number_));
    OpenItemFile(*this);
    RunChain();
  });
  // Stands outside the guarded steps, so the files are closed once the handler returns, even when
  // a step stopped before the chain ended.
  channels().CloseAll();
}

void ItemSlotReportProgram::RunReport(const std::function<void()>& report) {
  ShowReportRunStarted(*this);
  report();
}

namespace {

// The field of the selection one row higher, in the suggested purchase.
constexpr SelField kSelectionAt13{13, 16, 2, 20, 15};

// The working month (characters 3-4 of the working date), 1 to 12.
int WorkingMonth(const SystemProgram& program) {
  // With the date 240511 the characters 0 and 5 give month 5. A date too short to hold a month
  // counts as January, and the clamp keeps the result usable as a month of the accumulators.
  const std::string& date = program.sign_on.work_date;
  const int month = date.size() >= 4 ? (date[2] - '0') * 10 + (date[3] - '0') : 1;
  return std::clamp(month, 1, 12);
}

// What both chains share: the field blankers and the setup at every
// restart.
void Restart(ReportScreen& s, const SelField& date_or_none, const SelField& selection) {
  ClearWarehouseSelField(s.screen());
  ClearSelField(s.screen(), model_screen::kItemFrom);
  ClearSelField(s.screen(), model_screen::kItemTo);
  // A field of length 0 means the report asks for no date, as the suggested purchase does;
  // otherwise the blank shows the date's pattern.
  if (date_or_none.len > 0) ClearSelField(s.screen(), date_or_none, "aammdd");
  ClearSelField(s.screen(), selection);
  ReportSetup(s, false);
}

// The end of a run: `closing` (the last lines) when something was listed,
// then the fill and the closing message, the message also when nothing was
// listed (no page is printed then).
void EndSlotReport(SystemProgram& program, ReportPages& pages, const ItemTypeGroups& groups,
                   const std::function<void()>& closing) {
  // The closing lines go through the same pages, so they must be sent before FinishReportPrinting,
  // which ends both branches.
  if (groups.any_listed()) {
    pages.MarkReported();
    closing();
  } else {
    ShowDonePrinting(program.ws());
  }
  FinishReportPrinting(program, pages, nullptr);
}

}  // namespace

// --- L25COM, the suggested purchase --------------------------------------------------------------

namespace {

// The cells match the columns of the item line in PrintReport: month p is printed from 24 + 7 * (p
// - 1), then ANUAL from 108, PROM from 116, EXIST from 123 and COMPRA from 130. Change the box and
// those columns together.
constexpr std::string_view kSuggestedBoxTop =
    "╒══════╤═══════════════╤══════╤══════╤══════╤══════╤══════╤══════╤══════╤══════╤══════╤══════╤══════╤══════╤═══════╤══════╤══════╤══════╕"_cp;
constexpr std::string_view kSuggestedBoxTitles =
    "│NUMERO│  DESCRIPCION  │  ENE │  FEB │  MAR │  ABR │  MAY │  JUN │  JUL │  AGO │  SEP │  OCT │  NOV │  DIC │ ANUAL │ PROM │ EXIST│COMPRA│"_cp;
constexpr std::string_view kSuggestedBoxBottom =
    "└──────┴───────────────┴──────┴──────┴──────┴──────┴──────┴──────┴──────┴──────┴──────┴──────┴──────┴──────┴───────┴──────┴──────┴──────┘"_cp;

}  // namespace

// Works out one item's figures for warehouse w from month 1 to month m. It writes nothing outside
// its result, so it can run for several items at once.
SuggestedFigures SuggestedFiguresOf(const ItemAccumulators& a, int w, int m) {
  SuggestedFigures f;
  // The stock is that of month m alone: its opening plus entries less exits. An item whose stock
  // is not tracked there counts as having 0.
  f.stock = a.StockTracked(w, m) ? a.Opening(w, m).get() + a.Entries(w, m).get() - a.Exits(w, m).get() : 0;
  int first = 0;
  for (int p = 1; p <= m; ++p) {
    f.purchases += a.Entries(w, p).get();
    const double exits = a.Exits(w, p).get();
    f.consumption += exits;
    if (first == 0 && exits != 0) first = p;
  }
  // The average starts at the first month with exits, so months before an item was in use do not
  // lower it. With m = 6 and exits 0, 0, 10, 20, 0, 15, first is 3 and months 4: 45 / 4 = 11.25,
  // rounded to 11. Without exits the count starts at month 1, which keeps the divisor above 0.
  const int months = m - (first == 0 ? 1 : first) + 1;
  f.average = std::floor(f.consumption / months + 0.5);
  const double s = f.stock;
  // Listed only when the stock is below the average. Left out are items with no stock whose
  // average equals their whole consumption, as when the only exits are 30 in month m, and items
  // without exits in both month m and the month before. In January there is no month before to
  // look at, so that test does not apply.
  f.listed = !(s > f.average || s == f.average) && !(f.average == f.consumption && s == 0) &&
             !(a.Exits(w, m).get() == 0 && m > 1 && a.Exits(w, m - 1).get() == 0) &&
             !(f.purchases == 0 && f.consumption == 0 && s == 0);
  return f;
}

SuggestedPurchase::SuggestedPurchase(Workstation& ws) : ItemSlotReportProgram(ws, program_number::kL25com) {}

void SuggestedPurchase::RunChain() {
  ReportScreen& s = report_screen();
  static constexpr std::array<ScreenLabel, 4> kLabels = {{
      {7, 2, "Almacen "},
      {9, 2, "Desde  "},
      {11, 2, "Hasta  "},
      {13, 2, "Selección"_cp},
  }};
  // The usual help text with the field moved up a row, as no date is asked. Restart must be given
  // this same field, or the typed selection would not be blanked.
  static const PromptForm kSelectionPrompt{model_screen::kSelectionPrompt.help, kSelectionAt13};
  DrawSelectionScreen(*this, "Compra sugerida", kLabels);
  const ChainStep chain[] = {
      {[&s] { return AskReportWarehouse(s, model_screen::kWarehousePrompt); }, Back::kEnd},
      {[&s] { return AskReportItemFrom(s, model_screen::kItemFromPrompt); }, Back::kRestart},
      {[&s] { return AskReportItemTo(s, model_screen::kItemToPrompt); }},
      {[&s] { return AskReportSelection(s, kSelectionPrompt); }},
      {[this, &s] { return ConfirmAndRunReport(s, [this] { RunReport([this] { PrintReport(); }); }); }},
  };
  RunSelectionChain(chain, [&s] { Restart(s, SelField{}, kSelectionAt13); });
}

void SuggestedPurchase::PrintReport() {
  const ReportSelection& sel = report_screen().selection;
  const int w = sel.warehouse;
  const int m = WorkingMonth(*this);
  PageHeadingForm heading;
  heading.rule_width = 80;
  heading.page_column = 72;
  heading.title = "COMPRA SUGERIDA";
  heading.title_column = 14;
  heading.centre_width = 76;
  heading.line6 = [&sel](PrintLine& line) {
    line.At(25, FormatMask("ALM: # ", sel.warehouse)).Text(sel.warehouse_name);
    line.At(52, "SEL: ").Text(sel.selection_name);
    // The heading's last line switches to condensed print, which the item lines rely on: they set
    // no mode of their own and reach past column 130.
    line.At(72, "MENSUAL").Mode(kPrintModeCondensed).Text(" ");
  };
  heading.box = {kSuggestedBoxTop, kSuggestedBoxTitles, kSuggestedBoxBottom};
  heading.box_in_condensed = false;
  ReportPages pages(*this, std::move(heading), true, PageLengths{50, 56, 55});
  ItemTypeGroups groups(pages);
  double cost_total = 0;
  PreparePrintProgress(screen());

  static const Mask kMonthMask("#######");
  static const Mask kConsumptionMask("########");
  // Each item's figures are worked out first, in parts side by side.
  const std::uint64_t first = std::max<std::uint64_t>(sel.item_from_record, 1);
  // One place for each record of the range, at record - first. The test comes before the
  // subtraction because an empty range would otherwise wrap round to a huge size.
  std::vector<SuggestedFigures> figures(
      sel.item_to_record >= first ? static_cast<std::size_t>(sel.item_to_record - first + 1) : 0);
  auto figures_of = [&](const ItemSlot& slot) {
    // Each slot writes only its own element and the vector never grows, so the parts need no lock.
    figures[slot.record - first] = SuggestedFiguresOf(slot.accumulators, w, m);
  };
  auto list = [&](const ItemSlot& slot) {
    const std::string_view code = slot.item.code.view();
    const std::string_view name = slot.item.name.view();
    const bool title = code.substr(3, 4) == "0001";
    SuggestedFigures f;
    // A title, such as 1010001, skips the figures and the listed test, so it reaches Enter even
    // though it has nothing to buy.
    if (!title) {
      f = figures[slot.record - first];
      if (!f.listed) return;
    }
    if (groups.Enter(code, name)) return;
    // Reached only for an item that will be printed, so a heading still pending is not printed on
    // account of items left out.
    groups.PrintPendingHeading(6, true);
    pages.PageBreak();
    PrintLine line;
    line.At(1, code).At(9, name.substr(0, 15));
    for (int p = 1; p <= m; ++p) {
      const double exits = slot.accumulators.Exits(w, p).get();
      // Months without exits stay blank, as do those after the working month. March, p = 3, is
      // printed from column 38.
      if (exits != 0) line.At(24 + 7 * (p - 1), kMonthMask, exits);
    }
    line.At(108, kConsumptionMask, f.consumption)
        .At(116, kMonthMask, f.average)
        .At(123, kMonthMask, f.stock)
        .At(130, kMonthMask, f.average - f.stock);
    pages.Send(line);
    groups.CountListed();
    // A listed item's stock is below its average, so the quantity to buy is above 0. An average of
    // 11 and a stock of 4 at a unit cost of 2.50 add 17.50.
    cost_total += slot.accumulators.last_unit_cost.get() * (f.average - f.stock);
  };
  ScanItemSlots(*this, sel.item_from_record, sel.item_to_record, sel.selection, list, figures_of);

  EndSlotReport(*this, pages, groups, [&] {
    pages.Send(PrintLine()
                   .Mode(kPrintModeCondensedDoubleStrike)
                   .Text(FormatMask("TOTAL: #### INSUMOS", groups.listed_in_type()))
                   .At(117, FormatMask("COSTO: ###,###,###.##", cost_total)));
    pages.AddLines(1);
  });
}

// --- L11COM, the last cost change ----------------------------------------------------------------

namespace {

// Values are printed one column to the right of their cell's first column: the reference cell
// begins at 10 and its text at 11. Keep that step when changing a width.
constexpr std::string_view kChangeBoxTop =
    "╒═══════╤══════════╤════════════════════════════════════╤══════════╤═════════╤═══╤══════════╤═════════╤═══╤══════════╤═══════╤════╕"_cp;
constexpr std::string_view kChangeBoxTitles =
    "│NUMERO │REFERENCIA│       D E S C R I P C I O N        │ ANTERIOR │  FECHA  │   │  ACTUAL  │  FECHA  │   │DIFERENCIA│ PORC% │UNID│"_cp;
constexpr std::string_view kChangeBoxBottom =
    "└───────┴──────────┴────────────────────────────────────┴──────────┴─────────┴───┴──────────┴─────────┴───┴──────────┴───────┴────┘"_cp;

// The percentage of a change as the cost changes report bounds it, and 0
// also when the new cost is 0.
double ChangePercent(double last, double previous) { return last == 0 ? 0 : CostChangePercent(previous, last); }

}  // namespace

LastCostChange::LastCostChange(Workstation& ws) : ItemSlotReportProgram(ws, program_number::kL11com) {}

void LastCostChange::RunChain() {
  ReportScreen& s = report_screen();
  static constexpr std::array<ScreenLabel, 5> kLabels = {{
      {7, 2, "Almacen "},
      {9, 2, "Desde  "},
      {11, 2, "Hasta  "},
      {13, 2, "Fecha"},
      {15, 2, "Selección"_cp},
  }};
  static const PromptForm kDatePrompt{" Cambios en costos a la fecha ?.  aa=año  mm=mes  dd=dia. "_cp,
                                      model_screen::kDateFrom};
  DrawSelectionScreen(*this, "Ult cambio en costos", kLabels);
  const ChainStep chain[] = {
      {[&s] { return AskReportWarehouse(s, model_screen::kWarehousePrompt); }, Back::kEnd},
      {[&s] { return AskReportItemFrom(s, model_screen::kItemFromPrompt); }, Back::kRestart},
      {[&s] { return AskReportItemTo(s, model_screen::kItemToPrompt); }},
      {[&s] {
         return AskReportDate(s, kDatePrompt, s.selection.date_from, s.selection.date_from_text, DateDefault::kToday);
       }},
      {[&s] { return AskReportSelection(s, model_screen::kSelectionPrompt); }},
      {[this, &s] { return ConfirmAndRunReport(s, [this] { RunReport([this] { PrintReport(); }); }); }},
  };
  RunSelectionChain(chain, [&s] { Restart(s, model_screen::kDateFrom, model_screen::kSelection); });
}

void LastCostChange::PrintReport() {
  const ReportSelection& sel = report_screen().selection;
  PageHeadingForm heading;
  heading.rule_width = 77;
  heading.page_column = 69;
  heading.title = "ULTIMO CAMBIO EN COSTO";
  heading.title_column = 12;
  heading.centre_width = 77;
  heading.line6 = [&sel](PrintLine& line) {
    line.At(32, FormatMask("SEL:## ", sel.selection)).Text(sel.selection_name);
    line.At(56, "Compras del ").Text(sel.date_from_text).Mode(kPrintModeCondensed).Text(" ");
  };
  heading.box = {kChangeBoxTop, kChangeBoxTitles, kChangeBoxBottom};
  heading.box_in_condensed = false;
  // Unlike in the suggested purchase, pages begin in normal print here, so each item line switches
  // to condensed and back itself.
  heading.ends_in_normal = true;
  ReportPages pages(*this, std::move(heading), true, PageLengths{50, 57, 56});
  ItemTypeGroups groups(pages);
  PreparePrintProgress(screen());

  static const Mask kCostMask("###,###.##");
  static const Mask kPercentMask("####.#%");
  const std::string change_date = sel.date_from;
  ScanItemSlots(*this, sel.item_from_record, sel.item_to_record, sel.selection, [&](const ItemSlot& slot) {
    const ItemAccumulators& a = slot.accumulators;
    const std::string previous_date = ReportDateTextOrBlank(a.previous_cost_date.view());
    const std::string last_date = ReportDateTextOrBlank(a.last_cost_date.view());
    const std::string_view code = slot.item.code.view();
    // Enter comes before the date and cost tests, so the groups are told of every slot scanned,
    // also of those that get no line.
    if (groups.Enter(code, slot.item.name.view())) return;
    // The date must be equal: an item whose cost changed again on a later date is not listed for
    // the earlier one.
    if (a.last_cost_date.view() != change_date) return;
    // The costs are compared as rounded to cents, the way they are printed. 12.341 and 12.339 both
    // become 12.34, so no line shows a difference of 0.00.
    const double last = RoundedToCents(a.last_unit_cost.get());
    const double previous = RoundedToCents(a.previous_unit_cost.get());
    if (last == previous) return;
    groups.PrintPendingHeading(15, false);
    pages.PageBreak();
    const double percent = ChangePercent(last, previous);
    PrintLine line;
    line.Mode(kPrintModeCondensed)
        .At(3, code)
        .At(11, a.reference.view().substr(0, 10))
        .At(22, slot.item.name.view().substr(0, 36))
        .At(59, kCostMask, previous)
        .At(70, previous_date)
        .At(84, kCostMask, last)
        .At(95, last_date)
        .At(109, kCostMask, last - previous);
    if (percent != 0 && last != 0) line.At(120, kPercentMask, percent);
    line.At(128, slot.item.purchase_unit.view()).Mode(kPrintModeNormal);
    pages.Send(line);
    groups.CountListed();
  });

  EndSlotReport(*this, pages, groups, [&] {
    // Something was listed in the report, but perhaps nothing in the type the groups now stand at;
    // a total of 0 items is not printed.
    if (groups.listed_in_type() == 0) return;
    pages.Send(PrintLine()
                   .Mode(kPrintModeCondensedDoubleStrike)
                   .At(3, FormatMask("TOTAL:        #### INSUMOS", groups.listed_in_type()))
                   .Mode(kPrintModeCondensed));
    pages.AddLines(1);
  });
}

}  // namespace compras
