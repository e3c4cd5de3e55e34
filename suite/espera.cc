/*
 * Paints the frame and the fixed texts once, the frame first because the painter blanks the rows
 * the texts go on, then loops on keys, each overwriting the same line until Esc.
 */
#include "suite/espera.h"

#include <string>

#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/workstation.h"
#include "suite/fm6alm.h"

namespace compras {

namespace {

constexpr int kTextCol = 10;
constexpr int kKeyRow = 12;

// Columns count from 1: 18 characters on an 80-column screen start at (79 - 18) / 2 + 1 = 31. The
// text must be shorter than the screen, or the unsigned subtraction wraps.
void Centred(Screen& s, int row, std::string_view text) {
  s.PrintAt(row, static_cast<int>((Screen::kCols - 1 - text.size()) / 2) + 1, text);
}

}  // namespace

void InstallNotice::Run() {
  Screen& s = screen();
  ws().StartChild(kBackgroundPainterPath);
  s.HideCursor();

  s.SetColor(15, 7);
  Centred(s, 2, "SISTEMA DE COMPRAS"_cp);
  Centred(s, 3, "Instalación en curso"_cp);

  s.SetColor(0, 7);
  s.PrintAt(7, kTextCol, "El sistema de compras se está instalando."_cp);
  s.PrintAt(8, kTextCol, "Todavía no hay firma de entrada, menú ni programas de compras."_cp);
  s.PrintAt(10, kTextCol, "Pulse una tecla para ver su código."_cp);
  s.PrintAt(kKeyRow + 2, kTextCol, "Pulse Esc para salir"_cp);
  s.SetColor(7, 0);

  for (;;) {
    Key key = ws().ReadKey();
    if (key == kEsc) break;
    std::string line = "Tecla: " + std::to_string(key);
    line.resize(16, ' ');  // a shorter code covers a longer one
    s.SetColor(15, 7);
    s.PrintAt(kKeyRow, kTextCol, line);
    s.SetColor(7, 0);
  }
}

}  // namespace compras
