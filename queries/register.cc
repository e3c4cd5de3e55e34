/*
 * Pairs the path constant of each of five programs with a factory for its class, and enters the
 * pairs in the registry it is given.
 */
#include "queries/register.h"

#include "queries/document_amount_query.h"
#include "queries/documents_by_supplier_report.h"
#include "queries/item_purchase_query.h"
#include "queries/supplier_catalogue_query.h"
#include "queries/supplier_purchase_query.h"

namespace compras {

void RegisterQueryPrograms(ProgramRegistry& registry) {
  registry.Register(kItemPurchaseQueryPath, FactoryOf<ItemPurchaseQuery>());
  registry.Register(kDocumentAmountQueryPath, FactoryOf<DocumentAmountQuery>());
  registry.Register(kSupplierPurchaseQueryPath, FactoryOf<SupplierPurchaseQuery>());
  registry.Register(kSupplierCatalogueQueryPath, FactoryOf<SupplierCatalogueQuery>());
  registry.Register(kDocumentsBySupplierReportPath, FactoryOf<DocumentsBySupplierReport>());
}

}  // namespace compras
