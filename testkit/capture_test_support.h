// For the capture's tests: a small company ready for purchases and the keys
// that type a document's header. Not part of the library (no .cc).
#ifndef COMPRAS_TESTKIT_CAPTURE_TEST_SUPPORT_H_
#define COMPRAS_TESTKIT_CAPTURE_TEST_SUPPORT_H_

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "capture/capture_document.h"
#include "common/colors.h"
#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/program.h"
#include "programs/all_programs.h"
#include "testkit/installations.h"
#include "testkit/testkit.h"

namespace compras::capture_test {

using testkit::HeadlessSession;
using testkit::TempInstallation;
using testkit::TestCompany;

inline constexpr std::string_view kK00 = "\\ZORCOM2\\K00COM";
inline constexpr std::string_view kK01 = "\\ZORCOM2\\K01COM";
inline constexpr std::string_view kK02 = "\\ZORCOM2\\K02COM";
inline constexpr std::string_view kK03 = "\\ZORCOM2\\K03COM";

// The small test company (working date 240315, period 2403, 20 suppliers,
// 50 documents) with warehouse 2 "BODEGA NORTE", subcategories 1, 3 and 10
// in use, VAT rates 16, 8 and 5, exchange rate 20, and:
//   supplier 1 "FERRETERA DEL BAJIO"
//   1010002 TORNILLO, last cost 2.50, VAT class 1, full import data
//   1010003 TUERCA, last cost 1.25, VAT class 2, no import data
//   1030004 PINTURA, last cost 10, VAT class 3, special-tax class 1 (25 %)
//   1020005 CLAVO, last cost 4, VAT class " ", stock 7 in warehouse 1
//   1030002 BROCHA, last cost 7, VAT class 1
inline InstallOptions CaptureOptions() {
  InstallOptions o = testkit::SmallCompanyOptions();
  o.warehouse_names[1] = "BODEGA NORTE";
  o.subcategories[0] = {"MATERIALES", 1};
  o.subcategories[2] = {"PINTURAS", 1};
  o.subcategories[9] = {"VARIOS", 2};
  o.vat_rates = {16, 8, 5};
  o.exchange_rate = 20;
  o.special_tax_rates[0] = 25;
  return o;
}

struct Fixture {
  TempInstallation inst;
  TestCompany company;

  explicit Fixture(InstallOptions options = CaptureOptions())
      : company(testkit::MakeEmptyCompany(inst.dir(), std::move(options))) {
    company.AddSupplier("FERRETERA DEL BAJIO");
    company.PutItem({.code = "1010002", .name = "TORNILLO", .price = 2.5});
    company.UpdateAccumulators("1010002", [](ItemAccumulators& a) {
      a.import_document_number.Set("PED-1");
      a.import_document_date.Set("240301");
      a.customs_office.Set("NUEVO LAREDO");
    });
    company.PutItem({.code = "1010003", .name = "TUERCA", .purchase_unit = "KG", .price = 1.25, .vat_class = '2'});
    company.PutItem(
        {.code = "1030004", .name = "PINTURA", .purchase_unit = "LT", .price = 10, .vat_class = '3',
         .special_tax_class = '1'});
    ItemFields clavo{.code = "1020005", .name = "CLAVO", .price = 4, .vat_class = ' '};
    clavo.opening_stock[0] = 7;
    company.PutItem(clavo);
    company.PutItem({.code = "1030002", .name = "BROCHA", .price = 7});
  }

  void SetOptions(std::string_view options) {
    company.UpdateCompany([&](CompanyRecord& r) {
      for (std::size_t i = 0; i < options.size() && i < r.capture_options.size(); ++i)
        r.capture_options[i].set(static_cast<std::uint8_t>(options[i]));
    });
  }
};

// Every file of the installation, by its path under it, with its bytes.
inline std::map<std::string, std::string> AllFiles(const std::filesystem::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    std::string rel = std::filesystem::relative(e.path(), dir).string();
    std::ifstream in(e.path(), std::ios::binary);
    files[rel] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

// The names of the files that differ between two pictures of AllFiles
// (added, removed or changed).
inline std::vector<std::string> ChangedFiles(const std::map<std::string, std::string>& before,
                                             const std::map<std::string, std::string>& after) {
  std::vector<std::string> changed;
  for (const auto& [name, bytes] : before) {
    auto it = after.find(name);
    if (it == after.end() || it->second != bytes) changed.push_back(name);
  }
  for (const auto& [name, bytes] : after) {
    if (!before.contains(name)) changed.push_back(name);
  }
  return changed;
}

// One item line of a purchase typed into a script.
struct ScriptLine {
  const char* code;
  const char* quantity;
  const char* cost;
};

// One purchase typed into the pesos capture from the warehouse prompt to the
// final choice "R": warehouse 1, the invoice, the date, the supplier, the
// special tax, discount and rate as offered, the lines, an empty line, the
// VAT as computed, continue, register (a company without amount classes in
// use: the small company of the tests).
// `ending` is the final choice and what follows it: "R" registers, "IN"
// prints, registers and answers "N" to the reprint question.
inline std::string PurchaseKeys(int invoice, int supplier, const std::vector<ScriptLine>& lines,
                                std::string_view ending = "R") {
  std::string keys = "\r" + std::to_string(invoice) + "\r" + "240315" + std::to_string(supplier) + "\r\r\r\r";
  for (const ScriptLine& l : lines) keys += std::string(l.code) + l.quantity + "\r" + l.cost + "\r";
  return keys + "\r\r\r" + std::string(ending);
}

// Keys of the header of K00COM, K02COM and K03COM: warehouse 1 (Enter),
// invoice "123", date 240315, supplier 1, special tax SI, no discount, the
// offered rate.
inline void TypeHeader(HeadlessSession& s, std::string_view rate = "") {
  s.Press(kEnter).Type("123").Press(kEnter).Type("240315").Type("1").Press(kEnter);
  s.Press(kEnter).Press(kEnter);
  if (!rate.empty()) s.Type(rate);
  s.Press(kEnter);
}

// A line with a full code, a quantity and a cost (each ended with Enter).
inline void TypeLine(HeadlessSession& s, std::string_view code, std::string_view quantity,
                     std::string_view cost) {
  s.Type(code).Type(quantity).Press(kEnter).Type(cost).Press(kEnter);
}

// From the line after the last one to the final choice: Enter on the empty
// line, the VAT as offered, continue, and the three classes in use (1, 3
// and 10) as prefilled.
inline void ToTheChoice(HeadlessSession& s) { s.Press(kEnter, 6); }

inline std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// A whole screen row: the text followed by blanks up to 80 characters.
inline std::string Row80(std::string_view utf8) {
  return std::string(utf8) + Blanks(80 - static_cast<int>(Utf8ToCp437(utf8).size()));
}

// The help rows of the prompts that several tests wait at.
inline const std::string kWarehouseHelp =
    Row80("  Número de almacen que recibe.  1 a 9.  Enter = almacen 1.  ESC para terminar ");
inline const std::string kItemHelp =
    Row80("  Número de insumo.  Enter=no modifica.  F8=consulta  F9=alta insumo.");
inline const std::string kQuantityHelp = Row80("  Cantidad.  Verifique la unidad.  ESC para regresar.");
inline const std::string kCostHelp = Row80("  Costo unitario.  Enter no modifica.  ESC para regresar.");
inline const std::string kVatHelp = Row80("  Iva.  Enter no modifica.  ESC para regresar.");
inline const std::string kClassHelp = Row80("  Subtotal.  ESC para regresar.");

// One answer typed at a prompt and what the screen shows after it.
struct PromptCase {
  const char* typed;  // the keys at the prompt
  std::string cell;   // the screen from (row, col) on, as wide as this text; empty: not looked at
  std::string row23;  // the status row
};

// Each case on a fresh company: `prepare` (when given), a session in
// `build` with the keys of `up_to_prompt`, the case's keys, then the cell at
// (row, col) and the status row.
inline void ExpectAtPrompt(std::string_view build, const std::function<void(HeadlessSession&)>& up_to_prompt,
                           int row, int col, std::initializer_list<PromptCase> cases,
                           const std::function<void(Fixture&)>& prepare = {}) {
  for (const PromptCase& c : cases) {
    SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
    Fixture f;
    if (prepare) prepare(f);
    HeadlessSession s(f.inst);
    up_to_prompt(s);
    s.Type(c.typed);
    ASSERT_TRUE(s.Start(build));
    if (!c.cell.empty()) {
      EXPECT_EQ(s.Text(row, col, static_cast<int>(Utf8ToCp437(c.cell).size())), c.cell);
    }
    EXPECT_EQ(s.Row(23), c.row23);
  }
}

// The words of a printed document (lines 43 and 44) as the 120 characters
// of the hand-over record.
inline std::string WordsOfDocument(const std::vector<std::string>& lines) {
  if (lines.size() < 44) return {};
  const std::string& first = lines[42];
  const std::string& second = lines[43];
  if (first.size() < 4 || second.size() < 6) return {};
  return first.substr(4) + second.substr(4, second.size() - 6);
}
// Every program of the system but those at `missing` (given as registered,
// in upper case).
inline ProgramRegistry AllProgramsBut(std::initializer_list<std::string_view> missing) {
  const ProgramRegistry& all = AllPrograms();
  ProgramRegistry registry;
  for (const std::string& path : all.Paths()) {
    if (std::find(missing.begin(), missing.end(), path) == missing.end()) registry.Register(path, *all.Find(path));
  }
  return registry;
}

}  // namespace compras::capture_test

#endif  // COMPRAS_TESTKIT_CAPTURE_TEST_SUPPORT_H_
