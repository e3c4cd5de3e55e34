/*
 * Exercises the program registry on its own: each test fills a fresh registry with stub factories,
 * then checks lookup by path, listing, lookup by bare name, or refused registrations, so no
 * workstation is needed and no program runs.
 */
#include "platform/program.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace compras {
namespace {

// A callable that yields null still counts as a non-empty factory, so Register accepts it; the
// tests never call it.
ProgramFactory Nothing() {
  return [](Workstation&) -> std::unique_ptr<Program> { return nullptr; };
}

TEST(ProgramRegistryTest, FindsPathsWhateverTheirCase) {
  ProgramRegistry r;
  r.Register("\\ZORCOM2\\K00COM", Nothing());
  r.Register("VORNA2", Nothing());
  for (const char* path : {"\\ZORCOM2\\K00COM", "\\zorcom2\\k00com", "\\ZorCom2\\K00com"}) {
    EXPECT_NE(r.Find(path), nullptr) << path;
  }
  EXPECT_NE(r.Find("vorna2"), nullptr);
  EXPECT_EQ(r.Find("\\ZORCOM2\\K01COM"), nullptr);
  EXPECT_EQ(r.Find("K00COM"), nullptr);  // a path, not a bare name
  EXPECT_EQ(r.Find(""), nullptr);
}

TEST(ProgramRegistryTest, ListsUpperCasePathsSorted) {
  ProgramRegistry r;
  r.Register("vorna2", Nothing());
  r.Register("\\RIRORU2\\FM6ALM", Nothing());
  // The order is by character code: 'V' (0x56) comes before the backslash (0x5C), so the bare name
  // precedes the rooted path.
  EXPECT_EQ(r.Paths(), (std::vector<std::string>{"VORNA2", "\\RIRORU2\\FM6ALM"}));
}

TEST(ProgramRegistryTest, FindsProgramsByTheirNameAlone) {
  ProgramRegistry r;
  for (const char* path : {"\\ZORCOM2\\MNUCOM", "\\ZORCOM2\\MNUCOM2", "VORNA2", "ZORCOM", "\\ZORCOM2\\ZORCOM",
                           "\\ZORCOM2\\WD2COM", "\\ZORCOM\\WD2COM"}) {
    r.Register(path, Nothing());
  }
  using Paths = std::vector<std::string>;
  // Expected paths stand in the registry's key order, not in order of registration: "\ZORCOM2\"
  // precedes "\ZORCOM\" because '2' (0x32) is below the backslash (0x5C).
  struct Case {
    const char* name;
    Paths paths;
  } cases[] = {
      {"MNUCOM2", {"\\ZORCOM2\\MNUCOM2"}},  // not MNUCOM, which it begins with
      {"mnucom", {"\\ZORCOM2\\MNUCOM"}},
      {"VORNA2", {"VORNA2"}},
      {"WD2COM", {"\\ZORCOM2\\WD2COM", "\\ZORCOM\\WD2COM"}},
      {"ZORCOM", {"ZORCOM", "\\ZORCOM2\\ZORCOM"}},
      {"K00COM", {}},
      {"ZORCOM2", {}},                 // a directory is no program
      {"\\ZORCOM2\\MNUCOM2", {}},  // a path is no name
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(r.PathsNamed(c.name), c.paths) << c.name;
}

TEST(ProgramRegistryTest, RefusesAPathTwiceAndEmptyEntries) {
  ProgramRegistry r;
  r.Register("\\ZORCOM2\\MNUCOM", Nothing());
  // Both spellings fold to one upper-case key, so the second insertion fails.
  EXPECT_THROW(r.Register("\\zorcom2\\mnucom", Nothing()), std::logic_error);
  EXPECT_THROW(r.Register("", Nothing()), std::invalid_argument);
  EXPECT_THROW(r.Register("X", ProgramFactory()), std::invalid_argument);
}

}  // namespace
}  // namespace compras
