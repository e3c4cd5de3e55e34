#include "common/list_window.h"

#include <string>

#include "common/colors.h"
#include "common/masks.h"

namespace compras {
namespace {

constexpr int kRow = 23;
constexpr char kUpArrow = 24;
constexpr char kDownArrow = 25;

}  // namespace

void ClearStatusRow(Screen& screen) {
  screen.SetAttr(kMessage);
  screen.Fill(kRow, 1, Screen::kCols, ' ');
  screen.SetAttr(kNormal);
}

void ShowBuildProgress(Screen& screen, std::uint64_t done, std::uint64_t total) {
  if (total == 0) return;
  screen.SetAttr(kMessage);
  screen.PrintAt(kRow, 70, FormatMask("###.#%", static_cast<double>(done) * 100.0 / static_cast<double>(total)));
  screen.SetAttr(kNormal);
}

void ShowPickListHint(Screen& screen) {
  ClearStatusRow(screen);
  screen.SetAttr(kMessage);
  screen.PrintAt(kRow, 2,
                 std::string("  <") + kUpArrow + " " + kDownArrow +
                     " PgDn PgUp> desplazarse   <Enter> seleccionar   <END o C> cancelar ");
  screen.SetAttr(kNormal);
}

void ShowNothingFound(Workstation& ws, std::string_view message) {
  Screen& screen = ws.screen();
  ClearStatusRow(screen);
  screen.SetAttr(kMessage);
  screen.PrintAt(kRow, 2, message);
  screen.SetAttr(kNormal);
  screen.Beep();
  ws.ReadKey();
  ClearStatusRow(screen);
}

}  // namespace compras
