// Headless sessions for tests: a temporary installation, a workstation on a
// key script, and readers of the screen, the files and the printer.
//
//   TempInstallation inst;                  // empty directory, removed after
//   HeadlessSession s(inst);                // a workstation on it
//   s.Type("1234").Press(kEnter).Press(kEsc);
//   s.Start("\\ZORCOM2\\K00COM");           // runs until it ends or the script is used up
//   EXPECT_EQ(s.Row(23), " No hay espacio ...");
#ifndef COMPRAS_TESTKIT_TESTKIT_H_
#define COMPRAS_TESTKIT_TESTKIT_H_

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless_console.h"
#include "platform/keys.h"
#include "platform/program.h"
#include "platform/settings.h"
#include "platform/workstation.h"

namespace compras::testkit {

// A fresh directory under the system's temporary directory, removed when the
// object goes (unless COMPRAS_KEEP_TEST_DIRS is set).
class TempInstallation {
 public:
  TempInstallation();
  ~TempInstallation();
  const std::filesystem::path& dir() const { return dir_; }
  // Creates the subdirectory of a drive ("F" for F:).
  std::filesystem::path MakeDrive(char drive) const;
  // Writes / reads whole files by host path relative to the installation.
  void WriteFile(const std::string& relative, std::string_view bytes) const;
  std::string ReadFile(const std::string& relative) const;

 private:
  std::filesystem::path dir_;
};

// The path of the `compras` executable of this build.
std::filesystem::path ComprasBinary();

// Every file and directory under `dir` by its relative path: a file with
// its bytes, a directory as "/". Two of them compare what a run changed.
std::map<std::string, std::string> TreeOf(const std::filesystem::path& dir);

class HeadlessSession {
 public:
  // A workstation on `installation` with a headless console. Its settings are
  // `settings` alone (COMPRAS_FECHA, for instance): the process environment
  // is not read, so a test never depends on the shell that runs it.
  explicit HeadlessSession(const std::filesystem::path& installation, Settings settings = {},
                           const ProgramRegistry* registry = nullptr);
  explicit HeadlessSession(const TempInstallation& inst, Settings settings = {},
                           const ProgramRegistry* registry = nullptr)
      : HeadlessSession(inst.dir(), std::move(settings), registry) {}
  ~HeadlessSession();

  // The script: keys are taken in order by the programs.
  HeadlessSession& Type(std::string_view utf8_text);  // each character its key
  HeadlessSession& Press(Key key, int times = 1);
  // A text pasted at once (as a terminal with bracketed paste sends it):
  // the field being edited takes it whole; no other prompt sees it.
  HeadlessSession& Paste(std::string_view utf8_text);
  // The keys scripted after this are typed only when a program waits for a
  // key: the pause checks of a long build or print find none of them.
  HeadlessSession& WaitForRead();

  // Runs `path` (and what it hands over to) until it ends or a blocking read
  // finds the script used up. Returns false when the path is not a program.
  // The default registry is every program of the system (AllPrograms()).
  bool Start(std::string_view path);
  // True when the last Start ended because the script was used up.
  bool script_ended() const { return script_ended_; }
  // Keys of the script not yet read.
  std::size_t keys_left() const;

  Workstation& ws() { return *ws_; }
  Screen& screen() { return ws_->screen(); }

  // Screen readers: a row (1-25) as UTF-8, all 80 columns; part of a row;
  // the attribute byte of a cell; the whole screen as 25 lines.
  std::string Row(int row) const;
  std::string Text(int row, int col, int length) const;
  std::uint8_t AttrAt(int row, int col) const;
  std::string Dump() const;

  // Bytes of record n (1-based) of a file named as the programs name it
  // ("F:INSABC.PRU", "ARCALM.ALM"), read without locks.
  std::vector<std::uint8_t> Record(std::string_view dos_name, std::size_t record_length,
                                   std::uint64_t n) const;
  std::string FileBytes(std::string_view dos_name) const;

  // The print jobs of this session, in order, as the bytes sent.
  std::vector<std::string> PrintJobs() const;

 private:
  std::unique_ptr<Workstation> ws_;
  class ScriptConsole;
  ScriptConsole* console_ = nullptr;  // owned by the workstation
  bool script_ended_ = false;
};

// A headless workstation in a process of its own, for tests of several
// workstations at once: Start() forks, and the new process runs a
// HeadlessSession on `installation` with `script` and `settings`, starts
// `program` and exits. Wait() gives its exit status: 0 when the program ran
// (to its end or to the end of the script), 3 when it is not a program, 1 on
// a failure nothing caught, 128 + the signal when it was killed.
// Start() flushes the standard streams first, so no output is written twice.
class WorkstationProcess {
 public:
  WorkstationProcess(const std::filesystem::path& installation, std::string program,
                     std::vector<Key> script, Settings settings = {},
                     const ProgramRegistry* registry = nullptr);
  // Waits for the process when it was started and not waited for.
  ~WorkstationProcess();
  WorkstationProcess(const WorkstationProcess&) = delete;
  WorkstationProcess& operator=(const WorkstationProcess&) = delete;
  void Start();
  int Wait();
  // Ends the process at once (SIGKILL), as a workstation switched off does,
  // and waits for it; Wait() then gives 128 + 9.
  void Kill();

 private:
  std::filesystem::path installation_;
  std::string program_;
  std::vector<Key> script_;
  Settings settings_;
  const ProgramRegistry* registry_;
  int pid_ = -1;
  int status_ = -1;
};

// A headless console that lets another workstation act just before the
// program reads key number `at` (0-based) of its script:
//
//   Workstation ws(inst.dir(), Settings(),
//                  std::make_unique<MeanwhileConsole>(keys, 2, [&] { company.UpdateCompany(...); }),
//                  AllPrograms());
//   ws.Run(path);
class MeanwhileConsole : public HeadlessConsole {
 public:
  MeanwhileConsole(std::vector<Key> keys, std::size_t at, std::function<void()> meanwhile)
      : HeadlessConsole(std::move(keys)), at_(at), meanwhile_(std::move(meanwhile)) {}
  Key ReadKey(const Screen& screen) override {
    if (reads_++ == at_) meanwhile_();
    return HeadlessConsole::ReadKey(screen);
  }

 private:
  std::size_t reads_ = 0;
  std::size_t at_;
  std::function<void()> meanwhile_;
};

// The bytes of a stored record, for comparing a record written with the
// one a test expects.
template <class R>
std::string BytesOf(const R& record) {
  return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

// Runs `run` with the files of this process allowed to grow to `bytes` at
// most, as on a disk that fills there (SIGXFSZ ignored, so a write past
// the limit fails), then puts the limit back.
void WithFileSizeLimit(std::uint64_t bytes, const std::function<void()>& run);

// Keys for a script: each character of a UTF-8 text as its code page 437 key
// (ASCII as itself, so "\r" is Enter). A character without a code page 437
// form is a mistake of the test (std::invalid_argument).
std::vector<Key> KeysOf(std::string_view utf8_text);

}  // namespace compras::testkit

#endif  // COMPRAS_TESTKIT_TESTKIT_H_
