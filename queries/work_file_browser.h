// The work-file browser: every on-screen query ends in it. The selected data
// sits in a sorted work file, and the user pages through it in a list of 15
// rows (screen rows 7 to 21) with a highlighted row, calls up a totals box,
// and leaves the list to go back to the query's selection screen.
//
// One key loop and one page painter serve every list; what differs from list
// to list is passed in: the row painter, the tail of the help line, the F9
// (group total, detail lists only) and F10 (grand total) handlers. The state
// (first record shown, highlighted row) is kept apart from the drawing: a key
// changes the state (ApplyBrowseKey, which needs no screen), and the page is
// painted from the state.
//
//   WorkFileBrowser(program, list, BrowseParts<Row>{
//       .help_tail = kDetailHelpTail,
//       .paint_row = [&](Screen& s, const Row& r, int row) { ... },
//       .group_total = [&](std::uint64_t current) { ... },
//       .grand_total = [&] { ... }});
//
// The browser only reads the work file. It draws over the list screen that
// the caller painted (background, header, column heads), saves the screen in
// the program's buffer on entry and puts it back on leaving; the work file
// stays open on its channel (the caller closes it).
#ifndef COMPRAS_QUERIES_WORK_FILE_BROWSER_H_
#define COMPRAS_QUERIES_WORK_FILE_BROWSER_H_

#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "common/records/supplier_record.h"
#include "common/scrolling_list.h"
#include "common/system_program.h"
#include "common/work_file.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/screen.h"

namespace compras {

inline constexpr int kBrowseFirstRow = 7;
inline constexpr int kBrowseRows = 15;
inline constexpr int kBrowseLastRow = kBrowseFirstRow + kBrowseRows - 1;  // 21

// The message of an empty list (the supplier catalogue has its own).
inline constexpr std::string_view kBrowseEmptyText = " No encontró el registro..."_cp;

// What a key does to the list.
enum class BrowseAction {
  kIgnore,      // any other key: nothing happens, nothing is painted
  kRepaint,     // a movement key (Enter, Down, Up, PgUp, PgDn): the page is
                // painted again, even when nothing moved
  kGroupTotal,  // F9: the group total of the highlighted record, no repaint
  kGrandTotal,  // F10: the grand total, no repaint
  kLeave        // End, "C" or "c"
};

// The list of `count` records as it is first shown: records 1 to 15 (or to
// the count), the highlight on the last of them.
ScrollingList BrowseFirstPage(std::uint64_t count);

// Applies one key to the state. Enter moves down like Down: there is no
// selection.
BrowseAction ApplyBrowseKey(ScrollingList& state, Key key);

// The browser on raw records, for the typed form below.
struct BrowseHandlers {
  std::string_view help_tail;
  // Prints the record's columns on `row` in the colour the page painter set
  // (15 on 7, or 15 on 1 for the highlight), each at its fixed column and
  // followed by "│". A painter may refuse a record and print nothing, which
  // leaves the row as it was.
  std::function<void(std::span<const std::uint8_t> record, int row)> paint_row;
  // F9 with the highlighted record's number; empty where the list has none.
  std::function<void(std::uint64_t current)> group_total;
  // F10; empty where the list has none.
  std::function<void()> grand_total;
  std::string_view empty_text = kBrowseEmptyText;
  // Run once, right after the first page is painted.
  std::function<void()> after_first_page;
  // Run before each page is painted: a row painter that looks up other
  // records (a supplier's name) may read each of them once per page.
  std::function<void()> begin_page;
};

// The help line on row 23: 80 blanks in 16 on 15, then at column 2 "<", the
// up arrow, a blank, the down arrow and `tail`. The colour is left at 7 on 0.
void ShowBrowseHelpLine(Screen& screen, std::string_view tail);

// The page painter: records state.top to state.bottom on rows 7 onward in
// 15 on 7, then the highlighted record again on its row in 15 on 1; the
// colour is left at 7 on 0. The page is read from the file at every call,
// in one pass.
void BrowsePagePainter(Screen& screen, RecordFile& file, const ScrollingList& state, const BrowseHandlers& handlers);

// The whole browse over records 1..count of `file`. Waits for each key
// without spinning; returns when the user leaves the list (or after the
// message of an empty list), with the screen as it was on entry.
void WorkFileBrowser(SystemProgram& program, RecordFile& file, std::uint64_t count, const BrowseHandlers& handlers);

// --- What the lists' painters share --------------------------------------------

// A column head on row 6.
struct BrowseHead {
  int col;
  std::string_view text;
};

// The column heads of a list: the heads on row 6 in 0 on 7; at each joint
// "┬" on row 5 and "│" on row 6 in 15 on 7. The colour is left at 7 on 0.
void PaintBrowseHeads(Screen& screen, std::initializer_list<BrowseHead> heads, std::initializer_list<int> joints);

// A column of a row: `text` at `col`, followed by "│" unless `bar` is false,
// in the colour the page painter set.
void PrintBrowseColumn(Screen& screen, int row, int col, std::string_view text, bool bar = true);

// The suppliers of the rows of one page, each read once while the page is
// painted (the page's rows and its highlight): begin_page forgets them.
class PageSuppliers {
 public:
  PageSuppliers(SystemProgram& program, int capacity) : program_(program), capacity_(capacity) {
    read_.reserve(kBrowseRows);
  }
  void Forget() { read_.clear(); }
  // Supplier n, or null when n is outside 1..capacity.
  const SupplierRecord* Find(int n);

 private:
  SystemProgram& program_;
  int capacity_;
  std::vector<std::pair<int, SupplierRecord>> read_;
};

// A list's part of the browse, over its own record layout R.
template <class R>
struct BrowseParts {
  std::string_view help_tail;
  std::function<void(Screen&, const R&, int row)> paint_row;
  std::function<void(std::uint64_t current)> group_total;  // F9, detail lists only
  std::function<void()> grand_total;                       // F10
  std::string_view empty_text = kBrowseEmptyText;
  std::function<void()> after_first_page;
  std::function<void()> begin_page;
};

// The browse of a built and sorted work list (open on its channel).
template <class R>
void WorkFileBrowser(SystemProgram& program, const WorkList<R>& list, const BrowseParts<R>& desc) {
  CheckWorkRecord<R>();
  Screen& screen = program.screen();
  BrowseHandlers handlers;
  handlers.help_tail = desc.help_tail;
  handlers.paint_row = [&](std::span<const std::uint8_t> bytes, int row) {
    R record;
    std::memcpy(&record, bytes.data(), sizeof(R));
    desc.paint_row(screen, record, row);
  };
  handlers.group_total = desc.group_total;
  handlers.grand_total = desc.grand_total;
  handlers.empty_text = desc.empty_text;
  handlers.after_first_page = desc.after_first_page;
  handlers.begin_page = desc.begin_page;
  WorkFileBrowser(program, program.channels()[list.desc().channel], list.count(), handlers);
}

}  // namespace compras

#endif  // COMPRAS_QUERIES_WORK_FILE_BROWSER_H_
