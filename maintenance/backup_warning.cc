/*
 * Compares today's date with the one stored by the last backup and, when enough days lie between
 * them, paints a warning page and waits for a key. Run reads two small files in a chain, because
 * the first supplies the ending of the second one's name, and hands the dates, the time and the
 * day count to ShowWarning. Dates travel as yymmdd text and pass CheckedDate before they are
 * subtracted or formatted. ShowWarning paints in layers, so the order of its prints matters. Both
 * ways out of Run close the channels.
 */
#include "maintenance/backup_warning.h"

#include <string>

#include "common/box_chars.h"
#include "common/colors.h"
#include "common/dates.h"
#include "common/masks.h"
#include "common/messages.h"
#include "common/screen_frame.h"
#include "platform/cp437.h"
#include "platform/files.h"

namespace compras {
namespace {

constexpr int kSuiteNamesChannel = 6;
constexpr std::size_t kSuiteNamesLength = 72;
constexpr int kBackupDateChannel = 1;
// Six characters of date and five of time, as in "24031018:30".
constexpr std::size_t kBackupDateLength = 11;
constexpr std::string_view kSuiteNamesFile = "ZORBAL.PRU";
// The date a date that fails the test counts as.
constexpr std::string_view kNoDate = "930101";
constexpr long kDaysBeforeWarning = 3;

constexpr std::uint8_t kFrame = Attr(14, 0);
// Used with full blocks, which fill a cell with the foreground colour; colour 1 here matches the
// background of kHeader, so the header texts blend into the band.
constexpr std::uint8_t kBand = Attr(1, 0);
constexpr std::uint8_t kHeader = Attr(14, 1);
constexpr std::uint8_t kShade = Attr(7, 0);
constexpr std::uint8_t kNoticeBox = Attr(15, 4);
constexpr std::uint8_t kDateCell = Attr(1, 4);
constexpr std::uint8_t kBlinking = Attr(30, 1);
constexpr std::uint8_t kPrompt = Attr(14, 4);

constexpr std::uint8_t kFullBlock = 0xDB;   // █
constexpr std::uint8_t kLightShade = 0xB0;  // ░

constexpr std::string_view kNoticeLines[] = {
    "│  AVISO IMPORTANTE:                      El último respaldo que usted  │"_cp,
    "│  Respalde su información!!!.            realizó fué el:               │"_cp,
    "│  La falla de un equipo no es grave      ┌──────────────────────────┐  │"_cp,
    "│  si tiene respaldados sus datos.        │     xx-xxx-xx  hh:mm     │  │"_cp,
    "│  Evite recapturar meses de trabajo.     └──────────────────────────┘  │"_cp,
};
constexpr std::string_view kCallUsLine =
    "│  Comuniquese con nosotros si tiene alguna duda de como respaldar....  │"_cp;
// Printed from column 10, the number starts at column 65. A count too wide for the four places
// pushes the text right: 26737 shows as "%26737 DIAS".
constexpr std::string_view kDaysMask = "La última fecha en que respaldó sus archivos fué hace: #### DIAS"_cp;
constexpr std::string_view kBadNameMessage = "Nombre no valido del archivo de la fecha de respaldo: ";

// A record never written reads as zero bytes; the system reads it as blanks.
std::string AsBlanks(std::string_view bytes) {
  std::string text(bytes);
  for (char& c : text) {
    if (c == '\0') c = ' ';
  }
  return text;
}

// The date when it passes the date test, else 01-Ene-93.
std::string CheckedDate(std::string_view date) {
  return ValidateDateParts(date).err_flag ? std::string(kNoDate) : std::string(date);
}

// "dd-Mmm-aa".
std::string DateText(std::string_view date) {
  // Needs the full six characters: "240310" gives "10-Mar-24". Both callers pass dates that went
  // through CheckedDate.
  return std::string(date.substr(4, 2)) + "-" + MonthAbbrev(date) + "-" + std::string(date.substr(0, 2));
}

std::string TrimTrailingBlanks(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

void FrameRow(Screen& s, int row, std::uint8_t left, std::uint8_t right) {
  s.Fill(row, 1, 1, left);
  s.Fill(row, 2, 78, kBoxHorizontal);
  s.Fill(row, 80, 1, right);
}

}  // namespace

void BackupWarningProgram::Run() {
  std::string today = CheckedDate(ws().clock().TodayShort());

  RecordFile& names = channels().Open(kSuiteNamesChannel, kSuiteNamesFile, kSuiteNamesLength);
  std::string first_name(12, ' ');
  names.Read(1, std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(first_name.data()), first_name.size()));
  // "F:INSEMP.PRU" gives ".PRU" and so "FECHA.PRU"; the shorter "INSEMP.PRU" gives "RU" and two
  // blanks, so "FECHARU". With no names at all only "FECHA" is left.
  const std::string date_file = TrimTrailingBlanks("FECHA" + AsBlanks(std::string_view(first_name).substr(8, 4)));
  if (!IsValidDosName(date_file)) {
    screen().SetAttr(kMessage);
    BlankStatusRow(screen());
    screen().Beep();
    screen().PrintAt(kStatusRow, 2, std::string(kBadNameMessage) + date_file);
    screen().SetAttr(kNormal);
    ws().ReadKey();
    channels().CloseAll();
    return;
  }

  RecordFile& dates = channels().Open(kBackupDateChannel, date_file, kBackupDateLength);
  std::string record(kBackupDateLength, ' ');
  dates.Read(1, std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(record.data()), record.size()));
  record = AsBlanks(record);
  // A blank or impossible date such as "241310" becomes 930101, so a lost record leads to a
  // warning on nearly every day rather than to silence.
  const std::string backup_date = CheckedDate(std::string_view(record).substr(0, 6));
  const std::string backup_time = record.substr(6, 5);

  // From 240312 to 240315 is 3 and warns. A backup dated after today gives a negative count, which
  // stays below the limit.
  const long days = DayNumberFromDate(today) - DayNumberFromDate(backup_date);
  if (days >= kDaysBeforeWarning) ShowWarning(today, backup_date, backup_time, days);
  channels().CloseAll();
}

void BackupWarningProgram::ShowWarning(std::string_view today, std::string_view backup_date,
                                       std::string_view backup_time, long days) {
  Screen& s = screen();
  s.SetAttr(kNormal);
  s.Clear();
  s.SetAttr(kFrame);
  FrameRow(s, 1, kBoxTopLeft, kBoxTopRight);
  for (int row = 2; row <= 21; ++row) {
    s.Fill(row, 1, 1, kBoxVertical);
    s.Fill(row, 80, 1, kBoxVertical);
  }
  FrameRow(s, 22, kBoxBottomLeft, kBoxBottomRight);
  // Drawn after the side lines, because the loop above also puts plain verticals at both ends of
  // row 4.
  FrameRow(s, 4, kBoxTeeRight, kBoxTeeLeft);
  s.SetAttr(kBand);
  s.Fill(2, 2, 78, kFullBlock);
  s.Fill(3, 2, 78, kFullBlock);

  s.SetAttr(kHeader);
  s.PrintAt(2, 3, DateText(today));
  constexpr std::string_view kTitle = "SISTEMA DE COMPRAS";
  s.PrintAt(2, CentreColumn(kTitle, 79), kTitle);
  s.PrintAt(3, 3, "Fecha de último respaldo"_cp);
  DrawRightsNotice(s, kHeader);

  s.SetAttr(kShade);
  for (int row = 5; row <= 21; ++row) s.Fill(row, 2, 78, kLightShade);

  s.SetAttr(kNoticeBox);
  const std::string blank_line = std::string("│"_cp) + std::string(71, ' ') + std::string("│"_cp);
  s.Fill(7, 5, 1, kBoxTopLeft);
  s.Fill(7, 6, 71, kBoxHorizontal);
  s.Fill(7, 77, 1, kBoxTopRight);
  for (int row = 8; row <= 10; ++row) s.PrintAt(row, 5, blank_line);
  for (int i = 0; i < 5; ++i) s.PrintAt(11 + i, 5, kNoticeLines[i]);
  s.PrintAt(16, 5, blank_line);
  s.PrintAt(17, 5, kCallUsLine);
  s.Fill(18, 5, 1, kBoxBottomLeft);
  s.Fill(18, 6, 71, kBoxHorizontal);
  s.Fill(18, 77, 1, kBoxBottomRight);

  s.SetAttr(kDateCell);
  // Covers the xx-xxx-xx hh:mm pattern of the fourth notice line, columns 48 to 73. The date and
  // time then go on top, at the columns where the pattern stood.
  s.Fill(14, 48, 26, kFullBlock);
  s.SetAttr(kBlinking);
  s.PrintAt(14, 53, DateText(backup_date));
  s.PrintAt(14, 64, backup_time);
  s.PrintAt(9, 10, FormatMask(kDaysMask, static_cast<double>(days)));
  s.SetAttr(kHeader);
  // The notice line already holds this text at the same cells; printing it again only changes its
  // colour.
  s.PrintAt(11, 8, "AVISO IMPORTANTE:");

  s.SetAttr(kPrompt);
  for (int i = 0; i < 3; ++i) s.Beep();
  s.PrintAt(kStatusRow, 2, "ENTER para continuar ");
  // The key is not looked at, so keys other than ENTER end the warning too.
  ws().ReadKey();
  s.SetAttr(kNormal);
}

}  // namespace compras
