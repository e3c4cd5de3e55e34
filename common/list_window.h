// The status-line steps that every searched list window shares (the item,
// supplier and invoice searches): the hint of the list keys and the notice
// of an empty result. Each leaves the colour at 7 on 0.
#ifndef COMPRAS_COMMON_LIST_WINDOW_H_
#define COMPRAS_COMMON_LIST_WINDOW_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/screen.h"
#include "platform/workstation.h"

namespace compras {

// The arrows of the key hints on row 23 (code page 437 codes 24 and 25).
inline constexpr char kUpArrow = 24;
inline constexpr char kDownArrow = 25;

// Row 23 blanked: 80 blanks from column 1 in 16 on 15.
void ClearStatusRow(Screen& screen);

// Row 23 blanked, then at column 2 in 16 on 15: "  <", the up arrow, a
// blank, the down arrow and
// " PgDn PgUp> desplazarse   <Enter> seleccionar   <END o C> cancelar ".
void ShowPickListHint(Screen& screen);
// The hint's text.
std::string PickListHintText();

// An empty list: row 23 blanked, `message` at column 2 in 16 on 15, a beep,
// one key, row 23 blanked again.
void ShowNothingFound(Workstation& ws, std::string_view message);

}  // namespace compras

#endif  // COMPRAS_COMMON_LIST_WINDOW_H_
