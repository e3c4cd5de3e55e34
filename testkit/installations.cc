#include "testkit/installations.h"

#include <utility>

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

}  // namespace compras::testkit
