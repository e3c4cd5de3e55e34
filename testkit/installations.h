// Installations for tests, made by the same code as `compras instalar` and
// `compras demo`, in one line:
//
//   TempInstallation inst;
//   testkit::TestCompany company = testkit::MakeEmptyCompany(inst.dir());
//   company.SetWarehouseName(1, "ALMACEN GENERAL");
//   company.PutItem({.code = "1010002", .name = "TORNILLO", .price = 1.5});
//   int supplier = company.AddSupplier("FERRETERA DEL BAJIO");
//   company.AddDocument({.invoice_number = "A-17", .date = "240315", .supplier = supplier,
//                        .lines = {{"1010002", 10, 1.5}}, .vat = 2.40});
//   company.UpdateCompany([](CompanyRecord& r) { r.exchange_rate.set(17.5); });
//   HeadlessSession s(inst);
//
// The small company of the tests: "EMPRESA DE PRUEBA", system password
// "1234", working date "240315" (period "2403"), item dimensions 3 x 20,
// 2 x 10 and 2 x 10 (100 slots), 20 supplier numbers, 50 document numbers,
// blank names (no warehouse, category, subcategory or selection) and no
// program passwords: what `compras instalar` makes, only smaller.
#ifndef COMPRAS_TESTKIT_INSTALLATIONS_H_
#define COMPRAS_TESTKIT_INSTALLATIONS_H_

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "install/company_files.h"
#include "install/demo_company.h"
#include "install/installer.h"
#include "platform/settings.h"

namespace compras::testkit {

// The options of the small company (change any of them before installing).
InstallOptions SmallCompanyOptions();

// An installed company and the builder over its files.
class TestCompany : public CompanyFiles {
 public:
  TestCompany(Installation installation, const Settings& settings);

  const Installation& installation() const { return installation_; }
  const InstallOptions& options() const { return installation_.options; }
  const std::string& system_password() const { return installation_.options.system_password; }
  // The demo's group titles, items and suppliers (empty for an empty company).
  const DemoContents& demo() const { return demo_; }
  void set_demo(DemoContents demo) { demo_ = std::move(demo); }

 private:
  Installation installation_;
  DemoContents demo_;
};

// Stock movements for the tests of their readers (CompanyFiles::AddMovement).
using MovementFields = compras::MovementFields;
inline std::uint64_t AddMovement(CompanyFiles& company, const MovementFields& movement) {
  return company.AddMovement(movement);
}

// The record files of a company by DOS name, with their record lengths:
// the nine data files, the files derived from the item file's name and the
// configuration files.
std::vector<std::pair<std::string, std::size_t>> CompanyRecordFiles(const CompanyFiles& company);

// The names of the company's record files whose length is not a whole
// number of their records, each followed by a blank; empty when every file
// holds whole records. A file that is not there counts as whole.
std::string FilesWithPartRecords(const CompanyFiles& company);

// An empty company (every slot free) in `dir`, which must not hold an
// installation yet. `settings` are those the test's sessions use.
TestCompany MakeEmptyCompany(const std::filesystem::path& dir, InstallOptions options = SmallCompanyOptions(),
                             const Settings& settings = {});

// The demo company of `compras demo`, with the system password "1234" and
// the working date of COMPRAS_FECHA in `settings`, or "240315".
TestCompany MakeDemoCompany(const std::filesystem::path& dir, const Settings& settings = {});

}  // namespace compras::testkit

#endif  // COMPRAS_TESTKIT_INSTALLATIONS_H_
