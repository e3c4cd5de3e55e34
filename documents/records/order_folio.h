// OrderFolio, record 1 of "FOLPED.ALM" (9-byte records, channel 46): the
// last purchase order number given. The order program keeps nothing else of
// an order. The name carries no drive, so the file lies in the installation
// directory that every workstation shares, and all of them number their
// orders from the one folio.
#ifndef COMPRAS_DOCUMENTS_RECORDS_ORDER_FOLIO_H_
#define COMPRAS_DOCUMENTS_RECORDS_ORDER_FOLIO_H_

#include <string_view>

#include "common/records/fields.h"

namespace compras {

inline constexpr int kOrderFolioChannel = 46;
inline constexpr std::string_view kOrderFolioFileName = "FOLPED.ALM";
inline constexpr int kOrderFolioRecord = 1;
// Position 1 once the folio has been started; anything else means that no
// number was ever drawn from it.
inline constexpr char kOrderFolioStarted = '1';

struct OrderFolio {
  Char started;            // 1  kOrderFolioStarted once initialised
  MbfDouble last_number;   // 2  the last order number drawn or stored

  bool IsStarted() const { return started.ch() == kOrderFolioStarted; }
};
COMPRAS_RECORD_SIZE(OrderFolio, 9);
COMPRAS_FIELD_AT(OrderFolio, started, 1);
COMPRAS_FIELD_AT(OrderFolio, last_number, 2);

}  // namespace compras

#endif  // COMPRAS_DOCUMENTS_RECORDS_ORDER_FOLIO_H_
