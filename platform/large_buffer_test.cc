#include "platform/large_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

namespace compras {
namespace {

// The walks rely on a buffer never written reading as zeros and on a moved
// buffer keeping its bytes (the run keeps the build's tables by moving them).
TEST(LargeBufferTest, ReadsAsZerosUntilWrittenAndMovesItsBytes) {
  for (std::size_t size : {std::size_t{1}, std::size_t{4096}, std::size_t{5} << 20}) {
    LargeBuffer buffer(size);
    ASSERT_NE(buffer.data(), nullptr);
    EXPECT_EQ(buffer.size(), size);
    EXPECT_EQ(buffer.data()[0], 0);
    EXPECT_EQ(buffer.data()[size - 1], 0);
    buffer.data()[size - 1] = 7;
    LargeBuffer moved(std::move(buffer));
    EXPECT_EQ(buffer.data(), nullptr);
    EXPECT_EQ(buffer.size(), 0u);
    EXPECT_EQ(moved.data()[size - 1], 7);
    LargeBuffer other(64);
    other = std::move(moved);
    EXPECT_EQ(other.size(), size);
    EXPECT_EQ(other.data()[size - 1], 7);
  }
  LargeBuffer none(0);
  EXPECT_EQ(none.data(), nullptr);
}

// Memory given back is handed again only to buffers that are filled before
// they are read: a buffer that promises zeros never gets the bytes of an
// earlier one, whatever was given back before it, and a reused region is as
// large as asked.
TEST(LargeBufferTest, MemoryGivenBackIsReusedOnlyWhereItIsOverwritten) {
  // Large buffers and small ones (kept apart), each given back and asked
  // for again at its size, below it and above it.
  for (const std::size_t size : {std::size_t{3} << 20, std::size_t{256} << 10}) {
    for (std::size_t asked : {size, size / 2, size + 1}) {
      {
        LargeBuffer used = LargeBuffer::ForOverwrite(size);
        std::fill(used.data(), used.data() + size, std::uint8_t{0xAB});
      }
      LargeBuffer zeros(asked);
      EXPECT_EQ(std::count(zeros.data(), zeros.data() + asked, 0), static_cast<std::ptrdiff_t>(asked)) << asked;
      LargeBuffer again = LargeBuffer::ForOverwrite(asked);
      ASSERT_EQ(again.size(), asked);
      std::fill(again.data(), again.data() + asked, std::uint8_t{0x5C});  // every byte is the buffer's
      EXPECT_EQ(again.data()[asked - 1], 0x5C);
      // A large buffer starts on a large page, whatever it took.
      if (asked >= (std::size_t{1} << 20)) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(again.data()) % (std::size_t{2} << 20), 0u) << asked;
      }
    }
  }
  // More given back than is kept: the oldest go back to the system.
  {
    std::vector<LargeBuffer> many;
    for (int k = 0; k < 4; ++k) many.push_back(LargeBuffer::ForOverwrite(LargeBuffer::kKeptBytes / 3));
  }
  EXPECT_EQ(LargeBuffer::ForOverwrite(LargeBuffer::kKeptBytes / 3).size(), LargeBuffer::kKeptBytes / 3);
}

// A count read from a damaged file must be refused as memory the system has
// not got, never wrap around into a small array that the caller overruns.
TEST(LargeBufferTest, AnArrayTooLargeForTheMachineIsRefusedNotWrapped) {
  EXPECT_THROW(LargeArray<std::uint64_t>(~std::size_t{0} / 4), std::bad_alloc);
  EXPECT_THROW(LargeBuffer(~std::size_t{0} - 1), std::bad_alloc);
  LargeArray<std::uint32_t> numbers(3);
  ASSERT_EQ(numbers.size(), 3u);
  numbers[2] = 42;
  EXPECT_EQ(numbers.data()[2], 42u);
}

}  // namespace
}  // namespace compras
