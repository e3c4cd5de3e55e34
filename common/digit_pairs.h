// The decimal digits of 0 to 99 in pairs, "00" to "99": the number
// formatters write two digits at a time from them.
#ifndef COMPRAS_COMMON_DIGIT_PAIRS_H_
#define COMPRAS_COMMON_DIGIT_PAIRS_H_

#include <array>
#include <cstddef>

namespace compras {

inline constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
    pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

}  // namespace compras

#endif  // COMPRAS_COMMON_DIGIT_PAIRS_H_
