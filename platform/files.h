// DOS file names mapped into the installation, and the random files of
// fixed-length records with record locks that every program shares.
//
// Names: a name without a drive lies in the installation directory, shared by
// all workstations; a few names belong to one workstation and lie in its own
// directory ("SISTEMA.PRU", "FECHVRN.PRU", "PARPRV.ALM", "IMPTXT.ALM").
// Drive C: is the workstation's own directory (work files); any other drive
// X: is the setting COMPRAS_UNIDAD_X, by default the subdirectory X of the
// installation, and it must exist. Existing files are found whatever the
// case of their names; new files are written in upper case. Only DOS names
// pass: eight characters, a point, three (letters, digits, DOS
// punctuation); anything else (a slash, "..", a NUL) raises kErrBadFileName
// and touches nothing.
//
// Records: record n (1-based) of a file of record length L occupies bytes
// (n - 1) x L to n x L - 1. Reading past the end or a never-written record
// gives zero bytes; writing past the end extends the file. Lock(n) holds an
// exclusive open-file-description lock on record n, which holds against other
// processes and against other opens in this process. Locks are mandatory for
// the system's programs: every read and write first tests for a conflicting
// lock and raises kErrPermissionDenied (70) when it finds one; a lock that
// is released within a few milliseconds (another workstation's change of
// one record) is waited for inside the call first.
#ifndef COMPRAS_PLATFORM_FILES_H_
#define COMPRAS_PLATFORM_FILES_H_

#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"
#include "platform/room_ahead.h"
#include "platform/settings.h"

namespace compras {

// Where the files of one workstation's DOS names live.
class FileSystem {
 public:
  // `installation` is the shared current directory; `workstation` the
  // directory of this workstation (drive C: and the workstation's own names).
  // Drives come from `settings` (COMPRAS_UNIDAD_X). A drive whose directory is
  // missing raises kErrPathNotFound when first used.
  FileSystem(std::filesystem::path installation, std::filesystem::path workstation,
             const Settings& settings);

  const std::filesystem::path& installation() const { return installation_; }
  const std::filesystem::path& workstation() const { return workstation_; }

  // The host path of a DOS name (the existing file whatever its case, else the
  // upper-case name). A stored name loses its trailing blanks first.
  // Throws SystemError kErrBadFileName / kErrPathNotFound (place = `place`).
  std::filesystem::path Resolve(std::string_view dos_name, int place = 0) const;
  // Whether the file is there (a bad name or a missing drive raises as in
  // Resolve).
  bool Exists(std::string_view dos_name) const;
  // Deletes the file; a missing file is not an error (callers delete work
  // files before every build).
  void Remove(std::string_view dos_name) const;
  // The directory of a drive letter ('C' is the workstation's).
  std::filesystem::path DriveDirectory(char drive) const;
  // Raises kErrPathNotFound when a drive named by a COMPRAS_UNIDAD_X setting
  // has no directory (the workstation checks this at start-up).
  void CheckDrives() const;

 private:
  std::filesystem::path installation_;
  std::filesystem::path workstation_;
  std::map<char, std::filesystem::path> drives_;
};

// True for a valid DOS name ("C:102ABC.ALM", "ARCALM.ALM", "F:INSABC.PRU").
bool IsValidDosName(std::string_view name);

class RecordFile {
 public:
  // Opens (creating when missing) a file of records of `record_length` bytes.
  // `place` is reported with every failure of this file (its channel).
  RecordFile(const std::filesystem::path& path, std::size_t record_length, int place = 0);
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  std::size_t record_length() const { return record_length_; }
  const std::filesystem::path& path() const { return path_; }
  // Records in the file: its size divided by the record length, rounded up.
  std::uint64_t RecordCount() const;
  // What tells the file's contents apart from one moment to another: the
  // file (device and inode), its size and its last modification time (as
  // the file system keeps it, in nanoseconds since the epoch). A write to
  // the file moves the time on, to the file system's clock tick.
  struct Stamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modified_ns = 0;
    bool operator==(const Stamp&) const = default;
  };
  Stamp CurrentStamp() const;

  // Handler asked to retry locks (the program's central error handler).
  void set_failure_handler(FailureHandler* handler) { handler_ = handler; }
  // Or the place where the program keeps its current handler, read at each
  // operation (a program may install its handler after opening files).
  void set_failure_handler_slot(FailureHandler* const* slot) { handler_slot_ = slot; }

  // One record, n >= 1 (kErrBadRecordNumber otherwise). A span shorter than
  // the record reads or writes its first bytes; a longer one is refused. A
  // lock held by another open file: error 70 (retried through the failure
  // handler when one is set). A full disk is kErrDiskFull, any other failure
  // kErrDeviceIo; a write that fails leaves only whole records in the file.
  void Read(std::uint64_t n, std::span<std::uint8_t> out);
  void Write(std::uint64_t n, std::span<const std::uint8_t> in);
  // Whole records first, first + 1, ... in one write, the locks of all of
  // them tested once (a work-file build writes its records this way).
  // REQUIRES: `in` holds a whole number of records.
  void WriteRecords(std::uint64_t first, std::span<const std::uint8_t> in);
  // Whole records first, first + 1, ... in one read, the locks of all of
  // them tested once (what lies past the end of the file reads as zeros).
  // REQUIRES: `out` holds a whole number of records.
  void ReadRecords(std::uint64_t first, std::span<std::uint8_t> out);
  // ReadRecords in two steps, for a copy read in parts side by side: the
  // lock test of records first..first + count - 1 (error 70, retried
  // through the failure handler), then the reads of what was tested, which
  // several threads may make at once.
  void TestRecordLocks(std::uint64_t first, std::uint64_t count);
  void ReadTestedRecords(std::uint64_t first, std::span<std::uint8_t> out) const;
  // Bytes from..from + out.size() - 1 (0-based) of record n alone, after a
  // TestRecordLocks that covered it, for a copy that keeps a few bytes of
  // a long record.
  // REQUIRES: from + out.size() <= the record length.
  void ReadTestedPart(std::uint64_t n, std::size_t from, std::span<std::uint8_t> out) const;
  // WriteRecords in the same two steps, for records written by a thread of
  // their own: TestRecordLocks on the program's thread, then the write of
  // what was tested, which asks no failure handler (its failure is thrown).
  // REQUIRES: `in` holds a whole number of records.
  void WriteTestedRecords(std::uint64_t first, std::span<const std::uint8_t> in);
  template <class R>
  R Get(std::uint64_t n) {
    static_assert(std::is_trivially_copyable_v<R>);
    R r;
    Read(n, std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(&r), sizeof(R)));
    return r;
  }
  template <class R>
  void Put(std::uint64_t n, const R& r) {
    static_assert(std::is_trivially_copyable_v<R>);
    Write(n, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(&r), sizeof(R)));
  }

  // Exclusive lock of record n for this open file; error 70 while another
  // open file holds it (retried through the failure handler when one is set).
  void Lock(std::uint64_t n);
  // Shared lock of record n for this open file: any number of open files
  // may hold it shared at once, while Lock(n) elsewhere gets error 70 (and
  // LockShared(n) gets it while another open file holds Lock(n)); retried
  // as Lock is. Reads and writes of record n by other open files are
  // refused as under Lock. Holding it shared again, or exclusively, changes
  // this file's lock in place.
  void LockShared(std::uint64_t n);
  // Releases this file's lock of record n, shared or exclusive.
  void Unlock(std::uint64_t n);
  // Lock and Unlock of the records first..first + count - 1 at once: one
  // lock of a block, for a writer that changes many neighbouring records
  // (re-read, change, write) and would otherwise lock each in turn.
  void LockRecords(std::uint64_t first, std::uint64_t count);
  void UnlockRecords(std::uint64_t first, std::uint64_t count);

  // Removes everything past record n (used by the sort kit's rewrite).
  void Truncate(std::uint64_t records);

  // A scan reads records first..last in large blocks, testing the locks once
  // per block. What it reads belongs to this scan only.
  class Scan {
   public:
    Scan(RecordFile& file, std::uint64_t first, std::uint64_t last);
    // The next record's bytes, or an empty span at the end. Valid until the
    // next call.
    std::span<const std::uint8_t> Next() {
      if (next_ - block_first_ < block_count_) {  // within the block read ahead
        current_ = next_++;
        return std::span<const std::uint8_t>(block_.data() + (current_ - block_first_) * length_, length_);
      }
      return NextBlock();
    }
    std::uint64_t record_number() const { return current_; }  // of the last Next()

   private:
    std::span<const std::uint8_t> NextBlock();  // reads the next block ahead
    RecordFile& file_;
    std::size_t length_;
    std::uint64_t next_, last_, current_ = 0;
    std::uint64_t block_first_ = 0, block_count_ = 0;
    std::vector<std::uint8_t> block_;
  };

  int fd() const { return fd_; }

 private:
  friend class Scan;
  void CheckNotLocked(std::uint64_t first, std::uint64_t count);  // throws 70
  void SetLock(std::uint64_t first, std::uint64_t count, short type);  // F_WRLCK or F_RDLCK
  FailureHandler* handler() const { return handler_slot_ != nullptr ? *handler_slot_ : handler_; }
  std::uint64_t Offset(std::uint64_t n) const;                      // of record n; throws 63
  // The records `size` bytes from record `first` on hold: a whole number of
  // them, each with a place (the errors of a read or write of them).
  std::uint64_t WholeRecords(std::uint64_t first, std::size_t size) const;
  // Reads `size` bytes at `offset`, zero-filling what lies past the end.
  void ReadAt(std::uint64_t offset, std::uint8_t* out, std::size_t size) const;
  // A write that fails leaves no part of a record at the end of the file:
  // when it had extended the file to the middle of a record, the file is
  // cut back to the last whole record.
  void WriteAt(std::uint64_t offset, std::span<const std::uint8_t> in);
  void DropPartRecordAt(std::uint64_t end);
  [[noreturn]] void Fail(int error, const char* operation) const;
  std::filesystem::path path_;
  std::size_t record_length_;
  int place_;
  int fd_ = -1;
  FailureHandler* handler_ = nullptr;
  FailureHandler* const* handler_slot_ = nullptr;
};

// A sequential text file (spreadsheet exports, the transfer listing):
// output created anew, written over the file that is there, or appended, or
// input read line by line.
//
// kRewrite writes from the start of the file that is there (created when
// missing) over its bytes, and cuts it at the bytes written when it closes,
// on every path (Close, the destructor, a write that failed before): the
// file ends as kOutput would leave it, while its pages, which the system
// keeps cached, are used again instead of taken anew. The file is held with
// a lock on its whole length while it is open; a second writer of the same
// name (another workstation's run of the same report) that finds the lock,
// or a file system that has no locks, writes a new file under the name
// instead, as a delete and a new output would, and the first writer's file
// stays its own. Past the earlier file's end, a rewrite takes its disk room
// ahead of its writes (room_ahead.h); the cut gives back what is left.
class TextFile {
 public:
  enum class Mode { kOutput, kAppend, kInput, kRewrite };
  TextFile(const std::filesystem::path& path, Mode mode, int place = 0);
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  // As given (programs send CR LF), through a buffer of 64 KiB: Write and
  // Flush make the writes themselves, a block of 64 KiB or more from where
  // it lies.
  void Write(std::string_view bytes);
  // Input: the next line without its CR LF; false at the end.
  bool ReadLine(std::string& line);
  void Flush();
  // Writes what waits and closes the file; a rewrite is cut at the bytes
  // that reached it, also when that last write fails (the failure is raised
  // after, the file closed). The destructor does the same, silently.
  void Close();

 private:
  // Writes bytes[done..] (done moves on); a failure throws, `done` telling
  // what was written.
  void WriteOut(std::string_view bytes, std::size_t& done);
  void Deliver();  // writes what waits; after a failure keeps what was not written
  SystemError WriteFailure(int error) const;
  int fd_ = -1;
  int place_;
  Mode mode_;
  std::string buffer_;
  std::size_t read_pos_ = 0;
  bool eof_ = false;
  std::uint64_t written_ = 0;  // bytes that reached the file
  RoomAhead room_;             // of a rewrite
};

}  // namespace compras

#endif  // COMPRAS_PLATFORM_FILES_H_
