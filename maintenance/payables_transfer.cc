/*
 * Asks on one screen for a range of documents, a range of dates and two yes/no choices, then
 * creates the transfer file, prints a listing of it, or both. OnePass drives the prompts as a
 * small state machine and gathers the answers in range_, create_ and print_. When creation is
 * wanted, ExistenceTest settles leftover marks, turns away if a file is already there, asks for
 * the confirmation and calls CreateTransferFile. PrintListing works only from the file on disk, so
 * it serves a file just written and one left by an earlier run alike.
 */
#include "maintenance/payables_transfer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <string_view>

#include "common/box_chars.h"
#include "common/colors.h"
#include "common/data_files.h"
#include "common/error_handler.h"
#include "common/file_names.h"
#include "common/file_set.h"
#include "common/line_editor.h"
#include "common/masks.h"
#include "common/messages.h"
#include "common/numeric_value.h"
#include "common/print_helpers.h"
#include "common/program_password.h"
#include "common/records/payables_transfer_record.h"
#include "common/screen_frame.h"
#include "common/start_up.h"
#include "platform/cp437.h"
#include "platform/keys.h"
#include "reports/page_frame.h"
#include "reports/selection_steps.h"

namespace compras {

namespace {

constexpr SelField kFirstField{7, 12, 5, 19, 7};
constexpr SelField kLastField{9, 12, 5, 19, 7};
constexpr SelField kDateFromField{11, 11, 6, 19, 9};
constexpr SelField kDateToField{11, 34, 6, 42, 9};
constexpr SelField kCreateField{13, 15, 2, 0, 0};
constexpr SelField kPrintField{15, 15, 2, 0, 0};

constexpr std::string_view kFirstHelp = " Registro inicial.  Enter es desde el primero.";
const std::string_view kLastHelp = " Registro final.  Enter es hasta el último."_cp;
const PromptForm kDateFromPrompt{
    " Facturas desde la fecha ?. Enter es desde la primera. aa=año mm=mes dd=dia. "_cp, kDateFromField};
const PromptForm kDateToPrompt{
    " Facturas hasta la fecha ?. Enter es hasta la última. aa=año mm=mes dd=dia. "_cp, kDateToField};
const PromptForm kCreatePrompt{
    " Crea el archivo de transferencia a Cuentas por Cobrar ?. SI o NO. TRFxxx.INV ", kCreateField,
    kEditKindKeepBlank};
const PromptForm kPrintPrompt{" Imprime el archivo de transferencia a Cuentas por Cobrar ?. SI o NO. ",
                              kPrintField, kEditKindKeepBlank};

constexpr ScreenLabel kLabels[] = {{7, 2, "Inicial"},   {9, 2, "Final"},     {11, 2, "Fecha de"},
                                   {11, 32, "a"},       {13, 2, "Transfer"}, {15, 2, "Imprimir"}};

// The three words are padded to the same seven characters, so showing one covers whatever an
// earlier answer left in its place.
constexpr std::string_view kFirstWord = "PRIMERO";
constexpr std::string_view kLastWord = "ULTIMO ";
constexpr std::string_view kNoWord = "       ";

// The information box at rows 16 to 21, columns 46 to 78.
constexpr int kInfoTop = 16, kInfoLeft = 46, kInfoBottom = 21, kInfoRight = 78;
// Each line is padded to 31 cells, the whole inside of the box from column 47 to 77, and the four
// lines fill rows 17 to 20. A longer line would write over the border.
const std::string_view kInfoLines[] = {
    " El sistema creará el archivo  "_cp, " TRFeee.PED y podrá leerlo del "_cp,
    " sistema de Cuentas x Pagar.   ", " eee=caracteres de la empresa  "};

constexpr std::string_view kRefusal = "Solicitud negada...Reciba el archivo anterior en Cuentas por Pagar...";
constexpr int kRefusalCell = 73;
constexpr std::string_view kNoInvoices = "No hay facturas para transferir a CxP...";
constexpr int kNoInvoicesCell = 43;

constexpr std::string_view kInvalidSupplier = "Numero de proveedor invalido";
constexpr std::string_view kFreedSupplier = "El proveedor esta dado de baja";

// The listing's box: the column runs between the frame's tees.
constexpr int kColumnRuns[] = {4, 6, 6, 8, 4, 49, 13, 33};

// Draws one horizontal edge from kColumnRuns, with a tee between runs but none before the first.
// The runs add up to 123, and 7 tees and 2 corners make 132 characters. The titles row is typed by
// hand to the same widths, so a changed run must be changed there too.
std::string FrameLine(std::uint8_t left, std::uint8_t fill, std::uint8_t tee, std::uint8_t right) {
  std::string line(1, static_cast<char>(left));
  for (std::size_t i = 0; i < std::size(kColumnRuns); ++i) {
    if (i > 0) line += static_cast<char>(tee);
    line.append(static_cast<std::size_t>(kColumnRuns[i]), static_cast<char>(fill));
  }
  return line + static_cast<char>(right);
}

const std::string& BoxTop() {
  static const std::string line = FrameLine(0xD5, 0xCD, 0xD1, 0xB8);  // ╒ ═ ╤ ╕
  return line;
}
const std::string& BoxBottom() {
  static const std::string line = FrameLine(kBoxBottomLeft, kBoxHorizontal, kBoxTeeUp, kBoxBottomRight);
  return line;
}
// Its bars must stand under the tees of BoxTop: the first cell is 4 wide, the next two 6, then 8,
// as in kColumnRuns.
const std::string_view kBoxTitles =
    "│ REG│ FACT │FECHA │        │ PRV│       NOMBRE DEL PROVEEDOR                      │    IMPORTE  │      D E S C R I P C I O N      │"_cp;

bool GoesBack(const EditResult& r) { return r.key == kEsc || r.key == kUp; }

// A whole number in lo..hi, or nothing.
bool WholeIn(double value, int lo, int hi) { return value >= lo && value <= hi && value == std::floor(value); }

}  // namespace

void PayablesTransferProgram::Run() {
  RunWithErrorHandler(*this, [this] { Transfer(); });
}

void PayablesTransferProgram::Transfer() {
  // The program number is the same for both builds; what differs between them is carried in
  // build_.
  StartUp(*this, StartUpOptions::Ordinary(program_number::kAptcom));
  // A pass that returns true is followed by a new one with a blank screen and fresh answers; false
  // leaves the loop.
  while (OnePass()) {
  }
  channels().CloseAll();
}

void PayablesTransferProgram::DrawScreen() {
  DrawSelectionScreen(*this, "Interfase a CxP", kLabels);
  Screen& s = screen();
  ClearSelField(s, kFirstField);
  ClearSelField(s, kLastField);
  ClearSelField(s, kDateFromField, "aammdd");
  ClearSelField(s, kDateToField, "aammdd");
  ClearSelField(s, kCreateField);
  ClearSelField(s, kPrintField);
  DrawRaisedBox(s, kInfoTop, kInfoLeft, kInfoBottom, kInfoRight);
  s.SetAttr(kFace);
  for (std::size_t i = 0; i < std::size(kInfoLines); ++i) {
    s.PrintAt(kInfoTop + 1 + static_cast<int>(i), kInfoLeft + 1, kInfoLines[i]);
  }
  s.SetAttr(kKeyLetter);
  // Prints the file name a second time over the second information line, in the key-letter colour.
  // Row 18 is the box top plus 2, and column 48 skips the border and the line's leading blank, so
  // the position must follow if the box or that text moves.
  s.PrintAt(18, 48, "TRFeee.PED");
  s.SetAttr(kNormal);
}

bool PayablesTransferProgram::OnePass() {
  DrawScreen();
  ReportScreen dates(*this);
  range_ = TransferRange{};
  first_text_.clear();
  last_text_.clear();
  create_ = "  ";
  print_ = "  ";
  // Read again on each pass, as is the last document number, so the limits used to check the
  // answers are current when the screen is drawn.
  supplier_capacity_ = ReadCompanyRecord(*this).supplier_capacity.get();
  last_document_ = LastDocumentNumber(*this);

  enum class Stage { kFirst, kLast, kDateFrom, kDateTo, kCreate, kPrint };
  Stage stage = Stage::kFirst;
  for (;;) {
    switch (stage) {
      case Stage::kFirst:
        // Going back from the first field ends the program, while going back from the second
        // starts the pass over and drops the first answer. From the dates onward, going back moves
        // one prompt and keeps what was entered.
        if (!AskFirstRecord()) return false;
        stage = Stage::kLast;
        break;
      case Stage::kLast:
        if (!AskLastRecord()) return true;
        stage = Stage::kDateFrom;
        break;
      case Stage::kDateFrom:
        stage = AskReportDateFrom(dates, kDateFromPrompt) == Step::kNext ? Stage::kDateTo : Stage::kLast;
        break;
      case Stage::kDateTo:
        stage = AskReportDateTo(dates, kDateToPrompt) == Step::kNext ? Stage::kCreate : Stage::kDateFrom;
        break;
      case Stage::kCreate:
        stage = AskYesNo(dates, kCreatePrompt, create_, "NO") == Step::kNext ? Stage::kPrint : Stage::kDateTo;
        break;
      case Stage::kPrint: {
        if (AskYesNo(dates, kPrintPrompt, print_, "NO") == Step::kBack) {
          stage = Stage::kCreate;
          break;
        }
        // With both answers NO there is nothing to do, so the user is returned to the first of the
        // two questions.
        if (create_ == "NO" && print_ == "NO") {
          ShowErrorChooseOption(ws());
          stage = Stage::kCreate;
          break;
        }
        // The dates live in the report screen's selection while they are being typed; they are
        // copied only here, once every prompt has been passed, and must be in range_ before the
        // creation or the listing uses them.
        range_.date_from = dates.selection.date_from;
        range_.date_to = dates.selection.date_to;
        range_.date_from_text = dates.selection.date_from_text;
        range_.date_to_text = dates.selection.date_to_text;
        // Choosing to create ends the program after this one attempt, whatever its outcome. The
        // separate print question is asked only when a listing alone is wanted.
        if (create_ == "SI") {
          ExistenceTest();
          return false;
        }
        const PrintQuestion q = AskBeforePrinting(ws());
        if (q.edit_key == kEsc || q.edit_key == kUp) {
          stage = Stage::kCreate;
          break;
        }
        if (q.key != "1") return true;
        PrintListing();
        return false;
      }
    }
  }
}

// The editor works on a copy, so leaving with Esc or the up arrow keeps the previous text, while a
// refused entry is stored and offered again for correction. The accept function also stores the
// record in range_, which is why it must set nothing when it refuses.
bool PayablesTransferProgram::AskRecord(const SelField& field, std::string_view help, std::string& text,
                                        const std::function<bool(double, int&, std::string_view&)>& accept) {
  for (;;) {
    ShowFieldHelp(ws(), help);
    std::string entry = text;
    screen().SetAttr(kInput);
    const EditResult r = LineEditor(ws(), field.col, field.row, field.len, entry, kEditKindTrim);
    if (GoesBack(r)) return false;
    text = entry;
    int record = 0;
    std::string_view word = kNoWord;
    if (!accept(NumericValue(entry), record, word)) {
      ShowErrorInvalid(ws());
      continue;
    }
    ShowSelField(screen(), field, FormatMask("#####", record), word);
    return true;
  }
}

bool PayablesTransferProgram::AskFirstRecord() {
  return AskRecord(kFirstField, kFirstHelp, first_text_, [this](double v, int& record, std::string_view& word) {
    // Zero stands for the first record. With 120 documents, 15 is taken as it is, while 121 and
    // 1.5 are refused.
    if (v == 0) {
      word = kFirstWord;
      record = 1;
    } else if (WholeIn(v, 1, last_document_)) {
      record = static_cast<int>(v);
    } else {
      return false;
    }
    range_.first_record = record;
    return true;
  });
}

bool PayablesTransferProgram::AskLastRecord() {
  return AskRecord(kLastField, kLastHelp, last_text_, [this](double v, int& record, std::string_view& word) {
    // Zero and the last document's own number give the same result and the same word. With no
    // documents, zero at both prompts gives the range 1 to 0, which is empty.
    if (v == 0 || v == last_document_) {
      word = kLastWord;
      // The lower limit below is the first record already chosen, so this prompt must come after
      // AskFirstRecord for the range not to be reversed.
      record = last_document_;
    } else if (WholeIn(v, std::max(1, range_.first_record), last_document_)) {
      record = static_cast<int>(v);
    } else {
      return false;
    }
    range_.last_record = record;
    return true;
  });
}

void PayablesTransferProgram::ExistenceTest() {
  channels().Close(kPayablesTransferFileChannel);
  const std::string name = TransferFileName();
  screen().PrintAt(kStatusRow, 2, name);
  // Marks left by a run that stopped after its publish are set first, also
  // while its file is still there.
  if (ws().files().Exists(DataFileName::FromSignOn(sign_on).PayablesTransferMarksFileName())) {
    FinishPendingMarksLocked();
  }
  // Tested before the confirmation so that the user is not asked to save what would be refused.
  // The refused case further down covers a file that appears while the question is waiting.
  if (ws().files().Exists(name)) {
    Refuse();
    // The existing file can still be listed, since printing does not depend on having created it
    // now.
    if (print_ == "SI") PrintListing();
    return;
  }
  // Any answer but 1 leaves with nothing created and no listing, even if printing was asked for.
  if (AskSaveCancelBack(ws()) != '1') return;
  switch (CreateTransferFile(range_)) {
    case TransferOutcome::kRefused:
      Refuse();
      if (print_ == "SI") PrintListing();
      return;
    case TransferOutcome::kNoInvoices:
      ShowNoInvoices();
      return;
    case TransferOutcome::kWritten:
      if (print_ == "SI") PrintListing();
      return;
  }
}

void PayablesTransferProgram::Refuse() {
  screen().Beep();
  AskKeyOnStatusRow(ws(), kRefusal, kRefusalCell);
}

void PayablesTransferProgram::ShowNoInvoices() {
  screen().Beep();
  AskKeyOnStatusRow(ws(), kNoInvoices, kNoInvoicesCell);
}

void PayablesTransferProgram::PrintListing() {
  ShowReportRunStarted(*this);
  PreparePrintProgress(screen());
  const std::string name = TransferFileName();
  // The listing reads the file as it is and never makes one.
  if (!ws().files().Exists(name)) {
    ShowNoInvoices();
    return;
  }
  RecordFile& file = channels().Open(kPayablesTransferFileChannel, name, kPayablesTransferFile.record_length);
  const double header_count = NumericValue(file.Get<PayablesTransferHeader>(kPayablesTransferHeaderRecord).last_record.view());
  const std::uint64_t held = file.RecordCount();
  // The header is itself a record, so a last record of 1 means no invoices. Written as a negation,
  // the test also catches a value that is not a number.
  if (!(header_count > 1)) {
    ShowNoInvoices();
    // The channel is closed before the file may be removed.
    channels().Close(kPayablesTransferFileChannel);
    // A file that holds invoices belongs to the payables system, whatever
    // its first record says.
    if (held <= kPayablesTransferHeaderRecord) ws().files().Remove(name);
    return;
  }
  // The limit keeps a damaged, very large header value within what the conversion to an integer
  // can hold.
  const std::uint64_t last = static_cast<std::uint64_t>(std::min(header_count, 1e9));

  const std::string line6_text = "Facturas a transferir del: " + range_.date_from_text + " al " + range_.date_to_text;
  PageHeadingForm heading;
  heading.rule_width = 77;
  heading.page_column = 69;
  heading.title = "TRANSFERENCIA A CxP";
  heading.title_column = 13;
  heading.centre_width = 77;
  // The heading holds a reference to line6_text, so that string must outlive pages, which takes
  // the heading over.
  heading.line6 = [&line6_text](PrintLine& line) { line.Mode(kPrintModeCondensed).At(68, line6_text); };
  heading.box = {BoxTop(), kBoxTitles, BoxBottom()};
  heading.box_in_condensed = false;
  ReportPages pages(*this, std::move(heading), true);

  static const Mask kRecordMask("#####");
  static const Mask kSupplierMask("####");
  static const Mask kAmountMask("##,###,###.##");
  PrintLine line;
  int count = 0;
  double sum = 0;
  // Reading stops at the smaller of the header's figure and the records really held: a header of
  // 12 over a file of 10 records lists up to record 10.
  for (std::uint64_t r = kFirstPayablesInvoiceRecord; r <= std::min(last, held); ++r) {
    const PayablesTransferRecord rec = file.Get<PayablesTransferRecord>(r);
    ShowPrintProgress(screen(), static_cast<double>(r) * 100 / static_cast<double>(last));
    pages.PageBreak();
    const double supplier = NumericValue(rec.supplier.view());
    std::string supplier_name;
    // The number is checked before the supplier is read, because the field is text and may hold no
    // valid record number. An invalid or freed supplier gets a message in the name column, and its
    // invoice is still listed and added to the total.
    if (!WholeIn(supplier, 1, supplier_capacity_)) {
      supplier_name = kInvalidSupplier;
    } else {
      const SupplierRecord s = ReadSupplier(*this, static_cast<int>(supplier));
      supplier_name = s.status.get() == kFreeSlotMark ? std::string(kFreedSupplier) : s.name.str();
    }
    const double total = rec.total.get();
    line.Clear();
    line.Mode(kPrintModeCondensed)
        .Text(kRecordMask, static_cast<double>(r))
        .At(8, rec.invoice_number.view())
        .At(15, rec.invoice_date_2.view())
        .At(31, kSupplierMask, supplier)
        .At(36, supplier_name)
        .At(86, kAmountMask, total)
        .At(100, rec.class_names.view());
    pages.Send(line);
    pages.MarkReported();
    ++count;
    sum += total;
  }
  line.Clear();
  // The total's mask is one character wider than the amount's and starts one column earlier, 85
  // instead of 86, so the decimals line up. The last mode call turns the double strike off again.
  line.Mode(kPrintModeCondensedDoubleStrike)
      .Text(FormatMask("      TOTAL:  ##### ", count))
      .Text("FACTURAS")
      .At(85, FormatMask("###,###,###.##", sum))
      .Mode(kPrintModeCondensed);
  pages.Send(line);
  pages.AddLines(1);
  pages.MarkReported();
  FinishReportPrinting(*this, pages, nullptr);
  channels().Close(kPayablesTransferFileChannel);
}

}  // namespace compras
