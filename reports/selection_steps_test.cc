// The selection chain of the reports, driven by keys: the defaults of every
// prompt, the refusals, the ways back, the list boxes, the item search, and
// the steps with the texts and cells of another program.
#include "reports/selection_steps.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/colors.h"
#include "common/masks.h"
#include "common/start_up.h"
#include "common/supplier_search.h"
#include "common/records/supplier_record.h"
#include "platform/cp437.h"
#include "reports/report_selection.h"
#include "reports/report_fixture_test.h"

namespace compras {
namespace {

using test::ScreenRow;
using testkit::HeadlessSession;
constexpr std::string_view kL23 = "\\ZORCOM2\\L23COM";
const std::string kInvalid = "Invalido...                   ";

class SelectionChainTest : public ::testing::Test {
 protected:
  HeadlessSession& Session() {
    session_ = std::make_unique<HeadlessSession>(f_.inst, test::TodaySettings());
    return *session_;
  }
  test::ReportFixture f_;
  std::unique_ptr<HeadlessSession> session_;
};

// The date texts of headings and lines: "dd-Mmm-aa"; a date that is not six
// digits keeps only the month's letters, and the line's form is blank for
// any date that is not a valid one.
TEST(ReportDateTextTest, DateTextsOfHeadingsAndLines) {
  struct Case {
    std::string_view date, text, line_text;
  };
  const Case cases[] = {
      {"240315", "15-Mar-24", "15-Mar-24"}, {"991231", "31-Dic-99", "31-Dic-99"},
      {"2403151", "15-Mar-24", "15-Mar-24"}, {"241301", "01-   -24", "         "},
      {"240001", "01-   -24", "         "}, {"240300", "00-Mar-24", "         "},
      {"240332", "32-Mar-24", "         "}, {"2403a5", "-Mar-", "         "},
      {"ab0315", "-Mar-", "         "},   {"2403", "-Mar-", "         "},
      {"", "-   -", "         "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReportDateText(c.date), c.text) << c.date;
    EXPECT_EQ(ReportDateTextOrBlank(c.date), c.line_text) << c.date;
  }
}

TEST_F(SelectionChainTest, EnterAtEveryPromptGivesTheDefaults) {
  HeadlessSession& s = Session();
  s.Press(kEnter, 8);  // up to the print question
  ASSERT_TRUE(s.Start(kL23));
  EXPECT_EQ(s.Row(7), ScreenRow(" Almacen  1 ALMACEN GENERAL"));
  EXPECT_EQ(s.Row(9), ScreenRow(" Desde    1010001  PRIMERO"));
  EXPECT_EQ(s.Row(11), ScreenRow(" Hasta    1030020  ULTIMO"));  // the last code of item type 1
  EXPECT_EQ(s.Row(13), ScreenRow(" Fecha de  240101  01-Ene-24   a 240315  15-Mar-24"));
  EXPECT_EQ(s.Text(15, 1, 41), " Selección      0  Todos                 ");
  EXPECT_EQ(s.Text(17, 1, 41), " Total x sel    0                        ");
  EXPECT_EQ(s.Text(19, 1, 41), " Solo generar   2                        ");
  EXPECT_EQ(s.AttrAt(7, 11), kMessage);  // the value blinking
  EXPECT_EQ(s.AttrAt(7, 13), kFace);     // its name
  EXPECT_EQ(s.Text(20, 42, 37), "│    1 = imprimir,  C = cancelar    │");  // the cell over the "x"
  EXPECT_EQ(s.AttrAt(20, 44), kInput);
}

TEST_F(SelectionChainTest, TheTitleScreenShowsTheLabelsAndTheEmptyFields) {
  HeadlessSession& s = Session();
  ASSERT_TRUE(s.Start(kL23));  // waits at the warehouse prompt
  EXPECT_EQ(s.Text(3, 3, 18), "Por insumo resumen");
  EXPECT_EQ(s.Text(2, 31, 18), "SISTEMA DE COMPRAS");
  EXPECT_EQ(s.Text(13, 1, 52), " Fecha de  aammdd              a aammdd             ");
  EXPECT_EQ(s.AttrAt(13, 2), kShadow);
  EXPECT_EQ(s.AttrAt(13, 12), kMessage);
  EXPECT_EQ(s.Text(23, 1, 58), "  Número de almacen.  1 a 9.  Enter=1.  ESC para terminar ");
  // The warehouse list box, open while the warehouse is typed.
  EXPECT_EQ(s.Text(6, 55, 24), "┌──────────────────────┐");
  EXPECT_EQ(s.Text(7, 55, 24), "│1 ALMACEN CENTRAL     │");
  EXPECT_EQ(s.Text(8, 55, 24), "│2 BODEGA NORTE        │");
  EXPECT_EQ(s.Text(9, 55, 24), "│3                     │");
  EXPECT_EQ(s.Text(16, 55, 24), "└──────────────────────┘");
  EXPECT_EQ(s.AttrAt(8, 78), kShadow);
  EXPECT_EQ(s.AttrAt(16, 60), kShadow);
  EXPECT_EQ(s.AttrAt(8, 55), kFace);
}

TEST_F(SelectionChainTest, AWarehouseWithoutANameIsRefusedAndTheBoxIsGoneAfterTheEdit) {
  HeadlessSession& s = Session();
  s.Type("5");       // no name: refused
  s.Press(kEnter);   // the key the message waits for
  s.Type("2");       // named
  ASSERT_TRUE(s.Start(kL23));
  EXPECT_EQ(s.Row(7), ScreenRow(" Almacen  2 BODEGA NORTE"));
  EXPECT_EQ(s.Text(6, 55, 24), std::string(24, ' '));  // the box removed
  EXPECT_EQ(s.screen().beep_count() >= 1, true);
}

TEST(SelectionWarehouseTest, EnterIsWarehouseOneEvenWithoutItsNameButTypingOneIsRefused) {
  testkit::TempInstallation inst;
  testkit::TestCompany company = testkit::MakeEmptyCompany(inst.dir());
  HeadlessSession s(inst, test::TodaySettings());
  s.Type("1");      // record 61 blank: refused
  s.Press(kEnter);  // after the message
  s.Type("x");      // not a number: value 0
  ASSERT_TRUE(s.Start(kL23));
  EXPECT_EQ(s.Row(7), ScreenRow(" Almacen  1 ALMACEN GENERAL"));
  EXPECT_EQ(s.Row(23).substr(0, 8), "  Insumo");
}

TEST_F(SelectionChainTest, ItemCodesAreCheckedAndTheRangeMayNotGoBackwards) {
  HeadlessSession& s = Session();
  s.Press(kEnter);
  s.Type("9999999").Press(kEnter);  // no item type 9: refused, a key after the message
  s.Type("1010003");                // the seventh digit accepts it
  s.Type("1010002").Press(kEnter);  // below item from: refused
  s.Type("1010003");                // the same item: accepted
  ASSERT_TRUE(s.Start(kL23));
  EXPECT_EQ(s.Row(9), ScreenRow(" Desde    1010003  FRIJOL NEGRO \"BAYO\""));
  EXPECT_EQ(s.Row(11), ScreenRow(" Hasta    1010003  FRIJOL NEGRO \"BAYO\""));
  EXPECT_EQ(s.Text(23, 2, 30), " Fecha inicial del reporte.  a");
}

TEST_F(SelectionChainTest, F8FindsTheItemByNameAndItsCodeBecomesTheEntry) {
  HeadlessSession& s = Session();
  s.Press(kEnter);                  // warehouse
  s.Press(kF8).Press(kEnter);       // all items, sorted by name
  s.Press(kEnter);                  // the highlight: the last of the page (SERVILLETA)
  ASSERT_TRUE(s.Start(kL23));
  EXPECT_EQ(s.Row(9), ScreenRow(" Desde    1030002  SERVILLETA DE PAPEL"));
}

TEST_F(SelectionChainTest, DatesAreCheckedOnlyForTheirForm) {
  HeadlessSession& s = Session();
  s.Press(kEnter, 3);
  s.Type("241301").Press(kEnter);  // month 13: refused
  s.Type("240231");                // the 31st of February passes
  s.Type("240101");                // a date to before the date from passes too
  ASSERT_TRUE(s.Start(kL23));
  // (the selection box, open now, covers the rest of the row)
  EXPECT_EQ(s.Text(13, 1, 39), " Fecha de  240231  31-Feb-24   a 240101");
}

TEST_F(SelectionChainTest, SelectionNineteenIsListedButRefused) {
  HeadlessSession& s = Session();
  s.Press(kEnter, 5);
  s.Type("19").Press(kEnter);  // refused
  ASSERT_TRUE(s.Start(kL23));  // waits at the selection again, its box open
  EXPECT_EQ(s.Text(6, 40, 39), "┌──────────────────┬──────────────────┐");
  EXPECT_EQ(s.Text(7, 40, 39), "│ 1 GRANOS         │11                │");
  EXPECT_EQ(s.Text(9, 40, 39), "│ 3 BASICOS        │13                │");
  EXPECT_EQ(s.Text(16, 40, 39), "│10                │20                │");
  EXPECT_EQ(s.Text(17, 40, 39), "└──────────────────┴──────────────────┘");
  EXPECT_EQ(s.Text(15, 16, 2), "  ");
}

TEST_F(SelectionChainTest, EscAtItemFromEmptiesEveryFieldAndAsksTheWarehouseAgain) {
  HeadlessSession& s = Session();
  s.Type("2");
  s.Press(kEsc);
  ASSERT_TRUE(s.Start(kL23));
  EXPECT_EQ(s.Text(7, 1, 33), " Almacen                         ");
  EXPECT_EQ(s.Text(23, 2, 20), " Número de almacen. ");
}

TEST_F(SelectionChainTest, EscAtTheWarehouseEndsTheProgram) {
  HeadlessSession& s = Session();
  s.Press(kEsc);
  ASSERT_TRUE(s.Start(kL23));
  EXPECT_FALSE(s.script_ended());
}

TEST_F(SelectionChainTest, ThePrintQuestionGoesBackWithEscAndStartsAgainWithC) {
  HeadlessSession& s = Session();
  s.Press(kEnter, 8).Press(kEsc);  // back to the spreadsheet choice
  s.Type("1");                     // only the file
  s.Type("C");                     // cancel: the chain starts again
  ASSERT_TRUE(s.Start(kL23));
  EXPECT_TRUE(s.PrintJobs().empty());
  EXPECT_EQ(s.Text(19, 1, 18), " Solo generar     ");
  EXPECT_EQ(s.Text(9, 1, 20), " Desde              ");
}

TEST_F(SelectionChainTest, TheSpreadsheetNoticeNamesTheFileWhileTheChoiceIsTyped) {
  HeadlessSession& s = Session();
  s.Press(kEnter, 7);
  ASSERT_TRUE(s.Start(kL23));
  EXPECT_EQ(s.Text(18, 47, 32), "│ CIReee.CSV  en \\POS y usted  │");
  EXPECT_EQ(s.Text(23, 2, 40), " Solo generar archivo de excel: 1=genera");
}

TEST_F(SelectionChainTest, EscOrUpAtEachPromptGoesBackToThePromptBefore) {
  struct Case {
    int enters;               // the prompts passed with Enter
    std::string_view before;  // the help of the prompt gone back to
  };
  const Case cases[] = {
      {2, " Insumo desde donde se quiere imprimir."},  // from item to
      {3, " Insumo hasta donde se quiere imprimir."},  // from date from
      {4, " Fecha inicial del reporte."},              // from date to
      {5, " Fecha final del reporte."},                // from the selection
      {6, " (01-18) Imprime únicamente"},              // from the selection totals
      {7, " Imprimir totales por selección."},         // from the spreadsheet choice
  };
  for (const Case& c : cases) {
    for (Key back : {kEsc, kUp}) {
      SCOPED_TRACE(c.enters);
      HeadlessSession& s = Session();
      s.Press(kEnter, c.enters).Press(back);
      ASSERT_TRUE(s.Start(kL23));
      EXPECT_EQ(s.Text(23, 2, static_cast<int>(Utf8ToCp437(c.before).size())), c.before);
      EXPECT_EQ(s.Text(7, 1, 27), " Almacen  1 ALMACEN GENERAL");  // nothing emptied
    }
  }
}

TEST_F(SelectionChainTest, F8WithNothingPickedAsksForTheItemAgain) {
  HeadlessSession& s = Session();
  s.Press(kEnter);            // warehouse
  s.Press(kF8).Press(kEsc);   // the search left without a pick
  s.Type("1010003");          // typed at the prompt again
  ASSERT_TRUE(s.Start(kL23));
  EXPECT_EQ(s.Row(9), ScreenRow(" Desde    1010003  FRIJOL NEGRO \"BAYO\""));
  EXPECT_EQ(s.Text(23, 2, 39), " Insumo hasta donde se quiere imprimir.");
}

TEST_F(SelectionChainTest, ZeroAtTheWarehouseIsTheGeneralWarehouse) {
  HeadlessSession& s = Session();
  s.Type("0");
  ASSERT_TRUE(s.Start(kL23));
  EXPECT_EQ(s.Row(7), ScreenRow(" Almacen  1 ALMACEN GENERAL"));
  EXPECT_EQ(s.Text(23, 2, 39), " Insumo desde donde se quiere imprimir.");
}

TEST_F(SelectionChainTest, DateFromKeepsItsPreviousDateOnEnter) {
  HeadlessSession& s = Session();
  s.Press(kEnter, 3).Type("240201");  // date from
  s.Press(kEsc);                      // back from date to
  s.Press(kEnter);                    // the date typed before stays
  ASSERT_TRUE(s.Start(kL23));
  EXPECT_EQ(s.Text(13, 1, 28), " Fecha de  240201  01-Feb-24");
  EXPECT_EQ(s.Text(23, 2, 25), " Fecha final del reporte.");
}

TEST_F(SelectionChainTest, AfterARunTheDatesTakeTheirDefaultsAgain) {
  HeadlessSession& s = Session();
  s.Press(kEnter, 3).Type("240201").Type("240210").Press(kEnter, 3).Type("1");  // a run
  s.Press(kEnter, 5);  // the chain again: up to the selection
  ASSERT_TRUE(s.Start(kL23));
  // (the selection box, open now, covers the rest of the row)
  EXPECT_EQ(s.Text(13, 1, 39), " Fecha de  240101  01-Ene-24   a 240315");
  EXPECT_NE(s.FileBytes(f_.CsvName()).find("\"Del 01-Feb-24 al 10-Feb-24\""), std::string::npos);  // the run
}

// The steps with texts and cells of their own, as the queries use them.
void RunSteps(HeadlessSession& s, const std::function<void(ReportScreen&)>& body) {
  test::ProbeProgram::body = [&](SystemProgram& p) {
    ReportScreen r(p);
    body(r);
  };
  ASSERT_TRUE(s.Start("PROBE"));
}

constexpr MovementTypeNames kQueryTypeNames{"Compra    ", "Entrada   ", "Devolucion", "Compra "};
const PromptForm kTypePrompt{"Tipo", {17, 17, 1, 20, 10}, kEditKindKeepBlank};
const PromptForm kDetailPrompt{"Detalle", {19, 16, 2}, kEditKindKeepBlank};

TEST(SelectionStepsTest, TheTypeStepTakesCapitalsWithTheNamesItIsGiven) {
  testkit::TempInstallation inst;
  HeadlessSession s(inst, {}, &test::ProbeRegistry());
  std::vector<std::string> seen;
  auto body = [&](ReportScreen& r) {
    for (int i = 0; i < 3; ++i) {
      ASSERT_EQ(AskMovementType(r, kTypePrompt, kQueryTypeNames), Step::kNext);
      seen.push_back(r.selection.movement_type + "|" + r.selection.movement_type_name);
      if (i < 2) r.selection.movement_type = " ";  // an empty field for the next one
    }
    EXPECT_EQ(AskMovementType(r, kTypePrompt, kQueryTypeNames), Step::kBack);
  };
  s.Type("c").Press(kEnter);  // lower case: refused
  s.Type("E");
  s.Press(kEnter);            // empty
  s.Type("G");
  s.Press(kEsc);
  RunSteps(s, body);
  EXPECT_EQ(seen, (std::vector<std::string>{"E|Entrada   ", "C|Compra ", "G|Devolucion"}));
  EXPECT_EQ(s.Text(17, 17, 14), "G  Devolucion ");
}

TEST(SelectionStepsTest, YesOrNoAsTypedAndTheEmptyAnswerTheCallerGives) {
  testkit::TempInstallation inst;
  HeadlessSession s(inst, {}, &test::ProbeRegistry());
  std::vector<std::string> answers;
  auto body = [&](ReportScreen& r) {
    std::string answer = "  ";
    ASSERT_EQ(AskYesNo(r, kDetailPrompt, answer, "SI"), Step::kNext);
    answers.push_back(answer);
    ASSERT_EQ(AskYesNo(r, kDetailPrompt, answer, "SI"), Step::kNext);  // offered again: Enter keeps it
    answers.push_back(answer);
    answer = "  ";
    ASSERT_EQ(AskYesNo(r, kDetailPrompt, answer, "SI"), Step::kNext);
    answers.push_back(answer);
  };
  s.Type("si").Press(kEnter);  // "si" in lower case is refused
  s.Type("NO");
  s.Press(kEnter);
  s.Press(kEnter);
  RunSteps(s, body);
  EXPECT_EQ(answers, (std::vector<std::string>{"NO", "NO", "SI"}));
}

// The supplier step as the supplier reports ask it: number at 9,14, name
// at 9,19.
constexpr std::string_view kAllSuppliers = "TODOS LOS PROVEEDORES                        ";
const SupplierPrompt kSupplierPrompt{{"Proveedor", {9, 14, 4, 19, 30}}, kAllSuppliers, true};

struct SupplierCase {
  std::string name;
  std::vector<std::string> keys;  // texts typed; "F8" and "Esc" are those keys
  bool typed_zero_is_all;
  // "number|name" of the accepted entry, "back" for Esc; empty: the script
  // ends on `message`, shown for a refused entry.
  std::string step;
  std::string message;
};

TEST(SelectionStepsTest, TheSupplierStepTakesSuppliersInUseWithinTheCapacity) {
  const std::string a = "ABARROTES DEL CENTRO SA       ";
  const std::string all(kAllSuppliers);
  const std::vector<SupplierCase> cases = {
      {"empty is all", {"\r"}, true, "0|" + all, ""},
      {"typed 0 is all", {"0\r"}, true, "0|" + all, ""},
      {"typed 0 refused where it is not all", {"0\r"}, false, "", "Invalido..."},
      {"beyond the capacity", {"21\r"}, true, "", "Invalido..."},
      {"below 1", {"-1\r"}, true, "", "Invalido..."},
      {"not a whole number", {"1.5\r"}, true, "", "Invalido..."},
      {"freed", {"3\r"}, true, "", "No existe..."},
      {"freed at the capacity", {"20\r"}, true, "", "No existe..."},
      {"asked again after a refusal", {"21\r", "\r", "1\r"}, true, "1|" + a, ""},
      {"four digits fill the field", {"0001"}, true, "1|" + a, ""},
      // F8, a name typed, the one supplier listed picked with Enter.
      {"picked by name", {"F8", "ABARROTES\r", "\r"}, true, "1|" + a, ""},
      // F8 twice in one pass (the window's index closed after each search);
      // a freed supplier is not listed by the window.
      {"a second search", {"F8", "Esc", "F8", "ANTIGUO\r", "\r", "F8", "DISTRIB\r", "\r"}, true,
       "2|DISTRIBUIDORA DEL NORTE       ", ""},
      {"Esc goes back", {"Esc"}, true, "back", ""},
  };
  for (const SupplierCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::ReportFixture f;
    f.company.AddSupplierAt(3, "ANTIGUO PROVEEDOR");
    f.company.UpdateSupplier(3, [](SupplierRecord& r) { r.status.set(kFreeSlotMark); });
    f.company.AddSupplierAt(20, "ULTIMO PROVEEDOR");
    f.company.UpdateSupplier(20, [](SupplierRecord& r) { r.status.set(kFreeSlotMark); });
    HeadlessSession s(f.inst, {}, &test::ProbeRegistry());
    for (const std::string& k : c.keys) {
      if (k == "F8") {
        s.Press(kF8);
      } else if (k == "Esc") {
        s.Press(kEsc);
      } else {
        s.Type(k);
      }
    }
    std::string step;
    SupplierPrompt prompt = kSupplierPrompt;
    prompt.typed_zero_is_all = c.typed_zero_is_all;
    test::ProbeProgram::body = [&](SystemProgram& p) {
      StartUp(p, StartUpOptions::SystemFilesOnly());
      ReportScreen r(p);
      const Step end = AskReportSupplier(r, prompt);
      step = end == Step::kBack ? std::string("back")
                                : std::to_string(r.selection.supplier) + "|" + r.selection.supplier_name;
      EXPECT_FALSE(p.channels().IsOpen(kSupplierNameIndex.channel));
    };
    ASSERT_TRUE(s.Start("PROBE"));
    EXPECT_EQ(step, c.step);
    if (!c.message.empty()) {
      EXPECT_NE(s.Row(23).find(c.message), std::string::npos) << s.Row(23);
      EXPECT_EQ(s.screen().beep_count(), 1);
    } else if (c.step != "back") {
      const int n = std::stoi(c.step);
      EXPECT_EQ(s.Text(9, 14, 4), FormatMask("####", n));
      EXPECT_EQ(s.AttrAt(9, 14), kMessage);
      EXPECT_EQ(s.AttrAt(9, 19), kFace);
      const std::string name = c.step.substr(c.step.find('|') + 1);
      EXPECT_EQ(s.Text(9, 19, 45), n == 0 ? all : name + std::string(15, ' '));
    }
  }
}

TEST(SelectionStepsTest, TheChainGoesWhereEachStepSays) {
  std::vector<std::string> trace;
  int restarts = 0;
  auto step = [&](std::string name, std::vector<Step> outcomes) {
    auto left = std::make_shared<std::vector<Step>>(std::move(outcomes));
    return [&trace, name, left] {
      trace.push_back(name);
      Step next = left->front();
      left->erase(left->begin());
      return next;
    };
  };
  const ChainStep chain[] = {
      {step("a", {Step::kNext, Step::kNext, Step::kBack}), Back::kEnd},
      {step("b", {Step::kBack, Step::kNext, Step::kNext}), Back::kRestart},
      {step("c", {Step::kBack, Step::kRestart})},
  };
  RunSelectionChain(chain, [&] { ++restarts; });
  EXPECT_EQ(trace, (std::vector<std::string>{"a", "b", "a", "b", "c", "b", "c", "a"}));
  EXPECT_EQ(restarts, 3);  // the start, Esc at b, the restart of c
}

}  // namespace
}  // namespace compras
