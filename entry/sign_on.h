// The sign-on ZORCOM: it opens a working day of the purchasing system.
//
// A full sign-on shows the maker's logo and waits for Enter (a few seconds
// at most), asks the company's four-character system password (two
// attempts) and the working date (Enter takes the computer's date), runs the
// shared system's day-opening check, writes the SignOnRecord that every
// other program reads, marks the system as in use and hands over to the main
// menu. When the user left purchasing through the menu (state flag "1") and
// comes back from the outside system, the sign-on is a quick re-entry: it
// draws and asks nothing and takes the working date from "FECHVRN.PRU" -
// provided that date is a valid date; otherwise it is a full sign-on. The
// record's day, month and year are those of that date, whatever the file's
// own day, month and year fields hold.
//
// A second wrong password, or Esc or Up at the date, ends the program with
// nothing written.
#ifndef COMPRAS_ENTRY_SIGN_ON_H_
#define COMPRAS_ENTRY_SIGN_ON_H_

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "common/records/company_record.h"
#include "common/records/sign_on.h"
#include "common/system_program.h"
#include "platform/cp437.h"
#include "platform/screen.h"

namespace compras {

// The number of keyboard polls the logo waits for Enter, and the pause after
// each in the terminal (about five seconds in all; nothing headless).
inline constexpr int kLogoPolls = 5000;
inline constexpr std::chrono::milliseconds kLogoPollPause{1};

// The two texts at the foot of the logo box (code page 437).
inline constexpr std::string_view kLogoRightsNotice = "(c) Derechos reservados";
inline constexpr std::string_view kLogoMakerLine = "ZORBAL Sistemas de Cómputo"_cp;

// The company name as the sign-on takes it from positions 13-42 of the
// company record: without trailing blanks, its length 1 to 30 (a name of 30
// blanks keeps its blanks and counts as length 1).
struct SignOnCompanyName {
  std::string name;
  int length = 1;
};
SignOnCompanyName CompanyNameForSignOn(const CompanyRecord& company);

// What a sign-on writes into the SignOnRecord.
struct SignOnEntry {
  SignOnCompanyName company;
  std::string gte;  // four characters
  std::string work_day, work_month, work_year;
  std::array<std::string, 9> file_names;
  std::string work_date;  // "aammdd"
};

// Changes `record` as the sign-on writes it, keeping the bytes it does not
// own: only as many characters of the company name as the name has are
// written, so a shorter name leaves the tail of an older one (readers cut it
// to the length at position 3).
void FillSignOnRecord(SignOnRecord& record, const SignOnEntry& entry);

// The entry frame: a raised box over the whole screen but the last rows.
void DrawEntryFrame(Screen& screen);
// The entry frame with the logo box (rows 4-18) over it.
void ShowLogo(Screen& screen);

class SignOnProgram : public SystemProgram {
 public:
  using SystemProgram::SystemProgram;
  void Run() override;

 private:
  // The working date of "FECHVRN.PRU" (its first field), when it is a
  // valid date.
  std::optional<std::string> ReadEntryDate();
  void WaitAtLogo();
  void OpenFilesFromDataFileNames();
  void DrawPasswordPrompt();
  bool AskSystemPassword();
  std::optional<std::string> AskWorkingDate();
  std::string ReadGte();
  void WriteSignOnRecord(const std::string& work_date, const std::string& gte);

  SignOnCompanyName company_;
  std::array<std::string, 9> file_names_;
};

}  // namespace compras

#endif  // COMPRAS_ENTRY_SIGN_ON_H_
