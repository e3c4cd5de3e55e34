#include "common/item_search.h"

#include <cstring>

#include "common/colors.h"
#include "common/file_set.h"
#include "common/item_code.h"
#include "common/line_editor.h"
#include "common/list_window.h"
#include "common/messages.h"
#include "common/screen_frame.h"
#include "common/screen_save.h"
#include "platform/cp437.h"

namespace compras {

namespace {

constexpr std::string_view kSearchHelp = " Nombre del insumo a buscar.  Enter es todos.";
// The notices fill the whole status line, from column 1.
constexpr std::string_view kBuildingNotice = " Creando Indice, Favor de Esperar...  ";
constexpr std::string_view kSortingNotice = " Ordenando Indice, Favor de Esperar...";
constexpr int kNoticeFill = 42;
static_assert(kBuildingNotice.size() + kNoticeFill == Screen::kCols);
static_assert(kSortingNotice.size() + kNoticeFill == Screen::kCols);

constexpr std::string_view kNotFound = " No encontró el insumo..."_cp;

// The window: rows 6 to 21, columns 37 to 78; the rows of the list start at
// column 38.
constexpr int kWindowTop = kPickFirstRow - 1;
constexpr int kWindowLeft = 37;
constexpr int kWindowBottom = kPickLastRow + 1;
constexpr int kWindowRight = 78;
constexpr int kListCol = kWindowLeft + 1;

const SortMessages kSortMessages{"", kSortErrorText, false};

void NoticeOnStatusRow(Screen& screen, std::string_view notice) {
  screen.SetAttr(kMessage);
  screen.PrintAt(kStatusRow, 1, std::string(notice) + std::string(kNoticeFill, ' '));
}

// A slot that holds no item: marked free, or never written at all.
bool IsEmptySlot(const ItemRecord& item) { return !item.Exists() || item.code.bytes[0] == '\0'; }

// The groups' title records are item number 0001 (characters 4 to 7).
bool IsTitleRecord(const ItemRecord& item) { return item.code.view().substr(3, 4) == "0001"; }

// One row of the list: the code, a blank, the first characters of the name.
std::string RowText(const ItemSearchEntry& entry) {
  return entry.code.str() + " " + std::string(entry.name.view().substr(0, kNameWidth));
}

}  // namespace

std::string AllItemsSearchText() { return std::string(kNameWidth, ' '); }

bool IsAllItems(std::string_view search_text) {
  return search_text.find_first_not_of(' ') == std::string_view::npos;
}

bool ItemNameMatches(std::string_view name, std::string_view search_text) {
  if (IsAllItems(search_text)) return true;
  return name.substr(0, kNameWidth).find(search_text) != std::string_view::npos;
}

WorkFileBuilder<ItemSearchEntry> BuildItemSearchList(SystemProgram& program, std::string_view search_text) {
  WorkFileBuilder<ItemSearchEntry> build(program, kItemSearchList);
  Screen& screen = program.screen();
  const std::uint64_t total = ItemSlotCount(program.dims);
  long shown = -1;  // tenths of a percent on the screen
  RecordFile::Scan scan(program.channels()[kItemFileChannel], 1, total);
  for (auto bytes = scan.Next(); !bytes.empty(); bytes = scan.Next()) {
    const std::uint64_t r = scan.record_number();
    const long tenths = static_cast<long>(r * 1000 / total);
    if (tenths != shown) {
      shown = tenths;
      ShowBuildProgress(screen, r, total);
      program.ws().console().Present(screen);  // the user watches it grow
    }
    ItemRecord item;
    std::memcpy(&item, bytes.data(), sizeof item);
    if (IsEmptySlot(item) || IsTitleRecord(item)) continue;
    if (!ItemNameMatches(item.name.view(), search_text)) continue;
    ItemSearchEntry entry;
    entry.name = item.name;
    entry.code = item.code;
    entry.marker.set(kRecordMarker);
    build.Add(entry);
  }
  return build;
}

WorkList<ItemSearchEntry> SortItemSearchList(WorkFileBuilder<ItemSearchEntry>&& build) {
  return std::move(build).Sort(kSortMessages);
}

void OpenItemSearchList(SystemProgram& program, const WorkList<ItemSearchEntry>& list) {
  program.channels().Close(kItemSearchList.channel);
  list.Reopen();
}

void ShowItemSearchPage(Screen& screen, const WorkList<ItemSearchEntry>& list, const PickListState& state) {
  screen.SetAttr(kFace);
  int row = kPickFirstRow;
  for (std::uint64_t n = state.top; n <= state.bottom; ++n, ++row) screen.PrintAt(row, kListCol, RowText(list.Read(n)));
  screen.SetAttr(kInput);
  screen.PrintAt(state.row, kListCol, RowText(list.Read(state.highlighted())));
  screen.SetAttr(kNormal);
}

PickResult SearchItemByName(SystemProgram& program, ItemSearchState& state, int row, int col) {
  Workstation& ws = program.ws();
  Screen& screen = ws.screen();
  ScreenBuffer saved;
  SaveScreen(screen, saved);
  ShowFieldHelp(screen, kSearchHelp);

  screen.SetAttr(kMessage);
  screen.Fill(row, col, kNameWidth, ' ');
  screen.SetAttr(kInput);
  std::string text;
  EditResult edit = LineEditor(ws, col, row, kNameWidth, text, kEditKindKeepBlank);
  if (edit.key == kEsc || edit.key == kUp) {
    RestoreScreen(screen, saved);
    return PickResult{};
  }
  std::string search_text;
  if (!text.empty()) {
    screen.SetAttr(kMessage);
    screen.PrintAt(row, col, text);
    screen.SetAttr(kNormal);
    search_text = text;
    state.all_items_built = false;
  } else {
    search_text = AllItemsSearchText();
  }

  if (state.all_items_built && state.list.built()) {
    OpenItemSearchList(program, state.list);
  } else {
    NoticeOnStatusRow(screen, kBuildingNotice);
    WorkFileBuilder<ItemSearchEntry> build = BuildItemSearchList(program, search_text);
    NoticeOnStatusRow(screen, kSortingNotice);
    ws.console().Present(screen);
    state.list = SortItemSearchList(std::move(build));
    screen.SetAttr(kMessage);
    screen.Fill(kStatusRow, 2, Screen::kCols - 2, ' ');
    state.all_items_built = IsAllItems(search_text);
  }

  DrawRaisedBox(screen, kWindowTop, kWindowLeft, kWindowBottom, kWindowRight);
  ShowPickListHint(screen);

  PickResult result;
  const WorkList<ItemSearchEntry>& list = state.list;
  if (list.empty()) {
    ShowNothingFound(ws, kNotFound);
    RestoreScreen(screen, saved);
  } else {
    PickListState pick = PickListState::FirstPage(list.count(), PickStart::kLastOfPage);
    auto paint = [&](const PickListState& s) { ShowItemSearchPage(screen, list, s); };
    paint(pick);
    result = RunPickerKeys(
        ws, pick, paint, [&](std::uint64_t n) { return list.Read(n).code.str(); }, saved);
  }
  // The list stays on disk for the next search; its channel is free again.
  program.channels().Close(kItemSearchList.channel);
  return result;
}

}  // namespace compras
