#include "suite/outside_system.h"

#include "common/colors.h"
#include "common/dates.h"
#include "common/records/entry_date.h"
#include "common/screen_frame.h"
#include "common/start_up.h"
#include "common/suite_programs.h"
#include "platform/cp437.h"

namespace compras {
namespace {

constexpr int kTextCol = 10;

}  // namespace

void OutsideSystem::Run() {
  ReadSignOnRecord(*this);
  // Until the user chooses to go back, the date file holds no date: a
  // session that ends here (Esc, or the terminal closed) must not leave a
  // date behind, or the next start of the sign-on, finding the state flag
  // the menu left, would be a quick re-entry without logo or password.
  WriteEntryDate(false);
  DrawScreen();
  for (;;) {
    Key key = ws().ReadKey();
    if (key == kEnter) {
      WriteEntryDate(true);
      channels().CloseAll();
      throw HandOver{std::string(kSignOnProgramPath)};
    }
    if (key == kEsc) break;
  }
  channels().CloseAll();
}

void OutsideSystem::WriteEntryDate(bool going_back) {
  RecordFile& file = channels().Open(kEntryDateChannel, kEntryDateFileName, sizeof(EntryDateRecord));
  EntryDateRecord record = file.Get<EntryDateRecord>(1);
  if (going_back) {
    record.date.Set(sign_on.work_date);
    record.day.Set(sign_on.work_day);
    record.month.Set(sign_on.work_month);
    record.year.Set(sign_on.work_year);
  } else {
    // Blanks, which no date check passes.
    record.date.Blank();
    record.day.Blank();
    record.month.Blank();
    record.year.Blank();
  }
  file.Put(1, record);
  channels().Close(kEntryDateChannel);
}

void OutsideSystem::DrawScreen() {
  Screen& s = screen();
  PaintBackground(ws());
  s.HideCursor();
  s.SetAttr(kFace);
  s.PrintAt(2, CentreColumn(title_, 79), title_);
  const std::string date = sign_on.work_day + "-" + sign_on.work_month + "-" + WidenYear(sign_on.work_year);
  s.PrintAt(2, 3, date);
  s.PrintAt(3, CentreColumn(sign_on.company_name, 79), sign_on.company_name);
  s.SetAttr(kShadow);
  s.PrintAt(8, kTextCol, "Usted salió del sistema de compras."_cp);
  s.PrintAt(11, kTextCol, "<Enter>  regresar al sistema de compras"_cp);
  s.PrintAt(13, kTextCol, "<Esc>    terminar la sesión"_cp);
  s.SetAttr(kNormal);
}

}  // namespace compras
