// The readers and writers of the shared data files, on a small company in a
// temporary installation, with its data files on drive F:.
#include "common/data_files.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/file_set.h"
#include "common/records/document_tax_record.h"
#include "common/records/excise_tax_rate_record.h"
#include "common/records/stock_movement.h"
#include "common/records/title_record.h"
#include "common/system_program.h"
#include "platform/errors.h"
#include "platform/headless_console.h"
#include "platform/program.h"
#include "platform/scratch_dir_for_tests.h"
#include "platform/workstation.h"

namespace compras {
namespace {

using testing_support::ScratchDir;

// Runs the shared data-file routines against real files in a temporary installation and reads the
// records back to see what changed. The fixture creates the directory of drive F: and then one
// Station, which joins a workstation to a program with fixed sign-on values and item dimensions. A
// test first opens the channels its routine uses, since most routines expect them open, then puts
// records in place and calls the routine. The last test drops the fixture's Station and forks
// child processes with a Station each, so that the record locks are contended between processes.
class TestProgram : public SystemProgram {
 public:
  using SystemProgram::SystemProgram;
  void Run() override {}
};

// Keeps retrying while a record is locked, 50 microseconds apart and with no limit on the
// attempts, so a lock that is never released hangs the test. Other errors are not retried and
// reach the test as exceptions, which the refusal tests depend on.
class WaitForLock : public FailureHandler {
 public:
  bool Retry(const SystemError& error) override {
    if (!error.IsLock()) return false;
    ::usleep(50);
    return true;
  }
};

// A workstation on the installation with one program whose sign-on values
// name the company "ABC" on drive F: (the files of the nine channels that a
// test needs are opened by the test), company record 2, and the item
// dimensions G = 10, 5, 2 and I = 500, 200, 100.
struct Station {
  explicit Station(const std::filesystem::path& installation)
      : ws(installation, Settings(), std::make_unique<HeadlessConsole>(), registry), program(ws) {
    // The company is not in record 1, so a routine that ignored the sign-on value and used the
    // first record would be noticed.
    program.sign_on.company_record = 2;
    program.sign_on.file_names = {"F:DATABC.ALM", "F:CATABC.ALM", "F:DA3ABC.ALM", "F:EMPABC.ALM", "F:DA5ABC.ALM",
                                  "F:ACUABC.ALM", "F:D12ABC.ALM", "F:DOCABC.ALM", "F:PRVABC.ALM"};
    // Index 0 is a filler, as item types count from 1. Type 1 takes 10 x 500 = 5000 records and
    // type 2 takes 5 x 200 = 1000, so type 3 begins after record 6000 and ends at 6000 + 2 x 100 =
    // 6200.
    program.dims.groups = {0, 10, 5, 2};
    program.dims.items = {0, 500, 200, 100};
    // Set in the constructor body, when every member already exists. Without it the two competing
    // workstations would have no handler here to wait for each other's locks.
    program.set_failure_handler(&wait_for_lock);
  }
  // Opens one of the files named directly in the sign-on values. The index counts from 0: 1 is the
  // CAT name, 3 EMP, 7 DOC and 8 PRV. The slot supplies the channel and the record length, so the
  // caller must pair it with the right name.
  RecordFile& Open(const FileSlot& slot, int name_index) {
    return program.channels().Open(slot.channel, program.sign_on.file_names[name_index], slot.record_length);
  }

  // Members are built in the order they are declared: the workstation's constructor takes the
  // registry, and the program's takes the workstation. Keep this order.
  ProgramRegistry registry;
  Workstation ws;
  TestProgram program;
  WaitForLock wait_for_lock;
};

class DataFilesTest : public ::testing::Test {
 protected:
  DataFilesTest() {
    // The directory must be there before any file on F: is opened; an open creates a missing file,
    // and the tests count on that.
    std::filesystem::create_directory(scratch_.dir() / "F");
    station_ = std::make_unique<Station>(scratch_.dir());
  }
  SystemProgram& program() { return station_->program; }
  RecordFile& Channel(int channel) { return program().channels()[channel]; }

  // Declared before the station, so it is destroyed after it: the workstation goes away before the
  // directory it works in.
  ScratchDir scratch_;
  std::unique_ptr<Station> station_;
};

// --- Opening the derived files ---------------------------------------------------

TEST_F(DataFilesTest, DerivedFilesOpenOnTheirChannelsUnderTheirNames) {
  struct Case {
    RecordFile& (*open)(SystemProgram&);
    int channel;
    std::size_t record_length;
    std::string host_name;
  };
  // The company part "ABC" comes from the first sign-on name, "F:DATABC.ALM". The title file
  // appears twice because channels 16 and 19 open the same file, and both stay open together
  // during the loop.
  const Case cases[] = {
      {OpenItemFile, 7, 123, "INSABC.PRU"},           {OpenTitleFile, 16, 20, "TITABC.MRG"},
      {OpenTitleFile19, 19, 20, "TITABC.MRG"},        {OpenDocumentTaxFile, 21, 8, "IVCABC.ALM"},
      {OpenKardexFile, 20, 46, "CDXABC.ALM"},         {OpenSpecialTaxRateFile, 28, 8, "IESABC.ALM"},
  };
  for (const Case& c : cases) {
    RecordFile& file = c.open(program());
    // Comparing addresses shows that the routine returns the channel table's own entry, which
    // later reads by channel number will use.
    EXPECT_EQ(&file, &Channel(c.channel)) << c.host_name;
    EXPECT_EQ(file.record_length(), c.record_length) << c.host_name;
    EXPECT_EQ(file.path(), scratch_.dir() / "F" / c.host_name);
    EXPECT_TRUE(std::filesystem::exists(file.path())) << "an open creates the missing file";
  }
}

TEST_F(DataFilesTest, OpeningAnOpenChannelIsADataError) {
  OpenKardexFile(program());
  try {
    OpenKardexFile(program());
    FAIL() << "opened twice";
  } catch (const SystemError& e) {
    EXPECT_EQ(e.number(), kErrFileAlreadyOpen);
    // The error carries the channel number as its place, which tells the user which file was
    // involved.
    EXPECT_EQ(e.place(), kKardexFileChannel);
  }
}

TEST_F(DataFilesTest, KardexKeepsTheExtensionOfTheFirstName) {
  // The names are taken from the sign-on values at each open, so changing the first one here is
  // enough. The kardex follows its extension, .ALM before and .PRU now, while the item file ends
  // in .PRU in both tests.
  program().sign_on.file_names[0] = "F:DATXYZ.PRU";
  EXPECT_EQ(OpenKardexFile(program()).path().filename(), "CDXXYZ.PRU");
  EXPECT_EQ(OpenItemFile(program()).path().filename(), "INSXYZ.PRU");
}

// --- Items ------------------------------------------------------------------------------

TEST_F(DataFilesTest, ReadItemByCodeFindsTheFixedSlot) {
  // ReadItemByCode reads channel 7 without opening it, so this open has to come first.
  RecordFile& items = OpenItemFile(program());
  ItemRecord item{};
  item.code.Set("2030007");
  item.name.Set("HARINA");
  item.status.set(kInUseMark);
  items.Put(5407, item);  // 5000 + (3 - 1) x 200 + 7
  ItemRecord free_slot{};
  free_slot.code.Set("1010002");
  free_slot.status.set(kFreeSlotMark);
  // Type 1, group 1, number 2 is (1 - 1) x 500 + 2 = record 2. The slot still holds a code, so
  // only its status makes it missing.
  items.Put(2, free_slot);
  ItemRecord type3{};
  type3.code.Set("3020005");
  type3.status.set(kInUseMark);
  items.Put(6105, type3);  // 6000 + (2 - 1) x 100 + 5

  struct Case {
    std::string code;
    std::uint64_t record;
    bool missing;
    std::string stored_code;
  };
  // A slot never written is not reported missing: its zero status differs from the free mark.
  // Callers therefore cannot take "not missing" as proof that an item was ever stored.
  const Case cases[] = {
      {"2030007", 5407, false, "2030007"},
      {"1010002", 2, true, "1010002"},    // a free slot
      {"3020005", 6105, false, "3020005"},
      {"9020005", 6105, false, "3020005"},  // any other type character is type 3
      {"1010003", 3, false, std::string(7, '\0')},  // never written: status 0
      {"1000001", 0, true, ""},  // group 0: no slot
      {"101000X", 0, true, ""},  // not seven digits
      {"101001", 0, true, ""},
  };
  for (const Case& c : cases) {
    ItemLookup found = ReadItemByCode(program(), c.code);
    EXPECT_EQ(found.record_number, c.record) << c.code;
    EXPECT_EQ(found.missing, c.missing) << c.code;
    // With record number 0 nothing was read, so there is no stored code to compare.
    if (c.record != 0) {
      EXPECT_EQ(found.item.code.str(), c.stored_code) << c.code;
    }
  }
  EXPECT_EQ(ReadItemByCode(program(), "2030007").item.name.Trimmed(), "HARINA");
}

// --- Company record and movement counter ----------------------------------------------------

TEST_F(DataFilesTest, CompanyRecordIsTheOneTheSignOnNames) {
  RecordFile& company = station_->Open(kCompanyFile, 3);
  CompanyRecord first{};
  first.company_name.Set("OTRA");
  // Both records are filled, with different names, so reading the wrong one would show.
  company.Put(1, first);
  CompanyRecord second{};
  second.company_name.Set("ABC SA");
  second.supplier_capacity.set(300);
  company.Put(2, second);
  CompanyRecord r = ReadCompanyRecord(program());
  EXPECT_EQ(r.company_name.Trimmed(), "ABC SA");
  EXPECT_EQ(r.supplier_capacity.get(), 300);
}

TEST_F(DataFilesTest, TakeMovementNumberCountsUpAndKeepsTheRestOfTheRecord) {
  RecordFile& company = station_->Open(kCompanyFile, 3);
  CompanyRecord r{};
  // Gives the bytes a known, changing pattern, the low eight bits of i x 7: byte 36 is 252 and
  // byte 37 is 259 - 256 = 3. A byte disturbed outside the counter then shows up in the comparison
  // below.
  for (std::size_t i = 0; i < sizeof(r); ++i) reinterpret_cast<std::uint8_t*>(&r)[i] = static_cast<std::uint8_t>(i * 7);
  r.last_movement_number.set(41);
  company.Put(2, r);
  // Taking a number also reads the kardex record it names, so the file must be open. Here it is
  // new, and records never written count as free.
  OpenKardexFile(program());
  EXPECT_EQ(TakeMovementNumber(program()), 42u);
  EXPECT_EQ(TakeMovementNumber(program()), 43u);
  CompanyRecord after = company.Get<CompanyRecord>(2);
  EXPECT_EQ(after.LastMovementNumber(), 43u);
  // Puts the old counter back into the copy read from the file, so that the whole record can be
  // compared at once.
  after.last_movement_number = r.last_movement_number;
  EXPECT_EQ(std::memcmp(&after, &r, sizeof(r)), 0) << "only the counter changed";
}

// The counter is single precision: past 2^24 a +1 would be lost and the
// same number come back twice, so the next posting would write over a
// movement. A counter that cannot give a new number is refused, nothing
// written.
TEST_F(DataFilesTest, TakeMovementNumberRefusesANumberTheCounterCannotHold) {
  RecordFile& company = station_->Open(kCompanyFile, 3);
  CompanyRecord r{};
  // One below 2^24. The next number, 16777216, is the last one allowed; the limit is tested on the
  // counter plus the numbers asked for, so the take after it is refused.
  r.last_movement_number.set(16777215);
  company.Put(2, r);
  OpenKardexFile(program());
  EXPECT_EQ(TakeMovementNumber(program()), 16777216u);
  // At the limit, just past it, far past it, and negative. The negative value fails the separate
  // test for a counter of at least 0.
  for (double stored : {16777216.0, 16777218.0, 1e38, -1.0}) {
    r.last_movement_number.set(stored);
    company.Put(2, r);
    try {
      TakeMovementNumber(program());
      // Records the failure without leaving the test, so the remaining values are still tried.
      ADD_FAILURE() << "took a number after " << stored;
    } catch (const SystemError& e) {
      EXPECT_EQ(e.number(), kErrOverflow) << stored;
    }
    CompanyRecord after = company.Get<CompanyRecord>(2);
    EXPECT_EQ(std::memcmp(&after, &r, sizeof(r)), 0) << "nothing written after " << stored;
  }
}

// A counter set back names kardex records already written: a registered
// movement there is never written over; a freed one, or a record never
// written, is taken.
TEST_F(DataFilesTest, TakeMovementNumberRefusesTheNumberOfARegisteredMovement) {
  RecordFile& company = station_->Open(kCompanyFile, 3);
  RecordFile& kardex = OpenKardexFile(program());
  StockMovement registered{};
  registered.status.set(kInUseMark);
  registered.item_code.Set("1010002");
  kardex.Put(2, registered);
  // The freed movement keeps its item code and differs only in status, so the status alone lets
  // its record be taken again.
  StockMovement freed = registered;
  freed.status.set(kFreeSlotMark);
  kardex.Put(1, freed);
  CompanyRecord r{};
  company.Put(2, r);
  // The counter starts at 0, so the first take looks at kardex record 1, the freed one, and the
  // second at record 2. The company's own record number is also 2, but that is a record of another
  // file.
  EXPECT_EQ(TakeMovementNumber(program()), 1u);
  try {
    TakeMovementNumber(program());
    ADD_FAILURE() << "took the number of a registered movement";
  } catch (const SystemError& e) {
    EXPECT_EQ(e.number(), kErrBadRecordNumber);
    EXPECT_EQ(e.place(), kKardexFileChannel);
  }
  // The refusal is raised inside the change, before the record is written, so the number taken
  // earlier still stands.
  EXPECT_EQ(company.Get<CompanyRecord>(2).LastMovementNumber(), 1u) << "the counter as it was";
  // Moves the counter past the registered movement, so the next take looks at record 3.
  r.last_movement_number.set(2);
  company.Put(2, r);
  EXPECT_EQ(TakeMovementNumber(program()), 3u);  // never written
}

TEST_F(DataFilesTest, UpdateCompanyRecordWritesTheCompanysRecord) {
  station_->Open(kCompanyFile, 3);
  // A change that returns nothing is written. The one in CheckMovementNumbersLeft returns false to
  // leave the record alone.
  UpdateCompanyRecord(program(), [](CompanyRecord& r) { r.working_period.Set("0503"); });
  EXPECT_EQ(Channel(kCompanyFileChannel).Get<CompanyRecord>(2).working_period.str(), "0503");
  // Record 1 was never written and still reads as zero bytes, so the change went to record 2 only.
  EXPECT_EQ(Channel(kCompanyFileChannel).Get<CompanyRecord>(1).working_period.str(), std::string(4, '\0'));
}

// --- Document counters ---------------------------------------------------------------------

TEST_F(DataFilesTest, DocumentCountersLiveInRecordsOneAndTwo) {
  RecordFile& documents = station_->Open(kPurchaseDocumentFile, 7);
  PurchaseDocument one{};
  one.counter.set(500);
  documents.Put(kDocumentCapacityRecord, one);
  PurchaseDocument two{};
  two.invoice_number.Set("   777");
  two.document_type.set(kPurchaseDocument);
  two.record_marker.set(kRecordMarker);
  // One number is left below the capacity of 500. Slot 500 was never written, so it counts as free
  // and the take succeeds; a further take would return 0 and write nothing.
  two.counter.set(499);
  documents.Put(kLastDocumentNumberRecord, two);

  EXPECT_EQ(DocumentCapacity(program()), 500);
  EXPECT_EQ(LastDocumentNumber(program()), 499);
  EXPECT_EQ(TakeDocumentNumber(program()), 500);
  EXPECT_EQ(LastDocumentNumber(program()), 500);
  PurchaseDocument after = documents.Get<PurchaseDocument>(kLastDocumentNumberRecord);
  // Record 2 is both a document and the holder of the counter, so taking a number must rewrite it
  // from its present contents.
  EXPECT_EQ(after.invoice_number.str(), "   777") << "document 2 survives the counter";
  EXPECT_EQ(after.record_marker.get(), kRecordMarker);
  EXPECT_EQ(DocumentCapacity(program()), 500);
}

TEST_F(DataFilesTest, WritingDocumentTwoKeepsTheLastNumber) {
  RecordFile& documents = station_->Open(kPurchaseDocumentFile, 7);
  PurchaseDocument two{};
  two.counter.set(2);
  documents.Put(kLastDocumentNumberRecord, two);
  // The change starts from the record as it is in the file, so the counter set above is carried
  // along. Putting a fresh PurchaseDocument here would reset the last number to 0, and numbers in
  // use would come round again.
  UpdateRecord<PurchaseDocument>(documents, 2, [](PurchaseDocument& d) {
    d.status.set(kInUseMark);
    d.invoice_number.Set("    12");
    d.BlankLines();
    d.SetLine(1, "1010002", 1, 1);
    d.document_type.set(kPurchaseDocument);
    d.record_marker.set(kRecordMarker);
  });
  EXPECT_EQ(LastDocumentNumber(program()), 2);
}

// --- Names ------------------------------------------------------------------------------------

TEST_F(DataFilesTest, WarehouseNamesFromTheTitleFile) {
  RecordFile& titles = OpenTitleFile19(program());
  TitleRecord general{};
  general.title.Set("GENERAL");
  // Warehouse n has its title in record 60 + n, so 61 is warehouse 1 and 64 is warehouse 4.
  titles.Put(61, general);
  TitleRecord blank{};
  blank.title.Blank();
  titles.Put(64, blank);
  // The name comes back at its full 20 characters, blanks included; callers that want it short
  // must trim it.
  EXPECT_EQ(ReadWarehouseName(titles, 1), "GENERAL             ");
  EXPECT_EQ(ReadWarehouseName(titles, 4), std::nullopt);  // blank title: no warehouse
  EXPECT_EQ(ReadWarehouseName(titles, 5), std::nullopt);  // never written
  EXPECT_EQ(ReadWarehouseName(titles, 0), std::nullopt);
  EXPECT_EQ(ReadWarehouseName(titles, 10), std::nullopt);
}

TEST_F(DataFilesTest, SubcategoriesAndSelectionsFromTheCategoryFile) {
  RecordFile& categories = station_->Open(kCategoryFile, 1);
  SubcategoryRecord tenth{};
  tenth.name.Set("OTROS");
  tenth.category.set(5);
  categories.Put(10, tenth);
  SelectionNameRecord first{};
  first.name.Set("PERECEDEROS");
  // Subcategories fill records 1 to 10 of the category file and selection names follow, so
  // selection 1 is record 11.
  categories.Put(11, first);
  EXPECT_EQ(ReadSubcategory(program(), 10).name.Trimmed(), "OTROS");
  EXPECT_EQ(ReadSubcategory(program(), 10).Category(), 5);
  EXPECT_EQ(ReadSelectionName(program(), 1).name.Trimmed(), "PERECEDEROS");
  EXPECT_EQ(ReadSubcategory(program(), 1).Category(), std::nullopt);  // never written: category 0
  // Without the range check this would be record 11 and would read a selection name as a
  // subcategory. Likewise selection 0 would be record 10, a subcategory.
  EXPECT_THROW(ReadSubcategory(program(), 11), SystemError);
  EXPECT_THROW(ReadSelectionName(program(), 0), SystemError);
  EXPECT_THROW(ReadSelectionName(program(), 21), SystemError);
}

// --- Suppliers ----------------------------------------------------------------------------------

TEST_F(DataFilesTest, SupplierPurchasesAddUpUnderTheLock) {
  station_->Open(kSupplierFile, 8);
  UpdateSupplier(program(), 7, [](SupplierRecord& s) { s.SetNew("ABARROTES DEL CENTRO"); });
  UpdateSupplier(program(), 7, [](SupplierRecord& s) { s.AddPurchase("050315", 100.25); });
  // This purchase is dated before the previous one. Its amount is added to month 3, 100.25 + 50.00
  // = 150.25, but the last purchase date stays at the later day.
  UpdateSupplier(program(), 7, [](SupplierRecord& s) { s.AddPurchase("050301", 50.0); });
  SupplierRecord s = ReadSupplier(program(), 7);
  EXPECT_TRUE(s.InUse());
  EXPECT_EQ(s.Month(3).get(), 150.25);
  EXPECT_EQ(s.last_purchase_date.str(), "050315");
  // Number 0 is passed on as record 0, which the file refuses.
  EXPECT_THROW(ReadSupplier(program(), 0), SystemError);
}

// --- Two workstations ------------------------------------------------------------------------------

// Runs `body` in `count` child processes, each a workstation of its own on the
// installation; returns their exit codes.
template <class Body>
std::vector<int> RunWorkstations(const std::filesystem::path& installation, int count, Body body) {
  std::vector<pid_t> pids;
  for (int i = 0; i < count; ++i) {
    pid_t pid = ::fork();
    // The child must not return from this block, or it would carry on with the parent's tests.
    // Every exception is therefore caught and the child leaves through _exit, which skips the exit
    // handlers inherited from the parent.
    if (pid == 0) {
      int code = 1;
      try {
        // Built after the fork, so each child opens the files for itself instead of sharing the
        // parent's. It is destroyed at the end of the try block, before _exit.
        Station station(installation);
        code = body(station, i);
      } catch (...) {
        code = 2;
      }
      ::_exit(code);
    }
    pids.push_back(pid);
  }
  std::vector<int> codes;
  // Waiting starts only once all children are running; waiting inside the first loop would run
  // them one after another and nothing would compete. A child ended by a signal gives -1, one
  // stopped by an exception 2.
  for (pid_t pid : pids) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    codes.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  }
  return codes;
}

TEST_F(DataFilesTest, TwoWorkstationsTakeEveryNumberOnce) {
  constexpr int kTakes = 300;
  {
    RecordFile& documents = station_->Open(kPurchaseDocumentFile, 7);
    PurchaseDocument capacity{};
    // Far above the 2 x 300 = 600 numbers to be taken, so no take finds the file full and returns
    // 0.
    capacity.counter.set(30000);
    documents.Put(kDocumentCapacityRecord, capacity);
    station_->Open(kCompanyFile, 3);
    // Ends the fixture's workstation before the fork. The reference to its document file must not
    // be used after this, hence the enclosing block.
    station_.reset();  // this workstation takes no part
  }
  std::filesystem::path dir = scratch_.dir();
  std::vector<int> codes = RunWorkstations(dir, 2, [&](Station& s, int index) {
    s.Open(kCompanyFile, 3);
    s.Open(kPurchaseDocumentFile, 7);
    OpenKardexFile(s.program);
    // The children share no memory with the parent, so each reports through a file of its own. The
    // stream is closed when the body returns, which writes out its buffer before _exit.
    std::ofstream out(dir / ("numbers" + std::to_string(index) + ".txt"));
    for (int i = 0; i < kTakes; ++i) {
      // The letters keep the two series apart, since both run from 1 to 600 and go into one set.
      out << "D" << TakeDocumentNumber(s.program) << "\n";
      out << "M" << TakeMovementNumber(s.program) << "\n";
    }
    return 0;
  });
  EXPECT_EQ(codes, (std::vector<int>{0, 0}));

  std::set<std::string> seen;
  for (int index = 0; index < 2; ++index) {
    std::ifstream in(dir / ("numbers" + std::to_string(index) + ".txt"));
    std::string line;
    int lines = 0;
    while (std::getline(in, line)) {
      EXPECT_TRUE(seen.insert(line).second) << line << " taken twice";
      ++lines;
    }
    EXPECT_EQ(lines, 2 * kTakes);
  }
  // No number came twice, and the lowest and highest of each series were handed out. With 600
  // takes per counter, that leaves no gaps.
  EXPECT_TRUE(seen.count("D1") && seen.count("D600") && seen.count("M1") && seen.count("M600"));
  Station check(dir);
  check.Open(kCompanyFile, 3);
  check.Open(kPurchaseDocumentFile, 7);
  // Both counters end at 600, the number of takes, so no workstation's increase was overwritten by
  // the other's.
  EXPECT_EQ(LastDocumentNumber(check.program), 2 * kTakes);
  EXPECT_EQ(ReadCompanyRecord(check.program).LastMovementNumber(), 2u * kTakes);
}

}  // namespace
}  // namespace compras
