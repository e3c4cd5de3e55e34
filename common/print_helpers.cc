/*
 * Builds the bytes of printed lines and holds the dialogue with the user around a print run. The
 * steps of a PrintLine run inline in its Writer, which comes here only when the buffer must grow
 * (Grow) or a mask cannot write its text directly (AnyText). The print question saves and restores
 * the screen around itself, while the progress box saves nothing and is blanked when done. The
 * pause answers run only after the inline checks have read a "P".
 */
#include "common/print_helpers.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

#include "common/colors.h"
#include "common/line_editor.h"
#include "common/masks.h"
#include "common/messages.h"
#include "common/screen_frame.h"
#include "common/screen_save.h"
#include "platform/cp437.h"

namespace compras {

namespace {

// The print question's box, top-left corner at row 14, column 42.
constexpr int kQuestionTop = 14;
constexpr int kQuestionLeft = 42;
constexpr int kQuestionBottom = 21;
constexpr int kQuestionRight = 78;
// The face of the box, rows 15 to 20 from column 43.
constexpr std::array<std::string_view, 6> kQuestionLines = {
    " Antes de imprimir, verifique que: "_cp, "                                   "_cp,
    " 1. La impresora esté encendida.   "_cp, " 2. Tenga el papel adecuado.       "_cp,
    "                                   "_cp, " x  1 = imprimir,  C = cancelar    "_cp,
};
// Each line must fill the 35 cells between the borders (78 - 42 - 1), columns 43 to 77. Bytes are
// counted as cells, which holds because an accented letter takes one byte in code page 437.
constexpr bool QuestionLinesFit() {
  for (std::string_view line : kQuestionLines)
    if (static_cast<int>(line.size()) != kQuestionRight - kQuestionLeft - 1) return false;
  return true;
}
static_assert(QuestionLinesFit());
constexpr int kAnswerRow = 20;
constexpr int kAnswerCol = 44;  // over the "x"

// The progress box, rows 17 to 21 from column 53.
constexpr int kProgressTop = 17;
constexpr int kProgressLeft = 53;
constexpr int kProgressBottom = 21;
constexpr int kProgressRight = 78;
constexpr std::string_view kProgressText = " Imprimiendo... 999.99% ";
// The text starts at column 54 and its first "9" is 16 characters on, so the percentage lands at
// column 70.
static_assert(kProgressLeft + 1 + 16 == kPrintProgressCol);

constexpr std::string_view kPrintPausePrompt = "<Enter> para continuar   <C> para cancelar";
constexpr int kPrintPauseCell = 45;
constexpr std::string_view kPausePrompt = " <Enter> continuar   <C> cancelar";
constexpr int kPauseCell = 36;

bool IsCancel(Key key) { return key == 'C' || key == 'c'; }

}  // namespace

// --- Printer codes and lines -----------------------------------------------------

std::string PrintModeCode(int mode) {
  // The braces make a string of exactly three characters, so mode 0 keeps its zero byte instead of
  // ending the string.
  return std::string{kPrinterEscape, '!', static_cast<char>(mode)};
}

int PrintPositions(std::string_view bytes) { return static_cast<int>(CountPrinting(bytes)); }

PrintLine& PrintLine::operator=(const PrintLine& other) {
  // Without this test Clear would empty the source too, and a line assigned to itself would be
  // lost.
  if (this == &other) return *this;
  Clear();
  Text(other.bytes());
  positions_ = other.positions_;
  return *this;
}

// While a Writer is at work the line's size_ is out of date, so the length is taken from `at`. The
// old buffer is freed here: the caller must go on with the returned Room and drop its earlier
// pointers.
PrintLine::Room PrintLine::Grow(PrintLine& line, char* at, std::size_t n) {
  constexpr std::size_t kLeast = 256;  // more than nearly any line
  line.size_ = line.buffer_ == nullptr ? 0 : static_cast<std::size_t>(at - line.buffer_.get());
  // Tested before n enters the sum below, so that a huge n cannot wrap it round.
  if (n > kMostBytes) throw std::length_error("PrintLine");
  // A first step of 10 bytes gets 256; a line of 250 bytes in those 256 that asks for 10 more
  // needs 276 with the slack and gets 512.
  const std::size_t capacity = std::max({kLeast, 2 * line.capacity_, line.size_ + n + kSlack});
  std::unique_ptr<char[]> buffer(new char[capacity]);
  if (line.size_ != 0) std::memcpy(buffer.get(), line.buffer_.get(), line.size_);
  line.buffer_ = std::move(buffer);
  line.capacity_ = capacity;
  return Room{line.buffer_.get() + line.size_, line.buffer_.get() + capacity};
}

PrintLine::Written PrintLine::AnyText(PrintLine& line, char* at, const Mask& mask, double value) {
  thread_local std::string text;  // its memory kept from line to line
  text.clear();
  mask.AppendTo(text, value);
  Room room{at, line.buffer_.get() + line.capacity_};
  // Nothing to copy, and `at` may still be null on a line that has no buffer yet.
  if (text.empty()) return Written{room, 0};
  const std::size_t left = static_cast<std::size_t>(room.end - room.at);
  // The sizes are unsigned, so the first test must come before the subtraction. The slack has to
  // remain after the text, because Blanks writes past its count.
  if (left < text.size() || left - text.size() < kSlack) room = Grow(line, at, text.size());
  std::memcpy(room.at, text.data(), text.size());
  room.at += text.size();
  return Written{room, mask.printing() ? static_cast<int>(text.size()) : PrintPositions(text)};
}

void SendLine(Printer& printer, std::string_view bytes) { printer.Send(bytes, kLineEnd); }

void SendFormFeed(Printer& printer) { printer.Send(kFormFeed); }

// --- The print question ---------------------------------------------------------------

PrintQuestion AskBeforePrinting(Workstation& ws) {
  Screen& screen = ws.screen();
  ScreenBuffer saved;
  // Saved before the status row is blanked, so that the row comes back with the rest.
  SaveScreen(screen, saved);
  screen.SetAttr(kFace);
  BlankStatusRow(screen);

  DrawRaisedBox(screen, kQuestionTop, kQuestionLeft, kQuestionBottom, kQuestionRight);
  screen.SetAttr(kFace);
  for (std::size_t i = 0; i < kQuestionLines.size(); ++i)
    screen.PrintAt(kQuestionTop + 1 + static_cast<int>(i), kQuestionLeft + 1, kQuestionLines[i]);
  // The last line starts at column 43, so its "1" falls at 47 and its "C" at 62; both are printed
  // again in the key colour.
  screen.SetAttr(kKeyLetter);
  screen.PrintAt(kAnswerRow, 47, "1");
  screen.PrintAt(kAnswerRow, 62, "C");

  screen.SetAttr(kInput);
  std::string text;
  // LineEditor takes the column before the row, the reverse of PrintAt.
  EditResult edit = LineEditor(ws, kAnswerCol, kAnswerRow, 1, text, kEditKindTrim);

  PrintQuestion answer;
  answer.edit_key = edit.key;
  // Enter on an empty field also leaves key empty, so a caller tells it from Esc or Up by
  // edit_key.
  const bool typed = edit.key != kEsc && edit.key != kUp && edit.key != kDown && FunctionKeyNumber(edit.key) == 0;
  if (typed) answer.key = text;
  screen.SetAttr(kShadow);
  RestoreScreen(screen, saved);
  return answer;
}

PrintAnswer AskPrintCancelBack(Workstation& ws) {
  for (;;) {
    PrintQuestion q = AskBeforePrinting(ws);
    if (q.edit_key == kEsc || q.edit_key == kUp) return PrintAnswer::kBack;
    if (q.key == "1") return PrintAnswer::kPrint;
    if (q.key == "C" || q.key == "c") return PrintAnswer::kCancel;
    // Down and the function keys arrive here too, since they leave key empty. The box is already
    // gone when the error shows, and the next round saves the screen afresh.
    ShowErrorInvalid(ws);
  }
}

// --- The progress box -----------------------------------------------------------------

void ShowPrintProgressBox(Screen& screen) {
  DrawRaisedBox(screen, kProgressTop, kProgressLeft, kProgressBottom, kProgressRight);
  screen.SetAttr(kFace);
  screen.PrintAt(kPrintProgressRow, kProgressLeft + 1, kProgressText);
  screen.SetAttr(kShadow);
}

void PreparePrintProgress(Screen& screen) {
  screen.SetAttr(kFace);
  screen.Locate(kPrintProgressRow, kPrintProgressCol);
}

void ShowPrintProgress(Screen& screen, double percent) {
  PreparePrintProgress(screen);
  // A value that fits the mask covers columns 70 to 75, and the "%" drawn with the box stays at
  // 76.
  screen.PrintAt(kPrintProgressRow, kPrintProgressCol, FormatMask("###.##", percent));
}

// What the box covered is not brought back; a caller that needs it must draw it again.
void ClearPrintProgressBox(Screen& screen) {
  screen.SetAttr(kFace);
  for (int row = kProgressTop; row <= kProgressBottom; ++row)
    screen.Fill(row, kProgressLeft, kProgressRight - kProgressLeft + 1, ' ');
  screen.SetAttr(kShadow);
}

// --- Pause and cancel ---------------------------------------------------------------------

PrintState AnswerPrintPause(Workstation& ws) {
  if (IsCancel(AskKeyOnStatusRow(ws, kPrintPausePrompt, kPrintPauseCell))) {
    ShowPrintingCancelled(ws);
    return PrintState::kCancel;
  }
  // The pause prompt took the status row, so the busy notice is shown again before printing goes
  // on.
  ShowBusyPrinting(ws);
  return PrintState::kResume;
}

PrintState AnswerPause(Workstation& ws) {
  return IsCancel(AskKeyOnStatusRow(ws, kPausePrompt, kPauseCell)) ? PrintState::kCancel : PrintState::kResume;
}

}  // namespace compras
