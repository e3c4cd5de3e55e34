#include "common/record_copy.h"

#include <sys/mman.h>

#include <algorithm>
#include <new>

#include "common/work_parts.h"
#include "platform/errors.h"

namespace compras {

namespace {
constexpr std::size_t kBlockBytes = 1 << 20;
constexpr std::size_t kLargePage = 2 << 20;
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
  if (last_ == 0) return;
  // Reserved, not taken: pages come as the blocks are read. Aligned to a
  // large page so that the system can give large ones.
  reserved_ = static_cast<std::size_t>(last_) * width_ + kLargePage;
  void* region = ::mmap(nullptr, reserved_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (region == MAP_FAILED) throw std::bad_alloc();
  auto* base = static_cast<std::uint8_t*>(region);
  data_ = base + (kLargePage - reinterpret_cast<std::uintptr_t>(base) % kLargePage) % kLargePage;
  ::madvise(data_, reserved_ - static_cast<std::size_t>(data_ - base), MADV_HUGEPAGE);
  region_ = base;
}

RecordCopy::~RecordCopy() {
  if (region_ != nullptr) ::munmap(region_, reserved_);
}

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

void RecordCopy::LoadAll() {
  std::vector<std::uint64_t> missing;
  for (std::uint64_t b = 0; b < loaded_.size(); ++b) {
    if (!loaded_[static_cast<std::size_t>(b)]) missing.push_back(b);
  }
  const int parts = WorkParts(missing.size(), 2);
  if (parts == 1) {
    for (std::uint64_t b : missing) Load(b);
    return;
  }
  // The locks of every block tested here, once each; the blocks then read
  // in parts side by side.
  auto first_of = [&](std::uint64_t block) { return (block << block_shift_) + 1; };
  auto count_of = [&](std::uint64_t block) { return std::min(last_, first_of(block) + block_mask_) - first_of(block) + 1; };
  for (std::uint64_t b : missing) file_.TestRecordLocks(first_of(b), count_of(b));
  const std::size_t length = file_.record_length();
  RunInParts(parts, missing.size(), [&](int, std::uint64_t begin, std::uint64_t end) {
    std::vector<std::uint8_t> whole;  // the records of a block, for a slice
    for (std::uint64_t j = begin; j < end; ++j) {
      const std::uint64_t first = first_of(missing[j]);
      const std::size_t count = static_cast<std::size_t>(count_of(missing[j]));
      std::uint8_t* out = data_ + (first - 1) * width_;
      if (width_ == length) {
        file_.ReadTestedRecords(first, std::span<std::uint8_t>(out, count * width_));
        continue;
      }
      whole.resize(count * length);
      file_.ReadTestedRecords(first, whole);
      for (std::size_t k = 0; k < count; ++k) std::memcpy(out + k * width_, whole.data() + k * length + from_, width_);
    }
  });
  for (std::uint64_t b : missing) {
    loaded_[static_cast<std::size_t>(b)] = 1;
    ++blocks_read_;
  }
}

}  // namespace compras
