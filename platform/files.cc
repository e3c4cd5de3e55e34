#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <limits>
#include <optional>
#include <utility>

#include "platform/cp437.h"
#include "platform/file_calls.h"

namespace compras {
namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------------------
// DOS names

// The DOS punctuation allowed in a name besides letters and digits.
constexpr std::string_view kDosPunctuation = "!#$%&'()-@^_`{}~";

// The names that belong to one workstation even without a drive.
constexpr std::string_view kWorkstationNames[] = {"SISTEMA.PRU", "FECHVRN.PRU", "PARPRV.ALM", "IMPTXT.ALM"};

// Another workstation holds a record's lock mostly for one read-change-write
// of that record, some microseconds. Before a lock is reported (error 70,
// which the program's handler answers with "pd..." and a longer pause), the
// call tries again after pauses of 10 microseconds doubling, about 2.5
// milliseconds in all, so that workstations registering at the same time
// take turns at a shared counter without waiting for each other's pauses.
constexpr int kBriefLockWaits = 8;

// Runs `try_once` (true when the record is free) until it succeeds or the
// brief waits are used up; returns its last answer.
template <class Try>
bool WaitBrieflyForLock(Try&& try_once) {
  long pause_ns = 10'000;
  for (int wait = 0;; ++wait) {
    if (try_once()) return true;
    if (wait == kBriefLockWaits) return false;
    struct timespec pause{0, pause_ns};
    ::nanosleep(&pause, nullptr);
    pause_ns *= 2;
  }
}

bool IsDosLetterAbove127(unsigned char c) { return (c >= 128 && c <= 154) || (c >= 160 && c <= 165); }

bool IsDosNameChar(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  if (c < 128) return kDosPunctuation.find(static_cast<char>(c)) != std::string_view::npos;
  return IsDosLetterAbove127(c);
}

// Upper case as DOS files it: ASCII letters and the code page 437 lower-case
// letters that have an upper-case form in the code page.
unsigned char DosUpper(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 'a' + 'A');
  switch (c) {
    case 129: return 154;  // ü Ü
    case 130: return 144;  // é É
    case 132: return 142;  // ä Ä
    case 134: return 143;  // å Å
    case 135: return 128;  // ç Ç
    case 145: return 146;  // æ Æ
    case 148: return 153;  // ö Ö
    case 164: return 165;  // ñ Ñ
    default: return c;
  }
}

std::string DosUpper(std::string_view name) {
  std::string out(name);
  for (char& c : out) c = static_cast<char>(DosUpper(static_cast<unsigned char>(c)));
  return out;
}

// A stored name (a 12-character field) loses its trailing blanks.
std::string_view StripTrailingBlanks(std::string_view name) {
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  return name;
}

bool IsValidPart(std::string_view part, std::size_t min, std::size_t max) {
  if (part.size() < min || part.size() > max) return false;
  return std::all_of(part.begin(), part.end(), [](char c) { return IsDosNameChar(static_cast<unsigned char>(c)); });
}

// The name without its drive, and the drive letter in upper case (0 when none).
struct SplitName {
  char drive = 0;
  std::string_view base;
};

std::optional<SplitName> Split(std::string_view name) {
  SplitName split;
  split.base = name;
  if (name.size() >= 2 && name[1] == ':') {
    char d = name[0];
    if (!((d >= 'A' && d <= 'Z') || (d >= 'a' && d <= 'z'))) return std::nullopt;
    split.drive = static_cast<char>(DosUpper(static_cast<unsigned char>(d)));
    split.base = name.substr(2);
  }
  std::size_t point = split.base.find('.');
  std::string_view stem = split.base.substr(0, point);
  if (!IsValidPart(stem, 1, 8)) return std::nullopt;
  if (point != std::string_view::npos && !IsValidPart(split.base.substr(point + 1), 1, 3)) return std::nullopt;
  return split;
}

// Host file names are UTF-8: a code page 437 letter above 127 is written as
// its Unicode character.
std::string ToHostName(std::string_view dos) {
  std::string out;
  for (char ch : dos) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c < 128) {
      out.push_back(ch);
      continue;
    }
    char32_t u = cp437_internal::kTable[c];
    if (u < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (u >> 6)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (u >> 12)));
      out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
    }
    out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
  }
  return out;
}

// A host name as code page 437 upper case, for comparing with a DOS name;
// nothing when it has a character that no DOS name holds.
std::optional<std::string> HostNameAsDosUpper(std::string_view host) {
  std::string out;
  for (std::size_t i = 0; i < host.size();) {
    int code = cp437_internal::ToCp437(cp437_internal::DecodeUtf8(host.data(), host.size(), i));
    if (code <= 0) return std::nullopt;
    out.push_back(static_cast<char>(DosUpper(static_cast<unsigned char>(code))));
  }
  return out;
}

bool IsDirectory(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

// The entry of `dir` whose name is `upper` whatever its case, else the
// upper-case name (a new file).
fs::path FindInDirectory(const fs::path& dir, const std::string& upper) {
  std::string host = ToHostName(upper);
  fs::path exact = dir / host;
  struct stat st;
  if (::lstat(exact.c_str(), &st) == 0) return exact;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string entry = it->path().filename().string();
    if (entry.size() > 3 * 12) continue;
    if (auto as_dos = HostNameAsDosUpper(entry); as_dos && *as_dos == upper) return it->path();
  }
  return exact;
}

std::string Printable(std::string_view name) {
  std::string out;
  for (char c : name) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += "\\x";
      out.push_back(kHex[u >> 4]);
      out.push_back(kHex[u & 15]);
    } else {
      out.push_back(c);
    }
  }
  return ToHostName(out);
}

}  // namespace

bool IsValidDosName(std::string_view name) { return Split(StripTrailingBlanks(name)).has_value(); }

FileSystem::FileSystem(fs::path installation, fs::path workstation, const Settings& settings)
    : installation_(std::move(installation)), workstation_(std::move(workstation)) {
  for (char d = 'A'; d <= 'Z'; ++d) {
    auto value = settings.Get(std::string("COMPRAS_UNIDAD_") + d);
    if (!value || value->empty()) continue;
    fs::path dir(*value);
    drives_[d] = dir.is_absolute() ? dir : installation_ / dir;
  }
}

fs::path FileSystem::DriveDirectory(char drive) const {
  drive = static_cast<char>(DosUpper(static_cast<unsigned char>(drive)));
  if (auto it = drives_.find(drive); it != drives_.end()) return it->second;
  if (drive == 'C') return workstation_;
  fs::path upper = installation_ / std::string(1, drive);
  if (IsDirectory(upper)) return upper;
  fs::path lower = installation_ / std::string(1, static_cast<char>(drive - 'A' + 'a'));
  if (IsDirectory(lower)) return lower;
  return upper;
}

void FileSystem::CheckDrives() const {
  for (const auto& [drive, dir] : drives_) {
    if (!IsDirectory(dir)) {
      throw SystemError(kErrPathNotFound, 0,
                        std::string("No existe el directorio de la unidad ") + drive + ": " + dir.string());
    }
  }
}

fs::path FileSystem::Resolve(std::string_view dos_name, int place) const {
  std::string_view name = StripTrailingBlanks(dos_name);
  auto split = Split(name);
  if (!split) {
    throw SystemError(kErrBadFileName, place, "Nombre de archivo no valido: \"" + Printable(dos_name) + "\"");
  }
  std::string upper = DosUpper(split->base);
  fs::path dir;
  if (split->drive == 0) {
    bool own = std::find(std::begin(kWorkstationNames), std::end(kWorkstationNames), upper) !=
               std::end(kWorkstationNames);
    dir = own ? workstation_ : installation_;
  } else {
    dir = DriveDirectory(split->drive);
  }
  if (!IsDirectory(dir)) {
    std::string what = split->drive == 0 ? std::string("No existe el directorio ")
                                         : std::string("No existe el directorio de la unidad ") +
                                               split->drive + ": ";
    throw SystemError(kErrPathNotFound, place, what + dir.string());
  }
  return FindInDirectory(dir, upper);
}

bool FileSystem::Exists(std::string_view dos_name) const {
  std::error_code ec;
  return fs::exists(Resolve(dos_name), ec);
}

void FileSystem::Remove(std::string_view dos_name) const {
  fs::path path = Resolve(dos_name);
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    throw SystemError(kErrDeviceIo, 0, "No se pudo borrar " + path.string() + ": " + std::strerror(errno));
  }
}

// ---------------------------------------------------------------------------
// Record files

namespace {

struct flock RangeLock(short type, std::uint64_t offset, std::uint64_t length) {
  struct flock lock;
  std::memset(&lock, 0, sizeof lock);
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(offset);
  lock.l_len = static_cast<off_t>(length);
  lock.l_pid = 0;  // required for open-file-description locks
  return lock;
}

constexpr std::uint64_t kMaxOffset = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());

// Records read ahead by one step of a scan: about 1 MiB.
constexpr std::size_t kScanBlockBytes = 1 << 20;

}  // namespace

RecordFile::RecordFile(const fs::path& path, std::size_t record_length, int place)
    : path_(path), record_length_(record_length), place_(place) {
  if (record_length_ == 0) {
    throw SystemError(kErrIllegalFunctionCall, place_, "Longitud de registro 0: " + path.string());
  }
  fd_ = CurrentFileCalls().Open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    int error = errno;
    int number = kErrDeviceIo;
    if (error == ENOENT || error == ENOTDIR) number = kErrPathNotFound;
    if (error == EACCES || error == EPERM || error == EROFS || error == EISDIR) number = kErrPathFileAccess;
    if (error == ENOSPC || error == EDQUOT) number = kErrDiskFull;
    throw SystemError(number, place_, "No se pudo abrir " + path.string() + ": " + std::strerror(error));
  }
}

RecordFile::~RecordFile() {
  if (fd_ >= 0) CurrentFileCalls().Close(fd_);  // also releases every lock this open file holds
}

void RecordFile::Fail(int error, const char* operation) const {
  // A file that may grow no further (EFBIG) is a full disk for the program.
  int number = (error == ENOSPC || error == EDQUOT || error == EFBIG) ? kErrDiskFull : kErrDeviceIo;
  throw SystemError(number, place_,
                    std::string(operation) + " " + path_.string() + ": " + std::strerror(error));
}

std::uint64_t RecordFile::Offset(std::uint64_t n) const {
  if (n == 0 || n - 1 > (kMaxOffset - record_length_) / record_length_) {
    throw SystemError(kErrBadRecordNumber, place_,
                      "Numero de registro fuera de rango: " + std::to_string(n) + " en " + path_.string());
  }
  return (n - 1) * record_length_;
}

std::uint64_t RecordFile::RecordCount() const {
  struct stat st;
  if (CurrentFileCalls().Fstat(fd_, &st) != 0) Fail(errno, "No se pudo medir");
  std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
  return (size + record_length_ - 1) / record_length_;
}

RecordFile::Stamp RecordFile::CurrentStamp() const {
  struct stat st;
  if (CurrentFileCalls().Fstat(fd_, &st) != 0) Fail(errno, "No se pudo medir");
  return Stamp{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
               static_cast<std::uint64_t>(st.st_size),
               static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

void RecordFile::CheckNotLocked(std::uint64_t first, std::uint64_t count) {
  std::uint64_t offset = Offset(first);
  std::uint64_t length = count * record_length_;
  if (length > kMaxOffset - offset) length = 0;  // to the end of the file
  const bool free = WaitBrieflyForLock([&] {
    struct flock lock = RangeLock(F_WRLCK, offset, length);
    if (CurrentFileCalls().Fcntl(fd_, F_OFD_GETLK, &lock) != 0) Fail(errno, "No se pudo probar el bloqueo de");
    return lock.l_type == F_UNLCK;
  });
  if (!free) {
    throw SystemError(kErrPermissionDenied, place_,
                      "Registro bloqueado por otra estacion: " + std::to_string(first) + " de " + path_.string());
  }
}

void RecordFile::ReadAt(std::uint64_t offset, std::uint8_t* out, std::size_t size) const {
  std::size_t done = 0;
  while (done < size) {
    ssize_t got = CurrentFileCalls().Pread(fd_, out + done, size - done, static_cast<off_t>(offset + done));
    if (got < 0) {
      if (errno == EINTR) continue;
      Fail(errno, "No se pudo leer");
    }
    if (got == 0) break;  // the end of the file: the rest was never written
    done += static_cast<std::size_t>(got);
  }
  if (done < size) std::memset(out + done, 0, size - done);
}

void RecordFile::Read(std::uint64_t n, std::span<std::uint8_t> out) {
  if (out.size() > record_length_) {
    throw SystemError(kErrIllegalFunctionCall, place_, "Registro mas largo que el archivo " + path_.string());
  }
  std::uint64_t offset = Offset(n);
  WithRetries(handler(), [&] { CheckNotLocked(n, 1); });
  ReadAt(offset, out.data(), out.size());
}

void RecordFile::Write(std::uint64_t n, std::span<const std::uint8_t> in) {
  if (in.size() > record_length_) {
    throw SystemError(kErrIllegalFunctionCall, place_, "Registro mas largo que el archivo " + path_.string());
  }
  std::uint64_t offset = Offset(n);
  WithRetries(handler(), [&] { CheckNotLocked(n, 1); });
  WriteAt(offset, in);
}

std::uint64_t RecordFile::WholeRecords(std::uint64_t first, std::size_t size) const {
  if (size % record_length_ != 0) {
    throw SystemError(kErrIllegalFunctionCall, place_, "Registros incompletos para " + path_.string());
  }
  const std::uint64_t count = size / record_length_;
  if (count > 0) Offset(first + count - 1);  // the last one must have a place too
  return count;
}

void RecordFile::WriteRecords(std::uint64_t first, std::span<const std::uint8_t> in) {
  const std::uint64_t count = WholeRecords(first, in.size());
  if (count == 0) return;
  const std::uint64_t offset = Offset(first);
  WithRetries(handler(), [&] { CheckNotLocked(first, count); });
  WriteAt(offset, in);
}

void RecordFile::WriteTestedRecords(std::uint64_t first, std::span<const std::uint8_t> in) {
  if (WholeRecords(first, in.size()) == 0) return;
  WriteAt(Offset(first), in);
}

void RecordFile::ReadRecords(std::uint64_t first, std::span<std::uint8_t> out) {
  const std::uint64_t count = WholeRecords(first, out.size());
  if (count == 0) return;
  const std::uint64_t offset = Offset(first);
  WithRetries(handler(), [&] { CheckNotLocked(first, count); });
  ReadAt(offset, out.data(), out.size());
}

void RecordFile::TestRecordLocks(std::uint64_t first, std::uint64_t count) {
  if (count == 0) return;
  Offset(first + count - 1);  // the last one must have a place
  WithRetries(handler(), [&] { CheckNotLocked(first, count); });
}

void RecordFile::ReadTestedRecords(std::uint64_t first, std::span<std::uint8_t> out) const {
  if (WholeRecords(first, out.size()) == 0) return;
  ReadAt(Offset(first), out.data(), out.size());
}

void RecordFile::ReadTestedPart(std::uint64_t n, std::size_t from, std::span<std::uint8_t> out) const {
  if (from + out.size() > record_length_) {
    throw SystemError(kErrIllegalFunctionCall, place_, "Parte de registro fuera del registro " + path_.string());
  }
  ReadAt(Offset(n) + from, out.data(), out.size());
}

void RecordFile::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> in) {
  std::size_t done = 0;
  while (done < in.size()) {
    ssize_t put = CurrentFileCalls().Pwrite(fd_, in.data() + done, in.size() - done, static_cast<off_t>(offset + done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      const int error = put < 0 ? errno : ENOSPC;
      DropPartRecordAt(offset + done);
      Fail(error, "No se pudo escribir");
    }
    done += static_cast<std::size_t>(put);
  }
}

void RecordFile::DropPartRecordAt(std::uint64_t end) {
  struct stat st;
  if (CurrentFileCalls().Fstat(fd_, &st) != 0 || static_cast<std::uint64_t>(st.st_size) != end) return;
  const std::uint64_t part = end % record_length_;
  if (part == 0) return;
  while (CurrentFileCalls().Ftruncate(fd_, static_cast<off_t>(end - part)) != 0 && errno == EINTR) {
  }
}

void RecordFile::Lock(std::uint64_t n) { SetLock(n, 1, F_WRLCK); }

void RecordFile::LockShared(std::uint64_t n) { SetLock(n, 1, F_RDLCK); }

void RecordFile::LockRecords(std::uint64_t first, std::uint64_t count) {
  if (count > 0) SetLock(first, count, F_WRLCK);
}

void RecordFile::SetLock(std::uint64_t first, std::uint64_t count, short type) {
  const std::uint64_t n = first;
  const std::uint64_t offset = Offset(first);
  Offset(first + count - 1);  // the last one must have a place
  WithRetries(handler(), [&] {
    int error = 0;
    WaitBrieflyForLock([&] {
      struct flock lock = RangeLock(type, offset, count * record_length_);
      error = CurrentFileCalls().Fcntl(fd_, F_OFD_SETLK, &lock) == 0 ? 0 : errno;
      // Done when locked, or on a failure that is not a lock held elsewhere.
      return error != EAGAIN && error != EACCES;
    });
    if (error == 0) return;
    if (error == EAGAIN || error == EACCES) {
      throw SystemError(kErrPermissionDenied, place_,
                        "Registro bloqueado por otra estacion: " + std::to_string(n) + " de " + path_.string());
    }
    Fail(error, "No se pudo bloquear");
  });
}

void RecordFile::Unlock(std::uint64_t n) { UnlockRecords(n, 1); }

void RecordFile::UnlockRecords(std::uint64_t first, std::uint64_t count) {
  if (count == 0) return;
  struct flock lock = RangeLock(F_UNLCK, Offset(first), count * record_length_);
  if (CurrentFileCalls().Fcntl(fd_, F_OFD_SETLK, &lock) != 0) Fail(errno, "No se pudo desbloquear");
}

void RecordFile::Truncate(std::uint64_t records) {
  std::uint64_t size = records == 0 ? 0 : Offset(records) + record_length_;
  while (CurrentFileCalls().Ftruncate(fd_, static_cast<off_t>(size)) != 0) {
    if (errno != EINTR) Fail(errno, "No se pudo recortar");
  }
}

RecordFile::Scan::Scan(RecordFile& file, std::uint64_t first, std::uint64_t last)
    : file_(file), length_(file.record_length_), next_(std::max<std::uint64_t>(first, 1)), last_(last) {}

std::span<const std::uint8_t> RecordFile::Scan::NextBlock() {
  if (next_ > last_) return {};
  // Read ahead the next block; its locks are tested once for all of it.
  std::uint64_t per_block = std::max<std::size_t>(1, kScanBlockBytes / length_);
  std::uint64_t count = std::min(per_block, last_ - next_ + 1);
  std::uint64_t offset = file_.Offset(next_);
  if (count > 1 && (count - 1) * length_ > kMaxOffset - length_ - offset) count = 1;
  WithRetries(file_.handler(), [&] { file_.CheckNotLocked(next_, count); });
  block_.resize(count * length_);
  file_.ReadAt(offset, block_.data(), block_.size());
  block_first_ = next_;
  block_count_ = count;
  current_ = next_++;
  return std::span<const std::uint8_t>(block_.data(), length_);
}

// ---------------------------------------------------------------------------
// Text files

namespace {

constexpr std::size_t kTextBuffer = 64 * 1024;

// The file a rewrite writes over: the one under the name, held with a lock
// on its whole length. When another open file holds that lock (or no lock
// is to be had) the name is given a new file of this writer's own, made
// with O_EXCL so that a third writer's new file is not taken for it; a few
// writers at once settle in a few turns. -1 and errno as open gives them.
int OpenForRewrite(const fs::path& path) {
  FileCalls& calls = CurrentFileCalls();
  constexpr int kTurns = 4;
  for (int turn = 0;; ++turn) {
    const int fd = calls.Open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (turn > 0 ? O_EXCL : 0), 0666);
    if (fd < 0) {
      if (errno == EEXIST && turn < kTurns) continue;
      return -1;
    }
    // A length of 0 locks the whole file, however long it grows.
    struct flock whole = RangeLock(F_WRLCK, 0, 0);
    // A new file is this writer's even where it cannot be locked.
    if (calls.Fcntl(fd, F_OFD_SETLK, &whole) == 0 || turn > 0) return fd;
    calls.Close(fd);
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return -1;
  }
}

}  // namespace

TextFile::TextFile(const fs::path& path, Mode mode, int place) : place_(place), mode_(mode) {
  int flags = O_CLOEXEC;
  switch (mode) {
    case Mode::kOutput: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
    case Mode::kAppend: flags |= O_WRONLY | O_CREAT | O_APPEND; break;
    case Mode::kInput: flags |= O_RDONLY; break;
    case Mode::kRewrite: break;
  }
  fd_ = mode == Mode::kRewrite ? OpenForRewrite(path) : CurrentFileCalls().Open(path.c_str(), flags, 0666);
  if (fd_ < 0) {
    int error = errno;
    int number = kErrDeviceIo;
    if (error == ENOENT) number = mode == Mode::kInput ? kErrFileNotFound : kErrPathNotFound;
    if (error == ENOTDIR) number = kErrPathNotFound;
    if (error == EACCES || error == EPERM || error == EROFS || error == EISDIR) number = kErrPathFileAccess;
    if (error == ENOSPC || error == EDQUOT) number = kErrDiskFull;
    throw SystemError(number, place_, "No se pudo abrir " + path.string() + ": " + std::strerror(error));
  }
  struct stat st;
  if (mode == Mode::kRewrite && CurrentFileCalls().Fstat(fd_, &st) == 0) {
    room_.HaveUpTo(static_cast<std::uint64_t>(st.st_size));
  }
}

TextFile::~TextFile() {
  try {
    Close();
  } catch (const SystemError&) {
    // Nothing can be reported from here; Close() before reports it.
  }
}

void TextFile::Close() {
  if (fd_ < 0) return;
  std::exception_ptr failure;
  try {
    Flush();
  } catch (const SystemError&) {
    failure = std::current_exception();
  }
  int cut_error = 0;
  if (mode_ == Mode::kRewrite && CurrentFileCalls().Ftruncate(fd_, static_cast<off_t>(written_)) != 0) {
    cut_error = errno;
  }
  CurrentFileCalls().Close(fd_);
  fd_ = -1;
  buffer_.clear();
  if (failure) std::rethrow_exception(failure);
  if (cut_error != 0) throw WriteFailure(cut_error);
}

void TextFile::Write(std::string_view bytes) {
  if (mode_ == Mode::kInput) throw SystemError(kErrBadFileMode, place_, "Archivo abierto para leer");
  if (bytes.size() < kTextBuffer) {
    buffer_.append(bytes);
    if (buffer_.size() >= kTextBuffer) Deliver();
    return;
  }
  // A large block: what waits goes first, then the block from where it lies.
  try {
    Flush();
  } catch (const SystemError&) {
    buffer_.append(bytes);  // after what waits, for a later Flush
    throw;
  }
  std::size_t done = 0;
  try {
    WriteOut(bytes, done);
  } catch (const SystemError&) {
    buffer_.assign(bytes.substr(done));  // what a later Flush tries again
    throw;
  }
}

void TextFile::Flush() {
  if (mode_ == Mode::kInput) return;
  Deliver();
}

void TextFile::Deliver() {
  std::size_t done = 0;
  try {
    WriteOut(buffer_, done);
  } catch (const SystemError&) {
    buffer_.erase(0, done);
    throw;
  }
  buffer_.clear();
}

SystemError TextFile::WriteFailure(int error) const {
  const int number = (error == ENOSPC || error == EDQUOT) ? kErrDiskFull : kErrDeviceIo;
  return SystemError(number, place_, std::string("No se pudo escribir: ") + std::strerror(error));
}

void TextFile::WriteOut(std::string_view bytes, std::size_t& done) {
  if (mode_ == Mode::kRewrite) room_.Take(fd_, written_, bytes.size() - done);
  const std::size_t from = done;
  const int error = WriteFully(fd_, bytes.data(), bytes.size(), done);
  written_ += static_cast<std::uint64_t>(done - from);
  if (error != 0) throw WriteFailure(error);
}

bool TextFile::ReadLine(std::string& line) {
  if (mode_ != Mode::kInput) throw SystemError(kErrBadFileMode, place_, "Archivo abierto para escribir");
  line.clear();
  bool any = false;
  for (;;) {
    if (read_pos_ == buffer_.size()) {
      if (eof_) return any;
      buffer_.resize(kTextBuffer);
      ssize_t got;
      do {
        got = CurrentFileCalls().Read(fd_, buffer_.data(), buffer_.size());
      } while (got < 0 && errno == EINTR);
      if (got < 0) {
        int error = errno;
        buffer_.clear();
        read_pos_ = 0;
        throw SystemError(kErrDeviceIo, place_, std::string("No se pudo leer: ") + std::strerror(error));
      }
      buffer_.resize(static_cast<std::size_t>(got));
      read_pos_ = 0;
      if (got == 0) {
        eof_ = true;
        return any;
      }
    }
    char c = buffer_[read_pos_++];
    if (c == '\x1A') {  // the DOS end-of-file mark ends the text
      eof_ = true;
      buffer_.clear();
      read_pos_ = 0;
      return any;
    }
    if (c == '\n') return true;
    if (c == '\r') {
      // CR LF, or a lone CR, ends the line; the LF may lie in the next block.
      if (read_pos_ == buffer_.size() && !eof_) {
        buffer_.resize(kTextBuffer);
        ssize_t got;
        do {
          got = CurrentFileCalls().Read(fd_, buffer_.data(), buffer_.size());
        } while (got < 0 && errno == EINTR);
        buffer_.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        read_pos_ = 0;
        if (got <= 0) eof_ = true;
      }
      if (read_pos_ < buffer_.size() && buffer_[read_pos_] == '\n') ++read_pos_;
      return true;
    }
    line.push_back(c);
    any = true;
  }
}

}  // namespace compras
