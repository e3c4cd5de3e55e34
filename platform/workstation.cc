#include "platform/workstation.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>

namespace compras {

namespace {

constexpr int kMaxWorkstations = 999;
// Inside the workstation directory; no DOS name can be this one.
constexpr const char* kLockFileName = ".estacion";

std::filesystem::path AbsoluteInstallation(const std::filesystem::path& installation) {
  std::error_code ec;
  std::filesystem::path abs = std::filesystem::absolute(installation, ec);
  if (ec) abs = installation;
  if (!std::filesystem::is_directory(abs, ec)) {
    throw SystemError(kErrPathNotFound, 0,
                      "No existe el directorio de la instalación: " + abs.string());
  }
  return abs.lexically_normal();
}

// Holds `dir` for this workstation: an exclusive lock on a file inside it,
// held by the returned descriptor. -1 when another workstation holds it.
int TryHold(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec || !std::filesystem::is_directory(dir)) {
    throw SystemError(kErrPathNotFound, 0,
                      "No se puede crear el directorio de la estación: " + dir.string());
  }
  std::filesystem::path lock_path = dir / kLockFileName;
  int fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    throw SystemError(kErrDeviceIo, 0,
                      "No se puede abrir " + lock_path.string() + ": " + std::strerror(errno));
  }
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 0;  // the whole file
  if (::fcntl(fd, F_OFD_SETLK, &fl) == 0) return fd;
  int err = errno;
  ::close(fd);
  if (err == EAGAIN || err == EACCES) return -1;
  throw SystemError(kErrDeviceIo, 0,
                    "No se puede bloquear " + lock_path.string() + ": " + std::strerror(err));
}

}  // namespace

std::string_view PlatformErrorText(int number) {
  switch (number) {
    case 3: return "RETURN without GOSUB";
    case 4: return "Out of DATA";
    case 5: return "Illegal function call";
    case 6: return "Overflow";
    case 7: return "Out of memory";
    case 9: return "Subscript out of range";
    case 11: return "Division by zero";
    case 13: return "Type mismatch";
    case 14: return "Out of string space";
    case 24: return "Device timeout";
    case 25: return "Device fault";
    case 27: return "Out of paper";
    case 52: return "Bad file number";
    case 53: return "File not found";
    case 54: return "Bad file mode";
    case 55: return "File already open";
    case 57: return "Device I/O error";
    case 58: return "File already exists";
    case 61: return "Disk full";
    case 62: return "Input past end of file";
    case 63: return "Bad record number";
    case 64: return "Bad file name";
    case 67: return "Too many files";
    case 68: return "Device unavailable";
    case 70: return "Permission denied";
    case 71: return "Disk not ready";
    case 75: return "Path/File access error";
    case 76: return "Path not found";
    default: return "Unprintable error";
  }
}

Workstation::Workstation(std::filesystem::path installation, Settings settings,
                         std::unique_ptr<Console> console, const ProgramRegistry& registry)
    : settings_(std::move(settings)),
      console_(std::move(console)),
      printer_(AbsoluteInstallation(installation), settings_),
      clock_(settings_),
      registry_(registry) {
  std::filesystem::path inst = AbsoluteInstallation(installation);
  // A drive named by the settings must be there before anything is held.
  FileSystem(inst, inst, settings_).CheckDrives();
  TakeWorkstationDirectory(inst);
  try {
    files_ = std::make_unique<FileSystem>(inst, workstation_dir_, settings_);
  } catch (...) {
    ::close(workstation_lock_fd_);
    throw;
  }
  printer_.set_failure_handler(&no_handler_);
}

Workstation::~Workstation() {
  if (workstation_lock_fd_ >= 0) ::close(workstation_lock_fd_);
}

void Workstation::TakeWorkstationDirectory(const std::filesystem::path& installation) {
  if (auto chosen = settings_.Get("COMPRAS_ESTACION"); chosen && !chosen->empty()) {
    std::filesystem::path dir = (installation / *chosen).lexically_normal();
    int fd = TryHold(dir);
    if (fd < 0) {
      throw SystemError(kErrPermissionDenied, 0,
                        "La estación " + dir.string() + " ya está en uso en otra terminal");
    }
    workstation_dir_ = dir;
    workstation_lock_fd_ = fd;
    return;
  }
  for (int n = 1; n <= kMaxWorkstations; ++n) {
    std::filesystem::path dir = installation / ("ESTACION" + std::to_string(n));
    int fd = TryHold(dir);
    if (fd >= 0) {
      workstation_dir_ = dir;
      workstation_lock_fd_ = fd;
      return;
    }
  }
  throw SystemError(kErrPermissionDenied, 0, "Todas las estaciones de la instalación están en uso");
}

// A program that waits for the user has printed all it has sent: the
// printer delivers it first. A printer fault found then is asked about over
// the screen the program has drawn (its prompt included), which comes back
// as it was once the fault is answered.
void Workstation::DeliverPrinting() {
  if (!printer_.flush_due()) return;
  ScreenBuffer drawn;
  screen_.Save(drawn);
  printer_.Flush();
  screen_.Restore(drawn);
}

Key Workstation::ReadKey() {
  DeliverPrinting();
  return console_->ReadKey(screen_);
}

KeyOrPaste Workstation::ReadKeyOrPaste() {
  DeliverPrinting();
  return console_->ReadKeyOrPaste(screen_);
}


void Workstation::Delay(std::chrono::milliseconds ms) {
  DeliverPrinting();
  console_->Present(screen_);
  console_->Delay(ms);
}

bool Workstation::Run(std::string_view path) {
  std::string next(path);
  bool first = true;
  for (;;) {
    try {
      if (RunOne(next)) return true;
      if (first) return false;
      // A hand-over to a path that is not a program: the program that asked
      // for it has already ended; the platform says so and the session ends.
      ShowUnhandledFailure(kErrFileNotFound, 0);
      ended_on_error_ = true;
      return true;
    } catch (const HandOver& h) {
      next = h.path;
      first = false;
    }
  }
}

bool Workstation::StartChild(std::string_view path) {
  if (registry_.Find(path) == nullptr) return false;
  RunOne(path);
  return true;
}

bool Workstation::RunOne(std::string_view path) {
  const ProgramFactory* factory = registry_.Find(path);
  if (factory == nullptr) return false;
  const bool job_open_before = printer_.job_open();

  // Pops the program off the running list however it ends, gives the printer
  // back to the caller's handler and delivers a print job it left open.
  struct Running {
    Workstation& ws;
    bool job_open_before;
    std::string label_before;
    ~Running() {
      ws.running_.pop_back();
      ws.printer_.set_job_label(label_before);
      if (!job_open_before && ws.printer_.job_open()) {
        // The program has ended: no handler is left to ask about a fault.
        ws.printer_.set_failure_handler(&ws.no_handler_);
        try {
          ws.printer_.Close();
        } catch (const SystemError&) {
        }
      }
      ws.printer_.set_failure_handler(ws.running_.empty() ? &ws.no_handler_
                                                          : ws.running_.back()->failure_handler_slot());
    }
  };

  // The program object is declared before the guard: it is destroyed (its
  // channels closed) after the guard has run, and before this call returns
  // or the exception that ended it goes further.
  std::unique_ptr<Program> program;
  try {
    program = (*factory)(*this);
  } catch (const SystemError& e) {
    ShowUnhandledFailure(e.number(), e.place());
    ended_on_error_ = true;
    return true;
  }
  running_.push_back(program.get());
  printer_.set_failure_handler(program->failure_handler_slot());
  // A job this program opens is named after the workstation and the program.
  Running guard{*this, job_open_before, printer_.job_label()};
  printer_.set_job_label(workstation_dir_.filename().string() + "-" +
                         std::string(ProgramRegistry::ProgramName(path)));
  // How this program ended, whatever its children did (a hand-over passes
  // the question to the program it starts).
  bool on_error = false;
  try {
    program->Run();
  } catch (const ProgramEnd& end) {
    // Ended from deep inside: control goes back to the caller.
    on_error = end.on_error;
  } catch (const SystemError& e) {
    // The program's own handler answers first (its data-error line); a
    // program without one gets the platform's message.
    on_error = true;
    FailureHandler* handler = program->failure_handler();
    bool answered = false;
    if (handler != nullptr) {
      try {
        answered = handler->AnswerUnhandled(e);
      } catch (const ProgramEnd&) {
        answered = true;
      }
    }
    if (!answered) ShowUnhandledFailure(e.number(), e.place());
  }
  ended_on_error_ = on_error;
  return true;
}

void Workstation::ShowUnhandledFailure(int number, int place) {
  screen_.SetColor(7, 0);
  if (screen_.cursor_col() != 1) screen_.Print("\r\n");
  std::string text(PlatformErrorText(number));
  text += " en ";
  text += std::to_string(place);
  screen_.Print(text);
  ReadKey();
}

}  // namespace compras
