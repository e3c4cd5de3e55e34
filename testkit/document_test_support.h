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
inline DocumentFields Purchase(std::string invoice, std::vector<DocumentLine> lines, double vat = 2.40) {
  return {.invoice_number = std::move(invoice), .date = "240315", .supplier = 1, .lines = std::move(lines),
          .vat = vat};
}

inline DocumentFields TwoLinePurchase() { return Purchase("A-17", {{"1010002", 10, 1.5}, {"1010003", 2, 3}}); }

// Document 1: the two-line purchase as `prepare` changes it (and the
// fixture with it).
template <class Prepare>
void AddTwoLinePurchase(ShowFixture& f, const Prepare& prepare) {
  DocumentFields d = TwoLinePurchase();
  prepare(f, d);
  f.company.AddDocument(d);
}

// n item lines: TORNILLO with quantities 1, 2, ... n at 1.00.
inline DocumentFields Lines(int n) {
  std::vector<DocumentLine> lines;
  for (int i = 1; i <= n; ++i) lines.push_back({"1010002", static_cast<double>(i), 1});
  return Purchase("L-" + std::to_string(n), lines, 0);
}

// `text` n times over.
inline std::string Times(std::string_view text, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += text;
  return out;
}

// The 66 printed lines of a reprinted document (UTF-8, without mode codes)
// from the parts that vary between documents and programs.
struct ExpectedPrintout {
  std::string title;   // line 6 from column 30
  std::string party;   // line 9
  std::string date;    // line 11
  std::vector<std::string> slots;  // lines 17 on; the rest of the 24 are `empty_slot`
  std::string words;         // line 43 after "  ( ", filled to 71
  std::string words_second;  // line 44
  std::string customs, import_date, customs_office;  // lines 47-49 to column 44
  std::string subtotal, vat, total;                   // "###,###,###.##"
  std::string number;        // line 57
  std::string empty_slot;
};

inline std::vector<std::string> WholePrintout(const ExpectedPrintout& r) {
  using capture_test::Blanks;
  std::vector<std::string> out = {
      " ", "", Times("═", 79), " ", "", Blanks(29) + r.title, Blanks(30) + "EMPRESA DE PRUEBA", "", r.party, " ",
      r.date, " ",
      "╒═══════╤══════════════════════════════╤════╤═════════╤══════════╤════════════╕",
      "│INSUMO │    D E S C R I P C I O N     │UNID│ CANTIDAD│ UNITARIO │  EXTENSION │",
      "└───────┴──────────────────────────────┴────┴─────────┴──────────┴────────────┘", ""};
  for (const std::string& slot : r.slots) out.push_back(slot);
  while (out.size() < 40) out.push_back(r.empty_slot);
  out.insert(out.end(), {"", "", "  ( " + r.words + Blanks(71 - static_cast<int>(r.words.size())), r.words_second,
                         "", Times("─", 79), r.customs + "SUBTOTAL:" + Blanks(9) + r.subtotal,
                         r.import_date + "IVA     :" + Blanks(9) + r.vat,
                         r.customs_office + "TOTAL   :" + Blanks(9) + r.total, Blanks(59) + Times("─", 20), " ", "",
                         "", " " + Times("─", 24), Blanks(25), "", r.number, "", Times("═", 79)});
  out.resize(66);
  return out;
}

// Documents 1 and 2 (the records that also keep the counters), a free
// record, one deleted by another system, a cancelled one, a return and an
// entry, each with an invoice number of its own for the invoice window.
inline void PutCheckedDocuments(ShowFixture& f) {
  f.company.AddDocument(Purchase("   F01", {{"1010002", 1, 1}}));
  f.company.AddDocument(Purchase("   F02", {{"1010003", 2, 1}}));
  DocumentFields free = Purchase("   F03", {});
  free.status = kFreeSlotMark;
  f.company.AddDocument(free);
  DocumentFields deleted = Purchase("   F04", {});
  deleted.status = 1;
  f.company.AddDocument(deleted);
  DocumentFields cancelled = Purchase("   F05", {});
  cancelled.type = kCancelledDocument;
  f.company.AddDocument(cancelled);
  DocumentFields returned = Purchase("   F06", {});
  returned.type = kReturnsDocument;
  f.company.AddDocument(returned);
  DocumentFields entry = Purchase("   F07", {{"1030002", 3, 1}});
  entry.type = kEntriesDocument;
  f.company.AddDocument(entry);
}

}  // namespace compras::document_test

#endif  // COMPRAS_TESTKIT_DOCUMENT_TEST_SUPPORT_H_
