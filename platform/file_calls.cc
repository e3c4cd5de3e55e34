/*
 * Puts a replaceable layer between the file code and the system's calls. CurrentFileCalls gives
 * the object installed by the latest ScopedFileCalls, or a shared one that goes straight to the
 * system. FaultyFileCalls overrides some calls to imitate failed reads and writes, a full disk or
 * a lock held elsewhere: it sets errno as the system would, and passes on whatever it does not
 * refuse. Its counters and descriptor table are shared between calls and guarded by `mutex_`.
 */
#include "platform/file_calls.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace compras {

int FileCalls::Open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
int FileCalls::Close(int fd) { return ::close(fd); }
ssize_t FileCalls::Pread(int fd, void* out, std::size_t size, off_t offset) { return ::pread(fd, out, size, offset); }
ssize_t FileCalls::Pwrite(int fd, const void* in, std::size_t size, off_t offset) {
  return ::pwrite(fd, in, size, offset);
}
ssize_t FileCalls::Read(int fd, void* out, std::size_t size) { return ::read(fd, out, size); }
ssize_t FileCalls::Write(int fd, const void* in, std::size_t size) { return ::write(fd, in, size); }
int FileCalls::Fstat(int fd, struct stat* st) { return ::fstat(fd, st); }
int FileCalls::Ftruncate(int fd, off_t size) { return ::ftruncate(fd, size); }
int FileCalls::Fallocate(int fd, int mode, off_t offset, off_t length) {
  return ::fallocate(fd, mode, offset, length);
}
int FileCalls::Fcntl(int fd, int command, struct flock* lock) { return ::fcntl(fd, command, lock); }

namespace {

FileCalls& RealFileCalls() {
  static FileCalls real;
  return real;
}

// One pointer for the whole process, not one for each thread, and without a guard: it must not
// change while another thread may be making file calls.
FileCalls* current = nullptr;

}  // namespace

FileCalls& CurrentFileCalls() { return current != nullptr ? *current : RealFileCalls(); }

// Returns 0 or an errno value. `done` is both input and output: writing resumes from it, and after
// a failure it tells how many bytes went out. With size 10 and a first write of 6, the next call
// sends 4 bytes from offset 6.
int WriteFully(int fd, const char* bytes, std::size_t size, std::size_t& done) {
  FileCalls& calls = CurrentFileCalls();
  while (done < size) {
    const ssize_t put = calls.Write(fd, bytes + done, size - done);
    if (put < 0 && errno == EINTR) continue;
    // A write that takes nothing would repeat forever, so it is reported as a full disk.
    if (put <= 0) return put < 0 ? errno : ENOSPC;
    done += static_cast<std::size_t>(put);
  }
  return 0;
}

// Remembers the object it displaces, so scopes nest; they must end in the reverse order of their
// making.
ScopedFileCalls::ScopedFileCalls(FileCalls& calls) : previous_(current) { current = &calls; }
ScopedFileCalls::~ScopedFileCalls() { current = previous_; }

int FaultyFileCalls::Open(const char* path, int flags, mode_t mode) {
  const int fd = FileCalls::Open(path, flags, mode);
  std::lock_guard<std::mutex> lock(mutex_);
  if (fd >= 0) paths_[fd] = path;
  return fd;
}

int FaultyFileCalls::Close(int fd) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Forgotten before the real close: once closed, the number may be given to another thread's
    // Open, whose new entry would then be erased.
    paths_.erase(fd);
  }
  return FileCalls::Close(fd);
}

// Decides whether the faults apply to a descriptor. An empty `only_` takes all of them; otherwise
// the path recorded by Open must contain that text, so a descriptor not opened through this object
// does not count. Callers hold `mutex_`.
bool FaultyFileCalls::Counted(int fd) const {
  if (only_.empty()) return true;
  const auto it = paths_.find(fd);
  return it != paths_.end() && it->second.find(only_) != std::string::npos;
}

bool FaultyFileCalls::WriteFails(int fd) {
  if (!Counted(fd)) return false;
  ++writes_;
  // Every counted write from this one on fails: with 3, and counting from zero, writes 1 and 2
  // pass. Zero turns the fault off.
  if (fail_writes_from_ == 0 || writes_ < fail_writes_from_) return false;
  ++failures_;
  errno = write_error_;
  return true;
}

bool FaultyFileCalls::ReadFails(int fd) {
  if (!Counted(fd)) return false;
  // Unlike writes, a single read fails: once the count has passed the chosen number, reads succeed
  // again.
  if (++reads_ != fail_read_at_) return false;
  ++failures_;
  errno = EIO;
  return true;
}

ssize_t FaultyFileCalls::Pread(int fd, void* out, std::size_t size, off_t offset) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (ReadFails(fd)) return -1;
  }
  return FileCalls::Pread(fd, out, size, offset);
}

// Cuts a write down to the room left. With 30 bytes of room, a write of 100 becomes a short write
// of 30, and the next finds no room and gets ENOSPC.
std::size_t FaultyFileCalls::Room(int fd, std::size_t size) {
  if (!room_limited_ || !Counted(fd)) return size;
  if (room_ == 0) {
    ++failures_;
    errno = ENOSPC;
    return 0;
  }
  return static_cast<std::size_t>(std::min<std::uint64_t>(size, room_));
}

void FaultyFileCalls::Wrote(int fd, ssize_t put) {
  if (put <= 0 || !Counted(fd)) return;
  bytes_written_ += static_cast<std::uint64_t>(put);
  // Takes off what was really written, which is never more than Room allowed, so the unsigned
  // count cannot wrap.
  if (room_limited_) room_ -= static_cast<std::uint64_t>(put);
}

// Writes are made under the guard: a write and the room it takes are one step.
ssize_t FaultyFileCalls::Pwrite(int fd, const void* in, std::size_t size, off_t offset) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (WriteFails(fd)) return -1;
  const std::size_t fits = Room(fd, size);
  // Zero is a refusal only when bytes were asked for; an empty write still goes to the system.
  if (fits == 0 && size > 0) return -1;
  const ssize_t put = FileCalls::Pwrite(fd, in, fits, offset);
  Wrote(fd, put);
  return put;
}

ssize_t FaultyFileCalls::Read(int fd, void* out, std::size_t size) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (ReadFails(fd)) return -1;
  }
  return FileCalls::Read(fd, out, size);
}

ssize_t FaultyFileCalls::Write(int fd, const void* in, std::size_t size) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (WriteFails(fd)) return -1;
  const std::size_t fits = Room(fd, size);
  if (fits == 0 && size > 0) return -1;
  const ssize_t put = FileCalls::Write(fd, in, fits);
  Wrote(fd, put);
  return put;
}

int FaultyFileCalls::Fcntl(int fd, int command, struct flock* lock) {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    // Unlocking is never refused, so a lock already held can still be released.
    if (locked_answers_ > 0 && Counted(fd) && lock->l_type != F_UNLCK) {
      --locked_answers_;
      ++failures_;
      // A query reports a conflict by succeeding with the holder's lock type filled in, while a
      // request to lock fails with EAGAIN.
      if (command == F_OFD_GETLK) {
        lock->l_type = F_WRLCK;  // held by another open file
        return 0;
      }
      errno = EAGAIN;
      return -1;
    }
  }
  return FileCalls::Fcntl(fd, command, lock);
}

int FaultyFileCalls::Fallocate(int fd, int mode, off_t offset, off_t length) {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    if (Counted(fd)) {
      ++room_requests_;
      // With limited room, reserving ahead is refused outright, since space taken by the real call
      // would not be deducted from `room_`. An error chosen for this call comes before ENOSPC.
      if (room_ahead_error_ != 0 || room_limited_) {
        errno = room_ahead_error_ != 0 ? room_ahead_error_ : ENOSPC;
        return -1;
      }
    }
  }
  return FileCalls::Fallocate(fd, mode, offset, length);
}

}  // namespace compras
