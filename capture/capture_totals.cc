// From the lines to the final choice: the subtotal and the VAT, the split of
// the subtotal into the ten amount classes, and print-and-register,
// register-only or cancel.
#include <optional>
#include <string>
#include <vector>

#include "capture/capture_program.h"
#include "capture/capture_text.h"
#include "capture/lines_screen.h"
#include "capture/posting.h"
#include "common/colors.h"
#include "common/data_files.h"
#include "common/date_text.h"
#include "common/masks.h"
#include "common/messages.h"
#include "common/money.h"
#include "common/numeric_value.h"
#include "common/records/category_records.h"
#include "common/suite_programs.h"
#include "platform/cp437.h"

namespace compras {
namespace {

constexpr std::string_view kTotalMask = "#######.##";
constexpr std::string_view kClassMask = "#,###,###.##";
constexpr int kTotalCol = 70;
constexpr int kSubtotalRow = 19, kVatRow = 20, kTotalRow = 21;
constexpr int kClassCol = 67, kClassEditCol = 69, kSumRow = 20;

int ClassRow(int k) { return k + 8; }

// The amount an amount field leaves, `shown` being the value it offered.
// Accepted untouched, the field keeps the offered value to the cent, however
// wide it is: a value the system computed (the VAT, a class prefilled from
// the lines) is not checked against the cell. Emptied, it keeps the offered
// value as it is. A typed value is taken when the cell and the record can
// hold it; nothing is returned for one they cannot.
std::optional<double> AmountOfField(double shown, const EditResult& r, const std::string& text) {
  if (!r.edited) return shown == 0 ? 0 : NumericValue(CentsFieldText(shown));
  if (text.empty()) return shown;
  const double typed = NumericValue(text);
  if (!AmountInRange(typed)) return std::nullopt;
  return typed;
}

}  // namespace

CaptureProgram::LoopEnd CaptureProgram::LineLoop() {
  DrawLinesScreenTitle();
  ShowLinesScreenHeading();
  DrawCaptureLinesScreen();
  if (lines_kept_) {
    // The lines of the refused registration, shown again from line 1.
    lines_kept_ = false;
    first_slot_ = 1;
    RedrawLines();
  } else {
    for (CaptureLine& line : doc_.lines) line.Clear();
  }
  LinesEnd end = StartLines();
  while (true) {
    if (end == LinesEnd::kBack) return LoopEnd::kNewDocument;  // Up at line 1
    saved_line_index_ = line_index_;
    saved_line_row_ = line_row_;
    switch (ComputeTotals()) {
      case TotalsEnd::kNewDocument: return LoopEnd::kNewDocument;
      case TotalsEnd::kBackToLines:
        end = ResumeLinesAtSavedLine();
        continue;
      case TotalsEnd::kClasses: break;
    }
    const ClassesEnd classes = AmountClassScreen();
    if (classes == ClassesEnd::kNewDocument) return LoopEnd::kNewDocument;
    if (classes == ClassesEnd::kSupplierGone) {
      lines_kept_ = true;
      return LoopEnd::kSupplierAgain;
    }
    // Back from the classes: a fresh lines screen, from line 1.
    screen().SetAttr(kNormal);
    DrawLinesScreenTitle();
    ShowLinesScreenHeading();
    DrawCaptureLinesScreen();
    first_slot_ = 1;
    ClearLineRows(screen());
    RedrawLines();
    end = StartLines();
  }
}

CaptureProgram::LinesEnd CaptureProgram::ResumeLinesAtSavedLine() {
  for (int row : {kSubtotalRow, kVatRow, kTotalRow}) Print(kFace, row, kTotalCol, std::string(10, ' '));
  line_index_ = saved_line_index_;
  line_row_ = saved_line_row_;
  if (line_index_ == kLineSlotCount + 1) {
    --line_index_;
    --line_row_;
  }
  page_ = line_index_ < 13 ? 1 : 2;
  first_slot_ = page_ == 1 ? 1 : 13;
  return RunLines(LineStep::kItem);
}

// The VAT rate of an item line by the item's VAT class: class "1" rate 1,
// "2" rate 2, "3" nothing (the third rate is taken as 0 here), any other
// character rate 1.
CaptureProgram::TotalsEnd CaptureProgram::ComputeTotals() {
  CaptureTotals& t = doc_.totals;
  const CompanyRecord company = ReadCompanyRecord(*this);
  const double rate1 = company.vat_rates[0].get();
  const double rate2 = company.vat_rates[1].get();

  double subtotal = 0;
  double vat = 0;
  for (const CaptureLine& line : doc_.lines) {
    subtotal += line.extension;
    const std::string code = line.code.substr(0, line.code.find_last_not_of(' ') + 1);
    if (code.size() != 7 || code.substr(3) == "0001") continue;
    const ItemLookup found = ReadItemByCode(*this, code);
    if (found.missing) continue;
    const char vat_class =
        channels()[kItemAccumulatorFileChannel].Get<ItemAccumulators>(found.record_number).vat_class.ch();
    const double rate = vat_class == '2' ? rate2 : vat_class == '3' ? 0.0 : rate1;
    vat += RoundedToCents(line.extension * rate / 100);
  }
  t.vat = RoundedToCents(vat);
  t.subtotal = RoundedToCents(subtotal);
  if (t.subtotal == 0) {
    ShowErrorZeroQuantity(ws());
    return TotalsEnd::kBackToLines;
  }

  const double rate = doc_.header.exchange_rate;
  Print(kFace, kSubtotalRow, kTotalCol, FormatMask(kTotalMask, t.subtotal));
  if (build_.pesos_display == PesosDisplay::kPesosEquivalent) ShowLinePesos(t.subtotal * rate);
  if (build_.vat == DocumentVat::kChosenTable) t.vat = RoundedToCents(doc_.header.vat_table_rate * t.subtotal / 100);

  while (true) {
    Print(kFace, kVatRow, kTotalCol, FormatMask(kTotalMask, t.vat));
    ShowFieldHelp(ws(), " Iva.  Enter no modifica.  ESC para regresar. ");
    std::string text = CentsFieldText(t.vat);
    const EditResult r = Edit(kVatRow, kTotalCol, 10, text, kEditKindTrim);
    if (r.key == kEsc || r.key == kUp) return TotalsEnd::kBackToLines;
    // A typed VAT is taken as typed.
    if (const std::optional<double> vat = AmountOfField(t.vat, r, text)) {
      t.vat = *vat;
      break;
    }
    ShowErrorInvalid(ws());
  }
  Print(kFace, kVatRow, kTotalCol, FormatMask(kTotalMask, t.vat));

  t.total = t.subtotal + t.vat;
  Print(kFace, kTotalRow, kTotalCol, FormatMask(kTotalMask, t.total));
  if (build_.pesos_display == PesosDisplay::kPesosEquivalent) ShowLinePesos(t.total * rate);

  const Key key = AskContinueCancelBack(ws());
  if (key == kEsc) return TotalsEnd::kBackToLines;
  if (key == 'C' || key == 'c') return TotalsEnd::kNewDocument;
  return TotalsEnd::kClasses;
}

// --- The amount classes ---------------------------------------------------------------

void CaptureProgram::ShowClassAmount(int k) {
  Print(kFace, ClassRow(k), kClassCol, FormatMask(kClassMask, doc_.totals.class_amounts[static_cast<std::size_t>(k - 1)]));
}

void CaptureProgram::SetStoredClassAmount(int k) {
  const std::size_t i = static_cast<std::size_t>(k - 1);
  doc_.totals.stored_class_amounts[i] =
      doc_.totals.class_amounts[i] * (build_.writes_amounts_in_pesos ? doc_.header.exchange_rate : 1.0);
}

// Each line's extension goes to the class of its item's group (characters
// 2-3 of the code, 1 to 9), anything else to class 10. An amount that lands
// in a class not in use goes to the default subcategory when that class is
// in use, otherwise to the first class in use, so that what is stored always
// adds up to the subtotal.
void CaptureProgram::PrefillClasses(const std::array<bool, kSubcategoryCount>& in_use) {
  CaptureTotals& t = doc_.totals;
  t.class_amounts.fill(0);
  t.stored_class_amounts.fill(0);
  for (const CaptureLine& line : doc_.lines) {
    if (line.IsEmpty()) continue;
    int k = 10;
    if (line.IsItem()) {
      const int group = static_cast<int>(NumericValue(line.code.substr(1, 2)));
      if (group >= 1 && group <= 9) k = group;
    }
    t.class_amounts[static_cast<std::size_t>(k - 1)] += line.extension;
  }
  int first_in_use = 0;
  for (int k = 1; k <= kSubcategoryCount && first_in_use == 0; ++k) {
    if (in_use[static_cast<std::size_t>(k - 1)]) first_in_use = k;
  }
  if (first_in_use == 0) return;  // no class to move them to
  const int target = in_use[static_cast<std::size_t>(default_subcategory_ - 1)] ? default_subcategory_ : first_in_use;
  for (int k = 1; k <= kSubcategoryCount; ++k) {
    const std::size_t i = static_cast<std::size_t>(k - 1);
    if (in_use[i] || t.class_amounts[i] == 0) continue;
    t.class_amounts[static_cast<std::size_t>(target - 1)] += t.class_amounts[i];
    t.class_amounts[i] = 0;
  }
}

CaptureProgram::ClassesEnd CaptureProgram::AmountClassScreen() {
  const CaptureHeader& h = doc_.header;
  CaptureTotals& t = doc_.totals;
  DrawLinesScreenTitle();
  ShowLinesScreenHeading();
  ws().StartChild(build_.form_painter);
  for (int row : {12, 14, 16}) Print(Attr(7, 7), row, 2, std::string(11, ' '));
  Print(kShadow, 12, 2, "Importe");
  ws().StartChild(kClassFramePainterPath);

  Print(kFace, 8, 12, h.invoice_number);
  Print(kFace, 8, 36, DayMonthYearText(h.invoice_date));
  Print(kFace, 10, 14, FormatMask("####", h.supplier_number));
  Print(kFace, 10, 20, h.supplier_name);
  Print(kFace, 12, 10, FormatMask(kClassMask, t.subtotal));
  Print(kFace, 18, 13, FormatMask("#####", doc_.last_document_number));
  Print(kFace, 20, 13, FormatMask("#####", doc_.document_capacity));

  std::array<bool, kSubcategoryCount> in_use{};
  std::vector<int> used;
  for (int k = 1; k <= kSubcategoryCount; ++k) {
    in_use[static_cast<std::size_t>(k - 1)] = ReadSubcategory(*this, k).InUse();
    if (in_use[static_cast<std::size_t>(k - 1)]) used.push_back(k);
  }
  PrefillClasses(in_use);
  for (int k = 1; k <= kSubcategoryCount; ++k) ShowClassAmount(k);
  if (used.empty()) {
    // Nothing to ask: the classes are written as the lines filled them.
    for (int k = 1; k <= kSubcategoryCount; ++k) SetStoredClassAmount(k);
  }

  std::size_t i = 0;  // the next class in use to ask
  while (true) {
    while (i < used.size()) {
      const int k = used[i];
      ShowFieldHelp(ws(), " Subtotal.  ESC para regresar. ");
      std::string text = CentsFieldText(t.class_amounts[static_cast<std::size_t>(k - 1)]);
      const EditResult r = Edit(ClassRow(k), kClassEditCol, 10, text, kEditKindTrim);
      if (r.key == kEsc || r.key == kUp) {
        if (i == 0) return ClassesEnd::kBackToLines;
        Print(kFace, ClassRow(k), kClassCol, std::string(12, ' '));
        ShowClassAmount(k);
        --i;
        continue;
      }
      const std::optional<double> amount = AmountOfField(t.class_amounts[static_cast<std::size_t>(k - 1)], r, text);
      if (!amount) {
        ShowErrorInvalid(ws());
        ShowClassAmount(k);
        continue;
      }
      t.class_amounts[static_cast<std::size_t>(k - 1)] = *amount;
      ShowClassAmount(k);
      SetStoredClassAmount(k);
      ++i;
    }

    auto sum_of_classes = [&t] {
      double sum = 0;
      for (double amount : t.class_amounts) sum += amount;
      return RoundedToCents(sum);
    };
    double sum = sum_of_classes();
    Print(kFace, kSumRow, kClassCol, FormatMask(kClassMask, sum));
    if (sum == 0) {
      // Nothing given to any class: the whole subtotal goes to the default
      // subcategory.
      t.class_amounts[static_cast<std::size_t>(default_subcategory_ - 1)] = t.subtotal;
      SetStoredClassAmount(default_subcategory_);
      ShowClassAmount(default_subcategory_);
      sum = sum_of_classes();
      Print(kFace, kSumRow, kClassCol, FormatMask(kClassMask, sum));
      Print(kMessage, kStatusRow, 1, std::string(80, ' '));
    }

    // Whole cents, as the rounding gives them.
    if (RoundToCents(sum) != RoundToCents(t.subtotal)) {
      screen().Beep();
      AskKeyOnStatusRow(ws(), "Importes diferentes, verifique...", 36);
      if (used.empty()) return ClassesEnd::kBackToLines;
      i = used.size() - 1;
      continue;
    }
    const ChoiceEnd choice = FinalChoice();
    if (choice == ChoiceEnd::kNewDocument) return ClassesEnd::kNewDocument;
    if (choice == ChoiceEnd::kSupplierGone) return ClassesEnd::kSupplierGone;
    if (used.empty()) return ClassesEnd::kBackToLines;
    i = used.size() - 1;
  }
}

CaptureProgram::ChoiceEnd CaptureProgram::Posted(CaptureMode mode) {
  return PostPurchase(*this, build_, doc_, mode, posted_) ? ChoiceEnd::kNewDocument : ChoiceEnd::kSupplierGone;
}

CaptureProgram::ChoiceEnd CaptureProgram::FinalChoice() {
  while (true) {
    const Key key =
        AskKeyOnStatusRow(ws(), "<I> Imprimir/Registrar   <R> Solo registrar   <C> Cancelar ", 61);
    if (key == kEsc) return ChoiceEnd::kBackToClasses;
    if (key == 'I') {
      PrintPurchaseDocument(*this, build_, doc_, CaptureMode::kPrintThenRegister);
      return Posted(CaptureMode::kPrintThenRegister);
    }
    if (key == 'R') {
      PackDocumentLines(doc_);
      return Posted(CaptureMode::kRegisterOnly);
    }
    if (key == 'C') return ChoiceEnd::kNewDocument;
    ShowErrorInvalid(ws());
  }
}

}  // namespace compras
