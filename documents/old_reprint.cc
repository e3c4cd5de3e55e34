// The older reprint in the order of its screen: start-up, the screen, the
// record prompt and its checks, the header values, the continue prompt, the
// print instructions and the printout.
#include "documents/old_reprint.h"

#include <array>
#include <cmath>
#include <string>

#include "common/data_files.h"
#include "common/error_handler.h"
#include "common/line_editor.h"
#include "common/masks.h"
#include "common/messages.h"
#include "common/numeric_value.h"
#include "common/plain_screen_kit.h"
#include "common/program_password.h"
#include "common/records/company_record.h"
#include "common/screen_frame.h"
#include "common/start_up.h"
#include "documents/document_print.h"
#include "platform/cp437.h"

namespace compras {
namespace {

// The prompt compares the editor's result with the keys named here: F8 opens the invoice search
// and Esc leaves, as does Up, which the text does not mention.
constexpr std::string_view kRecordHelp = " Número de registro.  F8=consultar x factura.  ESC=terminar "_cp;
constexpr std::string_view kBusyPrintingOld = "Está imprimiendo, Favor de esperar...      "_cp;

// Twelve rows drawn from row 7, column 10, so the box covers rows 7 to 18. The block that marks
// the answer cell is in the eleventh string at offset 35, that is row 17, column 45. Changing the
// text or the place of the box means moving the cursor in ShowPrintInstructions too.
constexpr std::array<std::string_view, 12> kInstructionsBox = {
    "┌───────────────────────────────────────────────────────────┐"_cp,
    "│                                                           │"_cp,
    "│   Efectúe el siguiente procedimiento antes de imprimir:   │"_cp,
    "│                                                           │"_cp,
    "│   1.- Verifique que la impresora este prendida (On line). │"_cp,
    "│   2.- Verifique que se encuentre el papel adecuado para   │"_cp,
    "│       la impresión.                                       │"_cp,
    "│   3.- Oprima el número <1> para imprimir.                 │"_cp,
    "│                                                           │"_cp,
    "│                                                           │"_cp,
    "│       <Enter> para cancelar  ══> █                        │"_cp,
    "└───────────────────────────────────────────────────────────┘"_cp,
};

// A value cell's filler: "░" in foreground 7 on the normal background.
std::string Filler(int count) { return std::string(static_cast<std::size_t>(count), '\xB0'); }

}  // namespace

// Returns the key as read and judges nothing; the caller decides which key prints. The box stays
// on the screen, so the caller has to redraw what it covered.
Key ShowPrintInstructions(Workstation& ws, const ScreenTheme& theme) {
  Screen& screen = ws.screen();
  SetForeground(screen, 7);
  SetThemeColours(screen, theme, kThemeStatus);
  for (std::size_t i = 0; i < kInstructionsBox.size(); ++i) {
    screen.PrintAt(7 + static_cast<int>(i), 10, kInstructionsBox[i]);
  }
  SetThemeColours(screen, theme, kThemeLabel);
  // Goes into the first of the two blank rows under step 3 (7 + 8 = 15), so it must be drawn after
  // the box, whose blank row would overwrite it.
  screen.PrintAt(15, 18, "Para detener la impresión, oprima una <P>."_cp);
  PlaceCursor(screen, 17, 45);
  const Key key = ws.ReadKey();
  screen.HideCursor();
  SetForeground(screen, 7);
  screen.SetAttr(kThemeNormal);
  return key;
}

void OldReprintProgram::Run() {
  // The error display captures the program, not the theme, so it uses whatever theme_ holds when
  // the error occurs. That is why the theme is set right after start-up, before the files are
  // opened and the screen is drawn.
  RunWithErrorHandler(
      *this,
      [this] {
        StartUpOptions start = StartUpOptions::Ordinary(program_number::kL01com);
        start.password_box = PasswordBox::kThemed;
        StartUp(*this, start);
        theme_ = ScreenColourString(colour_settings);
        OpenItemFile(*this);
        OpenKardexFile(*this);
        OpenTitleFile19(*this);
        ReadCompanyRecord(*this);
        DrawOldReprintScreen();
        SelectAndPrintDocumentOld();
        // The item file is not closed here because the record prompt closes it on leaving;
        // CloseAll takes whatever channels remain open.
        channels().Close(kKardexFileChannel);
        channels().Close(kDocumentTitleFileChannel);
        channels().CloseAll();
      },
      ErrorHandlerOptions::InCurrentColours([this](SystemProgram&) { ShowErrorPrinterThemed(ws(), theme_); }));
}

// These two values bound a run of the prompt: last_document_ limits the typed number and the
// search, supplier_capacity_ goes to the search and to the document view.
void OldReprintProgram::ReadCounters() {
  supplier_capacity_ = ReadCompanyRecord(*this).supplier_capacity.get();
  last_document_ = LastDocumentNumber(*this);
}

// --- The screen -------------------------------------------------------------------

void OldReprintProgram::DrawOldReprintScreen() {
  Screen& s = screen();
  s.Clear();
  DrawThemedFrame(s, theme_);
  system_title = "SISTEMA DE COMPRAS";
  option_title = "Reimprime factura";
  DrawHeaderThemed(*this, theme_);
  s.SetAttr(kThemeNormal);
  // The shading has to come before the labels and value cells, which lie inside the same area.
  FillShadedArea(s, 5, 21, 2, 78);
  SetThemeColours(s, theme_, kThemeKey);
  s.PrintAt(6, 2, "REGISTRO   ");
  SetThemeColours(s, theme_, kThemeLabel);
  s.PrintAt(6, 29, "TM");
  s.PrintAt(7, 2, "FACTURA    ");
  s.PrintAt(7, 29, "FECHA ");
  s.PrintAt(8, 2, "PROVEEDOR  ");
  s.PrintAt(9, 2, "SUBTOTAL   ");
  s.PrintAt(10, 2, "ALMACEN E  ");
  ClearOldReprintFields();
}

// Leaves the screen in the bright attribute, not in the pair it printed with, so code that prints
// directly afterwards must set its own colours.
void OldReprintProgram::Print(int pair, int row, int col, std::string_view text) {
  SetThemeColours(screen(), theme_, pair);
  screen().PrintAt(row, col, text);
  screen().SetAttr(kThemeBright);
}

// Resets the value cells but not the labels, which ShowHeaderValues may have changed for a
// transfer; DrawOldReprintScreen puts those back. The widths match what is printed later: 13
// blanks for the subtotal mask, 6 for the record number.
void OldReprintProgram::ClearOldReprintFields() {
  screen().SetAttr(kThemeNormal);
  auto filler = [this](int row, int col, int count) {
    SetForeground(screen(), 7);
    screen().PrintAt(row, col, Filler(count));
    screen().SetAttr(kThemeBright);
  };
  Print(kThemeKey, 6, 14, std::string(6, ' '));
  Print(kThemeKey, 6, 32, " ");
  Print(kThemeValue, 7, 14, std::string(6, ' '));
  Print(kThemeValue, 7, 36, "aammdd");
  filler(7, 44, 10);
  Print(kThemeValue, 8, 14, std::string(4, ' '));
  filler(8, 19, 40);
  Print(kThemeValue, 9, 14, std::string(13, ' '));
  Print(kThemeValue, 10, 14, " ");
  filler(10, 16, 40);
}

void OldReprintProgram::ClearRecordCell() { Print(kThemeKey, 6, 14, std::string(6, ' ')); }

// --- The record prompt and its checks -----------------------------------------------

void OldReprintProgram::SelectAndPrintDocumentOld() {
  // Set again once a document has been shown, so the counters are reread for the next one. A
  // refused number, a free slot or a search without a pick asks again with the counters already
  // held.
  bool loop_start = true;
  while (true) {
    if (loop_start) ReadCounters();
    loop_start = false;
    ShowFieldHelpThemed(screen(), theme_, kRecordHelp);
    SetThemeColours(screen(), theme_, kThemeKey);
    std::string text;
    // The editor takes the column before the row: this is the REGISTRO cell at row 6, column 14,
    // six characters wide. PrintAt and the search prompt take the row first.
    const EditResult r =
        LineEditor(ws(), 14, 6, 6, text, kEditKindTrim, {.editing = kThemeEditing, .after = kThemeEdited});
    double number = NumericValue(text);
    if (r.key == kF8) {
      const InvoicePick pick =
          SearchDocumentByInvoiceOld(*this, invoice_search_, theme_, {7, 14}, last_document_, supplier_capacity_);
      // Closed before the pick is tested, so both outcomes release the channel. A picked number
      // replaces the typed one and then goes through the same checks.
      channels().Close(kInvoiceSearchIndex.channel);
      if (!pick.picked) continue;
      number = pick.number();
    } else if (r.key == kEsc || r.key == kUp) {
      channels().Close(kItemFileChannel);
      return;
    }
    // Written as a negated range so that a value that is not a number is refused as well. Nothing
    // but the record cell needs clearing, since no document's values are showing yet.
    if (!(number >= 1 && number <= last_document_)) {
      ShowFixedMessageThemed(ws(), theme_, FixedMessage::kErrorInvalid);
      ClearRecordCell();
      continue;
    }
    // A fraction is rounded, halves away from zero: 1.5 reads record 2. The result cannot leave
    // the range just checked, because both its ends are whole numbers.
    const int n = static_cast<int>(std::lround(number));
    const PurchaseDocument record =
        channels()[kPurchaseDocumentFileChannel].Get<PurchaseDocument>(static_cast<std::uint64_t>(n));
    if (record.IsFreeSlot()) {
      ShowFixedMessageThemed(ws(), theme_, FixedMessage::kErrorNotFound);
      ClearRecordCell();
      continue;
    }
    // Must be filled before DocumentPasses, which takes the reprint kind and the subtotal from
    // view_. The header is shown before those checks, so a refused document can still be
    // recognised.
    view_ = ReadDocumentView(*this, n, record, supplier_capacity_, DocumentYear::kTwoDigits,
                             DocumentDateCheck::kTextParts);
    ShowHeaderValues();
    loop_start = true;
    if (!DocumentPasses(record)) continue;
    const Key answer = AskContinueCancelBackThemed(ws(), theme_);
    if (answer == kEsc || answer == 'C') {
      ClearOldReprintFields();
      continue;
    }
    if (ShowPrintInstructions(ws(), theme_) == '1') {
      ShowNoticeThemed(screen(), theme_, kBusyPrintingOld);
      PrintDocumentOld(*this, view_);
    }
    // Reached whether or not it was printed, because the instruction box has covered the fields;
    // clearing the values alone would not restore the frame and labels.
    DrawOldReprintScreen();
  }
}

bool OldReprintProgram::DocumentPasses(const PurchaseDocument& record) {
  // The fields are cleared after the message call, so the refused document's values are still
  // there when the message appears.
  auto refuse = [this](FixedMessage message, bool with_subtotal) {
    if (with_subtotal) ShowSubtotal();
    ShowFixedMessageThemed(ws(), theme_, message);
    ClearOldReprintFields();
    return false;
  };
  // The order decides the message: a document that is both unregistered and cancelled is reported
  // as deleted. An empty reprint kind is refused without showing the subtotal.
  if (!record.IsRegistered()) return refuse(FixedMessage::kErrorInvoiceDeleted, true);
  if (record.IsCancelled()) return refuse(FixedMessage::kErrorInvoiceCancelled, true);
  if (view_.reprint_kind.empty()) return refuse(FixedMessage::kErrorNotAPurchase, false);
  ShowSubtotal();
  return true;
}

// --- The header values ----------------------------------------------------------------

void OldReprintProgram::ShowHeaderValues() {
  const DocumentView& v = view_;
  Print(kThemeLabel, 7, 2, v.invoice_label);
  // A transfer has the receiving warehouse on row 8 and the sending one on row 10. Other documents
  // have the supplier on row 8 and the receiving warehouse on row 10, so the labels must change
  // together with the values below.
  Print(kThemeLabel, 8, 2, v.IsTransfer() ? "ALMACEN R  " : "PROVEEDOR  ");
  Print(kThemeLabel, 10, 2, v.IsTransfer() ? "ALMACEN E  " : "ALMACEN R  ");
  Print(kThemeKey, 6, 14, FormatMask("######", v.number));
  Print(kThemeKey, 6, 32, std::string(1, v.type));
  Print(kThemeValue, 7, 14, v.invoice);
  Print(kThemeValue, 7, 36, v.record.invoice_date.str());
  Print(kThemeValue, 7, 44, v.date_text);
  if (v.IsTransfer()) {
    Print(kThemeValue, 10, 14, FormatMask("#", v.sending_warehouse));
    Print(kThemeValue, 10, 16, v.sending_warehouse_name);
  } else {
    Print(kThemeValue, 10, 14, FormatMask("#", v.receiving_warehouse));
    Print(kThemeValue, 10, 16, v.receiving_warehouse_name);
  }
  Print(kThemeValue, 8, 14, FormatMask("####", v.party_number));
  Print(kThemeValue, 8, 19, v.party_text);
}

void OldReprintProgram::ShowSubtotal() { Print(kThemeValue, 9, 14, FormatMask("##,###,###.##", view_.subtotal)); }

}  // namespace compras
