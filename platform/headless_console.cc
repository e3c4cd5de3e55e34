#include "platform/headless_console.h"

namespace compras {

void HeadlessConsole::Append(Key key, int times) {
  for (int i = 0; i < times; ++i) script_.push_back(key);
}

void HeadlessConsole::Append(const std::vector<Key>& keys) {
  script_.insert(script_.end(), keys.begin(), keys.end());
}

void HeadlessConsole::Present(const Screen&) { ++presents_; }

Key HeadlessConsole::ReadKey(const Screen& screen) {
  Present(screen);
  if (script_.empty()) throw ScriptEnded();
  Key key = script_.front();
  script_.pop_front();
  return key;
}

std::optional<Key> HeadlessConsole::PollKey(const Screen& screen) {
  Present(screen);
  if (script_.empty()) return std::nullopt;
  Key key = script_.front();
  script_.pop_front();
  return key;
}

void HeadlessConsole::Delay(std::chrono::milliseconds ms) { delayed_ += ms; }

}  // namespace compras
