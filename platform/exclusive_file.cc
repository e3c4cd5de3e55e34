/*
 * Writes a file under a temporary name beside its final one and gives it the final name in a step
 * that refuses to overwrite. The constructor creates the temporary and opens it through a
 * RecordFile; Publish flushes the data, changes the name, then flushes the directory. `published_`
 * decides the cleanup: until it is set, Discard and the destructor remove the temporary.
 * Temporaries, TemporaryPath and SameFile work from paths alone, so they also serve for files left
 * by a writer that is gone.
 */
#include "platform/exclusive_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/errors.h"

namespace compras {
namespace fs = std::filesystem;

namespace {

// Must equal the number of X's in the constructor's pattern: the suffix is cut off by this length
// and Temporaries recognises names by it.
constexpr std::size_t kSuffixLength = 6;

std::string Prefix(const fs::path& final_path) { return "." + final_path.filename().string() + "."; }

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// Turns an errno into the programs' numbers: a full disk or spent quota is 61, a refusal by the
// host 75, anything else 57.
[[noreturn]] void Fail(int error, int place, const std::string& what) {
  int number = (error == ENOSPC || error == EDQUOT) ? kErrDiskFull : kErrDeviceIo;
  if (error == EACCES || error == EPERM || error == EROFS) number = kErrPathFileAccess;
  throw SystemError(number, place, what + ": " + std::strerror(error));
}

// Flushes a directory, so a name linked or removed in it stays after a
// failure of the machine.
void SyncDirectory(const fs::path& dir, int place) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) Fail(errno, place, "No se pudo abrir " + dir.string());
  int result = ::fsync(fd);
  // Saved at once, because close may overwrite errno.
  int error = errno;
  ::close(fd);
  // EINVAL is let pass: fsync gives it for a descriptor that does not support flushing.
  if (result != 0 && error != EINVAL) Fail(error, place, "No se pudo asentar " + dir.string());
}

}  // namespace

ExclusiveFile::ExclusiveFile(const fs::path& final_path, std::size_t record_length, int place)
    : final_path_(final_path), place_(place) {
  std::string pattern = (final_path.parent_path() / (Prefix(final_path) + "XXXXXX")).string();
  // mkstemp fills in the X's in place and creates the file exclusively, so two writers of one name
  // never share a temporary.
  int fd = ::mkstemp(pattern.data());
  if (fd < 0) Fail(errno, place, "No se pudo crear junto a " + final_path.string());
  // As any file the system creates: readable and writable by whoever the
  // umask lets (mkstemp gives the owner alone).
  mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  ::close(fd);
  temporary_path_ = pattern;
  suffix_ = pattern.substr(pattern.size() - kSuffixLength);
  // The destructor does not run when a constructor throws, so the temporary is removed here.
  try {
    records_ = std::make_unique<RecordFile>(temporary_path_, record_length, place);
  } catch (...) {
    ::unlink(temporary_path_.c_str());
    throw;
  }
}

ExclusiveFile::~ExclusiveFile() {
  records_.reset();
  if (!published_) ::unlink(temporary_path_.c_str());
}

bool ExclusiveFile::Publish(const std::function<void()>& named) {
  if (published_) return true;
  // The data goes to the disk before the name does; otherwise a crash could leave the final name
  // on incomplete contents.
  if (::fsync(records_->fd()) != 0) Fail(errno, place_, "No se pudo asentar " + temporary_path_.string());
  if (::renameat2(AT_FDCWD, temporary_path_.c_str(), AT_FDCWD, final_path_.c_str(), RENAME_NOREPLACE) == 0) {
    // Set before `named` runs, so if that throws the destructor already treats the file as
    // published.
    published_ = true;
    if (named) named();
  } else if (errno == EEXIST) {
    return false;
  } else if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
    Fail(errno, place_, "No se pudo publicar " + final_path_.string());
  } else {
    // No rename that refuses to replace: a link, then the temporary name
    // removed.
    if (::link(temporary_path_.c_str(), final_path_.c_str()) != 0) {
      if (errno == EEXIST) return false;
      Fail(errno, place_, "No se pudo publicar " + final_path_.string());
    }
    published_ = true;
    if (named) named();
    ::unlink(temporary_path_.c_str());
  }
  SyncDirectory(final_path_.parent_path(), place_);
  return true;
}

void ExclusiveFile::Discard() {
  if (published_) return;
  // Closes the record file for good: neither records() nor Publish may be used after this.
  records_.reset();
  ::unlink(temporary_path_.c_str());
}

fs::path ExclusiveFile::TemporaryPath(const fs::path& final_path, std::string_view suffix) {
  return final_path.parent_path() / (Prefix(final_path) + std::string(suffix));
}

std::vector<fs::path> ExclusiveFile::Temporaries(const fs::path& final_path) {
  std::vector<fs::path> found;
  const std::string prefix = Prefix(final_path);
  std::error_code ec;
  // With `ec`, a directory that cannot be opened gives an empty list instead of an exception.
  for (const fs::directory_entry& entry : fs::directory_iterator(final_path.parent_path(), ec)) {
    const std::string name = entry.path().filename().string();
    // For TRFABC.PED the prefix has 12 characters, so only names of 18 are compared. The length
    // test also comes first to keep substr in range.
    if (name.size() == prefix.size() + kSuffixLength && SameText(std::string_view(name).substr(0, prefix.size()), prefix)) {
      found.push_back(entry.path());
    }
  }
  return found;
}

bool ExclusiveFile::SameFile(const fs::path& temporary, const fs::path& final_path) {
  struct stat a, b;
  if (::stat(temporary.c_str(), &a) != 0 || ::stat(final_path.c_str(), &b) != 0) return false;
  // Inode numbers are unique only within one file system, so the device must match too.
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace compras
