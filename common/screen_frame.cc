/*
 * Paints the fixed parts of a screen: background, frame, header lines, boxes and shaded areas.
 * Everything goes through the current attribute of the Screen, which is shared state: some
 * functions put kNormal back, while the flat box, the themed frame and the shaded area do not. The
 * themed frame fills rows 2 and 3, where the header is printed, so it has to be drawn before the
 * header.
 */
#include "common/screen_frame.h"

#include <string>

#include "common/box_chars.h"
#include "common/dates.h"
#include "common/suite_programs.h"

namespace compras {
namespace {

// An odd width, so text of odd length centres exactly: 21 characters leave 58 columns, 29 on each
// side.
constexpr int kHeaderWidth = 79;

}  // namespace

// The attribute is reset whether or not the child program started; the caller learns of a failure
// only from the result.
bool PaintBackground(Workstation& ws) {
  bool painted = ws.StartChild(kBackgroundPainterPath);
  ws.screen().SetAttr(kNormal);
  return painted;
}

// Width 79 and 20 characters: 59 / 2 + 1 = column 30. Text longer than the width starts at column
// 1 and is not cut.
int CentreColumn(std::string_view text, int width) {
  int length = static_cast<int>(text.size());
  int column = (width - length) / 2 + 1;  // integer part; a negative half rounds up to 0
  return column < 1 ? 1 : column;
}

void DrawHeader(SystemProgram& program, std::uint8_t attr) {
  Screen& screen = program.screen();
  SignOnValues& values = program.sign_on;
  screen.SetAttr(attr);
  // Stored back into the program's sign-on values, so later readers see the widened year too.
  values.work_year = WidenYear(values.work_year);
  screen.PrintAt(2, 3, values.work_day + "-" + values.work_month + "-" + values.work_year);
  screen.PrintAt(2, CentreColumn(program.system_title, kHeaderWidth), program.system_title);
  screen.PrintAt(3, 3, program.option_title);
  screen.PrintAt(3, CentreColumn(values.company_name, kHeaderWidth), values.company_name);
  // Printed last, so it overwrites any title that reaches column 59 on row 2 or 61 on row 3.
  DrawRightsNotice(screen, attr);
  screen.SetAttr(kNormal);
}

void DrawHeaderThemed(SystemProgram& program, const ScreenTheme& theme) {
  DrawHeader(program, theme.Pair(kThemeHeader));
}

void DrawThemedFrame(Screen& screen, const ScreenTheme& theme) {
  // The interior is kept, so only the border cells change here.
  DrawFlatBox(screen, 1, 1, 22, 80, kThemeFrame, BoxFace::kKept);
  screen.Fill(4, 1, 1, kBoxTeeRight);
  screen.Fill(4, 2, 78, kBoxHorizontal);
  screen.Fill(4, 80, 1, kBoxTeeLeft);
  SetThemeBackground(screen, theme);
  screen.Fill(2, 2, 78, kSolidBlock);
  screen.Fill(3, 2, 78, kSolidBlock);
  // Leaves foreground 15 on the theme's background as the current attribute for what is printed
  // next.
  screen.SetAttr(Attr(15, AttrBackground(screen.attr())));
}

// Both rows are included; a top below the bottom paints nothing. Uses the attribute the caller has
// set.
void FillShadedArea(Screen& screen, int top, int bottom, int col, int width) {
  for (int row = top; row <= bottom; ++row) screen.Fill(row, col, width, kShadeBlock);
}

void DrawRightsNotice(Screen& screen, std::uint8_t attr) {
  screen.SetAttr(attr);
  screen.PrintAt(2, 59, kRightsNoticeFirstLine);
  screen.PrintAt(3, 61, kRightsNoticeSecondLine);
  screen.SetAttr(kNormal);
}

void DrawFlatBox(Screen& screen, int top, int left, int bottom, int right, std::uint8_t attr, BoxFace face) {
  // A box needs at least two rows and two columns; otherwise nothing is drawn and the attribute
  // stays unchanged.
  if (bottom <= top || right <= left) return;
  const int inner = right - left - 1;
  screen.SetAttr(attr);
  screen.Fill(top, left, 1, kBoxTopLeft);
  screen.Fill(top, left + 1, inner, kBoxHorizontal);
  screen.Fill(top, right, 1, kBoxTopRight);
  for (int row = top + 1; row < bottom; ++row) {
    screen.Fill(row, left, 1, kBoxVertical);
    if (face == BoxFace::kBlank) screen.Fill(row, left + 1, inner, ' ');
    screen.Fill(row, right, 1, kBoxVertical);
  }
  screen.Fill(bottom, left, 1, kBoxBottomLeft);
  screen.Fill(bottom, left + 1, inner, kBoxHorizontal);
  screen.Fill(bottom, right, 1, kBoxBottomRight);
}

void DrawRaisedBox(Screen& screen, int top, int left, int bottom, int right, BoxFace face) {
  if (bottom <= top || right <= left) return;
  const int inner = right - left - 1;
  DrawFlatBox(screen, top, left, bottom, right, kFace, face);
  // The shaded side.
  screen.SetAttr(kShadow);
  for (int row = top + 1; row < bottom; ++row) {
    screen.Fill(row, right, 1, kBoxVertical);
  }
  screen.Fill(bottom, left + 1, inner, kBoxHorizontal);
  screen.Fill(bottom, right, 1, kBoxBottomRight);
  screen.SetAttr(kNormal);
}

void ClearWarehouseSelField(Screen& screen) {
  screen.SetAttr(kMessage);
  screen.PrintAt(7, 11, " ");
  screen.SetAttr(kFace);
  screen.PrintAt(7, 13, std::string(20, ' '));
  screen.SetAttr(kNormal);
}

}  // namespace compras
