/*
 * Checks how a document's class names are chosen, joined and cut, and how they are read from the
 * category file. The joining cases use a lambda over a fixed table, so no file is needed and the
 * classes asked for can be recorded. The file case writes its own category file in a scratch
 * directory and changes it between two calls to show what is cached.
 */
#include "common/amount_class_names.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/file_set.h"
#include "common/system_program.h"
#include "platform/headless_console.h"
#include "platform/program.h"
#include "platform/scratch_dir_for_tests.h"
#include "platform/workstation.h"

namespace compras {
namespace {

// Names of 15 characters, as the category file keeps them.
const char* const kNames[] = {"FERRETERIA     ", "PAPELERIA Y OFI", "LIMPIEZA       ", "REFACCIONES AUT",
                              "ALIMENTOS      ", "COMBUSTIBLES   ", "MANTENIMIENTO  ", "SERVICIOS      ",
                              "HERRAMIENTAS   ", "VARIOS         "};

// Class k lies at index k - 1. Each amount is first set to 0, then the listed classes get 10.5 *
// k, which is never 0 for classes 1 to 10.
ClassAmounts Amounts(const std::vector<int>& classes_with_amounts) {
  ClassAmounts amounts{};
  for (auto& a : amounts) a.set(0);
  for (int k : classes_with_amounts) amounts[static_cast<std::size_t>(k - 1)].set(10.5 * k);
  return amounts;
}

TEST(AmountClassNames, FirstThreeClassesWithAnAmountCutToTheWidth) {
  struct Case {
    std::vector<int> classes;
    std::size_t width;
    std::string expected;
  };
  // The width is a limit, not a padding: three names and two commas make 32 characters, and stay
  // 32 under a width of 40.
  const Case cases[] = {
      {{}, 30, ""},
      {{}, 10, ""},
      {{5}, 30, "ALIMENTOS "},
      {{2}, 30, "PAPELERIA "},  // ten characters of a longer name
      {{1, 3}, 30, "FERRETERIA,LIMPIEZA  "},
      // A third name keeps 8 of its characters; a fourth is never taken.
      {{3, 4, 6, 9}, 30, "LIMPIEZA  ,REFACCIONE,COMBUSTI"},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 30, "FERRETERIA,PAPELERIA ,LIMPIEZA"},
      // The query work files keep the first name only.
      {{4, 7}, 10, "REFACCIONE"},
      {{10}, 10, "VARIOS    "},
      {{8, 9, 10}, 40, "SERVICIOS ,HERRAMIENT,VARIOS    "},
  };
  for (const Case& c : cases) {
    // Records the classes in the order asked, so a needless or repeated read would show.
    std::vector<int> asked;
    std::string names = AmountClassNames(
        Amounts(c.classes),
        [&asked](int k) {
          asked.push_back(k);
          return std::string_view(kNames[k - 1]);
        },
        c.width);
    EXPECT_EQ(names, c.expected) << c.expected;
    // At most three classes are expected: for all ten listed, only 1, 2 and 3.
    std::vector<int> named(c.classes.begin(), c.classes.begin() + std::min<std::size_t>(3, c.classes.size()));
    EXPECT_EQ(asked, named) << "only the classes named are read: " << c.expected;
  }
}

// Amounts of either sign count; only an exact 0 leaves a class out.
TEST(AmountClassNames, NegativeAndTinyAmountsAreNamed) {
  ClassAmounts amounts = Amounts({});
  // Index 1 is class 2 and index 6 is class 7.
  amounts[1].set(-3.25);
  amounts[6].set(0.001);
  EXPECT_EQ(AmountClassNames(amounts, [](int k) { return std::string_view(kNames[k - 1]); }, 30),
            "PAPELERIA ,MANTENIMIE");
}

// Run has nothing to do: the test needs a program only for its channels and to construct
// SubcategoryNames.
class IdleProgram : public SystemProgram {
 public:
  using SystemProgram::SystemProgram;
  void Run() override {}
};

// The names come from records 1 to 10 of the category file, each read once.
TEST(SubcategoryNames, ReadFromTheCategoryFileOnce) {
  testing_support::ScratchDir scratch;
  ProgramRegistry registry;
  Workstation ws(scratch.dir(), Settings(), std::make_unique<HeadlessConsole>(), registry);
  IdleProgram program(ws);
  // Must be open and filled before the first name is asked for, as SubcategoryNames reads through
  // this program's channel.
  RecordFile& categories = program.channels().Open(kCategoryFile.channel, "CATABC.ALM", kCategoryFile.record_length);
  for (int k = 1; k <= kSubcategoryCount; ++k) {
    SubcategoryRecord r{};
    r.name.Set(kNames[k - 1]);
    categories.Put(SubcategoryRecordNumber(k), r);
  }
  SubcategoryNames names(program);
  // Caches classes 2 and 5 only; class 3 is still unread when its record changes below.
  EXPECT_EQ(AmountClassNames(Amounts({2, 5}), names, 30), "PAPELERIA ,ALIMENTOS ");

  SubcategoryRecord renamed{};
  renamed.name.Set("OTRO NOMBRE");
  categories.Put(SubcategoryRecordNumber(2), renamed);
  categories.Put(SubcategoryRecordNumber(3), renamed);
  EXPECT_EQ(AmountClassNames(Amounts({2, 3}), names, 30), "PAPELERIA ,OTRO NOMBR")
      << "class 2 as first read, class 3 read now";
}

}  // namespace
}  // namespace compras
