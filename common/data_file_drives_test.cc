// The start-up check of the drives that the data-file names of "ZORBAL.ALM"
// and "ARCALM.ALM" use.
#include "common/data_file_drives.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/scratch_dir_for_tests.h"
#include "platform/settings.h"

namespace compras {
namespace {

namespace fs = std::filesystem;
using testing_support::ScratchDir;

// Nine 12-character names, blank-padded, as both files store them.
std::string NineNames(const std::string& drive) {
  std::string out;
  for (const char* base : {"ALM", "CAT", "INV", "EMP", "CLI", "ACU", "EST", "COM", "PRV"}) {
    // A drive of two characters gives exactly 12, as in "F:" + "ALM" + "ABC.ALM"; without a drive
    // the name has 10 and two blanks fill it. Name k thus begins at byte 12 x (k - 1), which the
    // replacements further down rely on.
    std::string name = drive + base + "ABC.ALM";
    name.resize(12, ' ');
    out += name;
  }
  return out;
}

class DataFileDrivesTest : public testing::Test {
 protected:
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  // "ZORBAL.ALM": the names in record 1.
  void WriteDataFileNames(const std::string& names) { Write("ZORBAL.ALM", names); }
  // "ARCALM.ALM": the sign-on record, the names at position 73.
  void WriteSignOn(const std::string& names) {
    std::string record(256, ' ');
    // Position 73 counts from 1, so it is offset 72. The nine names take 108 bytes and end before
    // offset 180; as many bytes go out as come in, so the record keeps its 256.
    record.replace(72, names.size(), names);
    Write("ARCALM.ALM", record);
  }
  // The message of the refusal, or "" when the check passes.
  std::string Check(const Settings& settings = {}) {
    try {
      // Each call builds its own FileSystem with the settings given. Any exception other than a
      // SystemError escapes and fails the test.
      CheckDataFileDrives(FileSystem(dir_.dir(), dir_.dir(), settings));
    } catch (const SystemError& e) {
      EXPECT_EQ(e.number(), kErrPathNotFound);
      return e.what();
    }
    return "";
  }
  ScratchDir dir_;
};

TEST_F(DataFileDrivesTest, NoFilesNothingToCheck) { EXPECT_EQ(Check(), ""); }

TEST_F(DataFileDrivesTest, DriveOfTheDataFileNamesMissing) {
  WriteDataFileNames(NineNames("F:"));
  const std::string message = Check();
  EXPECT_NE(message.find("unidad F: " + (dir_.dir() / "F").string()), std::string::npos) << message;
  // The directory alone satisfies the check: none of the nine files exists in it.
  fs::create_directory(dir_ / "F");
  EXPECT_EQ(Check(), "");
}

TEST_F(DataFileDrivesTest, DriveOfTheSignOnRecordMissing) {
  // With F: in place, the refusal can come only from the sign-on record.
  fs::create_directory(dir_ / "F");
  WriteDataFileNames(NineNames("F:"));
  WriteSignOn(NineNames("G:"));
  EXPECT_NE(Check().find("unidad G: " + (dir_.dir() / "G").string()), std::string::npos);
  fs::create_directory(dir_ / "G");
  EXPECT_EQ(Check(), "");
}

TEST_F(DataFileDrivesTest, DriveOfASettingIsTheOneChecked) {
  WriteDataFileNames(NineNames("f:"));
  fs::create_directory(dir_ / "datos");
  Settings settings;
  // No directory "F" exists here, so passing shows that the setting replaces the default place,
  // for a lower-case drive letter too.
  settings.Set("COMPRAS_UNIDAD_F", "datos");
  EXPECT_EQ(Check(settings), "");
  settings.Set("COMPRAS_UNIDAD_F", "otros");
  EXPECT_NE(Check(settings).find((dir_.dir() / "otros").string()), std::string::npos);
}

TEST_F(DataFileDrivesTest, NamesWithoutADriveBlankDamagedOrOnCArePassedOver) {
  std::string names = NineNames("");
  // Offsets 12, 24, 36 and 48 are the second to fifth names: blank, zero bytes, no colon in second
  // place, and drive C:.
  names.replace(12, 12, std::string(12, ' '));
  names.replace(24, 12, std::string(12, '\0'));
  names.replace(36, 12, "F/../X:ABC  ");
  names.replace(48, 12, "C:102ABC.ALM");
  WriteDataFileNames(names);
  WriteSignOn("");
  EXPECT_EQ(Check(), "");
}

TEST_F(DataFileDrivesTest, ShortFileReadsAsZeroBytes) {
  // 30 bytes hold two whole names and the start of the third, "F:INVA".
  WriteDataFileNames(NineNames("F:").substr(0, 30));
  EXPECT_NE(Check().find("unidad F:"), std::string::npos);
}

}  // namespace
}  // namespace compras
