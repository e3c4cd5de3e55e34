// Two one-record files of flags, each opened on channel 11, used and closed.
//
// SystemStateFlag, record 1 of "SISTEMA.PRU" (1 byte): "0" while the
// purchasing system is in use, "1" once the user left it through the menu or
// a program password was refused; the sign-on reads it to offer a quick
// re-entry. The file lies in the workstation's own directory, so the quick
// re-entry serves only the workstation that left.
//
// SystemFlags, record 1 of "DIRAVE.RUV" (104 bytes), shared by the systems of
// the suite: character n is flag n (1 to 104), "0" down, "1" up. Every change
// is a locked read-change-write of the record, so two workstations lowering
// different flags at once keep both changes.
#ifndef COMPRAS_COMMON_RECORDS_FLAGS_H_
#define COMPRAS_COMMON_RECORDS_FLAGS_H_

#include <cstddef>
#include <string_view>
#include <type_traits>

#include "common/records/fields.h"

namespace compras {

constexpr int kSystemStateChannel = 11;
constexpr std::string_view kSystemStateFileName = "SISTEMA.PRU";
constexpr std::uint8_t kSystemInside = '0';
constexpr std::uint8_t kSystemLeft = '1';

struct SystemStateFlag {
  Char state;  // 1
};
COMPRAS_RECORD_SIZE(SystemStateFlag, 1);
COMPRAS_FIELD_AT(SystemStateFlag, state, 1);

constexpr int kSystemFlagsChannel = 11;
constexpr std::string_view kSystemFlagsFileName = "DIRAVE.RUV";
constexpr int kSystemFlagCount = 104;
constexpr std::uint8_t kFlagDown = '0';
constexpr std::uint8_t kFlagUp = '1';

struct SystemFlags {
  Text<kSystemFlagCount> flags;  // 1  flag n is character n
};
COMPRAS_RECORD_SIZE(SystemFlags, 104);
COMPRAS_FIELD_AT(SystemFlags, flags, 1);

}  // namespace compras

#endif  // COMPRAS_COMMON_RECORDS_FLAGS_H_
