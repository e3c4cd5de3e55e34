// The printed purchase document: one printer for every document the system
// puts on paper in this layout (the capture's document before and after it
// is registered, the reprint of a registered document). 66 lines on the
// line printer, laid out by print positions (common/print_helpers.h), with
// the amount in words from a words program, and no form feed.
//
// The lines, in order: a rule and the title (line 6), the company name
// centred (7), the party and the invoice (9), the date and the warehouse
// (11), the table heading (13-15), one line per slot (17-40), the total in
// words (43-44), a rule, the customs data beside subtotal, VAT and total
// (47-49), the rule under the totals (50), the currency line (51), the
// signature rule and the company's foot text (54-55), the document number
// with the rate and the warehouse (57), a double rule, and empty lines to 66.
//
// A caller gives the document's values (PrintedDocument) and what its
// printout does differently (DocumentPrintOptions): the defaults are the
// capture's printout. The printer only prints: it opens the print job with
// its first line and leaves it open (the caller ends it, so that a document
// and its reprint can be one job); it neither polls the keyboard nor shows
// progress. It reads the company record (the foot text) and runs the words
// program through "IMPTXT.ALM" (capture/words_lines.h).
#ifndef COMPRAS_CAPTURE_PURCHASE_PRINT_H_
#define COMPRAS_CAPTURE_PURCHASE_PRINT_H_

#include <optional>
#include <string>
#include <string_view>

#include "capture/capture_document.h"
#include "common/system_program.h"

namespace compras {

// Which slots print their code.
enum class SlotCodes {
  kItemLinesOnly,  // a concept line prints its description without its code
  kEveryCode,      // every slot that holds a code prints it
  // An item line prints the first 7 characters of its supplier reference in
  // place of its code (blanks when it has none); a concept line prints no
  // code.
  kItemReferences,
};

// The rule under the totals (line 50).
enum class TotalsRuleMode {
  kNormal,      // mode 0 sent first
  kEmphasized,  // still in the mode 8 of the totals
};

// Line 51.
enum class CurrencyLine {
  kAsGiven,      // the document's currency text and amount, or empty
  kNormalBlank,  // mode 0 and one blank
};

struct DocumentPrintOptions {
  std::string_view words_program = "\\ZORCOM2\\WD2COM";
  // Line 6 (printed double width at column 30), the labels of line 9.
  std::string_view title = " COMPRAS  ";
  std::string_view party_label = "PROVEEDOR:";
  std::string_view invoice_label = "FACTURA:";
  // The slot lines: which codes print, the masks and columns of the
  // quantity and the unit cost (the extension is "#,###,###.##" at 67), and
  // whether the extension is worked out as the line prints (quantity x unit
  // cost, unrounded) or taken from the slot.
  SlotCodes slot_codes = SlotCodes::kItemLinesOnly;
  std::string_view quantity_mask = "#####.##";
  std::string_view cost_mask = "##,###.####";
  int cost_column = 55;
  bool extension_as_printed = false;
  // False: a concept line prints no extension. True: an empty slot prints
  // one blank at column 1 instead of an empty line.
  bool concept_extension = true;
  bool empty_slot_blank = false;
  // Labels of the totals.
  std::string_view subtotal_label = "SUBTOTAL:";
  std::string_view vat_label = "IVA     :";
  std::string_view total_label = "TOTAL   :";
  TotalsRuleMode totals_rule = TotalsRuleMode::kNormal;
  CurrencyLine currency_line = CurrencyLine::kAsGiven;
};

// The values printed.
struct PrintedDocument {
  // Line 9: the party's number ("####") and text, the invoice.
  int party_number = 0;
  std::string party_text;
  std::string invoice;
  // Line 11: the date as printed and the receiving warehouse ("   #").
  std::string date_text;
  int warehouse = 0;
  // Lines 17-40: slot i at [i - 1]; description and unit as printed (cut to
  // 30 and 4 characters).
  const LineTable* lines = nullptr;
  // Lines 47-49: the customs data as stored; when the customs document
  // begins with a blank the import date and the office print as blanks.
  ImportData import;
  double subtotal = 0;
  double vat = 0;
  double total = 0;  // also the amount in words
  // Line 51 (CurrencyLine::kAsGiven): a text at column 47 and an amount at
  // column 65, each when there is one.
  std::string currency_text;
  std::optional<double> currency_amount;
  // Line 57: the document number and the rate ("######  ####.####"), then
  // either the transfer's sending warehouse ("TRASPASO ENVIADO DE ALMACEN # "
  // and its name at column 30) or the receiving warehouse ("ALMACEN: # " and
  // its name at column 40).
  int document_number = 0;
  double rate = 0;
  int sending_warehouse = 0;  // not 0: a transfer between warehouses
  std::string sending_warehouse_name;
  std::string warehouse_name;
};

// The values of a captured document as the capture prints them: the
// supplier, the invoice and its date as typed, the lines and totals as
// captured, the currency line of the build, the rate used, and the number
// the document expects (before registering: the last number read at the
// warehouse prompt + 1) or, for the reprint after registering, the number
// it was registered under.
PrintedDocument CapturedDocumentValues(const CaptureBuild& build, const CaptureDocument& document,
                                       CaptureMode mode);

// Prints the 66 lines of `document` with `options`.
// REQUIRES: document.lines set; channel 47 closed.
void PrintPurchaseDocument(SystemProgram& program, const DocumentPrintOptions& options,
                           const PrintedDocument& document);

}  // namespace compras

#endif  // COMPRAS_CAPTURE_PURCHASE_PRINT_H_
