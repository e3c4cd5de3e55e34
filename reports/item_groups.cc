#include "reports/item_groups.h"

namespace compras {

void ItemCostSums::Add(const PassingMovement& m, bool& last_extreme_high) {
  lines += 1;
  quantity += m.quantity;
  amount += m.amount;
  last_cost = m.unit_cost;
  if (m.unit_cost == 0) return;
  if (m.unit_cost < lowest_cost) {
    lowest_cost = m.unit_cost;
    last_extreme_high = false;
  }
  if (m.unit_cost > highest_cost) {
    highest_cost = m.unit_cost;
    last_extreme_high = true;
  }
}

void ItemGroupWalker::Pass(const PassingMovement& m) {
  if (!pending_ || m.item_code != item_.code) {
    Finish();
    // The texts take the place of the last item's (their room is kept).
    item_.code.assign(m.item_code);
    item_.name.assign(m.item_name);
    item_.unit.assign(m.purchase_unit);
    item_.sums = ItemCostSums{};
    pending_ = true;
    if (on_new_item) on_new_item(item_);
  }
  item_.sums.Add(m, last_extreme_high_);
  if (on_add) on_add(m);
}

void ItemGroupWalker::Finish() {
  if (!pending_) return;
  pending_ = false;
  if (on_item_end) on_item_end(item_);
}

}  // namespace compras
