// The page frame of the reports: the heading, 51 counted lines a page, the
// form feed between pages and none before the first, the fill of the last
// page, and nothing at all sent when the run only writes its file.
#include "reports/page_frame.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/print_lines.h"
#include "platform/cp437.h"
#include "reports/report_fixture_test.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

ReportSelection Selection() {
  ReportSelection s;
  s.warehouse = 1;
  // The trailing blanks are printed too: they make the name 20 characters long, which the heading
  // test's spacing counts on.
  s.warehouse_name = "ALMACEN GENERAL     ";
  s.selection = 3;
  s.date_from_text = "01-Ene-24";
  s.date_to_text = "15-Mar-24";
  return s;
}

PageHeadingForm Heading(const ReportSelection& s) {
  PageHeadingForm h;
  h.title = "COMPRAS POR INSUMO";
  // The callback keeps a reference to the selection, so the selection must outlive the form. The
  // tests hold it in a local declared before the run, not in a temporary.
  h.line6 = [&s](PrintLine& line) { ModelHeadingLine6(line, s); };
  h.box = {"+--+", "|AB|", "+--+"};
  return h;
}

class PageFrameTest : public ::testing::Test {
 protected:
  // Runs `body` in a program and returns the print jobs it sent.
  std::vector<std::string> Jobs(const std::function<void(SystemProgram&)>& body) {
    // Set before Start, which runs the program that calls it. The sign-on values are filled in
    // first because the heading reads them for its date and company name. Each call of Jobs
    // replaces the body of the one before.
    test::ProbeProgram::body = [&](SystemProgram& p) {
      p.sign_on.company_name = "EMPRESA DE PRUEBA";
      p.sign_on.work_day = "15";
      p.sign_on.work_month = "Mar";
      p.sign_on.work_year = "2024";
      body(p);
    };
    testkit::HeadlessSession s(inst_, {}, &test::ProbeRegistry());
    // An ASSERT macro returns without a value, which a function returning a vector does not allow;
    // hence EXPECT.
    EXPECT_TRUE(s.Start("PROBE"));
    return s.PrintJobs();
  }
  testkit::TempInstallation inst_;
};

TEST_F(PageFrameTest, TheHeadingHasItsNineLinesWithTheirModes) {
  const ReportSelection sel = Selection();
  std::vector<std::string> jobs = Jobs([&](SystemProgram& p) {
    ReportPages pages(p, Heading(sel), true);
    pages.PageBreak();
    pages.EndJob();
  });
  ASSERT_EQ(jobs.size(), 1u);
  const std::string rule(79, static_cast<char>(0xCD));
  const std::string esc = "\x1b!";
  EXPECT_EQ(jobs[0], esc + '\x08' + " \r\n" +                                   //
                         rule + esc + '\x00' + " \r\n" +                          //
                         " FECHA: 15-Mar-2024" + std::string(51, ' ') + "HOJA:   1\r\n" +
                         esc + "(" + std::string(10, ' ') + "COMPRAS POR INSUMO\r\n" +  //
                         esc + '\x00' + std::string(30, ' ') + "EMPRESA DE PRUEBA\r\n" +
                         " SISTEMA DE COMPRAS" + esc + '\x04' + std::string(17, ' ') +
                         "ALMACEN: 1 ALMACEN GENERAL     " + std::string(9, ' ') + "S: 3" +
                         std::string(13, ' ') + "del: 01-Ene-24 al 15-Mar-24\r\n" +  //
                         esc + '\x04' + "+--+\r\n" +                                  //
                         "|AB|\r\n" +                                                  //
                         "+--+\r\n");
}

TEST_F(PageFrameTest, FiftyOneCountedLinesAPageAndAFormFeedOnlyBetweenPages) {
  const ReportSelection sel = Selection();
  int counter_after_first = 0;
  std::vector<std::string> jobs = Jobs([&](SystemProgram& p) {
    ReportPages pages(p, Heading(sel), true);
    EXPECT_EQ(pages.page(), 0);
    // The counter stands at a full page before anything is printed, while the page number is still
    // 0.
    EXPECT_EQ(pages.line_counter(), 51);
    // 53 lines are two more than a page holds, so the run ends on page 2 with the counter at 2.
    for (int i = 1; i <= 53; ++i) {
      pages.PageBreak();
      if (i == 1) counter_after_first = pages.line_counter();
      pages.Send("linea " + std::to_string(i));
    }
    EXPECT_EQ(pages.page(), 2);
    EXPECT_EQ(pages.line_counter(), 2);
    pages.EndJob();
  });
  EXPECT_EQ(counter_after_first, 1);
  ASSERT_EQ(jobs.size(), 1u);
  std::vector<PrintedPage> pages = PrintedPages(jobs[0]);
  ASSERT_EQ(pages.size(), 2u);
  ASSERT_EQ(pages[0].lines.size(), 9u + 51u);  // no form feed before the first heading
  EXPECT_EQ(pages[0].lines[9], "linea 1");
  EXPECT_EQ(pages[0].lines.back(), "linea 51");
  // The form feed is a line of its own; the heading follows it.
  ASSERT_EQ(pages[1].lines.size(), 1u + 9u + 2u);
  // The form feed's own line shifts the second heading down by one: the date and page number stand
  // at index 3, not 2.
  EXPECT_EQ(pages[1].lines[0], "");
  EXPECT_EQ(Cp437ToUtf8(pages[1].lines[3]).substr(0, 8), " FECHA: ");
  EXPECT_NE(pages[1].lines[3].find("HOJA:   2"), std::string::npos);
  EXPECT_EQ(pages[1].lines.back(), "linea 53");
}

TEST_F(PageFrameTest, TheLastPageIsFilledTo57LinesOnPageOneAnd56Later) {
  const ReportSelection sel = Selection();
  struct Case {
    int body_lines;
    int extra;  // lines added to the counter without a page break
    std::size_t fill;
  };
  // The fill is the base minus the counter: 57 - 1 = 56, 57 - 12 = 45, 57 - 57 = 0, and 57 - 58 is
  // negative, so nothing is added. With 60 lines the last page is the second and its counter is 9,
  // which gives 56 - 9 = 47.
  for (const Case& c : {Case{1, 0, 56}, Case{10, 2, 45}, Case{51, 6, 0}, Case{51, 7, 0}, Case{60, 0, 47}}) {
    std::size_t printed_lines = 0;
    std::vector<std::string> jobs = Jobs([&](SystemProgram& p) {
      ReportPages pages(p, Heading(sel), true);
      for (int i = 0; i < c.body_lines; ++i) {
        pages.PageBreak();
        pages.Send("x");
      }
      pages.AddLines(c.extra);
      pages.FillLastPage();
      pages.EndJob();
    });
    ASSERT_EQ(jobs.size(), 1u);
    std::vector<PrintedPage> pages = PrintedPages(jobs[0]);
    printed_lines = pages.back().lines.size();
    // For 60 body lines the second page holds the form feed's line, 9 heading lines and 9 body
    // lines, 19 before the fill.
    const std::size_t on_last_page = c.body_lines > 51 ? 1 + 9 + static_cast<std::size_t>(c.body_lines - 51)
                                                       : 9 + static_cast<std::size_t>(c.body_lines);
    EXPECT_EQ(printed_lines, on_last_page + c.fill) << c.body_lines << " + " << c.extra;
  }
}

TEST_F(PageFrameTest, ALineEndedByTheFillTakesItsFirstLineOrEndsAtOnceWithoutFill) {
  const ReportSelection sel = Selection();
  struct Case {
    int body_lines;
    int extra;
    std::size_t after_body;  // the closing line and the fill after it
  };
  // The first case has a fill of 47, so TOTAL and 46 empty lines follow the body. The second has a
  // fill of exactly 1, which TOTAL uses up. The last two have none left (0 and -3), yet TOTAL is
  // still printed.
  for (const Case& c : {Case{10, 0, 47}, Case{51, 5, 1}, Case{51, 6, 1}, Case{51, 9, 1}}) {
    std::vector<std::string> jobs = Jobs([&](SystemProgram& p) {
      ReportPages pages(p, Heading(sel), true);
      for (int i = 0; i < c.body_lines; ++i) {
        pages.PageBreak();
        pages.Send("x");
      }
      pages.AddLines(c.extra);
      pages.SendEndedByFill(PrintLine("TOTAL"));
      pages.FillLastPage();
      pages.EndJob();
    });
    ASSERT_EQ(jobs.size(), 1u);
    // Copied into a vector of its own, since the pages it comes from are gone at the end of the
    // statement.
    const std::vector<std::string> lines = PrintedPages(jobs[0]).back().lines;
    ASSERT_EQ(lines.size(), 9u + static_cast<std::size_t>(c.body_lines) + c.after_body) << c.body_lines;
    EXPECT_EQ(lines[9 + static_cast<std::size_t>(c.body_lines)], "TOTAL");
    EXPECT_EQ(jobs[0].substr(jobs[0].size() - 2), "\r\n");
  }
}

TEST_F(PageFrameTest, ForcingANewPageStartsOneAtTheNextCountedLine) {
  const ReportSelection sel = Selection();
  std::vector<std::string> jobs = Jobs([&](SystemProgram& p) {
    ReportPages pages(p, Heading(sel), true);
    pages.PageBreak();
    // Sets the counter to 55, past the 51 lines of a page, so the second call opens page 2 after a
    // single body line.
    pages.ForceNewPage();
    pages.PageBreak();
    EXPECT_EQ(pages.page(), 2);
    EXPECT_EQ(pages.line_counter(), 1);
    pages.EndJob();
  });
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(PrintedPages(jobs[0]).size(), 2u);
}

TEST_F(PageFrameTest, OnlyTheFileSendsNothingAndOpensNoJobButCountsTheSame) {
  const ReportSelection sel = Selection();
  std::vector<std::string> jobs = Jobs([&](SystemProgram& p) {
    ReportPages pages(p, Heading(sel), false);
    for (int i = 0; i < 60; ++i) {
      pages.PageBreak();
      pages.Send("x");
      pages.EmptyLine();
    }
    EXPECT_EQ(pages.page(), 2);
    // 60 - 51 = 9: the empty lines sent in the loop do not count, for only PageBreak moves the
    // counter here.
    EXPECT_EQ(pages.line_counter(), 9);
    pages.FillLastPage();
    pages.EndJob();
    EXPECT_FALSE(p.ws().printer().job_open());
  });
  EXPECT_TRUE(jobs.empty());
}

TEST_F(PageFrameTest, LinesOfKnownWidthsAreSentAsTheyAreAndALinePastTheWidthIsStillBroken) {
  const std::string long_text(160, 'L');
  bool made_when_not_printing = false;
  std::vector<std::string> jobs = Jobs([&](SystemProgram& p) {
    // Default forms are enough because no page is begun in this test, so no heading goes out in
    // front of the lines.
    ReportPages quiet(p, PageHeadingForm(), false);
    quiet.SendLines("x\r\n", 1);
    quiet.MakeLines([&](std::string&) {
      made_when_not_printing = true;
      return 0;
    });
    ReportPages pages(p, PageHeadingForm(), true);
    PrintLine line;
    line.Mode(kPrintModeCondensed).At(5, "UNO");
    pages.Send(line);
    pages.Send(PrintLine(long_text));
    pages.Send(long_text);
    // One bound covers both lines, so it must be that of the longer one.
    pages.SendLines("DOS\r\n" + long_text + "\r\n", 160);
    pages.MakeLines([&](std::string& out) {
      out += "TRES\r\n";
      return 4;
    });
    pages.EndJob();
  });
  EXPECT_FALSE(made_when_not_printing);
  ASSERT_EQ(jobs.size(), 1u);
  // 160 characters break after 150 and leave 10. The same break is expected from a PrintLine, from
  // plain text and from lines sent with a bound.
  const std::string broken = std::string(150, 'L') + "\r\n" + std::string(10, 'L') + "\r\n";
  EXPECT_EQ(jobs[0], "\x1b!\x04   UNO\r\n" + broken + broken + "DOS\r\n" + broken + "TRES\r\n");
}

TEST_F(PageFrameTest, FinishingARunThatReportedNothingShowsNoClosingMessage) {
  const ReportSelection sel = Selection();
  std::string row23;
  std::vector<std::string> jobs = Jobs([&](SystemProgram& p) {
    ShowReportRunStarted(p);
    ReportPages pages(p, Heading(sel), true);
    // Nothing was marked as reported and the default DoneMessage applies, so neither the fill nor
    // the closing message is reached.
    FinishReportPrinting(p, pages, nullptr);
    row23 = Cp437ToUtf8(p.screen().RowText(23));
  });
  EXPECT_TRUE(jobs.empty());
  // 48 counts bytes: the text has 47 characters and its "á" takes two bytes in UTF-8.
  EXPECT_EQ(row23.substr(0, 48), " Está imprimiendo, Favor de esperar...  P=parar");
}

}  // namespace
}  // namespace compras
