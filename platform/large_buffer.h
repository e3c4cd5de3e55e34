// Memory for the large tables of one task (a report run's copies of the
// files, the movements laid out in an index's order): zero bytes until
// written, taken from the system at once and given back whole when the
// buffer goes. Pages come as they are first touched, so a part of the
// buffer never written costs no memory.
//
// The buffer starts on a large page and asks the system for large pages
// where it has them: the walks read these tables in random order, and
// large pages spare them most of the address translations.
#ifndef COMPRAS_PLATFORM_LARGE_BUFFER_H_
#define COMPRAS_PLATFORM_LARGE_BUFFER_H_

#include <cstddef>
#include <cstdint>
#include <utility>

namespace compras {

class LargeBuffer {
 public:
  LargeBuffer() = default;
  // `size` bytes (none for 0). Throws std::bad_alloc when the system has
  // no room for them.
  explicit LargeBuffer(std::size_t size);
  ~LargeBuffer();
  LargeBuffer(LargeBuffer&& other) noexcept { *this = std::move(other); }
  LargeBuffer& operator=(LargeBuffer&& other) noexcept;
  LargeBuffer(const LargeBuffer&) = delete;
  LargeBuffer& operator=(const LargeBuffer&) = delete;

  std::uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  void Release();
  std::uint8_t* data_ = nullptr;  // on a large page
  std::size_t size_ = 0;
  void* region_ = nullptr;  // what the system gave
  std::size_t reserved_ = 0;
};

}  // namespace compras

#endif  // COMPRAS_PLATFORM_LARGE_BUFFER_H_
