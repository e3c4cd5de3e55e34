// The header prompts: defaults, refusals and messages, the ways back, and
// the supplier search's hand-over.
#include <gtest/gtest.h>

#include "testkit/capture_test_support.h"
#include "capture/register.h"
#include "common/data_files.h"
#include "common/records/supplier_lookup_params.h"
#include "common/system_program.h"
#include "suite/register.h"

namespace compras::capture_test {
namespace {

const std::string kInvoiceHelp = Row80("  Número de factura.  ESC para regresar.");
const std::string kDateHelp = Row80("  Fecha de la factura.  aammdd  aa=año  mm=mes  dd=dia.");
const std::string kSupplierHelp = Row80("  Número de proveedor.  F1=alta  F8=consulta.");
const std::string kSpecialTaxHelp = Row80("  El precio incluye IESP ?.  SI o NO.  Enter es SI.");
const std::string kDiscountHelp = Row80("  Porcentaje de descuento en la factura.  Enter es 0.");

std::string Message(std::string_view text) { return Row80(" " + std::string(text)); }

// The keys up to the prompt after the supplier.
void TypeUpToSupplier(HeadlessSession& s) {
  s.Press(kEnter).Type("123").Press(kEnter).Type("240315");
}

TEST(CaptureHeader, WarehouseEnterIsGeneralWithoutTheTitleFile) {
  Fixture f;
  f.company.SetWarehouseName(1, "");  // no title for warehouse 1
  HeadlessSession s(f.inst);
  s.Press(kEnter);
  ASSERT_TRUE(s.Start(kK00));
  EXPECT_EQ(s.Row(6), Row80(" Almacen R   1 GENERAL"));
  EXPECT_EQ(s.AttrAt(6, 14), kMessage);
  EXPECT_EQ(s.AttrAt(6, 16), kFace);
  EXPECT_EQ(s.Row(23), kInvoiceHelp);
}

TEST(CaptureHeader, WarehouseByNumberAndItsName) {
  Fixture f;
  HeadlessSession s(f.inst);
  s.Type("2");  // one digit fills the field
  ASSERT_TRUE(s.Start(kK00));
  EXPECT_EQ(s.Row(6), Row80(" Almacen R   2 BODEGA NORTE"));
}

TEST(CaptureHeader, WarehouseRefusals) {
  const struct {
    const char* typed;
    std::string message;
  } cases[] = {
      {"3", Message("No existe...                  ")},  // no title: no such warehouse
      {"0", Message("Invalido...                   ")},
      {"x", Message("Invalido...                   ")},
  };
  for (const auto& c : cases) {
    Fixture f;
    HeadlessSession s(f.inst);
    s.Type(c.typed);
    ASSERT_TRUE(s.Start(kK00));
    EXPECT_EQ(s.Row(23), c.message) << c.typed;
    // After the key the header starts again at the warehouse.
    HeadlessSession again(f.inst);
    again.Type(c.typed).Press(kEnter);
    ASSERT_TRUE(again.Start(kK00));
    EXPECT_EQ(again.Row(23), kWarehouseHelp) << c.typed;
    EXPECT_EQ(again.Text(6, 14, 22), Blanks(22)) << c.typed;
  }
}

TEST(CaptureHeader, InvoiceNumberRightAligned) {
  Fixture f;
  HeadlessSession s(f.inst);
  s.Press(kEnter).Type("12").Press(kEnter);
  ASSERT_TRUE(s.Start(kK00));
  EXPECT_EQ(s.Text(8, 14, 6), "    12");
  EXPECT_EQ(s.Row(23), kDateHelp);
}

TEST(CaptureHeader, EscAtTheInvoiceNumberStartsTheHeaderAgain) {
  Fixture f;
  HeadlessSession s(f.inst);
  s.Type("2").Type("77").Press(kEsc);
  ASSERT_TRUE(s.Start(kK00));
  EXPECT_EQ(s.Row(23), kWarehouseHelp);
  EXPECT_EQ(s.Text(6, 14, 22), Blanks(22));  // the warehouse cells blanked
  EXPECT_EQ(s.AttrAt(6, 16), kFace);
}

TEST(CaptureHeader, InvoiceDate) {
  ExpectAtPrompt(kK00, [](HeadlessSession& s) { s.Press(kEnter).Type("123").Press(kEnter); }, 8, 1,
                 {
                     // Empty: the working date.
                     {"\r", Row80(" Factura        123         Fecha  240315  15-Mar-24"), kSupplierHelp},
                     // Another month of the working year: refused before the digits are looked at.
                     {"2404xx", "", Message("Fecha fuera de periodo...     ")},
                     {"240332", "", Message("Invalido...                   ")},
                 });
}

TEST(CaptureHeader, AnInvalidDateIsAskedAgainWithItsCellBlanked) {
  Fixture f;
  HeadlessSession s(f.inst);
  s.Press(kEnter).Type("123").Press(kEnter).Type("240332").Press(kEnter);
  ASSERT_TRUE(s.Start(kK00));
  EXPECT_EQ(s.Row(23), kDateHelp);
  EXPECT_EQ(s.Text(8, 44, 10), Blanks(10));
}

TEST(CaptureHeader, EscAtTheDateShowsItAndGoesBackToTheInvoice) {
  Fixture f;
  HeadlessSession s(f.inst);
  TypeUpToSupplier(s);
  s.Press(kEsc);  // at the supplier: back to the date
  s.Press(kEsc);  // at the date: back to the invoice
  ASSERT_TRUE(s.Start(kK00));
  EXPECT_EQ(s.Row(23), kInvoiceHelp);
  EXPECT_EQ(s.Text(8, 36, 6), "240315");
  EXPECT_EQ(s.AttrAt(8, 36), kMessage);
}

TEST(CaptureHeader, Supplier) {
  ExpectAtPrompt(
      kK00, TypeUpToSupplier, 10, 1,
      {
          {"1\r", Row80(" Proveedor      1  FERRETERA DEL BAJIO"), kSpecialTaxHelp},
          {"21\r", "", Message("Invalido...                   ")},  // above the capacity of 20, though it exists
          {"2\r", "", Message("No existe...                  ")},   // a free number
          {"0\r", "", Message("Invalido...                   ")},
      },
      [](Fixture& f) {
        // The supplier file reaches past the capacity: record 21 holds a
        // supplier, so only the capacity can refuse it.
        f.company.UpdateSupplier(21, [](SupplierRecord& r) { r.SetNew("MAS ALLA DE LA CAPACIDAD"); });
        ASSERT_TRUE(f.company.Supplier(21).InUse());
      });
}

TEST(CaptureHeader, ASupplierRecordWithAnyStatusButFreeIsTaken) {
  Fixture f;
  f.company.AddSupplierAt(5, "OTRO PROVEEDOR");
  f.company.UpdateSupplier(5, [](SupplierRecord& r) { r.status.set(7); });
  HeadlessSession s(f.inst);
  TypeUpToSupplier(s);
  s.Type("5").Press(kEnter);
  ASSERT_TRUE(s.Start(kK00));
  EXPECT_EQ(s.Row(10), Row80(" Proveedor      5  OTRO PROVEEDOR"));
}

// The registry of the system without the supplier programs, plus what a
// test adds.
ProgramRegistry RegistryWithout() {
  ProgramRegistry r;
  RegisterSuitePrograms(r);
  RegisterCapturePrograms(r);
  return r;
}

TEST(CaptureHeader, F1AndF8WithoutTheSupplierProgramsAskAgain) {
  const ProgramRegistry registry = RegistryWithout();
  for (Key key : {kF1, kF8}) {
    Fixture f;
    HeadlessSession s(f.inst, {}, &registry);
    TypeUpToSupplier(s);
    s.Press(key);
    ASSERT_TRUE(s.Start(kK00));
    EXPECT_EQ(s.Row(23), kSupplierHelp);
    EXPECT_EQ(s.Text(10, 14, 4), "    ");
  }
}

// A supplier search that picks supplier 1 and tells where it was asked.
class PickingSupplierSearch : public SystemProgram {
 public:
  using SystemProgram::SystemProgram;
  static inline SupplierLookupParams asked{};
  void Run() override {
    RecordFile& file = channels().Open(kSupplierLookupChannel, kSupplierLookupFileName, 10);
    asked = file.Get<SupplierLookupParams>(1);
    SupplierLookupParams answer = asked;
    answer.chosen_supplier.set(1);
    answer.chosen_flag.set(kSupplierPicked);
    file.Put(1, answer);
    screen().PrintAt(12, 42, "VENTANA DE BUSQUEDA");
  }
};

TEST(CaptureHeader, F8TakesTheSupplierPickedInTheSearch) {
  ProgramRegistry registry = RegistryWithout();
  registry.Register(kSupplierSearchPath, FactoryOf<PickingSupplierSearch>());
  Fixture f;
  HeadlessSession s(f.inst, {}, &registry);
  TypeUpToSupplier(s);
  s.Press(kF8);
  ASSERT_TRUE(s.Start(kK00));
  EXPECT_EQ(PickingSupplierSearch::asked.row.get(), 10);
  EXPECT_EQ(PickingSupplierSearch::asked.col.get(), 20);
  EXPECT_EQ(PickingSupplierSearch::asked.index_mode.get(), 0);
  EXPECT_EQ(PickingSupplierSearch::asked.chosen_flag.get(), 0);
  EXPECT_EQ(s.Row(10), Row80(" Proveedor      1  FERRETERA DEL BAJIO"));
  EXPECT_EQ(s.Row(12), Row80(" Iesp"));  // the search's window is gone
  EXPECT_EQ(s.Row(23), kSpecialTaxHelp);
  // The hand-over lies in the workstation's own directory.
  EXPECT_TRUE(std::filesystem::exists(s.ws().workstation_dir() / "PARPRV.ALM"));
  EXPECT_FALSE(std::filesystem::exists(f.inst.dir() / "PARPRV.ALM"));
}

TEST(CaptureHeader, SpecialTax) {
  ExpectAtPrompt(kK00, [](HeadlessSession& s) { TypeUpToSupplier(s); s.Type("1\r"); }, 12, 14,
                 {
                     {"\r", "SI", kDiscountHelp},
                     {"NO", "NO", kDiscountHelp},
                     {"si", "", Message("Invalido...                   ")},
                     {"X\r", "", Message("Invalido...                   ")},
                 });
}

TEST(CaptureHeader, DiscountAndRate) {
  const std::string rate_help = Row80("  Indicar tipo de cambio para su registro histórico. Enter=1 .");
  ExpectAtPrompt(kK00, [](HeadlessSession& s) { TypeUpToSupplier(s); s.Type("1\r\r"); }, 14, 14,
                 {
                     {"\r", "  0.00", rate_help},
                     {"-5\r", " -5.00", rate_help},
                     {"999.99", "999.99", rate_help},
                     {"1000\r", "", Message("Invalido...                   ")},
                 });
}

TEST(CaptureHeader, TheRateOfferedByBuild) {
  const struct {
    std::string_view build;
    double company_rate;
    std::string offered;  // the field as the prompt shows it
    std::string help;
  } cases[] = {
      {kK00, 12.3456, "12.35  ", " Indicar tipo de cambio para su registro histórico. Enter=1 ."},
      {kK00, 0, "       ", " Indicar tipo de cambio para su registro histórico. Enter=1 ."},
      {kK03, 12.3456, "12.35  ", " Indicar tipo de cambio para su registro histórico. Enter=1 ."},
      {kK01, 0, "1.00   ", " Indicar tipo de cambio del dia. "},
      {kK01, 17.5, "17.50  ", " Indicar tipo de cambio del dia. "},
      {kK02, 17.5, "       ", " Indicar tipo de cambio si la factura es en dólares. Enter=factura en pesos."},
  };
  for (const auto& c : cases) {
    Fixture f;
    f.company.UpdateCompany([&](CompanyRecord& r) { r.exchange_rate.set(c.company_rate); });
    HeadlessSession s(f.inst);
    TypeUpToSupplier(s);
    s.Type("1\r\r\r");
    ASSERT_TRUE(s.Start(c.build));
    EXPECT_EQ(s.Text(16, 14, 7), c.offered) << c.build << " " << c.company_rate;
    EXPECT_EQ(s.Row(23), Row80(" " + c.help));
  }
}

TEST(CaptureHeader, TheOfferedRateAcceptedIsStoredWithTwoDecimals) {
  Fixture f;
  f.company.UpdateCompany([](CompanyRecord& r) { r.exchange_rate.set(12.3456); });
  HeadlessSession s(f.inst);
  TypeHeader(s);              // the offered 12.35 accepted
  s.Type("\r\r\r\r\r");  // VAT table, pesos, customs document, import date, office
  s.Type("1010002");          // TORNILLO at 2.50: its pesos at the rate
  ASSERT_TRUE(s.Start(kK01));
  EXPECT_EQ(s.Text(21, 43, 15), "     30.88 M.N.");  // 2.50 x 12.35, not x 12.3456
}

TEST(CaptureHeader, TheRateTooHighIsRefused) {
  Fixture f;
  HeadlessSession s(f.inst);
  TypeUpToSupplier(s);
  s.Type("1\r\r\r").Type("10000\r");
  ASSERT_TRUE(s.Start(kK00));
  EXPECT_EQ(s.Row(23), Message("Invalido...                   "));
}

TEST(CaptureHeader, UpGoesBackOnePromptAtATime) {
  Fixture f;
  HeadlessSession s(f.inst);
  TypeUpToSupplier(s);
  s.Type("1\r\r\r");       // at the rate
  s.Press(kUp);            // discount
  s.Press(kUp);            // special tax
  s.Press(kUp);            // supplier
  ASSERT_TRUE(s.Start(kK00));
  EXPECT_EQ(s.Row(23), kSupplierHelp);
  EXPECT_EQ(s.Text(10, 14, 4), "1   ");  // the supplier as typed, offered again
}

TEST(CaptureHeader, K02OffersTheRateTypedForThisDocument) {
  Fixture f;
  HeadlessSession s(f.inst);
  TypeUpToSupplier(s);
  s.Type("1\r\r\r").Type("18.5\r");  // the rate, then on to the lines...
  s.Press(kEsc);                      // ...Esc at line 1: a new document
  s.Press(kEnter).Type("124\r").Press(kEnter).Type("1\r\r\r");
  ASSERT_TRUE(s.Start(kK02));
  EXPECT_EQ(s.Text(16, 14, 7), "       ");  // a new document starts without a rate
}

}  // namespace
}  // namespace compras::capture_test
