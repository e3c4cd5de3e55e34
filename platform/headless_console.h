// The console of tests and scripted sessions: keys come from a script, the
// picture is the Screen itself (tests read its cells), delays take no time.
//
// A blocking read with the script used up throws ScriptEnded, so a session
// whose script runs out ends instead of hanging; a poll with the script used
// up finds no key.
//
// A script may hold waits (AppendWaitForRead): the keys after a wait are
// typed only once a program waits for a key. A poll between lines of work
// (the pause checks of a long build or print) finds no key at a wait, so a
// script does not have to feed those checks; the next blocking read passes
// the wait and takes the key behind it.
#ifndef COMPRAS_PLATFORM_HEADLESS_CONSOLE_H_
#define COMPRAS_PLATFORM_HEADLESS_CONSOLE_H_

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/keys.h"
#include "platform/screen.h"

namespace compras {

class HeadlessConsole : public Console {
 public:
  HeadlessConsole() = default;
  explicit HeadlessConsole(std::vector<Key> keys) : script_(keys.begin(), keys.end()) {}

  // Adds keys at the end of the script.
  void Append(Key key, int times = 1);
  void Append(const std::vector<Key>& keys);
  // The keys appended after this are seen only by a blocking read.
  void AppendWaitForRead();
  // A paste of code page 437 text at the end of the script: a read of a
  // field (ReadKeyOrPaste) takes it whole; ReadKey and PollKeyCode pass
  // over it.
  void AppendPaste(std::string_view text);
  // Keys not yet read (waits not counted; a paste counts as one).
  std::size_t keys_left() const;
  const std::deque<Key>& script() const { return script_; }

  void Present(const Screen& screen) override;
  Key ReadKey(const Screen& screen) override;
  KeyOrPaste ReadKeyOrPaste(const Screen& screen) override;
  Key PollKeyCode(const Screen& screen) override;
  // With no key before the next wait in the script, more than one poll is
  // answered at once: the picture is brought up to date once (Present) and
  // counted as many times as there were polls. One poll is PollKeyCode.
  Polled PollKeyCodes(const Screen& screen, std::uint64_t polls) override;
  void Delay(std::chrono::milliseconds ms) override;

  // What the session did, for tests: how often the picture was brought up to
  // date, and the delays asked for (which took no time).
  int present_count() const { return static_cast<int>(presents_); }
  std::chrono::milliseconds delayed() const { return delayed_; }

 private:
  static constexpr Key kWaitForRead = -1;  // a wait in the script
  static constexpr Key kPasteStart = -2;   // the bytes of a paste follow...
  static constexpr Key kPasteEnd = -3;     // ...up to here
  // Passes over the waits (when asked) and the pastes at the front.
  void SkipToKey(bool past_waits);
  std::deque<Key> script_;
  std::uint64_t presents_ = 0;
  std::chrono::milliseconds delayed_{0};
};

}  // namespace compras

#endif  // COMPRAS_PLATFORM_HEADLESS_CONSOLE_H_
