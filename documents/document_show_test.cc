// The reprint (RPDCOM) and the document query (QDCCOM) through the headless
// console: the selection screen, each refusal typed and picked with F8, the
// document screen and its pages, the heading values of transfers, entries,
// dates and suppliers, other systems' item codes, and that neither program
// changes a data file.
#include "documents/document_show.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/masks.h"
#include "common/print_lines.h"
#include "common/records/purchase_document.h"
#include "common/records/supplier_record.h"
#include "platform/cp437.h"
#include "testkit/capture_test_support.h"
#include "testkit/document_test_support.h"

namespace compras {
namespace {

using namespace capture_test;
using namespace document_test;

// A row of the lines grid as the grid painter and a shown line leave it.
std::string GridRow(std::string_view code = "", std::string_view description = "", std::string_view unit = "",
                    std::string_view quantity = "", std::string_view cost = "", std::string_view extension = "") {
  // Cuts as well as pads, and counts bytes rather than cells, so the text passed in must be plain
  // ASCII for the columns to line up. "KG" in a width of 4 becomes "KG" and two blanks.
  auto cell = [](std::string_view text, int width) {
    std::string out(text);
    out.resize(static_cast<std::size_t>(width), ' ');
    return out;
  };
  // The text must not be longer than the width: the subtraction is unsigned and would wrap to a
  // huge count of blanks. "15.00" in a width of 10 gets five blanks before it.
  auto right = [](std::string_view text, int width) {
    return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + std::string(text);
  };
  // The widths add up to the 80 cells of a screen row: 73 of text, five rulers and a blank at each
  // end. The extension therefore starts at column 70, where the totals below the grid start too.
  // With no arguments this is the row of an unused grid line.
  return " " + cell(code, 7) + "│" + cell(description, 33) + "│" + cell(unit, 4) + "│" + right(quantity, 9) + "│" +
         right(cost, 10) + "│" + right(extension, 10) + " ";
}

// The unit cost is 1.00, so one text serves as both quantity and extension. TornilloRow(13)
// expects "13.00" in both cells, which also tells the reader which line of the document a row
// shows.
std::string TornilloRow(int quantity) {
  const std::string q = std::to_string(quantity) + ".00";
  return GridRow("1010002", "TORNILLO", "PZA", q, "1.00", q);
}

// The three total cells, "#######.##" at column 70 of rows 19 to 21.
std::vector<std::string> TotalCells(HeadlessSession& s) {
  // In order: subtotal, VAT and total. The cells stay blank until the last page has been shown.
  return {s.Text(19, 70, 10), s.Text(20, 70, 10), s.Text(21, 70, 10)};
}

// A session of `program` with `keys` typed, run to the end of its script.
template <class Check>
void RunWith(ShowFixture& f, std::string_view program, std::string_view keys, Check&& check) {
  // Each call starts a fresh session on the caller's installation, so a test may call it several
  // times with one fixture and the files carry over. A failed start leaves only this helper: the
  // check is skipped, but the calling test goes on.
  HeadlessSession s(f.inst);
  s.Type(keys);
  ASSERT_TRUE(s.Start(program));
  check(s);
}

// --- The selection screen --------------------------------------------------------------

TEST(DocumentSelectionScreenTest, TitleCountersBoxAndRecordPrompt) {
  // The blank after "Consulta factura" brings it to the 17 characters of the other title, so one
  // comparison of 17 cells serves both.
  const std::vector<std::pair<std::string_view, std::string>> programs = {
      {kRpd, "Reimprime factura"}, {kQdc, "Consulta factura "}};
  for (const auto& [program, title] : programs) {
    SCOPED_TRACE(std::string(program));
    ShowFixture f;
    // Two documents are stored so that the box has a count of 2 to show. The limit of 50 comes
    // from the fixture's company.
    f.company.AddDocument(TwoLinePurchase());
    f.company.AddDocument(TwoLinePurchase());
    // With no keys typed the script ends at the first prompt, and the screen is checked as it
    // stands while the program waits there.
    RunWith(f, program, "", [&](HeadlessSession& s) {
      EXPECT_EQ(s.Text(2, 31, 18), "SISTEMA DE COMPRAS");
      EXPECT_EQ(s.Text(3, 3, 17), title);
      EXPECT_EQ(s.Row(17), Row80(" ┌───────────────┐"));
      EXPECT_EQ(s.Row(18), Row80(" │Registro      2│"));
      EXPECT_EQ(s.Row(19), Row80(" │               │"));
      EXPECT_EQ(s.Row(20), Row80(" │Máximo       50│"));
      EXPECT_EQ(s.Row(21), Row80(" └───────────────┘"));
      // These four cells fix where the two border colours meet. The top right and bottom left
      // corners have the face colour; the cell below the first and the cell right of the second
      // already have the shadow colour.
      EXPECT_EQ(s.AttrAt(17, 18), kFace);
      EXPECT_EQ(s.AttrAt(18, 18), kShadow);
      EXPECT_EQ(s.AttrAt(21, 2), kFace);
      EXPECT_EQ(s.AttrAt(21, 3), kShadow);
      EXPECT_EQ(s.Row(7), Row80(" Registro"));
      EXPECT_EQ(s.AttrAt(7, 11), kInput);
      EXPECT_EQ(s.Row(23), kRecordHelp);
    });
  }
}

// A password is set for one program number and a word is typed at the start. The last case sets
// one for 74 only and types nothing: the query must reach its record prompt without asking.
TEST(DocumentSelectionScreenTest, EachProgramAsksThePasswordOfItsOwnNumber) {
  struct Case {
    std::string_view program;
    int number;   // the program number given a password
    const char* typed;
    bool granted;
  };
  const std::vector<Case> cases = {
      {kRpd, 74, "clave", true}, {kRpd, 74, "otra!", false}, {kQdc, 65, "clave", true},
      {kQdc, 65, "otra!", false}, {kQdc, 74, "", true},  // the reprint's password is not the query's
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.typed);
    ShowFixture f;
    f.company.SetProgramPassword(c.number, "clave");
    RunWith(f, c.program, c.typed, [&](HeadlessSession& s) {
      // A granted run goes on to the record prompt and uses up the script there. A refused one
      // returns by itself, so the script has not ended.
      EXPECT_EQ(s.script_ended(), c.granted);
      if (c.granted) {
        EXPECT_EQ(s.Row(23), kRecordHelp);
      }
      // The workstation's file must hold "1" exactly when the password was refused, so a granted
      // run is checked for leaving no such mark.
      EXPECT_EQ(f.inst.ReadFile("ESTACION1/SISTEMA.PRU") == "1", !c.granted);
    });
  }
}

// --- The checks of a chosen number ------------------------------------------------------

TEST(DocumentSelectionTest, EachRefusalShowsItsMessageThenTheRecordPromptAgain) {
  // Each case is run twice per program: once stopping at the message, and once with a further key
  // that dismisses it.
  struct Case {
    const char* keys;  // at the record prompt
    std::string message;
  };
  const std::vector<Case> cases = {
      {"0\r", "Invalido..."},
      {"8\r", "Invalido..."},   // past the last document number (7)
      {"-1\r", "Invalido..."},
      {"abc\r", "Invalido..."},
      {"3\r", "No existe..."},
      {"4\r", "Factura dada de baja..."},
      {"5\r", "Factura cancelada..."},
      // The input cell at column 33 covers the message's 33rd character.
      {"6\r", "Este registro no es una compra. ."},
      {"*F04\r\r", "Factura dada de baja..."},  // "*" is F8: the invoice window, the pick
      {"*F05\r\r", "Factura cancelada..."},
      {"*F06\r\r", "Este registro no es una compra. ."},
  };
  for (std::string_view program : {kRpd, kQdc}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(program) + " keys \"" + c.keys + "\"");
      ShowFixture f;
      PutCheckedDocuments(f);
      // Turns the case's text into keys one by one, because F8 has no character of its own and "*"
      // stands in for it. In "*F04\r\r" the first Enter ends the search text and the second picks
      // the row found.
      auto type = [&](HeadlessSession& s, bool dismiss) {
        for (const char* k = c.keys; *k != '\0'; ++k) {
          if (*k == '*') {
            s.Press(kF8);
          } else {
            s.Type(std::string(1, *k));
          }
        }
        if (dismiss) s.Type(" ");
      };
      {
        // The inner block ends this session before the second one opens the same installation. Its
        // script stops at the message, which is why row 23 still shows it.
        HeadlessSession s(f.inst);
        type(s, false);
        ASSERT_TRUE(s.Start(program));
        EXPECT_EQ(s.Row(23), Row80(" " + c.message));
      }
      HeadlessSession s(f.inst);
      type(s, true);
      ASSERT_TRUE(s.Start(program));
      // After the dismissing key the number typed before must be gone from row 7, not just the
      // message from row 23.
      EXPECT_EQ(s.Row(7), Row80(" Registro"));
      EXPECT_EQ(s.Row(23), kRecordHelp);
      EXPECT_EQ(s.Text(3, 3, 8), program == kRpd ? "Reimprim" : "Consulta");
    }
  }
}

// Documents 1, 2 and 7 pass the checks, by number or by invoice. Number 7 is an entry, so its
// label is FOLIO where the purchases have FACTURA.
TEST(DocumentSelectionTest, RecordsOneAndTwoAndAnEntryAreShownTypedOrPicked) {
  struct Case {
    bool f8;
    const char* keys;
    std::string invoice_cells;  // 2,65 on
  };
  const std::vector<Case> cases = {
      {false, "1\r", "FACTURA     F01"},
      {false, "2\r", "FACTURA     F02"},
      {false, "7\r", "FOLIO       F07"},
      {true, "F01\r\r", "FACTURA     F01"},
      {true, "F07\r\r", "FOLIO       F07"},
  };
  for (std::string_view program : {kRpd, kQdc}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(program) + " keys \"" + c.keys + "\"");
      ShowFixture f;
      PutCheckedDocuments(f);
      HeadlessSession s(f.inst);
      // F8 has to come before the text, since the keys are then read by the invoice window and not
      // by the record prompt.
      if (c.f8) s.Press(kF8);
      s.Type(c.keys);
      ASSERT_TRUE(s.Start(program));
      // Fifteen cells: the label padded to 11, then four for the invoice number, which is why
      // "F01" has one more blank before it.
      EXPECT_EQ(s.Text(2, 65, 15), c.invoice_cells);
      EXPECT_EQ(s.Text(2, 29, 22), "SISTEMA DE INVENTARIOS");
      // The counters of records 1 and 2 are not read as a document's.
      EXPECT_EQ(f.company.DocumentCapacity(), 50);
      // Showing a document must leave the counters as the fixture set them: a capacity of 50 and a
      // last number of 7.
      EXPECT_EQ(f.company.LastDocumentNumber(), 7);
    }
  }
}

TEST(DocumentSelectionTest, EscOrUpAtTheRecordPromptEndsTheProgram) {
  for (std::string_view program : {kRpd, kQdc}) {
    for (Key key : {kEsc, kUp}) {
      ShowFixture f;
      HeadlessSession s(f.inst);
      // The two keys after Esc or Up prove that the program returned at once: had it asked again,
      // they would have been read and document 1 shown.
      s.Press(key).Type("1\r");  // never read
      ASSERT_TRUE(s.Start(program));
      EXPECT_FALSE(s.script_ended()) << program;
      EXPECT_EQ(s.keys_left(), 2u) << program;
    }
  }
}

TEST(DocumentSelectionTest, AnInvoiceWindowWithoutAPickAsksTheNumberAgainUnderTheInvoiceLabel) {
  ShowFixture f;
  PutCheckedDocuments(f);
  HeadlessSession s(f.inst);
  // Esc leaves the window without a pick. The script then runs out at the number prompt, where row
  // 7 keeps the label of the search while the help line is the record prompt's again.
  s.Press(kF8).Press(kEsc);
  ASSERT_TRUE(s.Start(kRpd));
  EXPECT_EQ(s.Row(7), Row80(" Factura "));
  EXPECT_EQ(s.Row(23), kRecordHelp);
}

// --- The document screen and its pages ----------------------------------------------------

TEST(DocumentScreenTest, TwoLinePurchaseWholeRows) {
  // The one test that compares complete heading rows, frame included. The others read single
  // fields, so a shifted column shows up here first.
  ShowFixture f;
  f.company.AddDocument(TwoLinePurchase());
  RunWith(f, kRpd, "1\r", [](HeadlessSession& s) {
    EXPECT_EQ(s.Row(2), "║ 15-Mar-2024               SISTEMA DE INVENTARIOS              FACTURA    A-17║");
    EXPECT_EQ(s.Row(3), "║   1 FERRETERA DEL BAJIO                    →1 C               PERIODO    2403║");
    EXPECT_EQ(s.Row(6), GridRow("1010002", "TORNILLO", "PZA", "10.00", "1.50", "15.00"));
    EXPECT_EQ(s.Row(7), GridRow("1010003", "TUERCA", "KG", "2.00", "3.00", "6.00"));
    for (int row = 8; row <= 17; ++row) EXPECT_EQ(s.Row(row), GridRow()) << "row " << row;
    // The lines give 10 x 1.50 = 15.00 and 2 x 3.00 = 6.00, so the subtotal is 21.00. With the VAT
    // of 2.40 the total is 23.40.
    EXPECT_EQ(TotalCells(s), (std::vector<std::string>{"     21.00", "      2.40", "     23.40"}));
    EXPECT_EQ(s.Text(20, 59, 10), "Iva       ");
    EXPECT_EQ(s.Text(20, 7, 20), Blanks(20));
    EXPECT_EQ(s.AttrAt(6, 2), kFace);
    EXPECT_EQ(s.Row(23), kPrintChoice);
  });
}

// The grid holds 12 lines, so 12, 13 and 20 lines cover a full page with nothing after it, a
// second page of one line and a longer second page.
TEST(DocumentScreenTest, PagesOfTwelveLines) {
  struct Case {
    std::string_view program;
    int lines;
    std::string end;  // row 23 at the end of the list
  };
  const std::vector<Case> cases = {
      {kRpd, 13, kPrintChoice},
      {kRpd, 12, kPrintChoice},  // slot 13 is empty: an empty second page
      {kQdc, 12, kQueryPagePrompt},
      {kQdc, 20, kQueryPagePrompt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + std::to_string(c.lines) + " lines");
    ShowFixture f;
    f.company.AddDocument(Lines(c.lines));
    // The prompt between pages differs by program. The query waits with the same prompt at the end
    // of its list, so for it row 23 alone does not tell the two apart and the totals have to be
    // checked as well.
    const std::string page_prompt = c.program == kRpd ? kReprintPagePrompt : kQueryPagePrompt;
    RunWith(f, c.program, "1\r", [&](HeadlessSession& s) {
      // Line i has quantity i, so each row proves both its place and its contents.
      for (int i = 1; i <= 12; ++i) EXPECT_EQ(s.Row(5 + i), TornilloRow(i)) << "row " << 5 + i;
      EXPECT_EQ(s.Row(23), page_prompt);
      EXPECT_EQ(s.AttrAt(23, c.program == kRpd ? 20 : 21), kInput);
      // The totals come after the last page.
      EXPECT_EQ(s.Text(19, 70, 10), Blanks(10));
    });
    // The added blank is the key that turns the page.
    RunWith(f, c.program, "1\r ", [&](HeadlessSession& s) {
      for (int row = 6; row <= 17; ++row) {
        const int line = row + 7;
        EXPECT_EQ(s.Row(row), line <= c.lines ? TornilloRow(line) : GridRow()) << "row " << row;
      }
      // Quantities 1 to n at a cost of 1.00 add up to n(n+1)/2: 78 for 12 lines, 91 for 13 and 210
      // for 20.
      const double subtotal = c.lines * (c.lines + 1) / 2.0;
      EXPECT_EQ(s.Text(19, 70, 10), FormatMask("#######.##", subtotal));
      EXPECT_EQ(s.Row(23), c.end);
    });
  }
}

TEST(DocumentScreenTest, AnEmptySlotEndsTheReprintsListButNotTheQuerys) {
  // A concept line is stored as an empty slot, so it hides what follows it too.
  for (std::string_view program : {kRpd, kQdc}) {
    SCOPED_TRACE(std::string(program));
    ShowFixture f;
    // The gap is in the middle slot. The reprint stops there and never shows TUERCA; the query
    // skips the gap without leaving a blank row, so TUERCA moves up to row 7.
    f.company.AddDocument(Purchase("B-2", {{"1010002", 10, 1.5}, {"", 0, 0}, {"1010003", 2, 3}}));
    RunWith(f, program, "1\r", [&](HeadlessSession& s) {
      EXPECT_EQ(s.Row(6), GridRow("1010002", "TORNILLO", "PZA", "10.00", "1.50", "15.00"));
      EXPECT_EQ(s.Row(7), program == kRpd ? GridRow() : GridRow("1010003", "TUERCA", "KG", "2.00", "3.00", "6.00"));
      EXPECT_EQ(s.Row(8), GridRow());
      // The totals are the whole document's.
      EXPECT_EQ(TotalCells(s), (std::vector<std::string>{"     21.00", "      2.40", "     23.40"}));
    });
  }
}

TEST(DocumentScreenTest, ALineOfQuantityZeroLeavesQuantityAndExtensionEmpty) {
  ShowFixture f;
  // The cost is kept at 1.50 to show that only the cells depending on the quantity go blank,
  // instead of showing 0.00.
  f.company.AddDocument(Purchase("Z-0", {{"1010002", 0, 1.5}}));
  RunWith(f, kRpd, "1\r", [](HeadlessSession& s) {
    EXPECT_EQ(s.Row(6), GridRow("1010002", "TORNILLO", "PZA", "", "1.50", ""));
  });
}

// The heading values: the date, the party, the transfer text and the type
// on the screen, and the party and date lines of the printout.
TEST(DocumentScreenTest, HeadingValuesOnScreenAndPaper) {
  // Each case changes one thing about the two-line purchase and lists the same five texts, so a
  // change that leaks into another field fails too.
  struct Case {
    const char* name;
    std::function<void(ShowFixture&, DocumentFields&)> prepare;
    std::string row2_date;       // 2,3: 11 cells, over the header's date
    std::string row3;            // 2 to 49
    std::string period;          // 3,76
    std::string printed_party;   // line 9, to column 50
    std::string printed_date;    // line 11, to column 30
  };
  // Shared by the cases that change nothing about the supplier.
  const std::string supplier_line = "  PROVEEDOR:   1 FERRETERA DEL BAJIO          ";
  const std::vector<Case> cases = {
      {"purchase into warehouse 1", [](ShowFixture&, DocumentFields&) {}, "15-Mar-2024",
       "   1 FERRETERA DEL BAJIO                    →1 C", "2403", supplier_line,
       "  FECHA    : 15-Mar-2024      "},
      {"purchase into a blank warehouse", [](ShowFixture&, DocumentFields& d) { d.warehouse = ' '; }, "15-Mar-2024",
       "   1 FERRETERA DEL BAJIO                    →1 C", "2403", supplier_line,
       "  FECHA    : 15-Mar-2024      "},
      {"transfer from 2 into 5", [](ShowFixture&, DocumentFields& d) {
         // A digit here is what makes the document a transfer. The party then becomes the
         // receiving warehouse, 5 BODEGA SUR, in place of supplier 1, and the printed label
         // changes from PROVEEDOR to ALMACEN R.
         d.sending_warehouse = '2';
         d.warehouse = '5';
       }, "15-Mar-2024",
       "   5 BODEGA SUR                            2→5 C", "2403",
       "  ALMACEN R:   5 BODEGA SUR                   ", "  FECHA    : 15-Mar-2024      "},
      {"year 99", [](ShowFixture&, DocumentFields& d) { d.date = "991231"; }, "31-Dic-1999",
       "   1 FERRETERA DEL BAJIO                    →1 C", "9912", supplier_line,
       "  FECHA    : 31-Dic-1999      "},
      // "invalida " leaves the end of the header's date.
      {"blank date", [](ShowFixture&, DocumentFields& d) { d.date = "      "; }, "invalida 24",
       "   1 FERRETERA DEL BAJIO                    →1 C", "    ", supplier_line,
       "  FECHA    : invalida         "},
      {"no date", [](ShowFixture&, DocumentFields& d) { d.date = "241345"; }, "invalida024",
       "   1 FERRETERA DEL BAJIO                    →1 C", "2413", supplier_line,
       "  FECHA    : invalida         "},
      {"entry", [](ShowFixture&, DocumentFields& d) { d.type = kEntriesDocument; }, "15-Mar-2024",
       "   1 FERRETERA DEL BAJIO                    →1 E", "2403", supplier_line,
       "  FECHA    : 15-Mar-2024      "},
      {"supplier deleted",
       [](ShowFixture& f, DocumentFields&) {
         // Only the status is changed. The document still names supplier 1 and the number is
         // within the capacity, so the program has to look at the record itself to find it
         // deleted.
         f.company.UpdateSupplier(1, [](SupplierRecord& r) { r.status.set(kFreeSlotMark); });
       },
       "15-Mar-2024", "   1 Proveedor dado de baja                 →1 C", "2403",
       "  PROVEEDOR:   1 Proveedor dado de baja       ", "  FECHA    : 15-Mar-2024      "},
      {"supplier 0", [](ShowFixture&, DocumentFields& d) { d.supplier = 0; }, "15-Mar-2024",
       "   0 INVALIDO - numero igual a cero         →1 C", "2403",
       "  PROVEEDOR:   0 INVALIDO - numero igual a cer", "  FECHA    : 15-Mar-2024      "},
      {"supplier below 0", [](ShowFixture&, DocumentFields& d) { d.supplier = -3; }, "15-Mar-2024",
       "  -3 INVALIDO - numero igual a cero         →1 C", "2403",
       "  PROVEEDOR:  -3 INVALIDO - numero igual a cer", "  FECHA    : 15-Mar-2024      "},
      {"supplier above the capacity", [](ShowFixture&, DocumentFields& d) { d.supplier = 21; }, "15-Mar-2024",
       "  21 INVALIDO - numero mayor del limite     →1 C", "2403",
       "  PROVEEDOR:  21 INVALIDO - numero mayor del l", "  FECHA    : 15-Mar-2024      "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShowFixture f;
    AddTwoLinePurchase(f, c.prepare);
    // The "i" answers the print choice. This run and the next use the same fixture, so paper and
    // screen are compared for one stored document.
    RunWith(f, kRpd, "1\ri", [&](HeadlessSession& s) {
      // The printout, then the selection screen again.
      EXPECT_EQ(s.Row(7), Row80(" Registro"));
      const std::vector<std::string> jobs = s.PrintJobs();
      ASSERT_EQ(jobs.size(), 1u);
      const std::vector<std::string> printed = PrintedLines(jobs[0]);
      ASSERT_EQ(printed.size(), 66u);
      // The job holds code page 437 bytes, so a line is converted before it is compared with the
      // source's UTF-8 text. The cut ignores the columns right of the party.
      EXPECT_EQ(Cp437ToUtf8(printed[8]).substr(0, c.printed_party.size()), c.printed_party);
      EXPECT_EQ(Cp437ToUtf8(printed[10]).substr(0, 30), c.printed_date);
    });
    RunWith(f, kRpd, "1\r", [&](HeadlessSession& s) {
      // The date is written over the header's 11 cells without clearing them. "invalida" covers
      // eight, so the last three of the header's date, "024", stay behind it.
      EXPECT_EQ(s.Text(2, 3, 11), c.row2_date);
      EXPECT_EQ(s.Text(3, 2, 48), c.row3);
      EXPECT_EQ(s.Text(3, 65, 15), "PERIODO    " + c.period);
    });
  }
}

TEST(DocumentScreenTest, TheQueryShowsTheRateUnderTheTotalsAndWaits) {
  // Rates of 0 and 1 are shown like any other: neither is left blank or replaced.
  const std::vector<std::pair<double, std::string>> cases = {
      {20.5, "TC:  20.5000"}, {0, "TC:   0.0000"}, {1, "TC:   1.0000"}};
  for (const auto& [rate, shown] : cases) {
    SCOPED_TRACE(shown);
    ShowFixture f;
    DocumentFields d = TwoLinePurchase();
    d.exchange_rate = rate;
    f.company.AddDocument(d);
    RunWith(f, kQdc, "1\r", [&](HeadlessSession& s) {
      EXPECT_EQ(s.Text(21, 2, 12), shown);
      EXPECT_EQ(s.Row(23), kQueryPagePrompt);
      EXPECT_EQ(s.AttrAt(23, 21), kInput);
    });
    // Any key: the selection screen again, and nothing printed.
    RunWith(f, kQdc, "1\rx", [&](HeadlessSession& s) {
      EXPECT_EQ(s.Row(7), Row80(" Registro"));
      EXPECT_EQ(s.Row(23), kRecordHelp);
      EXPECT_TRUE(s.PrintJobs().empty());
    });
  }
}

TEST(DocumentScreenTest, ThePrintChoiceTakesOnlyIAndC) {
  struct Case {
    const char* keys;
    std::size_t jobs;
    std::string row23;
  };
  // A wrong key brings the message, and one more key brings the choice back with the document
  // still open. In "1\rI1\ri" the first printout returns to the record prompt, where document 1 is
  // asked for again.
  const std::vector<Case> cases = {
      {"1\rx", 0, Row80(" Invalido...")},
      {"1\rx ", 0, kPrintChoice},
      {"1\rc", 0, kRecordHelp},
      {"1\rC", 0, kRecordHelp},
      {"1\ri", 1, kRecordHelp},
      {"1\rI1\ri", 2, kRecordHelp},  // one job per printout
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ShowFixture f;
    f.company.AddDocument(TwoLinePurchase());
    RunWith(f, kRpd, c.keys, [&](HeadlessSession& s) {
      EXPECT_EQ(s.PrintJobs().size(), c.jobs);
      EXPECT_EQ(s.Row(23), c.row23);
    });
  }
}

// --- Documents written by other systems ---------------------------------------------------

TEST(DocumentScreenTest, CodesThatAreNoItemShowAndPrintBlankAndTheProgramGoesOn) {
  // Letters, group 0, a number past group 1's last (the slot of 1020002,
  // ARANDELA), a number past the last group of type 3 (past the item file),
  // a type past 3; then an item.
  const std::vector<DocumentLine> lines = {{"1A10002", 1, 2},   {"1000002", 1, 2}, {"1010022", 1, 2},
                                           {"3020011", 1, 2},   {"4010001", 1, 2}, {"1010002", 1, 2}};
  const std::vector<std::string> codes = {"1A10002", "1000002", "1010022", "3020011", "4010001"};
  for (std::string_view program : {kRpd, kQdc}) {
    SCOPED_TRACE(std::string(program));
    ShowFixture f;
    f.company.AddDocument(Purchase("X-1", lines));
    RunWith(f, program, "1\r", [&](HeadlessSession& s) {
      for (std::size_t i = 0; i < codes.size(); ++i) {
        // The code as stored and the figures stay visible, 1 x 2.00 = 2.00. Only name and unit are
        // blank, since no item could be read for them.
        EXPECT_EQ(s.Row(6 + static_cast<int>(i)), GridRow(codes[i], "", "", "1.00", "2.00", "2.00")) << codes[i];
      }
      // The sixth line must still get its name: the five codes before it neither end the list nor
      // leave anything behind in its row.
      EXPECT_EQ(s.Row(11), GridRow("1010002", "TORNILLO", "PZA", "1.00", "2.00", "2.00"));
    });
  }
  ShowFixture f;
  f.company.AddDocument(Purchase("X-1", lines));
  RunWith(f, kRpd, "1\ri", [&](HeadlessSession& s) {
    EXPECT_EQ(s.Row(23), kRecordHelp);  // still running
    // at(0) throws if nothing was printed, so the test fails at this point instead of reading past
    // an empty list.
    const std::vector<std::string> printed = PrintedLines(s.PrintJobs().at(0));
    for (std::size_t i = 0; i < codes.size(); ++i) {
      EXPECT_EQ(printed[16 + i], " " + codes[i] + Blanks(36) + "      1.00       2.00         2.00 ") << codes[i];
    }
    EXPECT_EQ(printed[21], " 1010002 TORNILLO                       PZA       1.00       2.00         2.00 ");
  });
}

// --- No data file changes ------------------------------------------------------------------

// The installation's files but those of the workstation (its work files,
// the hand-over of the words) and the printer's jobs.
std::map<std::string, std::string> DataFiles(const ShowFixture& f) {
  // Maps each file's path to its contents. Entries are dropped by the start of their path, so
  // everything under a folder such as ESTACION1 goes with it.
  std::map<std::string, std::string> files = AllFiles(f.inst.dir());
  std::erase_if(files, [](const auto& file) {
    return file.first.starts_with("ESTACION") || file.first.starts_with("IMPRESOR");
  });
  return files;
}

TEST(DocumentShowFilesTest, NeitherProgramChangesADataFile) {
  for (std::string_view program : {kRpd, kQdc}) {
    SCOPED_TRACE(std::string(program));
    ShowFixture f;
    f.company.AddDocument(TwoLinePurchase());
    f.company.AddDocument(Lines(13));
    // Taken after both documents are stored, so that only what the program itself does can show up
    // as a difference.
    const auto before = DataFiles(f);
    HeadlessSession s(f.inst);
    // Document 1 typed (and printed in the reprint), document 2 picked with F8.
    s.Type(program == kRpd ? "1\ri" : "1\r ");
    // Document 2 has 13 lines: the first Enter ends the search text, the second picks the row, and
    // the blank turns to the second page.
    s.Press(kF8).Type("L-13\r\r ");  // the page prompt
    // Answers the end of document 2: "c" declines the printout in the reprint, and a blank leaves
    // the query's last prompt.
    s.Type(program == kRpd ? "c" : " ");
    s.Press(kEsc);
    ASSERT_TRUE(s.Start(program));
    // The program must have ended through Esc. A script that ran out earlier would mean that part
    // of the sequence was never carried out, and the comparison would prove less.
    EXPECT_FALSE(s.script_ended());
    EXPECT_EQ(ChangedFiles(before, DataFiles(f)), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace compras
