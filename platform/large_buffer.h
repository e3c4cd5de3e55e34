// Memory for the large tables of one task (a report run's copies of the
// files, the movements laid out in an index's order): zero bytes until
// written, taken from the system at once and given back whole when the
// buffer goes. Pages come as they are first touched, so a part of the
// buffer never written costs no memory.
//
// A buffer of a megabyte or more starts on a large page and asks the
// system for large pages where it has them: the walks read these tables in
// random order, and large pages spare them most of the address
// translations; a sort that takes a few megabytes afresh pays one fault
// per large page instead of one per small page.
//
// A buffer that its owner fills whole before reading it (a copy read from
// a file) may take, with ForOverwrite, the memory of a buffer of 64 KiB or
// more given back earlier in the process (a large one for a large one, a
// small one for a small one): its bytes are then whatever was there, and
// its pages are already the process's, so a later run of a report is spared
// the system's clearing of fresh pages and their faults. A few such regions
// are kept (at most kKeptBytes); a buffer made with the ordinary constructor
// never takes one and reads as zeros.
//
// LargeArray is the same memory as an array of trivially copyable
// elements.
#ifndef COMPRAS_PLATFORM_LARGE_BUFFER_H_
#define COMPRAS_PLATFORM_LARGE_BUFFER_H_

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

namespace compras {

class LargeBuffer {
 public:
  LargeBuffer() = default;
  // `size` bytes (none for 0). Throws std::bad_alloc when the system has
  // no room for them.
  explicit LargeBuffer(std::size_t size);
  // `size` bytes whose contents are unknown until written. Throws
  // std::bad_alloc when the system has no room for them.
  static LargeBuffer ForOverwrite(std::size_t size);
  // How many bytes of regions given back the process keeps for
  // ForOverwrite at most.
  static constexpr std::size_t kKeptBytes = std::size_t{192} << 20;
  ~LargeBuffer();
  LargeBuffer(LargeBuffer&& other) noexcept { *this = std::move(other); }
  LargeBuffer& operator=(LargeBuffer&& other) noexcept;
  LargeBuffer(const LargeBuffer&) = delete;
  LargeBuffer& operator=(const LargeBuffer&) = delete;

  std::uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  void Release();
  // Takes a kept region with room for `size` bytes; false when none.
  bool TakeKept(std::size_t size);
  std::uint8_t* data_ = nullptr;  // on a large page when it is a megabyte or more
  std::size_t size_ = 0;
  void* region_ = nullptr;  // what the system gave
  std::size_t reserved_ = 0;
};

template <class T>
class LargeArray {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  LargeArray() = default;
  // `count` elements. Throws std::bad_alloc when the system has no room.
  explicit LargeArray(std::size_t count) : bytes_(Bytes(count)), count_(count) {}
  // `count` elements whose contents are unknown until written
  // (LargeBuffer::ForOverwrite): for an array its owner fills whole first.
  static LargeArray ForOverwrite(std::size_t count) {
    LargeArray array;
    array.bytes_ = LargeBuffer::ForOverwrite(Bytes(count));
    array.count_ = count;
    return array;
  }

  T* data() { return reinterpret_cast<T*>(bytes_.data()); }
  const T* data() const { return reinterpret_cast<const T*>(bytes_.data()); }
  std::size_t size() const { return count_; }
  T& operator[](std::size_t i) { return data()[i]; }
  const T& operator[](std::size_t i) const { return data()[i]; }

 private:
  static std::size_t Bytes(std::size_t count) {
    if (count > (std::size_t{1} << 48) / sizeof(T)) throw std::bad_alloc();
    return count * sizeof(T);
  }
  LargeBuffer bytes_;
  std::size_t count_ = 0;
};

}  // namespace compras

#endif  // COMPRAS_PLATFORM_LARGE_BUFFER_H_
