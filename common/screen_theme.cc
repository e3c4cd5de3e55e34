#include "common/screen_theme.h"

#include <cmath>
#include <string>

#include "common/numeric_value.h"

namespace compras {
namespace {

// The numeric value of two characters of the string, kept within what a
// colour number can be (a damaged string never gives a wild value).
int ColourNumber(std::string_view settings, std::size_t at) {
  const std::string_view digits = at < settings.size() ? settings.substr(at, 2) : std::string_view();
  const double value = NumericValue(digits);
  if (!(value >= 0)) return 0;
  return value > 255 ? 255 : static_cast<int>(value);
}

}  // namespace

ScreenTheme ScreenColourString(std::string_view colour_settings) {
  ScreenTheme theme;
  for (std::size_t k = 0; k < theme.pairs.size(); ++k) {
    theme.pairs[k].foreground = ColourNumber(colour_settings, 4 * k);
    theme.pairs[k].background = ColourNumber(colour_settings, 4 * k + 2);
  }
  return theme;
}

void SetThemeColours(Screen& screen, const ScreenTheme& theme, int k) { screen.SetAttr(theme.Pair(k)); }

void SetThemeBackground(Screen& screen, const ScreenTheme& theme) { screen.SetAttr(theme.Band()); }

}  // namespace compras
