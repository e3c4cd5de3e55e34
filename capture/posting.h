// What the capture's final choice calls once the amount classes add up:
// printing the document and registering it.
//
//   "I"  PrintPurchaseDocument (kPrintThenRegister), then PostPurchase, which
//        offers one reprint (kReprint) after registering;
//   "R"  PackDocumentLines, then PostPurchase (kRegisterOnly), no reprint.
//
// The capture keeps all its files open meanwhile: the company file (channel
// 4), the item file (7), the item accumulators (9), the purchase documents
// (13), the suppliers (14), the titles (19), the kardex (20), the special-tax
// rates (28). Posting opens and closes the document tax file (21) itself.
#ifndef COMPRAS_CAPTURE_POSTING_H_
#define COMPRAS_CAPTURE_POSTING_H_

#include <optional>
#include <string_view>

#include "capture/capture_document.h"
#include "common/data_files.h"
#include "common/records/item_accumulators.h"
#include "common/system_program.h"

namespace compras {

// The item of a document line's code, or nothing when the code is not a
// valid item code (checked with its beep when `beep`) or its item no longer
// exists: such a line moves no stock, neither when a purchase is registered
// nor when it is cancelled.
std::optional<ItemLookup> ItemOfLine(SystemProgram& program, std::string_view code, bool beep);

// `quantity` added to the stock entries of `warehouse` (1 to 9) in period
// `month` (1 to 12): what a registered line adds, and a cancelled one takes
// back with the quantity negated.
void AddToEntries(ItemAccumulators& acc, int warehouse, int month, double quantity);

// document.packed's line fields: blanks, then the code, quantity and unit
// cost of every item line (concept and empty slots stay blank).
void PackDocumentLines(CaptureDocument& document);

// Prints the document as `mode` says (kPrintThenRegister before registering,
// kReprint after it) and packs its line fields as PackDocumentLines does.
void PrintPurchaseDocument(SystemProgram& program, const CaptureBuild& build, CaptureDocument& document,
                           CaptureMode mode);

// Registers the document: the next document number, its VAT, the document
// record (the class field from document.totals.stored_class_amounts, the line
// fields from document.packed), the supplier's month, and every item line's
// stock, costs and movement. Sets document.registered_number, and
// `posted_flag` once the document record is written. After
// kPrintThenRegister it offers one reprint ("Desea reimprimir ? (S/N)"), and
// the print job of the document and its reprint ends there.
// The next number is checked against the file's capacity under the lock of
// the counter: when another workstation has filled the file meanwhile,
// nothing is written, "No hay espacio" waits for a key and the program ends
// as at a full file (the suite flags lowered when `posted_flag` was set).
// A damaged counter (below 0, past the capacity, or set back onto a
// registered document) is the data error, with nothing written.
// A value that a record cannot hold raises its data error (kErrOverflow)
// before the number is taken, with every file as it was.
// The supplier is read again under its lock first: when another workstation
// has deleted it since the capture chose it, nothing is written, "No
// existe..." waits for a key, and false is returned (true once registered).
bool PostPurchase(SystemProgram& program, const CaptureBuild& build, CaptureDocument& document,
                  CaptureMode mode, bool& posted_flag);

}  // namespace compras

#endif  // COMPRAS_CAPTURE_POSTING_H_
