// The small company of the supplier and document query tests: three
// suppliers with documents, one freed supplier, one above 255, and sixteen
// documents of March 2024 and around it: purchases of several classes, an
// entry and a return, documents received in warehouse " " and "0", one
// withdrawn by another system, one freed slot, one cancelled, one with all
// ten amounts 0, one outside the dates. Each test computes what it expects
// from `documents` itself. Not part of the library (no .cc).
#ifndef COMPRAS_QUERIES_DOCUMENT_FIXTURE_TEST_H_
#define COMPRAS_QUERIES_DOCUMENT_FIXTURE_TEST_H_

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/error_handler.h"
#include "common/records/purchase_document.h"
#include "common/start_up.h"
#include "common/system_program.h"
#include "platform/program.h"
#include "platform/settings.h"
#include "testkit/installations.h"
#include "testkit/testkit.h"

namespace compras::test {

// A program that runs the test's body, started as "PROBE" of
// DocumentProbeRegistry(), with the system files open.
class DocumentProbeProgram : public SystemProgram {
 public:
  static inline std::function<void(SystemProgram&)> body;
  using SystemProgram::SystemProgram;
  void Run() override {
    RunWithErrorHandler(*this, [&] {
      StartUp(*this, StartUpOptions::Ordinary(0));
      body(*this);
    });
  }
};

inline const ProgramRegistry& DocumentProbeRegistry() {
  static const ProgramRegistry registry = [] {
    ProgramRegistry r;
    r.Register("PROBE", FactoryOf<DocumentProbeProgram>());
    return r;
  }();
  return registry;
}

// The computer's date of the tests: the company's working date.
inline Settings DocumentTestSettings() {
  Settings s;
  s.Set("COMPRAS_FECHA", "240315");
  return s;
}

// The options of the fixture's company: the small company with room for a
// supplier above 255.
inline InstallOptions DocumentFixtureOptions() {
  InstallOptions o = testkit::SmallCompanyOptions();
  o.supplier_capacity = 300;
  return o;
}

// A document of the fixture as the tests read it back.
struct FixtureDocument {
  int number = 0;
  DocumentFields fields;
  std::array<double, 10> amounts{};
  double Subtotal() const {
    double s = 0;
    for (double a : amounts) s += a;
    return s;
  }
};

// What sets a fixture document apart from a registered purchase received in
// warehouse 1.
struct DocumentVariant {
  char warehouse = '1';
  char type = kPurchaseDocument;
  std::uint8_t status = kInUseMark;
};

struct DocumentFixture {
  testkit::TempInstallation inst;
  testkit::TestCompany company;
  int supplier_a = 0, supplier_b = 0, supplier_c = 0, freed_supplier = 0;
  static constexpr int kHighSupplier = 256;
  std::vector<FixtureDocument> documents;  // in document-number order

  static constexpr std::array<std::string_view, 10> kClassNames{
      "FERRETERIA GRAL", "ELECTRICO", "PLOMERIA", "PINTURAS BARNIZ", "HERRAMIENTAS",
      "TORNILLERIA",     "JARDINERIA", "LIMPIEZA", "SEGURIDAD IND", "OTROS"};

  explicit DocumentFixture(InstallOptions options = DocumentFixtureOptions())
      : company(testkit::MakeEmptyCompany(inst.dir(), std::move(options))) {
    company.SetWarehouseName(1, "ALMACEN CENTRAL");
    company.SetWarehouseName(2, "BODEGA NORTE");
    for (int k = 1; k <= 10; ++k) company.SetSubcategory(k, {std::string(kClassNames[k - 1]), 1});
    supplier_a = company.AddSupplier("FERRETERA DEL BAJIO SA DE CV");
    supplier_b = company.AddSupplier("ACEROS Y TORNILLOS DEL NORTE");
    supplier_c = company.AddSupplier("PINTURAS Y RECUBRIMIENTOS MX");
    freed_supplier = company.AddSupplier("PROVEEDOR DADO DE BAJA");
    company.AddSupplierAt(kHighSupplier, "IMPORTADORA DEL PACIFICO");

    Add("A-17", "240305", supplier_a, {{1, 100.00}});
    Add("A-18", "240312", supplier_a, {{3, 50.50}}, {.warehouse = '2'});
    Add("B-20", "240310", supplier_b, {{2, 200.00}, {5, 30.00}});
    Add("12", "240310", supplier_b, {{1, 75.25}});
    Add("123", "240310", supplier_c, {{4, 40.00}, {7, 60.00}});
    Add("P-1", "240308", kHighSupplier, {{1, 10.00}});
    Add("E-5", "240306", supplier_a, {{1, 20.00}}, {.type = 'E'});
    Add("G-2", "240307", supplier_b, {{6, 15.00}}, {.type = 'G'});
    Add("W-0", "240309", supplier_a, {{1, 99.00}}, {.warehouse = '0'});
    Add("W-B", "240309", supplier_a, {{1, 98.00}}, {.warehouse = ' '});
    Add("X-1", "240311", supplier_b, {{1, 500.00}}, {.status = 1});  // withdrawn by another system
    Add("F-1", "240311", freed_supplier, {{1, 300.00}});
    Add("N-0", "240313", supplier_c, {});  // all ten amounts 0
    Add("O-1", "240229", supplier_a, {{1, 33.00}});
    Add("Z-9", "240314", supplier_a, {{1, 44.00}}, {.type = kCancelledDocument});
    Add("L-1", "240314", supplier_a, {{1, 55.00}}, {.status = kFreeSlotMark});
    company.UpdateSupplier(freed_supplier, [](SupplierRecord& r) { r.status.set(kFreeSlotMark); });
  }

  int Add(std::string invoice, std::string date, int supplier, std::vector<std::pair<int, double>> amounts,
          DocumentVariant v = {}) {
    FixtureDocument d;
    for (const auto& [k, a] : amounts) d.amounts[static_cast<std::size_t>(k - 1)] = a;
    d.fields = DocumentFields{.invoice_number = std::move(invoice),
                          .date = std::move(date),
                          .supplier = supplier,
                          .class_amounts = d.amounts,
                          .warehouse = v.warehouse,
                          .type = v.type,
                          .status = v.status};
    d.number = company.AddDocument(d.fields);
    documents.push_back(d);
    return d.number;
  }

  // The invoice as the document stores it: right-aligned in 6 characters.
  static std::string StoredInvoice(const std::string& invoice) {
    return std::string(6 - invoice.size(), ' ') + invoice;
  }

  // Runs `body` in a program with the system files open; the beeps heard,
  // or nothing when the probe did not run.
  std::optional<int> Run(const std::function<void(SystemProgram&)>& body) {
    DocumentProbeProgram::body = body;
    testkit::HeadlessSession s(inst, DocumentTestSettings(), &DocumentProbeRegistry());
    if (!s.Start("PROBE")) return std::nullopt;
    return s.screen().beep_count();
  }
};

}  // namespace compras::test

#endif  // COMPRAS_QUERIES_DOCUMENT_FIXTURE_TEST_H_
