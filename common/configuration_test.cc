/*
 * Checks the conversions of the configuration records against bytes laid down by position, so that
 * a field moved within its struct makes a test fail. RecordBytes builds the raw image, Record
 * copies it into the struct, and the functions under test turn that into values. Other cases feed
 * damaged lengths, negative counts and all-zero records, or change fields and look at the bytes
 * around them. The last compares struct sizes with the record lengths of their channels.
 */
#include "common/configuration.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/file_set.h"
#include "common/records/data_file_names.h"
#include "common/records/gte.h"
#include "common/records/sign_on.h"
#include "common/records/system_parameters.h"
#include "common/records/unused_files.h"

namespace compras {
namespace {

// A record's bytes written at 1-based positions, the rest as given.
template <class R>
class RecordBytes {
 public:
  // The fill stands in every byte a test does not write: blanks for text records, 0 for a
  // never-written one, odd patterns to expose stray reads or writes.
  explicit RecordBytes(std::uint8_t fill = 0) { std::memset(bytes_, fill, sizeof bytes_); }
  RecordBytes& At(int position, std::string_view text) {
    // Copies no terminator and checks no bounds: position + length - 1 must not pass the record's
    // size.
    std::memcpy(bytes_ + position - 1, text.data(), text.size());
    return *this;
  }
  RecordBytes& Int(int position, int value) {
    // Low byte first: 500 is 0x01F4 and is stored as F4 01, -1 as FF FF.
    bytes_[position - 1] = static_cast<std::uint8_t>(value & 0xFF);
    bytes_[position] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
    return *this;
  }
  R Record() const {
    R r;
    // Copying bytes this way needs R to be trivially copyable.
    std::memcpy(&r, bytes_, sizeof r);
    return r;
  }

 private:
  std::uint8_t bytes_[sizeof(R)];
};

RecordBytes<SignOnRecord> SignOnBytes() {
  RecordBytes<SignOnRecord> b(' ');
  // The 12 at position 3 is the name length, which cuts the 30 characters at 7 to 36 down to "ACME
  // COMPRAS".
  b.Int(1, 1).Int(3, 12).Int(5, 0);
  b.At(7, "ACME COMPRAS SA DE CV and tail").At(37, "G123");
  b.At(66, "07").At(68, "Mar").At(71, "24");
  const char* names[] = {"F:ALMABC.ALM", "F:CATABC.ALM", "F:INVABC.ALM", "F:EMPABC.ALM", "F:CLIABC.ALM",
                         "F:ACUABC.ALM", "F:ESTABC.ALM", "F:COMABC.ALM", "F:PRVABC.ALM"};
  // Names stand 12 apart without separators: the first at 73, the last at 73 + 96 = 169.
  for (int k = 0; k < 9; ++k) b.At(73 + 12 * k, names[k]);
  b.At(221, "240307");
  return b;
}

TEST(SignOnRecordTest, FieldsAreReadFromTheirPositions) {
  const SignOnValues v = SignOnValuesOf(SignOnBytes().Record());
  EXPECT_EQ(v.company_record, 1);
  EXPECT_EQ(v.company_name, "ACME COMPRAS");
  EXPECT_EQ(v.gte, "G123");
  EXPECT_EQ(v.work_day, "07");
  EXPECT_EQ(v.work_month, "Mar");
  EXPECT_EQ(v.work_year, "24");
  EXPECT_EQ(v.work_date, "240307");
  EXPECT_EQ(v.file_names[0], "F:ALMABC.ALM");
  EXPECT_EQ(v.file_names[3], "F:EMPABC.ALM");
  EXPECT_EQ(v.file_names[8], "F:PRVABC.ALM");
}

TEST(SignOnRecordTest, CompanyNameIsCutToItsStoredLength) {
  struct Case {
    int stored_length;
    const char* name;
  };
  const Case cases[] = {
      {5, "ACME "},
      {1, "A"},
      {30, "ACME COMPRAS SA DE CV and tail"},
      // A damaged length is brought into 1 to 30, never past the field.
      {0, "A"},
      {-3, "A"},
      {31, "ACME COMPRAS SA DE CV and tail"},
      {32767, "ACME COMPRAS SA DE CV and tail"},
      {-32768, "A"},
  };
  for (const auto& c : cases) {
    auto bytes = SignOnBytes();
    // Replaces the 12 that SignOnBytes stored, leaving the name field as it was.
    bytes.Int(3, c.stored_length);
    EXPECT_EQ(SignOnValuesOf(bytes.Record()).company_name, c.name) << c.stored_length;
  }
}

TEST(SignOnRecordTest, TrailingBlanksOfTheNamesAreRemoved) {
  auto bytes = SignOnBytes();
  // Position 85 is 73 + 12, the second name.
  bytes.At(85, "F:CAT.ALM   ");
  EXPECT_EQ(SignOnValuesOf(bytes.Record()).file_names[1], "F:CAT.ALM");
}

TEST(SignOnRecordTest, AShorterNameWrittenOverALongerKeepsTheTail) {
  SignOnRecord r = SignOnBytes().Record();
  // Overwrite changes four characters and leaves the rest, so the length must be set too: with the
  // old 12 the name would read "ZETA COMPRAS".
  r.company_name.Overwrite("ZETA");
  r.name_length.set(4);
  EXPECT_EQ(r.company_name.str(), "ZETA COMPRAS SA DE CV and tail");
  EXPECT_EQ(SignOnValuesOf(r).company_name, "ZETA");
}

TEST(SignOnRecordTest, ANeverWrittenRecordReadsAsZeros) {
  const SignOnValues v = SignOnValuesOf(RecordBytes<SignOnRecord>(0).Record());
  EXPECT_EQ(v.company_record, 0);
  // Length 0 is raised to 1, which takes one NUL from the field.
  EXPECT_EQ(v.company_name, std::string(1, '\0'));
  EXPECT_EQ(v.file_names[0], std::string(12, '\0'));  // NULs are not blanks
}

TEST(SystemParametersTest, ItemDimensionsFromPositions42To53) {
  // A count read from unwritten bytes would be 0xEEEE, negative in 16 bits, and so come out as 0
  // instead of the expected number.
  RecordBytes<SystemParameters> b(0xEE);
  b.Int(42, 10).Int(44, 500).Int(46, 5).Int(48, 200).Int(50, 3).Int(52, 1000);
  const ItemDimensions d = ItemDimensionsOf(b.Record());
  EXPECT_EQ(d.groups[1], 10);
  EXPECT_EQ(d.items[1], 500);
  EXPECT_EQ(d.groups[2], 5);
  EXPECT_EQ(d.items[2], 200);
  EXPECT_EQ(d.groups[3], 3);
  EXPECT_EQ(d.items[3], 1000);
}

TEST(SystemParametersTest, AnEmptyRecordHasNoItems) {
  const ItemDimensions d = ItemDimensionsOf(RecordBytes<SystemParameters>(0).Record());
  for (int t = 1; t <= 3; ++t) {
    EXPECT_EQ(d.groups[t], 0);
    EXPECT_EQ(d.items[t], 0);
  }
}

TEST(SystemParametersTest, NegativeDimensionsReadAsZero) {
  RecordBytes<SystemParameters> b(0);
  // 0x8000 is -32768, the lowest 16-bit value. Each count is corrected alone: the 500 items stay
  // although their groups become 0.
  b.Int(42, -1).Int(44, 500).Int(52, 0x8000);
  const ItemDimensions d = ItemDimensionsOf(b.Record());
  EXPECT_EQ(d.groups[1], 0);
  EXPECT_EQ(d.items[1], 500);
  EXPECT_EQ(d.items[3], 0);
}

TEST(SystemParametersTest, ChangingTheDimensionsKeepsTheReservedBytes) {
  RecordBytes<SystemParameters> b(0xA5);
  SystemParameters p = b.Record();
  p.groups_2.set(7);
  p.colour_settings.Set("150114001501150716150700");
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&p);
  for (int pos = 1; pos <= 256; ++pos) {
    // Skips the two bytes of groups_2 and the 40 of colour_settings, the only ones that may differ
    // from the fill.
    if (pos == 46 || pos == 47 || (pos >= 163 && pos <= 202)) continue;
    ASSERT_EQ(bytes[pos - 1], 0xA5) << "position " << pos;
  }
  EXPECT_EQ(bytes[45], 7);
  EXPECT_EQ(bytes[46], 0);
  EXPECT_EQ(bytes[162], '1');
  // The 24 characters set are padded with blanks to the field's end at position 202, so no fill
  // byte remains.
  EXPECT_EQ(bytes[201], ' ');
}

TEST(DataFileNamesTest, NineNamesOfTwelveCharacters) {
  RecordBytes<DataFileNames> b(' ');
  // Name k, from 0, starts at 1 + 12 * k, so 97 is the ninth. It has 11 characters here and loses
  // its one trailing blank.
  b.At(1, "C:ALMABC.ALM").At(13, "C:CATABC.ALM").At(97, "C:PRVABC.AL");
  const auto names = FileNamesOf(b.Record());
  EXPECT_EQ(names[0], "C:ALMABC.ALM");
  EXPECT_EQ(names[1], "C:CATABC.ALM");
  EXPECT_EQ(names[2], "");
  EXPECT_EQ(names[8], "C:PRVABC.AL");
}

TEST(UnusedFilesTest, LayoutsAreTheRecordLengthsOfTheirChannels) {
  // A struct of another size than its channel's record length would not match the record on file.
  EXPECT_EQ(sizeof(DataFile1Record), kDataFile1.record_length);
  EXPECT_EQ(sizeof(DataFile3Record), kDataFile3.record_length);
  EXPECT_EQ(sizeof(DataFile5Record), kDataFile5.record_length);
  EXPECT_EQ(sizeof(DataFile12Record), kDataFile12.record_length);
  EXPECT_EQ(sizeof(GteRecord), kGteFile.record_length);
  EXPECT_EQ(sizeof(SignOnRecord), kSignOnFile.record_length);
  EXPECT_EQ(sizeof(SystemParameters), kSystemParametersFile.record_length);
  EXPECT_EQ(sizeof(DataFileNames), kDataFileNamesFile.record_length);
  RecordBytes<DataFile3Record> b(' ');
  b.At(222, "XYZ");
  EXPECT_EQ(b.Record().text_222.str(), "XYZ");
}

}  // namespace
}  // namespace compras
