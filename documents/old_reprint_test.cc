// The older reprint (L01COM) through the headless console: its themed
// screen in the colours of the colour string, the refusals in their order,
// the header values, the continue prompt and the instructions box, the
// password box, the invoice window, and its printouts in dollars compared
// whole.
#include "documents/old_reprint.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "common/print_lines.h"
#include "common/records/purchase_document.h"
#include "common/screen_theme.h"
#include "documents/invoice_search.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/sort_kit.h"
#include "programs/all_programs.h"
#include "testkit/testkit.h"
#include "testkit/document_test_support.h"

namespace compras {
namespace {

using namespace capture_test;
using namespace document_test;

constexpr std::string_view kL01 = "\\ZORCOM2\\L01COM";
// Read two characters at a time as foreground, then background: 24 characters make six pairs, so
// Pair(1) is 15 on 1 and Pair(2) is 14 on 0.
constexpr std::string_view kDefaultColours = "150114001501150716150700";

// The colour string stored at position 163 of the system parameters.
void SetColourString(ShowFixture& f, std::string_view colours) {
  // Position 163 counts from 1, so the text starts at byte 162. All 40 bytes are rewritten, blanks
  // after the text, so nothing of a longer earlier string stays behind; text past 40 characters is
  // dropped. The rest of the file goes back as it was read. Call it before the program starts.
  std::string bytes = f.inst.ReadFile("ARCPRU.PRU");
  for (std::size_t i = 0; i < 40; ++i) bytes[162 + i] = i < colours.size() ? colours[i] : ' ';
  f.inst.WriteFile("ARCPRU.PRU", bytes);
}

// The blanks at both ends are part of the text: it fills 60 columns, 2 to 61. Its size() is 61,
// because the accented letter takes two bytes in UTF-8, so the tests spell the width out.
const std::string kOldRecordHelp = " Número de registro.  F8=consultar x factura.  ESC=terminar ";

// Types the keys, runs the program until it ends or wants a key beyond the script, then hands the
// live session to `check`, so the screen examined is the one the last key left. The fixture must
// be fully prepared before the call; it can serve several runs.
template <class Check>
void RunOld(ShowFixture& f, std::string_view keys, Check&& check) {
  HeadlessSession s(f.inst);
  s.Type(keys);
  // A failed ASSERT returns from this helper alone: `check` is skipped, but the calling test goes
  // on with its next statement.
  ASSERT_TRUE(s.Start(kL01));
  check(s);
}

// --- The themed screen ----------------------------------------------------------------

TEST(OldReprintScreenTest, FrameHeaderShadingLabelsAndCellsInTheThemeColours) {
  // The expected theme comes from ScreenColourString itself, so this test covers where each pair
  // is painted; how the text is parsed is pinned by ScreenColourStringTest. With an empty string
  // the numbers past the text are 0, while the frame (14 on 0) and the shading (7 on 0) must look
  // the same in both cases.
  struct Case {
    std::string_view colours;
    ScreenTheme theme;
  };
  const std::vector<Case> cases = {{kDefaultColours, ScreenColourString(kDefaultColours)},
                                   {"", ScreenColourString("")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.colours));
    ShowFixture f;
    SetColourString(f, c.colours);
    f.company.AddDocument(TwoLinePurchase());
    RunOld(f, "", [&](HeadlessSession& s) {
      EXPECT_EQ(s.Row(1), "┌" + Times("─", 78) + "┐");
      EXPECT_EQ(s.Row(4), "├" + Times("─", 78) + "┤");
      EXPECT_EQ(s.Row(22), "└" + Times("─", 78) + "┘");
      EXPECT_EQ(s.AttrAt(1, 1), Attr(14, 0));
      EXPECT_EQ(s.AttrAt(12, 80), Attr(14, 0));
      EXPECT_EQ(s.Text(2, 2, 1), "█");
      EXPECT_EQ(s.AttrAt(2, 2), c.theme.Band());
      EXPECT_EQ(s.Text(2, 31, 18), "SISTEMA DE COMPRAS");
      EXPECT_EQ(s.Text(3, 3, 17), "Reimprime factura");
      EXPECT_EQ(s.AttrAt(3, 3), c.theme.Pair(1));
      EXPECT_EQ(s.Text(2, 59, 19), "(c) Sistema Compras");
      EXPECT_EQ(s.Text(12, 2, 78), Times("░", 78));
      EXPECT_EQ(s.AttrAt(12, 2), Attr(7, 0));
      // By columns: frame 1, label 2 to 12, shade 13, record cell 14 to 19, shade to 28, "TM" at
      // 29, shade 31, a one-column cell at 32, shade to 79, frame 80. The later tests read the
      // record cell at 6,14 for this reason.
      EXPECT_EQ(s.Row(6), "│REGISTRO   ░      ░░░░░░░░░TM░ " + Times("░", 47) + "│");
      EXPECT_EQ(s.AttrAt(6, 2), c.theme.Pair(3));
      EXPECT_EQ(s.AttrAt(6, 29), c.theme.Pair(2));
      EXPECT_EQ(s.AttrAt(6, 14), kThemeEditing);  // the editor waits in the record cell
      EXPECT_EQ(s.AttrAt(6, 32), c.theme.Pair(3));
      // The run of 10 shades, columns 44 to 53, is where the written-out date goes once a document
      // is shown ("15-Mar-24" takes 44 to 52); until then it has the plain shading colour, checked
      // at 7,44.
      EXPECT_EQ(s.Row(7), "│FACTURA    ░      ░░░░░░░░░FECHA ░aammdd░░" + Times("░", 10) + Times("░", 26) + "│");
      EXPECT_EQ(s.AttrAt(7, 36), c.theme.Pair(4));
      EXPECT_EQ(s.AttrAt(7, 44), Attr(7, 0));
      EXPECT_EQ(s.Text(8, 2, 11), "PROVEEDOR  ");
      EXPECT_EQ(s.Text(9, 2, 11), "SUBTOTAL   ");
      EXPECT_EQ(s.Text(10, 2, 11), "ALMACEN E  ");
      EXPECT_EQ(s.AttrAt(10, 2), c.theme.Pair(2));
      // Column 1 plus the 60 columns of the help make 61, which leaves 19 blanks. The colour is
      // checked at columns 2 and 79 because the bar has to reach past the end of the text.
      EXPECT_EQ(s.Text(23, 1, 80), " " + kOldRecordHelp + Blanks(80 - 61));
      EXPECT_EQ(s.AttrAt(23, 2), c.theme.Pair(5));
      EXPECT_EQ(s.AttrAt(23, 79), c.theme.Pair(5));
    });
  }
}

TEST(OldReprintScreenTest, TheWorkingYearIsWidenedOnce) {
  // Two-digit years on both sides of the century: 85 must give 1985 and 03 must give 2003, once
  // each, in the 11 columns from 2,3.
  const std::vector<std::pair<std::string, std::string>> cases = {{"850304", "04-Mar-1985"},
                                                                  {"030304", "04-Mar-2003"}};
  for (const auto& [date, shown] : cases) {
    SCOPED_TRACE(date);
    InstallOptions options = CaptureOptions();
    options.work_date = date;
    // The period is the year and month of the same date, "8503" for "850304", so the two settings
    // agree.
    options.working_period = date.substr(0, 4);
    Fixture g(options);
    HeadlessSession s(g.inst);
    ASSERT_TRUE(s.Start(kL01));
    EXPECT_EQ(s.Text(2, 3, 11), shown);
  }
}

TEST(ScreenColourStringTest, PairsAreTheNumbersOfTheirCharacters) {
  // Cut in twos this is 15, 01, " 9", " 4", two blanks, 07, 31, "xx", 99, 99 and a lone "9". A
  // leading blank is ignored, blanks and letters give 0, a single last character still counts as
  // 9, and 99 is kept without being limited to a colour range.
  const ScreenTheme t = ScreenColourString("1501 9 4  0731xx99999");
  EXPECT_EQ(t.pairs[0].foreground, 15);
  EXPECT_EQ(t.pairs[0].background, 1);
  EXPECT_EQ(t.pairs[1].foreground, 9);
  EXPECT_EQ(t.pairs[1].background, 4);
  EXPECT_EQ(t.pairs[2].foreground, 0);
  EXPECT_EQ(t.pairs[2].background, 7);
  EXPECT_EQ(t.pairs[3].foreground, 31);
  EXPECT_EQ(t.pairs[3].background, 0);  // "xx" is no number
  EXPECT_EQ(t.pairs[4].background, 99);
  EXPECT_EQ(t.pairs[5].foreground, 9);
  EXPECT_EQ(t.pairs[5].background, 0);  // past the text
  // Pair() counts from 1 and the array from 0: Pair(4) is pairs[3].
  EXPECT_EQ(t.Pair(4), Attr(31, 0));
}

// --- The password box -------------------------------------------------------------------

TEST(OldReprintPasswordTest, BlankPasswordPassesFiveWrongKeysEndTheProgram) {
  struct Case {
    std::string stored;
    std::string typed;
    bool granted;
  };
  // The blank password takes no key at all. The typed ones have no Enter: the fifth key settles
  // the matter, here right in one case and wrong in its last letter in the other.
  const std::vector<Case> cases = {{"     ", "", true}, {"clave", "clave", true}, {"clave", "clavX", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored + "/" + c.typed);
    ShowFixture f;
    f.company.SetProgramPassword(74, c.stored);
    RunOld(f, c.typed, [&](HeadlessSession& s) {
      // script_ended() is true when the program still wanted a key after the script, so it got
      // past the box; false means that it ended by itself.
      EXPECT_EQ(s.script_ended(), c.granted);
      // A refusal leaves "1" in the station's SISTEMA.PRU, and a granted password must not. The
      // two sides are compared as booleans, so one line checks both directions.
      EXPECT_EQ(f.inst.ReadFile("ESTACION1/SISTEMA.PRU") == "1", !c.granted);
      if (c.granted) {
        EXPECT_EQ(s.Text(23, 2, 60), kOldRecordHelp);
      }
    });
  }
}

TEST(OldReprintPasswordTest, TheBoxAtRow7Column29) {
  ShowFixture f;
  f.company.SetProgramPassword(74, "clave");
  // Three of the five keys are typed, so the box is still waiting. Row 9 shows the block at column
  // 48 and none of the letters: the keys are not echoed.
  RunOld(f, "cla", [&](HeadlessSession& s) {
    EXPECT_TRUE(s.script_ended());
    EXPECT_EQ(s.Text(7, 29, 22), "┌────────────────────┐");
    EXPECT_EQ(s.Text(8, 29, 22), "│                    │");
    EXPECT_EQ(s.Text(9, 29, 22), "│ Clave de acceso: █ │");
    EXPECT_EQ(s.Text(11, 29, 22), "└────────────────────┘");
    EXPECT_EQ(s.AttrAt(9, 31), Attr(14, 4));
    EXPECT_EQ(s.AttrAt(9, 48), Attr(7, 7));
  });
}

// --- The checks of a chosen number ------------------------------------------------------

TEST(OldReprintChecksTest, EachRefusalItsMessageTheBellAndTheFieldsCleared) {
  struct Case {
    std::string typed;
    std::string message;
    std::string subtotal;  // at 9,14 while the message waits
    std::string record;    // at 6,14 while the message waits
  };
  const std::string none = Blanks(13);
  // The alignment of the record cell tells how far the checks went. The first five numbers are
  // refused before the record is displayed, so the text stays as typed, to the left ("3     ");
  // from 4 on the number has been redrawn to the right ("     4"). Number 6 fails on its type
  // before the subtotal is drawn, so that cell is still blank, while 4 and 5 already show 0.00.
  const std::vector<Case> cases = {
      {"0", "Invalido...", none, "0     "},
      {"-2", "Invalido...", none, "-2    "},
      {"abc", "Invalido...", none, "abc   "},
      {"8", "Invalido...", none, "8     "},
      {"3", "No existe...", none, "3     "},
      {"4", "Factura dada de baja...", "         0.00", "     4"},
      {"5", "Factura cancelada...", "         0.00", "     5"},
      {"6", "Este registro no es una compra...", none, "     6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ShowFixture f;
    PutCheckedDocuments(f);
    const ScreenTheme theme = ScreenColourString(kDefaultColours);
    RunOld(f, c.typed + "\r", [&](HeadlessSession& s) {
      // The padding to 78 columns proves that nothing of the longer help line is left behind the
      // message. size() can stand for the width because these messages are plain ASCII.
      EXPECT_EQ(s.Text(23, 2, 78), c.message + Blanks(78 - static_cast<int>(c.message.size())));
      EXPECT_EQ(s.AttrAt(23, 2), theme.Pair(5));
      EXPECT_EQ(s.Text(9, 14, 13), c.subtotal);
      EXPECT_EQ(s.Text(6, 14, 6), c.record);
    });
    // After the key: the record prompt again, its cell (or every cell) empty.
    RunOld(f, c.typed + "\rx", [&](HeadlessSession& s) {
      EXPECT_EQ(s.Text(23, 2, 60), kOldRecordHelp);
      // The "x" answered the message and was used up there: it must not turn up in the record
      // cell.
      EXPECT_EQ(s.Text(6, 14, 6), Blanks(6));
      EXPECT_EQ(s.Text(9, 14, 13), Blanks(13));
      // The date hint and the shaded name area are back whichever way the refusal cleared the
      // screen, either because they were never overwritten or because every field was cleared.
      EXPECT_EQ(s.Text(7, 36, 6), "aammdd");
      EXPECT_EQ(s.Text(8, 19, 3), "░░░");
    });
  }
}

// A run of L01COM whose console calls `meanwhile` as the program reads key
// number `at` of `keys`, as another workstation acting at that moment.
template <class Check>
void RunOldMeanwhile(ShowFixture& f, std::string_view keys, std::size_t at, std::function<void()> meanwhile,
                     Check&& check) {
  // The Workstation is built directly because the console must be the one that calls back. `at`
  // counts keys from 0, so 1 is the second key read.
  Workstation ws(f.inst.dir(), Settings(),
                 std::make_unique<testkit::MeanwhileConsole>(testkit::KeysOf(keys), at, std::move(meanwhile)),
                 AllPrograms());
  try {
    ws.Run(kL01);
  } catch (const ScriptEnded&) {
    // The program waits for a key past the script: the screen is as it left it.
  }
  // Reached whether the program ended or the script ran out, and while the Workstation still
  // exists. The check gets the bare Screen: RowText is indexed from 0, so column 14 is substr(13),
  // whereas at() counts rows and columns from 1.
  check(ws.screen());
}

TEST(OldReprintChecksTest, ADocumentRegisteredMeanwhileIsInvalidUntilTheFieldsAreCleared) {
  // Document 2 is registered elsewhere once the loop has started: a refusal
  // that clears the record cell alone keeps the last number read; Esc at the
  // continue prompt clears every field and reads it again.
  struct Case {
    std::string keys;
    std::string row6;  // the record cell at the end
    std::string row23;
  };
  // First case: 2 is refused, "x" answers, and 2 is refused again because the last number is still
  // 1. Second case: document 1 is shown and left with Esc, the loop starts afresh and reads 2, so
  // document 2 passes. "\x1b" is a literal of its own because a hexadecimal escape would otherwise
  // take the following "2" as another digit.
  const std::vector<Case> cases = {
      {"2\rx2\r", "2     ", "Invalido... "},
      {"2\rx1\r\x1b" "2\r", "     2", "<CR> continuar   <C> cancelar   <ESC> regresar"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ShowFixture f;
    f.company.AddDocument(TwoLinePurchase());
    // Key 0 is the first one read, by which time the loop has already read 1 as the last document
    // number; registering document 2 earlier would make the first "2" valid.
    RunOldMeanwhile(f, c.keys, 0, [&] { f.company.AddDocument(Purchase("   N02", {{"1010002", 1, 1}})); },
                    [&](const Screen& screen) {
                      EXPECT_EQ(std::string(screen.RowText(6).substr(13, 6)), c.row6);
                      EXPECT_EQ(std::string(screen.RowText(23).substr(1, c.row23.size())), c.row23);
                    });
  }
}

TEST(OldReprintChecksTest, ALockedDocumentShowsPdInBlinkingYellowAndIsShownOnceFree) {
  ShowFixture f;
  f.company.AddDocument(TwoLinePurchase());
  f.company.AddDocument(Purchase("   L02", {{"1010002", 1, 1}}));
  // Declared outside the callback so that the lock outlives it: the callback returns at once and
  // the program has to meet a record that is still held.
  std::unique_ptr<RecordFile> holder;
  std::thread release;
  // Key 1 is the Enter after "2". The lock is taken as that key is read, before the program can
  // reach the record, and goes 200 ms later from a second thread, since the program's own thread
  // is waiting by then.
  RunOldMeanwhile(
      f, "2\r", 1,
      [&] {
        holder = std::make_unique<RecordFile>(f.company.files().Resolve(f.company.data_file_names()[7]),
                                              sizeof(PurchaseDocument));
        holder->Lock(2);
        release = std::thread([&] {
          std::this_thread::sleep_for(std::chrono::milliseconds(200));
          holder->Unlock(2);
        });
      },
      [&](const Screen& screen) {
        // Joined before anything is checked: the thread uses `holder`, and a std::thread destroyed
        // while still joinable terminates the whole test program.
        release.join();
        // The continue prompt from column 2 leaves the notice's first letter.
        EXPECT_EQ(screen.at(23, 1).ch, 'p');
        // Foreground 30 is yellow, 14, plus 16 for blinking.
        EXPECT_EQ(screen.at(23, 1).attr, Attr(30, 0));
        EXPECT_EQ(std::string(screen.RowText(6).substr(13, 6)), "     2");
        EXPECT_EQ(std::string(screen.RowText(7).substr(13, 6)), "   L02");
      });
}

// --- The header values -------------------------------------------------------------------

TEST(OldReprintHeaderTest, LabelsAndValuesOfPurchasesTransfersAndSuppliers) {
  struct Case {
    const char* name;
    std::function<void(ShowFixture&, DocumentFields&)> prepare;
    std::string row7, row8, row10;  // from column 2 to 59
  };
  const std::string general = "GENERAL             ";
  // A purchase shows its supplier on row 8 and the receiving warehouse on row 10, where blank and
  // "0" both count as warehouse 1. The transfer from 2 into 5 changes the labels: "FOLIO" for the
  // invoice, the receiving warehouse 5 on row 8 and the sending one, 2, on row 10. With a supplier
  // out of range, row 10 keeps its number but the name stays blank.
  const std::vector<Case> cases = {
      {"purchase into a blank warehouse", [](ShowFixture&, DocumentFields& d) { d.warehouse = ' '; },
       "FACTURA    ░  A-17░░░░░░░░░FECHA ░240315░░15-Mar-24░",
       "PROVEEDOR  ░   1░FERRETERA DEL BAJIO           " + Times("░", 10),
       "ALMACEN R  ░1░" + general + Times("░", 20)},
      {"warehouse 0", [](ShowFixture&, DocumentFields& d) { d.warehouse = '0'; },
       "FACTURA    ░  A-17░░░░░░░░░FECHA ░240315░░15-Mar-24░",
       "PROVEEDOR  ░   1░FERRETERA DEL BAJIO           " + Times("░", 10),
       "ALMACEN R  ░1░" + general + Times("░", 20)},
      {"transfer from 2 into 5, an entry",
       [](ShowFixture&, DocumentFields& d) {
         d.sending_warehouse = '2';
         d.warehouse = '5';
         d.type = kEntriesDocument;
       },
       "FOLIO      ░  A-17░░░░░░░░░FECHA ░240315░░15-Mar-24░",
       "ALMACEN R  ░   5░BODEGA SUR          " + Times("░", 20),
       "ALMACEN E  ░2░BODEGA NORTE        " + Times("░", 20)},
      {"supplier above the capacity",
       [](ShowFixture& f, DocumentFields& d) {
         d.supplier = 400;
         (void)f;
       },
       "FACTURA    ░  A-17░░░░░░░░░FECHA ░240315░░15-Mar-24░",
       "PROVEEDOR  ░ 400░INVALIDO - numero mayor del limite      ", "ALMACEN R  ░1░" + Blanks(20) + Times("░", 20)},
      {"supplier below 0 and a month that is text", [](ShowFixture&, DocumentFields& d) {
         d.supplier = -3;
         // The month is "0A": the date is shown as stored and only the written-out form becomes
         // "invalida".
         d.date = "240A15";
       },
       "FACTURA    ░  A-17░░░░░░░░░FECHA ░240A15░░invalida░░",
       "PROVEEDOR  ░  -3░INVALIDO - numero igual a cero          ", "ALMACEN R  ░1░" + Blanks(20) + Times("░", 20)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShowFixture f;
    f.company.SetWarehouseName(2, "BODEGA NORTE");
    AddTwoLinePurchase(f, c.prepare);
    RunOld(f, "1\r", [&](HeadlessSession& s) {
      // The width is taken from the CP437 form, one byte to a column; in UTF-8 each shade
      // character has three bytes, and size() would ask for too many columns.
      EXPECT_EQ(s.Text(7, 2, static_cast<int>(Utf8ToCp437(c.row7).size())), c.row7);
      EXPECT_EQ(s.Text(8, 2, static_cast<int>(Utf8ToCp437(c.row8).size())), c.row8);
      EXPECT_EQ(s.Text(10, 2, static_cast<int>(Utf8ToCp437(c.row10).size())), c.row10);
      // 10 at 1.50 plus 2 at 3.00: 15.00 + 6.00 = 21.00. The changes made by the cases touch
      // neither line.
      EXPECT_EQ(s.Text(9, 14, 13), "        21.00");
      EXPECT_EQ(s.Text(23, 2, 46), "<CR> continuar   <C> cancelar   <ESC> regresar");
    });
  }
}

// --- The continue prompt and the instructions box ---------------------------------------

TEST(OldReprintPromptTest, LowerCaseCGoesOnUpperCaseCAndEscClear) {
  const std::vector<std::string> box = {
      "┌───────────────────────────────────────────────────────────┐",
      "│                                                           │",
      "│   Efectúe el siguiente procedimiento antes de imprimir:   │",
      "│                                                           │",
      "│   1.- Verifique que la impresora este prendida (On line). │",
      "│   2.- Verifique que se encuentre el papel adecuado para   │",
      "│       la impresión.                                       │",
      "│   3.- Oprima el número <1> para imprimir.                 │",
      "│       Para detener la impresión, oprima una <P>.          │",
      "│                                                           │",
      "│       <Enter> para cancelar  ══> █                        │",
      "└───────────────────────────────────────────────────────────┘",
  };
  const ScreenTheme theme = ScreenColourString(kDefaultColours);
  {
    ShowFixture f;
    f.company.AddDocument(TwoLinePurchase());
    // The lower-case "c" is the key pressed at the continue prompt, and the box must appear all
    // the same.
    RunOld(f, "1\rc", [&](HeadlessSession& s) {
      for (std::size_t i = 0; i < box.size(); ++i) {
        EXPECT_EQ(s.Text(7 + static_cast<int>(i), 10, 61), box[i]) << "row " << 7 + i;
      }
      EXPECT_EQ(s.AttrAt(9, 10), theme.Pair(5));
      // Row 15, column 18 is the first letter of the line on stopping the printout, the one line
      // of the box in another pair.
      EXPECT_EQ(s.AttrAt(15, 18), theme.Pair(2));
    });
  }
  for (Key key : {Key{'C'}, kEsc}) {
    SCOPED_TRACE(key);
    ShowFixture f;
    f.company.AddDocument(TwoLinePurchase());
    HeadlessSession s(f.inst);
    s.Type("1\r").Press(key);
    ASSERT_TRUE(s.Start(kL01));
    EXPECT_EQ(s.Text(23, 2, 60), kOldRecordHelp);
    EXPECT_EQ(s.Text(9, 14, 13), Blanks(13));
    EXPECT_EQ(s.Text(7, 36, 6), "aammdd");
    EXPECT_TRUE(s.PrintJobs().empty());
  }
  // Only "1" prints: Enter in the box draws the screen again without a job.
  ShowFixture f;
  f.company.AddDocument(TwoLinePurchase());
  // The three Enters end the number, go on from the continue prompt and cancel in the box.
  RunOld(f, "1\r\r\r", [&](HeadlessSession& s) {
    EXPECT_TRUE(s.PrintJobs().empty());
    EXPECT_EQ(s.Text(23, 2, 60), kOldRecordHelp);
  });
}

// --- The printout --------------------------------------------------------------------------

std::vector<std::string> OldJobs(ShowFixture& f, int number = 1) {
  HeadlessSession s(f.inst);
  // Number and Enter choose the document, the second Enter passes the continue prompt and "1"
  // prints.
  s.Type(std::to_string(number) + "\r\r1");
  // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile in a
  // function that returns the jobs.
  EXPECT_TRUE(s.Start(kL01));
  EXPECT_EQ(s.Text(23, 2, 60), kOldRecordHelp);
  return s.PrintJobs();
}

std::vector<std::string> Printed(const std::string& job) {
  std::vector<std::string> out;
  // Converted to UTF-8 so that the lines compare with the literals of this source.
  for (const std::string& line : PrintedLines(job)) out.push_back(Cp437ToUtf8(line));
  return out;
}

TEST(OldReprintPrintTest, TheBusyNoticeAndOneJobOfSixtySixLines) {
  ShowFixture f;
  f.company.AddDocument(TwoLinePurchase());
  HeadlessSession s(f.inst);
  s.Type("1\r\r1");
  ASSERT_TRUE(s.Start(kL01));
  // Fatal, since the next line takes the first job without looking whether there is one.
  ASSERT_EQ(s.PrintJobs().size(), 1u);
  EXPECT_EQ(Printed(s.PrintJobs()[0]).size(), 66u);
}

TEST(OldReprintPrintTest, WholePrintoutsInDollars) {
  const std::string party = "  PROVEEDOR:   1 FERRETERA DEL BAJIO" + Blanks(15) + "FACTURA:   A-17";
  const std::string date = "  FECHA    : 15-Mar-24" + Blanks(29) + "ALMACEN:    1";
  const std::string tornillo = " 1010002 TORNILLO                       PZA      10.00       1.50        15.00 ";
  const std::string tuerca = " 1010003 TUERCA                         KG        2.00       3.00         6.00 ";
  // The label takes 12 columns and the blanks 33, so a field without customs data still fills 45,
  // the same width as the filled ones below.
  const std::string no_customs = " PEDIMENTO: " + Blanks(33);
  const std::string no_date = " FECHA    : " + Blanks(33);
  const std::string no_office = " ADUANA DE: " + Blanks(33);
  struct Case {
    const char* name;
    std::function<void(ShowFixture&, DocumentFields&)> prepare;
    ExpectedPrintout expected;
  };
  // Subtotal, tax and total are divided by the rate: at 20, 21.00, 2.40 and 23.40 become 1.05,
  // 0.12 and 1.17, and the words follow the divided total. Rate 0 counts as 1 and prints as
  // 1.0000. The item lines are not divided: they show 15.00 and 6.00 at every rate.
  const std::vector<Case> cases = {
      {"a purchase with import data at 20",
       [](ShowFixture&, DocumentFields& d) {
         d.import_number = "3478-4000123";
         d.import_date = "240310";
         d.customs_office = "NUEVO LAREDO";
         d.exchange_rate = 20;
       },
       {" COMPRAS   ", party, date, {tornillo, tuerca},
        "UN DOLAR 17/100", Blanks(4) + Blanks(49) + " )",
        " PEDIMENTO: 3478-4000123 " + Blanks(20), " FECHA    : 240310" + Blanks(27),
        " ADUANA DE: NUEVO LAREDO   " + Blanks(18), "          1.05", "          0.12", "          1.17",
        "      1    20.0000" + Blanks(21) + "ALMACEN: 1 " + Blanks(20)}},
      {"the same at rate 0",
       [](ShowFixture&, DocumentFields& d) { d.exchange_rate = 0; },
       {" COMPRAS   ", party, date, {tornillo, tuerca},
        "VEINTE Y TRES DOLARES 40/100", Blanks(4) + Blanks(49) + " )", no_customs, no_date,
        no_office, "         21.00", "          2.40", "         23.40",
        "      1     1.0000" + Blanks(21) + "ALMACEN: 1 " + Blanks(20)}},
      {"a type E transfer from 2 into 5 at 2",
       [](ShowFixture& f, DocumentFields& d) {
         f.company.SetWarehouseName(2, "BODEGA NORTE");
         d.type = kEntriesDocument;
         d.sending_warehouse = '2';
         d.warehouse = '5';
         d.exchange_rate = 2;
       },
       {" ENTRADAS  ", "  ALMACEN R:   5 BODEGA SUR" + Blanks(24) + "FOLIO  :   A-17",
        "  FECHA    : 15-Mar-24" + Blanks(29) + "ALMACEN:    5", {tornillo, tuerca},
        "ONCE DOLARES 70/100", Blanks(4) + Blanks(49) + " )", no_customs, no_date, no_office,
        "         10.50", "          1.20", "         11.70",
        "      1     2.0000" + Blanks(11) + "TRASPASO ENVIADO DE ALMACEN 2 BODEGA NORTE        "}},
      {"empty and concept slots",
       [](ShowFixture&, DocumentFields& d) {
         // The concept line prints its quantity and price without code, name or amount, yet it
         // counts in the subtotal: 15.00 + 6.00 + 6.00 = 27.00, and 29.40 with the tax of 2.40.
         // The empty slot keeps its place as a blank line.
         d.lines = {{"1010002", 10, 1.5}, {"", 0, 0}, {"C000001", 2, 3}, {"1010003", 2, 3}};
       },
       {" COMPRAS   ", party, date,
        {tornillo, " ", " " + Blanks(44) + "     2.00       3.00" + Blanks(13) + " ", tuerca},
        "VEINTE Y NUEVE DOLARES 40/100", Blanks(4) + Blanks(49) + " )", no_customs, no_date,
        no_office, "         27.00", "          2.40", "         29.40",
        "      1     1.0000" + Blanks(21) + "ALMACEN: 1 " + Blanks(20)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShowFixture f;
    AddTwoLinePurchase(f, c.prepare);
    // Tied to the text of the case name: renaming the case there alone would silently skip this
    // step.
    if (std::string(c.name) == "empty and concept slots") {
      // Slots count from 0, so this is the third line. The code is set in the stored record, which
      // must happen before OldJobs prints it.
      f.company.UpdateDocument(1, [](PurchaseDocument& r) { r.line_codes[2].Set("C000001"); });
    }
    const std::vector<std::string> jobs = OldJobs(f);
    ASSERT_EQ(jobs.size(), 1u);
    const std::vector<std::string> printed = Printed(jobs[0]);
    ExpectedPrintout want = c.expected;
    want.empty_slot = " ";
    const std::vector<std::string> expected = WholePrintout(want);
    // The loop below indexes `printed` by the length of `expected`, without a bounds check, so the
    // line count is settled first.
    ASSERT_EQ(printed.size(), 66u);
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(printed[i], expected[i]) << "line " << i + 1;
  }
}

TEST(OldReprintPrintTest, APrinterFaultAsksInTheThemeAndPrintsOnceThePrinterIsOn) {
  ShowFixture f;
  f.company.AddDocument(TwoLinePurchase());
  // The folder does not exist yet, so the print file cannot be opened: that is the printer fault.
  // Creating the folder later is what switches the printer on.
  const std::filesystem::path dir = f.inst.dir() / "SIN_IMPRESORA";
  Settings settings;
  settings.Set("COMPRAS_IMPRESORA", (dir / "SALIDA.PRN").string());
  std::string row_at_key;
  std::uint8_t attr_at_key = 0;
  // The callback needs the Workstation's screen, but the console has to exist before the
  // Workstation that takes it over. The pointer is captured by reference and filled in before Run,
  // so it is set when the key is read.
  Workstation* station = nullptr;
  // Key 4 (0-based) is the one the printer message waits for.
  auto console = std::make_unique<testkit::MeanwhileConsole>(testkit::KeysOf("1\r\r1x"), 4, [&] {
    row_at_key = Cp437ToUtf8(station->screen().RowText(23));
    attr_at_key = station->screen().at(23, 2).attr;
    std::filesystem::create_directories(dir);
  });
  Workstation ws(f.inst.dir(), settings, std::move(console), AllPrograms());
  station = &ws;
  try {
    ws.Run(kL01);
  } catch (const ScriptEnded&) {
  }
  EXPECT_EQ(row_at_key, " Verifique el impresor... " + Blanks(54));
  EXPECT_EQ(attr_at_key, ScreenColourString(kDefaultColours).Pair(5));
  std::ifstream in(dir / "SALIDA.PRN", std::ios::binary);
  // The parentheses around the first iterator keep the line from being read as a function
  // declaration. The file is opened as binary so that the printer's bytes arrive unchanged.
  const std::string job((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(PrintedLines(job).size(), 66u);
}

TEST(OldReprintPrintTest, NoDataFileChanges) {
  ShowFixture f;
  f.company.AddDocument(TwoLinePurchase());
  // Taken after the document is added, so that what the test itself writes does not count as a
  // change.
  const auto before = AllFiles(f.inst.dir());
  OldJobs(f);
  for (const std::string& name : ChangedFiles(before, AllFiles(f.inst.dir()))) {
    // find() == 0 means that the name begins so: the station's own files and the print output may
    // change, and any other name fails the test.
    const bool own = name.find("ESTACION") == 0 || name.find("IMPRESOR") == 0;
    EXPECT_TRUE(own) << name;
  }
}

// --- The invoice window ---------------------------------------------------------------------

TEST(OldInvoiceWindowTest, ColoursFilterNoMatchAndASecondOpening) {
  ShowFixture f;
  f.company.AddDocument(Purchase("   F01", {{"1010002", 1, 1}}));
  f.company.AddDocument(Purchase("   G02", {{"1010003", 2, 1}}));
  {
    HeadlessSession s(f.inst);
    // Enter on an empty filter lists every invoice.
    s.Press(kF8).Type("\r");
    ASSERT_TRUE(s.Start(kL01));
    EXPECT_EQ(s.Text(6, 11, 42), "┌" + Times("─", 40) + "┐");
    EXPECT_EQ(s.Text(21, 11, 42), "└" + Times("─", 40) + "┘");
    EXPECT_EQ(s.AttrAt(6, 11), Attr(14, 0));
    EXPECT_EQ(s.AttrAt(21, 52), Attr(14, 0));
    // A list line fills the 40 columns inside the frame: invoice 6, date 6 and supplier name, with
    // a blank between them.
    EXPECT_EQ(s.Text(7, 12, 40), "   F01 240315 FERRETERA DEL BAJIO       ");
    EXPECT_EQ(s.AttrAt(7, 12), Attr(14, 4));
    EXPECT_EQ(s.Text(8, 12, 40), "   G02 240315 FERRETERA DEL BAJIO       ");
    EXPECT_EQ(s.AttrAt(8, 12), Attr(0, 7));
    // Below the two invoices the rows are empty, red on red, unlike the black on white of an
    // unselected line.
    EXPECT_EQ(s.AttrAt(9, 12), Attr(4, 4));
    EXPECT_EQ(s.Text(23, 2, 10), "  <↑ ↓ PgD");
    EXPECT_EQ(s.AttrAt(23, 2), Attr(14, 4));
  }
  {
    // The second opening of the whole list in one run: no build notices.
    HeadlessSession s(f.inst);
    // End leaves the window, and the second F8 with an empty filter opens it again in the same
    // run.
    s.Press(kF8).Type("\r").Press(kEnd).Press(kF8).Type("\r");
    ASSERT_TRUE(s.Start(kL01));
    EXPECT_EQ(s.Text(7, 12, 6), "   F01");
  }
  {
    // Enter on the highlighted line picks document 2.
    HeadlessSession s(f.inst);
    // With the filter "G" document 2 is the first line listed. The next Enter must pick it by its
    // record number, 2, and not by its place in the list.
    s.Press(kF8).Type("G\r\r");
    ASSERT_TRUE(s.Start(kL01));
    EXPECT_EQ(s.Text(6, 14, 6), "     2");
    EXPECT_EQ(s.Text(7, 14, 6), "   G02");
  }
  {
    HeadlessSession s(f.inst);
    s.Press(kF8).Type("X9\r");
    ASSERT_TRUE(s.Start(kL01));
    EXPECT_EQ(s.Text(23, 2, 25), " No encontró el insumo...");
    EXPECT_EQ(s.AttrAt(23, 2), Attr(14, 4));
  }
}

TEST(OldInvoiceWindowTest, TheSortStringOfTheIndex) {
  // The file name goes in twice and the 50 once. Fields are parted by a single backslash, doubled
  // here as a C++ escape.
  EXPECT_EQ(SortCommandString("C:088001.TMP", 50, kInvoiceSearchIndex.keys),
            "2\\1\\0\\0\\C:088001.TMP\\C:088001.TMP\\0\\50\\N\\N\\0\\01\\06\\A\\A\\0\\Y\\D\\49\\2\\I\\E\\0\\0");
}

}  // namespace
}  // namespace compras
