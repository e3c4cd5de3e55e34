#include "queries/browse_totals_box.h"

#include "common/colors.h"
#include "common/masks.h"
#include "common/screen_frame.h"

namespace compras {

namespace {

constexpr std::size_t kTitleWidth = 30;
constexpr double kLargestSeparatedAmount = 9999999.99;

// The face of each form between its frame lines, from the column after the
// left edge.
struct FormTemplate {
  int rows;
  int width;
  std::string_view title_line;   // top + 1, before the 30 "x"
  std::string_view amount_line;  // top + 2
  int title_col;                 // from the left edge
  int count_col;
};

FormTemplate TemplateOf(TotalsBoxForm form) {
  switch (form) {
    case TotalsBoxForm::kA:
      return {5, 40, "        ", "Importe 9,999,999.99    9999 Registros", 9, 24};
    case TotalsBoxForm::kB:
      return {4, 40, "        ", "Importe 9,999,999.99   99999 Registros", 9, 24};
    case TotalsBoxForm::kC:
      break;
  }
  return {4, 37, "     ", "Importe 9,999,999.99 99999 Facturas", 6, 22};
}

std::string Fitted(std::string_view text, std::size_t width) {
  std::string s(text.substr(0, width));
  s.resize(width, ' ');
  return s;
}

bool AllBlanks(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

}  // namespace

std::string_view TotalsAmountMask(double amount) {
  return amount > kLargestSeparatedAmount ? "#########.##" : "#,###,###.##";
}

void BrowseTotalsBox(Screen& screen, int top, int left, TotalsBoxForm form, const BrowseTotals& values) {
  const FormTemplate t = TemplateOf(form);
  DrawRaisedBox(screen, top, left, top + t.rows - 1, left + t.width - 1);
  screen.SetAttr(kFace);
  screen.PrintAt(top + 1, left + 1, std::string(t.title_line) + std::string(kTitleWidth, 'x'));
  screen.PrintAt(top + 2, left + 1, t.amount_line);

  if (form == TotalsBoxForm::kA && !AllBlanks(values.code)) screen.PrintAt(top + 1, left + 1, values.code);
  if (form == TotalsBoxForm::kC && values.number != 0) {
    screen.PrintInRow(top + 1, left + 1, FormatMask("####", values.number));
  }
  screen.PrintAt(top + 1, left + t.title_col, Fitted(values.title, kTitleWidth));
  // An amount too wide for its place shows its overflow form over what
  // follows it in the row, never past the row's end.
  screen.PrintInRow(top + 2, left + 9, FormatMask(TotalsAmountMask(values.amount), values.amount));
  screen.PrintInRow(top + 2, left + t.count_col, FormatMask("#####", static_cast<double>(values.count)));
  if (form == TotalsBoxForm::kA) {
    screen.PrintAt(top + 2, left + 30, Fitted(values.count_word, 9));
    if (values.quantity != 0) screen.PrintInRow(top + 3, left + 1, FormatMask("Cantidad    #####.##", values.quantity));
    if (values.unit != "    ") screen.PrintAt(top + 3, left + 23, values.unit);
  }
  screen.SetAttr(kNormal);
}

}  // namespace compras
