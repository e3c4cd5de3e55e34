// The payables transfer from its keys to its files: the screen, the six
// prompts and their refusals, the transfer file byte for byte with the
// marks it sets, the refusal while a file is there, the runs that leave no
// file, the build that sends again, and the printed listing.
#include "maintenance/payables_transfer.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/colors.h"
#include "common/masks.h"
#include "common/messages.h"
#include "common/print_lines.h"
#include "platform/cp437.h"
#include "platform/keys.h"
#include "testkit/capture_test_support.h"
#include "testkit/installations.h"
#include "testkit/testkit.h"
#include "testkit/transfer_test_support.h"

namespace compras {
namespace {

namespace fs = std::filesystem;
using testkit::HeadlessSession;
using namespace transfer_test;

class PayablesTransferTest : public ::testing::Test {
 protected:
  // Runs `path` with `keys` on a new workstation of the company.
  HeadlessSession& Run(std::string_view keys, std::string_view path = kAptcomPath) {
    session_ = std::make_unique<HeadlessSession>(t_.inst, TodaySettings());
    session_->Type(keys);
    EXPECT_TRUE(session_->Start(path));
    return *session_;
  }
  // The listing of the last run, line by line (mode codes left out).
  std::vector<PrintedPage> Pages() {
    std::vector<std::string> jobs = session_->PrintJobs();
    EXPECT_EQ(jobs.size(), 1u);
    return jobs.empty() ? std::vector<PrintedPage>{} : PrintedPages(jobs.back());
  }

  TransferCompany t_;
  std::unique_ptr<HeadlessSession> session_;
};

// --- The file ---------------------------------------------------------------------

double Total(std::initializer_list<double> amounts, double vat) {
  double t = 0;
  for (double a : amounts) t += a;
  return t + vat;
}

TEST_F(PayablesTransferTest, WritesTheInvoicesOfTheRangeAndMarksThem) {
  Run(RunKeys("11", "SI", "NO", "1"));
  EXPECT_FALSE(session_->script_ended());
  const std::string r1 = InvoiceRecord("007", "240105", "123", "FERRETERIA", 1150);
  const std::string r7 = InvoiceRecord("1234", "240201", "A-17", "LIMPIEZA  ,REFACCIONE,COMBUSTI",
                                       Total({100.125, 200, 0.005, 33.3333}, 16.0049));
  const std::string r10 = InvoiceRecord("012", "240315", "5001", "PAPELERIA ,VARIOS", 100);
  const std::string r11 = InvoiceRecord("1500", "240320", "777777", "ALIMENTOS", 14.5);
  EXPECT_EQ(t_.TransferBytes(), HeaderRecord(5, r11) + r1 + r7 + r10 + r11);
  EXPECT_EQ(t_.TransferFilesLeft(), std::vector<std::string>{t_.TransferPath().filename().string()})
      << "no temporary, no marks file";

  const char* const marks[] = {"1  ", "1  ", "   ", "   ", "   ", "   ", "1  ", "   ", "   ", "1  ", "1  ", "   "};
  for (int n = 1; n <= 12; ++n) EXPECT_EQ(t_.Marks(n), marks[n - 1]) << "document " << n;
}

// Only the mark changes: what stands beside it at 694-695 stays.
TEST_F(PayablesTransferTest, TheMarkIsTheOnlyByteChanged) {
  t_.company.UpdateDocument(1, [](PurchaseDocument& d) { d.reserved_694.Set("AB"); });
  const PurchaseDocument before = t_.company.Document(1);
  Run(RunKeys("11", "SI", "NO", "1"));
  PurchaseDocument after = t_.company.Document(1);
  EXPECT_EQ(t_.Marks(1), "1AB");
  after.transfer_mark = before.transfer_mark;
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}

// The records counted from the first: a range that starts past 1 and ends
// at the last document; records 1 and 2 are documents like any other.
TEST_F(PayablesTransferTest, RecordsOneAndTwoAreDocuments) {
  Run("2\r\r\r\rSINO1", kAptcom2Path);
  EXPECT_EQ(t_.TransferBytes().substr(0, 6), " 6    ") << "2, 7, 10, 11, 12 from record 2 on";
  EXPECT_EQ(t_.TransferBytes().substr(128 + 24, 6), "124   ");
  EXPECT_EQ(t_.Marks(1), "   ") << "record 1 not in the range";
  EXPECT_EQ(t_.Marks(2), "0  ");
  EXPECT_EQ(t_.Marks(12), "0  ");
}

// --- The screen ---------------------------------------------------------------------

// Both builds ask the password of program 80, and nothing else guards them.
TEST_F(PayablesTransferTest, BothBuildsAskThePasswordOfProgram80) {
  t_.company.SetProgramPassword(80, "CLAVE");
  for (std::string_view path : {kAptcomPath, kAptcom2Path}) {
    Run("CLAVX" + RunKeys("11", "SI", "NO", "1"), path);
    EXPECT_FALSE(session_->script_ended()) << "refused: the program ended at once";
    EXPECT_TRUE(t_.TransferFilesLeft().empty()) << path;
    Run("CLAVE" + RunKeys("11", "SI", "NO", "1"), path);
    EXPECT_EQ(t_.TransferBytes().size(), (path == kAptcomPath ? 5u : 6u) * 128) << path;
    fs::remove(t_.TransferPath());
  }
}

// While the file is written: the notice on row 23 and the share of the
// range done at column 70, in the blinking colours.
TEST_F(PayablesTransferTest, TheCreationShowsItsNoticeAndProgress) {
  std::string row;
  std::uint8_t attr = 0;
  ProgramRegistry registry;
  registry.Register(kAptcomPath, [&](Workstation& ws) -> std::unique_ptr<Program> {
    return std::make_unique<PayablesTransferProgram>(ws, kAptcomBuild, [&](TransferStage stage, std::size_t) {
      if (stage != TransferStage::kBeforePublish) return;
      row = Cp437ToUtf8(ws.screen().RowText(23));
      attr = static_cast<const Screen&>(ws.screen()).at(23, 2).attr;
    });
  });
  session_ = std::make_unique<HeadlessSession>(t_.inst, TodaySettings(), &registry);
  session_->Type(RunKeys("", "SI", "NO", "1"));
  ASSERT_TRUE(session_->Start(kAptcomPath));
  EXPECT_EQ(row, " Creando archivo de transferencia a CxP, Favor de esperar...         100.00%    ");
  EXPECT_EQ(attr, kMessage);
}

TEST_F(PayablesTransferTest, TheScreenItsFieldsAndTheInformationBox) {
  Run("");
  const HeadlessSession& s = *session_;
  struct Cell {
    int row, col;
    std::string text;
    std::uint8_t attr;
  };
  const Cell cells[] = {
      {7, 2, "Inicial", kShadow},          {9, 2, "Final", kShadow},           {11, 2, "Fecha de", kShadow},
      {11, 32, "a", kShadow},              {13, 2, "Transfer", kShadow},       {15, 2, "Imprimir", kShadow},
      {9, 12, "     ", kMessage},          {9, 19, "       ", kFace},          {11, 11, "aammdd", kMessage},
      {11, 19, "         ", kFace},        {11, 34, "aammdd", kMessage},       {11, 42, "         ", kFace},
      {13, 15, "  ", kMessage},            {15, 15, "  ", kMessage},
      {16, 46, "┌───────────────────────────────", kFace},
      {17, 46, "│ El sistema creará el archivo  ", kFace},
      {18, 48, "TRFeee.PED", kKeyLetter},
      {18, 58, " y podrá leerlo del ", kFace},
      {19, 46, "│ sistema de Cuentas x Pagar.   ", kFace},
      {20, 46, "│ eee=caracteres de la empresa  ", kFace},
      {17, 78, "│", kShadow},                {20, 78, "│", kShadow},
      {21, 47, "───────────────────────────────┘", kShadow},
      {3, 3, "Interfase a CxP", kFace},
  };
  for (const Cell& c : cells) {
    EXPECT_EQ(s.Text(c.row, c.col, static_cast<int>(Utf8ToCp437(c.text).size())), c.text) << c.row << "," << c.col;
    EXPECT_EQ(s.AttrAt(c.row, c.col), c.attr) << c.row << "," << c.col;
  }
}

TEST_F(PayablesTransferTest, EachPromptShowsItsHelpAndItsAnswer) {
  struct Case {
    std::string keys;
    std::string help;
    int row, col;
    std::string shown;
  };
  const Case cases[] = {
      {"", " Registro inicial.  Enter es desde el primero.", 7, 12, "     "},
      {"\r", " Registro final.  Enter es hasta el último.", 7, 12, "    1  PRIMERO"},
      {"3\r\r", " Facturas desde la fecha ?. Enter es desde la primera. aa=año mm=mes dd=dia. ", 9, 12,
       "   12  ULTIMO "},
      {"3\r12\r", " Facturas desde la fecha ?. Enter es desde la primera. aa=año mm=mes dd=dia. ", 9, 12,
       "   12  ULTIMO "},
      {"\r5\r\r", " Facturas hasta la fecha ?. Enter es hasta la última. aa=año mm=mes dd=dia. ", 7, 12,
       "    1  PRIMERO  "},
      {"\r5\r\r", " Facturas hasta la fecha ?. Enter es hasta la última. aa=año mm=mes dd=dia. ", 9, 12,
       "    5         "},
      {"\r\r\r", " Facturas hasta la fecha ?. Enter es hasta la última. aa=año mm=mes dd=dia. ", 11, 11,
       "240101  01-Ene-24"},
      {"\r\r\r\r", " Crea el archivo de transferencia a Cuentas por Cobrar ?. SI o NO. TRFxxx.INV ", 11, 34,
       "240320  20-Mar-24"},
      {"\r\r240110231231", " Crea el archivo de transferencia a Cuentas por Cobrar ?. SI o NO. TRFxxx.INV ", 11, 11,
       "240110  10-Ene-24    a 231231  31-Dic-23"},
      {"\r\r\r\r\r", " Imprime el archivo de transferencia a Cuentas por Cobrar ?. SI o NO. ", 13, 15, "NO"},
      {"\r\r\r\rSI", " Imprime el archivo de transferencia a Cuentas por Cobrar ?. SI o NO. ", 13, 15, "SI"},
  };
  for (const Case& c : cases) {
    Run(c.keys);
    EXPECT_TRUE(session_->script_ended());
    EXPECT_THAT(session_->Row(23), ::testing::StartsWith(" " + c.help)) << c.keys;
    EXPECT_EQ(session_->Text(c.row, c.col, static_cast<int>(Utf8ToCp437(c.shown).size())), c.shown) << c.keys;
  }
}

// Esc goes back one prompt; at the last record it empties the screen and
// starts again; at the first record it ends the program.
TEST_F(PayablesTransferTest, EscGoesBack) {
  Run("\r\r\x1b");
  EXPECT_EQ(session_->Text(23, 2, 17), " Registro final. ");
  Run("\r5\r\x1b\x1b");
  EXPECT_EQ(session_->Text(23, 2, 18), " Registro inicial.");
  EXPECT_EQ(session_->Text(7, 12, 15), "               ") << "the fields emptied";
  EXPECT_EQ(session_->Text(9, 12, 5), "     ");
  Run("\x1b");
  EXPECT_FALSE(session_->script_ended()) << "the program ended";
  EXPECT_TRUE(t_.TransferFilesLeft().empty());
}

// Bad input: its message, the prompt again, nothing written.
TEST_F(PayablesTransferTest, BadInputIsRefused) {
  const std::string invalid(FixedMessageText(FixedMessage::kErrorInvalid));
  struct Case {
    std::string keys;
    std::string prompt_after;  // the help shown once the message's key is read
  };
  const Case cases[] = {
      {"5\r3\r", " Registro final."},      // a last record below the first
      {"13\r", " Registro inicial."},      // past the last document
      {"2.5\r", " Registro inicial."},     // not a whole number
      {"-3\r", " Registro inicial."},
      {"\r13\r", " Registro final."},
      {"\r\r991332", " Facturas desde"},   // not a date
      {"\r\r\r241301", " Facturas hasta"},
      {"\r\r\r\rsi", " Crea el archivo"},   // lower case
      {"\r\r\r\rNOX\r", " Imprime el"},
  };
  const auto before = capture_test::AllFiles(t_.TransferPath().parent_path());
  for (const Case& c : cases) {
    Run(c.keys);
    EXPECT_EQ(Cp437ToUtf8(session_->Text(23, 2, static_cast<int>(invalid.size()))), Cp437ToUtf8(invalid)) << c.keys;
    Run(c.keys + "\r");
    EXPECT_THAT(session_->Row(23), ::testing::StartsWith(" " + c.prompt_after)) << c.keys;
  }
  EXPECT_TRUE(capture_test::ChangedFiles(before, capture_test::AllFiles(t_.TransferPath().parent_path())).empty());
}

TEST_F(PayablesTransferTest, NeitherCreateNorPrintAsksAgain) {
  Run(RunKeys("", "NO", "NO"));
  EXPECT_THAT(session_->Row(23), ::testing::StartsWith(" Debe seleccionar una opción..."));
  Run(RunKeys("", "NO", "NO", "\r"));
  EXPECT_THAT(session_->Row(23), ::testing::StartsWith("  Crea el archivo"));
  Run(RunKeys("", "NO", "NO", "\rSINO1"));
  EXPECT_EQ(t_.Marks(1), "1  ") << "the answers given again run the transfer";
}

// --- Runs that leave no file ---------------------------------------------------------

TEST_F(PayablesTransferTest, RefusedWhileAFileIsThere) {
  const std::string earlier = HeaderRecord(2, InvoiceRecord("007", "240101", "1", "X", 1)) +
                              InvoiceRecord("007", "240101", "1", "X", 1);
  t_.inst.WriteFile("F/" + t_.TransferPath().filename().string(), earlier);
  const auto before = capture_test::AllFiles(t_.TransferPath().parent_path());
  Run(RunKeys("", "SI", "NO"));
  EXPECT_EQ(session_->Row(23),
            " Solicitud negada...Reciba el archivo anterior en Cuentas por Pagar...          ");
  EXPECT_EQ(session_->AttrAt(23, 2), kMessage);
  EXPECT_EQ(session_->AttrAt(23, 73), kInput);
  Run(RunKeys("", "SI", "NO", "1"));
  EXPECT_FALSE(session_->script_ended());
  EXPECT_TRUE(capture_test::ChangedFiles(before, capture_test::AllFiles(t_.TransferPath().parent_path())).empty())
      << "no byte changed";
  EXPECT_EQ(t_.TransferBytes(), earlier);

  // With "SI" to print, the refusal is followed by the listing of that file.
  Run(RunKeys("", "SI", "SI", "1"));
  std::vector<PrintedPage> pages = Pages();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].lines[9].substr(0, 13), "    2 1      ");
  EXPECT_EQ(pages[0].lines[10].substr(0, 28), "      TOTAL:      1 FACTURAS");
  EXPECT_EQ(t_.TransferBytes(), earlier);
}

TEST_F(PayablesTransferTest, NoInvoiceLeavesNoFile) {
  const auto before = capture_test::AllFiles(t_.TransferPath().parent_path());
  Run("3\r6\r\r\rSINO1");
  EXPECT_EQ(session_->Row(23),
            " No hay facturas para transferir a CxP...                                       ");
  EXPECT_EQ(session_->AttrAt(23, 43), kInput);
  Run("3\r6\r\r\rSINO1\r");
  EXPECT_FALSE(session_->script_ended());
  EXPECT_TRUE(t_.TransferFilesLeft().empty());
  for (int n = 1; n <= 12; ++n) EXPECT_NE(t_.Marks(n)[0], '0') << n;
  EXPECT_EQ(t_.Marks(1), "   ");
}

TEST_F(PayablesTransferTest, AnyAnswerButOneAtSaveLeavesNoFile) {
  for (std::string answer : {"C", "c", "\x1b", "\r", "2"}) {
    Run(RunKeys("11", "SI", "NO", answer));
    EXPECT_FALSE(session_->script_ended()) << "the program ended";
    EXPECT_TRUE(t_.TransferFilesLeft().empty()) << answer;
    EXPECT_EQ(t_.Marks(1), "   ") << answer;
  }
}

// Marks left by a run that stopped after its publish (its temporary gone)
// are set before anything else, the numbers that are no documents passed
// over; a damaged marks file is only removed.
TEST_F(PayablesTransferTest, MarksLeftByAStoppedRunAreSetFirst) {
  auto entry = [](int d) { return std::string{static_cast<char>(d & 0xFF), static_cast<char>(d >> 8)} + std::string(6, '\0'); };
  const std::string marks_name = "F/" + t_.MarksPath().filename().string();
  t_.inst.WriteFile(marks_name, "11abcdef" + entry(9999) + entry(7) + entry(0) + entry(1));
  Run(RunKeys("11", "SI", "NO", "1"));
  EXPECT_EQ(t_.Marks(1), "1  ");
  EXPECT_EQ(t_.Marks(7), "1  ");
  EXPECT_EQ(t_.TransferBytes().substr(0, 6), " 3    ") << "documents 10 and 11 only";
  EXPECT_FALSE(fs::exists(t_.MarksPath()));

  fs::remove(t_.TransferPath());
  t_.inst.WriteFile(marks_name, "11../../" + entry(12));
  Run(RunKeys("", "SI", "NO", "1"));
  EXPECT_FALSE(fs::exists(t_.MarksPath()));
  EXPECT_EQ(t_.TransferBytes().substr(0, 6), " 2    ") << "document 12 sent, not marked by the damaged file";
  EXPECT_EQ(t_.Marks(12), "1  ");
}

// --- Sending again -------------------------------------------------------------------

TEST_F(PayablesTransferTest, SentInvoicesAreSentAgainOnlyByTheSecondBuild) {
  Run(RunKeys("11", "SI", "NO", "1"));
  fs::remove(t_.TransferPath());  // the payables system took it
  Run(RunKeys("11", "SI", "NO", "1"));
  EXPECT_THAT(session_->Row(23), ::testing::StartsWith(" No hay facturas")) << "every invoice marked";
  Run(RunKeys("11", "SI", "NO", "1\r"));
  EXPECT_TRUE(t_.TransferFilesLeft().empty());

  Run(RunKeys("11", "SI", "NO", "1"), kAptcom2Path);
  const std::string r2 = InvoiceRecord("007", "240110", "124", "PAPELERIA", 50);
  const std::string r11 = InvoiceRecord("1500", "240320", "777777", "ALIMENTOS", 14.5);
  const std::string bytes = t_.TransferBytes();
  ASSERT_EQ(bytes.size(), 6u * 128);
  EXPECT_EQ(bytes.substr(0, 128), HeaderRecord(6, r11));
  EXPECT_EQ(bytes.substr(2 * 128, 128), r2);
  const char* const marks[] = {"0  ", "0  ", "   ", "   ", "   ", "   ", "0  ", "   ", "   ", "0  ", "0  ", "   "};
  for (int n = 1; n <= 12; ++n) EXPECT_EQ(t_.Marks(n), marks[n - 1]) << "document " << n;
}

// --- The listing ---------------------------------------------------------------------

// A printed line: each text at its print position (1-based), as the printer
// puts it once the mode codes are left out.
std::string Placed(std::initializer_list<std::pair<int, std::string>> parts) {
  std::string line;
  for (const auto& [pos, text] : parts) {
    line.resize(static_cast<std::size_t>(pos - 1), ' ');
    line += Utf8ToCp437(text);
  }
  return line;
}

std::vector<std::string> HeadingLines(int page, std::string_view dates) {
  return {" ",
          std::string(77, static_cast<char>(0xCD)) + " ",  // 77 "═"
          Placed({{2, "FECHA: 15-Mar-2024"}, {69, "HOJA: " + FormatMask("###", page)}}),
          Placed({{11, "TRANSFERENCIA A CxP"}}),
          Placed({{30, "EMPRESA DE PRUEBA"}}),
          Placed({{2, "SISTEMA DE COMPRAS"}, {67, "Facturas a transferir del: " + std::string(dates)}}),
          Utf8ToCp437("╒════╤══════╤══════╤════════╤════╤═════════════════════════════════════════════════╤═════════════╤═════════════════════════════════╕"),
          Utf8ToCp437("│ REG│ FACT │FECHA │        │ PRV│       NOMBRE DEL PROVEEDOR                      │    IMPORTE  │      D E S C R I P C I O N      │"),
          Utf8ToCp437("└────┴──────┴──────┴────────┴────┴─────────────────────────────────────────────────┴─────────────┴─────────────────────────────────┘")};
}

std::string InvoiceLine(int r, std::string invoice, std::string date, int supplier, std::string name,
                        std::string amount, std::string names) {
  return Placed({{1, FormatMask("#####", r)}, {7, invoice}, {14, date}, {30, FormatMask("####", supplier)},
                 {35, name}, {85, amount}, {99, names}});
}

TEST_F(PayablesTransferTest, TheListingLineByLine) {
  Run(RunKeys("11", "SI", "SI", "1"));
  std::vector<PrintedPage> pages = Pages();
  ASSERT_EQ(pages.size(), 1u);
  std::vector<std::string> expected = HeadingLines(1, "01-Ene-24 al 20-Mar-24");
  expected.push_back(InvoiceLine(2, "123   ", "240105", 7, "FERRETERA DEL BAJIO           ", "     1,150.00",
                                 "FERRETERIA                    "));
  expected.push_back(InvoiceLine(3, "A-17  ", "240201", 1234, "PINTURAS DEL NORTE            ", "       349.47",
                                 "LIMPIEZA  ,REFACCIONE,COMBUSTI"));
  expected.push_back(InvoiceLine(4, "5001  ", "240315", 12, "El proveedor esta dado de baja", "       100.00",
                                 "PAPELERIA ,VARIOS             "));
  expected.push_back(InvoiceLine(5, "777777", "240320", 1500, "Numero de proveedor invalido", "        14.50",
                                 "ALIMENTOS                     "));
  expected.push_back(Placed({{1, "      TOTAL:      4 FACTURAS"}, {84, "      1,613.97"}}));
  for (int i = 0; i < 57 - 5; ++i) expected.push_back("");
  EXPECT_EQ(pages[0].lines, expected);
  EXPECT_TRUE(t_.TransferFilesLeft().size() == 1) << "the file stays for the payables system";
}

// Printing only lists the file as it is, under this run's dates; it never
// makes a file.
TEST_F(PayablesTransferTest, PrintingOnlyListsTheFileAsItIs) {
  Run("3\r6\r\r\rNOSI1");
  EXPECT_THAT(session_->Row(23), ::testing::StartsWith(" No hay facturas"));
  EXPECT_TRUE(t_.TransferFilesLeft().empty()) << "no file made by the listing";

  Run(RunKeys("11", "SI", "NO", "1"));
  const std::string bytes = t_.TransferBytes();
  Run("\r\r240201240301NOSI1");
  std::vector<PrintedPage> pages = Pages();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].lines[5].substr(66), "Facturas a transferir del: 01-Feb-24 al 01-Mar-24");
  EXPECT_EQ(pages[0].lines[9].substr(0, 13), "    2 123    ") << "every invoice of the file, whatever the dates";
  EXPECT_EQ(pages[0].lines[13].substr(0, 28), "      TOTAL:      4 FACTURAS");
  EXPECT_EQ(t_.TransferBytes(), bytes);

  // "C" at the print question starts again; Esc goes back to the create prompt.
  Run(RunKeys("11", "NO", "SI", "C"));
  EXPECT_THAT(session_->Row(23), ::testing::StartsWith("  Registro inicial."));
  Run(RunKeys("11", "NO", "SI", "\x1b"));
  EXPECT_THAT(session_->Row(23), ::testing::StartsWith("  Crea el archivo"));
}

// A file whose first record counts no invoice: the listing shows the
// message, and deletes the file only when it holds nothing past record 1;
// it reads no further than the records the file holds.
TEST_F(PayablesTransferTest, TheListingOfAnEmptyOrShortFile) {
  const std::string inv = InvoiceRecord("007", "240101", "1", "X", 1);
  struct Case {
    std::string file;
    bool kept;
    int lines;  // invoice lines printed; -1: the no-invoice message
  };
  const Case cases[] = {
      {HeaderRecord(1, inv), false, -1},
      {"", false, -1},
      {HeaderRecord(1, inv) + inv, true, -1},
      {HeaderRecord(9, inv) + inv + inv, true, 2},
  };
  for (const Case& c : cases) {
    t_.inst.WriteFile("F/" + t_.TransferPath().filename().string(), c.file);
    Run("\r\r\r\rNOSI1\r");
    EXPECT_EQ(fs::exists(t_.TransferPath()), c.kept) << c.file.size();
    if (c.lines < 0) {
      EXPECT_TRUE(session_->PrintJobs().empty());
    } else {
      std::vector<PrintedPage> pages = Pages();
      ASSERT_EQ(pages.size(), 1u);
      EXPECT_EQ(pages[0].lines[9 + c.lines].substr(0, 28), "      TOTAL:      2 FACTURAS");
    }
    fs::remove(t_.TransferPath());
  }
}

TEST_F(PayablesTransferTest, FiftyTwoInvoicesOverTwoPages) {
  for (int i = 0; i < 47; ++i) {  // with the four of the range and document 12
    t_.Add({.invoice_number = std::to_string(1000 + i), .date = "240301", .supplier = 7,
            .class_amounts = Classes({{1, 10}})});
  }
  Run("\r\r\r\rSISI1");
  EXPECT_EQ(t_.TransferBytes().size(), 53u * 128);
  std::vector<PrintedPage> pages = Pages();
  ASSERT_EQ(pages.size(), 2u);
  ASSERT_EQ(pages[0].lines.size(), 9u + 51);
  EXPECT_EQ(pages[0].lines[59].substr(0, 5), "   52");
  // The form feed ends a line of its own.
  std::vector<std::string> expected = {""};
  for (const std::string& line : HeadingLines(2, "01-Ene-24 al 20-Mar-24")) expected.push_back(line);
  expected.push_back(InvoiceLine(53, "1046  ", "240301", 7, "FERRETERA DEL BAJIO           ", "        10.00",
                                 "FERRETERIA                    "));
  expected.push_back(Placed({{1, "      TOTAL:     52 FACTURAS"}, {84, "      2,093.97"}}));
  for (int i = 0; i < 56 - 2; ++i) expected.push_back("");
  EXPECT_EQ(pages[1].lines, expected);
}
}  // namespace
}  // namespace compras
