// Record 1 of "COLORS.PRU" (40 bytes, channel 39): colour settings of the
// suite, one text of 40 characters. The sign-on reads it and closes it;
// nothing uses what it holds. The installation writes it.
#ifndef COMPRAS_COMMON_RECORDS_COLOUR_SETTINGS_H_
#define COMPRAS_COMMON_RECORDS_COLOUR_SETTINGS_H_

#include <string_view>

#include "common/records/fields.h"

namespace compras {

constexpr int kColourSettingsChannel = 39;
constexpr std::string_view kColourSettingsFileName = "COLORS.PRU";

struct ColourSettingsRecord {
  Text<40> settings;  // 1
};

COMPRAS_RECORD_SIZE(ColourSettingsRecord, 40);
COMPRAS_FIELD_AT(ColourSettingsRecord, settings, 1);

}  // namespace compras

#endif  // COMPRAS_COMMON_RECORDS_COLOUR_SETTINGS_H_
