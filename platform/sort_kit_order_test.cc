#include "platform/sort_kit_order.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <ostream>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace compras {
namespace {

// A set of keys: how many, how wide, how many different byte values they
// are made of (few values make many equal keys), how many leading bytes all
// of them share, whether only the last byte varies, and whether the ids are
// given last key first.
struct KeySetCase {
  const char* label;
  std::size_t width;
  std::size_t count;
  int values;
  std::size_t shared;
  bool last_byte_only = false;
  bool reversed = false;
};

void PrintTo(const KeySetCase& c, std::ostream* os) { *os << c.label; }

std::vector<std::uint8_t> MakeKeys(const KeySetCase& c) {
  std::mt19937 rng(static_cast<unsigned>(c.width * 7919 + c.count));
  // The byte values used, the extremes 0 and 255 among them.
  std::vector<std::uint8_t> alphabet = {0, 255};
  for (int v = 1; static_cast<int>(alphabet.size()) < c.values; ++v) {
    alphabet.push_back(static_cast<std::uint8_t>(v * 37));
  }
  alphabet.resize(static_cast<std::size_t>(c.values));
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::vector<std::uint8_t> keys(c.count * c.width, 'K');
  for (std::size_t k = 0; k < c.count; ++k) {
    for (std::size_t b = c.shared; b < c.width; ++b) {
      if (!c.last_byte_only || b + 1 == c.width) keys[k * c.width + b] = alphabet[pick(rng)];
    }
  }
  return keys;
}

class StableKeyOrderTest : public ::testing::TestWithParam<KeySetCase> {};

TEST_P(StableKeyOrderTest, GivesTheStableOrderOfTheKeysBytes) {
  const KeySetCase& c = GetParam();
  const std::vector<std::uint8_t> keys = MakeKeys(c);
  std::vector<std::uint32_t> ids(c.count);
  std::iota(ids.begin(), ids.end(), 0u);
  if (c.reversed) std::reverse(ids.begin(), ids.end());
  std::vector<std::uint32_t> expected = ids;
  std::stable_sort(expected.begin(), expected.end(), [&](std::uint32_t a, std::uint32_t b) {
    return std::memcmp(&keys[a * c.width], &keys[b * c.width], c.width) < 0;
  });
  EXPECT_EQ(StableKeyOrder(StoredKeys(keys, c.width), ids), expected);
}

INSTANTIATE_TEST_SUITE_P(
    KeySets, StableKeyOrderTest,
    ::testing::Values(KeySetCase{"NoKeys", 45, 0, 2, 0}, KeySetCase{"OneKey", 45, 1, 2, 0},
                      // Around the size below which a group is finished by insertion.
                      KeySetCase{"TwentyFourKeys", 9, 24, 3, 0}, KeySetCase{"TwentyFiveKeys", 9, 25, 3, 0},
                      KeySetCase{"OneByteManyEqual", 1, 5000, 4, 0},
                      KeySetCase{"TwoBytes", 2, 20000, 256, 0},
                      KeySetCase{"SevenBytes", 7, 3000, 5, 0},
                      // A key of exactly one block, and one a byte past it.
                      KeySetCase{"EightBytes", 8, 3000, 3, 0}, KeySetCase{"NineBytes", 9, 3000, 3, 0},
                      KeySetCase{"ThirteenBytes", 13, 20000, 10, 0},
                      // The widest key carried whole by a slot, and one past it.
                      KeySetCase{"SixteenBytes", 16, 5000, 3, 4}, KeySetCase{"SeventeenBytes", 17, 5000, 3, 4},
                      // Every key the same: the order is the keys' own.
                      KeySetCase{"AllEqual", 45, 3000, 1, 0},
                      // The keys differ only past a long shared start, or in
                      // their last byte.
                      KeySetCase{"SharedStart", 45, 3000, 3, 37},
                      KeySetCase{"LastByteOnly", 45, 3000, 6, 0, true},
                      KeySetCase{"WideKeys", 300, 1000, 2, 150},
                      KeySetCase{"ManyWideKeys", 45, 70000, 6, 0},
                      // Equal keys keep the order of the ids as given.
                      KeySetCase{"IdsGivenLastFirst", 10, 5000, 2, 6, false, true}),
    [](const ::testing::TestParamInfo<KeySetCase>& info) { return info.param.label; });

}  // namespace
}  // namespace compras
