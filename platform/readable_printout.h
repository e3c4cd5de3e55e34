// The readable form of a print job, for a person on a Linux machine: the
// job's text as UTF-8, with the printer's codes (escape, "!", n, and any
// other escape and its byte: PrinterCodes) and the other control bytes
// left out, each line
// ending in LF alone (the CR of CR LF is the carriage's return), and the
// form feeds kept where the pages end. Tabs are kept; every byte of code 32
// or more is its code page 437 character.
//
// A job is converted as it is sent: a mode code cut between two sends is
// still left out whole.
#ifndef COMPRAS_PLATFORM_READABLE_PRINTOUT_H_
#define COMPRAS_PLATFORM_READABLE_PRINTOUT_H_

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace compras {

// The printer's codes as a reader of a job leaves them out, fed the job's
// bytes one at a time in order: escape, "!" and the mode number; after an
// escape that no "!" follows, the byte after it too (kWithItsByte) or none
// (kAlone: that byte is read as any other).
class PrinterCodes {
 public:
  static constexpr char kEscape = 27;
  enum class OtherEscape { kWithItsByte, kAlone };

  explicit PrinterCodes(OtherEscape other) : other_(other) {}

  // True when `c`, the job's next byte, belongs to a code.
  bool Takes(char c) {
    switch (state_) {
      case State::kText:
        break;
      case State::kEscape:
        if (c == '!') {
          state_ = State::kModeNumber;
          return true;
        }
        state_ = State::kText;
        if (other_ == OtherEscape::kWithItsByte) return true;
        break;
      case State::kModeNumber:
        state_ = State::kText;
        return true;
    }
    if (c != kEscape) return false;
    state_ = State::kEscape;
    return true;
  }
  // No code is under way: the next byte is text unless it is an escape.
  bool in_text() const { return state_ == State::kText; }
  // Escape and "!" came last: the mode number is still to come.
  bool awaiting_mode_number() const { return state_ == State::kModeNumber; }

 private:
  enum class State { kText, kEscape, kModeNumber };
  OtherEscape other_;
  State state_ = State::kText;
};

class ReadablePrintout {
 public:
  // Appends to `utf8` the readable form of `bytes`, the job's next bytes.
  void Add(std::string_view bytes, std::string& utf8);
  // The same written at `out`, which has room for MaxSize(bytes.size())
  // bytes; returns the end of what was written.
  char* Add(std::string_view bytes, char* out);
  // The most bytes the readable form of n bytes takes (three a character,
  // and one of padding).
  static constexpr std::size_t MaxSize(std::size_t n) { return 3 * n + 1; }

 private:
  // A byte outside a code: its readable form, if it has one, at `out`.
  static char* AddByte(char ch, char* out);
  // n times `ch`, a character of the upper half, at `out`, which has room
  // for three bytes each and one more.
  static char* AddRun(char ch, std::size_t n, char* out);
  PrinterCodes codes_{PrinterCodes::OtherEscape::kWithItsByte};
};

// The readable form of a whole job.
std::string ReadableJob(std::string_view job);

// Where a job file's readable form lies: beside it, with the extension
// ".txt" ("...-1.PRN" gives "...-1.txt").
std::filesystem::path ReadablePath(const std::filesystem::path& job);

}  // namespace compras

#endif  // COMPRAS_PLATFORM_READABLE_PRINTOUT_H_
