/*
 * Exercises the channel table on real files in a scratch directory. The tests cover opening and
 * lookup by number, the error number and place of each misuse, closing one channel or all of them,
 * and the retry handler. Errors are compared as pairs of number and place, and text output is read
 * back from disk after the closing that must complete it.
 */
#include "platform/channels.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/scratch_dir_for_tests.h"

namespace compras {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadWhole;
using testing_support::ScratchDir;

// The order of the members matters. `channels_` keeps a reference to `files_` and the address of
// `handler_`, so it is declared last and destroyed first, closing its files while the others still
// exist.
class ChannelsTest : public ::testing::Test {
 protected:
  ChannelsTest() : files_(scratch_.dir(), scratch_.dir(), Settings()), channels_(files_, &handler_) {}

  // The error number and place of what `op` throws (0, 0 when nothing).
  template <class Op>
  static std::pair<int, int> Failure(Op op) {
    // Only SystemError is turned into a pair; another exception passes through and fails the test.
    try {
      op();
    } catch (const SystemError& e) {
      return {e.number(), e.place()};
    }
    return {0, 0};
  }

  ScratchDir scratch_;
  FileSystem files_;
  FailureHandler* handler_ = nullptr;
  Channels channels_;
};

TEST_F(ChannelsTest, OpensRecordFilesByChannel) {
  RecordFile& file = channels_.Open(13, "DOCUMEN.ALM", 699);
  EXPECT_TRUE(channels_.IsOpen(13));
  // The same address shows that lookup gives the very file Open returned, not a second one.
  EXPECT_EQ(&channels_[13], &file);
  EXPECT_EQ(file.record_length(), 699u);
  EXPECT_EQ(file.path(), scratch_ / "DOCUMEN.ALM");
  EXPECT_TRUE(fs::exists(scratch_ / "DOCUMEN.ALM"));
  channels_.Open(1, "A.ALM", 1);
  channels_.Open(255, "B.ALM", 1);
  EXPECT_TRUE(channels_.IsOpen(1));
  EXPECT_TRUE(channels_.IsOpen(255));
}

TEST_F(ChannelsTest, ChannelRulesGiveTheirErrors) {
  // One channel of each kind stays open for the whole table of cases: 22 holds records, 26 holds
  // text.
  channels_.Open(22, "C:101ABC.ALM", 46);
  channels_.OpenText(26, "EXPORTA.TXT", TextFile::Mode::kOutput);
  struct Case {
    const char* what;
    std::function<void()> op;
    int number;
    int place;
  };
  // The operations share one channel table and run in order, so each must fail without changing
  // it. The two cases with a faulty name use channel 9, which is in range and free, so that the
  // error comes from the name and not from the channel checks.
  const Case cases[] = {
      {"channel 0", [&] { channels_.Open(0, "X.ALM", 8); }, kErrBadFileNumber, 0},
      {"channel 256", [&] { channels_.Open(256, "X.ALM", 8); }, kErrBadFileNumber, 256},
      {"text on 0", [&] { channels_.OpenText(0, "X.TXT", TextFile::Mode::kOutput); }, kErrBadFileNumber, 0},
      {"open twice", [&] { channels_.Open(22, "OTRO.ALM", 46); }, kErrFileAlreadyOpen, 22},
      {"open a text channel", [&] { channels_.Open(26, "OTRO.ALM", 46); }, kErrFileAlreadyOpen, 26},
      {"text twice", [&] { channels_.OpenText(22, "X.TXT", TextFile::Mode::kOutput); }, kErrFileAlreadyOpen, 22},
      {"closed channel", [&] { channels_[7]; }, kErrBadFileNumber, 7},
      {"closed text channel", [&] { channels_.Text(7); }, kErrBadFileNumber, 7},
      {"outside 1-255", [&] { channels_[300]; }, kErrBadFileNumber, 300},
      {"text as records", [&] { channels_[26]; }, kErrBadFileMode, 26},
      {"records as text", [&] { channels_.Text(22); }, kErrBadFileMode, 22},
      {"bad name", [&] { channels_.Open(9, "..\\X", 8); }, kErrBadFileName, 9},
      {"missing drive", [&] { channels_.Open(9, "Q:X.ALM", 8); }, kErrPathNotFound, 9},
      {"close outside 1-255", [&] { channels_.Close(0); }, kErrBadFileNumber, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Failure(c.op), std::make_pair(c.number, c.place)) << c.what;
  // A failed open must not leave the channel taken.
  EXPECT_FALSE(channels_.IsOpen(9));
  EXPECT_FALSE(channels_.IsOpen(0));
}

TEST_F(ChannelsTest, CloseFreesTheChannelAndClosingAClosedOneDoesNothing) {
  channels_.Open(15, "C:101ABC.ALM", 46);
  channels_.Close(15);
  EXPECT_FALSE(channels_.IsOpen(15));
  EXPECT_NO_THROW(channels_.Close(15));
  // Channel 200 was never opened, unlike 15, which was opened and closed.
  EXPECT_NO_THROW(channels_.Close(200));
  channels_.Open(15, "C:102ABC.ALM", 46);  // the channel is free again
  EXPECT_EQ(channels_[15].path().filename(), "102ABC.ALM");
}

TEST_F(ChannelsTest, CloseAllClosesEveryChannelAndCompletesTextFiles) {
  for (int c : {1, 2, 3, 4, 5, 9, 12, 13, 14}) channels_.Open(c, "F" + std::to_string(c) + ".ALM", 10);
  // The text file is left open on purpose, so that completing it falls to CloseAll.
  channels_.OpenText(26, "EXPORTA.TXT", TextFile::Mode::kOutput).Write("a;b\r\n");
  channels_.CloseAll();
  for (int c = 1; c <= 255; ++c) EXPECT_FALSE(channels_.IsOpen(c)) << c;
  EXPECT_EQ(ReadWhole(scratch_ / "EXPORTA.TXT"), "a;b\r\n");
}

TEST_F(ChannelsTest, ClosingATextChannelWritesItThrough) {
  // The name is given in small letters, yet the file is looked for below as EXPORTA.TXT.
  channels_.OpenText(26, "exporta.txt", TextFile::Mode::kOutput).Write("linea\r\n");
  channels_.Close(26);
  EXPECT_EQ(ReadWhole(scratch_ / "EXPORTA.TXT"), "linea\r\n");
  // Append mode must keep what is there: had it started the file afresh, the first line read below
  // would be "otra".
  channels_.OpenText(26, "EXPORTA.TXT", TextFile::Mode::kAppend).Write("otra\r\n");
  channels_.Close(26);
  channels_.OpenText(26, "EXPORTA.TXT", TextFile::Mode::kInput);
  std::string line;
  ASSERT_TRUE(channels_.Text(26).ReadLine(line));
  // The line comes back without its CR LF.
  EXPECT_EQ(line, "linea");
}

TEST_F(ChannelsTest, FilesUseTheProgramsCurrentHandler) {
  // A handler that removes the cause of the failure itself: it frees the record and answers true,
  // so the read is tried again.
  struct Releasing : FailureHandler {
    RecordFile* holder = nullptr;
    int calls = 0;
    bool Retry(const SystemError&) override {
      ++calls;
      holder->Unlock(1);
      return true;
    }
  } releasing;
  RecordFile& file = channels_.Open(14, "PROVEE.ALM", 135);
  // This second file on the same path is opened outside the channel table, so its lock stands in
  // the way of channel 14.
  RecordFile holder(scratch_ / "PROVEE.ALM", 135);  // another workstation
  releasing.holder = &holder;
  holder.Lock(1);
  std::vector<std::uint8_t> record(135);
  // With `handler_` still null nobody can ask for a retry, and the error reaches the caller with
  // the channel as its place.
  EXPECT_EQ(Failure([&] { file.Read(1, record); }), std::make_pair(int{kErrPermissionDenied}, 14));
  handler_ = &releasing;  // installed after the open
  file.Read(1, record);
  // One call means one refused try, then a read that succeeded once the lock was gone.
  EXPECT_EQ(releasing.calls, 1);
}

}  // namespace
}  // namespace compras
