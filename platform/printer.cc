#include "platform/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <system_error>

namespace compras {
namespace fs = std::filesystem;

namespace {

// Bytes kept before they are written to a job file.
constexpr std::size_t kPrinterBuffer = 64 * 1024;

// Job numbers of this process: with the time and the process id they make
// job file names that no other job shares.
std::atomic<unsigned> job_sequence{0};

[[noreturn]] void Fault(const std::string& what) { throw SystemError(kErrPrinterFault, 0, what); }

[[noreturn]] void Fault(const std::string& what, int error) { Fault(what + ": " + std::strerror(error)); }

std::vector<std::string> SplitWords(std::string_view text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    std::size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    if (i > start) words.emplace_back(text.substr(start, i - start));
  }
  return words;
}

// Writes all of `bytes` to `fd`; false with errno set when it cannot.
bool WriteAll(int fd, std::string_view bytes, std::size_t& done) {
  while (done < bytes.size()) {
    ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      if (put == 0) errno = ENOSPC;
      return false;
    }
    done += static_cast<std::size_t>(put);
  }
  return true;
}

// Eight bytes at a time: a byte takes a print position when its high bit is
// set or its low seven bits are 32 or more, which adding 0x60 to them shows
// in the high bit (no carry reaches the next byte).
constexpr std::uint64_t kLowSeven = 0x7F7F7F7F7F7F7F7Full;
constexpr std::uint64_t kAddSixty = 0x6060606060606060ull;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

std::uint64_t Load8(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof(word));
  return word;
}

// The high bit of each byte of the word that takes a print position.
std::uint64_t PrintingBytes(std::uint64_t word) { return (((word & kLowSeven) + kAddSixty) | word) & kHighBits; }

}  // namespace

std::size_t CountPrinting(std::string_view bytes) {
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  std::size_t count = 0;
  for (; end - p >= 8; p += 8) {
    // One per byte that prints, summed by the multiplication into the top byte.
    count += static_cast<std::size_t>(((PrintingBytes(Load8(p)) >> 7) * 0x0101010101010101ull) >> 56);
  }
  for (; p < end; ++p) count += static_cast<unsigned char>(*p) >= 32 ? 1 : 0;
  return count;
}

std::size_t PrintingRun(std::string_view bytes) {
  const char* const start = bytes.data();
  const char* p = start;
  const char* const end = p + bytes.size();
  for (; end - p >= 8; p += 8) {
    const std::uint64_t control = ~PrintingBytes(Load8(p)) & kHighBits;
    if (control != 0) {
      const int bit =
          std::endian::native == std::endian::little ? std::countr_zero(control) : std::countl_zero(control);
      return static_cast<std::size_t>(p - start) + static_cast<std::size_t>(bit / 8);
    }
  }
  while (p < end && static_cast<unsigned char>(*p) >= 32) ++p;
  return static_cast<std::size_t>(p - start);
}

Printer::Printer(fs::path installation, const Settings& settings)
    : installation_(std::move(installation)), destination_(settings.Get("COMPRAS_IMPRESORA").value_or("")) {}

Printer::~Printer() {
  if (!job_open_) return;
  // No one is left to answer a fault: the job is delivered if it can be.
  handler_ = nullptr;
  try {
    Close();
  } catch (const SystemError&) {
  }
}

void Printer::Open() {
  if (job_open_) return;
  job_open_ = true;
  position_ = 0;
  pending_.clear();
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

void Printer::Place(std::string_view bytes) {
  pending_.reserve(pending_.size() + bytes.size());
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  while (p < end) {
    // A run of bytes that take a position each, up to the next control byte.
    const char* const run_end = p + PrintingRun(std::string_view(p, static_cast<std::size_t>(end - p)));
    while (p < run_end) {
      // The printer's line is full: it goes on at the start of the next one.
      if (width_ > 0 && position_ >= width_) {
        pending_ += "\r\n";
        position_ = 0;
      }
      std::size_t take = static_cast<std::size_t>(run_end - p);
      if (width_ > 0) take = std::min(take, static_cast<std::size_t>(width_ - position_));
      pending_.append(p, take);
      position_ += static_cast<int>(take);
      p += take;
    }
    // Control bytes take no position; CR, LF and FF start a line.
    for (; p < end && static_cast<unsigned char>(*p) < 32; ++p) {
      if (*p == '\r' || *p == '\n' || *p == '\f') position_ = 0;
      pending_.push_back(*p);
    }
  }
}

void Printer::Sent() {
  if (!destination_.starts_with('|') && (fd_ < 0 || pending_.size() >= kPrinterBuffer)) {
    WithRetries(handler(), [&] { Deliver(); });
  }
}

void Printer::Close() {
  if (!job_open_) return;
  try {
    if (destination_.starts_with('|')) {
      if (!pending_.empty()) WithRetries(handler(), [&] { RunCommand(); });
    } else if (fd_ >= 0 || !pending_.empty()) {
      WithRetries(handler(), [&] { Deliver(); });
    }
  } catch (...) {
    EndJob();
    throw;
  }
  EndJob();
}

void Printer::EndJob() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  job_open_ = false;
  position_ = 0;
  pending_.clear();
  job_path_.clear();
}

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
    int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) Fault("No se pudo escribir en " + target.string(), errno);
    fd_ = fd;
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
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      fd_ = fd;
      job_path_ = name;
      jobs_.push_back(name);
      return;
    }
    if (errno != EEXIST || attempt > 1000) Fault("No se pudo crear un trabajo en " + target.string(), errno);
  }
}

void Printer::Deliver() {
  if (fd_ < 0) OpenTarget();
  std::size_t done = 0;
  bool ok = WriteAll(fd_, pending_, done);
  int error = errno;
  pending_.erase(0, done);
  if (!ok) Fault("No se pudo escribir en " + job_path_.string(), error);
}

void Printer::RunCommand() {
  std::vector<std::string> words = SplitWords(std::string_view(destination_).substr(1));
  if (words.empty()) Fault("La impresora es un comando vacio");
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) Fault("No se pudo preparar el comando", errno);
  pid_t child = ::fork();
  if (child < 0) {
    int error = errno;
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
    Fault("No se pudo iniciar " + words[0], error);
  }
  if (child == 0) {
    // The job on standard input; what the command says must not reach the
    // workstation's screen.
    ::dup2(pipe_fds[0], 0);
    int null_fd = ::open("/dev/null", O_WRONLY);
    if (null_fd >= 0) {
      ::dup2(null_fd, 1);
      ::dup2(null_fd, 2);
    }
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  // The read end stays open here too, so that what the command leaves
  // unread can be counted when it has ended, and a command that stops
  // reading never raises SIGPIPE in the workstation: the writes wait for
  // room in the pipe, or for the command to end.
  int write_fd = pipe_fds[1];
  int read_fd = pipe_fds[0];
  ::fcntl(write_fd, F_SETFL, ::fcntl(write_fd, F_GETFL) | O_NONBLOCK);
  int status = 0;
  bool ended = false;  // the command ended while there was still a job to send
  int write_error = 0;
  std::size_t done = 0;
  while (done < pending_.size()) {
    ssize_t put = ::write(write_fd, pending_.data() + done, pending_.size() - done);
    if (put > 0) {
      done += static_cast<std::size_t>(put);
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && errno != EAGAIN) {
      write_error = errno;
      break;
    }
    // The pipe is full: the command is still reading, or has ended.
    pid_t waited = ::waitpid(child, &status, WNOHANG);
    if (waited == child) {
      ended = true;
      break;
    }
    struct pollfd room = {write_fd, POLLOUT, 0};
    ::poll(&room, 1, 10);
  }
  ::close(write_fd);
  while (!ended && ::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      ::close(read_fd);
      Fault("No se pudo esperar a " + words[0], errno);
    }
  }
  int unread = 0;
  if (::ioctl(read_fd, FIONREAD, &unread) != 0) unread = 0;
  ::close(read_fd);

  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    Fault("El comando de la impresora fallo: " + destination_.substr(1));
  }
  if (write_error != 0) Fault("No se pudo escribir al comando " + words[0], write_error);
  // What the command did not take is lost for the printer: the job is
  // sent again when the fault is answered.
  if (done < pending_.size() || unread > 0) {
    Fault("El comando de la impresora no tomo todo el trabajo: " + destination_.substr(1));
  }
  pending_.clear();
}

}  // namespace compras
