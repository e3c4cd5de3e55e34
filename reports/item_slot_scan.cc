#include "reports/item_slot_scan.h"

#include <algorithm>
#include <vector>

#include "common/colors.h"
#include "common/file_set.h"
#include "common/masks.h"
#include "common/print_helpers.h"
#include "common/progress_figure.h"
#include "common/record_copy.h"

namespace compras {

WalkEnd ScanItemSlots(SystemProgram& program, std::uint64_t from, std::uint64_t to, int selection,
                      const std::function<void(const ItemSlot&)>& on_slot) {
  from = std::max<std::uint64_t>(from, 1);
  if (to < from) return WalkEnd::kCompleted;
  Channels& channels = program.channels();
  RecordCopy items(channels[kItemFileChannel], to);
  RecordCopy accumulators(channels[kItemAccumulatorFileChannel], to);
  // The blocks of the range, read side by side.
  auto range = [from](const RecordCopy& copy) {
    std::vector<std::uint8_t> blocks(static_cast<std::size_t>(copy.block_count()), 0);
    for (std::uint64_t b = copy.BlockOf(from); b < blocks.size(); ++b) blocks[static_cast<std::size_t>(b)] = 1;
    return blocks;
  };
  const std::vector<std::uint8_t> item_blocks = range(items);
  const std::vector<std::uint8_t> accumulator_blocks = range(accumulators);
  RecordCopy::Load(std::vector<RecordCopy::Wanted>{{&items, &item_blocks}, {&accumulators, &accumulator_blocks}});

  const bool by_selection = selection >= 1 && selection <= kFlaggedSelectionCount;
  ProgressFigure progress(program.screen(), kPrintProgressRow, kPrintProgressCol, "###.##", kFace, to);
  ItemAccumulators slot_accumulators;
  for (std::uint64_t r = from; r <= to; ++r) {
    const ItemRecord item = items.Get<ItemRecord>(r);
    if (CheckPrintPause(program.ws()) == PrintState::kCancel) return WalkEnd::kCancelled;
    progress.Show(r);
    if (!item.Exists()) continue;
    slot_accumulators = accumulators.Get<ItemAccumulators>(r);
    if (by_selection && !slot_accumulators.InSelection(selection)) continue;
    on_slot(ItemSlot{r, item, slot_accumulators});
  }
  return WalkEnd::kCompleted;
}

bool ItemTypeGroups::Enter(std::string_view code, std::string_view name) {
  if (code.size() < 7) return false;
  if (code[0] != type_) {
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
