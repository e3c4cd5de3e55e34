// The reprint and the document query, in the order of their screens:
// start-up, the selection screen, the record prompt and its checks, the
// document screen, the line list and what ends it.
#include "documents/document_show.h"

#include <cmath>
#include <string>

#include "capture/form_painters.h"
#include "capture/lines_screen.h"
#include "common/colors.h"
#include "common/data_files.h"
#include "common/error_handler.h"
#include "common/line_editor.h"
#include "common/masks.h"
#include "common/messages.h"
#include "common/numeric_value.h"
#include "common/records/company_record.h"
#include "common/screen_frame.h"
#include "common/start_up.h"
#include "documents/document_print.h"
#include "platform/cp437.h"

namespace compras {
namespace {

// The blanks of the record field blink on the face colour.
constexpr std::uint8_t kRecordFieldBlank = Attr(16, 7);

}  // namespace

// The counters are read before the first drawing because the selection screen prints them. Leaving
// the record prompt is the normal way to the final CloseAll.
void DocumentShowProgram::Run() {
  RunWithErrorHandler(*this, [this] {
    StartUp(*this, StartUpOptions::Ordinary(build_.program_number));
    OpenItemFile(*this);
    OpenKardexFile(*this);
    OpenTitleFile19(*this);
    ReadCounters();
    DrawDocumentSelectionScreen();
    SelectDocumentToShow();
    channels().CloseAll();
  });
}

// The company record and the document counters, read at start and again at
// every pass of the record prompt.
void DocumentShowProgram::ReadCounters() {
  supplier_capacity_ = ReadCompanyRecord(*this).supplier_capacity.get();
  capacity_ = DocumentCapacity(*this);
  last_document_ = LastDocumentNumber(*this);
}

// --- The selection screen ---------------------------------------------------------

void DocumentShowProgram::DrawDocumentSelectionScreen() {
  PaintBackground(ws());
  system_title = "SISTEMA DE COMPRAS";
  option_title = std::string(build_.option_title);
  DrawHeader(*this);
  DrawDocumentCountersBox(screen());
  // These are the counts of the latest ReadCounters. The prompt reads them again at a new pass
  // without repainting this box, so the screen can trail the values used for checking.
  Print(kFace, 18, 13, FormatMask("#####", last_document_));
  Print(kFace, 20, 13, FormatMask("#####", capacity_));
  ShowRecordLabel("Registro");
}

// Both labels passed here fill eight cells, "Factura " with a trailing blank, so each fully covers
// the other.
void DocumentShowProgram::ShowRecordLabel(std::string_view label) { Print(kShadow, 7, 2, label); }

void DocumentShowProgram::SelectDocumentToShow() {
  // False only after an invoice search that picked nothing. The next pass then neither blanks the
  // record field nor reads the counters again, and the label stays "Factura ".
  bool new_pass = true;
  while (true) {
    if (new_pass) {
      Print(kRecordFieldBlank, 7, 11, std::string(6, ' '));
      ReadCounters();
    }
    new_pass = true;
    ShowFieldHelp(ws(), " Número de registro.  F8=consulta por factura.  ESC=terminar "_cp);
    std::string text;
    screen().SetAttr(kInput);
    const EditResult r = LineEditor(ws(), 11, 7, 6, text, kEditKindTrim);
    screen().SetAttr(kNormal);
    // Converted before the key is looked at: F8 replaces the value with the picked number, and Esc
    // or Up drops it.
    double number = NumericValue(text);
    if (r.key == kF8) {
      ShowRecordLabel("Factura ");
      const InvoicePick pick =
          SearchDocumentByInvoice(*this, invoice_search_, {7, 11}, last_document_, supplier_capacity_);
      // Closed before the result is tested, so the index channel is released with or without a
      // pick.
      channels().Close(kInvoiceSearchIndex.channel);
      if (!pick.picked) {
        new_pass = false;
        continue;
      }
      number = pick.number();
    } else if (r.key == kEsc || r.key == kUp) {
      channels().Close(kItemFileChannel);
      return;
    }
    // A refusal leaves the selection screen standing, so only a document that was shown, and so
    // painted over it, calls for a redraw.
    if (ShowDocumentNumbered(number)) DrawDocumentSelectionScreen();
  }
}

bool DocumentShowProgram::ShowDocumentNumbered(double number) {
  // Every refusal: its message, then the record label back at 7,2 (also
  // after F8, whose label it replaces).
  auto refuse = [this](Key (*message)(Workstation&)) {
    message(ws());
    ShowRecordLabel("Registro");
    return false;
  };
  // Written as a negated range so that a NaN is refused too. The range is tested before rounding:
  // with 10 documents, 0.6 and 10.2 are refused, while 9.5 passes and becomes 10. Rounding cannot
  // leave the range, since both limits are whole numbers.
  if (!(number >= 1 && number <= last_document_)) return refuse(ShowErrorInvalid);
  const int n = static_cast<int>(std::lround(number));
  const PurchaseDocument record =
      channels()[kPurchaseDocumentFileChannel].Get<PurchaseDocument>(static_cast<std::uint64_t>(n));
  if (record.IsFreeSlot()) return refuse(ShowErrorNotFound);
  // The view is replaced before the remaining checks because the last one needs its reprint_kind.
  // After a refusal below, view_ therefore holds the refused document, and it must not be taken
  // for the last one shown.
  view_ = ReadDocumentView(*this, n, record, supplier_capacity_, DocumentYear::kFourDigits);
  if (!record.IsRegistered()) return refuse(ShowErrorInvoiceDeleted);
  if (record.IsCancelled()) return refuse(ShowErrorInvoiceCancelled);
  if (view_.reprint_kind.empty()) return refuse(ShowErrorNotAPurchase);

  ShowDocumentScreen();
  ShowDocumentLines();
  if (build_.offers_printout) {
    AskPrintOrCancel();
  } else {
    Print(kFace, 21, 2, FormatMask("TC:####.####", view_.exchange_rate));
    AskToContinue();
  }
  return true;
}

// --- The document screen ------------------------------------------------------------

void DocumentShowProgram::ShowDocumentScreen() {
  PaintBackground(ws());
  system_title = "SISTEMA DE INVENTARIOS";
  option_title = "Entradas";
  DrawHeader(*this);
  Print(kFace, 2, 58, std::string(21, ' '));
  Print(kFace, 3, 2, std::string(78, ' '));
  Print(kFace, 2, 3, view_.date_text);
  Print(kFace, 3, 2, FormatMask("####", view_.party_number));
  Print(kFace, 3, 7, view_.party_text);
  Print(kFace, 3, 45, view_.transfer_text);
  Print(kFace, 3, 49, std::string(1, view_.type));
  Print(kFace, 2, 65, view_.invoice_label);
  Print(kFace, 2, 74, view_.invoice);
  ReadCompanyRecord(*this);
  Print(kFace, 3, 65, "PERIODO ");
  Print(kFace, 3, 76, view_.period);
  DrawLinesScreen(ws(), {.blanks_left_cells = true});
}

void DocumentShowProgram::ShowDocumentLines() {
  LineTable slots = ReadDocumentSlots(*this, view_.record);
  // Moves the filled slots together, keeping their order: item, empty, item becomes item, item.
  // Without this the loop below would stop at the gap. k never passes the slot being read, so the
  // copy fits the table.
  if (build_.line_list == DocumentLineList::kEveryItemLine) {
    LineTable entries;
    std::size_t k = 0;
    for (const CaptureLine& slot : slots) {
      if (!slot.IsEmpty()) entries[k++] = slot;
    }
    slots = entries;
  }
  ClearLineRows(screen());
  int row = 0;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    // Tested before the empty check, so the page turns even when nothing follows on it. Equality
    // lets this happen once: the slot at index kLinesPerPage starts again at the first row, and
    // all later ones stay on that page.
    if (static_cast<int>(i) == kLinesPerPage) {
      AskToContinue();
      ClearLineRows(screen());
      row = 0;
    }
    if (slots[i].IsEmpty()) break;
    ShowLine(kFirstLineRow + row, slots[i]);
    ++row;
  }
  // The totals come from the view and the stored VAT, not from the rows listed, so they cover the
  // whole document even when the list stops early. They are printed after the loop and so appear
  // only with the last page.
  const double vat = ReadDocumentVat(*this, view_.number);
  Print(kFace, 19, kLineExtensionCol, FormatMask("#######.##", view_.subtotal));
  Print(kFace, 20, kLineExtensionCol, FormatMask("#######.##", vat));
  Print(kFace, 21, kLineExtensionCol, FormatMask("#######.##", view_.subtotal + vat));
}

void DocumentShowProgram::ShowLine(int row, const CaptureLine& line) {
  Print(kFace, row, kLineCodeCol, line.code);
  Print(kFace, row, kLineDescriptionCol, std::string_view(line.description).substr(0, kLineDescriptionCells));
  Print(kFace, row, kLineUnitCol, line.unit);
  const double extension = line.quantity * line.unit_cost;
  // Zero values leave their cells untouched, which relies on the rows having been cleared before.
  // A quantity of 10 at 2.5 shows an extension of 25.00; at a cost of 0 only the quantity appears.
  if (line.quantity != 0) Print(kFace, row, kLineQuantityCol, FormatMask("######.##", line.quantity));
  if (line.unit_cost != 0) Print(kFace, row, kLineCostCol, FormatMask("#######.##", line.unit_cost));
  if (extension != 0) Print(kFace, row, kLineExtensionCol, FormatMask("#######.##", extension));
}

// --- What ends the list ---------------------------------------------------------------

Key DocumentShowProgram::AskToContinue() {
  // The callers here ignore the key returned, so the answer cannot cut the listing short.
  const Key key = AskKeyOnStatusRow(ws(), build_.continue_prompt, build_.continue_cell);
  screen().Locate(kStatusRow, 2);
  return key;
}

void DocumentShowProgram::AskPrintOrCancel() {
  while (true) {
    const Key key = AskKeyOnStatusRow(ws(), " <I>mprimir   <C>ancelar", 27);
    screen().Locate(kStatusRow, 2);
    if (key == 'I' || key == 'i') {
      PrintDocument(*this, view_);
      return;
    }
    if (key == 'C' || key == 'c') return;
    ShowErrorInvalid(ws());
  }
}

// Ends with the normal attribute whatever was set before, so a caller that needs another colour
// afterwards must set it again.
void DocumentShowProgram::Print(std::uint8_t attr, int row, int col, std::string_view text) {
  screen().SetAttr(attr);
  screen().PrintInRow(row, col, text);
  screen().SetAttr(kNormal);
}

}  // namespace compras
