/*
 * Asks for a warehouse, two dates and a movement type, then lists the documents that match, with a
 * grand total over the list on request. Run drives the prompts as a chain whose last step,
 * RunList, builds and sorts the index, browses it and asks for a restart. The answers travel in
 * screen_.selection; Restart clears their fields and reads the supplier capacity and last document
 * number that RunList passes on. RunList sets list_shown_ so that Restart knows the selection
 * screen must be drawn again.
 */
#include "queries/document_amount_query.h"

#include <string>
#include <vector>

#include "common/colors.h"
#include "common/data_files.h"
#include "common/masks.h"
#include "common/screen_frame.h"
#include "common/start_up.h"
#include "platform/cp437.h"
#include "queries/list_notices.h"
#include "queries/work_file_browser.h"

namespace compras {

namespace {

constexpr std::string_view kOptionTitle = "Compras x importe";
constexpr std::string_view kHelpTail = " PgDn PgUp Enter> desplazarse   <END o C> terminar   F10=total";

constexpr SelField kWarehouseField{7, 11, 1, 13, 20};
constexpr SelField kDateFromField{9, 11, 6, 18, 9};
constexpr SelField kDateToField{9, 32, 6, 39, 9};
constexpr SelField kTypeField{11, 16, 1, 18, 10};

constexpr ScreenLabel kLabels[] = {{7, 2, "Almacen "}, {9, 2, "Fecha de"}, {9, 30, "a"}, {11, 2, "Tipo"}};

const WarehousePrompt kWarehousePrompt{
    {" Número de almacen.  1 a 9.  Enter=1.  ESC para terminar "_cp, kWarehouseField}, ZeroWarehouse::kAll};
const PromptForm kDateFromPrompt{" Compras desde la fecha ?.  Enter es la primera.  aa=año  mm=mes  dd=dia. "_cp,
                                 kDateFromField};
const PromptForm kDateToPrompt{" Compras hasta la fecha ?.  Enter es la última.  aa=año  mm=mes  dd=dia. "_cp,
                               kDateToField};
const PromptForm kTypePrompt{" Tipo de movimiento.  C=compras,  E=entradas.  G=devoluciones  Enter=C.", kTypeField,
                             kEditKindKeepBlank};
// The first three names are padded to the ten characters of "Devolucion", so one printed over
// another leaves none of its letters behind.
constexpr MovementTypeNames kTypeNames{"Compra    ", "Entrada   ", "Devolucion", "Compra "};

// Shows the year, month and day pattern in both date fields; the selection's own dates are not
// touched here.
void ClearDateFields(Screen& screen) {
  ClearSelField(screen, kDateFromField, "aammdd");
  ClearSelField(screen, kDateToField, "aammdd");
}

}  // namespace

// Each value starts at the column where PaintDocumentAmountHeads puts its head, so the two must
// change together. The widths leave one column between values: the document number takes 2 to 6, 7
// is the gap, and the invoice starts at 8.
void PaintDocumentAmountRow(Screen& screen, const DocumentIndexEntry& e, const SupplierRecord& supplier, int row) {
  // As wide as the name column, so a supplier record no longer in use shows blanks there and a
  // name painted earlier in that row does not remain.
  static const std::string kFreedSupplier(26, ' ');
  PrintBrowseColumn(screen, row, 2, FormatMask("#####", e.document_number.get()));
  PrintBrowseColumn(screen, row, 8, e.invoice_number.view());
  PrintBrowseColumn(screen, row, 15, e.date.view());
  PrintBrowseColumn(screen, row, 22, std::string(1, e.warehouse.ch()));
  PrintBrowseColumn(screen, row, 24, std::string(1, e.document_type.ch()));
  PrintBrowseColumn(screen, row, 26, FormatMask("####", e.supplier_number.get()));
  PrintBrowseColumn(screen, row, 31,
                    supplier.InUse() ? supplier.name.view().substr(0, 26) : std::string_view(kFreedSupplier));
  PrintBrowseColumn(screen, row, 58, FormatMask("#######.##", e.amount.get()));
  PrintBrowseColumn(screen, row, 69, e.class_names.str() + " ", false);
}

// The second list holds the gaps between the columns: the date takes 15 to 20, for example, and 21
// is its gap.
void PaintDocumentAmountHeads(Screen& screen) {
  PaintBrowseHeads(screen,
                   {{2, " Reg "},
                    {8, " Fact "},
                    {15, " Fecha"},
                    {22, "A"},
                    {24, "T"},
                    {26, " Num"},
                    {31, "   Nombre del Proveedor   "},
                    {58, "  Importe "},
                    {69, "Descripción"_cp}},
                   {7, 14, 21, 23, 25, 30, 57, 68});
}

// Adds up the whole index, not just the page shown; an empty index gives 0 and 0. The supplier
// number stays 0, so the form C box leaves its place blank.
BrowseTotals DocumentAmountGrandTotal(const WorkList<DocumentIndexEntry>& index) {
  BrowseTotals t;
  t.title = kGrandTotalTitle;
  index.ForEach([&](std::uint64_t, const DocumentIndexEntry& e) { t.amount += e.amount.get(); });
  t.count = index.count();
  return t;
}

// The callbacks hold suppliers, program and index by reference, so they may be used only until
// this function returns.
void BrowseDocumentAmounts(SystemProgram& program, const WorkList<DocumentIndexEntry>& index, int capacity) {
  PageSuppliers suppliers(program, capacity);
  BrowseParts<DocumentIndexEntry> browsing;
  browsing.help_tail = kHelpTail;
  browsing.begin_page = [&] { suppliers.Forget(); };
  browsing.paint_row = [&](Screen& screen, const DocumentIndexEntry& e, int row) {
    // When no record is found for the supplier, nothing is painted for the document in this row.
    if (const SupplierRecord* supplier = suppliers.Find(e.supplier_number.get())) {
      PaintDocumentAmountRow(screen, e, *supplier, row);
    }
  };
  // The total is worked out anew at each call. The box covers rows 10 to 13 and columns 22 to 58.
  browsing.grand_total = [&] {
    BrowseTotalsBox(program.screen(), 10, 22, TotalsBoxForm::kC, DocumentAmountGrandTotal(index));
  };
  WorkFileBrowser(program, index, browsing);
}

DocumentAmountQuery::DocumentAmountQuery(Workstation& ws) : SystemProgram(ws), screen_(*this) {}

void DocumentAmountQuery::Run() {
  StartUp(*this, StartUpOptions::Ordinary(kDocumentAmountQueryNumber));
  // Going back from the warehouse prompt ends the chain; from either date it leads to the first
  // prompt, with both dates blanked on the way.
  const ChainStep chain[] = {
      {[&] { return AskReportWarehouse(screen_, kWarehousePrompt); }, Back::kEnd},
      {[&] { return BlankDatesOnBack(AskReportDateFrom(screen_, kDateFromPrompt)); }, Back::kFirst},
      {[&] { return BlankDatesOnBack(AskReportDateTo(screen_, kDateToPrompt)); }, Back::kFirst},
      {[&] { return AskMovementType(screen_, kTypePrompt, kTypeNames); }},
      {[&] {
        // The list is no way out of the program: after it the chain restarts, and the user leaves
        // from the prompts.
        RunList();
        return Step::kRestart;
      }},
  };
  RunSelectionChain(chain, [&] { Restart(); });
  channels().CloseAll();
}

// The full screen is drawn again only after a list has replaced it; otherwise clearing the fields
// is enough. The company record and last document number are read each time, so the next list does
// not work with values from an earlier selection.
void DocumentAmountQuery::Restart() {
  if (list_shown_) {
    DrawSelectionScreen(*this, kOptionTitle, kLabels);
    list_shown_ = false;
  }
  Screen& s = screen();
  ClearSelField(s, kWarehouseField);
  ClearDateFields(s);
  ClearSelField(s, kTypeField);
  supplier_capacity_ = ReadCompanyRecord(*this).supplier_capacity.get();
  last_document_ = LastDocumentNumber(*this);
  // The type is offered again at the next selection.
  screen_.selection.ResetKeepingType();
}

// Receives the result of a date prompt that has already run and returns it unchanged, so the chain
// still decides where to go. On a step back both dates are cleared, in the selection and on the
// screen, even when only the second prompt was left.
Step DocumentAmountQuery::BlankDatesOnBack(Step step) {
  if (step != Step::kBack) return step;
  ReportSelection& sel = screen_.selection;
  sel.date_from = sel.date_to = "      ";
  sel.date_from_text.clear();
  sel.date_to_text.clear();
  ClearDateFields(screen());
  return step;
}

void DocumentAmountQuery::RunList() {
  const ReportSelection& sel = screen_.selection;
  Screen& s = screen();
  ShowListBuildNotice(s);
  // Only the first character of the movement type is used, so the type must have been answered by
  // now.
  DocumentIndexBuild build = BuildDocumentIndex(*this, {.type = sel.movement_type[0],
                                                        .warehouse = sel.warehouse,
                                                        .date_from = sel.date_from,
                                                        .date_to = sel.date_to,
                                                        .supplier_capacity = supplier_capacity_,
                                                        .last_document = last_document_});
  ShowListSortNotice(s);
  // The build is moved into the sort and must not be used after this line.
  const WorkList<DocumentIndexEntry> index = SortDocumentIndex(std::move(build));
  ClearListNotice(s);

  // The selection screen stays up with its notices while the index is built and sorted; only then
  // does the list take its place.
  PaintBackground(ws());
  DrawHeader(*this);
  PaintDocumentAmountHeads(s);
  BrowseDocumentAmounts(*this, index, supplier_capacity_);
  // Closed once browsing is over, before another selection can build the index again.
  channels().Close(kDocumentIndexFile.channel);
  list_shown_ = true;
}

}  // namespace compras
