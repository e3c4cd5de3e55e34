// L27COM and L26COM on the small company: the printed pages compared whole,
// line by line, and the spreadsheet files byte for byte, printed and written
// alone; both reports select the same movements and their totals agree with
// a plain reading of the kardex by the documents' suppliers; the sections of
// suppliers above 255 and of supplier 0; the prompts' refusals; a cancel.
#include "reports/supplier_reports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "common/colors.h"
#include "common/file_names.h"
#include "common/masks.h"
#include "common/money.h"
#include "common/records/purchase_document.h"
#include "common/print_lines.h"
#include "common/records/company_record.h"
#include "common/records/supplier_record.h"
#include "platform/cp437.h"
#include "platform/errors.h"
#include "platform/file_calls.h"
#include "reports/report_fixture_test.h"
#include "reports/report_output_test.h"

namespace compras {
namespace {

using test::Line;
using test::Rows;
using test::Utf8;
using testkit::HeadlessSession;
constexpr std::string_view kL27 = "\\ZORCOM2\\L27COM";
constexpr std::string_view kL26 = "\\ZORCOM2\\L26COM";

// The constructor's purchases come before any a test adds, so the document numbers in the expected
// pages hold: C-0 is document 8 and X-1 document 9 in the detail's lines. A purchase slipped in
// ahead of them would shift those numbers and change both expected detail texts.
class SupplierReportTest : public ::testing::Test {
 protected:
  // Supplier 3000 is stored low byte first as 184, 11 (11 × 256 + 184), so it sorts by 184 and
  // lands after suppliers 1 and 2, while the stored 0 sorts before them. The two therefore never
  // meet in one section, though both are reported as 0.
  SupplierReportTest() {
    f_.AddModelPurchases();
    // A document of supplier 0 as stored (it sorts first) and one of a
    // supplier beyond the capacity (it sorts after 2): both reported as
    // supplier 0, in two sections.
    f_.AddPurchase({.invoice_number = "C-0", .date = "240212", .supplier = 0, .lines = {{"1020002", 2, 10}}});
    f_.AddPurchase({.invoice_number = "X-1", .date = "240213", .supplier = 3000, .lines = {{"1010002", 1, 20}}});
  }

  // The name is the report code, the company characters taken from the first data file's name, and
  // ".CSV". A second report of the same kind for the same company writes to the same name, so what
  // is read here is the latest one.
  std::string CsvOf(HeadlessSession& s, std::string_view code) {
    return s.FileBytes(std::string(code) + DataFileName(f_.company.data_file_names()[0]).CompanyChars() + ".CSV");
  }

  // Each test gets its own fixture, and what it adds goes in before its sessions start, since the
  // reports read the company's files through f_.inst.
  test::ReportFixture f_;
};

// The keys of a report with the default answers and the output choice.
void DefaultReport(HeadlessSession& s, const std::string& choice) {
  s.Press(kEnter, 6);  // warehouse, supplier, dates, selection, type
  // An empty choice becomes a bare Enter, the default answer, which prints and writes the file;
  // "1" writes the file alone and "2" prints as well. The keys are queued before Start, so their
  // number and order must match the prompts exactly.
  s.Type(choice.empty() ? "\r" : choice);
  s.Type("1");  // the print question
}

// The masks fix the widths of the columns: 12 characters for a quantity, 14 for a cost, 17 for an
// extension. They also round to two decimals, so the expected pages can be given unrounded values.
constexpr std::string_view kQuantity = "#########.##";
constexpr std::string_view kCost = "###,###,###.##";
constexpr std::string_view kExtension = "##,###,###,###.##";
// The text that stands for the name in the heading of supplier 0. Unlike the two suppliers' names
// below, which are padded to 30 characters, it has no trailing spaces, and the files show both
// just so.
const std::string kBadSupplier = "Número de proveedor invalido";
const std::string kSupplierA = "ABARROTES DEL CENTRO SA       ";
const std::string kSupplierB = "DISTRIBUIDORA DEL NORTE       ";

// Cuts as well as pads: the rice's name has 36 characters, so at width 35 it loses its last letter
// on the page, while "KG" at width 4 gains two spaces. The width counts bytes, so it suits plain
// ASCII text only.
std::string Padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// The nine heading lines of both reports.
std::vector<std::string> Heading(int page, int dates_column, const std::array<std::string, 3>& box,
                                 const std::string& type_name = "Compra ") {
  // HeadingTop gives the first five lines and the four added here make nine, so the line with the
  // type and the dates is index 5 and the body starts at index 9. Later tests index the printed
  // page by these positions.
  std::vector<std::string> lines =
      test::HeadingTop({.rule = 76, .page_column = 68, .title = "COMPRAS POR PROVEEDOR", .title_column = 11,
                        .centre_width = 76},
                       page);
  // The expected lines go through the same Utf8 conversion as the printed ones, so accents and box
  // characters are compared in one encoding and a mismatch is readable in the test's output.
  for (const std::string& line : Utf8({
           Line(0, {{2, "SISTEMA DE COMPRAS"}, {test::kModeCode, ""}, {28, type_name},
                    {45, "ALM: 1 ALMACEN GENERAL     "}, {73, "S: 0"}, {dates_column, "del: 01-Ene-24 al 15-Mar-24"}}),
           Line(1, {{2, box[0]}}),
           Line(0, {{1, box[1]}}),
           Line(0, {{1, box[2]}}),
       })) {
    lines.push_back(line);
  }
  return lines;
}

// The name's column is 35 wide, less than the 45 characters the files carry. The column titled
// DOCS holds movement lines, not documents: supplier 1 shows 6 in its totals from only two
// documents.
const std::array<std::string, 3> kSummaryBox = {
    "╒═══════╤═══════════════════════════════════╤════╤════════════╤════╤══════════════╤════════════════╤══════════════╤═════════════╕",
    "│ INSUMO│         NOMBRE DEL INSUMO         │DOCS│  CANTIDAD  │UNID│COSTO PROMEDIO│    EXTENSION   │ ULTIMO COSTO │ULTIMA COMPRA│",
    "└───────┴───────────────────────────────────┴────┴────────────┴────┴──────────────┴────────────────┴──────────────┴─────────────┘"};
const std::array<std::string, 3> kDetailBox = {
    "╒═════════╤══════╤═══════╤═╤═══════╤═══════╤═══════════════════════════════════╤════════════╤════╤══════════════╤════════════════╕",
    "│  FECHA  │  REG │FACTURA│T│ TIPO  │ INSUMO│         NOMBRE DEL INSUMO         │  CANTIDAD  │UNID│COSTO UNITARIO│    EXTENSION   │",
    "└─────────┴──────┴───────┴─┴───────┴───────┴───────────────────────────────────┴────────────┴────┴──────────────┴────────────────┘"};

// A supplier's heading: an empty line, then in mode 72 the number and the name.
std::vector<std::string> SupplierHeading(int supplier, const std::string& name) {
  // Two lines come back, and tests that look for the heading itself take element 1. The mask keeps
  // the number right-aligned in four places, so supplier 0 is "   0 " and not blank.
  return {"", Line(2, {{3, FormatMask("#### ", supplier)}, {13, name}})};
}

// The average is the extension divided by the quantity, given unrounded by the caller: 289.5 /
// 15.5 is 18.677..., which the mask prints as 18.68. The last cost is a separate value and need
// not agree with it.
std::string SummaryLine(const std::string& code, const std::string& name, int lines, double quantity,
                        const std::string& unit, double average, double extension, double last,
                        const std::string& date) {
  return Line(1, {{2, code}, {11, Padded(name, 35)}, {47, FormatMask("####", lines)}, {52, FormatMask(kQuantity, quantity)},
                  {65, Padded(unit, 4)}, {70, FormatMask(kCost, average)}, {84, FormatMask(kExtension, extension)},
                  {102, FormatMask(kCost, last)}, {119, date}});
}

std::string SummaryTotals(int lines, double quantity, double extension) {
  // The count is five digits wide from column 46, where a line's is four from column 47, so the
  // last digits fall under each other. Quantity and extension keep the columns of the lines; there
  // is no average for a supplier.
  return Line(1, {{46, FormatMask("#####", lines)}, {52, FormatMask(kQuantity, quantity)},
                  {84, FormatMask(kExtension, extension)}});
}

const std::string kRice = "ARROZ BLANCO SUPER EXTRA GRANO LARGO";
// The quotes inside the name show up plain on the page but must be doubled in the file, which is
// what this item is there to exercise.
const std::string kBeans = "FRIJOL NEGRO \"BAYO\"";
const std::string kCola = "REFRESCO DE COLA 600 ML";
const std::string kSample = "MUESTRA SIN COSTO";
const std::string kNapkins = "SERVILLETA DE PAPEL";
const std::string kSoap = "DETERGENTE EN POLVO";

// Sections follow the stored bytes of the supplier number: 0, 1, 2, then 3000. Within a section
// there is one line per item in code order, however many documents it came from.
std::vector<std::string> SummaryBody() {
  std::vector<std::string> body;
  auto add = [&](std::vector<std::string> lines) { body.insert(body.end(), lines.begin(), lines.end()); };
  // Supplier 0 as stored: the first section, with its heading.
  add(SupplierHeading(0, kBadSupplier));
  add({SummaryLine("1020002", kCola, 1, 2, "PZA", 10, 20, 10, "12-Feb-24"), SummaryTotals(1, 2, 20)});
  add(SupplierHeading(1, kSupplierA));
  // The rice sums two movements, 10 at 18.5 and 5.5 at 19: 185 + 104.5 = 289.5, with 19 as last
  // cost because March is the later one. The section's totals are 2 + 2 + 1 + 1 = 6 lines, 15.5 +
  // 7 + 24 + 8 = 54.5 units and 289.5 + 205 + 234 + 330.64 = 1059.14.
  add({SummaryLine("1010002", kRice, 2, 15.5, "KG", 289.5 / 15.5, 289.5, 19, "01-Mar-24"),
       SummaryLine("1010003", kBeans, 2, 7, "KG", 205.0 / 7, 205, 27.5, "01-Mar-24"),
       SummaryLine("1020002", kCola, 1, 24, "PZA", 9.75, 234, 9.75, "10-Ene-24"),
       // The unit cost 41.333 as stored (the mask rounds it); the extension
       // at the cost rounded to cents.
       SummaryLine("2010002", kSoap, 1, 8, "KG", 41.33, 330.64, 41.333, "01-Mar-24"),
       SummaryTotals(6, 54.5, 1059.14)});
  add(SupplierHeading(2, kSupplierB));
  // The sample has no cost but is not skipped: it counts as a line and adds its 3 to the quantity,
  // 20 + 3 + 12 = 35, while the extension is only 345 + 268.8 = 613.8.
  add({SummaryLine("1010002", kRice, 1, 20, "KG", 17.25, 345, 17.25, "05-Feb-24"),
       SummaryLine("1010004", kSample, 1, 3, "PZA", 0, 0, 0, "05-Feb-24"),
       SummaryLine("1030002", kNapkins, 1, 12, "PAQ", 22.4, 268.8, 22.4, "05-Feb-24"),
       SummaryTotals(3, 35, 613.8)});
  // Supplier 3000, beyond the capacity: supplier 0 again, where its bytes sort.
  add(SupplierHeading(0, kBadSupplier));
  add({SummaryLine("1010002", kRice, 1, 1, "KG", 20, 20, 20, "13-Feb-24"), SummaryTotals(1, 1, 20)});
  // The grand total takes in both sections of supplier 0: 1 + 6 + 3 + 1 = 11 lines and 20 +
  // 1059.14 + 613.8 + 20 = 1712.94. It shows no quantity, as the units differ from item to item.
  add({"", Line(1, {{39, "TOTAL:    11  Facturas"}, {84, FormatMask(kExtension, 1712.94)}})});
  return body;
}

// Numbers go to the file unrounded and without a mask, so the rice's average is 18.67741935483871
// here and 18.68 on the page, and the last cost of the detergent stays 41.333. Texts keep their
// padding, 45 characters for an item's name. A row of ten fillers comes before each supplier's
// heading and before the grand total, and ReportedBySupplier finds the headings by it. A totals
// row has the count just before "Facturas" and the extension last.
const char kSummaryCsv[] =
    "\"COMPRAS POR PROVEEDOR\",\" \",\" \",\" \",\" \",\" \",\"Del 01-Ene-24 al 15-Mar-24\",\" \",\" \",\" \"\r\n"
    "\"EMPRESA DE PRUEBA\",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \"\r\n"
    "1,\"ALMACEN GENERAL     \",\" \",\" \",\"SEL\",0,\" \",\" \",\" \",\" \"\r\n"
    "\"INSUMO\",\"NOMBRE DEL INSUMO\",\"DOCS\",\"CANTIDAD\",\"UNIDAD\",\"COSTO PROMEDIO\",\"EXTENSION\",\"ULTIMO COSTO\","
    "\"ULTIMA COMPRA\"\r\n"
    "\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \"\r\n"
    "0,\"Número de proveedor invalido\",\" \",\" \",\" \",\" \",\" \",\" \",\" \"\r\n"
    "\"1020002\",\"REFRESCO DE COLA 600 ML                      \",1,2,\"PZA \",10,20,10,\"12-Feb-24\"\r\n"
    "\" \",\" \",\" \",\" \",1,\"Facturas\",20\r\n"
    "\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \"\r\n"
    "1,\"ABARROTES DEL CENTRO SA       \",\" \",\" \",\" \",\" \",\" \",\" \",\" \"\r\n"
    "\"1010002\",\"ARROZ BLANCO SUPER EXTRA GRANO LARGO         \",2,15.5,\"KG  \",18.67741935483871,289.5,19,"
    "\"01-Mar-24\"\r\n"
    "\"1010003\",\"FRIJOL NEGRO \"\"BAYO\"\"                          \",2,7,\"KG  \",29.28571428571428,205,27.5,"
    "\"01-Mar-24\"\r\n"
    "\"1020002\",\"REFRESCO DE COLA 600 ML                      \",1,24,\"PZA \",9.75,234,9.75,\"10-Ene-24\"\r\n"
    "\"2010002\",\"DETERGENTE EN POLVO                          \",1,8,\"KG  \",41.33,330.64,41.333,\"01-Mar-24\"\r\n"
    "\" \",\" \",\" \",\" \",6,\"Facturas\",1059.14\r\n"
    "\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \"\r\n"
    "2,\"DISTRIBUIDORA DEL NORTE       \",\" \",\" \",\" \",\" \",\" \",\" \",\" \"\r\n"
    "\"1010002\",\"ARROZ BLANCO SUPER EXTRA GRANO LARGO         \",1,20,\"KG  \",17.25,345,17.25,\"05-Feb-24\"\r\n"
    "\"1010004\",\"MUESTRA SIN COSTO                            \",1,3,\"PZA \",0,0,0,\"05-Feb-24\"\r\n"
    "\"1030002\",\"SERVILLETA DE PAPEL                          \",1,12,\"PAQ \",22.4,268.8,22.4,\"05-Feb-24\"\r\n"
    "\" \",\" \",\" \",\" \",3,\"Facturas\",613.8\r\n"
    "\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \"\r\n"
    "0,\"Número de proveedor invalido\",\" \",\" \",\" \",\" \",\" \",\" \",\" \"\r\n"
    "\"1010002\",\"ARROZ BLANCO SUPER EXTRA GRANO LARGO         \",1,1,\"KG  \",20,20,20,\"13-Feb-24\"\r\n"
    "\" \",\" \",\" \",\" \",1,\"Facturas\",20\r\n"
    "\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \"\r\n"
    "\" \",\" \",\" \",\"TOTAL:\",11,\"Facturas\",1712.94\r\n";

std::string DetailLine(const std::string& date, int document, const std::string& invoice, const std::string& word,
                       const std::string& code, const std::string& name, double quantity, const std::string& unit,
                       double cost, double extension) {
  // The invoice is right-justified in six places, "C-0" becoming three spaces and "C-0". It must
  // not be longer than six: the subtraction is unsigned and would ask for an enormous string. The
  // type is fixed as "C", so the helper suits purchases only.
  return Line(1, {{2, date}, {13, FormatMask("######", document)}, {21, Padded(std::string(6 - invoice.size(), ' ') + invoice, 6)},
                  {28, "C"}, {30, word}, {38, code}, {46, Padded(name, 35)}, {82, FormatMask(kQuantity, quantity)},
                  {95, Padded(unit, 4)}, {100, FormatMask(kCost, cost)},
                  {115, FormatMask("#,###,###,###.##", extension)}});
}

std::string DetailTotals(int lines, double quantity, double extension) {
  // The mask carries the word itself, so number and label are formatted in one go. The extension
  // starts at column 114 with 17 characters where a line's starts at 115 with 16: both end in the
  // same column, and the totals have room for one character more.
  return Line(1, {{40, FormatMask("##### Facturas", lines)}, {82, FormatMask(kQuantity, quantity)},
                  {114, FormatMask(kExtension, extension)}});
}

// The same movements as SummaryBody, one line each, so the totals of each section and the grand
// total must be the same figures in both.
std::vector<std::string> DetailBody() {
  std::vector<std::string> body;
  auto add = [&](std::vector<std::string> lines) { body.insert(body.end(), lines.begin(), lines.end()); };
  add(SupplierHeading(0, kBadSupplier));
  add({DetailLine("12-Feb-24", 8, "C-0", "COMPRA ", "1020002", kCola, 2, "PZA", 10, 20), DetailTotals(1, 2, 20)});
  add(SupplierHeading(1, kSupplierA));
  // Lines are ordered by item first and by date within the item, so documents 1 and 3 alternate
  // instead of standing together. The detergent's cost of 41.333 is shown rounded and multiplied
  // rounded: 8 × 41.33 = 330.64, where the unrounded cost would give 330.66.
  add({DetailLine("10-Ene-24", 1, "A-101", "COMPRA ", "1010002", kRice, 10, "KG", 18.5, 185),
       DetailLine("01-Mar-24", 3, "A-102", "COMPRA ", "1010002", kRice, 5.5, "KG", 19, 104.5),
       DetailLine("10-Ene-24", 1, "A-101", "COMPRA ", "1010003", kBeans, 5, "KG", 30, 150),
       DetailLine("01-Mar-24", 3, "A-102", "COMPRA ", "1010003", kBeans, 2, "KG", 27.5, 55),
       DetailLine("10-Ene-24", 1, "A-101", "COMPRA ", "1020002", kCola, 24, "PZA", 9.75, 234),
       DetailLine("01-Mar-24", 3, "A-102", "COMPRA ", "2010002", kSoap, 8, "KG", 41.33, 330.64),
       DetailTotals(6, 54.5, 1059.14)});
  add(SupplierHeading(2, kSupplierB));
  add({DetailLine("05-Feb-24", 2, "B-7", "COMPRA ", "1010002", kRice, 20, "KG", 17.25, 345),
       DetailLine("05-Feb-24", 2, "B-7", "COMPRA ", "1010004", kSample, 3, "PZA", 0, 0),
       DetailLine("05-Feb-24", 2, "B-7", "COMPRA ", "1030002", kNapkins, 12, "PAQ", 22.4, 268.8),
       DetailTotals(3, 35, 613.8)});
  add(SupplierHeading(0, kBadSupplier));
  add({DetailLine("13-Feb-24", 9, "X-1", "COMPRA ", "1010002", kRice, 1, "KG", 20, 20), DetailTotals(1, 1, 20)});
  // One space stands between the count and "Facturas" here, two in the summary; the pages are
  // compared whole, so the difference matters.
  add({"", Line(1, {{33, "TOTAL:    11 Facturas"}, {114, FormatMask(kExtension, 1712.94)}})});
  return body;
}

// A movement's row has eleven fields and opens with the date, which is how the detail rows are
// counted later. The supplier's name sits in the third field, after a filler, where the summary
// has it in the second. The totals still keep the count just before "Facturas" and the extension
// last, so one reader serves both files.
const char kDetailCsv[] =
    "\"COMPRAS POR PROVEEDOR\",\" \",\" \",\" \",\" \",\" \",\"Del 01-Ene-24 al 15-Mar-24\",\" \",\" \",\" \"\r\n"
    "\"EMPRESA DE PRUEBA\",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \"\r\n"
    "\" \",1,\"ALMACEN GENERAL     \",\" \",\"SEL\",0,\" \",\" \",\" \",\" \"\r\n"
    "\"FECHA\",\"REG\",\"FACTURA\",\"T\",\"TIPO\",\"INSUMO\",\"NOMBRE DEL INSUMO\",\"CANTIDAD\",\"UNIDAD\","
    "\"COSTO UNITARIO\",\"EXTENSION\"\r\n"
    "\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \"\r\n"
    "0,\" \",\"Número de proveedor invalido\",\" \",\" \",\" \",\" \",\" \",\" \",\" \"\r\n"
    "\"12-Feb-24\",8,\"   C-0\",\"C\",\"COMPRA \",\"1020002\",\"REFRESCO DE COLA 600 ML                      \",2,"
    "\"PZA \",10,20\r\n"
    "\" \",\" \",\" \",\" \",\" \",1,\"Facturas\",\" \",\" \",\" \",20\r\n"
    "\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \"\r\n"
    "1,\" \",\"ABARROTES DEL CENTRO SA       \",\" \",\" \",\" \",\" \",\" \",\" \",\" \"\r\n"
    "\"10-Ene-24\",1,\" A-101\",\"C\",\"COMPRA \",\"1010002\",\"ARROZ BLANCO SUPER EXTRA GRANO LARGO         \",10,"
    "\"KG  \",18.5,185\r\n"
    "\"01-Mar-24\",3,\" A-102\",\"C\",\"COMPRA \",\"1010002\",\"ARROZ BLANCO SUPER EXTRA GRANO LARGO         \",5.5,"
    "\"KG  \",19,104.5\r\n"
    "\"10-Ene-24\",1,\" A-101\",\"C\",\"COMPRA \",\"1010003\",\"FRIJOL NEGRO \"\"BAYO\"\"                          \",5,"
    "\"KG  \",30,150\r\n"
    "\"01-Mar-24\",3,\" A-102\",\"C\",\"COMPRA \",\"1010003\",\"FRIJOL NEGRO \"\"BAYO\"\"                          \",2,"
    "\"KG  \",27.5,55\r\n"
    "\"10-Ene-24\",1,\" A-101\",\"C\",\"COMPRA \",\"1020002\",\"REFRESCO DE COLA 600 ML                      \",24,"
    "\"PZA \",9.75,234\r\n"
    "\"01-Mar-24\",3,\" A-102\",\"C\",\"COMPRA \",\"2010002\",\"DETERGENTE EN POLVO                          \",8,"
    "\"KG  \",41.33,330.64\r\n"
    "\" \",\" \",\" \",\" \",\" \",6,\"Facturas\",\" \",\" \",\" \",1059.14\r\n"
    "\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \"\r\n"
    "2,\" \",\"DISTRIBUIDORA DEL NORTE       \",\" \",\" \",\" \",\" \",\" \",\" \",\" \"\r\n"
    "\"05-Feb-24\",2,\"   B-7\",\"C\",\"COMPRA \",\"1010002\",\"ARROZ BLANCO SUPER EXTRA GRANO LARGO         \",20,"
    "\"KG  \",17.25,345\r\n"
    "\"05-Feb-24\",2,\"   B-7\",\"C\",\"COMPRA \",\"1010004\",\"MUESTRA SIN COSTO                            \",3,"
    "\"PZA \",0,0\r\n"
    "\"05-Feb-24\",2,\"   B-7\",\"C\",\"COMPRA \",\"1030002\",\"SERVILLETA DE PAPEL                          \",12,"
    "\"PAQ \",22.4,268.8\r\n"
    "\" \",\" \",\" \",\" \",\" \",3,\"Facturas\",\" \",\" \",\" \",613.8\r\n"
    "\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \"\r\n"
    "0,\" \",\"Número de proveedor invalido\",\" \",\" \",\" \",\" \",\" \",\" \",\" \"\r\n"
    "\"13-Feb-24\",9,\"   X-1\",\"C\",\"COMPRA \",\"1010002\",\"ARROZ BLANCO SUPER EXTRA GRANO LARGO         \",1,"
    "\"KG  \",20,20\r\n"
    "\" \",\" \",\" \",\" \",\" \",1,\"Facturas\",\" \",\" \",\" \",20\r\n"
    "\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \",\" \"\r\n"
    "\" \",\" \",\" \",\" \",\"TOTAL:\",11,\"Facturas\",\" \",\" \",\" \",1712.94\r\n";

// What differs between the two reports when they are compared whole. The body is a function and
// the box a pointer, so the table itself holds no copies of the texts.
struct WholeCase {
  std::string_view program;
  std::string_view code;
  int dates_column;
  const std::array<std::string, 3>* box;
  std::vector<std::string> (*body)();
  const char* csv;
};

// Each report runs twice on the same installation, first printed and then written alone, against
// one expected file: the choice of output must not change a byte of it.
TEST_F(SupplierReportTest, EachReportPrintsItsPagesAndWritesItsFilePrintedOrAlone) {
  const WholeCase cases[] = {
      {kL27, "CRP", 89, &kSummaryBox, &SummaryBody, kSummaryCsv},
      {kL26, "CIP", 90, &kDetailBox, &DetailBody, kDetailCsv},
  };
  for (const WholeCase& c : cases) {
    SCOPED_TRACE(c.program);
    {
      // The inner block ends this session before the second one opens on the same files, so the
      // file read further down belongs to the second run alone.
      HeadlessSession s(f_.inst, test::TodaySettings());
      DefaultReport(s, "");
      ASSERT_TRUE(s.Start(c.program));
      ASSERT_EQ(s.PrintJobs().size(), 1u);
      const std::vector<PrintedPage> pages = PrintedPages(s.PrintJobs()[0]);
      ASSERT_EQ(pages.size(), 1u);
      std::vector<std::string> expected = Heading(1, c.dates_column, *c.box);
      const std::vector<std::string> body = c.body();
      for (const std::string& line : Utf8(body)) expected.push_back(line);
      // Every body line is counted (the total's 2 included): 57 less them
      // fill the page.
      expected.resize(expected.size() + (57 - body.size()), "");
      const std::vector<std::string> printed = Utf8(pages[0].lines);
      // The sizes are asserted before the loop because it indexes both vectors; the lines are then
      // compared one by one so that each differing line is named by its number.
      ASSERT_EQ(printed.size(), expected.size());
      for (std::size_t i = 0; i < printed.size(); ++i) EXPECT_EQ(printed[i], expected[i]) << "line " << i + 1;
      // The expected text is written in UTF-8 in the source but the file holds code page 437
      // bytes, hence the conversion before a byte comparison.
      EXPECT_EQ(CsvOf(s, c.code), Utf8ToCp437(c.csv));
      // The run ended with its message and the chain started again.
      EXPECT_EQ(s.Text(7, 11, 1), " ");
      EXPECT_EQ(s.Text(9, 14, 4), "    ");
    }
    HeadlessSession s(f_.inst, test::TodaySettings());
    DefaultReport(s, "1");
    ASSERT_TRUE(s.Start(c.program));
    EXPECT_TRUE(s.PrintJobs().empty());
    EXPECT_EQ(CsvOf(s, c.code), Utf8ToCp437(c.csv));
  }
}

// A plain reading of the fixture: every movement of the kardex against the
// filters, by the supplier of its document (0 beyond the capacity), without
// the index: lines, quantity and extension of each supplier.
struct PlainSums {
  double lines = 0, quantity = 0, extension = 0;
};
std::map<int, PlainSums> PlainBySupplier(test::ReportFixture& f, const std::string& from, const std::string& to,
                                         char type, int only_supplier) {
  // The sums are keyed by the reported supplier, so 0 gathers the stored 0 and those beyond the
  // capacity, which the reports keep in separate sections. ReportedBySupplier merges those
  // sections in the same way.
  std::map<int, PlainSums> sums;
  const int last = f.company.LastDocumentNumber();
  const int capacity = f.company.Company().supplier_capacity.get();
  for (const testkit::MovementFields& m : f.movements) {
    // Dates are yymmdd texts, so comparing them as strings follows the calendar within a century,
    // and both ends of the range are included. The document number is checked against the last one
    // before it is used to read the document.
    if (m.status == 255 || m.line_status != 'C' || m.date < from || m.date > to || m.warehouse != '1' ||
        m.type != type || m.document < 1 || m.document > last) {
      continue;
    }
    const PurchaseDocument d = f.company.Document(m.document);
    if (d.status.get() != kInUseMark) continue;
    int supplier = d.supplier_number.get();
    // The chosen supplier is compared with the number as stored, before the next step turns an
    // unknown one into 0; 0 as a choice means all of them.
    if (only_supplier != 0 && supplier != only_supplier) continue;
    if (supplier < 1 || supplier > capacity) supplier = 0;
    // Both factors are rounded before the product and the product again after it, the rule the
    // reports follow: 41.333 becomes 41.33, and 8 of them are 330.64. Another order of rounding
    // would drift from the reports by cents.
    const double q = RoundedToCents(m.quantity);
    const double e = RoundedToCents(q * RoundedToCents(m.unit_cost));
    PlainSums& s = sums[supplier];
    s.lines += 1;
    s.quantity += q;
    s.extension += e;
  }
  return sums;
}

// The supplier totals rows of a report's file, added up by supplier: the
// row after a row of ten fillers is a supplier's heading; a row with
// "Facturas" and no "TOTAL:" its totals.
std::map<int, PlainSums> ReportedBySupplier(const std::string& csv) {
  std::map<int, PlainSums> sums;
  const std::vector<std::vector<std::string>> rows = Rows(csv);
  // No supplier has the number -1, so a totals row found before any heading would be added up
  // under a key the plain reading cannot have, and the comparison of sizes would show it.
  int supplier = -1;
  for (std::size_t r = 4; r < rows.size(); ++r) {
    const std::vector<std::string>& row = rows[r];
    const std::vector<std::string>& before = rows[r - 1];
    const auto facturas = std::find(row.begin(), row.end(), "Facturas");
    // The grand total also follows a row of ten fillers, but it begins with a filler itself, which
    // is why the first field is checked too.
    if (before == std::vector<std::string>(10, " ") && row[0] != " ") {
      supplier = std::stoi(row[0]);
    } else if (facturas != row.end() && std::find(row.begin(), row.end(), "TOTAL:") == row.end()) {
      // Added rather than assigned, since supplier 0 can have several sections. Taking the count
      // relative to "Facturas" and the extension from the end lets the same code read both
      // layouts. The quantity is left at zero because the totals rows do not carry it.
      sums[supplier].lines += std::atof((facturas - 1)->c_str());
      sums[supplier].extension += std::atof(row.back().c_str());
    }
  }
  return sums;
}

// Neither report is compared with a fixed text here: both must agree with a reading of the
// movements that uses no index, and so with each other.
TEST_F(SupplierReportTest, BothReportsTotalWhatThePlainReadingFindsForEachSelection) {
  // More: the same item on one day twice, entries, another warehouse.
  f_.AddPurchase({.invoice_number = "C-1", .date = "240212", .supplier = f_.supplier_b,
                  .lines = {{"1010002", 3, 16.8}, {"1010002", 1.25, 21.3}, {"1020002", 48, 9.9}}});
  // An entry of type 'E' must stay out of the three selections for 'C' and be the whole of the
  // fourth.
  f_.AddPurchase({.invoice_number = "E-1", .date = "240214", .supplier = f_.supplier_a,
                  .lines = {{"1010003", 7, 16.9}}, .type = 'E'});
  struct Case {
    std::string name;
    std::string keys;  // supplier, then from the date from to the type
    std::string from, to;
    char type;
    int supplier;
  };
  // The date range of the cases that only press Enter is what the prompts offer by default, 1
  // January to 15 March. A date typed in full and a type letter move on by themselves, so no Enter
  // follows them; a supplier number needs one.
  const std::vector<Case> cases = {
      {"everything", "\r\r\r\r\r", "240101", "240315", 'C', 0},
      {"supplier b", "2\r\r\r\r\r", "240101", "240315", 'C', 2},
      {"February", "\r240201240229\r\r", "240201", "240229", 'C', 0},
      {"entries, typed 0 for all", "0\r\r\r\rE", "240101", "240315", 'E', 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::map<int, PlainSums> plain = PlainBySupplier(f_, c.from, c.to, c.type, c.supplier);
    // With nothing found the loops below would compare nothing and pass, so each case has to
    // select at least one movement.
    ASSERT_FALSE(plain.empty());
    std::map<int, PlainSums> of[2];
    std::string program_csv[2];
    for (int k = 0; k < 2; ++k) {
      HeadlessSession s(f_.inst, test::TodaySettings());
      s.Press(kEnter).Type(c.keys).Type("1").Type("1");  // only the file
      ASSERT_TRUE(s.Start(k == 0 ? kL27 : kL26));
      EXPECT_TRUE(s.PrintJobs().empty());
      program_csv[k] = CsvOf(s, k == 0 ? "CRP" : "CIP");
      of[k] = ReportedBySupplier(program_csv[k]);
    }
    for (const auto& [supplier, sums] : plain) {
      for (int k = 0; k < 2; ++k) {
        // Counts are whole numbers and can be compared exactly; extensions are sums of fractions
        // added in different orders, so they get a tolerance. A supplier the report left out is
        // created here with zeros, which then differ from the plain count.
        EXPECT_EQ(of[k][supplier].lines, sums.lines) << supplier << " " << k;
        EXPECT_NEAR(of[k][supplier].extension, sums.extension, 1e-6) << supplier << " " << k;
      }
    }
    // The loop above has already added any supplier missing from the reports, so the sizes differ
    // only when a report lists one that the plain reading does not have.
    EXPECT_EQ(of[0].size(), plain.size());
    EXPECT_EQ(of[1].size(), plain.size());
    // The detail lists one row per movement the summary counts.
    double lines = 0;
    for (const auto& [supplier, sums] : plain) lines += sums.lines;
    std::size_t detail_rows = 0;
    for (const std::vector<std::string>& row : Rows(program_csv[1])) {
      // Eleven fields and a nine-character date with a dash in third place, such as "12-Feb-24",
      // single out the movements; the row of column titles also has eleven fields but opens with
      // "FECHA".
      detail_rows += row.size() == 11 && row[0].size() == 9 && row[0][2] == '-';
    }
    EXPECT_EQ(detail_rows, static_cast<std::size_t>(lines));
  }
}

TEST_F(SupplierReportTest, SuppliersAboveTwoHundredFiftyFiveComeInTheOrderOfTheirStoredBytes) {
  // With 400 as capacity, 256 and 300 are reported under their own numbers, while 3000 is still
  // beyond it.
  f_.company.UpdateCompany([](CompanyRecord& r) { r.supplier_capacity.set(400); });
  // The numbers are chosen for their stored bytes, low byte first: 256 is 0, 1 and comes before 1,
  // which is 1, 0; 300 is 44, 1 and falls between 44 (44, 0) and 45 (45, 0).
  for (int n : {44, 45, 256, 300}) {
    f_.company.UpdateSupplier(n, [](SupplierRecord& r) { r.status.set(kFreeSlotMark); });
    f_.company.AddSupplierAt(n, "PROVEEDOR " + std::to_string(n));
    f_.AddPurchase({.invoice_number = "P-" + std::to_string(n), .date = "240210", .supplier = n,
                    .lines = {{"1020002", 1, 2}}});
  }
  HeadlessSession s(f_.inst, test::TodaySettings());
  DefaultReport(s, "1");
  ASSERT_TRUE(s.Start(kL27));
  std::vector<std::string> sections;
  const std::vector<std::vector<std::string>> rows = Rows(CsvOf(s, "CRP"));
  for (std::size_t r = 1; r < rows.size(); ++r) {
    // The row after a row of fillers is a heading when its first field is not a filler, which
    // leaves out the grand total. The size is checked first because the tenth field is read.
    if (rows[r - 1].size() == 10 && rows[r - 1][0] == " " && rows[r - 1][9] == " " && rows[r][0] != " ") {
      sections.push_back(rows[r][0]);
    }
  }
  // Supplier 3000 (beyond 400) is 0 again after 45.
  EXPECT_EQ(sections, (std::vector<std::string>{"0", "256", "1", "2", "44", "300", "45", "0"}));
}

// A report whose lines are made in `Parts` parts, `Batch` entries at a time.
template <class Report, int Parts, std::size_t Batch>
class MadeInParts : public Report {
 public:
  // The base is a template parameter, so set_making is found only through this->. Calling it in
  // the constructor settles the numbers before the program runs.
  explicit MadeInParts(Workstation& ws) : Report(ws) { this->set_making(Parts, Batch); }
};

// Enough suppliers and lines for several pages, headings near their ends
// included: suppliers 3 to 36, a document each with one to five items and
// `more` movements more.
void AddManySuppliers(test::ReportFixture& f, int more = 0) {
  // The capacity has to cover suppliers up to 36; any beyond it would be reported as supplier 0
  // and the headings under test would be lost.
  f.company.UpdateCompany([](CompanyRecord& r) { r.supplier_capacity.set(400); });
  const char* const codes[] = {"1010002", "1010003", "1020002", "1030002", "2010002"};
  for (int n = 3; n <= 36; ++n) {
    f.company.UpdateSupplier(n, [](SupplierRecord& r) { r.status.set(kFreeSlotMark); });
    f.company.AddSupplierAt(n, "PROVEEDOR " + std::to_string(n));
    const std::string date = "2402" + std::to_string(10 + n % 9);
    DocumentFields doc{.invoice_number = "P-" + std::to_string(n), .date = date, .supplier = n};
    // Supplier n gets n % 5 + 1 lines, starting at item n % 5 and going round the five. Supplier
    // 3, for instance, has four lines, on items 1030002, 2010002, 1010002 and 1010003, at 10.25 ×
    // 4 = 41. Sections of varying length make page breaks fall at varying places in them.
    for (int k = 0; k <= n % 5; ++k) doc.lines.push_back({codes[(n + k) % 5], 1.5 + k, 10.25 * (n % 7 + 1)});
    const int document = f.AddPurchase(doc);
    // These movements carry the document's number and date, so they fall in the same section.
    // Going round the five codes gives an item several movements: with 9 more, four items get two
    // and the fifth one.
    for (int k = 0; k < more; ++k) {
      f.Add({.code = codes[k % 5], .date = date, .document = document, .quantity = 2.0 + k, .unit_cost = 3.5});
    }
  }
}

// The reports registered under `programs`, each made in parts and batches
// of its own (the first in one part, in one batch), print and write the
// same bytes, printed and written alone; `keys` are typed after the
// selection (a pause and a cancel). `totals` gets the count of each
// case's grand total.
struct MadeInPartsCase {
  std::string_view code;
  std::vector<std::string> programs;
};
// The first program of each case is the reference and must be the one made in one part. It is
// checked on its own as well, for its page headings and its sums, since equal bytes alone would
// not show an error common to all.
void ExpectTheSameBytesInPartsAsInOne(test::ReportFixture& f, const ProgramRegistry& registry,
                                      const std::vector<MadeInPartsCase>& cases, std::vector<double>& totals,
                                      const std::string& keys = "") {
  totals.clear();
  for (const MadeInPartsCase& c : cases) {
    // Stays -1 when no grand total is read, so a caller that compares the totals notices.
    totals.push_back(-1);
    for (const std::string choice : {"2", "1"}) {
      // The reference texts are taken afresh for each output choice, so a run is compared with the
      // reference run of the same choice.
      std::string job_one_part, csv_one_part;
      for (const std::string& program : c.programs) {
        SCOPED_TRACE(program + " " + choice);
        HeadlessSession s(f.inst, test::TodaySettings(), &registry);
        DefaultReport(s, choice);
        // These keys wait behind the answers to the prompts and so are read while the report is
        // walking the index.
        s.Type(keys);
        ASSERT_TRUE(s.Start(program));
        const std::vector<std::string> jobs = s.PrintJobs();
        const std::string csv =
            s.FileBytes(std::string(c.code) + DataFileName(f.company.data_file_names()[0]).CompanyChars() + ".CSV");
        if (choice == "1") {
          EXPECT_TRUE(jobs.empty());
        } else {
          ASSERT_EQ(jobs.size(), 1u);
          if (program == c.programs[0]) {
            // Every page opens with its heading (after the rest of the form
            // feed's line on the later ones).
            const std::vector<PrintedPage> pages = PrintedPages(jobs[0]);
            // A whole report must run to three pages for the page breaks to be exercised; one cut
            // short by keys may end on the first.
            ASSERT_GE(pages.size(), keys.empty() ? 3u : 1u);
            for (std::size_t p = 0; p < pages.size(); ++p) {
              const std::size_t hoja = p == 0 ? 2 : 3;
              ASSERT_GT(pages[p].lines.size(), hoja);
              // Index 67 is column 68, where the heading puts the page number. The rest of the
              // line is compared, so nothing may follow the number.
              EXPECT_EQ(pages[p].lines[hoja].substr(67), FormatMask("HOJA: ###", static_cast<double>(p + 1)));
            }
            job_one_part = jobs[0];
          }
          EXPECT_EQ(jobs[0], job_one_part);
        }
        if (program == c.programs[0]) {
          csv_one_part = csv;
          // The suppliers' counts add up to the grand total's.
          double sections = 0, total = -1;
          for (const std::vector<std::string>& row : Rows(csv)) {
            const auto at = std::find(row.begin(), row.end(), "Facturas");
            if (at == row.end() || at == row.begin()) continue;
            const double count = std::stod(*(at - 1));
            // The grand total is told from a supplier's totals by "TOTAL:" two fields before
            // "Facturas". The distance is checked first so that the iterator never goes before the
            // row's start.
            if (at - row.begin() >= 2 && *(at - 2) == "TOTAL:") {
              total = count;
            } else {
              sections += count;
            }
          }
          EXPECT_EQ(sections, total);
          totals.back() = total;
        }
        EXPECT_EQ(csv, csv_one_part);
      }
    }
  }
}

TEST_F(SupplierReportTest, LinesMadeInOnePartOrSeveralAndInBatchesOfAnySizePrintAndWriteTheSameBytes) {
  AddManySuppliers(f_);
  ProgramRegistry registry;
  // The names give the report, the parts and the batch. A batch of 1 << 15 is 32768 entries, more
  // than this report has, so everything is made at once; a batch of 1 is the other extreme, with a
  // window for each entry.
  registry.Register("SUM-1-ALL", FactoryOf<MadeInParts<PurchasesBySupplierSummary, 1, 1 << 15>>());
  registry.Register("SUM-3-7", FactoryOf<MadeInParts<PurchasesBySupplierSummary, 3, 7>>());
  registry.Register("SUM-5-1", FactoryOf<MadeInParts<PurchasesBySupplierSummary, 5, 1>>());
  registry.Register("DET-1-ALL", FactoryOf<MadeInParts<PurchasesBySupplierDetail, 1, 1 << 15>>());
  registry.Register("DET-4-9", FactoryOf<MadeInParts<PurchasesBySupplierDetail, 4, 9>>());
  registry.Register("DET-2-1", FactoryOf<MadeInParts<PurchasesBySupplierDetail, 2, 1>>());
  std::vector<double> totals;
  ExpectTheSameBytesInPartsAsInOne(
      f_, registry, {{"CRP", {"SUM-1-ALL", "SUM-3-7", "SUM-5-1"}}, {"CIP", {"DET-1-ALL", "DET-4-9", "DET-2-1"}}}, totals);
}

// Lines of many movements each, whose sections and lines go on from one
// part's share of the movements into the next; whole, and cut by a cancel
// in the middle of the walk (the sections are then worked out again over
// the movements handed on).
TEST_F(SupplierReportTest, SectionsAndLinesThatGoOnPastAPartsShareAddUpAsInOnePartUpToACancel) {
  // Nine more movements for each of 34 suppliers add 306, which makes items of several movements
  // for the shares to cut through and leaves the 200th index record well inside the walk.
  AddManySuppliers(f_, 9);
  ProgramRegistry registry;
  registry.Register("SUM-1-ALL", FactoryOf<MadeInParts<PurchasesBySupplierSummary, 1, 1 << 15>>());
  registry.Register("SUM-3-5", FactoryOf<MadeInParts<PurchasesBySupplierSummary, 3, 5>>());
  registry.Register("SUM-7-64", FactoryOf<MadeInParts<PurchasesBySupplierSummary, 7, 64>>());
  registry.Register("DET-1-ALL", FactoryOf<MadeInParts<PurchasesBySupplierDetail, 1, 1 << 15>>());
  registry.Register("DET-3-2", FactoryOf<MadeInParts<PurchasesBySupplierDetail, 3, 2>>());
  registry.Register("DET-7-50", FactoryOf<MadeInParts<PurchasesBySupplierDetail, 7, 50>>());
  const std::vector<MadeInPartsCase> cases = {{"CRP", {"SUM-1-ALL", "SUM-3-5", "SUM-7-64"}},
                                              {"CIP", {"DET-1-ALL", "DET-3-2", "DET-7-50"}}};
  std::vector<double> whole, cut;
  ExpectTheSameBytesInPartsAsInOne(f_, registry, cases, whole);
  // A pause at the 200th index record, then a cancel: what was handed on.
  ExpectTheSameBytesInPartsAsInOne(f_, registry, cases, cut, std::string(199, 'x') + "PC");
  ASSERT_EQ(cut.size(), cases.size());
  for (std::size_t c = 0; c < cases.size(); ++c) {
    // Above zero and below the whole count: the cancel came after some movements were handed on
    // and before the last, so the sections really were cut.
    EXPECT_GT(cut[c], 0);
    EXPECT_LT(cut[c], whole[c]);
  }
}

TEST_F(SupplierReportTest, AFullDiskWhileLaterLinesAreBeingMadeEndsOnTheDataErrorAndARerunWritesTheFileWhole) {
  // Rows enough for the file to be written while the report goes on, in
  // batches of a few lines: the disk fills while the next batch is made.
  AddManySuppliers(f_, 50);
  ProgramRegistry registry;
  registry.Register("DET-3-7", FactoryOf<MadeInParts<PurchasesBySupplierDetail, 3, 7>>());
  std::string clean;
  {
    HeadlessSession s(f_.inst, test::TodaySettings(), &registry);
    DefaultReport(s, "1");
    ASSERT_TRUE(s.Start("DET-3-7"));
    clean = CsvOf(s, "CIP");
  }
  // The file must be well over one write long, here more than 196,608 bytes, or the cases that
  // fail from the second write on would have none to fail.
  ASSERT_GT(clean.size(), 3u * 64 * 1024);
  // Written alone, and printed (the parts then make runs ahead of the
  // printing, in the room of rows not written yet).
  for (const auto& [write, choice] : std::vector<std::pair<std::uint64_t, std::string>>{
           {1, "1"}, {2, "1"}, {1, "2"}, {2, "2"}}) {
    SCOPED_TRACE(testing::Message() << "write " << write << ", choice " << choice);
    FaultyFileCalls faulty;
    // Only the spreadsheet's writes fail; the index file and the printout go on as usual, so the
    // error can come from nowhere else.
    faulty.OnlyFilesContaining(".CSV");
    faulty.FailWritesFrom(write);
    {
      // Declared before the session, so it outlives it: the failing calls are still in place while
      // the session closes its files, and the normal ones are back before the rerun.
      ScopedFileCalls scoped(faulty);
      HeadlessSession s(f_.inst, test::TodaySettings(), &registry);
      DefaultReport(s, choice);
      // Start still returns true, because the program handles the error itself and shows it on the
      // screen; the checks below are what tell this run from a good one.
      ASSERT_TRUE(s.Start("DET-3-7"));
      EXPECT_GE(faulty.failures(), 1u);
      // rfind with position 0 tests only the start of the row, so the number after "Linea " is
      // left open.
      EXPECT_EQ(s.Row(23).rfind("Error en los datos  " + std::to_string(kErrDiskFull) + "  Linea ", 0), 0u)
          << s.Row(23);
    }
    HeadlessSession s(f_.inst, test::TodaySettings(), &registry);
    DefaultReport(s, "1");
    ASSERT_TRUE(s.Start("DET-3-7"));
    // The rerun starts over whatever the failed run left under the same name, and the bytes must
    // equal those of the undisturbed run, with no remainder of the shorter file.
    EXPECT_EQ(CsvOf(s, "CIP"), clean);
  }
}

// The index file is written while the walk finds its movements: a full
// disk under it ends the run on the data-error line before anything is
// printed, and a rerun builds it again and prints the whole job.
TEST_F(SupplierReportTest, AFullDiskUnderTheIndexFileEndsOnTheDataErrorBeforeAnyPrintAndARerunPrintsItWhole) {
  AddManySuppliers(f_, 5);
  std::string clean_job, clean_csv;
  {
    HeadlessSession s(f_.inst, test::TodaySettings());
    DefaultReport(s, "2");
    ASSERT_TRUE(s.Start(kL27));
    ASSERT_EQ(s.PrintJobs().size(), 1u);
    clean_job = s.PrintJobs()[0];
    clean_csv = CsvOf(s, "CRP");
  }
  for (const bool mid_write : {false, true}) {
    SCOPED_TRACE(mid_write ? "room for part of the file" : "no room");
    FaultyFileCalls faulty;
    // "017" is the work file of the supplier index, so the spreadsheet and the printout are not
    // touched by the failure.
    faulty.OnlyFilesContaining("017");
    if (mid_write) {
      // Part of the index gets onto the disk before the failure, which leaves an incomplete file
      // behind; the other case leaves none of its data.
      faulty.FillDiskAfter(1000);
    } else {
      faulty.FailWritesFrom(1);
    }
    {
      ScopedFileCalls scoped(faulty);
      HeadlessSession s(f_.inst, test::TodaySettings());
      DefaultReport(s, "2");
      ASSERT_TRUE(s.Start(kL27));
      EXPECT_GE(faulty.failures(), 1u);
      EXPECT_EQ(s.Row(23).rfind("Error en los datos  " + std::to_string(kErrDiskFull) + "  Linea ", 0), 0u)
          << s.Row(23);
      EXPECT_TRUE(s.PrintJobs().empty());
    }
    // The rerun must build the index anew. Were the incomplete file taken for a finished one,
    // movements would be lacking from the job and from the file compared here.
    HeadlessSession s(f_.inst, test::TodaySettings());
    DefaultReport(s, "2");
    ASSERT_TRUE(s.Start(kL27));
    ASSERT_EQ(s.PrintJobs().size(), 1u);
    EXPECT_EQ(s.PrintJobs()[0], clean_job);
    EXPECT_EQ(CsvOf(s, "CRP"), clean_csv);
  }
}

TEST_F(SupplierReportTest, ALaterReportOfTheProgramRunListsFromTheIndexOfTheFirstAsAFirstReportWould) {
  AddManySuppliers(f_);
  // The second report: February 12 to 15, printed.
  const std::string later_keys = "\r\r240212240215\r\r\r1";
  for (const auto& [program, code] : {std::pair{kL27, "CRP"}, std::pair{kL26, "CIP"}}) {
    SCOPED_TRACE(program);
    std::string first_job, first_csv;
    {
      HeadlessSession s(f_.inst, test::TodaySettings());
      s.Type(later_keys);
      ASSERT_TRUE(s.Start(program));
      ASSERT_EQ(s.PrintJobs().size(), 1u);
      first_job = s.PrintJobs()[0];
      first_csv = CsvOf(s, code);
    }
    HeadlessSession s(f_.inst, test::TodaySettings());
    // Only the file is written for the first report, so the one print job checked below can only
    // be the later report's.
    DefaultReport(s, "1");
    // The walk of the first report also looks at the keyboard for its pause key, so the later
    // answers are held back until the program asks for input again; otherwise the walk could use
    // them up.
    s.WaitForRead().Type(later_keys);
    ASSERT_TRUE(s.Start(program));
    ASSERT_EQ(s.PrintJobs().size(), 1u);  // the first report only wrote its file
    EXPECT_EQ(s.PrintJobs()[0], first_job);
    // The later report writes over the first one's file, so what is compared here is the February
    // selection.
    EXPECT_EQ(CsvOf(s, code), first_csv);
  }
}

// A cancel ends the walk but not the report: the open section gets its totals and the grand total
// still follows, over the movements read so far.
TEST_F(SupplierReportTest, ACancelStillPrintsTheTotalsOfWhatWasRead) {
  HeadlessSession s(f_.inst, test::TodaySettings());
  DefaultReport(s, "");
  s.Type("xxx");  // the pause key is looked for once per index record
  s.Type("PC");   // a pause at the fourth (the first of supplier 1), then cancel
  ASSERT_TRUE(s.Start(kL27));
  ASSERT_EQ(s.PrintJobs().size(), 1u);
  const std::vector<std::string> lines = Utf8(PrintedLines(s.PrintJobs()[0]));
  ASSERT_GE(lines.size(), 15u);
  // Of the three records read before the pause one passed the selection, so the supplier's totals
  // and the grand total both show 1 line and 20.
  const std::vector<std::string> expected = Utf8({
      "", Line(2, {{3, "   0 "}, {13, kBadSupplier}}),
      SummaryLine("1020002", kCola, 1, 2, "PZA", 10, 20, 10, "12-Feb-24"), SummaryTotals(1, 2, 20), "",
      Line(1, {{39, "TOTAL:     1  Facturas"}, {84, FormatMask(kExtension, 20)}})});
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 9, lines.begin() + 15), expected);
}

TEST_F(SupplierReportTest, ATypedCIsNamedComprasAndOneSupplierIsListedAlone) {
  HeadlessSession s(f_.inst, test::TodaySettings());
  // Enter for the warehouse, supplier 2, three Enters for the dates and the selection, "C" with no
  // Enter, then the default output and the print question.
  s.Press(kEnter).Type("2\r").Press(kEnter, 3).Type("C").Press(kEnter).Type("1");
  ASSERT_TRUE(s.Start(kL26));
  ASSERT_EQ(s.PrintJobs().size(), 1u);
  const std::vector<std::string> lines = Utf8(PrintedLines(s.PrintJobs()[0]));
  // A type typed by hand is named "Compras     " in the heading, while the default answer, though
  // it selects the same type, is named "Compra ".
  EXPECT_EQ(lines[5], Heading(1, 90, kDetailBox, "Compras     ")[5]);
  // Index 9 is the empty line, 10 the supplier's heading, 11 to 13 the three movements, 14 the
  // totals, 15 an empty line and 16 the grand total.
  EXPECT_EQ(lines[10], Cp437ToUtf8(SupplierHeading(2, kSupplierB)[1]));
  EXPECT_EQ(lines[14], Cp437ToUtf8(DetailTotals(3, 35, 613.8)));
  // Only the label and the count are compared here, up to the column where the empty space before
  // the extension goes on.
  EXPECT_EQ(lines[16].substr(0, 52), Cp437ToUtf8(Line(1, {{33, "TOTAL:     3 Facturas"}})));
}

TEST_F(SupplierReportTest, ASupplierHeadingNeverStartsOnTheLastThreeLinesOfAPage) {
  struct Case {
    int more_lines;  // of supplier 1, so that its totals end on this line
    bool new_page;
  };
  for (const Case c : {Case{35, false}, Case{36, true}}) {
    SCOPED_TRACE(c.more_lines);
    // A fixture for each case, not f_, so that the two cases do not add to each other and the
    // lines can be counted from a known start.
    test::ReportFixture f;
    f.AddModelPurchases();
    f.AddPurchase({.invoice_number = "C-0", .date = "240212", .supplier = 0, .lines = {{"1020002", 2, 10}}});
    std::vector<DocumentLine> lines(24, DocumentLine{"1010002", 1, 1});
    f.AddPurchase({.invoice_number = "M-1", .date = "240115", .supplier = f.supplier_a, .lines = lines});
    // The lines are split over two documents, 24 in the first and the remaining 11 or 12 in the
    // second; resize keeps the leading copies.
    lines.resize(static_cast<std::size_t>(c.more_lines - 24));
    f.AddPurchase({.invoice_number = "M-2", .date = "240115", .supplier = f.supplier_a, .lines = lines});
    HeadlessSession s(f.inst, test::TodaySettings());
    DefaultReport(s, "");
    ASSERT_TRUE(s.Start(kL26));
    ASSERT_EQ(s.PrintJobs().size(), 1u);
    const std::vector<PrintedPage> pages = PrintedPages(s.PrintJobs()[0]);
    // Supplier 0: 4 lines; supplier 1: 2 + 6 + more + 1.
    const std::size_t first = 9 + 4 + 2 + 6 + static_cast<std::size_t>(c.more_lines) + 1;
    ASSERT_EQ(pages.size(), 2u);
    const std::string heading_b = Cp437ToUtf8(SupplierHeading(2, kSupplierB)[1]);
    if (c.new_page) {
      // The page stops right after the totals: the empty line that comes before a heading moves to
      // the new page with it and leaves nothing behind.
      EXPECT_EQ(pages[0].lines.size(), first);
      // The form feed's line, the nine of the heading, the empty line.
      EXPECT_EQ(Cp437ToUtf8(pages[1].lines[11]), heading_b);
    } else {
      EXPECT_EQ(Cp437ToUtf8(pages[0].lines[first + 1]), heading_b);
    }
  }
}

TEST_F(SupplierReportTest, ATransferIsCountedUnderItsSupplierWithItsWord) {
  // The movement is added straight to document 2, with another warehouse named in it, and that
  // makes it a transfer. It keeps type "C", so the selection for purchases takes it in.
  f_.Add({.code = "1030002", .date = "240206", .document = 2, .quantity = 4, .unit_cost = 22.4,
          .other_warehouse = '2'});
  HeadlessSession s(f_.inst, test::TodaySettings());
  DefaultReport(s, "1");
  ASSERT_TRUE(s.Start(kL26));
  const std::string csv = CsvOf(s, "CIP");
  EXPECT_NE(csv.find("\"06-Feb-24\",2,\"   B-7\",\"C\",\"TRASPASO\",\"1030002\""), std::string::npos);
  // The transfer counts like any other line of the supplier: 3 + 1 = 4 lines, and 613.8 + 4 × 22.4
  // = 703.4.
  EXPECT_NE(csv.find("\" \",\" \",\" \",\" \",\" \",4,\"Facturas\",\" \",\" \",\" \",703.4\r\n"), std::string::npos);
}

TEST_F(SupplierReportTest, TheSelectionScreenShowsItsLabelsAndFields) {
  HeadlessSession s(f_.inst, test::TodaySettings());
  // A single key answers the warehouse, so the program is left waiting at the next prompt and the
  // screen can be read as the user would see it.
  s.Press(kEnter);
  ASSERT_TRUE(s.Start(kL27));  // waits at the supplier prompt
  EXPECT_EQ(s.Text(3, 3, 19), "Por prov insumo res");
  EXPECT_EQ(s.Text(9, 1, 49), " Proveedor                                       ");
  EXPECT_EQ(s.Text(17, 1, 36), " Tipo                               ");
  EXPECT_EQ(s.Text(19, 1, 18), " Solo generar     ");
  // The field for the supplier is in the input colour at column 14, and the face colour is back by
  // column 19, so a longer field would show here.
  EXPECT_EQ(s.AttrAt(9, 14), kInput);
  EXPECT_EQ(s.AttrAt(9, 19), kFace);
  EXPECT_EQ(s.AttrAt(17, 17), kMessage);
  EXPECT_EQ(s.Text(23, 1, 42), "  Proveedor.  Enter=todos.  F8=consulta.  ");
  // No key is given, so the detail report stops at its first prompt; its title is already on the
  // screen by then.
  HeadlessSession d(f_.inst, test::TodaySettings());
  ASSERT_TRUE(d.Start(kL26));
  EXPECT_EQ(d.Text(3, 3, 19), "Por prov insumo det");
}

}  // namespace
}  // namespace compras
