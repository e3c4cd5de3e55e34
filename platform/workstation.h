// The machine one user sits at: screen, keyboard (a console), clock, printer
// and the files of the installation. All programs of a session run on it,
// one at a time, as they did on a PC.
#ifndef COMPRAS_PLATFORM_WORKSTATION_H_
#define COMPRAS_PLATFORM_WORKSTATION_H_

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/printer.h"
#include "platform/program.h"
#include "platform/screen.h"
#include "platform/settings.h"

namespace compras {

class Workstation {
 public:
  // Takes the workstation directory from COMPRAS_ESTACION, or the first of
  // ESTACION1, ESTACION2, ... of the installation that no running workstation
  // holds (created when missing); it is held with an exclusive lock until the
  // workstation ends. Throws SystemError when a drive's directory is missing.
  Workstation(std::filesystem::path installation, Settings settings,
              std::unique_ptr<Console> console, const ProgramRegistry& registry);
  ~Workstation();

  Screen& screen() { return screen_; }
  Console& console() { return *console_; }
  const FileSystem& files() const { return *files_; }
  Printer& printer() { return printer_; }
  const Clock& clock() const { return clock_; }
  const Settings& settings() const { return settings_; }
  const ProgramRegistry& registry() const { return registry_; }
  const std::filesystem::path& installation() const { return files_->installation(); }
  // The directory this workstation holds (drive C: and its own files).
  const std::filesystem::path& workstation_dir() const { return workstation_dir_; }

  // Keyboard, through the console (which first shows the screen). Before a
  // key or a delay is awaited, the printer delivers what it has been sent.
  Key ReadKey();
  // A key, or a text pasted at once: what a field being typed takes.
  KeyOrPaste ReadKeyOrPaste();
  std::optional<Key> PollKey() { return console_->PollKey(screen_); }
  void Delay(std::chrono::milliseconds ms);

  // Runs `path` and every program it hands over to, until one ends without a
  // hand-over. Returns false when the first program does not exist.
  bool Run(std::string_view path);
  // Starts a child program and waits for it; its screen stays. Returns false
  // (and does nothing) when no program answers to the path. A failure that
  // the child does not handle ends it with the platform's message after a
  // key; a hand-over from a child unwinds every program up to Run().
  bool StartChild(std::string_view path);
  //
  // Whichever way a program ends, its object (and with it every channel it
  // left open) is destroyed before control goes anywhere else, and a print
  // job that it opened and left open is closed. A hand-over to a path that
  // is not a program shows the platform's "File not found" message after the
  // program that asked for it has ended, waits for a key and ends Run().

  // Whether the last program that ended (the one Run() ended with, once it
  // has returned) ended on an error: the data-error line, a failed sort, the
  // platform's message of a failure no program handled, or a hand-over to a
  // path that is not a program.
  bool ended_on_error() const { return ended_on_error_; }

  // The programs running now, outermost first (tests look at the top).
  const std::vector<Program*>& running() const { return running_; }

 private:
  bool RunOne(std::string_view path);  // one program, the runner's rules
  void DeliverPrinting();              // the printer's waiting bytes, before a wait for the user
  // The platform's own message for a failure no program handled, teletype
  // style on a new line, then a wait for one key.
  void ShowUnhandledFailure(int number, int place);
  void TakeWorkstationDirectory(const std::filesystem::path& installation);

  Settings settings_;
  Screen screen_;
  std::unique_ptr<Console> console_;
  std::filesystem::path workstation_dir_;
  int workstation_lock_fd_ = -1;
  std::unique_ptr<FileSystem> files_;
  Printer printer_;
  Clock clock_;
  const ProgramRegistry& registry_;
  std::vector<Program*> running_;
  FailureHandler* no_handler_ = nullptr;  // the printer's slot while no program runs
  bool ended_on_error_ = false;
};

// The platform's text of an error number, as BASIC printed it
// ("File not found", "Permission denied"); "Unprintable error" for others.
std::string_view PlatformErrorText(int number);

}  // namespace compras

#endif  // COMPRAS_PLATFORM_WORKSTATION_H_
