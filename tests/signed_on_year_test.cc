// The working year typed at the sign-on, two digits in the sign-on record,
// shown widened to four in the header of a program the menu starts.
#include <gtest/gtest.h>

#include <string>

#include "common/suite_programs.h"
#include "platform/keys.h"
#include "testkit/installations.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

using testkit::HeadlessSession;
using testkit::TempInstallation;

TEST(SignedOnYearTest, TheCaptureHeaderShowsTheYearWidened) {
  struct Case {
    const char* typed;
    const char* header;
  };
  const Case cases[] = {{"261227", "27-Dic-2026"}, {"790104", "04-Ene-2079"}, {"800229", "29-Feb-1980"}};
  for (const Case& c : cases) {
    TempInstallation inst;
    Settings settings;
    settings.Set("COMPRAS_FECHA", "250315");
    testkit::TestCompany company = testkit::MakeEmptyCompany(inst.dir(), testkit::SmallCompanyOptions(), settings);
    HeadlessSession s(inst, settings);
    // Logo, password, the date; then "1) Alta, Bajas y Modif", "2) Compras":
    // the capture, waiting at its first prompt.
    s.Press(kEnter).Type(company.system_password()).Type(c.typed).Type("12");
    ASSERT_TRUE(s.Start(kSignOnProgramPath));
    ASSERT_TRUE(s.script_ended()) << c.typed;
    ASSERT_NE(s.Row(23).find("Número de almacen que recibe."), std::string::npos) << s.Dump();
    EXPECT_EQ(s.Text(2, 3, 11), c.header) << c.typed;
  }
}

}  // namespace
}  // namespace compras
