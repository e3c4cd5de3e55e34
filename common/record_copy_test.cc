// A run's copy of a record file: blocks read on first use and kept, slices
// of records, records outside the copy, the locks tested per block.
#include "common/record_copy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/scratch_dir_for_tests.h"

namespace compras {
namespace {

using testing_support::ScratchDir;

// A file of `count` records of `length` bytes; record n holds the byte n % 251.
void Fill(RecordFile& file, std::uint64_t count) {
  std::vector<std::uint8_t> bytes(count * file.record_length());
  for (std::uint64_t n = 1; n <= count; ++n) {
    std::fill_n(bytes.begin() + static_cast<long>((n - 1) * file.record_length()), file.record_length(),
                static_cast<std::uint8_t>(n % 251));
  }
  file.WriteRecords(1, bytes);
}

// A file of `count` records in which byte o of record n is (n + o) % 251.
void FillByOffset(RecordFile& file, std::uint64_t count) {
  const std::size_t length = file.record_length();
  std::vector<std::uint8_t> bytes(count * length);
  for (std::uint64_t n = 1; n <= count; ++n) {
    for (std::size_t o = 0; o < length; ++o) bytes[(n - 1) * length + o] = static_cast<std::uint8_t>((n + o) % 251);
  }
  file.WriteRecords(1, bytes);
}

TEST(RecordCopyTest, ReadsABlockTheFirstTimeOneOfItsRecordsIsAskedFor) {
  ScratchDir dir;
  RecordFile file(dir / "CDXABC.ALM", 46);
  Fill(file, 60000);  // 16384 records of 46 bytes a block: four blocks
  RecordCopy copy(file, 60000);
  EXPECT_EQ(copy.blocks_read(), 0u);
  EXPECT_EQ(copy.Record(59999)[0], 59999 % 251);
  EXPECT_EQ(copy.blocks_read(), 1u);
  EXPECT_EQ(copy.Record(50000)[45], 50000 % 251);  // the same block
  EXPECT_EQ(copy.blocks_read(), 1u);
  EXPECT_EQ(copy.Record(1)[0], 1);
  EXPECT_EQ(copy.blocks_read(), 2u);
  copy.LoadAll();
  EXPECT_EQ(copy.blocks_read(), 4u);
  // Outside the copy: zero bytes, nothing read.
  const std::span<const std::uint8_t> none = copy.Record(0);
  EXPECT_EQ(std::vector<std::uint8_t>(none.begin(), none.end()), std::vector<std::uint8_t>(46, 0));
  EXPECT_EQ(copy.Record(60001)[0], 0);
  // Every record one after the other.
  const std::span<const std::uint8_t> all = copy.All();
  ASSERT_EQ(all.size(), 60000u * 46u);
  EXPECT_EQ(all[46 * 16383], 16384 % 251);
  EXPECT_EQ(all[46 * 59999 + 45], 60000 % 251);
  // A copy longer than the file: the records never written are zeros.
  RecordCopy longer(file, 60010);
  EXPECT_EQ(longer.Record(60000)[0], 60000 % 251);
  EXPECT_EQ(longer.Record(60001)[0], 0);
  EXPECT_EQ(longer.Record(60010)[45], 0);
}

TEST(RecordCopyTest, KeepsWhatItReadAndOnlyTheSliceAsked) {
  ScratchDir dir;
  RecordFile file(dir / "ACUABC.ALM", 2941);
  Fill(file, 10);
  RecordCopy flags(file, 12, 2875, 18);
  ASSERT_EQ(flags.Record(3).size(), 18u);
  EXPECT_EQ(flags.Record(3)[17], 3);
  EXPECT_EQ(flags.Record(11)[0], 0);  // past the end of the file: never written
  file.Write(3, std::vector<std::uint8_t>(2941, 'x'));
  EXPECT_EQ(flags.Record(3)[0], 3);  // the copy is as the file was when read
  struct Head {
    std::uint8_t first;
  };
  EXPECT_EQ(flags.Get<Head>(4).first, 4);
  EXPECT_THROW(RecordCopy(file, 1, 2940, 2), SystemError);
}

// Copies of many blocks are read in parts side by side: every record, whole
// or sliced, as the file holds it, and a lock anywhere stops it all.
TEST(RecordCopyTest, AllOfALargeCopyIsReadInPartsAsTheFileHoldsIt) {
  ScratchDir dir;
  RecordFile file(dir / "COMXYZ.ALM", 100);
  constexpr std::uint64_t kRecords = 8192 * 12 + 5;  // 8192 records of 100 bytes a block: 13 blocks
  Fill(file, kRecords);
  RecordCopy whole(file, kRecords);
  RecordCopy slice(file, kRecords + 3, 40, 7);
  slice.Record(9000);  // one block read before
  RecordCopy::LoadAll({&whole, &slice});  // both read together
  const std::span<const std::uint8_t> all = whole.All();
  const std::span<const std::uint8_t> sliced = slice.All();
  EXPECT_EQ(whole.blocks_read(), 13u);
  EXPECT_EQ(slice.blocks_read(), 13u);
  for (std::uint64_t n = 1; n <= kRecords; ++n) {
    ASSERT_EQ(all[(n - 1) * 100 + 99], n % 251) << n;
    ASSERT_EQ(sliced[(n - 1) * 7 + 6], n % 251) << n;
  }
  EXPECT_EQ(slice.Record(kRecords + 3)[0], 0);  // past the end of the file

  RecordFile other(dir / "COMXYZ.ALM", 100);
  other.Lock(kRecords - 1);
  RecordCopy locked(file, kRecords);
  EXPECT_THROW(locked.LoadAll(), SystemError);
  other.Unlock(kRecords - 1);
  EXPECT_EQ(locked.All()[(kRecords - 1) * 100], kRecords % 251);
}

// A walk reads only the blocks its movements need, and its parts ask for
// records without reading anything.
TEST(RecordCopyTest, OnlyTheWantedBlocksAreReadAndUnreadRecordsAreZeros) {
  ScratchDir dir;
  RecordFile file(dir / "CDXXYZ.ALM", 100);
  constexpr std::uint64_t kRecords = 8192 * 12 + 5;  // 13 blocks of 8192 records
  Fill(file, kRecords);
  RecordCopy copy(file, kRecords);
  EXPECT_EQ(copy.block_count(), 13u);
  EXPECT_EQ(copy.BlockOf(1), 0u);
  EXPECT_EQ(copy.BlockOf(8193), 1u);
  EXPECT_EQ(copy.BlockOf(kRecords), 12u);
  std::vector<std::uint8_t> wanted(13, 0);
  for (std::size_t b : {1u, 4u, 5u, 6u, 12u}) wanted[b] = 1;
  RecordCopy::Load(std::vector<RecordCopy::Wanted>{{&copy, &wanted}});
  EXPECT_EQ(copy.blocks_read(), 5u);
  EXPECT_TRUE(copy.IsRead(8193));
  EXPECT_FALSE(copy.IsRead(1));
  EXPECT_EQ(copy.RecordIfRead(8193)[99], 8193 % 251);
  EXPECT_EQ(copy.RecordIfRead(kRecords)[0], kRecords % 251);
  EXPECT_EQ(copy.RecordIfRead(1)[0], 0);  // not read: zeros, and still not read
  EXPECT_EQ(copy.RecordIfRead(0)[0], 0);
  EXPECT_EQ(copy.RecordIfRead(kRecords + 1)[0], 0);
  EXPECT_EQ(copy.blocks_read(), 5u);
  EXPECT_EQ(copy.Record(1)[0], 1);  // Record reads its block
  EXPECT_EQ(copy.blocks_read(), 6u);
}

TEST(RecordCopyTest, ARecordLockedInABlockStopsTheReadOfTheBlock) {
  ScratchDir dir;
  RecordFile file(dir / "COMABC.ALM", 699);
  Fill(file, 100);
  RecordFile other(dir / "COMABC.ALM", 699);
  other.Lock(50);
  RecordCopy copy(file, 100);
  try {
    copy.Record(2);
    ADD_FAILURE() << "the locked block was read";
  } catch (const SystemError& e) {
    EXPECT_EQ(e.number(), kErrPermissionDenied);
  }
  other.Unlock(50);
  EXPECT_EQ(copy.Record(50)[0], 50);
}

// The locks of a block are tested just before it is read, one block after
// the other: a lock in a late block stops the read there, after the blocks
// before it were read, and none after it is read.
TEST(RecordCopyTest, EachBlocksLocksAreTestedJustBeforeItIsRead) {
  ScratchDir dir;
  RecordFile file(dir / "CDXLCK.ALM", 100);
  constexpr std::uint64_t kRecords = 8192 * 12 + 5;  // 13 blocks of 8192 records
  Fill(file, kRecords);
  RecordFile other(dir / "CDXLCK.ALM", 100);
  other.Lock(8192 * 10 + 7);  // in block 10
  RecordCopy copy(file, kRecords);
  EXPECT_THROW(copy.LoadAll(), SystemError);
  EXPECT_EQ(copy.blocks_read(), 10u);
  EXPECT_TRUE(copy.IsRead(8192 * 10));
  EXPECT_FALSE(copy.IsRead(8192 * 10 + 1));
  EXPECT_FALSE(copy.IsRead(kRecords));
  other.Unlock(8192 * 10 + 7);
  copy.LoadAll();
  EXPECT_EQ(copy.blocks_read(), 13u);
  EXPECT_EQ(copy.RecordIfRead(8192 * 10 + 7)[0], (8192 * 10 + 7) % 251);
}

// A copy of a few bytes of long records reads, of the records asked for,
// only those bytes, each record alone; the rest of a block waits for its
// first use. The locks are tested a block at a time, just before its
// records are read.
TEST(RecordCopyTest, RecordsReadAloneAreOnlyTheirSliceAndTheRestOfTheirBlocksWaits) {
  ScratchDir dir;
  RecordFile file(dir / "ACUALN.ALM", 2941);
  constexpr std::uint64_t kRecords = 4000;  // 256 records a block: 16 blocks
  FillByOffset(file, kRecords);
  auto slice_of = [](std::uint64_t n) {
    std::vector<std::uint8_t> slice;
    for (std::size_t o = 2895; o < 2907; ++o) slice.push_back(static_cast<std::uint8_t>((n + o) % 251));
    return slice;
  };
  auto kept = [](std::span<const std::uint8_t> r) { return std::vector<std::uint8_t>(r.begin(), r.end()); };
  // Records in ten blocks, two of them in block 0; one outside the copy.
  const std::vector<std::uint64_t> asked = {3, 4, 300, 999, 1200, 1600, 2000, 2400, 2800, 3200, 3999, 4005};
  struct Case {
    const char* name;
    std::uint64_t locked;  // a record held by another open file (0: none)
    std::size_t read;      // how many of the records asked for are read
  };
  for (const Case& c : {Case{"no lock", 0, 11}, Case{"a lock past the records of its block", 1000, 11},
                        Case{"a lock on a record asked", 2000, 6}}) {
    RecordFile other(dir / "ACUALN.ALM", 2941);
    if (c.locked != 0) other.Lock(c.locked);
    RecordCopy copy(file, kRecords, 2895, 12);
    const RecordCopy::Wanted wanted[] = {{&copy, nullptr, nullptr, asked}};
    if (c.read < 11) {
      EXPECT_THROW(RecordCopy::Load(wanted), SystemError) << c.name;
    } else {
      RecordCopy::Load(wanted);
    }
    EXPECT_EQ(copy.blocks_read(), 0u) << c.name;
    EXPECT_EQ(copy.records_read_alone(), c.read) << c.name;
    for (std::size_t k = 0; k + 1 < asked.size(); ++k) {
      const std::uint64_t n = asked[k];
      EXPECT_EQ(copy.IsRead(n), k < c.read) << c.name << ", record " << n;
      EXPECT_EQ(kept(copy.RecordIfRead(n)), k < c.read ? slice_of(n) : std::vector<std::uint8_t>(12, 0))
          << c.name << ", record " << n;
    }
    EXPECT_FALSE(copy.IsRead(5)) << c.name;
    EXPECT_EQ(kept(copy.RecordIfRead(5)), std::vector<std::uint8_t>(12, 0)) << c.name;
    if (c.locked != 0) other.Unlock(c.locked);
    // Asked for, a record of a block read in part reads its block.
    EXPECT_EQ(kept(copy.Record(5)), slice_of(5)) << c.name;
    EXPECT_EQ(kept(copy.Record(3)), slice_of(3)) << c.name;
    EXPECT_EQ(copy.blocks_read(), 1u) << c.name;
    EXPECT_EQ(kept(copy.Record(1200)), slice_of(1200)) << c.name;
    EXPECT_EQ(copy.blocks_read(), 1u) << c.name;
  }
}

// Records asked for close together are read with the records between
// them, through a scratch smaller than a block: each still gets its own
// slice, wherever the pieces of the read fall.
TEST(RecordCopyTest, RecordsReadAloneCloseTogetherAcrossPiecesOfTheReadKeepTheirOwnSlice) {
  ScratchDir dir;
  RecordFile file(dir / "ACUPCS.ALM", 2941);
  constexpr std::uint64_t kRecords = 1024;  // 256 records a block: 4 blocks
  FillByOffset(file, kRecords);
  // Every other record of block 1 and the first and last of block 3: one
  // read of about 750 KB, and one of three records' length.
  std::vector<std::uint64_t> asked;
  for (std::uint64_t n = 257; n <= 512; n += 2) asked.push_back(n);
  asked.push_back(769);
  asked.push_back(771);
  RecordCopy copy(file, kRecords, 2895, 12);
  const RecordCopy::Wanted wanted[] = {{&copy, nullptr, nullptr, asked}};
  RecordCopy::Load(wanted);
  EXPECT_EQ(copy.records_read_alone(), asked.size());
  for (std::uint64_t n = 1; n <= kRecords; ++n) {
    const bool is_asked = std::find(asked.begin(), asked.end(), n) != asked.end();
    ASSERT_EQ(copy.IsRead(n), is_asked) << n;
    if (!is_asked) continue;
    const std::span<const std::uint8_t> slice = copy.RecordIfRead(n);
    for (std::size_t o = 0; o < 12; ++o) ASSERT_EQ(slice[o], (n + 2895 + o) % 251) << n << " byte " << o;
  }
}

}  // namespace
}  // namespace compras
