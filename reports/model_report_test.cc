// The model-screen reports' shared pieces: the chain's steps and the
// spreadsheet title rows with each report's filler counts.
#include "reports/model_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/error_handler.h"
#include "common/start_up.h"
#include "reports/report_fixture_test.h"

namespace compras {
namespace {

using testkit::HeadlessSession;

// Checks only where each step goes back to: the steps are built but not called, so no question is
// asked and the empty run function is not used.
TEST(ModelReportTest, TheChainEndsAtTheWarehouseAndRestartsAtItemFrom) {
  test::ReportFixture f;
  std::vector<Back> backs;
  test::ProbeProgram::body = [&](SystemProgram& p) {
    ReportScreen s(p);
    // Only the Back values are copied out, since the steps refer to `s`, which ends with this
    // body.
    for (const ChainStep& step : model_screen::Chain(s, 4, [] {})) backs.push_back(step.back);
  };
  HeadlessSession s(f.inst, test::TodaySettings(), &test::ProbeRegistry());
  ASSERT_TRUE(s.Start("PROBE"));
  // Six range steps, then totals, spreadsheet choice and run make 9. This must be an ASSERT,
  // because the lines below index the vector.
  ASSERT_EQ(backs.size(), 9u);
  EXPECT_EQ(backs[0], Back::kEnd);
  EXPECT_EQ(backs[1], Back::kRestart);
  for (std::size_t i = 2; i < backs.size(); ++i) EXPECT_EQ(backs[i], Back::kPrevious) << i;
}

TEST(ModelReportTest, TitleRowsWithTheReportsFillerCounts) {
  struct Case {
    int title_fillers, range_fillers;
  };
  // Each pair keeps the three rows equally wide; for the annual report 1 + 14 = 5 + 10 = 15 cells.
  const Case cases[] = {
      {11, 7},   // purchases by item in summary
      {14, 10},  // annual
  };
  for (const Case& c : cases) {
    // Each case has its own fixture and session, so the file read below is the one this case
    // wrote.
    test::ReportFixture f;
    test::ProbeProgram::body = [&](SystemProgram& p) {
      RunWithErrorHandler(p, [&] {
        StartUp(p, StartUpOptions::Ordinary(0));
        ReportSelection sel;
        sel.date_from_text = "01-Ene-2024";
        sel.date_to_text = "31-Mar-2024";
        sel.warehouse = 2;
        sel.selection = 13;
        SpreadsheetExport csv(p, "CIR");
        model_screen::WriteCsvTitleRows(csv, "COMPRAS POR INSUMO", "EMPRESA", sel, c.title_fillers,
                                        c.range_fillers);
      });
    };
    HeadlessSession s(f.inst, test::TodaySettings(), &test::ProbeRegistry());
    ASSERT_TRUE(s.Start("PROBE"));
    // A filler is a comma and a quoted blank, so fillers(2) gives `," "," "`.
    auto fillers = [](int n) {
      std::string t;
      for (int i = 0; i < n; ++i) t += ",\" \"";
      return t;
    };
    // The whole file is compared, so a fourth row or a lost CR LF fails too. Numbers stand bare,
    // while the empty text still shows as a pair of quotes.
    EXPECT_EQ(s.FileBytes(f.CsvName()), "\"COMPRAS POR INSUMO\"" + fillers(c.title_fillers) + "\r\n" +
                                            "\"EMPRESA\"" + fillers(c.title_fillers) + "\r\n" +
                                            "\"Del 01-Ene-2024 al 31-Mar-2024\",2,\"\",\"SEL\",13" +
                                            fillers(c.range_fillers) + "\r\n");
  }
}

}  // namespace
}  // namespace compras
