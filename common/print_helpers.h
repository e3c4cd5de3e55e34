// The printing helpers every printed output shares: the Epson mode codes and
// the form feed, a builder of printed lines that counts print positions and
// places columns, sending lines to the workstation's printer, the question
// asked before printing, the progress box, and the keyboard checks between
// printed lines (or steps of a long process) that let the user pause and
// cancel with "P".
//
// Print positions: each byte sent since the start of the line whose code is
// 32 or more takes one position; control bytes (below 32: the escape of a
// mode code, the mode numbers 0, 4, 8 and 20, CR, LF, FF) take none. So the
// "!" of a mode code takes a position, and so does its mode number when it is
// 40 or 72. "Column n" sends blanks until n - 1 positions are taken, so that
// the next byte takes position n. On paper a line that has sent a mode code
// therefore stands one place further left (two after mode 40 or 72) than its
// column numbers, and the system's printouts are laid out for this counting.
//
//   PrintLine line;
//   line.Mode(kPrintModeEmphasized).At(10, "REPORTE").At(60, FormatMask("HOJA: ###", page));
//   SendLine(ws.printer(), line);  // bytes + CR LF
//
// A report that prints thousands of lines keeps one PrintLine and its masks
// (line.Clear(); line.At(51, kMoney, amount)), so a line costs no allocation.
//
// None of these routines tests the printer: a printer that is off or out of
// paper fails inside Printer::Send, which retries through the program's
// central error handler ("Verifique el impresor...").
#ifndef COMPRAS_COMMON_PRINT_HELPERS_H_
#define COMPRAS_COMMON_PRINT_HELPERS_H_

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "common/masks.h"
#include "common/system_program.h"
#include "platform/byte_scan.h"
#include "platform/keys.h"
#include "platform/printer.h"
#include "platform/screen.h"
#include "platform/workstation.h"

namespace compras {

// --- Printer codes -------------------------------------------------------------

// Mode numbers of the Epson master-select code (escape, "!", n).
inline constexpr int kPrintModeNormal = 0;
inline constexpr int kPrintModeCondensed = 4;
inline constexpr int kPrintModeEmphasized = 8;
inline constexpr int kPrintModeCondensedDoubleStrike = 20;
inline constexpr int kPrintModeDoubleWidthEmphasized = 40;
inline constexpr int kPrintModeItalicEmphasized = 72;

inline constexpr char kPrinterEscape = 27;
inline constexpr std::string_view kFormFeed = "\f";
inline constexpr std::string_view kLineEnd = "\r\n";

// The three bytes that select mode n: escape, "!", n.
std::string PrintModeCode(int mode);

// Print positions taken by `bytes`: the bytes whose code is 32 or more.
int PrintPositions(std::string_view bytes);

// --- Printed lines -------------------------------------------------------------

// One printed line being built: code page 437 bytes, mode codes and columns,
// with the count of the positions taken so far. (Every step writes straight
// into the line's own buffer, which is kept when the line is cleared; the
// mask of a number field writes its text there too.)
//
// A line of many steps made again and again (a report's movement line) may
// be written through a Writer, which takes the same steps with the line's
// end and count held apart from the line, where the processor keeps them,
// and leaves them in the line when it goes:
//
//   { PrintLine::Writer w(line); w.Mode(kPrintModeCondensed).At(13, kMoney, amount); }
class PrintLine {
 public:
  class Writer;

  PrintLine() = default;
  explicit PrintLine(std::string_view text) { Text(text); }
  PrintLine(const PrintLine& other) { *this = other; }
  PrintLine& operator=(const PrintLine& other);
  PrintLine(PrintLine&& other) noexcept { *this = std::move(other); }
  PrintLine& operator=(PrintLine&& other) noexcept {
    buffer_ = std::move(other.buffer_);
    capacity_ = std::exchange(other.capacity_, 0);
    size_ = std::exchange(other.size_, 0);
    positions_ = std::exchange(other.positions_, 0);
    return *this;
  }

  // Bytes as given.
  PrintLine& Text(std::string_view text);
  // The mode code (escape, "!", n).
  PrintLine& Mode(int mode);
  // Blanks until n - 1 positions are taken. A line that has already taken n
  // or more positions gets no blanks: the next byte follows at once.
  PrintLine& Column(int n);
  PrintLine& At(int n, std::string_view text);
  // The value's text with the mask, as FormatMask gives it.
  PrintLine& Text(const Mask& mask, double value);
  PrintLine& At(int n, const Mask& mask, double value);
  // `count` blanks.
  PrintLine& Blanks(int count);
  // A form feed (it takes no position).
  PrintLine& FormFeed() { return Text(kFormFeed); }
  // Empty again, for the next line (the buffer is kept).
  void Clear() {
    size_ = 0;
    positions_ = 0;
  }

  // Positions taken so far: the next byte takes positions() + 1.
  int positions() const { return positions_; }
  std::string_view bytes() const { return std::string_view(buffer_.get(), size_); }

 private:
  // The buffer always has this many bytes of room past what a step asks
  // for, so that blanks go in sixteen at a time.
  static constexpr std::size_t kSlack = 16;
  static constexpr std::size_t kMostBytes = std::size_t{1} << 40;
  static constexpr char kSlackBlanks[kSlack + 1] = "                ";

  // Where a Writer goes on: the end of the line, the end of the room.
  struct Room {
    char* at;
    char* end;
  };
  // The line made up to `at`, with room for `n` more bytes and the slack.
  static Room Grow(PrintLine& line, char* at, std::size_t n);
  // The mask's text by the general way, at `at` (the line made up to
  // there), and the positions it takes.
  struct Written {
    Room room;
    int positions;
  };
  static Written AnyText(PrintLine& line, char* at, const Mask& mask, double value);

  std::unique_ptr<char[]> buffer_;  // the first size_ of capacity_ bytes are the line
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
  int positions_ = 0;
};

// The steps of a PrintLine with the line's end and count held here; the
// line has them back when the writer goes. Nothing else may touch the line
// meanwhile.
class PrintLine::Writer {
 public:
  explicit Writer(PrintLine& line)
      : line_(&line),
        at_(line.buffer_.get() + line.size_),
        end_(line.buffer_.get() + line.capacity_),
        positions_(line.positions_) {}
  ~Writer() {
    line_->size_ = static_cast<std::size_t>(at_ - line_->buffer_.get());
    line_->positions_ = positions_;
  }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  Writer& Text(std::string_view text) {
    const std::size_t n = text.size();
    if (n == 0) return *this;
    Reserve(n);
    const std::size_t controls = byte_scan::CopyCountingControls(at_, text.data(), n);
    at_ += n;
    positions_ += static_cast<int>(n - controls);
    return *this;
  }
  Writer& Mode(int mode) {
    Reserve(3);
    at_[0] = kPrinterEscape;
    at_[1] = '!';
    at_[2] = static_cast<char>(mode);
    positions_ += byte_scan::IsControl(at_[2]) ? 1 : 2;
    at_ += 3;
    return *this;
  }
  Writer& Column(int n) { return Blanks(n - 1 - positions_); }
  Writer& At(int n, std::string_view text) { return Column(n).Text(text); }
  Writer& Text(const Mask& mask, double value) {
    const std::size_t fit = mask.fitting_size();
    if (fit != 0) {
      Reserve(fit);
      if (mask.PutFitting(at_, value)) {
        at_ += fit;
        positions_ += static_cast<int>(fit);  // a fitting mask's text is all printing
        return *this;
      }
    }
    const Written written = AnyText(*line_, at_, mask, value);
    at_ = written.room.at;
    end_ = written.room.end;
    positions_ += written.positions;
    return *this;
  }
  Writer& At(int n, const Mask& mask, double value) { return Column(n).Text(mask, value); }
  Writer& Blanks(int count) {
    if (count > 0) {
      const auto n = static_cast<std::size_t>(count);
      Reserve(n);
      for (std::size_t i = 0; i < n; i += kSlack) std::memcpy(at_ + i, kSlackBlanks, kSlack);  // into the slack
      at_ += n;
      positions_ += count;
    }
    return *this;
  }
  int positions() const { return positions_; }

 private:
  // Room for `n` more bytes and the slack after them.
  void Reserve(std::size_t n) {
    const auto room = static_cast<std::size_t>(end_ - at_);
    if (room < n || room - n < kSlack) {
      const Room grown = Grow(*line_, at_, n);
      at_ = grown.at;
      end_ = grown.end;
    }
  }

  PrintLine* line_;
  char* at_;
  char* end_;
  int positions_;
};

inline PrintLine& PrintLine::Text(std::string_view text) {
  Writer(*this).Text(text);
  return *this;
}
inline PrintLine& PrintLine::Mode(int mode) {
  Writer(*this).Mode(mode);
  return *this;
}
inline PrintLine& PrintLine::Column(int n) {
  Writer(*this).Column(n);
  return *this;
}
inline PrintLine& PrintLine::At(int n, std::string_view text) {
  Writer(*this).At(n, text);
  return *this;
}
inline PrintLine& PrintLine::Text(const Mask& mask, double value) {
  Writer(*this).Text(mask, value);
  return *this;
}
inline PrintLine& PrintLine::At(int n, const Mask& mask, double value) {
  Writer(*this).At(n, mask, value);
  return *this;
}
inline PrintLine& PrintLine::Blanks(int count) {
  Writer(*this).Blanks(count);
  return *this;
}

// Sends a line and its CR LF to the printer.
void SendLine(Printer& printer, std::string_view bytes);
inline void SendLine(Printer& printer, const PrintLine& line) { SendLine(printer, line.bytes()); }
// Sends a form feed alone: the next line starts a new page.
void SendFormFeed(Printer& printer);

// --- The print question ------------------------------------------------------------

// What the print question read: the typed character (empty when the edit
// ended with Esc, Up, Down or a function key) and the key that ended the edit.
struct PrintQuestion {
  std::string key;
  Key edit_key = 0;
};

// Asks before printing: the box "Antes de imprimir, verifique que:" with
// "x  1 = imprimir,  C = cancelar" at rows 14 to 21, column 42, and a
// one-character field over the "x" that the first key ends. The screen is
// saved first and restored after; the colour is left at 0 on 7. It asks
// only: it does not test the printer.
PrintQuestion AskBeforePrinting(Workstation& ws);

// The callers' answer to the print question.
enum class PrintAnswer { kPrint, kCancel, kBack };

// The print question as every caller uses it: "1" prints, "C" or "c"
// cancels, Esc or Up goes back; any other answer (Enter alone included)
// shows "Invalido...", waits for a key and asks again.
PrintAnswer AskPrintCancelBack(Workstation& ws);

// --- The progress box -----------------------------------------------------------------

// Row and column where the caller prints the percentage done.
inline constexpr int kPrintProgressRow = 19;
inline constexpr int kPrintProgressCol = 70;

// The box "Imprimiendo... 999.99%" at rows 17 to 21, column 53.
void ShowPrintProgressBox(Screen& screen);
// Colour 15 on 7 for the percentage; the cursor at row 19, column 70.
void PreparePrintProgress(Screen& screen);
// The percentage done over the "999.99" of the box (mask "###.##"), in 15 on
// 7; the colour is left at 15 on 7, as PreparePrintProgress sets it.
void ShowPrintProgress(Screen& screen, double percent);
// Blanks rows 17 to 21 from column 53 (26 cells) in 15 on 7; the colour is
// then 0 on 7.
void ClearPrintProgressBox(Screen& screen);

// --- Pause and cancel ------------------------------------------------------------------

// The result of a pause check (PrintState).
enum class PrintState {
  kCancel = 1,  // "C" or "c" after the pause: stop
  kResume = 2,  // any other key after the pause: go on
  kNoPause = 3  // no pause was asked
};

// Between printed lines: a key is read without waiting; only an upper-case
// "P" pauses ("p" is ignored). The pause asks "<Enter> para continuar   <C>
// para cancelar" and waits for one key: "C" or "c" cancels and shows "La
// impresión fué cancelada..." for a moment; any other key resumes and puts
// the busy notice "Está imprimiendo, Favor de esperar...  P=parar " back.
// (Inline: the walks of the reports ask once per record, and a look at
// the console that finds no "P" is all it costs.)
inline PrintState CheckPrintPause(Workstation& ws);

// The checks of `records` records one after the other, as that many
// CheckPrintPause calls make them, up to the first that pauses: the state
// of that one (kNoPause when none paused) and how many checks were made.
// A console that knows no key will come answers the checks at once.
struct PrintPauseChecks {
  PrintState state = PrintState::kNoPause;
  std::uint64_t checks = 0;
};
inline PrintPauseChecks CheckPrintPauses(Workstation& ws, std::uint64_t records);

// Between steps of a long process: the same check with its own prompt
// " <Enter> continuar   <C> cancelar" and no message either way.
inline PrintState CheckPause(Workstation& ws);

// What the checks do once a "P" has been read.
PrintState AnswerPrintPause(Workstation& ws);
PrintState AnswerPause(Workstation& ws);

inline PrintState CheckPrintPause(Workstation& ws) {
  return ws.console().PollKeyCode(ws.screen()) == 'P' ? AnswerPrintPause(ws) : PrintState::kNoPause;
}

inline PrintPauseChecks CheckPrintPauses(Workstation& ws, std::uint64_t records) {
  PrintPauseChecks made;
  while (made.checks < records) {
    const Console::Polled polled = ws.console().PollKeyCodes(ws.screen(), records - made.checks);
    made.checks += polled.polls;
    if (polled.key == 'P') {
      made.state = AnswerPrintPause(ws);
      return made;
    }
  }
  return made;
}

inline PrintState CheckPause(Workstation& ws) {
  return ws.console().PollKeyCode(ws.screen()) == 'P' ? AnswerPause(ws) : PrintState::kNoPause;
}

}  // namespace compras

#endif  // COMPRAS_COMMON_PRINT_HELPERS_H_
