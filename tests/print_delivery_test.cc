// A printed purchase reaches the printer while the capture still waits at
// "Desea reimprimir ? (S/N)": the job's file (or the printer command's
// output) already holds the whole document, and the reprint follows in the
// same job after the answer. Beside the job, its readable form.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "capture/posting.h"
#include "testkit/posting_test_support.h"
#include "common/messages.h"
#include "platform/cp437.h"
#include "platform/headless_console.h"
#include "platform/readable_printout.h"
#include "platform/workstation.h"

namespace compras {
namespace {

using namespace posting_test;
namespace fs = std::filesystem;

void WriteScript(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
  fs::permissions(path, fs::perms::owner_all);
}

std::string ReadHostFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The keyboard of these tests answers what the screen asks: to the reprint
// question `answer`, after a look at what the printer has delivered; to the
// printer's "Verifique el impresor..." a key, after the printer has been
// switched on. Anything else ends the session.
class AnswersTheScreen : public HeadlessConsole {
 public:
  AnswersTheScreen(Key answer, std::function<void()> look, std::function<void()> switch_on)
      : answer_(answer), look_(std::move(look)), switch_on_(std::move(switch_on)) {}
  Key ReadKey(const Screen& screen) override {
    const std::string row = Cp437ToUtf8(screen.RowText(23));
    if (row.find("Verifique el impresor...") != std::string::npos) {
      ++printer_faults;
      if (switch_on_) switch_on_();
      return kEnter;
    }
    if (row.find("Desea reimprimir ? (S/N)") != std::string::npos) {
      ++questions;
      look_();
      return answer_;
    }
    return HeadlessConsole::ReadKey(screen);
  }
  int printer_faults = 0;
  int questions = 0;

 private:
  Key answer_;
  std::function<void()> look_;
  std::function<void()> switch_on_;
};

class PrintDeliveryTest : public ::testing::Test {
 protected:
  PrintDeliveryTest()
      : company_(testkit::MakeEmptyCompany(inst_.dir(), PostingOptions())), registry_(RegistryWithProbe(&body_)) {
    FillPostingCompany(company_);
    inst_.WriteFile("MONEDA.ALM", "PESOS  ");
    body_ = [this](SystemProgram& p) {
      PrintPurchaseDocument(p, kCaptureK00, document_, CaptureMode::kPrintThenRegister);
      PackDocumentLines(document_);
      PostPurchase(p, kCaptureK00, document_, CaptureMode::kPrintThenRegister, posted_);
    };
  }

  // Prints and registers the two-line purchase on a workstation printing to
  // `destination`, answering `answer` to the reprint question; `look` runs
  // while the question waits, `switch_on` at a printer fault.
  Workstation& Capture(const std::string& destination, char answer, std::function<void(Workstation&)> look,
                       std::function<void()> switch_on = {}) {
    Settings settings;
    if (!destination.empty()) settings.Set("COMPRAS_IMPRESORA", destination);
    // A new document, numbered after the last one registered.
    document_ = TwoLinePurchase();
    document_.last_document_number = company_.LastDocumentNumber();
    auto console = std::make_unique<AnswersTheScreen>(answer, [this, look] { look(*ws_); }, std::move(switch_on));
    keyboard_ = console.get();
    ws_ = std::make_unique<Workstation>(inst_.dir(), std::move(settings), std::move(console), registry_);
    EXPECT_TRUE(ws_->Run(kProbePath));
    return *ws_;
  }

  TempInstallation inst_;
  TestCompany company_;
  std::function<void(SystemProgram&)> body_;
  ProgramRegistry registry_;
  CaptureDocument document_ = TwoLinePurchase();
  bool posted_ = false;
  std::unique_ptr<Workstation> ws_;
  AnswersTheScreen* keyboard_ = nullptr;  // owned by the workstation
};

std::string Times(std::string_view text, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += text;
  return out;
}
std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// The readable form of the two-line purchase as printed as document
// `number` (1 to 9): 66 lines, the mode codes gone, in UTF-8.
std::string DocumentText(int number) {
  std::vector<std::string> lines = {
      " ",
      "",
      Times("═", 79),
      " ",
      "",
      Blanks(30) + "COMPRAS  ",
      Blanks(30) + "EMPRESA DE PRUEBA",
      "",
      "  PROVEEDOR:   1 FERRETERA DEL BAJIO               FACTURA:    123",
      " ",
      "  FECHA    : 15-Mar-24                             ALMACEN:    2",
      " ",
      "╒═══════╤══════════════════════════════╤════╤═════════╤══════════╤════════════╕",
      "│INSUMO │    D E S C R I P C I O N     │UNID│ CANTIDAD│ UNITARIO │  EXTENSION │",
      "└───────┴──────────────────────────────┴────┴─────────┴──────────┴────────────┘",
      "",
      " 1010002 TORNILLO                       PZA     10.00      2.5000        25.00 ",
      " 1010003 TUERCA                         KG       4.00      1.2500         5.00 ",
  };
  lines.insert(lines.end(), 24, "");
  lines.insert(lines.end(), {
                                "  ( TREINTA Y CUATRO PESOS   40/100" + Blanks(40),
                                Blanks(54) + ")",
                                "",
                                Times("─", 79),
                                " PEDIMENTO:" + Blanks(34) + "SUBTOTAL:" + Blanks(18) + "30.00",
                                " FECHA    :" + Blanks(34) + "IVA     :" + Blanks(19) + "4.40",
                                " ADUANA DE:" + Blanks(34) + "TOTAL   :" + Blanks(18) + "34.40",
                                Blanks(58) + Times("─", 20),
                                "",
                                "",
                                "",
                                " " + Times("─", 24),
                                " RECIBIO ALMACEN         ",
                                "",
                                Blanks(6) + std::to_string(number) + "     1.0000" + Blanks(21) + "ALMACEN: 2 BODEGA NORTE        ",
                                "",
                                Times("═", 79),
                            });
  lines.insert(lines.end(), 7, "");
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// A command's output comes a moment after the printer has sent the job:
// waits, up to ten seconds, until the file reads as `want`.
std::string WaitForReadable(const fs::path& file, const std::string& want) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::string text = ReadableJob(ReadHostFile(file));
  while (text != want && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    text = ReadableJob(ReadHostFile(file));
  }
  return text;
}

TEST_F(PrintDeliveryTest, TheJobFileHoldsTheDocumentWhileTheReprintQuestionWaits) {
  const std::string first = DocumentText(1);
  ASSERT_EQ(std::count(first.begin(), first.end(), '\n'), 66);
  int number = 0;  // each capture registers the next document
  struct Case {
    char answer;
    int documents;  // in the job at its end
  };
  for (const Case& c : {Case{'S', 2}, Case{'N', 1}}) {
    const std::string document = DocumentText(++number);
    std::optional<std::string> job_at_question;
    std::optional<std::string> readable_at_question;
    Workstation& ws = Capture("", c.answer, [&](Workstation& w) {
      ASSERT_EQ(w.printer().jobs().size(), 1u);
      job_at_question = ReadHostFile(w.printer().jobs()[0]);
      readable_at_question = ReadHostFile(ReadablePath(w.printer().jobs()[0]));
    });
    ASSERT_TRUE(job_at_question.has_value()) << c.answer;
    // Named after the workstation and the program that printed it.
    const std::string label = "-" + ws.workstation_dir().filename().string() + "-REGISTRA-";
    EXPECT_NE(ws.printer().jobs()[0].filename().string().find(label), std::string::npos) << ws.printer().jobs()[0];
    EXPECT_EQ(*readable_at_question, document) << c.answer;
    EXPECT_EQ(ReadableJob(*job_at_question), document) << c.answer;

    // After the answer the reprint follows in the same job, after the first
    // printout as it was.
    ASSERT_EQ(ws.printer().jobs().size(), 1u) << c.answer;
    const std::string job = ReadHostFile(ws.printer().jobs()[0]);
    EXPECT_EQ(job.substr(0, job_at_question->size()), *job_at_question) << c.answer;
    EXPECT_EQ(ReadHostFile(ReadablePath(ws.printer().jobs()[0])), Times(document, c.documents)) << c.answer;
    EXPECT_EQ(company_.LastDocumentNumber(), number);
    fs::remove_all(inst_.dir() / "IMPRESOR");
  }
}

TEST_F(PrintDeliveryTest, APrinterCommandHasTheDocumentBeforeTheAnswer) {
  const fs::path out = inst_.dir() / "impresos.prn";
  int number = 0;
  for (const std::string& command : {"|cat >> '" + out.string() + "'", "|cat | cat >> '" + out.string() + "'"}) {
    const std::string document = DocumentText(++number);
    std::optional<std::string> at_question;
    Workstation& ws = Capture(command, 'S', [&](Workstation&) { at_question = WaitForReadable(out, document); });
    EXPECT_EQ(at_question, document) << command;
    // The printer waits for the command at the job's end.
    EXPECT_EQ(ReadableJob(ReadHostFile(out)), document + document) << command;
    EXPECT_TRUE(ws.printer().jobs().empty());
    EXPECT_FALSE(fs::exists(inst_.dir() / "IMPRESOR"));
    fs::remove(out);
  }
}

// A printer command that cannot run, or fails, is a printer fault like any
// other: "Verifique el impresor...", and after the key the command is run
// again and given the whole job, once.
TEST_F(PrintDeliveryTest, AFailingPrinterCommandIsAskedAboutAndRunAgain) {
  const fs::path out = inst_.dir() / "impresos.prn";
  const fs::path spooler = inst_.dir() / "imprime";
  const fs::path ready = inst_.dir() / "lista";
  struct Case {
    const char* what;
    std::string command;
    std::function<void()> switch_on;
  };
  const Case cases[] = {
      {"a command that is not there", "|'" + spooler.string() + "'",
       [&] {
         WriteScript(spooler, "#!/bin/sh\ncat >> '" + out.string() + "'\n");
       }},
      {"a command that exits with an error", "|[ -d '" + ready.string() + "' ] || exit 3; cat >> '" + out.string() + "'",
       [&] { fs::create_directory(ready); }},
  };
  int number = 0;
  for (const Case& c : cases) {
    const std::string document = DocumentText(++number);
    Capture(c.command, 'N', [](Workstation&) {}, c.switch_on);
    EXPECT_EQ(keyboard_->printer_faults, 1) << c.what;
    EXPECT_EQ(keyboard_->questions, 1) << c.what;
    EXPECT_EQ(ReadableJob(ReadHostFile(out)), document) << c.what;
    EXPECT_EQ(company_.LastDocumentNumber(), number);
    fs::remove(out);
  }
}

// The printer runs out of room while the program goes on (here: a limit on
// the size of files, which the test sets), and the program then asks its
// question: the fault is found when the question waits for its key, asked
// about over the question, and the question is back as it was once the
// printer is on again; the job is whole.
TEST_F(PrintDeliveryTest, AFaultFoundWhileAQuestionWaitsLeavesTheQuestionAsItWas) {
  struct rlimit unlimited;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &unlimited), 0);
  const auto put_back = [unlimited] { ::setrlimit(RLIMIT_FSIZE, &unlimited); };
  void (*const old_handler)(int) = std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead
  Key answer = 0;
  std::vector<fs::path> jobs;
  body_ = [&](SystemProgram& p) {
    Printer& printer = p.ws().printer();
    printer.Send("PRIMERA LINEA\r\n");  // the job's first send: written at once
    struct rlimit full = unlimited;
    full.rlim_cur = 15;  // room for that line and nothing more
    ::setrlimit(RLIMIT_FSIZE, &full);
    printer.Send("SEGUNDA LINEA\r\n");
    answer = AskKeyOnStatusRow(p.ws(), "Desea reimprimir ? (S/N)", 27);
    printer.Close();
    jobs = printer.jobs();
  };
  Capture("", 'S', [](Workstation&) {}, put_back);
  put_back();
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(keyboard_->printer_faults, 1);
  EXPECT_EQ(keyboard_->questions, 1);
  EXPECT_EQ(answer, 'S');
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(ReadHostFile(jobs[0]), "PRIMERA LINEA\r\nSEGUNDA LINEA\r\n");
  EXPECT_EQ(ReadHostFile(ReadablePath(jobs[0])), "PRIMERA LINEA\nSEGUNDA LINEA\n");
}

}  // namespace
}  // namespace compras
