/*
 * Shows a sorted work file page by page and reacts to keys until the user leaves. WorkFileBrowser
 * reads a key, ApplyBrowseKey turns it into a change of the scrolling state and an action, and the
 * loop then repaints, calls a totals handler or returns. The painter takes its position from that
 * state alone and gets the records from the file, so the two cannot drift apart.
 */
#include "queries/work_file_browser.h"

#include <string>
#include <vector>

#include "common/colors.h"
#include "common/data_files.h"
#include "common/list_window.h"
#include "common/messages.h"
#include "common/screen_save.h"

namespace compras {

void PaintBrowseHeads(Screen& screen, std::initializer_list<BrowseHead> heads, std::initializer_list<int> joints) {
  screen.SetAttr(kShadow);
  for (const BrowseHead& h : heads) screen.PrintAt(6, h.col, h.text);
  screen.SetAttr(kFace);
  for (int col : joints) {
    screen.PrintAt(5, col, "┬"_cp);
    screen.PrintAt(6, col, "│"_cp);
  }
  screen.SetAttr(kNormal);
}

void PrintBrowseColumn(Screen& screen, int row, int col, std::string_view text, bool bar) {
  std::string cell(text);
  if (bar) cell += "│"_cp;
  screen.PrintInRow(row, col, cell);
}

// The result points into read_, which has room reserved for the 15 rows of a page. As long as
// Forget runs before each page, adding a supplier does not move the earlier ones, and pointers
// stay valid until the next Forget.
const SupplierRecord* PageSuppliers::Find(int n) {
  if (n < 1 || n > capacity_) return nullptr;
  for (const auto& [number, record] : read_) {
    if (number == n) return &record;
  }
  read_.emplace_back(n, ReadSupplier(program_, n));
  return &read_.back().second;
}

ScrollingList BrowseFirstPage(std::uint64_t count) {
  return ScrollingList::FirstPage(kBrowseFirstRow, kBrowseRows, count);
}

BrowseAction ApplyBrowseKey(ScrollingList& state, Key key) {
  switch (key) {
    case kEnter:
    case kDown:
      state.Down();
      return BrowseAction::kRepaint;
    case kUp:
      state.Up();
      return BrowseAction::kRepaint;
    case kPgUp:
      state.PageUp();
      return BrowseAction::kRepaint;
    case kPgDn:
      state.PageDown();
      return BrowseAction::kRepaint;
    case kF9:
      return BrowseAction::kGroupTotal;
    case kF10:
      return BrowseAction::kGrandTotal;
    case kEnd:
    case 'C':
    case 'c':
      return BrowseAction::kLeave;
    default:
      return BrowseAction::kIgnore;
  }
}

void ShowBrowseHelpLine(Screen& screen, std::string_view tail) {
  ShowNotice(screen, std::string{'<', kUpArrow, ' ', kDownArrow} + std::string(tail));
}

void BrowsePagePainter(Screen& screen, RecordFile& file, const ScrollingList& state, const BrowseHandlers& handlers) {
  if (state.empty()) return;
  if (handlers.begin_page) handlers.begin_page();
  // The page is read in one pass; the highlighted record is painted again
  // from the bytes read for its row.
  std::vector<std::uint8_t> current;
  screen.SetAttr(kFace);
  RecordFile::Scan scan(file, state.top, state.bottom);
  for (auto bytes = scan.Next(); !bytes.empty(); bytes = scan.Next()) {
    const std::uint64_t r = scan.record_number();
    // Copied because the scan has moved past this record by the time the highlight is painted.
    if (r == state.current()) current.assign(bytes.begin(), bytes.end());
    // With state.top at 16, record 20 goes to row 7 + 4 = 11.
    handlers.paint_row(bytes, kBrowseFirstRow + static_cast<int>(r - state.top));
  }
  screen.SetAttr(kInput);
  // Runs after the plain rows, so the highlight colours replace what the loop printed on this row.
  handlers.paint_row(current, state.row);
  screen.SetAttr(kNormal);
}

void WorkFileBrowser(SystemProgram& program, RecordFile& file, std::uint64_t count, const BrowseHandlers& handlers) {
  Screen& screen = program.screen();
  // Saved before the help line is drawn, so that leaving brings back the caller's screen without
  // it.
  SaveScreenBuffer(program);
  ShowBrowseHelpLine(screen, handlers.help_tail);
  // An empty list returns here, before any page is painted or after_first_page is run.
  if (count == 0) {
    ShowNothingFound(program.ws(), handlers.empty_text);
    RestoreScreenBuffer(program);
    return;
  }
  ScrollingList state = BrowseFirstPage(count);
  BrowsePagePainter(screen, file, state, handlers);
  if (handlers.after_first_page) handlers.after_first_page();
  for (;;) {
    switch (ApplyBrowseKey(state, program.ws().ReadKey())) {
      case BrowseAction::kIgnore:
        break;
      case BrowseAction::kRepaint:
        BrowsePagePainter(screen, file, state, handlers);
        break;
      case BrowseAction::kGroupTotal:
        // Passes the number of the highlighted record, not its screen row.
        if (handlers.group_total) handlers.group_total(state.current());
        break;
      case BrowseAction::kGrandTotal:
        if (handlers.grand_total) handlers.grand_total();
        break;
      case BrowseAction::kLeave:
        RestoreScreenBuffer(program);
        return;
    }
  }
}

}  // namespace compras
