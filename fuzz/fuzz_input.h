// Reading a fuzzer's bytes as the values a target needs: numbers, texts and
// doubles taken one after the other from the front, zeros once the bytes run
// out, so every input of any length is a complete case.
#ifndef COMPRAS_FUZZ_FUZZ_INPUT_H_
#define COMPRAS_FUZZ_FUZZ_INPUT_H_

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace compras::fuzz {

// A property of the target that does not hold: the input is a fault found.
inline void Check(bool holds) {
  if (!holds) std::abort();
}

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  std::uint16_t Word() { return static_cast<std::uint16_t>(Byte() | (Byte() << 8)); }
  // Any double, infinities, NaNs and subnormals included.
  double AnyDouble() {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= std::uint64_t{Byte()} << (8 * i);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
  }
  // A text of at most `max` bytes, its length given by the next byte.
  std::string Text(std::size_t max) {
    std::size_t n = Byte();
    if (n > max) n = n % (max + 1);
    std::string out;
    while (out.size() < n && pos_ < size_) out.push_back(static_cast<char>(data_[pos_++]));
    return out;
  }
  // Everything not yet read.
  std::string_view Rest() {
    std::string_view rest(reinterpret_cast<const char*>(data_ + pos_), size_ - pos_);
    pos_ = size_;
    return rest;
  }
  bool empty() const { return pos_ >= size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

}  // namespace compras::fuzz

#endif  // COMPRAS_FUZZ_FUZZ_INPUT_H_
