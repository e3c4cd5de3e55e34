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

constexpr std::string_view kClassMask = "#,###,###.##";
constexpr int kClassCol = 67, kClassEditCol = 69, kSumRow = 20;

int ClassRow(int k) { return k + 8; }

}  // namespace

CaptureProgram::LoopEnd CaptureProgram::LineLoop() {
  lines_.DrawLinesScreenTitle();
  lines_.ShowLinesScreenHeading();
  lines_.DrawLinesScreen();
  if (lines_kept_) {
    // The lines of the refused registration, shown again from line 1.
    lines_kept_ = false;
    lines_.ShowFirstPage();
  } else {
    for (CaptureLine& line : doc_.lines) line.Clear();
  }
  LineEntry::End end = lines_.StartLines();
  while (true) {
    if (end == LineEntry::End::kBack) return LoopEnd::kNewDocument;  // Up at line 1
    switch (ComputeTotals()) {
      case TotalsEnd::kNewDocument: return LoopEnd::kNewDocument;
      case TotalsEnd::kBackToLines:
        end = lines_.ResumeLinesAtSavedLine();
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
    lines_.DrawLinesScreenTitle();
    lines_.ShowLinesScreenHeading();
    lines_.DrawLinesScreen();
    ClearLineRows(screen());
    lines_.ShowFirstPage();
    end = lines_.StartLines();
  }
}

// The subtotal, the VAT and the total of the lines, then whether to go on
// to the amount classes.
CaptureProgram::TotalsEnd CaptureProgram::ComputeTotals() {
  if (lines_.ComputeTotals() == LineEntry::TotalsEnd::kBackToLines) return TotalsEnd::kBackToLines;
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
  lines_.DrawLinesScreenTitle();
  lines_.ShowLinesScreenHeading();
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
