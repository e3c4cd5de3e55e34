// Two small files that the sign-on reads and that are written outside the
// purchasing system.
//
// EntryDateRecord, record 1 of "FECHVRN.PRU" (13 bytes), channel 11: the
// working date that the outside system hands back when the user returns to
// purchasing, written from the sign-on record as the user left. It lies in
// the workstation's own directory, like the state flag that makes the next
// sign-on a quick re-entry, so a workstation never takes another's date.
//
// ColourSettings, record 1 of "COLORS.PRU" (40 bytes), channel 39: read by
// the sign-on and closed; nothing uses it.
#ifndef COMPRAS_COMMON_RECORDS_ENTRY_DATE_H_
#define COMPRAS_COMMON_RECORDS_ENTRY_DATE_H_

#include <cstddef>
#include <string_view>

#include "common/records/fields.h"

namespace compras {

constexpr int kEntryDateChannel = 11;
constexpr std::string_view kEntryDateFileName = "FECHVRN.PRU";

struct EntryDateRecord {
  Text<6> work_date;   // 1   "aammdd"
  Text<2> work_day;    // 7   "01".."31"
  Text<3> work_month;  // 9   "Ene".."Dic"
  Text<2> work_year;   // 12  two digits
};
COMPRAS_RECORD_SIZE(EntryDateRecord, 13);
COMPRAS_FIELD_AT(EntryDateRecord, work_date, 1);
COMPRAS_FIELD_AT(EntryDateRecord, work_day, 7);
COMPRAS_FIELD_AT(EntryDateRecord, work_month, 9);
COMPRAS_FIELD_AT(EntryDateRecord, work_year, 12);

constexpr int kColourSettingsChannel = 39;
constexpr std::string_view kColourSettingsFileName = "COLORS.PRU";

struct ColourSettings {
  Text<40> settings;  // 1
};
COMPRAS_RECORD_SIZE(ColourSettings, 40);
COMPRAS_FIELD_AT(ColourSettings, settings, 1);

}  // namespace compras

#endif  // COMPRAS_COMMON_RECORDS_ENTRY_DATE_H_
