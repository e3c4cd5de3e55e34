// Installations: every file of an empty company and of the demo company read
// back with the stored layouts, with nothing left that a never-written
// record would get wrong; the prologue of an ordinary program on them; the
// builder's counters; and the two commands of `compras`.
#include "install/installer.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "common/data_files.h"
#include "common/file_names.h"
#include "common/file_set.h"
#include "common/item_code.h"
#include "common/program_password.h"
#include "common/records/colour_settings.h"
#include "common/records/document_tax_record.h"
#include "common/records/entry_date.h"
#include "common/records/flags.h"
#include "common/records/gte.h"
#include "common/records/program_password.h"
#include "common/records/sign_on.h"
#include "common/records/excise_tax_rate_record.h"
#include "common/records/stock_movement.h"
#include "common/records/supplier_directory.h"
#include "common/records/system_parameters.h"
#include "common/records/title_record.h"
#include "common/start_up.h"
#include "common/records/amount_in_words_handover.h"
#include "install/company_files.h"
#include "install/demo_company.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "testkit/installations.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

namespace fs = std::filesystem;
using testkit::HeadlessSession;
using testkit::TempInstallation;
using testkit::TestCompany;

// Reads the raw bytes, so a test can compare stored blanks, zeros and lengths exactly. A file that
// cannot be opened comes back as an empty string, just as an empty file does, so a test that needs
// to tell them apart asks fs::exists as well.
std::string HostFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every record of a file, as the programs read them.
template <class R>
std::vector<R> Records(const fs::path& path) {
  // R must be the exact stored layout, since the bytes are copied straight over the vector with no
  // conversion. The record count comes from the file size, which lets a test check how many
  // records were written.
  const std::string bytes = HostFile(path);
  // EXPECT is used because ASSERT needs a function returning void. After a mismatch the integer
  // division below drops the partial last record and the test goes on with the whole ones.
  EXPECT_EQ(bytes.size() % sizeof(R), 0u) << path;
  std::vector<R> records(bytes.size() / sizeof(R));
  std::memcpy(records.data(), bytes.data(), records.size() * sizeof(R));
  return records;
}

// Blank means the full width in spaces: a field of NUL characters, or one with a single NUL at its
// end, is not blank.
template <std::size_t N>
bool Blank(const Text<N>& text) {
  return text.view() == std::string(N, ' ');
}
// The same rule for raw byte fields, which are compared byte by byte instead of through a text
// view.
template <std::size_t N>
bool Blank(const Bytes<N>& bytes) {
  return std::all_of(bytes.bytes.begin(), bytes.bytes.end(), [](std::uint8_t b) { return b == ' '; });
}

class InstallationTest : public ::testing::Test {
 protected:
  // Turns a DOS name such as "F:EMP001.ALM" into a host path through the company's own drive
  // mapping. It dereferences company_, so a derived fixture must have built the company first.
  fs::path Data(const std::string& dos_name) const {
    return files().Resolve(dos_name);
  }
  const FileSystem& files() const { return company_->files(); }
  // Builds the names of the files that are not reached through data_file_names(), such as the
  // item, title and tax files, from the first of the listed names.
  DataFileName Names() const { return DataFileName(company_->data_file_names()[0]); }

  // Declared before company_ so that it is destroyed after it: the company object goes first, the
  // temporary installation it works in second.
  TempInstallation inst_;
  // Null until the constructor of a derived fixture fills it in. Fixtures are built anew for each
  // test, so changes made by one test are not seen by another.
  std::unique_ptr<TestCompany> company_;
};

// --- The empty company ---------------------------------------------------------------

class EmptyCompanyTest : public InstallationTest {
 protected:
  EmptyCompanyTest() { company_ = std::make_unique<TestCompany>(testkit::MakeEmptyCompany(inst_.dir())); }
};

TEST_F(EmptyCompanyTest, ConfigurationRecordsNameTheCompanyAndItsFiles) {
  const auto params = Records<SystemParameters>(inst_.dir() / "ARCPRU.PRU");
  ASSERT_EQ(params.size(), 1u);
  // These dimensions are 3 groups of 20 for type 1 and 2 groups of 10 for type 3. Later tests rely
  // on them for their slot numbers.
  EXPECT_EQ(params[0].groups_1.get(), 3);
  EXPECT_EQ(params[0].items_1.get(), 20);
  EXPECT_EQ(params[0].groups_3.get(), 2);
  EXPECT_EQ(params[0].items_3.get(), 10);

  const auto sign_on = Records<SignOnRecord>(inst_.dir() / "ARCALM.ALM");
  ASSERT_EQ(sign_on.size(), 1u);
  EXPECT_EQ(sign_on[0].company_record.get(), 1);
  // The stored length counts the name without its padding: "EMPRESA DE PRUEBA" is 7 + 1 + 2 + 1 +
  // 6 = 17 characters.
  EXPECT_EQ(sign_on[0].name_length.get(), 17);
  EXPECT_EQ(sign_on[0].company_name.Trimmed(), "EMPRESA DE PRUEBA");
  EXPECT_EQ(sign_on[0].work_date.str(), "240315");
  // The month name must agree with the date in the line above: month 03 of 240315 is stored as
  // "Mar".
  EXPECT_EQ(sign_on[0].work_month.str(), "Mar");
  EXPECT_EQ(sign_on[0].file_names[0].Trimmed(), "F:ALM001.ALM");
  EXPECT_EQ(sign_on[0].file_names[3].Trimmed(), "F:EMP001.ALM");
  EXPECT_TRUE(Blank(sign_on[0].gte));
  // With no setting for the drive, F: is the subdirectory "F" of the installation directory. The
  // path is spelled out here instead of going through Data(), so the mapping itself is checked.
  EXPECT_TRUE(fs::is_regular_file(inst_.dir() / "F" / "ACU001.ALM"));
}

TEST_F(EmptyCompanyTest, PasswordsAreBlankForEveryProgramAndFlagsDown) {
  // One record per program number, so the record count equals the highest number. A shorter file
  // would leave some program without a password record to read.
  const auto passwords = Records<ProgramPassword>(inst_.dir() / "PSWACC.PRU");
  ASSERT_EQ(passwords.size(), static_cast<std::size_t>(program_number::kLslcom));
  for (const ProgramPassword& p : passwords) {
    // ASSERT stops at the first bad record instead of reporting the same failure for each one that
    // follows.
    ASSERT_EQ(p.password.view(), kNoPassword);
    ASSERT_TRUE(Blank(p.reserved_2));
  }
  const auto flags = Records<SystemFlags>(inst_.dir() / "DIRAVE.RUV");
  ASSERT_EQ(flags.size(), 1u);
  EXPECT_EQ(flags[0].flags.view(), std::string(104, '0'));

  // The workstation's own files: the state flag and the entry date.
  EXPECT_EQ(HostFile(inst_.dir() / "ESTACION1" / "SISTEMA.PRU"), "0");
  // The working date in several forms, one after another: 240315, then day 15, month "Mar" and
  // year 24, which makes 13 bytes with no separator.
  EXPECT_EQ(HostFile(inst_.dir() / "ESTACION1" / "FECHVRN.PRU"), "24031515Mar24");
  // 24 digits followed by 16 blanks, 40 bytes in all. The comparison is exact, so a shorter tail
  // or NUL padding fails.
  EXPECT_EQ(HostFile(inst_.dir() / "COLORS.PRU"), "150114001501150716150700" + std::string(16, ' '));
  // The five letters of PESOS are padded to a field of seven bytes.
  EXPECT_EQ(HostFile(inst_.dir() / "MONEDA.ALM"), "PESOS  ");
}

TEST_F(EmptyCompanyTest, CompanyRecordHoldsItsSettingsAndNothingUnwritten) {
  // Index 3 of the data file names is the company record file. These tests also use index 1 for
  // the categories, 5 for the accumulators, 7 for the documents and 8 for the suppliers.
  const auto records = Records<CompanyRecord>(Data(company_->data_file_names()[3]));
  ASSERT_EQ(records.size(), 1u);
  const CompanyRecord& r = records[0];
  EXPECT_EQ(r.system_password.str(), "1234");
  EXPECT_EQ(r.company_name.Trimmed(), "EMPRESA DE PRUEBA");
  EXPECT_EQ(r.working_period.str(), "2403");
  EXPECT_EQ(r.capture_build_code.str(), "00");
  EXPECT_EQ(r.VatRate('1'), 16);
  EXPECT_EQ(r.VatRate('2'), 8);
  EXPECT_EQ(r.VatRate('3'), 0);
  EXPECT_EQ(r.exchange_rate.get(), 1);
  EXPECT_EQ(r.LastMovementNumber(), 0u);
  EXPECT_EQ(r.suppliers_in_use.get(), 0);
  EXPECT_EQ(r.supplier_capacity.get(), 20);
  EXPECT_EQ(r.DefaultSubcategory(), 10);
  // CategoryName gives an optional, which has a value for 1 to kCategoryCount. A category without
  // a name must still hold 15 real blanks.
  for (int k = 1; k <= kCategoryCount; ++k) EXPECT_EQ(*r.CategoryName(k), std::string(15, ' '));
  EXPECT_TRUE(Blank(r.foot_text));
  // Reserved areas are checked one by one because a field left out when the record is set up would
  // otherwise reach the file unnoticed.
  EXPECT_TRUE(Blank(r.reserved_43));
  EXPECT_TRUE(Blank(r.reserved_53));
  EXPECT_TRUE(Blank(r.reserved_216));
  EXPECT_TRUE(Blank(r.reserved_428));
  EXPECT_TRUE(Blank(r.reserved_534));
}

TEST_F(EmptyCompanyTest, EveryItemSlotIsFreeAndCarriesItsCode) {
  const auto items = Records<ItemRecord>(Data(Names().ItemFileName()));
  const auto accumulators = Records<ItemAccumulators>(Data(company_->data_file_names()[5]));
  // 60 slots of type 1 plus 20 each of types 2 and 3 make 100. The accumulator file runs parallel
  // to the item file, so slot i of one belongs to slot i of the other.
  ASSERT_EQ(items.size(), 3u * 20 + 2 * 10 + 2 * 10);
  ASSERT_EQ(accumulators.size(), items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    const ItemRecord& item = items[i];
    ASSERT_FALSE(item.Exists()) << "slot " << i + 1;
    auto code = ItemCode::Parse(item.code.view());
    ASSERT_TRUE(code.has_value()) << "slot " << i + 1;
    // Goes the opposite way from the installer: the code stored in the slot is parsed and turned
    // back into a record number. Record numbers start at 1 and the vector at 0, hence i + 1. A
    // code written to the wrong slot fails here even if the code itself is valid.
    ASSERT_EQ(ItemRecordNumber(company_->dims(), *code), i + 1);
    ASSERT_TRUE(Blank(item.name));
    ASSERT_TRUE(Blank(item.last_purchase_date));
    const ItemAccumulators& a = accumulators[i];
    ASSERT_EQ(a.Stock(1, 3), 0.0);
    ASSERT_EQ(a.vat_class.ch(), '1');
    ASSERT_EQ(a.special_tax_class.ch(), '0');
    ASSERT_FALSE(a.InSelection(1));
    ASSERT_TRUE(Blank(a.last_cost_date));
    ASSERT_TRUE(Blank(a.reference));
  }
  // A code is one digit of type, two of group and four of item. Type 1 fills records 1 to 60, so
  // index 60 is the first slot of type 2, and the last slot is type 3, group 02, item 0010.
  EXPECT_EQ(items.front().code.str(), "1010001");
  EXPECT_EQ(items[60].code.str(), "2010001");
  EXPECT_EQ(items.back().code.str(), "3020010");
}

TEST_F(EmptyCompanyTest, DocumentFileHasItsCountersAndEveryNumberFree) {
  const auto documents = Records<PurchaseDocument>(Data(company_->data_file_names()[7]));
  ASSERT_EQ(documents.size(), 50u);
  // The two counters live inside the records of documents 1 and 2. Those records must therefore be
  // free slots and carry a counter at once, which the loop below checks by including them.
  EXPECT_EQ(documents[0].counter.get(), 50);  // capacity
  EXPECT_EQ(documents[1].counter.get(), 0);   // last number used
  for (std::size_t n = 0; n < documents.size(); ++n) {
    const PurchaseDocument& d = documents[n];
    ASSERT_TRUE(d.IsFreeSlot()) << "document " << n + 1;
    ASSERT_EQ(d.record_marker.get(), 1);
    ASSERT_FALSE(d.LineHasItem(1));
    ASSERT_TRUE(Blank(d.invoice_number));
    // From the third record on the counter field has no use and must be zero.
    if (n >= 2) {
      ASSERT_EQ(d.counter.get(), 0);
    }
  }
  const auto taxes = Records<DocumentTaxRecord>(Data(Names().DocumentTaxFileName()));
  // One tax record per document number, so this file must be as long as the document file.
  ASSERT_EQ(taxes.size(), 50u);
  for (const auto& t : taxes) ASSERT_EQ(t.vat.get(), 0);
  EXPECT_EQ(company_->DocumentCapacity(), 50);
  EXPECT_EQ(company_->LastDocumentNumber(), 0);
}

TEST_F(EmptyCompanyTest, SupplierFilesHaveTheirCountersAndEveryNumberFree) {
  const auto suppliers = Records<SupplierRecord>(Data(company_->data_file_names()[8]));
  ASSERT_EQ(suppliers.size(), 20u);
  // The supplier file follows the same scheme as the document file: capacity in record 1, count in
  // record 2, and both records still free for suppliers 1 and 2.
  EXPECT_EQ(suppliers[0].counter.get(), 20);
  EXPECT_EQ(suppliers[1].counter.get(), 0);
  for (std::size_t n = 0; n < suppliers.size(); ++n) {
    ASSERT_FALSE(suppliers[n].InUse()) << "supplier " << n + 1;
    ASSERT_TRUE(Blank(suppliers[n].name));
    ASSERT_TRUE(Blank(suppliers[n].last_purchase_date));
    ASSERT_EQ(suppliers[n].Month(12).get(), 0);
    if (n >= 2) {
      ASSERT_EQ(suppliers[n].counter.get(), 0);
    }
  }
  const auto directory = Records<SupplierDirectoryRecord>(Data(Names().SupplierDirectoryFileName()));
  // The directory has one record per supplier number, like the supplier file, but keeps no
  // counters, so its records are checked alike.
  ASSERT_EQ(directory.size(), 20u);
  for (const auto& d : directory) {
    ASSERT_EQ(d.status.get(), kFreeSlotMark);
    ASSERT_TRUE(Blank(d.name));
    ASSERT_TRUE(Blank(d.text_258));
  }
}

TEST_F(EmptyCompanyTest, NamesAreBlankWhereNoneWereGiven) {
  const auto titles = Records<TitleRecord>(Data(Names().TitleFileName()));
  // The warehouse names end at record 69, which fixes the file's length even though no name was
  // given.
  ASSERT_EQ(titles.size(), 69u);
  for (const auto& t : titles) ASSERT_TRUE(Blank(t.title));
  const auto categories = Records<SubcategoryRecord>(Data(company_->data_file_names()[1]));
  // Ten subcategories and twenty selection names share one file and one record length. All thirty
  // are read here through the subcategory layout.
  ASSERT_EQ(categories.size(), 30u);
  for (const auto& c : categories) {
    ASSERT_FALSE(c.InUse());
    ASSERT_TRUE(Blank(c.name));
    // A free record has no category at all, which the reader reports as an empty optional and not
    // as category 0.
    ASSERT_FALSE(c.Category().has_value());
  }
  const auto rates = Records<SpecialTaxRateRecord>(Data(Names().SpecialTaxRateFileName()));
  ASSERT_EQ(rates.size(), 9u);
  EXPECT_EQ(HostFile(Data(Names().GteFileName())), "    ");
  // No movement yet; and no transfer file, whose absence lets the first
  // payables transfer run.
  EXPECT_TRUE(fs::exists(Data(Names().KardexFileName())));
  // The file must exist with no bytes: its size tells how many movements there are, so even one
  // blank record would count as a movement.
  EXPECT_EQ(fs::file_size(Data(Names().KardexFileName())), 0u);
  EXPECT_FALSE(fs::exists(Data(Names().PayablesTransferFileName())));
}

TEST_F(EmptyCompanyTest, AnotherInstallationInTheSameDirectoryIsRefused) {
  // Keeps the bytes of the company record to show that the refusal comes before anything is
  // overwritten, not merely that an exception is thrown.
  const std::string before = HostFile(Data(company_->data_file_names()[3]));
  EXPECT_THROW(InstallCompany(inst_.dir(), testkit::SmallCompanyOptions()), InstallError);
  EXPECT_EQ(HostFile(Data(company_->data_file_names()[3])), before);
}

// --- Options ---------------------------------------------------------------------------

TEST(InstallOptionsTest, OptionsNoInstallationCanHoldAreRefused) {
  // Each case starts from options known to install and spoils one thing, so the refusal can be put
  // down to that change. Lambdas without captures convert to the plain function pointer.
  struct Case {
    const char* what;
    void (*change)(InstallOptions&);
  };
  // The limits follow the stored layouts. A code has two digits for the group and four for the
  // item, so 100 and 10000 do not fit. One supplier leaves no record 2 for the count. The value
  // 1e300 fits a C++ double, and 2^127 (about 1.7e38) fits an IEEE single, yet both must be
  // refused: the limit is that of the stored number, not of the C++ type.
  const std::vector<Case> cases = {
      {"empty name", [](InstallOptions& o) { o.company_name = "   "; }},
      {"name of 31", [](InstallOptions& o) { o.company_name = std::string(31, 'A'); }},
      {"password of 3", [](InstallOptions& o) { o.system_password = "123"; }},
      {"password with a blank", [](InstallOptions& o) { o.system_password = "12 4"; }},
      {"100 groups", [](InstallOptions& o) { o.dims.groups[2] = 100; }},
      {"10000 items", [](InstallOptions& o) { o.dims.items[1] = 10000; }},
      {"no slot", [](InstallOptions& o) { o.dims.groups = {0, 0, 0, 0}; }},
      {"one supplier", [](InstallOptions& o) { o.supplier_capacity = 1; }},
      {"too many documents", [](InstallOptions& o) { o.document_capacity = 40000; }},
      {"company characters", [](InstallOptions& o) { o.company_chars = "AB"; }},
      {"month 13", [](InstallOptions& o) { o.work_date = "241315"; }},
      {"subcategory without category", [](InstallOptions& o) { o.subcategories[0] = {"FLETES", 0}; }},
      {"VAT rate of 1e40", [](InstallOptions& o) { o.vat_rates[0] = 1e40; }},
      {"exchange rate of 1e300", [](InstallOptions& o) { o.exchange_rate = 1e300; }},
      {"special tax rate of 2^127", [](InstallOptions& o) { o.special_tax_rates[8] = 0x1p127; }},
  };
  for (const Case& c : cases) {
    // A fresh directory for each case, so that files from one case cannot cause or hide the
    // refusal of the next.
    TempInstallation inst;
    InstallOptions o = testkit::SmallCompanyOptions();
    c.change(o);
    EXPECT_THROW(InstallCompany(inst.dir(), o), InstallError) << c.what;
    // This file marks a directory as installed. If a refused run left it behind, a corrected
    // second run would be refused too.
    EXPECT_FALSE(fs::exists(inst.dir() / "ZORBAL.ALM")) << c.what;
  }
}

// A data drive that is a file, not a directory: the installation fails
// after its first files are written, and what it wrote goes again.
TEST(InstallOptionsTest, AnInstallationThatFailsMidwayRemovesOnlyWhatItMade) {
  TempInstallation inst;
  const fs::path existing = inst.dir() / "existente";
  // The workstation directory exists beforehand with a file of its own, because the installer
  // writes into it as well. The undo must remove the new files there and keep both the directory
  // and MIO.TXT.
  fs::create_directories(existing / "ESTACION1");
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // tree is recorded below.
  std::ofstream(existing / "NOTAS.TXT") << "de antes";
  std::ofstream(existing / "ESTACION1" / "MIO.TXT") << "mio";
  std::ofstream(inst.dir() / "unidad") << "no es un directorio";
  Settings settings;
  // Points drive F: at the regular file made above, so that creating the data directory fails.
  settings.Set("COMPRAS_UNIDAD_F", (inst.dir() / "unidad").string());
  const auto before = testkit::TreeOf(existing);
  // Any exception will do: what matters here is the state left on disk, not the kind of error.
  EXPECT_ANY_THROW(InstallCompany(existing, testkit::SmallCompanyOptions(), settings));
  EXPECT_EQ(testkit::TreeOf(existing), before);

  // Neither "nueva" nor "empresa" exists. The undo has to go back to the outermost directory that
  // was missing, so the check below looks for "nueva" and not just its child.
  const fs::path missing = inst.dir() / "nueva" / "empresa";
  EXPECT_ANY_THROW(InstallCompany(missing, testkit::SmallCompanyOptions(), settings));
  EXPECT_FALSE(fs::exists(inst.dir() / "nueva"));
  // The file standing in for the drive was there before the run, so it must survive both failures
  // unchanged.
  EXPECT_EQ(HostFile(inst.dir() / "unidad"), "no es un directorio");
}

TEST(InstallOptionsTest, WithoutAPasswordOneIsMadeUp) {
  TempInstallation inst;
  InstallOptions o = testkit::SmallCompanyOptions();
  // An empty password is what asks the installer to make one up; the small company's options carry
  // one.
  o.system_password.clear();
  const Installation installation = InstallCompany(inst.dir(), o);
  EXPECT_TRUE(installation.password_made_up);
  const std::string& password = installation.options.system_password;
  ASSERT_EQ(password.size(), 4u);
  // The digits 0 and 1 fail this check, as do lower case letters.
  for (char c : password) EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= '2' && c <= '9')) << password;
  // Opens the installation again from disk, which shows that the password handed back to the
  // caller is the one stored in the company record.
  CompanyFiles company(inst.dir());
  EXPECT_EQ(company.Company().system_password.str(), password);
}

TEST(InstallOptionsTest, WorkingDateIsTodayOfTheSettings) {
  TempInstallation inst;
  InstallOptions o = testkit::SmallCompanyOptions();
  o.work_date.clear();
  Settings settings;
  // Fixes "today", so the result does not depend on the day the test runs. The date 251108 then
  // gives the working period 2511.
  settings.Set("COMPRAS_FECHA", "251108");
  InstallCompany(inst.dir(), o, settings);
  CompanyFiles company(inst.dir(), settings);
  EXPECT_EQ(company.Company().working_period.str(), "2511");
}

// --- The builder ---------------------------------------------------------------------------

TEST_F(EmptyCompanyTest, BuilderKeepsTheSharedCountersInStep) {
  company_->SetWarehouseName(1, "ALMACEN GENERAL");
  const int first = company_->AddSupplier("FERRETERA DEL BAJIO");
  const int second = company_->AddSupplier("PAPELERIA LA ESTRELLA");
  company_->AddSupplierAt(7, "FLETES RAMIREZ");
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
  EXPECT_THROW(company_->AddSupplierAt(7, "OTRO"), InstallError);
  // The count is of suppliers in use, not the highest number: 1, 2 and 7 give 3. The refused
  // second supplier 7 must not have raised it.
  EXPECT_EQ(company_->Company().suppliers_in_use.get(), 3);
  // Supplier 2 was written into the record that holds the count. Its own data and the counter must
  // both be there afterwards, and likewise the capacity in record 1.
  EXPECT_EQ(company_->Supplier(2).counter.get(), 3);   // the count, kept by record 2
  EXPECT_EQ(company_->Supplier(1).counter.get(), 20);  // the capacity
  EXPECT_EQ(company_->Supplier(2).name.Trimmed(), "PAPELERIA LA ESTRELLA");

  company_->PutGroupTitle(1, 1, "TORNILLERIA");
  company_->PutItem({.code = "1010002", .name = "TORNILLO HEXAGONAL 1/4", .purchase_unit = "CAJA",
                     .analysis_unit = "PZA", .factor = 100, .price = 185, .selections = {3},
                     .opening_stock = {40, 5}});
  // Item 0001 of each group is the place of the group title, so an ordinary item may not take it.
  EXPECT_THROW(company_->PutItem({.code = "1010001", .name = "TITULO"}), InstallError);
  // Group 04 of type 1 is past the three groups of this company, so the code has no slot.
  EXPECT_THROW(company_->PutItem({.code = "1040002", .name = "SIN LUGAR"}), InstallError);
  const ItemRecord item = company_->Item("1010002");
  EXPECT_TRUE(item.Exists());
  // Price divided by factor: 185 per box of 100 pieces gives 1.85 a piece.
  EXPECT_DOUBLE_EQ(item.analysis_unit_cost.get(), 1.85);
  // The opening stock list goes by warehouse: 40 in the first and 5 in the second. The positions 7
  // and 13 show that later columns of the table carry it too.
  EXPECT_EQ(company_->Accumulators("1010002").Stock(1, 7), 40.0);
  EXPECT_EQ(company_->Accumulators("1010002").Stock(2, 13), 5.0);
  // Selection 3 was given to item 1010002, and PutItem must have set it on the title of its group,
  // 1010001, as well.
  EXPECT_TRUE(company_->Accumulators("1010001").InSelection(3));  // the group heading prints
  EXPECT_EQ(company_->Item("1010001").name.Trimmed(), "TORNILLERIA");

  const int n1 = company_->AddDocument({.invoice_number = "A17", .date = "240305", .supplier = 1,
                                        .lines = {{"1010002", 10, 1.5}, {}, {"1010002", 2, 0.25}},
                                        .vat = 2.48});
  const int n2 = company_->AddDocument({.invoice_number = "B2", .date = "240306", .supplier = 2});
  EXPECT_EQ(n1, 1);
  EXPECT_EQ(n2, 2);
  EXPECT_EQ(company_->LastDocumentNumber(), 2);
  EXPECT_EQ(company_->DocumentCapacity(), 50);  // record 1's counter survives document 1
  const PurchaseDocument d = company_->Document(1);
  EXPECT_TRUE(d.IsRegistered());
  EXPECT_TRUE(d.IsPurchase());
  // The invoice number is right-aligned in six characters.
  EXPECT_EQ(d.invoice_number.str(), "   A17");
  EXPECT_TRUE(d.LineHasItem(1));
  EXPECT_FALSE(d.LineHasItem(2));
  EXPECT_TRUE(d.LineHasItem(3));
  // 10 x 1.5 + 2 x 0.25 = 15.5. The item names no subcategory, and its amount is found at index 9,
  // the tenth, in agreement with the company's default subcategory of 10.
  EXPECT_DOUBLE_EQ(d.class_amounts[9].get(), 15.5);
  EXPECT_DOUBLE_EQ(d.Subtotal(), 15.5);
  EXPECT_DOUBLE_EQ(company_->DocumentTax(1), 2.48);
  EXPECT_EQ(company_->Document(3).IsFreeSlot(), true);
}

TEST_F(EmptyCompanyTest, MovementsTakeTheNextNumberOfTheCompanyRecord) {
  // The item was never put into this company, so AddMovement does not need it to exist. It returns
  // the movement number, which starts at 1.
  EXPECT_EQ(company_->AddMovement({.code = "1010002", .date = "240305", .document = 1, .quantity = 4,
                                   .unit_cost = 2.5}),
            1u);
  EXPECT_EQ(company_->AddMovement({.code = "1010003", .date = "240306", .document = 1, .quantity = 1,
                                   .unit_cost = 9, .warehouse = '2', .line_status = 'V'}),
            2u);
  // The last number in the company record and the length of the movement file have to advance
  // together.
  EXPECT_EQ(company_->Company().LastMovementNumber(), 2u);
  const auto movements = Records<StockMovement>(Data(Names().KardexFileName()));
  ASSERT_EQ(movements.size(), 2u);
  EXPECT_EQ(movements[0].item_code.str(), "1010002");
  // The amount is worked out by the builder from quantity and unit cost: 4 x 2.5 = 10.
  EXPECT_DOUBLE_EQ(movements[0].amount.get(), 10);
  EXPECT_EQ(movements[0].record_marker.get(), 1);
  EXPECT_TRUE(movements[1].IsVoided());
  EXPECT_EQ(movements[1].warehouse.ch(), '2');
}

TEST_F(EmptyCompanyTest, FullDocumentFileIsRefused) {
  // Raises the last number used to the capacity of 50, which makes the file full without adding
  // fifty documents.
  company_->UpdateDocument(2, [](PurchaseDocument& r) { r.counter.set(50); });
  EXPECT_THROW(company_->AddDocument({.invoice_number = "1", .date = "240301"}), InstallError);
  // The refusal must come before the counter is moved on, or the last number would point past the
  // end of the file.
  EXPECT_EQ(company_->LastDocumentNumber(), 50);
}

// --- The demo ------------------------------------------------------------------------------

class DemoCompanyTest : public InstallationTest {
 protected:
  DemoCompanyTest() {
    Settings settings;
    // A fixed date for the demo, so its working period is 2405 whenever the test runs.
    settings.Set("COMPRAS_FECHA", "240520");
    company_ = std::make_unique<TestCompany>(testkit::MakeDemoCompany(inst_.dir(), settings));
  }
};

TEST_F(DemoCompanyTest, CompanyRecordIsAPesosCompanyOfTheCurrentMonth) {
  const CompanyRecord r = company_->Company();
  EXPECT_EQ(r.company_name.Trimmed(), "COMERCIAL DEMO, S.A. DE C.V.");
  EXPECT_EQ(r.system_password.str(), "1234");
  EXPECT_EQ(r.working_period.str(), "2405");
  EXPECT_EQ(r.capture_build_code.str(), "00");
  EXPECT_DOUBLE_EQ(r.exchange_rate.get(), 17.25);
  EXPECT_EQ(r.VatRate('1'), 16);
  for (int k = 1; k <= kCategoryCount; ++k) EXPECT_NE(r.CategoryName(k)->find_first_not_of(' '), std::string::npos);
  EXPECT_EQ(r.suppliers_in_use.get(), 30);
  EXPECT_EQ(r.supplier_capacity.get(), 300);
  // The length 2 is needed because the NUL would otherwise end the literal. The search looks for a
  // first byte that is neither blank nor NUL, and finding none means no password is set.
  EXPECT_EQ(HostFile(inst_.dir() / "PSWACC.PRU").find_first_not_of(std::string(" \0", 2)), std::string::npos)
      << "a program password is set";
}

TEST_F(DemoCompanyTest, NamesOfWarehousesSubcategoriesAndSelections) {
  // Names come back at their full stored width of 20, so the expected text carries its five
  // trailing blanks.
  EXPECT_EQ(company_->WarehouseName(1), "ALMACEN GENERAL     ");
  EXPECT_NE(company_->WarehouseName(3).find_first_not_of(' '), std::string::npos);
  for (int n = 4; n <= 9; ++n) EXPECT_EQ(company_->WarehouseName(n), std::string(20, ' '));
  const auto categories = Records<SubcategoryRecord>(Data(company_->data_file_names()[1]));
  ASSERT_EQ(categories.size(), 30u);
  // Collects the categories in use. A size of 5 shows that the ten subcategories leave no category
  // empty.
  std::set<int> used;
  for (int k = 1; k <= 10; ++k) {
    const SubcategoryRecord& s = categories[static_cast<std::size_t>(k - 1)];
    ASSERT_TRUE(s.InUse()) << k;
    ASSERT_TRUE(s.Category().has_value()) << k;
    used.insert(*s.Category());
  }
  EXPECT_EQ(used.size(), 5u);
  // Indexes 10 to 29 are records 11 to 30, the selection names.
  for (std::size_t n = 10; n < 30; ++n) {
    EXPECT_TRUE(categories[n].InUse());
    EXPECT_NE(categories[n].name.Trimmed(), "");
  }
}

TEST_F(DemoCompanyTest, ItemsOfTheThreeTypesWithTheirGroupTitles) {
  const DemoContents& demo = company_->demo();
  EXPECT_GE(demo.items.size(), 100u);
  EXPECT_LE(demo.items.size(), 200u);
  std::set<int> types;
  std::set<std::string> titles(demo.group_titles.begin(), demo.group_titles.end());
  for (const ItemFields& desc : demo.items) {
    const ItemRecord item = company_->Item(desc.code);
    ASSERT_TRUE(item.Exists()) << desc.code;
    // Compares the stored name with the described one, because text longer than the field would be
    // cut when stored.
    ASSERT_EQ(item.name.Trimmed(), desc.name) << "a name cut short";
    ASSERT_LE(desc.name.size(), 45u);
    ASSERT_NE(desc.code.substr(3), "0001");
    // The first three characters are type and group, so code 1020005 needs the title 1020001. It
    // must be in the demo's list here and in the item file on the next line.
    ASSERT_EQ(titles.count(desc.code.substr(0, 3) + "0001"), 1u) << desc.code;
    ASSERT_TRUE(company_->Item(desc.code.substr(0, 3) + "0001").Exists());
    // The divisor is the factor the record says it uses, so the test follows the same rule as the
    // record.
    ASSERT_DOUBLE_EQ(item.analysis_unit_cost.get(), item.purchase_price.get() / item.FactorUsed());
    const ItemAccumulators a = company_->Accumulators(desc.code);
    ASSERT_TRUE(a.vat_class.ch() >= '1' && a.vat_class.ch() <= '3');
    // An item without special tax gives an empty optional. Otherwise the value is a record number
    // from 1, hence the subtraction, and the rate it points to must be above zero for the class to
    // have an effect.
    if (auto rate = a.SpecialTaxRateRecord()) {
      const auto rates = Records<SpecialTaxRateRecord>(Data(Names().SpecialTaxRateFileName()));
      ASSERT_GT(rates[static_cast<std::size_t>(*rate - 1)].rate.get(), 0) << desc.code;
    }
    types.insert(desc.code[0] - '0');
  }
  EXPECT_EQ(types, (std::set<int>{1, 2, 3}));
}

TEST_F(DemoCompanyTest, NoSlotInUseThatShouldBeFree) {
  const auto items = Records<ItemRecord>(Data(Names().ItemFileName()));
  ASSERT_EQ(items.size(), ItemSlotCount(company_->dims()));
  // Builds the expected set from titles and items together. Comparing whole sets catches both a
  // slot wrongly in use and an item that was never written.
  std::set<std::string> expected(company_->demo().group_titles.begin(), company_->demo().group_titles.end());
  for (const ItemFields& desc : company_->demo().items) expected.insert(desc.code);
  std::set<std::string> in_use;
  for (const ItemRecord& item : items) {
    if (item.Exists()) in_use.insert(item.code.str());
  }
  EXPECT_EQ(in_use, expected);

  const auto suppliers = Records<SupplierRecord>(Data(company_->data_file_names()[8]));
  ASSERT_EQ(suppliers.size(), 300u);
  int count = 0;
  // Counts the records really in use, so the stored counter checked below is compared with the
  // file's contents and not just with itself.
  for (const SupplierRecord& s : suppliers) count += s.InUse() ? 1 : 0;
  EXPECT_EQ(count, 30);
  EXPECT_EQ(suppliers[1].counter.get(), 30);
  EXPECT_EQ(suppliers[0].counter.get(), 300);
  // The two lists run parallel: name i belongs to supplier number i, and the numbers need not be
  // consecutive.
  for (std::size_t i = 0; i < company_->demo().supplier_numbers.size(); ++i) {
    const int n = company_->demo().supplier_numbers[i];
    EXPECT_EQ(company_->Supplier(n).name.Trimmed(), company_->demo().supplier_names[i]) << "a name cut short";
  }
  EXPECT_EQ(company_->LastDocumentNumber(), 0);
  EXPECT_TRUE(company_->Document(1).IsFreeSlot());
}

// --- The prologue of an ordinary program ---------------------------------------------------------

struct Opened {
  // Findings are kept outside the program because its object belongs to the session. This flag is
  // set as the last step of Run, so true means that no earlier step broke off.
  bool ran = false;
  std::vector<int> channels;
  ItemDimensions dims;
  std::string company;
  bool free_slot_missing = false, item_found = false;
};

// Stands for an ordinary program: it goes through the usual start-up, opens the further files and
// notes what it sees for the test to check afterwards.
class OrdinaryProgram : public SystemProgram {
 public:
  // The results are held by reference and must outlive the program; the item code is copied.
  OrdinaryProgram(Workstation& ws, Opened& seen, std::string item) : SystemProgram(ws), seen_(seen), item_(item) {}
  void Run() override {
    // Start-up comes first: it opens the basic files and sets the dimensions that the later opens
    // and the item lookup use.
    StartUp(*this, StartUpOptions::Ordinary(program_number::kK00com));
    OpenItemFile(*this);
    OpenTitleFile(*this);
    OpenDocumentTaxFile(*this);
    OpenKardexFile(*this);
    OpenSpecialTaxRateFile(*this);
    // Goes through the channels in ascending order, so the list can be compared directly with a
    // sorted one.
    for (int ch = 1; ch <= 255; ++ch) {
      if (channels().IsOpen(ch)) seen_.channels.push_back(ch);
    }
    seen_.dims = dims;
    seen_.company = ReadCompanyRecord(*this).company_name.Trimmed();
    // Group 02, item 0009 of type 1 lies within the small company's dimensions. It is therefore a
    // real slot that is free, not a code out of range.
    seen_.free_slot_missing = ReadItemByCode(*this, "1020009").missing;
    // An empty code means no item is looked for, and item_found stays false.
    seen_.item_found = !item_.empty() && !ReadItemByCode(*this, item_).missing;
    seen_.ran = true;
  }

 private:
  Opened& seen_;
  std::string item_;
};

// Returns void because of the ASSERT inside, which leaves just this helper when it fails. That is
// why the callers check seen.ran themselves.
void RunOrdinaryProgram(const fs::path& dir, Opened& seen, const std::string& item) {
  ProgramRegistry registry;
  // Capturing by reference is sound because registry and session both end before this function
  // returns.
  registry.Register("\\PRUEBA\\ORDINARIO", [&](Workstation& ws) -> std::unique_ptr<Program> {
    return std::make_unique<OrdinaryProgram>(ws, seen, item);
  });
  HeadlessSession session(dir, Settings{}, &registry);
  ASSERT_TRUE(session.Start("\\PRUEBA\\ORDINARIO"));
  // The session has no keys to offer, so a start-up that waits for one, to show a message or ask
  // for a password, would reach the end of the script.
  EXPECT_FALSE(session.script_ended()) << "the prologue asked for a key:\n" << session.Dump();
}

TEST_F(EmptyCompanyTest, OrdinaryProgramStartsAndOpensEveryFile) {
  Opened seen;
  RunOrdinaryProgram(inst_.dir(), seen, "");
  ASSERT_TRUE(seen.ran);
  // An exact list: a file that is not opened and an extra channel left open both fail.
  EXPECT_EQ(seen.channels, (std::vector<int>{1, 2, 3, 4, 5, 7, 9, 12, 13, 14, 16, 20, 21, 28}));
  EXPECT_EQ(seen.dims.items[1], 20);
  EXPECT_EQ(seen.company, "EMPRESA DE PRUEBA");
  EXPECT_TRUE(seen.free_slot_missing);
}

TEST_F(DemoCompanyTest, OrdinaryProgramStartsAndFindsTheItems) {
  Opened seen;
  // The code comes from the demo's own description, so the test keeps working when the demo's
  // items change.
  RunOrdinaryProgram(inst_.dir(), seen, company_->demo().items.front().code);
  ASSERT_TRUE(seen.ran);
  EXPECT_EQ(seen.company, "COMERCIAL DEMO, S.A. DE C.V.");
  EXPECT_TRUE(seen.item_found);
}

// --- The commands ----------------------------------------------------------------------------

struct CommandResult {
  // Stays -1 when the command could not be started or did not end by itself, so it cannot be
  // mistaken for one of its exit codes.
  int status = -1;
  std::string out;
};

// Runs `compras` with `args` (words without blanks or quotes), the standard
// error joined to the output.
CommandResult RunCompras(const std::string& args) {
  // The line goes through the shell, which splits it at blanks; the redirection lets the tests see
  // error messages in the same text.
  const std::string command = testkit::ComprasBinary().string() + " " + args + " 2>&1";
  CommandResult result;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, n);
  // pclose gives a wait status, not the exit code, so it has to be unpacked. A process ended by a
  // signal has no exit code and is reported as -1.
  const int raw = ::pclose(pipe);
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return result;
}

TEST(InstallCommandTest, EmptyCompanyWithAMadeUpPasswordPrintsIt) {
  TempInstallation inst;
  const fs::path dir = inst.dir() / "nueva";
  const CommandResult r =
      RunCompras("instalar " + dir.string() + " --nombre FERRETERIA --dimensiones 2x10,1x10,1x10 --documentos 20");
  ASSERT_EQ(r.status, 0) << r.out;
  const auto at = r.out.find("Clave del sistema: ");
  // Must stop the test here: npos + 19 would wrap round to 18 and cut a piece out of unrelated
  // text.
  ASSERT_NE(at, std::string::npos) << r.out;
  // The label "Clave del sistema: " is 19 characters long and the password 4.
  const std::string printed = r.out.substr(at + 19, 4);
  CompanyFiles company(dir);
  EXPECT_EQ(company.Company().system_password.str(), printed);
  EXPECT_EQ(company.Company().company_name.Trimmed(), "FERRETERIA");
  EXPECT_EQ(company.DocumentCapacity(), 20);
  // 2 x 10 + 1 x 10 + 1 x 10 = 40 slots.
  EXPECT_EQ(ItemSlotCount(company.dims()), 40u);
  EXPECT_TRUE(fs::is_directory(dir / "F"));
}

TEST(InstallCommandTest, DemoWithTheGivenPasswordDoesNotPrintIt) {
  TempInstallation inst;
  const fs::path dir = inst.dir() / "demo";
  const CommandResult r = RunCompras("demo " + dir.string() + " --clave 4321");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.find("4321"), std::string::npos) << r.out;
  CompanyFiles company(dir);
  EXPECT_EQ(company.Company().system_password.str(), "4321");
  EXPECT_EQ(company.Company().suppliers_in_use.get(), 30);

  // The second run differs in nothing but the state of the directory, so exit code 1 comes from
  // the installation already there.
  const CommandResult again = RunCompras("demo " + dir.string() + " --clave 4321");
  EXPECT_EQ(again.status, 1) << again.out;
  EXPECT_NE(again.out.find("ya hay una instalación"), std::string::npos) << again.out;
}

TEST(InstallCommandTest, WrongWordsGiveTheUsage) {
  TempInstallation inst;
  // Covers a missing directory, an unknown option, a word where a number belongs, the non-finite
  // numbers inf and nan, and an option without its value. The lone words are wrapped in
  // std::string because the elements of the list must have one type for the loop to deduce it.
  for (const std::string& args : {std::string("instalar"), "instalar " + inst.dir().string() + " --tamano 3",
                                  "instalar " + inst.dir().string() + " --proveedores muchos",
                                  "instalar " + inst.dir().string() + " --iva 16,inf,0",
                                  "instalar " + inst.dir().string() + " --tipo-cambio nan", std::string("demo"),
                                  "demo " + inst.dir().string() + " --clave"}) {
    const CommandResult r = RunCompras(args);
    // Exit code 2 stands for a command line that is not understood; options that are understood
    // but cannot be installed give 1.
    EXPECT_EQ(r.status, 2) << args << "\n" << r.out;
    EXPECT_NE(r.out.find("Uso: compras"), std::string::npos) << args;
  }
  EXPECT_FALSE(fs::exists(inst.dir() / "ZORBAL.ALM"));
}

// A value no record can store is refused in the command's words before
// anything is made, so the same directory takes a right value afterwards.
TEST(InstallCommandTest, ARateTooLargeToStoreIsRefusedAndNothingIsMade) {
  const struct {
    const char* option;
    const char* message;
  } cases[] = {
      {"--iva 1e40,0,0", "compras: la tasa de IVA 1e+40 es demasiado grande para guardarse\n"},
      {"--tipo-cambio 1e300", "compras: el tipo de cambio 1e+300 es demasiado grande para guardarse\n"},
  };
  for (const auto& c : cases) {
    TempInstallation inst;
    const fs::path dir = inst.dir() / "nueva";
    const CommandResult r = RunCompras("instalar " + dir.string() + " --clave 1234 " + c.option);
    EXPECT_EQ(r.status, 1) << c.option;
    // Compares the whole output, so a further line, such as a usage text, fails as well.
    EXPECT_EQ(r.out, c.message) << c.option;
    EXPECT_FALSE(fs::exists(dir)) << c.option;
    // The same directory and the same command without the bad option: it succeeds because the
    // refused run left nothing behind.
    EXPECT_EQ(RunCompras("instalar " + dir.string() + " --clave 1234").status, 0) << c.option;
  }
}

TEST(InstallCommandTest, HelpListsBothCommands) {
  const CommandResult r = RunCompras("--ayuda");
  // The leading newline and blanks tie the match to the start of a line, so a mention of the
  // command within a sentence does not count.
  EXPECT_NE(r.out.find("\n  compras instalar DIR"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\n  compras demo DIR"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace compras
