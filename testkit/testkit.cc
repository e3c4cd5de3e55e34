/*
 * Runs programs from a key script instead of a keyboard and reads back what they leave on the
 * screen, in files and in print jobs. HeadlessSession queues keys on a console that its
 * Workstation owns, so the script has to be queued before Start, which returns when the program
 * ends or the keys run out. WorkstationProcess runs such a session in a forked child and turns its
 * outcome into an exit status that Wait collects.
 */
#include "testkit/testkit.h"

#include <signal.h>
#include <sys/resource.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "platform/cp437.h"
#include "platform/headless_console.h"
#include "programs/all_programs.h"

namespace compras::testkit {

namespace fs = std::filesystem;

namespace {

// Throws when the file cannot be opened, so a missing file is not taken for an empty one; a caller
// that accepts absence has to check first, as FileBytes does.
std::string ReadHostFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// ---------------------------------------------------------------------------
// TempInstallation

TempInstallation::TempInstallation() {
  const char* tmp = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset; otherwise the directory would be made relative to the working
  // directory.
  fs::path base = (tmp != nullptr && *tmp != '\0') ? fs::path(tmp) : fs::path("/tmp");
  std::string pattern = (base / "compras-XXXXXX").string();
  // mkdtemp creates the directory and writes its unique name over the X's in place, so pattern
  // holds the real path only after this call.
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
  }
  dir_ = pattern;
}

TempInstallation::~TempInstallation() {
  if (std::getenv("COMPRAS_KEEP_TEST_DIRS") != nullptr) {
    std::cerr << "compras: test installation kept in " << dir_ << "\n";
    return;
  }
  // The error_code form reports a failed removal in ec instead of throwing out of the destructor.
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

fs::path TempInstallation::MakeDrive(char drive) const {
  if (drive >= 'a' && drive <= 'z') drive = static_cast<char>(drive - 'a' + 'A');
  fs::path dir = dir_ / std::string(1, drive);
  fs::create_directories(dir);
  return dir;
}

void TempInstallation::WriteFile(const std::string& relative, std::string_view bytes) const {
  fs::path path = dir_ / relative;
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string TempInstallation::ReadFile(const std::string& relative) const {
  return ReadHostFile(dir_ / relative);
}

fs::path ComprasBinary() { return fs::path(COMPRAS_BINARY); }

std::map<std::string, std::string> TreeOf(const fs::path& dir) {
  std::map<std::string, std::string> tree;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    // The entry is made before any reading, so an empty file still appears in the tree, with an
    // empty string.
    std::string& content = tree[fs::relative(entry.path(), dir).string()];
    if (entry.is_directory()) {
      content = "/";
    } else {
      std::ifstream in(entry.path(), std::ios::binary);
      content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  return tree;
}

std::vector<Key> KeysOf(std::string_view utf8_text) {
  std::vector<Key> keys;
  std::size_t i = 0;
  while (i < utf8_text.size()) {
    char32_t c = cp437_internal::DecodeUtf8(utf8_text.data(), utf8_text.size(), i);
    // NUL does not pass here, and code 0 is refused below, so no text yields key 0. Beyond ASCII
    // the table decides: U+00F1 (ñ) becomes key 164.
    if (c > 0 && c < 0x80) {
      keys.push_back(static_cast<Key>(c));
      continue;
    }
    std::optional<std::uint8_t> code = UnicodeToCp437(c);
    if (!code || *code == 0) {
      throw std::invalid_argument("a character without a code page 437 key in \"" +
                                  std::string(utf8_text) + "\"");
    }
    keys.push_back(static_cast<Key>(*code));
  }
  return keys;
}

// ---------------------------------------------------------------------------
// HeadlessSession

class HeadlessSession::ScriptConsole : public HeadlessConsole {
 public:
  using HeadlessConsole::HeadlessConsole;
};

HeadlessSession::HeadlessSession(const fs::path& installation, Settings settings,
                                 const ProgramRegistry* registry) {
  auto console = std::make_unique<ScriptConsole>();
  // The pointer is taken before ownership moves to the workstation, and stays usable only while
  // ws_ lives.
  console_ = console.get();
  ws_ = std::make_unique<Workstation>(installation, std::move(settings), std::move(console),
                                      registry != nullptr ? *registry : AllPrograms());
}

HeadlessSession::~HeadlessSession() = default;

HeadlessSession& HeadlessSession::Type(std::string_view utf8_text) {
  // KeysOf converts the whole text first, so a character it refuses leaves the script unchanged.
  console_->Append(KeysOf(utf8_text));
  return *this;
}

HeadlessSession& HeadlessSession::Press(Key key, int times) {
  console_->Append(key, times);
  return *this;
}

HeadlessSession& HeadlessSession::Paste(std::string_view utf8_text) {
  console_->AppendPaste(Utf8ToCp437(utf8_text));
  return *this;
}

HeadlessSession& HeadlessSession::WaitForRead() {
  console_->AppendWaitForRead();
  return *this;
}

bool HeadlessSession::Start(std::string_view path) {
  script_ended_ = false;
  try {
    return ws_->Run(path);
  } catch (const ScriptEnded&) {
    // Running out of keys is a normal end: the screen stays as the program left it, for the
    // readers below. Other exceptions pass on to the caller.
    script_ended_ = true;
    return true;
  }
}

std::size_t HeadlessSession::keys_left() const { return console_->keys_left(); }

std::string HeadlessSession::Row(int row) const { return Cp437ToUtf8(ws_->screen().RowText(row)); }

std::string HeadlessSession::Text(int row, int col, int length) const {
  std::string_view text = ws_->screen().RowText(row);
  if (col < 1 || col > Screen::kCols || length <= 0) return {};
  // The cut is made on code page 437 bytes, one per column, because a character can take several
  // bytes in UTF-8. substr stops at the row's end: column 78 with length 10 gives 3 characters of
  // an 80-column row.
  return Cp437ToUtf8(text.substr(static_cast<std::size_t>(col - 1), static_cast<std::size_t>(length)));
}

std::uint8_t HeadlessSession::AttrAt(int row, int col) const { return ws_->screen().at(row, col).attr; }

std::string HeadlessSession::Dump() const {
  std::string out;
  for (int row = 1; row <= Screen::kRows; ++row) {
    out += Row(row);
    out += '\n';
  }
  return out;
}

std::vector<std::uint8_t> HeadlessSession::Record(std::string_view dos_name, std::size_t record_length,
                                                  std::uint64_t n) const {
  std::vector<std::uint8_t> bytes(record_length, 0);
  // Record 0 would make the unsigned n - 1 below wrap to a huge offset. Record 3 of 128 bytes
  // starts at byte 256.
  if (n == 0 || record_length == 0) return bytes;
  fs::path path = ws_->files().Resolve(dos_name);
  std::ifstream in(path, std::ios::binary);
  if (!in) return bytes;
  in.seekg(static_cast<std::streamoff>((n - 1) * record_length));
  if (!in) return bytes;
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(record_length));
  return bytes;  // what lies past the end stays zero, as the programs read it
}

std::string HeadlessSession::FileBytes(std::string_view dos_name) const {
  fs::path path = ws_->files().Resolve(dos_name);
  std::error_code ec;
  // A missing file reads as empty, the same as one of zero length.
  if (!fs::exists(path, ec)) return {};
  return ReadHostFile(path);
}

std::vector<std::string> HeadlessSession::PrintJobs() const {
  std::vector<std::string> jobs;
  for (const fs::path& path : ws_->printer().jobs()) jobs.push_back(ReadHostFile(path));
  return jobs;
}

// ---------------------------------------------------------------------------
// WorkstationProcess

WorkstationProcess::WorkstationProcess(const fs::path& installation, std::string program,
                                       std::vector<Key> script, Settings settings,
                                       const ProgramRegistry* registry)
    : installation_(installation),
      program_(std::move(program)),
      script_(std::move(script)),
      settings_(std::move(settings)),
      registry_(registry) {}

WorkstationProcess::~WorkstationProcess() {
  // pid_ above 0 means started and status_ below 0 means not yet collected; waiting here keeps the
  // child from staying behind as a zombie.
  if (pid_ > 0 && status_ < 0) Wait();
}

void WorkstationProcess::Start() {
  // pid_ stays set after Wait, so one object runs one process and cannot be started again.
  if (pid_ > 0) throw std::logic_error("workstation process already started");
  std::fflush(nullptr);
  std::cout.flush();
  std::cerr.flush();
  pid_t pid = ::fork();
  if (pid < 0) throw std::system_error(errno, std::generic_category(), "fork");
  if (pid > 0) {
    pid_ = pid;
    return;
  }
  // The child: one headless workstation, then out without running the test
  // program's exit handlers.
  int status = 0;
  try {
    // The session lives inside the try block so that its destructor runs before _exit, which would
    // skip it.
    HeadlessSession session(installation_, settings_, registry_);
    for (Key k : script_) session.Press(k);
    if (!session.Start(program_)) status = 3;
  } catch (const std::exception& e) {
    // An exception must stop here, or the child would unwind into its own copy of the test
    // program.
    std::fprintf(stderr, "compras workstation process: %s\n", e.what());
    status = 1;
  } catch (...) {
    status = 1;
  }
  std::fflush(nullptr);
  ::_exit(status);
}

void WithFileSizeLimit(std::uint64_t bytes, const std::function<void()>& run) {
  struct rlimit saved;
  if (::getrlimit(RLIMIT_FSIZE, &saved) != 0) throw std::system_error(errno, std::generic_category(), "getrlimit");
  struct sigaction ignore{}, old{};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, &old);
  // Only the soft limit is lowered, since a process without privileges may raise it again only up
  // to the hard limit. The signal is ignored before the limit drops and restored after it is
  // lifted, so its default action, ending the process, cannot strike in between.
  struct rlimit limited = saved;
  limited.rlim_cur = bytes;
  ::setrlimit(RLIMIT_FSIZE, &limited);
  try {
    run();
  } catch (...) {
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::sigaction(SIGXFSZ, &old, nullptr);
    throw;
  }
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::sigaction(SIGXFSZ, &old, nullptr);
}

void WorkstationProcess::Kill() {
  if (pid_ <= 0) throw std::logic_error("workstation process not started");
  // Once the child is collected, the system may give its pid to another process, so no signal is
  // sent then. A child that has ended but is not collected keeps its own exit status.
  if (status_ < 0) ::kill(pid_, SIGKILL);
  Wait();
}

int WorkstationProcess::Wait() {
  if (pid_ <= 0) throw std::logic_error("workstation process not started");
  // A child can be collected only once; later calls answer from the stored status.
  if (status_ >= 0) return status_;
  int raw = 0;
  while (::waitpid(pid_, &raw, 0) < 0) {
    if (errno != EINTR) throw std::system_error(errno, std::generic_category(), "waitpid");
  }
  // Exit code 3 stays 3 and SIGKILL gives 137. No result is negative, which lets -1 mean not
  // collected.
  status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : 1;
  return status_;
}

}  // namespace compras::testkit
