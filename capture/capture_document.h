// The purchase document while it is being captured, and the four capture
// builds as data.
//
// One capture program serves every build: K00COM and K03COM (pesos), K01COM
// (import and dollar purchases) and K02COM (dollar invoices converted to
// pesos). Everything in which they differ is a field of CaptureBuild; the
// program asks the build, never its name.
//
// The document holds the header values, the 24 line slots, the totals and
// the ten amount classes as the capture computed them; printing and posting
// (capture/posting.h) read it once the user has chosen "I" or "R". The import
// data of K01COM are kept by the program across the documents of one run and
// copied into each document.
#ifndef COMPRAS_CAPTURE_CAPTURE_DOCUMENT_H_
#define COMPRAS_CAPTURE_CAPTURE_DOCUMENT_H_

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "common/records/category_records.h"
#include "common/records/purchase_document.h"
#include "platform/cp437.h"

namespace compras {

// --- The builds -----------------------------------------------------------------

// How a typed unit cost becomes the slot's cost (the special tax and the
// discount follow in every build).
enum class CostEntry {
  kAsTyped,       // K00COM: costs in pesos, as typed
  kHeldInDollars, // K01COM: rounded to 4 decimals; a cost typed in a purchase
                  // in pesos is divided by the rate, so costs are in dollars
  kTimesRate,     // K02COM: the typed dollar cost times the rate, held in pesos
};

// The exchange rate the rate prompt offers.
enum class RateOffered {
  kCompanyRate,           // the company's default rate as stored
  kCompanyRateZeroAsOne,  // the same, a stored 0 read as 1
  kDocumentRate,          // the rate typed for this document (0 at a new one)
};

// The pesos figures shown on the lines screen.
enum class PesosDisplay {
  kNone,
  kPesosEquivalent,  // "###,###.## M.N." at 21,43 (cost, subtotal, total x rate)
  kRate,             // "TC:###.####" at 21,2
};

// Where the VAT of the document comes from.
enum class DocumentVat {
  kByItemClass,  // the sum over the lines of extension x the item class's rate
  kChosenTable,  // the rate of the VAT table chosen in the header x subtotal
};

struct CaptureBuild {
  std::string_view program_path;  // "\ZORCOM2\K00COM"
  std::string_view form_painter;  // header form, painted at every new document
  // K01COM: the header asks the VAT table, pesos or dollars and the customs
  // data (kept across documents); their cells are blanked with the header.
  bool asks_import_data;
  bool reads_vat_rates_at_start;
  std::string_view rate_help;
  RateOffered rate_offered;
  CostEntry cost_entry;
  bool rounds_costs;               // unit costs to 4 decimals
  bool line_amount_times_rate;     // line amount = quantity x cost x rate
  PesosDisplay pesos_display;
  DocumentVat vat;
  // Class amounts, VAT and the supplier's month written times the rate.
  bool writes_amounts_in_pesos;
  std::string_view words_program;  // amount in words of the printed document
  // Labels of the printed totals. The VAT label may hold the mask "##.##"
  // of the chosen rate.
  std::string_view subtotal_label;
  std::string_view vat_label;
  std::string_view total_label;
  bool prints_currency_line;       // "Compra en pesos" / "Compra en dolares"
  // The start values of the import data (the customs document, the import
  // date is the working date, the customs office).
  std::string_view start_customs_document;
  std::string_view start_customs_office;
};

inline constexpr std::string_view kHeaderFormPainterPath = "\\ZORCOM2\\FM6COM";
inline constexpr std::string_view kImportHeaderFormPainterPath = "\\ZORCOM2\\FM8COM";
inline constexpr std::string_view kImportPartPainterPath = "\\ZORCOM2\\FM7COM";
inline constexpr std::string_view kGridRulesPainterPath = "\\ZORCOM2\\FM5COM";

inline constexpr CaptureBuild kCaptureK00{
    .program_path = "\\ZORCOM2\\K00COM",
    .form_painter = kHeaderFormPainterPath,
    .asks_import_data = false,
    .reads_vat_rates_at_start = false,
    .rate_help = " Indicar tipo de cambio para su registro histórico. Enter=1 ."_cp,
    .rate_offered = RateOffered::kCompanyRate,
    .cost_entry = CostEntry::kAsTyped,
    .rounds_costs = false,
    .line_amount_times_rate = true,
    .pesos_display = PesosDisplay::kNone,
    .vat = DocumentVat::kByItemClass,
    .writes_amounts_in_pesos = false,
    .words_program = "\\ZORCOM2\\WD2COM",
    .subtotal_label = "SUBTOTAL:",
    .vat_label = "IVA     :",
    .total_label = "TOTAL   :",
    .prints_currency_line = false,
    .start_customs_document = "             ",  // 13 blanks, never asked
    .start_customs_office = "             ",    // 13 blanks, never asked
};

inline constexpr CaptureBuild kCaptureK01{
    .program_path = "\\ZORCOM2\\K01COM",
    .form_painter = kImportHeaderFormPainterPath,
    .asks_import_data = true,
    .reads_vat_rates_at_start = true,
    .rate_help = " Indicar tipo de cambio del dia. "_cp,
    .rate_offered = RateOffered::kCompanyRateZeroAsOne,
    .cost_entry = CostEntry::kHeldInDollars,
    .rounds_costs = true,
    .line_amount_times_rate = false,
    .pesos_display = PesosDisplay::kPesosEquivalent,
    .vat = DocumentVat::kChosenTable,
    .writes_amounts_in_pesos = true,
    .words_program = "\\ZORCOM\\WD3COM",
    .subtotal_label = "SUBTOTAL  :",
    .vat_label = "IVA ##.##%:",
    .total_label = "TOTAL DLLS:",
    .prints_currency_line = true,
    .start_customs_document = "            ",   // 12 blanks
    .start_customs_office = "Valdorio B.C.  ",   // 15 characters
};

inline constexpr CaptureBuild kCaptureK02{
    .program_path = "\\ZORCOM2\\K02COM",
    .form_painter = kHeaderFormPainterPath,
    .asks_import_data = false,
    .reads_vat_rates_at_start = false,
    .rate_help = " Indicar tipo de cambio si la factura es en dólares. Enter=factura en pesos."_cp,
    .rate_offered = RateOffered::kDocumentRate,
    .cost_entry = CostEntry::kTimesRate,
    .rounds_costs = false,
    .line_amount_times_rate = true,
    .pesos_display = PesosDisplay::kRate,
    .vat = DocumentVat::kByItemClass,
    .writes_amounts_in_pesos = false,
    .words_program = "\\ZORCOM\\WD2COM",
    .subtotal_label = "SUBTOTAL:",
    .vat_label = "IVA     :",
    .total_label = "TOTAL   :",
    .prints_currency_line = false,
    .start_customs_document = "             ",
    .start_customs_office = "             ",
};

// K03COM behaves in every respect as K00COM; only its path differs.
inline constexpr CaptureBuild kCaptureK03 = [] {
  CaptureBuild b = kCaptureK00;
  b.program_path = "\\ZORCOM2\\K03COM";
  return b;
}();

inline constexpr std::array<const CaptureBuild*, 4> kCaptureBuilds = {&kCaptureK00, &kCaptureK01, &kCaptureK02,
                                                                       &kCaptureK03};

// --- The document -----------------------------------------------------------------

inline constexpr int kLineSlotCount = kDocumentLineCount;  // 24
inline constexpr std::size_t kLineCodeWidth = 7;
inline constexpr std::size_t kLineDescriptionWidth = 45;
inline constexpr std::size_t kLineUnitWidth = 4;
inline constexpr std::size_t kLineReferenceWidth = 12;

// One slot of the LineTable. A slot is empty while its code is 7 blanks; a
// code that begins with "C" or "c" is a concept line (a description only,
// normally without amounts, never posted as stock).
struct CaptureLine {
  std::string code = std::string(kLineCodeWidth, ' ');
  std::string description = std::string(kLineDescriptionWidth, ' ');
  std::string unit = std::string(kLineUnitWidth, ' ');
  // The item's supplier reference, copied by the totals (the order prints it
  // in place of the code when asked to).
  std::string reference = std::string(kLineReferenceWidth, ' ');
  double quantity = 0;
  double unit_cost = 0;
  double extension = 0;    // quantity x unit cost, rounded to cents
  double line_amount = 0;  // quantity x unit cost (x rate in K00COM, K02COM), unrounded

  bool IsEmpty() const { return code.find_first_not_of(' ') == std::string::npos; }
  bool IsConcept() const { return !code.empty() && (code[0] == 'C' || code[0] == 'c'); }
  bool IsItem() const { return !IsEmpty() && !IsConcept(); }
  // ClearLineSlot: code and texts blank, numbers 0.
  void Clear() { *this = CaptureLine{}; }
};

using LineTable = std::array<CaptureLine, kLineSlotCount>;  // slot i at [i - 1]

// The customs data of K01COM; 13 blanks (document and office) elsewhere.
struct ImportData {
  std::string customs_document;  // 12 characters typed (13 blanks in the other builds)
  std::string import_date;       // "aammdd"
  std::string customs_office;    // 15 characters
};

struct CaptureHeader {
  int warehouse = 0;                                // 1 to 9
  std::string warehouse_name = std::string(20, ' ');
  std::string invoice_number = std::string(6, ' '); // right-aligned
  std::string invoice_date = std::string(6, ' ');   // "aammdd"
  int supplier_number = 0;
  std::string supplier_name = std::string(30, ' ');
  std::string supplier_text = "    ";                // as typed at the supplier prompt
  std::string special_tax_included = "  ";          // "SI" or "NO"
  double discount_percent = 0;
  // As typed; a rate of 0 is taken as 1 from the start of the lines.
  double exchange_rate = 0;
  // K01COM: the VAT table ('1'-'3', blank before it is asked) and its rate,
  // the currency 'P' (pesos) or 'D' (dollars) and its word.
  char vat_table = ' ';
  double vat_table_rate = 0;
  char currency = 'P';
  std::string currency_word;  // "PESOS  " / "DOLARES"; empty before it is asked
};

struct CaptureTotals {
  double subtotal = 0;
  double vat = 0;  // rounded to cents when computed; a typed VAT as typed
  double total = 0;
  // The ten amount classes as shown (subcategory k at [k - 1]) ...
  std::array<double, kSubcategoryCount> class_amounts{};
  // ... and the document's class field as it is written (K01COM: x rate).
  // Always adds up to the subtotal (in pesos for K01COM).
  std::array<double, kSubcategoryCount> stored_class_amounts{};
};

// How the final choice registers the document.
enum class CaptureMode : char {
  kNone = ' ',
  kPrintThenRegister = 'O',  // "I": printed, then registered
  kRegisterOnly = 'R',       // "R": registered without printing
  kReprint = 'E',            // the reprint offered after registering
};

struct CaptureDocument {
  CaptureHeader header;
  ImportData import;  // what posting writes (only when the customs document does not begin with a blank)
  LineTable lines;
  CaptureTotals totals;
  // Read at the warehouse prompt: the file's capacity and the last document
  // number used then. The printout before registering shows last + 1.
  int document_capacity = 0;
  int last_document_number = 0;
  // Set by posting: the number the document was registered under (0 before).
  int registered_number = 0;
  // The line fields of the record to be written (codes, quantities and unit
  // costs of the item lines), prepared by PackDocumentLines or the printout.
  PurchaseDocument packed{};
  // The document's exchange rate as the lines use it (0 taken as 1).
  double RateUsed() const { return header.exchange_rate == 0 ? 1.0 : header.exchange_rate; }
};

}  // namespace compras

#endif  // COMPRAS_CAPTURE_CAPTURE_DOCUMENT_H_
