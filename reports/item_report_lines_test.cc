// The item reports' lines made in runs after the walk: L23COM, L24COM and
// L12COM print and write the same bytes whatever the parts and the runs,
// over several pages and item groups, runs cutting the pages and the
// groups, L12COM's unlisted items among them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "common/print_lines.h"
#include "reports/annual_purchases_by_item.h"
#include "reports/cost_changes.h"
#include "reports/purchases_by_item_summary.h"
#include "reports/report_fixture_test.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

using testkit::HeadlessSession;

// A report whose lines are made in `Parts` parts, in windows of `Window`
// items (runs of about Window / (2 Parts) items).
template <class Report, int Parts, std::size_t Window>
class MadeInRuns : public Report {
 public:
  explicit MadeInRuns(Workstation& ws) : Report(ws) { this->line_making_ = {Parts, Window}; }
};

// 147 items of three groups, each bought twice; every seventh at the same
// cost twice (L12COM does not list it), every fifth once more in February.
void AddManyItems(test::ReportFixture& f) {
  f.AddTitleItems();
  std::vector<DocumentLine> first, last, february;
  for (int group = 1; group <= 3; ++group) {
    for (int n = 2; n <= 50; ++n) {
      const std::string code = "10" + std::to_string(group) + "00" + (n < 10 ? "0" : "") + std::to_string(n);
      f.company.PutItem({.code = code, .name = "ARTICULO " + code, .purchase_unit = "PZA"});
      const double cost = 2 + n % 5;
      first.push_back({code, 1.0 + n % 3, cost});
      last.push_back({code, 2, n % 7 == 0 ? cost : cost + 0.25 * group});
      if (n % 5 == 0) february.push_back({code, 3, 4.5});
    }
  }
  for (const auto& [date, lines] : {std::pair{"240110", first}, std::pair{"240111", last}, std::pair{"240205", february}}) {
    for (std::size_t i = 0; i < lines.size(); i += 24) {
      f.AddPurchase({.invoice_number = "F", .date = date, .supplier = f.supplier_a,
                     .lines = std::vector<DocumentLine>(lines.begin() + static_cast<long>(i),
                                                        lines.begin() + static_cast<long>(std::min(i + 24, lines.size())))});
    }
  }
}

struct ReportCase {
  std::string_view code;          // of the spreadsheet file
  std::vector<std::string> programs;  // the first in one part, in one run
  std::string keys;               // up to the spreadsheet choice
  std::vector<std::string> choices;   // "" for none
};

TEST(ItemReportLinesTest, EveryPartCountAndRunSizePrintsAndWritesTheSameBytes) {
  InstallOptions options = testkit::SmallCompanyOptions();
  options.dims.items = {0, 60, 10, 10};
  test::ReportFixture f(options);
  AddManyItems(f);
  ProgramRegistry registry;
  registry.Register("L23-1-ALL", FactoryOf<MadeInRuns<PurchasesByItemSummary, 1, 1 << 15>>());
  registry.Register("L23-1-6", FactoryOf<MadeInRuns<PurchasesByItemSummary, 1, 6>>());
  registry.Register("L23-3-42", FactoryOf<MadeInRuns<PurchasesByItemSummary, 3, 42>>());
  registry.Register("L23-5-10", FactoryOf<MadeInRuns<PurchasesByItemSummary, 5, 10>>());
  registry.Register("L24-1-ALL", FactoryOf<MadeInRuns<AnnualPurchasesByItem, 1, 1 << 15>>());
  registry.Register("L24-2-8", FactoryOf<MadeInRuns<AnnualPurchasesByItem, 2, 8>>());
  registry.Register("L24-7-50", FactoryOf<MadeInRuns<AnnualPurchasesByItem, 7, 50>>());
  registry.Register("L12-1-ALL", FactoryOf<MadeInRuns<CostChanges, 1, 1 << 15>>());
  registry.Register("L12-1-4", FactoryOf<MadeInRuns<CostChanges, 1, 4>>());
  registry.Register("L12-3-30", FactoryOf<MadeInRuns<CostChanges, 3, 30>>());
  registry.Register("L12-6-12", FactoryOf<MadeInRuns<CostChanges, 6, 12>>());
  const std::string seven_enters(7, '\r');
  const std::vector<ReportCase> cases = {
      {"CIR", {"L23-1-ALL", "L23-1-6", "L23-3-42", "L23-5-10"}, seven_enters, {"\r", "1"}},
      {"CIA", {"L24-1-ALL", "L24-2-8", "L24-7-50"}, seven_enters, {"\r", "1"}},
      {"CAM", {"L12-1-ALL", "L12-1-4", "L12-3-30", "L12-6-12"}, std::string(6, '\r'), {""}},
  };
  for (const ReportCase& c : cases) {
    for (const std::string& choice : c.choices) {
      std::string job_in_one, csv_in_one;
      for (const std::string& program : c.programs) {
        SCOPED_TRACE(program + (choice == "1" ? " only the file" : ""));
        HeadlessSession s(f.inst, test::TodaySettings(), &registry);
        s.Type(c.keys + choice + "1");
        ASSERT_TRUE(s.Start(program));
        const std::vector<std::string> jobs = s.PrintJobs();
        const std::string job = jobs.empty() ? "" : jobs[0];
        const std::string csv = s.FileBytes(f.CsvName(c.code));
        if (program == c.programs[0]) {
          if (choice == "1") {
            EXPECT_TRUE(jobs.empty());
          } else {
            ASSERT_EQ(jobs.size(), 1u);
            EXPECT_GE(PrintedPages(job).size(), 3u);
          }
          EXPECT_GT(csv.size(), 147u * 40);
          job_in_one = job;
          csv_in_one = csv;
        }
        EXPECT_EQ(jobs.size(), choice == "1" ? 0u : 1u);
        EXPECT_EQ(job, job_in_one);
        EXPECT_EQ(csv, csv_in_one);
      }
    }
  }
}

}  // namespace
}  // namespace compras
