#include "platform/room_ahead.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "platform/file_calls.h"
#include "platform/scratch_dir_for_tests.h"

namespace compras {
namespace {

using testing_support::AllocatedBytes;
using testing_support::MostAllocatedFor;
using testing_support::ReadWhole;
using testing_support::ScratchDir;
using testing_support::TakesRoomAhead;

// Writes `blocks` blocks of 1 MiB (each of its own letter) at the end of
// the file, taking room before each; returns what was written.
std::string WriteBlocks(int fd, RoomAhead& room, std::uint64_t& end, int blocks) {
  std::string written;
  for (int i = 0; i < blocks; ++i) {
    const std::string block(1 << 20, static_cast<char>('a' + i % 26));
    room.Take(fd, end, block.size());
    EXPECT_EQ(::write(fd, block.data(), block.size()), static_cast<ssize_t>(block.size()));
    end += block.size();
    written += block;
  }
  return written;
}

// The room is there ahead of the writes while the file is written, in a few
// requests, and gone once the file is complete; the bytes are the bytes
// written, and the file's size never runs ahead of them.
TEST(RoomAheadTest, RoomIsTakenAheadOfTheWritesAndGivenBackAtTheEnd) {
  ScratchDir scratch;
  if (!TakesRoomAhead(scratch.dir())) GTEST_SKIP() << "the file system takes no room ahead";
  const auto path = scratch / "TRABAJO.PRN";
  FaultyFileCalls counting;
  ScopedFileCalls scoped(counting);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  ASSERT_GE(fd, 0);
  RoomAhead room;
  std::uint64_t end = 0;
  std::string written = WriteBlocks(fd, room, end, 3);
  EXPECT_EQ(counting.room_requests(), 2u);
  EXPECT_GE(AllocatedBytes(path), 2 * end);  // as far again as the bytes so far
  EXPECT_EQ(std::filesystem::file_size(path), end);
  written += WriteBlocks(fd, room, end, 30);
  EXPECT_EQ(counting.room_requests(), 6u);  // up to 14, 23, 32 and 41 MiB: a step of 8 at most
  EXPECT_GE(AllocatedBytes(path), end + 1);
  EXPECT_TRUE(room.GiveBack(fd));
  EXPECT_LE(AllocatedBytes(path), MostAllocatedFor(end));
  ::close(fd);
  EXPECT_TRUE(ReadWhole(path) == written);
}

// A file system without room to give is asked once; the writes go on and
// the file ends the same. A file written over an earlier one asks only
// past the earlier one's end.
TEST(RoomAheadTest, ARefusalStopsTheAskingAndRoomIsAskedOnlyPastWhatTheFileHad) {
  ScratchDir scratch;
  for (int error : {EOPNOTSUPP, ENOSPC}) {
    SCOPED_TRACE(error);
    const auto path = scratch / "TRABAJO.PRN";
    FaultyFileCalls refusing;
    refusing.RefuseRoomAhead(error);
    ScopedFileCalls scoped(refusing);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    ASSERT_GE(fd, 0);
    RoomAhead room;
    std::uint64_t end = 0;
    const std::string written = WriteBlocks(fd, room, end, 12);
    EXPECT_EQ(refusing.room_requests(), 1u);
    EXPECT_TRUE(room.GiveBack(fd));
    ::close(fd);
    EXPECT_TRUE(ReadWhole(path) == written);
  }
  const auto path = scratch / "CID001.CSV";
  testing_support::WriteWhole(path, std::string(3 << 20, 'x'));
  FaultyFileCalls counting;
  ScopedFileCalls scoped(counting);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC, 0666);
  ASSERT_GE(fd, 0);
  RoomAhead room;
  room.HaveUpTo(3 << 20);
  std::uint64_t end = 0;
  WriteBlocks(fd, room, end, 3);
  EXPECT_EQ(counting.room_requests(), 0u);
  WriteBlocks(fd, room, end, 1);
  EXPECT_EQ(counting.room_requests(), 1u);
  EXPECT_TRUE(room.GiveBack(fd));
  ::close(fd);
  EXPECT_EQ(std::filesystem::file_size(path), end);
}

}  // namespace
}  // namespace compras
