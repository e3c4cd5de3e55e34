// Start-up, the form, the selection and display of a document, then the
// cancellation or the change of its header, prompt by prompt.
#include "documents/correction_program.h"

#include <cmath>
#include <cstring>

#include "capture/capture_text.h"
#include "common/box_chars.h"
#include "common/colors.h"
#include "common/data_files.h"
#include "common/date_text.h"
#include "common/dates.h"
#include "common/error_handler.h"
#include "common/file_set.h"
#include "common/flags.h"
#include "common/masks.h"
#include "common/messages.h"
#include "common/money.h"
#include "common/numeric_value.h"
#include "common/program_password.h"
#include "common/records/category_records.h"
#include "common/records/company_record.h"
#include "common/records/supplier_record.h"
#include "common/screen_frame.h"
#include "common/start_up.h"
#include "common/supplier_save.h"
#include "common/supplier_search.h"
#include "documents/purchase_correction.h"
#include "platform/cp437.h"

namespace compras {
namespace {

// Classes are numbered 1 to 10 on the form and sit at index k - 1 in the arrays. Their amounts
// take rows 9 to 18, directly above the rule on row 19, so a higher count would also need the rule
// and the total moved.
constexpr int kClassCount = 10;

// The cells of the form.
constexpr int kRecordRow = 6, kRecordCol = 11, kRecordWidth = 5;
constexpr int kChoiceCol = 18;
constexpr int kInvoiceRow = 9, kInvoiceCol = 20, kInvoiceWidth = 6;
constexpr int kDateCol = 35, kDateTextCol = 42;
constexpr int kSupplierRow = 11, kSupplierCol = 20, kSupplierWidth = 4;
constexpr int kTypeCol = 34;
constexpr int kNameRow = 13, kNameCol = 20, kNameWidth = 30;
constexpr int kRateRow = 15, kRateCol = 20, kRateWidth = 12;
// The amounts fill columns 66 to 77, just right of the divider in column 65.
constexpr int kAmountCol = 66, kAmountWidth = 12;
constexpr int kRuleRow = 19;
constexpr int kTotalRow = 20;

// Both masks are twelve characters long, the width of their fields, so a printed value covers
// exactly what was there before.
constexpr std::string_view kAmountMask = "#,###,###.##";
constexpr std::string_view kRateMask = "###,###.####";
// The largest value with six integer digits and four decimals, as many as kRateMask has places
// for.
constexpr double kHighestRate = 999999.9999;

// A date that fails the date check is shown, and written back by a save, as
// this one.
constexpr std::string_view kDateOfAnInvalidDate = "930101";

// The texts with accented letters carry the _cp suffix; the plain ASCII ones below do without it.
constexpr std::string_view kRecordHelp = " Número de registro.  F8=consultar x factura.  ESC=terminar "_cp;
constexpr std::string_view kChoiceHelp = " Si indica 1, el registro será borrado.  ESC regresar "_cp;
constexpr std::string_view kInvoiceHelp = " Número de factura.  ESC para regresar. "_cp;
constexpr std::string_view kSupplierHelp = " Número de proveedor.  F8 para consulta. "_cp;
constexpr std::string_view kNameHelp = " Nombre del proveedor.  Enter no modifica. ";
constexpr std::string_view kRateHelp = " Tipo de cambio.  Enter es 1.  ESC para regresar. ";
constexpr std::string_view kAmountHelp = " Subtotal.  ESC para regresar. ";
constexpr std::string_view kSumsDiffer = "Importes diferentes, verifique...";
constexpr int kSumsDifferCell = 36;

// Escape and cursor up mean the same at the prompts: go back one step without taking what was
// typed.
bool Leaves(const EditResult& r) { return r.key == kEsc || r.key == kUp; }

int AmountRow(int k) { return 8 + k; }

std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

std::string Rule(int n) { return std::string(static_cast<std::size_t>(n), static_cast<char>(kBoxHorizontal)); }

// A typed number as a record or supplier number: its value to the nearest
// whole number, 0 when it is none.
int WholeNumber(double value) {
  // Written as a negated comparison so that a NaN also gives 0. The bound keeps the rounded value
  // inside an int; 2.5 becomes 3. The callers refuse anything below 1, so 0 serves as "no number".
  if (!(std::fabs(value) < 1e9)) return 0;
  return static_cast<int>(std::lround(value));
}

// The working copy a selection starts from: blanks, supplier 0, rate 1,
// type blank, amounts 0.
PurchaseDocument EmptyWorkingCopy() {
  PurchaseDocument d{};
  // The blanks go over the whole record, its numeric fields included, so this must come before the
  // numbers are set or it would wipe them.
  std::memset(&d, ' ', sizeof d);
  d.supplier_number.set(0);
  for (auto& amount : d.class_amounts) amount.set(0);
  d.exchange_rate.set(1);
  return d;
}

}  // namespace

void CorrectionProgram::Run() {
  // Correct lowers the flags itself on an ordinary end; the catch serves the ends by exception,
  // where that line may not have been reached.
  try {
    RunWithErrorHandler(*this, [this] { Correct(); });
  } catch (...) {
    // The run ended another way (the data-error path, a closed terminal)
    // after it wrote a document: the suite flags are lowered all the same.
    if (changed_) ClearPurchasesChangedFlags(*this);
    // Throws the same exception on, so the caller still learns how the run ended.
    throw;
  }
}

void CorrectionProgram::Correct() {
  StartUp(*this, StartUpOptions::Ordinary(program_number::kModcom));
  // CancelPurchase and SaveCorrectedHeader are handed this flag; it must start false, or a run
  // that wrote nothing would lower the suite flags at its end.
  changed_ = false;
  OpenItemFile(*this);
  DrawForm();
  // Each call handles one document from selection to save or abandonment. The loop ends when the
  // user leaves the record number prompt.
  while (SelectAndCorrect()) {
  }
  if (changed_) ClearPurchasesChangedFlags(*this);
  // Reset once the flags are lowered, so that a failure in CloseAll does not make Run lower them a
  // second time.
  changed_ = false;
  channels().CloseAll();
}

// --- The form ---------------------------------------------------------------------------

void CorrectionProgram::DrawForm() {
  // Drawn once for the run. BlankFields later clears the values but not the labels or the class
  // names, and class_in_use_ is filled here alone, so the set of classes stays fixed until the
  // next run.
  PaintBackground(ws());
  system_title = "SISTEMA DE COMPRAS";
  option_title = "Modificar compras";
  DrawHeader(*this);
  Print(kShadow, 6, 2, "Registro");
  DrawRaisedBox(screen(), 8, 11, 21, 78);
  const std::string vertical(1, static_cast<char>(kBoxVertical));
  for (int row = 9; row <= 20; ++row) Print(kFace, row, 65, vertical);
  // Printed after the divider because it replaces the divider's character on the rule row.
  Print(kFace, kRuleRow, 65, std::string(1, static_cast<char>(kBoxTeeRight)));
  Print(kShadow, 9, 12, "Factura");
  Print(kShadow, 9, 29, "Fecha");
  Print(kShadow, 11, 12, "Proveed");
  Print(kShadow, 11, 32, "Tm");
  Print(kShadow, 13, 12, "Nombre ");
  Print(kShadow, 15, 12, "T camb ");
  Print(kShadow, kTotalRow, 53, "Total       ");
  for (int k = 1; k <= kClassCount; ++k) {
    const SubcategoryRecord subcategory = ReadSubcategory(*this, k);
    class_in_use_[static_cast<std::size_t>(k - 1)] = subcategory.InUse();
    // Twelve characters from column 53 end at column 64, so a longer name cannot run over the
    // divider. The name is printed even for a class that is not in use; its amount is neither
    // shown nor asked.
    Print(kShadow, AmountRow(k), 53, subcategory.name.view().substr(0, 12));
  }
  Print(kFace, kRuleRow, kAmountCol, Rule(kAmountWidth));
}

void CorrectionProgram::BlankFields() {
  Print(kMessage, kRecordRow, kRecordCol, Blanks(kRecordWidth));
  // Starts one column before the type character, which ShowDocument prints at kTypeCol + 1.
  Print(kFace, kSupplierRow, kTypeCol, Blanks(14));
  Print(kMessage, kInvoiceRow, kInvoiceCol, Blanks(kInvoiceWidth));
  Print(kFace, kInvoiceRow, kDateCol, Blanks(6));
  Print(kFace, kInvoiceRow, kDateTextCol, Blanks(10));
  Print(kMessage, kSupplierRow, kSupplierCol, Blanks(kSupplierWidth));
  Print(kFace, kNameRow, kNameCol, Blanks(kNameWidth));
  Print(kMessage, kRateRow, kRateCol, Blanks(kRateWidth));
  for (int k = 1; k <= kClassCount; ++k) Print(kFace, AmountRow(k), kAmountCol, Blanks(kAmountWidth));
  Print(kFace, kRuleRow, kAmountCol, Rule(kAmountWidth));
  Print(kFace, kTotalRow, kAmountCol, Blanks(kAmountWidth));
}

// --- Selection and display -------------------------------------------------------------

bool CorrectionProgram::SelectAndCorrect() {
  // One round of the program. The counters are read again each time, so the limits checked in this
  // round are as recent as its start. A document that is not offered the choice still returns
  // true, which leads to the next selection.
  BlankFields();
  ReadCounters();
  DrawCounterBox();
  document_ = EmptyWorkingCopy();
  record_ = AskRecordNumber();
  // Zero is free to mean "finished" because AskRecordNumber accepts numbers from 1 up.
  if (record_ == 0) return false;
  ShowDocument();
  if (OfferedTheChoice()) Choice();
  return true;
}

void CorrectionProgram::ReadCounters() {
  const CompanyRecord company = ReadCompanyRecord(*this);
  supplier_capacity_ = company.supplier_capacity.get();
  document_capacity_ = DocumentCapacity(*this);
  last_document_ = LastDocumentNumber(*this);
}

void CorrectionProgram::DrawCounterBox() {
  const std::string top(("┌─────┐"_cp));
  const std::string bottom(("└─────┘"_cp));
  const std::string vertical(1, static_cast<char>(kBoxVertical));
  Print(kFace, 18, 4, top);
  Print(kFace, 19, 4, vertical);
  Print(kFace, 20, 4, vertical);
  Print(kFace, 21, 4, bottom);
  Print(kShadow, 19, 10, vertical);
  Print(kShadow, 20, 10, vertical);
  // Printed over the bottom edge from one column further right, so the left corner keeps the face
  // color and the rest becomes shadow. The box spans columns 4 to 10, which leaves columns 5 to 9
  // for the five-digit counters.
  Print(kShadow, 21, 5, bottom.substr(1));
  Print(kShadow, 19, 2, "Ur");
  Print(kShadow, 20, 2, "Mx");
  Print(kFace, 19, 5, FormatMask("#####", last_document_));
  Print(kFace, 20, 5, FormatMask("#####", document_capacity_));
}

// Repeats until a usable record is loaded into document_ or the user leaves. The typed number and
// the invoice search meet in the same range check, which must come before the read since it keeps
// the record number within the documents written so far.
std::uint64_t CorrectionProgram::AskRecordNumber() {
  for (;;) {
    ShowFieldHelp(ws(), kRecordHelp);
    std::string typed;
    const EditResult r = Edit(kRecordRow, kRecordCol, kRecordWidth, typed, kEditKindTrim);
    if (Leaves(r)) return 0;
    int n = 0;
    if (r.key == kF8) {
      const InvoicePick pick =
          SearchDocumentByInvoice(*this, invoice_search_, {kInvoiceRow, kInvoiceCol}, last_document_,
                                  supplier_capacity_);
      // Closed before the pick is looked at, so the channel is released also when the search was
      // left without a choice.
      channels().Close(kInvoiceSearchIndex.channel);
      if (!pick.picked) continue;
      n = WholeNumber(pick.number());
    } else {
      n = WholeNumber(NumericValue(typed));
    }
    if (n < 1 || n > last_document_) {
      ShowErrorInvalid(ws());
      continue;
    }
    document_ = channels()[kPurchaseDocumentFileChannel].Get<PurchaseDocument>(static_cast<std::uint64_t>(n));
    // The working copy already holds the free slot at this point; that does no harm, as the next
    // accepted number reads over it.
    if (document_.IsFreeSlot()) {
      ShowErrorNotFound(ws());
      continue;
    }
    return static_cast<std::uint64_t>(n);
  }
}

// Besides displaying, this settles two things for the later steps: the invoice date in the working
// copy and the subtotal that a save must match. It therefore has to run before Change.
void CorrectionProgram::ShowDocument() {
  Print(kShadow, 9, 12, document_.IsPurchase() ? "Factura" : "Folio  ");
  const char sending = document_.sending_warehouse.ch();
  Print(kShadow, 11, 12, sending == ' ' || sending == '0' ? "Proveed" : "Almacen");

  Print(kMessage, kRecordRow, kRecordCol, FormatMask("#####", static_cast<double>(record_)));
  Print(kFace, kSupplierRow, kTypeCol + 1, std::string(1, document_.document_type.ch()));
  Print(kMessage, kInvoiceRow, kInvoiceCol, document_.invoice_number.str());
  // The date is printed as stored, before the replacement below. With an invalid date this cell
  // shows the file's characters while the text beside it shows the replacement.
  Print(kFace, kInvoiceRow, kDateCol, document_.invoice_date.str());
  // The date the working copy holds, and a save writes back.
  if (IsBlankText(document_.invoice_date.view())) {
    document_.invoice_date.Set(sign_on.work_date);
  } else if (ValidateDate(document_.invoice_date.view()).err_flag) {
    document_.invoice_date.Set(kDateOfAnInvalidDate);
  }
  Print(kFace, kInvoiceRow, kDateTextCol, DayMonthYearText(document_.invoice_date.view()));
  ShowSupplier(document_.supplier_number.get());
  ShowRate();
  for (int k = 1; k <= kClassCount; ++k) {
    if (class_in_use_[static_cast<std::size_t>(k - 1)]) ShowAmount(k);
  }
  // Taken before any amount can be edited; CheckSumAndSave compares the changed amounts with it.
  selected_subtotal_ = RoundedToCents(document_.Subtotal());
  ShowSubtotal(selected_subtotal_);
}

void CorrectionProgram::ShowSupplier(int n) {
  Print(kMessage, kSupplierRow, kSupplierCol, FormatMask("####", n));
  std::string name;
  // The range is tested first so that no supplier record is read for a number outside the file's
  // capacity. The padding below makes a short text such as "INVALIDO" cover a longer name shown
  // earlier.
  if (n < 1 || n > supplier_capacity_) {
    name = "INVALIDO";
  } else {
    const SupplierRecord supplier = ReadSupplier(*this, n);
    name = supplier.status.get() != kInUseMark ? "NO EXISTE" : supplier.name.str();
  }
  Print(kFace, kNameRow, kNameCol, PadRight(name, kNameWidth));
}

void CorrectionProgram::ShowRate() {
  Print(kMessage, kRateRow, kRateCol, FormatMask(kRateMask, document_.exchange_rate.get()));
}

void CorrectionProgram::ShowAmount(int k) {
  Print(kFace, AmountRow(k), kAmountCol,
        FormatMask(kAmountMask, document_.class_amounts[static_cast<std::size_t>(k - 1)].get()));
}

void CorrectionProgram::ShowSubtotal(double subtotal) {
  Print(kFace, kTotalRow, kAmountCol, FormatMask(kAmountMask, subtotal));
}

bool CorrectionProgram::OfferedTheChoice() {
  // The order decides the message when several conditions hold: a document that is not registered
  // is reported as deleted, whatever its other marks say.
  if (!document_.IsRegistered()) {
    ShowErrorInvoiceDeleted(ws());
  } else if (document_.IsCancelled()) {
    ShowErrorInvoiceCancelled(ws());
  } else if (!document_.IsPurchase()) {
    ShowErrorNotAPurchase(ws());
  } else {
    return true;
  }
  return false;
}

// --- The choice and the cancellation -------------------------------------------------------

void CorrectionProgram::Choice() {
  Print(kFace, kRecordRow, kChoiceCol + 2, "<1> baja");
  ShowFieldHelp(ws(), kChoiceHelp);
  std::string choice;
  const EditResult r = Edit(kRecordRow, kChoiceCol, 1, choice, kEditKindTrim);
  // Wipes the input cell and the "<1> baja" text, columns 18 to 27, before the answer is looked
  // at, so leaving, cancelling and changing all find the cells clear.
  Print(Attr(7, 7), kRecordRow, kChoiceCol, Blanks(10));
  if (Leaves(r)) return;
  // Anything other than "1" goes on to the change, an empty answer included.
  if (choice == "1") {
    Cancel();
  } else {
    Change();
  }
}

void CorrectionProgram::Cancel() {
  // Each outcome only gives a signal; the next round of the selection then clears the form, so the
  // display is not updated here.
  switch (CancelPurchase(*this, record_, supplier_capacity_, changed_)) {
    case CorrectionWrite::kWritten:
      screen().Beep();
      break;
    case CorrectionWrite::kRefused:
      ShowErrorInvalid(ws());
      break;
    case CorrectionWrite::kGone:
      ShowErrorNotFound(ws());
      break;
  }
}

// --- The change ----------------------------------------------------------------------------

void CorrectionProgram::Change() {
  // Each prompt returns the step that follows, forward or back. The edits gather in document_ and
  // survive going back; they reach the file only through CheckSumAndSave. Ending with kDone
  // earlier drops them, because the next selection starts from a fresh working copy.
  Step step = Step::kInvoice;
  while (step != Step::kDone) {
    switch (step) {
      case Step::kInvoice: step = AskInvoice(); break;
      case Step::kSupplier: step = AskSupplier(); break;
      case Step::kRate: step = AskRate(); break;
      case Step::kFirstClass: step = AskClasses(false); break;
      case Step::kLastClass: step = AskClasses(true); break;
      case Step::kSumCheck: step = CheckSumAndSave(); break;
      case Step::kDone: break;
    }
  }
}

CorrectionProgram::Step CorrectionProgram::AskInvoice() {
  ShowFieldHelp(ws(), kInvoiceHelp);
  std::string text = document_.invoice_number.str();
  const EditResult r = Edit(kInvoiceRow, kInvoiceCol, kInvoiceWidth, text, kEditKindTrim);
  // This is the first prompt, so going back from it abandons the change of the header.
  if (Leaves(r)) return Step::kDone;
  // Accepted untouched, the invoice stays as stored; a typed one is
  // right-aligned.
  if (r.edited) document_.invoice_number.Set(PadLeft(text, kInvoiceWidth));
  Print(kMessage, kInvoiceRow, kInvoiceCol, document_.invoice_number.str());
  return Step::kSupplier;
}

CorrectionProgram::Step CorrectionProgram::AskSupplier() {
  for (;;) {
    ShowFieldHelp(ws(), kSupplierHelp);
    const int current = document_.supplier_number.get();
    // A supplier number of 0 is offered as an empty field rather than as a digit to be deleted.
    std::string text = current == 0 ? std::string() : std::to_string(current);
    const EditResult r = Edit(kSupplierRow, kSupplierCol, kSupplierWidth, text, kEditKindTrim);
    if (Leaves(r)) {
      // Puts the working copy's number back over whatever was typed or half typed.
      Print(kMessage, kSupplierRow, kSupplierCol, FormatMask("####", current));
      return Step::kInvoice;
    }
    int n = 0;
    if (r.key == kF8) {
      const SupplierPick pick = SearchSupplierByName(*this, {kNameRow, kNameCol}, supplier_capacity_);
      channels().Close(kSupplierNameIndex.channel);
      if (!pick.picked) continue;
      n = pick.supplier();
    } else {
      n = WholeNumber(NumericValue(text));
    }
    if (n < 1 || n > supplier_capacity_) {
      ShowErrorInvalid(ws());
      continue;
    }
    Print(kMessage, kSupplierRow, kSupplierCol, FormatMask("####", n));
    const Step next = AskSupplierName(n);
    // kSupplier from the name prompt means "ask the number again", which this loop does itself.
    // The working copy still has its former supplier then, since AskSupplierName sets the new one
    // last.
    if (next != Step::kSupplier) return next;
  }
}

CorrectionProgram::Step CorrectionProgram::AskSupplierName(int n) {
  // Read once for all tries, so after a refused name the field starts again from the stored one. A
  // number whose record is not in use is treated as a new supplier and starts with an empty name.
  const SupplierRecord supplier = ReadSupplier(*this, n);
  const bool is_new = !supplier.InUse();
  for (;;) {
    ShowFieldHelp(ws(), kNameHelp);
    std::string name = is_new ? std::string() : supplier.name.str();
    const EditResult r = Edit(kNameRow, kNameCol, kNameWidth, name, kEditKindKeepBlank);
    if (Leaves(r)) {
      ShowSupplier(document_.supplier_number.get());
      return Step::kSupplier;
    }
    // Accepted untouched, an existing supplier keeps its name as stored.
    if (!is_new && !r.edited) name = supplier.name.str();
    name = PadRight(name, kNameWidth);
    Print(kFace, kNameRow, kNameCol, name);
    // A blank name is refused here for an existing supplier; for a new number it goes on to
    // SaveSupplier, whose answer decides.
    if (!is_new && IsBlankText(name)) {
      ShowErrorInvalid(ws());
      continue;
    }
    // Called at this prompt and not with the header, so abandoning the change later does not undo
    // it. An untouched name takes this way too, as a rename to the same text.
    if (!SaveSupplier(*this, n, name, is_new ? SupplierSave::kNew : SupplierSave::kRename)) {
      ShowSupplier(document_.supplier_number.get());
      return Step::kSupplier;
    }
    // Set only after SaveSupplier has succeeded, so the document does not point to a supplier that
    // could not be saved.
    document_.supplier_number.set(n);
    return Step::kRate;
  }
}

CorrectionProgram::Step CorrectionProgram::AskRate() {
  for (;;) {
    ShowFieldHelp(ws(), kRateHelp);
    const double rate = document_.exchange_rate.get();
    std::string text = rate == 0 ? std::string() : TenThousandthsText(rate).text;
    const EditResult r = Edit(kRateRow, kRateCol, kRateWidth, text, 2);
    if (Leaves(r)) {
      ShowRate();
      return Step::kSupplier;
    }
    // An untouched field is not read back from its text, so the stored rate keeps its exact value
    // instead of the one shown with four decimals.
    if (r.edited) {
      const double typed = NumericValue(text);
      if (typed > kHighestRate) {
        ShowErrorInvalid(ws());
        continue;
      }
      document_.exchange_rate.set(typed);
    }
    ShowRate();
    return Step::kFirstClass;
  }
}

int CorrectionProgram::NextClassInUse(int k) const {
  // The search starts after k, so 0 begins at the first class; PreviousClassInUse likewise starts
  // before k and is given kClassCount + 1 to begin at the last. Zero means there is none in that
  // direction.
  for (int j = k + 1; j <= kClassCount; ++j) {
    if (class_in_use_[static_cast<std::size_t>(j - 1)]) return j;
  }
  return 0;
}

int CorrectionProgram::PreviousClassInUse(int k) const {
  for (int j = k - 1; j >= 1; --j) {
    if (class_in_use_[static_cast<std::size_t>(j - 1)]) return j;
  }
  return 0;
}

CorrectionProgram::Step CorrectionProgram::AskClasses(bool from_last) {
  int k = from_last ? PreviousClassInUse(kClassCount + 1) : NextClassInUse(0);
  // The direction matters here: going back from the save question must pass on to the rate, as
  // returning kSumCheck would bring the same question up again at once.
  if (k == 0) return from_last ? Step::kRate : Step::kSumCheck;  // no class in use to ask
  while (k != 0) {
    ShowFieldHelp(ws(), kAmountHelp);
    // A reference into the working copy: setting it changes the amount that is summed and saved.
    MbfDouble& amount = document_.class_amounts[static_cast<std::size_t>(k - 1)];
    std::string text = CentsFieldText(amount.get());
    const EditResult r = Edit(AmountRow(k), kAmountCol, kAmountWidth, text, 2);
    if (Leaves(r)) {
      ShowAmount(k);
      // With classes 1 and 3 in use, going back from 3 asks 1 again, and going back from 1 leads
      // to the rate.
      k = PreviousClassInUse(k);
      if (k == 0) return Step::kRate;
      continue;
    }
    if (r.edited) {
      const double typed = NumericValue(text);
      if (!AmountInRange(typed)) {
        ShowErrorInvalid(ws());
        // Shows the kept amount again over the refused text; k is unchanged, so the same class is
        // asked once more.
        ShowAmount(k);
        continue;
      }
      amount.set(typed);
    }
    ShowAmount(k);
    k = NextClassInUse(k);
  }
  return Step::kSumCheck;
}

CorrectionProgram::Step CorrectionProgram::CheckSumAndSave() {
  // Amounts may move between classes but the total must stay. With 100.00 and 50.00 at selection,
  // 90.00 and 60.00 can be saved; 90.00 and 50.00 make 140.00 instead of 150.00 and send the user
  // back to the last class.
  const double subtotal = RoundedToCents(document_.Subtotal());
  ShowSubtotal(subtotal);
  // Whole cents, as the rounding gives them.
  if (RoundToCents(subtotal) != RoundToCents(selected_subtotal_)) {
    screen().Beep();
    AskKeyOnStatusRow(ws(), kSumsDiffer, kSumsDifferCell);
    return Step::kLastClass;
  }
  for (;;) {
    const Key key = AskSaveCancelBack(ws());
    // Back keeps the edits and returns to the last class, while C ends the change without writing
    // the header. Any other key except 1 shows the error and asks again.
    if (key == kEsc) return Step::kLastClass;
    if (key == 'C' || key == 'c') return Step::kDone;
    if (key == '1') {
      if (SaveCorrectedHeader(*this, record_, document_, changed_) == CorrectionWrite::kWritten) {
        screen().Beep();
      } else {
        ShowErrorNotFound(ws());
      }
      return Step::kDone;
    }
    ShowErrorInvalid(ws());
  }
}

// --- Small screen helpers ------------------------------------------------------------------

void CorrectionProgram::Print(std::uint8_t attr, int row, int col, std::string_view text) {
  screen().SetAttr(attr);
  screen().PrintInRow(row, col, text);
  // Put back after each text so that output which sets no attribute of its own does not inherit
  // this one.
  screen().SetAttr(kNormal);
}

EditResult CorrectionProgram::Edit(int row, int col, int len, std::string& text, int kind) {
  screen().SetAttr(kInput);
  // LineEditor takes the column before the row, the reverse of this helper: Edit(9, 20, ...)
  // passes 20, then 9.
  return LineEditor(ws(), col, row, len, text, kind);
}

}  // namespace compras
