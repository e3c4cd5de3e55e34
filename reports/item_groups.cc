#include "reports/item_groups.h"

namespace compras {

void ItemGroupWalker::BeginItem(const PassingMovement& m) {
  Finish();
  // The texts take the place of the last item's (their room is kept).
  item_.code.assign(m.item_code);
  item_.name.assign(m.item_name);
  item_.unit.assign(m.purchase_unit);
  item_.sums = ItemCostSums{};
  pending_ = true;
  if (on_new_item) on_new_item(item_);
}

void ItemGroupWalker::Finish() {
  if (!pending_) return;
  pending_ = false;
  if (on_item_end) on_item_end(item_);
}

}  // namespace compras
