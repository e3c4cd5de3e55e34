// The console of a real terminal (ncursesw): the 80 x 25 screen shown in any
// modern UTF-8 terminal, keys read from it.
//
// Code page 437 is shown as its Unicode forms (box drawing, blocks, accented
// letters); the PC colours become the terminal's (16 colours where it has
// them, bold for the bright ones where it has 8) with blink; only the cells
// that changed since the last Present are sent. The cursor is shown as a
// line in insert mode and as a block in overwrite mode. Keys come back as the
// PC gave them: function keys, arrows and the editing keys as extended keys,
// Enter 13, Backspace 8 (whether the terminal sends 8 or 127), a lone Esc
// 27 (told apart from the start of a sequence within a few milliseconds),
// Ctrl-C as key 3 (the terminal is raw), and typed letters such as ñ or á as
// their code page 437 codes (a character without one is ignored).
//
// Bracketed paste is on while the console runs: a text the user pastes comes
// as one paste (ReadKeyOrPaste), never as keys.
//
// A terminal smaller than 80 x 25 shows "Agrande la ventana a 80 x 25 o más"
// and the program waits until it is big enough. The terminal is put back as
// it was (bracketed paste off) when the console goes, when the process ends
// by exit(), by a signal (SIGTERM, SIGHUP, SIGINT, SIGQUIT) or by a crash or
// abort; putting it back twice is harmless. A hang-up or termination signal that comes while a
// posting holds a ShutdownGuard (platform/shutdown.h) is put off: the posting
// finishes and the session ends at the next key read.
#ifndef COMPRAS_PLATFORM_TERMINAL_CONSOLE_H_
#define COMPRAS_PLATFORM_TERMINAL_CONSOLE_H_

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>

#include "platform/console.h"
#include "platform/keys.h"
#include "platform/screen.h"

namespace compras {

class TerminalConsole : public Console {
 public:
  // The terminal of the process (standard output and input), of type $TERM.
  TerminalConsole();
  // A terminal on the given streams, a pseudo-terminal for instance: `out`
  // receives the picture, `in` gives the keys; `term` is the terminal type
  // (null: $TERM). Throws std::runtime_error when the terminal type is
  // unknown.
  TerminalConsole(std::FILE* out, std::FILE* in, const char* term = nullptr);
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  void Present(const Screen& screen) override;
  // Blocks in the terminal read (no polling loop). Throws KeyboardClosed when
  // the terminal has gone away.
  Key ReadKey(const Screen& screen) override;
  // The terminal's bracketed paste is on while the console runs: a paste
  // comes whole here, and ReadKey and PollKeyCode read past it.
  KeyOrPaste ReadKeyOrPaste(const Screen& screen) override;
  // Cheap enough to be called once per record of a report: the terminal is
  // looked at (the screen presented if it changed, the input checked) only
  // on every kPollLookEvery-th call, or when kPollLookInterval has passed
  // since the last look; the calls in between answer "no key" at once. A
  // key typed meanwhile waits, in order, for the next look.
  Key PollKeyCode(const Screen& screen) override;
  static constexpr int kPollLookEvery = 256;
  static constexpr std::chrono::milliseconds kPollLookInterval{10};
  // Shows the screen last presented, up to date, then sleeps.
  void Delay(std::chrono::milliseconds ms) override;

  // Puts the terminal back as it was (the destructor does it); harmless
  // when it is already back.
  static void RestoreTerminal();

  // For tests and benchmarks: cells sent to the terminal so far, the looks
  // at the terminal PollKey has made, and whether the terminal has the 16
  // colours.
  std::uint64_t cells_drawn() const;
  std::uint64_t poll_looks() const;
  bool sixteen_colours() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace compras

#endif  // COMPRAS_PLATFORM_TERMINAL_CONSOLE_H_
