// The search by name behind every F8 window of a code prompt (items,
// suppliers): the user types part of a name, or nothing for every name; the
// records of a data file that match are written to a work file, sorted by
// name and shown in a pick list in a raised box; Enter on a row hands its
// code back. Each window gives its texts, its place, how a record is listed
// (its matcher) and how a row reads; the flow is this one:
//
//   1. The screen is saved, the window's help shown on row 23, the name field
//      blanked in 16 on 15 and the name read there with the line editor. Esc
//      or Up at the name restores the screen and returns no pick.
//   2. A typed name is shown again in the field in the window's colour.
//   3. The list: for an empty entry the caller may list again what an
//      earlier search left (NameListReuse); otherwise the build notice, the
//      build (its share done at row 23, column 70, in the list's progress
//      mask: "###.#%" unless it gives its own), the sort notice,
//      the sort, and row 23 blanked from column 2.
//   4. The raised box and the list keys' hint; an empty list shows the
//      window's notice, waits for a key and restores the screen.
//   5. The pick list, from the last row of the first page; End or "C"
//      restore the screen and return no pick.
// A sort that fails ends the program (its message, one key). The work file
// stays open on its channel; the caller closes it or not as its window does.
#ifndef COMPRAS_COMMON_NAME_SEARCH_H_
#define COMPRAS_COMMON_NAME_SEARCH_H_

#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "common/messages.h"
#include "common/pick_list.h"
#include "common/progress_figure.h"
#include "common/screen_theme.h"
#include "common/screen_save.h"
#include "common/system_program.h"
#include "common/work_file.h"
#include "platform/files.h"
#include "platform/screen.h"

namespace compras {

// What one window shows and where; a constant of the window.
struct NameWindow {
  std::string_view help;        // row 23 while the name is typed
  int width = 0;                // the cells of the name field
  std::uint8_t typed_colour{};  // a typed name, shown again in the field
  // The notices of the build and the sort: each at row 23, `notice_col`,
  // followed by `notice_blanks` blanks (ShowStatusNotice).
  std::string_view building_notice;
  std::string_view sorting_notice;
  int notice_col = 1;
  int notice_blanks = 0;
  // The colour the sort runs in (its error line is printed in it) and row 23
  // is blanked in afterwards.
  std::uint8_t after_build_colour{};
  int box_left = 0;  // the raised box: rows 6 to 21, this column to 78; rows one column in
  std::string_view not_found;
  // A window of a themed screen (common/screen_theme.h): the help in pair 5
  // on the themed row 23, the field blanked in 14 on 4 and typed from pair 3
  // with the themed editor, the notices and the key legend in 14 on 4 from
  // column 2, the share done in 15 on 4; a flat box in 14 on 0 without the
  // shaded side, to `box_right`; the page blanked in 4 on 4, its rows in 14
  // on 4 and the highlighted one in 0 on 7; the bell for an empty list.
  // None: the colours of the other windows.
  const ScreenTheme* theme = nullptr;
  int box_right = 78;
};

// The field the name is typed in: a cell given off the screen is moved so
// that the whole field is on it.
struct NameField {
  int row = 0;
  int col = 0;
};

// What an empty entry lists.
enum class NameListReuse {
  kNever,       // every search builds the list anew
  kKeptList,    // the list the caller keeps, when it holds every name, opened again
  kLastOnDisk,  // the work file as the last build on this workstation left it
};

// How a search ended.
struct NameSearchEnd {
  PickResult pick;
  bool cancelled = false;  // Esc or Up at the name
};

// The sort of a name list: no notice of the kit's own (the window shows
// its own while the kit works), the usual error line.
inline constexpr SortMessages kNameListSortMessages{"", kSortErrorText, false};

// The steps of the flow that do not depend on the list's records.
namespace name_search {
// A search text of blanks only (or none) lists every name.
bool IsAllNames(std::string_view search);
// Step 1: returns the name typed (empty for all), or nothing after Esc/Up,
// with the screen restored from `saved`.
std::optional<std::string> AskName(Workstation& ws, const NameWindow& window, NameField field,
                                   const ScreenBuffer& saved);
NameField OnScreen(const NameWindow& window, NameField field);
// Steps 4 and 5 on a list of `count` rows, row n reading `row_text(n)`.
PickResult ShowAndPick(Workstation& ws, const NameWindow& window, std::uint64_t count,
                       const std::function<std::string(std::uint64_t)>& row_text,
                       const std::function<std::string(std::uint64_t)>& code_of, const ScreenBuffer& saved);
// The page painter of a window's list: records top to bottom of the page at
// column box_left + 1 in 15 on 7, then the highlighted one again in 15 on 1;
// the colour is left at 7 on 0.
void ShowPage(Screen& screen, const NameWindow& window, std::uint64_t count, const PickListState& state,
              const std::function<std::string(std::uint64_t)>& row_text);
}  // namespace name_search

// The progress mask of most lists; the invoice list shows hundredths.
inline constexpr std::string_view kNameListProgressMask = "###.#%";

// The share of a build shown as it grows: the mask's figure at row 23,
// column 70, in 16 on 15, each new figure presented at once so the user
// watches it grow.
class NameListProgress {
 public:
  NameListProgress(Workstation& ws, std::uint64_t total, std::string_view mask = kNameListProgressMask,
                   std::uint8_t colour = Attr(16, 15));
  void Show(std::uint64_t done) {
    if (figure_.Show(done)) ws_.console().Present(ws_.screen());
  }

 private:
  Workstation& ws_;
  ProgressFigure figure_;
};

// The build step of a name list: records 1 to `count` of the file open on
// `channel` are read in order, the progress shown with `progress_mask`;
// `entry_of(record, n, entry)` fills the entry of record n and says whether
// it is listed.
template <class Record, class Entry, class EntryOf>
void FillNameList(SystemProgram& program, WorkFileBuilder<Entry>& build, int channel, std::uint64_t count,
                  EntryOf&& entry_of, std::string_view progress_mask = kNameListProgressMask,
                  std::uint8_t progress_colour = Attr(16, 15)) {
  if (count == 0) return;
  build.Reserve(count);
  NameListProgress progress(program.ws(), count, progress_mask, progress_colour);
  RecordFile::Scan scan(program.channels()[channel], 1, count);
  for (auto bytes = scan.Next(); !bytes.empty(); bytes = scan.Next()) {
    progress.Show(scan.record_number());
    // A record struct is its bytes (alignment 1, byte fields only): read in
    // place in the block read ahead.
    static_assert(alignof(Record) == 1 && std::is_trivially_copyable_v<Record>);
    const Record& record = *reinterpret_cast<const Record*>(bytes.data());
    Entry entry{};
    if (entry_of(record, scan.record_number(), entry)) build.Add(entry);
  }
}

// One window's list: its work file, how it is filled for a search text, and
// how its records read as rows and as the code handed back.
template <class Entry>
struct NameList {
  WorkFileKind file;
  std::function<void(WorkFileBuilder<Entry>&, std::string_view search)> fill;
  std::string (*row_text)(const Entry&);
  std::string (*code_of)(const Entry&);
  // Whether the list built for `search` holds every name; none given: a
  // search of blanks only (name_search::IsAllNames).
  bool (*holds_all)(std::string_view search) = nullptr;
  // How the build writes the work file.
  WorkFileWrites writes = WorkFileWrites::kEachRecord;
};

// The whole flow. `list` is the list the caller keeps: opened again for an
// empty entry with kKeptList when it was built and `*holds_all` says it holds
// every name; set to the list built otherwise. An empty entry searches for
// the field's width of blanks. `holds_all`, when given, is set as soon as the
// list is ready: whether it holds every name (nothing typed, or blanks).
template <class Entry>
NameSearchEnd SearchByName(SystemProgram& program, const NameWindow& window, const NameList<Entry>& names,
                           NameField field, NameListReuse reuse, WorkList<Entry>& list,
                           bool* holds_all = nullptr) {
  Workstation& ws = program.ws();
  Screen& screen = ws.screen();
  ScreenBuffer saved;
  SaveScreen(screen, saved);
  NameSearchEnd end;
  std::optional<std::string> typed = name_search::AskName(ws, window, field, saved);
  if (!typed) {
    end.cancelled = true;
    return end;
  }
  const bool empty_entry = typed->empty();
  const std::string search = empty_entry ? std::string(static_cast<std::size_t>(window.width), ' ') : *typed;
  if (empty_entry && reuse == NameListReuse::kKeptList && holds_all != nullptr && *holds_all && list.built()) {
    program.channels().Close(names.file.channel);
    list.Reopen();
  } else if (empty_entry && reuse == NameListReuse::kLastOnDisk) {
    list = WorkList<Entry>::Existing(program, names.file);
  } else {
    const std::uint8_t notice_colour = window.theme != nullptr ? kThemeWindow : Attr(16, 15);
    ShowStatusNotice(screen, window.notice_col, window.building_notice, window.notice_blanks, notice_colour);
    WorkFileBuilder<Entry> build(program, names.file, names.writes);
    names.fill(build, search);
    ShowStatusNotice(screen, window.notice_col, window.sorting_notice, window.notice_blanks, notice_colour);
    screen.SetAttr(window.after_build_colour);
    ws.console().Present(screen);
    list = std::move(build).Sort(kNameListSortMessages);
    screen.SetAttr(window.after_build_colour);
    screen.Fill(kStatusRow, 2, Screen::kCols - 2, ' ');
  }
  if (holds_all != nullptr) {
    *holds_all = names.holds_all != nullptr ? names.holds_all(search) : name_search::IsAllNames(search);
  }
  const WorkList<Entry>& shown = list;
  end.pick = name_search::ShowAndPick(
      ws, window, shown.count(), [&](std::uint64_t n) { return names.row_text(shown.Read(n)); },
      [&](std::uint64_t n) { return names.code_of(shown.Read(n)); }, saved);
  return end;
}

}  // namespace compras

#endif  // COMPRAS_COMMON_NAME_SEARCH_H_
