// The final choice of the capture, typed through its screens: "I" prints the
// document, registers it and asks once for a reprint; "R" registers without
// printing or asking.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/capture_test_support.h"
#include "common/print_lines.h"
#include "testkit/installations.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

using testkit::HeadlessSession;
using testkit::TempInstallation;

// A purchase of two lines typed into K00COM up to its final choice: 10 at
// 2.50 and 4 at 1.25, both at 16 % VAT: 34.80.
std::string PurchaseKeys(char choice) {
  return std::string("\r") + "123\r" + "240315" + "1\r" + "\r\r\r" + "1010002" + "10\r2.5\r" + "1010003" +
         "4\r1.25\r" + "\r" + "\r\r" + choice;
}

class CaptureRegisteringTest : public ::testing::Test {
 protected:
  CaptureRegisteringTest() : company_(testkit::MakeEmptyCompany(inst_.dir())) {
    company_.AddSupplier("FERRETERA DEL BAJIO");
    company_.PutItem({.code = "1010002", .name = "TORNILLO", .price = 2.5});
    company_.PutItem({.code = "1010003", .name = "TUERCA", .purchase_unit = "KG", .price = 1.25});
  }

  TempInstallation inst_;
  testkit::TestCompany company_;
};

struct ChoiceCase {
  const char* name;
  char choice;
  const char* reprint;  // the answer to the reprint question, if asked
  std::size_t printed_lines;
};

class FinalChoiceTest : public CaptureRegisteringTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(FinalChoiceTest, RegistersOnceAndPrintsAsChosen) {
  const ChoiceCase& c = GetParam();
  HeadlessSession s(inst_);
  s.Type(PurchaseKeys(c.choice)).Type(c.reprint).Press(kEsc);
  ASSERT_TRUE(s.Start("\\ZORCOM2\\K00COM"));
  EXPECT_FALSE(s.script_ended()) << s.Dump();
  EXPECT_EQ(s.keys_left(), 0u);

  EXPECT_EQ(company_.LastDocumentNumber(), 1);
  EXPECT_TRUE(company_.Document(1).IsRegistered());
  EXPECT_EQ(company_.Document(1).Subtotal(), 30);
  const std::vector<std::string> jobs = s.PrintJobs();
  if (c.printed_lines == 0) {
    EXPECT_TRUE(jobs.empty());
    return;
  }
  ASSERT_EQ(jobs.size(), 1u);
  const std::vector<std::string> lines = PrintedLines(jobs[0]);
  ASSERT_EQ(lines.size(), c.printed_lines);
  EXPECT_EQ(lines[16], " 1010002 TORNILLO                       PZA     10.00      2.5000        25.00 ");
  EXPECT_EQ(lines[42], "  ( TREINTA Y CUATRO PESOS   80/100" + std::string(40, ' '));
  EXPECT_EQ(lines[56].substr(0, 18), "      1     1.0000");
  if (lines.size() == 132) {
    // The reprint is the same document under its registered number.
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 66),
              std::vector<std::string>(lines.begin() + 66, lines.end()));
  }
}

INSTANTIATE_TEST_SUITE_P(Choices, FinalChoiceTest,
                         ::testing::Values(ChoiceCase{"PrintAndReprint", 'I', "S", 132},
                                           ChoiceCase{"PrintNoReprint", 'I', "N", 66},
                                           ChoiceCase{"RegisterOnly", 'R', "", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A last document number damaged in the file: set back under a registered
// invoice, or below 0. The capture runs as usual up to "R", where the
// posting refuses the number with the data-error line; no record file
// changes.
TEST(CaptureRegistering, ADamagedDocumentCounterNeverWritesOverARegisteredPurchase) {
  const struct {
    const char* name;
    int registered;
    int counter;
    std::string shown;  // the last number on the header form
  } cases[] = {
      {"SetBack", 11, 10, "   10"},
      {"MinusOne", 1, -1, "   -1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempInstallation inst;
    testkit::TestCompany company = testkit::MakeEmptyCompany(inst.dir());
    company.AddSupplier("FERRETERA DEL BAJIO");
    company.PutItem({.code = "1010002", .name = "TORNILLO", .price = 2.5});
    company.PutItem({.code = "1010003", .name = "TUERCA", .purchase_unit = "KG", .price = 1.25});
    for (int i = 1; i <= c.registered; ++i) {
      company.AddDocument({.invoice_number = "F-" + std::to_string(i), .date = "240301", .lines = {{"1010002", 1, 2}}});
    }
    company.UpdateDocument(2, [&](PurchaseDocument& r) { r.counter.set(c.counter); });
    const auto before = capture_test::AllFiles(inst.dir() / "F");

    HeadlessSession shown(inst);
    ASSERT_TRUE(shown.Start("\\ZORCOM2\\K00COM"));
    EXPECT_EQ(shown.Text(18, 13, 5), c.shown);

    HeadlessSession s(inst);
    s.Type(PurchaseKeys('R'));
    ASSERT_TRUE(s.Start("\\ZORCOM2\\K00COM"));
    ASSERT_TRUE(s.script_ended());  // at the key of the data-error line
    EXPECT_EQ(s.Row(23), capture_test::Row80("Error en los datos  63  Linea  13 . Llame a ZORBAL."));
    EXPECT_EQ(capture_test::ChangedFiles(before, capture_test::AllFiles(inst.dir() / "F")),
              std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace compras
