// `compras -C DIR`: what stops a start before the terminal is taken over is
// told in a plain message on the standard error, with exit status 1.
#include <stdio.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testkit/installations.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

namespace fs = std::filesystem;
using testkit::TempInstallation;

struct Outcome {
  int status = -1;
  std::string out;  // standard output and error
};

// Starts the sign-on of `dir` (or the words `args`) with an environment of
// `env` alone (no terminal type, no COMPRAS_* of the shell) and no keyboard.
Outcome StartCompras(const fs::path& dir, const std::vector<std::string>& env = {},
                     const std::vector<std::string>& args = {}) {
  std::string command = "env -i";
  for (const std::string& e : env) command += " '" + e + "'";
  command += " '" + testkit::ComprasBinary().string() + "' -C '" + dir.string() + "'";
  for (const std::string& a : args) command += " '" + a + "'";
  command += " </dev/null 2>&1";
  Outcome outcome;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return outcome;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) outcome.out.append(buffer, n);
  const int raw = ::pclose(pipe);
  outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return outcome;
}

class ComprasStartTest : public testing::Test {
 protected:
  ComprasStartTest() : company_(testkit::MakeEmptyCompany(inst_.dir())) {}
  TempInstallation inst_;
  testkit::TestCompany company_;
};

TEST_F(ComprasStartTest, MissingDriveOfTheDataFilesStopsTheStart) {
  fs::remove_all(inst_.dir() / "F");
  const Outcome o = StartCompras(inst_.dir());
  EXPECT_EQ(o.status, 1) << o.out;
  EXPECT_NE(o.out.find("No existe el directorio de la unidad F: " + (inst_.dir() / "F").string()),
            std::string::npos)
      << o.out;
}

TEST_F(ComprasStartTest, MissingDriveOfTheLastSignOnStopsTheStart) {
  // The sign-on record names the files of another drive than ZORBAL.ALM.
  std::string sign_on = inst_.ReadFile("ARCALM.ALM");
  ASSERT_GE(sign_on.size(), 73u + 9 * 12);
  for (int k = 0; k < 9; ++k) sign_on[72 + 12 * k] = 'G';
  inst_.WriteFile("ARCALM.ALM", sign_on);
  const Outcome o = StartCompras(inst_.dir());
  EXPECT_EQ(o.status, 1) << o.out;
  EXPECT_NE(o.out.find("unidad G: " + (inst_.dir() / "G").string()), std::string::npos) << o.out;
}

TEST_F(ComprasStartTest, ADateSettingThatIsNoDateStopsTheStart) {
  const Outcome o = StartCompras(inst_.dir(), {"COMPRAS_FECHA=240132"});
  EXPECT_EQ(o.status, 1) << o.out;
  EXPECT_NE(o.out.find("COMPRAS_FECHA=240132 no es una fecha aammdd"), std::string::npos) << o.out;
}

// A program is named by its path or by its name alone when no other
// program has that name; otherwise `compras` says why it starts nothing.
TEST_F(ComprasStartTest, AProgramByANameThatIsNotOneProgramStartsNothing) {
  struct Case {
    std::string word;
    std::string said;
  } cases[] = {
      {"MNUCOM9", "compras: no existe el programa MNUCOM9 (compras programas los lista)\n"},
      {"ZORCOM2", "compras: no existe el programa ZORCOM2 (compras programas los lista)\n"},
      {"\\ZORCOM2\\NOHAY", "compras: no existe el programa \\ZORCOM2\\NOHAY (compras programas los lista)\n"},
      {"wd2com",
       "compras: hay 2 programas wd2com: \\ZORCOM2\\WD2COM \\ZORCOM\\WD2COM; nómbrelo con su ruta, "
       "por ejemplo compras '\\ZORCOM2\\WD2COM'\n"},
  };
  for (const Case& c : cases) {
    const Outcome o = StartCompras(inst_.dir(), {}, {c.word});
    EXPECT_EQ(o.status, 1) << c.word;
    EXPECT_EQ(o.out, c.said) << c.word;
  }
}

TEST_F(ComprasStartTest, TheListOfProgramsGivesTheirNamesAndPaths) {
  const Outcome o = StartCompras(inst_.dir(), {}, {"programas"});
  EXPECT_EQ(o.status, 0) << o.out;
  for (const char* line : {"MNUCOM2   \\ZORCOM2\\MNUCOM2\n", "VORNA2    VORNA2\n",
                                 "WD2COM    \\ZORCOM\\WD2COM   (hay otro WD2COM: use la ruta)\n"}) {
    EXPECT_NE(o.out.find(line), std::string::npos) << line << o.out;
  }
}

}  // namespace
}  // namespace compras
