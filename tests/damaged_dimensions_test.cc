// A damaged item-dimension record (groups and items per group past what an
// item code can write) stops every program at its start with the data-error
// line, before anything is sized by it or written.
#include <gtest/gtest.h>

#include <string>

#include "common/error_handler.h"
#include "platform/errors.h"
#include "platform/keys.h"
#include "testkit/installations.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

using testkit::HeadlessSession;
using testkit::TempInstallation;

TEST(DamagedDimensionsTest, EveryProgramStopsWithTheDataErrorAndWritesNothing) {
  for (const char* path : {"\\ZORCOM2\\L23COM", "\\ZORCOM2\\K00COM", "\\ZORCOM2\\QITCOM"}) {
    TempInstallation inst;
    testkit::MakeEmptyCompany(inst.dir());
    // Record 1 of the parameters: 30000 groups of type 1, of 30000 items.
    std::string parameters = inst.ReadFile("ARCPRU.PRU");
    parameters.replace(41, 4, "\x30\x75\x30\x75");
    inst.WriteFile("ARCPRU.PRU", parameters);
    { HeadlessSession warm_up(inst); }  // the workstation's own files exist before the snapshot
    const auto before = testkit::TreeOf(inst.dir());

    HeadlessSession s(inst);
    s.Press(kEnter);  // the key the data-error line waits for
    ASSERT_TRUE(s.Start(path)) << path;
    const std::string line = DataErrorText(kErrIllegalFunctionCall, 50);
    EXPECT_EQ(s.Row(23).substr(0, line.size()), line) << path;
    EXPECT_EQ(s.keys_left(), 0u) << path;
    EXPECT_TRUE(s.ws().ended_on_error()) << path;
    EXPECT_EQ(testkit::TreeOf(inst.dir()), before) << path;
  }
}

}  // namespace
}  // namespace compras
