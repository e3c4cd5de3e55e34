#include "entry/sign_on.h"

#include <algorithm>

#include "common/colors.h"
#include "common/dates.h"
#include "common/file_names.h"
#include "common/file_set.h"
#include "common/flags.h"
#include "common/line_editor.h"
#include "common/messages.h"
#include "common/records/colour_settings.h"
#include "common/records/entry_date.h"
#include "common/records/gte.h"
#include "common/screen_frame.h"
#include "common/start_up.h"
#include "common/suite_programs.h"
#include "entry/full_width_frame.h"
#include "entry/main_menu.h"
#include "platform/cp437.h"

namespace compras {
namespace {

constexpr std::string_view kDatePlaceholder = "aammdd";
constexpr int kPasswordLength = 4;
constexpr int kPasswordAttempts = 2;

// The word ZORBAL in large letters: the eleven rows inside the logo box.
constexpr std::array<std::string_view, 11> kLogoWord = {
    "██████████   ▄██████▄   █████████▄  █████████▄   ▄██████▄   ███       "_cp,
    "▀▀▀▀▀▀███▀  ███▀▀▀▀███  ███▀▀▀▀███  ███▀▀▀▀███  ███▀▀▀▀███  ███       "_cp,
    "     ███▀   ███    ███  ███    ███  ███    ███  ███    ███  ███       "_cp,
    "    ███▀    ███    ███  ███    ███  ███    ███  ███    ███  ███       "_cp,
    "   ███▀     ███    ███  ███▄▄▄▄██▀  ████████▀   ███▄▄▄▄███  ███       "_cp,
    "  ███▀      ███    ███  ███▀▀███▀   ███▀▀▀▀██▄  ██████████  ███       "_cp,
    " ███▀       ███    ███  ███   ███   ███    ███  ███    ███  ███       "_cp,
    "███▀        ███    ███  ███    ███  ███    ███  ███    ███  ███       "_cp,
    "███         ███    ███  ███    ███  ███    ███  ███    ███  ███▄▄▄▄▄▄▄"_cp,
    "██████████  ███▄▄▄▄███  ███    ███  █████████▀  ███    ███  ██████████"_cp,
    "▀▀▀▀▀▀▀▀▀▀   ▀▀▀▀▀▀▀▀   ▀▀▀    ▀▀▀  ▀▀▀▀▀▀▀▀▀   ▀▀▀    ▀▀▀  ▀▀▀▀▀▀▀▀▀▀"_cp,
};
constexpr int kLogoTop = 4, kLogoLeft = 3, kLogoBottom = 18, kLogoRight = 79;
constexpr int kLogoWordCol = 6;

void Put(Screen& screen, std::uint8_t attr, int row, int col, std::string_view text) {
  screen.SetAttr(attr);
  screen.PrintAt(row, col, text);
}

}  // namespace

SignOnCompanyName CompanyNameForSignOn(const CompanyRecord& company) {
  SignOnCompanyName out;
  std::string name = company.company_name.str();
  std::size_t length = name.size();
  while (length > 1 && name[length - 1] == ' ') --length;
  out.length = static_cast<int>(length);
  // A name of blanks only keeps its blanks; any other loses the trailing ones.
  if (!(length == 1 && name[0] == ' ')) name.resize(length);
  out.name = name;
  return out;
}

void FillSignOnRecord(SignOnRecord& r, const SignOnEntry& e) {
  r.company_record.set(1);
  r.name_length.set(e.company.length);
  r.reserved_5.set(0);
  r.company_name.Overwrite(e.company.name);
  r.gte.Set(e.gte);
  r.blanks_41.Blank();
  r.work_day.Set(e.work_day);
  r.work_month.Set(e.work_month);
  r.work_year.Set(e.work_year);
  for (std::size_t i = 0; i < r.file_names.size(); ++i) r.file_names[i].Set(e.file_names[i]);
  r.blanks_181.Blank();
  r.work_date.Set(e.work_date);
  r.blanks_227.Blank();
}

void DrawEntryFrame(Screen& screen) { DrawFullWidthFrame(screen, {{1, 22}}); }

void ShowLogo(Screen& screen) {
  DrawEntryFrame(screen);
  DrawRaisedBox(screen, kLogoTop, kLogoLeft, kLogoBottom, kLogoRight);
  screen.SetAttr(kFace);
  for (std::size_t i = 0; i < kLogoWord.size(); ++i)
    screen.PrintAt(kLogoTop + 1 + static_cast<int>(i), kLogoWordCol, kLogoWord[i]);
  const int foot = kLogoBottom - 1;
  screen.PrintAt(foot, kLogoLeft + 2, kLogoRightsNotice);
  screen.PrintAt(foot, kLogoRight - 1 - static_cast<int>(kLogoMakerLine.size()), kLogoMakerLine);
  screen.SetAttr(kNormal);
}

void SignOnProgram::Run() {
  // The colour record is read and closed; nothing uses it.
  channels()
      .Open(kColourSettingsChannel, kColourSettingsFileName, sizeof(ColourSettingsRecord))
      .Get<ColourSettingsRecord>(1);
  channels().Close(kColourSettingsChannel);

  // Back from the outside system after leaving through the menu: a quick
  // re-entry, when the outside system handed back a valid date.
  std::optional<std::string> work_date;
  if (ReadSystemFlag(*this) == kSystemLeft) work_date = ReadEntryDate();
  const bool quick = work_date.has_value();

  if (!quick) {
    ShowLogo(screen());
    WaitAtLogo();
  }
  OpenFilesFromDataFileNames();
  if (!quick) {
    if (!AskSystemPassword()) {
      channels().CloseAll();
      return;
    }
    work_date = AskWorkingDate();
    if (!work_date) {
      channels().CloseAll();
      return;
    }
  }

  const std::string gte = ReadGte();
  ws().StartChild(kDayOpeningPath);
  screen().SetAttr(kNormal);
  if (quick)
    screen().Fill(kStatusRow, 2, 78, ' ');
  else
    screen().Fill(kStatusRow, 1, 80, ' ');
  WriteSignOnRecord(*work_date, gte);
  MarkSystemInside(*this);
  channels().CloseAll();
  throw HandOver{std::string(kMainMenuPath)};
}

std::optional<std::string> SignOnProgram::ReadEntryDate() {
  EntryDateRecord record =
      channels().Open(kEntryDateChannel, kEntryDateFileName, sizeof(EntryDateRecord)).Get<EntryDateRecord>(1);
  channels().Close(kEntryDateChannel);
  std::string date = record.date.str();
  if (ValidateDate(date).err_flag) return std::nullopt;
  return date;
}

void SignOnProgram::WaitAtLogo() {
  Screen& s = screen();
  for (int poll = 0; poll < kLogoPolls; ++poll) {
    s.PrintAt(kStatusRow, 70, " ");
    if (std::optional<Key> key = ws().PollKey(); key && *key == kEnter) return;
    ws().Delay(kLogoPollPause);
  }
  s.Beep();
}

void SignOnProgram::OpenFilesFromDataFileNames() {
  StartUp(*this, StartUpOptions::FromDataFileNames());
  file_names_ = sign_on.file_names;
  company_ = CompanyNameForSignOn(channels()[kCompanyFileChannel].Get<CompanyRecord>(1));
}

void SignOnProgram::DrawPasswordPrompt() {
  Screen& s = screen();
  DrawEntryFrame(s);
  Put(s, kShadow, 3, 2, "CLAVE DEL SISTEMA"_cp);
  Put(s, kFace, 3, 27, company_.name);
  Put(s, kInput, 3, 21, " ");
  DrawRaisedBox(s, 2, 20, 4, 22);  // around the cell
}

bool SignOnProgram::AskSystemPassword() {
  Screen& s = screen();
  DrawPasswordPrompt();
  const std::string stored = channels()[kCompanyFileChannel].Get<CompanyRecord>(1).system_password.str();
  for (int attempt = 1; attempt <= kPasswordAttempts; ++attempt) {
    ShowFieldHelp(s, " Indique su clave confidencial de acceso al sistema de inventarios."_cp);
    Put(s, kInput, 3, 21, " ");
    s.Locate(3, 21);
    s.ShowCursor(CursorShape::kInsert);
    // Four keystrokes without echo; Esc and Enter count like any other, and
    // an extended key never matches.
    bool equal = true;
    for (int i = 0; i < kPasswordLength; ++i) {
      Key key = ws().ReadKey();
      equal = equal && key < kExtended && static_cast<unsigned char>(stored[static_cast<std::size_t>(i)]) == key;
    }
    s.HideCursor();
    if (equal) {
      s.SetAttr(kNormal);
      return true;
    }
    s.Beep();
    Put(s, kFace, 2, 60, "CLAVE INVALIDA   "_cp);
    s.SetAttr(kNormal);
  }
  return false;
}

std::optional<std::string> SignOnProgram::AskWorkingDate() {
  Screen& s = screen();
  Put(s, kShadow, 6, 2, "FECHA DE HOY     "_cp);
  Put(s, kInput, 6, 21, kDatePlaceholder);
  DrawRaisedBox(s, 5, 20, 7, 27);  // around the field
  ShowFieldHelp(s, " aammdd, aa=año, mm=mes, dd=dia.  Enter = fecha de la computadora."_cp);

  std::string text(kDatePlaceholder);
  for (;;) {
    s.SetAttr(kInput);
    EditResult r = LineEditor(ws(), 21, 6, 6, text, kEditKindTrim);
    if (r.key == kEsc || r.key == kUp) return std::nullopt;
    if (text.empty() || text == kDatePlaceholder) text = ws().clock().TodayShort();
    DateParts parts = ValidateDate(text);
    if (!parts.err_flag) return text;
    s.Beep();
    text.clear();
  }
}

std::string SignOnProgram::ReadGte() {
  const std::string name = DataFileName(file_names_[0]).GteFileName();
  GteRecord record = channels().Open(kGteFileChannel, name, kGteFile.record_length).Get<GteRecord>(1);
  channels().Close(kGteFileChannel);
  return record.value.str();
}

void SignOnProgram::WriteSignOnRecord(const std::string& work_date, const std::string& gte) {
  // The day, month abbreviation and two-digit year are always the parts of
  // the one date that was checked: the date typed, or the date of
  // "FECHVRN.PRU" on a quick re-entry. That file carries the three parts in
  // fields of their own as well, but only its date passes ValidateDate;
  // taking the parts from the date keeps the record from pairing that date
  // with another day or year (the headers show the parts, the files and
  // reports use the date).
  SignOnEntry entry;
  entry.company = company_;
  entry.gte = gte;
  entry.work_day = work_date.substr(4, 2);
  entry.work_month = MonthAbbrev(work_date);
  entry.work_year = work_date.substr(0, 2);
  entry.file_names = file_names_;
  entry.work_date = work_date;

  RecordFile& file = channels().Open(kSignOnFile.channel, kSignOnFileName, kSignOnFile.record_length);
  SignOnRecord record = file.Get<SignOnRecord>(1);
  FillSignOnRecord(record, entry);
  file.Put(1, record);
  channels().Close(kSignOnFile.channel);
}

}  // namespace compras
