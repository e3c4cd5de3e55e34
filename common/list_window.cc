#include "common/list_window.h"

#include <string>

#include "common/colors.h"
#include "common/masks.h"
#include "common/messages.h"

namespace compras {

void ClearStatusRow(Screen& screen) {
  screen.SetAttr(kMessage);
  BlankStatusRow(screen);
  screen.SetAttr(kNormal);
}

void ShowBuildProgress(Screen& screen, std::uint64_t done, std::uint64_t total) {
  if (total == 0) return;
  screen.SetAttr(kMessage);
  screen.PrintAt(kStatusRow, 70, FormatMask("###.#%", static_cast<double>(done) * 100.0 / static_cast<double>(total)));
  screen.SetAttr(kNormal);
}

void ShowPickListHint(Screen& screen) {
  ShowNotice(screen, std::string("  <") + kUpArrow + " " + kDownArrow +
                         " PgDn PgUp> desplazarse   <Enter> seleccionar   <END o C> cancelar ");
}

void ShowNothingFound(Workstation& ws, std::string_view message) {
  Screen& screen = ws.screen();
  ShowNotice(screen, message);
  screen.Beep();
  ws.ReadKey();
  ClearStatusRow(screen);
}

}  // namespace compras
