#include "platform/printer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/file_calls.h"
#include "platform/file_size_limit_for_tests.h"
#include "platform/scratch_dir_for_tests.h"

namespace compras {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadWhole;
using testing_support::ScratchDir;
using testing_support::WriteWhole;

class PrinterTest : public ::testing::Test {
 protected:
  Settings Destination(const std::string& destination) const {
    Settings settings;
    settings.Set("COMPRAS_IMPRESORA", destination);
    return settings;
  }
  // The number of the failure `op` throws, 0 when none.
  static int Failure(const std::function<void()>& op) {
    try {
      op();
    } catch (const SystemError& e) {
      return e.number();
    }
    return 0;
  }

  // Prints `job` line by line, the writes of the files whose path holds
  // `only` failing from the `from`-th on until the handler's user makes
  // room: the fault is asked about once, and both files end whole.
  void ExpectOneQuestionAndBothFilesWhole(const std::string& job, const char* only, std::uint64_t from);

  ScratchDir scratch_;
};

// Sends `job` a line at a time, as a report prints it.
void SendLineByLine(Printer& printer, std::string_view job) {
  for (std::size_t i = 0; i < job.size();) {
    const std::size_t end = job.find('\n', i) + 1;
    printer.Send(job.substr(i, end - i));
    i = end;
  }
}

class CountingHandler : public FailureHandler {
 public:
  explicit CountingHandler(std::function<bool()> answer) : answer_(std::move(answer)) {}
  bool Retry(const SystemError& error) override {
    ++calls;
    last_number = error.number();
    return answer_();
  }
  int calls = 0;
  int last_number = 0;

 private:
  std::function<bool()> answer_;
};

void PrinterTest::ExpectOneQuestionAndBothFilesWhole(const std::string& job, const char* only, std::uint64_t from) {
  FaultyFileCalls faulty;
  faulty.OnlyFilesContaining(only);
  faulty.FailWritesFrom(from);
  ScopedFileCalls scoped(faulty);
  CountingHandler handler([&] {
    faulty.Mend();  // the user makes room and answers
    return true;
  });
  FailureHandler* slot = &handler;
  Printer printer(scratch_.dir(), Settings());
  printer.set_failure_handler(&slot);
  SendLineByLine(printer, job);
  printer.Close();
  EXPECT_GE(faulty.failures(), 1u);
  EXPECT_EQ(handler.calls, 1);
  EXPECT_EQ(handler.last_number, kErrPrinterFault);
  ASSERT_EQ(printer.jobs().size(), 1u);
  EXPECT_EQ(ReadWhole(printer.jobs()[0]), job);
  EXPECT_EQ(ReadWhole(ReadablePath(printer.jobs()[0])), ReadableJob(job));
}

TEST_F(PrinterTest, EachJobIsOneFileInTheDefaultDirectory) {
  Printer printer(scratch_.dir(), Settings());
  EXPECT_FALSE(printer.job_open());
  printer.Open();
  EXPECT_TRUE(printer.job_open());
  printer.Send("\x1b!\x04");
  printer.Send("LISTA DE PRECIOS\r\n");
  printer.Send("\f");
  printer.Close();
  EXPECT_FALSE(printer.job_open());
  printer.Send("segundo\r\n");  // the first byte opens a job too
  printer.Close();

  ASSERT_EQ(printer.jobs().size(), 2u);
  EXPECT_EQ(printer.jobs()[0].parent_path(), scratch_ / "IMPRESOR");
  EXPECT_NE(printer.jobs()[0], printer.jobs()[1]);  // two jobs in the same second
  EXPECT_EQ(ReadWhole(printer.jobs()[0]), "\x1b!\x04LISTA DE PRECIOS\r\n\f");
  EXPECT_EQ(ReadWhole(printer.jobs()[1]), "segundo\r\n");
  // Beside each job, its readable form.
  EXPECT_EQ(ReadWhole(ReadablePath(printer.jobs()[0])), "LISTA DE PRECIOS\n\f");
  EXPECT_EQ(ReadWhole(ReadablePath(printer.jobs()[1])), "segundo\n");
  int files = 0;
  for (const auto& entry : fs::directory_iterator(scratch_ / "IMPRESOR")) files += entry.is_regular_file();
  EXPECT_EQ(files, 4);
}

// What a person finds in the job's file while the program is still
// printing: the first send at once, and everything once the program waits
// (Flush), whatever the destination.
TEST_F(PrinterTest, WhatIsSentIsInTheFileOnceTheProgramWaits) {
  fs::create_directory(scratch_ / "cola");
  for (const std::string& destination : {std::string(), (scratch_ / "cola").string(), std::string("LISTADO.PRN")}) {
    Printer printer(scratch_.dir(), Destination(destination));
    printer.Send("\x1b!\x08");
    ASSERT_EQ(printer.jobs().size(), 1u) << destination;
    const fs::path job = printer.jobs()[0];
    EXPECT_EQ(ReadWhole(job), "\x1b!\x08") << destination;
    printer.Send("HOJA 1", "\r\n");
    printer.Flush();
    EXPECT_EQ(ReadWhole(job), "\x1b!\x08HOJA 1\r\n") << destination;
    printer.Send("\f");
    printer.Flush();
    printer.Flush();  // nothing more to deliver
    EXPECT_EQ(ReadWhole(job), "\x1b!\x08HOJA 1\r\n\f") << destination;
    if (destination != "LISTADO.PRN") {
      EXPECT_EQ(ReadWhole(ReadablePath(job)), "HOJA 1\n\f") << destination;
    }
    printer.Close();
    EXPECT_EQ(ReadWhole(job), "\x1b!\x08HOJA 1\r\n\f") << destination;
  }
  EXPECT_FALSE(fs::exists(scratch_ / "LISTADO.txt"));  // a file destination is written alone
}

// A long job that never waits for the user still reaches its file as it
// goes: never more than a delivery block waits in the program, and never
// more than the writer lets wait behind it.
TEST_F(PrinterTest, ALongJobGrowsInItsFileBeforeItEnds) {
  Printer printer(scratch_.dir(), Settings());
  const std::string line = std::string(98, 'x') + "\r\n";
  constexpr int kLines = 120000;  // 12 MB
  const std::size_t most_unwritten = Printer::kDeliveryBlock + WriteBehind::kMostWaiting + line.size();
  for (int i = 0; i < kLines; ++i) {
    printer.Send(line);
    ASSERT_EQ(printer.jobs().size(), 1u);
    if (i % 97 == 0) {
      EXPECT_GE(fs::file_size(printer.jobs()[0]) + most_unwritten, line.size() * static_cast<std::size_t>(i + 1)) << i;
    }
  }
  printer.Close();
  EXPECT_EQ(fs::file_size(printer.jobs()[0]), kLines * line.size());
  EXPECT_EQ(fs::file_size(ReadablePath(printer.jobs()[0])), kLines * (line.size() - 1));
}

// A job in a directory takes its disk room ahead of the writes between its
// first delivery and its close, once it has passed some megabytes; once it
// ends, the job and its readable form hold no more disk than their bytes,
// and a file system that gives no room ahead prints the same job. A job of
// a few pages, written at its first send and its close only, and a job of
// a few megabytes, delivered in blocks between, ask for no room at all.
TEST_F(PrinterTest, AJobEndsHoldingNoDiskPastItsBytesWithRoomAheadOrWithout) {
  const bool takes_room = testing_support::TakesRoomAhead(scratch_.dir());
  struct Case {
    int lines;
    bool delivered_between;  // sent line by line, in blocks to the job's writer
    bool room;               // each file passes the room's start while delivered between
  };
  // 3,000 lines are about 200 KB, within the first delivery block; 20,000
  // about 1.5 MB (3.8 MB of readable form); 120,000 about 9 MB (23 MB).
  const Case cases[] = {{3000, false, false}, {20000, true, false}, {120000, true, true}};
  for (const Case& c : cases) {
    std::string job;
    for (int n = 0; n < c.lines; ++n) {
      job += "\x1b!\x04LINEA " + std::to_string(n) + std::string(static_cast<std::size_t>(n % 120), '\xcd') + "\r\n";
    }
    if (c.delivered_between) {
      ASSERT_GT(job.size(), Printer::kDeliveryBlock + Printer::kFollowingBlock);
    }
    if (c.room) {
      ASSERT_GT(job.size(), 2 * Printer::kRoomFrom);
    } else {
      ASSERT_LT(ReadableJob(job).size(), Printer::kRoomFrom);
    }
    for (bool refused : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.lines << " lines, " << (refused ? "no room ahead" : "room ahead"));
      FaultyFileCalls faulty;
      if (refused) faulty.RefuseRoomAhead();
      ScopedFileCalls scoped(faulty);
      Printer printer(scratch_.dir(), Settings());
      // The short job in one send, so that nothing is delivered between
      // however slow the machine.
      if (c.delivered_between) {
        SendLineByLine(printer, job);
      } else {
        printer.Send(job);
      }
      ASSERT_EQ(printer.jobs().size(), 1u);
      const fs::path path = printer.jobs()[0];
      if (takes_room && !refused && c.room) {
        EXPECT_GT(testing_support::AllocatedBytes(path), testing_support::MostAllocatedFor(fs::file_size(path)));
      }
      printer.Close();
      if (c.room) {
        EXPECT_GE(faulty.room_requests(), refused ? 1u : 2u);
      } else {
        EXPECT_EQ(faulty.room_requests(), 0u);
      }
      EXPECT_EQ(ReadWhole(path), job);
      EXPECT_EQ(ReadWhole(ReadablePath(path)), ReadableJob(job));
      EXPECT_LE(testing_support::AllocatedBytes(path), testing_support::MostAllocatedFor(job.size()));
      EXPECT_LE(testing_support::AllocatedBytes(ReadablePath(path)),
                testing_support::MostAllocatedFor(ReadableJob(job).size()));
    }
  }
}

TEST_F(PrinterTest, TwoWorkstationsNeverShareAJobFile) {
  Printer first(scratch_.dir(), Settings());
  Printer second(scratch_.dir(), Settings());
  first.set_job_label("ESTACION1-K00COM");
  std::set<fs::path> names;
  for (int i = 0; i < 5; ++i) {
    first.Send("uno");
    second.Send("dos");
    first.Close();
    second.Close();
  }
  for (const auto& p : first.jobs()) names.insert(p);
  for (const auto& p : second.jobs()) names.insert(p);
  EXPECT_EQ(names.size(), 10u);
  EXPECT_NE(first.jobs()[0].filename().string().find("ESTACION1-K00COM"), std::string::npos);
  EXPECT_EQ(ReadWhole(second.jobs()[4]), "dos");
}

TEST_F(PrinterTest, AJobWithNothingSentLeavesNoFile) {
  Printer printer(scratch_.dir(), Settings());
  printer.Open();
  printer.Close();
  printer.Close();  // closing with no job does nothing
  EXPECT_TRUE(printer.jobs().empty());
}

struct LineCase {
  const char* what;
  int width;
  std::string sent;
  std::string printed;
};

TEST_F(PrinterTest, ALinePastTheWidthIsBrokenThere) {
  const std::string a150(150, 'A');
  const LineCase cases[] = {
      {"exactly 150", 150, a150 + "\r\n", a150 + "\r\n"},
      {"151 breaks before the last", 150, a150 + "B\r\n", a150 + "\r\nB\r\n"},
      {"long line broken twice", 150, std::string(301, 'x'),
       std::string(150, 'x') + "\r\n" + std::string(150, 'x') + "\r\nx"},
      {"control bytes take no position, the ! one", 150, "\x1b!\x04" + std::string(148, 'A') + "BC",
       "\x1b!\x04" + std::string(148, 'A') + "B\r\nC"},
      {"mode 40 takes a position", 150, "\x1b!(" + std::string(148, 'A') + "B",
       "\x1b!(" + std::string(148, 'A') + "\r\nB"},
      {"CR starts the count again", 150, std::string(100, 'A') + "\r" + a150, std::string(100, 'A') + "\r" + a150},
      {"LF too", 150, std::string(100, 'A') + "\n" + a150, std::string(100, 'A') + "\n" + a150},
      {"FF too", 150, std::string(100, 'A') + "\f" + a150 + "Z",
       std::string(100, 'A') + "\f" + a150 + "\r\nZ"},
      {"another width", 10, "0123456789abc", "0123456789\r\nabc"},
  };
  for (const LineCase& c : cases) {
    Printer printer(scratch_.dir(), Settings());
    printer.set_width(c.width);
    EXPECT_EQ(printer.width(), c.width);
    for (char ch : c.sent) printer.Send(std::string_view(&ch, 1));  // byte by byte, as LPRINT sends
    printer.Close();
    ASSERT_EQ(printer.jobs().size(), 1u) << c.what;
    EXPECT_EQ(ReadWhole(printer.jobs()[0]), c.printed) << c.what;
  }
}

// The printer's own count of the bytes sent: one position per byte of code
// 32 or more, a line broken before the byte past the width, CR, LF and FF
// starting the count again.
std::string BrokenAtWidth(std::string_view sent, int width) {
  std::string printed;
  int position = 0;
  for (char c : sent) {
    if (static_cast<unsigned char>(c) >= 32) {
      if (width > 0 && position >= width) {
        printed += "\r\n";
        position = 0;
      }
      ++position;
    } else if (c == '\r' || c == '\n' || c == '\f') {
      position = 0;
    }
    printed += c;
  }
  return printed;
}

TEST_F(PrinterTest, LinesAreBrokenTheSameWhateverTheSizeOfEachSend) {
  // Report lines: mode codes, code page 437 rules, lines of every length up
  // to several widths, CR LF, form feeds, and runs that end at the width.
  std::string job;
  for (int n = 0; n < 400; n += 7) {
    job += "\x1b!\x04" + std::string(static_cast<std::size_t>(n), static_cast<char>('A' + n % 26)) + "\r\n";
    job += std::string(static_cast<std::size_t>(n % 151), '\xcd') + "\x1b!(" + std::string(3, 'x') + "\f";
  }
  for (int width : {150, 10, 0}) {
    const std::string expected = BrokenAtWidth(job, width);
    for (std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{8}, std::size_t{150}, job.size()}) {
      Printer printer(scratch_.dir(), Settings());
      printer.set_width(width);
      for (std::size_t i = 0; i < job.size(); i += chunk) printer.Send(std::string_view(job).substr(i, chunk));
      printer.Close();
      ASSERT_EQ(printer.jobs().size(), 1u);
      EXPECT_EQ(ReadWhole(printer.jobs()[0]), expected) << "width " << width << ", sends of " << chunk;
    }
  }
}

// Lines sent with the bound of their print positions after `before` (sent
// as any bytes), three ways: as any send, through SendLines and made in
// place through MakeLines; each job must be what the printer's own count
// makes of the bytes.
struct KnownWidthCase {
  const char* what;
  int width;
  std::string before;
  std::string lines;
  int widest;
};

TEST_F(PrinterTest, LinesOfAKnownWidthArePrintedAsAnySendPrintsThem) {
  const std::string a150(150, 'A');
  const std::string mode = "\x1b!\x04";
  std::string page;
  for (int n = 0; n < 60; ++n) {
    page += mode + std::string(static_cast<std::size_t>(n * 2), static_cast<char>('a' + n % 26)) + "\r\n";
  }
  const KnownWidthCase cases[] = {
      {"short lines, a tight bound", 150, "", "UNO\r\nDOS\r\n", 3},
      {"a loose bound", 150, "", "UNO\r\nDOS\r\n", 150},
      {"a page of lines with mode codes", 150, "", page, 119},
      {"a line of exactly the width", 150, "", a150 + "\r\n" + mode + std::string(149, 'A') + "\r\n", 150},
      {"a bound past the width breaks the long line", 150, "", "x\r\n" + a150 + "BC\r\ny\r\n", 152},
      {"a bound past the width, the line within it", 150, "", mode + a150 + "\r\n", 153},
      {"after a line left open", 150, "HOJA:", std::string(148, 'B') + "\r\nZ\r\n", 148},
      {"after a line ended", 150, "HOJA:\r\n", std::string(148, 'B') + "\r\nZ\r\n", 148},
      {"after a form feed", 150, "HOJA:\f", a150 + "\r\n", 150},
      {"the last line not ended", 150, "", "UNO\r\n" + a150 + "CD", 152},
      {"a form feed and a CR inside lines", 150, "", "\f" + a150 + "\r\n" + a150 + "\r" + a150 + "\r\n", 301},
      {"a form feed inside a line within the bound", 150, "", "\f" + a150 + "\r\n", 150},
      {"another width", 10, "", "0123456789\r\n0123456789abc\r\n", 13},
      {"no width", 0, "", a150 + a150 + "\r\n", 300},
      {"nothing", 150, "AB", "", 0},
  };
  for (const KnownWidthCase& c : cases) {
    // The table's bound is one a caller could promise: no line's whole
    // count passes it.
    for (std::size_t i = 0; i < c.lines.size();) {
      const std::size_t end = std::min(c.lines.find('\n', i), c.lines.size() - 1) + 1;
      ASSERT_LE(CountPrinting(std::string_view(c.lines).substr(i, end - i)), static_cast<std::size_t>(c.widest))
          << c.what;
      i = end;
    }
    const std::string expected = BrokenAtWidth(c.before + c.lines + "FIN", c.width);
    for (int way = 0; way < 3; ++way) {
      Printer printer(scratch_.dir(), Settings());
      printer.set_width(c.width);
      printer.Send(c.before);
      if (way == 0) {
        printer.Send(c.lines);
      } else if (way == 1) {
        printer.SendLines(c.lines, c.widest);
      } else {
        printer.MakeLines([&c](std::string& out) {
          out += c.lines;
          return c.widest;
        });
      }
      printer.Send("FIN");  // the position after the lines
      printer.Close();
      ASSERT_EQ(printer.jobs().size(), 1u);
      const std::string printed = ReadWhole(printer.jobs()[0]);
      EXPECT_EQ(printed, expected) << c.what << ", way " << way;
      EXPECT_EQ(ReadWhole(ReadablePath(printer.jobs()[0])), ReadableJob(expected)) << c.what << ", way " << way;
    }
  }
}

TEST_F(PrinterTest, LinesMadeInPlaceByAMakerThatFailsAreNotSent) {
  Printer printer(scratch_.dir(), Settings());
  printer.Send("UNO\r\n");
  EXPECT_THROW(printer.MakeLines([](std::string& out) -> int {
    out += "DOS\r\n";
    throw SystemError(kErrPrinterFault, 0, "prueba");
  }),
               SystemError);
  printer.MakeLines([](std::string& out) {
    out += "TRES\r\n";
    return 4;
  });
  printer.Close();
  ASSERT_EQ(printer.jobs().size(), 1u);
  EXPECT_EQ(ReadWhole(printer.jobs()[0]), "UNO\r\nTRES\r\n");
}

TEST_F(PrinterTest, TwoPartsSentAtOnceAreSentAsOne) {
  Printer printer(scratch_.dir(), Settings());
  printer.set_width(5);
  printer.Send("ABCD", "EFG\r\n");
  printer.Send("", "HI");
  printer.Close();
  ASSERT_EQ(printer.jobs().size(), 1u);
  EXPECT_EQ(ReadWhole(printer.jobs()[0]), "ABCDE\r\nFG\r\nHI");
}

TEST(PrintingBytesTest, CountsAndRunsStopAtControlBytes) {
  struct Case {
    std::string bytes;
    std::size_t printing;
    std::size_t run;
  } cases[] = {
      {"", 0, 0},
      {"ABC", 3, 3},
      {"ABCDEFGHIJKLMNOPQRSTU", 21, 21},
      {std::string("ABCDEFGH\0IJ", 11), 10, 8},
      {"\x1b!\x04" + std::string(20, ' '), 21, 0},
      {std::string(9, '\xb3') + "\r\n", 9, 9},
      {"0123456\x1f" "89", 9, 7},
      {std::string(16, '\x7f') + "\x80\xff\x20\x1f", 19, 19},
      {"ABCDEFGHIJKLMNO\f", 15, 15},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CountPrinting(c.bytes), c.printing) << c.bytes;
    EXPECT_EQ(PrintingRun(c.bytes), c.run) << c.bytes;
  }
}

TEST_F(PrinterTest, AnExistingDirectoryOrAFileIsADestination) {
  fs::create_directory(scratch_ / "cola");
  Printer to_directory(scratch_.dir(), Destination((scratch_ / "cola").string()));
  to_directory.Send("a");
  to_directory.Close();
  ASSERT_EQ(to_directory.jobs().size(), 1u);
  EXPECT_EQ(to_directory.jobs()[0].parent_path(), scratch_ / "cola");
  EXPECT_FALSE(fs::exists(scratch_ / "IMPRESOR"));

  Printer to_file(scratch_.dir(), Destination("LISTADO.PRN"));  // relative to the installation
  to_file.Send("uno\r\n");
  to_file.Close();
  to_file.Send("dos\r\n");
  to_file.Close();
  EXPECT_EQ(ReadWhole(scratch_ / "LISTADO.PRN"), "uno\r\ndos\r\n");
}

// Reads from `fd` until `want` bytes have come (or the end, or no byte for
// ten seconds: a limit so that a fault fails the test instead of hanging it).
std::string ReadUpTo(int fd, std::size_t want) {
  std::string got;
  char buffer[256];
  while (got.size() < want) {
    struct pollfd ready = {fd, POLLIN, 0};
    if (::poll(&ready, 1, 10000) <= 0) break;
    ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, want - got.size()));
    if (n <= 0) break;
    got.append(buffer, static_cast<std::size_t>(n));
  }
  return got;
}

// The command runs from the job's first byte and gets the job as it goes:
// what it writes to a pipe of the test's can be read line by line while the
// job is still open.
TEST_F(PrinterTest, ACommandIsFedWhileTheJobIsOpen) {
  const fs::path fifo = scratch_ / "salida";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  Printer printer(scratch_.dir(), Destination("|cat > '" + fifo.string() + "'"));
  printer.Send("linea 1\r\n");
  const int out = ::open(fifo.c_str(), O_RDONLY | O_CLOEXEC);  // waits for cat to open it
  ASSERT_GE(out, 0);
  EXPECT_EQ(ReadUpTo(out, 9), "linea 1\r\n");
  printer.Send("linea 2", "\r\n");
  printer.Flush();  // as the workstation does when the program waits
  EXPECT_EQ(ReadUpTo(out, 9), "linea 2\r\n");
  EXPECT_TRUE(printer.job_open());
  printer.Close();
  EXPECT_EQ(ReadUpTo(out, 1), "");  // the command has had the end of its input and ended
  ::close(out);
  EXPECT_TRUE(printer.jobs().empty());
}

// The command line is the shell's: redirections, pipes and quotes.
TEST_F(PrinterTest, ACommandIsRunByTheShell) {
  struct Case {
    std::string command;
    std::string file;
    std::string printed;  // the file after two jobs, "uno" and "dos"
  };
  const Case cases[] = {
      {"|cat >> impresos.txt", "impresos.txt", "uno\r\ndos\r\n"},
      {"|tr a-z A-Z | cat >> 'en mayusculas.txt'", "en mayusculas.txt", "UNO\r\nDOS\r\n"},
      {"|sed -e \"s/o/0/\" >> \"con comillas.txt\"", "con comillas.txt", "un0\r\nd0s\r\n"},
  };
  for (const Case& c : cases) {
    // The command runs in the workstation's current directory.
    Printer printer(scratch_.dir(), Destination("|cd '" + scratch_.dir().string() + "' && " + c.command.substr(1)));
    printer.Send("uno\r\n");
    printer.Close();
    printer.Send("dos", "\r\n");
    printer.Close();
    EXPECT_EQ(ReadWhole(scratch_ / c.file), c.printed) << c.command;
  }
}

TEST_F(PrinterTest, AnUnwritableDestinationOrAFailingCommandIsAPrinterFault) {
  WriteWhole(scratch_ / "archivo", "x");
  {
    Printer printer(scratch_.dir(), Destination((scratch_ / "falta" / "x.prn").string()));
    EXPECT_EQ(Failure([&] { printer.Send("x"); }), kErrPrinterFault);
  }
  {
    Printer printer(scratch_.dir(), Destination((scratch_ / "archivo" / "x.prn").string()));
    EXPECT_EQ(Failure([&] { printer.Send("x"); }), kErrPrinterFault);
  }
  {
    Printer printer(scratch_ / "archivo", Settings());  // IMPRESOR cannot be made
    EXPECT_EQ(Failure([&] { printer.Send("x"); }), kErrPrinterFault);
  }
  // A command's fault shows at the send that finds it, or at the close;
  // the close tries the command again with the whole job, and faults again.
  for (std::string command : {"|false", "|no-existe-este-comando-xyz", "|", "|sh -c exit\\ 3", "|exit 3",
                              "|cat > /no-existe/x.prn", "|cat | false", "|'sin cerrar"}) {
    Printer printer(scratch_.dir(), Destination(command));
    Failure([&] { printer.Send("x\r\n"); });
    EXPECT_EQ(Failure([&] { printer.Close(); }), kErrPrinterFault) << command;
    EXPECT_FALSE(printer.job_open()) << command;
  }
}

// A command that ends without taking the whole job has dropped the rest of
// it: a fault, whether the job fills the pipe or not, and whatever the
// command's exit status says.
TEST_F(PrinterTest, ACommandThatDoesNotTakeTheWholeJobIsAPrinterFault) {
  struct Case {
    const char* command;
    std::size_t job_size;
  };
  for (const Case& c : {Case{"|true", 1 << 20}, Case{"|true", 10}, Case{"|head -c 100", 1 << 20},
                        Case{"|head -c 5", 10}}) {
    Printer printer(scratch_.dir(), Destination(c.command));
    Failure([&] { printer.Send(std::string(c.job_size, 'x')); });
    EXPECT_EQ(Failure([&] { printer.Close(); }), kErrPrinterFault) << c.command << " " << c.job_size;
    EXPECT_FALSE(printer.job_open()) << c.command;
  }
}

TEST_F(PrinterTest, ACommandThatStopsReadingIsRetriedThroughTheHandler) {
  CountingHandler handler([&] { return handler.calls < 3; });  // retried twice, then given up
  FailureHandler* slot = &handler;
  Printer printer(scratch_.dir(), Destination("|head -c 4"));
  printer.set_failure_handler(&slot);
  // The pipe fills up at the send: the fault is found there.
  EXPECT_EQ(Failure([&] { printer.Send(std::string(1 << 18, 'x')); }), kErrPrinterFault);
  EXPECT_EQ(handler.calls, 3);
  EXPECT_EQ(handler.last_number, kErrPrinterFault);
}

TEST_F(PrinterTest, AFaultIsRetriedUntilTheDestinationCanBeWritten) {
  fs::path dir = scratch_ / "NUEVO";
  CountingHandler handler([&] {
    fs::create_directory(dir);  // the user switches the printer on
    return true;
  });
  FailureHandler* slot = &handler;
  Printer printer(scratch_.dir(), Destination((dir / "SALIDA.PRN").string()));
  printer.set_failure_handler(&slot);
  printer.Send("hola\r\n");
  printer.Close();
  EXPECT_EQ(handler.calls, 1);
  EXPECT_EQ(handler.last_number, kErrPrinterFault);
  EXPECT_EQ(ReadWhole(dir / "SALIDA.PRN"), "hola\r\n");
}

TEST_F(PrinterTest, AFullDiskUnderALongJobIsAskedAboutAndTheJobGoesOnFromTheBytesNotWritten) {
  // A job of many deliveries, in lines and in large blocks, with rules whose
  // readable form is longer than the job; the disk fills at its 300,000th
  // byte of a file, while the writes go on behind the program.
  std::string job;
  std::vector<std::string> sends;
  for (int n = 0; n < 6000; ++n) {
    std::string line = "\x1b!\x04" + std::string(static_cast<std::size_t>(n % 160), n % 5 == 0 ? '\xcd' : 'L') + "\r\n";
    if (n % 100 == 99) line += "\f";
    job += line;
    if (n % 1000 < 500) {
      sends.push_back(line);
    } else if (sends.empty() || sends.back().size() > 200000) {
      sends.push_back(line);
    } else {
      sends.back() += line;
    }
  }
  std::unique_ptr<testing_support::FileSizeLimit> limit;
  CountingHandler handler([&] {
    limit->Lift();  // the user makes room and answers
    return true;
  });
  FailureHandler* slot = &handler;
  Printer printer(scratch_.dir(), Settings());
  printer.set_failure_handler(&slot);
  limit = std::make_unique<testing_support::FileSizeLimit>(300000);
  for (const std::string& send : sends) printer.Send(send);
  printer.Close();
  limit.reset();
  EXPECT_EQ(handler.calls, 1);
  EXPECT_EQ(handler.last_number, kErrPrinterFault);
  ASSERT_EQ(printer.jobs().size(), 1u);
  const std::string printed = BrokenAtWidth(job, 150);
  EXPECT_EQ(ReadWhole(printer.jobs()[0]), printed);
  EXPECT_EQ(ReadWhole(ReadablePath(printer.jobs()[0])), ReadableJob(printed));
}

// The readable form's writes, made behind the program, fail while the
// job's go on: the fault is asked about once (at a later delivery or at the
// close), and the retry leaves both files whole.
TEST_F(PrinterTest, AFaultOfTheReadableFormAloneIsAskedAboutOnceAndBothFilesEndWhole) {
  std::string job;
  for (int n = 0; n < 130000; ++n) {
    job += "LINEA " + std::to_string(n) + std::string(static_cast<std::size_t>(n % 90), '\xcd') + "\r\n";
  }
  // Four writes of the readable form at least: the writer joins what it
  // finds waiting up to a batch, and a delivery hands over at most a block
  // and a line, three bytes of readable form for each.
  ASSERT_GT(ReadableJob(job).size(), 4 * (WriteBehind::kBatchBytes + 3 * (Printer::kDeliveryBlock + 100)));
  // The eighth write: one of a block the job's writer handed on in pieces,
  // or of one handed over after the first delivery block.
  for (std::uint64_t from : {1, 2, 4, 8}) {
    SCOPED_TRACE(from);
    ExpectOneQuestionAndBothFilesWhole(job, ".txt", from);
  }
}

// The job's writes, on a thread of their own, fail behind the program,
// alone or with its readable form's: the fault is asked about once (at a
// later delivery or at the close), and the retry leaves both files whole.
TEST_F(PrinterTest, AFaultOfTheJobsWritesAloneOrWithTheReadableFormsIsAskedAboutOnceAndBothFilesEndWhole) {
  std::string job;
  for (int n = 0; n < 80000; ++n) {
    job += "\x1b!\x04LINEA " + std::to_string(n) + std::string(static_cast<std::size_t>(n % 90), '\xcd') + "\r\n";
  }
  ASSERT_GT(job.size(), 4 * Printer::kDeliveryBlock);
  struct Case {
    const char* what;
    const char* only;  // the files whose writes count and fail
    std::uint64_t from;
  };
  const Case cases[] = {
      {"the job's second write", ".PRN", 2},
      {"the job's fourth write", ".PRN", 4},
      {"both, from the second write of either", "", 2},
      {"both, from the fifth write of either", "", 5},
      // The first delivery block goes in pieces (the second to fifth
      // writes); the later blocks are smaller than it.
      {"the job's third write, a piece of the first block", ".PRN", 3},
      {"the job's eighth write, a later block", ".PRN", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectOneQuestionAndBothFilesWhole(job, c.only, c.from);
  }
}

// The last writes of a job, handed to its writer at the close, fail: the
// close asks, and goes on from the first byte not written; given up, the
// job ends with what reached its file.
TEST_F(PrinterTest, AFaultOfTheJobsWritesFoundAtTheCloseIsAskedAboutThere) {
  const std::string first = "\x1b!\x08HOJA 1\r\n";
  std::string rest;
  for (int n = 0; n < 2000; ++n) rest += "RENGLON " + std::to_string(n) + "\r\n";
  for (bool retried : {true, false}) {
    SCOPED_TRACE(retried ? "retried" : "given up");
    FaultyFileCalls faulty;
    faulty.OnlyFilesContaining(".PRN");
    faulty.FailWritesFrom(2);  // the first send's write is made, the next fails
    ScopedFileCalls scoped(faulty);
    bool closing = false;
    bool asked_at_close = false;
    CountingHandler handler([&] {
      asked_at_close = closing;
      faulty.Mend();
      return retried;
    });
    FailureHandler* slot = &handler;
    Printer printer(scratch_.dir(), Settings());
    printer.set_failure_handler(&slot);
    printer.Send(first);
    printer.Send(rest);
    closing = true;
    const int failure = Failure([&] { printer.Close(); });
    EXPECT_EQ(handler.calls, 1);
    EXPECT_TRUE(asked_at_close);
    EXPECT_FALSE(printer.job_open());
    ASSERT_EQ(printer.jobs().size(), 1u);
    if (retried) {
      EXPECT_EQ(failure, 0);
      EXPECT_EQ(ReadWhole(printer.jobs()[0]), first + rest);
      EXPECT_EQ(ReadWhole(ReadablePath(printer.jobs()[0])), ReadableJob(first + rest));
    } else {
      EXPECT_EQ(failure, kErrPrinterFault);
      EXPECT_EQ(ReadWhole(printer.jobs()[0]), first);
      EXPECT_EQ(ReadWhole(ReadablePath(printer.jobs()[0])), ReadableJob(first));
    }
  }
}

// A small job, written at its close on the program's thread (in parts when
// it is more than one), stops part of the way when the disk fills (the
// readable form made beside it too, or not): the close asks once, and the
// retry goes on from the first byte not written in each file.
TEST_F(PrinterTest, ASmallJobWhoseCloseFillsTheDiskPartOfTheWayGoesOnFromTheFirstByteNotWritten) {
  struct Case {
    int lines;
    std::vector<std::uint64_t> limits;
  };
  // 2,000 lines go in one part, 50,000 (about 900 KB) in four.
  const Case cases[] = {{2000, {5000, 20000, 30000}}, {50000, {5000, 300000, 600000}}};
  for (const Case& c : cases) {
    std::string job = "\x1b!\x08HOJA 1\r\n";
    for (int n = 0; n < c.lines; ++n) job += "\x1b!\x04RENGLON " + std::to_string(n) + "\r\n";
    ASSERT_LT(job.size(), Printer::kDeliveryBlock);
    ASSERT_GT(ReadableJob(job).size(), c.limits.back() * 2 / 3);
    for (std::uint64_t limit_at : c.limits) {
      SCOPED_TRACE(testing::Message() << c.lines << " lines, full at " << limit_at);
      std::unique_ptr<testing_support::FileSizeLimit> limit;
      CountingHandler handler([&] {
        limit->Lift();
        return true;
      });
      FailureHandler* slot = &handler;
      Printer printer(scratch_.dir(), Settings());
      printer.set_failure_handler(&slot);
      limit = std::make_unique<testing_support::FileSizeLimit>(limit_at);
      SendLineByLine(printer, job);
      printer.Close();
      limit.reset();
      EXPECT_EQ(handler.calls, 1);
      ASSERT_EQ(printer.jobs().size(), 1u);
      EXPECT_EQ(ReadWhole(printer.jobs()[0]), job);
      EXPECT_EQ(ReadWhole(ReadablePath(printer.jobs()[0])), ReadableJob(job));
    }
  }
}

TEST_F(PrinterTest, AFailingCommandIsRunAgainOnRetry) {
  // The spooler is ready once its directory is there; the handler's key
  // makes it. The retry, at whichever send or at the close, gives the new
  // command the whole job once.
  struct Case {
    const char* what;
    std::string command;
    fs::path output;
  };
  const fs::path ready = scratch_ / "lista";
  const Case cases[] = {
      // tee reads the whole job also when it cannot write its copy.
      {"fails at its end", "|tee '" + (ready / "copia").string() + "'", ready / "copia"},
      {"fails before it reads", "|[ -d '" + ready.string() + "' ] || exit 1; cat >> '" + (scratch_ / "cola.txt").string() + "'",
       scratch_ / "cola.txt"},
  };
  for (const Case& c : cases) {
    fs::remove_all(ready);
    CountingHandler handler([&] {
      fs::create_directory(ready);
      return true;
    });
    FailureHandler* slot = &handler;
    Printer printer(scratch_.dir(), Destination(c.command));
    printer.set_failure_handler(&slot);
    printer.Send("x\r\n");
    printer.Send("y\r\n");
    printer.Close();
    EXPECT_EQ(handler.calls, 1) << c.what;
    EXPECT_EQ(ReadWhole(c.output), "x\r\ny\r\n") << c.what;
  }

  CountingHandler giving_up([] { return false; });
  FailureHandler* slot = &giving_up;
  Printer failing(scratch_.dir(), Destination("|false"));
  failing.set_failure_handler(&slot);
  EXPECT_EQ(Failure([&] {
              failing.Send("x");
              failing.Close();
            }),
            kErrPrinterFault);
  EXPECT_EQ(giving_up.calls, 1);
}

}  // namespace
}  // namespace compras
