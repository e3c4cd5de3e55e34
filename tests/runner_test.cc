// The program runner on a headless workstation: children and their screens,
// hand-overs, program ends, failures nobody handled, workstation directories,
// record locks between a parent and its child, and a workstation in a
// process of its own.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/keys.h"
#include "platform/program.h"
#include "platform/screen.h"
#include "platform/workstation.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

using testkit::HeadlessSession;
using testkit::TempInstallation;
using testkit::WorkstationProcess;

// A program whose body is given by the test; `on_destroy` runs when the
// runner destroys the object.
class TestProgram : public Program {
 public:
  TestProgram(Workstation& ws, std::function<void(Program&)> body, std::function<void()> on_destroy)
      : Program(ws), body_(std::move(body)), on_destroy_(std::move(on_destroy)) {}
  ~TestProgram() override {
    // A program registered without a callback holds an empty std::function. Calling that would
    // throw std::bad_function_call, and a throw out of a destructor ends the whole test process.
    if (on_destroy_) on_destroy_();
  }
  // Nothing is caught here: a HandOver, ProgramEnd or SystemError thrown by the body goes straight
  // to the runner, whose reaction the tests check.
  void Run() override { body_(*this); }

 private:
  std::function<void(Program&)> body_;
  std::function<void()> on_destroy_;
};

// Tests first register programs with Add, then call Session() and Start a path. Results come back
// through locals that the bodies capture by reference, which works because Start runs the programs
// to their end before it returns.
class RunnerTest : public ::testing::Test {
 protected:
  // The registry keeps copies of both functions and makes a fresh TestProgram on each start. A
  // path can therefore be started several times, and on_destroy runs once for each object made.
  void Add(const std::string& path, std::function<void(Program&)> body,
           std::function<void()> on_destroy = nullptr) {
    registry_.Register(path, [body, on_destroy](Workstation& ws) -> std::unique_ptr<Program> {
      return std::make_unique<TestProgram>(ws, body, on_destroy);
    });
  }
  // The session is made at the first call and kept. Settings count only in that first call; later
  // calls return the same session and ignore their argument, so a test with its own settings must
  // pass them the first time.
  HeadlessSession& Session(Settings settings = {}) {
    if (!session_) session_ = std::make_unique<HeadlessSession>(inst_, std::move(settings), &registry_);
    return *session_;
  }

  // Members are destroyed in reverse order: the session goes first, while the registry it points
  // to and the installation directory it works in still exist. Keep session_ last.
  TempInstallation inst_;
  ProgramRegistry registry_;
  std::unique_ptr<HeadlessSession> session_;
};

// Builds the whole screen row of a failure message, padded with blanks so that it can be compared
// with Row(). For example, ErrorLine(53, 0) is "File not found en 0" followed by blanks up to the
// screen width.
std::string ErrorLine(int number, int place) {
  std::string line = std::string(PlatformErrorText(number)) + " en " + std::to_string(place);
  line.resize(Screen::kCols, ' ');
  return line;
}

TEST_F(RunnerTest, ChildScreenStaysAndTheSavedScreenComesBackCellByCell) {
  ScreenBuffer before_child{};
  bool child_picture_stayed = false;
  bool restored_exactly = false;
  int cursor_row = 0, cursor_col = 0;
  std::uint8_t attr = 0;

  Add("\\PRUEBA\\HIJO", [](Program& p) {
    Screen& s = p.screen();
    s.SetColor(14, 1);
    s.Clear();
    s.PrintAt(12, 30, "pantalla del hijo");
    // Writing into the last cell must not scroll the picture. The parent checks this below: the
    // text is still at row 12, and the cursor is expected to stay at 25, 80.
    s.PrintAt(25, 80, "X");
  });
  Add("\\PRUEBA\\PADRE", [&](Program& p) {
    Screen& s = p.screen();
    // Each row gets its own letter, from 'B' in row 1 to 'Z' in row 25, and colours that change
    // from row to row, so a row restored in the wrong place or with the wrong attribute shows up
    // in the comparison.
    for (int row = 1; row <= Screen::kRows; ++row) {
      s.SetColor(row % 16, row % 8);
      s.PrintAt(row, 1, std::string(Screen::kCols, static_cast<char>('A' + row)));
    }
    s.SetColor(16 + 15, 4);  // blinking
    s.PrintAt(7, 11, "\xB0\xB1\xB2");
    // The cursor and colour are set to values the child does not leave behind, so the checks at
    // the end can tell whether Restore touched them.
    s.Locate(9, 9);
    s.SetColor(3, 2);
    ScreenBuffer saved;
    s.Save(saved);
    before_child = saved;

    // The path is given in lower case although the program was registered in capitals: finding it
    // must not depend on case.
    ASSERT_TRUE(p.ws().StartChild("\\prueba\\hijo"));
    // This is read before Restore: the end of a child leaves its picture on the screen, and a
    // caller that wants its own back has to save and restore it.
    child_picture_stayed = s.at(12, 30).ch == 'p' && s.at(1, 1).attr == Attr(14, 1) &&
                           s.at(25, 80).ch == 'X';
    s.Restore(saved);
    ScreenBuffer after;
    s.Save(after);
    restored_exactly = after.bytes == before_child.bytes;
    cursor_row = s.cursor_row();
    cursor_col = s.cursor_col();
    attr = s.attr();
  });

  HeadlessSession& s = Session();
  ASSERT_TRUE(s.Start("\\PRUEBA\\PADRE"));
  EXPECT_TRUE(child_picture_stayed);
  EXPECT_TRUE(restored_exactly);
  // Colour 16 + 15 = 31 has to come back whole; an attribute cut to 15 would lose the blinking.
  EXPECT_EQ(s.AttrAt(7, 11), Attr(31, 4));
  // The bytes B0, B1 and B2 are the three shades of the PC code pages, which Text gives back as
  // UTF-8.
  EXPECT_EQ(s.Text(7, 11, 3), "░▒▓");
  // The restore moves neither the cursor nor the colour (the child's remain).
  EXPECT_EQ(attr, Attr(14, 1));
  EXPECT_EQ(cursor_row, 25);
  EXPECT_EQ(cursor_col, 80);
}

// A hand-over replaces the running program instead of nesting in it. The runner destroys the first
// object, which closes its channels and drops its record lock, and only then makes the next one.
TEST_F(RunnerTest, HandOverClosesTheFilesOfTheProgramBeforeTheNextStarts) {
  bool first_destroyed = false;
  bool first_gone_when_next_started = false;
  bool next_locked = false;
  std::size_t running_in_next = 0;
  bool after_hand_over_ran = false;

  Add("\\PRUEBA\\PRIMERO", [&](Program& p) {
    RecordFile& f = p.channels().Open(5, "DATOS.DAT", 8);
    f.Write(1, std::vector<std::uint8_t>(8, 'a'));
    f.Lock(1);
    throw HandOver{"\\PRUEBA\\SEGUNDO"};
    after_hand_over_ran = true;
  }, [&] { first_destroyed = true; });
  Add("\\PRUEBA\\SEGUNDO", [&](Program& p) {
    first_gone_when_next_started = first_destroyed;
    // A count of 1 shows that the next program took the place of the first; a child would have
    // counted 2.
    running_in_next = p.ws().running().size();
    // Channel numbers belong to the program, so number 5 is free again although the first program
    // never closed it.
    EXPECT_FALSE(p.channels().IsOpen(5));
    RecordFile& f = p.channels().Open(5, "DATOS.DAT", 8);
    f.Lock(1);  // error 70 if the first program's file were still open
    next_locked = true;
  });

  ASSERT_TRUE(Session().Start("\\PRUEBA\\PRIMERO"));
  EXPECT_FALSE(after_hand_over_ran);
  EXPECT_TRUE(first_gone_when_next_started);
  EXPECT_TRUE(next_locked);
  EXPECT_EQ(running_in_next, 1u);
  EXPECT_TRUE(Session().ws().running().empty());
}

// The HandOver thrown in the child passes through the parent's StartChild, which does not return,
// so "menu siguio" is missing from the events. Programs are destroyed innermost first, and the new
// one then runs alone.
TEST_F(RunnerTest, HandOverFromAChildUnwindsEveryProgram) {
  std::vector<std::string> events;
  Add("\\PRUEBA\\MENU", [&](Program& p) {
    p.ws().StartChild("\\PRUEBA\\SALIDA");
    events.push_back("menu siguio");
  }, [&] { events.push_back("menu cerrado"); });
  Add("\\PRUEBA\\SALIDA", [&](Program&) { throw HandOver{"VORNA2"}; },
      [&] { events.push_back("salida cerrada"); });
  Add("VORNA2", [&](Program& p) {
    events.push_back("vorna2 con " + std::to_string(p.ws().running().size()));
  });

  ASSERT_TRUE(Session().Start("\\PRUEBA\\MENU"));
  EXPECT_EQ(events, (std::vector<std::string>{"salida cerrada", "menu cerrado", "vorna2 con 1"}));
}

// Neither way of starting throws or shows a message for an unknown path. Start and StartChild
// return false, and the caller decides what happens next.
TEST_F(RunnerTest, AMissingProgramIsReportedToTheCaller) {
  bool started = true;
  bool went_on = false;
  Add("\\PRUEBA\\MENU", [&](Program& p) {
    started = p.ws().StartChild("\\ZORCOM2\\NOHAY");
    went_on = true;
  });

  HeadlessSession& s = Session();
  EXPECT_FALSE(s.Start("\\ZORCOM2\\NOHAY"));
  ASSERT_TRUE(s.Start("\\PRUEBA\\MENU"));
  EXPECT_FALSE(started);
  EXPECT_TRUE(went_on);
}

// By the time the next program is looked up, the first has given up its place and no caller is
// left to receive a false. The message therefore goes to the screen with place 0 and waits for a
// key. Start still returns true, since the first program was found.
TEST_F(RunnerTest, HandOverToAMissingProgramShowsThePlatformMessageAndEnds) {
  Add("\\PRUEBA\\PRIMERO", [](Program&) { throw HandOver{"\\ZORCOM2\\NOHAY"}; });

  HeadlessSession& s = Session();
  s.Press('x');
  ASSERT_TRUE(s.Start("\\PRUEBA\\PRIMERO"));
  // Together these two checks say that the message took exactly one key: a second wait would have
  // ended the script, and no wait would have left the 'x'.
  EXPECT_FALSE(s.script_ended());
  EXPECT_EQ(s.keys_left(), 0u);
  EXPECT_EQ(s.Row(1), ErrorLine(kErrFileNotFound, 0));
}

// Throws ProgramEnd from the bottom of a recursion, so the end has to unwind through ordinary
// calls. Deep(5) makes six nested calls, and the last, with depth 0, throws.
void Deep(int depth) {
  if (depth == 0) throw ProgramEnd{};
  Deep(depth - 1);
}

// StartChild returns true for a child that ended itself early: the result tells whether the
// program was found, not how it ended. The parent's own Deep(3) then ends the parent in the same
// way, so neither "despues" event appears.
TEST_F(RunnerTest, ProgramEndFromDeepInsideEndsOnlyThatChild) {
  std::vector<std::string> events;
  Add("\\PRUEBA\\HIJO", [&](Program&) {
    events.push_back("hijo");
    Deep(5);
    events.push_back("hijo despues");
  }, [&] { events.push_back("hijo cerrado"); });
  Add("\\PRUEBA\\PADRE", [&](Program& p) {
    EXPECT_TRUE(p.ws().StartChild("\\PRUEBA\\HIJO"));
    events.push_back("padre siguio con " + std::to_string(p.ws().running().size()));
    Deep(3);
    events.push_back("padre despues");
  });

  HeadlessSession& s = Session();
  ASSERT_TRUE(s.Start("\\PRUEBA\\PADRE"));
  EXPECT_FALSE(s.script_ended());
  EXPECT_EQ(events, (std::vector<std::string>{"hijo", "hijo cerrado", "padre siguio con 1"}));
}

TEST_F(RunnerTest, AFailureTheChildDoesNotHandleEndsItAfterAKeyAndTheParentGoesOn) {
  Key parent_key = 0;
  bool parent_locked = false;
  Add("\\PRUEBA\\HIJO", [](Program& p) {
    RecordFile& f = p.channels().Open(2, "DATOS.DAT", 4);
    f.Lock(2);
    p.screen().Locate(10, 5);
    // "abc" fills columns 5 to 7 and leaves the cursor in mid-row. The message must not overwrite
    // it, so it starts on the next row, 11.
    p.screen().Print("abc");
    throw SystemError(kErrDiskFull, 2, "disk full");
  });
  Add("\\PRUEBA\\PADRE", [&](Program& p) {
    // True again, even though the child failed: its failure was shown and closed inside StartChild
    // and does not reach the parent as an exception.
    EXPECT_TRUE(p.ws().StartChild("\\PRUEBA\\HIJO"));
    parent_key = p.ws().ReadKey();
    RecordFile& f = p.channels().Open(2, "DATOS.DAT", 4);
    f.Lock(2);  // the child's file was closed
    parent_locked = true;
  });

  HeadlessSession& s = Session();
  s.Type("xy");
  ASSERT_TRUE(s.Start("\\PRUEBA\\PADRE"));
  EXPECT_EQ(parent_key, 'y');  // the message took exactly one key
  EXPECT_TRUE(parent_locked);
  EXPECT_EQ(s.Text(10, 5, 3), "abc");
  EXPECT_EQ(s.Row(11), ErrorLine(kErrDiskFull, 2));
}

// Here the maker throws before a Program object exists. The caller still gets true, the message
// appears at the cursor, and the list of running programs is back to the parent alone.
TEST_F(RunnerTest, AFailureWhileAProgramIsMadeIsShownLikeAnyOther) {
  bool went_on = false;
  registry_.Register("\\PRUEBA\\ROTO", [](Workstation&) -> std::unique_ptr<Program> {
    throw SystemError(kErrDeviceIo, 7, "broken");
  });
  Add("\\PRUEBA\\PADRE", [&](Program& p) {
    p.screen().Locate(5, 1);
    EXPECT_TRUE(p.ws().StartChild("\\PRUEBA\\ROTO"));
    went_on = p.ws().running().size() == 1;
  });

  HeadlessSession& s = Session();
  s.Press(kEnter);
  ASSERT_TRUE(s.Start("\\PRUEBA\\PADRE"));
  EXPECT_TRUE(went_on);
  EXPECT_EQ(s.Row(5), ErrorLine(kErrDeviceIo, 7));
}

TEST_F(RunnerTest, AFailureAtTopLevelEndsTheSessionAfterAKey) {
  Add("\\PRUEBA\\UNO", [](Program& p) {
    p.screen().Locate(1, 1);
    throw SystemError(kErrBadFileName, 13, "bad name");
  });

  HeadlessSession& s = Session();
  s.Press(kEnter);
  ASSERT_TRUE(s.Start("\\PRUEBA\\UNO"));
  EXPECT_FALSE(s.script_ended());
  EXPECT_EQ(s.Row(1), ErrorLine(kErrBadFileName, 13));  // already at column 1: no new line
  // With no key left the wait for the key ends the scripted session.
  EXPECT_TRUE(s.Start("\\PRUEBA\\UNO"));
  EXPECT_TRUE(s.script_ended());
  // Even when the script ends during the wait for the key, the failed program must be off the
  // list.
  EXPECT_TRUE(s.ws().running().empty());
}

// `compras` ends with a failing exit status when the session ends on an
// error: what counts is how the last program that ended went, not what a
// child it outlived did.
TEST_F(RunnerTest, TheSessionEndsOnAnErrorWhenItsLastProgramDid) {
  Add("\\PRUEBA\\BIEN", [](Program&) {});
  Add("\\PRUEBA\\ESC", [](Program&) { throw ProgramEnd{}; });
  // A ProgramEnd can itself report an error. Left at its default, as in ESC above, it counts as a
  // good end.
  Add("\\PRUEBA\\DATOS", [](Program&) { throw ProgramEnd{.on_error = true}; });
  Add("\\PRUEBA\\FALLA", [](Program&) { throw SystemError(kErrBadFileName, 1, "bad name"); });
  Add("\\PRUEBA\\PASA", [](Program&) { throw HandOver{"\\PRUEBA\\BIEN"}; });
  Add("\\PRUEBA\\PASA_A_NADA", [](Program&) { throw HandOver{"\\ZORCOM2\\NOHAY"}; });
  Add("\\PRUEBA\\HIJO_FALLA", [](Program& p) { p.ws().StartChild("\\PRUEBA\\FALLA"); });
  Add("\\PRUEBA\\FALLA_TRAS_HIJO", [](Program& p) {
    p.ws().StartChild("\\PRUEBA\\BIEN");
    throw SystemError(kErrDiskFull, 2, "disk full");
  });
  // Two steps before a good end: the hand-over goes to HIJO_FALLA, whose child fails, but
  // HIJO_FALLA itself then returns normally, so the expected result is false.
  Add("\\PRUEBA\\FALLA_LUEGO_BIEN", [](Program&) { throw HandOver{"\\PRUEBA\\HIJO_FALLA"}; });
  registry_.Register("\\PRUEBA\\ROTO", [](Workstation&) -> std::unique_ptr<Program> {
    throw SystemError(kErrDeviceIo, 7, "broken");
  });
  const struct {
    const char* path;
    bool on_error;
  } cases[] = {
      {"\\PRUEBA\\BIEN", false},           {"\\PRUEBA\\ESC", false},
      {"\\PRUEBA\\DATOS", true},           {"\\PRUEBA\\FALLA", true},
      {"\\PRUEBA\\PASA", false},           {"\\PRUEBA\\PASA_A_NADA", true},
      {"\\PRUEBA\\HIJO_FALLA", false},     {"\\PRUEBA\\FALLA_TRAS_HIJO", true},
      {"\\PRUEBA\\FALLA_LUEGO_BIEN", false}, {"\\PRUEBA\\ROTO", true},
  };
  HeadlessSession& s = Session();
  // All cases share one session, so the flag must be set anew by each start: FALLA leaves it true,
  // and PASA right after it must turn it back to false. Cases that show no message leave their key
  // unused, which is why the keys are not counted here.
  for (const auto& c : cases) {
    s.Press(kEnter);  // the key a message waits for
    ASSERT_TRUE(s.Start(c.path)) << c.path;
    EXPECT_EQ(s.ws().ended_on_error(), c.on_error) << c.path;
  }
}

TEST(PlatformErrorTextTest, SpeaksAsTheOriginalPlatform) {
  struct Case {
    int number;
    const char* text;
  };
  // The last entry, 99, stands for a number that has no text of its own and gets the general one.
  for (const Case& c : std::vector<Case>{{5, "Illegal function call"},
                                         {6, "Overflow"},
                                         {24, "Device timeout"},
                                         {25, "Device fault"},
                                         {27, "Out of paper"},
                                         {52, "Bad file number"},
                                         {53, "File not found"},
                                         {55, "File already open"},
                                         {57, "Device I/O error"},
                                         {61, "Disk full"},
                                         {64, "Bad file name"},
                                         {70, "Permission denied"},
                                         {76, "Path not found"},
                                         {99, "Unprintable error"}}) {
    EXPECT_EQ(PlatformErrorText(c.number), c.text) << c.number;
  }
}

TEST_F(RunnerTest, RunningListsTheProgramsOutermostFirst) {
  std::vector<Program*> seen_in_child;
  Program* parent = nullptr;
  Program* child = nullptr;
  Add("\\PRUEBA\\HIJO", [&](Program& p) {
    child = &p;
    // The list is copied because it shrinks as soon as the child ends.
    seen_in_child = p.ws().running();
  });
  Add("\\PRUEBA\\PADRE", [&](Program& p) {
    parent = &p;
    p.ws().StartChild("\\PRUEBA\\HIJO");
    EXPECT_EQ(p.ws().running(), std::vector<Program*>{&p});
  });
  ASSERT_TRUE(Session().Start("\\PRUEBA\\PADRE"));
  // Both programs are already destroyed here. The pointers serve only as identities to compare and
  // must not be followed.
  EXPECT_EQ(seen_in_child, (std::vector<Program*>{parent, child}));
}

// Parent and child run in one process, yet a lock taken through one open file must hold against
// the other. Classic POSIX record locks belong to the process and would let the child read, so
// locks have to be tied to the open file.
TEST_F(RunnerTest, ParentAndChildShareRecordLocksAsTwoOpenFiles) {
  int child_error = 0;
  bool child_read_other = false;
  bool after_unlock = false;
  Add("\\PRUEBA\\HIJO", [&](Program& p) {
    RecordFile& f = p.channels().Open(1, "COMPARTE.DAT", 16);
    std::vector<std::uint8_t> rec(16);
    // Locks cover single records: record 2 can be read while the parent holds record 3.
    f.Read(2, rec);
    child_read_other = true;
    try {
      f.Read(3, rec);
    } catch (const SystemError& e) {
      // The child handles the refusal itself. Left uncaught, it would bring up the failure
      // message, and this script has no key to answer it.
      child_error = e.number();
    }
  });
  Add("\\PRUEBA\\HIJO2", [&](Program& p) {
    std::vector<std::uint8_t> rec(16);
    p.channels().Open(1, "COMPARTE.DAT", 16).Read(3, rec);
    after_unlock = true;
  });
  Add("\\PRUEBA\\PADRE", [&](Program& p) {
    RecordFile& f = p.channels().Open(1, "COMPARTE.DAT", 16);
    // Writing record 3 also gives the file its records 1 and 2, so the child's read of record 2
    // finds something.
    f.Write(3, std::vector<std::uint8_t>(16, 'c'));
    f.Lock(3);
    p.ws().StartChild("\\PRUEBA\\HIJO");
    f.Unlock(3);
    p.ws().StartChild("\\PRUEBA\\HIJO2");
  });

  ASSERT_TRUE(Session().Start("\\PRUEBA\\PADRE"));
  EXPECT_TRUE(child_read_other);
  EXPECT_EQ(child_error, kErrPermissionDenied);
  EXPECT_TRUE(after_unlock);
}

// A handler that counts the failures it is asked about and gives up.
class CountingHandler : public FailureHandler {
 public:
  // Returning false means no retry: the printer passes the error on to the program that was
  // printing. Each handler is therefore asked exactly once per failed job.
  bool Retry(const SystemError&) override {
    ++asked;
    return false;
  }
  int asked = 0;
};

// The workstation has one printer, but the handler belongs to the program. While the child runs
// its handler is asked; once it has ended, the parent's is asked again without being set anew.
TEST_F(RunnerTest, ThePrinterAsksTheHandlerOfTheProgramOnTop) {
  CountingHandler parent_handler, child_handler;
  int child_failure = 0, parent_failure = 0;
  // Returns the number of the error, or 0 when the job went through. Both calls lie inside the
  // try, so it does not matter whether the failure shows at Send or at Close.
  auto print = [](Program& p) {
    try {
      p.ws().printer().Send("linea\r\n");
      p.ws().printer().Close();
    } catch (const SystemError& e) {
      return e.number();
    }
    return 0;
  };
  Add("\\PRUEBA\\HIJO", [&](Program& p) {
    p.set_failure_handler(&child_handler);
    child_failure = print(p);
  });
  Add("\\PRUEBA\\PADRE", [&](Program& p) {
    p.set_failure_handler(&parent_handler);
    p.ws().StartChild("\\PRUEBA\\HIJO");
    parent_failure = print(p);
  });

  Settings settings;
  // The bar sends the print job to a command, and the standard command false exits with a failure,
  // so printing fails without any real device.
  settings.Set("COMPRAS_IMPRESORA", "|false");
  ASSERT_TRUE(Session(settings).Start("\\PRUEBA\\PADRE"));
  EXPECT_EQ(child_failure, kErrPrinterFault);
  EXPECT_EQ(parent_failure, kErrPrinterFault);
  EXPECT_EQ(child_handler.asked, 1);
  EXPECT_EQ(parent_handler.asked, 1);
}

// An open job belongs to the program that began it. The child's end does not deliver it, so the
// lines of both programs come out as one job, delivered when the parent ends without a Close, here
// through ProgramEnd.
TEST_F(RunnerTest, APrintJobLeftOpenIsDeliveredWhenItsProgramEnds) {
  Add("\\PRUEBA\\HIJO", [](Program& p) { p.ws().printer().Send("del hijo\r\n"); });
  Add("\\PRUEBA\\PADRE", [](Program& p) {
    p.ws().printer().Send("del padre\r\n");
    p.ws().StartChild("\\PRUEBA\\HIJO");  // prints into the parent's job
    p.ws().printer().Send("fin\r\n");
    throw ProgramEnd{};
  });

  HeadlessSession& s = Session();
  ASSERT_TRUE(s.Start("\\PRUEBA\\PADRE"));
  EXPECT_EQ(s.PrintJobs(), std::vector<std::string>{"del padre\r\ndel hijo\r\nfin\r\n"});
}

// A workstation takes the lowest free number. With 1 given back and 2 still held, the third
// session gets 1 and the fourth gets 3.
TEST(WorkstationDirectoryTest, EachWorkstationHoldsItsOwnAndAFreedOneIsTakenAgain) {
  TempInstallation inst;
  auto first = std::make_unique<HeadlessSession>(inst);
  HeadlessSession second(inst);
  EXPECT_EQ(first->ws().workstation_dir().filename(), "ESTACION1");
  EXPECT_EQ(second.ws().workstation_dir().filename(), "ESTACION2");
  // Drive C: leads to the workstation's own directory, so two workstations using the same C: path
  // do not meet in one file.
  EXPECT_EQ(second.ws().files().DriveDirectory('C'), second.ws().workstation_dir());
  first.reset();
  HeadlessSession third(inst);
  EXPECT_EQ(third.ws().workstation_dir().filename(), "ESTACION1");
  HeadlessSession fourth(inst);
  EXPECT_EQ(fourth.ws().workstation_dir().filename(), "ESTACION3");
}

// A directory chosen by name has no substitute: when it is already held, the start fails with
// error 70 instead of moving on to another one.
TEST(WorkstationDirectoryTest, TheChosenDirectoryIsCreatedAndNeverShared) {
  TempInstallation inst;
  Settings settings;
  settings.Set("COMPRAS_ESTACION", "CAJA");
  HeadlessSession one(inst, settings);
  EXPECT_EQ(one.ws().workstation_dir(), inst.dir() / "CAJA");
  EXPECT_TRUE(std::filesystem::is_directory(inst.dir() / "CAJA"));
  try {
    HeadlessSession two(inst, settings);
    ADD_FAILURE() << "two workstations share CAJA";
  } catch (const SystemError& e) {
    EXPECT_EQ(e.number(), kErrPermissionDenied);
  }
}

TEST(WorkstationDirectoryTest, AMissingDriveDirectoryStopsTheStart) {
  TempInstallation inst;
  Settings settings;
  // Unlike the workstation's directory, which is created when missing, a drive directory has to
  // exist beforehand.
  settings.Set("COMPRAS_UNIDAD_F", "NOHAY");
  try {
    HeadlessSession s(inst, settings);
    ADD_FAILURE() << "started without drive F:";
  } catch (const SystemError& e) {
    EXPECT_EQ(e.number(), kErrPathNotFound);
  }
  // Nothing was held: the next workstation takes ESTACION1.
  HeadlessSession s(inst);
  EXPECT_EQ(s.ws().workstation_dir().filename(), "ESTACION1");
}

TEST_F(RunnerTest, AWorkstationProcessRunsAProgramOnTheSameInstallation) {
  // This body runs in another process, where changes to the test's variables would be lost, so its
  // result travels through a data file and the exit status.
  Add("\\PRUEBA\\GRABA", [](Program& p) {
    // In the other process a failed check is its exit status.
    if (p.ws().ReadKey() != 164) throw std::runtime_error("not the key of ñ");
    std::string station = p.ws().workstation_dir().filename().string();
    // "ESTACION2" has nine characters and fills the record exactly; a shorter directory name would
    // be padded with blanks.
    station.resize(9, ' ');
    p.channels().Open(1, "GRABADO.DAT", 9).Write(2, std::vector<std::uint8_t>(station.begin(), station.end()));
  });

  HeadlessSession& here = Session();  // holds ESTACION1 meanwhile
  // KeysOf turns the UTF-8 letter into the key code the body expects: ñ is 164 in the PC code
  // pages.
  WorkstationProcess process(inst_.dir(), "\\PRUEBA\\GRABA", testkit::KeysOf("ñ"), {}, &registry_);
  process.Start();
  EXPECT_EQ(process.Wait(), 0);
  std::string written = "ESTACION2";
  EXPECT_EQ(here.Record("GRABADO.DAT", 9, 2), std::vector<std::uint8_t>(written.begin(), written.end()));
  // Only record 2 was written; record 1 before it reads as nine zero bytes.
  EXPECT_EQ(here.Record("GRABADO.DAT", 9, 1), std::vector<std::uint8_t>(9, 0));

  WorkstationProcess wrong_key(inst_.dir(), "\\PRUEBA\\GRABA", testkit::KeysOf("n"), {}, &registry_);
  wrong_key.Start();
  // With 'n' instead of 'ñ' the body throws a runtime_error, which ends the process with status 1.
  // An unknown program, below, gives 3, so the two can be told apart.
  EXPECT_EQ(wrong_key.Wait(), 1);

  WorkstationProcess missing(inst_.dir(), "\\PRUEBA\\NOHAY", {}, {}, &registry_);
  missing.Start();
  EXPECT_EQ(missing.Wait(), 3);
}

}  // namespace
}  // namespace compras
