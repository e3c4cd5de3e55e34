// Program start-up: the configuration records read, the nine data files
// opened on their channels, and the prologue's options, in installations
// made by the installer and in damaged or incomplete ones.
#include "common/start_up.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "common/file_names.h"
#include "common/file_set.h"
#include "install/config_files.h"
#include "platform/errors.h"
#include "platform/keys.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

namespace fs = std::filesystem;
using testkit::HeadlessSession;
using testkit::TempInstallation;

// One open channel as the program saw it.
struct OpenFile {
  fs::path path;
  std::size_t record_length = 0;
};

// What the probe program saw after its start-up.
struct Observed {
  // Set before StartUp is called, so a program that start-up ended can be told from one that was
  // never run.
  bool started = false;
  // Set only once StartUp has returned. It stays false after a SystemError and also when a refused
  // password ends the program.
  bool went_on = false;
  // Has a value only if StartUp returned one; an ended or failed start-up leaves it empty.
  std::optional<Access> access;
  std::optional<int> error;  // the SystemError number start-up raised
  ItemDimensions dims;
  SignOnValues sign_on;
  int printer_width = 0;
  // Indexed by channel number, from 1 to 255; element 0 is never filled.
  std::array<std::optional<OpenFile>, 256> channels;
  fs::path item_file, work_file, workstation_dir;
};

// Calls StartUp as a program would, then copies what it left behind into an Observed owned by the
// fixture, so the tests can still look at it when the program is gone.
class ProbeProgram : public SystemProgram {
 public:
  ProbeProgram(Workstation& ws, Observed& seen, StartUpOptions options)
      : SystemProgram(ws), seen_(seen), options_(options) {}

  void Run() override {
    seen_.started = true;
    // A known width before start-up: the tests then see 150 where start-up set the printer and 80
    // where it left it alone.
    ws().printer().set_width(80);
    try {
      seen_.access = StartUp(*this, options_);
    } catch (const SystemError& e) {
      // The error is caught here and kept as a number, so Start still returns true and the test
      // can check which error it was.
      seen_.error = e.number();
      return;
    }
    seen_.went_on = true;
    seen_.dims = dims;
    seen_.sign_on = sign_on;
    seen_.printer_width = ws().printer().width();
    for (int ch = 1; ch <= 255; ++ch) {
      if (channels().IsOpen(ch)) seen_.channels[ch] = OpenFile{channels()[ch].path(), channels()[ch].record_length()};
    }
    seen_.workstation_dir = ws().files().workstation();
    // Without a first file name there is nothing to derive from, and item_file and work_file stay
    // empty paths.
    if (!sign_on.file_names[0].empty()) {
      const DataFileName names(sign_on.file_names[0]);
      seen_.item_file = ws().files().Resolve(names.ItemFileName());
      seen_.work_file = ws().files().Resolve(names.WorkFileName(96));
    }
  }

 private:
  Observed& seen_;
  StartUpOptions options_;
};

// Holds an installation, the configuration to write in it and the record of what the probe saw. A
// test usually calls Install, damages or removes files, then calls Start and reads seen_.
class StartUpTest : public ::testing::Test {
 protected:
  StartUpTest() {
    // The factory reads options_ when the program is created, not when it is registered, so one
    // registration serves every Start.
    registry_.Register("\\PRUEBA\\INICIO", [this](Workstation& ws) -> std::unique_ptr<Program> {
      return std::make_unique<ProbeProgram>(ws, seen_, options_);
    });
    // Element 0 is unused: types 1 to 3 have 10, 5 and 2 groups, of 500, 200 and 30 items each.
    config_.dims.groups = {0, 10, 5, 2};
    config_.dims.items = {0, 500, 200, 30};
    config_.data_file_names = CompanyDataFileNames('F', "ABC");
    config_.company_name = "FERRETERIA LA PALMA";
    config_.gte = "G001";
    config_.work_date = "240307";
  }

  // The session is made on first use and then kept, so keys typed before Start wait in the same
  // session that runs the program.
  HeadlessSession& Session() {
    if (!session_) session_ = std::make_unique<HeadlessSession>(inst_, Settings{}, &registry_);
    return *session_;
  }
  void Install() { WriteConfigurationFiles(Session().ws().files(), config_); }
  // A true result does not mean that start-up succeeded; the tests of errors and refusals expect
  // it too, and look in seen_ for the outcome.
  bool Start(StartUpOptions options) {
    options_ = options;
    return Session().Start("\\PRUEBA\\INICIO");
  }
  // Record 1 of "ARCALM.ALM" with the 16-bit integer at position 3 replaced.
  void StoreNameLength(int length) {
    // Needs Install first, as the record must already have its first four bytes. The low byte goes
    // first: 31 is stored as 1F 00 and -3 as FD FF.
    std::string record = inst_.ReadFile("ARCALM.ALM");
    record[2] = static_cast<char>(length & 0xFF);
    record[3] = static_cast<char>((length >> 8) & 0xFF);
    inst_.WriteFile("ARCALM.ALM", record);
  }

  void ExpectTheNineFilesOpen(const std::array<std::string, 9>& names) {
    // Names and channels are paired by position, so names must be in the order of
    // kSystemDataFiles. The substr(2) below drops the drive, "F:", which is the directory F of the
    // installation.
    for (std::size_t i = 0; i < kSystemDataFiles.size(); ++i) {
      const auto& open = seen_.channels[kSystemDataFiles[i].channel];
      ASSERT_TRUE(open.has_value()) << "channel " << kSystemDataFiles[i].channel;
      EXPECT_EQ(open->record_length, kSystemDataFiles[i].record_length);
      EXPECT_EQ(open->path, inst_.dir() / "F" / names[i].substr(2));
    }
  }
  int OpenChannelCount() const {
    int n = 0;
    for (const auto& c : seen_.channels) n += c.has_value() ? 1 : 0;
    return n;
  }

  TempInstallation inst_;
  ProgramRegistry registry_;
  Observed seen_;
  StartUpOptions options_;
  ConfigurationFiles config_;
  // Declared last so that it is destroyed first, while the installation and the registry it was
  // given still exist.
  std::unique_ptr<HeadlessSession> session_;
};

TEST_F(StartUpTest, AnInstalledProgramOpensEveryFileOnItsChannel) {
  Install();
  ASSERT_TRUE(Start(StartUpOptions::Ordinary(0)));
  ASSERT_TRUE(seen_.went_on);
  EXPECT_EQ(seen_.access, Access::kGranted);
  ExpectTheNineFilesOpen(config_.data_file_names);
  EXPECT_EQ(OpenChannelCount(), 9);  // channel 50 is closed again
  EXPECT_EQ(seen_.printer_width, 150);
}

TEST_F(StartUpTest, TheProgramWideValuesComeFromTheConfigurationRecords) {
  Install();
  ASSERT_TRUE(Start(StartUpOptions::Ordinary(0)));
  EXPECT_EQ(seen_.dims.groups, (std::array<int, 4>{0, 10, 5, 2}));
  EXPECT_EQ(seen_.dims.items, (std::array<int, 4>{0, 500, 200, 30}));
  EXPECT_EQ(seen_.sign_on.company_record, 1);
  EXPECT_EQ(seen_.sign_on.company_name, "FERRETERIA LA PALMA");
  EXPECT_EQ(seen_.sign_on.gte, "G001");
  // The date "240307" is taken apart as year 24, month 03, shown as "Mar", and day 07.
  EXPECT_EQ(seen_.sign_on.work_day, "07");
  EXPECT_EQ(seen_.sign_on.work_month, "Mar");
  EXPECT_EQ(seen_.sign_on.work_year, "24");
  EXPECT_EQ(seen_.sign_on.work_date, "240307");
  EXPECT_EQ(seen_.sign_on.file_names, config_.data_file_names);
}

TEST_F(StartUpTest, DerivedFilesKeepTheDataDriveAndWorkFilesGoToTheWorkstation) {
  Install();
  ASSERT_TRUE(Start(StartUpOptions::Ordinary(0)));
  EXPECT_EQ(seen_.item_file, inst_.dir() / "F" / "INSABC.PRU");
  EXPECT_EQ(seen_.work_file, seen_.workstation_dir / "096ABC.ALM");
  // Makes sure the two directories differ; otherwise the checks above could not tell the data
  // drive from the workstation.
  EXPECT_NE(seen_.workstation_dir, inst_.dir() / "F");
}

TEST_F(StartUpTest, ACompanyNameStoredWithLengthFiveShowsFiveCharacters) {
  Install();
  StoreNameLength(5);
  ASSERT_TRUE(Start(StartUpOptions::Ordinary(0)));
  EXPECT_EQ(seen_.sign_on.company_name, "FERRE");
}

TEST_F(StartUpTest, ADamagedNameLengthIsBroughtIntoRange) {
  Install();
  struct Case {
    int length;
    const char* name;
  };
  // Lengths below 1 are raised to 1 and 31 is lowered to 30, which gives the 19 letters and blanks
  // of the name and 11 blanks of padding.
  for (const Case& c : {Case{0, "F"}, Case{-3, "F"}, Case{31, "FERRETERIA LA PALMA           "}}) {
    StoreNameLength(c.length);
    ASSERT_TRUE(Start(StartUpOptions::Ordinary(0)));
    EXPECT_EQ(seen_.sign_on.company_name, c.name) << c.length;
  }
}

TEST_F(StartUpTest, AMissingParameterFileIsCreatedEmptyAndHasNoItems) {
  Install();
  fs::remove(inst_.dir() / "ARCPRU.PRU");
  ASSERT_TRUE(Start(StartUpOptions::Ordinary(0)));
  ASSERT_TRUE(seen_.went_on);
  EXPECT_TRUE(fs::exists(inst_.dir() / "ARCPRU.PRU"));
  EXPECT_EQ(fs::file_size(inst_.dir() / "ARCPRU.PRU"), 0u);
  for (int t = 1; t <= 3; ++t) {
    EXPECT_EQ(seen_.dims.groups[t], 0);
    EXPECT_EQ(seen_.dims.items[t], 0);
  }
  ExpectTheNineFilesOpen(config_.data_file_names);
}

TEST_F(StartUpTest, MissingDataFilesAreCreatedByTheirOpen) {
  Install();
  // Removing a file that is not there is no error, so the file is surely missing before the start.
  fs::remove(inst_.dir() / "F" / "PRVABC.ALM");
  ASSERT_TRUE(Start(StartUpOptions::Ordinary(0)));
  ASSERT_TRUE(seen_.went_on);
  EXPECT_TRUE(fs::exists(inst_.dir() / "F" / "PRVABC.ALM"));
}

// Groups and items per group past what an item code can write come from a
// damaged record: the start-up stops with the data error before any
// program sizes a run by them.
TEST_F(StartUpTest, ItemDimensionsNoCodeCanWriteAreADataError) {
  // The limits are 99 groups and 9999 items. One step past either is refused even when the other
  // number is 1, while both limits together, and zero of each, are accepted.
  const struct {
    int type, groups, items;
    bool possible;
  } cases[] = {
      {1, 30000, 30000, false}, {2, 100, 1, false}, {3, 1, 10000, false},
      {1, 99, 9999, true},      {3, 0, 0, true},
  };
  const ItemDimensions usual = config_.dims;
  for (const auto& c : cases) {
    config_.dims.groups[static_cast<std::size_t>(c.type)] = c.groups;
    config_.dims.items[static_cast<std::size_t>(c.type)] = c.items;
    Install();
    // The probe sets error only on failure and never clears it, so without this the error of the
    // third case would still be there in the fourth.
    seen_ = Observed{};
    ASSERT_TRUE(Start(StartUpOptions::Ordinary(0)));
    EXPECT_EQ(seen_.went_on, c.possible) << c.groups << "x" << c.items;
    EXPECT_EQ(seen_.error, c.possible ? std::nullopt : std::optional<int>(kErrIllegalFunctionCall))
        << c.groups << "x" << c.items;
    // Each case changes one type only; the usual numbers are put back so that a bad one does not
    // carry over into the next case.
    config_.dims = usual;
  }
}

TEST_F(StartUpTest, AnInstallationNeverSignedOnIsADataErrorNotACrash) {
  // No "ARCALM.ALM": the sign-on record reads as zero bytes and its names
  // are NULs, which no DOS name accepts.
  ASSERT_TRUE(Start(StartUpOptions::Ordinary(0)));
  ASSERT_TRUE(seen_.error.has_value());
  EXPECT_EQ(*seen_.error, kErrBadFileName);
  EXPECT_FALSE(seen_.went_on);
}

TEST_F(StartUpTest, TheSignOnOpensTheFilesNamedInDataFileNames) {
  Install();
  // The sign-on record names another company; the sign-on's way reads the
  // names of "ZORBAL.ALM".
  fs::remove(inst_.dir() / "ARCALM.ALM");
  // The names can come only from the other file here, since the sign-on record has just been
  // removed; the last check shows that start-up did not create it again.
  ASSERT_TRUE(Start(StartUpOptions::FromDataFileNames()));
  ASSERT_TRUE(seen_.went_on);
  ExpectTheNineFilesOpen(config_.data_file_names);
  EXPECT_EQ(seen_.sign_on.file_names, config_.data_file_names);
  EXPECT_EQ(seen_.printer_width, 150);
  EXPECT_FALSE(fs::exists(inst_.dir() / "ARCALM.ALM"));
}

TEST_F(StartUpTest, PaintersAndWordsProgramsOpenNothing) {
  ASSERT_TRUE(Start(StartUpOptions::NoFiles()));
  ASSERT_TRUE(seen_.went_on);
  EXPECT_EQ(OpenChannelCount(), 0);
  EXPECT_FALSE(fs::exists(inst_.dir() / "ARCPRU.PRU"));
  EXPECT_FALSE(fs::exists(inst_.dir() / "ARCALM.ALM"));
  EXPECT_EQ(seen_.printer_width, 80);  // left as it was
}

// "PSWACC.PRU" with `password` in record `number`, blanks before it.
void StorePassword(const TempInstallation& inst, int number, const std::string& password) {
  // Each record is 38 blanks and five characters, 43 bytes, so record 81 starts at byte 3440 and
  // its password at 3478. A password of another length would change the size of its record.
  std::string file;
  for (int n = 1; n <= number; ++n) file += std::string(38, ' ') + (n == number ? password : "     ");
  inst.WriteFile("PSWACC.PRU", file);
}

TEST_F(StartUpTest, AProgramWithoutAPasswordAsksNone) {
  Install();
  StorePassword(inst_, 81, "CLAVE");
  Session().Type("XXXXX");
  ASSERT_TRUE(Start(StartUpOptions::Ordinary(0)));
  EXPECT_TRUE(seen_.went_on);
  // All five typed keys are still waiting, which shows that no password was asked although record
  // 81 holds one.
  EXPECT_EQ(Session().keys_left(), 5u);
}

TEST_F(StartUpTest, TheRightPasswordLetsTheProgramGoOn) {
  Install();
  StorePassword(inst_, 81, "CLAVE");
  Session().Type("CLAVE");
  ASSERT_TRUE(Start(StartUpOptions::Ordinary(81)));
  EXPECT_TRUE(seen_.went_on);
  EXPECT_EQ(seen_.access, Access::kGranted);
  ExpectTheNineFilesOpen(config_.data_file_names);
}

TEST_F(StartUpTest, ARefusedPasswordEndsAnOrdinaryProgram) {
  Install();
  StorePassword(inst_, 81, "CLAVE");
  // Differs from the stored password only in case, and that is enough to be refused.
  Session().Type("clave");
  ASSERT_TRUE(Start(StartUpOptions::Ordinary(81)));
  EXPECT_TRUE(seen_.started);
  EXPECT_FALSE(seen_.went_on);
  EXPECT_FALSE(seen_.access.has_value());
  // The program ended by itself and was not left waiting for more keys.
  EXPECT_FALSE(Session().script_ended());
  EXPECT_EQ(Session().FileBytes("SISTEMA.PRU"), "1");  // the system is marked as left
}

TEST_F(StartUpTest, AMenuGetsItsRefusalBack) {
  Install();
  StorePassword(inst_, StartUpOptions::kMenuProgramNumber, "MENU1");
  Session().Type("menu1");
  ASSERT_TRUE(Start(StartUpOptions::Menu()));
  // Here the refusal is a returned value: StartUp comes back with the nine files open, and the
  // menu decides what to do.
  EXPECT_TRUE(seen_.went_on);
  EXPECT_EQ(seen_.access, Access::kDenied);
  ExpectTheNineFilesOpen(config_.data_file_names);
}

}  // namespace
}  // namespace compras
