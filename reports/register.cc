/*
 * Makes the purchasing reports known to a ProgramRegistry, so that they can be started by path.
 * Each entry pairs the path PurchasingProgramPath gives for a program's name with a factory for
 * the class that runs it. The registry belongs to the caller and is only added to here.
 */
#include "reports/register.h"

#include "common/suite_programs.h"
#include "reports/annual_purchases_by_item.h"
#include "reports/cost_changes.h"
#include "reports/document_reports.h"
#include "reports/item_slot_reports.h"
#include "reports/purchases_by_item_detail.h"
#include "reports/purchases_by_item_summary.h"
#include "reports/supplier_catalogue.h"
#include "reports/supplier_reports.h"

namespace compras {

// A new report needs its header above and an entry here. The compiler checks that the class exists
// but not that it goes with the name beside it, so a mixed-up pair would build and start the wrong
// report.
void RegisterReportPrograms(ProgramRegistry& registry) {
  registry.Register(PurchasingProgramPath(kPurchasesByItemSummaryName), FactoryOf<PurchasesByItemSummary>());
  registry.Register(PurchasingProgramPath(kAnnualPurchasesByItemName), FactoryOf<AnnualPurchasesByItem>());
  registry.Register(PurchasingProgramPath(kSupplierCatalogueReportName), FactoryOf<SupplierCatalogueReport>());
  registry.Register(PurchasingProgramPath(kPurchasesBySupplierSummaryName), FactoryOf<PurchasesBySupplierSummary>());
  registry.Register(PurchasingProgramPath(kPurchasesBySupplierDetailName), FactoryOf<PurchasesBySupplierDetail>());
  registry.Register(PurchasingProgramPath(kSuggestedPurchaseName), FactoryOf<SuggestedPurchase>());
  registry.Register(PurchasingProgramPath(kLastCostChangeName), FactoryOf<LastCostChange>());
  registry.Register(PurchasingProgramPath(kCostChangesName), FactoryOf<CostChanges>());
  registry.Register(PurchasingProgramPath(kPurchasesByItemDetailName), FactoryOf<PurchasesByItemDetail>());
  registry.Register(PurchasingProgramPath(kPurchasesBySubcategoryName), FactoryOf<PurchasesBySubcategory>());
  registry.Register(PurchasingProgramPath(kPurchasesByAmountName), FactoryOf<PurchasesByAmount>());
  registry.Register(PurchasingProgramPath(kPurchasesByCategoryName), FactoryOf<PurchasesByCategory>());
  registry.Register(PurchasingProgramPath(kPurchasesBySelectionName), FactoryOf<PurchasesBySelection>());
}

}  // namespace compras
