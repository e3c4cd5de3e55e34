// The supplier name search window: at a supplier-number prompt, F8 lets the
// user type part of a name, lists the suppliers whose names contain it,
// sorted by name, and hands the picked supplier's number back to the prompt.
//
// The window works through the supplier name index, work file "090" on
// channel 22 (common/records/supplier_name_index.h). Its build, its sort
// and its page painter are this one piece of code for every program that
// lists suppliers by name (the order and correction programs, the supplier
// search program, the supplier maintenance, the reports and queries that
// offer F8 on a supplier); each caller gives only the place of its name field
// and, for the supplier search program, whether an empty entry may list the
// index the previous search left.
//
//   SupplierPick pick = SearchSupplierByName(program, {10, 20}, company.supplier_capacity.get());
//   program.channels().Close(kSupplierNameIndex.channel);
//   if (pick.picked) ... as if pick.supplier() had been typed ...
//
// Matching is exact: the typed text must occur in the 30 characters of the
// name, case and blanks included. An empty entry lists every supplier in use.
// The window's flow is the name search of every F8 window
// (common/name_search.h).
#ifndef COMPRAS_COMMON_SUPPLIER_SEARCH_H_
#define COMPRAS_COMMON_SUPPLIER_SEARCH_H_

#include <string>
#include <string_view>

#include "common/file_set.h"
#include "common/pick_list.h"
#include "common/records/fields.h"
#include "common/system_program.h"
#include "common/work_file.h"
#include "common/records/supplier_name_index.h"
#include "platform/screen.h"

namespace compras {

inline constexpr WorkFileKind kSupplierNameIndex{kSupplierNameIndexNumber, kWorkFileChannel22, "01\\30\\A\\A"};
inline constexpr std::size_t kSupplierNameWidth = 30;

using SupplierNameIndex = WorkList<SupplierNameIndexEntry>;

// The screen cell where the caller's supplier name is shown: the window asks
// for the name there.
struct SupplierNamePrompt {
  int row = 0;
  int col = 0;
};

// What an empty name entry lists.
enum class NameIndexUse {
  kRebuild,              // every search builds the index anew
  kReuseWhenEmptyEntry,  // an empty entry lists the index as the previous search left it
};

// The outcome of the window (PickedFlag and PickedCode).
struct SupplierPick {
  bool picked = false;
  // The number field of the picked index record, as stored.
  Int16 code{};
  int supplier() const { return code.get(); }
};

// Whether a supplier named `name` (30 characters as stored) is listed for
// `search`: every name when `search` is empty or 30 blanks; otherwise only a
// name in which `search` occurs exactly, starting at one of the positions 1
// to 30 - L + 1 (L its length).
bool SupplierNameMatches(std::string_view name, std::string_view search);

// The index build: the index is deleted and opened anew, empty; supplier
// records 1 to `capacity` are read, the progress shown at row 23, column 70;
// each supplier in use whose name matches `search` is written with its
// number and the marker. The builder is then sorted with SortNameIndex090.
WorkFileBuilder<SupplierNameIndexEntry> BuildSupplierNameIndex(SystemProgram& program, std::string_view search,
                                                              int capacity);
// Sorts the built index by name and opens it again on channel 22. A sort
// error shows its message, waits for a key, closes all files and ends the
// program.
SupplierNameIndex SortNameIndex090(WorkFileBuilder<SupplierNameIndexEntry>&& build);
// The index as the last build on this workstation left it (created empty
// when there is none), opened again on channel 22 without rebuilding it.
SupplierNameIndex OpenNameIndex090(SystemProgram& program);

// The window. Saves the screen, asks for part of a name at the caller's
// name cell, builds and sorts the index (or lists the earlier one: an empty
// entry with kReuseWhenEmptyEntry), shows the list in a raised box at rows
// 6-21, columns 42-78, and runs the pick list's keys. Esc or Up at the name,
// End or "C" in the list and an empty list (" No encontró el proveedor...")
// return no pick. The screen is as before the window on return; channel 22
// is left open on the index (the caller closes it). `capacity` is the
// supplier capacity the caller read from the company record. A name cell
// given off the screen is moved onto it (the 30 cells within row 1-25,
// column 1-80).
SupplierPick SearchSupplierByName(SystemProgram& program, SupplierNamePrompt prompt, int capacity,
                                  NameIndexUse use = NameIndexUse::kRebuild);

}  // namespace compras

#endif  // COMPRAS_COMMON_SUPPLIER_SEARCH_H_
