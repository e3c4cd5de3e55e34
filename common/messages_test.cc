/*
 * Runs the plain status line routines on a headless workstation and checks text, colours, beeps
 * and keys cell by cell. Keys are queued before a call, because the routine reads them while it
 * runs. What a prompt or timed notice showed is gone when it returns, so those tests look at the
 * screen captured at the key read or at the delay. The fixed messages are driven from a table that
 * repeats each text, so a changed wording must be changed in both places.
 */
#include "common/messages.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/colors.h"
#include "common/headless_workstation_test.h"

namespace compras {
namespace {

using test::BufferAttr;
using test::BufferText;

// `n` must not be negative, as the cast would turn it into a huge length.
std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// The number of characters of a UTF-8 text.
int Length(std::string_view utf8) {
  int n = 0;
  // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so "año" has four
  // bytes but a length of 3. Screen columns go by characters, which is why size() would give too
  // few blanks.
  for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
  return n;
}

// The status row as `text` at column 2 with blanks around it.
std::string StatusRow(const std::string& utf8_text) {
  // One blank for column 1, then text and padding for the other 79 columns. "No existe..." has 12
  // characters and gets 67 blanks, 80 columns in all.
  return " " + utf8_text + Blanks(79 - Length(utf8_text));
}

// Each test gets its own workstation with a dirty status row, so a routine that fails to clear a
// cell or set a colour is noticed.
class StatusLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Something longer on the line first, as a program leaves it.
    hw_.screen().SetAttr(kShadow);
    hw_.screen().PrintAt(23, 1, std::string(80, '#'));
    // Leaves a drawing colour other than kNormal, so the checks that a routine ends in kNormal
    // cannot pass by chance.
    hw_.screen().SetAttr(kInput);
  }
  test::HeadlessWorkstation hw_;
};

TEST_F(StatusLineTest, BlankRowTakesAllColumnsInTheCurrentColour) {
  BlankStatusRow(hw_.screen());
  EXPECT_EQ(hw_.Row(23), Blanks(80));
  for (int col = 1; col <= 80; ++col) EXPECT_EQ(hw_.AttrAt(23, col), kInput) << col;
  EXPECT_EQ(hw_.screen().attr(), kInput);
  // The row above must stay blank, which shows that the fill keeps to its own row.
  EXPECT_EQ(hw_.Row(22), Blanks(80));
}

TEST_F(StatusLineTest, FieldHelpFillsTheRowInFaceColour) {
  ShowFieldHelp(hw_.screen(), " aammdd, aa=año, mm=mes, dd=dia."_cp);
  // The help goes in through _cp and is compared as UTF-8, so the accented letter also checks the
  // conversion back.
  EXPECT_EQ(hw_.Row(23), StatusRow(" aammdd, aa=año, mm=mes, dd=dia."));
  for (int col = 1; col <= 80; ++col) EXPECT_EQ(hw_.AttrAt(23, col), kFace) << col;
  EXPECT_EQ(hw_.screen().attr(), kNormal);
  EXPECT_EQ(hw_.screen().beep_count(), 0);
}

TEST_F(StatusLineTest, ErrorWaitsForAnyKeyAndReturnsIt) {
  for (Key key : {kEsc, kEnter, Key{'x'}, kF8}) {
    hw_.Press(key);
    EXPECT_EQ(ShowErrorAndWait(hw_.ws(), "Mensaje"), key);
    // An empty queue shows that the call took exactly the one key pressed for it.
    EXPECT_EQ(hw_.console().keys_left(), 0u);
  }
  // The four passes share one workstation, so the count adds up to one beep for each key.
  EXPECT_EQ(hw_.screen().beep_count(), 4);
}

TEST_F(StatusLineTest, ErrorShowsMessageAndInputCellThenBlanksTheRow) {
  hw_.Press('a');
  ShowErrorAndWait(hw_.ws(), "No existe...                  "_cp);
  // ASSERT rather than EXPECT, because the next line indexes the first capture and must not run
  // without one.
  ASSERT_EQ(hw_.console().screens_at_read().size(), 1u);
  const ScreenBuffer& shown = hw_.console().screens_at_read()[0];
  EXPECT_EQ(BufferText(shown, 23, 1, 80), StatusRow("No existe..."));
  for (int col = 1; col <= 80; ++col) {
    // Only column 33 may carry the input colour; the message colour has to cover the rest of the
    // row, blanks included.
    EXPECT_EQ(BufferAttr(shown, 23, col), col == 33 ? kInput : kMessage) << col;
  }
  EXPECT_EQ(hw_.Row(23), Blanks(80));
  for (int col = 1; col <= 80; ++col) EXPECT_EQ(hw_.AttrAt(23, col), kFace) << col;
  EXPECT_EQ(hw_.screen().attr(), kNormal);
}

TEST_F(StatusLineTest, NoticeStaysWithoutWaiting) {
  ShowNotice(hw_.screen(), "Procesando"_cp);
  EXPECT_EQ(hw_.Row(23), StatusRow("Procesando"));
  for (int col = 1; col <= 80; ++col) EXPECT_EQ(hw_.AttrAt(23, col), kMessage) << col;
  EXPECT_EQ(hw_.screen().attr(), kNormal);
  EXPECT_EQ(hw_.screen().beep_count(), 0);
}

TEST_F(StatusLineTest, TimedNoticeClearsItself) {
  ShowTimedNotice(hw_.ws(), "Listo"_cp);
  // The requested delay is recorded by the headless console, so its length can be compared
  // directly.
  EXPECT_EQ(hw_.console().delayed(), kTimedNoticeDelay);
  ASSERT_EQ(hw_.console().screens_at_delay().size(), 1u);
  EXPECT_EQ(BufferText(hw_.console().screens_at_delay()[0], 23, 1, 80), StatusRow("Listo"));
  EXPECT_EQ(hw_.Row(23), Blanks(80));
  EXPECT_EQ(hw_.screen().attr(), kNormal);
  EXPECT_EQ(hw_.console().keys_left(), 0u);
}

// `text` is the expected prompt in UTF-8 and `cell` the screen column, counted from 1, of its
// input cell.
struct PromptCase {
  const char* name;
  std::function<Key(Workstation&)> ask;
  const char* text;
  int cell;
};

TEST_F(StatusLineTest, PromptsShowTheirTextAndInputCell) {
  const PromptCase cases[] = {
      {"continue", AskContinueCancelBack, " <Enter> continuar   <C> cancelar   <ESC> regresar", 53},
      {"save", AskSaveCancelBack, " <1> para grabar  <C> para cancelar  <ESC> para regresar ", 59},
  };
  for (const PromptCase& c : cases) {
    // A fresh workstation for each case keeps the captures and the beep count of one prompt out of
    // the next.
    test::HeadlessWorkstation hw;
    hw.Press('c');
    EXPECT_EQ(c.ask(hw.ws()), Key{'c'}) << c.name;
    ASSERT_EQ(hw.console().screens_at_read().size(), 1u);
    const ScreenBuffer& shown = hw.console().screens_at_read()[0];
    EXPECT_EQ(BufferText(shown, 23, 1, 80), StatusRow(c.text)) << c.name;
    EXPECT_EQ(BufferAttr(shown, 23, c.cell), kInput) << c.name;
    // The cell just before must still be in the message colour, so an input cell that starts too
    // early fails here.
    EXPECT_EQ(BufferAttr(shown, 23, c.cell - 1), kMessage) << c.name;
    EXPECT_EQ(hw.Row(23), Blanks(80));
    EXPECT_EQ(hw.AttrAt(23, 40), kFace);
    EXPECT_EQ(hw.screen().attr(), kNormal);
    EXPECT_EQ(hw.screen().beep_count(), 0);
  }
}

struct FixedCase {
  std::function<Key(Workstation&)> show;
  const char* text;  // UTF-8, as the system shows it
  MessageStyle style;
};

// Gives the routines that return nothing the signature FixedCase::show needs. The function is a
// template argument, so each one becomes a plain function that can stand in the table.
template <void (*F)(Workstation&)>
Key NoKey(Workstation& ws) {
  F(ws);
  return 0;
}

const FixedCase kFixed[] = {
    {ShowErrorPrinter, "Verifique el impresor...      ", MessageStyle::kError},
    {ShowErrorNoSpace, "No hay espacio                ", MessageStyle::kError},
    {ShowErrorZeroQuantity, "Indicar cantidad diferente a 0", MessageStyle::kError},
    {ShowErrorExists, "Ya existe...                  ", MessageStyle::kError},
    {ShowErrorNotFound, "No existe...                  ", MessageStyle::kError},
    {ShowErrorInvoiceCancelled, "Factura cancelada...          ", MessageStyle::kError},
    {ShowErrorInvoiceDeleted, "Factura dada de baja...       ", MessageStyle::kError},
    {ShowErrorNotAPurchase, "Este registro no es una compra...", MessageStyle::kError},
    {ShowErrorInvalid, "Invalido...                   ", MessageStyle::kError},
    {ShowErrorNoStock, "No hay en existencia...       ", MessageStyle::kError},
    {ShowErrorTransmitted, "Registro transmitido...       ", MessageStyle::kError},
    {ShowErrorPriceNotAuthorised, "Precio no autorizado...       ", MessageStyle::kError},
    {ShowErrorOutOfPeriod, "Fecha fuera de periodo...     ", MessageStyle::kError},
    {ShowErrorHasMovements, "Tiene movimientos en el año...", MessageStyle::kError},
    {ShowErrorChooseOption, "Debe seleccionar una opción...", MessageStyle::kError},
    {NoKey<ShowBusyInitialising>, "Está inicializando, Favor de esperar...    ", MessageStyle::kBusy},
    {NoKey<ShowBusyCalculating>, "Está calculando, Favor de esperar...       ", MessageStyle::kBusy},
    {NoKey<ShowBusyPrinting>, "Está imprimiendo, Favor de esperar...  P=parar ", MessageStyle::kBusy},
    {NoKey<ShowBusyStatistics>, "Calculando estadística, Favor de esperar...", MessageStyle::kBusy},
    {NoKey<ShowBusySorting>, "Está ordenando, Favor de esperar...        ", MessageStyle::kBusy},
    {NoKey<ShowDonePrinting>, "La impresión terminó, Gracias...           ", MessageStyle::kDone},
    {NoKey<ShowPrintingCancelled>, "La impresión fué cancelada...              ", MessageStyle::kDone},
    {NoKey<ShowDoneProcess>, "El proceso terminó, Gracias...             ", MessageStyle::kDone},
};

TEST(FixedMessages, EachOnRowTwentyThreeInItsColoursAndStyle) {
  for (const FixedCase& c : kFixed) {
    SCOPED_TRACE(c.text);
    test::HeadlessWorkstation hw;
    // Only the errors wait for a key. A key queued for the other styles would be left over and
    // fail the keys_left check below.
    if (c.style == MessageStyle::kError) hw.Press(kEnter);
    Key key = c.show(hw.ws());
    EXPECT_EQ(hw.screen().attr(), kNormal);
    EXPECT_EQ(hw.console().keys_left(), 0u);
    const int length = Length(c.text);
    std::string row = " " + std::string(c.text) + Blanks(79 - length);
    switch (c.style) {
      case MessageStyle::kError: {
        EXPECT_EQ(key, kEnter);
        EXPECT_EQ(hw.screen().beep_count(), 1);
        ASSERT_EQ(hw.console().screens_at_read().size(), 1u);
        const ScreenBuffer& shown = hw.console().screens_at_read()[0];
        // The input cell at column 33 covers the 33rd character of the
        // one message that long.
        std::string expected = row;
        // Index 31 of the text falls on column 33, where the cell's blank replaces it. substr
        // counts bytes, which matches columns here because the one text this long is plain ASCII.
        if (length >= 32) expected = " " + std::string(c.text).substr(0, 31) + " " + std::string(c.text).substr(32) + Blanks(79 - length);
        EXPECT_EQ(BufferText(shown, 23, 1, 80), expected);
        EXPECT_EQ(BufferAttr(shown, 23, 2), kMessage);
        EXPECT_EQ(BufferAttr(shown, 23, 33), kInput);
        EXPECT_EQ(hw.Row(23), Blanks(80));
        break;
      }
      case MessageStyle::kBusy:
        EXPECT_EQ(hw.screen().beep_count(), 0);
        // A busy notice is still on the screen after the call, so the live row is checked and not
        // a capture.
        EXPECT_EQ(hw.Row(23), row);
        for (int col = 1; col <= 80; ++col) EXPECT_EQ(hw.AttrAt(23, col), kMessage) << col;
        break;
      case MessageStyle::kDone:
        EXPECT_EQ(hw.screen().beep_count(), 1);
        ASSERT_EQ(hw.console().screens_at_delay().size(), 1u);
        // The end notice has cleared itself by now, so its text is taken from the capture made at
        // the delay.
        EXPECT_EQ(BufferText(hw.console().screens_at_delay()[0], 23, 1, 80), row);
        EXPECT_EQ(BufferAttr(hw.console().screens_at_delay()[0], 23, 2), kMessage);
        EXPECT_EQ(hw.Row(23), Blanks(80));
        break;
    }
  }
}

TEST(FixedMessages, TableGivesTextAndStyle) {
  EXPECT_EQ(FixedMessageText(FixedMessage::kErrorInvalid), "Invalido...                   ");
  EXPECT_EQ(FixedMessageStyle(FixedMessage::kBusySorting), MessageStyle::kBusy);
  // The table holds one byte for each character: the ñ is the single byte A4. The escape ends
  // there because "o" is not a hexadecimal digit.
  EXPECT_EQ(FixedMessageText(FixedMessage::kErrorHasMovements), "Tiene movimientos en el a\xA4o...");
}

}  // namespace
}  // namespace compras
