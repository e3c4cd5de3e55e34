// The invoice search window: at a document-number prompt, F8 lets the user
// type part of an invoice number, lists the documents whose invoice numbers
// contain it, sorted by invoice number with their date and supplier name,
// and hands the picked document's record number back to the prompt.
//
// The window works through the invoice search index, work file "088" on
// channel 22 (documents/records/invoice_search_index.h), and is the same
// window as the supplier name search (common/name_search.h): only the
// list, its place (the box at columns 37 to 78) and its texts differ. The
// correction, the reprint and the document query all call it; each gives
// the place of its prompt, the last document number and the supplier
// capacity it read when it drew its selection screen, and keeps an
// InvoiceSearchState for its run:
//
//   InvoicePick pick = SearchDocumentByInvoice(program, invoice_search_, {9, 20}, last, capacity);
//   program.channels().Close(kInvoiceSearchIndex.channel);
//   if (pick.picked) ... as if pick.number() had been typed: range, status, type ...
//
// What is listed: documents 1 to `last_document`, each one whose status is
// not the free-slot mark, of any type (the caller refuses what it does not
// handle after the pick), records 1 and 2 included. Matching is exact: the
// typed text must occur in the six characters of the invoice number, case
// and blanks included; an empty entry lists every document. The supplier
// name is blank for a number outside 1 to the capacity or a free supplier.
//
// The list of every document is built once per run: a later empty entry
// lists it again as it was built (documents registered since on other
// workstations are not in it) without the build and sort notices; a typed
// text always builds its own list, and the next empty entry builds again.
#ifndef COMPRAS_DOCUMENTS_INVOICE_SEARCH_H_
#define COMPRAS_DOCUMENTS_INVOICE_SEARCH_H_

#include <string_view>

#include "common/file_set.h"
#include "common/screen_theme.h"
#include "common/records/fields.h"
#include "common/system_program.h"
#include "common/work_file.h"
#include "documents/records/invoice_search_index.h"

namespace compras {

inline constexpr WorkFileKind kInvoiceSearchIndex{kInvoiceSearchIndexNumber, kWorkFileChannel22, "01\\06\\A\\A"};
inline constexpr std::size_t kInvoiceSearchWidth = 6;

using InvoiceSearchList = WorkList<InvoiceSearchEntry>;

// What a program keeps between searches of one run.
struct InvoiceSearchState {
  // The list built last.
  InvoiceSearchList list;
  // The index-built mark: the work file lists every document.
  bool index_built = false;
};

// The screen cell of the caller's document-number field: the window asks
// for the invoice text there.
struct InvoicePrompt {
  int row = 0;
  int col = 0;
};

// The outcome of the window (PickedFlag and PickedCode).
struct InvoicePick {
  bool picked = false;
  // The document-number field of the picked index record, as stored.
  MbfSingle code{};
  double number() const { return code.get(); }
};

// Whether a document whose invoice number is `invoice` (6 characters as
// stored) is listed for `search`: every one when `search` is empty or
// blanks; otherwise only one in which `search` occurs exactly, starting at
// one of the positions 1 to 6 - L + 1 (L its length).
bool InvoiceNumberMatches(std::string_view invoice, std::string_view search);

// The index build: the index is deleted and opened anew, empty; the
// supplier names of numbers 1 to `supplier_capacity` are read, then
// documents 1 to `last_document`, the progress ("###.##%") shown at row
// 23, column 70; each listed document is added with its supplier's name,
// its record number and the marker. The builder is then sorted with
// SortInvoiceSearchIndex; the records are written in one write just
// before the sort (WorkFileWrites::kAtTheSort): tens of thousands of
// documents cost one write.
// REQUIRES: the document and supplier files are open on their channels.
WorkFileBuilder<InvoiceSearchEntry> BuildInvoiceSearchIndex(SystemProgram& program, std::string_view search,
                                                           int last_document, int supplier_capacity);
// Sorts the built index by invoice number and opens it again on channel 22.
// A sort error shows its message, waits for a key, closes all files and
// ends the program.
InvoiceSearchList SortInvoiceSearchIndex(WorkFileBuilder<InvoiceSearchEntry>&& build);
// The index as the last build on this workstation left it (created empty
// when there is none), opened again on channel 22.
InvoiceSearchList OpenInvoiceSearchIndex(SystemProgram& program);

// The window. Saves the screen, asks for part of an invoice number (6
// characters) at the caller's cell, builds and sorts the index or lists the
// one `state` keeps, shows the list in a raised box at rows 6-21, columns
// 37-78, and runs the pick list's keys. Esc or Up at the text, End or "C"
// in the list and an empty list (" No encontró la factura..") return no
// pick. The screen is as before the window on return; channel 22 is left
// open on the index (the caller closes it).
InvoicePick SearchDocumentByInvoice(SystemProgram& program, InvoiceSearchState& state, InvoicePrompt prompt,
                                    int last_document, int supplier_capacity);

// The same window on a themed screen (the older reprint): the same index,
// filter, kept list and pick, drawn in the themed colours (NameWindow::theme,
// common/name_search.h) in a box at rows 6-21, columns 11-52; its share done
// shows tenths ("###.#%") and an empty list " No encontró el insumo...".
InvoicePick SearchDocumentByInvoiceOld(SystemProgram& program, InvoiceSearchState& state, const ScreenTheme& theme,
                                       InvoicePrompt prompt, int last_document, int supplier_capacity);

}  // namespace compras

#endif  // COMPRAS_DOCUMENTS_INVOICE_SEARCH_H_
