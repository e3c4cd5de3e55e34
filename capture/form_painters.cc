#include "capture/form_painters.h"

#include <span>
#include <string>
#include <string_view>

#include "common/colors.h"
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
    {18, 3, "Registro "},    {20, 3, "Máximo   "_cp},     {12, 53, "Tabla iva "},
    {14, 53, "Pesos/Dlls"},  {16, 53, "Pedimento "},      {18, 53, "Fecha/Imp "},
    {20, 53, "Aduana    "},
};
constexpr std::size_t kPlainHeaderLabelCount = 8;

constexpr Label kImportPartLabels[] = {
    {12, 29, "Tabla iva "}, {14, 29, "Pesos/Dlls"}, {16, 29, "Pedimento "},
    {18, 29, "Fecha/imp "}, {20, 29, "Aduana    "},
};

constexpr std::uint8_t kTopLeft = 0xDA;      // ┌
constexpr std::uint8_t kTopRight = 0xBF;     // ┐
constexpr std::uint8_t kBottomLeft = 0xC0;   // └
constexpr std::uint8_t kBottomRight = 0xD9;  // ┘
constexpr std::uint8_t kHorizontal = 0xC4;   // ─
constexpr std::uint8_t kVertical = 0xB3;     // │
constexpr std::uint8_t kTeeDown = 0xC2;      // ┬
constexpr std::uint8_t kTeeUp = 0xC1;        // ┴
constexpr std::uint8_t kCross = 0xC5;        // ┼
constexpr std::uint8_t kTeeRight = 0xC3;     // ├
constexpr std::uint8_t kTeeLeft = 0xB4;      // ┤

void DrawLabels(Screen& s, std::span<const Label> labels) {
  s.SetAttr(kShadow);
  for (const Label& l : labels) s.PrintAt(l.row, l.col, l.text);
}

// A raised frame from (top, left) to (bottom, right); the inside is not
// touched.
void DrawRaisedFrame(Screen& s, int top, int left, int bottom, int right) {
  const int inner = right - left - 1;
  s.SetAttr(kFace);
  s.Fill(top, left, 1, kTopLeft);
  s.Fill(top, left + 1, inner, kHorizontal);
  s.Fill(top, right, 1, kTopRight);
  for (int row = top + 1; row < bottom; ++row) s.Fill(row, left, 1, kVertical);
  s.Fill(bottom, left, 1, kBottomLeft);
  s.SetAttr(kShadow);
  for (int row = top + 1; row < bottom; ++row) s.Fill(row, right, 1, kVertical);
  s.Fill(bottom, left + 1, inner, kHorizontal);
  s.Fill(bottom, right, 1, kBottomRight);
}

// The frame of the document counters shown at 18,13 and 20,13.
void DrawCountersFrame(Screen& s) { DrawRaisedFrame(s, 17, 2, 21, 18); }

void Finish(Screen& s) { s.SetAttr(kNormal); }

}  // namespace

void HeaderFormPainter::Run() {
  Screen& s = screen();
  DrawLabels(s, std::span(kHeaderLabels).first(kPlainHeaderLabelCount));
  DrawCountersFrame(s);
  Finish(s);
}

void ImportHeaderFormPainter::Run() {
  Screen& s = screen();
  DrawLabels(s, kHeaderLabels);
  DrawCountersFrame(s);
  DrawRaisedFrame(s, 11, 63, 21, 79);  // the import values shown from column 64
  Finish(s);
}

void ImportPartPainter::Run() {
  Screen& s = screen();
  DrawLabels(s, kImportPartLabels);
  DrawRaisedFrame(s, 11, 39, 21, 58);
  Finish(s);
}

void GridRulesPainter::Run() {
  Screen& s = screen();
  s.SetColor(14, 0);
  for (int row = 5; row <= 17; ++row) {
    for (int col : {9, 45, 50, 60, 69}) s.Fill(row, col, 1, kVertical);
  }
  for (int row = 19; row <= 21; ++row) {
    for (int col : {58, 69}) s.Fill(row, col, 1, kVertical);
  }
  for (int col : {9, 45, 50, 60, 69}) s.Fill(4, col, 1, kTeeDown);
  s.Fill(18, 58, 1, kTeeDown);
  for (int col : {9, 45, 50, 60}) s.Fill(18, col, 1, kTeeUp);
  for (int col : {58, 69}) s.Fill(22, col, 1, kTeeUp);
  s.Fill(18, 69, 1, kCross);
  s.Fill(18, 1, 1, kTeeRight);
  s.Fill(18, 80, 1, kTeeLeft);
  Finish(s);
}

}  // namespace compras
