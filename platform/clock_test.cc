#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>

namespace compras {
namespace {

struct DateCase {
  const char* setting;
  int year, month, day;
};

TEST(ClockTest, FixedDateWidensTheYear) {
  const DateCase cases[] = {
      {"240131", 2024, 1, 31}, {"790101", 2079, 1, 1},   {"800101", 1980, 1, 1},
      {"991231", 1999, 12, 31}, {"000229", 2000, 2, 29}, {"961015", 1996, 10, 15},
  };
  for (const DateCase& c : cases) {
    Settings settings;
    settings.Set("COMPRAS_FECHA", c.setting);
    Clock clock(settings);
    CalendarDate d = clock.Today();
    EXPECT_EQ(d.year, c.year) << c.setting;
    EXPECT_EQ(d.month, c.month) << c.setting;
    EXPECT_EQ(d.day, c.day) << c.setting;
    EXPECT_EQ(clock.TodayShort(), c.setting);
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

TEST(ClockTest, WithoutAValidSettingTheSystemDateIsUsed) {
  for (const char* setting : {"", "991340", "240230", "230229", "2401", "2401311", "24o131", "240100"}) {
    Settings settings;
    settings.Set("COMPRAS_FECHA", setting);
    Clock clock(settings);
    std::string before = SystemShort();
    std::string today = clock.TodayShort();
    std::string after = SystemShort();
    EXPECT_TRUE(today == before || today == after) << setting << " gave " << today;
  }
  Clock clock{Settings()};
  std::string before = SystemShort();
  CalendarDate d = clock.Today();
  std::string after = SystemShort();
  char text[16];
  std::snprintf(text, sizeof text, "%02d%02d%02d", d.year % 100, d.month, d.day);
  EXPECT_TRUE(before == text || after == text) << text;
  EXPECT_GE(d.year, 2000);
}

}  // namespace
}  // namespace compras
