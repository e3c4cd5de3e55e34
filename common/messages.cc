/*
 * Draws the status line in two families, plain and themed, and reads the single key that some of
 * its messages wait for. Plain prompts go through AskOnStatusRow, while notices and field help
 * share ShowOnStatusRow. A fixed message is looked up in one table by its enum value, and the
 * style stored there picks the error, busy or timed routine. Colour is state held by the screen: a
 * fill or print uses the attribute set last, so the order of SetAttr, blanking and printing
 * decides what the row looks like.
 */
#include "common/messages.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "common/colors.h"
#include "common/plain_screen_kit.h"
#include "platform/cp437.h"

namespace compras {
namespace {

// One row of the table. The text is a view onto a literal, so nothing is owned or copied, and the
// style decides which routine shows it.
struct MessageEntry {
  FixedMessage message;
  std::string_view text;
  MessageStyle style;
};

// The texts exactly as the system shows them; the trailing blanks overwrite
// what a longer earlier message left on the line.
constexpr std::array kMessages = {
    MessageEntry{FixedMessage::kErrorPrinter, "Verifique el impresor...      "_cp, MessageStyle::kError},
    MessageEntry{FixedMessage::kErrorNoSpace, "No hay espacio                "_cp, MessageStyle::kError},
    MessageEntry{FixedMessage::kErrorZeroQuantity, "Indicar cantidad diferente a 0"_cp, MessageStyle::kError},
    MessageEntry{FixedMessage::kErrorExists, "Ya existe...                  "_cp, MessageStyle::kError},
    MessageEntry{FixedMessage::kErrorNotFound, "No existe...                  "_cp, MessageStyle::kError},
    MessageEntry{FixedMessage::kErrorInvoiceCancelled, "Factura cancelada...          "_cp, MessageStyle::kError},
    MessageEntry{FixedMessage::kErrorInvoiceDeleted, "Factura dada de baja...       "_cp, MessageStyle::kError},
    MessageEntry{FixedMessage::kErrorNotAPurchase, "Este registro no es una compra..."_cp, MessageStyle::kError},
    MessageEntry{FixedMessage::kErrorInvalid, "Invalido...                   "_cp, MessageStyle::kError},
    MessageEntry{FixedMessage::kErrorNoStock, "No hay en existencia...       "_cp, MessageStyle::kError},
    MessageEntry{FixedMessage::kErrorTransmitted, "Registro transmitido...       "_cp, MessageStyle::kError},
    MessageEntry{FixedMessage::kErrorPriceNotAuthorised, "Precio no autorizado...       "_cp, MessageStyle::kError},
    MessageEntry{FixedMessage::kErrorOutOfPeriod, "Fecha fuera de periodo...     "_cp, MessageStyle::kError},
    MessageEntry{FixedMessage::kErrorHasMovements, "Tiene movimientos en el año..."_cp, MessageStyle::kError},
    MessageEntry{FixedMessage::kErrorChooseOption, "Debe seleccionar una opción..."_cp, MessageStyle::kError},
    MessageEntry{FixedMessage::kBusyInitialising, "Está inicializando, Favor de esperar...    "_cp, MessageStyle::kBusy},
    MessageEntry{FixedMessage::kBusyCalculating, "Está calculando, Favor de esperar...       "_cp, MessageStyle::kBusy},
    MessageEntry{FixedMessage::kBusyPrinting, "Está imprimiendo, Favor de esperar...  P=parar "_cp, MessageStyle::kBusy},
    MessageEntry{FixedMessage::kBusyStatistics, "Calculando estadística, Favor de esperar..."_cp, MessageStyle::kBusy},
    MessageEntry{FixedMessage::kBusySorting, "Está ordenando, Favor de esperar...        "_cp, MessageStyle::kBusy},
    MessageEntry{FixedMessage::kDonePrinting, "La impresión terminó, Gracias...           "_cp, MessageStyle::kDone},
    MessageEntry{FixedMessage::kPrintingCancelled, "La impresión fué cancelada...              "_cp, MessageStyle::kDone},
    MessageEntry{FixedMessage::kDoneProcess, "El proceso terminó, Gracias...             "_cp, MessageStyle::kDone},
};

// Entry indexes the table by enum value, so row i must hold the message whose value is i. Only the
// rows present are compared, so an enumerator added at the end needs its row added with it.
constexpr bool TableInEnumOrder() {
  for (std::size_t i = 0; i < kMessages.size(); ++i)
    if (static_cast<std::size_t>(kMessages[i].message) != i) return false;
  return true;
}
// Turns a swapped or misplaced row into a build error instead of a wrong text on the screen.
static_assert(TableInEnumOrder());

// Direct indexing without a range check: `message` must be one of the enumerators that have a row.
const MessageEntry& Entry(FixedMessage message) {
  return kMessages[static_cast<std::size_t>(message)];
}

// Row 23 blanked in `colour` and `text` shown at column 2; the colour stays.
void ShowOnStatusRow(Screen& screen, std::uint8_t colour, std::string_view text) {
  // The colour is set before the blanking because the fill paints all 80 cells in the current
  // attribute.
  screen.SetAttr(colour);
  BlankStatusRow(screen);
  screen.PrintAt(kStatusRow, 2, text);
}

// Shows a prompt, waits for one key in an input cell at `cell_column`.
Key AskOnStatusRow(Workstation& ws, std::string_view prompt, int cell_column) {
  Screen& screen = ws.screen();
  ShowOnStatusRow(screen, kMessage, prompt);
  // The cell is drawn after the prompt and so wins where the two overlap. A 33-character text from
  // column 2 reaches column 34, and a cell at column 33 then replaces its 32nd character.
  screen.SetAttr(kInput);
  screen.PrintAt(kStatusRow, cell_column, " ");
  Key key = ws.ReadKey();
  // The row is blanked in kFace before kNormal is set, so the cells keep the help colour while
  // later prints start in the normal one.
  screen.SetAttr(kFace);
  BlankStatusRow(screen);
  screen.SetAttr(kNormal);
  return key;
}

}  // namespace

void BlankStatusRow(Screen& screen) { screen.Fill(kStatusRow, 1, Screen::kCols, ' '); }

void ShowStatusNotice(Screen& screen, int col, std::string_view text, int blanks, std::uint8_t colour) {
  screen.SetAttr(colour);
  // Only the text and its blanks are written; the rest of the row keeps what it had. A negative
  // count is raised to 0 first, since converted to size_t it would ask for an enormous string.
  screen.PrintAt(kStatusRow, col, std::string(text) + std::string(static_cast<std::size_t>(std::max(blanks, 0)), ' '));
  screen.SetAttr(kNormal);
}

void ShowFieldHelp(Screen& screen, std::string_view help) {
  ShowOnStatusRow(screen, kFace, help);
  screen.SetAttr(kNormal);
}

Key ShowErrorAndWait(Workstation& ws, std::string_view message) {
  ws.screen().Beep();
  // A 30-character table text printed at column 2 ends at column 31, which leaves one blank before
  // the cell at 33.
  return AskOnStatusRow(ws, message, 33);
}

void ShowNotice(Screen& screen, std::string_view message) {
  ShowOnStatusRow(screen, kMessage, message);
  screen.SetAttr(kNormal);
}

void ShowTimedNotice(Workstation& ws, std::string_view message) {
  Screen& screen = ws.screen();
  ShowOnStatusRow(screen, kMessage, message);
  // Moves the cursor away from the end of the text for the length of the delay.
  screen.Locate(kStatusRow, 78);
  ws.Delay(kTimedNoticeDelay);
  BlankStatusRow(screen);  // still in the message colour
  screen.SetAttr(kNormal);
}

Key AskContinueCancelBack(Workstation& ws) {
  // The prompt has 50 characters and ends at column 51, so the cell at 53 stands one blank after
  // it. Changing the words means moving the cell.
  return AskOnStatusRow(ws, " <Enter> continuar   <C> cancelar   <ESC> regresar"_cp, 53);
}

Key AskSaveCancelBack(Workstation& ws) {
  // These 57 characters, the closing blank included, fill columns 2 to 58, and the cell follows at
  // 59.
  return AskOnStatusRow(ws, " <1> para grabar  <C> para cancelar  <ESC> para regresar "_cp, 59);
}

Key AskKeyOnStatusRow(Workstation& ws, std::string_view prompt, int cell_column) {
  return AskOnStatusRow(ws, prompt, cell_column);
}

// The view points into the constant table, so it stays valid for the whole run.
std::string_view FixedMessageText(FixedMessage message) { return Entry(message).text; }

MessageStyle FixedMessageStyle(FixedMessage message) { return Entry(message).style; }

// Dispatches on the style in the table, so changing a row's style there also changes whether its
// named routine waits, stays or times out.
Key ShowFixedMessage(Workstation& ws, FixedMessage message) {
  const MessageEntry& entry = Entry(message);
  switch (entry.style) {
    case MessageStyle::kError:
      return ShowErrorAndWait(ws, entry.text);
    case MessageStyle::kBusy:
      ShowNotice(ws.screen(), entry.text);
      // 0 stands for "no key was read", as this path never calls ReadKey.
      return 0;
    case MessageStyle::kDone:
      ws.screen().Beep();
      ShowTimedNotice(ws, entry.text);
      return 0;
  }
  // The three styles all return above; this covers a style value outside the enumerators.
  return 0;
}

Key ShowErrorPrinter(Workstation& ws) { return ShowFixedMessage(ws, FixedMessage::kErrorPrinter); }
Key ShowErrorNoSpace(Workstation& ws) { return ShowFixedMessage(ws, FixedMessage::kErrorNoSpace); }
Key ShowErrorZeroQuantity(Workstation& ws) {
  return ShowFixedMessage(ws, FixedMessage::kErrorZeroQuantity);
}
Key ShowErrorExists(Workstation& ws) { return ShowFixedMessage(ws, FixedMessage::kErrorExists); }
Key ShowErrorNotFound(Workstation& ws) { return ShowFixedMessage(ws, FixedMessage::kErrorNotFound); }
Key ShowErrorInvoiceCancelled(Workstation& ws) {
  return ShowFixedMessage(ws, FixedMessage::kErrorInvoiceCancelled);
}
Key ShowErrorInvoiceDeleted(Workstation& ws) {
  return ShowFixedMessage(ws, FixedMessage::kErrorInvoiceDeleted);
}
Key ShowErrorNotAPurchase(Workstation& ws) {
  return ShowFixedMessage(ws, FixedMessage::kErrorNotAPurchase);
}
Key ShowErrorInvalid(Workstation& ws) { return ShowFixedMessage(ws, FixedMessage::kErrorInvalid); }
Key ShowErrorNoStock(Workstation& ws) { return ShowFixedMessage(ws, FixedMessage::kErrorNoStock); }
Key ShowErrorTransmitted(Workstation& ws) {
  return ShowFixedMessage(ws, FixedMessage::kErrorTransmitted);
}
Key ShowErrorPriceNotAuthorised(Workstation& ws) {
  return ShowFixedMessage(ws, FixedMessage::kErrorPriceNotAuthorised);
}
Key ShowErrorOutOfPeriod(Workstation& ws) {
  return ShowFixedMessage(ws, FixedMessage::kErrorOutOfPeriod);
}
Key ShowErrorHasMovements(Workstation& ws) {
  return ShowFixedMessage(ws, FixedMessage::kErrorHasMovements);
}
Key ShowErrorChooseOption(Workstation& ws) {
  return ShowFixedMessage(ws, FixedMessage::kErrorChooseOption);
}
// The busy and end routines drop the 0 that ShowFixedMessage returns for their styles.
void ShowBusyInitialising(Workstation& ws) { ShowFixedMessage(ws, FixedMessage::kBusyInitialising); }
void ShowBusyCalculating(Workstation& ws) { ShowFixedMessage(ws, FixedMessage::kBusyCalculating); }
void ShowBusyPrinting(Workstation& ws) { ShowFixedMessage(ws, FixedMessage::kBusyPrinting); }
void ShowBusyStatistics(Workstation& ws) { ShowFixedMessage(ws, FixedMessage::kBusyStatistics); }
void ShowBusySorting(Workstation& ws) { ShowFixedMessage(ws, FixedMessage::kBusySorting); }
void ShowDonePrinting(Workstation& ws) { ShowFixedMessage(ws, FixedMessage::kDonePrinting); }
void ShowPrintingCancelled(Workstation& ws) {
  ShowFixedMessage(ws, FixedMessage::kPrintingCancelled);
}
void ShowDoneProcess(Workstation& ws) { ShowFixedMessage(ws, FixedMessage::kDoneProcess); }

// --- The themed status line -------------------------------------------------------

namespace {

constexpr int kThemedRowCol = 2;
// 78 cells from column 2 end at column 79, which keeps the frame in columns 1 and 80 intact.
constexpr int kThemedRowWidth = 78;

// The key is read before anything is cleared, so the message stays visible during the wait. The
// attribute is then changed first, so the blanks take kThemeNormal, which also stays in force for
// the caller.
Key ReadKeyAndClearThemed(Workstation& ws) {
  const Key key = ws.ReadKey();
  ws.screen().SetAttr(kThemeNormal);
  BlankThemedStatusRow(ws.screen());
  return key;
}

}  // namespace

void BlankThemedStatusRow(Screen& screen) { screen.Fill(kStatusRow, kThemedRowCol, kThemedRowWidth, ' '); }

void ShowFieldHelpThemed(Screen& screen, const ScreenTheme& theme, std::string_view help) {
  // Here the theme colours come before the blanking, so the whole 78-cell row takes them. The
  // other themed routines blank first, and only their text is in the status colours.
  SetThemeColours(screen, theme, kThemeStatus);
  BlankThemedStatusRow(screen);
  screen.PrintAt(kStatusRow, kThemedRowCol, help);
  screen.SetAttr(kThemeBright);
}

Key ShowErrorAndWaitThemed(Workstation& ws, const ScreenTheme& theme, std::string_view message) {
  Screen& screen = ws.screen();
  BlankThemedStatusRow(screen);
  SoundBell(screen);
  SetThemeColours(screen, theme, kThemeStatus);
  // The message is copied into a string because a string_view has no operator+ to append the
  // blank.
  screen.PrintAt(kStatusRow, kThemedRowCol, std::string(message) + " ");
  return ReadKeyAndClearThemed(ws);
}

void ShowNoticeThemed(Screen& screen, const ScreenTheme& theme, std::string_view message) {
  BlankThemedStatusRow(screen);
  SetThemeColours(screen, theme, kThemeStatus);
  screen.PrintAt(kStatusRow, kThemedRowCol, message);
  screen.SetAttr(kThemeBright);
}

Key AskContinueCancelBackThemed(Workstation& ws, const ScreenTheme& theme) {
  Screen& screen = ws.screen();
  BlankThemedStatusRow(screen);
  SetThemeColours(screen, theme, kThemeStatus);
  screen.PrintAt(kStatusRow, kThemedRowCol, "<CR> continuar   <C> cancelar   <ESC> regresar");
  return ReadKeyAndClearThemed(ws);
}

Key ShowErrorPrinterThemed(Workstation& ws, const ScreenTheme& theme) {
  // This blanking and the one in ShowErrorAndWaitThemed both happen before the theme colours are
  // set, so they use the same attribute.
  BlankThemedStatusRow(ws.screen());
  return ShowFixedMessageThemed(ws, theme, FixedMessage::kErrorPrinter);
}

// The style in the table is not consulted: a busy or end message shown this way also rings the
// bell and waits for a key.
Key ShowFixedMessageThemed(Workstation& ws, const ScreenTheme& theme, FixedMessage message) {
  std::string_view text = FixedMessageText(message);
  // Keeps everything up to the last non-blank. "Ya existe..." has its last dot at index 11, so 12
  // characters remain of 30. For a text of blanks only, npos + 1 wraps to 0 and the result is
  // empty.
  text = text.substr(0, text.find_last_not_of(' ') + 1);
  return ShowErrorAndWaitThemed(ws, theme, text);
}

}  // namespace compras
