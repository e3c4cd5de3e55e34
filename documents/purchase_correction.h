// The two writes of the correction program: cancelling a registered
// purchase and saving a corrected header.
//
// Only a registered purchase (status in use, type "C") is cancelled or
// changed, and each write is a locked update of the records as they are in
// the files now, so several workstations may correct, post and transfer at
// once:
//
//   - A cancellation marks the document free and takes back exactly what
//     its registration added: each item line's quantity off its item's
//     stock entries of the receiving warehouse and the month of the
//     document's date, the working date's for a blank one (the same line-to-item rule and entries slot as the
//     posting: capture/posting.h), and the subtotal (the ten class amounts
//     added up, rounded to cents) off the supplier's total of that month.
//     Lines whose code is not an item code or whose item no longer exists
//     move nothing; the tax record, the movements, the lines and the items'
//     costs stay. Everything is checked before the first write: a receiving
//     warehouse that is not "1" to "9", a supplier outside 1 to the
//     capacity or a date that is not a date refuses the cancellation with
//     nothing written, and so does a value a record cannot hold. Only a
//     document still registered is freed, so two workstations cancelling it
//     at once take it back once; a supplier freed since keeps its free slot.
//   - A save writes the status (in use), the invoice number, the date, the
//     supplier number, the ten class amounts, the exchange rate and the
//     record marker over the document as it is now: a payables transfer mark
//     set meanwhile, the lines and the import data stay. A document no
//     longer registered is not written (a deleted one never comes back).
#ifndef COMPRAS_DOCUMENTS_PURCHASE_CORRECTION_H_
#define COMPRAS_DOCUMENTS_PURCHASE_CORRECTION_H_

#include <cstdint>

#include "common/records/purchase_document.h"
#include "common/system_program.h"

namespace compras {

enum class CorrectionWrite {
  kWritten,
  kRefused,  // the document cannot be taken back as it stands ("Invalido...")
  kGone,     // no longer a registered purchase ("No existe...")
};

// Whether the correction may cancel or change `document`: a registered
// purchase.
bool IsCorrectable(const PurchaseDocument& document);

// Cancels document n, holding the month totals' gate shared
// (common/month_totals_gate.h). The writes happen under a ShutdownGuard; no
// key is asked (the caller shows the message of a refusal). `changed` is
// set as soon as the document is written.
// REQUIRES: the document, supplier, item and item accumulator files are
// open (channels 13, 14, 7, 9).
CorrectionWrite CancelPurchase(SystemProgram& program, std::uint64_t n, int supplier_capacity, bool& changed);

// Saves the corrected header of `corrected` over document n; `changed` is
// set when it was written.
CorrectionWrite SaveCorrectedHeader(SystemProgram& program, std::uint64_t n, const PurchaseDocument& corrected,
                                    bool& changed);

}  // namespace compras

#endif  // COMPRAS_DOCUMENTS_PURCHASE_CORRECTION_H_
