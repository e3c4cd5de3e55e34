/*
 * Checks the configuration writers against raw bytes instead of reading the records back through
 * their own types, so a field that moves by one byte shows up. The fixture holds a temporary
 * installation and a ConfigurationFiles for an invented company; the writing tests pass these to
 * WriteConfigurationFiles or to a single writer and then slice the resulting file. Other tests
 * cover the company file names and the arguments that must throw.
 */
#include "install/config_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "common/configuration.h"
#include "common/records/sign_on.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

namespace fs = std::filesystem;

// gtest builds a new fixture for each test, so a test may change config_ without affecting the
// others. inst_ must stay declared before files_, whose initializer calls inst_.dir().
class ConfigFilesTest : public ::testing::Test {
 protected:
  ConfigFilesTest() : files_(inst_.dir(), inst_.dir() / "ESTACION1", Settings{}) {
    fs::create_directories(inst_.dir() / "ESTACION1");
    config_.dims.groups = {0, 10, 5, 2};
    config_.dims.items = {0, 500, 200, 30};
    config_.data_file_names = CompanyDataFileNames('F', "abc");
    config_.company_name = "FERRETERIA LA PALMA";
    config_.gte = "G001";
    config_.work_date = "240307";
  }

  std::string Bytes(const std::string& relative) const { return inst_.ReadFile(relative); }
  // Reads a 16-bit little-endian integer at a 1-based record position: the low byte stands at
  // `position`, the high byte after it, so F4 01 gives 500. The casts to uint8_t keep a byte above
  // 7F from sign-extending into the other half.
  static int Int16At(const std::string& bytes, int position) {
    return static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[position - 1]) |
                                     (static_cast<std::uint8_t>(bytes[position]) << 8));
  }

  testkit::TempInstallation inst_;
  FileSystem files_;
  ConfigurationFiles config_;
};

TEST_F(ConfigFilesTest, CompanyNamesShareTheDriveAndCompanyCharacters) {
  const auto names = CompanyDataFileNames('f', "Abc");
  const char* expected[] = {"F:ALMABC.ALM", "F:CATABC.ALM", "F:INVABC.ALM", "F:EMPABC.ALM", "F:CLIABC.ALM",
                            "F:ACUABC.ALM", "F:ESTABC.ALM", "F:COMABC.ALM", "F:PRVABC.ALM"};
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(names[i], expected[i]);
    EXPECT_TRUE(IsValidDosName(names[i])) << names[i];
  }
  EXPECT_EQ(CompanyDataFileNames('D', "X01", "DAT")[3], "D:EMPX01.DAT");
}

TEST_F(ConfigFilesTest, BadCompanyCharactersAreRefused) {
  for (const char* chars : {"", "AB", "ABCD", "A/B", "A.B", "A B"}) {
    EXPECT_THROW(CompanyDataFileNames('F', chars), std::invalid_argument) << chars;
  }
  EXPECT_THROW(CompanyDataFileNames(':', "ABC"), std::invalid_argument);
  EXPECT_THROW(CompanyDataFileNames('F', "ABC", "ALMA"), std::invalid_argument);
}

TEST_F(ConfigFilesTest, SystemParametersHoldTheDimensionsAndColours) {
  WriteConfigurationFiles(files_, config_);
  const std::string p = Bytes("ARCPRU.PRU");
  // ASSERT ends the test on a short file; substr below would throw if its start lay past the end.
  ASSERT_EQ(p.size(), 256u);
  // Groups and items alternate by type: type 1 at 42 and 44, type 2 at 46 and 48, type 3 at 50 and
  // 52. These positions count from 1, the substr offsets below from 0.
  EXPECT_EQ(Int16At(p, 42), 10);
  EXPECT_EQ(Int16At(p, 44), 500);
  EXPECT_EQ(Int16At(p, 46), 5);
  EXPECT_EQ(Int16At(p, 48), 200);
  EXPECT_EQ(Int16At(p, 50), 2);
  EXPECT_EQ(Int16At(p, 52), 30);
  EXPECT_EQ(p.substr(162, 40), std::string(kDefaultColourSettings) + std::string(16, ' '));
  EXPECT_EQ(p.substr(156, 6), "      ");
  EXPECT_EQ(p.substr(0, 41), std::string(41, '\0'));
  EXPECT_EQ(p.substr(144, 12), std::string(12, '\0'));  // reals 0
}

TEST_F(ConfigFilesTest, DimensionsAStoredCountCannotHoldAreRefused) {
  config_.dims.items[2] = 40000;
  EXPECT_THROW(WriteSystemParameters(files_, config_.dims), std::invalid_argument);
  config_.dims.items[2] = -1;
  EXPECT_THROW(WriteSystemParameters(files_, config_.dims), std::invalid_argument);
}

TEST_F(ConfigFilesTest, DataFileNamesHoldTheNineNames) {
  WriteConfigurationFiles(files_, config_);
  const std::string z = Bytes("ZORBAL.ALM");
  ASSERT_EQ(z.size(), 108u);
  // The names follow each other without a separator: 2 + 3 + 3 + 1 + 3 = 12 characters each, 108
  // bytes for the nine.
  for (int k = 0; k < 9; ++k) EXPECT_EQ(z.substr(12 * k, 12), config_.data_file_names[k]);
}

TEST_F(ConfigFilesTest, SignOnRecordIsTheOneTheSignOnWrites) {
  WriteConfigurationFiles(files_, config_);
  const std::string s = Bytes("ARCALM.ALM");
  ASSERT_EQ(s.size(), 256u);
  EXPECT_EQ(Int16At(s, 1), 1);
  EXPECT_EQ(Int16At(s, 3), 19);
  EXPECT_EQ(Int16At(s, 5), 0);
  EXPECT_EQ(s.substr(6, 30), "FERRETERIA LA PALMA           ");
  EXPECT_EQ(s.substr(36, 4), "G001");
  EXPECT_EQ(s.substr(40, 25), std::string(25, ' '));
  // The work date 240307 appears here as day, month name and year, and again unconverted at offset
  // 220.
  EXPECT_EQ(s.substr(65, 7), "07Mar24");
  for (int k = 0; k < 9; ++k) EXPECT_EQ(s.substr(72 + 12 * k, 12), config_.data_file_names[k]);
  EXPECT_EQ(s.substr(180, 40), std::string(40, ' '));
  EXPECT_EQ(s.substr(220, 6), "240307");
  EXPECT_EQ(s.substr(226, 30), std::string(30, ' '));
}

TEST_F(ConfigFilesTest, ALongCompanyNameIsCutToThirty) {
  config_.company_name = "DISTRIBUIDORA INTERNACIONAL DE FERRETERIA";
  WriteSignOnRecord(files_, config_);
  const std::string s = Bytes("ARCALM.ALM");
  EXPECT_EQ(Int16At(s, 3), 30);
  EXPECT_EQ(s.substr(6, 30), "DISTRIBUIDORA INTERNACIONAL DE");
}

TEST_F(ConfigFilesTest, TheNineDataFilesAreCreatedEmptyOnTheirDrive) {
  WriteConfigurationFiles(files_, config_);
  for (const auto& name : config_.data_file_names) {
    // Drive F is a directory F under the temporary installation; substr(2) drops the "F:".
    const fs::path path = inst_.dir() / "F" / name.substr(2);
    ASSERT_TRUE(fs::exists(path)) << path;
    EXPECT_EQ(fs::file_size(path), 0u);
  }
}

TEST_F(ConfigFilesTest, ExistingDataFilesAreKept) {
  WriteConfigurationFiles(files_, config_);
  inst_.WriteFile("F/EMPABC.ALM", std::string(535, 'x'));
  WriteConfigurationFiles(files_, config_);
  EXPECT_EQ(Bytes("F/EMPABC.ALM"), std::string(535, 'x'));
}

}  // namespace
}  // namespace compras
