// The item search window: wherever an item code is asked, F8 opens a search
// by name. The user types part of a name (or nothing, for all items); the
// matching items of the item file are written to a work file, sorted by name
// and shown in a pick list; Enter on a row hands its item code back.
//
// The sorted list of all items is built once per program run and used again
// while the user searches for all items (even when another program has added
// items meanwhile); a search with a text always builds its own list, and the
// next search for all items builds again. The state of this lives in the
// program (an ItemSearchState member), and a caller may forget the built
// list (the capture does so at its start and at every start of its lines).
//
// The window closes its work file when it ends, so the program has nothing
// left open on the list's channel. Its flow is the name search of every F8
// window (common/name_search.h).
//
//   PickResult r = SearchItemByName(program, item_search_, 9, 14);
//   if (r.picked) code = r.code;
//
// REQUIRES: the item file is open on its channel (OpenItemFile).
#ifndef COMPRAS_COMMON_ITEM_SEARCH_H_
#define COMPRAS_COMMON_ITEM_SEARCH_H_

#include <string>
#include <string_view>

#include "common/pick_list.h"
#include "common/records/fields.h"
#include "common/records/item_record.h"
#include "common/system_program.h"
#include "common/work_file.h"

namespace compras {

// A record of the item search list, work file 102 ("C:102" + E7), 54 bytes.
struct ItemSearchEntry {
  Text<45> name;  //  1  the item's name
  Text<7> code;   // 46  its ItemCode
  Int16 marker;   // 53  RecordMarker 1
};
COMPRAS_RECORD_SIZE(ItemSearchEntry, 54);
COMPRAS_FIELD_AT(ItemSearchEntry, name, 1);
COMPRAS_FIELD_AT(ItemSearchEntry, code, 46);
COMPRAS_FIELD_AT(ItemSearchEntry, marker, 53);

// Sorted by the name, positions 1 to 45 ascending, as text.
inline constexpr WorkFileKind kItemSearchList{102, 22, "01\\45\\A\\A"};

// The length of the search text, and the name characters searched and shown.
inline constexpr int kNameWidth = 32;

// What a program keeps between searches.
struct ItemSearchState {
  // The list built last, with its own count.
  WorkList<ItemSearchEntry> list;
  // The list-built mark: the work file holds all items, sorted.
  bool all_items_built = false;

  // Forgets the built list: the next search for all items builds it again.
  void ResetListBuilt() { all_items_built = false; }
};

bool IsAllItems(std::string_view search_text);

// Whether an item's name matches a search text: all items match the text of
// blanks; otherwise the text must occur, exactly and with its case, within
// the first kNameWidth characters of the name.
bool ItemNameMatches(std::string_view name, std::string_view search_text);

// The search: the text typed at (`row`, `col`), the list built or used again,
// the pick list. The screen is as before the call when it returns, and the
// list's channel is closed.
PickResult SearchItemByName(SystemProgram& program, ItemSearchState& state, int row, int col);

}  // namespace compras

#endif  // COMPRAS_COMMON_ITEM_SEARCH_H_
