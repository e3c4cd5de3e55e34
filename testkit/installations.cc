/*
 * Installs companies for tests in a directory the caller names and lists the record files such a
 * company has. Both makers pass their options through InstallCompany and wrap the Installation it
 * returns in a TestCompany, which works on the files in that directory; the demo maker then fills
 * them through the same object. CompanyRecordFiles pairs file names with record lengths, and
 * FilesWithPartRecords checks the sizes on disk against that list.
 */
#include "testkit/installations.h"

#include <utility>

#include "common/file_names.h"
#include "common/file_set.h"

namespace compras::testkit {

InstallOptions SmallCompanyOptions() {
  InstallOptions o;
  o.company_name = "EMPRESA DE PRUEBA";
  o.system_password = "1234";
  o.work_date = "240315";
  o.dims.groups = {0, 3, 2, 2};
  o.dims.items = {0, 20, 10, 10};
  o.supplier_capacity = 20;
  o.document_capacity = 50;
  return o;
}

// The base class is initialized before installation_, so it reads installation.dir before the move
// empties the parameter.
TestCompany::TestCompany(Installation installation, const Settings& settings)
    : CompanyFiles(installation.dir, settings), installation_(std::move(installation)) {}

TestCompany MakeEmptyCompany(const std::filesystem::path& dir, InstallOptions options, const Settings& settings) {
  return TestCompany(InstallCompany(dir, std::move(options), settings), settings);
}

TestCompany MakeDemoCompany(const std::filesystem::path& dir, const Settings& settings) {
  InstallOptions options = DemoInstallOptions("1234");
  options.work_date = settings.Get("COMPRAS_FECHA").value_or("240315");
  TestCompany demo(InstallCompany(dir, std::move(options), settings), settings);
  demo.set_demo(FillDemoCompany(demo));
  return demo;
}

std::vector<std::pair<std::string, std::size_t>> CompanyRecordFiles(const CompanyFiles& company) {
  std::vector<std::pair<std::string, std::size_t>> files;
  const auto& names = company.data_file_names();
  // Pairing is by position: name i takes the length of table entry i, so both must keep one order.
  for (std::size_t i = 0; i < names.size(); ++i) files.emplace_back(names[i], kSystemDataFiles[i].record_length);
  const DataFileName derived(names[0]);
  files.emplace_back(derived.ItemFileName(), kItemFile.record_length);
  files.emplace_back(derived.TitleFileName(), kTitleFile.record_length);
  files.emplace_back(derived.DocumentTaxFileName(), kDocumentTaxFile.record_length);
  files.emplace_back(derived.KardexFileName(), kKardexFile.record_length);
  files.emplace_back(derived.SpecialTaxRateFileName(), kSpecialTaxRateFile.record_length);
  files.emplace_back(derived.SupplierDirectoryFileName(), kSupplierDirectoryFile.record_length);
  files.emplace_back(derived.PayablesTransferFileName(), kPayablesTransferFile.record_length);
  files.emplace_back(std::string(kSignOnFileName), kSignOnFile.record_length);
  files.emplace_back(std::string(kSystemParametersFileName), kSystemParametersFile.record_length);
  files.emplace_back(std::string(kDataFileNamesFileName), kDataFileNamesFile.record_length);
  return files;
}

std::string FilesWithPartRecords(const CompanyFiles& company) {
  std::string part;
  for (const auto& [name, length] : CompanyRecordFiles(company)) {
    const std::filesystem::path path = company.files().Resolve(name);
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // A file whose size cannot be read is skipped. With 128-byte records, 300 bytes leave 44 and
    // are reported; 256 bytes or an empty file pass.
    if (!ec && size % length != 0) part += name + " ";
  }
  return part;
}

}  // namespace compras::testkit
