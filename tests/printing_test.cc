// Printing from a program: the bytes of a small job compared whole, the
// pause and cancel keys between its lines, and a printer fault answered by
// the central error handler and retried.
#include "common/print_helpers.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/error_handler.h"
#include "common/masks.h"
#include "common/messages.h"
#include "common/print_lines.h"
#include "common/system_program.h"
#include "platform/keys.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

using testkit::HeadlessSession;
using testkit::TempInstallation;
using ::testing::ElementsAre;
using namespace std::string_literals;

// Lets a test hand in the program's work as a function. The body receives the running program
// itself, so it can reach the workstation, screen and failure handler from inside a started
// session.
class PrintingProgram : public SystemProgram {
 public:
  PrintingProgram(Workstation& ws, std::function<void(SystemProgram&)> body)
      : SystemProgram(ws), body_(std::move(body)) {}
  void Run() override { body_(*this); }

 private:
  std::function<void(SystemProgram&)> body_;
};

class PrintingTest : public ::testing::Test {
 protected:
  // Builds a fresh registry and session for each call, queues the keys before the start and
  // returns once the body has ended. A body that asks for more keys than it was given fails at the
  // script_ended check. A failed ASSERT here leaves only Run, not the test that called it.
  void Run(std::vector<Key> keys, std::function<void(SystemProgram&)> body, Settings settings = {}) {
    registry_ = std::make_unique<ProgramRegistry>();
    // The factory keeps its own copy of the body; what the body captured by reference still lives
    // in the test, which outlasts the call.
    registry_->Register("IMPRIME", [body](Workstation& ws) -> std::unique_ptr<Program> {
      return std::make_unique<PrintingProgram>(ws, body);
    });
    session_ = std::make_unique<HeadlessSession>(inst_, std::move(settings), registry_.get());
    for (Key k : keys) session_->Press(k);
    ASSERT_TRUE(session_->Start("IMPRIME"));
    EXPECT_FALSE(session_->script_ended());
  }

  TempInstallation inst_;
  // Declared before session_, which holds a bare pointer to it, so that the session is destroyed
  // first.
  std::unique_ptr<ProgramRegistry> registry_;
  std::unique_ptr<HeadlessSession> session_;
};

// A heading in emphasized print, a line with a mode code inside it and
// columns after it, a new page.
void PrintSmallJob(SystemProgram& p) {
  Printer& printer = p.ws().printer();
  // At counts a mode code as one place: the next column after it is 2, so At(10) adds 8 blanks,
  // not 9.
  SendLine(printer, PrintLine().Mode(kPrintModeEmphasized).At(10, "LISTA DE INSUMOS").Mode(kPrintModeNormal));
  // CLAVE fills columns 1 to 5 and the mode counts as 6, so 5 blanks lead to column 12. NOMBRE
  // ends at 17, and 12 blanks lead to column 30.
  SendLine(printer, PrintLine("CLAVE").Mode(kPrintModeCondensed).At(12, "NOMBRE").At(30, FormatMask("###,###.##", 1234.5)));
  // This mode counts as two places, so At(5) adds only 2 blanks.
  SendLine(printer, PrintLine().Mode(kPrintModeDoubleWidthEmphasized).At(5, "T").At(8, "|"));
  SendFormFeed(printer);
  SendLine(printer, PrintLine().At(3, "HOJA 2"));
  printer.Close();
}

TEST_F(PrintingTest, JobBytesAndPrintedLines) {
  Run({}, PrintSmallJob);
  std::vector<std::string> jobs = session_->PrintJobs();
  ASSERT_EQ(jobs.size(), 1u);
  // The s suffix matters for the normal mode, whose code ends in a zero byte: a plain literal
  // would stop before that byte and the expected job would lack it.
  EXPECT_EQ(jobs[0],
            "\x1b!\x08"s + "        LISTA DE INSUMOS" + "\x1b!\x00"s + "\r\n" +  //
                "CLAVE" + "\x1b!\x04"s + "     NOMBRE" + std::string(12, ' ') + "  1,234.50\r\n" +  //
                "\x1b!(" + "  T  |\r\n" +                                                            //
                "\f" + "  HOJA 2\r\n");
  // On paper a line that sent a mode code stands further left than its
  // column numbers: one place, two after mode 40.
  std::vector<PrintedPage> pages = PrintedPages(jobs[0]);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_THAT(pages[0].lines, ElementsAre("        LISTA DE INSUMOS",
                                          "CLAVE     NOMBRE" + std::string(12, ' ') + "  1,234.50", "  T  |"));
  EXPECT_THAT(pages[1].lines, ElementsAre("  HOJA 2"));
}

// Five lines with the pause check before each; the lines printed are kept.
void PrintFiveLines(SystemProgram& p, std::vector<PrintState>& states) {
  ShowBusyPrinting(p.ws());
  for (int i = 1; i <= 5; ++i) {
    // The check comes before the line, so a cancel at the third check leaves two lines printed.
    // The state is kept before the break, which makes kCancel the last one in the list.
    PrintState state = CheckPrintPause(p.ws());
    states.push_back(state);
    if (state == PrintState::kCancel) break;
    SendLine(p.ws().printer(), PrintLine().At(3, "LINEA " + std::to_string(i)));
  }
  // Reached after a cancel too, so the lines already sent still make a finished job.
  p.ws().printer().Close();
}

TEST_F(PrintingTest, PauseAndResumeAndCancelBetweenLines) {
  // A check takes one waiting key and drops it, unless it is a capital P, which makes it read a
  // second key. With x, P, Enter the first check drops x, and the second takes both P and Enter
  // and gives kResume. Resuming puts the busy message back in row 23, while cancelling blanks the
  // row.
  struct Case {
    const char* name;
    std::vector<Key> keys;
    std::vector<std::string> lines;
    std::vector<PrintState> states;
    std::string row23;
  } cases[] = {
      {"NoKeyNeverPauses",
       {},
       {"  LINEA 1", "  LINEA 2", "  LINEA 3", "  LINEA 4", "  LINEA 5"},
       std::vector<PrintState>(5, PrintState::kNoPause),
       " Está imprimiendo, Favor de esperar...  P=parar " + std::string(32, ' ')},
      {"LowerCasePDoesNotPause",
       {'p', 'p'},
       {"  LINEA 1", "  LINEA 2", "  LINEA 3", "  LINEA 4", "  LINEA 5"},
       std::vector<PrintState>(5, PrintState::kNoPause),
       " Está imprimiendo, Favor de esperar...  P=parar " + std::string(32, ' ')},
      {"PauseThenEnterResumes",
       {'x', 'P', kEnter},
       {"  LINEA 1", "  LINEA 2", "  LINEA 3", "  LINEA 4", "  LINEA 5"},
       {PrintState::kNoPause, PrintState::kResume, PrintState::kNoPause, PrintState::kNoPause,
        PrintState::kNoPause},
       " Está imprimiendo, Favor de esperar...  P=parar " + std::string(32, ' ')},
      {"PauseThenCancelStops",
       {'x', 'x', 'P', 'c'},
       {"  LINEA 1", "  LINEA 2"},
       {PrintState::kNoPause, PrintState::kNoPause, PrintState::kCancel},
       std::string(80, ' ')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<PrintState> states;
    Run(c.keys, [&](SystemProgram& p) { PrintFiveLines(p, states); });
    EXPECT_EQ(states, c.states);
    std::vector<std::string> jobs = session_->PrintJobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(PrintedLines(jobs[0]), c.lines);
    EXPECT_EQ(session_->Row(23), c.row23);
    // The keys that do nothing must also have been read, not left over for whatever asks next.
    EXPECT_EQ(session_->keys_left(), 0u);
  }
}

// Switches the printer on (makes its directory) once the central error
// handler has shown its message and had its key.
class PrinterSwitchedOn : public FailureHandler {
 public:
  PrinterSwitchedOn(FailureHandler& handler, std::filesystem::path dir) : handler_(handler), dir_(std::move(dir)) {}
  // The directory is still missing after the first fault, so the retry fails too. It is made after
  // the second, and the third attempt goes through. The answer returned is the wrapped handler's
  // own.
  bool Retry(const SystemError& error) override {
    ++faults_;
    bool retry = handler_.Retry(error);
    if (faults_ == 2) std::filesystem::create_directories(dir_);
    return retry;
  }
  int faults() const { return faults_; }

 private:
  FailureHandler& handler_;
  std::filesystem::path dir_;
  int faults_ = 0;
};

TEST_F(PrintingTest, PrinterFaultIsAnsweredByTheErrorHandlerAndTheLineRetried) {
  Settings settings;
  settings.Set("COMPRAS_IMPRESORA", "APAGADA/LISTADO.PRN");  // a printer that is not there yet
  int faults = 0;
  std::string row23_after;
  Run({'x', kEnter}, [&](SystemProgram& p) {
    CentralErrorHandler central(p, ErrorHandlerOptions{});
    PrinterSwitchedOn handler(central, inst_.dir() / "APAGADA");
    p.set_failure_handler(&handler);
    // Stands outside row 23, to show that the fault message leaves the rest of the screen as it
    // was.
    p.screen().PrintAt(5, 5, "pantalla");
    PrintSmallJob(p);
    faults = handler.faults();
    // The body can use session_ because Run sets it before the start.
    row23_after = session_->Row(23);
    // Both handlers are locals of this body, so the program must let go of them before they are
    // destroyed.
    p.set_failure_handler(nullptr);
  }, settings);
  EXPECT_EQ(faults, 2);  // two keys: the message was shown twice
  EXPECT_EQ(session_->keys_left(), 0u);
  EXPECT_EQ(session_->screen().beep_count(), 2);
  EXPECT_EQ(row23_after, std::string(80, ' '));
  EXPECT_EQ(session_->Text(5, 5, 8), "pantalla");
  // Each line appears once in spite of the two failed attempts.
  std::string job = inst_.ReadFile("APAGADA/LISTADO.PRN");
  EXPECT_THAT(PrintedLines(job), ElementsAre("        LISTA DE INSUMOS",
                                             "CLAVE     NOMBRE" + std::string(12, ' ') + "  1,234.50", "  T  |",
                                             "  HOJA 2"));
}

}  // namespace
}  // namespace compras
