// The demo company's history: registered purchases of the months before its
// working period and of the period itself up to the 14th, so that reports
// and queries have something real to show.
//
// Each purchase is registered by the capture's own registering routine
// (PostPurchase), as "R" at the final choice would, on a workstation of the
// installation without a screen: the documents, their tax, the suppliers'
// months, the items' stock entries, costs and dates, and one stock movement
// per item line, each record under its lock. The purchases are made up the
// same way on every run (a fixed sequence, no clock), over the demo's goods
// (services are bought too, now and then), its suppliers and its three
// warehouses, with now and then a freight line without an item.
#ifndef COMPRAS_INSTALL_DEMO_HISTORY_H_
#define COMPRAS_INSTALL_DEMO_HISTORY_H_

#include <filesystem>

#include "install/demo_company.h"
#include "platform/settings.h"

namespace compras {

struct DemoHistory {
  int documents = 0;
  int movements = 0;
  int months = 0;
};

// The months of history before the working period.
inline constexpr int kDemoHistoryMonths = 5;

// Registers the history in the demo installed in `dir` and filled with
// `contents` (FillDemoCompany). `settings` are the workstation settings of
// the installation (the directories of its drives).
DemoHistory AddDemoHistory(const std::filesystem::path& dir, const DemoContents& contents,
                           const Settings& settings = {});

}  // namespace compras

#endif  // COMPRAS_INSTALL_DEMO_HISTORY_H_
