/*
 * Lets the user type part of a supplier's name and pick from a sorted list of the suppliers that
 * contain it. The supplier file, already open on its channel, is scanned into a work file, which
 * is sorted and then shown page by page in a box. The work file outlasts the search, so an empty
 * entry may list it again without a scan. The caller's screen is saved first and put back when the
 * user backs out or nothing is found.
 */
#include "documents/supplier_search.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/colors.h"
#include "common/line_editor.h"
#include "common/list_window.h"
#include "common/masks.h"
#include "common/messages.h"
#include "common/records/supplier_record.h"
#include "common/screen_frame.h"
#include "common/screen_save.h"
#include "platform/cp437.h"
#include "platform/files.h"

namespace compras {
namespace {

// A list line is a five-character number and a 30-character name: columns 43 to 77, just inside
// the borders at 42 and 78.
constexpr int kListColumn = 43;
constexpr int kBoxTop = 6;
constexpr int kBoxLeft = 42;
constexpr int kBoxBottom = 21;
constexpr int kBoxRight = 78;

// Doubles as the search that takes every supplier and as the blanks that clear the name cell.
const std::string kAllSuppliers(kSupplierNameWidth, ' ');

constexpr std::string_view kNameHelp = " Nombre del proveedor a buscar.  Enter es todos.";
constexpr std::string_view kCreatingNotice = "Creando Indice, Favor de Esperar...  ";
constexpr std::string_view kSortingNotice = "Ordenando Indice, Favor de Esperar...";
constexpr std::string_view kNotFound = " No encontró el proveedor..."_cp;

// A busy notice of the build at 23,2 in 16 on 15, with the 41 blanks that
// clear what a longer text left.
void ShowBuildNotice(Screen& screen, std::string_view text) {
  screen.SetAttr(kMessage);
  screen.PrintAt(kStatusRow, 2, std::string(text) + std::string(41, ' '));
  screen.SetAttr(kNormal);
}

// The name cell: 30 blanks, then `text`, in `attr`.
void ShowNameCell(Screen& screen, SupplierNamePrompt prompt, std::string_view text, std::uint8_t attr) {
  screen.SetAttr(attr);
  screen.PrintAt(prompt.row, prompt.col, kAllSuppliers);
  screen.PrintAt(prompt.row, prompt.col, text);
}

std::string IndexLine(const SupplierNameIndexEntry& entry) {
  return FormatMask("#### ", entry.supplier.get()) + entry.name.str();
}

}  // namespace

// Compares exact characters at each start where the search still fits: five letters against a
// 30-character name are tried at offsets 0 to 25. Only an empty search or 30 blanks matches
// everything; a single blank is looked for as text.
bool SupplierNameMatches(std::string_view name, std::string_view search) {
  if (search.empty() || search == kAllSuppliers) return true;
  name = name.substr(0, kSupplierNameWidth);
  search = search.substr(0, kSupplierNameWidth);
  if (search.size() > name.size()) return false;
  for (std::size_t start = 0; start + search.size() <= kSupplierNameWidth && start + search.size() <= name.size();
       ++start) {
    if (name.compare(start, search.size(), search) == 0) return true;
  }
  return false;
}

WorkFileBuilder<SupplierNameIndexEntry> BuildSupplierNameIndex(SystemProgram& program, std::string_view search,
                                                              int capacity) {
  WorkFileBuilder<SupplierNameIndexEntry> build(program, kSupplierNameIndex);
  // Must come before the cast, which would turn a negative capacity into a huge last record.
  if (capacity <= 0) return build;
  const auto last = static_cast<std::uint64_t>(capacity);
  Screen& screen = program.screen();
  RecordFile::Scan scan(program.channels()[kSupplierFileChannel], 1, last);
  for (auto bytes = scan.Next(); !bytes.empty(); bytes = scan.Next()) {
    SupplierRecord supplier;
    std::memcpy(&supplier, bytes.data(), sizeof(supplier));
    ShowBuildProgress(screen, scan.record_number(), last);
    if (!supplier.InUse() || !SupplierNameMatches(supplier.name.view(), search)) continue;
    SupplierNameIndexEntry entry;
    entry.name = supplier.name;
    // The record number is the supplier number, so record 12 is listed as supplier 12.
    entry.supplier.set(static_cast<int>(scan.record_number()));
    entry.marker.set(kRecordMarker);
    build.Add(entry);
  }
  return build;
}

SupplierNameIndex SortNameIndex090(WorkFileBuilder<SupplierNameIndexEntry>&& build) {
  // The caller shows its own notice while the kit works.
  return std::move(build).Sort(SortMessages{"", kSortErrorText, false});
}

SupplierNameIndex OpenNameIndex090(SystemProgram& program) {
  return SupplierNameIndex::Existing(program, kSupplierNameIndex);
}

// Paints the page in the plain colour first, then the highlighted line over it. Both steps check
// the count, so no entry past the end is read.
void ShowNameIndexPage(Screen& screen, const SupplierNameIndex& index, const PickListState& state) {
  screen.SetAttr(kFace);
  int row = kPickFirstRow;
  for (std::uint64_t n = state.top; n <= state.bottom && n <= index.count(); ++n, ++row) {
    screen.PrintAt(row, kListColumn, IndexLine(index.Read(n)));
  }
  if (state.highlighted() >= 1 && state.highlighted() <= index.count()) {
    screen.SetAttr(kInput);
    screen.PrintAt(state.row, kListColumn, IndexLine(index.Read(state.highlighted())));
  }
  screen.SetAttr(kNormal);
}

SupplierPick SearchSupplierByName(SystemProgram& program, SupplierNamePrompt prompt, int capacity,
                                  NameIndexUse use) {
  Workstation& ws = program.ws();
  Screen& screen = ws.screen();
  // The field stays on the screen whatever the caller passed.
  prompt.row = std::clamp(prompt.row, 1, Screen::kRows);
  // With 80 columns and a 30-character field the last start is column 51, which ends the field at
  // column 80.
  prompt.col = std::clamp(prompt.col, 1, Screen::kCols - static_cast<int>(kSupplierNameWidth) + 1);

  ScreenBuffer saved;
  SaveScreen(screen, saved);
  ShowFieldHelp(screen, kNameHelp);

  // The name to search for.
  ShowNameCell(screen, prompt, "", kMessage);
  screen.SetAttr(kInput);
  std::string typed;
  EditResult edit = LineEditor(ws, prompt.col, prompt.row, static_cast<int>(kSupplierNameWidth), typed,
                               kEditKindKeepBlank);
  // Leaves before the work file is touched, so the list of the previous search remains.
  if (edit.key == kEsc || edit.key == kUp) {
    RestoreScreen(screen, saved);
    return {};
  }
  std::string search = kAllSuppliers;
  if (!typed.empty()) {
    ShowNameCell(screen, prompt, typed, kInput);
    screen.SetAttr(kNormal);
    search = typed;
    // The list left behind answers another search, so a typed name overrides the caller's wish to
    // reuse it.
    use = NameIndexUse::kRebuild;
  }

  // The index: built and sorted, or the one the previous search left.
  SupplierNameIndex index;
  if (use == NameIndexUse::kReuseWhenEmptyEntry) {
    index = OpenNameIndex090(program);
  } else {
    ShowBuildNotice(screen, kCreatingNotice);
    auto build = BuildSupplierNameIndex(program, search, capacity);
    ShowBuildNotice(screen, kSortingNotice);
    index = SortNameIndex090(std::move(build));
    screen.SetAttr(kNormal);
    // Each notice is 37 characters plus 41 blanks, so 78 blanks from column 2 wipe it whole.
    screen.PrintAt(kStatusRow, 2, std::string(78, ' '));
  }

  DrawRaisedBox(screen, kBoxTop, kBoxLeft, kBoxBottom, kBoxRight);
  ShowPickListHint(screen);
  if (index.empty()) {
    ShowNothingFound(ws, kNotFound);
    RestoreScreen(screen, saved);
    return {};
  }

  PickListState state = PickListState::FirstPage(index.count(), PickStart::kLastOfPage);
  auto paint = [&](const PickListState& s) { ShowNameIndexPage(screen, index, s); };
  paint(state);
  PickResult result = RunPickerKeys(
      ws, state, paint,
      [&](std::uint64_t n) {
        const Int16 code = index.Read(n).supplier;
        // The code travels as raw bytes with an explicit length, since a small number such as 12
        // has a zero byte that would otherwise end the string.
        return std::string(reinterpret_cast<const char*>(code.bytes.data()), code.bytes.size());
      },
      saved);
  SupplierPick pick;
  // Without a code of exactly the field's size the pick stays unpicked, and the copy cannot run
  // past either end.
  if (result.picked && result.code.size() == pick.code.bytes.size()) {
    pick.picked = true;
    std::memcpy(pick.code.bytes.data(), result.code.data(), pick.code.bytes.size());
  }
  return pick;
}

}  // namespace compras
