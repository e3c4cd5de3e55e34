// The sort kit's working memory: an array of `count` trivially copyable
// elements, not cleared, freed with the object. Throws std::bad_alloc when
// the memory cannot be had.
//
// How it goes fast: the kit holds the whole file, its keys and its order at
// once, a few megabytes taken afresh by every sort. Taken in pages of 4 KiB
// that costs one page fault per page, more than the sort itself; an array of
// a megabyte or more is therefore asked for in large pages (2 MiB, where the
// system gives them), which costs one fault per large page.
#ifndef COMPRAS_PLATFORM_SORT_KIT_MEMORY_H_
#define COMPRAS_PLATFORM_SORT_KIT_MEMORY_H_

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

namespace compras {

template <class T>
class SortBuffer {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  SortBuffer() = default;
  explicit SortBuffer(std::size_t count) : count_(count) {
    if (count == 0) return;
    if (count > (std::size_t{1} << 48) / sizeof(T)) throw std::bad_alloc();
    const std::size_t bytes = count * sizeof(T);
    const bool large = bytes >= kLargeFrom;
    // A large array takes whole large pages, from a boundary of one: the
    // system gives a large page only where all of it is asked for.
    const std::size_t pages = large ? (bytes + kLargePage - 1) / kLargePage * kLargePage : bytes;
    mapped_ = pages + (large ? kLargePage : 0);
    void* region = ::mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (region == MAP_FAILED) throw std::bad_alloc();
    region_ = static_cast<std::uint8_t*>(region);
    std::uint8_t* start = region_;
    if (large) {
      start += (kLargePage - reinterpret_cast<std::uintptr_t>(region_) % kLargePage) % kLargePage;
      ::madvise(start, pages, MADV_HUGEPAGE);
    }
    data_ = reinterpret_cast<T*>(start);
  }
  ~SortBuffer() { Free(); }
  SortBuffer(SortBuffer&& other) noexcept { *this = static_cast<SortBuffer&&>(other); }
  SortBuffer& operator=(SortBuffer&& other) noexcept {
    if (this != &other) {
      Free();
      region_ = other.region_;
      mapped_ = other.mapped_;
      data_ = other.data_;
      count_ = other.count_;
      other.region_ = nullptr;
      other.data_ = nullptr;
      other.count_ = 0;
    }
    return *this;
  }
  SortBuffer(const SortBuffer&) = delete;
  SortBuffer& operator=(const SortBuffer&) = delete;

  T* data() { return data_; }
  const T* data() const { return data_; }
  std::size_t size() const { return count_; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }

 private:
  static constexpr std::size_t kLargePage = std::size_t{2} << 20;
  static constexpr std::size_t kLargeFrom = std::size_t{1} << 20;

  void Free() {
    if (region_ != nullptr) ::munmap(region_, mapped_);
    region_ = nullptr;
  }

  std::uint8_t* region_ = nullptr;
  std::size_t mapped_ = 0;
  T* data_ = nullptr;
  std::size_t count_ = 0;
};

}  // namespace compras

#endif  // COMPRAS_PLATFORM_SORT_KIT_MEMORY_H_
