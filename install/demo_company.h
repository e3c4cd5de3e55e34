// The demo company: an installation filled for a person to work with at
// once. A hardware and supplies distributor that buys in pesos
// ("COMERCIAL DEMO, S.A. DE C.V.", build "00"): VAT classes of 16, 8 and 0
// percent, an exchange rate of 17.25, the working period of the current
// month; five categories and ten subcategories, twenty selections, three
// warehouses; items of the three types in fourteen groups, each group with
// its title record, with units, costs, opening stock, VAT and special-tax
// classes and selections; thirty suppliers; no program passwords.
//
// The demo is built in two steps so later steps can add to it (registered
// purchases written through the posting routine, for instance): the
// installation with DemoInstallOptions(), then FillDemoCompany().
#ifndef COMPRAS_INSTALL_DEMO_COMPANY_H_
#define COMPRAS_INSTALL_DEMO_COMPANY_H_

#include <filesystem>
#include <string>
#include <vector>

#include "install/company_files.h"
#include "install/installer.h"
#include "platform/settings.h"

namespace compras {

// What the demo holds once filled.
struct DemoContents {
  std::vector<std::string> group_titles;  // codes of the title records
  std::vector<ItemFields> items;            // as written, in code order
  std::vector<int> supplier_numbers;      // 1 to 30
  std::vector<std::string> supplier_names;
};

// The company record, names, dimensions and capacities of the demo.
// `system_password` empty: made up at installation.
InstallOptions DemoInstallOptions(std::string system_password = {});

// Writes the demo's group titles, items and suppliers into an installed
// company (made with DemoInstallOptions). Dates of the last purchases lie in
// the months before the company's working period.
DemoContents FillDemoCompany(CompanyFiles& company);

// Both steps in `dir`, and the history of registered purchases
// (install/demo_history.h).
Installation InstallDemoCompany(const std::filesystem::path& dir, std::string system_password = {},
                                const Settings& settings = {});

}  // namespace compras

#endif  // COMPRAS_INSTALL_DEMO_COMPANY_H_
