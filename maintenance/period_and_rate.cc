/*
 * Edits one value of a company record on a screen with a single field. Both programs start up,
 * draw the shared screen with their own label and box, show the stored value and then loop:
 * prompt, check, show, store, beep. A refused entry returns to the prompt with nothing written,
 * and Esc or Up leaves the loop, after which the channels are closed. The period goes straight
 * through the company file's channel to a fixed record, while the rate goes through the shared
 * company record helpers.
 */
#include "maintenance/period_and_rate.h"

#include <string>

#include "common/colors.h"
#include "common/data_files.h"
#include "common/error_handler.h"
#include "common/file_set.h"
#include "common/line_editor.h"
#include "common/locked_update.h"
#include "common/masks.h"
#include "common/messages.h"
#include "common/money.h"
#include "common/numeric_value.h"
#include "common/program_password.h"
#include "common/records/company_record.h"
#include "common/screen_frame.h"
#include "common/start_up.h"
#include "platform/cp437.h"

namespace compras {
namespace {

constexpr int kFieldRow = 7;
// The working period is always the first company's.
constexpr std::uint64_t kPeriodRecord = 1;

constexpr std::string_view kPeriodHelp =
    " Indique el nuevo período de trabajo.  aa=año  mm=mes. ESC terminar. "_cp;
constexpr std::string_view kRateHelp = " Indique el nuevo tipo de cambio peso/dolar. ESC terminar. ";
constexpr std::string_view kRateMask = "###,###.####";
// The largest figure kRateMask has room for: six digits before the point and four after.
constexpr double kLargestRate = 999999.9999;

// The screen both programs share: the background, the header (both under
// the title "Periodo AAMM"), the label and the raised box of the field.
struct OneFieldScreen {
  std::string_view label;
  int box_left;
  int box_right;
};

void DrawOneFieldScreen(SystemProgram& program, const OneFieldScreen& layout) {
  program.system_title = "SISTEMA DE COMPRAS";
  program.option_title = "Periodo AAMM";
  PaintBackground(program.ws());
  DrawHeader(program);
  // The box stands one row and one column outside the field: edges 10 and 15 leave columns 11 to
  // 14 for the period, 17 and 30 leave 18 to 29 for the rate.
  DrawRaisedBox(program.screen(), kFieldRow - 1, layout.box_left, kFieldRow + 1, layout.box_right);
  program.screen().SetAttr(kShadow);
  program.screen().PrintAt(kFieldRow, 2, layout.label);
  program.screen().SetAttr(kNormal);
}

void ShowValue(Screen& screen, int col, std::string_view text) {
  screen.SetAttr(kMessage);
  screen.PrintInRow(kFieldRow, col, text);
  screen.SetAttr(kNormal);
}

bool LeavesField(Key key) { return key == kEsc || key == kUp; }

}  // namespace

bool IsWorkingPeriod(std::string_view period) {
  const std::string year(period.substr(0, std::min<std::size_t>(2, period.size())));
  // substr throws when its start is past the end, so a short period takes an empty month, which
  // sorts below "01" and is refused.
  const std::string month(period.size() > 2 ? period.substr(2, 2) : std::string_view());
  return year >= "00" && year <= "99" && month >= "01" && month <= "12";
}

void WorkingPeriodProgram::Run() {
  constexpr int kCol = 11;
  constexpr int kWidth = 4;
  RunWithErrorHandler(*this, [this] {
    StartUp(*this, StartUpOptions::Ordinary(program_number::kPercom));
    DrawOneFieldScreen(*this, {"Periodo", 10, 15});
    RecordFile& company = channels()[kCompanyFileChannel];
    std::string period = company.Get<CompanyRecord>(kPeriodRecord).working_period.str();
    ShowValue(screen(), kCol, period);
    // A blank stored period is offered as an empty field, and Enter on it is refused for want of a
    // month.
    if (period == "    ") period.clear();
    for (;;) {
      ShowFieldHelp(ws(), kPeriodHelp);
      screen().SetAttr(kInput);
      // The editor works on `period` itself, so a refused text is what the next prompt offers.
      const EditResult edit = LineEditor(ws(), kCol, kFieldRow, kWidth, period, kEditKindTrim);
      if (LeavesField(edit.key)) break;
      if (!IsWorkingPeriod(period)) {
        ShowErrorInvalid(ws());
        continue;
      }
      std::string shown = period;
      shown.resize(kWidth, ' ');
      ShowValue(screen(), kCol, shown);
      UpdateRecord<CompanyRecord>(company, kPeriodRecord,
                                  [&](CompanyRecord& r) { r.working_period.Set(period); });
      // Sounds after the update returns, so the operator hears it once the store is done.
      screen().Beep();
    }
    channels().CloseAll();
  });
}

void ExchangeRateProgram::Run() {
  constexpr int kCol = 18;
  constexpr int kWidth = 12;
  RunWithErrorHandler(*this, [this] {
    StartUp(*this, StartUpOptions::Ordinary(program_number::kXrtcom));
    DrawOneFieldScreen(*this, {"Tipo de cambio", 17, 30});
    double rate = ReadCompanyRecord(*this).exchange_rate.get();
    ShowValue(screen(), kCol, FormatMask(kRateMask, rate));
    for (;;) {
      ShowFieldHelp(ws(), kRateHelp);
      // Rebuilt from the last accepted rate on each pass, so a refused entry is dropped: with 1
      // stored, 1000000 is refused and 1.0000 is offered again. A rate of 0 gives an empty field.
      std::string text = rate != 0 ? TenThousandthsText(rate).text : std::string();
      screen().SetAttr(kInput);
      const EditResult edit = LineEditor(ws(), kCol, kFieldRow, kWidth, text, 2);
      if (LeavesField(edit.key)) break;
      const double typed = NumericValue(text);
      if (typed > kLargestRate) {
        ShowErrorInvalid(ws());
        continue;
      }
      rate = typed;
      ShowValue(screen(), kCol, FormatMask(kRateMask, rate));
      UpdateCompanyRecord(*this, [&](CompanyRecord& r) { r.exchange_rate.set(rate); });
      screen().Beep();
    }
    channels().CloseAll();
  });
}

}  // namespace compras
