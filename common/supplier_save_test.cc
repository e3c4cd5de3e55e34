// Adding and renaming a supplier: the number taken only while free, the
// rename only of a supplier in use, the count raised in the file as it is
// now, and a refusal leaving every byte of both files.
#include "common/supplier_save.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/records/company_record.h"
#include "common/records/supplier_record.h"
#include "testkit/installations.h"
#include "testkit/posting_test_support.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

using testkit::HeadlessSession;
using testkit::TempInstallation;

std::string Bytes(const SupplierRecord& r) { return std::string(reinterpret_cast<const char*>(&r), sizeof r); }

TEST(SaveSupplierTest, WritesOnlyANewSupplierInAFreeNumberAndOnlyRenamesOneInUse) {
  struct Case {
    const char* what;
    bool in_use_before;
    SupplierSave kind;
    bool written;
    std::string message;  // row 23 from column 2, when refused
  };
  const std::vector<Case> cases = {
      {"new in a free number", false, SupplierSave::kNew, true, ""},
      {"new in a number taken meanwhile", true, SupplierSave::kNew, false, "Ya existe..."},
      {"rename of a supplier in use", true, SupplierSave::kRename, true, ""},
      {"rename of a supplier deleted meanwhile", false, SupplierSave::kRename, false, "No existe..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempInstallation inst;
    testkit::TestCompany company = testkit::MakeEmptyCompany(inst.dir());
    if (c.in_use_before) {
      company.AddSupplierAt(5, "ACEROS DEL NORTE");
      // A purchase posted meanwhile: its month and date stay on a rename.
      company.UpdateSupplier(5, [](SupplierRecord& r) { r.AddPurchase("240315", 125.5); });
    }
    // Another workstation counted a supplier of its own since this one read
    // the company record.
    company.UpdateCompany([](CompanyRecord& r) { r.suppliers_in_use.set(7); });
    const SupplierRecord before = company.Supplier(5);

    bool written = false;
    std::function<void(SystemProgram&)> body = [&](SystemProgram& p) {
      written = SaveSupplier(p, 5, "FERRETERIA LOPEZ", c.kind);
    };
    const ProgramRegistry registry = posting_test::RegistryWithProbe(&body);
    HeadlessSession session(inst, Settings(), &registry);
    ASSERT_TRUE(session.Start(posting_test::kProbePath));
    // A refusal waits for a key after its message: the script ends there.
    EXPECT_EQ(session.script_ended(), !c.written);

    EXPECT_EQ(written, c.written);
    const SupplierRecord after = company.Supplier(5);
    if (!c.written) {
      EXPECT_EQ(Bytes(after), Bytes(before));
      EXPECT_EQ(company.Company().suppliers_in_use.get(), 7);
      EXPECT_EQ(session.Text(23, 2, static_cast<int>(c.message.size())), c.message);
      continue;
    }
    EXPECT_EQ(after.status.get(), kInUseMark);
    EXPECT_EQ(after.name.str(), "FERRETERIA LOPEZ              ");
    if (c.kind == SupplierSave::kNew) {
      EXPECT_EQ(after.last_purchase_date.str(), "      ");
      for (int m = 1; m <= kMonthCount; ++m) EXPECT_EQ(after.Month(m).get(), 0) << "month " << m;
      EXPECT_EQ(company.Company().suppliers_in_use.get(), 8);  // the count in the file, plus 1
    } else {
      EXPECT_EQ(after.last_purchase_date.str(), "240315");
      EXPECT_EQ(after.Month(3).get(), 125.5);
      EXPECT_EQ(company.Company().suppliers_in_use.get(), 7);
    }
  }
}

}  // namespace
}  // namespace compras
