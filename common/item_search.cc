#include "common/item_search.h"

#include <string>

#include "common/colors.h"
#include "common/file_set.h"
#include "common/item_code.h"
#include "common/name_search.h"
#include "platform/cp437.h"

namespace compras {

namespace {

// The window: the name at the caller's field, the list in the box of rows 6
// to 21, columns 37 to 78. The notices fill the whole status line, from
// column 1.
const NameWindow kItemWindow{
    .help = " Nombre del insumo a buscar.  Enter es todos.",
    .width = kNameWidth,
    .typed_colour = kMessage,
    .building_notice = " Creando Indice, Favor de Esperar...  ",
    .sorting_notice = " Ordenando Indice, Favor de Esperar...",
    .notice_col = 1,
    .notice_blanks = 42,
    .after_build_colour = kMessage,
    .box_left = 37,
    .not_found = " No encontró el insumo..."_cp,
};

// A slot that holds no item: marked free, or never written at all.
bool IsEmptySlot(const ItemRecord& item) { return !item.Exists() || item.code.bytes[0] == '\0'; }

// The groups' title records are item number 0001 (characters 4 to 7).
bool IsTitleRecord(const ItemRecord& item) { return item.code.view().substr(3, 4) == "0001"; }

// One row of the list: the code, a blank, the first characters of the name.
std::string RowText(const ItemSearchEntry& entry) {
  return entry.code.str() + " " + std::string(entry.name.view().substr(0, kNameWidth));
}

std::string CodeOf(const ItemSearchEntry& entry) { return entry.code.str(); }

void FillItemSearchList(SystemProgram& program, WorkFileBuilder<ItemSearchEntry>& build,
                        std::string_view search_text) {
  FillNameList<ItemRecord>(program, build, kItemFileChannel, ItemSlotCount(program.dims),
                           [&](const ItemRecord& item, std::uint64_t, ItemSearchEntry& entry) {
                             if (IsEmptySlot(item) || IsTitleRecord(item)) return false;
                             if (!ItemNameMatches(item.name.view(), search_text)) return false;
                             entry.name = item.name;
                             entry.code = item.code;
                             return true;
                           });
}

}  // namespace

bool IsAllItems(std::string_view search_text) { return name_search::IsAllNames(search_text); }

bool ItemNameMatches(std::string_view name, std::string_view search_text) {
  if (IsAllItems(search_text)) return true;
  return name.substr(0, kNameWidth).find(search_text) != std::string_view::npos;
}

PickResult SearchItemByName(SystemProgram& program, ItemSearchState& state, int row, int col) {
  const NameList<ItemSearchEntry> items{
      kItemSearchList,
      [&program](WorkFileBuilder<ItemSearchEntry>& build, std::string_view search) {
        FillItemSearchList(program, build, search);
      },
      RowText, CodeOf};
  const NameSearchEnd end =
      SearchByName(program, kItemWindow, items, {row, col}, NameListReuse::kKeptList, state.list,
                   &state.all_items_built);
  if (end.cancelled) return PickResult{};
  // The list stays on disk for the next search; its channel is free again.
  program.channels().Close(kItemSearchList.channel);
  return end.pick;
}

}  // namespace compras
