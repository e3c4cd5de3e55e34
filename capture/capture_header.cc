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
namespace {

constexpr std::string_view kGeneralWarehouse = "GENERAL             ";

}  // namespace

CaptureProgram::HeaderEnd CaptureProgram::AskHeader(bool from_supplier) {
  if (!from_supplier) BlankHeaderCells();
  Step step = from_supplier ? Step::kSupplier : Step::kWarehouse;
  while (true) {
    switch (step) {
      case Step::kRestart:
        BlankHeaderCells();
        step = AskWarehouse();
        break;
      case Step::kWarehouse: step = AskWarehouse(); break;
      case Step::kInvoiceNumber: step = AskInvoiceNumber(); break;
      case Step::kInvoiceDate: step = AskInvoiceDate(); break;
      case Step::kSupplier: step = AskSupplier(); break;
      case Step::kSpecialTax: step = AskSpecialTaxIncluded(); break;
      case Step::kDiscount: step = AskDiscountPercent(); break;
      case Step::kRate: step = AskExchangeRate(); break;
      case Step::kVatTable: step = AskVatTable(); break;
      case Step::kCurrency: step = AskCurrency(); break;
      case Step::kCustomsDocument: step = AskCustomsDocument(); break;
      case Step::kImportDate: step = AskImportDate(); break;
      case Step::kCustomsOffice: step = AskCustomsOffice(); break;
      case Step::kLeave: return HeaderEnd::kLeave;
      case Step::kLines:
        doc_.import = import_;
        return HeaderEnd::kLines;
    }
  }
}

void CaptureProgram::BlankHeaderCells() {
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
  Print(kMessage, 16, 14, std::string(7, ' '));
  if (build_.asks_import_data) {
    Print(kMessage, 12, 64, " ");
    Print(kMessage, 14, 64, " ");
    Print(kMessage, 16, 64, std::string(12, ' '));
    Print(kMessage, 18, 64, std::string(6, ' '));
    Print(kMessage, 20, 64, std::string(15, ' '));
  }
}

CaptureProgram::Step CaptureProgram::AskWarehouse() {
  const CompanyRecord company = ReadCompanyRecord(*this);
  company_rate_ = company.exchange_rate.get();
  if (build_.rate_offered == RateOffered::kCompanyRateZeroAsOne && company_rate_ == 0) company_rate_ = 1;
  const std::string period = company.working_period.str();
  period_year_ = static_cast<int>(NumericValue(period.substr(0, 2)));
  period_month_ = static_cast<int>(NumericValue(period.substr(2, 2)));
  doc_.document_capacity = DocumentCapacity(*this);
  doc_.last_document_number = LastDocumentNumber(*this);
  supplier_capacity_ = company.supplier_capacity.get();

  CaptureHeader& h = doc_.header;
  if (build_.asks_import_data) {
    h.vat_table = ' ';
    h.currency = 'P';
    h.currency_word.clear();
  }
  if (build_.rate_offered == RateOffered::kDocumentRate) h.exchange_rate = 0;

  Print(kFace, 18, 13, FormatMask("#####", doc_.last_document_number));
  Print(kFace, 20, 13, FormatMask("#####", doc_.document_capacity));
  if (doc_.last_document_number + 1 > doc_.document_capacity) {
    ShowErrorNoSpace(ws());
    return Step::kLeave;
  }

  h.invoice_number = std::string(6, ' ');
  h.invoice_date = std::string(6, ' ');
  h.supplier_number = 0;
  h.supplier_name = std::string(30, ' ');
  supplier_text_ = "    ";
  h.special_tax_included = "  ";
  h.discount_percent = 0;
  doc_.registered_number = 0;
  lines_kept_ = false;

  ShowFieldHelp(ws(), " Número de almacen que recibe.  1 a 9.  Enter = almacen 1.  ESC para terminar "_cp);
  SaveScreenBuffer(*this);
  ws().StartChild(kWarehouseListPath);
  std::string text;
  const EditResult r = Edit(6, 14, 1, text, kEditKindTrim);
  RestoreScreenBuffer(*this);
  if (r.key == kEsc || r.key == kUp) return Step::kLeave;

  if (text.empty()) {
    h.warehouse = 1;
    h.warehouse_name = std::string(kGeneralWarehouse);
  } else {
    const double n = NumericValue(text);
    if (n < 1 || n > 9) {
      ShowErrorInvalid(ws());
      return Step::kRestart;
    }
    std::optional<std::string> name =
        ReadWarehouseName(channels()[kDocumentTitleFileChannel], static_cast<int>(n));
    if (!name) {
      ShowErrorNotFound(ws());
      return Step::kRestart;
    }
    h.warehouse = static_cast<int>(n);
    h.warehouse_name = *name;
  }
  Print(kMessage, 6, 14, FormatMask("#", h.warehouse));
  Print(kFace, 6, 16, h.warehouse_name);
  return Step::kInvoiceNumber;
}

CaptureProgram::Step CaptureProgram::AskInvoiceNumber() {
  CaptureHeader& h = doc_.header;
  ShowFieldHelp(ws(), " Número de factura.  ESC para regresar. "_cp);
  std::string text = IsBlankText(h.invoice_number) ? std::string() : h.invoice_number;
  const EditResult r = Edit(8, 14, 6, text, kEditKindTrim);
  if (r.key == kEsc || r.key == kUp) return Step::kRestart;
  if (!text.empty()) h.invoice_number = PadLeft(text, 6);
  Print(kMessage, 8, 14, h.invoice_number);
  if (doc_.last_document_number + 1 > doc_.document_capacity) {
    ShowErrorNoSpace(ws());
    return Step::kInvoiceNumber;
  }
  return Step::kInvoiceDate;
}

CaptureProgram::Step CaptureProgram::AskInvoiceDate() {
  CaptureHeader& h = doc_.header;
  ShowFieldHelp(ws(), " Fecha de la factura.  aammdd  aa=año  mm=mes  dd=dia. "_cp);
  std::string text = IsBlankText(h.invoice_date) ? std::string() : h.invoice_date;
  const EditResult r = Edit(8, 36, 6, text, kEditKindTrim);
  if (r.key == kEsc || r.key == kUp) {
    Print(kMessage, 8, 36, h.invoice_date);
    return Step::kInvoiceNumber;
  }
  if (!text.empty()) h.invoice_date = PadRight(text, 6);
  if (IsBlankText(h.invoice_date)) h.invoice_date = PadRight(sign_on.work_date, 6);

  const int year = static_cast<int>(NumericValue(h.invoice_date.substr(0, 2)));
  const int month = static_cast<int>(NumericValue(h.invoice_date.substr(2, 2)));
  if (year != period_year_ || month != period_month_) {
    ShowErrorOutOfPeriod(ws());
    return Step::kInvoiceDate;
  }
  if (ValidateDate(h.invoice_date).err_flag) {
    ShowErrorInvalid(ws());
    Print(kMessage, 8, 36, "aammdd");
    Print(kFace, 8, 44, std::string(10, ' '));
    return Step::kInvoiceDate;
  }
  Print(kMessage, 8, 36, h.invoice_date);
  Print(kFace, 8, 44, DayMonthYearText(h.invoice_date));
  return Step::kSupplier;
}

CaptureProgram::Step CaptureProgram::AskSupplier() {
  CaptureHeader& h = doc_.header;
  ShowFieldHelp(ws(), " Número de proveedor.  F1=alta  F8=consulta. "_cp);
  std::string text = IsBlankText(supplier_text_) ? std::string() : supplier_text_;
  const EditResult r = Edit(10, 14, 4, text, kEditKindTrim);
  if (r.key == kEsc || r.key == kUp) {
    Print(kMessage, 10, 14, PadRight(supplier_text_, 4));
    return Step::kInvoiceDate;
  }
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
  supplier_text_ = text;
  if (number < 1 || number > supplier_capacity_) {
    ShowErrorInvalid(ws());
    return Step::kSupplier;
  }
  const int n = static_cast<int>(std::lround(number));
  const SupplierRecord supplier = ReadSupplier(*this, n);
  if (!supplier.InUse()) {
    ShowErrorNotFound(ws());
    return Step::kSupplier;
  }
  h.supplier_number = n;
  h.supplier_name = supplier.name.str();
  Print(kMessage, 10, 14, FormatMask("####", n));
  Print(kFace, 10, 20, h.supplier_name);
  return Step::kSpecialTax;
}

std::optional<int> CaptureProgram::SearchSupplier() {
  SaveScreenBuffer(*this);
  SupplierLookupParams params{};
  params.row.set(10);
  params.col.set(20);  // the supplier name cell
  params.index_mode.set(kRebuildNameIndex);
  params.chosen_supplier.set(0);
  params.chosen_flag.set(0);
  channels().Open(kSupplierLookupChannel, kSupplierLookupFileName, sizeof params).Put(1, params);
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

CaptureProgram::Step CaptureProgram::AskSpecialTaxIncluded() {
  CaptureHeader& h = doc_.header;
  ShowFieldHelp(ws(), " El precio incluye IESP ?.  SI o NO.  Enter es SI. ");
  std::string text = IsBlankText(h.special_tax_included) ? std::string() : h.special_tax_included;
  const EditResult r = Edit(12, 14, 2, text, kEditKindKeepBlank);
  if (r.key == kEsc || r.key == kUp) return Step::kSupplier;
  if (text.empty()) text = "SI";
  if (text != "SI" && text != "NO") {
    ShowErrorInvalid(ws());
    return Step::kSpecialTax;
  }
  h.special_tax_included = text;
  Print(kMessage, 12, 14, text);
  return Step::kDiscount;
}

CaptureProgram::Step CaptureProgram::AskDiscountPercent() {
  CaptureHeader& h = doc_.header;
  ShowFieldHelp(ws(), " Porcentaje de descuento en la factura.  Enter es 0. ");
  std::string text = CentsFieldText(h.discount_percent);
  const EditResult r = Edit(14, 14, 6, text, kEditKindTrim);
  if (r.key == kEsc || r.key == kUp) return Step::kSpecialTax;
  const double discount = NumericValue(text);
  if (discount > 999.99) {  // no lower bound: a negative discount raises the costs
    ShowErrorInvalid(ws());
    return Step::kDiscount;
  }
  h.discount_percent = discount;
  Print(kMessage, 14, 14, FormatMask("###.##", discount));
  return Step::kRate;
}

CaptureProgram::Step CaptureProgram::AskExchangeRate() {
  CaptureHeader& h = doc_.header;
  ShowFieldHelp(ws(), build_.rate_help);
  const double offered = build_.rate_offered == RateOffered::kDocumentRate ? h.exchange_rate : company_rate_;
  std::string text = CentsFieldText(offered);
  const EditResult r = Edit(16, 14, 7, text, kEditKindTrim);
  if (r.key == kEsc || r.key == kUp) return Step::kDiscount;
  const double rate = NumericValue(text);
  if (rate > 9999.99) {
    ShowErrorInvalid(ws());
    return Step::kRate;
  }
  h.exchange_rate = rate;
  Print(kMessage, 16, 14, FormatMask("####.##", rate));
  return build_.asks_import_data ? Step::kVatTable : Step::kLines;
}

// --- The import data of K01COM ---------------------------------------------------

void CaptureProgram::ShowIvaTableBox() {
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
  RestoreScreenBuffer(*this);
  if (r.key == kEsc || r.key == kUp) return Step::kRate;
  if (text.empty()) text = "1";
  if (text != "1" && text != "2" && text != "3") {
    ShowErrorInvalid(ws());
    return Step::kVatTable;
  }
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
  if (IsBlankText(import_.import_date)) import_.import_date = doc_.header.invoice_date;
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
  if (!text.empty()) import_.customs_office = PadRight(text, 15);
  Print(kMessage, 20, 64, PadRight(import_.customs_office, 15));
  return Step::kLines;
}

}  // namespace compras
