// Entries made in runs and sent in order: the lines and rows the same bytes
// as made and sent one by one, at one part and at several, in runs that cut
// the pages; entries that send nothing; a failed make or write leaves whole
// runs behind it and ends every part.
#include "reports/made_runs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "common/print_lines.h"
#include "reports/report_fixture_test.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

// Entry k: a line and a row of lengths that vary; with `unlisted`, every
// fourth entry makes neither.
void MakeEntry(std::size_t k, PrintLine* line, CsvRows& rows, bool unlisted) {
  if (unlisted && k % 4 == 3) return;
  if (line != nullptr) line->Text(std::string(k % 7, static_cast<char>('a' + k % 26))).At(10, std::to_string(k));
  rows.Single(static_cast<double>(k)).Text(std::string(k % 5, 'x')).EndRow();
}

// The lines (each with its CR LF) and rows of entries 0 to count - 1 made one by one.
struct OneByOne {
  std::vector<std::string> lines;
  std::string rows;
};
OneByOne MadeOneByOne(std::size_t count, bool unlisted) {
  OneByOne made;
  for (std::size_t k = 0; k < count; ++k) {
    PrintLine line;
    CsvRows rows;
    MakeEntry(k, &line, rows, unlisted);
    made.lines.push_back(unlisted && k % 4 == 3 ? "" : std::string(line.bytes()) + "\r\n");
    made.rows += rows.bytes();
  }
  return made;
}

// How the runs are cut: parts, and the window that with one run a part in
// it gives runs of window / parts entries.
struct Cut {
  int parts;
  std::size_t window;
};
constexpr Cut kCuts[] = {{1, 1u << 15}, {1, 3}, {3, 9}, {7, 35}, {4, 4}};

RunsOptions OptionsOf(const Cut& cut) { return {.parts = cut.parts, .window = cut.window, .runs_per_part = 1}; }

TEST(SendRunsInTurnTest, EveryCutSendsTheRunsInOrderOnTheCallersThreadWithTheLinesAndRowsOneByOne) {
  for (const bool unlisted : {false, true}) {
    for (const std::size_t count : {1u, 10u, 500u}) {
      const OneByOne alone = MadeOneByOne(count, unlisted);
      std::vector<MadeRun> rooms;  // kept from cut to cut, as a report keeps them
      for (const Cut& cut : kCuts) {
        SCOPED_TRACE(testing::Message() << count << " entries, " << cut.parts << " parts, window " << cut.window
                                        << (unlisted ? ", unlisted" : ""));
        RunsOptions options = OptionsOf(cut);
        options.empty_lines_unsent = unlisted;
        std::vector<std::string> lines(count, "?");
        std::string rows;
        std::size_t next = 0;
        const std::thread::id caller = std::this_thread::get_id();
        SendRunsInTurn(
            count, rooms, options,
            [unlisted](std::size_t k, PrintLine* line, CsvRows& r) { MakeEntry(k, line, r, unlisted); },
            [&](const MadeRun& run) {
              EXPECT_EQ(std::this_thread::get_id(), caller);
              ASSERT_EQ(run.first, next);
              ASSERT_GT(run.end, run.first);
              next = run.end;
              // The run's lines are its entries' lines one after the other.
              EXPECT_EQ(run.Lines(0, run.count()), run.lines);
              for (std::size_t k = 0; k < run.count(); ++k) lines[run.first + k] = run.Lines(k, k + 1);
              for (std::size_t k = 0; k < run.count(); ++k) {
                // The bound holds for each line (the printer takes them on that promise).
                EXPECT_LE(static_cast<int>(lines[run.first + k].size()), run.widest + 2);
              }
            },
            [&](std::string_view r) { rows += r; });
        EXPECT_EQ(next, count);
        EXPECT_EQ(lines, alone.lines);
        EXPECT_EQ(rows, alone.rows);
      }
    }
  }
}

TEST(SendRunsInTurnTest, AFileAloneMakesNoLinesAndWritesEveryRow) {
  std::vector<MadeRun> rooms;
  std::string rows;
  SendRunsInTurn(
      40, rooms, {.parts = 3, .window = 9, .runs_per_part = 1, .printing = false},
      [](std::size_t k, PrintLine* line, CsvRows& r) {
        EXPECT_EQ(line, nullptr);
        MakeEntry(k, line, r, false);
      },
      [](const MadeRun& run) { EXPECT_EQ(run.lines, ""); }, [&](std::string_view r) { rows += r; });
  EXPECT_EQ(rows, MadeOneByOne(40, false).rows);
}

TEST(SendRunsInTurnTest, RunsThatCutPagesPrintTheSameJobAsOneLineAfterItsPageBreakAtATime) {
  constexpr std::size_t kEntries = 130;  // three pages of 51
  auto body = [](bool in_runs, const Cut& cut) {
    return [in_runs, cut](SystemProgram& p) {
      PageHeadingForm heading;
      heading.title = "PRUEBA";
      heading.box = {"+--+", "|AB|", "+--+"};
      ReportPages pages(p, std::move(heading), true);
      if (in_runs) {
        std::vector<MadeRun> rooms;
        SendRunsInTurn(
            kEntries, rooms, OptionsOf(cut),
            [](std::size_t k, PrintLine* line, CsvRows& r) { MakeEntry(k, line, r, false); },
            [&](const MadeRun& run) { SendLinesByPage(pages, run); }, [](std::string_view) {});
      } else {
        for (std::size_t k = 0; k < kEntries; ++k) {
          PrintLine line;
          CsvRows rows;
          MakeEntry(k, &line, rows, false);
          pages.PageBreak();
          pages.Send(line);
        }
      }
      pages.EndJob();
    };
  };
  testkit::TempInstallation inst;
  auto job = [&inst](const std::function<void(SystemProgram&)>& run) {
    test::ProbeProgram::body = run;
    testkit::HeadlessSession s(inst, {}, &test::ProbeRegistry());
    EXPECT_TRUE(s.Start("PROBE"));
    const std::vector<std::string> jobs = s.PrintJobs();
    return jobs.size() == 1 ? jobs[0] : std::string();
  };
  const std::string alone = job(body(false, kCuts[0]));
  ASSERT_EQ(PrintedPages(alone).size(), 3u);
  for (const Cut& cut : kCuts) {
    SCOPED_TRACE(testing::Message() << cut.parts << " parts, window " << cut.window);
    EXPECT_EQ(job(body(true, cut)), alone);
  }
}

// A make that fails at entry 57, or the write of the row of entry 200:
// the failure is thrown once the parts have ended, the lines sent are
// those of whole runs before the failed one, and the rows written those of
// whole runs among them.
TEST(SendRunsInTurnTest, AFailedMakeOrWriteLeavesWholeRunsAndEndsEveryPart) {
  constexpr std::size_t kEntries = 400;
  const OneByOne alone = MadeOneByOne(kEntries, false);
  for (const bool make_fails : {true, false}) {
    for (const Cut& cut : kCuts) {
      SCOPED_TRACE(testing::Message() << (make_fails ? "make" : "write") << " fails, " << cut.parts
                                      << " parts, window " << cut.window);
      std::vector<MadeRun> rooms;
      std::vector<std::string> lines;
      std::vector<std::size_t> run_ends = {0};
      std::string rows;
      std::size_t written = 0;  // rows handed to be written
      EXPECT_THROW(SendRunsInTurn(
                       kEntries, rooms, OptionsOf(cut),
                       [make_fails](std::size_t k, PrintLine* line, CsvRows& r) {
                         if (make_fails && k == 57) throw std::runtime_error("make");
                         MakeEntry(k, line, r, false);
                       },
                       [&](const MadeRun& run) {
                         for (std::size_t k = 0; k < run.count(); ++k) lines.emplace_back(run.Lines(k, k + 1));
                         run_ends.push_back(run.end);
                       },
                       [&](std::string_view r) {
                         written += static_cast<std::size_t>(std::count(r.begin(), r.end(), '\n'));
                         if (!make_fails && written > 200) throw std::runtime_error("write");
                         rows += r;
                       }),
                   std::runtime_error);
      if (make_fails) {
        EXPECT_LE(lines.size(), 57u);
      }
      EXPECT_EQ(lines, std::vector<std::string>(alone.lines.begin(), alone.lines.begin() + lines.size()));
      // The rows are those of the first runs sent, whole.
      EXPECT_EQ(rows, alone.rows.substr(0, rows.size()));
      std::size_t rows_of_runs = 0;
      for (std::size_t k = 0; k < rows.size(); ++k) rows_of_runs += rows[k] == '\n';
      EXPECT_LE(rows_of_runs, lines.size());
      EXPECT_LE(rows_of_runs, 200u);
      EXPECT_NE(std::find(run_ends.begin(), run_ends.end(), rows_of_runs), run_ends.end());
    }
  }
}

}  // namespace
}  // namespace compras
