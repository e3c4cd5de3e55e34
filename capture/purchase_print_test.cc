// The printed purchase document, compared whole, line by line, and the
// printer mode codes of its lines as sent.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "capture/posting.h"
#include "testkit/posting_test_support.h"
#include "common/print_lines.h"
#include "common/records/amount_in_words_handover.h"
#include "platform/cp437.h"

namespace compras {
namespace {

using namespace posting_test;

// Prints sample purchases through the real printing code inside a headless session and checks the
// finished job in two ways. Job runs one printout as a probe program and returns its raw bytes;
// Print strips the mode codes and converts the rest to UTF-8, so the whole-page tests compare
// readable text. The tests on mode codes compare the raw bytes instead, since a code in the wrong
// place can leave the visible text unchanged. Expected pages are put together from shared fixed
// lines and the parts that differ by purchase.
class PurchasePrintTest : public ::testing::Test {
 protected:
  PurchasePrintTest()
      : company_(testkit::MakeEmptyCompany(inst_.dir(), PostingOptions())), registry_(RegistryWithProbe(&body_)) {
    FillPostingCompany(company_);
    inst_.WriteFile("MONEDA.ALM", "PESOS  ");
  }

  // The bytes of the one print job of a document printed in `build`.
  std::string Job(const CaptureBuild& build, CaptureDocument& document,
                  CaptureMode mode = CaptureMode::kPrintThenRegister) {
    // The registry holds a pointer to body_, so assigning it here changes what the probe program
    // runs. The lambda captures this call's arguments by reference, which works because the
    // session runs it before Job returns.
    body_ = [&](SystemProgram& p) {
      PrintPurchaseDocument(p, build, document, mode);
      // The printing code leaves its job open, so the probe has to end it before the session's
      // jobs are read.
      p.ws().printer().Close();
    };
    HeadlessSession session(inst_, Settings{}, &registry_);
    EXPECT_TRUE(session.Start(kProbePath));
    std::vector<std::string> jobs = session.PrintJobs();
    // An ASSERT cannot be used in a function that returns a value, so a wrong count is recorded
    // here and an empty job is returned when there is none.
    EXPECT_EQ(jobs.size(), 1u);
    return jobs.empty() ? std::string() : jobs[0];
  }

  // The same job as UTF-8 lines, without its mode codes.
  std::vector<std::string> Print(const CaptureBuild& build, CaptureDocument& document,
                                 CaptureMode mode = CaptureMode::kPrintThenRegister) {
    std::vector<std::string> lines;
    // Converting to UTF-8 lets the expected lines be written with the box characters as they look.
    for (const std::string& line : PrintedLines(Job(build, document, mode))) lines.push_back(Cp437ToUtf8(line));
    return lines;
  }

  // Declaration order matters: the company is made in the installation's directory, and the
  // registry is given the address of body_, so each must come after what it uses.
  TempInstallation inst_;
  TestCompany company_;
  std::function<void(SystemProgram&)> body_;
  ProgramRegistry registry_;
};

// Repeats a whole string, since a box character such as "═" takes several bytes in UTF-8 and
// cannot be given as a single char.
std::string Times(std::string_view text, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += text;
  return out;
}
std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// The lines that every purchase document shares, with the parts of its
// header, table, words, totals and foot in between.
struct Layout {
  std::vector<std::string> header;  // lines 9 to 12
  std::vector<std::string> slots;   // lines 17 to 40
  std::vector<std::string> words;   // lines 43 and 44
  std::vector<std::string> totals;  // lines 47 to 51
  std::string number;               // line 57
};

// The parts must have the sizes noted in Layout for the page to come out right: 8 + 4 + 3 + 1 + 24
// + 2 + 2 + 2 + 5 + 8 + 7 = 66 lines.
std::vector<std::string> Document(const Layout& l) {
  std::vector<std::string> out = {
      " ", "", Times("═", 79), " ", "", Blanks(30) + "COMPRAS  ", Blanks(30) + "EMPRESA DE PRUEBA", "",
  };
  out.insert(out.end(), l.header.begin(), l.header.end());
  out.push_back("╒═══════╤══════════════════════════════╤════╤═════════╤══════════╤════════════╕");
  out.push_back("│INSUMO │    D E S C R I P C I O N     │UNID│ CANTIDAD│ UNITARIO │  EXTENSION │");
  out.push_back("└───────┴──────────────────────────────┴────┴─────────┴──────────┴────────────┘");
  out.push_back("");
  out.insert(out.end(), l.slots.begin(), l.slots.end());
  out.insert(out.end(), {"", ""});
  out.insert(out.end(), l.words.begin(), l.words.end());
  out.insert(out.end(), {"", Times("─", 79)});
  out.insert(out.end(), l.totals.begin(), l.totals.end());
  out.insert(out.end(), {"", "", " " + Times("─", 24), " RECIBIO ALMACEN         ", "", l.number, "",
                         Times("═", 79)});
  out.insert(out.end(), 7, "");
  return out;
}

std::vector<std::string> TwoSlots() {
  std::vector<std::string> slots = {
      " 1010002 TORNILLO                       PZA     10.00      2.5000        25.00 ",
      " 1010003 TUERCA                         KG       4.00      1.2500         5.00 ",
  };
  // The table has 24 slots; the 22 unused ones print as empty lines under the default options.
  slots.resize(24);
  return slots;
}

// Columns here are those on paper, after the mode codes are gone. "FACTURA:" is asked for at
// column 55 but stands at 52: its own code moves it to 57, and the codes up to there take 2 + 1 +
// 2 = 5 positions that do not show.
const std::vector<std::string> kTwoLineHeader = {
    "  PROVEEDOR:   1 FERRETERA DEL BAJIO               FACTURA:    123",
    " ",
    "  FECHA    : 15-Mar-24                             ALMACEN:    2",
    " ",
};

TEST_F(PurchasePrintTest, PesosPurchaseWholeDocument) {
  CaptureDocument d = TwoLinePurchase();
  const std::vector<std::string> printed = Print(kCaptureK00, d);
  const std::vector<std::string> expected = Document({
      .header = kTwoLineHeader,
      .slots = TwoSlots(),
      .words = {"  ( TREINTA Y CUATRO PESOS   40/100" + Blanks(40), Blanks(4) + Blanks(49) + " )"},
      .totals =
          {
              " PEDIMENTO: " + Blanks(13) + Blanks(20) + "SUBTOTAL:" + Blanks(18) + "30.00",
              " FECHA    : " + Blanks(6) + Blanks(27) + "IVA     :" + Blanks(19) + "4.40",
              " ADUANA DE: " + Blanks(15) + Blanks(18) + "TOTAL   :" + Blanks(18) + "34.40",
              Blanks(58) + Times("─", 20),
              "",
          },
      .number = "      1     1.0000" + Blanks(21) + "ALMACEN: 2 BODEGA NORTE        ",
  });
  // Stops the test on a short page, because the loop below indexes every printed line.
  ASSERT_EQ(printed.size(), 66u);
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(printed[i], expected[i]) << "line " << i + 1;
  // The printout prepares the document's line fields as registering wants them.
  EXPECT_TRUE(d.packed.LineHasItem(1));
  EXPECT_TRUE(d.packed.LineHasItem(2));
  EXPECT_FALSE(d.packed.LineHasItem(3));
}

TEST_F(PurchasePrintTest, ImportPurchaseInDollarsWholeDocument) {
  CaptureDocument d = TwoLineImportPurchase();
  // The number printed is the last one read plus 1, hence the 7 in the expected number line.
  d.last_document_number = 6;
  const std::vector<std::string> printed = Print(kCaptureK01, d);
  const std::vector<std::string> expected = Document({
      .header = kTwoLineHeader,
      .slots = TwoSlots(),
      .words = {"  ( TREINTA Y CUATRO DOLARES 80/100" + Blanks(40), Blanks(4) + Blanks(49) + " )"},
      .totals =
          {
              " PEDIMENTO: 3478-4000123 " + Blanks(20) + "SUBTOTAL  :" + Blanks(16) + "30.00",
              " FECHA    : 240310" + Blanks(27) + "IVA 16.00%:" + Blanks(17) + "4.80",
              " ADUANA DE: Valdorio B.C.  " + Blanks(18) + "TOTAL DLLS:" + Blanks(16) + "34.80",
              Blanks(58) + Times("─", 20),
              Blanks(46) + "Compra en dolares",
          },
      .number = "      7    20.0000" + Blanks(21) + "ALMACEN: 2 BODEGA NORTE        ",
  });
  ASSERT_EQ(printed.size(), 66u);
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(printed[i], expected[i]) << "line " << i + 1;
}

TEST_F(PurchasePrintTest, ImportPurchaseInPesosShowsTheTotalInPesos) {
  CaptureDocument d = TwoLineImportPurchase();
  d.header.currency = 'P';
  const std::vector<std::string> printed = Print(kCaptureK01, d);
  ASSERT_EQ(printed.size(), 66u);
  // 34.80 dollars at a rate of 20 is 696.00 pesos. The text fills columns 47 to 61, three blanks
  // follow, and the 14-wide amount starts at 65.
  EXPECT_EQ(printed[50], Blanks(46) + "Compra en pesos" + Blanks(3) + "        696.00");
}

TEST_F(PurchasePrintTest, ConceptLineAndEmptySlotInTheMiddle) {
  CaptureDocument d = TwoLinePurchase();
  // The second item moves to slot 4 before its own slot is overwritten. This leaves item, concept,
  // empty, item, so a gap in the middle has to keep its line.
  d.lines[3] = d.lines[1];
  d.lines[1] = ConceptLine("FLETE DE LA MERCANCIA HASTA EL ALMACEN");  // 38 characters, 30 printed
  d.lines[2].Clear();
  const std::vector<std::string> printed = Print(kCaptureK00, d);
  ASSERT_EQ(printed.size(), 66u);
  EXPECT_EQ(printed[16], " 1010002 TORNILLO                       PZA     10.00      2.5000        25.00 ");
  // Without code, unit or amounts the line is still 79 wide: 9 + 30 + 1 + 4 + 34 + 1.
  EXPECT_EQ(printed[17], Blanks(9) + "FLETE DE LA MERCANCIA HASTA EL" + Blanks(1) + Blanks(4) + Blanks(34) + " ");
  EXPECT_EQ(printed[18], "");
  EXPECT_EQ(printed[19], " 1010003 TUERCA                         KG       4.00      1.2500         5.00 ");
  // A concept line is not an item line of the document.
  EXPECT_TRUE(d.packed.LineHasItem(1));
  EXPECT_FALSE(d.packed.LineHasItem(2));
  EXPECT_TRUE(d.packed.LineHasItem(4));
}

TEST_F(PurchasePrintTest, ConceptLineWithAnAmountPrintsIt) {
  CaptureDocument d = TwoLinePurchase();
  d.lines[1] = ConceptLine("FLETE");
  // Quantity and unit cost stay 0, so 150.00 can only come from the slot's own extension; their
  // product would print nothing.
  d.lines[1].extension = 150;
  const std::vector<std::string> printed = Print(kCaptureK00, d);
  EXPECT_EQ(printed[17], Blanks(9) + "FLETE" + Blanks(25) + Blanks(1) + Blanks(4) + Blanks(22) + "      150.00 ");
}

TEST_F(PurchasePrintTest, ReprintShowsTheRegisteredNumber) {
  CaptureDocument d = TwoLinePurchase();
  d.last_document_number = 4;
  d.registered_number = 9;  // another workstation registered in between
  // The first 18 characters are the blank at column 1 and the 17-wide mask of number and rate,
  // which leaves the warehouse out of the comparison.
  EXPECT_EQ(Print(kCaptureK00, d, CaptureMode::kPrintThenRegister)[56].substr(0, 18), "      5     1.0000");
  EXPECT_EQ(Print(kCaptureK00, d, CaptureMode::kReprint)[56].substr(0, 18), "      9     1.0000");
}

TEST_F(PurchasePrintTest, LongWordsBreakAtTheLastBlankUpToPosition71) {
  CaptureDocument d = TwoLinePurchase();
  d.totals.total = 474474474.74;
  const std::vector<std::string> printed = Print(kCaptureK00, d);
  // The line ends with the blank at position 70. The next word, "CUATRO", would run past position
  // 71, so it starts the second line.
  EXPECT_EQ(printed[42], "  ( CUATROSCIENTOS SETENTA Y CUATRO MILLONES CUATROSCIENTOS SETENTA Y ");
  EXPECT_EQ(printed[43], "    CUATRO MIL CUATROSCIENTOS SETENTA Y CUATRO PESOS   74/ )");
}

// --- The printer's mode codes ---------------------------------------------------------

// The lines of a job as sent, mode codes and all, without their CR LF.
std::vector<std::string> SentLines(const std::string& job) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Splitting at the newline byte works because the modes sent are 0, 8, 40 and 72; a mode 10
  // would put that same byte inside a code.
  for (std::size_t end; (end = job.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string line = job.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  // Keeps a last line that has no newline, so stray bytes at the end of the job show up as an
  // extra line.
  if (start < job.size()) lines.push_back(job.substr(start));
  return lines;
}

// ESC "!" n.
std::string M(int mode) { return std::string{'\x1b', '!', static_cast<char>(mode)}; }

// A mode code takes the position of its "!", and of its number when that is
// 40 or 72, so the columns that follow one are reached with fewer blanks.
// Lines 1 to 12 are the same in every build; lines 47 to 49 carry the
// customs data of the build (blank in K00COM).
std::map<int, std::string> SentWithModes(const CaptureBuild& build, const std::vector<std::string>& printed) {
  std::map<int, std::string> sent = {
      {6, Blanks(29) + M(40) + " COMPRAS  "},
      {7, M(0) + printed[6]},
      {9, "  " + M(72) + "PROVEEDOR:" + M(0) + "   1" + " FERRETERA DEL BAJIO" + Blanks(15) + M(72) + "FACTURA:" +
              " " + M(40) + "   123"},
      {11, "  " + M(72) + "FECHA    :" + " " + M(0) + "15-Mar-24" + Blanks(29) + M(72) + "ALMACEN:" + " " + M(40) +
               "   2"},
      {50, M(0) + printed[49]},
  };
  for (int n : {1, 4, 10, 12}) sent[n] = M(0) + " ";
  // Builds are told apart by address, so the caller must pass the constant itself and not a copy.
  if (&build == &kCaptureK01) {
    sent[47] = " PEDIMENTO: 3478-4000123" + M(8) + Blanks(21) + "SUBTOTAL  :" + Blanks(16) + "30.00";
    sent[48] = M(0) + " FECHA    : 240310" + M(8) + Blanks(27) + "IVA 16.00%:" + Blanks(17) + "4.80";
    sent[49] = M(0) + " ADUANA DE: Valdorio B.C.  " + M(8) + Blanks(18) + "TOTAL DLLS:" + Blanks(16) + "34.80";
  } else {
    sent[47] = " PEDIMENTO: " + Blanks(13) + M(8) + Blanks(20) + "SUBTOTAL:" + Blanks(18) + "30.00";
    sent[48] = M(0) + " FECHA    : " + Blanks(6) + M(8) + Blanks(27) + "IVA     :" + Blanks(19) + "4.40";
    sent[49] = M(0) + " ADUANA DE: " + Blanks(15) + M(8) + Blanks(18) + "TOTAL   :" + Blanks(18) + "34.40";
  }
  return sent;
}

// Takes the build as a pointer, so that the address comparisons with the build constants hold.
class ModeCodesTest : public PurchasePrintTest, public ::testing::WithParamInterface<const CaptureBuild*> {};

TEST_P(ModeCodesTest, EachLineSendsItsModesWhereTheyStand) {
  const CaptureBuild& build = *GetParam();
  // Each build gets the purchase whose customs data and totals SentWithModes expects for it.
  CaptureDocument d = &build == &kCaptureK01 ? TwoLineImportPurchase() : TwoLinePurchase();
  const std::string job = Job(build, d);
  // Both views come from the same bytes and stay in CP437, so a line without codes must match
  // exactly, rules and table borders included.
  const std::vector<std::string> printed = PrintedLines(job);
  const std::vector<std::string> sent = SentLines(job);
  ASSERT_EQ(printed.size(), 66u);
  ASSERT_EQ(sent.size(), 66u);
  const std::map<int, std::string> with_modes = SentWithModes(build, printed);
  for (int n = 1; n <= 66; ++n) {
    const auto i = static_cast<std::size_t>(n - 1);
    // Lines missing from the map are checked too, so a mode code added to any of them fails the
    // test.
    const auto it = with_modes.find(n);
    // Every other line is sent as printed, without a mode code.
    EXPECT_EQ(sent[i], it == with_modes.end() ? printed[i] : it->second) << "line " << n;
  }
}

// GoogleTest takes only letters, digits and underscores in these names. Cutting the first 9
// characters, the length of a directory such as "\ZORCOM2\", leaves the bare program name.
INSTANTIATE_TEST_SUITE_P(Builds, ModeCodesTest, ::testing::Values(&kCaptureK00, &kCaptureK01),
                         [](const auto& info) { return std::string(info.param->program_path.substr(9)); });

}  // namespace
}  // namespace compras
