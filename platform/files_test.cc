/*
 * Exercises DOS name mapping, record files with their locks, and text files against real files in
 * scratch directories, comparing bytes on disk, error numbers and places. A FileSystem turns names
 * into host paths, while the record and text tests open host paths directly. Lock conflicts come
 * from a second open in the same process or from a forked child stepped through signals and waits.
 * Full disks come from a file size limit or from faulty file calls put beneath the class. Where an
 * error's number or place matters, the call sits in a try block whose next statement reports a
 * failure, so silence fails the test.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/cp437.h"
#include "platform/file_calls.h"
#include "platform/file_size_limit_for_tests.h"
#include "platform/scratch_dir_for_tests.h"

namespace compras {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadWhole;
using testing_support::Rendezvous;
using testing_support::ScratchDir;
using testing_support::WriteWhole;

// Sorted because directory iteration has no fixed order, so two listings can be compared with ==.
// Only relative names are taken: a file created, deleted or renamed shows, a change of its
// contents does not.
std::vector<std::string> Listing(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    names.push_back(fs::relative(entry.path(), dir).string());
  std::sort(names.begin(), names.end());
  return names;
}

// ---------------------------------------------------------------------------
// DOS names

struct NameCase {
  // A std::string and not a character pointer, so that a name can carry a NUL inside its length.
  std::string name;
  bool valid;
};

TEST(DosNameTest, AcceptsDosNamesAndRefusesEverythingElse) {
  // The NUL case passes its length, 9, by hand: built from the pointer alone the string would stop
  // at "FI", which is a valid name, and the case would test nothing. The _cp literals hold code
  // page 437 bytes, as stored names do, so Ñ is one byte and counts as one of the eight name
  // characters.
  const NameCase cases[] = {
      {"ARCALM.ALM", true},
      {"C:102ABC.ALM", true},
      {"F:INSABC.PRU", true},
      {"f:insabc.pru", true},
      {"A", true},
      {"ABCDEFGH.XYZ", true},
      {"!#$%&'()", true},
      {"-@^_`{}~.A", true},
      {std::string("A") + std::string("ÑO.ALM"_cp), true},
      {"ARCALM.ALM  ", true},  // a stored 12-character name
      {"", false},
      {"   ", false},
      {"..\\X", false},
      {"..", false},
      {"/etc/passwd", false},
      {"DIR\\FILE.ALM", false},
      {"DIR/FILE.ALM", false},
      {"A:B:C", false},
      {"C:", false},
      {"1:FILE.ALM", false},
      {"ABCDEFGHI.ALM", false},  // nine name characters
      {"FILE.ALMX", false},      // four extension characters
      {"FILE.", false},
      {".ALM", false},
      {"A.B.C", false},
      {std::string("FI\0LE.ALM", 9), false},
      {"FI LE.ALM", false},
      {" FILE.ALM", false},
      {"FILE*.ALM", false},
      {"FILE?.ALM", false},
      {"FILE+.ALM", false},
      {"FILE\x01.ALM", false},
      {"FILE\xB3.ALM", false},  // a box character is no letter
  };
  for (const NameCase& c : cases) EXPECT_EQ(IsValidDosName(c.name), c.valid) << "\"" << c.name << "\"";
}

// The workstation's directory lies inside the installation, so one recursive listing of the
// installation also shows changes made on the workstation's side.
class FileSystemTest : public ::testing::Test {
 protected:
  FileSystemTest() {
    // Members are constructed before the constructor's body runs, so scratch_ already has its
    // directory here.
    fs::create_directory(workstation());
  }
  fs::path installation() const { return scratch_.dir(); }
  fs::path workstation() const { return scratch_ / "ESTACION1"; }
  // Gives a new FileSystem at each call, by default with no settings, so that a drive other than
  // C: falls back to the subdirectory of its letter.
  FileSystem Files(const Settings& settings = {}) const { return FileSystem(installation(), workstation(), settings); }

  ScratchDir scratch_;
};

struct ResolveCase {
  std::string name;
  std::string expected;  // relative to the installation
};

// None of these files exists, so the expected names show the upper-case rule for new files.
// "F:SISTEMA.PRU" stays on drive F: a name is the workstation's own only when it comes without a
// drive.
TEST_F(FileSystemTest, MapsNamesIntoTheInstallationAndTheWorkstation) {
  // Without this directory the F: cases would end in kErrPathNotFound, since a drive must exist
  // when it is used.
  fs::create_directory(installation() / "F");
  const ResolveCase cases[] = {
      {"ARCALM.ALM", "ARCALM.ALM"},
      {"arcalm.alm", "ARCALM.ALM"},
      {"ARCALM.ALM   ", "ARCALM.ALM"},
      {"SISTEMA.PRU", "ESTACION1/SISTEMA.PRU"},
      {"sistema.pru", "ESTACION1/SISTEMA.PRU"},
      {"PARPRV.ALM", "ESTACION1/PARPRV.ALM"},
      {"ImpTxt.Alm", "ESTACION1/IMPTXT.ALM"},
      {"C:102ABC.ALM", "ESTACION1/102ABC.ALM"},
      {"c:102abc.alm", "ESTACION1/102ABC.ALM"},
      {"F:INSABC.PRU", "F/INSABC.PRU"},
      {"F:SISTEMA.PRU", "F/SISTEMA.PRU"},
      {"f:insabc.pru", "F/INSABC.PRU"},
      {std::string("a") + std::string("ño.alm"_cp), "AÑO.ALM"},
  };
  FileSystem files = Files();
  for (const ResolveCase& c : cases) EXPECT_EQ(files.Resolve(c.name), installation() / c.expected) << c.name;
}

// The drive's directory and the file are matched separately. "F:NUEVO.PRU" finds the directory "f"
// as it is written on disk, but the file is missing, so its name comes out in upper case:
// f/NUEVO.PRU.
TEST_F(FileSystemTest, FindsExistingFilesWhateverTheCaseOfTheirNames) {
  fs::create_directory(installation() / "f");  // drive F: in lower case
  WriteWhole(installation() / "f" / "insabc.pru", "x");
  WriteWhole(installation() / "Arcalm.Alm", "x");
  WriteWhole(workstation() / "sistema.pru", "x");
  // The host name is in UTF-8 with a small ñ, while the request below has a capital Ñ in code page
  // 437. The match therefore needs both the conversion and a case rule that goes beyond ASCII.
  WriteWhole(installation() / "año.alm", "x");
  FileSystem files = Files();
  EXPECT_EQ(files.Resolve("F:INSABC.PRU"), installation() / "f" / "insabc.pru");
  EXPECT_EQ(files.Resolve("F:NUEVO.PRU"), installation() / "f" / "NUEVO.PRU");
  EXPECT_EQ(files.Resolve("ARCALM.ALM"), installation() / "Arcalm.Alm");
  EXPECT_EQ(files.Resolve("SISTEMA.PRU"), workstation() / "sistema.pru");
  EXPECT_EQ(files.Resolve("AÑO.ALM"_cp), installation() / "año.alm");
  EXPECT_TRUE(files.Exists("arcalm.ALM"));
  EXPECT_FALSE(files.Exists("OTRO.ALM"));
}

// A relative setting is joined to the installation and an absolute one is taken as it stands.
// Moving C: moves only names that carry the drive; SISTEMA.PRU still lies in the workstation's
// directory.
TEST_F(FileSystemTest, DrivesComeFromTheSettings) {
  fs::create_directory(installation() / "datos");
  fs::create_directory(installation() / "otra");
  Settings settings;
  settings.Set("COMPRAS_UNIDAD_G", "datos");                           // relative to the installation
  settings.Set("COMPRAS_UNIDAD_C", (installation() / "otra").string());  // work files elsewhere
  FileSystem files = Files(settings);
  EXPECT_EQ(files.Resolve("G:X.ALM"), installation() / "datos" / "X.ALM");
  EXPECT_EQ(files.Resolve("C:102ABC.ALM"), installation() / "otra" / "102ABC.ALM");
  EXPECT_EQ(files.Resolve("SISTEMA.PRU"), workstation() / "SISTEMA.PRU");
  EXPECT_NO_THROW(files.CheckDrives());
}

TEST_F(FileSystemTest, RefusesBadNamesTouchingNothing) {
  // Drive F must exist, so that "F:..\\..\\X" is refused for its name and not for a missing
  // directory.
  fs::create_directory(installation() / "F");
  // Taken after the setup and before the first bad name, so that any file or directory left by a
  // refused call shows in the comparison at the end.
  std::vector<std::string> before = Listing(installation());
  FileSystem files = Files();
  for (std::string name : {"..\\X", "/etc/passwd", "A:B:C", "ABCDEFGHI.ALM", "../ESTACION1/X", "F:..\\..\\X",
                           "", "FI LE.ALM"}) {
    try {
      files.Resolve(name, 13);
      ADD_FAILURE() << name << " resolved";
    } catch (const SystemError& e) {
      EXPECT_EQ(e.number(), kErrBadFileName) << name;
      EXPECT_EQ(e.place(), 13) << name;
    }
  }
  try {
    // The length 6 keeps the NUL and what follows it; without it the name would be a plain, valid
    // "X".
    files.Resolve(std::string("X\0.ALM", 6));
    ADD_FAILURE() << "a NUL resolved";
  } catch (const SystemError& e) {
    EXPECT_EQ(e.number(), kErrBadFileName);
  }
  EXPECT_THROW(files.Remove("../X"), SystemError);
  EXPECT_EQ(Listing(installation()), before);
}

// Drive E has no setting and falls back to the subdirectory E; drive H is set to a directory that
// is missing. Both raise the same error, and its text must name the directory looked for, which is
// what a user needs to mend the setting.
TEST_F(FileSystemTest, DriveWithoutItsDirectoryIsPathNotFound) {
  Settings settings;
  settings.Set("COMPRAS_UNIDAD_H", (installation() / "falta").string());
  FileSystem files = Files(settings);
  for (std::string name : {"E:X.ALM", "H:X.ALM"}) {
    try {
      files.Resolve(name, 4);
      ADD_FAILURE() << name << " resolved";
    } catch (const SystemError& e) {
      EXPECT_EQ(e.number(), kErrPathNotFound);
      EXPECT_EQ(e.place(), 4);
      EXPECT_NE(std::string(e.what()).find(name[0] == 'E' ? (installation() / "E").string()
                                                          : (installation() / "falta").string()),
                std::string::npos)
          << e.what();
    }
  }
  try {
    // Only H can fail this check, because it covers the drives named by a setting and E has none.
    files.CheckDrives();
    ADD_FAILURE() << "CheckDrives passed";
  } catch (const SystemError& e) {
    EXPECT_EQ(e.number(), kErrPathNotFound);
  }
  // Neither the failed lookups nor the check may create the directory they missed.
  EXPECT_FALSE(fs::exists(installation() / "E"));
  EXPECT_FALSE(fs::exists(installation() / "falta"));
}

// The file is stored in lower case and deleted by its upper-case name, so Remove has to find it as
// Resolve does. The second call meets no file and must stay silent.
TEST_F(FileSystemTest, RemoveDeletesAndAcceptsAMissingFile) {
  FileSystem files = Files();
  WriteWhole(workstation() / "102abc.alm", "x");
  files.Remove("C:102ABC.ALM");
  EXPECT_FALSE(fs::exists(workstation() / "102abc.alm"));
  EXPECT_NO_THROW(files.Remove("C:102ABC.ALM"));
}

// ---------------------------------------------------------------------------
// Record files

class RecordFileTest : public ::testing::Test {
 protected:
  fs::path Path() const { return scratch_ / "DATOS.ALM"; }
  static std::vector<std::uint8_t> Bytes(std::size_t n, std::uint8_t value) { return std::vector<std::uint8_t>(n, value); }

  ScratchDir scratch_;
};

// Counts the failures it is asked about and answers from a callback.
class CountingHandler : public FailureHandler {
 public:
  explicit CountingHandler(std::function<bool(const SystemError&)> answer) : answer_(std::move(answer)) {}
  bool Retry(const SystemError& error) override {
    // Counted before the callback runs, so a refusal is counted as well as a retry.
    ++calls;
    last_number = error.number();
    return answer_(error);
  }
  int calls = 0;
  int last_number = 0;

 private:
  std::function<bool(const SystemError&)> answer_;
};

TEST_F(RecordFileTest, OpenCreatesTheFileAndNeverWrittenRecordsReadAsZeros) {
  RecordFile file(Path(), 46, 20);
  EXPECT_TRUE(fs::exists(Path()));
  EXPECT_EQ(file.RecordCount(), 0u);
  // Filled with 0xEE so that the zeros expected below can only come from Read.
  std::vector<std::uint8_t> record = Bytes(46, 0xEE);
  file.Read(7, record);
  EXPECT_EQ(record, Bytes(46, 0));

  // Record 5 occupies bytes 184 to 229 (4 x 46 onwards), which leaves records 1 to 4 as a hole
  // that must read as zeros.
  file.Write(5, Bytes(46, 'e'));
  file.Read(3, record);  // a hole before the written record
  EXPECT_EQ(record, Bytes(46, 0));
  file.Read(5, record);
  EXPECT_EQ(record, Bytes(46, 'e'));
}

TEST_F(RecordFileTest, RecordsLieAtTheirPlaceAndAWritePastTheEndExtends) {
  RecordFile file(Path(), 10);
  file.Write(1, Bytes(10, '1'));
  // Record 3 starts at byte (3 - 1) x 10 = 20 and ends at 29, hence the size of 30. Record 2,
  // bytes 10 to 19, is a gap of zeros until it is written.
  file.Write(3, Bytes(10, '3'));
  EXPECT_EQ(fs::file_size(Path()), 30u);
  EXPECT_EQ(file.RecordCount(), 3u);
  EXPECT_EQ(ReadWhole(Path()), std::string(10, '1') + std::string(10, '\0') + std::string(10, '3'));
  file.Write(2, Bytes(10, '2'));
  EXPECT_EQ(ReadWhole(Path()), std::string(10, '1') + std::string(10, '2') + std::string(10, '3'));
}

TEST_F(RecordFileTest, WriteRecordsPutsWholeRecordsAtTheirPlacesInOneWrite) {
  RecordFile file(Path(), 4, 18);
  std::string block = "aaaabbbbcccc";
  // Twelve bytes at length 4 are records 2, 3 and 4, bytes 4 to 15; record 1 stays a hole of
  // zeros.
  file.WriteRecords(2, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(block.data()), 12));
  EXPECT_EQ(ReadWhole(Path()), std::string(4, '\0') + block);
  file.WriteRecords(4, {});  // nothing to write
  EXPECT_EQ(file.RecordCount(), 4u);
  try {
    file.WriteRecords(1, Bytes(6, 'x'));  // one record and a half
    ADD_FAILURE() << "a partial record was written";
  } catch (const SystemError& e) {
    EXPECT_EQ(e.number(), kErrIllegalFunctionCall);
    EXPECT_EQ(e.place(), 18);
  }
  EXPECT_THROW(file.WriteRecords(0, Bytes(4, 'x')), SystemError);
  // A record of the block locked by another open file stops the whole write.
  RecordFile other(Path(), 4);
  // The lock is on the last of records 1 to 3, so a write that tested and wrote record by record
  // would already have changed records 1 and 2. The unchanged contents below show that the whole
  // block is tested before the first byte goes out.
  other.Lock(3);
  EXPECT_THROW(file.WriteRecords(1, Bytes(12, 'z')), SystemError);
  EXPECT_EQ(ReadWhole(Path()), std::string(4, '\0') + block);
  other.Unlock(3);
  file.WriteRecords(1, Bytes(12, 'z'));
  EXPECT_EQ(ReadWhole(Path()), std::string(12, 'z') + "cccc");
}

// The write of a writer on a thread of its own: the lock test first, on
// the program's thread, then the write alone.
TEST_F(RecordFileTest, WriteTestedRecordsWritesWholeRecordsAfterTheirLockTest) {
  RecordFile file(Path(), 4, 18);
  RecordFile other(Path(), 4);
  other.Lock(2);
  // Record 2 lies inside the tested range 1 to 3, so one locked record refuses the whole range.
  EXPECT_THROW(file.TestRecordLocks(1, 3), SystemError);
  other.Unlock(2);
  file.TestRecordLocks(1, 3);
  // Eight bytes are records 2 and 3, both covered by the test just made. This call tests no locks
  // itself, so the range tested before it must include what it writes.
  file.WriteTestedRecords(2, Bytes(8, 'y'));
  file.WriteTestedRecords(4, {});  // nothing to write
  EXPECT_EQ(ReadWhole(Path()), std::string(4, '\0') + std::string(8, 'y'));
  try {
    // The size is checked although the locks are not: 6 bytes at length 4 are refused before
    // anything is written, as the contents below show.
    file.WriteTestedRecords(1, Bytes(6, 'x'));  // one record and a half
    ADD_FAILURE() << "a partial record was written";
  } catch (const SystemError& e) {
    EXPECT_EQ(e.number(), kErrIllegalFunctionCall);
  }
  EXPECT_EQ(ReadWhole(Path()), std::string(4, '\0') + std::string(8, 'y'));
}

TEST_F(RecordFileTest, ReadRecordsReadsWholeRecordsInOneReadAndTestsTheirLocks) {
  WriteWhole(Path(), "aaaabbbbcc");
  RecordFile file(Path(), 4, 18);
  std::array<std::uint8_t, 16> out;
  // A filler other than zero, so that bytes the read failed to clear would show.
  out.fill('?');
  // Sixteen bytes ask for four records, while the file has 10 bytes: two whole records, "cc" of
  // the third, and then 6 zero bytes to fill.
  file.ReadRecords(1, out);  // the short third record and the fourth past the end read as zeros
  EXPECT_EQ(std::string(out.begin(), out.end()), std::string("aaaabbbbcc") + std::string(6, '\0'));
  try {
    file.ReadRecords(1, std::span<std::uint8_t>(out.data(), 6));  // one record and a half
    ADD_FAILURE() << "a partial record was read";
  } catch (const SystemError& e) {
    EXPECT_EQ(e.number(), kErrIllegalFunctionCall);
    EXPECT_EQ(e.place(), 18);
  }
  EXPECT_THROW(file.ReadRecords(0, std::span<std::uint8_t>(out.data(), 4)), SystemError);
  RecordFile other(Path(), 4);
  other.Lock(2);
  try {
    // Eight bytes cover records 1 and 2, so the lock on record 2 stops the read although record 1
    // is free.
    file.ReadRecords(1, std::span<std::uint8_t>(out.data(), 8));
    ADD_FAILURE() << "a locked record was read";
  } catch (const SystemError& e) {
    EXPECT_EQ(e.number(), kErrPermissionDenied);
  }
  file.ReadRecords(3, std::span<std::uint8_t>(out.data(), 4));  // the lock of record 2 is not in the way
  other.Unlock(2);
}

TEST_F(RecordFileTest, AShortLastRecordIsZeroFilled) {
  WriteWhole(Path(), std::string(10, 'a') + "bcd");
  RecordFile file(Path(), 10);
  // 13 bytes at length 10 round up to 2 records, so the short one counts and can be read.
  EXPECT_EQ(file.RecordCount(), 2u);
  std::array<std::uint8_t, 10> record;
  file.Read(2, record);
  EXPECT_EQ(std::string(record.begin(), record.end()), std::string("bcd") + std::string(7, '\0'));
}

TEST_F(RecordFileTest, LargeRecordNumbersAreComputedIn64Bits) {
  RecordFile file(Path(), 2941);
  // Record 1,500,000 starts at byte 1,499,999 x 2941 = 4,411,497,059. Kept in 32 bits the offset
  // would wrap to 116,529,763, and the write would land inside an earlier record; the file size
  // below would then be far too small.
  const std::uint64_t n = 1'500'000;  // (n - 1) x 2941 passes 2^32
  file.Write(n, Bytes(2941, 7));
  EXPECT_EQ(fs::file_size(Path()), n * 2941);
  std::vector<std::uint8_t> record(2941);
  file.Read(n, record);
  EXPECT_EQ(record, Bytes(2941, 7));
}

TEST_F(RecordFileTest, BadRecordNumbersAndSizesAreRefused) {
  RecordFile file(Path(), 8, 21);
  std::vector<std::uint8_t> record(8);
  try {
    file.Read(0, record);
    ADD_FAILURE();
  } catch (const SystemError& e) {
    EXPECT_EQ(e.number(), kErrBadRecordNumber);
    EXPECT_EQ(e.place(), 21);
  }
  // For the largest record number, (n - 1) x 8 does not fit in 64 bits; it has to be refused and
  // not wrapped to some other offset.
  EXPECT_THROW(file.Write(~std::uint64_t{0}, record), SystemError);
  // One byte more than the record length: written, it would spill into record 2.
  std::vector<std::uint8_t> too_long(9);
  EXPECT_THROW(file.Write(1, too_long), SystemError);
  // None of the refused calls may have extended the file.
  EXPECT_EQ(fs::file_size(Path()), 0u);
}

TEST_F(RecordFileTest, OpenFailuresCarryTheirNumbers) {
  try {
    // Opening creates a missing file but not a missing directory, so this is kErrPathNotFound.
    RecordFile file(scratch_ / "FALTA" / "X.ALM", 8, 3);
    ADD_FAILURE();
  } catch (const SystemError& e) {
    EXPECT_EQ(e.number(), kErrPathNotFound);
    EXPECT_EQ(e.place(), 3);
  }
  // A directory under the file's name is there but cannot be opened as a record file, which is a
  // different error from a missing path.
  fs::create_directory(scratch_ / "DIR.ALM");
  try {
    RecordFile file(scratch_ / "DIR.ALM", 8);
    ADD_FAILURE();
  } catch (const SystemError& e) {
    EXPECT_EQ(e.number(), kErrPathFileAccess);
  }
}

TEST_F(RecordFileTest, GetAndPutCarryAWholeStruct) {
  // Both members have an alignment of one byte, so the struct has no padding: it is 4 bytes, and
  // record 2 holds exactly those at bytes 4 to 7.
  struct Pair {
    char a[3];
    std::uint8_t b;
  };
  RecordFile file(Path(), sizeof(Pair));
  file.Put(2, Pair{{'x', 'y', 'z'}, 9});
  Pair back = file.Get<Pair>(2);
  EXPECT_EQ(std::string(back.a, 3), "xyz");
  EXPECT_EQ(back.b, 9);
}

TEST_F(RecordFileTest, TruncateRemovesTheRecordsPastN) {
  RecordFile file(Path(), 4);
  // Writing record 5 makes the file 20 bytes long; keeping 2 records leaves 8, and keeping 0
  // empties it without deleting it.
  file.Write(5, Bytes(4, 1));
  file.Truncate(2);
  EXPECT_EQ(fs::file_size(Path()), 8u);
  file.Truncate(0);
  EXPECT_EQ(fs::file_size(Path()), 0u);
}

TEST_F(RecordFileTest, ScanReadsEveryRecordAcrossBlocksAndZeroFillsPastTheEnd) {
  const std::size_t length = 46;
  const std::uint64_t written = 50'000;  // more than two read-ahead blocks
  {
    std::string bytes;
    for (std::uint64_t n = 1; n <= written; ++n) {
      std::string record(length, static_cast<char>('A' + n % 26));
      // The record's number goes into its first 8 bytes and a letter derived from it fills the
      // rest. Checking both ends of a record catches a block boundary that is off by a few bytes
      // as well as one off by whole records.
      std::memcpy(record.data(), &n, sizeof n);
      bytes += record;
    }
    WriteWhole(Path(), bytes);
  }
  RecordFile file(Path(), length);
  // Asks for three records past the end, 50,001 to 50,003, which must come as zeros and not end
  // the scan early.
  RecordFile::Scan scan(file, 1, written + 3);
  std::uint64_t expected = 1;
  for (auto record = scan.Next(); !record.empty(); record = scan.Next(), ++expected) {
    // ASSERT and not EXPECT, so that a scan gone out of step stops at its first wrong record and
    // does not report thousands.
    ASSERT_EQ(record.size(), length);
    ASSERT_EQ(scan.record_number(), expected);
    if (expected <= written) {
      std::uint64_t n;
      std::memcpy(&n, record.data(), sizeof n);
      ASSERT_EQ(n, expected);
      ASSERT_EQ(record[length - 1], 'A' + expected % 26);
    } else {
      ASSERT_TRUE(std::all_of(record.begin(), record.end(), [](std::uint8_t b) { return b == 0; }));
    }
  }
  // The counter moves on after the last record too, so 50,003 records leave it at 50,004.
  EXPECT_EQ(expected, written + 4);

  RecordFile::Scan part(file, 10, 11);
  // The first byte of a record is the lowest byte of its number on a little-endian machine, so
  // record 10 starts with 10.
  EXPECT_EQ(part.Next()[0], 10);
  EXPECT_EQ(part.Next()[0], 11);
  EXPECT_TRUE(part.Next().empty());
  // A last record before the first is an empty range, not an error.
  RecordFile::Scan none(file, 5, 4);
  EXPECT_TRUE(none.Next().empty());
}

TEST_F(RecordFileTest, ScanReadsWhatWasWrittenAfterItStarted) {
  RecordFile file(Path(), 4);
  file.Write(1, Bytes(4, 1));
  file.Write(2, Bytes(4, 2));
  RecordFile::Scan first(file, 1, 2);
  // This first call reads both records ahead into the scan's own block, before record 2 is
  // changed. The second scan must read the file again and not share that block.
  EXPECT_EQ(first.Next()[0], 1);
  file.Write(2, Bytes(4, 9));
  RecordFile::Scan second(file, 1, 2);  // a new scan sees the new bytes
  second.Next();
  EXPECT_EQ(second.Next()[0], 9);
}

// --- locks ---

TEST_F(RecordFileTest, ALockHeldByAnotherProcessStopsReadsWritesAndLocks) {
  { RecordFile create(Path(), 8); create.Write(3, Bytes(8, 'r')); }
  // Parent and child move in turns: the child locks and signals, the parent tries and signals, the
  // child unlocks and signals. Without these steps the outcome would depend on which process ran
  // first.
  Rendezvous r;
  r.Fork([&](Rendezvous& child) {
    RecordFile file(Path(), 8);
    file.Lock(2);
    child.Signal();  // locked
    child.Wait();    // the parent has tried
    file.Unlock(2);
    child.Signal();  // unlocked
    // Keeps the child and its file open until the parent has finished, so that the lock is seen to
    // go by Unlock and not by the end of the process.
    child.Wait();
    return 0;
  });
  ASSERT_TRUE(r.Wait());
  // Opened after the fork on purpose. An open-file-description lock belongs to the open file, and
  // one opened before the fork would be shared with the child, so its lock would not conflict
  // here.
  RecordFile file(Path(), 8, 14);
  std::vector<std::uint8_t> record(8);
  // One loop for three operations, because a locked record must answer a read, a write and a lock
  // with the same number and place.
  for (auto op : std::vector<std::function<void()>>{[&] { file.Read(2, record); },
                                                    [&] { file.Write(2, Bytes(8, 'w')); },
                                                    [&] { file.Lock(2); }}) {
    try {
      op();
      ADD_FAILURE() << "the locked record was touched";
    } catch (const SystemError& e) {
      EXPECT_EQ(e.number(), kErrPermissionDenied);
      EXPECT_EQ(e.place(), 14);
      EXPECT_TRUE(e.IsLock());
    }
  }
  // The records around it are free.
  EXPECT_NO_THROW(file.Read(1, record));
  EXPECT_NO_THROW(file.Read(3, record));
  EXPECT_NO_THROW(file.Write(3, Bytes(8, 'x')));
  RecordFile::Scan scan(file, 1, 3);
  // The error comes from Next and not from the constructor: the locks are tested when a block is
  // read. Record 1 is free but is not delivered, as it shares its block with record 2.
  EXPECT_THROW(scan.Next(), SystemError);  // the block holds the locked record

  r.Signal();
  ASSERT_TRUE(r.Wait());
  // Still zeros, so the refused write above left nothing in the record.
  file.Read(2, record);
  EXPECT_EQ(record, Bytes(8, 0));
  file.Write(2, Bytes(8, 'w'));
  file.Lock(2);
  file.Unlock(2);
  r.Signal();
  EXPECT_EQ(r.Join(), 0);
  // Record 2 of length 8 lies at bytes 8 to 15.
  EXPECT_EQ(std::string(ReadWhole(Path())).substr(8, 8), std::string(8, 'w'));
}

TEST_F(RecordFileTest, ReadersNeverBlockEachOther) {
  { RecordFile create(Path(), 8); create.Write(1, Bytes(8, 'a')); }
  Rendezvous r;
  r.Fork([&](Rendezvous& child) {
    RecordFile file(Path(), 8);
    std::vector<std::uint8_t> record(8);
    file.Read(1, record);
    RecordFile::Scan scan(file, 1, 1);
    // The child keeps this scan open while the parent reads and scans the same record, so a lock
    // left behind by a read or a scan would make the parent fail.
    scan.Next();
    child.Signal();  // has read, and a scan holds its block
    child.Wait();
    file.Read(1, record);  // the parent read in between
    // The child reports through its exit status, since an assertion that failed in the child would
    // not be counted by the parent's test run.
    return record == Bytes(8, 'a') ? 0 : 1;
  });
  ASSERT_TRUE(r.Wait());
  RecordFile file(Path(), 8);
  std::vector<std::uint8_t> record(8);
  EXPECT_NO_THROW(file.Read(1, record));
  RecordFile::Scan scan(file, 1, 1);
  EXPECT_FALSE(scan.Next().empty());
  r.Signal();
  EXPECT_EQ(r.Join(), 0);
}

// Both files are in this process, whatever their names suggest. Classic POSIX locks belong to the
// process and would let the two pass each other; locks of the open file make them conflict.
TEST_F(RecordFileTest, LocksHoldBetweenTwoOpensInOneProcess) {
  RecordFile parent(Path(), 8);
  RecordFile child(Path(), 8, 13);
  std::vector<std::uint8_t> record(8);
  parent.Lock(2);
  parent.Lock(2);  // locking again what this file holds is fine
  EXPECT_NO_THROW(parent.Write(2, Bytes(8, 'p')));
  EXPECT_NO_THROW(parent.Read(2, record));
  EXPECT_THROW(child.Read(2, record), SystemError);
  EXPECT_THROW(child.Write(2, Bytes(8, 'c')), SystemError);
  EXPECT_THROW(child.Lock(2), SystemError);
  // A neighbouring record can be locked meanwhile, and then the refusal works the other way round:
  // the first file cannot read record 3.
  EXPECT_NO_THROW(child.Lock(3));
  EXPECT_THROW(parent.Read(3, record), SystemError);
  parent.Unlock(2);
  EXPECT_NO_THROW(child.Read(2, record));
  // The bytes are those of the lock's holder; the refused write of 'c' left no trace.
  EXPECT_EQ(record, Bytes(8, 'p'));
  {
    RecordFile third(Path(), 8);
    third.Lock(5);
    EXPECT_THROW(child.Read(5, record), SystemError);
  }  // closing a file releases its locks
  EXPECT_NO_THROW(child.Read(5, record));
}

// A disk that fills in the middle of a record (here: the file may grow to
// 25 bytes only) leaves the whole records before it and nothing of the
// record it could not finish.
TEST_F(RecordFileTest, AFullDiskLeavesNoPartOfARecord) {
  WriteWhole(Path(), "aaaaaaaaaa");
  RecordFile file(Path(), 10, 14);
  struct rlimit saved;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the write
  // fail with an error, which is what the test needs.
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limited = saved;
  // Only the soft limit is lowered, so the process can raise it again without privileges.
  limited.rlim_cur = 25;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  int error = 0;
  try {
    // Records 2 to 4 would fill bytes 10 to 39, but the limit is at 25: record 2 fits whole and 5
    // bytes of record 3 follow. The failed write has to cut those 5 off, back to 20 bytes.
    file.WriteRecords(2, Bytes(30, 'b'));
  } catch (const SystemError& e) {
    error = e.number();
  }
  // Results are kept in variables and compared after the limit is restored, because the limit
  // holds for all files this process writes, a test log included.
  int single_error = 0;
  try {
    // Record 3 would fill bytes 20 to 29 and only 5 of them fit, so a write of one record needs
    // the same cut.
    file.Write(3, Bytes(10, 'c'));
  } catch (const SystemError& e) {
    single_error = e.number();
  }
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(error, kErrDiskFull);
  EXPECT_EQ(single_error, kErrDiskFull);
  EXPECT_EQ(ReadWhole(Path()), std::string(10, 'a') + std::string(10, 'b'));
  EXPECT_EQ(file.RecordCount(), 2u);
}

TEST_F(RecordFileTest, SharedLocksAdmitEachOtherButNotAnExclusiveOne) {
  RecordFile first(Path(), 8);
  RecordFile second(Path(), 8);
  RecordFile exclusive(Path(), 8);
  std::vector<std::uint8_t> record(8);
  first.LockShared(7);
  EXPECT_NO_THROW(second.LockShared(7));
  EXPECT_THROW(exclusive.Lock(7), SystemError);
  EXPECT_NO_THROW(exclusive.Read(6, record));  // the records beside it are not in the way
  EXPECT_NO_THROW(exclusive.Write(8, Bytes(8, 'x')));
  // The shared locks of two open files are separate: releasing one leaves the other in force, and
  // an exclusive lock needs both gone.
  first.Unlock(7);
  EXPECT_THROW(exclusive.Lock(7), SystemError);  // the second still holds it
  second.Unlock(7);
  EXPECT_NO_THROW(exclusive.Lock(7));
  // The refusal also works in the other direction, an exclusive lock keeping out shared ones.
  EXPECT_THROW(first.LockShared(7), SystemError);
  try {
    second.LockShared(7);
    ADD_FAILURE() << "a shared lock was taken beside an exclusive one";
  } catch (const SystemError& e) {
    EXPECT_EQ(e.number(), kErrPermissionDenied);
  }
  exclusive.Unlock(7);
  EXPECT_NO_THROW(first.LockShared(7));
  {
    RecordFile closing(Path(), 8);
    closing.LockShared(9);
    EXPECT_THROW(exclusive.Lock(9), SystemError);
  }  // closing the file releases its shared lock too
  EXPECT_NO_THROW(exclusive.Lock(9));
}

TEST_F(RecordFileTest, ALockIsRetriedThroughTheHandlerUntilTheHolderUnlocks) {
  Rendezvous r;
  r.Fork([&](Rendezvous& child) {
    RecordFile file(Path(), 8);
    // Held for 200 ms after the signal, far longer than the few milliseconds an operation waits by
    // itself, so that the handler is really asked.
    file.Lock(4);
    child.Signal();
    ::usleep(200'000);
    file.Unlock(4);
    child.Wait();
    return 0;
  });
  ASSERT_TRUE(r.Wait());
  RecordFile file(Path(), 8);
  // Answers retry after 5 ms. How often it is asked depends on timing, so the test only requires
  // at least one call.
  CountingHandler handler([](const SystemError&) {
    ::usleep(5'000);
    return true;
  });
  file.set_failure_handler(&handler);
  std::vector<std::uint8_t> record(8, 1);
  file.Read(4, record);  // returns once the other process unlocked
  EXPECT_GE(handler.calls, 1);
  EXPECT_EQ(handler.last_number, kErrPermissionDenied);
  EXPECT_EQ(record, Bytes(8, 0));
  r.Signal();
  EXPECT_EQ(r.Join(), 0);
}

// The holder locks record 1 before a write, a scan and a lock in turn, and the handler releases it
// when asked. Each operation thus asks once and then succeeds, which gives the 3 calls.
TEST_F(RecordFileTest, HandlerRetriesWritesLocksAndScansAndMayGiveUp) {
  RecordFile holder(Path(), 8);
  RecordFile file(Path(), 8);
  holder.Lock(1);
  // The handler's answer releases the lock: the operation then goes through.
  CountingHandler releasing([&](const SystemError&) {
    holder.Unlock(1);
    return true;
  });
  file.set_failure_handler(&releasing);
  file.Write(1, Bytes(8, 'w'));
  holder.Lock(1);
  std::vector<std::uint8_t> record(8);
  RecordFile::Scan scan(file, 1, 1);
  scan.Next();
  holder.Lock(1);
  file.Lock(1);
  EXPECT_EQ(releasing.calls, 3);
  // The file took the lock itself in the step before, so it must release it before the holder can
  // lock the record again.
  file.Unlock(1);

  holder.Lock(1);
  CountingHandler refusing([](const SystemError&) { return false; });
  FailureHandler* slot = &refusing;
  // A slot takes precedence over the handler set directly, which is still the releasing one. Had
  // that been asked, the lock would be gone and the read below would succeed.
  file.set_failure_handler_slot(&slot);  // read at each operation
  EXPECT_THROW(file.Read(1, record), SystemError);
  EXPECT_EQ(refusing.calls, 1);
  // A bad record number cannot be cured by trying again, so it goes to the caller without the
  // handler being asked.
  EXPECT_THROW(file.Read(0, record), SystemError);  // not a retryable failure
  EXPECT_EQ(refusing.calls, 1);
  // An empty slot means no handler at all; there is no return to the one set directly, and the
  // lock error is thrown at once.
  slot = nullptr;
  EXPECT_THROW(file.Read(1, record), SystemError);
  EXPECT_EQ(refusing.calls, 1);
}

// ---------------------------------------------------------------------------
// Text files

TEST(TextFileTest, WritesAppendsAndReadsLines) {
  ScratchDir scratch;
  fs::path path = scratch / "EXPORTA.TXT";
  {
    TextFile out(path, TextFile::Mode::kOutput);
    out.Write("uno\r\ndos\r\n");
    // The bytes must be on disk while the file is still open, so Flush cannot leave them to the
    // close.
    out.Flush();
    EXPECT_EQ(ReadWhole(path), "uno\r\ndos\r\n");
    // Has no line end and is not flushed, so only the destructor can bring it to the disk.
    out.Write("tres");
  }
  EXPECT_EQ(ReadWhole(path), "uno\r\ndos\r\ntres");
  { TextFile again(path, TextFile::Mode::kAppend); again.Write("\r\n\r\ncinco\nseis\rsiete\r\n\x1A" "basura\r\n"); }
  {
    TextFile in(path, TextFile::Mode::kInput);
    std::vector<std::string> lines;
    std::string line;
    while (in.ReadLine(line)) lines.push_back(line);
    // The appended CR LF ends "tres" and the next one gives the empty line. A lone LF and a lone
    // CR end a line too, and the byte 1A ends the input, so "basura" does not appear. In the
    // append, the literal is split after \x1A because the b and a that follow would otherwise be
    // read as hex digits.
    EXPECT_EQ(lines, (std::vector<std::string>{"uno", "dos", "tres", "", "cinco", "seis", "siete"}));
    EXPECT_THROW(in.Write("x"), SystemError);
  }
  { TextFile anew(path, TextFile::Mode::kOutput); }
  EXPECT_EQ(ReadWhole(path), "");
}

TEST(TextFileTest, ALongFileIsReadWholeAcrossBuffers) {
  ScratchDir scratch;
  fs::path path = scratch / "LARGO.TXT";
  {
    TextFile out(path, TextFile::Mode::kOutput);
    // The lines add up to 248,890 bytes, nearly four buffers of 64 KiB, so some lines begin in one
    // buffer and end in the next.
    for (int i = 0; i < 20000; ++i) out.Write("linea " + std::to_string(i) + "\r\n");
  }
  TextFile in(path, TextFile::Mode::kInput);
  std::string line;
  int count = 0;
  while (in.ReadLine(line)) {
    ASSERT_EQ(line, "linea " + std::to_string(count));
    ++count;
  }
  EXPECT_EQ(count, 20000);
}

TEST(TextFileTest, AFullDiskShowsAtAWriteOrFlushAndTheNextFlushWritesWhatWasLeft) {
  // Rows and large blocks written behind the program; the disk fills at the
  // 200,000th byte, and the user makes room once the fault has shown.
  ScratchDir scratch;
  fs::path path = scratch / "EXPORTA.CSV";
  std::string sent;
  int faults = 0;
  {
    TextFile out(path, TextFile::Mode::kOutput, 26);
    testing_support::FileSizeLimit limit(200000);
    auto write = [&](const std::string& bytes) {
      // Added before the write is tried, because a failed Write keeps its bytes waiting in the
      // file. They must not be sent a second time, and the file must still end up with them.
      sent += bytes;
      try {
        out.Write(bytes);
      } catch (const SystemError& e) {
        EXPECT_EQ(e.place(), 26);
        ++faults;
        limit.Lift();
      }
    };
    for (int i = 0; i < 30000; ++i) {
      write("\"fila\"," + std::to_string(i) + "\r\n");
      // After each 5,000 rows comes a block larger than the 64 KiB buffer, which is written from
      // where it lies. Its order with the rows still waiting in the buffer has to hold.
      if (i % 5000 == 4999) write(std::string(100000, static_cast<char>('a' + i / 5000)) + "\r\n");
    }
    try {
      // If no Write showed the fault, it shows here; the second Flush then starts from the bytes
      // that were left.
      out.Flush();
    } catch (const SystemError&) {
      ++faults;
      limit.Lift();
      out.Flush();
    }
  }
  EXPECT_EQ(faults, 1);
  EXPECT_EQ(ReadWhole(path), sent);
}

// Rows of a rewrite: about 300 KB, several writes of the file's buffer.
std::string RewriteRows() {
  std::string rows;
  for (int i = 0; i < 12000; ++i) rows += "\"fila\"," + std::to_string(i) + ",\" \"\r\n";
  return rows;
}

// Tells a file written over, whose inode stays, from a new file put under the same name. Zero
// stands for a missing file.
ino_t InodeOf(const fs::path& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Whatever was there before (nothing, an empty file, a longer file, a
// shorter one, one of the same length), a rewrite leaves exactly the bytes
// written, closed by Close or by the destructor; an earlier file is the one
// written over, not a new one.
TEST(TextFileTest, ARewriteLeavesTheBytesWrittenOverAnyEarlierFile) {
  const std::string rows = RewriteRows();
  struct Earlier {
    const char* label;
    bool exists;
    std::size_t size;
  };
  const Earlier cases[] = {
      {"missing", false, 0},      {"empty", true, 0}, {"longer", true, 3 * rows.size() + 17},
      {"shorter", true, 10},      {"same length", true, rows.size()},
  };
  for (const Earlier& earlier : cases) {
    for (bool explicit_close : {true, false}) {
      SCOPED_TRACE(std::string(earlier.label) + (explicit_close ? ", closed" : ", destroyed"));
      ScratchDir scratch;
      const fs::path path = scratch / "CID001.CSV";
      if (earlier.exists) WriteWhole(path, std::string(earlier.size, 'x'));
      const ino_t before = InodeOf(path);
      {
        TextFile out(path, TextFile::Mode::kRewrite, 26);
        // Slices of 1,000 bytes do not divide the buffer evenly, and the last has 890, so writes
        // cross the buffer's edge and the close has a rest to write.
        for (std::size_t at = 0; at < rows.size(); at += 1000) out.Write(std::string_view(rows).substr(at, 1000));
        if (explicit_close) out.Close();
      }
      // Compared inside EXPECT_TRUE, so that a failure does not print both texts of some 200 KB.
      EXPECT_TRUE(ReadWhole(path) == rows);
      // The size alone would not show disk room taken ahead and kept, so the allocated bytes are
      // bounded as well.
      EXPECT_LE(testing_support::AllocatedBytes(path), testing_support::MostAllocatedFor(rows.size()));
      if (earlier.exists) {
        EXPECT_EQ(InodeOf(path), before);
      }
    }
  }
  ScratchDir scratch;
  // Opening for a rewrite and closing without a write must still cut the earlier five bytes.
  WriteWhole(scratch / "CID001.CSV", "antes");
  { TextFile nothing(scratch / "CID001.CSV", TextFile::Mode::kRewrite); }
  EXPECT_EQ(ReadWhole(scratch / "CID001.CSV"), "");
}

// The disk fills in the middle of a rewrite of a longer file (at a write,
// or within one). Given up, the file holds the bytes that reached it and
// nothing of the earlier file after them, whether it was closed or only
// destroyed (a program ended by the fault); retried once there is room
// again, the write goes on where it stopped and the file ends whole.
TEST(TextFileTest, AFullDiskUnderARewriteCutsTheFileAtTheBytesWrittenOrGoesOnWhenRetried) {
  const std::string rows = RewriteRows();
  enum class Then { kClose, kDestroy, kRetry };
  for (bool within_a_write : {false, true}) {
    for (Then then : {Then::kClose, Then::kDestroy, Then::kRetry}) {
      SCOPED_TRACE(testing::Message() << (within_a_write ? "within a write, " : "at a write, ")
                                      << static_cast<int>(then));
      ScratchDir scratch;
      const fs::path path = scratch / "CID001.CSV";
      // Twice as long as the new rows, so the earlier file's bytes still follow wherever the
      // rewrite stops, and a missing cut shows.
      WriteWhole(path, std::string(2 * rows.size(), 'x'));
      FaultyFileCalls faulty;
      // Declared before the TextFile and so destroyed after it: the writes and the cut made by the
      // file's destructor still go through the faulty calls.
      ScopedFileCalls scoped(faulty);
      if (within_a_write) {
        faulty.FillDiskAfter(100000);  // not a multiple of the buffer
      } else {
        faulty.FailWritesFrom(3);
      }
      int faults = 0;
      {
        TextFile out(path, TextFile::Mode::kRewrite, 26);
        std::size_t sent = 0;  // the rows handed to the file
        try {
          for (; sent < rows.size(); sent += 1000) out.Write(std::string_view(rows).substr(sent, 1000));
          out.Flush();
        } catch (const SystemError& e) {
          EXPECT_EQ(e.number(), kErrDiskFull);
          EXPECT_EQ(e.place(), 26);
          ++faults;
          // When the loop fails, sent is still the start of the slice that failed, and that slice
          // already belongs to the file. Counting it as sent keeps the retry from writing it
          // twice.
          sent += 1000;  // the rows of the failed call wait in the file's buffer
        }
        ASSERT_EQ(faults, 1);
        const std::uint64_t reached = faulty.bytes_written();
        // Makes sure the fault came in the middle: with nothing or everything written, the checks
        // of the cut would prove little.
        ASSERT_GT(reached, 0u);
        ASSERT_LT(reached, rows.size());
        switch (then) {
          case Then::kClose:
            // The disk is still full, so the last write fails and Close throws, but only after it
            // has cut and closed the file; the contents can be checked at once.
            EXPECT_THROW(out.Close(), SystemError);
            EXPECT_TRUE(ReadWhole(path) == rows.substr(0, reached));
            break;
          case Then::kDestroy:
            break;
          case Then::kRetry:
            faulty.Mend();
            // Writes what waited in the buffer from the byte where the failed write stopped; the
            // rows not yet handed over follow after it.
            out.Flush();
            // The condition is needed because sent can lie past the end of the rows, and substr
            // throws for a start beyond the end.
            if (sent < rows.size()) out.Write(std::string_view(rows).substr(sent));
            out.Write("\"fin\"\r\n");
            out.Close();
            EXPECT_TRUE(ReadWhole(path) == rows + "\"fin\"\r\n");
            break;
        }
        if (then == Then::kDestroy) {
          // Still open: the earlier file's bytes wait after the new ones
          // until the close cuts them.
          EXPECT_EQ(ReadWhole(path).size(), 2 * rows.size());
        }
      }
      if (then == Then::kDestroy) {
        EXPECT_TRUE(ReadWhole(path) == rows.substr(0, faulty.bytes_written()));
      }
    }
  }
}

// A second rewrite of a name whose file is being written (another
// workstation's run of the same report) writes a file of its own under the
// name; the first goes on in the file it had, and neither writes into the
// other. A file that cannot be locked is replaced the same way, and a
// reader of the earlier file still reads it whole.
TEST(TextFileTest, ARewriteOfAFileHeldByAnotherWriterOrThatCannotBeLockedWritesANewFile) {
  ScratchDir scratch;
  const fs::path path = scratch / "CID001.CSV";
  WriteWhole(path, std::string(1000, 'x'));
  {
    TextFile first(path, TextFile::Mode::kRewrite);
    first.Write("primero\r\n");
    // Puts the first writer's bytes into the file before the second opens it, so that a mix of the
    // two would be visible.
    first.Flush();
    {
      TextFile second(path, TextFile::Mode::kRewrite);
      second.Write("segundo\r\n");
    }
    EXPECT_EQ(ReadWhole(path), "segundo\r\n");
    // The first writer's file no longer has this name. Neither these bytes nor the cut at its
    // close may reach the second writer's file, which is read again once the first has closed.
    first.Write(std::string(2000, 'p'));
  }
  EXPECT_EQ(ReadWhole(path), "segundo\r\n");

  // Opened before the replacement, so it keeps reading the earlier file after the name has passed
  // to a new one.
  const int reader = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  const ino_t before = InodeOf(path);
  {
    FaultyFileCalls faulty;
    faulty.HoldLocksFor(1);
    ScopedFileCalls scoped(faulty);
    TextFile out(path, TextFile::Mode::kRewrite);
    out.Write("tercero\r\n");
    out.Close();
    // Proves that the lock really failed, so the new inode below comes from that path.
    EXPECT_EQ(faulty.failures(), 1u);
  }
  EXPECT_EQ(ReadWhole(path), "tercero\r\n");
  EXPECT_NE(InodeOf(path), before);
  char bytes[10] = {};
  // The text is 9 bytes long; the tenth byte of the array stays zero and ends the string for the
  // comparison.
  EXPECT_EQ(::pread(reader, bytes, sizeof bytes - 1, 0), 9);
  EXPECT_STREQ(bytes, "segundo\r\n");
  ::close(reader);
}

// A rewrite refused by the host is the access error of its channel, and
// what stands under the name is left as it is.
TEST(TextFileTest, ARewriteOfADirectoryIsAnAccessError) {
  ScratchDir scratch;
  fs::create_directory(scratch / "CIR001.CSV");
  EXPECT_THROW(
      {
        try {
          TextFile out(scratch / "CIR001.CSV", TextFile::Mode::kRewrite, 26);
        } catch (const SystemError& e) {
          EXPECT_EQ(std::pair(e.number(), e.place()), std::pair(int{kErrPathFileAccess}, 26));
          // Thrown again so that EXPECT_THROW sees the error after its number and place were
          // compared; a constructor that does not throw fails there.
          throw;
        }
      },
      SystemError);
  // The way that puts a new file under a name it cannot write over must not remove a directory.
  EXPECT_TRUE(fs::is_directory(scratch / "CIR001.CSV"));
}

// Input does not create the file as the other modes do. Here the directory is there and only the
// file is missing, hence kErrFileNotFound and not the path error.
TEST(TextFileTest, InputOfAMissingFileIsFileNotFound) {
  ScratchDir scratch;
  try {
    TextFile in(scratch / "FALTA.TXT", TextFile::Mode::kInput, 26);
    ADD_FAILURE();
  } catch (const SystemError& e) {
    EXPECT_EQ(e.number(), kErrFileNotFound);
    EXPECT_EQ(e.place(), 26);
  }
}

}  // namespace
}  // namespace compras
