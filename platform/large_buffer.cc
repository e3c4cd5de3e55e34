#include "platform/large_buffer.h"

#include <sys/mman.h>

#include <new>

namespace compras {

namespace {
constexpr std::size_t kLargePage = std::size_t{2} << 20;
// Below this a buffer takes ordinary pages: a large page would be cleared
// whole at its first touch, more work than a small table is worth.
constexpr std::size_t kLargeFrom = std::size_t{1} << 20;
}  // namespace

LargeBuffer::LargeBuffer(std::size_t size) : size_(size) {
  if (size == 0) return;
  const bool large = size >= kLargeFrom;
  // Reserved, not taken: the system gives pages as they are touched. One
  // large page more, so that the data can start on one.
  if (size > (std::size_t{1} << 48)) throw std::bad_alloc();
  reserved_ = size + (large ? kLargePage : 0);
  void* region = ::mmap(nullptr, reserved_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (region == MAP_FAILED) throw std::bad_alloc();
  region_ = region;
  auto* base = static_cast<std::uint8_t*>(region);
  if (!large) {
    data_ = base;
    return;
  }
  data_ = base + (kLargePage - reinterpret_cast<std::uintptr_t>(base) % kLargePage) % kLargePage;
  ::madvise(data_, reserved_ - static_cast<std::size_t>(data_ - base), MADV_HUGEPAGE);
}

LargeBuffer::~LargeBuffer() { Release(); }

LargeBuffer& LargeBuffer::operator=(LargeBuffer&& other) noexcept {
  if (this != &other) {
    Release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    region_ = std::exchange(other.region_, nullptr);
    reserved_ = std::exchange(other.reserved_, 0);
  }
  return *this;
}

void LargeBuffer::Release() {
  if (region_ != nullptr) ::munmap(region_, reserved_);
  region_ = nullptr;
  data_ = nullptr;
  size_ = reserved_ = 0;
}

}  // namespace compras
