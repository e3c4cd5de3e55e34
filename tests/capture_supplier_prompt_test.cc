// The capture's supplier prompt with its two helpers: F8 starts the supplier
// search program, whose pick comes back through "PARPRV.ALM" into the
// prompt; F1 starts the supplier maintenance, and a supplier added there is
// taken at the next prompt. The capture's screen is back cell for cell after
// each.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/records/supplier_lookup_params.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "testkit/installations.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

using testkit::HeadlessSession;
using testkit::TempInstallation;

constexpr std::string_view kK00 = "\\ZORCOM2\\K00COM";

InstallOptions CompanyOptions() {
  InstallOptions options = testkit::SmallCompanyOptions();
  options.warehouse_names[0] = "ALMACEN GENERAL";
  return options;
}

class CaptureSupplierPromptTest : public ::testing::Test {
 protected:
  CaptureSupplierPromptTest() : company_(testkit::MakeEmptyCompany(inst_.dir(), CompanyOptions())) {
    company_.AddSupplierAt(1, "FERRETERA DEL BAJIO");
    company_.AddSupplierAt(3, "LOPEZ HERMANOS");
    company_.AddSupplierAt(7, "FERRETERIA LOPEZ");
    company_.AddSupplierAt(8, "ACEROS DEL NORTE");
  }

  // A capture session typed up to the supplier prompt: warehouse 1, invoice
  // "123", date 240315.
  std::unique_ptr<HeadlessSession> AtSupplierPrompt() {
    session_.reset();  // one workstation, let go before it is taken again
    auto s = std::make_unique<HeadlessSession>(inst_);
    s->Press(kEnter).Type("123").Press(kEnter).Type("240315");
    return s;
  }
  // The screen of the capture waiting at the supplier prompt.
  ScreenBuffer PromptScreen() {
    auto s = AtSupplierPrompt();
    s->Start(kK00);
    EXPECT_TRUE(s->script_ended());
    ScreenBuffer screen;
    s->screen().Save(screen);
    return screen;
  }
  static bool SameScreen(const ScreenBuffer& a, const ScreenBuffer& b) { return a.bytes == b.bytes; }

  TempInstallation inst_;
  testkit::TestCompany company_;
  std::unique_ptr<HeadlessSession> session_;
};

TEST_F(CaptureSupplierPromptTest, F8PicksASupplierByNameIntoThePrompt) {
  session_ = AtSupplierPrompt();
  session_->Press(kF8).Type("LOPEZ").Press(kEnter).Press(kUp).Press(kEnter);
  session_->Start(kK00);
  ASSERT_TRUE(session_->script_ended());  // at the next prompt of the header
  EXPECT_EQ(session_->Text(10, 14, 4), "   7");
  EXPECT_EQ(session_->Text(10, 20, 30), "FERRETERIA LOPEZ              ");
  EXPECT_EQ(session_->Row(23).substr(0, 36), "  El precio incluye IESP ?.  SI o NO");
  // The answer as the search program left it for the capture.
  const std::vector<std::uint8_t> answer = session_->Record(kSupplierLookupFileName, 10, 1);
  EXPECT_EQ(answer[6] | (answer[7] << 8), 7);
  EXPECT_EQ(answer[8] | (answer[9] << 8), kSupplierPicked);
}

TEST_F(CaptureSupplierPromptTest, TheSearchWindowIsDrawnOverTheCaptureScreen) {
  const ScreenBuffer prompt = PromptScreen();
  session_ = AtSupplierPrompt();
  session_->Press(kF8).Type("LOPEZ").Press(kEnter);
  session_->Start(kK00);
  ASSERT_TRUE(session_->script_ended());  // in the list
  EXPECT_EQ(session_->Text(7, 43, 35), "   7 FERRETERIA LOPEZ              ");
  EXPECT_EQ(session_->Text(8, 43, 35), "   3 LOPEZ HERMANOS                ");
  // Outside the window and the name cell the capture's form is untouched.
  for (int row : {1, 2, 3, 4, 5, 22, 24, 25}) {
    for (int col = 1; col <= 80; ++col) {
      const std::size_t i = static_cast<std::size_t>(((row - 1) * 80 + (col - 1)) * 2);
      ASSERT_EQ(session_->screen().at(row, col).ch, prompt.bytes[i]) << row << "," << col;
      ASSERT_EQ(session_->screen().at(row, col).attr, prompt.bytes[i + 1]) << row << "," << col;
    }
  }
}

TEST_F(CaptureSupplierPromptTest, AfterTheSearchTheCaptureScreenIsBackCellForCell) {
  const ScreenBuffer prompt = PromptScreen();
  struct Case {
    const char* what;
    std::vector<Key> keys;
  };
  const std::vector<Case> cases = {
      {"Esc at the name", {kF8, kEsc}},
      {"C in the list", {kF8, kEnter, 'C'}},
      {"nothing found", {kF8, 'Z', 'Z', kEnter, kEnter}},
  };
  for (const Case& c : cases) {
    session_ = AtSupplierPrompt();
    for (Key k : c.keys) session_->Press(k);
    session_->Start(kK00);
    ASSERT_TRUE(session_->script_ended()) << c.what;  // the supplier prompt again
    ScreenBuffer after;
    session_->screen().Save(after);
    EXPECT_TRUE(SameScreen(prompt, after)) << c.what << "\n" << session_->Dump();
  }
}

TEST_F(CaptureSupplierPromptTest, F1AddsASupplierTheNextPromptTakes) {
  const ScreenBuffer prompt = PromptScreen();
  const int before = company_.Company().suppliers_in_use.get();
  session_ = AtSupplierPrompt();
  session_->Press(kF1).Type("0000").Type("COMERCIAL DEL VALLE").Press(kEnter).Press(kEsc);
  session_->Start(kK00);
  ASSERT_TRUE(session_->script_ended());  // the supplier prompt again
  ScreenBuffer after;
  session_->screen().Save(after);
  EXPECT_TRUE(SameScreen(prompt, after)) << session_->Dump();
  EXPECT_EQ(company_.Supplier(2).name.Trimmed(), "COMERCIAL DEL VALLE");
  EXPECT_EQ(company_.Company().suppliers_in_use.get(), before + 1);

  // In one run: the supplier added at F1 is typed at the prompt it returns to.
  session_ = AtSupplierPrompt();
  session_->Press(kF1).Type("0000").Type("DISTRIBUIDORA SUR").Press(kEnter).Press(kEsc);
  session_->Type("4").Press(kEnter);
  session_->Start(kK00);
  ASSERT_TRUE(session_->script_ended());
  EXPECT_EQ(session_->Text(10, 14, 4), "   4");
  EXPECT_EQ(session_->Text(10, 20, 30), "DISTRIBUIDORA SUR             ");
}

}  // namespace
}  // namespace compras
