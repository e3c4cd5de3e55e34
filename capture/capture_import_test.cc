// The import build K01COM's header: the VAT table with its box, pesos or
// dollars, and the customs data kept from one document to the next.
#include <gtest/gtest.h>

#include "testkit/capture_test_support.h"

namespace compras::capture_test {
namespace {

const std::string kVatTableHelp = Row80("  Tabla de iva.  Enter=1.");
const std::string kCurrencyHelp = Row80("  P o D.  Compra en Pesos o Dolares.  Enter=P.");
const std::string kCustomsHelp = Row80("  Pedimento de importación.");
const std::string kImportDateHelp = Row80("  Fecha de importación.  aammdd  aa=año  mm=mes  dd=dia.");
const std::string kOfficeHelp = Row80("  Aduana de importación.");

TEST(CaptureImport, TheVatTableBoxShowsTheCompanysRates) {
  Fixture f;
  HeadlessSession s(f.inst);
  TypeHeader(s);
  ASSERT_TRUE(s.Start(kK01));
  EXPECT_EQ(s.Row(23), kVatTableHelp);
  EXPECT_EQ(s.Text(12, 63, 18), "│  ┌─────────┐  │ ");
  EXPECT_EQ(s.Text(13, 66, 11), "│1  16.00%│");
  EXPECT_EQ(s.Text(14, 66, 11), "│2   8.00%│");
  EXPECT_EQ(s.Text(15, 66, 11), "│3   5.00%│");
  EXPECT_EQ(s.Text(16, 66, 11), "└─────────┘");
  EXPECT_EQ(s.AttrAt(13, 76), kShadow);
  EXPECT_EQ(s.AttrAt(16, 67), kShadow);
  EXPECT_EQ(s.AttrAt(16, 66), kFace);
}

TEST(CaptureImport, TheImportHeaderShownAfterItsPrompts) {
  Fixture f;
  HeadlessSession s(f.inst);
  TypeHeader(s);
  s.Type("3").Type("D").Type("PED-777\r").Type("240310").Type("MANZANILLO\r");
  ASSERT_TRUE(s.Start(kK01));
  // On the lines screen now; the header was shown before it.
  EXPECT_EQ(s.Row(21), Row80(" DOLARES" + Blanks(49) + "│Total DLLS│"));
  EXPECT_EQ(s.Text(20, 59, 10), "Iva  5.00%");

  HeadlessSession t(f.inst);
  TypeHeader(t);
  t.Type("3").Type("D").Type("PED-777\r").Type("240310");
  ASSERT_TRUE(t.Start(kK01));
  EXPECT_EQ(t.Row(23), kOfficeHelp);
  EXPECT_EQ(t.Text(12, 64, 8), "3  5.00%");
  EXPECT_EQ(t.Text(14, 64, 9), "D DOLARES");
  EXPECT_EQ(t.Text(16, 64, 12), "PED-777     ");
  EXPECT_EQ(t.Text(18, 64, 14), "240310 10Mar24");
  EXPECT_EQ(t.Text(20, 64, 15), "Valdorio B.C.  ");  // offered at the start of a run
  EXPECT_EQ(t.AttrAt(18, 64), kMessage);
  EXPECT_EQ(t.AttrAt(18, 71), kFace);
}

// The keys of the header up to the VAT table, after the rate.
void UpToTheVatTable(HeadlessSession& s) { TypeHeader(s); }

TEST(CaptureImport, Refusals) {
  ExpectAtPrompt(kK01, UpToTheVatTable, 0, 0,
                 {
                     {"4", "", Row80(" Invalido...")},             // no table 4
                     {"\rp", "", Row80(" Invalido...")},           // lower case
                     {"\r\r\r240399", "", Row80(" Invalido...")},  // a bad import date
                 });
}

TEST(CaptureImport, EachImportFieldGoesBackToTheOneBefore) {
  ExpectAtPrompt(kK01, UpToTheVatTable, 0, 0,
                 {
                     {"\r\r\r\r\x1b", "", kImportDateHelp},
                     {"\r\r\r\x1b", "", kCustomsHelp},
                     {"\r\r\x1b", "", kCurrencyHelp},
                     {"\r\x1b", "", kVatTableHelp},
                     {"\x1b", "", Row80("  Indicar tipo de cambio del dia.")},
                 });
}

// A first document's header with table 2, dollars and customs data, Up at
// its first line, and the second document's header up to its VAT table.
void TypeTwoHeaders(HeadlessSession& s) {
  TypeHeader(s);
  s.Type("2").Type("D").Type("PED-777\r").Type("240310").Type("MANZANILLO\r");
  s.Press(kUp);
  TypeHeader(s);
}

TEST(CaptureImport, CustomsDataOfferedAgainAtTheNextDocumentTableAndCurrencyAskedAfresh) {
  Fixture f;
  HeadlessSession s(f.inst);
  TypeTwoHeaders(s);
  ASSERT_TRUE(s.Start(kK01));
  EXPECT_EQ(s.Row(23), kVatTableHelp);
  EXPECT_EQ(s.Text(12, 64, 1), " ");  // no table yet

  HeadlessSession t(f.inst);
  TypeTwoHeaders(t);
  t.Press(kEnter);  // table 1
  ASSERT_TRUE(t.Start(kK01));
  EXPECT_EQ(t.Row(23), kCurrencyHelp);
  EXPECT_EQ(t.Text(14, 64, 1), "P");  // pesos offered again
  EXPECT_EQ(t.Text(16, 64, 12), Blanks(12));

  HeadlessSession u(f.inst);
  TypeTwoHeaders(u);
  u.Type("\r\r");  // table 1, pesos
  ASSERT_TRUE(u.Start(kK01));
  EXPECT_EQ(u.Row(23), kCustomsHelp);
  EXPECT_EQ(u.Text(16, 64, 12), "PED-777     ");
  HeadlessSession v(f.inst);
  TypeTwoHeaders(v);
  v.Type("\r\r\r\r");
  ASSERT_TRUE(v.Start(kK01));
  EXPECT_EQ(v.Row(23), kOfficeHelp);
  EXPECT_EQ(v.Text(18, 64, 6), "240310");
  EXPECT_EQ(v.Text(20, 64, 15), "MANZANILLO     ");
}

}  // namespace
}  // namespace compras::capture_test
