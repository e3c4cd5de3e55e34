// Two workstations reprinting different documents at the same moment: each
// printout carries the words of its own total, since the hand-over with the
// words program ("IMPTXT.ALM") lies in each workstation's own directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/print_lines.h"
#include "common/records/amount_in_words_handover.h"
#include "documents/amount_in_words.h"
#include "testkit/capture_test_support.h"
#include "testkit/document_test_support.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

using namespace document_test;
using testkit::WorkstationProcess;

TEST(ReprintWorkstationsTest, EachWorkstationPrintsTheWordsOfItsOwnTotal) {
  // The reprint prints on "I"; the older reprint on Enter at its continue
  // prompt and "1" in its instructions box, with its words in dollars.
  struct Case {
    std::string_view program;
    std::string print_keys;
    bool dollars;
  };
  const std::vector<Case> cases = {{kRpd, "\ri", false}, {"\\ZORCOM2\\L01COM", "\r\r1", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program));
    constexpr int kWorkstations = 2;
    constexpr int kReprintsEach = 10;
    ShowFixture f;
    // Document w + 1: w + 1 lines of 1 at 111.11, VAT 0.
    std::vector<double> totals;
    for (int w = 0; w < kWorkstations; ++w) {
      std::vector<DocumentLine> lines(static_cast<std::size_t>(w + 1), DocumentLine{"1010002", 1, 111.11});
      f.company.AddDocument(Purchase("W-" + std::to_string(w), lines, 0));
      totals.push_back(111.11 * (w + 1));
    }
    const auto before = capture_test::AllFiles(f.inst.dir() / "F");
    auto printer_of = [&](int w) { return f.inst.dir() / ("IMPRESORA" + std::to_string(w)); };
    std::vector<std::unique_ptr<WorkstationProcess>> processes;
    for (int w = 0; w < kWorkstations; ++w) {
      std::string keys;
      for (int r = 0; r < kReprintsEach; ++r) keys += std::to_string(w + 1) + c.print_keys;
      std::filesystem::create_directory(printer_of(w));
      Settings settings;
      settings.Set("COMPRAS_IMPRESORA", printer_of(w).string());
      processes.push_back(std::make_unique<WorkstationProcess>(f.inst.dir(), std::string(c.program),
                                                               testkit::KeysOf(keys + "\x1b"), settings));
    }
    for (auto& p : processes) p->Start();
    for (auto& p : processes) EXPECT_EQ(p->Wait(), 0);

    for (int w = 0; w < kWorkstations; ++w) {
      std::string want = AmountToWords(totals[static_cast<std::size_t>(w)],
                                       c.dollars ? DollarWords() : CurrencyWordsFromName("PESOS  "));
      want.resize(kAmountInWordsWidth, ' ');
      int jobs = 0;
      for (const auto& entry : std::filesystem::directory_iterator(printer_of(w))) {
        if (entry.path().extension() != ".PRN") continue;  // a job's readable form lies beside it
        ++jobs;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string job((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::vector<std::string> lines = PrintedLines(job);
        ASSERT_EQ(lines.size(), 66u) << entry.path();
        EXPECT_EQ(capture_test::WordsOfDocument(lines), want) << "workstation " << w;
      }
      EXPECT_EQ(jobs, kReprintsEach) << "workstation " << w;
    }
    // The data files are as they were.
    EXPECT_TRUE(capture_test::ChangedFiles(before, capture_test::AllFiles(f.inst.dir() / "F")).empty());
  }
}

}  // namespace
}  // namespace compras
