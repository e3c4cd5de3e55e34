#include "common/record_copy.h"

#include <algorithm>

#include "platform/errors.h"

namespace compras {

namespace {
constexpr std::size_t kBlockBytes = 1 << 20;
}

RecordCopy::RecordCopy(RecordFile& file, std::uint64_t last) : RecordCopy(file, last, 0, file.record_length()) {}

RecordCopy::RecordCopy(RecordFile& file, std::uint64_t last, std::size_t from, std::size_t width)
    : file_(file), last_(last), from_(from), width_(width) {
  if (width_ == 0 || from_ + width_ > file.record_length()) {
    throw SystemError(kErrIllegalFunctionCall, 0, "Parte de registro fuera del registro");
  }
  while ((std::size_t{2} << block_shift_) * file.record_length() <= kBlockBytes) ++block_shift_;
  block_mask_ = (std::uint64_t{1} << block_shift_) - 1;
  blocks_.resize(static_cast<std::size_t>((last_ + block_mask_) >> block_shift_));
  zeros_.assign(width_, 0);
}

void RecordCopy::Load(std::uint64_t block) {
  const std::uint64_t first = (block << block_shift_) + 1;
  const std::uint64_t end = std::min(last_, first + block_mask_);
  RecordFile::Scan scan(file_, first, end);
  auto data = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>((end - first + 1) * width_));
  std::uint8_t* out = data.get();
  for (auto bytes = scan.Next(); !bytes.empty(); bytes = scan.Next()) {
    std::memcpy(out, bytes.data() + from_, width_);
    out += width_;
  }
  blocks_[static_cast<std::size_t>(block)] = std::move(data);
  ++blocks_read_;
}

void RecordCopy::LoadAll() {
  for (std::uint64_t b = 0; b < blocks_.size(); ++b) {
    if (!blocks_[static_cast<std::size_t>(b)]) Load(b);
  }
}

}  // namespace compras
