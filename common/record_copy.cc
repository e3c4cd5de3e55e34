#include "common/record_copy.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

#include "common/work_parts.h"
#include "platform/errors.h"

namespace compras {

namespace {

constexpr std::size_t kBlockBytes = 1 << 20;

// The whole records a slice is taken from are read a piece of about this
// much at a time, into a scratch that stays in the processor's cache while
// its slices are copied out.
constexpr std::size_t kPieceBytes = std::size_t{256} << 10;
constexpr std::size_t kPageBytes = 4096;

// The calling thread's scratch for `bytes` bytes read from file offset
// `offset`: it lies at the place the offset has within a page (a read into
// memory that does not start where the file's page does is copied far
// more slowly by the system). The scratch is the thread's own and serves
// its every read after (the threads of the parts are kept), so reading a
// slice takes no fresh memory.
std::uint8_t* ScratchFor(std::size_t bytes, std::uint64_t offset) {
  thread_local LargeBuffer scratch;
  const std::size_t need = bytes + kPageBytes;
  if (scratch.size() < need) scratch = LargeBuffer::ForOverwrite(std::max(need, kPieceBytes + kPageBytes));
  return scratch.data() + offset % kPageBytes;
}

// Reads records first..last of `file` whole, a piece at a time, and hands
// each piece to `take(first_of_piece, bytes)`; the bytes hold until the
// next piece.
// REQUIRES: the locks of the records tested (TestRecordLocks).
template <class Take>
void ReadWholeInPieces(const RecordFile& file, std::uint64_t first, std::uint64_t last, Take&& take) {
  const std::size_t length = file.record_length();
  const std::uint64_t per_piece = std::max<std::uint64_t>(1, kPieceBytes / length);
  for (std::uint64_t n = first; n <= last; n += per_piece) {
    const std::size_t bytes = static_cast<std::size_t>(std::min(per_piece, last - n + 1)) * length;
    std::uint8_t* const at = ScratchFor(bytes, (n - 1) * length);
    file.ReadTestedRecords(n, std::span<std::uint8_t>(at, bytes));
    take(n, std::span<const std::uint8_t>(at, bytes));
  }
}

}  // namespace

RecordCopy::RecordCopy(RecordFile& file, std::uint64_t last) : RecordCopy(file, last, 0, file.record_length()) {}

RecordCopy::RecordCopy(RecordFile& file, std::uint64_t last, std::size_t from, std::size_t width)
    : file_(file), last_(last), from_(from), width_(width) {
  if (width_ == 0 || from_ + width_ > file.record_length()) {
    throw SystemError(kErrIllegalFunctionCall, 0, "Parte de registro fuera del registro");
  }
  while ((std::size_t{2} << block_shift_) * file.record_length() <= kBlockBytes) ++block_shift_;
  block_mask_ = (std::uint64_t{1} << block_shift_) - 1;
  loaded_.assign(static_cast<std::size_t>((last_ + block_mask_) >> block_shift_), 0);
  zeros_.assign(width_, 0);
  // Every byte read from the copy has been written by a block read first.
  buffer_ = LargeBuffer::ForOverwrite(static_cast<std::size_t>(last_) * width_);
  data_ = buffer_.data();
}

RecordCopy::~RecordCopy() = default;

void RecordCopy::Load(std::uint64_t block) {
  const std::uint64_t first = (block << block_shift_) + 1;
  const std::uint64_t end = std::min(last_, first + block_mask_);
  std::uint8_t* out = data_ + (first - 1) * width_;
  if (width_ == file_.record_length()) {
    // Whole records: read straight into the copy.
    file_.ReadRecords(first, std::span<std::uint8_t>(out, static_cast<std::size_t>(end - first + 1) * width_));
  } else {
    file_.TestRecordLocks(first, end - first + 1);
    ReadSlices(first, end, out);
  }
  loaded_[static_cast<std::size_t>(block)] = 1;
  ++blocks_read_;
}

void RecordCopy::ReadSlices(std::uint64_t first, std::uint64_t last, std::uint8_t* out) const {
  const std::size_t length = file_.record_length();
  ReadWholeInPieces(file_, first, last, [&](std::uint64_t, std::span<const std::uint8_t> records) {
    for (std::size_t at = from_; at < records.size(); at += length) {
      std::memcpy(out, records.data() + at, width_);
      out += width_;
    }
  });
}

void RecordCopy::LoadAll() { LoadAll({this}); }

void RecordCopy::LoadAll(std::initializer_list<RecordCopy*> copies) {
  std::vector<Wanted> all;
  for (RecordCopy* copy : copies) all.push_back(Wanted{copy, nullptr});
  Load(all);
}

void RecordCopy::LoadAll(const BlockRead& read) {
  const Wanted all[] = {Wanted{this, nullptr, &read}};
  Load(all);
}

void RecordCopy::Load(std::span<const Wanted> wanted) {
  // A block, or the listed records of a block (first to first + count - 1
  // hold them all).
  struct Missing {
    RecordCopy* copy;
    std::uint64_t first;
    std::size_t count;
    const BlockRead* read;
    std::span<const std::uint64_t> alone = {};
  };
  std::vector<Missing> missing;
  std::deque<std::vector<std::uint64_t>> unread_lists;  // of the lists with records read alone before
  for (const Wanted& w : wanted) {
    RecordCopy* const copy = w.copy;
    if (!w.records.empty()) {
      // The records not read yet, a block's one after the other.
      std::span<const std::uint64_t> records = w.records;
      if (!copy->read_alone_.empty()) {
        std::vector<std::uint64_t>& unread = unread_lists.emplace_back();
        for (const std::uint64_t n : records) {
          if (n == 0 || n > copy->last_ || copy->read_alone_[n - 1] == 0) unread.push_back(n);
        }
        records = unread;
      }
      for (std::size_t k = 0; k < records.size();) {
        const std::uint64_t n = records[k];
        if (n == 0 || n > copy->last_) {
          ++k;
          continue;
        }
        const std::uint64_t block = copy->BlockOf(n);
        std::size_t end = k + 1;
        while (end < records.size() && records[end] <= copy->last_ && copy->BlockOf(records[end]) == block) ++end;
        if (!copy->loaded_[static_cast<std::size_t>(block)]) {
          missing.push_back(Missing{copy, n, static_cast<std::size_t>(records[end - 1] - n + 1), nullptr,
                                    records.subspan(k, end - k)});
        }
        k = end;
      }
      continue;
    }
    for (std::uint64_t b = 0; b < copy->loaded_.size(); ++b) {
      if (copy->loaded_[static_cast<std::size_t>(b)]) continue;
      if (w.blocks != nullptr && (b >= w.blocks->size() || (*w.blocks)[static_cast<std::size_t>(b)] == 0)) continue;
      const std::uint64_t first = (b << copy->block_shift_) + 1;
      const std::uint64_t last = std::min(copy->last_, first + copy->block_mask_);
      missing.push_back(Missing{copy, first, static_cast<std::size_t>(last - first + 1), w.read});
    }
  }
  auto mark_loaded = [](const Missing& m) {
    if (!m.alone.empty()) {
      RecordCopy& copy = *m.copy;
      if (copy.read_alone_.empty()) copy.read_alone_.assign(static_cast<std::size_t>(copy.last_), 0);
      for (const std::uint64_t n : m.alone) {
        if (copy.read_alone_[n - 1] == 0) ++copy.records_read_alone_;
        copy.read_alone_[n - 1] = 1;
      }
      return;
    }
    m.copy->loaded_[static_cast<std::size_t>((m.first - 1) >> m.copy->block_shift_)] = 1;
    ++m.copy->blocks_read_;
  };
  // The listed records of a block, after their lock test: records close
  // together in one read from the first one's slice to the last one's (a
  // read costs about what copying a few records does), the others alone.
  auto read_alone = [](const Missing& m) {
    RecordCopy& copy = *m.copy;
    const std::size_t length = copy.file_.record_length();
    constexpr std::size_t kCloseBytes = 16 << 10;  // at most this much read between two slices
    const std::uint64_t close = std::max<std::uint64_t>(1, kCloseBytes / length);
    for (std::size_t k = 0; k < m.alone.size();) {
      std::size_t end = k + 1;
      while (end < m.alone.size() && m.alone[end] - m.alone[end - 1] <= close) ++end;
      const std::uint64_t first = m.alone[k];
      if (end == k + 1) {
        copy.file_.ReadTestedPart(first, copy.from_,
                                  std::span<std::uint8_t>(copy.data_ + (first - 1) * copy.width_, copy.width_));
      } else {
        // The records from the first to the last, whole, a piece at a time.
        std::size_t j = k;
        ReadWholeInPieces(copy.file_, first, m.alone[end - 1],
                          [&](std::uint64_t piece_first, std::span<const std::uint8_t> records) {
                            const std::uint64_t piece_end = piece_first + records.size() / length;
                            for (; j < end && m.alone[j] < piece_end; ++j) {
                              const std::uint64_t n = m.alone[j];
                              std::memcpy(copy.data_ + (n - 1) * copy.width_,
                                          records.data() + static_cast<std::size_t>(n - piece_first) * length +
                                              copy.from_,
                                          copy.width_);
                            }
                          });
      }
      k = end;
    }
  };
  // The block just read, looked at where it was read.
  auto look = [&](const Missing& m) {
    if (m.read == nullptr) return;
    (*m.read)(m.first, std::span<const std::uint8_t>(m.copy->data_ + (m.first - 1) * m.copy->width_,
                                                     m.count * m.copy->width_));
  };
  const int readers = WorkParts(missing.size(), 2) - 1;
  if (readers == 0) {
    for (const Missing& m : missing) {
      if (!m.alone.empty()) {
        m.copy->file_.TestRecordLocks(m.first, m.count);
        read_alone(m);
        mark_loaded(m);
        continue;
      }
      m.copy->Load((m.first - 1) >> m.copy->block_shift_);
      look(m);
    }
    return;
  }
  // The program tests the locks of one block at a time, in order, and the
  // block is read at once, by a reader waiting for it or by the program:
  // each block is read after its own test. The readers (parts of the pass,
  // RunInParts) read side by side.
  struct Pipe {
    std::mutex mu;
    std::condition_variable block_given;
    int waiting = 0;
    std::deque<std::size_t> given;
    bool closed = false;
    bool failed = false;                       // a read failed: no block is given after it
    std::vector<std::exception_ptr> failures;  // per block
    std::vector<std::uint8_t> read;            // per block
  } pipe;
  pipe.failures.resize(missing.size());
  pipe.read.assign(missing.size(), 0);
  auto read_block = [&](const Missing& m) {
    if (!m.alone.empty()) {
      read_alone(m);
      return;
    }
    RecordCopy& copy = *m.copy;
    std::uint8_t* out = copy.data_ + (m.first - 1) * copy.width_;
    if (copy.width_ == copy.file_.record_length()) {
      copy.file_.ReadTestedRecords(m.first, std::span<std::uint8_t>(out, m.count * copy.width_));
      return;
    }
    copy.ReadSlices(m.first, m.first + m.count - 1, out);
  };
  auto reader = [&] {
    for (;;) {
      std::size_t j;
      {
        std::unique_lock<std::mutex> lock(pipe.mu);
        ++pipe.waiting;
        pipe.block_given.wait(lock, [&] { return !pipe.given.empty() || pipe.closed; });
        if (pipe.given.empty()) return;
        j = pipe.given.front();
        pipe.given.pop_front();
      }
      try {
        read_block(missing[j]);
        pipe.read[j] = 1;
        look(missing[j]);
      } catch (...) {
        pipe.failures[j] = std::current_exception();
        std::lock_guard<std::mutex> lock(pipe.mu);
        pipe.failed = true;
      }
    }
  };
  // The program's part tests the blocks in order; a block whose test finds
  // a reader waiting is given to it, any other the program reads itself,
  // so the reading goes on however many readers the machine gives.
  std::exception_ptr failure;
  auto test_and_give = [&] {
    try {
      for (std::size_t j = 0; j < missing.size(); ++j) {
        bool to_reader;
        {
          std::lock_guard<std::mutex> lock(pipe.mu);
          if (pipe.failed) break;
          to_reader = pipe.waiting > 0;
          if (to_reader) --pipe.waiting;
        }
        const Missing& m = missing[j];
        m.copy->file_.TestRecordLocks(m.first, m.count);
        if (!to_reader) {
          try {
            read_block(m);
            pipe.read[j] = 1;
            look(m);
          } catch (...) {
            pipe.failures[j] = std::current_exception();
            break;
          }
          continue;
        }
        {
          std::lock_guard<std::mutex> lock(pipe.mu);
          pipe.given.push_back(j);
        }
        pipe.block_given.notify_one();
      }
    } catch (...) {
      failure = std::current_exception();
    }
    {
      std::lock_guard<std::mutex> lock(pipe.mu);
      pipe.closed = true;
    }
    pipe.block_given.notify_all();
  };
  RunInParts(readers + 1, static_cast<std::uint64_t>(readers) + 1, [&](int part, std::uint64_t, std::uint64_t) {
    if (part == 0) {
      test_and_give();
    } else {
      reader();
    }
  });
  for (std::size_t j = 0; j < missing.size(); ++j) {
    if (pipe.read[j]) mark_loaded(missing[j]);
  }
  // A failure of a read comes before the failures of the tests of the
  // blocks after it, as it would reading one block after the other.
  for (std::size_t j = 0; j < missing.size(); ++j) {
    if (pipe.failures[j]) std::rethrow_exception(pipe.failures[j]);
  }
  if (failure) std::rethrow_exception(failure);
}

}  // namespace compras
