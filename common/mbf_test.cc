#include "common/mbf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "platform/errors.h"

namespace compras {
namespace {

template <std::size_t N>
std::string Hex(const std::array<std::uint8_t, N>& bytes) {
  std::string out;
  char cell[4];
  for (std::size_t i = 0; i < N; ++i) {
    std::snprintf(cell, sizeof cell, i == 0 ? "%02x" : " %02x", bytes[i]);
    out += cell;
  }
  return out;
}

const double kTwo127 = std::ldexp(1.0, 127);
const double kTwoMinus128 = std::ldexp(1.0, -128);

// The values of the system's own examples, in file order.
struct ByteExample {
  double value;
  const char* single_bytes;  // null where no single is given
  const char* double_bytes;
};

TEST(MbfTest, ExamplesHaveTheStoredBytes) {
  const ByteExample examples[] = {
      {1.0, "00 00 00 81", "00 00 00 00 00 00 00 81"},
      {-1.0, "00 00 80 81", "00 00 00 00 00 00 80 81"},
      {100.0, "00 00 48 87", "00 00 00 00 00 00 48 87"},
      {0.5, "00 00 00 80", "00 00 00 00 00 00 00 80"},
      {-999.0, "00 c0 f9 8a", "00 00 00 00 00 c0 f9 8a"},
      {0.0, "00 00 00 00", "00 00 00 00 00 00 00 00"},
  };
  for (const auto& e : examples) {
    SCOPED_TRACE(e.value);
    EXPECT_EQ(Hex(EncodeMbfSingle(e.value)), e.single_bytes);
    EXPECT_EQ(Hex(EncodeMbfDouble(e.value)), e.double_bytes);
    EXPECT_EQ(DecodeMbfSingle(EncodeMbfSingle(e.value)), e.value);
    EXPECT_EQ(DecodeMbfDouble(EncodeMbfDouble(e.value)), e.value);
  }
}

TEST(MbfTest, NegativeZeroIsStoredAsAllZeroBytes) {
  EXPECT_EQ(Hex(EncodeMbfDouble(-0.0)), "00 00 00 00 00 00 00 00");
  EXPECT_EQ(Hex(EncodeMbfSingle(-0.0)), "00 00 00 00");
  EXPECT_FALSE(std::signbit(DecodeMbfDouble(EncodeMbfDouble(-0.0))));
}

TEST(MbfTest, ExponentZeroReadsAsZeroWhateverTheOtherBytes) {
  EXPECT_EQ(DecodeMbfDouble({0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc, 0xde, 0x00}), 0.0);
  EXPECT_EQ(DecodeMbfDouble({0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x00}), 0.0);
  EXPECT_EQ(DecodeMbfSingle({0xff, 0xff, 0xff, 0x00}), 0.0);
  EXPECT_EQ(DecodeMbfSingle({0x00, 0x00, 0x80, 0x00}), 0.0);
  EXPECT_FALSE(std::signbit(DecodeMbfSingle({0x00, 0x00, 0x80, 0x00})));
}

TEST(MbfTest, EveryDoubleInRangeSurvivesMbfDoubleExactly) {
  const double values[] = {
      0.1,
      -0.1,
      1.0 / 3.0,
      M_PI,
      123456789.123456789,
      -98765.4321,
      1.0 + std::ldexp(1.0, -52),          // 53 significant bits
      std::ldexp(1.0, 53) - 1.0,           // 53 one bits
      -(std::ldexp(1.0, 53) - 1.0) / 1048576.0,
      std::nextafter(kTwo127, 0.0),        // the largest storable
      -std::nextafter(kTwo127, 0.0),
      1e38,
      kTwoMinus128,                        // the smallest storable
      -kTwoMinus128,
      std::nextafter(kTwoMinus128, 1.0),
      1e-38,
      0.01,
      999999999999.99,
  };
  for (double v : values) {
    SCOPED_TRACE(v);
    EXPECT_EQ(DecodeMbfDouble(EncodeMbfDouble(v)), v);
  }
}

TEST(MbfTest, MbfDoubleKeepsTheFractionBitsShiftedByThree) {
  // 1 + 2^-52: the last IEEE fraction bit is bit 3 of the MBF fraction.
  EXPECT_EQ(Hex(EncodeMbfDouble(1.0 + std::ldexp(1.0, -52))), "08 00 00 00 00 00 00 81");
  EXPECT_EQ(Hex(EncodeMbfDouble(kTwoMinus128)), "00 00 00 00 00 00 00 01");
  EXPECT_EQ(Hex(EncodeMbfDouble(std::nextafter(kTwo127, 0.0))), "f8 ff ff ff ff ff 7f ff");
}

TEST(MbfTest, EverySingleInRangeSurvivesMbfSingleExactly) {
  const float values[] = {
      1.5f, -0.1f, 3.14159265f, 16777215.0f, -16777215.0f, 1e-30f, 1e38f,
      std::numeric_limits<float>::min(),             // 2^-126
      std::ldexp(1.0f, -127),                        // below the IEEE normals, inside MBF
      std::ldexp(1.0f, -128),
  };
  for (float v : values) {
    SCOPED_TRACE(v);
    EXPECT_EQ(DecodeMbfSingle(EncodeMbfSingle(v)), static_cast<double>(v));
  }
}

// Record numbers written into the work files take the short way.
TEST(MbfTest, WholeNumbersAsSingleHaveTheBytesOfTheGeneralEncoding) {
  std::vector<std::uint32_t> numbers = {0, 1, 2, 3, 7, 8, 255, 256, 65535, 65536, 1000000, (1u << 24) - 1};
  for (std::uint32_t n = 1; n < (1u << 24); n = n * 3 + 1) numbers.push_back(n);
  for (int bit = 0; bit < 24; ++bit) {
    numbers.push_back(1u << bit);
    numbers.push_back((1u << bit) + 1);
    numbers.push_back((2u << bit) - 1);
  }
  for (std::uint32_t n : numbers) {
    EXPECT_EQ(EncodeMbfSingleWhole(n), EncodeMbfSingle(static_cast<double>(n))) << n;
  }
}

TEST(MbfTest, ADoubleStoredAsSingleIsRoundedToNearestTiesToEven) {
  struct Case {
    double value;
    double stored;
  };
  const double u = std::ldexp(1.0, -23);  // one unit of the single fraction at 1
  const Case cases[] = {
      {1.0 + u / 2, 1.0},                                   // tie, 1 is even
      {1.0 + 3 * u / 2, 1.0 + 2 * u},                       // tie, rounds up to even
      {1.0 + u / 2 + std::ldexp(1.0, -50), 1.0 + u},        // just above the tie
      {1.0 + u / 2 - std::ldexp(1.0, -50), 1.0},            // just below the tie
      {-(1.0 + 3 * u / 2), -(1.0 + 2 * u)},                 // the same for negatives
      {0.1, static_cast<double>(0.1f)},
      {2.0 - u / 4, 2.0},                                   // carries into the exponent
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(DecodeMbfSingle(EncodeMbfSingle(c.value)), c.stored);
  }
  EXPECT_EQ(Hex(EncodeMbfSingle(2.0 - u / 4)), "00 00 00 82");
}

TEST(MbfTest, SingleRoundingAgreesWithTheMachinesFloatConversion) {
  // Doubles spread over the range where IEEE singles are normal; the
  // machine's own conversion rounds to nearest, ties to even.
  std::uint64_t state = 0x9E3779B97F4A7C15u;
  for (int i = 0; i < 20000; ++i) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    const double mantissa = 1.0 + static_cast<double>(state >> 11) * std::ldexp(1.0, -53);
    const int exponent = static_cast<int>((state >> 3) % 250) - 125;
    const double value = ((state & 1) ? -1.0 : 1.0) * std::ldexp(mantissa, exponent);
    ASSERT_EQ(DecodeMbfSingle(EncodeMbfSingle(value)), static_cast<double>(static_cast<float>(value))) << value;
  }
}

TEST(MbfTest, MbfDoubleIsReadRoundedToNearestTiesToEven) {
  // Value 1 + f / 2^55 with f in the low byte: the low three bits are lost.
  struct Case {
    std::uint8_t low;
    double read;
  };
  const double u = std::ldexp(1.0, -52);
  const Case cases[] = {
      {0x03, 1.0},          // below half
      {0x04, 1.0},          // tie, 1 is even
      {0x05, 1.0 + u},      // above half
      {0x0c, 1.0 + 2 * u},  // tie, rounds up to even
      {0x14, 1.0 + 2 * u},  // tie, rounds down to even
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.low));
    EXPECT_EQ(DecodeMbfDouble({c.low, 0, 0, 0, 0, 0, 0x00, 0x81}), c.read);
    EXPECT_EQ(DecodeMbfDouble({c.low, 0, 0, 0, 0, 0, 0x80, 0x81}), -c.read);
  }
  // All 55 fraction bits set round up into the next power of two, even at
  // the top of the range.
  EXPECT_EQ(DecodeMbfDouble({0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f, 0x81}), 2.0);
  EXPECT_EQ(DecodeMbfDouble({0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f, 0xff}), kTwo127);
}

TEST(MbfTest, ValuesBelowTheRangeAreStoredAsZero) {
  const double values[] = {
      std::ldexp(1.0, -129), -std::ldexp(1.0, -129), std::nextafter(kTwoMinus128, 0.0), 1e-300,
      std::numeric_limits<double>::denorm_min(),
  };
  for (double v : values) {
    SCOPED_TRACE(v);
    EXPECT_EQ(Hex(EncodeMbfDouble(v)), "00 00 00 00 00 00 00 00");
  }
  EXPECT_EQ(Hex(EncodeMbfSingle(std::ldexp(1.0, -129))), "00 00 00 00");
  EXPECT_EQ(Hex(EncodeMbfSingle(-1e-300)), "00 00 00 00");
  // Below 2^-128 but exact in 24 bits: still below the range.
  EXPECT_EQ(Hex(EncodeMbfSingle(std::ldexp(2.0 - std::ldexp(1.0, -23), -129))), "00 00 00 00");
}

TEST(MbfTest, ASingleThatRoundsUpIntoTheRangeIsKept) {
  // Just below 2^-128, but rounding to 24 bits gives 2^-128 itself.
  EXPECT_EQ(Hex(EncodeMbfSingle(std::nextafter(kTwoMinus128, 0.0))), "00 00 00 01");
  EXPECT_EQ(Hex(EncodeMbfSingle(-std::ldexp(2.0 - std::ldexp(1.0, -24), -129))), "00 00 80 01");
  EXPECT_EQ(DecodeMbfSingle({0x00, 0x00, 0x00, 0x01}), kTwoMinus128);
}

TEST(MbfTest, UnstorableValuesAreRefused) {
  const double values[] = {
      kTwo127, -kTwo127, 1e300, std::numeric_limits<double>::infinity(),
      -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
      std::numeric_limits<double>::max(),
  };
  for (double v : values) {
    SCOPED_TRACE(v);
    for (bool single : {false, true}) {
      try {
        if (single) {
          EncodeMbfSingle(v);
        } else {
          EncodeMbfDouble(v);
        }
        ADD_FAILURE() << "stored " << v << (single ? " as single" : " as double");
      } catch (const SystemError& e) {
        EXPECT_EQ(e.number(), kErrOverflow);
      }
    }
  }
}

TEST(MbfTest, ASingleThatRoundsUpToTwoTo127IsRefused) {
  EXPECT_THROW(EncodeMbfSingle(std::nextafter(kTwo127, 0.0)), SystemError);
  EXPECT_THROW(EncodeMbfSingle(static_cast<double>(std::numeric_limits<float>::max())), SystemError);
  // The largest single below 2^127 is stored.
  EXPECT_EQ(Hex(EncodeMbfSingle(std::ldexp(2.0 - std::ldexp(1.0, -23), 126))), "ff ff 7f ff");
}

}  // namespace
}  // namespace compras
