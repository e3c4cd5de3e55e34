// The numbering of purchase orders through the OrderFolio
// (documents/records/order_folio.h), shared by every workstation.
//
// Each pass through the order's warehouse prompt draws a number: under the
// lock of the folio record, the last number + 1 (1 from a folio never
// started, which is marked started) is written back and given to the order.
// A drawn number stays used whether or not its order is printed.
//
// A printed order stores the number typed at its number prompt, again under
// the lock of the folio: while the folio still holds the number this order
// drew, the typed number becomes the last one, so that on one workstation a
// lower typed number restarts the numbering from it. When another
// workstation has drawn since, the folio keeps the larger of what it holds
// and the typed number, so that no number another workstation was given is
// ever given again. A typed text that is not a whole number 1 to 999999
// leaves the folio as it is.
#ifndef COMPRAS_DOCUMENTS_ORDER_FOLIO_H_
#define COMPRAS_DOCUMENTS_ORDER_FOLIO_H_

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/files.h"

namespace compras {

// Draws the next order number from the folio open on `folio`.
std::int64_t DrawOrderNumber(RecordFile& folio);

// The value of a typed order number: a whole number 1 to 999999 (blanks
// around it allowed); nothing for any other text ("A12", "12.5", "-3").
std::optional<std::int64_t> OrderNumberValue(std::string_view typed);

// Stores the typed number of a printed order that drew `drawn` (see above).
void StoreOrderNumber(RecordFile& folio, std::int64_t drawn, std::string_view typed);

}  // namespace compras

#endif  // COMPRAS_DOCUMENTS_ORDER_FOLIO_H_
