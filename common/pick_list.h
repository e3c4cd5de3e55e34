// The pick list: a sorted work file shown in a window of 14 rows (screen rows
// 7 to 20), one record per row, with one highlighted row. The user moves the
// highlight and the page with the arrows and the page keys, picks the
// highlighted record with Enter or leaves with End, "C" or "c". Every pick
// list of the system runs this one key loop; a list differs only in its page
// painter (which fields, where, how wide) and in the key field it hands back.
//
// The list's state (top, bottom, highlighted row, count) is kept apart from
// the drawing: a key changes the state (ApplyPickerKey, which needs no
// screen), then the caller's painter repaints the page from the state.
//
//   PickListState state = PickListState::FirstPage(list.count(), PickStart::kLastOfPage);
//   paint(state);
//   PickResult r = RunPickerKeys(ws, state, paint, [&](std::uint64_t n) { return list.Read(n).code.str(); },
//                                saved_screen);
#ifndef COMPRAS_COMMON_PICK_LIST_H_
#define COMPRAS_COMMON_PICK_LIST_H_

#include <cstdint>
#include <functional>
#include <string>

#include "common/scrolling_list.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/workstation.h"

namespace compras {

inline constexpr int kPickFirstRow = 7;
inline constexpr int kPickLastRow = 20;
inline constexpr int kPickRows = kPickLastRow - kPickFirstRow + 1;  // 14

// Where the highlight stands on the first page.
enum class PickStart {
  kFirstRow,   // on record 1, row 7
  kLastOfPage  // on the last record of the first page (row 20 when the list fills it)
};

// The window of a pick list: 14 rows from row 7.
struct PickListState : ScrollingList {
  // The record of the highlighted row.
  std::uint64_t highlighted() const { return current(); }

  // Records 1 to 14 (or to `count` when fewer), the highlight as asked.
  static PickListState FirstPage(std::uint64_t count, PickStart start);

  friend bool operator==(const PickListState&, const PickListState&) = default;
};

// What a key does to the list.
enum class PickAction {
  kIgnore,   // nothing happens (Home, Esc, the function keys, "e", ...)
  kRepaint,  // the state may have changed; the page is painted again
  kPick,     // Enter: the highlighted record is chosen
  kLeave     // End, "C" or "c": the list is left without a pick
};

// Applies one key to the state:
//   Up     one row up; on row 7 the page scrolls by one, unless the
//          highlighted record is record 1
//   Down   one row down; on row 20 the page scrolls by one; on the last
//          record nothing moves (the page is still painted again)
//   PgUp   the page 14 records back (at least to record 1), highlight on row 7
//   PgDn   the page 14 records on (the last page at most), highlight on the
//          last row of the page
// On an empty list only the leaving keys act.
PickAction ApplyPickerKey(PickListState& state, Key key);

// The outcome of a pick list.
struct PickResult {
  bool picked = false;  // PickedFlag
  std::string code;     // PickedCode: the key field of the chosen record
};

// Paints records top to bottom on rows 7 onward, then the highlighted record
// again on its row in the highlight colour; leaves the colour at 7 on 0.
using PickPagePainter = std::function<void(const PickListState&)>;
// The key field of record n of the list (an item code, a supplier number, ...).
using PickKeyReader = std::function<std::string(std::uint64_t record)>;

// The pick list's key loop. The caller has drawn the window and the hint
// line, set the state, painted the first page and saved the screen as it was
// before the window into `saved`. Keys are read from the workstation without
// echo until Enter (a pick) or End/"C"/"c"; each key that moves repaints
// through `paint`. On return `saved` is back on the screen. The loop never
// shows a message: the caller decides what to do with the pick.
PickResult RunPickerKeys(Workstation& ws, PickListState& state, const PickPagePainter& paint,
                         const PickKeyReader& key_of, const ScreenBuffer& saved);

}  // namespace compras

#endif  // COMPRAS_COMMON_PICK_LIST_H_
