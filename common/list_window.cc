/*
 * Writes and clears the status-row messages of the list windows; the hint and the empty-result
 * notice both go through ShowNotice, and the hint stays until something else overwrites the row.
 */
#include "common/list_window.h"

#include <string>

#include "common/colors.h"
#include "common/messages.h"

namespace compras {

void ClearStatusRow(Screen& screen) {
  screen.SetAttr(kMessage);
  BlankStatusRow(screen);
  screen.SetAttr(kNormal);
}

std::string PickListHintText() {
  return std::string("  <") + kUpArrow + " " + kDownArrow +
         " PgDn PgUp> desplazarse   <Enter> seleccionar   <END o C> cancelar ";
}

void ShowPickListHint(Screen& screen) { ShowNotice(screen, PickListHintText()); }

void ShowNothingFound(Workstation& ws, std::string_view message) {
  Screen& screen = ws.screen();
  ShowNotice(screen, message);
  screen.Beep();
  // The key only ends the pause; its value is dropped, so the next prompt does not receive it.
  ws.ReadKey();
  ClearStatusRow(screen);
}

}  // namespace compras
