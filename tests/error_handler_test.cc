// The central error handler: a record locked by another workstation waited
// for with "pd...", printer faults asked about and retried, and every other
// failure ending the program with the data-error line, in the ordinary form
// and in the variants some programs carry.
#include "common/error_handler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/colors.h"
#include "common/printed_number.h"
#include "common/records/company_record.h"
#include "common/start_up.h"
#include "common/system_program.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/headless_console.h"
#include "platform/keys.h"
#include "platform/program.h"
#include "platform/screen.h"
#include "platform/workstation.h"
#include "testkit/installations.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

namespace fs = std::filesystem;
using testkit::HeadlessSession;
using testkit::TempInstallation;

// DATOS.ALM holds records of ten bytes, which is why the text written and read back is TERCERO
// followed by three blanks.
constexpr std::size_t kRecordLength = 10;
// The channel number also appears in the expected text: an open that fails on this channel is
// reported as "Linea  13".
constexpr int kChannel = 13;

// A program whose body is given by the test, run under the central error
// handler with the test's options.
class BodyProgram : public SystemProgram {
 public:
  BodyProgram(Workstation& ws, std::function<void(SystemProgram&)> body, ErrorHandlerOptions options)
      : SystemProgram(ws), body_(std::move(body)), options_(std::move(options)) {}
  void Run() override {
    // The body is called from inside RunWithErrorHandler, so whatever it throws meets the handler
    // with this test's options. Both the body and the options are members, so they last as long as
    // the run.
    RunWithErrorHandler(*this, [this] { body_(*this); }, options_);
  }

 private:
  std::function<void(SystemProgram&)> body_;
  ErrorHandlerOptions options_;
};

// A console whose key reads first run the test's hook (the user switching
// the printer on before pressing the key).
class HookConsole : public HeadlessConsole {
 public:
  using HeadlessConsole::HeadlessConsole;
  std::function<void(int)> on_key;  // the number of the key about to be read, from 1
  Key ReadKey(const Screen& screen) override {
    // The count goes up before the call, so the first read passes 1. The hook runs before the base
    // class takes the key from the script; a change it makes, such as creating the printer's
    // directory, is in place when the key is handed over. Reads made while no hook is set are not
    // counted.
    if (on_key) on_key(++keys_read_);
    return HeadlessConsole::ReadKey(screen);
  }

 private:
  int keys_read_ = 0;
};

// Everything the screen shows and how: cells, cursor and colour.
struct ScreenState {
  std::vector<Cell> cells;
  int row = 0, col = 0;
  std::uint8_t attr = 0;
  static ScreenState Of(const Screen& s) {
    ScreenState state;
    for (int r = 1; r <= Screen::kRows; ++r) {
      // Cells are stored row after row, each row from column 1 to the last. The index computed in
      // at() depends on this order.
      for (int c = 1; c <= Screen::kCols; ++c) state.cells.push_back(s.at(r, c));
    }
    state.row = s.cursor_row();
    state.col = s.cursor_col();
    state.attr = s.attr();
    return state;
  }
  // Rows and columns count from 1 and the vector from 0. With 80 columns, row 23, column 1 is cell
  // 22 * 80 + 0 = 1760. There is no range check, so r and c must lie on the screen.
  const Cell& at(int r, int c) const { return cells[static_cast<std::size_t>((r - 1) * Screen::kCols + (c - 1))]; }
};

// A screen that is not empty, in several colours, so a stray change shows.
void PaintSomething(Screen& screen) {
  for (int row = 1; row <= Screen::kRows; ++row) {
    // Letter and colours both depend on the row. Row 23 gets 23 % 26 = 23, the letter X, in colour
    // 7 (23 % 16) on 5 (23 / 4). That X is what the tests expect to find right after a notice on
    // row 23.
    screen.SetColor(row % 16, (row / 4) % 8);
    screen.Fill(row, 1, Screen::kCols, static_cast<std::uint8_t>('A' + row % 26));
  }
  // The program goes on in 14 on 1 with the cursor at row 9, column 33. The tests compare against
  // these values to show that the handler put both back, so changing them here means changing them
  // there.
  screen.SetColor(14, 1);
  screen.Locate(9, 33);
}

// The result is UTF-8, so substr on it counts bytes and not cells. The messages the tests cut out
// of row 23 are plain ASCII, where the two agree.
std::string RowOf(const Screen& screen, int row) { return Cp437ToUtf8(screen.RowText(row)); }

// A file that cannot be opened gives an empty string, so a missing printout shows up as a failed
// comparison and not as an exception.
std::string HostFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Another workstation holding the lock of a record: it lets go a moment
// after the program under test has begun to read the record, so the read
// meets the lock first.
class LockHolder {
 public:
  // The holder opens the file for itself, apart from the channel of the program under test, so its
  // lock stands against that program even though both run in one process.
  LockHolder(const fs::path& path, std::size_t record_length, std::uint64_t n)
      : file_(path, record_length), n_(n) {
    // The lock is taken here, before the thread starts and before the constructor returns. The
    // program is started afterwards, so it cannot reach the record ahead of the lock.
    file_.Lock(n_);
    thread_ = std::thread([this] {
      while (!reading_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      // The flag goes up just before the read, and the lock stays for 150 ms more so that the read
      // finds it. If the program took longer than that between the flag and its read, no notice
      // would appear and the test would fail.
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      file_.Unlock(n_);
    });
  }
  ~LockHolder() {
    // Ends the thread's wait even when the program failed before it called Reading(). Without this
    // the join below would never return, and the thread must be finished before the file it
    // unlocks is destroyed.
    reading_ = true;
    thread_.join();
  }
  // Called by the program just before its read.
  void Reading() { reading_ = true; }

 private:
  RecordFile file_;
  std::uint64_t n_;
  // Set on the program's thread and polled on the holder's, hence atomic.
  std::atomic<bool> reading_{false};
  std::thread thread_;
};

// Tests register small programs with Define and start them through Session, which is made at its
// first use. The session gets the address of the registry, so programs defined after it was made
// can still be started; the lock notice variants rely on that.
class ErrorHandlerTest : public ::testing::Test {
 protected:
  ErrorHandlerTest() { inst_.MakeDrive('F'); }

  // Registers `path` as a BodyProgram.
  void Define(const std::string& path, std::function<void(SystemProgram&)> body,
              ErrorHandlerOptions options = {}) {
    // Body and options are captured by copy because the factory runs later, when the arguments of
    // Define are gone. Variables that a test's body captures by reference must still live when the
    // program is started.
    registry_.Register(path, [body, options](Workstation& ws) -> std::unique_ptr<Program> {
      return std::make_unique<BodyProgram>(ws, body, options);
    });
  }
  HeadlessSession& Session(Settings settings = {}) {
    // The settings count at the first call alone; once the session exists, later calls return it
    // and ignore what they are given.
    if (!session_) session_ = std::make_unique<HeadlessSession>(inst_, std::move(settings), &registry_);
    return *session_;
  }
  // The host path of what the programs open as F:DATOS.ALM: drive F is the directory F of the
  // installation.
  fs::path DataFile() const { return inst_.dir() / "F" / "DATOS.ALM"; }

  TempInstallation inst_;
  ProgramRegistry registry_;
  // Declared last so that it is destroyed first, before the registry and the installation it was
  // given.
  std::unique_ptr<HeadlessSession> session_;
};

// --- Locked records ----------------------------------------------------------------

TEST_F(ErrorHandlerTest, ReadOfARecordLockedElsewhereShowsTheNoticeAndCompletesOnceReleased) {
  {
    // The inner block ends the use of this file before the holder opens it. Record 3 gets known
    // bytes, so the read after the wait can be checked for content as well as for completion.
    RecordFile file(DataFile(), kRecordLength);
    file.Write(3, std::vector<std::uint8_t>{'T', 'E', 'R', 'C', 'E', 'R', 'O', ' ', ' ', ' '});
  }
  LockHolder other(DataFile(), kRecordLength, 3);
  ScreenState before, after;
  std::string read;
  Define("\\PRUEBA\\LEE", [&](SystemProgram& p) {
    PaintSomething(p.screen());
    RecordFile& file = p.channels().Open(kChannel, "F:DATOS.ALM", kRecordLength);
    before = ScreenState::Of(p.screen());
    std::vector<std::uint8_t> bytes(kRecordLength);
    // This stands directly before the read because it starts the holder's 150 ms. The opening of
    // the file and the copy of the screen come earlier so that they do not use up that time.
    other.Reading();
    file.Read(3, bytes);
    read.assign(bytes.begin(), bytes.end());
    after = ScreenState::Of(p.screen());
  });
  ASSERT_TRUE(Session().Start("\\PRUEBA\\LEE"));

  EXPECT_EQ(read, "TERCERO   ");
  // The X of the painted row directly after the five characters shows that the ordinary notice
  // clears nothing behind it.
  EXPECT_EQ(Session().Text(23, 1, 6), "pd...X");
  for (int c = 1; c <= 5; ++c) EXPECT_EQ(after.at(23, c).attr, kMessage) << "column " << c;
  // Nothing else changed: every other cell, the cursor and the colour.
  for (int r = 1; r <= Screen::kRows; ++r) {
    for (int c = 1; c <= Screen::kCols; ++c) {
      if (r == 23 && c <= 5) continue;
      ASSERT_EQ(after.at(r, c), before.at(r, c)) << "row " << r << " column " << c;
    }
  }
  EXPECT_EQ(after.row, before.row);
  EXPECT_EQ(after.col, before.col);
  EXPECT_EQ(after.attr, before.attr);
  EXPECT_EQ(Session().keys_left(), 0u);  // no key was asked
}

TEST_F(ErrorHandlerTest, LockHeldByAnotherWorkstationProcessIsWaitedFor) {
  // The other workstation is a process of its own that locks record 1 of the
  // company file, keeps it until a moment after this one has begun to read
  // it, and ends (which releases the lock).
  testkit::TestCompany company = testkit::MakeEmptyCompany(inst_.dir());
  // Entry 3, counted from 0, is the company file. After StartUp the program under test reads the
  // same file through channel 4.
  const std::string company_file = company.data_file_names()[3];
  ProgramRegistry holder_registry;
  holder_registry.Register("\\PRUEBA\\RETIENE", [this, company_file](Workstation& ws) -> std::unique_ptr<Program> {
    return std::make_unique<BodyProgram>(
        ws,
        [this, company_file](SystemProgram& p) {
          RecordFile& f = p.channels().Open(4, company_file, sizeof(CompanyRecord));
          f.Lock(1);
          std::error_code ec;
          // The two processes share no variables, so they signal by creating directories: RETENIDO
          // says that the lock is held, LEYENDO that the read is about to begin. This one must
          // come after Lock(1), or the reader could get to the record first.
          fs::create_directories(inst_.dir() / "RETENIDO", ec);  // tells the test it holds the lock
          // The wait is bounded at 10000 rounds of at least 1 ms, some ten seconds, so the holder
          // ends by itself if the other side never starts reading.
          for (int i = 0; i < 10000 && !fs::exists(inst_.dir() / "LEYENDO"); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
          std::this_thread::sleep_for(std::chrono::milliseconds(150));
        },
        ErrorHandlerOptions{});
  });
  testkit::WorkstationProcess holder(inst_.dir(), "\\PRUEBA\\RETIENE", {}, {}, &holder_registry);
  holder.Start();
  // Up to 2000 waits of 5 ms, about ten seconds, for the other process to start and take the lock.
  // The assertion after the loop tells a holder that never got going from a failure of the
  // handler.
  for (int i = 0; i < 2000 && !fs::exists(inst_.dir() / "RETENIDO"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(fs::exists(inst_.dir() / "RETENIDO")) << "the other workstation did not start";

  std::string name;
  Define("\\PRUEBA\\EMPRESA", [&](SystemProgram& p) {
    // StartUp runs before the signal, so its own duration is not taken from the 150 ms the holder
    // waits after LEYENDO appears.
    StartUp(p, StartUpOptions::Ordinary(0));
    std::error_code ec;
    fs::create_directories(inst_.dir() / "LEYENDO", ec);
    name = p.channels()[4].Get<CompanyRecord>(1).company_name.Trimmed();
  });
  ASSERT_TRUE(Session().Start("\\PRUEBA\\EMPRESA"));
  EXPECT_EQ(holder.Wait(), 0);
  EXPECT_EQ(Session().Text(23, 1, 5), "pd...");
  EXPECT_EQ(name, company.options().company_name);
}

TEST_F(ErrorHandlerTest, LockNoticeVariants) {
  struct Case {
    const char* name;
    ErrorHandlerOptions options;
    std::string row_start;       // row 23 from column 1
    std::uint8_t notice_attr;    // of "pd..."
  };
  const std::uint8_t current = Attr(14, 1);  // PaintSomething leaves 14 on 1
  // The expected row starts show how far each notice reaches. The clearing variant writes 5
  // characters and 73 blanks, up to column 78, so the painted X remains in columns 79 and 80. The
  // other two stop at column 5 and leave the X in column 6. The variant in current colours keeps
  // the background of the program, here 1.
  const std::vector<Case> cases = {
      {"ordinary", ErrorHandlerOptions{}, "pd...X", kMessage},
      {"clearing the row", ErrorHandlerOptions::ClearingLockNotice(), "pd..." + std::string(73, ' ') + "XX", kMessage},
      {"current colours", ErrorHandlerOptions::InCurrentColours([](SystemProgram&) {}), "pd...X",
       Attr(30, AttrBackground(current))},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one registry and one session, so each gets a path of its own: V1, V2 and V3.
    const std::string path = "\\PRUEBA\\V" + std::to_string(++n);
    // A fresh holder for each case. Its destructor joins the thread at the end of the round, so
    // record 1 is free again before the next case locks it.
    LockHolder other(DataFile(), kRecordLength, 1);
    Define(path, [&other](SystemProgram& p) {
      PaintSomething(p.screen());
      RecordFile& file = p.channels().Open(kChannel, "F:DATOS.ALM", kRecordLength);
      other.Reading();
      // The value read does not matter here; the call is made for the wait it causes.
      file.Get<std::array<char, 10>>(1);
    }, c.options);
    ASSERT_TRUE(Session().Start(path));
    EXPECT_EQ(Session().Row(23).substr(0, c.row_start.size()), c.row_start);
    EXPECT_EQ(Session().AttrAt(23, 1), c.notice_attr);
    // The last cell the notice wrote: column 5 when no blanks follow, column 78 with 73 of them.
    // The blanks must have the same colour as the text.
    EXPECT_EQ(Session().AttrAt(23, 5 + c.options.lock_notice_blanks), c.notice_attr);
    EXPECT_EQ(Session().screen().attr(), current);
  }
}

// --- Printer faults ------------------------------------------------------------------

class PrinterFaultTest : public ErrorHandlerTest {
 protected:
  // A workstation printing to a file in a directory that is not there yet:
  // the "printer" comes on when the directory is made.
  void StartPrinting(ErrorHandlerOptions options, int switch_on_at_key) {
    // The directory is left uncreated, so sending to a file in it fails until the hook makes it.
    const fs::path dir = inst_.dir() / "IMPRESORA";
    printout_ = dir / "SALIDA.PRN";
    Settings settings;
    settings.Set("COMPRAS_IMPRESORA", printout_.string());
    auto console = std::make_unique<HookConsole>(std::vector<Key>(5, kEnter));
    // The console is about to be moved into the workstation, so a plain pointer is kept to set the
    // hook and to count keys. It is valid as long as ws_ is.
    console_ = console.get();
    console_->on_key = [dir, switch_on_at_key](int key) {
      // Keys are counted from 1 and the script holds five, so a number such as 99 means that the
      // printer never comes on.
      if (key == switch_on_at_key) fs::create_directories(dir);
    };
    Define("\\PRUEBA\\IMPRIME", [this](SystemProgram& p) {
      PaintSomething(p.screen());
      p.ws().printer().Send("PRIMERA LINEA\r\n");
      p.ws().printer().Send("SEGUNDA LINEA\r\n");
      p.ws().printer().Close();
      // Reached when both lines and the close have gone through; a fault that ends the program
      // leaves it false.
      printed_ = true;
    }, std::move(options));
    ws_ = std::make_unique<Workstation>(inst_.dir(), settings, std::move(console), registry_);
    try {
      ws_->Run("\\PRUEBA\\IMPRIME");
    } catch (const ScriptEnded&) {
      script_ended_ = true;
    }
  }
  // The 5 is the length of the script given to the console in StartPrinting; the two must change
  // together.
  int KeysRead() const { return 5 - static_cast<int>(console_->keys_left()); }

  fs::path printout_;
  HookConsole* console_ = nullptr;
  std::unique_ptr<Workstation> ws_;
  bool printed_ = false;
  bool script_ended_ = false;
};

TEST_F(PrinterFaultTest, FaultAsksForTheKeyAndRetriesUntilThePrinterWorks) {
  // The first send fails and key 1 is read with the directory still missing; the retry fails, and
  // key 2 creates the directory before it is handed over. The next retry works, which makes two
  // keys and two beeps.
  StartPrinting(ErrorHandlerOptions{}, /*switch_on_at_key=*/2);
  ASSERT_FALSE(script_ended_);
  EXPECT_TRUE(printed_);
  // Asked twice: the first key found the printer still off.
  EXPECT_EQ(KeysRead(), 2);
  EXPECT_EQ(ws_->screen().beep_count(), 2);
  EXPECT_EQ(HostFile(printout_), "PRIMERA LINEA\r\nSEGUNDA LINEA\r\n");
  // The message row is blanked after each key; the program's colour and
  // cursor are as they were.
  EXPECT_EQ(RowOf(ws_->screen(), 23), std::string(80, ' '));
  EXPECT_EQ(ws_->screen().attr(), Attr(14, 1));
  EXPECT_EQ(ws_->screen().cursor_row(), 9);
  EXPECT_EQ(ws_->screen().cursor_col(), 33);
}

TEST_F(PrinterFaultTest, MessageOnRow23WhileTheKeyIsAwaited) {
  std::string row_at_key;
  const fs::path dir = inst_.dir() / "IMPRESORA";
  Settings settings;
  settings.Set("COMPRAS_IMPRESORA", (dir / "SALIDA.PRN").string());
  auto console = std::make_unique<HookConsole>(std::vector<Key>{kEnter});
  HookConsole* hook = console.get();
  // The hook needs the screen of a workstation that can be built only after its console. The
  // pointer is filled in before Run, which is early enough because keys are read during the run.
  Workstation* ws_ptr = nullptr;
  hook->on_key = [&](int) {
    // The row is copied before the key is handed back, while the message is still up. The
    // directory is then made so that the retry works, as the script has no second key.
    row_at_key = RowOf(ws_ptr->screen(), 23);
    fs::create_directories(dir);
  };
  Define("\\PRUEBA\\IMPRIME", [](SystemProgram& p) { p.ws().printer().Send("X\r\n"); });
  Workstation ws(inst_.dir(), settings, std::move(console), registry_);
  ws_ptr = &ws;
  ws.Run("\\PRUEBA\\IMPRIME");
  EXPECT_EQ(row_at_key.substr(0, 31), " Verifique el impresor...      ");
}

TEST_F(PrinterFaultTest, WithoutThePrinterBranchAFaultIsADataError) {
  StartPrinting(ErrorHandlerOptions::WithoutPrinter(), /*switch_on_at_key=*/99);
  EXPECT_FALSE(printed_);
  // The one key answers the data-error line. No retry follows, and the fault is shown as error 25
  // with place 0.
  EXPECT_EQ(KeysRead(), 1);
  EXPECT_EQ(RowOf(ws_->screen(), 23).substr(0, 50), "Error en los datos  25  Linea  0 . Llame a ZORBAL.");
}

TEST_F(PrinterFaultTest, ProgramsOwnPrinterMessageIsUsed) {
  int shown = 0;
  // The program's own step replaces the whole question, its key read included. That read is key 1,
  // which switches the printer on, so the step runs once and the handler's beep is not heard.
  StartPrinting(ErrorHandlerOptions::InCurrentColours([&shown](SystemProgram& p) {
                  ++shown;
                  p.ws().ReadKey();
                }),
                /*switch_on_at_key=*/1);
  EXPECT_TRUE(printed_);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(ws_->screen().beep_count(), 0);
}

// --- Data errors -----------------------------------------------------------------------

TEST(DataErrorTextTest, NumbersWithTheirSignPositionBeforeAndABlankAfter) {
  struct Case {
    long value;
    const char* text;
  };
  // A number that is not negative has a blank where the minus would stand, and each number is
  // followed by a blank. This is where the double blanks in the data-error line come from: "datos
  // " followed by " 64 ".
  for (const Case& c : std::vector<Case>{{53, " 53 "}, {0, " 0 "}, {7, " 7 "}, {-2, "-2 "}, {32767, " 32767 "}}) {
    EXPECT_EQ(PrintedNumber(c.value), c.text) << c.value;
  }
  EXPECT_EQ(DataErrorText(64, 13), "Error en los datos  64  Linea  13 . Llame a ZORBAL.");
}

TEST_F(ErrorHandlerTest, BadFileNameEndsTheProgramWithTheDataErrorLineAfterAKey) {
  bool came_back = false, went_on = false;
  std::string row_at_end;
  Define("\\PRUEBA\\MALO", [&](SystemProgram& p) {
    PaintSomething(p.screen());
    // A good file is opened on channel 2 first, so the 13 in the expected line must come from the
    // open that failed and not from the first one.
    p.channels().Open(2, "F:BUENO.ALM", 10);
    p.channels().Open(kChannel, "F:MAL/NOMBRE.ALM", kRecordLength);
    went_on = true;
  });
  registry_.Register("\\PRUEBA\\PADRE", [&](Workstation& ws) -> std::unique_ptr<Program> {
    return std::make_unique<BodyProgram>(ws, [&](SystemProgram& p) {
      // The failure ends the child alone: StartChild returns and the parent carries on. The parent
      // copies row 23 at that moment, while the child's error line is still on the screen.
      p.ws().StartChild("\\PRUEBA\\MALO");
      came_back = true;
      row_at_end = RowOf(p.screen(), 23);
    }, ErrorHandlerOptions{});
  });
  Session().Type("x");
  ASSERT_TRUE(Session().Start("\\PRUEBA\\PADRE"));
  EXPECT_FALSE(went_on);
  EXPECT_TRUE(came_back);
  EXPECT_EQ(Session().keys_left(), 0u);
  const std::string line = "Error en los datos  64  Linea  13 . Llame a ZORBAL.";
  EXPECT_EQ(row_at_end.substr(0, line.size()), line);
  // The line takes 51 cells, so the last 29 of the row must still show the painted X.
  EXPECT_EQ(row_at_end.substr(line.size()), std::string(80 - line.size(), 'X'));  // the rest as it was
  EXPECT_EQ(Session().AttrAt(23, 1), kMessage);
  EXPECT_EQ(Session().AttrAt(23, static_cast<int>(line.size())), kMessage);
}

TEST_F(ErrorHandlerTest, DataErrorClosesAllFilesBeforeTheProgramEnds) {
  // A file left open would keep its record lock; the next program can lock
  // the record at once.
  Define("\\PRUEBA\\BLOQUEA", [](SystemProgram& p) {
    // The program fails while it holds a lock on channel 2; the 2 in the error line is the place
    // given to SystemError below.
    p.channels().Open(2, "F:DATOS.ALM", kRecordLength).Lock(1);
    throw SystemError(kErrDiskFull, 2, "disco lleno");
  });
  Session().Type("x");
  ASSERT_TRUE(Session().Start("\\PRUEBA\\BLOQUEA"));
  EXPECT_EQ(Session().Text(23, 1, 50), "Error en los datos  61  Linea  2 . Llame a ZORBAL.");
  RecordFile other(DataFile(), kRecordLength);
  // Made through a separate open of the file, so a lock left behind by the failed program would
  // stand in its way.
  EXPECT_NO_THROW(other.Lock(1));
}

TEST_F(ErrorHandlerTest, DataErrorLineInTheCurrentColoursForTheThemedVariant) {
  Define("\\PRUEBA\\TEMA", [](SystemProgram& p) {
    PaintSomething(p.screen());
    // The colour changes after the painting, so the expected 15 on 4 proves that the line takes
    // the colour in force at the failure and not the 14 on 1 set before.
    p.screen().SetColor(15, 4);
    throw SystemError(kErrBadRecordNumber, 9, "registro 0");
  }, ErrorHandlerOptions::InCurrentColours([](SystemProgram&) {}));
  Session().Type("x");
  ASSERT_TRUE(Session().Start("\\PRUEBA\\TEMA"));
  EXPECT_EQ(Session().Text(23, 1, 50), "Error en los datos  63  Linea  9 . Llame a ZORBAL.");
  EXPECT_EQ(Session().AttrAt(23, 1), Attr(15, 4));
}

TEST_F(ErrorHandlerTest, MissingFileGoesToTheProgramsOwnStep) {
  std::vector<std::string> steps;
  auto options = ErrorHandlerOptions::WithFileNotFoundStep([&steps](SystemProgram&, const SystemError& e) {
    steps.push_back("crear " + std::to_string(e.place()));
  });
  Define("\\PRUEBA\\TRANSFIERE", [&steps](SystemProgram&) {
    steps.push_back("cuerpo");
    throw SystemError(kErrFileNotFound, 22, "no existe");
  }, options);
  ASSERT_TRUE(Session().Start("\\PRUEBA\\TRANSFIERE"));
  // One entry from each shows that the step runs after the body and that the body is not started
  // again. No key is scripted, because this way out asks for none.
  EXPECT_EQ(steps, (std::vector<std::string>{"cuerpo", "crear 22"}));
  EXPECT_EQ(Session().Text(23, 1, 5), "     ");
}

TEST_F(ErrorHandlerTest, MissingFileInTheOwnStepIsADataError) {
  int runs = 0;
  auto options = ErrorHandlerOptions::WithFileNotFoundStep([&runs](SystemProgram&, const SystemError&) {
    ++runs;
    // The step fails with the same error that led to it. It is not called a second time: the
    // failure goes to the data-error line, so runs stays at 1.
    throw SystemError(kErrFileNotFound, 22, "tampoco");
  });
  Define("\\PRUEBA\\TRANSFIERE", [](SystemProgram&) { throw SystemError(kErrFileNotFound, 22, "no existe"); },
         options);
  Session().Type("x");
  ASSERT_TRUE(Session().Start("\\PRUEBA\\TRANSFIERE"));
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(Session().Text(23, 1, 51), "Error en los datos  53  Linea  22 . Llame a ZORBAL.");
}

TEST_F(ErrorHandlerTest, WithoutTheStepAMissingFileIsADataError) {
  Define("\\PRUEBA\\FALTA", [](SystemProgram&) { throw SystemError(kErrFileNotFound, 22, "no existe"); });
  Session().Type("x");
  ASSERT_TRUE(Session().Start("\\PRUEBA\\FALTA"));
  EXPECT_EQ(Session().Text(23, 1, 51), "Error en los datos  53  Linea  22 . Llame a ZORBAL.");
}

// --- The prologue --------------------------------------------------------------------------

TEST_F(ErrorHandlerTest, PrologueKeepsTheVariantTheBodyWasStartedWith) {
  testkit::TestCompany company = testkit::MakeEmptyCompany(inst_.dir());
  LockHolder other(company.files().Resolve(company.data_file_names()[3]), sizeof(CompanyRecord), 1);
  Define("\\PRUEBA\\LDS", [&other](SystemProgram& p) {
    // StartUp also deals with the handler, but here one is already in place from
    // RunWithErrorHandler. The notice after it must still have the 73 blanks of the clearing
    // variant.
    StartUp(p, StartUpOptions::Ordinary(85));
    other.Reading();
    p.channels()[4].Get<CompanyRecord>(1);
  }, ErrorHandlerOptions::ClearingLockNotice());
  ASSERT_TRUE(Session().Start("\\PRUEBA\\LDS"));
  EXPECT_EQ(Session().Text(23, 1, 78), "pd..." + std::string(73, ' '));
}

TEST_F(ErrorHandlerTest, PrologueInstallsTheOrdinaryHandler) {
  testkit::MakeEmptyCompany(inst_.dir());
  bool installed = false;
  registry_.Register("\\PRUEBA\\LLANO", [&installed](Workstation& ws) -> std::unique_ptr<Program> {
    class Plain : public SystemProgram {
     public:
      Plain(Workstation& ws, bool& installed) : SystemProgram(ws), installed_(installed) {}
      void Run() override {
        StartUp(*this, StartUpOptions::Ordinary(81));
        // Looked at inside Run, straight after StartUp, while the program exists. The cast gives
        // null both for no handler and for one of another type.
        installed_ = dynamic_cast<CentralErrorHandler*>(failure_handler()) != nullptr;
      }

     private:
      // A reference to the test's variable, since the program object does not outlast its run.
      bool& installed_;
    };
    return std::make_unique<Plain>(ws, installed);
  });
  ASSERT_TRUE(Session().Start("\\PRUEBA\\LLANO"));
  EXPECT_TRUE(installed);
}

TEST_F(ErrorHandlerTest, AProgramThatRanThePrologueAnswersAFailureWithTheDataErrorLine) {
  // Its body does not run under RunWithErrorHandler: the prologue's handler
  // still answers, not the platform's message.
  testkit::MakeEmptyCompany(inst_.dir());
  bool came_back = false;
  std::string row_at_end;
  registry_.Register("\\PRUEBA\\SINENVOLTURA", [](Workstation& ws) -> std::unique_ptr<Program> {
    class Plain : public SystemProgram {
     public:
      using SystemProgram::SystemProgram;
      void Run() override {
        StartUp(*this, StartUpOptions::Ordinary(81));
        // The slash makes the name a bad one, error 64, and channel 30 becomes the place in the
        // line.
        channels().Open(30, "F:MAL/NOMBRE.ALM", kRecordLength);
      }
    };
    return std::make_unique<Plain>(ws);
  });
  registry_.Register("\\PRUEBA\\PADRE", [&](Workstation& ws) -> std::unique_ptr<Program> {
    return std::make_unique<BodyProgram>(ws, [&](SystemProgram& p) {
      p.ws().StartChild("\\PRUEBA\\SINENVOLTURA");
      came_back = true;
      row_at_end = RowOf(p.screen(), 23);
    }, ErrorHandlerOptions{});
  });
  Session().Type("x");
  ASSERT_TRUE(Session().Start("\\PRUEBA\\PADRE"));
  EXPECT_TRUE(came_back);
  EXPECT_EQ(Session().keys_left(), 0u);
  const std::string line = "Error en los datos  64  Linea  30 . Llame a ZORBAL.";
  EXPECT_EQ(row_at_end.substr(0, line.size()), line);
}

}  // namespace
}  // namespace compras
