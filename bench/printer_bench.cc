// The line printer alone, as a long report drives it: 20,000 lines of 132
// print positions, each sent with its CR LF in one send, a mode code at the
// start of each page and a form feed every 60 lines, the rules in code page
// 437 box characters.
//
//   BM_PrintJob/0  to /dev/null: the printer's own work (line widths,
//                  buffering, deliveries)
//   BM_PrintJob/1  to the default directory IMPRESOR of a temporary
//                  installation: the job file, and whatever else a job in a
//                  directory writes beside it
//   BM_PrintJobByPages/0, /1  the same job sent a page at a time, as the
//                  reports send the lines they made beforehand
//   BM_LongPrintJobByPages  a job of 650,000 lines (87 MB, as a year of
//                  purchases by item in detail prints) to IMPRESOR, a page
//                  at a time, in real time: the job file and its readable
//                  form written side by side, each a new file
//   BM_ReadableForm  the readable form of that job made in memory, a
//                  page at a time as the printer's writer makes it
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/printer.h"
#include "platform/settings.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

constexpr int kLines = 20000;

std::string ReportPage();

std::vector<std::string> ReportLines() {
  std::vector<std::string> lines;
  for (int i = 0; i < 60; ++i) {
    std::string line;
    if (i % 10 == 0) {
      line = std::string(132, '\xcd');  // a rule
    } else {
      line = "  " + std::to_string(1010000 + i) + "  TORNILLO DE ACERO GALVANIZADO  PZA";
      while (line.size() < 132) line += "     1,234.50";
      line.resize(132);
    }
    lines.push_back(line);
  }
  return lines;
}

// A page of those lines: a mode code first and a form feed last.
std::string ReportPage() {
  std::string page = "\x1b!\x04";
  for (const std::string& line : ReportLines()) page.append(line).append("\r\n");
  page += "\f";
  return page;
}

// The job of `job_lines` lines, sent line by line or a page at a time.
void RunPrintJob(benchmark::State& state, bool by_pages, int job_lines = kLines) {
  const std::vector<std::string> lines = ReportLines();
  const std::string page = ReportPage();
  testkit::TempInstallation inst;
  Settings settings;
  if (state.range(0) == 0) settings.Set("COMPRAS_IMPRESORA", "/dev/null");
  std::size_t bytes = 0;
  for (auto _ : state) {
    Printer printer(inst.dir(), settings);
    for (int i = 0; i < job_lines; ++i) {
      if (by_pages) {
        if (i % 60 == 0) printer.Send(page);
      } else {
        if (i % 60 == 0) printer.Send("\x1b!\x04");
        printer.Send(lines[static_cast<std::size_t>(i % 60)], "\r\n");
        if (i % 60 == 59) printer.Send("\f");
      }
      bytes += 134;
    }
    printer.Close();
    state.PauseTiming();
    std::error_code ec;
    std::filesystem::remove_all(inst.dir() / "IMPRESOR", ec);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void BM_PrintJob(benchmark::State& state) { RunPrintJob(state, false); }
void BM_PrintJobByPages(benchmark::State& state) { RunPrintJob(state, true); }
void BM_LongPrintJobByPages(benchmark::State& state) { RunPrintJob(state, true, 650000); }

void BM_ReadableForm(benchmark::State& state) {
  const std::string page = ReportPage();
  constexpr int kPages = 650000 / 60;
  std::string out(ReadablePrintout::MaxSize(page.size()) * 128, '\0');
  for (auto _ : state) {
    ReadablePrintout readable;
    // Blocks of about a megabyte, each converted into the same room.
    for (int i = 0; i < kPages; i += 128) {
      char* at = out.data();
      for (int k = 0; k < 128; ++k) at = readable.Add(page, at);
      benchmark::DoNotOptimize(at);
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kPages / 128 * 128 *
                          static_cast<std::int64_t>(page.size()));
}

BENCHMARK(BM_PrintJob)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintJobByPages)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongPrintJobByPages)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadableForm)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace compras

BENCHMARK_MAIN();
