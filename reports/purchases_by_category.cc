// The purchases-by-category report (LCTCOM): each document's class amounts
// split into the company's five categories, its tax and total, on paper and
// in "CXCeee.CSV", and the period's amounts by month in "CANeee.CSV".
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "common/data_files.h"
#include "common/masks.h"
#include "common/numeric_value.h"
#include "platform/cp437.h"
#include "reports/document_reports.h"
#include "reports/spreadsheet.h"

namespace compras {

namespace {

constexpr DocumentReportStyle kCategoryStyle{kPurchasesByCategoryNumber, "Compras x categoría"_cp,
                                             DocumentReportPrompts::kWithSupplier, 6};
constexpr std::string_view kTitle = "COMPRAS POR CATEGORIA";
constexpr std::string_view kTop =
    "╒════╤══════╤══════╤═══╤════════════════════════╤═════════╤═════════╤═════════╤═════════╤═════════╤══════════╤═════════╤═══════════╤═╕"_cp;
constexpr std::string_view kBottom =
    "└────┴──────┴──────┴───┴────────────────────────┴─────────┴─────────┴─────────┴─────────┴─────────┴──────────┴─────────┴───────────┴─┘"_cp;
// The paper's name column.
constexpr std::size_t kPaperNameWidth = 24;
// The five document columns, the five categories, then subtotal, tax, total and warehouse. Each
// row of the file after the titles comes to this count, blank fields included, so that the amounts
// stay under their titles.
constexpr int kRowFields = 14;
constexpr int kMonths = 12;

// The masks set the widths the columns in PutAmounts count on: ten positions for a category or the
// subtotal, nine for the tax, eleven for the total.
const Mask kCategoryMask("#######.##");
const Mask kSubtotalMask("#######.##");
const Mask kTaxMask("######.##");
const Mask kTotalMask("########.##");

// The position of category k, from 1: category 1 is at 50 and category 5 at 90. The step of 10 is
// the full width of kCategoryMask, so a wider mask would run into the next category.
int CategoryColumn(int k) { return k * 10 + 40; }

using Categories = std::array<double, kCategoryCount>;

// The sums of a block of documents.
struct CategorySums {
  int count = 0;
  double subtotal = 0;
  double tax = 0;
  Categories categories{};

  // A document counts even when its amounts are all 0. The subtotal is added on its own, not made
  // from the categories, because an amount whose class has no category is in the subtotal alone.
  void Add(double doc_subtotal, double doc_tax, const Categories& c) {
    ++count;
    subtotal += doc_subtotal;
    tax += doc_tax;
    for (std::size_t k = 0; k < c.size(); ++k) categories[k] += c[k];
  }
};

// The amounts of a line or a total: the categories, subtotal, tax and total
// at their columns, each only when not 0 (the subtotal when `subtotal_shown`).
void PutAmounts(PrintLine& line, const Categories& c, double subtotal, bool subtotal_shown, double tax,
                double total) {
  for (int k = 1; k <= kCategoryCount; ++k) {
    const double v = c[static_cast<std::size_t>(k - 1)];
    if (v != 0) line.At(CategoryColumn(k), kCategoryMask, v);
  }
  if (subtotal_shown) line.At(101, kSubtotalMask, subtotal);
  if (tax != 0) line.At(112, kTaxMask, tax);
  if (total != 0) line.At(122, kTotalMask, total);
}

void PutCategories(CsvRow& row, const Categories& c) {
  for (double v : c) row.Double(v);
}

const Mask kNumberMask("#####");
const Mask kSupplierMask("####");

// A document the report lists, with its categories and month, and the
// supplier column's text (whole).
struct CategoryListing : ListedDocument {
  using ListedDocument::ListedDocument;
  Categories categories{};
  // Stays 0, which is no month, until the document's line is made.
  int month = 0;
  std::string_view name;
};

// The month of the document's date: the numeric value of its third and
// fourth characters.
int MonthOf(const PurchaseDocument& d) {
  // Two plain digits are worked out directly, so "150324" gives "03" and month 3; anything else,
  // such as a blank in either place, goes through NumericValue. The result may lie outside 1 to
  // 12, and the caller has to test it before using it as an index.
  const std::string_view digits = d.invoice_date.view().substr(2, 2);
  if (digits[0] >= '0' && digits[0] <= '9' && digits[1] >= '0' && digits[1] <= '9') {
    return (digits[0] - '0') * 10 + (digits[1] - '0');
  }
  return static_cast<int>(NumericValue(digits));
}

}  // namespace

// Adds each subcategory's amount to the category it belongs to. With amounts 100, 50 and 30 in
// subcategories 1 to 3, and categories 2, none and 2, category 2 gets 130 and the 50 goes to no
// category. REQUIRES: the category numbers are within 1..kCategoryCount, since they index the
// result.
std::array<double, kCategoryCount> CategoryAmounts(const std::array<double, kSubcategoryCount>& amounts,
                                                   const ClassCategories& categories) {
  std::array<double, kCategoryCount> c{};
  for (int k = 1; k <= kSubcategoryCount; ++k) {
    const std::optional<int> g = categories[static_cast<std::size_t>(k - 1)];
    if (g) c[static_cast<std::size_t>(*g - 1)] += amounts[static_cast<std::size_t>(k - 1)];
  }
  return c;
}

PurchasesByCategory::PurchasesByCategory(Workstation& ws) : DocumentReportProgram(ws, kCategoryStyle) {}

void PurchasesByCategory::OpenReportFiles() { OpenTitleFile19(*this); }

// The documents are first listed, then made into lines and rows, and only then added up: the sums
// use the categories and month that making the line stores in each listing.
void PurchasesByCategory::PrintReport() {
  const ReportSelection& sel = selection();
  const bool printing = !sel.only_file();
  const CompanyRecord company = ReadCompanyRecord(*this);
  std::array<std::string, kCategoryCount> names;
  for (int k = 1; k <= kCategoryCount; ++k) {
    // Cut to the nine positions between the rules of the box; a category without a name gets an
    // empty title.
    names[static_cast<std::size_t>(k - 1)] = company.CategoryName(k).value_or("").substr(0, 9);
  }
  // Read for the first report and kept in the program for later ones. A subcategory not in use
  // keeps no category, so CategoryAmounts passes over its amounts.
  if (!categories_) {
    categories_.emplace();
    for (int k = 1; k <= kSubcategoryCount; ++k) {
      const SubcategoryRecord r = ReadSubcategory(*this, k);
      if (r.InUse()) (*categories_)[static_cast<std::size_t>(k - 1)] = r.Category();
    }
  }

  // 50 and 101 are also where PutAmounts puts the first category and the subtotal; they must
  // change together.
  const std::string heads = ColumnHeads("│ REG│ FACT │ FECHA│PRV│  NOMBRE DEL PROVEEDOR  │"_cp, names, 50, 101,
                                        "SUBTOTAL │   IVA   │    TOTAL  │A│"_cp);
  PageHeadingForm heading = DocumentHeading(
      sel, {78, 70, kTitle, 11, {45, 81, "Por categoria del: ", false, kPrintModeEmphasized}}, {kTop, heads, kBottom});
  heading.box_ends_in_normal_mode = true;
  ReportPages pages(*this, std::move(heading), printing);

  SpreadsheetExport csv(*this, "CXC");
  WriteDocumentCsvHeading(csv, *this, kTitle, sel, 6);
  CsvRow titles;
  titles.Text("REG").Text("FACT").Text("FECHA").Text("PRV").Text("NOMBRE DEL PROVEEDOR");
  for (const std::string& name : names) titles.Text(name);
  csv.Write(titles.Text("SUBTOTAL").Text("IVA").Text("TOTAL").Text("A"));

  DocumentSupplierNames suppliers(*this, company.supplier_capacity.get());
  DocumentScanFilter filter = Filter();
  filter.read_tax = true;
  CategorySums all, with_tax, without_tax;
  // By column, then month: 0 to 4 are the categories, 5 the tax and 6 the number of documents, in
  // the order of the titles written below. Years are not told apart, so March of two years would
  // add up in one row.
  std::array<std::array<double, kMonths>, 7> year{};
  std::vector<CategoryListing> listed;
  const DocumentScanResult scan = ListDocuments(*this, filter, listed);
  // The suppliers are read here, after the scan, all at once; each
  // document is figured as its line is made.
  suppliers.ReadAll();
  // What is figured for a document goes into its own listing, line and row; the shared sums are
  // left to the loop below, which adds in the order of the list whatever the order the lines are
  // made in.
  SendDocumentLines(pages, &csv, listed.size(), line_parts(), [&](std::size_t j, PrintLine* line, CsvRow& row) {
    CategoryListing& doc = listed[j];
    // Comes first: the amounts, subtotal and tax used below are taken from the listing after it.
    doc.Figure();
    doc.categories = CategoryAmounts(doc.amounts, *categories_);
    doc.month = MonthOf(*doc.document);
    doc.name = suppliers.Name(doc.supplier, kPaperNameWidth);
    const PurchaseDocument& d = *doc.document;
    const double total = doc.subtotal + doc.tax;
    const int supplier = doc.supplier;
    // A view of the single byte inside the document, its length given because no zero byte ends
    // it.
    const std::string_view warehouse(reinterpret_cast<const char*>(&d.receiving_warehouse.byte), 1);
    if (line != nullptr) {
      line->Mode(kPrintModeCondensed)
          .Text(kNumberMask, doc.number)
          .At(8, d.invoice_number.view())
          .At(15, d.invoice_date.view())
          .At(21, kSupplierMask, supplier)
          .At(26, doc.name.substr(0, kPaperNameWidth));
      PutAmounts(*line, doc.categories, doc.subtotal, doc.subtotal != 0, doc.tax, total);
      line->At(134, warehouse);
    }
    row.Single(doc.number).Text(d.invoice_number.view()).Text(d.invoice_date.view()).Single(supplier).Text(doc.name);
    PutCategories(row, doc.categories);
    row.Double(doc.subtotal).Double(doc.tax).Double(total).Text(warehouse);
  }, line_batch());
  for (const CategoryListing& doc : listed) {
    const Categories& c = doc.categories;
    all.Add(doc.subtotal, doc.tax, c);
    (doc.tax != 0 ? with_tax : without_tax).Add(doc.subtotal, doc.tax, c);
    // A document with no valid month is missing from the year's file but still counts in the
    // report's totals.
    if (doc.month >= 1 && doc.month <= kMonths) {
      const auto month = static_cast<std::size_t>(doc.month - 1);
      for (std::size_t k = 0; k < c.size(); ++k) year[k][month] += c[k];
      year[5][month] += doc.tax;
      year[6][month] += 1;
    }
  }
  PrintLine line;
  CsvRow row;

  // The scan's own flag decides whether there are totals, not the length of the list.
  if (scan.passed_dates) {
    const double total = all.subtotal + all.tax;
    line.Clear();
    line.Mode(kPrintModeCondensedDoubleStrike).Text(FormatMask("TOTAL: ##### ", all.count)).Text("Facturas");
    PutAmounts(line, all.categories, all.subtotal, all.subtotal != 0, all.tax, total);
    // Going back to condensed here matters to the split lines below, which set no mode of their
    // own at the start.
    pages.Send(line.Mode(kPrintModeCondensed));
    pages.AddLines(1);
    row.Clear();
    row.Text("TOTAL:").Single(all.count).Text("Facturas").Fillers(2);
    PutCategories(row, all.categories);
    csv.Write(row.Double(all.subtotal).Double(all.tax).Double(total).Fillers(1));
    if (Filter().tax_option == TaxOption::kAll) {
      // The split by tax: the subtotal column follows the report's subtotal.
      const bool subtotal_shown = all.subtotal != 0;
      pages.EmptyLine();
      line.Clear();
      line.Text(FormatMask("TOTAL: ##### ", with_tax.count)).Text("Facturas con IVA");
      // The report's tax serves as this group's tax, since the documents of the other group add 0
      // to it.
      PutAmounts(line, with_tax.categories, with_tax.subtotal, subtotal_shown, all.tax,
                 with_tax.subtotal + all.tax);
      pages.Send(line.Mode(kPrintModeCondensed));
      csv.Write(CsvRow().Fillers(kRowFields));
      row.Clear();
      row.Text("TOTAL:").Single(with_tax.count).Text("Facturas").Text("con IVA").Fillers(1);
      PutCategories(row, with_tax.categories);
      csv.Write(row.Double(with_tax.subtotal).Double(all.tax).Double(with_tax.subtotal + all.tax).Fillers(1));
      line.Clear();
      line.Text(FormatMask("TOTAL: ##### ", without_tax.count)).Text("Facturas sin IVA");
      // If all 500 of the subtotal is in documents with tax, this line still shows its subtotal of
      // 0, because the report's is not 0.
      PutAmounts(line, without_tax.categories, without_tax.subtotal, subtotal_shown, 0, without_tax.subtotal);
      pages.Send(line.Mode(kPrintModeCondensed));
      row.Clear();
      row.Text("TOTAL:").Single(without_tax.count).Text("Facturas").Text("sin IVA").Fillers(1);
      PutCategories(row, without_tax.categories);
      // The tax field is left blank and the total repeats the subtotal, as these documents have no
      // tax.
      csv.Write(row.Double(without_tax.subtotal).Fillers(1).Double(without_tax.subtotal).Fillers(1));
      pages.AddLines(3);
    }
    pages.MarkReported();
  }
  csv.Close();

  // The year by month, written in every case.
  SpreadsheetExport months(*this, "CAN");
  months.Write(CsvRow().Fillers(1).Text("COMPRAS ANUAL"));
  CsvRow month_titles;
  for (const std::string& name : names) month_titles.Text(name);
  months.Write(month_titles.Text("IVA").Text("FACT"));
  // One row a month, twelve in all, with zeros for a month without documents. The row carries no
  // month name, so its place in the file is what tells the month.
  for (std::size_t m = 0; m < kMonths; ++m) {
    row.Clear();
    for (std::size_t r = 0; r < year.size(); ++r) row.Double(year[r][m]);
    months.Write(row);
  }
  months.Close();
  FinishReportPrinting(*this, pages, nullptr, DoneMessage::kAlways);
}

}  // namespace compras
