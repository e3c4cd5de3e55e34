// The supplier name index, work file "090" (drive C:, "090" and E7 of the
// item-file name; channel 22; 34-byte records): one record per supplier
// listed by the name window, sorted by name. Every program that lists
// suppliers by name builds it the same way (common/supplier_search.h);
// the supplier search program may list it again as the last search left it.
#ifndef COMPRAS_COMMON_RECORDS_SUPPLIER_NAME_INDEX_H_
#define COMPRAS_COMMON_RECORDS_SUPPLIER_NAME_INDEX_H_

#include <cstddef>
#include <type_traits>

#include "common/records/fields.h"

namespace compras {

constexpr int kSupplierNameIndexNumber = 90;

struct SupplierNameIndexEntry {
  Text<30> name;    //  1  as stored in the supplier record
  Int16 supplier;   // 31  the supplier number (its record of the supplier file)
  Int16 marker;     // 33  RecordMarker 1
};
COMPRAS_RECORD_SIZE(SupplierNameIndexEntry, 34);
COMPRAS_FIELD_AT(SupplierNameIndexEntry, name, 1);
COMPRAS_FIELD_AT(SupplierNameIndexEntry, supplier, 31);
COMPRAS_FIELD_AT(SupplierNameIndexEntry, marker, 33);

}  // namespace compras

#endif  // COMPRAS_COMMON_RECORDS_SUPPLIER_NAME_INDEX_H_
