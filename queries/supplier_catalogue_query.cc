/*
 * Asks whether suppliers without purchases are to be left out, then builds, sorts and shows a list
 * of suppliers with their year totals. Run drives each turn in a fixed order: the answer and the
 * company's supplier capacity go into the build, the filled builder is moved into the sort, and
 * the sorted list feeds both the browser and the totals box. The work file's channel is closed
 * after the browse, so a list does not outlive its turn. Heads, rows and box share one column
 * layout and must be changed together.
 */
#include "queries/supplier_catalogue_query.h"

#include <optional>
#include <string>
#include <utility>

#include "common/colors.h"
#include "common/data_files.h"
#include "common/masks.h"
#include "common/messages.h"
#include "common/progress_scan.h"
#include "common/screen_frame.h"
#include "common/start_up.h"
#include "platform/cp437.h"
#include "queries/list_notices.h"
#include "queries/work_file_browser.h"
#include "reports/supplier_catalogue.h"

namespace compras {

namespace {

constexpr std::string_view kSystemTitle = "SISTEMA DE COMPRAS";
constexpr std::string_view kOptionTitle = "Catálogo proveedores"_cp;
constexpr std::string_view kLabel = "Diferente a cero ";
constexpr std::string_view kHelp = " Consulta únicamente proveedores con saldo ?.  SI o NO.  Enter=SI. "_cp;
// On the screen "<↑ ↓" stands before this text, which is why it starts with a blank and holds a
// ">" with no opening sign.
constexpr std::string_view kHelpTail =
    " PgDn PgUp Enter> desplazarse   <END o C> cancelar o terminar   F10=total";
constexpr std::string_view kEmptyText = " No encontró el insumo..."_cp;
constexpr int kAnswerRow = 7;
constexpr int kAnswerCol = 20;
constexpr int kProgressCol = 70;
// The catalogue's sort error has its own spelling and no count.
const SortMessages kSortMessages{"", kSortErrorText, false};

constexpr int kBoxTop = 15;
constexpr int kBoxLeft = 64;

}  // namespace

WorkFileBuilder<SupplierCatalogueLine> BuildSupplierCatalogueWork(SystemProgram& program, std::string_view answer,
                                                                 int capacity) {
  WorkFileBuilder<SupplierCatalogueLine> build(program, kSupplierCatalogueWork);
  // Returns the builder with no lines. The check must come before the cast below, which would turn
  // a capacity of -1 into a huge unsigned number.
  if (capacity <= 0) return build;
  Screen& screen = program.screen();
  const auto last = static_cast<std::uint64_t>(capacity);
  ScanWithProgress<SupplierRecord>(program, kSupplierFileChannel, last, last,
                                   {kStatusRow, kProgressCol, "###.##%", kMessage},
                                   [&](std::uint64_t n, const SupplierRecord& supplier) {
                                     if (!supplier.InUse()) return true;
                                     const double year_total = SupplierYearTotal(supplier);
                                     // Only the exact "SI" filters; "si" or "NO" lets every
                                     // supplier in use through. HasPurchases decides instead of a
                                     // comparison with 0, because months of 0.1, 0.2 and -0.3 add
                                     // up to a tiny binary residue and such a supplier has to be
                                     // left out.
                                     if (answer == "SI" && !HasPurchases(year_total)) return true;
                                     SupplierCatalogueLine line;
                                     line.year_total.set(year_total);
                                     line.name = supplier.name;
                                     line.last_purchase.Set(LastPurchaseText(supplier));
                                     // The record's position in the supplier file is the supplier
                                     // number.
                                     line.supplier_number.set(static_cast<int>(n));
                                     line.marker.set(0);
                                     build.Add(line);
                                     return true;
                                   });
  screen.SetAttr(kNormal);
  return build;
}

WorkList<SupplierCatalogueLine> SortSupplierCatalogueWork(WorkFileBuilder<SupplierCatalogueLine>&& build) {
  return std::move(build).Sort(kSortMessages);
}

void PaintSupplierCatalogueRow(Screen& screen, const SupplierCatalogueLine& line, int row) {
  // Each value is as wide as its column and ends just before the next bar: 2 + 5 = 7, 8 + 30 = 38,
  // 39 + 9 = 48, 49 + 14 = 63. The bar at 63 is part of the last string, which runs to column 79.
  PrintBrowseColumn(screen, row, 2, FormatMask("#####", line.supplier_number.get()));
  PrintBrowseColumn(screen, row, 8, line.name.view());
  PrintBrowseColumn(screen, row, 39, line.last_purchase.view());
  PrintBrowseColumn(screen, row, 49, FormatMask("###,###,###.##", line.year_total.get()), false);
  // The blanks clear the part of the totals box on this row.
  PrintBrowseColumn(screen, row, 63, std::string("│"_cp) + std::string(16, ' '), false);
}

void PaintSupplierCatalogueHeads(Screen& screen) {
  PaintBrowseHeads(screen,
                   {{2, " No. "},
                    {8, "    Nombre del proveedor      "},
                    {39, "Ult-fecha"},
                    {49, " Total compras"},
                    {64, "                "}},
                   {7, 38, 48, 63});
}

void SupplierCatalogueTotalsBox(Screen& screen, std::uint64_t count, double total) {
  DrawRaisedBox(screen, kBoxTop, kBoxLeft, kBoxTop + 5, kBoxLeft + 15);
  screen.SetAttr(kFace);
  screen.PrintAt(kBoxTop + 1, kBoxLeft + 1, "   Proveedores");
  screen.PrintAt(kBoxTop + 2, kBoxLeft + 1, "     999999   ");
  screen.PrintAt(kBoxTop + 3, kBoxLeft + 1, " Total compras");
  screen.PrintAt(kBoxTop + 4, kBoxLeft + 1, "999,999,999.99");
  // The figures go over the nines printed above, which mark their places: the count takes six
  // columns from 70, the total fourteen from 65, inside the frame at 64 and 79.
  screen.PrintAt(kBoxTop + 2, kBoxLeft + 6, FormatMask("######", static_cast<double>(count)));
  screen.PrintInRow(kBoxTop + 4, kBoxLeft + 1, FormatMask("###,###,###.##", total));
  screen.SetAttr(kNormal);
}

void BrowseSupplierCatalogue(SystemProgram& program, const WorkList<SupplierCatalogueLine>& list) {
  Screen& screen = program.screen();
  // The totals are those of the list as built: computed once.
  double total = 0;
  list.ForEach([&](std::uint64_t, const SupplierCatalogueLine& line) { total += line.year_total.get(); });
  const std::uint64_t count = list.count();
  BrowseParts<SupplierCatalogueLine> browse;
  browse.help_tail = kHelpTail;
  browse.paint_row = [](Screen& s, const SupplierCatalogueLine& line, int row) { PaintSupplierCatalogueRow(s, line, row); };
  browse.grand_total = [&] { SupplierCatalogueTotalsBox(screen, count, total); };
  // Copies the function set on the line before, so the order of the two matters. It refers to the
  // local count and total, so browse must not be used after this function returns.
  browse.after_first_page = browse.grand_total;
  browse.empty_text = kEmptyText;
  WorkFileBrowser(program, list, browse);
}

SupplierCatalogueQuery::SupplierCatalogueQuery(Workstation& ws) : SystemProgram(ws) {}

void SupplierCatalogueQuery::DrawScreen() {
  PaintBackground(ws());
  // The titles are set before DrawHeader, which gets them through the program; they stay set for
  // the DrawHeader call in Run.
  system_title = std::string(kSystemTitle);
  option_title = std::string(kOptionTitle);
  DrawHeader(*this);
  Screen& s = screen();
  s.SetAttr(kShadow);
  s.PrintAt(kAnswerRow, 2, kLabel);
  s.SetAttr(kMessage);
  s.PrintAt(kAnswerRow, kAnswerCol, "  ");
  s.SetAttr(kNormal);
}

void SupplierCatalogueQuery::Run() {
  StartUp(*this, StartUpOptions::Ordinary(kSupplierCatalogueQueryNumber));
  DrawScreen();
  for (;;) {
    const int capacity = ReadCompanyRecord(*this).supplier_capacity.get();
    const std::optional<std::string> answer = AskCatalogueAnswer(*this, kAnswerCol, kHelp, "  ");
    if (!answer) break;
    Screen& s = screen();
    ShowListBuildNotice(s);
    WorkFileBuilder<SupplierCatalogueLine> build = BuildSupplierCatalogueWork(*this, *answer, capacity);
    ShowListSortNotice(s);
    const WorkList<SupplierCatalogueLine> list = SortSupplierCatalogueWork(std::move(build));
    ClearListNotice(s);
    PaintBackground(ws());
    DrawHeader(*this);
    PaintSupplierCatalogueHeads(s);
    BrowseSupplierCatalogue(*this, list);
    // The list stands on this channel, so nothing may read it from here on; the next turn builds
    // the file anew.
    channels().Close(kSupplierCatalogueWork.channel);
    DrawScreen();
  }
  channels().CloseAll();
}

}  // namespace compras
