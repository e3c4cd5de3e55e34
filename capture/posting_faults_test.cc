// Registering a purchase on a disk that fills in the middle: whichever write
// of the posting finds no room, the program shows the data-error line and
// ends, every file of the company keeps whole records, and the same purchase
// registers once there is room again.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "capture/posting.h"
#include "platform/errors.h"
#include "platform/file_calls.h"
#include "testkit/installations.h"
#include "testkit/posting_test_support.h"

namespace compras {
namespace {

using namespace posting_test;

struct PostingRun {
  bool script_ended = false;
  int registered_number = 0;
  std::string row23;
};

class PostingOnAFullDisk {
 public:
  PostingOnAFullDisk() : company_(testkit::MakeEmptyCompany(inst_.dir(), PostingOptions())) {
    FillPostingCompany(company_);
    registry_ = RegistryWithProbe(&body_);
  }

  PostingRun Post(FileCalls& calls) {
    CaptureDocument document = TwoLinePurchase();
    bool posted = false;
    body_ = [&](SystemProgram& p) {
      PackDocumentLines(document);
      PostPurchase(p, kCaptureK00, document, CaptureMode::kRegisterOnly, posted);
    };
    HeadlessSession session(inst_, Settings{}, &registry_);
    PostingRun run;
    {
      ScopedFileCalls scoped(calls);
      EXPECT_TRUE(session.Start(kProbePath));
    }
    run.script_ended = session.script_ended();
    run.registered_number = document.registered_number;
    run.row23 = session.Row(23);
    return run;
  }

  std::string PartRecords() const { return testkit::FilesWithPartRecords(company_); }

 private:
  TempInstallation inst_;
  TestCompany company_;
  std::function<void(SystemProgram&)> body_;
  ProgramRegistry registry_;
};

// A clean posting's calls on the data files, counted.
struct PostingCounts {
  std::uint64_t writes = 0;
  std::uint64_t reads = 0;
  std::uint64_t bytes = 0;
};
PostingCounts CountedPosting() {
  PostingOnAFullDisk counted;
  FaultyFileCalls counter;
  counter.OnlyFilesContaining("/F/");
  EXPECT_EQ(counted.Post(counter).registered_number, 1);
  return {counter.writes(), counter.reads(), counter.bytes_written()};
}

// For each of `points`, a posting on a fresh company with the fault that
// `fault` sets for the point: it ends on the data-error line of `error`
// (which waits for a key) with whole records, and the same purchase
// registers once the fault is gone.
void ExpectEachFaultEndsOnTheDataErrorWithWholeRecords(const std::vector<std::uint64_t>& points, int error,
                                                        const std::function<void(FaultyFileCalls&, std::uint64_t)>& fault,
                                                        const std::string& what) {
  FileCalls real;
  for (std::uint64_t point : points) {
    SCOPED_TRACE(what + " " + std::to_string(point));
    PostingOnAFullDisk company;
    FaultyFileCalls faulty;
    faulty.OnlyFilesContaining("/F/");
    fault(faulty, point);
    const PostingRun failed = company.Post(faulty);
    EXPECT_GE(faulty.failures(), 1u);
    EXPECT_TRUE(failed.script_ended);  // the data-error line waits for a key
    EXPECT_NE(failed.row23.find("Error en los datos  " + std::to_string(error) + "  Linea "), std::string::npos)
        << failed.row23;
    EXPECT_EQ(company.PartRecords(), "");
    const PostingRun rerun = company.Post(real);
    EXPECT_GE(rerun.registered_number, 1) << rerun.row23;
    EXPECT_EQ(company.PartRecords(), "");
  }
}

std::vector<std::uint64_t> OneTo(std::uint64_t last) {
  std::vector<std::uint64_t> points;
  for (std::uint64_t n = 1; n <= last; ++n) points.push_back(n);
  return points;
}

TEST(PostingFaultsTest, EveryWriteOfThePostingOnAFullDiskEndsOnTheDataErrorWithWholeRecords) {
  const std::uint64_t writes = CountedPosting().writes;
  ASSERT_GT(writes, 3u);
  ExpectEachFaultEndsOnTheDataErrorWithWholeRecords(
      OneTo(writes), kErrDiskFull, [](FaultyFileCalls& f, std::uint64_t n) { f.FailWritesFrom(n); },
      "of " + std::to_string(writes) + " writes, the disk fills from write");
}

// The disk fills in the middle of a record of the posting, at every tenth
// of the bytes the posting writes: the same data-error line, whole records
// (the part of a record the disk took is dropped), and the purchase
// registers once there is room again.
TEST(PostingFaultsTest, ADiskThatFillsInTheMiddleOfARecordEndsOnTheDataErrorWithWholeRecords) {
  const std::uint64_t bytes = CountedPosting().bytes;
  std::vector<std::uint64_t> rooms;
  for (std::uint64_t room = 1; room < bytes; room += bytes / 10) rooms.push_back(room);
  ExpectEachFaultEndsOnTheDataErrorWithWholeRecords(
      rooms, kErrDiskFull, [](FaultyFileCalls& f, std::uint64_t room) { f.FillDiskAfter(room); },
      "of " + std::to_string(bytes) + " bytes written, the disk has room for");
}

// Whichever read of the posting fails: the data-error line, whole records,
// and the purchase registers once the disk reads again.
TEST(PostingFaultsTest, EveryReadOfThePostingFailingEndsOnTheDataErrorWithWholeRecords) {
  const std::uint64_t reads = CountedPosting().reads;
  ASSERT_GT(reads, 3u);
  ExpectEachFaultEndsOnTheDataErrorWithWholeRecords(
      OneTo(reads), kErrDeviceIo, [](FaultyFileCalls& f, std::uint64_t n) { f.FailReadAt(n); },
      "of " + std::to_string(reads) + " reads, this one fails:");
}

// Every record the posting locks is held by another workstation a while:
// "pd..." and the retries, and the purchase registers as it does at once.
TEST(PostingFaultsTest, RecordsHeldByAnotherWorkstationAreWaitedForAndThePurchaseRegisters) {
  PostingOnAFullDisk company;
  FaultyFileCalls faulty;
  faulty.OnlyFilesContaining("/F/");
  faulty.HoldLocksFor(30);
  const PostingRun run = company.Post(faulty);
  EXPECT_EQ(faulty.failures(), 30u);
  EXPECT_EQ(run.registered_number, 1) << run.row23;
  EXPECT_EQ(company.PartRecords(), "");
}

}  // namespace
}  // namespace compras
