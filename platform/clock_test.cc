/*
 * Checks the clock with a fixed date, with settings it must refuse, and with the computer's own
 * date. The setting is tried both through CheckDateSetting and through the constructor, since
 * either may be the first to meet a bad value. Tests on the computer's date compare with a second
 * reading of the time made here.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "platform/errors.h"

namespace compras {
namespace {

struct DateCase {
  const char* setting;
  int year, month, day;
};

// The year widened; any day 01 to 31 in any month, as the system's date
// check takes it ("240231" is the 31st of February).
TEST(ClockTest, FixedDateWidensTheYearAndTakesAnyDayToThe31st) {
  // The cases stand on both sides of the year limit: 79 becomes 2079 and 80 becomes 1980.
  const DateCase cases[] = {
      {"240131", 2024, 1, 31},  {"790101", 2079, 1, 1},  {"800101", 1980, 1, 1},  {"991231", 1999, 12, 31},
      {"000229", 2000, 2, 29},  {"961015", 1996, 10, 15}, {"240231", 2024, 2, 31}, {"230229", 2023, 2, 29},
      {"240431", 2024, 4, 31},  {"991131", 1999, 11, 31},
  };
  for (const DateCase& c : cases) {
    Settings settings;
    settings.Set("COMPRAS_FECHA", c.setting);
    EXPECT_NO_THROW(CheckDateSetting(settings)) << c.setting;
    Clock clock(settings);
    CalendarDate d = clock.Today();
    EXPECT_EQ(d.year, c.year) << c.setting;
    EXPECT_EQ(d.month, c.month) << c.setting;
    EXPECT_EQ(d.day, c.day) << c.setting;
    EXPECT_EQ(clock.TodayShort(), c.setting);
  }
}

TEST(ClockTest, ABadFixedDateIsRefusedNotReplacedByTheSystemDate) {
  // The first five have six digits but a month or day out of range (13, 0 or 32), the next two a
  // wrong length. The last three have six characters, so only the digit check refuses them.
  for (const char* setting :
       {"991340", "241301", "240001", "240100", "240132", "2401", "2401311", "24o131", " 40131", "24-1-3"}) {
    Settings settings;
    settings.Set("COMPRAS_FECHA", setting);
    try {
      CheckDateSetting(settings);
      ADD_FAILURE() << setting << " passed";
    } catch (const SystemError& e) {
      EXPECT_EQ(e.number(), kErrIllegalFunctionCall) << setting;
      // The message must show the setting with its value, so the user can see what was mistyped.
      EXPECT_NE(std::string(e.what()).find(std::string("COMPRAS_FECHA=") + setting), std::string::npos)
          << e.what();
    }
    EXPECT_THROW(Clock{settings}, SystemError) << setting;
  }
}

std::string SystemShort() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%y%m%d", &local);
  return text;
}

TEST(ClockTest, WithoutASettingTheSystemDateIsUsed) {
  Settings empty;
  // An empty setting counts as none.
  empty.Set("COMPRAS_FECHA", "");
  {
    Clock clock(empty);
    // The date is taken before and after, because midnight may pass between the calls; the clock
    // must agree with one of the two.
    std::string before = SystemShort();
    std::string today = clock.TodayShort();
    std::string after = SystemShort();
    EXPECT_TRUE(today == before || today == after) << today;
  }
  Clock clock{Settings()};
  std::string before = SystemShort();
  CalendarDate d = clock.Today();
  std::string after = SystemShort();
  char text[16];
  std::snprintf(text, sizeof text, "%02d%02d%02d", d.year % 100, d.month, d.day);
  EXPECT_TRUE(before == text || after == text) << text;
  // The remainder by 100 above hides the century: 124 and 2024 both print as 24, so the full year
  // is checked apart.
  EXPECT_GE(d.year, 2000);
}

}  // namespace
}  // namespace compras
