// What the reports that read no movements share (the suggested purchase,
// the last cost change): the scan of the item slots of the range, and the
// item types and groups their lines come under.
//
// The scan goes through item records from..to over the run's copies of the
// item and accumulator files (common/record_copy.h: the blocks of the range
// read once, side by side, their locks tested as they are read): for each
// record the pause key (a cancel stops the scan there) and the progress
// r x 100 / to at row 19, column 70; a free slot is left out, and so is one
// not flagged in the selection chosen.
//
// The tracker follows the codes of the records handed to it: a new first
// character closes the finished item type (when something was listed
// before and that type listed items: two lines counted, an empty line and
// "TOTAL: #### INSUMOS" with its count, without a page check), its count
// and the current group start again; a title record (characters 4-7
// "0001") leaves its group's heading pending with its name and ends its
// handling. The pending heading is printed before the next line listed.
#ifndef COMPRAS_REPORTS_ITEM_SLOT_SCAN_H_
#define COMPRAS_REPORTS_ITEM_SLOT_SCAN_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/records/item_accumulators.h"
#include "common/records/item_record.h"
#include "common/system_program.h"
#include "reports/page_frame.h"
#include "reports/walk_hand_on.h"

namespace compras {

struct ItemSlot {
  std::uint64_t record;
  const ItemRecord& item;
  const ItemAccumulators& accumulators;
};

// `selection`: 0 all, 1 to 18 only the items flagged in it.
//
// `prepare`, when given, is called first for every slot the scan may hand
// to `on_slot` (in use and in the selection), in parts side by side, before
// the first on_slot: what the report works out of a slot alone (its
// figures), kept by the report by the slot's record. It reads only the
// slot and may write only what belongs to that record. The slots are cut
// into `parts` parts (0: as the machine and their count say); what is
// handed on is the same whatever the number.
WalkEnd ScanItemSlots(SystemProgram& program, std::uint64_t from, std::uint64_t to, int selection,
                      const std::function<void(const ItemSlot&)>& on_slot,
                      const std::function<void(const ItemSlot&)>& prepare = nullptr, int parts = 0);

class ItemTypeGroups {
 public:
  explicit ItemTypeGroups(ReportPages& pages) : pages_(pages) {}

  // The record of `code` (7 characters) and `name` (45) comes: whether it
  // is a group title (its handling ends there).
  bool Enter(std::string_view code, std::string_view name);
  // The pending heading, if any: a new page when fewer than three lines
  // are left (the counter set to 51), the page break, an empty line, then
  // in mode 8 the group's name at `column` (with `back_to_condensed`, mode
  // 4 and " " after it); two lines counted.
  void PrintPendingHeading(int column, bool back_to_condensed);
  // A line was listed in the current type.
  void CountListed() {
    ++listed_in_type_;
    any_listed_ = true;
  }
  int listed_in_type() const { return listed_in_type_; }
  bool any_listed() const { return any_listed_; }

 private:
  ReportPages& pages_;
  char type_ = '0';
  std::string group_ = "00";
  std::string group_name_;
  bool heading_pending_ = false;
  int listed_in_type_ = 0;
  bool any_listed_ = false;
};

}  // namespace compras

#endif  // COMPRAS_REPORTS_ITEM_SLOT_SCAN_H_
