#include "platform/write_behind.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_size_limit_for_tests.h"
#include "platform/scratch_dir_for_tests.h"

namespace compras {
namespace {

using testing_support::FileSizeLimit;
using testing_support::ReadWhole;
using testing_support::ScratchDir;

// Blocks of different sizes and contents, the k-th for file f.
std::string Block(int f, int k) { return std::string(static_cast<std::size_t>(1 + (k * 7919) % 20000), static_cast<char>('a' + (f * 3 + k) % 26)); }

class WriteBehindTest : public ::testing::Test {
 protected:
  int OpenNew(const std::string& name) {
    const int fd = ::open((scratch_ / name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    EXPECT_GE(fd, 0);
    fds_.push_back(fd);
    return fd;
  }
  void TearDown() override {
    for (int fd : fds_) ::close(fd);
  }
  ScratchDir scratch_;
  std::vector<int> fds_;
};

TEST_F(WriteBehindTest, BlocksForSeveralFilesAreWrittenInTheOrderTheyWereHandedOver) {
  const int one = OpenNew("UNO");
  const int two = OpenNew("DOS");
  std::string want_one;
  std::string want_two;
  WriteBehind writer;
  for (int k = 0; k < 600; ++k) {  // more than the writer lets wait at once
    std::string block = writer.Recycled();
    EXPECT_TRUE(block.empty());
    block = Block(1, k);
    want_one += block;
    writer.Put(one, std::move(block));
    if (k % 3 == 0) {
      want_two += Block(2, k);
      writer.Put(two, Block(2, k));
    }
  }
  std::vector<WriteBehind::Unwritten> rest;
  EXPECT_EQ(writer.Wait(rest), 0);
  EXPECT_TRUE(rest.empty());
  EXPECT_FALSE(writer.busy());
  EXPECT_EQ(ReadWhole(scratch_ / "UNO"), want_one);
  EXPECT_EQ(ReadWhole(scratch_ / "DOS"), want_two);
}

TEST_F(WriteBehindTest, AFailedWriteGivesBackEveryByteNotWrittenAndTheWriterGoesOnAfter) {
  const int one = OpenNew("UNO");
  const int two = OpenNew("DOS");
  std::string want_one;
  std::string want_two;
  FileSizeLimit limit(100000);  // the disk fills at the 100,000th byte of a file
  WriteBehind writer;
  for (int k = 0; k < 40; ++k) {
    want_one += Block(1, k);
    writer.Put(one, Block(1, k));
    want_two += Block(2, k);
    writer.Put(two, Block(2, k));
  }
  std::vector<WriteBehind::Unwritten> rest;
  EXPECT_EQ(writer.Wait(rest), EFBIG);
  EXPECT_FALSE(writer.failed());
  ASSERT_FALSE(rest.empty());
  // What reached each file and what came back make up what was handed over.
  std::string back_one;
  std::string back_two;
  for (const WriteBehind::Unwritten& u : rest) (u.fd == one ? back_one : back_two) += u.bytes;
  const bool one_full = ReadWhole(scratch_ / "UNO").size() == 100000u;
  EXPECT_TRUE(one_full || ReadWhole(scratch_ / "DOS").size() == 100000u);
  EXPECT_EQ(ReadWhole(scratch_ / "UNO") + back_one, want_one);
  EXPECT_EQ(ReadWhole(scratch_ / "DOS") + back_two, want_two);

  limit.Lift();
  for (WriteBehind::Unwritten& u : rest) writer.Put(u.fd, std::move(u.bytes));
  rest.clear();
  EXPECT_EQ(writer.Wait(rest), 0);
  EXPECT_EQ(ReadWhole(scratch_ / "UNO"), want_one);
  EXPECT_EQ(ReadWhole(scratch_ / "DOS"), want_two);
}

// Blocks handed on once written (as a print job's go on to its readable
// form): what was handed on is what reached the file, a block cut by the
// full disk included, and what came back, handed over again, is handed on
// after it. A large block goes on a piece at a time, each piece once it is
// in the file, the full disk cutting one piece or another.
TEST_F(WriteBehindTest, WrittenBlocksAreHandedOnOnceWrittenAndWhatAFailureLeftAfterThem) {
  constexpr std::size_t kPiece = WriteBehind::kHandOnPiece;
  struct Case {
    const char* what;
    std::size_t block;  // the size of every block, 0 for blocks of sizes up to 20,000
    int blocks;
    std::uint64_t limit;  // the file's size at which the disk fills
  };
  const Case cases[] = {
      {"small blocks", 0, 40, 100000},
      {"large blocks, full in a first block's third piece", 3 * kPiece + kPiece / 2, 4, 2 * kPiece + 1000},
      {"large blocks, full in a later block's first piece", 2 * kPiece + 7, 5, 7 * kPiece},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int one = OpenNew(std::string("UNO-") + std::to_string(c.block));
    std::string want;
    std::string handed;  // the writer's thread's alone until Wait returns
    int hand_ons = 0;
    bool handed_before_written = false;
    const WriteBehind::HandOn then = [&](std::string written) {
      struct stat st;
      ::fstat(one, &st);
      handed_before_written |= static_cast<std::size_t>(st.st_size) < handed.size() + written.size();
      handed += written;
      ++hand_ons;
    };
    std::vector<WriteBehind::Unwritten> rest;
    {
      FileSizeLimit limit(c.limit);
      WriteBehind writer;
      for (int k = 0; k < c.blocks; ++k) {
        const std::string block = c.block == 0 ? Block(1, k) : std::string(c.block, static_cast<char>('a' + k));
        want += block;
        writer.Put(one, block, nullptr, &then);
      }
      EXPECT_EQ(writer.Wait(rest), EFBIG);
      EXPECT_EQ(handed, ReadWhole(scratch_ / (std::string("UNO-") + std::to_string(c.block))));
      EXPECT_EQ(handed.size(), c.limit);
      if (c.block > 0) {
        EXPECT_GT(hand_ons, static_cast<int>(c.limit / c.block));  // in pieces
      }
      limit.Lift();
      for (WriteBehind::Unwritten& u : rest) {
        EXPECT_EQ(u.then, &then);
        writer.Put(u.fd, std::move(u.bytes), u.convert, u.then);
      }
      rest.clear();
      EXPECT_EQ(writer.Wait(rest), 0);
    }
    EXPECT_TRUE(rest.empty());
    EXPECT_FALSE(handed_before_written);
    EXPECT_TRUE(ReadWhole(scratch_ / (std::string("UNO-") + std::to_string(c.block))) == want);
    EXPECT_TRUE(handed == want);
    if (c.block > 0) {
      EXPECT_GE(hand_ons, c.blocks * static_cast<int>(c.block / kPiece));
    }
  }
}

// A conversion with a state of its own, as the readable form of a print
// job has: each byte twice, and a count of the bytes converted so far at
// every 1000th.
class Doubling {
 public:
  std::size_t operator()(std::string_view block, std::string& out, std::size_t at) {
    if (out.size() < at + 3 * block.size()) out.resize(at + 3 * block.size());
    char* p = out.data() + at;
    for (char c : block) {
      *p++ = c;
      *p++ = c;
      if (++count_ % 1000 == 0) *p++ = '#';
    }
    return static_cast<std::size_t>(p - (out.data() + at));
  }

 private:
  std::uint64_t count_ = 0;
};

// Blocks with a conversion for one file, among plain blocks for another:
// each file ends as the conversion of its blocks in order; the disk fills
// under them, and what reached the file, then what came back (converted
// bytes as they are, blocks not converted through their conversion) make
// up the same file.
TEST_F(WriteBehindTest, ConvertedBlocksAreWrittenInOrderWithWhatAFailureLeftGivenBack) {
  for (bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "the disk fills" : "room enough");
    const int one = OpenNew(fails ? "UNO-LLENO" : "UNO");
    const int two = OpenNew(fails ? "DOS-LLENO" : "DOS");
    Doubling converting;
    const WriteBehind::Convert convert = std::ref(converting);
    Doubling expected_conversion;
    std::string handed_one;
    std::string want_two;
    std::vector<WriteBehind::Unwritten> rest;
    {
      std::unique_ptr<FileSizeLimit> limit;
      if (fails) limit = std::make_unique<FileSizeLimit>(700000);
      WriteBehind writer;
      for (int k = 0; k < 300; ++k) {
        handed_one += Block(1, k);
        writer.Put(one, Block(1, k), &convert);
        if (k % 7 == 0) {
          want_two += Block(2, k);
          writer.Put(two, Block(2, k));
        }
      }
      EXPECT_EQ(writer.Wait(rest), fails ? EFBIG : 0);
    }
    std::string want_one;
    want_one.resize(expected_conversion(handed_one, want_one, 0));
    std::string got_one = ReadWhole(scratch_ / (fails ? "UNO-LLENO" : "UNO"));
    std::string got_two = ReadWhole(scratch_ / (fails ? "DOS-LLENO" : "DOS"));
    for (WriteBehind::Unwritten& u : rest) {
      std::string& got = u.fd == one ? got_one : got_two;
      if (u.convert == nullptr) {
        got += u.bytes;
      } else {
        EXPECT_EQ(u.convert, &convert);
        const std::size_t at = got.size();
        got.resize(at + (*u.convert)(u.bytes, got, at));
      }
    }
    EXPECT_EQ(rest.empty(), !fails);
    EXPECT_TRUE(got_one == want_one) << got_one.size() << " bytes where " << want_one.size() << " were expected";
    EXPECT_TRUE(got_two == want_two);
  }
}

}  // namespace
}  // namespace compras
