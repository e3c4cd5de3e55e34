// A copy of records 1 to `last` of a record file for the length of one task
// (a report run): each block of about 1 MiB is read the first time one of its
// records is asked for, the locks of the whole block tested once just before
// it is read (error 70, retried through the file's failure handler), and
// served from memory after that. Nothing is read twice and nothing is kept
// past the copy: records written to the file after their block was read are
// not seen by it.
//
// Reading many blocks at once (Load, LoadAll), the program tests the locks
// of the blocks one after the other, in order, and each is read at once,
// by a reader thread waiting for it or, when none is, by the program: each
// block is read after its own test, and the program goes on to test the
// next without waiting for that read, so the readers read side by side.
// A lock found stops the reading there: the blocks before it have been
// read, none after it. The test and its retries stay in the program's
// thread; the readers only read.
//
// A copy may keep only a slice of each record (the selection flags of an
// accumulator record, the head of a document), so a file read for a few of
// its fields costs its read and not its memory: the whole records pass, a
// few hundred KiB at a time, through a scratch of the reading thread's own
// that serves its later reads too. A copy that keeps a few
// bytes of long records may also read only some records of a block, each
// alone (Wanted::records), so a task that needs a few records of a large
// file reads those and not their blocks.
//
//   RecordCopy movements(channels[kKardexFileChannel], last_movement);
//   StockMovement m = movements.Get<StockMovement>(r);
#ifndef COMPRAS_COMMON_RECORD_COPY_H_
#define COMPRAS_COMMON_RECORD_COPY_H_

#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <span>
#include <type_traits>
#include <vector>

#include "platform/files.h"
#include "platform/large_buffer.h"

namespace compras {

class RecordCopy {
 public:
  // Whole records.
  RecordCopy(RecordFile& file, std::uint64_t last);
  // Bytes from..from + width - 1 of each record (0-based offset).
  // REQUIRES: from + width <= the record length, width > 0.
  RecordCopy(RecordFile& file, std::uint64_t last, std::size_t from, std::size_t width);
  ~RecordCopy();
  RecordCopy(const RecordCopy&) = delete;
  RecordCopy& operator=(const RecordCopy&) = delete;

  std::uint64_t last() const { return last_; }
  std::size_t width() const { return width_; }

  // The kept bytes of record n; zero bytes for a record outside 1..last.
  std::span<const std::uint8_t> Record(std::uint64_t n) {
    if (n == 0 || n > last_) return zeros_;
    const std::uint64_t block = (n - 1) >> block_shift_;
    if (!loaded_[block] && !ReadAlone(n)) Load(block);
    return std::span<const std::uint8_t>(data_ + (n - 1) * width_, width_);
  }
  // The kept bytes as a record struct (or the struct of the slice).
  template <class R>
  R Get(std::uint64_t n) {
    static_assert(std::is_trivially_copyable_v<R>);
    R r{};  // a struct longer than the slice has zeros past it
    if (sizeof(R) <= width_) {
      std::memcpy(&r, Record(n).data(), sizeof(R));
    } else {
      std::memcpy(&r, Record(n).data(), width_);
    }
    return r;
  }
  // Hints that record n will be asked for soon: its bytes are brought into
  // the cache if its block has been read (nothing is read for it).
  void Prefetch(std::uint64_t n) const {
    // Unconditional (a prefetch never faults): a prefetch under a branch is
    // dropped by the compiler. A record outside 1..last hints record 1.
    const std::uint64_t k = n - 1 < last_ ? n - 1 : 0;
    __builtin_prefetch(data_ + k * width_);
    __builtin_prefetch(data_ + k * width_ + width_ - 1);  // a record may end in the next cache line
  }

  // Reads every block not yet read, in order.
  void LoadAll();
  // The same for several copies at once (the first one's blocks first).
  static void LoadAll(std::initializer_list<RecordCopy*> copies);
  // LoadAll with a look at each block as soon as it is read, while its
  // bytes are fresh in the processor's cache: `read(first, records)` is
  // called with the block's first record number and its kept bytes, in the
  // thread that read it (a reader's or the program's), right after the
  // read, so several blocks are looked at side by side. It may look at
  // those bytes only (no file, no screen) and keep what it finds by block
  // (BlockOf); what it throws is a failure of that block's read. Blocks
  // read before are not looked at.
  using BlockRead = std::function<void(std::uint64_t first, std::span<const std::uint8_t> records)>;
  void LoadAll(const BlockRead& read);
  // The blocks of several copies that `blocks` marks (a byte per block, not
  // 0: wanted; no list: every block) and that are not yet read, read side
  // by side; each block of a copy with a `read` is looked at as LoadAll
  // looks at it.
  //
  // With `records` (record numbers of the copy, in increasing order) only
  // those records are read, each alone, of the blocks not yet read and
  // that were not read alone before: the locks of a block's records from
  // its first listed to its last listed are tested once just before they
  // are read, as a block's are; `blocks` and `read` are then not used.
  // What they read is the copy's as a block's records are (Record, IsRead,
  // RecordIfRead); the rest of their blocks is read when first asked for.
  struct Wanted {
    RecordCopy* copy;
    const std::vector<std::uint8_t>* blocks;
    const BlockRead* read = nullptr;
    std::span<const std::uint64_t> records = {};
  };
  static void Load(std::span<const Wanted> wanted);
  // The block of record n (1..last), and how many blocks the copy has.
  std::uint64_t BlockOf(std::uint64_t n) const { return (n - 1) >> block_shift_; }
  std::uint64_t block_count() const { return loaded_.size(); }
  // Whether block b was read whole (not only records of it alone).
  bool IsBlockRead(std::uint64_t b) const { return b < loaded_.size() && loaded_[static_cast<std::size_t>(b)] != 0; }
  // Records per block: a power of two (the blocks begin at its multiples).
  std::uint64_t records_per_block() const { return std::uint64_t{1} << block_shift_; }
  // The kept bytes of record n when its block has been read, zero bytes
  // otherwise: it reads nothing, so the parts of a walk may ask it at once.
  bool IsRead(std::uint64_t n) const {
    return n >= 1 && n <= last_ && (loaded_[(n - 1) >> block_shift_] || ReadAlone(n));
  }
  std::span<const std::uint8_t> RecordIfRead(std::uint64_t n) const {
    if (n == 0 || n > last_ || (!loaded_[(n - 1) >> block_shift_] && !ReadAlone(n))) return zeros_;
    return std::span<const std::uint8_t>(data_ + (n - 1) * width_, width_);
  }
  // Every kept byte of records 1 to last, one record after the other (the
  // blocks not yet read are read first).
  std::span<const std::uint8_t> All() {
    LoadAll();
    return std::span<const std::uint8_t>(data_ == nullptr ? zeros_.data() : data_,
                                          static_cast<std::size_t>(last_) * width_);
  }
  // Blocks read so far, and records read alone (tests and benchmarks look
  // at them).
  std::uint64_t blocks_read() const { return blocks_read_; }
  std::uint64_t records_read_alone() const { return records_read_alone_; }

 private:
  void Load(std::uint64_t block);
  // Copies the slices of records first..last, whose locks were tested,
  // into `out` one after the other.
  void ReadSlices(std::uint64_t first, std::uint64_t last, std::uint8_t* out) const;
  // Whether record n (1..last) was read alone.
  bool ReadAlone(std::uint64_t n) const { return !read_alone_.empty() && read_alone_[n - 1] != 0; }
  RecordFile& file_;
  std::uint64_t last_;
  std::size_t from_;
  std::size_t width_;
  // Records per block: a power of two, 2^block_shift_, of at most 1 MiB.
  int block_shift_ = 0;
  std::uint64_t block_mask_ = 0;
  // The kept bytes of records 1 to last, one after the other, in memory
  // taken as blocks are read (the walks read the copies in random order).
  LargeBuffer buffer_;
  std::uint8_t* data_ = nullptr;
  std::vector<std::uint8_t> loaded_;  // per block
  std::vector<std::uint8_t> zeros_;
  std::uint64_t blocks_read_ = 0;
  // Per record, made when a record is first read alone.
  std::vector<std::uint8_t> read_alone_;
  std::uint64_t records_read_alone_ = 0;
};

}  // namespace compras

#endif  // COMPRAS_COMMON_RECORD_COPY_H_
