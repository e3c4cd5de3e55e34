#include "platform/sort_kit.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace compras {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

constexpr char kName[] = "C:102ABC.ALM";

// The command string of a work file `kName` with these key groups.
std::string Command(std::size_t length, const std::string& keys, const std::string& name = kName) {
  return SortCommandString(name, length, keys);
}

// A record of `length` bytes: `field` at position 1, blank padding, the
// marker 1 in the last two bytes.
std::string Record(std::size_t length, std::string_view field, int marker = 1) {
  std::string r(length, ' ');
  r.replace(0, field.size(), field);
  r[length - 2] = static_cast<char>(marker & 0xFF);
  r[length - 1] = static_cast<char>(marker >> 8);
  return r;
}

std::string Int16Bytes(int v) {
  auto u = static_cast<std::uint16_t>(v);
  return std::string{static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
}

// MBF bytes of a double, from its IEEE form (the layout of the data files).
std::string MbfSingleBytes(float v) {
  if (v == 0) return std::string(4, '\0');
  auto bits = std::bit_cast<std::uint32_t>(v);
  std::uint32_t exponent = ((bits >> 23) & 0xFF) + 2;
  std::uint32_t fraction = bits & 0x7FFFFF;
  std::string b(4, '\0');
  b[0] = static_cast<char>(fraction & 0xFF);
  b[1] = static_cast<char>((fraction >> 8) & 0xFF);
  b[2] = static_cast<char>(((fraction >> 16) & 0x7F) | ((bits >> 31) << 7));
  b[3] = static_cast<char>(exponent);
  return b;
}

std::string MbfDoubleBytes(double v) {
  if (v == 0) return std::string(8, '\0');
  auto bits = std::bit_cast<std::uint64_t>(v);
  std::uint64_t exponent = ((bits >> 52) & 0x7FF) - 894;
  std::uint64_t fraction = (bits & 0xFFFFFFFFFFFFF) << 3;
  std::string b(8, '\0');
  for (int i = 0; i < 7; ++i) b[i] = static_cast<char>((fraction >> (8 * i)) & 0xFF);
  b[6] = static_cast<char>((b[6] & 0x7F) | ((bits >> 63) << 7));
  b[7] = static_cast<char>(exponent);
  return b;
}

TEST(SortKitMbfHelper, MatchesTheStoredExamples) {
  EXPECT_EQ(MbfDoubleBytes(1.0), std::string("\x00\x00\x00\x00\x00\x00\x00\x81", 8));
  EXPECT_EQ(MbfDoubleBytes(-999.0), std::string("\x00\x00\x00\x00\x00\xc0\xf9\x8a", 8));
  EXPECT_EQ(MbfSingleBytes(0.5f), std::string("\x00\x00\x00\x80", 4));
}

class SortKitTest : public ::testing::Test {
 protected:
  SortKitTest()
      : dir_(fs::temp_directory_path() / ("sort_kit_test_" + std::to_string(::getpid()) + "_" +
                                          std::to_string(counter_++))),
        files_((fs::create_directories(dir_ / "ESTACION1"), dir_), dir_ / "ESTACION1", Settings()) {}
  ~SortKitTest() override { fs::remove_all(dir_); }

  fs::path Path(const std::string& name = "102ABC.ALM") const { return dir_ / "ESTACION1" / name; }
  void WriteFile(const std::string& bytes, const std::string& name = "102ABC.ALM") const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  std::string ReadFile(const std::string& name = "102ABC.ALM") const {
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void WriteRecords(const std::vector<std::string>& records) const {
    std::string bytes;
    for (const auto& r : records) bytes += r;
    WriteFile(bytes);
  }
  // The file as records of `length` bytes.
  std::vector<std::string> ReadRecords(std::size_t length) const {
    std::string bytes = ReadFile();
    std::vector<std::string> out;
    for (std::size_t i = 0; i + length <= bytes.size(); i += length) out.push_back(bytes.substr(i, length));
    return out;
  }
  // Names of the files in the workstation directory.
  std::vector<std::string> DirectoryNames() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_ / "ESTACION1")) names.push_back(e.path().filename());
    return names;
  }

  static inline int counter_ = 0;
  fs::path dir_;
  FileSystem files_;
};

TEST_F(SortKitTest, ParsesTheItemSearchListCommand) {
  std::string name = kName;
  std::string command = "2\\1\\0\\0\\" + name + "\\" + name + "\\0\\54\\N\\N\\0\\01\\45\\A\\A\\0\\Y\\D\\53\\2\\I\\E\\0\\0";
  SortCommand parsed;
  ASSERT_EQ(ParseSortCommand(command, parsed), kSortOk);
  EXPECT_EQ(parsed.input, kName);
  EXPECT_EQ(parsed.output, kName);
  EXPECT_EQ(parsed.record_length, 54u);
  EXPECT_EQ(parsed.marker_position, 53u);
  ASSERT_EQ(parsed.keys.size(), 1u);
  EXPECT_EQ(parsed.keys[0].start, 1u);
  EXPECT_EQ(parsed.keys[0].length, 45u);
  EXPECT_FALSE(parsed.keys[0].descending);
  EXPECT_EQ(parsed.keys[0].type, 'A');
}

TEST(SortCommandStringTest, BuildsTheCommandOfAWorkFile) {
  EXPECT_EQ(SortCommandString("C:097ABC.ALM", 46, "01\\07\\A\\H\\08\\06\\A\\H"),
            "2\\1\\0\\0\\C:097ABC.ALM\\C:097ABC.ALM\\0\\46\\N\\N\\0\\01\\07\\A\\H\\08\\06\\A\\H"
            "\\0\\Y\\D\\45\\2\\I\\E\\0\\0");
  SortCommand parsed;
  ASSERT_EQ(ParseSortCommand(SortCommandString("C:097ABC.ALM", 46, "01\\07\\A\\H\\08\\06\\A\\H"), parsed),
            kSortOk);
  EXPECT_EQ(parsed.record_length, 46u);
  EXPECT_EQ(parsed.marker_position, 45u);
  ASSERT_EQ(parsed.keys.size(), 2u);
  EXPECT_EQ(parsed.keys[1].start, 8u);
  EXPECT_EQ(parsed.keys[1].type, 'H');
}

TEST_F(SortKitTest, ParsesAOneDigitKeyLength) {
  SortCommand parsed;
  ASSERT_EQ(ParseSortCommand(Command(80, "01\\8\\D\\D"), parsed), kSortOk);
  ASSERT_EQ(parsed.keys.size(), 1u);
  EXPECT_EQ(parsed.keys[0].length, 8u);
  EXPECT_TRUE(parsed.keys[0].descending);
  EXPECT_EQ(parsed.keys[0].type, 'D');
}

TEST_F(SortKitTest, SortsTheItemSearchListByNameWithCaseFolding) {
  auto item = [](std::string_view name, std::string_view code) {
    std::string field(name);
    field.resize(45, ' ');
    return Record(54, field + std::string(code));
  };
  WriteRecords({item("tornillo", "1010002"), item("Arandela", "1010003"), item("TUERCA", "1010004"),
                item("arandela", "1010005"), item("Broca", "1010006")});
  std::string name = kName;
  SortResult result = RunSortKit(
      files_, "2\\1\\0\\0\\" + name + "\\" + name + "\\0\\54\\N\\N\\0\\01\\45\\A\\A\\0\\Y\\D\\53\\2\\I\\E\\0\\0");
  ASSERT_EQ(result.error, kSortOk);
  EXPECT_EQ(result.count, 5u);
  std::vector<std::string> codes;
  for (const auto& r : ReadRecords(54)) codes.push_back(r.substr(45, 7));
  // "Arandela" and "arandela" are equal keys and keep their file order.
  EXPECT_THAT(codes, ElementsAre("1010003", "1010005", "1010006", "1010002", "1010004"));
}

// One key type: the field values in file order and the order they must come
// out in (indexes into `values`).
struct KeyTypeCase {
  const char* label;
  std::string keys;  // the key group, field at position 1
  std::vector<std::string> values;
  std::vector<int> expected;
};

class SortKitKeyTypeTest : public SortKitTest, public ::testing::WithParamInterface<KeyTypeCase> {};

TEST_P(SortKitKeyTypeTest, OrdersTheFieldByItsType) {
  const KeyTypeCase& c = GetParam();
  constexpr std::size_t kLength = 12;
  std::vector<std::string> records;
  for (std::size_t i = 0; i < c.values.size(); ++i) {
    std::string r = Record(kLength, c.values[i]);
    r[kLength - 3] = static_cast<char>('a' + i);  // which value this record holds
    records.push_back(r);
  }
  WriteRecords(records);
  SortResult result = RunSortKit(files_, Command(kLength, c.keys));
  ASSERT_EQ(result.error, kSortOk);
  ASSERT_EQ(result.count, c.values.size());
  std::vector<int> order;
  for (const auto& r : ReadRecords(kLength)) order.push_back(r[kLength - 3] - 'a');
  EXPECT_THAT(order, ElementsAreArray(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    KeyTypes, SortKitKeyTypeTest,
    ::testing::Values(
        // Only a-z fold: "a" sorts with "A" before "[" (91), which lowercase
        // 97 would not; code page 437 letters above 127 stay as they are and
        // sort after every ASCII code.
        KeyTypeCase{"TextFoldsOnlyAsciiLetters", "01\\03\\A\\A",
                    {"b  ", "[  ", "a  ", "\xa4  ", "B  ", "A  ", "\xa5  "},
                    {2, 5, 0, 4, 1, 3, 6}},
        KeyTypeCase{"TextDescending", "01\\03\\D\\A", {"abc", "ABD", "Abb"}, {1, 0, 2}},
        // Raw bytes: no folding, and a two-byte supplier number orders by
        // its low byte first, so supplier 256 (00 01) comes before 1 (01 00).
        KeyTypeCase{"RawBytesUnsigned", "01\\02\\A\\H",
                    {Int16Bytes(1), Int16Bytes(256), Int16Bytes(2), std::string("\xff\x00", 2)},
                    {1, 0, 2, 3}},
        KeyTypeCase{"RawBytesNoFolding", "01\\01\\A\\H", {"a", "B", "A", "\x80"}, {2, 1, 0, 3}},
        KeyTypeCase{"CharacterLikeRaw", "01\\02\\A\\C", {"ba", "Ab", "aB", "\x80\x01"}, {1, 2, 0, 3}},
        KeyTypeCase{"IntegerSigned", "01\\02\\A\\I",
                    {Int16Bytes(5), Int16Bytes(-1), Int16Bytes(-300), Int16Bytes(0), Int16Bytes(32767),
                     Int16Bytes(-32768), Int16Bytes(256)},
                    {5, 2, 1, 3, 0, 6, 4}},
        KeyTypeCase{"IntegerDescending", "01\\02\\D\\I", {Int16Bytes(-2), Int16Bytes(3), Int16Bytes(0)},
                    {1, 2, 0}},
        KeyTypeCase{"SingleByValue", "01\\04\\A\\S",
                    {MbfSingleBytes(2.5f), MbfSingleBytes(-1.0f), MbfSingleBytes(0.0f), MbfSingleBytes(-100.0f),
                     MbfSingleBytes(0.75f), MbfSingleBytes(1e6f)},
                    {3, 1, 2, 4, 0, 5}},
        KeyTypeCase{"SingleDescending", "01\\04\\D\\S",
                    {MbfSingleBytes(3.0f), MbfSingleBytes(-3.0f), MbfSingleBytes(30.0f)}, {2, 0, 1}},
        // Largest amount first; an exponent byte of 0 is zero whatever the
        // other bytes hold, so the two zeros are equal and keep their order.
        KeyTypeCase{"DoubleDescendingByValue", "01\\08\\D\\D",
                    {MbfDoubleBytes(100.0), MbfDoubleBytes(-999.0), MbfDoubleBytes(0.0), MbfDoubleBytes(0.5),
                     MbfDoubleBytes(1234567.89), MbfDoubleBytes(-0.25), std::string("\x12\x34\x56\x78\x9a\xbc\xde\x00", 8),
                     MbfDoubleBytes(100.01)},
                    {4, 7, 0, 3, 2, 6, 5, 1}},
        KeyTypeCase{"DoubleAscendingCloseValues", "01\\08\\A\\D",
                    {MbfDoubleBytes(1.0000000000000002), MbfDoubleBytes(1.0), MbfDoubleBytes(-1.0000000000000002),
                     MbfDoubleBytes(-1.0)},
                    {2, 3, 1, 0}}),
    [](const ::testing::TestParamInfo<KeyTypeCase>& info) { return info.param.label; });

// The records of `length` bytes numbered in `order` (from 0), one after the
// other.
std::vector<std::uint8_t> RecordsInOrder(const std::vector<std::uint8_t>& records, std::size_t length,
                                         const std::vector<std::size_t>& order) {
  std::vector<std::uint8_t> out;
  for (std::size_t r : order) {
    out.insert(out.end(), records.begin() + static_cast<long>(r * length),
               records.begin() + static_cast<long>((r + 1) * length));
  }
  return out;
}

// Every code in every place of a text key long enough to be folded eight
// bytes at a time and then byte by byte: only a to z turn into capitals
// (codes above 127 whose low bits spell a letter stay), equal keys keep
// their order, ascending and descending.
TEST(SortRecordsTest, TextKeysFoldOnlyAsciiLettersInEveryPlace) {
  constexpr std::size_t kLength = 13;  // a key of 11 bytes and the marker
  auto fold = [](std::uint8_t c) { return (c >= 'a' && c <= 'z') ? static_cast<std::uint8_t>(c - 32) : c; };
  std::vector<std::uint8_t> records;
  for (int place = 0; place < 11; ++place) {
    for (int code = 0; code < 256; ++code) {
      std::string r = Record(kLength, "MMMMMMMMMMM");
      r[place] = static_cast<char>(code);
      records.insert(records.end(), r.begin(), r.end());
    }
  }
  const std::size_t n = records.size() / kLength;
  for (const char* order : {"A", "D"}) {
    SCOPED_TRACE(order);
    SortCommand command;
    ASSERT_EQ(ParseSortCommand(Command(kLength, std::string("01\\11\\") + order + "\\A"), command), kSortOk);
    std::vector<std::size_t> expected(n);
    for (std::size_t i = 0; i < n; ++i) expected[i] = i;
    const bool descending = order[0] == 'D';
    std::stable_sort(expected.begin(), expected.end(), [&](std::size_t a, std::size_t b) {
      for (std::size_t k = 0; k < 11; ++k) {
        std::uint8_t x = fold(records[a * kLength + k]), y = fold(records[b * kLength + k]);
        if (x != y) return descending ? x > y : x < y;
      }
      return false;
    });
    EXPECT_TRUE(SortRecords(command, records) == RecordsInOrder(records, kLength, expected));
  }
}

// A plain reading of one key group's field, for comparing: -1, 0 or 1.
int CompareField(const SortKey& key, const std::uint8_t* a, const std::uint8_t* b) {
  a += key.start - 1;
  b += key.start - 1;
  auto sign = [](auto x, auto y) { return x < y ? -1 : (x > y ? 1 : 0); };
  auto mbf = [](const std::uint8_t* f, int width) -> long double {
    if (f[width - 1] == 0) return 0;
    long double fraction = f[width - 2] & 0x7F;
    for (int i = width - 3; i >= 0; --i) fraction = fraction * 256 + f[i];
    long double value = std::ldexp(1 + std::ldexp(fraction, -(width * 8 - 9)), f[width - 1] - 129);
    return (f[width - 2] & 0x80) ? -value : value;
  };
  int c = 0;
  switch (key.type) {
    case 'A':
      for (std::size_t i = 0; i < key.length && c == 0; ++i) {
        auto up = [](std::uint8_t x) { return (x >= 'a' && x <= 'z') ? x - 32 : x; };
        c = sign(up(a[i]), up(b[i]));
      }
      break;
    case 'I':
      c = sign(static_cast<std::int16_t>(a[0] | a[1] << 8), static_cast<std::int16_t>(b[0] | b[1] << 8));
      break;
    case 'S':
    case 'D':
      c = sign(mbf(a, key.type == 'S' ? 4 : 8), mbf(b, key.type == 'S' ? 4 : 8));
      break;
    default:
      c = std::memcmp(a, b, key.length);
      c = sign(c, 0);
      break;
  }
  return key.descending ? -c : c;
}

// Random key sets of one to four groups of every type and order, touching,
// overlapping and apart, on records of random bytes drawn from a few values
// (so that many keys are equal, including reals whose exponent is 0): the
// kit keeps the records a plain stable sort by the groups keeps, in its
// order.
TEST(SortRecordsTest, AgreesWithAPlainStableSortOnRandomKeySets) {
  std::mt19937 rng(11);
  auto below = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
  const std::string types = "AHCISD";
  const std::uint8_t values[] = {0, 1, 'a', 'A', 'z', 0x7F, 0x80, 0x81, 0xE1, 0xFF};
  for (int round = 0; round < 300; ++round) {
    const std::size_t length = 3 + below(40);
    std::string keys;
    std::vector<SortKey> groups;
    for (std::size_t g = 0, count = 1 + below(4); g < count; ++g) {
      SortKey key;
      key.type = types[below(types.size())];
      const std::size_t widths[] = {2, 4, 8};  // I, S, D
      key.length = key.type == 'I' || key.type == 'S' || key.type == 'D'
                       ? widths[types.find(key.type) - 3]
                       : 1 + below(std::min<std::size_t>(20, length - 2));
      if (key.length > length - 2) continue;
      key.start = 1 + below(length - 2 - key.length + 1);
      key.descending = below(2) == 1;
      char group[32];
      std::snprintf(group, sizeof group, "%s%02zu\\%02zu\\%c\\%c", keys.empty() ? "" : "\\", key.start, key.length,
                    key.descending ? 'D' : 'A', key.type);
      keys += group;
      groups.push_back(key);
    }
    if (groups.empty()) continue;
    SCOPED_TRACE(std::to_string(length) + " " + keys);
    SortCommand command;
    ASSERT_EQ(ParseSortCommand(Command(length, keys), command), kSortOk);
    const std::size_t n = 1 + below(300);
    std::vector<std::uint8_t> records(n * length);
    for (std::size_t r = 0; r < n; ++r) {
      for (std::size_t b = 0; b + 2 < length; ++b) records[r * length + b] = values[below(std::size(values))];
      records[r * length + length - 2] = below(8) == 0 ? 0 : 1;  // now and then a record to drop
      records[r * length + length - 1] = 0;
    }
    std::vector<std::size_t> kept;
    for (std::size_t r = 0; r < n; ++r) {
      if (records[r * length + length - 2] != 0) kept.push_back(r);
    }
    std::stable_sort(kept.begin(), kept.end(), [&](std::size_t a, std::size_t b) {
      for (const SortKey& key : groups) {
        if (int c = CompareField(key, &records[a * length], &records[b * length]); c != 0) return c < 0;
      }
      return false;
    });
    ASSERT_TRUE(SortRecords(command, records) == RecordsInOrder(records, length, kept));
  }
}

TEST_F(SortKitTest, FirstKeyGroupIsMostSignificant) {
  // Supplier (raw, 2 bytes) ascending, then amount (MbfDouble) descending,
  // then invoice text ascending.
  auto rec = [](int supplier, double amount, std::string_view invoice) {
    return Record(20, Int16Bytes(supplier) + MbfDoubleBytes(amount) + std::string(invoice));
  };
  WriteRecords({rec(2, 10.0, "B"), rec(1, 5.0, "A"), rec(2, 50.0, "A"), rec(1, 5.0, "a"), rec(1, 7.0, "C"),
                rec(2, 10.0, "A")});
  SortResult result = RunSortKit(files_, Command(20, "01\\02\\A\\H\\03\\08\\D\\D\\11\\01\\A\\A"));
  ASSERT_EQ(result.error, kSortOk);
  std::vector<std::string> expected = {rec(1, 7.0, "C"), rec(1, 5.0, "A"),  rec(1, 5.0, "a"),
                                       rec(2, 50.0, "A"), rec(2, 10.0, "A"), rec(2, 10.0, "B")};
  EXPECT_EQ(ReadRecords(20), expected);
}

TEST_F(SortKitTest, DropsRecordsNeverWrittenInsideTheFile) {
  std::vector<std::string> records;
  for (int i = 10; i >= 1; --i) records.push_back(Record(19, std::to_string(100 + i)));
  records.push_back(std::string(19, '\0'));  // record 11, never written
  WriteRecords(records);
  SortResult result = RunSortKit(files_, Command(19, "01\\03\\A\\H"));
  ASSERT_EQ(result.error, kSortOk);
  EXPECT_EQ(result.count, 10u);
  auto sorted = ReadRecords(19);
  ASSERT_EQ(ReadFile().size(), 10u * 19);
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(sorted[i - 1], Record(19, std::to_string(100 + i)));
}

TEST_F(SortKitTest, DropsOnlyAZeroMarker) {
  // A marker of 0 drops the record wherever it lies; any other marker keeps it.
  WriteRecords({Record(10, "C"), Record(10, "B", 0), Record(10, "A", 256), std::string(10, '\0'), Record(10, "D", 1)});
  SortResult result = RunSortKit(files_, Command(10, "01\\01\\A\\A"));
  ASSERT_EQ(result.error, kSortOk);
  EXPECT_EQ(result.count, 3u);
  EXPECT_THAT(ReadRecords(10), ElementsAre(Record(10, "A", 256), Record(10, "C"), Record(10, "D")));
}

TEST_F(SortKitTest, AFileAlreadyInOrderIsLeftAsItIs) {
  // Equal keys in file order, keys that only normalise into order ("a" and
  // "B" as text), every marker set: the file is its own sorted form.
  std::vector<std::string> records = {Record(10, "A1"), Record(10, "a0"), Record(10, "B9"), Record(10, "B9"),
                                      Record(10, "c2")};
  records[3][5] = 'x';  // outside the key: equal keys keep their order
  WriteRecords(records);
  struct stat before {};
  ::stat(Path().c_str(), &before);
  SortResult result = RunSortKit(files_, Command(10, "01\\01\\A\\A"));
  ASSERT_EQ(result.error, kSortOk);
  EXPECT_EQ(result.count, 5u);
  EXPECT_EQ(ReadRecords(10), records);
  struct stat after {};
  ::stat(Path().c_str(), &after);
  EXPECT_EQ(after.st_ino, before.st_ino);  // not replaced
  // In order but with a record to drop: written anew without it.
  records.insert(records.begin() + 2, std::string(10, '\0'));
  WriteRecords(records);
  result = RunSortKit(files_, Command(10, "01\\01\\A\\A"));
  ASSERT_EQ(result.error, kSortOk);
  EXPECT_EQ(result.count, 5u);
  EXPECT_EQ(ReadFile().size(), 50u);
}

TEST_F(SortKitTest, EmptyFileGivesCountZero) {
  WriteFile("");
  SortResult result = RunSortKit(files_, Command(54, "01\\45\\A\\A"));
  EXPECT_EQ(result.error, kSortOk);
  EXPECT_EQ(result.count, 0u);
  EXPECT_TRUE(fs::exists(Path()));
  EXPECT_EQ(ReadFile(), "");
}

TEST_F(SortKitTest, CountsPastSixteenBits) {
  constexpr int kRecords = 70000;
  std::vector<std::string> records;
  std::mt19937 rng(7);
  std::vector<int> values(kRecords);
  for (int i = 0; i < kRecords; ++i) values[i] = i;
  std::shuffle(values.begin(), values.end(), rng);
  for (int v : values) {
    char field[8];
    std::snprintf(field, sizeof field, "%07d", v);
    records.push_back(Record(19, field));
  }
  WriteRecords(records);
  SortResult result = RunSortKit(files_, Command(19, "01\\07\\A\\H"));
  ASSERT_EQ(result.error, kSortOk);
  EXPECT_EQ(result.count, 70000u);
  auto sorted = ReadRecords(19);
  ASSERT_EQ(sorted.size(), 70000u);
  for (int i = 0; i < kRecords; i += 997) {
    char field[8];
    std::snprintf(field, sizeof field, "%07d", i);
    EXPECT_EQ(sorted[i], Record(19, field));
  }
  EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
}

TEST_F(SortKitTest, OutputNameInOtherCaseIsTheSameFile) {
  WriteRecords({Record(10, "B"), Record(10, "A")});
  std::string command = "2\\1\\0\\0\\C:102ABC.ALM\\c:102abc.alm\\0\\10\\N\\N\\0\\01\\01\\A\\A\\0\\Y\\D\\9\\2\\I\\E\\0\\0";
  SortResult result = RunSortKit(files_, command);
  EXPECT_EQ(result.error, kSortOk);
  EXPECT_THAT(ReadRecords(10), ElementsAre(Record(10, "A"), Record(10, "B")));
}

TEST_F(SortKitTest, LeavesNoFileBesideTheSortedOne) {
  WriteRecords({Record(10, "B"), Record(10, "A")});
  ASSERT_EQ(RunSortKit(files_, Command(10, "01\\01\\A\\A")).error, kSortOk);
  EXPECT_THAT(DirectoryNames(), ElementsAre("102ABC.ALM"));
}

// A command that must fail, with the error it gives.
struct BadCommandCase {
  const char* label;
  std::string command;
  int error;
};

class SortKitBadCommandTest : public SortKitTest, public ::testing::WithParamInterface<BadCommandCase> {};

TEST_P(SortKitBadCommandTest, FailsAndLeavesTheFileAsItWas) {
  const BadCommandCase& c = GetParam();
  // 6 records of 10 bytes (also 3 of 20, 4 of 15: not of 7).
  std::string original;
  for (std::string v : {"F", "E", "D", "C", "B", "A"}) original += Record(10, v);
  original[25] = '\0';  // record 3 keeps its marker; a byte inside changes
  WriteFile(original);
  SortResult result = RunSortKit(files_, c.command);
  EXPECT_EQ(result.error, c.error);
  EXPECT_NE(result.error, kSortOk);
  EXPECT_EQ(result.count, 0u);
  EXPECT_EQ(ReadFile(), original);
  EXPECT_THAT(DirectoryNames(), ElementsAre("102ABC.ALM"));
}

std::string Replace(std::string s, const std::string& from, const std::string& to) {
  return s.replace(s.find(from), from.size(), to);
}

const std::string kGood = Command(10, "01\\01\\A\\A");

INSTANTIATE_TEST_SUITE_P(
    BadCommands, SortKitBadCommandTest,
    ::testing::Values(
        BadCommandCase{"Empty", "", kSortBadCommand},
        BadCommandCase{"MissingFinalField", kGood.substr(0, kGood.size() - 2), kSortBadCommand},
        BadCommandCase{"ExtraField", kGood + "\\0", kSortBadCommand},
        BadCommandCase{"MissingClause", Command(10, "01\\01\\A\\A").substr(0, kGood.find("\\0\\Y")), kSortBadCommand},
        BadCommandCase{"FixedFieldChanged", "3" + kGood.substr(1), kSortBadCommand},
        BadCommandCase{"FixedNChanged", Replace(kGood, "\\N\\N\\", "\\N\\Y\\"), kSortBadCommand},
        BadCommandCase{"ClauseChanged", Replace(kGood, "\\Y\\D\\", "\\Y\\A\\"), kSortBadCommand},
        BadCommandCase{"ClauseValueChanged", Replace(kGood, "\\I\\E\\0\\0", "\\I\\E\\1\\0"), kSortBadCommand},
        BadCommandCase{"NoKeys", Replace(kGood, "\\01\\01\\A\\A", ""), kSortBadCommand},
        // The fields are read in groups of four: the "0" after a short group
        // stands where its type letter should be.
        BadCommandCase{"IncompleteKeyGroup", Replace(kGood, "\\01\\01\\A\\A", "\\01\\01\\A"), kSortBadType},
        BadCommandCase{"EmptyField", Replace(kGood, "\\01\\01\\", "\\01\\\\"), kSortBadCommand},
        BadCommandCase{"ThreeDigitKeyStart", Replace(kGood, "\\01\\01\\", "\\001\\01\\"), kSortBadCommand},
        BadCommandCase{"KeyStartNotDigits", Replace(kGood, "\\01\\01\\", "\\0x\\01\\"), kSortBadCommand},
        BadCommandCase{"RecordLengthLeadingZero", Replace(kGood, "\\0\\10\\", "\\0\\010\\"), kSortBadCommand},
        BadCommandCase{"RecordLengthBlank", Replace(kGood, "\\0\\10\\", "\\0\\ 10\\"), kSortBadCommand},
        BadCommandCase{"BadTypeLetter", Command(10, "01\\01\\A\\Q"), kSortBadType},
        BadCommandCase{"LowerCaseTypeLetter", Command(10, "01\\01\\A\\a"), kSortBadType},
        BadCommandCase{"BadOrderLetter", Command(10, "01\\01\\X\\A"), kSortBadOrder},
        BadCommandCase{"KeyPastTheRecord", Command(10, "05\\07\\A\\A"), kSortBadKey},
        BadCommandCase{"KeyAtPositionZero", Command(10, "00\\01\\A\\A"), kSortBadKey},
        BadCommandCase{"KeyOfLengthZero", Command(10, "01\\00\\A\\A"), kSortBadKey},
        BadCommandCase{"IntegerNotTwoBytes", Command(10, "01\\04\\A\\I"), kSortBadKey},
        BadCommandCase{"DoubleNotEightBytes", Command(10, "01\\04\\A\\D"), kSortBadKey},
        BadCommandCase{"MarkerNotAtTheEnd", Replace(kGood, "\\Y\\D\\9\\", "\\Y\\D\\8\\"), kSortBadMarker},
        BadCommandCase{"OutputNotInput",
                       Replace(kGood, "C:102ABC.ALM\\C:102ABC.ALM", "C:102ABC.ALM\\C:103ABC.ALM"),
                       kSortOutputNotInput},
        BadCommandCase{"RecordLengthDoesNotDivideTheFile", Command(7, "01\\01\\A\\A"), kSortBadFileSize},
        BadCommandCase{"NameOutsideTheInstallation", Command(10, "01\\01\\A\\A", "C:../X.ALM"), kErrBadFileName},
        BadCommandCase{"MissingFile", Command(10, "01\\01\\A\\A", "C:999ABC.ALM"), kErrFileNotFound}),
    [](const ::testing::TestParamInfo<BadCommandCase>& info) { return info.param.label; });

TEST_F(SortKitTest, NameOfADirectoryIsAnInputOutputError) {
  fs::create_directory(Path("100DIR.ALM"));
  SortResult result = RunSortKit(files_, Command(10, "01\\01\\A\\A", "C:100DIR.ALM"));
  EXPECT_EQ(result.error, kErrDeviceIo);
  EXPECT_TRUE(fs::is_directory(Path("100DIR.ALM")));
}

// A name the kit must refuse: the names in the command and the file (by host
// path under the installation) that such a name reaches.
struct RefusedNameCase {
  const char* label;
  std::string input;
  std::string output;
  std::string file;
};

void PrintTo(const RefusedNameCase& c, std::ostream* os) { *os << c.label; }

class SortKitRefusedNameTest : public SortKitTest, public ::testing::WithParamInterface<RefusedNameCase> {};

TEST_P(SortKitRefusedNameTest, RefusesAnythingButAWorkFileOfDriveC) {
  const RefusedNameCase& c = GetParam();
  // Out of order and with a record to drop, so any sort would change it.
  const std::string target = Record(10, "B") + std::string(10, '\0') + Record(10, "A");
  const std::string work = Record(10, "D") + Record(10, "C");
  fs::create_directories((dir_ / c.file).parent_path());
  std::ofstream(dir_ / c.file, std::ios::binary) << target;
  if (c.file != "ESTACION1/102ABC.ALM") WriteFile(work);
  std::string command = Replace(kGood, "C:102ABC.ALM\\C:102ABC.ALM", c.input + "\\" + c.output);
  SortResult result = RunSortKit(files_, command);
  EXPECT_EQ(result.error, kSortNotWorkFile);
  EXPECT_EQ(result.count, 0u);
  std::ifstream in(dir_ / c.file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  EXPECT_EQ(bytes.str(), target);
  if (c.file != "ESTACION1/102ABC.ALM") {
    EXPECT_EQ(ReadFile(), work);
  }
  // No copy left beside either file.
  for (const fs::path& d : {(dir_ / c.file).parent_path(), dir_ / "ESTACION1"}) {
    for (const auto& e : fs::directory_iterator(d)) {
      EXPECT_TRUE(e.is_directory() || e.path().filename() == "102ABC.ALM" ||
                  e.path().filename() == fs::path(c.file).filename())
          << e.path();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    RefusedNames, SortKitRefusedNameTest,
    ::testing::Values(
        // The shared supplier file on the data drive.
        RefusedNameCase{"OtherDrive", "F:PRVDEM.ALM", "F:PRVDEM.ALM", "F/PRVDEM.ALM"},
        RefusedNameCase{"OtherDriveInSmallLetters", "f:prvdem.alm", "f:prvdem.alm", "F/PRVDEM.ALM"},
        RefusedNameCase{"WorkFileNameOnOtherDrive", "F:102ABC.ALM", "F:102ABC.ALM", "F/102ABC.ALM"},
        // Without a drive a name lies in the installation directory that all
        // workstations share, or is one of the workstation's hand-over files.
        RefusedNameCase{"NoDrive", "PRVDEM.ALM", "PRVDEM.ALM", "PRVDEM.ALM"},
        RefusedNameCase{"WorkFileNameWithoutDrive", "102ABC.ALM", "102ABC.ALM", "102ABC.ALM"},
        RefusedNameCase{"HandOverFileWithoutDrive", "PARPRV.ALM", "PARPRV.ALM", "ESTACION1/PARPRV.ALM"},
        // Drive C: holds more than the work files.
        RefusedNameCase{"HandOverFileOnDriveC", "C:PARPRV.ALM", "C:PARPRV.ALM", "ESTACION1/PARPRV.ALM"},
        RefusedNameCase{"StateFlagOnDriveC", "C:SISTEMA.PRU", "C:SISTEMA.PRU", "ESTACION1/SISTEMA.PRU"},
        RefusedNameCase{"TwoDigits", "C:12ABC.ALM", "C:12ABC.ALM", "ESTACION1/12ABC.ALM"},
        RefusedNameCase{"LetterAmongTheDigits", "C:1O2ABC.ALM", "C:1O2ABC.ALM", "ESTACION1/1O2ABC.ALM"},
        // A work file in, another file out: neither is touched.
        RefusedNameCase{"OutputOnOtherDrive", "C:102ABC.ALM", "F:PRVDEM.ALM", "F/PRVDEM.ALM"},
        RefusedNameCase{"InputOnOtherDrive", "F:102ABC.ALM", "C:102ABC.ALM", "ESTACION1/102ABC.ALM"}),
    [](const ::testing::TestParamInfo<RefusedNameCase>& info) { return info.param.label; });

TEST_F(SortKitTest, NoRoomForTheResultLeavesTheFileAsItWas) {
  std::string original;
  for (int i = 0; i < 400; ++i) original += Record(50, std::to_string(1000 - i));
  WriteFile(original);
  // Files of this process may grow to 4096 bytes only: the sorted copy of
  // 20000 bytes cannot be written.
  struct rlimit saved;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limited = saved;
  limited.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  SortResult result = RunSortKit(files_, Command(50, "01\\04\\A\\A"));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(result.error, kErrDiskFull);
  EXPECT_EQ(ReadFile(), original);
  EXPECT_THAT(DirectoryNames(), ElementsAre("102ABC.ALM"));
}

TEST_F(SortKitTest, CommandLineReportsCountAndError) {
  WriteRecords({Record(10, "B"), Record(10, "A"), std::string(10, '\0')});
  std::ostringstream out;
  EXPECT_EQ(RunSortKitCommand(files_, Command(10, "01\\01\\A\\A"), out), 0);
  EXPECT_EQ(out.str(), "Registros: 2\nError: 0\n");
  std::ostringstream bad;
  EXPECT_EQ(RunSortKitCommand(files_, Command(10, "01\\01\\A\\Q"), bad), 1);
  EXPECT_EQ(bad.str(), "Registros: 0\nError: 3\n");
}

}  // namespace
}  // namespace compras
