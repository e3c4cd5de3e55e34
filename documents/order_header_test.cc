// The order program's form and header: the numbers drawn from the folio,
// defaults, refusals and messages, the ways back, the supplier prompts.
#include <gtest/gtest.h>

#include "common/mbf.h"
#include "common/records/supplier_record.h"
#include "documents/records/order_folio.h"
#include "testkit/capture_test_support.h"

namespace compras::capture_test {
namespace {

constexpr std::string_view kOrd = "\\ZORCOM2\\ORDCOM";

const std::string kInvoiceHelp = Row80("  Número de factura.  ESC para regresar.");
const std::string kDateHelp = Row80("  Fecha de la factura.  aammdd  aa=año  mm=mes  dd=dia.");
const std::string kSupplierHelp = Row80("  Número de proveedor.  F8 para consulta.");
const std::string kNameHelp = Row80("  Nombre del proveedor.  Enter no modifica.");
const std::string kSpecialTaxHelp = Row80("  El precio incluye IESP ?.  SI o NO.  Enter es SI.");
const std::string kDiscountHelp = Row80("  Porcentaje de descuento en la factura.  Enter es 0.");
const std::string kReferenceHelp =
    Row80("  Utilizar referencia del proveedor como clave?.  SI o NO.  Enter=NO.");
const std::string kContinueRow = Row80("  <Enter> continuar   <C> cancelar   <ESC> regresar");
const std::string kInvalid = Row80(" Invalido...                   ");
const std::string kNotFound = Row80(" No existe...                  ");

// The folio's record as stored.
std::string FolioBytes(char mark, double last) {
  std::string bytes(1, mark);
  const auto mbf = EncodeMbfDouble(last);
  bytes.append(mbf.begin(), mbf.end());
  return bytes;
}

// Warehouse 1, the drawn number, the working date.
void UpToSupplier(HeadlessSession& s) { s.Press(kEnter).Press(kEnter).Type("240315"); }
// ... supplier 1 with its name kept.
void UpToSpecialTax(HeadlessSession& s) {
  UpToSupplier(s);
  s.Type("1").Press(kEnter).Press(kEnter);
}
// ... special tax and discount as offered.
void UpToReference(HeadlessSession& s) {
  UpToSpecialTax(s);
  s.Press(kEnter).Press(kEnter);
}

TEST(OrderHeader, TheFormWithItsCounterBox) {
  Fixture f;
  HeadlessSession s(f.inst);
  ASSERT_TRUE(s.Start(kOrd));
  EXPECT_EQ(s.Text(3, 1, 9), "║ Pedidos");
  EXPECT_EQ(s.Row(23), kWarehouseHelp);
  EXPECT_EQ(s.Row(8), Row80(" Factura                    Fecha  aammdd"));
  EXPECT_EQ(s.Row(10), Row80(" Proveedor"));
  EXPECT_EQ(s.Row(12), Row80(" Iesp"));
  EXPECT_EQ(s.Row(14), Row80(" Descuento         %"));
  EXPECT_EQ(s.Row(16), Row80(" Ref prov"));
  EXPECT_EQ(s.Row(17), Row80(" ┌───────────────┐"));
  EXPECT_EQ(s.Row(18), Row80(" │Registro      0│"));
  EXPECT_EQ(s.Row(19), Row80(" │               │"));
  EXPECT_EQ(s.Row(20), Row80(" │Máximo       50│"));
  EXPECT_EQ(s.Row(21), Row80(" └───────────────┘"));
  EXPECT_EQ(s.AttrAt(6, 2), kShadow);
  EXPECT_EQ(s.AttrAt(17, 2), kFace);
  EXPECT_EQ(s.AttrAt(19, 18), kShadow);
  EXPECT_EQ(s.AttrAt(21, 2), kFace);
  EXPECT_EQ(s.AttrAt(21, 3), kShadow);
  EXPECT_EQ(s.AttrAt(18, 13), kFace);
  // The blank cells: the reference answer's two at 16,14 blinking.
  EXPECT_EQ(s.AttrAt(16, 14), kMessage);
  EXPECT_EQ(s.AttrAt(16, 15), kMessage);
  EXPECT_EQ(s.AttrAt(16, 16), kFace);
}

TEST(OrderHeader, EachWarehouseAcceptedDrawsTheNextNumberFromTheFolio) {
  const struct {
    std::string folio;  // before; empty: no file
    std::string shown;  // at 8,14
    std::string after;
  } cases[] = {
      {"", "     1", FolioBytes('1', 1)},
      {FolioBytes('1', 41), "    42", FolioBytes('1', 42)},
      {FolioBytes('0', 41), "     1", FolioBytes('1', 1)},  // never started
      {FolioBytes('1', 999), "  1000", FolioBytes('1', 1000)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    Fixture f;
    if (!c.folio.empty()) f.inst.WriteFile("FOLPED.ALM", c.folio);
    HeadlessSession s(f.inst);
    s.Press(kEnter).Press(kEnter);  // the number as drawn
    ASSERT_TRUE(s.Start(kOrd));
    EXPECT_EQ(s.Text(8, 14, 6), c.shown);
    EXPECT_EQ(s.AttrAt(8, 14), kMessage);
    EXPECT_EQ(s.Row(23), kDateHelp);
    EXPECT_EQ(f.inst.ReadFile("FOLPED.ALM"), c.after);
  }
}

TEST(OrderHeader, EscAtTheNumberAndTheWarehouseAgainDrawTheNext) {
  Fixture f;
  HeadlessSession s(f.inst);
  s.Press(kEnter).Press(kEsc).Press(kEnter).Press(kEnter);
  ASSERT_TRUE(s.Start(kOrd));
  EXPECT_EQ(s.Text(8, 14, 6), "     2");
  EXPECT_EQ(f.inst.ReadFile("FOLPED.ALM"), FolioBytes('1', 2));
}

TEST(OrderHeader, TheDrawnNumberIsTheNumberPromptsDefault) {
  ExpectAtPrompt(kOrd, [](HeadlessSession& s) { s.Press(kEnter); }, 8, 1,
                 {
                     {"\r", " Factura          1", kDateHelp},
                     {"77\r", " Factura         77", kDateHelp},
                 });
}

TEST(OrderHeader, WarehouseRefusalsBlankTheFormAndDrawNothing) {
  const struct {
    const char* typed;
    std::string message;
  } cases[] = {
      {"0", kInvalid},
      {"3", kNotFound},  // no name: no such warehouse
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Fixture f;
    HeadlessSession s(f.inst);
    s.Type(c.typed);
    ASSERT_TRUE(s.Start(kOrd));
    EXPECT_EQ(s.Row(23), c.message);
    HeadlessSession again(f.inst);
    again.Type(c.typed).Press(kEnter);
    ASSERT_TRUE(again.Start(kOrd));
    EXPECT_EQ(again.Row(23), kWarehouseHelp);
    EXPECT_EQ(again.Text(6, 14, 22), Blanks(22));
    EXPECT_EQ(f.inst.ReadFile("FOLPED.ALM"), "");
  }
}

TEST(OrderHeader, WarehouseByNumberAndEnterForTheGeneralOne) {
  ExpectAtPrompt(kOrd, [](HeadlessSession&) {}, 6, 1,
                 {
                     {"\r", Row80(" Almacen     1 GENERAL"), kInvoiceHelp},
                     {"2", Row80(" Almacen     2 BODEGA NORTE"), kInvoiceHelp},
                 });
}

TEST(OrderHeader, AFullDocumentFileEndsTheProgramAtTheWarehouse) {
  Fixture f;
  f.company.UpdateDocument(2, [](PurchaseDocument& d) { d.counter.set(50); });
  HeadlessSession s(f.inst);
  ASSERT_TRUE(s.Start(kOrd));
  ASSERT_TRUE(s.script_ended());
  EXPECT_EQ(s.Row(23), " No hay espacio                 " + Blanks(48));
  HeadlessSession again(f.inst);
  again.Press(kEnter);
  ASSERT_TRUE(again.Start(kOrd));
  EXPECT_FALSE(again.script_ended());
  EXPECT_EQ(f.inst.ReadFile("FOLPED.ALM"), "");
}

TEST(OrderHeader, SupplierNumbers) {
  ExpectAtPrompt(kOrd, UpToSupplier, 10, 1,
                 {
                     // In use: its name offered for editing.
                     {"1\r", Row80(" Proveedor      1  FERRETERA DEL BAJIO"), kNameHelp},
                     // Free: a new supplier's name, starting empty.
                     {"2\r", Row80(" Proveedor      2"), kNameHelp},
                     {"21\r", "", kInvalid},  // above the capacity of 20
                     {"0\r", "", kInvalid},
                 });
}

TEST(OrderHeader, SpecialTaxAnswers) {
  ExpectAtPrompt(kOrd, UpToSpecialTax, 12, 14,
                 {
                     {"\r", "SI", kDiscountHelp},
                     {"NO", "NO", kDiscountHelp},
                     {"si", "", kInvalid},
                 });
}

TEST(OrderHeader, DiscountAnswers) {
  ExpectAtPrompt(kOrd, [](HeadlessSession& s) { UpToSpecialTax(s); s.Press(kEnter); }, 14, 14,
                 {
                     {"\r", "  0.00", kReferenceHelp},
                     {"12.5\r", " 12.50", kReferenceHelp},
                     {"1000\r", "", kInvalid},
                 });
}

TEST(OrderHeader, ReferenceAnswers) {
  ExpectAtPrompt(kOrd, UpToReference, 16, 14,
                 {
                     {"\r", "NO", kContinueRow},
                     {"SI", "SI", kContinueRow},
                     {"si", "", kInvalid},
                     {"X\r", "", kInvalid},
                 });
}

TEST(OrderHeader, EscGoesBackOnePrompt) {
  const struct {
    const char* name;
    std::function<void(HeadlessSession&)> up_to;
    std::string help;  // after Esc
  } cases[] = {
      {"date", [](HeadlessSession& s) { s.Press(kEnter).Press(kEnter); }, kInvoiceHelp},
      {"supplier", UpToSupplier, kDateHelp},
      {"name", [](HeadlessSession& s) { UpToSupplier(s); s.Type("1").Press(kEnter); }, kSupplierHelp},
      {"new name", [](HeadlessSession& s) { UpToSupplier(s); s.Type("2").Press(kEnter); }, kSupplierHelp},
      {"special tax", UpToSpecialTax, kSupplierHelp},
      {"discount", [](HeadlessSession& s) { UpToSpecialTax(s); s.Press(kEnter); }, kSpecialTaxHelp},
      {"reference", UpToReference, kDiscountHelp},
      {"continue", [](HeadlessSession& s) { UpToReference(s); s.Press(kEnter); }, kReferenceHelp},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    HeadlessSession s(f.inst);
    c.up_to(s);
    s.Press(kEsc);
    ASSERT_TRUE(s.Start(kOrd));
    EXPECT_EQ(s.Row(23), c.help);
  }
}

TEST(OrderHeader, EscAtTheNumberBlanksTheFormForTheWarehouse) {
  Fixture f;
  HeadlessSession s(f.inst);
  s.Type("2").Press(kEsc);
  ASSERT_TRUE(s.Start(kOrd));
  EXPECT_EQ(s.Row(23), kWarehouseHelp);
  EXPECT_EQ(s.Text(6, 14, 22), Blanks(22));
  EXPECT_EQ(s.Text(8, 14, 6), Blanks(6));
}

TEST(OrderHeader, EscAtTheWarehouseEndsTheProgram) {
  for (Key key : {kEsc, kUp}) {
    Fixture f;
    HeadlessSession s(f.inst);
    const auto before = AllFiles(f.inst.dir());
    s.Press(key);
    ASSERT_TRUE(s.Start(kOrd));
    EXPECT_FALSE(s.script_ended());
    // The folio is made, empty: no number was drawn.
    EXPECT_EQ(ChangedFiles(before, AllFiles(f.inst.dir())), std::vector<std::string>{"FOLPED.ALM"});
    EXPECT_EQ(f.inst.ReadFile("FOLPED.ALM"), "");
  }
}

TEST(OrderHeader, SpecialTaxAndDiscountAreTheNextOrdersDefaults) {
  Fixture f;
  HeadlessSession s(f.inst);
  UpToSpecialTax(s);
  s.Type("NO").Type("5").Press(kEnter).Press(kEnter);  // reference NO
  s.Type("C");                                           // cancelled at the continue prompt
  UpToSpecialTax(s);
  ASSERT_TRUE(s.Start(kOrd));
  EXPECT_EQ(s.Row(23), kSpecialTaxHelp);
  EXPECT_EQ(s.Text(12, 14, 2), "NO");  // offered in the field
  EXPECT_EQ(s.Text(8, 14, 6), "     2");
  EXPECT_EQ(s.Text(16, 14, 2), "  ");

  HeadlessSession next(f.inst);
  UpToSpecialTax(next);
  next.Press(kEnter);
  ASSERT_TRUE(next.Start(kOrd));
  EXPECT_EQ(next.Text(12, 14, 2), "SI");  // a new run starts from nothing
}

TEST(OrderHeader, CarriedDiscountIsOffered) {
  Fixture f;
  HeadlessSession s(f.inst);
  UpToSpecialTax(s);
  s.Press(kEnter).Type("5").Press(kEnter).Type("SI");
  s.Type("c");
  UpToSpecialTax(s);
  s.Press(kEnter);
  ASSERT_TRUE(s.Start(kOrd));
  EXPECT_EQ(s.Row(23), kDiscountHelp);
  EXPECT_EQ(s.Text(14, 14, 6), "5.00  ");
}

TEST(OrderHeader, F8WithoutAPickAsksTheNumberAgain) {
  for (const char* keys : {"\x1b", "NADIE\r\r"}) {  // Esc at the name; no name found
    SCOPED_TRACE(keys);
    Fixture f;
    HeadlessSession s(f.inst);
    UpToSupplier(s);
    s.Press(kF8).Type(keys);
    ASSERT_TRUE(s.Start(kOrd));
    EXPECT_EQ(s.Row(23), kSupplierHelp);
    EXPECT_EQ(s.Text(10, 14, 4), "    ");
  }
}

TEST(OrderHeader, F8PicksASupplierByName) {
  Fixture f;
  f.company.AddSupplierAt(7, "TORNILLOS DEL NORTE");
  HeadlessSession s(f.inst);
  UpToSupplier(s);
  s.Press(kF8).Type("TORN").Press(kEnter).Press(kEnter);
  ASSERT_TRUE(s.Start(kOrd));
  EXPECT_EQ(s.Row(10), Row80(" Proveedor      7  TORNILLOS DEL NORTE"));
  EXPECT_EQ(s.Row(23), kNameHelp);
}

TEST(OrderHeader, SupplierNames) {
  const struct {
    const char* name;
    const char* number;
    const char* typed;  // at the name
    std::string row23;
  } cases[] = {
      {"a blank new name", "2", " \r", kInvalid},
      {"a blank name for one in use", "1", " \r", kInvalid},
      {"an empty new name: back to the number", "2", "\r", kSupplierHelp},
      {"a new name", "2", "ACEROS\r", kSpecialTaxHelp},
      {"a name kept", "1", "\r", kSpecialTaxHelp},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    HeadlessSession s(f.inst);
    UpToSupplier(s);
    s.Type(c.number).Press(kEnter).Type(c.typed);
    ASSERT_TRUE(s.Start(kOrd));
    EXPECT_EQ(s.Row(23), c.row23);
  }
}

TEST(OrderHeader, EscAtANewSuppliersNameCreatesNothing) {
  for (Key key : {kEsc, kUp, kEnter}) {
    Fixture f;
    HeadlessSession s(f.inst);
    UpToSupplier(s);
    s.Type("2").Press(kEnter).Press(key);
    ASSERT_TRUE(s.Start(kOrd));
    EXPECT_EQ(s.Row(23), kSupplierHelp);
    EXPECT_FALSE(f.company.Supplier(2).InUse());
    EXPECT_EQ(f.company.Company().suppliers_in_use.get(), 1);
  }
}

// A supplier added or renamed at the order's prompt is written to the
// supplier file alone (no directory record), the count up by one for a new
// one only.
TEST(OrderHeader, ANewSupplierAndARename) {
  const struct {
    const char* name;
    const char* number;
    std::string written;
    int count;
    std::vector<std::string> changed;  // the company, the suppliers, the folio
  } cases[] = {
      {"new", "2", "ACEROS DEL SUR                ", 2, {"F/EMP001.ALM", "F/PRV001.ALM", "FOLPED.ALM"}},
      {"renamed", "1", "ACEROS DEL SUR                ", 1, {"F/PRV001.ALM", "FOLPED.ALM"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.company.UpdateSupplier(1, [](SupplierRecord& r) {
      r.last_purchase_date.Set("240301");
      r.Month(3).set(123.5);
    });
    HeadlessSession s(f.inst);
    const auto before = AllFiles(f.inst.dir());
    UpToSupplier(s);
    s.Type(c.number).Press(kEnter).Type("ACEROS DEL SUR").Press(kEnter);
    ASSERT_TRUE(s.Start(kOrd));
    EXPECT_EQ(s.Row(23), kSpecialTaxHelp);
    EXPECT_EQ(s.Text(10, 20, 30), c.written);
    const int n = std::stoi(c.number);
    EXPECT_EQ(f.company.Supplier(n).name.str(), c.written);
    EXPECT_EQ(f.company.Company().suppliers_in_use.get(), c.count);
    // A rename keeps what the purchases wrote.
    EXPECT_EQ(f.company.Supplier(1).last_purchase_date.str(), "240301");
    EXPECT_EQ(f.company.Supplier(1).Month(3).get(), 123.5);
    EXPECT_EQ(ChangedFiles(before, AllFiles(f.inst.dir())), c.changed);
  }
}

// The number typed for a printed order is what the folio continues from;
// a number that is no whole number 1 to 999999 leaves the folio as drawn.
TEST(OrderHeader, ThePrintedOrdersTypedNumberIsWhereTheFolioGoesOn) {
  const struct {
    const char* typed;
    std::string next;  // the number the next order draws
  } cases[] = {
      {"10", "    11"},
      {"500", "   501"},
      {"A12", "    43"},
      {"12.5", "    43"},
      {"-3", "    43"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Fixture f;
    f.inst.WriteFile("FOLPED.ALM", FolioBytes('1', 41));
    HeadlessSession s(f.inst);
    s.Press(kEnter).Type(c.typed).Press(kEnter).Type("240315").Type("1").Press(kEnter).Press(kEnter);
    s.Press(kEnter).Press(kEnter).Press(kEnter).Press(kEnter);
    TypeLine(s, "1010002", "1", "100");
    s.Press(kEnter).Press(kEnter).Type("I").Type("N");
    s.Press(kEnter).Press(kEnter);  // the next order's warehouse and number
    ASSERT_TRUE(s.Start(kOrd));
    EXPECT_EQ(s.Row(23), kDateHelp);
    EXPECT_EQ(s.Text(8, 14, 6), c.next);
  }
}

}  // namespace
}  // namespace compras::capture_test
