// The operating system calls of the record and text files and of the
// printer's job files, behind one interface, so that a test can put a failure in front of any of them: a
// full disk on the n-th write, a read error, a record that another open file
// keeps locked for a long time. FileCalls itself is the real backend (each
// call is the POSIX call of its name); FaultyFileCalls fails the calls it is
// told to. The files of this process use the backend installed last by a
// living ScopedFileCalls, or the real one.
//
// Guarantees of the seam: a failed write leaves what was written before it
// in place and raises the error the POSIX call would have raised; nothing
// else of the files' behaviour depends on the backend.
#ifndef COMPRAS_PLATFORM_FILE_CALLS_H_
#define COMPRAS_PLATFORM_FILE_CALLS_H_

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace compras {

class FileCalls {
 public:
  virtual ~FileCalls() = default;
  virtual int Open(const char* path, int flags, mode_t mode);
  virtual int Close(int fd);
  virtual ssize_t Pread(int fd, void* out, std::size_t size, off_t offset);
  virtual ssize_t Pwrite(int fd, const void* in, std::size_t size, off_t offset);
  virtual ssize_t Read(int fd, void* out, std::size_t size);
  virtual ssize_t Write(int fd, const void* in, std::size_t size);
  virtual int Fstat(int fd, struct stat* st);
  virtual int Ftruncate(int fd, off_t size);
  // fallocate(2): disk room for a file's bytes before they are written.
  virtual int Fallocate(int fd, int mode, off_t offset, off_t length);
  // F_OFD_GETLK, F_OFD_SETLK.
  virtual int Fcntl(int fd, int command, struct flock* lock);
  // True when the calls may come from several threads at once (the real
  // backend holds no state; a test backend says whether it guards its own).
  virtual bool ThreadSafe() const { return true; }
};

// The backend the files of this process call.
FileCalls& CurrentFileCalls();

// Writes bytes[done..size) through the current backend, `done` moving on
// with every byte that reached the file; an interrupted call is made
// again. 0 when all of them are written, else the error (ENOSPC for a
// write that took nothing), `done` telling how far it got.
int WriteFully(int fd, const char* bytes, std::size_t size, std::size_t& done);

// Installs `calls` for as long as it lives (then the one before it again).
class ScopedFileCalls {
 public:
  explicit ScopedFileCalls(FileCalls& calls);
  ~ScopedFileCalls();
  ScopedFileCalls(const ScopedFileCalls&) = delete;
  ScopedFileCalls& operator=(const ScopedFileCalls&) = delete;

 private:
  FileCalls* previous_;
};

// The test backend: the real calls, but for the failures it is told to make.
// Calls are counted on the files whose path contains `only` (every file when
// empty); the n-th counts from 1. A write that fails writes nothing. Its
// counts are guarded, so the printer's writer thread may call it too; set
// the failures before the run and read the counts after it.
class FaultyFileCalls : public FileCalls {
 public:
  // The n-th write (record or text) and every one after it fail with `error`
  // (ENOSPC: the disk is full and stays full). 0: no write fails.
  void FailWritesFrom(std::uint64_t n, int error = ENOSPC) {
    fail_writes_from_ = n;
    write_error_ = error;
  }
  // The disk has room for `bytes` more bytes of the counted files: the write
  // that reaches the end of the room writes what fits (a short write, as a
  // filling disk gives) and every write after it fails with ENOSPC.
  void FillDiskAfter(std::uint64_t bytes) {
    room_ = bytes;
    room_limited_ = true;
  }
  // Every request for disk room ahead (fallocate) fails with `error`: a
  // file system that has none to give (EOPNOTSUPP). While the disk's room
  // is limited (FillDiskAfter) they fail with ENOSPC.
  void RefuseRoomAhead(int error = EOPNOTSUPP) { room_ahead_error_ = error; }
  // The n-th read fails with EIO, once.
  void FailReadAt(std::uint64_t n) { fail_read_at_ = n; }
  // The next `count` lock tests and lock requests find the records locked by
  // another open file, as a workstation that keeps them a long time.
  void HoldLocksFor(std::uint64_t count) { locked_answers_ = count; }
  // Only the files whose path contains `part` count and fail.
  void OnlyFilesContaining(std::string part) { only_ = std::move(part); }
  // The disk has room again: nothing fails any more.
  void Mend() {
    std::lock_guard<std::mutex> lock(mutex_);
    room_limited_ = false;
    fail_writes_from_ = 0;
    fail_read_at_ = 0;
    locked_answers_ = 0;
  }

  std::uint64_t writes() const { return Guarded(writes_); }
  std::uint64_t bytes_written() const { return Guarded(bytes_written_); }
  std::uint64_t reads() const { return Guarded(reads_); }
  std::uint64_t failures() const { return Guarded(failures_); }
  // Requests for disk room ahead, granted or not (not counted as failures).
  std::uint64_t room_requests() const { return Guarded(room_requests_); }

  int Open(const char* path, int flags, mode_t mode) override;
  int Close(int fd) override;
  ssize_t Pread(int fd, void* out, std::size_t size, off_t offset) override;
  ssize_t Pwrite(int fd, const void* in, std::size_t size, off_t offset) override;
  ssize_t Read(int fd, void* out, std::size_t size) override;
  ssize_t Write(int fd, const void* in, std::size_t size) override;
  int Fcntl(int fd, int command, struct flock* lock) override;
  int Fallocate(int fd, int mode, off_t offset, off_t length) override;
  bool ThreadSafe() const override { return true; }

 private:
  std::uint64_t Guarded(const std::uint64_t& count) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return count;
  }
  bool Counted(int fd) const;
  bool WriteFails(int fd);
  // The part of a write of `size` bytes the room takes (all of it when the
  // room is not limited); 0 with errno ENOSPC when there is none left.
  std::size_t Room(int fd, std::size_t size);
  // Takes what a counted write put from the room and counts it.
  void Wrote(int fd, ssize_t put);
  bool ReadFails(int fd);
  mutable std::mutex mutex_;  // guards everything below but the real calls
  std::map<int, std::string> paths_;  // open files by descriptor
  std::string only_;
  std::uint64_t fail_writes_from_ = 0;
  int write_error_ = ENOSPC;
  std::uint64_t fail_read_at_ = 0;
  std::uint64_t locked_answers_ = 0;
  bool room_limited_ = false;
  std::uint64_t room_ = 0;
  std::uint64_t writes_ = 0;
  std::uint64_t bytes_written_ = 0;
  std::uint64_t reads_ = 0;
  std::uint64_t failures_ = 0;
  int room_ahead_error_ = 0;
  std::uint64_t room_requests_ = 0;
};

}  // namespace compras

#endif  // COMPRAS_PLATFORM_FILE_CALLS_H_
