#include "platform/headless_console.h"

namespace compras {

void HeadlessConsole::Append(Key key, int times) {
  for (int i = 0; i < times; ++i) script_.push_back(key);
}

void HeadlessConsole::Append(const std::vector<Key>& keys) {
  script_.insert(script_.end(), keys.begin(), keys.end());
}

void HeadlessConsole::AppendWaitForRead() { script_.push_back(kWaitForRead); }

std::size_t HeadlessConsole::keys_left() const {
  std::size_t n = 0;
  for (Key k : script_) n += (k != kWaitForRead) ? 1 : 0;
  return n;
}

void HeadlessConsole::Present(const Screen&) { ++presents_; }

Key HeadlessConsole::ReadKey(const Screen& screen) {
  Present(screen);
  while (!script_.empty() && script_.front() == kWaitForRead) script_.pop_front();
  if (script_.empty()) throw ScriptEnded();
  Key key = script_.front();
  script_.pop_front();
  return key;
}

Key HeadlessConsole::PollKeyCode(const Screen& screen) {
  Present(screen);
  if (script_.empty() || script_.front() == kWaitForRead) return kNoKey;
  Key key = script_.front();
  script_.pop_front();
  return key;
}

void HeadlessConsole::Delay(std::chrono::milliseconds ms) { delayed_ += ms; }

}  // namespace compras
