// For the tests of the common library's screen routines: a workstation on a
// temporary installation with a scripted headless console and a registry of
// the test's own programs. Not part of the library (no .cc).
#ifndef COMPRAS_COMMON_HEADLESS_WORKSTATION_TEST_H_
#define COMPRAS_COMMON_HEADLESS_WORKSTATION_TEST_H_

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/system_program.h"
#include "platform/cp437.h"
#include "platform/headless_console.h"
#include "platform/program.h"
#include "platform/workstation.h"

namespace compras::test {

// A headless console that also keeps a copy of the screen each time a key
// is read or a delay is asked for, so a test can see what was shown while a
// routine waited.
class RecordingConsole : public HeadlessConsole {
 public:
  Key ReadKey(const Screen& screen) override {
    Snapshot(screen);
    return HeadlessConsole::ReadKey(screen);
  }
  void Delay(std::chrono::milliseconds ms) override {
    Snapshot(screen_at_delay_, last_screen_);
    HeadlessConsole::Delay(ms);
  }
  void Present(const Screen& screen) override {
    screen.Save(last_screen_);
    HeadlessConsole::Present(screen);
  }
  const std::vector<ScreenBuffer>& screens_at_read() const { return screens_at_read_; }
  const std::vector<ScreenBuffer>& screens_at_delay() const { return screen_at_delay_; }

 private:
  void Snapshot(const Screen& screen) {
    ScreenBuffer b;
    screen.Save(b);
    screens_at_read_.push_back(b);
  }
  static void Snapshot(std::vector<ScreenBuffer>& into, const ScreenBuffer& b) { into.push_back(b); }
  std::vector<ScreenBuffer> screens_at_read_;
  std::vector<ScreenBuffer> screen_at_delay_;
  ScreenBuffer last_screen_;
};

// Cells of a saved screen.
inline std::string BufferText(const ScreenBuffer& b, int row, int col, int length) {
  std::string cp;
  for (int c = col; c < col + length; ++c)
    cp += static_cast<char>(b.bytes[static_cast<std::size_t>(((row - 1) * 80 + (c - 1)) * 2)]);
  return Cp437ToUtf8(cp);
}
inline std::uint8_t BufferAttr(const ScreenBuffer& b, int row, int col) {
  return b.bytes[static_cast<std::size_t>(((row - 1) * 80 + (col - 1)) * 2 + 1)];
}

// A program that does nothing: the object that common routines take.
class IdleProgram : public SystemProgram {
 public:
  using SystemProgram::SystemProgram;
  void Run() override {}
};

class HeadlessWorkstation {
 public:
  explicit HeadlessWorkstation(const ProgramRegistry* registry = nullptr) {
    std::string pattern = (std::filesystem::temp_directory_path() / "compras-frame-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    dir_ = pattern;
    auto console = std::make_unique<RecordingConsole>();
    console_ = console.get();
    ws_ = std::make_unique<Workstation>(dir_, Settings{}, std::move(console),
                                        registry != nullptr ? *registry : empty_registry_);
    program_ = std::make_unique<IdleProgram>(*ws_);
  }
  ~HeadlessWorkstation() {
    program_.reset();
    ws_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  Workstation& ws() { return *ws_; }
  Screen& screen() { return ws_->screen(); }
  RecordingConsole& console() { return *console_; }
  IdleProgram& program() { return *program_; }

  // Script keys.
  void Press(Key key, int times = 1) { console_->Append(key, times); }
  void Type(std::string_view cp437) {
    for (char c : cp437) console_->Append(static_cast<unsigned char>(c));
  }

  // Part of a row as UTF-8.
  std::string Text(int row, int col, int length) const {
    return Cp437ToUtf8(ws_->screen().RowText(row).substr(static_cast<std::size_t>(col - 1),
                                                          static_cast<std::size_t>(length)));
  }
  std::string Row(int row) const { return Text(row, 1, Screen::kCols); }
  std::uint8_t AttrAt(int row, int col) const { return ws_->screen().at(row, col).attr; }

 private:
  std::filesystem::path dir_;
  ProgramRegistry empty_registry_;
  RecordingConsole* console_ = nullptr;
  std::unique_ptr<Workstation> ws_;
  std::unique_ptr<IdleProgram> program_;
};

}  // namespace compras::test

#endif  // COMPRAS_COMMON_HEADLESS_WORKSTATION_TEST_H_
