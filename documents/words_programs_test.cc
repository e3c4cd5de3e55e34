// The words programs seen from a printing program: the amount written into
// "IMPTXT.ALM", WD2COM or WD3COM started as a child under each of its two
// paths, the words read back.
#include "documents/words_programs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "capture/words_lines.h"
#include "common/records/amount_in_words_handover.h"
#include "programs/all_programs.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

using testkit::HeadlessSession;
using testkit::TempInstallation;

constexpr std::string_view kCallerPath = "\\PRUEBA\\IMPRIME";

// Stands in for a printing program: the words programs are started as children, so the hand-over
// has to be made from inside a running program.
class Caller : public Program {
 public:
  Caller(Workstation& ws, std::function<void(Program&)> body) : Program(ws), body_(std::move(body)) {}
  void Run() override { body_(*this); }

 private:
  std::function<void(Program&)> body_;
};

class WordsProgramsTest : public ::testing::Test {
 protected:
  WordsProgramsTest() : registry_(AllPrograms()) {
    // The factory keeps the fixture's address and looks up body_ only when the caller runs, so a
    // test can register once and change the body before each session.
    registry_.Register(kCallerPath, [this](Workstation& ws) -> std::unique_ptr<Program> {
      return std::make_unique<Caller>(ws, [this](Program& p) { body_(p); });
    });
  }

  // The words that `program` gives for `amount`, through the hand-over.
  std::string WordsOf(std::string_view program, double amount, const ProgramRegistry* registry = nullptr) {
    std::string words;
    // The body holds references to this call's locals, so it may run only while WordsOf is active;
    // the next call replaces it.
    body_ = [&](Program& p) { words = FetchAmountInWords(p, program, amount); };
    HeadlessSession session(inst_, {}, registry != nullptr ? registry : &registry_);
    EXPECT_TRUE(session.Start(kCallerPath));
    // The words must come back at the full width of the field, blanks included, which is why the
    // expected texts go through Padded.
    EXPECT_EQ(words.size(), kAmountInWordsWidth);
    return words;
  }

  // Call it before WordsOf. The installation lasts for the whole test, so one call serves all the
  // paths and amounts that follow.
  void SetCurrencyName(std::string_view stored) { inst_.WriteFile("MONEDA.ALM", stored); }

  TempInstallation inst_;
  ProgramRegistry registry_;
  std::function<void(Program&)> body_;
};

// Also cuts a text that is longer than the field.
std::string Padded(std::string text) {
  text.resize(kAmountInWordsWidth, ' ');
  return text;
}

struct Case {
  double amount;
  std::string dollars;  // WD3COM, and WD2COM with "DOLARES"
  std::string pesos;    // WD2COM with "PESOS  "
};

// The amounts sit on the edges of the wording. Only 1 takes the singular, while 101 and 1001 keep
// the plural. "DE" follows whole millions but not 1000001 or 1200000. Cents of 5 read "5/100", yet
// none read "00/100". 1234567890 is given in digits.
const std::vector<Case> kCases = {
    {0, "CERO DOLARES 00/100", "CERO PESOS   00/100"},
    {0.05, "CERO DOLARES 5/100", "CERO PESOS   5/100"},
    {1, "UN DOLAR 00/100", "UN PESO 00/100"},
    {16, "DIEZ Y SEIS DOLARES 00/100", "DIEZ Y SEIS PESOS   00/100"},
    {21, "VEINTE Y UN DOLARES 00/100", "VEINTE Y UN PESOS   00/100"},
    {100, "CIEN DOLARES 00/100", "CIEN PESOS   00/100"},
    {101, "CIENTO UN DOLARES 00/100", "CIENTO UN PESOS   00/100"},
    {400, "CUATROSCIENTOS DOLARES 00/100", "CUATROSCIENTOS PESOS   00/100"},
    {1000, "UN MIL DOLARES 00/100", "UN MIL PESOS   00/100"},
    {1001, "UN MIL UN DOLARES 00/100", "UN MIL UN PESOS   00/100"},
    {1234.56, "UN MIL DOSCIENTOS TREINTA Y CUATRO DOLARES 56/100",
     "UN MIL DOSCIENTOS TREINTA Y CUATRO PESOS   56/100"},
    {21000, "VEINTE Y UN MIL DOLARES 00/100", "VEINTE Y UN MIL PESOS   00/100"},
    {1000000, "UN MILLON DE DOLARES 00/100", "UN MILLON DE PESOS   00/100"},
    {2000000, "DOS MILLONES DE DOLARES 00/100", "DOS MILLONES DE PESOS   00/100"},
    {1000001, "UN MILLON UN DOLARES 00/100", "UN MILLON UN PESOS   00/100"},
    {1200000, "UN MILLON DOSCIENTOS MIL DOLARES 00/100", "UN MILLON DOSCIENTOS MIL PESOS   00/100"},
    {-16.5, "MENOS DIEZ Y SEIS DOLARES 50/100", "MENOS DIEZ Y SEIS PESOS   50/100"},
    {1234567890, "1234567890 DOLARES 00/100", "1234567890 PESOS   00/100"},
    // 123 characters: the record keeps the first 120.
    {474474474.74,
     "CUATROSCIENTOS SETENTA Y CUATRO MILLONES CUATROSCIENTOS SETENTA Y CUATRO MIL CUATROSCIENTOS SETENTA Y CUATRO "
     "DOLARES 74/",
     "CUATROSCIENTOS SETENTA Y CUATRO MILLONES CUATROSCIENTOS SETENTA Y CUATRO MIL CUATROSCIENTOS SETENTA Y CUATRO "
     "PESOS   74/"},
};

// No currency file is written here, so the dollar words have to come out without one.
TEST_F(WordsProgramsTest, DollarWordsUnderBothPaths) {
  for (std::string_view path : {kDollarWordsProgramPath, kDollarWordsProgramOldPath}) {
    for (const Case& c : kCases) {
      EXPECT_EQ(WordsOf(path, c.amount), Padded(c.dollars)) << path << " " << c.amount;
    }
  }
}

// With this name WD2COM must match WD3COM word for word, even "UN DOLAR" for 1, although the file
// holds only the plural.
TEST_F(WordsProgramsTest, CurrencyWordsWithDollarsInTheCurrencyFile) {
  SetCurrencyName("DOLARES");
  for (std::string_view path : {kWordsProgramPath, kWordsProgramOldPath}) {
    for (const Case& c : kCases) {
      EXPECT_EQ(WordsOf(path, c.amount), Padded(c.dollars)) << path << " " << c.amount;
    }
  }
}

// The two stored blanks stay in the words: with the separator, 16 shows three blanks after
// "PESOS", while the singular for 1 is followed by one.
TEST_F(WordsProgramsTest, CurrencyWordsWithPesosInTheCurrencyFile) {
  SetCurrencyName("PESOS  ");
  for (std::string_view path : {kWordsProgramPath, kWordsProgramOldPath}) {
    for (const Case& c : kCases) {
      EXPECT_EQ(WordsOf(path, c.amount), Padded(c.pesos)) << path << " " << c.amount;
    }
  }
}

// A currency file that is missing, empty, blank or damaged: the words read
// pesos, or the stored letters with blanks for NULs, and never hold a NUL.
struct CurrencyFileCase {
  // Becomes the suffix of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  std::optional<std::string> stored;  // nothing: no file at all
  std::string words;
};

// GoogleTest finds this by argument type and prints the case's name in place of its raw bytes; it
// must stay in the namespace of the struct.
void PrintTo(const CurrencyFileCase& c, std::ostream* os) { *os << c.name; }

class CurrencyFileTest : public WordsProgramsTest, public ::testing::WithParamInterface<CurrencyFileCase> {};

TEST_P(CurrencyFileTest, WordsHoldNoNul) {
  const CurrencyFileCase& c = GetParam();
  if (c.stored) SetCurrencyName(*c.stored);
  // 16 takes the plural, so the stored word appears as it is; 1 would show the singular.
  EXPECT_EQ(WordsOf(kWordsProgramPath, 16), Padded(c.words));
  // A missing file stays missing.
  EXPECT_EQ(std::filesystem::exists(inst_.dir() / "MONEDA.ALM"), c.stored.has_value());
}

// The explicit length 7 keeps the bytes after the first NUL. "EU", NUL, "ROS", NUL becomes "EU
// ROS" and a blank, and the separator makes two blanks before the cents.
INSTANTIATE_TEST_SUITE_P(
    Stored, CurrencyFileTest,
    ::testing::Values(CurrencyFileCase{"Missing", std::nullopt, "DIEZ Y SEIS PESOS   00/100"},
                      CurrencyFileCase{"Empty", std::string(), "DIEZ Y SEIS PESOS   00/100"},
                      CurrencyFileCase{"AllNul", std::string(7, '\0'), "DIEZ Y SEIS PESOS   00/100"},
                      CurrencyFileCase{"Blank", std::string(7, ' '), "DIEZ Y SEIS PESOS   00/100"},
                      CurrencyFileCase{"Short", std::string("EUROS"), "DIEZ Y SEIS EUROS   00/100"},
                      CurrencyFileCase{"NulInside", std::string("EU\0ROS\0", 7), "DIEZ Y SEIS EU ROS  00/100"}),
    [](const auto& info) { return std::string(info.param.name); });

// The file says pesos and the amount is 1, so any use of the file would show as "UN PESO".
TEST_F(WordsProgramsTest, DollarWordsIgnoreTheCurrencyFile) {
  SetCurrencyName("PESOS  ");
  EXPECT_EQ(WordsOf(kDollarWordsProgramPath, 1), Padded("UN DOLAR 00/100"));
}

// Run only for the file it leaves: the hand-over belongs in the workstation's own directory, not
// in the shared one where the currency file lies.
TEST_F(WordsProgramsTest, HandoverLiesInTheWorkstationDirectory) {
  WordsOf(kDollarWordsProgramPath, 2);
  EXPECT_FALSE(std::filesystem::exists(inst_.dir() / "IMPTXT.ALM"));
  EXPECT_TRUE(std::filesystem::exists(inst_.dir() / "ESTACION1" / "IMPTXT.ALM"));
}

// Both sessions use one installation, so the answer for 2 is still in the hand-over file when 3 is
// asked. The second registry knows only the caller, no child can answer, and the result must be
// blanks rather than "DOS DOLARES".
TEST_F(WordsProgramsTest, MissingWordsProgramGivesNoWordsNotThePreviousOnes) {
  EXPECT_EQ(WordsOf(kDollarWordsProgramPath, 2), Padded("DOS DOLARES 00/100"));
  ProgramRegistry without_words;
  without_words.Register(kCallerPath, [this](Workstation& ws) -> std::unique_ptr<Program> {
    return std::make_unique<Caller>(ws, [this](Program& p) { body_(p); });
  });
  EXPECT_EQ(WordsOf(kDollarWordsProgramPath, 3, &without_words), std::string(kAmountInWordsWidth, ' '));
}

// The body draws nothing itself, so a difference between the two dumps would come from starting or
// running the child.
TEST_F(WordsProgramsTest, WordsProgramDrawsNothing) {
  body_ = [](Program& p) { FetchAmountInWords(p, kWordsProgramPath, 5); };
  HeadlessSession session(inst_, {}, &registry_);
  std::string before = session.Dump();
  ASSERT_TRUE(session.Start(kCallerPath));
  EXPECT_EQ(session.Dump(), before);
}

}  // namespace
}  // namespace compras
