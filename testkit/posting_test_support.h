// For the tests of registering and printing: a small company with items and
// suppliers, a probe program that opens the files the capture keeps open and
// runs a test's body on them, and captured documents ready to register.
// Not part of the library (no .cc).
#ifndef COMPRAS_TESTKIT_POSTING_TEST_SUPPORT_H_
#define COMPRAS_TESTKIT_POSTING_TEST_SUPPORT_H_

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "capture/capture_document.h"
#include "testkit/capture_test_support.h"
#include "capture/posting.h"
#include "common/data_files.h"
#include "common/error_handler.h"
#include "common/file_set.h"
#include "common/program_password.h"
#include "common/start_up.h"
#include "programs/all_programs.h"
#include "testkit/installations.h"
#include "testkit/testkit.h"

namespace compras::posting_test {

using testkit::HeadlessSession;
using testkit::TempInstallation;
using testkit::TestCompany;
using capture_test::AllFiles;
using capture_test::ChangedFiles;

inline constexpr std::string_view kProbePath = "\\PRUEBA\\REGISTRA";

// Opens what the capture has open when it registers (the system files, the
// special-tax rates, items, kardex, titles on 19), under the central error
// handler, and runs the body.
class PostingProbe : public SystemProgram {
 public:
  PostingProbe(Workstation& ws, std::function<void(SystemProgram&)> body) : SystemProgram(ws), body_(std::move(body)) {}
  void Run() override {
    RunWithErrorHandler(*this, [this] {
      StartUp(*this, StartUpOptions::Ordinary(program_number::kK00com));
      OpenSpecialTaxRateFile(*this);
      OpenItemFile(*this);
      OpenKardexFile(*this);
      OpenTitleFile19(*this);
      body_(*this);
      channels().CloseAll();
    });
  }

 private:
  std::function<void(SystemProgram&)> body_;
};

// Every program of the system and the probe.
inline ProgramRegistry RegistryWithProbe(std::function<void(SystemProgram&)>* body) {
  ProgramRegistry registry = AllPrograms();
  registry.Register(kProbePath, [body](Workstation& ws) -> std::unique_ptr<Program> {
    return std::make_unique<PostingProbe>(ws, *body);
  });
  return registry;
}

// The small test company (working date 240315) with warehouse 2
// "BODEGA NORTE", VAT rates 16, 8 and 0, exchange rate 20, and:
//   supplier 1 "FERRETERA DEL BAJIO", supplier 2 "PINTURAS DEL NORTE"
//   1010002 TORNILLO, PZA, price 2.50, factor 4 (analysis unit GR)
//   1010003 TUERCA, KG, price 1.25
//   1020005 CLAVO, PZA, price 4, with import data
inline InstallOptions PostingOptions() {
  InstallOptions o = testkit::SmallCompanyOptions();
  o.foot_text = "RECIBIO ALMACEN";
  o.warehouse_names[1] = "BODEGA NORTE";
  o.vat_rates = {16, 8, 0};
  o.exchange_rate = 20;
  return o;
}

inline void FillPostingCompany(TestCompany& company) {
  company.AddSupplierAt(1, "FERRETERA DEL BAJIO");
  company.AddSupplierAt(2, "PINTURAS DEL NORTE");
  company.PutItem({.code = "1010002", .name = "TORNILLO", .purchase_unit = "PZA", .analysis_unit = "GR",
                   .factor = 4, .price = 2.5, .previous_cost = 2.25, .last_purchase_date = "240210",
                   .previous_cost_date = "240105"});
  company.PutItem({.code = "1010003", .name = "TUERCA", .purchase_unit = "KG", .price = 1.25,
                   .last_purchase_date = "240220", .vat_class = '2'});
  company.PutItem({.code = "1020005", .name = "CLAVO", .price = 4});
  company.UpdateAccumulators("1020005", [](ItemAccumulators& a) {
    a.import_document_number.Set("PED-0001");
    a.import_document_date.Set("240201");
    a.customs_office.Set("NUEVO LAREDO");
  });
}

inline CaptureLine ItemLine(std::string_view code, std::string_view name, std::string_view unit, double quantity,
                            double unit_cost, double line_amount) {
  CaptureLine line;
  line.code = std::string(code);
  line.description = std::string(name);
  line.description.resize(kLineDescriptionWidth, ' ');
  line.unit = std::string(unit);
  line.unit.resize(kLineUnitWidth, ' ');
  line.quantity = quantity;
  line.unit_cost = unit_cost;
  line.extension = quantity * unit_cost;
  line.line_amount = line_amount;
  return line;
}

inline CaptureLine ConceptLine(std::string_view description) {
  CaptureLine line;
  line.code = "C      ";
  line.description = std::string(description);
  line.description.resize(kLineDescriptionWidth, ' ');
  return line;
}

// A pesos purchase of two lines, as the capture leaves it at the final
// choice: warehouse 2, invoice "   123" of 240315 from supplier 1;
// 10 TORNILLO at 2.50 and 4 TUERCA at 1.25; subtotal 30.00, VAT 4.40
// (16 % and 8 %), total 34.40, all of it in class 1; last document 0 of 50.
inline CaptureDocument TwoLinePurchase() {
  CaptureDocument d;
  d.header.warehouse = 2;
  d.header.warehouse_name = "BODEGA NORTE        ";
  d.header.invoice_number = "   123";
  d.header.invoice_date = "240315";
  d.header.supplier_number = 1;
  d.header.supplier_name = "FERRETERA DEL BAJIO           ";
  d.header.special_tax_included = "SI";
  d.header.exchange_rate = 1;
  d.import = {"             ", "240315", "             "};
  d.lines[0] = ItemLine("1010002", "TORNILLO", "PZA", 10, 2.5, 25);
  d.lines[1] = ItemLine("1010003", "TUERCA", "KG", 4, 1.25, 5);
  d.totals.subtotal = 30;
  d.totals.vat = 4.4;
  d.totals.total = 34.4;
  d.totals.class_amounts[0] = 30;
  d.totals.stored_class_amounts[0] = 30;
  d.document_capacity = 50;
  d.last_document_number = 0;
  return d;
}

// The same purchase in dollars in K01COM at 20 pesos a dollar, with the VAT
// of table 1 (16 %: 4.80) and a customs document.
inline CaptureDocument TwoLineImportPurchase() {
  CaptureDocument d = TwoLinePurchase();
  d.header.exchange_rate = 20;
  d.header.vat_table = '1';
  d.header.vat_table_rate = 16;
  d.header.currency = 'D';
  d.header.currency_word = "DOLARES";
  d.import = {"3478-4000123", "240310", "Valdorio B.C.  "};
  d.totals.vat = 4.8;
  d.totals.total = 34.8;
  d.totals.stored_class_amounts[0] = 600;
  return d;
}

// The records of a file that differ between two versions of its bytes.
inline std::vector<std::uint64_t> ChangedRecords(const std::string& before, const std::string& after,
                                                 std::size_t record_length) {
  std::vector<std::uint64_t> changed;
  const std::size_t size = std::max(before.size(), after.size());
  for (std::size_t start = 0; start < size; start += record_length) {
    auto part = [&](const std::string& s) { return start < s.size() ? s.substr(start, record_length) : std::string(); };
    if (part(before) != part(after)) changed.push_back(start / record_length + 1);
  }
  return changed;
}

template <class R>
std::string BytesOf(const R& record) {
  return std::string(reinterpret_cast<const char*>(&record), sizeof(R));
}

}  // namespace compras::posting_test

#endif  // COMPRAS_TESTKIT_POSTING_TEST_SUPPORT_H_
