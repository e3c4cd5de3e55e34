/*
 * Asks for the selection, builds the matching work list and browses it, over and over until the
 * user leaves the prompts. The prompt steps put their answers into screen_.selection and detail_,
 * and the last step of the chain, RunList, reads them. That step returns kRestart, so the chain
 * goes back through Restart to the first prompt. list_shown_ carries the state between the two:
 * RunList sets it once a list has covered the selection screen, and Restart then repaints.
 */
#include "queries/supplier_purchase_query.h"

#include <optional>
#include <vector>

#include "common/data_files.h"
#include "common/file_set.h"
#include "common/screen_frame.h"
#include "common/start_up.h"
#include "platform/cp437.h"
#include "queries/supplier_purchase_lists.h"

namespace compras {

namespace supplier_screen {

const PromptForm kSupplierFromPrompt{" Proveedor inicial.  Enter es desde el primero.  F8 para consulta. ",
                                     kSupplierFrom};
const PromptForm kSupplierToPrompt{" Proveedor final.  Enter es hasta el último.  F8 para consulta. "_cp, kSupplierTo};
const PromptForm kDateFromPrompt{" Compras desde la fecha ?.  Enter es la primera.  aa=año  mm=mes  dd=dia. "_cp,
                                 kDateFrom};
const PromptForm kDateToPrompt{" Compras hasta la fecha ?.  Enter es la última.  aa=año  mm=mes  dd=dia. "_cp,
                               kDateTo};
const PromptForm kDetailPrompt{" Consulta detalle de compras ?.  SI o NO.  Enter es SI. ", kDetail,
                               kEditKindKeepBlank};

const std::array<ScreenLabel, 5> kLabels = {{
    {7, 2, "Empresa de"},
    {9, 11, "a"},
    {11, 2, "Fecha de"},
    {11, 30, "a"},
    {13, 2, "Detalle"},
}};

void ClearFields(Screen& screen) {
  ClearSelField(screen, kSupplierFrom, "    ");
  ClearSelField(screen, kSupplierTo, "    ");
  ClearSelField(screen, kDateFrom, "aammdd");
  ClearSelField(screen, kDateTo, "aammdd");
  ClearSelField(screen, kDetail, "  ");
}

// The lambdas hold references to `s` and `detail`, so both must outlive the returned chain. Run
// passes members of the program, which do. A step without a Back value goes back one prompt on
// Esc.
std::vector<ChainStep> Steps(ReportScreen& s, std::string& detail) {
  return {
      {[&s] { return AskReportSupplierFrom(s, kSupplierFromPrompt); }, Back::kEnd},
      {[&s] { return AskReportSupplierTo(s, kSupplierToPrompt); }, Back::kRestart},
      {[&s] { return AskReportDateFrom(s, kDateFromPrompt); }},
      {[&s] { return AskReportDateTo(s, kDateToPrompt); }},
      {[&s, &detail] { return AskYesNo(s, kDetailPrompt, detail, "SI"); }},
  };
}

}  // namespace supplier_screen

namespace {

constexpr std::string_view kOptionTitle = "Compras x proveedor";

constexpr SelField kTypeField{15, 16, 1, 18, 10};
const PromptForm kTypePrompt{" Tipo de movimiento.  C=compras,  E=entradas,  G=Devoluciones,  Enter=C.", kTypeField,
                             kEditKindKeepBlank};
constexpr MovementTypeNames kTypeNames{"Compra    ", "Entrada   ", "Devolución"_cp, "Compra "};

// The labels of rows 7 to 13, then "Tipo".
const std::vector<ScreenLabel>& Labels() {
  // Built at the first call and then kept, so the returned reference stays valid for later
  // repaints.
  static const std::vector<ScreenLabel> labels = [] {
    std::vector<ScreenLabel> all(supplier_screen::kLabels.begin(), supplier_screen::kLabels.end());
    all.push_back({15, 2, "Tipo"});
    return all;
  }();
  return labels;
}

}  // namespace

SupplierPurchaseQuery::SupplierPurchaseQuery(Workstation& ws) : SystemProgram(ws), screen_(*this) {}

void SupplierPurchaseQuery::Run() {
  StartUp(*this, StartUpOptions::Ordinary(kSupplierPurchaseQueryNumber));
  OpenTitleFile(*this);
  std::vector<ChainStep> chain = supplier_screen::Steps(screen_, detail_);
  chain.push_back({[&] { return AskMovementType(screen_, kTypePrompt, kTypeNames); }});
  // Comes last because the filter needs the answers of the steps before it, the movement type
  // included.
  chain.push_back({[&] {
    RunList();
    return Step::kRestart;
  }});
  RunSelectionChain(chain, [&] { Restart(); });
  channels().CloseAll();
}

// After Esc at the second supplier list_shown_ is false, so the fields are emptied without
// painting the screen again. It starts out true, which makes the first call draw the screen.
void SupplierPurchaseQuery::Restart() {
  if (list_shown_) {
    DrawSelectionScreen(*this, kOptionTitle, Labels());
    list_shown_ = false;
  }
  supplier_screen::ClearFields(screen());
  ClearSelField(screen(), kTypeField);
  screen_.selection.ResetKeepingType();
}

void SupplierPurchaseQuery::RunList() {
  const ReportSelection& sel = screen_.selection;
  const DocumentFilter filter{.type = sel.movement_type[0],
                              .warehouse = 0,
                              .supplier_first = sel.supplier_from,
                              .supplier_last = sel.supplier_to,
                              .date_from = sel.date_from,
                              .date_to = sel.date_to};
  // Built for the summary too, since the totals per supplier are computed from these lines.
  const WorkList<SupplierDocumentLine> detail = BuildSupplierDocumentWork(*this, filter);
  std::optional<WorkList<SupplierPurchaseTotal>> summary;
  // From here on the optional itself decides which list is shown: it holds a value just when the
  // answer was "NO".
  if (detail_ == "NO") summary = BuildSupplierPurchaseSummary(*this, detail);

  PaintBackground(ws());
  DrawHeader(*this);
  if (summary) {
    PaintSupplierSummaryHeads(screen());
    BrowseSupplierSummary(*this, *summary);
  } else {
    PaintSupplierDocumentHeads(screen());
    BrowseSupplierDocuments(*this, detail);
  }
  // The browser leaves the work files open on their channels, so they are closed here before the
  // next selection builds them again.
  channels().Close(kSupplierDocumentWork.channel);
  channels().Close(kSupplierPurchaseSummary.channel);
  list_shown_ = true;
}

}  // namespace compras
