// The printed purchase document, and the capture's values and options for it.
#include "capture/purchase_print.h"

#include <string>
#include <string_view>

#include "capture/posting.h"
#include "capture/words_lines.h"
#include "common/data_files.h"
#include "common/date_text.h"
#include "common/masks.h"
#include "common/print_helpers.h"
#include "common/records/company_record.h"
#include "platform/cp437.h"
#include "platform/workstation.h"

namespace compras {
namespace {

// Lays out one purchase on a fixed 66-line page, sending it line by line through a small counter
// that knows how much of the page is used. A captured purchase enters through the second
// PrintPurchaseDocument, which packs its lines, turns the build into options and the capture into
// plain values, and hands both to the first. That one gets the amount in words and the company
// record before it sends anything, then prints from top to bottom. Mode codes take up print
// positions as well, so a line's columns and modes have to be changed together.
constexpr int kPageWidth = 79;
constexpr int kPageLines = 66;

// In CP437 each box character is one byte, so a border's length equals its 79 print positions. The
// cells span positions 2-8, 10-39, 41-44, 46-54, 56-65 and 67-78; SlotLine's columns and cuts
// follow them.
constexpr std::string_view kTableTop =
    "╒═══════╤══════════════════════════════╤════╤═════════╤══════════╤════════════╕"_cp;
constexpr std::string_view kTableHeading =
    "│INSUMO │    D E S C R I P C I O N     │UNID│ CANTIDAD│ UNITARIO │  EXTENSION │"_cp;
// Closes the heading, not the table: the slot lines come below it without borders.
constexpr std::string_view kTableBottom =
    "└───────┴──────────────────────────────┴────┴─────────┴──────────┴────────────┘"_cp;
constexpr char kDoubleRule = '\xCD';  // ═
constexpr char kSingleRule = '\xC4';  // ─

constexpr std::string_view kAmountMask = "###,###,###.##";

std::string Rule(char ch, int count) { return std::string(static_cast<std::size_t>(count), ch); }

// A slot of the line table: nothing for an empty slot; the code (as the
// options say), the description, the unit, and the amounts that are not 0.
PrintLine SlotLine(const DocumentPrintOptions& options, const CaptureLine& line) {
  PrintLine out;
  if (line.IsEmpty()) {
    if (options.empty_slot_blank) out.At(1, " ");
    return out;
  }
  // Item references are tested first, so an item line reaches the next branch only under the other
  // two settings. A concept line passes that branch only with kEveryCode.
  if (line.IsItem() && options.slot_codes == SlotCodes::kItemReferences) {
    out.At(2, std::string_view(line.reference).substr(0, 7));
  } else if (line.IsItem() || options.slot_codes == SlotCodes::kEveryCode) {
    out.At(2, line.code);
  }
  out.At(10, std::string_view(line.description).substr(0, 30));
  out.At(41, line.unit);
  // Worked out here, 10 x 2.5 gives 25.00 whatever the slot holds. Taken from the slot, an amount
  // can print without any quantity or cost, as a freight concept of 150.00 does.
  const double extension = options.extension_as_printed ? line.quantity * line.unit_cost : line.extension;
  if (line.quantity != 0) out.At(46, FormatMask(options.quantity_mask, line.quantity));
  if (line.unit_cost != 0) out.At(options.cost_column, FormatMask(options.cost_mask, line.unit_cost));
  if (extension != 0 && (line.IsItem() || options.concept_extension)) {
    out.At(67, FormatMask("#,###,###.##", extension));
  }
  // Pads the line to the full 79 positions even when the amounts were left out.
  out.At(79, " ");
  return out;
}

// Every line has to go through Send, because the padding at the end of the page is worked out from
// this count. A line sent straight to the printer would make the page one line too long.
class DocumentPrinter {
 public:
  explicit DocumentPrinter(Printer& printer) : printer_(printer) {}
  void Send(const PrintLine& line) {
    SendLine(printer_, line);
    ++lines_;
  }
  void Empty(int count = 1) {
    for (int i = 0; i < count; ++i) Send(PrintLine());
  }
  int lines() const { return lines_; }

 private:
  Printer& printer_;
  int lines_ = 0;
};

}  // namespace

void PrintPurchaseDocument(SystemProgram& program, const DocumentPrintOptions& options,
                           const PrintedDocument& document) {
  // The words program and the company record are finished with before the first Send opens the
  // print job.
  const WordsLines words = AmountInWordsLines(program, options.words_program, document.total);
  const CompanyRecord company = ReadCompanyRecord(program);

  // A document without customs data prints blanks after the labels.
  const std::string& customs_document = document.import.customs_document;
  std::string import_date = document.import.import_date;
  std::string customs_office = document.import.customs_office;
  // The test for an empty text comes first so that the first character is read only when there is
  // one. The blanks keep the usual widths, 6 for the date and 15 for the office.
  if (customs_document.empty() || customs_document[0] == ' ') {
    import_date = std::string(6, ' ');
    customs_office = std::string(15, ' ');
  }

  const std::string& company_name = program.sign_on.company_name;
  // Columns count from 1. A 17-character name gives (79 - 17) / 2 + 1 = 32; the mode code sent
  // before it uses one position, so 30 blanks precede the name on paper.
  const int name_column = (kPageWidth - static_cast<int>(company_name.size())) / 2 + 1;

  DocumentPrinter out(program.ws().printer());
  out.Send(PrintLine().Mode(kPrintModeNormal).Text(" "));
  out.Empty();
  out.Send(PrintLine(Rule(kDoubleRule, kPageWidth)));
  out.Send(PrintLine().Mode(kPrintModeNormal).Text(" "));
  out.Empty();
  out.Send(PrintLine().Column(30).Mode(kPrintModeDoubleWidthEmphasized).Text(options.title));
  out.Send(PrintLine().Mode(kPrintModeNormal).At(name_column, company_name));
  out.Empty();
  out.Send(PrintLine()
               .Column(3).Mode(kPrintModeItalicEmphasized).Text(options.party_label)
               .Column(15).Mode(kPrintModeNormal).Text(FormatMask("####", document.party_number))
               .At(21, document.party_text)
               .Column(55).Mode(kPrintModeItalicEmphasized).Text(options.invoice_label)
               .Column(66).Mode(kPrintModeDoubleWidthEmphasized).Text(document.invoice));
  out.Send(PrintLine().Mode(kPrintModeNormal).Text(" "));
  out.Send(PrintLine()
               .Column(3).Mode(kPrintModeItalicEmphasized).Text("FECHA    :")
               .Column(16).Mode(kPrintModeNormal).Text(document.date_text)
               .Column(55).Mode(kPrintModeItalicEmphasized).Text("ALMACEN:")
               .Column(66).Mode(kPrintModeDoubleWidthEmphasized).Text(FormatMask("   #", document.warehouse)));
  out.Send(PrintLine().Mode(kPrintModeNormal).Text(" "));
  out.Send(PrintLine(kTableTop));
  out.Send(PrintLine(kTableHeading));
  out.Send(PrintLine(kTableBottom));
  out.Empty();
  for (const CaptureLine& line : *document.lines) out.Send(SlotLine(options, line));
  out.Empty(2);
  out.Send(PrintLine().At(3, words.first));
  out.Send(PrintLine().At(5, words.second));
  out.Empty();
  out.Send(PrintLine(Rule(kSingleRule, kPageWidth)));
  // This line starts without a mode code, while the next two start with mode 0, which takes a
  // position. That is why their columns are one higher (3, 48, 66 against 2, 47, 65): all three
  // lines align on paper.
  out.Send(PrintLine()
               .At(2, "PEDIMENTO: " + customs_document)
               .Mode(kPrintModeEmphasized)
               .At(47, options.subtotal_label)
               .At(65, FormatMask(kAmountMask, document.subtotal)));
  // Mode 0 ends the emphasis left on by the previous line's amount, so the customs text prints
  // normally and only the label and amount are emphasized.
  out.Send(PrintLine()
               .Mode(kPrintModeNormal)
               .At(3, "FECHA    : " + import_date)
               .Mode(kPrintModeEmphasized)
               .At(48, options.vat_label)
               .At(66, FormatMask(kAmountMask, document.vat)));
  out.Send(PrintLine()
               .Mode(kPrintModeNormal)
               .At(3, "ADUANA DE: " + customs_office)
               .Mode(kPrintModeEmphasized)
               .At(48, options.total_label)
               .At(66, FormatMask(kAmountMask, document.total)));
  PrintLine rule;
  // Without this code the printer stays in the mode the total was printed in.
  if (options.totals_rule == TotalsRuleMode::kNormal) rule.Mode(kPrintModeNormal);
  out.Send(rule.At(60, Rule(kSingleRule, 20)));
  PrintLine currency;
  if (options.currency_line == CurrencyLine::kNormalBlank) {
    currency.Mode(kPrintModeNormal).Text(" ");
  } else {
    if (!document.currency_text.empty()) currency.At(47, document.currency_text);
    // The amount is tested for presence, not for 0, so a given amount of 0 still goes to the mask.
    if (document.currency_amount) currency.At(65, FormatMask(kAmountMask, *document.currency_amount));
  }
  out.Send(currency);
  out.Empty(2);
  out.Send(PrintLine().At(2, Rule(kSingleRule, 24)));
  out.Send(PrintLine().At(2, company.foot_text.view()));
  out.Empty();
  PrintLine number;
  number.At(2, FormatMask("######  ####.####", document.document_number, document.rate));
  // CapturedDocumentValues leaves the sending warehouse at 0, so a captured purchase takes the
  // second branch.
  if (document.sending_warehouse != 0) {
    number.At(30, FormatMask("TRASPASO ENVIADO DE ALMACEN # ", document.sending_warehouse) +
                      document.sending_warehouse_name);
  } else {
    number.At(40, FormatMask("ALMACEN: # ", document.warehouse) + document.warehouse_name);
  }
  out.Send(number);
  out.Empty();
  out.Send(PrintLine(Rule(kDoubleRule, kPageWidth)));
  // Fills the page to 66 lines in place of a form feed. With 24 slots 59 lines are out by now, so
  // 7 empty ones follow; a count of 0 or less adds none.
  out.Empty(kPageLines - out.lines());
}

PrintedDocument CapturedDocumentValues(const CaptureBuild& build, const CaptureDocument& document,
                                       CaptureMode mode) {
  const CaptureHeader& h = document.header;
  const CaptureTotals& totals = document.totals;
  const double rate = document.RateUsed();
  PrintedDocument printed;
  printed.party_number = h.supplier_number;
  printed.party_text = h.supplier_name;
  printed.invoice = h.invoice_number;
  printed.date_text = DayMonthYearText(h.invoice_date);
  printed.warehouse = h.warehouse;
  // Points into the caller's document instead of copying the table, so the document must outlive
  // the returned values.
  printed.lines = &document.lines;
  printed.import = document.import;
  printed.subtotal = totals.subtotal;
  printed.vat = totals.vat;
  printed.total = totals.total;
  if (build.prints_currency_line) {
    // Amounts are in the purchase's currency and the rate turns them into pesos: 34.80 at 20
    // prints 696.00. A dollar purchase gets the text alone, and any other currency code leaves the
    // line empty.
    if (h.currency == 'P') {
      printed.currency_text = "Compra en pesos";
      printed.currency_amount = totals.total * rate;
    } else if (h.currency == 'D') {
      printed.currency_text = "Compra en dolares";
    }
  }
  // Before registering the number is the one the capture expects; the reprint
  // shows the number the document was registered under.
  printed.document_number = mode == CaptureMode::kReprint && document.registered_number != 0
                                ? document.registered_number
                                : document.last_document_number + 1;
  printed.rate = rate;
  printed.warehouse_name = h.warehouse_name;
  return printed;
}

// The capture's document: the build's words program and labels, the
// supplier, the invoice date as typed, the lines as captured.
void PrintPurchaseDocument(SystemProgram& program, const CaptureBuild& build, CaptureDocument& document,
                           CaptureMode mode) {
  // Printing also fills document.packed, which registering uses; this is why the document is not
  // const here.
  PackDocumentLines(document);
  const CaptureHeader& h = document.header;

  DocumentPrintOptions options;
  options.words_program = build.words_program;
  options.subtotal_label = build.subtotal_label;
  // The VAT label may hold the mask of the chosen rate.
  const std::string vat_label = build.vat_label.find('#') != std::string_view::npos
                                    ? FormatMask(build.vat_label, h.vat_table_rate)
                                    : std::string(build.vat_label);
  options.vat_label = vat_label;
  options.total_label = build.total_label;
  PrintPurchaseDocument(program, options, CapturedDocumentValues(build, document, mode));
}

}  // namespace compras
