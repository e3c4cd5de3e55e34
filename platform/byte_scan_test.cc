/*
 * Checks the scans of byte_scan.h against plain loops that look at one byte at a time. Made-up
 * texts of 80 bytes are cut at many starts and ends, so each scan meets short ranges that never
 * fill a block of sixteen as well as ranges with several blocks and a tail.
 */
#include "platform/byte_scan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace compras::byte_scan {
namespace {

// Printer bytes from a seed: mostly text, with control bytes, line ends,
// code page 437 characters and DEL mixed in at random places.
std::string MadeUpBytes(std::uint64_t seed, std::size_t size) {
  const char kSome[] = {'\r', '\n', '\f', 27, 0, 4, 31, 32, 126, 127, '\x80', '\xcd', '\xff', '!'};
  std::string bytes;
  for (std::size_t i = 0; i < size; ++i) {
    // The three shifts carry the whole state in `seed`, so equal seeds give equal bytes and a
    // failure can be repeated. A seed of 0 would stay 0 and yield nothing but CR.
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    const auto pick = static_cast<std::size_t>(seed % 64);
    // Picks 0 to 13 take a special byte, the other 50 of 64 a capital letter: pick 14 gives 'O',
    // pick 26 gives 'A' again.
    bytes += pick < sizeof kSome ? kSome[pick] : static_cast<char>('A' + pick % 26);
  }
  return bytes;
}

TEST(ByteScanTest, EveryScanFindsWhatALookAtEachByteFinds) {
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    const std::string bytes = MadeUpBytes(seed * 0x9E3779B97F4A7C15ull, 80);
    for (std::size_t from = 0; from < bytes.size(); ++from) {
      // Lengths go 0, 3, 6, 9, 15, 18 and so on, which reaches each size branch of
      // CopyCountingControls.
      for (std::size_t to = from; to <= bytes.size(); to += 3) {
        const char* const p = bytes.data() + from;
        const char* const end = bytes.data() + to;
        std::size_t controls = 0;
        const char* line_end = p;
        while (line_end < end && !EndsLine(*line_end)) controls += IsControl(*line_end++) ? 1 : 0;
        const char* control = p;
        while (control < end && !IsControl(*control)) ++control;
        const char* other = p;
        while (other < end && IsAsciiText(*other)) ++other;
        std::size_t all_controls = 0;
        for (const char* q = p; q < end; ++q) all_controls += IsControl(*q) ? 1 : 0;

        // Starting from 5 shows a scan that overwrites the count instead of adding to it.
        std::size_t found_controls = 5;  // added to
        ASSERT_EQ(FindLineEnd(p, end, found_controls), line_end) << seed << " " << from << " " << to;
        ASSERT_EQ(found_controls, 5 + controls) << seed << " " << from << " " << to;
        ASSERT_EQ(FindControl(p, end), control) << seed << " " << from << " " << to;
        ASSERT_EQ(FindNotAscii(p, end), other) << seed << " " << from << " " << to;
        ASSERT_EQ(CountControls(p, end), all_controls) << seed << " " << from << " " << to;
        // A copy writes the bytes and nothing around them.
        const auto n = static_cast<std::size_t>(end - p);
        std::string copy(n + 32, '#');
        ASSERT_EQ(CopyCountingControls(copy.data() + 16, p, n), all_controls) << seed << " " << from << " " << to;
        ASSERT_EQ(copy, std::string(16, '#') + std::string(p, n) + std::string(16, '#'));
      }
    }
  }
}

}  // namespace
}  // namespace compras::byte_scan
