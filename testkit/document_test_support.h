// For the tests of the reprint and the document query: the capture's test
// company with a warehouse to transfer into and an item where a wrong code
// would lead, and registered documents to show. Not part of the library
// (no .cc).
#ifndef COMPRAS_TESTKIT_DOCUMENT_TEST_SUPPORT_H_
#define COMPRAS_TESTKIT_DOCUMENT_TEST_SUPPORT_H_

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "install/company_files.h"
#include "testkit/capture_test_support.h"

namespace compras::document_test {

using capture_test::Fixture;
using capture_test::Row80;

inline constexpr std::string_view kRpd = "\\ZORCOM2\\RPDCOM";
inline constexpr std::string_view kQdc = "\\ZORCOM2\\QDCCOM";

inline const std::string kRecordHelp = Row80("  Número de registro.  F8=consulta por factura.  ESC=terminar ");
inline const std::string kPrintChoice = Row80("  <I>mprimir   <C>ancelar");
inline const std::string kReprintPagePrompt = Row80("  <Enter> continua ");
inline const std::string kQueryPagePrompt = Row80("  <Enter> continuar");

// The test company with warehouse 5 "BODEGA SUR", an item in group 2 of
// type 1 (the slot that number 22 of group 1 would read), and the
// currency of the words.
struct ShowFixture : Fixture {
  ShowFixture() {
    inst.WriteFile("MONEDA.ALM", "PESOS  ");
    company.SetWarehouseName(5, "BODEGA SUR");
    company.PutItem({.code = "1020002", .name = "ARANDELA", .purchase_unit = "CJA", .price = 3});
  }
};

// A purchase of supplier 1 into warehouse 1 with the given slots.
inline DocumentSpec Purchase(std::string invoice, std::vector<DocumentLine> lines, double vat = 2.40) {
  return {.invoice_number = std::move(invoice), .date = "240315", .supplier = 1, .lines = std::move(lines),
          .vat = vat};
}

inline DocumentSpec TwoLinePurchase() { return Purchase("A-17", {{"1010002", 10, 1.5}, {"1010003", 2, 3}}); }

// Document 1: the two-line purchase as `prepare` changes it (and the
// fixture with it).
template <class Prepare>
void AddTwoLinePurchase(ShowFixture& f, const Prepare& prepare) {
  DocumentSpec d = TwoLinePurchase();
  prepare(f, d);
  f.company.AddDocument(d);
}

// n item lines: TORNILLO with quantities 1, 2, ... n at 1.00.
inline DocumentSpec Lines(int n) {
  std::vector<DocumentLine> lines;
  for (int i = 1; i <= n; ++i) lines.push_back({"1010002", static_cast<double>(i), 1});
  return Purchase("L-" + std::to_string(n), lines, 0);
}

}  // namespace compras::document_test

#endif  // COMPRAS_TESTKIT_DOCUMENT_TEST_SUPPORT_H_
