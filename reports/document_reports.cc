/*
 * Prints the two document reports, purchases by subcategory and by amount, and looks up the
 * supplier names for the latter. Each report follows the same path: the scan fills a list,
 * SendDocumentLines figures each document while making its line, and the totals are then added up
 * from the list. Since lines may be made on any thread, whatever they look up must be in memory
 * before sending starts. The column heads and class names are kept from one report to the next,
 * while supplier names are read anew for each report by amount.
 */
#include "reports/document_reports.h"

#include "common/data_files.h"
#include "common/masks.h"
#include "platform/cp437.h"

namespace compras {

namespace {

// Neither message is cut to the name width, so both must fit the 30 columns of the supplier name:
// this one takes 28 characters and the next exactly 30.
constexpr std::string_view kInvalidSupplier = "Numero de proveedor invalido";
constexpr std::string_view kFreedSupplier = "El proveedor esta dado de baja";


const Mask kNumberMask("#####");
const Mask kSupplierMask("####");

// The start of every document line: mode 4 and the document number.
void StartDocumentLine(PrintLine& line, int number) { line.Mode(kPrintModeCondensed).Text(kNumberMask, number); }


}  // namespace

// A negative capacity counts as 0, which makes every supplier number invalid and keeps the file
// from being opened.
DocumentSupplierNames::DocumentSupplierNames(SystemProgram& program, int capacity)
    : program_(program), capacity_(capacity < 0 ? 0 : capacity) {}

// Numbers outside 1 to the capacity get a message without touching the file; others are read on
// first use and kept. The result is a view into the kept entry, so it must not outlive this
// object. Only real names are cut to `width`, messages come whole. The first call for a number
// changes the table, so calls from several threads need ReadAll first.
std::string_view DocumentSupplierNames::Name(int supplier, std::size_t width) {
  if (supplier < 1 || supplier > capacity_) return kInvalidSupplier;
  if (names_.empty()) Open();
  // A reference, so the entry Read fills in is seen below; the table gets its full size in Open
  // and does not grow later, which keeps references and returned views good.
  const std::optional<Entry>& entry = names_[static_cast<std::size_t>(supplier - 1)];
  if (!entry) Read(supplier);
  const std::string_view text = entry->text;
  return entry->message ? text : text.substr(0, width);
}

// Fills every slot still empty, after which Name only reads memory and can be called while lines
// are made side by side.
void DocumentSupplierNames::ReadAll() {
  if (capacity_ == 0) return;
  if (names_.empty()) Open();
  records_->LoadAll();
  for (int supplier = 1; supplier <= capacity_; ++supplier) {
    if (!names_[static_cast<std::size_t>(supplier - 1)]) Read(supplier);
  }
}

void DocumentSupplierNames::Open() {
  names_.resize(static_cast<std::size_t>(capacity_));
  records_.emplace(program_.channels()[kSupplierFileChannel], static_cast<std::uint64_t>(capacity_));
}

// Supplier n sits in slot n - 1 but is record n of the file. A record not in use is kept as a
// message, so it is not read again either.
void DocumentSupplierNames::Read(int supplier) {
  std::optional<Entry>& entry = names_[static_cast<std::size_t>(supplier - 1)];
  const SupplierRecord record = records_->Get<SupplierRecord>(static_cast<std::uint64_t>(supplier));
  entry = record.InUse() ? Entry{record.name.str(), false} : Entry{std::string(kFreedSupplier), true};
}

// --- Purchases by subcategory ------------------------------------------------------------

namespace {

constexpr DocumentReportStyle kSubcategoryStyle{kPurchasesBySubcategoryNumber, "Compras x subcateg",
                                                DocumentReportPrompts::kTypeOnly};

constexpr std::string_view kSubcategoryTop =
    "╒════╤══════╤══════╤═════════╤═════════╤═════════╤═════════╤═════════╤═════════╤═════════╤═════════╤═════════╤═════════╤═══════════╤═══╕"_cp;
constexpr std::string_view kSubcategoryBottom =
    "└────┴──────┴──────┴─────────┴─────────┴─────────┴─────────┴─────────┴─────────┴─────────┴─────────┴─────────┴─────────┴───────────┴───┘"_cp;

const Mask kColumnMask("######.##");
const Mask kSubtotalMask("########.##");

// Class 1 falls at column 22 and class 10 at 112; one step further gives 122, where the subtotal
// goes.
int SubcategoryColumn(int k) { return k * 10 + 12; }

}  // namespace

PurchasesBySubcategory::PurchasesBySubcategory(Workstation& ws) : DocumentReportProgram(ws, kSubcategoryStyle) {}

void PurchasesBySubcategory::PrintReport() {
  const ReportSelection& sel = selection();
  if (!heads_) {
    heads_.emplace();
    // Heads stand ten columns apart and the tenth holds the bar, hence the cut to 9.
    for (int k = 1; k <= kSubcategoryCount; ++k) {
      (*heads_)[static_cast<std::size_t>(k - 1)] = std::string(ReadSubcategory(*this, k).name.view().substr(0, 9));
    }
  }
  const std::string heads = ColumnHeads("│ REG│ FACT │ FECHA│"_cp, *heads_, 21, 124, "TOTAL   │PRV│"_cp);
  PageHeadingForm heading = DocumentHeading(
      sel, {79, 71, "COMPRAS POR SUBCATEGORIA", 10, {45, 80, "Por subcategoria del: ", true, -1}},
      {kSubcategoryTop, heads, kSubcategoryBottom});
  heading.rule_ends_in_blank = false;
  heading.box_ends_in_normal_mode = true;
  ReportPages pages(*this, std::move(heading), true);

  int count = 0;
  std::array<double, kSubcategoryCount> sums{};
  double subtotal_sum = 0;
  std::vector<ListedDocument> listed;
  const DocumentScanResult scan = ListDocuments(*this, Filter(), listed);
  // Each document figured as its line is made.
  SendDocumentLines(pages, nullptr, listed.size(), line_parts(), [&](std::size_t j, PrintLine* line, CsvRow&) {
    // Each call changes only its own listing, which is what lets the parts run side by side.
    ListedDocument& doc = listed[j];
    doc.Figure();
    const PurchaseDocument& d = *doc.document;
    StartDocumentLine(*line, doc.number);
    line->At(8, d.invoice_number.view()).At(15, d.invoice_date.view());
    for (int k = 1; k <= kSubcategoryCount; ++k) {
      const double a = doc.amounts[static_cast<std::size_t>(k - 1)];
      // A zero amount leaves its column blank; a negative one is printed.
      if (a != 0) line->At(SubcategoryColumn(k), kColumnMask, a);
    }
    if (doc.subtotal != 0) line->At(122, kSubtotalMask, doc.subtotal);
    line->At(133, kSupplierMask, doc.supplier).Mode(kPrintModeNormal);
  }, line_batch());
  // The amounts are zero until Figure has run in the making of the lines, so the sums must come
  // after sending. Adding in list order on one thread gives the same floating-point total however
  // the lines were cut into parts.
  for (const ListedDocument& doc : listed) {
    for (std::size_t k = 0; k < sums.size(); ++k) sums[k] += doc.amounts[k];
    ++count;
    subtotal_sum += doc.subtotal;
  }
  PrintLine line;
  // The total line hangs on the scan's passed_dates and not on the count, unlike the report by
  // amount.
  if (scan.passed_dates) {
    line.Clear();
    line.Mode(kPrintModeCondensedDoubleStrike).Text(FormatMask("##### Facturas", count));
    for (int k = 1; k <= kSubcategoryCount; ++k) {
      const double sum = sums[static_cast<std::size_t>(k - 1)];
      if (sum != 0) line.At(SubcategoryColumn(k), kColumnMask, sum);
    }
    if (subtotal_sum != 0) line.At(122, kSubtotalMask, subtotal_sum);
    line.Mode(kPrintModeCondensed).Text(" ");
    pages.Send(line);
    pages.AddLines(1);
    pages.MarkReported();
  }
  FinishReportPrinting(*this, pages, nullptr, DoneMessage::kAlways);
}

// --- Purchases by amount -------------------------------------------------------------------

namespace {

constexpr DocumentReportStyle kAmountStyle{kPurchasesByAmountNumber, "Compras x importe",
                                           DocumentReportPrompts::kTypeOnly};

constexpr std::array<std::string_view, 3> kAmountBox = {
    "╒════╤══════╤══════╤════╤══════════════════════════════╤═════════════╤═════════════╤═════════════╤═════════════════════════════════╕"_cp,
    "│REG.│ FACT.│ FECHA│ PRV│    NOMBRE DEL PROVEEDOR      │   SUBTOTAL  │     IVA     │    TOTAL    │  D E S C R I P C I O N          │"_cp,
    "└────┴──────┴──────┴────┴──────────────────────────────┴─────────────┴─────────────┴─────────────┴─────────────────────────────────┘"_cp,
};

const Mask kAmountMask("##,###,###.##");
// Three names of 10 characters and their two commas.
constexpr std::size_t kDescriptionWidth = 32;
constexpr std::size_t kSupplierNameWidth = 30;

}  // namespace

PurchasesByAmount::PurchasesByAmount(Workstation& ws) : DocumentReportProgram(ws, kAmountStyle) {}

void PurchasesByAmount::PrintReport() {
  const ReportSelection& sel = selection();
  if (!class_names_) class_names_.emplace(*this);
  PageHeadingForm heading = DocumentHeading(
      sel, {77, 69, "COMPRAS POR IMPORTE", 12, {46, 78, "Importe total del: ", false, kPrintModeCondensed}},
      kAmountBox);
  heading.box_in_condensed = false;
  ReportPages pages(*this, std::move(heading), true);

  // Made for this report only, so supplier changes show in the next one; class_names_ stays for
  // the life of the program.
  DocumentSupplierNames suppliers(*this, ReadCompanyRecord(*this).supplier_capacity.get());
  DocumentScanFilter filter = Filter();
  // Figure does not make the tax: it comes from the scan alone, so it has to be asked for here.
  filter.read_tax = true;
  int count = 0;
  double subtotal_sum = 0, tax_sum = 0;
  std::vector<ListedDocument> listed;
  const DocumentScanResult scan = ListDocuments(*this, filter, listed);
  // The suppliers and, when a document is listed, the ten classes' names
  // are read here, all at once (nothing writes the category file); each
  // document is figured as its line is made, and the lines only look the
  // names up.
  suppliers.ReadAll();
  if (!listed.empty()) {
    for (int k = 1; k <= kSubcategoryCount; ++k) class_names_->Name(k);
  }
  SendDocumentLines(pages, nullptr, listed.size(), line_parts(), [&](std::size_t j, PrintLine* line, CsvRow&) {
    ListedDocument& doc = listed[j];
    doc.Figure();
    const PurchaseDocument& d = *doc.document;
    StartDocumentLine(*line, doc.number);
    // The amounts are 13 characters wide, 14 columns apart: 58 to 70, 72 to 84, 86 to 98, with the
    // description from 100.
    line->At(8, d.invoice_number.view())
        .At(15, d.invoice_date.view())
        .At(22, kSupplierMask, doc.supplier)
        .At(27, suppliers.Name(doc.supplier, kSupplierNameWidth))
        .At(58, kAmountMask, doc.subtotal)
        .At(72, kAmountMask, doc.tax)
        .At(86, kAmountMask, doc.subtotal + doc.tax)
        .At(100, AmountClassNames(doc.amounts, [&](int k) { return class_names_->Name(k); }, kDescriptionWidth));
  }, line_batch());
  for (const ListedDocument& doc : listed) {
    ++count;
    subtotal_sum += doc.subtotal;
    tax_sum += doc.tax;
  }
  PrintLine line;
  // Tested only after sending, so the documents listed before the cancel are still printed. The
  // early return skips FinishReportPrinting, which is why the job is ended here.
  if (scan.cancelled) {
    // A cancel ends the program: no totals, no fill, no message.
    pages.EndJob();
    EndProgram();
    return;
  }
  if (count > 0) {
    line.Clear();
    line.Mode(kPrintModeCondensedDoubleStrike)
        .Text(FormatMask("TOTAL: ##### ", count))
        .Text("Facturas")
        .At(58, kAmountMask, subtotal_sum)
        .At(72, kAmountMask, tax_sum)
        .At(86, kAmountMask, subtotal_sum + tax_sum)
        .Mode(kPrintModeCondensed);
    pages.Send(line);
    pages.AddLines(1);
    pages.MarkReported();
  }
  FinishReportPrinting(*this, pages, nullptr, DoneMessage::kAlways);
}

}  // namespace compras
