/*
 * Keys, wait marks and pastes share one deque: appends go to its back, reads take from its front,
 * and what a read takes or passes over is gone. Blocking reads and polls part at a wait mark,
 * which the first drop and the second leave in place. ReadKey and PollKeyCode count a Present even
 * when they find no key.
 */
#include "platform/headless_console.h"

namespace compras {

void HeadlessConsole::Append(Key key, int times) {
  for (int i = 0; i < times; ++i) script_.push_back(key);
}

void HeadlessConsole::Append(const std::vector<Key>& keys) {
  script_.insert(script_.end(), keys.begin(), keys.end());
}

void HeadlessConsole::AppendWaitForRead() { script_.push_back(kWaitForRead); }

void HeadlessConsole::AppendPaste(std::string_view text) {
  script_.push_back(kPasteStart);
  // Bytes go in as 0 to 255, clear of the negative marks; as a signed char, 0xFF would become -1
  // and read as a wait.
  for (char c : text) script_.push_back(static_cast<unsigned char>(c));
  script_.push_back(kPasteEnd);
}

std::size_t HeadlessConsole::keys_left() const {
  std::size_t n = 0;
  bool in_paste = false;
  for (Key k : script_) {
    if (k == kPasteStart) {
      in_paste = true;
      ++n;
    } else if (k == kPasteEnd) {
      in_paste = false;
    } else if (k != kWaitForRead && !in_paste) {
      ++n;
    }
  }
  return n;
}

void HeadlessConsole::SkipToKey(bool past_waits) {
  while (!script_.empty()) {
    if (script_.front() == kPasteStart) {
      while (!script_.empty() && script_.front() != kPasteEnd) script_.pop_front();
      // The end mark goes too, then the loop looks again, as another paste or a wait may follow.
      if (!script_.empty()) script_.pop_front();
    } else if (past_waits && script_.front() == kWaitForRead) {
      script_.pop_front();
    } else {
      return;
    }
  }
}

void HeadlessConsole::Present(const Screen&) { ++presents_; }

Key HeadlessConsole::ReadKey(const Screen& screen) {
  Present(screen);
  SkipToKey(true);
  if (script_.empty()) throw ScriptEnded();
  Key key = script_.front();
  script_.pop_front();
  return key;
}

KeyOrPaste HeadlessConsole::ReadKeyOrPaste(const Screen& screen) {
  while (!script_.empty() && script_.front() == kWaitForRead) script_.pop_front();
  // ReadKey presents the screen itself, so this return comes before the Present below; otherwise
  // the picture would be counted twice.
  if (script_.empty() || script_.front() != kPasteStart) return KeyOrPaste{ReadKey(screen)};
  Present(screen);
  script_.pop_front();
  KeyOrPaste paste{kNoKey, true, {}};
  while (!script_.empty() && script_.front() != kPasteEnd) {
    paste.text.push_back(static_cast<char>(script_.front()));
    script_.pop_front();
  }
  if (!script_.empty()) script_.pop_front();
  return paste;
}

Key HeadlessConsole::PollKeyCode(const Screen& screen) {
  Present(screen);
  SkipToKey(false);
  if (script_.empty() || script_.front() == kWaitForRead) return kNoKey;
  Key key = script_.front();
  script_.pop_front();
  return key;
}

Console::Polled HeadlessConsole::PollKeyCodes(const Screen& screen, std::uint64_t polls) {
  if (polls == 0) return {};
  SkipToKey(false);
  // A key that is ready ends the run after one poll, however many were asked for.
  if (polls == 1 || (!script_.empty() && script_.front() != kWaitForRead)) return {PollKeyCode(screen), 1};
  // Each poll would find the same: no key, the script as it is, the
  // picture as it stands (brought up to date once, counted for every poll).
  Present(screen);
  // Present has counted one poll already: for 5 polls this adds 4.
  presents_ += polls - 1;
  return {kNoKey, polls};
}

void HeadlessConsole::Delay(std::chrono::milliseconds ms) { delayed_ += ms; }

}  // namespace compras
