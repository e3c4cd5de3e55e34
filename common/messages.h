// The status line, row 23: help texts, notices, one-key prompts and the
// fixed messages that every program shows with the same words.
//
// Help texts are shown in 15 on 7; messages and prompts in blinking 16 on 15.
// A message blanks the whole row first, so a shorter one leaves nothing of a
// longer one behind (the fixed texts carry trailing blanks for the same
// reason). Every routine leaves the colour at 7 on 0.
#ifndef COMPRAS_COMMON_MESSAGES_H_
#define COMPRAS_COMMON_MESSAGES_H_

#include <chrono>
#include <string_view>

#include "common/screen_theme.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/workstation.h"

namespace compras {

inline constexpr int kStatusRow = 23;
// How long a timed notice stays on the status line (nothing when headless).
inline constexpr std::chrono::milliseconds kTimedNoticeDelay{1500};

// Row 23 blanked: 80 blanks from column 1 in the current colour, which
// stays. The one way every routine clears the status line.
void BlankStatusRow(Screen& screen);

// The help text of the field about to be typed, at row 23, column 2; no wait.
void ShowFieldHelp(Screen& screen, std::string_view help);
inline void ShowFieldHelp(Workstation& ws, std::string_view help) { ShowFieldHelp(ws.screen(), help); }

// Beeps, shows `message` at row 23, column 2 with an input cell at column 33,
// and waits for one key, which it returns (any key, Esc included); then the
// row is blanked in 15 on 7.
Key ShowErrorAndWait(Workstation& ws, std::string_view message);

// Shows `message` and returns at once; it stays until the row is next
// cleared or written.
void ShowNotice(Screen& screen, std::string_view message);
inline void ShowNotice(Workstation& ws, std::string_view message) { ShowNotice(ws.screen(), message); }

// A busy notice of a build or a sort, shown without blanking the row first:
// `text` at row 23, column `col`, followed by `blanks` blanks that overwrite
// what a longer notice or the field help left, in 16 on 15; no wait. Blanks
// that pass column 80 go on at row 24, column 1, as any print does.
// `colour` replaces 16 on 15 (a themed window shows its notices in 14 on 4).
void ShowStatusNotice(Screen& screen, int col, std::string_view text, int blanks, std::uint8_t colour);
inline void ShowStatusNotice(Screen& screen, int col, std::string_view text, int blanks) {
  ShowStatusNotice(screen, col, text, blanks, Attr(16, 15));
}

// Shows `message` for a fixed delay, then blanks the row.
void ShowTimedNotice(Workstation& ws, std::string_view message);

// " <Enter> continuar   <C> cancelar   <ESC> regresar" with an input cell at
// column 53; returns the key read. The caller acts on Enter, "C"/"c" and Esc.
Key AskContinueCancelBack(Workstation& ws);
// " <1> para grabar  <C> para cancelar  <ESC> para regresar " with an input
// cell at column 59; returns the key read.
Key AskSaveCancelBack(Workstation& ws);
// The one-key prompt those are made of: `prompt` at row 23, column 2 (the
// row blanked first, 16 on 15), a blank input cell in 15 on 1 at
// `cell_column`, one key read without echo and returned; then the row is
// blanked in 15 on 7 and the colour is 7 on 0. The pause checks of the
// printing helpers ask with it too.
Key AskKeyOnStatusRow(Workstation& ws, std::string_view prompt, int cell_column);

// The fixed messages, one table of texts for every program.
enum class FixedMessage {
  kErrorPrinter,
  kErrorNoSpace,
  kErrorZeroQuantity,
  kErrorExists,
  kErrorNotFound,
  kErrorInvoiceCancelled,
  kErrorInvoiceDeleted,
  kErrorNotAPurchase,
  kErrorInvalid,
  kErrorNoStock,
  kErrorTransmitted,
  kErrorPriceNotAuthorised,
  kErrorOutOfPeriod,
  kErrorHasMovements,
  kErrorChooseOption,
  kBusyInitialising,
  kBusyCalculating,
  kBusyPrinting,
  kBusyStatistics,
  kBusySorting,
  kDonePrinting,
  kPrintingCancelled,
  kDoneProcess,
};

// How a fixed message is shown: an error waits for a key (ShowErrorAndWait),
// a busy notice stays (ShowNotice), an end notice beeps and goes by itself
// (ShowTimedNotice).
enum class MessageStyle { kError, kBusy, kDone };

std::string_view FixedMessageText(FixedMessage message);
MessageStyle FixedMessageStyle(FixedMessage message);

// Shows a fixed message in its style; returns the key read for an error
// message, 0 for the others.
Key ShowFixedMessage(Workstation& ws, FixedMessage message);

// The message routines by name. The errors wait for a key and return it.
Key ShowErrorPrinter(Workstation& ws);
Key ShowErrorNoSpace(Workstation& ws);
Key ShowErrorZeroQuantity(Workstation& ws);
Key ShowErrorExists(Workstation& ws);
Key ShowErrorNotFound(Workstation& ws);
Key ShowErrorInvoiceCancelled(Workstation& ws);
Key ShowErrorInvoiceDeleted(Workstation& ws);
Key ShowErrorNotAPurchase(Workstation& ws);
Key ShowErrorInvalid(Workstation& ws);
Key ShowErrorNoStock(Workstation& ws);
Key ShowErrorTransmitted(Workstation& ws);
Key ShowErrorPriceNotAuthorised(Workstation& ws);
Key ShowErrorOutOfPeriod(Workstation& ws);
Key ShowErrorHasMovements(Workstation& ws);
Key ShowErrorChooseOption(Workstation& ws);
void ShowBusyInitialising(Workstation& ws);
void ShowBusyCalculating(Workstation& ws);
void ShowBusyPrinting(Workstation& ws);
void ShowBusyStatistics(Workstation& ws);
void ShowBusySorting(Workstation& ws);
void ShowDonePrinting(Workstation& ws);
void ShowPrintingCancelled(Workstation& ws);
void ShowDoneProcess(Workstation& ws);

// The status line of a themed screen (common/screen_theme.h): row 23 from
// column 2, 78 cells wide (the frame keeps columns 1 and 80), texts in pair
// 5 of the theme, the bell in place of the beep (common/plain_screen_kit.h:
// the cursor goes to row 2, column 2, and nothing is drawn).
//
// The 78 cells blanked in the colour in force.
void BlankThemedStatusRow(Screen& screen);
// Pair 5: the row blanked, `help` at 23,2; left in 7 on 0 with foreground 15.
void ShowFieldHelpThemed(Screen& screen, const ScreenTheme& theme, std::string_view help);
// The row blanked in the colour in force, the bell, `message` and one blank
// at 23,2 in pair 5, one key read (and returned), then 7 on 0 and the row
// blanked.
Key ShowErrorAndWaitThemed(Workstation& ws, const ScreenTheme& theme, std::string_view message);
// The row blanked in the colour in force, `message` at 23,2 in pair 5; no
// wait; left in 7 on 0 with foreground 15.
void ShowNoticeThemed(Screen& screen, const ScreenTheme& theme, std::string_view message);
// "<CR> continuar   <C> cancelar   <ESC> regresar" in pair 5, one key read
// (and returned), then 7 on 0 and the row blanked.
Key AskContinueCancelBackThemed(Workstation& ws, const ScreenTheme& theme);
// The printer message of a themed screen: "Verifique el impresor..." shown
// as ShowErrorAndWaitThemed shows a message.
Key ShowErrorPrinterThemed(Workstation& ws, const ScreenTheme& theme);
// A fixed message as a themed screen shows it: its text without the
// trailing blanks, with ShowErrorAndWaitThemed.
Key ShowFixedMessageThemed(Workstation& ws, const ScreenTheme& theme, FixedMessage message);

}  // namespace compras

#endif  // COMPRAS_COMMON_MESSAGES_H_
