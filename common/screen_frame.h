// The frame every program's screen shares: the background painted by the
// inventory system's painter, the header on rows 2 and 3 (working date,
// system title, option title, company name, rights notice), raised boxes,
// and the warehouse field of the report selection screens. The status line
// (row 23) is in common/messages.h.
//
// Every routine here leaves the colour at 7 on 0 (kNormal).
#ifndef COMPRAS_COMMON_SCREEN_FRAME_H_
#define COMPRAS_COMMON_SCREEN_FRAME_H_

#include <cstdint>
#include <string_view>

#include "common/colors.h"
#include "common/screen_theme.h"
#include "common/system_program.h"
#include "platform/screen.h"
#include "platform/workstation.h"

namespace compras {

// The two lines of the rights notice at the right end of the header: 19
// characters at row 2, column 59, and 15 at row 3, column 61.
inline constexpr std::string_view kRightsNoticeFirstLine = "(c) Sistema Compras";
inline constexpr std::string_view kRightsNoticeSecondLine = "Der. reservados";
static_assert(kRightsNoticeFirstLine.size() == 19);
static_assert(kRightsNoticeSecondLine.size() == 15);

// Starts the background painter \RIRORU2\FM6ALM as a child and waits for it:
// its frame is what the program draws its header and form over. False when
// no program answers to that path (the screen is then left as it was).
bool PaintBackground(Workstation& ws);

// The first column of `text` centred in `width` columns: the integer part of
// (width - length) / 2, plus 1 (a title of 18 or 19 characters in 79 columns
// starts at column 31). Never less than 1.
int CentreColumn(std::string_view text, int width);

// The header: the working date "dd-Mmm-aaaa" at row 2, column 3, the system
// title centred on row 2, the option title at row 3, column 3, the company
// name centred on row 3 and the rights notice last, all in 15 on 7. A
// two-digit working year is widened to four in the program's values the
// first time ("79" becomes 2079, "80" 1980), so later calls find it widened.
// `attr` is the colour of every text of the header (a themed screen draws it
// in its header pair: DrawHeaderThemed).
void DrawHeader(SystemProgram& program, std::uint8_t attr = kFace);

// The header of a themed screen: DrawHeader in pair 1 of `theme`, over the
// band of DrawThemedFrame; the colour is left at 7 on 0.
void DrawHeaderThemed(SystemProgram& program, const ScreenTheme& theme);

// The full-screen frame of a themed screen, in 14 on 0: single lines round
// rows 1 to 22, a divider on row 4 ("├" and "┤" at its ends); then rows 2 and
// 3 from column 2 filled with 78 "█" in the band colour of `theme` (the
// background of pair 1). Cells inside the frame are left as they are. Leaves
// foreground 15 on the band's background.
void DrawThemedFrame(Screen& screen, const ScreenTheme& theme);

// Rows top to bottom filled from column `col` with `width` "░" in the colour
// in force.
void FillShadedArea(Screen& screen, int top, int bottom, int col, int width);

// The rights notice alone, in 15 on 7 (or in `attr`, for a screen that
// draws its own header band).
void DrawRightsNotice(Screen& screen, std::uint8_t attr = kFace);

// What a raised box does to the cells inside its border.
enum class BoxFace {
  kBlank,  // blanked in 15 on 7
  kKept,   // left as they are: a frame around what is already there
};

// A raised box over rows top..bottom and columns left..right: single-line
// border (and a blank face, unless `face` keeps it) in 15 on 7, then the
// right edge and the bottom edge drawn again in 0 on 7, so the box is lit at
// the top left and shaded at the bottom right.
// REQUIRES: top < bottom and left < right.
void DrawRaisedBox(Screen& screen, int top, int left, int bottom, int right, BoxFace face = BoxFace::kBlank);

// The same box in one colour, `attr`, without the shaded side; the colour
// in force is left at `attr`.
// REQUIRES: top < bottom and left < right.
void DrawFlatBox(Screen& screen, int top, int left, int bottom, int right, std::uint8_t attr,
                 BoxFace face = BoxFace::kBlank);

// The warehouse field of a report selection screen emptied: a blank blinking
// cell (16 on 15) at row 7, column 11 and 20 blanks in 15 on 7 at row 7,
// column 13 (the warehouse number and its name).
void ClearWarehouseSelField(Screen& screen);

}  // namespace compras

#endif  // COMPRAS_COMMON_SCREEN_FRAME_H_
