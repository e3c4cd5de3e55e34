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

// Starts the sign-on of `dir` with an environment of `env` alone (no
// terminal type, no COMPRAS_* of the shell) and no keyboard.
Outcome StartCompras(const fs::path& dir, const std::vector<std::string>& env = {}) {
  std::string command = "env -i";
  for (const std::string& e : env) command += " '" + e + "'";
  command += " '" + testkit::ComprasBinary().string() + "' -C '" + dir.string() + "' </dev/null 2>&1";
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

}  // namespace
}  // namespace compras
