// A console shows the screen somewhere and delivers keys: the real terminal
// (TerminalConsole) or a script for tests (HeadlessConsole).
#ifndef COMPRAS_PLATFORM_CONSOLE_H_
#define COMPRAS_PLATFORM_CONSOLE_H_

#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/keys.h"
#include "platform/screen.h"

namespace compras {

// A headless blocking read with the script used up: the session ends.
class ScriptEnded : public std::runtime_error {
 public:
  ScriptEnded() : std::runtime_error("key script used up") {}

 protected:
  explicit ScriptEnded(const char* what) : std::runtime_error(what) {}
};

// The terminal went away (closed, hung up) while a key was awaited: the
// session ends as when a script is used up.
class KeyboardClosed : public ScriptEnded {
 public:
  KeyboardClosed() : ScriptEnded("the terminal was closed") {}
};

// What a field being typed reads: a key, or a text the user pasted into
// the terminal at once (code page 437 bytes, control bytes as they came).
struct KeyOrPaste {
  Key key = kNoKey;
  bool pasted = false;
  std::string text;  // when pasted
};

// A paste belongs to the field being edited: only ReadKeyOrPaste gives it.
// ReadKey and PollKeyCode drop a paste whole, so that nothing of it answers
// a prompt that takes keys; typed keys keep their order and type-ahead.
class Console {
 public:
  virtual ~Console() = default;
  // Brings the shown picture up to date with the screen (only what changed;
  // beeps made since the last call are sounded).
  virtual void Present(const Screen& screen) = 0;
  // Waits for a key (presenting the screen first). Never spins.
  virtual Key ReadKey(const Screen& screen) = 0;
  // Waits for a key or a paste (presenting the screen first). A console
  // that knows no pastes gives its keys.
  virtual KeyOrPaste ReadKeyOrPaste(const Screen& screen) { return KeyOrPaste{ReadKey(screen)}; }
  // A key if one is waiting, at once: the key, or kNoKey. (A plain number:
  // the pause checks of the long walks ask once per record.)
  virtual Key PollKeyCode(const Screen& screen) = 0;
  // Up to `polls` polls one after the other, as that many PollKeyCode
  // calls would make them, stopping at the first that gives a key: that key
  // (kNoKey when none did) and the polls made. A console that can tell at
  // once that no key will come answers many polls in one.
  struct Polled {
    Key key = kNoKey;
    std::uint64_t polls = 0;
  };
  virtual Polled PollKeyCodes(const Screen& screen, std::uint64_t polls) {
    Polled polled;
    while (polled.polls < polls) {
      ++polled.polls;
      polled.key = PollKeyCode(screen);
      if (polled.key != kNoKey) break;
    }
    return polled;
  }
  std::optional<Key> PollKey(const Screen& screen) {
    const Key key = PollKeyCode(screen);
    return key == kNoKey ? std::nullopt : std::optional<Key>(key);
  }
  // A pause of the programs (timed notices, the logo): real time in the
  // terminal, nothing headless.
  virtual void Delay(std::chrono::milliseconds ms) = 0;
};

}  // namespace compras

#endif  // COMPRAS_PLATFORM_CONSOLE_H_
