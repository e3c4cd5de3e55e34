/*
 * Runs the purchases-by-item query as a chain of questions whose last step builds and shows the
 * list. The answers gather in screen_ and detail_; RunList turns them into a movement filter, has
 * the detail work file built and, for the answer "NO", the summary from it. Each run of the list,
 * cancelled or not, leads back to Restart, which empties the answers. The flag list_shown_ links
 * the two: RunList sets it once a list has covered the selection screen, and Restart then paints
 * the whole screen instead of just clearing the fields.
 */
#include "queries/item_purchase_query.h"

#include <optional>
#include <span>
#include <vector>

#include "common/data_files.h"
#include "common/file_set.h"
#include "common/numeric_value.h"
#include "common/screen_frame.h"
#include "common/start_up.h"
#include "platform/cp437.h"
#include "queries/item_purchase_lists.h"
#include "reports/movement_index.h"

namespace compras {

namespace {

constexpr std::string_view kSystemTitle = "SISTEMA DE COMPRAS";
constexpr std::string_view kOptionTitle = "Compras x insumo";

// The fields of rows 7 to 15 are those of the model screen; type and detail
// are this program's own. The empty selection field blanks fewer cells than
// a name takes.
constexpr SelField kSelectionBlank{15, 16, 2, 20, 10};
constexpr SelField kTypeField{17, 17, 1, 20, 10};
constexpr SelField kDetailField{19, 16, 2, 0, 0};

// The model screen's labels of rows 7 to 15, then "Tipo" and "Detalle".
std::span<const ScreenLabel> Labels() {
  // Static because the returned span points into this vector; it is built at the first call and
  // must live as long as the labels are in use.
  static const std::vector<ScreenLabel> labels = [] {
    std::vector<ScreenLabel> all;
    for (const ScreenLabel& label : model_screen::kLabels) {
      // Takes over only the model's labels above row 17, since rows 17 and 19 carry this program's
      // own.
      if (label.row < kTypeField.row) all.push_back(label);
    }
    all.push_back({kTypeField.row, 2, "Tipo"});
    all.push_back({kDetailField.row, 2, "Detalle"});
    return all;
  }();
  return labels;
}

// Enter, 0 or a letter chooses warehouse 1 and names it "GENERAL" if it has no name, while a typed
// 1 is refused in that case.
const WarehousePrompt kWarehousePrompt{
    {" Número de almacen.  1 a 9.  Enter=1.  ESC para terminar "_cp, model_screen::kWarehouse, kEditKindTrim},
    ZeroWarehouse::kFirstNamed};
// A typed item must be one that exists.
const PromptForm kItemFromPrompt{
    .help = " Insumo desde donde se quiere consultar.  F8 para consulta.  Enter=primero. ",
    .field = model_screen::kItemFrom,
    .kind = kEditKindTrim,
    .require_item = true};
// The _cp suffix stands on the texts with accented letters; the plain ASCII prompts do without it.
const PromptForm kItemToPrompt{
    .help = " Insumo hasta donde se quiere consultar.  F8 para consulta.  Enter=último. "_cp,
    .field = model_screen::kItemTo,
    .kind = kEditKindTrim,
    .require_item = true};
const PromptForm kSelectionPrompt{" (01-18) Consulta únicamente los asignados a la selección.  Enter=todas "_cp,
                                  model_screen::kSelection, kEditKindTrim};
const PromptForm kTypePrompt{" Tipo de movimiento.  C=compras,  E=entradas,  G=devoluciones.  Enter=C. ", kTypeField,
                             kEditKindKeepBlank};
// The first three names are padded to ten characters, the length of "Devolucion", so a shorter
// name covers a longer one shown before.
constexpr MovementTypeNames kTypeNames{"Compra    ", "Entrada   ", "Devolucion", "Compra "};
const PromptForm kDetailPrompt{" Consulta detalle de compras ?.  SI o NO.  Enter es SI. ", kDetailField,
                               kEditKindKeepBlank};

}  // namespace

ItemPurchaseQuery::ItemPurchaseQuery(Workstation& ws) : SystemProgram(ws), screen_(*this) {}

// The files are opened before the chain starts because the item prompts and the builds read them,
// and they are closed together once the chain has ended.
void ItemPurchaseQuery::Run() {
  StartUp(*this, StartUpOptions::Ordinary(kItemPurchaseQueryNumber));
  ItemMovementIndex().Open(*this);  // opened as the item reports open it; never read here
  OpenKardexFile(*this);
  OpenItemFile(*this);
  list_shown_ = true;  // nothing painted yet
  // The steps follow the order of the screen. The first item is asked before the last because a
  // last item below the first is refused. Going back from the warehouse ends the program; going
  // back from the first item restarts the chain.
  const ChainStep chain[] = {
      {[&] { return AskReportWarehouse(screen_, kWarehousePrompt); }, Back::kEnd},
      {[&] { return AskReportItemFrom(screen_, kItemFromPrompt); }, Back::kRestart},
      {[&] { return AskReportItemTo(screen_, kItemToPrompt); }},
      {[&] { return AskReportDateFrom(screen_, model_screen::kDateFromPrompt); }},
      {[&] { return AskReportDateTo(screen_, model_screen::kDateToPrompt); }},
      {[&] { return AskReportSelection(screen_, kSelectionPrompt); }},
      {[&] { return AskMovementType(screen_, kTypePrompt, kTypeNames); }},
      {[&] { return AskYesNo(screen_, kDetailPrompt, detail_, "SI"); }},
      {[&] {
        // The same restart follows a list the user has left and a build cancelled at a pause.
        RunList();
        return Step::kRestart;
      }},
  };
  RunSelectionChain(chain, [&] { Restart(); });
  channels().CloseAll();
}

void ItemPurchaseQuery::DrawScreen() { DrawSelectionScreen(*this, kOptionTitle, Labels()); }

void ItemPurchaseQuery::ClearFields() {
  Screen& s = screen();
  ClearSelField(s, model_screen::kWarehouse);
  ClearSelField(s, model_screen::kItemFrom);
  ClearSelField(s, model_screen::kItemTo);
  // The date fields show the expected form, year, month, day, instead of blanks.
  ClearSelField(s, model_screen::kDateFrom, "aammdd");
  ClearSelField(s, model_screen::kDateTo, "aammdd");
  ClearSelField(s, kSelectionBlank);
  ClearSelField(s, kTypeField);
  ClearSelField(s, kDetailField);
}

// The screen is drawn before the fields are cleared, as drawing covers everything. After a
// cancelled build list_shown_ is still false, so the clearing alone is enough.
void ItemPurchaseQuery::Restart() {
  if (list_shown_) {
    DrawScreen();
    list_shown_ = false;
  }
  ClearFields();
  ReportSetup(screen_, true);
  // Neither "SI" nor "NO", so no answer is carried over from the previous run.
  detail_ = "  ";
}

void ItemPurchaseQuery::RunList() {
  const MovementFilter filter = MovementFilter::Of(screen_.selection);
  std::optional<WorkList<ItemPurchaseLine>> detail = BuildItemPurchaseWork(*this, filter);
  // Returns with list_shown_ unchanged, since the selection screen is still in place.
  if (!detail) return;
  std::optional<WorkList<ItemPurchaseSummaryLine>> summary;
  // Only "NO" leads to the summary; any other value shows the detail list.
  if (detail_ == "NO") {
    // The stock is the working month's: characters 3-4 of the working date.
    const int month = static_cast<int>(NumericValue(std::string_view(sign_on.work_date).substr(2, 2)));
    // A working date of 240315 gives "03", month 3. The stock column follows this month even when
    // the chosen date range lies in another one.
    summary = BuildItemPurchaseSummary(*this, *detail, filter.warehouse, month);
    if (!summary) return;
  }

  // Painted only after the builds, whose notices and pause prompt appear on the selection screen;
  // a cancelled build must leave that screen standing.
  PaintBackground(ws());
  system_title = kSystemTitle;
  option_title = kOptionTitle;
  DrawHeader(*this);
  if (summary) {
    PaintItemSummaryHeads(screen());
    BrowseItemSummary(*this, *summary);
  } else {
    PaintItemPurchaseHeads(screen());
    BrowseItemPurchases(*this, *detail);
  }
  // Closed only after the browse, because the browser and the totals read the lists through these
  // channels.
  channels().Close(kItemPurchaseWork.channel);
  channels().Close(kItemPurchaseSummary.channel);
  list_shown_ = true;
}

}  // namespace compras
