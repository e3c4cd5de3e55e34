// A copy of records 1 to `last` of a record file for the length of one task
// (a report run): each block of about 1 MiB is read the first time one of its
// records is asked for, the locks of the whole block tested once (a scan of
// the block), and served from memory after that. Nothing is read twice and
// nothing is kept past the copy: records written to the file after their
// block was read are not seen by it.
//
// A copy may keep only a slice of each record (the selection flags of an
// accumulator record, the head of a document), so a file read for a few of
// its fields costs its read and not its memory.
//
//   RecordCopy movements(channels[kKardexFileChannel], last_movement);
//   StockMovement m = movements.Get<StockMovement>(r);
#ifndef COMPRAS_COMMON_RECORD_COPY_H_
#define COMPRAS_COMMON_RECORD_COPY_H_

#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

#include "platform/files.h"

namespace compras {

class RecordCopy {
 public:
  // Whole records.
  RecordCopy(RecordFile& file, std::uint64_t last);
  // Bytes from..from + width - 1 of each record (0-based offset).
  // REQUIRES: from + width <= the record length, width > 0.
  RecordCopy(RecordFile& file, std::uint64_t last, std::size_t from, std::size_t width);
  RecordCopy(const RecordCopy&) = delete;
  RecordCopy& operator=(const RecordCopy&) = delete;

  std::uint64_t last() const { return last_; }
  std::size_t width() const { return width_; }

  // The kept bytes of record n; zero bytes for a record outside 1..last.
  std::span<const std::uint8_t> Record(std::uint64_t n) {
    if (n == 0 || n > last_) return zeros_;
    const std::uint64_t block = (n - 1) >> block_shift_;
    if (!blocks_[block]) Load(block);
    return std::span<const std::uint8_t>(blocks_[block].get() + ((n - 1) & block_mask_) * width_, width_);
  }
  // The kept bytes as a record struct (or the struct of the slice).
  template <class R>
  R Get(std::uint64_t n) {
    static_assert(std::is_trivially_copyable_v<R>);
    R r{};  // a struct longer than the slice has zeros past it
    std::memcpy(&r, Record(n).data(), sizeof(R) <= width_ ? sizeof(R) : width_);
    return r;
  }
  // Hints that record n will be asked for soon (a block not yet read is not
  // read ahead for it).
  void Prefetch(std::uint64_t n) const {
    if (n == 0 || n > last_) return;
    const std::uint8_t* block = blocks_[(n - 1) >> block_shift_].get();
    if (block != nullptr) __builtin_prefetch(block + ((n - 1) & block_mask_) * width_);
  }

  // Reads every block not yet read.
  void LoadAll();
  // Blocks read so far (tests and benchmarks look at it).
  std::uint64_t blocks_read() const { return blocks_read_; }

 private:
  void Load(std::uint64_t block);
  RecordFile& file_;
  std::uint64_t last_;
  std::size_t from_;
  std::size_t width_;
  // Records per block: a power of two, 2^block_shift_, of at most 1 MiB.
  int block_shift_ = 0;
  std::uint64_t block_mask_ = 0;
  // Block b holds records b x per_block_ + 1 onward; null until read.
  std::vector<std::unique_ptr<std::uint8_t[]>> blocks_;
  std::vector<std::uint8_t> zeros_;
  std::uint64_t blocks_read_ = 0;
};

}  // namespace compras

#endif  // COMPRAS_COMMON_RECORD_COPY_H_
