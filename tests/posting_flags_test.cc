// The suite flags after a capture run that registered a document and then
// ended through the central error handler: they are lowered all the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "capture/register.h"
#include "common/file_names.h"
#include "suite/register.h"
#include "testkit/installations.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

using testkit::HeadlessSession;
using testkit::TempInstallation;

// Stands where the capture's words program is, and takes the document tax
// file away (a directory in its place), so the registering that follows the
// printout fails when it opens that file.
class TaxFileBreaker : public Program {
 public:
  TaxFileBreaker(Workstation& ws, std::filesystem::path tax_file) : Program(ws), tax_file_(std::move(tax_file)) {}
  void Run() override {
    std::filesystem::rename(tax_file_, tax_file_.string() + ".OLD");
    std::filesystem::create_directory(tax_file_);
  }

 private:
  std::filesystem::path tax_file_;
};

// One purchase of one line typed into the pesos capture, to its final choice.
std::string PurchaseKeys(std::string_view invoice, char choice) {
  return "\r" + std::string(invoice) + "\r2403151\r\r\r\r" + "1010002" + "10\r2.5\r" + "\r\r\r" + choice;
}

TEST(PostingFlagsTest, RunEndedByTheErrorHandlerAfterRegisteringStillLowersTheFlags) {
  TempInstallation inst;
  testkit::TestCompany company = testkit::MakeEmptyCompany(inst.dir());
  company.AddSupplier("FERRETERA DEL BAJIO");
  company.PutItem({.code = "1010002", .name = "TORNILLO", .price = 2.5});
  inst.WriteFile("DIRAVE.RUV", std::string(104, '1'));
  const std::filesystem::path tax_file =
      company.files().Resolve(DataFileName(company.data_file_names()[0]).DocumentTaxFileName());

  ProgramRegistry registry;
  RegisterSuitePrograms(registry);
  RegisterCapturePrograms(registry);
  registry.Register("\\ZORCOM2\\WD2COM", [&](Workstation& ws) -> std::unique_ptr<Program> {
    return std::make_unique<TaxFileBreaker>(ws, tax_file);
  });

  HeadlessSession s(inst, {}, &registry);
  // Document 1 registered with "R"; document 2 printed with "I", and its
  // registering fails; one key for the error line.
  s.Type(PurchaseKeys("1", 'R')).Type(PurchaseKeys("2", 'I')).Press(kEnter);
  ASSERT_TRUE(s.Start("\\ZORCOM2\\K00COM"));
  EXPECT_FALSE(s.script_ended()) << s.Dump();
  EXPECT_EQ(s.keys_left(), 0u);

  // Document 1 is there; document 2 took its number and stopped there.
  EXPECT_TRUE(company.Document(1).IsRegistered());
  EXPECT_EQ(company.LastDocumentNumber(), 2);
  EXPECT_TRUE(company.Document(2).IsFreeSlot());
  const std::string flags = s.FileBytes("DIRAVE.RUV");
  ASSERT_EQ(flags.size(), 104u);
  for (int flag = 1; flag <= 104; ++flag) {
    const bool lowered = flag == 97 || flag == 100 || flag == 101;
    EXPECT_EQ(flags[static_cast<std::size_t>(flag - 1)], lowered ? '0' : '1') << "flag " << flag;
  }
}

}  // namespace
}  // namespace compras
