// The programs the capture starts as children (the form painters, the
// inventory system's grid, frame and warehouse list, item addition): when
// one is missing the capture goes on, and its screen is cell for cell what
// it is with a child that draws nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "capture/capture_document.h"
#include "testkit/capture_test_support.h"
#include "suite/fm5alm.h"
#include "suite/fmxalm.h"
#include "suite/itapru.h"
#include "suite/x29alm.h"

namespace compras::capture_test {
namespace {

// Stands in for a child that ends at once without drawing.
class DrawsNothing : public Program {
 public:
  using Program::Program;
  void Run() override {}
};

struct MissingChildCase {
  const char* name;
  std::string_view path;
  std::string_view build;
  std::function<void(HeadlessSession&)> keys;
  std::string row23;  // the prompt the capture goes on to
};

void PrintTo(const MissingChildCase& c, std::ostream* os) { *os << c.name; }

class MissingChildTest : public ::testing::TestWithParam<MissingChildCase> {};

TEST_P(MissingChildTest, LeavesTheScreenAsAChildThatDrawsNothing) {
  const MissingChildCase& c = GetParam();
  const ProgramRegistry missing = AllProgramsBut({c.path});
  ProgramRegistry silent = AllProgramsBut({c.path});
  ASSERT_EQ(missing.Find(c.path), nullptr);
  silent.Register(c.path, FactoryOf<DrawsNothing>());

  Fixture f;
  HeadlessSession without(f.inst, {}, &missing);
  c.keys(without);
  ASSERT_TRUE(without.Start(c.build));
  EXPECT_TRUE(without.script_ended());  // still running, at its prompt
  EXPECT_EQ(without.Row(23), c.row23);

  HeadlessSession with(f.inst, {}, &silent);
  c.keys(with);
  ASSERT_TRUE(with.Start(c.build));
  ScreenBuffer a, b;
  without.screen().Save(a);
  with.screen().Save(b);
  EXPECT_EQ(without.Dump(), with.Dump());
  EXPECT_TRUE(a.bytes == b.bytes);  // attributes too
}

void NoKeys(HeadlessSession&) {}
void ToTheLines(HeadlessSession& s) { TypeHeader(s); }
void ToTheClasses(HeadlessSession& s) {
  TypeHeader(s);
  TypeLine(s, "1010002", "10", "3");
  s.Press(kEnter, 3);
}

INSTANTIATE_TEST_SUITE_P(
    Children, MissingChildTest,
    ::testing::Values(
        MissingChildCase{"WarehouseList", kWarehouseListPath, kK00, NoKeys, kWarehouseHelp},
        MissingChildCase{"HeaderForm", kHeaderFormPainterPath, kK00, NoKeys, kWarehouseHelp},
        MissingChildCase{"ImportHeaderForm", kImportHeaderFormPainterPath, kK01, NoKeys, kWarehouseHelp},
        MissingChildCase{"LinesGrid", kLinesGridPainterPath, kK00, ToTheLines, kItemHelp},
        MissingChildCase{"ItemAddition", kItemAdditionPath, kK00,
                         [](HeadlessSession& s) {
                           TypeHeader(s);
                           s.Press(kF9);
                         },
                         kItemHelp},
        MissingChildCase{"ClassFrame", kClassFramePainterPath, kK00, ToTheClasses, kClassHelp}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace compras::capture_test
