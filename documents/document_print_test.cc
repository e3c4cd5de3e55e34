// The reprinted purchase document: a document registered by the capture and
// reprinted, the two jobs compared line by line, and reprints of a transfer,
// an entry, a document with customs data and one whose rate is 0, each
// compared whole with the lines expected.
#include "documents/document_print.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "common/print_lines.h"
#include "common/records/purchase_document.h"
#include "platform/cp437.h"
#include "testkit/document_test_support.h"

namespace compras {
namespace {

using namespace capture_test;
using namespace document_test;

// The lines of one print job as sent, mode codes and all, without CR LF.
std::vector<std::string> SentLines(const std::string& job) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = job.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(job.substr(start, end - start));
  }
  return lines;
}

// The print jobs of a session that reprints document 1.
std::vector<std::string> ReprintJobs(ShowFixture& f) {
  HeadlessSession s(f.inst);
  s.Type("1\ri");
  EXPECT_TRUE(s.Start(kRpd));
  EXPECT_EQ(s.Row(23), kRecordHelp);
  return s.PrintJobs();
}

TEST(ReprintTest, ADocumentPrintedByTheCaptureAndReprintedDiffersOnlyWhereTheReprintDoes) {
  ShowFixture f;
  std::string captured;
  {
    HeadlessSession s(f.inst);
    TypeHeader(s);
    TypeLine(s, "1010002", "10", "2.5");
    TypeLine(s, "1010003", "4", "1.25");
    ToTheChoice(s);
    s.Type("I").Type("N").Press(kEsc);
    ASSERT_TRUE(s.Start(kK00));
    ASSERT_FALSE(s.script_ended()) << s.Dump();
    ASSERT_EQ(s.PrintJobs().size(), 1u);
    captured = s.PrintJobs()[0];
  }
  ASSERT_EQ(f.company.LastDocumentNumber(), 1);
  const std::vector<std::string> jobs = ReprintJobs(f);
  ASSERT_EQ(jobs.size(), 1u);
  const std::vector<std::string> capture = SentLines(captured);
  const std::vector<std::string> reprint = SentLines(jobs[0]);
  ASSERT_EQ(capture.size(), 66u);
  ASSERT_EQ(reprint.size(), 66u);
  // The title, the date with its year widened, the slot masks, the rule
  // under the totals still emphasized and the blank line after it, the
  // name of warehouse 1 as the title file holds it (blank).
  const std::set<int> differing = {6, 11, 17, 18, 50, 51, 57};
  for (int n = 1; n <= 66; ++n) {
    const auto i = static_cast<std::size_t>(n - 1);
    if (differing.contains(n)) {
      EXPECT_NE(reprint[i], capture[i]) << "line " << n;
    } else {
      EXPECT_EQ(reprint[i], capture[i]) << "line " << n;
    }
  }
  const std::string m40 = "\x1b!(", m72 = "\x1b!H", m0 = std::string("\x1b!\0", 3);
  EXPECT_EQ(reprint[5], Blanks(29) + m40 + " COMPRAS   ");
  EXPECT_EQ(capture[5], Blanks(29) + m40 + " COMPRAS  ");
  EXPECT_EQ(reprint[10].substr(0, 30), "  " + m72 + "FECHA    : " + m0 + "15-Mar-2024");
  EXPECT_EQ(reprint[16], " 1010002 TORNILLO                       PZA      10.00       2.50        25.00 ");
  EXPECT_EQ(capture[16], " 1010002 TORNILLO                       PZA     10.00      2.5000        25.00 ");
  EXPECT_EQ(reprint[49], Blanks(59) + Times("\xC4", 20));
  EXPECT_EQ(capture[49], m0 + Blanks(58) + Times("\xC4", 20));
  EXPECT_EQ(reprint[50], m0 + " ");
  EXPECT_EQ(capture[50], "");
  EXPECT_EQ(reprint[56], "      1    20.0000" + Blanks(21) + "ALMACEN: 1 " + Blanks(20));
  EXPECT_EQ(capture[56], "      1    20.0000" + Blanks(21) + "ALMACEN: 1 GENERAL" + Blanks(13));
}

// The varying parts of a reprint: the title, the party and date lines, the
// customs data and line 57.
struct Reprinted {
  std::string title;    // line 6 from column 30
  std::string party;    // line 9
  std::string date;     // line 11
  std::string customs;  // line 47 to column 44
  std::string import_date;     // line 48 to column 44
  std::string customs_office;  // line 49 to column 44
  std::string number;   // line 57
};

std::vector<std::string> Whole(const Reprinted& r) {
  return WholePrintout({.title = r.title,
                        .party = r.party,
                        .date = r.date,
                        .slots = {" 1010002 TORNILLO                       PZA      10.00       1.50        15.00 ",
                                  " 1010003 TUERCA                         KG        2.00       3.00         6.00 "},
                        .words = "VEINTE Y TRES PESOS   40/100",
                        .words_second = Blanks(4) + Blanks(49) + " )",
                        .customs = r.customs,
                        .import_date = r.import_date,
                        .customs_office = r.customs_office,
                        .subtotal = "         21.00",
                        .vat = "          2.40",
                        .total = "         23.40",
                        .number = r.number,
                        .empty_slot = ""});
}

TEST(ReprintTest, WholeReprints) {
  const std::string purchase_party = "  PROVEEDOR:   1 FERRETERA DEL BAJIO" + Blanks(15) + "FACTURA:   A-17";
  const std::string date_line = "  FECHA    : 15-Mar-2024" + Blanks(27) + "ALMACEN:    ";
  const std::string no_customs = " PEDIMENTO: " + Blanks(33);
  const std::string no_import_date = " FECHA    : " + Blanks(33);
  const std::string no_office = " ADUANA DE: " + Blanks(33);
  struct Case {
    const char* name;
    std::function<void(ShowFixture&, DocumentFields&)> prepare;
    Reprinted expected;
    // Bytes of the record that the builder of the test company does not write.
    std::function<void(PurchaseDocument&)> stored = {};
  };
  const std::vector<Case> cases = {
      {"transfer from 2 into 5", [](ShowFixture&, DocumentFields& d) {
         d.sending_warehouse = '2';
         d.warehouse = '5';
       },
       {" COMPRAS   ", "  ALMACEN R:   5 BODEGA SUR" + Blanks(24) + "FACTURA:   A-17", date_line + "5", no_customs,
        no_import_date, no_office,
        "      1     1.0000" + Blanks(11) + "TRASPASO ENVIADO DE ALMACEN 2 BODEGA NORTE        "}},
      {"entry into a blank warehouse",
       [](ShowFixture&, DocumentFields& d) {
         d.type = kEntriesDocument;
         d.warehouse = ' ';
       },
       {" ENTRADAS  ", "  PROVEEDOR:   1 FERRETERA DEL BAJIO" + Blanks(15) + "FOLIO  :   A-17", date_line + "1",
        no_customs, no_import_date, no_office, "      1     1.0000" + Blanks(21) + "ALMACEN: 1 GENERAL" + Blanks(13)}},
      {"customs data and a rate",
       [](ShowFixture&, DocumentFields& d) {
         d.import_number = "3478-4000123";
         d.import_date = "240310";
         d.customs_office = "NUEVO LAREDO";
         d.exchange_rate = 20.5;
       },
       {" COMPRAS   ", purchase_party, date_line + "1", " PEDIMENTO: 3478-4000123 " + Blanks(20),
        " FECHA    : 240310" + Blanks(27), " ADUANA DE: NUEVO LAREDO   " + Blanks(18),
        "      1    20.5000" + Blanks(21) + "ALMACEN: 1 " + Blanks(20)}},
      // A customs document beginning with a blank prints no date or office,
      // whatever the record holds.
      {"rate 0 and a customs document beginning with a blank", [](ShowFixture&, DocumentFields& d) { d.exchange_rate = 0; },
       {" COMPRAS   ", purchase_party, date_line + "1", " PEDIMENTO:  478-4000123 " + Blanks(20), no_import_date,
        no_office, "      1     0.0000" + Blanks(21) + "ALMACEN: 1 " + Blanks(20)},
       [](PurchaseDocument& r) {
         r.import_document_number.Set(" 478-4000123");
         r.import_document_date.Set("240310");
         r.customs_office.Set("NUEVO LAREDO");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShowFixture f;
    AddTwoLinePurchase(f, c.prepare);
    if (c.stored) f.company.UpdateDocument(1, c.stored);
    const std::vector<std::string> jobs = ReprintJobs(f);
    ASSERT_EQ(jobs.size(), 1u);
    std::vector<std::string> printed;
    for (const std::string& line : PrintedLines(jobs[0])) printed.push_back(Cp437ToUtf8(line));
    const std::vector<std::string> expected = Whole(c.expected);
    ASSERT_EQ(printed.size(), 66u);
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(printed[i], expected[i]) << "line " << i + 1;
  }
}

TEST(ReprintTest, ThePrintoutIsNeitherPausedNorCancelled) {
  // "P" and "C" typed while it prints are read by the record prompt after it.
  ShowFixture f;
  f.company.AddDocument(TwoLinePurchase());
  HeadlessSession s(f.inst);
  s.Type("1\riPC");
  ASSERT_TRUE(s.Start(kRpd));
  const std::vector<std::string> jobs = s.PrintJobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(PrintedLines(jobs[0]).size(), 66u);
  EXPECT_EQ(s.Text(7, 11, 2), "PC");
}

TEST(ReprintTest, EmptySlotsKeepTheItemLinesOnTheirOwnPrintLines) {
  ShowFixture f;
  f.company.AddDocument(Purchase("B-2", {{"1010002", 10, 1.5}, {"", 0, 0}, {"", 0, 0}, {"1010003", 2, 3}}));
  const std::vector<std::string> jobs = ReprintJobs(f);
  ASSERT_EQ(jobs.size(), 1u);
  const std::vector<std::string> printed = PrintedLines(jobs[0]);
  ASSERT_EQ(printed.size(), 66u);
  EXPECT_EQ(printed[16].substr(0, 17), " 1010002 TORNILLO");
  EXPECT_EQ(printed[17], "");
  EXPECT_EQ(printed[18], "");
  EXPECT_EQ(printed[19].substr(0, 15), " 1010003 TUERCA");
}

}  // namespace
}  // namespace compras
