// The outside system's record of the working date, record 1 of
// "FECHVRN.PRU" (13 bytes, channel 11, opened, used and closed at once): the
// date that the outside system hands back when the user returns to
// purchasing, written from the sign-on record as the user left. The sign-on
// takes the working date from it on a quick re-entry. It lies in the
// workstation's own directory, like the state flag that makes the next
// sign-on a quick re-entry, so a workstation never takes another's date.
#ifndef COMPRAS_COMMON_RECORDS_ENTRY_DATE_H_
#define COMPRAS_COMMON_RECORDS_ENTRY_DATE_H_

#include <string_view>

#include "common/records/fields.h"

namespace compras {

constexpr int kEntryDateChannel = 11;
constexpr std::string_view kEntryDateFileName = "FECHVRN.PRU";

struct EntryDateRecord {
  Text<6> date;   //  1  "aammdd"
  Text<2> day;    //  7  "01".."31"
  Text<3> month;  //  9  "Ene".."Dic"
  Text<2> year;   // 12  two digits
};

COMPRAS_RECORD_SIZE(EntryDateRecord, 13);
COMPRAS_FIELD_AT(EntryDateRecord, date, 1);
COMPRAS_FIELD_AT(EntryDateRecord, day, 7);
COMPRAS_FIELD_AT(EntryDateRecord, month, 9);
COMPRAS_FIELD_AT(EntryDateRecord, year, 12);

}  // namespace compras

#endif  // COMPRAS_COMMON_RECORDS_ENTRY_DATE_H_
