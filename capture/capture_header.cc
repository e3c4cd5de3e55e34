// The header of a purchase document, field by field on the capture form:
// Enter goes on to the next prompt, Esc or Up back to the one before.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "capture/capture_program.h"
#include "capture/capture_text.h"
#include "common/date_text.h"
#include "common/colors.h"
#include "common/data_files.h"
#include "common/dates.h"
#include "common/file_set.h"
#include "common/masks.h"
#include "common/messages.h"
#include "common/money.h"
#include "common/numeric_value.h"
#include "common/records/supplier_lookup_params.h"
#include "common/screen_save.h"
#include "common/suite_programs.h"
#include "platform/cp437.h"

namespace compras {

// Runs the header prompts of a purchase document as a state machine: a prompt method edits one
// field and returns the Step to run next, and the loop goes on until kLines or kLeave. Refused
// input makes a prompt return its own step, so it is asked again; Esc and Up return the step
// before. Accepted values go to doc_.header, and customs data to import_, which reaches the
// document only at kLines. Entering at the supplier skips the blanking and the resets of
// AskWarehouse, so what the document already holds stays.
CaptureProgram::HeaderEnd CaptureProgram::AskHeader(bool from_supplier) {
  if (!from_supplier) header_.BlankHeaderCells();
  Step step = from_supplier ? Step::kSupplier : Step::kWarehouse;
  while (true) {
    switch (step) {
      case Step::kRestart:
        // A restart comes after cells have been filled, for example by Esc at the invoice number,
        // so they are blanked before the warehouse is asked again.
        header_.BlankHeaderCells();
        step = AskWarehouse();
        break;
      case Step::kWarehouse: step = AskWarehouse(); break;
      case Step::kInvoiceNumber: step = FromHeader(header_.AskInvoiceNumber()); break;
      case Step::kInvoiceDate: step = FromHeader(header_.AskInvoiceDate()); break;
      case Step::kSupplier: step = AskSupplier(); break;
      case Step::kSpecialTax: step = FromHeader(header_.AskSpecialTaxIncluded()); break;
      case Step::kDiscount: step = FromHeader(header_.AskDiscountPercent()); break;
      case Step::kRate: step = AskExchangeRate(); break;
      case Step::kVatTable: step = AskVatTable(); break;
      case Step::kCurrency: step = AskCurrency(); break;
      case Step::kCustomsDocument: step = AskCustomsDocument(); break;
      case Step::kImportDate: step = AskImportDate(); break;
      case Step::kCustomsOffice: step = AskCustomsOffice(); break;
      case Step::kLeave: return HeaderEnd::kLeave;
      case Step::kLines:
        // import_ outlives the document: copying it here, rather than editing doc_.import
        // directly, lets the next document offer the same customs data again.
        doc_.import = import_;
        return HeaderEnd::kLines;
    }
  }
}

// kRate is handed over as the step after header_'s own prompts: Enter at the discount leads to the
// exchange rate.
CaptureProgram::Step CaptureProgram::FromHeader(HeaderStep step) { return ProgramStep(step, Step::kRate); }

CaptureProgram::Step CaptureProgram::AskWarehouse() {
  CaptureHeader& h = doc_.header;
  // Table and currency start afresh with each pass through this prompt: ' ' means no table chosen,
  // so that field opens empty, while 'P' is offered as it stands. The customs data in import_ is
  // left alone.
  if (build_.asks_import_data) {
    h.vat_table = ' ';
    h.currency = 'P';
    h.currency_word.clear();
  }
  // Without this, a build that offers the document's own rate would offer the previous document's
  // rate.
  if (build_.rate_offered == RateOffered::kDocumentRate) h.exchange_rate = 0;
  doc_.registered_number = 0;
  lines_kept_ = false;
  return FromHeader(header_.AskWarehouse());
}

CaptureProgram::Step CaptureProgram::AskSupplier() {
  CaptureHeader& h = doc_.header;
  ShowFieldHelp(ws(), " Número de proveedor.  F1=alta  F8=consulta. "_cp);
  std::string text = IsBlankText(h.supplier_text) ? std::string() : h.supplier_text;
  const EditResult r = Edit(10, 14, 4, text, kEditKindTrim);
  if (r.key == kEsc || r.key == kUp) {
    // The edit worked on a local copy, so the cell is redrawn from the stored text and whatever
    // was typed is dropped.
    Print(kMessage, 10, 14, PadRight(h.supplier_text, 4));
    return Step::kInvoiceDate;
  }
  // The maintenance program draws over the form, hence the save and restore around it. Nothing is
  // taken over from it; the prompt is simply asked again.
  if (r.key == kF1) {
    SaveScreenBuffer(*this);
    ws().StartChild(kSupplierMaintenancePath);
    RestoreScreenBuffer(*this);
    return Step::kSupplier;
  }
  double number = 0;
  if (r.key == kF8) {
    std::optional<int> picked = SearchSupplier();
    if (!picked) return Step::kSupplier;
    number = *picked;
    text = std::to_string(*picked);
  } else {
    number = NumericValue(text);
  }
  // Stored before the checks, so a refused entry is offered again for correction.
  h.supplier_text = text;
  // The range is checked before the record is read. With a capacity of 20, number 21 is refused as
  // invalid even if the file holds such a record.
  if (number < 1 || number > header_.supplier_capacity()) {
    ShowErrorInvalid(ws());
    return Step::kSupplier;
  }
  const int n = static_cast<int>(std::lround(number));
  const SupplierRecord supplier = ReadSupplier(*this, n);
  if (!supplier.InUse()) {
    ShowErrorNotFound(ws());
    return Step::kSupplier;
  }
  // Number and name change only once the record is known to be in use; a refusal above leaves the
  // former ones in place.
  h.supplier_number = n;
  h.supplier_name = supplier.name.str();
  Print(kMessage, 10, 14, FormatMask("####", n));
  Print(kFace, 10, 20, h.supplier_name);
  return Step::kSpecialTax;
}

// Question and answer travel through record 1 of a small file: it is written, the search program
// runs and overwrites it, and it is read back. Gives nullopt when nothing was picked.
std::optional<int> CaptureProgram::SearchSupplier() {
  SaveScreenBuffer(*this);
  SupplierLookupParams params{};
  params.row.set(10);
  params.col.set(20);  // the supplier name cell
  params.index_mode.set(kRebuildNameIndex);
  params.chosen_supplier.set(0);
  // Cleared beforehand, so a search that never runs or leaves without a choice reads back as not
  // picked.
  params.chosen_flag.set(0);
  channels().Open(kSupplierLookupChannel, kSupplierLookupFileName, sizeof params).Put(1, params);
  // Closed before the child starts, as the child opens the same file on the same channel.
  channels().Close(kSupplierLookupChannel);
  ws().StartChild(kSupplierSearchPath);
  params = channels()
               .Open(kSupplierLookupChannel, kSupplierLookupFileName, sizeof params)
               .Get<SupplierLookupParams>(1);
  channels().Close(kSupplierLookupChannel);
  RestoreScreenBuffer(*this);
  if (params.chosen_flag.get() != kSupplierPicked) return std::nullopt;
  return params.chosen_supplier.get();
}

CaptureProgram::Step CaptureProgram::AskExchangeRate() {
  CaptureHeader& h = doc_.header;
  ShowFieldHelp(ws(), build_.rate_help);
  const double offered = build_.rate_offered == RateOffered::kDocumentRate ? h.exchange_rate : header_.company_rate();
  // The offer is rounded to cents, and accepting it stores the rounded value: a company rate of
  // 12.3456 is offered as 12.35, and 2.50 then converts to 30.88.
  std::string text = CentsFieldText(offered);
  const EditResult r = Edit(16, 14, 7, text, kEditKindTrim);
  if (r.key == kEsc || r.key == kUp) return Step::kDiscount;
  const double rate = NumericValue(text);
  // 9999.99 is the largest value that the seven-character field and the mask below can show.
  if (rate > 9999.99) {
    ShowErrorInvalid(ws());
    return Step::kRate;
  }
  h.exchange_rate = rate;
  Print(kMessage, 16, 14, FormatMask("####.##", rate));
  // Builds without import data end their header here.
  return build_.asks_import_data ? Step::kVatTable : Step::kLines;
}

// --- The import data of K01COM ---------------------------------------------------

void CaptureProgram::ShowIvaTableBox() {
  // The matching restore is in AskVatTable, after the edit, so the box stays up while the operator
  // types.
  SaveScreenBuffer(*this);
  Print(kFace, 12, 66, "┌─────────┐"_cp);
  for (int k = 1; k <= 3; ++k) {
    Print(kFace, 12 + k, 66,
          std::string("│"_cp) + std::to_string(k) + " " +
              FormatMask("###.##%", start_vat_rates_[static_cast<std::size_t>(k - 1)]));
  }
  Print(kFace, 16, 66, "└"_cp);
  for (int row = 13; row <= 15; ++row) Print(kShadow, row, 76, "│"_cp);
  Print(kShadow, 16, 67, "─────────┘"_cp);
}

CaptureProgram::Step CaptureProgram::AskVatTable() {
  CaptureHeader& h = doc_.header;
  ShowFieldHelp(ws(), " Tabla de iva.  Enter=1. ");
  std::string text = h.vat_table == ' ' ? std::string() : std::string(1, h.vat_table);
  ShowIvaTableBox();
  const EditResult r = Edit(12, 64, 1, text, kEditKindTrim);
  // Restored before the key is looked at, so every way out removes the box. It must also precede
  // the prints below, since the rate goes to row 12, column 66, where the box had its corner.
  RestoreScreenBuffer(*this);
  if (r.key == kEsc || r.key == kUp) return Step::kRate;
  if (text.empty()) text = "1";
  if (text != "1" && text != "2" && text != "3") {
    ShowErrorInvalid(ws());
    return Step::kVatTable;
  }
  // Typing 3 with a third rate of 5 stores '3' and 5.00, and the form shows "3  5.00%".
  h.vat_table = text[0];
  h.vat_table_rate = VatRateOfTable(h.vat_table);
  Print(kMessage, 12, 64, text);
  Print(kFace, 12, 66, FormatMask("##.##%", h.vat_table_rate));
  return Step::kCurrency;
}

CaptureProgram::Step CaptureProgram::AskCurrency() {
  CaptureHeader& h = doc_.header;
  ShowFieldHelp(ws(), " P o D.  Compra en Pesos o Dolares.  Enter=P. ");
  std::string text = h.currency == ' ' ? std::string() : std::string(1, h.currency);
  const EditResult r = Edit(14, 64, 1, text, kEditKindTrim);
  if (r.key == kEsc || r.key == kUp) return Step::kVatTable;
  if (text.empty()) text = "P";
  if (text == "P") {
    // Padded to the length of DOLARES, so that changing from dollars to pesos leaves no letters
    // behind on the form.
    h.currency_word = "PESOS  ";
  } else if (text == "D") {
    h.currency_word = "DOLARES";
  } else {
    ShowErrorInvalid(ws());
    return Step::kCurrency;
  }
  h.currency = text[0];
  Print(kMessage, 14, 64, text);
  Print(kFace, 14, 66, h.currency_word);
  return Step::kCustomsDocument;
}

CaptureProgram::Step CaptureProgram::AskCustomsDocument() {
  ShowFieldHelp(ws(), " Pedimento de importación."_cp);
  std::string text = IsBlankText(import_.customs_document) ? std::string() : import_.customs_document;
  const EditResult r = Edit(16, 64, 12, text, kEditKindTrim);
  if (r.key == kEsc || r.key == kUp) return Step::kCurrency;
  // An emptied field keeps the former value, so Enter alone never erases it. Text is padded to the
  // full 12 characters.
  if (!text.empty()) import_.customs_document = PadRight(text, 12);
  Print(kMessage, 16, 64, PadRight(import_.customs_document, 12));
  return Step::kImportDate;
}

CaptureProgram::Step CaptureProgram::AskImportDate() {
  ShowFieldHelp(ws(), " Fecha de importación.  aammdd  aa=año  mm=mes  dd=dia. "_cp);
  std::string text = IsBlankText(import_.import_date) ? std::string() : import_.import_date;
  const EditResult r = Edit(18, 64, 6, text, kEditKindTrim);
  if (r.key == kEsc || r.key == kUp) return Step::kCustomsDocument;
  if (!text.empty()) import_.import_date = PadRight(text, 6);
  // The invoice date serves only when nothing was typed and no earlier date is held.
  if (IsBlankText(import_.import_date)) import_.import_date = doc_.header.invoice_date;
  // The date is already in import_ at this point, so a refused one such as 240399 is offered again
  // for correction.
  if (ValidateDate(import_.import_date).err_flag) {
    ShowErrorInvalid(ws());
    return Step::kImportDate;
  }
  const std::string& date = import_.import_date;
  Print(kMessage, 18, 64, date);
  Print(kFace, 18, 71, DayMonthYearText(date, ""));
  return Step::kCustomsOffice;
}

CaptureProgram::Step CaptureProgram::AskCustomsOffice() {
  ShowFieldHelp(ws(), " Aduana de importación."_cp);
  std::string text = IsBlankText(import_.customs_office) ? std::string() : import_.customs_office;
  const EditResult r = Edit(20, 64, 15, text, kEditKindKeepBlank);
  if (r.key == kEsc || r.key == kUp) return Step::kImportDate;
  // As with the customs document, an empty answer keeps the office already held, here padded to 15
  // characters.
  if (!text.empty()) import_.customs_office = PadRight(text, 15);
  Print(kMessage, 20, 64, PadRight(import_.customs_office, 15));
  return Step::kLines;
}

}  // namespace compras
