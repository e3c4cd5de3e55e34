// For the tests that type a purchase into the demo company's pesos capture
// in a real terminal (tests/tmux_pane.h): each answer typed when its prompt
// shows. Not part of any library (no .cc).
#ifndef COMPRAS_TESTS_DEMO_CAPTURE_IN_PANE_H_
#define COMPRAS_TESTS_DEMO_CAPTURE_IN_PANE_H_

#include <string>
#include <vector>

#include "tests/tmux_pane.h"

namespace compras::tmux {

// The header of a purchase: warehouse 1, `invoice`, `date` (six digits: the
// field ends by itself), supplier 1 (TORNILLOS Y TUERCAS DEL NORTE), and the
// special tax, the discount and the exchange rate as offered. Returns the
// text that did not show, empty when every prompt came.
inline std::string TypeDemoPurchaseHeader(Pane& pane, const std::string& invoice, const std::string& date) {
  struct Answer {
    std::string prompt;
    std::string keys;
    bool enter;
  };
  const std::vector<Answer> answers = {
      {"Número de almacen que recibe.", "", true},
      {"Número de factura.", invoice, true},
      {"Fecha de la factura.", date, false},
      {"Número de proveedor.", "1", true},
      {"El precio incluye IESP", "", true},
      {"Porcentaje de descuento", "", true},
      {"TORNILLOS Y TUERCAS DEL NORTE", "", true},  // then the exchange rate as offered
  };
  for (const Answer& a : answers) {
    if (!pane.WaitForText(a.prompt)) return a.prompt;
    if (!a.keys.empty()) pane.TypeText(a.keys);
    if (a.enter) pane.PressKey("Enter");
  }
  return "";
}

// After the lines: the VAT as computed, "<Enter> continuar", each amount
// class in use (those of `subcategories` with a name) as offered, then "I"
// (print and register). Returns the text that did not show, empty when
// every prompt came.
template <class Subcategories>
std::string TypeDemoPurchaseTotals(Pane& pane, const Subcategories& subcategories) {
  int classes = 0;
  for (const auto& subcategory : subcategories) classes += subcategory.name.empty() ? 0 : 1;
  for (const char* prompt : {"Iva.", "<Enter> continuar"}) {
    if (!pane.WaitForText(prompt)) return prompt;
    pane.PressKey("Enter");
  }
  if (!pane.WaitForText("Subtotal.")) return "Subtotal.";
  for (int i = 0; i < classes; ++i) pane.PressKey("Enter");
  if (!pane.WaitForText("<I> Imprimir/Registrar")) return "<I> Imprimir/Registrar";
  pane.TypeText("I");
  return "";
}

}  // namespace compras::tmux

#endif  // COMPRAS_TESTS_DEMO_CAPTURE_IN_PANE_H_
