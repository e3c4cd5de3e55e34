/*
 * Checks how seven-digit item codes map to record numbers of the item file, using small dimension
 * tables whose results can be worked out by hand. The first digit is the type, the next two the
 * group and the last four the item number. A record number is the type's base plus (group - 1)
 * times the items per group plus the item number, and a type's base is the slot count of the types
 * before it. The later tests compare the lookups with each other: the plain record, the record of
 * a stored code, and the one-step lookup of ValidItemSlots.
 */
#include "common/item_code.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/item_check.h"

namespace compras {
namespace {

// Takes groups and items per group for types 1, 2 and 3. Element 0 of both arrays is filler, so
// that a type number serves directly as the index.
ItemDimensions Dims(int g1, int i1, int g2, int i2, int g3, int i3) {
  ItemDimensions d;
  d.groups = {0, g1, g2, g3};
  d.items = {0, i1, i2, i3};
  return d;
}

TEST(ItemCodeTest, ParseSplitsTypeGroupAndNumber) {
  // Parse returns an optional, and an empty one compares unequal to any ItemCode, so a refused
  // text fails the expectation here.
  EXPECT_EQ(ItemCode::Parse("2030007"), (ItemCode{2, 3, 7}));
  EXPECT_EQ(ItemCode::Parse("1010001"), (ItemCode{1, 1, 1}));
  EXPECT_EQ(ItemCode::Parse("3999999"), (ItemCode{3, 99, 9999}));
  EXPECT_TRUE(ItemCode::Parse("1010001")->is_title());
  EXPECT_FALSE(ItemCode::Parse("1010002")->is_title());
}

TEST(ItemCodeTest, ParseRefusesAnythingButSevenDigits) {
  // Several of these have the right length but hold a blank, a sign or an exponent letter, which a
  // general number conversion might accept.
  for (const char* text : {"", "101000", "10100011", "101001X", "1011E01", " 010001", "1-10001", "1010 01"}) {
    EXPECT_FALSE(ItemCode::Parse(text).has_value()) << '"' << text << '"';
  }
}

TEST(ItemCodeTest, StrWritesTheSevenDigits) {
  EXPECT_EQ((ItemCode{2, 3, 7}).str(), "2030007");
  EXPECT_EQ((ItemCode{1, 10, 500}).str(), "1100500");
}

TEST(ItemCodeTest, RecordNumbersAcrossTheThreeTypes) {
  const ItemDimensions dims = Dims(10, 500, 5, 200, 4, 50);  // bases 0, 5000, 6000
  struct Case {
    const char* code;
    std::uint64_t record;
  };
  // The slots run on without gaps: 1010500 is the last of group 1 (record 500) and 1020001 the
  // first of group 2 (501). For 2030007 the sum is 5000 + 2 * 200 + 7 = 5407.
  const Case cases[] = {
      {"1010001", 1},     {"1010002", 2},   {"1010500", 500},  {"1020001", 501},
      {"1100500", 5000},  {"2010001", 5001}, {"2030007", 5407}, {"2050200", 6000},
      {"3010001", 6001},  {"3020010", 6060}, {"3040050", 6200},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ItemRecordNumber(dims, *ItemCode::Parse(c.code)), c.record) << c.code;
  }
  EXPECT_EQ(ItemSlotCount(dims), 6200u);
}

TEST(ItemCodeTest, BasesOfTheThreeTypes) {
  const ItemDimensions dims = Dims(10, 500, 5, 200, 4, 50);
  EXPECT_EQ(ItemTypeBase(dims, 1), 0);
  EXPECT_EQ(ItemTypeBase(dims, 2), 5000);
  EXPECT_EQ(ItemTypeBase(dims, 3), 6000);
}

TEST(ItemCodeTest, CodesWithoutASlotGiveRecordZero) {
  const ItemDimensions dims = Dims(10, 500, 5, 200, 4, 50);
  // The first three have a type outside 1 to 3. The others come to nothing by the sum itself:
  // 1000000 gives -500, which is reported as 0, and 1010000 gives exactly 0.
  for (const char* code : {"0010001", "4010001", "9990001", "1000000", "1010000"}) {
    EXPECT_EQ(ItemRecordNumber(dims, *ItemCode::Parse(code)), 0u) << code;
  }
  // Group 0 with a large number lands before the type's first slot.
  EXPECT_EQ(ItemRecordNumber(dims, *ItemCode::Parse("1000600")), 100u);
}

TEST(ItemCodeTest, TheRecordOfAStoredCodeTakesAnyOtherTypeAsThree) {
  const ItemDimensions dims = Dims(10, 500, 5, 200, 4, 50);  // bases 0, 5000, 6000
  struct Case {
    const char* text;
    std::uint64_t record;
  };
  // Types 0, 4 and 9 are counted from the base of type 3, so 9020010 gives 6000 + 50 + 10 = 6060,
  // the same as 3020010. Group 0 steps back one group: 3000000 gives 6000 - 50 = 5950. Texts that
  // do not parse give 0.
  const Case cases[] = {
      {"1010002", 2},    {"2030007", 5407}, {"3020010", 6060}, {"0020010", 6060}, {"9020010", 6060},
      {"4010001", 6001}, {"1010000", 0},    {"1000000", 0},    {"3000000", 5950}, {"101000", 0},
      {"10100011", 0},   {"101000X", 0},    {"", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ItemFileRecordOf(dims, c.text), c.record) << c.text;
  }
  EXPECT_EQ((ItemCode{7, 2, 10}).InItemFiles(), (ItemCode{3, 2, 10}));
  EXPECT_EQ((ItemCode{2, 2, 10}).InItemFiles(), (ItemCode{2, 2, 10}));
}

TEST(ItemCodeTest, LargeDimensionsDoNotWrap) {
  // The largest dimensions a 16-bit parameter holds: record numbers of type 3
  // pass what a 32-bit signed integer counts.
  const ItemDimensions dims = Dims(32767, 32767, 32767, 32767, 32767, 32767);
  const std::uint64_t per_type = 32767ull * 32767ull;
  EXPECT_EQ(ItemSlotCount(dims), 3 * per_type);
  // Twice per_type is 2147352578, still within a signed 32-bit integer; the 98 further groups and
  // the item number carry the sum to 2150573743, just past it.
  EXPECT_EQ(ItemRecordNumber(dims, ItemCode{3, 99, 9999}), 2 * per_type + 98ull * 32767 + 9999);
  EXPECT_GT(ItemRecordNumber(dims, ItemCode{3, 99, 9999}), 0x7FFFFFFFull);
}

TEST(ItemCodeTest, NegativeDimensionsCountAsZero) {
  // Type 1 must add 0 slots, not -500, or the base of type 2 would be negative. Only the 2 * 10
  // slots of type 2 remain.
  const ItemDimensions dims = Dims(-5, 100, 2, 10, 0, 0);
  EXPECT_EQ(ItemTypeBase(dims, 2), 0);
  EXPECT_EQ(ItemSlotCount(dims), 20u);
}

// The walks over every movement find the record of a valid code in one step:
// it must agree with the check and the record of the stored code for every
// text, valid or not.
TEST(ItemCodeTest, ValidItemSlotsAgreeWithTheCheckAndTheRecord) {
  for (const ItemDimensions& dims : {Dims(3, 12, 2, 30, 4, 9), Dims(99, 9999, 0, 0, 1, 1), Dims(0, 5, -1, 5, 2, -3)}) {
    const ValidItemSlots slots(dims);
    // The literal with \xff is split in two because a hex escape would otherwise take the digits
    // after it as its own.
    std::vector<std::string> texts = {"0010001", "4010001", "9999999", "101000X", "1O10001", " 010001",
                                      "1010000", "1000001", "\xff""010001"};
    for (int t = 1; t <= 3; ++t) {
      // Takes groups 0 to 5 one by one, then 24, 43, 62, 81 and 100; the last becomes group 0
      // below, as a code has room for two digits only.
      for (int g = 0; g <= 100; g += (g < 5 ? 1 : 19)) {
        // The numbers lie on both sides of the group sizes used above: 9, 12, 30 and 9999.
        for (int n : {0, 1, 2, 8, 9, 10, 11, 12, 13, 29, 30, 31, 9998, 9999}) {
          texts.push_back((ItemCode{t, g % 100, n}).str());
        }
      }
    }
    for (const std::string& text : texts) {
      const std::string code = text.substr(0, 7);
      // An invalid code must give 0 even where ItemFileRecordOf alone finds a record, as it does
      // for 4010001.
      const std::uint64_t expected = IsValidItemCode(code, dims) ? ItemFileRecordOf(dims, code) : 0;
      EXPECT_EQ(slots.RecordOf(code.data()), expected) << code;
    }
  }
}

TEST(ItemCodeTest, HighestCodeOfEachType) {
  // Type 3 has more groups and items than two and four digits can write, so its highest code stops
  // at 99 and 9999.
  const ItemDimensions dims = Dims(10, 500, 5, 200, 150, 12000);
  EXPECT_EQ(HighestItemCode(dims, 1), "1100500");
  EXPECT_EQ(HighestItemCode(dims, 2), "2050200");
  EXPECT_EQ(HighestItemCode(dims, 3), "3999999");  // no code reaches further
  EXPECT_EQ(HighestItemCode(ItemDimensions{}, 1), "1000000");
}

}  // namespace
}  // namespace compras
