// Start-up, the order form and the order header.
#include "documents/order_program.h"

#include <cmath>
#include <optional>
#include <string>

#include "capture/form_painters.h"
#include "capture/capture_text.h"
#include "capture/form_cells.h"
#include "common/colors.h"
#include "common/data_files.h"
#include "common/error_handler.h"
#include "common/file_set.h"
#include "common/masks.h"
#include "common/messages.h"
#include "common/numeric_value.h"
#include "common/program_password.h"
#include "common/records/supplier_record.h"
#include "common/screen_frame.h"
#include "common/start_up.h"
#include "common/supplier_save.h"
#include "common/supplier_search.h"
#include "documents/order_folio.h"
#include "documents/records/order_folio.h"
#include "platform/cp437.h"

namespace compras {
namespace {

// The order form's header: the capture's cells, with the reference answer's
// two cells at 16,14 where the capture has the exchange rate.
constexpr HeaderForm kOrderHeaderForm{
    .company_rate_zero_as_one = true, .keeps_tax_and_discount = true, .row16_cells = 2};

constexpr std::string_view kSupplierNameHelp = " Nombre del proveedor.  Enter no modifica. ";

}  // namespace

// The order's lines are typed as in the pesos capture.
OrderProgram::OrderProgram(Workstation& ws)
    : SystemProgram(ws), header_(*this, doc_, kOrderHeaderForm), lines_(*this, kCaptureK00, doc_) {}

void OrderProgram::Run() {
  RunWithErrorHandler(*this, [this] {
    StartOrders();
    OrderCycle();
    channels().CloseAll();
  });
}

void OrderProgram::StartOrders() {
  StartUp(*this, StartUpOptions::Ordinary(program_number::kOrdcom));
  // Opened by the start-up, not used by the orders.
  for (int channel : {kDataFile1Channel, kDataFile3Channel, kDataFile5Channel, kDataFile12Channel}) {
    channels().Close(channel);
  }
  OpenSpecialTaxRateFile(*this);
  channels().Open(kOrderFolioChannel, kOrderFolioFileName, sizeof(OrderFolio));
  OpenItemFile(*this);
  OpenKardexFile(*this);
  OpenTitleFile19(*this);
  StartLineEntry();
}

void OrderProgram::OrderCycle() {
  while (true) {
    DrawOrderForm();
    if (AskOrderHeader() == HeaderEnd::kLeave) return;
    LinesAndTotals();
  }
}

void OrderProgram::DrawOrderForm() {
  PaintBackground(ws());
  system_title = "SISTEMA DE COMPRAS";
  option_title = "Pedidos";
  DrawHeader(*this);
  Print(kShadow, 6, 2, "Almacen");
  Print(kShadow, 8, 2, "Factura    ");
  Print(kShadow, 8, 29, "Fecha ");
  Print(kShadow, 10, 2, "Proveedor  ");
  Print(kShadow, 12, 2, "Iesp       ");
  Print(kShadow, 14, 2, "Descuento  ");
  Print(kShadow, 16, 2, "Ref prov   ");
  DrawDocumentCountersBox(screen());
}

// --- The header ------------------------------------------------------------------

OrderProgram::HeaderEnd OrderProgram::AskOrderHeader() {
  header_.BlankHeaderCells();
  Step step = Step::kWarehouse;
  while (true) {
    switch (step) {
      case Step::kRestart:
        header_.BlankHeaderCells();
        step = AskWarehouse();
        break;
      case Step::kWarehouse: step = AskWarehouse(); break;
      case Step::kInvoiceNumber: step = FromHeader(header_.AskInvoiceNumber()); break;
      case Step::kInvoiceDate: step = FromHeader(header_.AskInvoiceDate()); break;
      case Step::kSupplier: step = AskSupplier(); break;
      case Step::kSpecialTax: step = FromHeader(header_.AskSpecialTaxIncluded()); break;
      case Step::kDiscount: step = FromHeader(header_.AskDiscountPercent()); break;
      case Step::kReference: step = AskSupplierReference(); break;
      case Step::kContinue: step = AskToContinue(); break;
      case Step::kLeave: return HeaderEnd::kLeave;
      case Step::kLines: return HeaderEnd::kLines;
    }
  }
}

OrderProgram::Step OrderProgram::FromHeader(HeaderStep step) { return ProgramStep(step, Step::kReference); }

OrderProgram::Step OrderProgram::AskWarehouse() {
  use_reference_ = "NO";
  const Step step = FromHeader(header_.AskWarehouse());
  if (step != Step::kInvoiceNumber) return step;
  // Every warehouse accepted draws a number, whether or not the order is
  // printed: a number drawn stays used.
  drawn_number_ = DrawOrderNumber(channels()[kOrderFolioChannel]);
  doc_.header.invoice_number = PadLeft(std::to_string(drawn_number_), 6);
  Print(kMessage, 8, 14, doc_.header.invoice_number);
  return step;
}

OrderProgram::Step OrderProgram::AskSupplier() {
  CaptureHeader& h = doc_.header;
  ShowFieldHelp(ws(), " Número de proveedor.  F8 para consulta. "_cp);
  std::string text = IsBlankText(h.supplier_text) ? std::string() : h.supplier_text;
  const EditResult r = Edit(10, 14, 4, text, kEditKindTrim);
  if (r.key == kEsc || r.key == kUp) {
    Print(kMessage, 10, 14, PadRight(h.supplier_text, 4));
    return Step::kInvoiceDate;
  }
  double number = 0;
  if (r.key == kF8) {
    const SupplierPick pick = SearchSupplierByName(*this, {10, 20}, header_.supplier_capacity());
    channels().Close(kSupplierNameIndex.channel);
    if (!pick.picked) return Step::kSupplier;
    number = pick.supplier();
    text = std::to_string(pick.supplier());
  } else {
    number = NumericValue(text);
  }
  h.supplier_text = text;
  if (number < 1 || number > header_.supplier_capacity()) {
    ShowErrorInvalid(ws());
    return Step::kSupplier;
  }
  const int n = static_cast<int>(std::lround(number));
  const SupplierRecord supplier = ReadSupplier(*this, n);
  Print(kMessage, 10, 14, FormatMask("####", n));
  Print(kFace, 10, 20, supplier.name.view());
  return supplier.InUse() ? EditSupplierName(n, supplier.name.str()) : AskNewSupplierName(n);
}

OrderProgram::Step OrderProgram::AskNewSupplierName(int n) {
  while (true) {
    ShowFieldHelp(ws(), kSupplierNameHelp);
    std::string text;
    const EditResult r = Edit(10, 20, 30, text, kEditKindKeepBlank);
    if (r.key == kEsc || r.key == kUp || text.empty()) return Step::kSupplier;
    const std::string name = PadRight(text, 30);
    if (IsBlankText(name)) {
      ShowErrorInvalid(ws());
      continue;
    }
    if (!SaveSupplier(*this, n, name, SupplierSave::kNew)) return Step::kSupplier;
    doc_.header.supplier_number = n;
    doc_.header.supplier_name = name;
    Print(kFace, 10, 20, name);
    return Step::kSpecialTax;
  }
}

OrderProgram::Step OrderProgram::EditSupplierName(int n, const std::string& stored) {
  while (true) {
    ShowFieldHelp(ws(), kSupplierNameHelp);
    std::string text = stored;
    const EditResult r = Edit(10, 20, 30, text, kEditKindKeepBlank);
    if (r.key == kEsc || r.key == kUp) {
      Print(kFace, 10, 20, stored);
      return Step::kSupplier;
    }
    const std::string name = PadRight(text, 30);
    if (IsBlankText(name)) {
      ShowErrorInvalid(ws());
      continue;
    }
    // Written back even when unchanged.
    if (!SaveSupplier(*this, n, name, SupplierSave::kRename)) return Step::kSupplier;
    doc_.header.supplier_number = n;
    doc_.header.supplier_name = name;
    Print(kFace, 10, 20, name);
    return Step::kSpecialTax;
  }
}

OrderProgram::Step OrderProgram::AskSupplierReference() {
  ShowFieldHelp(ws(), " Utilizar referencia del proveedor como clave?.  SI o NO.  Enter=NO. ");
  std::string text = use_reference_;
  const EditResult r = Edit(16, 14, 2, text, kEditKindKeepBlank);
  if (r.key == kEsc || r.key == kUp) return Step::kDiscount;
  if (text.empty()) text = "NO";
  if (text != "SI" && text != "NO") {
    ShowErrorInvalid(ws());
    return Step::kReference;
  }
  use_reference_ = text;
  Print(kMessage, 16, 14, text);
  return Step::kContinue;
}

OrderProgram::Step OrderProgram::AskToContinue() {
  const Key key = AskContinueCancelBack(ws());
  if (key == kEsc) return Step::kReference;
  if (key == 'C' || key == 'c') return Step::kRestart;
  return Step::kLines;
}

// --- Small screen helpers ------------------------------------------------------

void OrderProgram::Print(std::uint8_t attr, int row, int col, std::string_view text) {
  PrintCell(screen(), attr, row, col, text);
}

EditResult OrderProgram::Edit(int row, int col, int len, std::string& text, int kind) {
  return EditCell(ws(), row, col, len, text, kind);
}

}  // namespace compras
