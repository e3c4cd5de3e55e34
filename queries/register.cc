#include "queries/register.h"

#include "queries/item_purchase_query.h"

namespace compras {

void RegisterQueryPrograms(ProgramRegistry& registry) {
  registry.Register(kItemPurchaseQueryPath, FactoryOf<ItemPurchaseQuery>());
}

}  // namespace compras
