// The item reports' grouping of the walk by item: the passing movements of
// the item movement index come item after item, and each item is added up
// from its own first passing movement to the movement before the next item's
// first one. The code, name and unit are those of the item's first passing
// movement, never those of a movement read after it.
//
//   ItemGroupWalker items(last_extreme_high_);
//   items.on_item_end = [&](const PendingItem& item) { PrintItem(item); };
//   items.on_add = [&](const PassingMovement& m) { totals.paid += m.amount; };
//   WalkItemMovementIndex(..., [&](const PassingMovement& m) { items.Pass(m); });
//   items.Finish();  // the last item ends
#ifndef COMPRAS_REPORTS_ITEM_GROUPS_H_
#define COMPRAS_REPORTS_ITEM_GROUPS_H_

#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "reports/movement_index.h"

namespace compras {

// The sums of one item over its passing movements: the purchase lines, the
// quantity and amount bought, the last unit cost and the lowest and highest
// unit costs other than 0.
struct ItemCostSums {
  // The lowest cost is followed down from this value.
  static constexpr double kNoLowestCost = 999999999;

  double lines = 0;  // single precision, as a count
  double quantity = 0;
  double amount = 0;
  double last_cost = 0;
  double lowest_cost = kNoLowestCost;
  double highest_cost = 0;

  // Adds the movement. A new lowest cost clears `last_extreme_high`, a new
  // highest one sets it (the flag tells which of the two came last; it is
  // kept from item to item).
  void Add(const PassingMovement& m, bool& last_extreme_high) {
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

  // The amount over the quantity; 0 when nothing was bought.
  double AverageCost() const { return quantity != 0 ? amount / quantity : 0; }
  // The lowest cost, or 0 when no cost other than 0 was found.
  double LowestCost() const { return lowest_cost == kNoLowestCost ? 0 : lowest_cost; }
};

// The item being added up.
struct PendingItem {
  std::string code;  // 7
  std::string name;  // 45
  std::string unit;  // 4
  ItemCostSums sums;
};

// Groups the passing movements by item. For each movement: when it begins a
// new item, the pending one ends (`on_item_end`), the new one takes the
// movement's code, name and unit with zeroed sums (`on_new_item`); then the
// movement is added to the sums and handed to `on_add`.
class ItemGroupWalker {
 public:
  // `last_extreme_high`: whether the last new extreme cost was a highest
  // one; held by the caller, since it carries from item to item (and from
  // run to run of the program).
  explicit ItemGroupWalker(bool& last_extreme_high) : last_extreme_high_(last_extreme_high) {}

  std::function<void(const PendingItem&)> on_new_item;
  std::function<void(const PassingMovement&)> on_add;
  std::function<void(const PendingItem&)> on_item_end;

  // (Inline: it is called for every passing movement.)
  void Pass(const PassingMovement& m) {
    if (!pending_ || !SameCode(m.item_code, item_.code)) BeginItem(m);
    item_.sums.Add(m, last_extreme_high_);
    if (on_add) on_add(m);
  }
  // The pending item, if any, ends.
  void Finish();

  bool pending() const { return pending_; }
  const PendingItem& item() const { return item_; }

 private:
  // Codes are seven characters: compared as such without a call.
  static bool SameCode(std::string_view a, const std::string& b) {
    if (a.size() != b.size()) return false;
    if (a.size() != 7) return a == b;
    return std::memcmp(a.data(), b.data(), 7) == 0;
  }
  // The pending item ends and `m` begins the next.
  void BeginItem(const PassingMovement& m);

  bool& last_extreme_high_;
  bool pending_ = false;
  PendingItem item_;
};

// The same grouping for a walk by item (WalkItemMovementIndexByItem): item
// k's code, name, unit and sums as ItemGroupWalker ends it, and the
// last-extreme flag as it stands when the item ends. Begin and Add may be
// called for different items side by side; End in the items' order.
//
//   WalkedItems walked(last_extreme_high_);
//   steps.items = [&](std::size_t n) { walked.Resize(n); };
//   steps.begin = [&](std::size_t k, const PassingMovement& m) { walked.Begin(k, m); };
//   steps.add = [&](std::size_t k, const PassingMovement& m) { walked.Add(k, m); };
//   steps.end = [&](std::size_t k) { walked.End(k); };
//
// A program keeps one for the reports of its run: each walk begins with
// Resize, which ends nothing of the walk before but keeps its tables'
// memory (and the items' texts' room), so a later report does not take
// them afresh.
class WalkedItems {
 public:
  explicit WalkedItems(bool& last_extreme_high) : last_extreme_high_(last_extreme_high) {}

  // A walk of `items` items begins: none has ended.
  void Resize(std::size_t items) {
    items_.resize(items);
    extremes_.resize(items);
    ended_ = 0;
  }
  void Begin(std::size_t k, const PassingMovement& m) {
    PendingItem& item = items_[k];
    item.code.assign(m.item_code);
    item.name.assign(m.item_name);
    item.unit.assign(m.purchase_unit);
    item.sums = ItemCostSums{};
    extremes_[k] = Extreme{};
  }
  void Add(std::size_t k, const PassingMovement& m) {
    ItemCostSums& sums = items_[k].sums;
    const double lowest = sums.lowest_cost;
    const double highest = sums.highest_cost;
    Extreme& extreme = extremes_[k];
    sums.Add(m, extreme.high);
    // The flag is set exactly when a new lowest or highest cost is found.
    if (sums.lowest_cost != lowest || sums.highest_cost != highest) extreme.set = true;
  }
  // Item k ends: the flag takes the item's last new extreme, if it had one.
  void End(std::size_t k) {
    if (extremes_[k].set) last_extreme_high_ = extremes_[k].high;
    extremes_[k].at_end = last_extreme_high_;
    ended_ = k + 1;
  }

  // The items ended (all of them, or those up to a cancel), in order.
  std::size_t ended() const { return ended_; }
  PendingItem& item(std::size_t k) { return items_[k]; }
  // The flag when item k ended.
  bool last_extreme_high(std::size_t k) const { return extremes_[k].at_end; }

 private:
  struct Extreme {
    bool set = false;   // the item found a new lowest or highest cost
    bool high = false;  // the last one it found was a highest
    bool at_end = false;
  };
  bool& last_extreme_high_;
  std::vector<PendingItem> items_;
  std::vector<Extreme> extremes_;
  std::size_t ended_ = 0;
};

}  // namespace compras

#endif  // COMPRAS_REPORTS_ITEM_GROUPS_H_
