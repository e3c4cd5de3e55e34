// `compras -C DIR ordenar 'PARAMETROS'`: the sort kit run by itself on the
// file named in its command string, in the workstation directory a session
// would take.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/sort_kit.h"
#include "testkit/testkit.h"

extern char** environ;

namespace compras {
namespace {

using testkit::TempInstallation;

struct Outcome {
  int status = -1;
  std::string out;
};

// Runs `compras` with `args` (no shell between), with `extra_env` added to
// this process's environment; its standard output and exit status.
Outcome RunCompras(const std::vector<std::string>& args, const std::vector<std::string>& extra_env = {}) {
  std::string binary = testkit::ComprasBinary().string();
  std::vector<char*> argv{binary.data()};
  std::vector<std::string> words = args;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_words = extra_env;
  std::vector<char*> envp;
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::string(*e).rfind("COMPRAS_", 0) != 0) envp.push_back(*e);
  }
  for (std::string& e : env_words) envp.push_back(e.data());
  envp.push_back(nullptr);

  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  pid_t pid = -1;
  int spawned = ::posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_fds[1]);
  Outcome outcome;
  if (spawned != 0) {
    ::close(pipe_fds[0]);
    return outcome;
  }
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) outcome.out.append(buffer, n);
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

// Three-byte records: a letter and the marker.
std::string Records(std::string_view letters) {
  std::string bytes;
  for (char c : letters) bytes += std::string{c, '\x01', '\x00'};
  return bytes;
}

const std::string kSortByLetter =
    "2\\1\\0\\0\\C:102ABC.ALM\\C:102ABC.ALM\\0\\3\\N\\N\\0\\01\\01\\A\\A\\0\\Y\\D\\2\\2\\I\\E\\0\\0";

TEST(SortKitCommandTest, SortsTheFileOfTheFirstFreeWorkstation) {
  TempInstallation inst;
  inst.WriteFile("ESTACION1/102ABC.ALM", Records("cab") + std::string(3, '\0'));
  Outcome r = RunCompras({"-C", inst.dir().string(), "ordenar", kSortByLetter});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "Registros: 3\nError: 0\n");
  EXPECT_EQ(inst.ReadFile("ESTACION1/102ABC.ALM"), Records("abc"));
}

TEST(SortKitCommandTest, TakesTheWorkstationOfTheSetting) {
  TempInstallation inst;
  inst.WriteFile("ESTACION1/102ABC.ALM", Records("zy"));
  inst.WriteFile("OTRA/102ABC.ALM", Records("ba"));
  Outcome r = RunCompras({"-C", inst.dir().string(), "ordenar", kSortByLetter}, {"COMPRAS_ESTACION=OTRA"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "Registros: 2\nError: 0\n");
  EXPECT_EQ(inst.ReadFile("OTRA/102ABC.ALM"), Records("ab"));
  EXPECT_EQ(inst.ReadFile("ESTACION1/102ABC.ALM"), Records("zy"));
}

TEST(SortKitCommandTest, FailureGivesTheCodeAndANonZeroStatus) {
  TempInstallation inst;
  inst.WriteFile("ESTACION1/102ABC.ALM", Records("cab"));
  std::string bad_type = kSortByLetter;
  bad_type.replace(bad_type.find("\\A\\A\\"), 5, "\\A\\Q\\");
  Outcome r = RunCompras({"-C", inst.dir().string(), "ordenar", bad_type});
  EXPECT_NE(r.status, 0);
  EXPECT_EQ(r.out, "Registros: 0\nError: " + std::to_string(kSortBadType) + "\n");
  EXPECT_EQ(inst.ReadFile("ESTACION1/102ABC.ALM"), Records("cab"));
}

// The kit run by hand on a file that is not a work file of drive C: the
// shared supplier file of the data drive, or a file of the installation
// directory. It is refused with the kit's error and left byte for byte.
TEST(SortKitCommandTest, RefusesAFileThatIsNotAWorkFile) {
  const struct {
    std::string name;
    std::string file;
  } cases[] = {{"F:PRVDEM.ALM", "F/PRVDEM.ALM"}, {"PRVDEM.ALM", "PRVDEM.ALM"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempInstallation inst;
    inst.MakeDrive('F');
    std::string suppliers;
    for (int i = 0; i < 150; ++i) {
      suppliers += static_cast<char>('z' - i % 26) + std::string(267, ' ') + std::string("\x01\x00", 2);
    }
    suppliers += std::string(270, '\0');  // a free slot the sort would drop
    inst.WriteFile(c.file, suppliers);
    Outcome r = RunCompras({"-C", inst.dir().string(), "ordenar", SortCommandString(c.name, 270, "01\\01\\A\\A")});
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(r.out, "Registros: 0\nError: " + std::to_string(kSortNotWorkFile) + "\n");
    EXPECT_EQ(inst.ReadFile(c.file), suppliers);
  }
}

TEST(SortKitCommandTest, WithoutTheCommandStringShowsTheUsage) {
  TempInstallation inst;
  EXPECT_EQ(RunCompras({"-C", inst.dir().string(), "ordenar"}).status, 2);
}

}  // namespace
}  // namespace compras
