#include "common/record_copy.h"

#include <algorithm>

#include "common/work_parts.h"
#include "platform/errors.h"

namespace compras {

namespace {
constexpr std::size_t kBlockBytes = 1 << 20;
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
  buffer_ = LargeBuffer(static_cast<std::size_t>(last_) * width_);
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
    RecordFile::Scan scan(file_, first, end);
    for (auto bytes = scan.Next(); !bytes.empty(); bytes = scan.Next()) {
      std::memcpy(out, bytes.data() + from_, width_);
      out += width_;
    }
  }
  loaded_[static_cast<std::size_t>(block)] = 1;
  ++blocks_read_;
}

void RecordCopy::LoadAll() { LoadAll({this}); }

void RecordCopy::LoadAll(std::initializer_list<RecordCopy*> copies) {
  std::vector<Wanted> all;
  for (RecordCopy* copy : copies) all.push_back(Wanted{copy, nullptr});
  Load(all);
}

void RecordCopy::Load(std::span<const Wanted> wanted) {
  struct Missing {
    RecordCopy* copy;
    std::uint64_t first;
    std::size_t count;
  };
  std::vector<Missing> missing;
  for (const Wanted& w : wanted) {
    RecordCopy* const copy = w.copy;
    for (std::uint64_t b = 0; b < copy->loaded_.size(); ++b) {
      if (copy->loaded_[static_cast<std::size_t>(b)]) continue;
      if (w.blocks != nullptr && (b >= w.blocks->size() || (*w.blocks)[static_cast<std::size_t>(b)] == 0)) continue;
      const std::uint64_t first = (b << copy->block_shift_) + 1;
      const std::uint64_t last = std::min(copy->last_, first + copy->block_mask_);
      missing.push_back(Missing{copy, first, static_cast<std::size_t>(last - first + 1)});
    }
  }
  auto mark_loaded = [](const Missing& m) {
    m.copy->loaded_[static_cast<std::size_t>((m.first - 1) >> m.copy->block_shift_)] = 1;
    ++m.copy->blocks_read_;
  };
  const int parts = WorkParts(missing.size(), 2);
  if (parts == 1) {
    for (const Missing& m : missing) m.copy->Load((m.first - 1) >> m.copy->block_shift_);
    return;
  }
  // The locks of every block tested here, once each; the blocks then read
  // in parts side by side.
  for (const Missing& m : missing) m.copy->file_.TestRecordLocks(m.first, m.count);
  RunInParts(parts, missing.size(), [&](int, std::uint64_t begin, std::uint64_t end) {
    std::vector<std::uint8_t> whole;  // the records of a block, for a slice
    for (std::uint64_t j = begin; j < end; ++j) {
      const Missing& m = missing[static_cast<std::size_t>(j)];
      RecordCopy& copy = *m.copy;
      const std::size_t length = copy.file_.record_length();
      std::uint8_t* out = copy.data_ + (m.first - 1) * copy.width_;
      if (copy.width_ == length) {
        copy.file_.ReadTestedRecords(m.first, std::span<std::uint8_t>(out, m.count * copy.width_));
        continue;
      }
      whole.resize(m.count * length);
      copy.file_.ReadTestedRecords(m.first, whole);
      for (std::size_t k = 0; k < m.count; ++k) {
        std::memcpy(out + k * copy.width_, whole.data() + k * length + copy.from_, copy.width_);
      }
    }
  });
  for (const Missing& m : missing) mark_loaded(m);
}

}  // namespace compras
