/*
 * Asks the opening fields of a document header, prints each accepted value and answers with the
 * HeaderStep the calling program should run next. AskWarehouse has to come first: it loads the
 * working period that AskInvoiceDate checks against and the document counters that
 * AskInvoiceNumber checks, and it blanks the header values. The later prompts offer whatever
 * doc_.header already holds, so a field visited again shows its earlier value. Rejected input
 * repeats the same prompt, except at the warehouse, where it restarts the whole header.
 */
#include "capture/header_prompts.h"

#include <optional>
#include <string>

#include "capture/capture_text.h"
#include "capture/form_cells.h"
#include "common/colors.h"
#include "common/data_files.h"
#include "common/date_text.h"
#include "common/dates.h"
#include "common/file_set.h"
#include "common/masks.h"
#include "common/messages.h"
#include "common/numeric_value.h"
#include "common/records/company_record.h"
#include "common/screen_save.h"
#include "common/suite_programs.h"
#include "platform/cp437.h"

namespace compras {
namespace {

// Padded with spaces to the width of the name cells at 6,16, so printing it overwrites a longer
// name left there.
constexpr std::string_view kGeneralWarehouse = "GENERAL             ";

}  // namespace

void HeaderPrompts::Print(std::uint8_t attr, int row, int col, std::string_view text) {
  PrintCell(program_.screen(), attr, row, col, text);
}

// Touches the screen only; the values in doc_.header are cleared separately in AskWarehouse. The
// rows and columns must stay in step with the cells the prompts below edit and print.
void HeaderPrompts::BlankHeaderCells() {
  Print(kMessage, 6, 14, " ");
  Print(kFace, 6, 16, std::string(20, ' '));
  Print(kMessage, 8, 14, std::string(6, ' '));
  Print(kMessage, 8, 36, "aammdd");
  Print(kFace, 8, 44, std::string(10, ' '));
  Print(kMessage, 10, 14, std::string(4, ' '));
  Print(kFace, 10, 20, std::string(40, ' '));
  Print(kMessage, 12, 14, std::string(2, ' '));
  Print(kMessage, 14, 14, std::string(6, ' '));
  Print(kFace, 14, 20, "%");
  Print(kMessage, 16, 14, std::string(static_cast<std::size_t>(form_.row16_cells), ' '));
  if (form_.import_cells) {
    Print(kMessage, 12, 64, " ");
    Print(kMessage, 14, 64, " ");
    Print(kMessage, 16, 64, std::string(12, ' '));
    Print(kMessage, 18, 64, std::string(6, ' '));
    Print(kMessage, 20, 64, std::string(15, ' '));
  }
}

HeaderStep HeaderPrompts::AskWarehouse() {
  const CompanyRecord company = ReadCompanyRecord(program_);
  company_rate_ = company.exchange_rate.get();
  // Only the copy held here changes, not the company record. A stored 0 would turn every amount
  // multiplied by the rate into 0.
  if (form_.company_rate_zero_as_one && company_rate_ == 0) company_rate_ = 1;
  const std::string period = company.working_period.str();
  // The period holds the year in its first two characters and the month in the next two: "2403"
  // gives year 24 and month 3.
  period_year_ = static_cast<int>(NumericValue(period.substr(0, 2)));
  period_month_ = static_cast<int>(NumericValue(period.substr(2, 2)));
  doc_.document_capacity = DocumentCapacity(program_);
  doc_.last_document_number = LastDocumentNumber(program_);
  supplier_capacity_ = company.supplier_capacity.get();

  Print(kFace, 18, 13, FormatMask("#####", doc_.last_document_number));
  Print(kFace, 20, 13, FormatMask("#####", doc_.document_capacity));
  // The next document would take the last number plus one. With a capacity of 500, a last number
  // of 499 still passes (500), while 500 gives 501 and the user is sent out before typing
  // anything.
  if (doc_.last_document_number + 1 > doc_.document_capacity) {
    ShowErrorNoSpace(program_.ws());
    return HeaderStep::kLeave;
  }

  CaptureHeader& h = doc_.header;
  h.invoice_number = std::string(6, ' ');
  h.invoice_date = std::string(6, ' ');
  h.supplier_number = 0;
  h.supplier_name = std::string(30, ' ');
  h.supplier_text = "    ";
  if (!form_.keeps_tax_and_discount) {
    h.special_tax_included = "  ";
    h.discount_percent = 0;
  }

  ShowFieldHelp(program_.ws(), " Número de almacen que recibe.  1 a 9.  Enter = almacen 1.  ESC para terminar "_cp);
  // The screen is saved before the list program starts and restored only after the number is read.
  // Restoring also undoes what was typed in the cell, which is why the accepted number is printed
  // again at the end.
  SaveScreenBuffer(program_);
  program_.ws().StartChild(kWarehouseListPath);
  std::string text;
  const EditResult r = EditCell(program_.ws(), 6, 14, 1, text, kEditKindTrim);
  RestoreScreenBuffer(program_);
  if (r.key == kEsc || r.key == kUp) return HeaderStep::kLeave;

  // Enter alone takes warehouse 1 with the fixed name, without reading the titles file; a typed 1
  // goes through the file like the other numbers.
  if (text.empty()) {
    h.warehouse = 1;
    h.warehouse_name = std::string(kGeneralWarehouse);
  } else {
    const double n = NumericValue(text);
    if (n < 1 || n > 9) {
      ShowErrorInvalid(program_.ws());
      return HeaderStep::kRestart;
    }
    std::optional<std::string> name =
        ReadWarehouseName(program_.channels()[kDocumentTitleFileChannel], static_cast<int>(n));
    if (!name) {
      ShowErrorNotFound(program_.ws());
      return HeaderStep::kRestart;
    }
    h.warehouse = static_cast<int>(n);
    h.warehouse_name = *name;
  }
  Print(kMessage, 6, 14, FormatMask("#", h.warehouse));
  Print(kFace, 6, 16, h.warehouse_name);
  return HeaderStep::kInvoiceNumber;
}

HeaderStep HeaderPrompts::AskInvoiceNumber() {
  CaptureHeader& h = doc_.header;
  ShowFieldHelp(program_.ws(), " Número de factura.  ESC para regresar. "_cp);
  std::string text = IsBlankText(h.invoice_number) ? std::string() : h.invoice_number;
  const EditResult r = EditCell(program_.ws(), 8, 14, 6, text, kEditKindTrim);
  if (r.key == kEsc || r.key == kUp) return HeaderStep::kRestart;
  // Right-aligned in six characters: "123" is stored as three spaces and "123". An empty answer
  // leaves the stored number as it was, blank included.
  if (!text.empty()) h.invoice_number = PadLeft(text, 6);
  Print(kMessage, 8, 14, h.invoice_number);
  if (doc_.last_document_number + 1 > doc_.document_capacity) {
    ShowErrorNoSpace(program_.ws());
    return HeaderStep::kInvoiceNumber;
  }
  return HeaderStep::kInvoiceDate;
}

HeaderStep HeaderPrompts::AskInvoiceDate() {
  CaptureHeader& h = doc_.header;
  ShowFieldHelp(program_.ws(), " Fecha de la factura.  aammdd  aa=año  mm=mes  dd=dia. "_cp);
  std::string text = IsBlankText(h.invoice_date) ? std::string() : h.invoice_date;
  const EditResult r = EditCell(program_.ws(), 8, 36, 6, text, kEditKindTrim);
  if (r.key == kEsc || r.key == kUp) {
    // Puts the stored date back over whatever was typed; if there is none yet, six spaces replace
    // the aammdd hint.
    Print(kMessage, 8, 36, h.invoice_date);
    return HeaderStep::kInvoiceNumber;
  }
  // Padding to six characters keeps the substr calls below within the string when fewer digits are
  // typed. The date is stored before it is checked, so a rejected one is offered again for
  // correction.
  if (!text.empty()) h.invoice_date = PadRight(text, 6);
  if (IsBlankText(h.invoice_date)) h.invoice_date = PadRight(program_.sign_on.work_date, 6);

  const int year = static_cast<int>(NumericValue(h.invoice_date.substr(0, 2)));
  const int month = static_cast<int>(NumericValue(h.invoice_date.substr(2, 2)));
  // Only year and month are compared here: in period 2403 the date 240315 passes and 240401 does
  // not. The day is left to ValidateDate.
  if (year != period_year_ || month != period_month_) {
    ShowErrorOutOfPeriod(program_.ws());
    return HeaderStep::kInvoiceDate;
  }
  if (ValidateDate(h.invoice_date).err_flag) {
    ShowErrorInvalid(program_.ws());
    Print(kMessage, 8, 36, "aammdd");
    Print(kFace, 8, 44, std::string(10, ' '));
    return HeaderStep::kInvoiceDate;
  }
  Print(kMessage, 8, 36, h.invoice_date);
  Print(kFace, 8, 44, DayMonthYearText(h.invoice_date));
  return HeaderStep::kSupplier;
}

HeaderStep HeaderPrompts::AskSpecialTaxIncluded() {
  CaptureHeader& h = doc_.header;
  ShowFieldHelp(program_.ws(), " El precio incluye IESP ?.  SI o NO.  Enter es SI. ");
  std::string text = IsBlankText(h.special_tax_included) ? std::string() : h.special_tax_included;
  const EditResult r = EditCell(program_.ws(), 12, 14, 2, text, kEditKindKeepBlank);
  if (r.key == kEsc || r.key == kUp) return HeaderStep::kSupplier;
  if (text.empty()) text = "SI";
  // The answer must match exactly, because the unit cost prompt compares the stored text with "NO"
  // to decide whether to add the special tax.
  if (text != "SI" && text != "NO") {
    ShowErrorInvalid(program_.ws());
    return HeaderStep::kSpecialTax;
  }
  h.special_tax_included = text;
  Print(kMessage, 12, 14, text);
  return HeaderStep::kDiscount;
}

HeaderStep HeaderPrompts::AskDiscountPercent() {
  CaptureHeader& h = doc_.header;
  ShowFieldHelp(program_.ws(), " Porcentaje de descuento en la factura.  Enter es 0. ");
  std::string text = CentsFieldText(h.discount_percent);
  const EditResult r = EditCell(program_.ws(), 14, 14, 6, text, kEditKindTrim);
  if (r.key == kEsc || r.key == kUp) return HeaderStep::kSpecialTax;
  const double discount = NumericValue(text);
  if (discount > 999.99) {  // no lower bound: a negative discount raises the costs
    ShowErrorInvalid(program_.ws());
    return HeaderStep::kDiscount;
  }
  // Kept as a percentage and applied to typed costs as 1 - discount / 100: 10 multiplies a cost by
  // 0.90, and -5 by 1.05.
  h.discount_percent = discount;
  Print(kMessage, 14, 14, FormatMask("###.##", discount));
  return HeaderStep::kAfterDiscount;
}

}  // namespace compras
