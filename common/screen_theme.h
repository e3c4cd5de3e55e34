// The screen theme of the programs that draw in the colours of the system
// parameters' colour string (the older reprint, the supplier counters): six
// colour pairs read from the first 24 characters of the string, and the
// fixed colours those screens use beside them. The common screen routines
// take the theme as a parameter (common/screen_frame.h, common/messages.h).
//
// Pair k is characters 4k-3 to 4k: two of foreground, two of background,
// each the numeric value of its two characters (blanks, or no number, are
// 0). "1501" is 15 on 1; a foreground of 16 to 31 blinks. A string of
// blanks gives black on black for every pair: the themed texts vanish while
// the parts in fixed colours (frame, shading, windows) stay visible.
#ifndef COMPRAS_COMMON_SCREEN_THEME_H_
#define COMPRAS_COMMON_SCREEN_THEME_H_

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/screen.h"

namespace compras {

struct ColourPair {
  int foreground = 0;
  int background = 0;
  std::uint8_t attr() const { return Attr(foreground, background); }
};

struct ScreenTheme {
  std::array<ColourPair, 6> pairs{};
  // Pair k (1 to 6) as an attribute byte.
  std::uint8_t Pair(int k) const { return pairs[static_cast<std::size_t>(k - 1)].attr(); }
  // The header band: foreground and background both the background of pair 1.
  std::uint8_t Band() const { return Attr(pairs[0].background, pairs[0].background); }
};

// The roles of the pairs.
inline constexpr int kThemeHeader = 1;  // header text and band
inline constexpr int kThemeLabel = 2;   // labels, the stop-printing line
inline constexpr int kThemeKey = 3;     // record and type cells, the editor's caller colour
inline constexpr int kThemeValue = 4;   // value cells
inline constexpr int kThemeStatus = 5;  // row 23, the print-instructions box

// The fixed colours of the themed screens.
inline constexpr std::uint8_t kThemeNormal = Attr(7, 0);
inline constexpr std::uint8_t kThemeBright = Attr(15, 0);  // 7 on 0 with foreground 15
inline constexpr std::uint8_t kThemeFrame = Attr(14, 0);
inline constexpr std::uint8_t kThemeWindow = Attr(14, 4);
inline constexpr std::uint8_t kThemeHighlight = Attr(0, 7);
inline constexpr std::uint8_t kThemeListBlank = Attr(4, 4);
inline constexpr std::uint8_t kThemeKeyCell = Attr(7, 7);
inline constexpr std::uint8_t kThemeProgress = Attr(15, 4);
inline constexpr int kThemeLockForeground = 30;  // blinking yellow
// The line editor of the themed screens: black on bright white while the
// field is typed, bright white on black after.
inline constexpr std::uint8_t kThemeEditing = Attr(0, 15);
inline constexpr std::uint8_t kThemeEdited = Attr(15, 0);

// The theme of `colour_settings` (the 40-character field of the system
// parameters; a shorter text reads as blanks where it ends).
ScreenTheme ScreenColourString(std::string_view colour_settings);

// Sets the colour in force to pair k / the header band.
void SetThemeColours(Screen& screen, const ScreenTheme& theme, int k);
void SetThemeBackground(Screen& screen, const ScreenTheme& theme);

}  // namespace compras

#endif  // COMPRAS_COMMON_SCREEN_THEME_H_
