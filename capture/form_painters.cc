/*
 * Draws the fixed parts of the capture screens over whatever the screen already shows. The header
 * and import painters work from tables of labels plus raised boxes, and the two full header forms
 * share one table and the counters box; the grid painter places single line characters instead.
 * Drawing changes the screen's current colour, so each Run ends with Finish.
 */
#include "capture/form_painters.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "common/box_chars.h"
#include "common/colors.h"
#include "common/screen_frame.h"
#include "platform/cp437.h"
#include "platform/screen.h"
#include "platform/workstation.h"

namespace compras {
namespace {

struct Label {
  int row;
  int col;
  std::string_view text;
};

// The header labels; FM6COM draws the first eight, FM8COM all of them.
constexpr Label kHeaderLabels[] = {
    {8, 2, "Factura    "},   {8, 29, "Fecha "},           {10, 2, "Proveedor  "},
    {12, 2, "Iesp       "},  {14, 2, "Descuento  "},      {16, 2, "Tipo cambio"},
    {12, 53, "Tabla iva "},  {14, 53, "Pesos/Dlls"},      {16, 53, "Pedimento "},
    {18, 53, "Fecha/Imp "},  {20, 53, "Aduana    "},
};
// Both header forms share the six entries from "Factura" to "Tipo cambio"; the column 53 entries
// must stay behind them, because the plain form takes the front of the table.
constexpr std::size_t kPlainHeaderLabelCount = 6;

constexpr Label kImportPartLabels[] = {
    {12, 29, "Tabla iva "}, {14, 29, "Pesos/Dlls"}, {16, 29, "Pedimento "},
    {18, 29, "Fecha/imp "}, {20, 29, "Aduana    "},
};

void DrawLabels(Screen& s, std::span<const Label> labels) {
  s.SetAttr(kShadow);
  for (const Label& l : labels) s.PrintAt(l.row, l.col, l.text);
}

void Finish(Screen& s) { s.SetAttr(kNormal); }

}  // namespace

void DrawDocumentCountersBox(Screen& s) {
  DrawRaisedBox(s, 17, 2, 21, 18, BoxFace::kKept);
  // _cp turns the accented letter, two bytes in UTF-8, into one code page byte, so the label fills
  // nine cells.
  DrawLabels(s, std::array{Label{18, 3, "Registro "}, Label{20, 3, "Máximo   "_cp}});
}

void HeaderFormPainter::Run() {
  Screen& s = screen();
  DrawLabels(s, std::span(kHeaderLabels).first(kPlainHeaderLabelCount));
  DrawDocumentCountersBox(s);
  Finish(s);
}

void ImportHeaderFormPainter::Run() {
  Screen& s = screen();
  DrawLabels(s, kHeaderLabels);
  DrawDocumentCountersBox(s);
  DrawRaisedBox(s, 11, 63, 21, 79, BoxFace::kKept);  // the import values shown from column 64
  Finish(s);
}

void ImportPartPainter::Run() {
  Screen& s = screen();
  DrawLabels(s, kImportPartLabels);
  DrawRaisedBox(s, 11, 39, 21, 58, BoxFace::kKept);
  Finish(s);
}

// Column 69 runs through row 18 and gets the cross there; 58 starts at that row and the others end
// at it.
void GridRulesPainter::Run() {
  Screen& s = screen();
  s.SetColor(14, 0);
  for (int row = 5; row <= 17; ++row) {
    for (int col : {9, 45, 50, 60, 69}) s.Fill(row, col, 1, kBoxVertical);
  }
  for (int row = 19; row <= 21; ++row) {
    for (int col : {58, 69}) s.Fill(row, col, 1, kBoxVertical);
  }
  for (int col : {9, 45, 50, 60, 69}) s.Fill(4, col, 1, kBoxTeeDown);
  s.Fill(18, 58, 1, kBoxTeeDown);
  for (int col : {9, 45, 50, 60}) s.Fill(18, col, 1, kBoxTeeUp);
  for (int col : {58, 69}) s.Fill(22, col, 1, kBoxTeeUp);
  s.Fill(18, 69, 1, kBoxCross);
  s.Fill(18, 1, 1, kBoxTeeRight);
  s.Fill(18, 80, 1, kBoxTeeLeft);
  Finish(s);
}

}  // namespace compras
