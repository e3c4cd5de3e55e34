/*
 * Asks one question on the screen, then prints the suppliers in use with their year totals. Run
 * goes back and forth between AskCatalogueAnswer and the print question until printing is
 * accepted, and hands the answer to PrintSupplierCatalogue. That scans the supplier file up to the
 * company's capacity and sends a line for each supplier that passes the filters, while the scan's
 * callback adds up the count and total that close the list.
 */
#include "reports/supplier_catalogue.h"

#include <algorithm>

#include "common/colors.h"
#include "common/data_files.h"
#include "common/file_set.h"
#include "common/line_editor.h"
#include "common/masks.h"
#include "common/messages.h"
#include "common/money.h"
#include "common/print_helpers.h"
#include "common/progress_scan.h"
#include "common/screen_frame.h"
#include "common/start_up.h"
#include "platform/cp437.h"
#include "reports/page_frame.h"
#include "reports/report_selection.h"

namespace compras {

namespace {

constexpr std::string_view kSystemTitle = "SISTEMA DE INVENTARIOS";
constexpr std::string_view kOptionTitle = "Catálogo proveedores"_cp;
constexpr std::string_view kLabel = "Diferente a cero";
constexpr std::string_view kHelp = " Consulta únicamente proveedores con saldo ?.  SI o NO.  Enter es SI. "_cp;
constexpr int kAnswerCol = 19;
constexpr int kAnswerRow = 7;

// Each row is 71 characters wide (3 + 38 + 12 + 13 and five borders), the same as rule_width and
// centre_width in CatalogueHeading: change them together.
constexpr std::array<std::string_view, 3> kBox = {
    "╒═══╤══════════════════════════════════════╤════════════╤═════════════╕"_cp,
    "│NUM│  NOMBRE DEL PROVEEDOR                │ ULT COMPRA │TOTAL COMPRAS│"_cp,
    "└───┴──────────────────────────────────────┴────────────┴─────────────┘"_cp,
};

PageHeadingForm CatalogueHeading() {
  PageHeadingForm h;
  h.rule_width = 71;
  h.page_column = 63;
  h.title = "PROVEEDORES";
  h.title_column = 15;
  h.centre_width = 71;
  h.line6 = [](PrintLine& line) { line.Mode(kPrintModeEmphasized).Text(" "); };
  h.box = kBox;
  h.box_in_condensed = false;
  h.normal_line_after_box = true;
  return h;
}

// The last page is filled to line 56 on page 1 and to 55 on later ones.
constexpr PageLengths kCatalogueLengths{kBodyLinesPerPage, 56, 55};

bool IsBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

}  // namespace

double SupplierYearTotal(const SupplierRecord& supplier) {
  double total = 0;
  for (const MbfDouble& month : supplier.monthly_purchases) total += month.get();
  return total;
}

// 0.1 + 0.2 - 0.3 leaves about 5.6E-17 in a double, which a plain test against 0 would take for
// purchases. A negative total, with more returned than bought, does count.
bool HasPurchases(double year_total) { return RoundToCents(year_total) != 0; }

std::string LastPurchaseText(const SupplierRecord& supplier) {
  return ReportDateTextOrBlank(supplier.last_purchase_date.view());
}

std::optional<std::string> AskCatalogueAnswer(SystemProgram& program, int col, std::string_view help,
                                              std::string_view answer) {
  Screen& screen = program.screen();
  ShowFieldHelp(program.ws(), help);
  std::string text = IsBlank(answer) ? std::string() : std::string(answer);
  screen.SetAttr(kInput);
  const EditResult r = LineEditor(program.ws(), col, kAnswerRow, 2, text, kEditKindKeepBlank);
  if (r.key == kEsc || r.key == kUp) return std::nullopt;
  // Only an empty entry becomes "SI". The text returned keeps its typed length; just the copy
  // shown is padded to the two cells of the field.
  if (text.empty()) text = "SI";
  std::string shown = text;
  shown.resize(2, ' ');
  screen.SetAttr(kMessage);
  screen.PrintAt(kAnswerRow, col, shown);
  screen.SetAttr(kNormal);
  return text;
}

void PrintSupplierCatalogue(SystemProgram& program, std::string_view answer) {
  Screen& screen = program.screen();
  ReportPages pages(program, CatalogueHeading(), true, kCatalogueLengths);
  int count = 0;
  double total = 0;
  const int capacity = ReadCompanyRecord(program).supplier_capacity.get();
  PreparePrintProgress(screen);
  // A negative capacity cast to unsigned would become a huge record count, so it is raised to 0
  // first.
  const auto last = static_cast<std::uint64_t>(std::max(capacity, 0));
  ScanWithProgress<SupplierRecord>(
      program, kSupplierFileChannel, last, last, {kPrintProgressRow, kPrintProgressCol, "###.##%", kFace},
      [&](std::uint64_t n, const SupplierRecord& supplier) {
        // Looked at before the filters, so that a long stretch of unlisted suppliers can still be
        // paused or cancelled. False ends the scan, true goes on to the next record.
        if (CheckPrintPause(program.ws()) == PrintState::kCancel) return false;
        if (!supplier.InUse()) return true;
        const double year_total = SupplierYearTotal(supplier);
        if (answer != "NO" && !HasPurchases(year_total)) return true;
        // Comes after the filters: with no supplier listed no page is begun and no heading is
        // printed.
        pages.PageBreak();
        // The mode code takes up one position: At(7) prints in column 6, the first of the box's
        // name column.
        pages.Send(PrintLine()
                       .Mode(kPrintModeNormal)
                       .Text(FormatMask("####", static_cast<double>(n)))
                       .At(7, supplier.name.view())
                       .At(48, LastPurchaseText(supplier))
                       .At(59, FormatMask("##,###,###.##", year_total)));
        ++count;
        // Adds the unrounded amount, so the printed total can differ from the sum of the printed
        // lines: three suppliers of 10.004 print as 10.00 each and total 30.01.
        total += year_total;
        return true;
      });
  if (count > 0) {
    pages.Send(PrintLine().Mode(kPrintModeNormal));
    pages.Send(PrintLine()
                   .Text(FormatMask("     TOTAL: #### PROVEEDORES", count))
                   .Mode(kPrintModeEmphasized)
                   .At(57, FormatMask("###,###,###.##", total))
                   .Mode(kPrintModeCondensed));
    // The two lines above were sent without a page check; they are counted here because
    // FillLastPage works from the line count.
    pages.AddLines(2);
    pages.FillLastPage();
  }
  pages.EndJob();
  ClearPrintProgressBox(screen);
}

SupplierCatalogueReport::SupplierCatalogueReport(Workstation& ws) : SystemProgram(ws) {}

void SupplierCatalogueReport::Run() {
  StartUp(*this, StartUpOptions::Ordinary(kSupplierCatalogueReportNumber));
  PaintBackground(ws());
  system_title = std::string(kSystemTitle);
  option_title = std::string(kOptionTitle);
  DrawHeader(*this);
  screen().SetAttr(kShadow);
  screen().PrintAt(kAnswerRow, 2, kLabel);
  screen().SetAttr(kNormal);
  std::string answer = "  ";
  for (;;) {
    const std::optional<std::string> typed = AskCatalogueAnswer(*this, kAnswerCol, kHelp, answer);
    if (!typed) {
      channels().CloseAll();
      return;
    }
    // Kept for the next turn: any reply but kPrint asks again with this answer already in the
    // field.
    answer = *typed;
    if (AskPrintCancelBack(ws()) == PrintAnswer::kPrint) break;
  }
  ShowReportRunStarted(*this);
  PrintSupplierCatalogue(*this, answer);
  channels().CloseAll();
}

}  // namespace compras
