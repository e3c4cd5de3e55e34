// The demo company as a person meets it: the sign-on takes the demo's system
// password and the day, and the main menu opens on the demo's files.
#include <gtest/gtest.h>

#include <string>

#include "platform/keys.h"
#include "testkit/installations.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

using testkit::HeadlessSession;
using testkit::TempInstallation;

TEST(DemoCompanyTest, SignOnWithTheDemoPasswordOpensTheMenu) {
  TempInstallation inst;
  Settings settings;
  settings.Set("COMPRAS_FECHA", "240520");
  testkit::TestCompany demo = testkit::MakeDemoCompany(inst.dir(), settings);
  HeadlessSession s(inst, settings);
  // Enter at the logo, the four keys of the password, Enter at the date
  // (the computer's date).
  s.Press(kEnter).Type(demo.system_password()).Press(kEnter);
  ASSERT_TRUE(s.Start("ZORCOM"));
  EXPECT_TRUE(s.script_ended());
  EXPECT_EQ(s.Text(2, 3, 11), "20-May-2024");
  EXPECT_NE(s.Row(3).find("COMERCIAL DEMO, S.A. DE C.V."), std::string::npos) << s.Dump();
  EXPECT_NE(s.Dump().find("1) Alta, Bajas y Modif"), std::string::npos) << s.Dump();
  EXPECT_EQ(s.FileBytes("SISTEMA.PRU"), "0");  // inside the system
}

}  // namespace
}  // namespace compras
