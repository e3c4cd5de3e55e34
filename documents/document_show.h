// RPDCOM ("Reimprime factura", program number 74) and QDCCOM ("Consulta
// factura", program number 65): one program that picks a registered
// purchase document by its record number (or through the invoice window,
// F8), shows it on the capture's lines screen and, in the reprint, prints it
// again on request. They differ only in the DocumentShowBuild they are made
// with. Neither writes a byte of any data file.
//
// A run: start-up (password, the item file on 7, the kardex on 20, the
// title file on 19), the selection screen, then the record prompt until Esc
// or Up there. A number is checked in this order, each refusal with its
// message and the record prompt again:
//   out of 1 to the last document number   "Invalido..."
//   a free record                           "No existe..."
//   deleted by another system               "Factura dada de baja..."
//   type "Z"                                "Factura cancelada..."
//   a type other than "C" and "E"           "Este registro no es una compra..."
// A document that passes is shown (the document view, documents/
// document_view.h) twelve lines to a page, with its subtotal, VAT and total;
// the reprint then asks " <I>mprimir   <C>ancelar", the query shows the rate
// and waits for a key. Then the selection screen again.
//
// The reprint's list stops at the first slot without a code (a concept line
// is stored blank, so it hides the lines after it); the query lists every
// item line in turn. Both show slot 13's page prompt when they reach it, so
// a document of exactly twelve lines shows an empty second page with its
// totals.
#ifndef COMPRAS_DOCUMENTS_DOCUMENT_SHOW_H_
#define COMPRAS_DOCUMENTS_DOCUMENT_SHOW_H_

#include <string_view>

#include "capture/capture_document.h"
#include "common/program_password.h"
#include "common/system_program.h"
#include "documents/document_view.h"
#include "documents/invoice_search.h"
#include "platform/keys.h"

namespace compras {

// Which slots the line list shows.
enum class DocumentLineList {
  kUpToFirstEmptySlot,  // the slots in order, up to the first without a code
  kEveryItemLine,       // every slot with a code, one after the other
};

struct DocumentShowBuild {
  std::string_view program_path;
  int program_number;
  std::string_view option_title;  // of the selection screen
  DocumentLineList line_list;
  // The page prompt (between lines 12 and 13) and its input cell.
  std::string_view continue_prompt;
  int continue_cell;
  // What ends the list: the print choice, or the rate ("TC:####.####" at
  // 21,2) and the page prompt once more.
  bool offers_printout;
};

inline constexpr DocumentShowBuild kReprintBuild{
    .program_path = "\\ZORCOM2\\RPDCOM",
    .program_number = program_number::kRpdcom,
    .option_title = "Reimprime factura",
    .line_list = DocumentLineList::kUpToFirstEmptySlot,
    .continue_prompt = " <Enter> continua ",
    .continue_cell = 20,
    .offers_printout = true,
};

inline constexpr DocumentShowBuild kDocumentQueryBuild{
    .program_path = "\\ZORCOM2\\QDCCOM",
    .program_number = program_number::kQdccom,
    .option_title = "Consulta factura",
    .line_list = DocumentLineList::kEveryItemLine,
    .continue_prompt = " <Enter> continuar",
    .continue_cell = 21,
    .offers_printout = false,
};

class DocumentShowProgram : public SystemProgram {
 public:
  DocumentShowProgram(Workstation& ws, const DocumentShowBuild& build) : SystemProgram(ws), build_(build) {}
  void Run() override;

 private:
  void DrawDocumentSelectionScreen();
  // The record prompt and its checks, pass after pass, until Esc or Up.
  void SelectDocumentToShow();
  // The number typed or picked: its checks, and the document shown when it
  // passes them; false after a refusal.
  bool ShowDocumentNumbered(double number);
  void ShowDocumentScreen();
  void ShowDocumentLines();
  void ShowLine(int row, const CaptureLine& line);
  void AskPrintOrCancel();
  Key AskToContinue();
  void ReadCounters();
  void ShowRecordLabel(std::string_view label);
  void Print(std::uint8_t attr, int row, int col, std::string_view text);

  const DocumentShowBuild& build_;
  int capacity_ = 0;
  int last_document_ = 0;
  int supplier_capacity_ = 0;
  InvoiceSearchState invoice_search_;
  DocumentView view_;
};

}  // namespace compras

#endif  // COMPRAS_DOCUMENTS_DOCUMENT_SHOW_H_
