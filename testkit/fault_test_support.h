// For the tests that put faults at the file seam in front of whole
// programs: the demo company with its history, a console that watches what
// the user is shown (the lock notice, the printer message) and makes room on
// the disk when the printer message asks for it, and one run of a program
// with a backend of file calls in front of every file. Not part of the
// library (no .cc).
#ifndef COMPRAS_TESTKIT_FAULT_TEST_SUPPORT_H_
#define COMPRAS_TESTKIT_FAULT_TEST_SUPPORT_H_

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "install/demo_history.h"
#include "platform/console.h"
#include "platform/file_calls.h"
#include "platform/headless_console.h"
#include "platform/workstation.h"
#include "programs/all_programs.h"
#include "testkit/installations.h"
#include "testkit/testkit.h"

namespace compras::fault_test {

inline Settings FaultSettings() {
  Settings settings;
  settings.Set("COMPRAS_FECHA", "240315");
  return settings;
}

// The demo company with its history of purchases, made once per test
// process (each test copies it) and removed with the process, as every
// temporary installation is.
inline const std::filesystem::path& DemoWithHistory() {
  static const testkit::TempInstallation demo;
  static const bool made = [] {
    const testkit::TestCompany company = testkit::MakeDemoCompany(demo.dir(), FaultSettings());
    AddDemoHistory(demo.dir(), company.demo(), FaultSettings());
    return true;
  }();
  (void)made;
  return demo.dir();
}

inline void CopyInstallation(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::filesystem::copy(from, to,
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

// A headless console that counts the lock notices shown while a record is
// held (the screen is brought up to date at each retry) and the printer
// messages it is asked a key at. At a printer message the user makes room
// on the disk (`faulty`, when given, is mended) and presses the key.
class WatchingConsole : public HeadlessConsole {
 public:
  WatchingConsole(std::vector<Key> keys, FaultyFileCalls* faulty) : HeadlessConsole(std::move(keys)), faulty_(faulty) {}
  void Present(const Screen& screen) override {
    if (screen.RowText(23).starts_with("pd...")) ++lock_notices_;
    HeadlessConsole::Present(screen);
  }
  Key ReadKey(const Screen& screen) override {
    if (screen.RowText(23).find("Verifique el impresor...") != std::string_view::npos) {
      ++printer_messages_;
      if (faulty_ != nullptr) faulty_->Mend();
    }
    return HeadlessConsole::ReadKey(screen);
  }
  int lock_notices() const { return lock_notices_; }
  int printer_messages() const { return printer_messages_; }

 private:
  FaultyFileCalls* faulty_;
  int lock_notices_ = 0;
  int printer_messages_ = 0;
};

struct FaultRun {
  bool ended = false;  // the program ended before the keys were used up
  std::string row23;   // as the run left it
  int lock_notices = 0;
  int printer_messages = 0;
};

// Runs `path` on a workstation of the installation `dir` with the keys
// `keys`, then `answers` (typed only when a program waits for a key: those
// that answer a message), and `calls` in front of every file of the process;
// the workstation's settings are `settings`.
inline FaultRun RunWithFileCalls(const std::filesystem::path& dir, std::string_view path, std::string_view keys,
                                 FileCalls& calls, FaultyFileCalls* mend_at_printer_message = nullptr,
                                 std::string_view answers = "", const Settings& settings = FaultSettings()) {
  auto console = std::make_unique<WatchingConsole>(testkit::KeysOf(keys), mend_at_printer_message);
  if (!answers.empty()) {
    console->AppendWaitForRead();
    console->Append(testkit::KeysOf(answers));
  }
  WatchingConsole* watching = console.get();
  Workstation ws(dir, settings, std::move(console), AllPrograms());
  FaultRun run;
  {
    ScopedFileCalls scoped(calls);
    try {
      EXPECT_TRUE(ws.Run(path)) << path;
      run.ended = true;
    } catch (const ScriptEnded&) {
    }
  }
  run.row23 = std::string(ws.screen().RowText(23));
  run.lock_notices = watching->lock_notices();
  run.printer_messages = watching->printer_messages();
  return run;
}

// The start of the data-error line of failure `number`.
inline std::string DataErrorOf(int number) { return "Error en los datos  " + std::to_string(number) + "  Linea "; }

// The files of the data drive F: of `dir`, by name.
inline std::map<std::string, std::string> DataFiles(const std::filesystem::path& dir) {
  return testkit::TreeOf(dir / "F");
}

}  // namespace compras::fault_test

#endif  // COMPRAS_TESTKIT_FAULT_TEST_SUPPORT_H_
