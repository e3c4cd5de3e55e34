/*
 * Walks a range of item records in number order, pairing each with its accumulators, and follows
 * the codes to know when item types and groups change. The scan loads its copies of both files
 * first, runs the optional preparation over them in parts, and then hands the slots on one at a
 * time on the calling thread. A report passes each slot's code to the tracker, which holds a
 * group's heading back until a line is about to be listed under it.
 */
#include "reports/item_slot_scan.h"

#include <algorithm>
#include <vector>

#include "common/colors.h"
#include "common/file_set.h"
#include "common/masks.h"
#include "common/print_helpers.h"
#include "common/progress_figure.h"
#include "common/record_copy.h"
#include "common/work_parts.h"

namespace compras {

namespace {
// Fewer slots than this to a part are worked in fewer parts.
constexpr std::uint64_t kSlotsPerPart = 1024;
}  // namespace

WalkEnd ScanItemSlots(SystemProgram& program, std::uint64_t from, std::uint64_t to, int selection,
                      const std::function<void(const ItemSlot&)>& on_slot,
                      const std::function<void(const ItemSlot&)>& prepare, int parts) {
  // Records count from 1. After this, an empty range (a `to` of 0 included) ends below as
  // completed, so the unsigned to - from + 1 further down cannot wrap.
  from = std::max<std::uint64_t>(from, 1);
  if (to < from) return WalkEnd::kCompleted;
  Channels& channels = program.channels();
  RecordCopy items(channels[kItemFileChannel], to);
  RecordCopy accumulators(channels[kItemAccumulatorFileChannel], to);
  // The blocks of the range, read side by side.
  auto range = [from](const RecordCopy& copy) {
    std::vector<std::uint8_t> blocks(static_cast<std::size_t>(copy.block_count()), 0);
    // Blocks wholly before `from` stay 0 and are not asked for, so nothing below may look up a
    // record under `from`.
    for (std::uint64_t b = copy.BlockOf(from); b < blocks.size(); ++b) blocks[static_cast<std::size_t>(b)] = 1;
    return blocks;
  };
  const std::vector<std::uint8_t> item_blocks = range(items);
  const std::vector<std::uint8_t> accumulator_blocks = range(accumulators);
  RecordCopy::Load(std::vector<RecordCopy::Wanted>{{&items, &item_blocks}, {&accumulators, &accumulator_blocks}});

  // The records are read where they lie in the copies (both layouts are
  // bytes only), not copied out one by one; a record shorter than its
  // layout is copied out, its end zero.
  static_assert(alignof(ItemRecord) == 1 && alignof(ItemAccumulators) == 1);
  const bool whole_items = items.width() >= sizeof(ItemRecord);
  const bool whole_accumulators = accumulators.width() >= sizeof(ItemAccumulators);
  // Any number outside the flagged selections, not only 0, lets every item in use through.
  const bool by_selection = selection >= 1 && selection <= kFlaggedSelectionCount;
  struct Held {
    ItemRecord item;
    ItemAccumulators accumulators;
  };
  // The pointer leads into the copy or into `held`; in the second case the next call with the same
  // `held` overwrites it.
  auto item_at = [&](std::uint64_t r, Held& held) -> const ItemRecord* {
    if (!whole_items) {
      held.item = items.Get<ItemRecord>(r);
      return &held.item;
    }
    return reinterpret_cast<const ItemRecord*>(items.RecordIfRead(r).data());
  };
  auto accumulators_at = [&](std::uint64_t r, Held& held) -> const ItemAccumulators* {
    if (!whole_accumulators) {
      held.accumulators = accumulators.Get<ItemAccumulators>(r);
      return &held.accumulators;
    }
    return reinterpret_cast<const ItemAccumulators*>(accumulators.RecordIfRead(r).data());
  };
  Held held;
  if (prepare) {
    if (parts <= 0) parts = WorkParts(to - from + 1, kSlotsPerPart);
    // Parts get offsets from 0 with the end left out: with `from` 5 and `to` 14, offsets 0 to 5
    // are records 5 to 9.
    RunInParts(parts, to - from + 1, [&](int, std::uint64_t begin, std::uint64_t end) {
      Held own;  // here, not shared with the other parts
      for (std::uint64_t r = from + begin; r < from + end; ++r) {
        const ItemRecord* item = item_at(r, own);
        if (!item->Exists()) continue;
        const ItemAccumulators* a = accumulators_at(r, own);
        // The same two tests as in the loop below; they must stay alike, or on_slot would get
        // slots that were not prepared.
        if (by_selection && !a->InSelection(selection)) continue;
        prepare(ItemSlot{r, *item, *a});
      }
    });
  }
  ProgressFigure progress(program.screen(), kPrintProgressRow, kPrintProgressCol, "###.##", kFace, to);
  for (std::uint64_t r = from; r <= to; ++r) {
    const ItemRecord* item = item_at(r, held);
    // Tested for free and unselected slots too, so a cancel is noticed in a long stretch of them,
    // but not while the slots are being prepared.
    if (CheckPrintPause(program.ws()) == PrintState::kCancel) return WalkEnd::kCancelled;
    progress.Show(r);
    if (!item->Exists()) continue;
    const ItemAccumulators* a = accumulators_at(r, held);
    if (by_selection && !a->InSelection(selection)) continue;
    // The slot holds references, good only during the call when records are copied out into
    // `held`.
    on_slot(ItemSlot{r, *item, *a});
  }
  return WalkEnd::kCompleted;
}

bool ItemTypeGroups::Enter(std::string_view code, std::string_view name) {
  if (code.size() < 7) return false;
  if (code[0] != type_) {
    // In 1010002 the type is "1", the group "01" and the item "0002"; 1010001 would be that
    // group's title.
    type_ = code[0];
    if (any_listed_ && listed_in_type_ != 0) {
      pages_.AddLines(2);
      pages_.EmptyLine();
      pages_.Send(PrintLine(FormatMask("TOTAL: #### INSUMOS", listed_in_type_)));
    }
    listed_in_type_ = 0;
    group_ = "00";
  }
  if (code.substr(1, 2) != group_) group_ = std::string(code.substr(1, 2));
  if (code.substr(3, 4) != "0001") return false;
  group_name_ = std::string(name);
  // A further title before any line is listed replaces the name, so a group with no lines prints
  // no heading.
  heading_pending_ = true;
  return true;
}

void ItemTypeGroups::PrintPendingHeading(int column, bool back_to_condensed) {
  if (!heading_pending_) return;
  // Tested against 51 lines also on a page of fewer.
  if (pages_.line_counter() + 3 > kBodyLinesPerPage) pages_.set_line_counter(kBodyLinesPerPage);
  pages_.PageBreak();
  pages_.EmptyLine();
  PrintLine line;
  line.Mode(kPrintModeEmphasized).At(column, group_name_);
  if (back_to_condensed) line.Mode(kPrintModeCondensed).Text(" ");
  pages_.Send(line);
  pages_.AddLines(1);
  heading_pending_ = false;
}

}  // namespace compras
