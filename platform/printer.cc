#include "platform/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <system_error>

#include "platform/byte_scan.h"
#include "platform/file_calls.h"
#include "platform/write_behind.h"

extern char** environ;

namespace compras {
namespace fs = std::filesystem;

namespace {

// A job's bytes wait in the program's thread at most about a delivery block
// (Printer::kDeliveryBlock), or this long, between two sends, then go to the
// job's writer in blocks of at most that much (so the readable form waiting
// behind stays small whatever the size of a send); a program that waits for
// the user delivers them at once.
constexpr std::size_t kDeliveryBlock = Printer::kDeliveryBlock;
constexpr std::int64_t kDeliveryIntervalMs = 20;
// A command is fed once this much waits.
constexpr std::size_t kCommandBuffer = 64 * 1024;

// Milliseconds of the system's coarse monotonic clock: a few milliseconds'
// resolution is enough to space deliveries, and a look at it at every send
// costs next to nothing.
std::int64_t CoarseMilliseconds() {
  struct timespec now;
  ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Job numbers of this process: with the time and the process id they make
// job file names that no other job shares.
std::atomic<unsigned> job_sequence{0};

[[noreturn]] void Fault(const std::string& what) { throw SystemError(kErrPrinterFault, 0, what); }

[[noreturn]] void Fault(const std::string& what, int error) { Fault(what + ": " + std::strerror(error)); }

}  // namespace

std::size_t CountPrinting(std::string_view bytes) {
  return bytes.size() - byte_scan::CountControls(bytes.data(), bytes.data() + bytes.size());
}

std::size_t PrintingRun(std::string_view bytes) {
  return static_cast<std::size_t>(byte_scan::FindControl(bytes.data(), bytes.data() + bytes.size()) - bytes.data());
}

Printer::Printer(fs::path installation, const Settings& settings)
    : installation_(std::move(installation)), destination_(settings.Get("COMPRAS_IMPRESORA").value_or("")) {
  to_readable_ = [this](std::string_view block, std::string& out, std::size_t at) {
    const std::size_t room = at + ReadablePrintout::MaxSize(block.size());
    if (out.size() < room) out.resize(room);
    char* const start = out.data() + at;
    const auto size = static_cast<std::size_t>(readable_.Add(block, start) - start);
    TakeRoom(readable_room_, readable_fd_, readable_converted_, size);
    readable_converted_ += size;
    return size;
  };
  to_readable_writer_ = [this](std::string written) {
    if (writes_waited_) {
      readable_writer_->Put(readable_fd_, std::move(written), &to_readable_);
    } else {
      readable_converter_->Put(readable_fd_, std::move(written), &to_readable_, &to_readable_file_);
    }
  };
  to_readable_file_ = [this](std::string converted) { readable_writer_->Put(readable_fd_, std::move(converted)); };
}

Printer::~Printer() {
  if (job_open_) {
    // No one is left to answer a fault: the job is delivered if it can be.
    handler_ = nullptr;
    try {
      Close();
    } catch (const SystemError&) {
    }
  }
  WriteBehind::Keep(std::move(pending_));
}

void Printer::Open() {
  if (job_open_) return;
  job_open_ = true;
  position_ = 0;
  if (pending_.capacity() < kDeliveryBlock && !to_command()) pending_ = EmptyBuffer();
  pending_.clear();
  readable_ = ReadablePrintout();
  fed_ = 0;
  given_up_ = false;
  job_path_.clear();
}

void Printer::Send(std::string_view bytes) {
  Open();
  Place(bytes);
  Sent();
}

void Printer::Send(std::string_view bytes, std::string_view more) {
  Open();
  Place(bytes);
  Place(more);
  Sent();
}

void Printer::SendLines(std::string_view lines, int widest) {
  Open();
  if (lines.empty()) return;
  if (TakesAsTheyAre(widest, lines.back())) {
    pending_.append(lines);
  } else {
    Place(lines);
  }
  Sent();
}

void Printer::LinesMade(std::size_t from, int widest) {
  if (pending_.size() == from) return;
  if (!TakesAsTheyAre(widest, pending_.back())) {
    // Counted and broken as any send.
    std::string made(pending_, from);
    pending_.resize(from);
    Place(made);
  }
  Sent();
}

[[gnu::always_inline]] inline const char* Printer::Unbroken(const char* p, const char* end) {
  const std::size_t width = width_ > 0 ? static_cast<std::size_t>(width_) : SIZE_MAX;
  auto position = static_cast<std::size_t>(position_);
  for (const char* line = p;;) {
    // A line up to its LF that has no more bytes than the room left cannot
    // pass the width (a CR or FF in it only starts the count again): in a
    // send of many lines, such lines are passed over without a look at
    // their bytes.
    while (static_cast<std::size_t>(end - line) > width) {
      const void* const lf = std::memchr(line, '\n', static_cast<std::size_t>(end - line));
      if (lf == nullptr) break;
      const char* const line_end = static_cast<const char*>(lf);
      if (position + static_cast<std::size_t>(line_end - line) > width) break;
      position = 0;
      line = line_end + 1;
    }
    // The rest, or a line that may pass the width, counted up to its CR,
    // LF or FF.
    std::size_t controls = 0;
    const char* const line_end = byte_scan::FindLineEnd(line, end, controls);
    const auto printing = static_cast<std::size_t>(line_end - line) - controls;
    if (position + printing > width) {
      position_ = static_cast<int>(position);
      return line;
    }
    if (line_end == end) {
      position_ = static_cast<int>(position + printing);
      return end;
    }
    position = 0;
    line = line_end + 1;
  }
}

void Printer::Place(std::string_view bytes) {
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  while (p < end) {
    // The lines that end before the printer's width (most lines, often all
    // of a send) go in with one copy, with the bytes that end them.
    const char* const unbroken = Unbroken(p, end);
    pending_.append(p, static_cast<std::size_t>(unbroken - p));
    p = unbroken;
    if (p == end) break;
    // A line that passes the width, up to its CR, LF or FF (which goes in
    // with the lines after it).
    std::size_t controls = 0;
    const char* const line_end = byte_scan::FindLineEnd(p, end, controls);
    PlaceBreaking(std::string_view(p, static_cast<std::size_t>(line_end - p)));
    p = line_end;
  }
}

void Printer::PlaceBreaking(std::string_view bytes) {
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  while (p < end) {
    // A run of bytes that take a position each, up to the next control byte.
    const char* const run_end = p + PrintingRun(std::string_view(p, static_cast<std::size_t>(end - p)));
    while (p < run_end) {
      // The printer's line is full: it goes on at the start of the next one.
      if (position_ >= width_) {
        pending_ += "\r\n";
        position_ = 0;
      }
      const std::size_t take =
          std::min(static_cast<std::size_t>(run_end - p), static_cast<std::size_t>(width_ - position_));
      pending_.append(p, take);
      position_ += static_cast<int>(take);
      p += take;
    }
    // The other control bytes take no position (no CR, LF or FF is here).
    for (; p < end && static_cast<unsigned char>(*p) < 32; ++p) pending_.push_back(*p);
  }
}

std::size_t Printer::Waiting() const { return to_command() ? pending_.size() - fed_ : pending_.size(); }

void Printer::Sent() {
  const std::size_t waiting = Waiting();
  if (waiting == 0) return;
  // The first send opens the destination (or starts the command), so a
  // printer that is off shows at once.
  const bool opened = to_command() ? command_pid_ > 0 : fd_ >= 0;
  const std::size_t due = to_command()                     ? kCommandBuffer
                          : job_handed_ < kDeliveryBlock ? kDeliveryBlock
                                                         : Printer::kFollowingBlock;
  if (opened && waiting < due && CoarseMilliseconds() - delivered_at_ < kDeliveryIntervalMs) {
    return;
  }
  DeliverWaiting(false);
}

namespace {

// Marks a delivery under way: the failure handler's wait for a key must not
// start another one.
class Delivering {
 public:
  explicit Delivering(bool& flag) : flag_(flag) { flag_ = true; }
  ~Delivering() { flag_ = false; }
  Delivering(const Delivering&) = delete;
  Delivering& operator=(const Delivering&) = delete;

 private:
  bool& flag_;
};

}  // namespace

void Printer::DeliverWaiting(bool finish) {
  Delivering delivering(delivering_);
  given_up_ = true;
  if (to_command()) {
    WithRetries(handler(), [&] { FeedCommand(); });
  } else {
    WithRetries(handler(), [&] { Deliver(finish); });
  }
  given_up_ = false;
  delivered_at_ = CoarseMilliseconds();
}

bool Printer::flush_due() const {
  return job_open_ && !delivering_ && !given_up_ && (Waiting() > 0 || WritesDue());
}

void Printer::Flush() {
  if (flush_due()) DeliverWaiting(true);
}

void Printer::Close() {
  if (!job_open_) return;
  try {
    Delivering delivering(delivering_);
    if (to_command()) {
      if (!pending_.empty()) WithRetries(handler(), [&] { FinishCommand(); });
    } else if (!pending_.empty() || WritesDue()) {
      WithRetries(handler(), [&] { Deliver(true, /*last=*/true); });
    }
  } catch (...) {
    EndJob();
    throw;
  }
  EndJob();
}

void Printer::EndJob() {
  if (command_pid_ > 0) StopCommand();
  if (fd_ >= 0) {
    // The files are closed once nothing is being written to them; what a
    // fault given up left unwritten is dropped with the job.
    std::vector<WriteBehind::Unwritten> dropped;
    job_writer_->Wait(dropped);
    if (readable_fd_ >= 0) {
      readable_converter_->Wait(dropped);
      readable_writer_->Wait(dropped);
    }
    job_unwritten_.clear();
    readable_unwritten_.clear();
  }
  if (readable_fd_ >= 0) {
    readable_room_.GiveBack(readable_fd_);
    job_room_.GiveBack(fd_);
  }
  if (fd_ >= 0) CurrentFileCalls().Close(fd_);
  if (readable_fd_ >= 0) CurrentFileCalls().Close(readable_fd_);
  fd_ = -1;
  readable_fd_ = -1;
  job_open_ = false;
  position_ = 0;
  pending_.clear();
  fed_ = 0;
  job_path_.clear();
}

// --- A directory or a file ---------------------------------------------------------

void Printer::OpenTarget() {
  fs::path target;
  bool directory;
  if (destination_.empty()) {
    target = installation_ / "IMPRESOR";
    if (::mkdir(target.c_str(), 0777) != 0 && errno != EEXIST) Fault("No se pudo crear " + target.string(), errno);
    directory = true;
  } else {
    target = fs::path(destination_);
    if (target.is_relative()) target = installation_ / target;
    std::error_code ec;
    directory = fs::is_directory(target, ec);
  }
  if (!directory) {
    int fd = CurrentFileCalls().Open(target.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) Fault("No se pudo escribir en " + target.string(), errno);
    fd_ = fd;
    StartWriters();
    job_path_ = target;
    jobs_.push_back(target);
    return;
  }
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string prefix = stamp;
  if (!job_label_.empty()) prefix.append("-").append(job_label_);
  prefix.append("-").append(std::to_string(::getpid()));
  for (int attempt = 0;; ++attempt) {
    fs::path name = target / (prefix + "-" + std::to_string(++job_sequence) + ".PRN");
    int fd = CurrentFileCalls().Open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      // The job's name is its own, so its readable form's is too.
      const fs::path readable = ReadablePath(name);
      int readable_fd = CurrentFileCalls().Open(readable.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
      if (readable_fd < 0) {
        int error = errno;
        CurrentFileCalls().Close(fd);
        ::unlink(name.c_str());
        Fault("No se pudo crear " + readable.string(), error);
      }
      fd_ = fd;
      readable_fd_ = readable_fd;
      readable_converted_ = 0;
      StartWriters();
      job_path_ = name;
      jobs_.push_back(name);
      return;
    }
    if (errno != EEXIST || attempt > 1000) Fault("No se pudo crear un trabajo en " + target.string(), errno);
  }
}

void Printer::StartWriters() {
  job_handed_ = 0;
  if (job_writer_ == nullptr) job_writer_ = std::make_unique<WriteBehind>();
  if (readable_fd_ >= 0 && readable_writer_ == nullptr) {
    readable_writer_ = std::make_unique<WriteBehind>();
    readable_converter_ = std::make_unique<WriteBehind>();
  }
  writes_waited_ = !WriteBehind::SeamAllowsThreads();
}

namespace {

// Sets a flag for a scope, when `on`.
class FlagFor {
 public:
  FlagFor(std::atomic<bool>& flag, bool on) : flag_(on ? &flag : nullptr) {
    if (flag_ != nullptr) flag_->store(true, std::memory_order_relaxed);
  }
  ~FlagFor() {
    if (flag_ != nullptr) flag_->store(false, std::memory_order_relaxed);
  }
  FlagFor(const FlagFor&) = delete;
  FlagFor& operator=(const FlagFor&) = delete;

 private:
  std::atomic<bool>* flag_;
};

}  // namespace

void Printer::Deliver(bool finish, bool last) {
  const bool opening = fd_ < 0;
  const FlagFor spare_room(spare_room_, opening || last);
  if (opening) OpenTarget();
  // A fault the writers found shows here; what they left goes before what
  // follows, the readable form's first (the job's writer hands on to it).
  CheckWrites(false);
  for (WriteBehind::Unwritten& u : readable_unwritten_) readable_writer_->Put(u.fd, std::move(u.bytes), u.convert);
  readable_unwritten_.clear();
  // A delivery the program waits for anyway is written here when nothing
  // of the job is still under way: no thread is woken for it (a job that
  // never fills a delivery block never starts the job's writer), and the
  // readable form of each part written is made beside while the next part
  // is written.
  const bool here = (finish || opening) && job_unwritten_.empty() && !job_writer_->busy();
  for (WriteBehind::Unwritten& u : job_unwritten_) job_writer_->Put(u.fd, std::move(u.bytes), nullptr, u.then);
  job_unwritten_.clear();
  if (here) {
    WriteJobHere();
  } else {
    HandOverJob();
  }
  // The first delivery is in the file when the first send returns: a
  // printer that cannot take the job shows at once.
  if (finish || opening) CheckWrites(true);
}

std::string Printer::EmptyBuffer() {
  // Room for a block and the send that fills it, so the bytes are not
  // moved as they come.
  std::string buffer = WriteBehind::Recycled();
  buffer.reserve(kDeliveryBlock + kDeliveryBlock / 8);
  return buffer;
}

void Printer::HandOverJob() {
  // A send far larger than a block goes in blocks; what waits after a send
  // of a few blocks goes whole, without a copy.
  std::size_t from = 0;
  if (pending_.size() > WriteBehind::kMostWaiting) {
    while (pending_.size() - from > kDeliveryBlock) {
      std::string block = EmptyBuffer();
      block.assign(pending_, from, kDeliveryBlock);
      from += kDeliveryBlock;
      PutJobBlock(std::move(block));
      if (writes_waited_) {
        pending_.erase(0, from);
        from = 0;
        CheckWrites(true);
      }
    }
  }
  pending_.erase(0, from);
  if (pending_.empty()) return;
  // The usual case: the whole buffer goes, and one the writers are done
  // with takes its place.
  PutJobBlock(std::exchange(pending_, EmptyBuffer()));
  if (writes_waited_) CheckWrites(true);
}

void Printer::WriteJobHere() {
  // In parts, each handed on once written, so that the readable form of
  // one is made while the next is written; bytes that go in one part go
  // straight to the readable form's writer, which converts them itself,
  // when no conversion is under way (one thread woken, not two).
  const bool one_part = pending_.size() <= kFollowingBlock;
  std::size_t from = 0;  // of pending_, written
  while (from < pending_.size()) {
    const std::size_t part = std::min(pending_.size() - from, kFollowingBlock);
    if (readable_fd_ >= 0) TakeRoom(job_room_, fd_, job_handed_, part);
    std::size_t done = 0;
    const int error = WriteFully(fd_, pending_.data() + from, part, done);
    job_handed_ += done;
    // What reached the file goes on to the readable form, and is forgotten
    // here, before a fault shows; the retry goes on from the rest.
    if (done > 0 && readable_fd_ >= 0) {
      if (one_part && done == pending_.size()) {
        std::string written = std::exchange(pending_, EmptyBuffer());
        if (readable_converter_->busy()) {
          to_readable_writer_(std::move(written));
        } else {
          readable_writer_->Put(readable_fd_, std::move(written), &to_readable_);
        }
      } else {
        std::string written = EmptyBuffer();
        written.assign(pending_, from, done);
        to_readable_writer_(std::move(written));
      }
    }
    from += done;
    if (error != 0) {
      pending_.erase(0, from);
      // A fault of the readable form found meanwhile is answered with this
      // one: what it left is handed over again at the retry.
      if (readable_fd_ >= 0) TakeBackReadable();
      Fault("No se pudo escribir en " + job_path_.string(), error);
    }
    // A file seam that wants one thread: the readable form is made before
    // the next part is written.
    if (writes_waited_ && from < pending_.size()) {
      pending_.erase(0, from);
      from = 0;
      CheckWrites(true);
    }
  }
  pending_.clear();
}

void Printer::PutJobBlock(std::string block) {
  if (readable_fd_ >= 0) TakeRoom(job_room_, fd_, job_handed_, block.size());
  job_handed_ += block.size();
  job_writer_->Put(fd_, std::move(block), nullptr, readable_fd_ >= 0 ? &to_readable_writer_ : nullptr);
}

bool Printer::WritesDue() const {
  if (fd_ < 0) return false;
  if (!job_unwritten_.empty() || job_writer_->busy()) return true;
  return readable_fd_ >= 0 &&
         (!readable_unwritten_.empty() || readable_converter_->busy() || readable_writer_->busy());
}

void Printer::CheckWrites(bool wait) {
  if (!wait && !job_writer_->failed() && (readable_fd_ < 0 || !readable_writer_->failed())) return;
  // The job's writer first: once it has stopped it hands nothing more on
  // to the readable form's, which is then waited for.
  const int job_error = TakeBack(*job_writer_, job_unwritten_);
  const int readable_error = readable_fd_ >= 0 ? TakeBackReadable() : 0;
  // Faults of both show once.
  if (job_error != 0) Fault("No se pudo escribir en " + job_path_.string(), job_error);
  if (readable_error != 0) Fault("No se pudo escribir en " + ReadablePath(job_path_).string(), readable_error);
}

int Printer::TakeBackReadable() {
  // The conversions under way go on to the writer first (a conversion
  // cannot fail): what the writer gives back is then all that is left.
  std::vector<WriteBehind::Unwritten> none;
  readable_converter_->Wait(none);
  return TakeBack(*readable_writer_, readable_unwritten_);
}

int Printer::TakeBack(WriteBehind& writer, std::vector<WriteBehind::Unwritten>& kept) {
  std::vector<WriteBehind::Unwritten> rest;
  const int error = writer.Wait(rest);
  for (WriteBehind::Unwritten& u : rest) kept.push_back(std::move(u));
  return error;
}

// --- A command --------------------------------------------------------------------------

void Printer::FeedCommand() {
  if (command_pid_ < 0) StartCommand();
  WriteToCommand();
  // A command that has ended cannot take the rest of the job.
  if (CommandEnded()) CommandFault("El comando de la impresora terminó antes que el trabajo");
}

void Printer::FinishCommand() {
  if (command_pid_ < 0) StartCommand();
  WriteToCommand();
  ::close(command_fd_);
  command_fd_ = -1;
  int status = 0;
  while (::waitpid(command_pid_, &status, 0) < 0) {
    if (errno != EINTR) CommandFault("No se pudo esperar al comando de la impresora");
  }
  command_pid_ = -1;
  command_status_ = status;
  // What the command did not read is lost for the printer.
  int unread = 0;
  if (::ioctl(command_input_fd_, FIONREAD, &unread) != 0) unread = 0;
  if (unread > 0) CommandFault("El comando de la impresora no tomó todo el trabajo");
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) CommandFault("El comando de la impresora falló");
  ::close(command_input_fd_);
  command_input_fd_ = -1;
}

void Printer::StartCommand() {
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) Fault("No se pudo preparar el comando", errno);
  // The job on standard input; what the command says must not reach the
  // workstation's screen. The command gets the signals' usual handling,
  // whatever the workstation has blocked or ignored.
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, pipe_fds[0], 0);
  ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  ::posix_spawn_file_actions_adddup2(&actions, 1, 2);
  ::posix_spawnattr_init(&attributes);
  sigset_t none;
  sigset_t all;
  ::sigemptyset(&none);
  ::sigfillset(&all);
  ::posix_spawnattr_setsigmask(&attributes, &none);
  ::posix_spawnattr_setsigdefault(&attributes, &all);
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  std::string command = destination_.substr(1);
  char sh[] = "sh";
  char dash_c[] = "-c";
  char* argv[] = {sh, dash_c, command.data(), nullptr};
  pid_t pid = -1;
  int error = ::posix_spawn(&pid, "/bin/sh", &actions, &attributes, argv, environ);
  ::posix_spawn_file_actions_destroy(&actions);
  ::posix_spawnattr_destroy(&attributes);
  if (error != 0) {
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
    Fault("No se pudo iniciar /bin/sh", error);
  }
  // The read end stays open here too, so that what the command leaves
  // unread can be counted when it has ended, and a command that stops
  // reading never raises SIGPIPE in the workstation: the writes wait for
  // room in the pipe, or for the command to end.
  command_pid_ = pid;
  command_input_fd_ = pipe_fds[0];
  command_fd_ = pipe_fds[1];
  ::fcntl(command_fd_, F_SETFL, ::fcntl(command_fd_, F_GETFL) | O_NONBLOCK);
  command_status_ = 0;
  fed_ = 0;
}

void Printer::WriteToCommand() {
  while (fed_ < pending_.size()) {
    ssize_t put = ::write(command_fd_, pending_.data() + fed_, pending_.size() - fed_);
    if (put > 0) {
      fed_ += static_cast<std::size_t>(put);
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && errno != EAGAIN) CommandFault("No se pudo escribir al comando de la impresora");
    // The pipe is full: the command is still reading, or has ended.
    if (CommandEnded()) CommandFault("El comando de la impresora no tomó todo el trabajo");
    struct pollfd room = {command_fd_, POLLOUT, 0};
    ::poll(&room, 1, 10);
  }
}

bool Printer::CommandEnded() {
  int status = 0;
  if (::waitpid(command_pid_, &status, WNOHANG) != command_pid_) return false;
  command_pid_ = -1;
  command_status_ = status;
  return true;
}

void Printer::CommandFault(const std::string& what) {
  std::string message = what + ": " + destination_.substr(1);
  if (command_pid_ < 0 && WIFEXITED(command_status_) && WEXITSTATUS(command_status_) != 0) {
    message += " (salida " + std::to_string(WEXITSTATUS(command_status_)) + ")";
  }
  StopCommand();
  // The next try starts the command again with the whole job.
  fed_ = 0;
  Fault(message);
}

void Printer::StopCommand() {
  if (command_fd_ >= 0) ::close(command_fd_);
  command_fd_ = -1;
  if (command_pid_ > 0) {
    int status = 0;
    while (::waitpid(command_pid_, &status, 0) < 0 && errno == EINTR) {
    }
    command_pid_ = -1;
  }
  if (command_input_fd_ >= 0) ::close(command_input_fd_);
  command_input_fd_ = -1;
}

}  // namespace compras
