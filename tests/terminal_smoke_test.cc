// The real terminal path: `compras` runs in an 80 x 25 tmux pane with a UTF-8
// locale; the test reads the pane and types into it. It starts the program
// that paints the background and echoes the code of every key until Esc.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/file_names.h"
#include "common/records/supplier_directory.h"
#include "common/records/supplier_record.h"
#include "common/suite_programs.h"
#include "common/print_lines.h"
#include "platform/cp437.h"
#include "platform/readable_printout.h"
#include "suite/espera.h"
#include "testkit/installations.h"
#include "testkit/testkit.h"
#include "tests/demo_capture_in_pane.h"
#include "tests/tmux_pane.h"

namespace compras {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using tmux::Quote;

std::string ReadHostFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

class TerminalSmokeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!tmux::HaveTmux()) GTEST_SKIP() << "tmux is not installed";
    // The session: the terminal's modes before and after `compras`, its exit
    // status, then the pane stays for the test to read.
    script_ = scratch_.dir() / "sesion.sh";
    scratch_.WriteFile("sesion.sh",
                       "before=$(stty -g)\n" +
                           Quote(testkit::ComprasBinary().string()) + " -C " + Quote(inst_.dir().string()) +
                           " " + Quote(kInstallNoticePath) +
                           "\n"
                           "rc=$?\n"
                           "after=$(stty -g)\n"
                           "if [ \"$before\" = \"$after\" ]; then echo \"TERMINAL RESTAURADA\"; "
                           "else echo \"TERMINAL CAMBIADA\"; fi\n"
                           "echo \"SALIDA $rc\"\n"
                           "exec sleep 600\n");
    ASSERT_TRUE(pane_.Start("sh " + Quote(script_.string())));
    ASSERT_TRUE(pane_.WaitForText("Pulse Esc para salir")) << pane_.Dump();
  }

  testkit::TempInstallation inst_;
  testkit::TempInstallation scratch_;  // a directory for the session script
  std::filesystem::path script_;
  tmux::Pane pane_{"smoke"};
};

TEST_F(TerminalSmokeTest, PainterFrameInUnicodeBoxCharacters) {
  std::vector<std::string> rows = pane_.Rows();
  EXPECT_EQ(rows[0], "╔" + Repeat("═", 78) + "╗");
  for (int r = 1; r <= 2; ++r) {
    EXPECT_EQ(rows[r].substr(0, std::string("║").size()), "║") << r + 1;
    EXPECT_EQ(rows[r].substr(rows[r].size() - std::string("║").size()), "║") << r + 1;
  }
  EXPECT_EQ(rows[3], "╚" + Repeat("═", 78) + "╝");
  EXPECT_NE(rows[1].find("SISTEMA DE COMPRAS"), std::string::npos);
  EXPECT_NE(rows[2].find("Instalación en curso"), std::string::npos);
  // The frame in the PC colours: bright white (15) on light grey (7).
  std::string top = pane_.Rows(true)[0];
  EXPECT_NE(top.find("\x1b[97m"), std::string::npos) << testing::PrintToString(top.substr(0, 40));
  EXPECT_NE(top.find("\x1b[47m"), std::string::npos) << testing::PrintToString(top.substr(0, 40));
  EXPECT_EQ(pane_.Format("#{pane_width}x#{pane_height}"), "80x25");
  EXPECT_EQ(pane_.Format("#{alternate_on}"), "1");
}

TEST_F(TerminalSmokeTest, KeysArriveAsPcCodes) {
  struct Case {
    bool literal;
    std::string keys;
    std::string shown;
  };
  const Case cases[] = {
      {true, "ñ", "Tecla: 164"},        // typed letters become code page 437
      {true, "Ñ", "Tecla: 165"},
      {true, "á", "Tecla: 160"},
      {false, "F1", "Tecla: 315"},      // 256 + 59
      {false, "F10", "Tecla: 324"},
      {false, "Up", "Tecla: 328"},
      {false, "PageDown", "Tecla: 337"},
      {false, "BSpace", "Tecla: 8"},
      {false, "Enter", "Tecla: 13"},
      {false, "C-c", "Tecla: 3"},       // raw terminal: Ctrl-C is a key
  };
  for (const Case& c : cases) {
    if (c.literal)
      pane_.TypeText(c.keys);
    else
      pane_.PressKey(c.keys);
    EXPECT_TRUE(pane_.WaitFor([&](const std::vector<std::string>& rows) {
      return rows[11].find(c.shown + " ") != std::string::npos ||
             (rows[11].size() >= c.shown.size() &&
              rows[11].compare(rows[11].size() - c.shown.size(), c.shown.size(), c.shown) == 0);
    })) << c.keys << "\n"
        << pane_.Dump();
  }
}

TEST_F(TerminalSmokeTest, EscEndsAndTheTerminalIsBack) {
  pane_.TypeText("ñ");
  ASSERT_TRUE(pane_.WaitForText("Tecla: 164")) << pane_.Dump();
  pane_.PressKey("Escape");
  ASSERT_TRUE(pane_.WaitForText("SALIDA 0")) << pane_.Dump();
  EXPECT_TRUE(pane_.WaitForText("TERMINAL RESTAURADA", 1s)) << pane_.Dump();
  // The normal screen again, the painted one gone, the cursor shown.
  EXPECT_EQ(pane_.Format("#{alternate_on}"), "0");
  EXPECT_EQ(pane_.Format("#{cursor_flag}"), "1");
  EXPECT_FALSE(pane_.WaitForText("╔", 100ms)) << pane_.Dump();
}

// A long paste into a supplier's name in the real terminal: the name takes
// what fits, nothing else of the paste reaches a prompt, and the terminal is
// left with bracketed paste off (a paste into the shell afterwards comes
// without its marks).
TEST(TerminalPasteTest, ALongPasteChangesOnlyTheNameBeingTyped) {
  if (!tmux::HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  testkit::TempInstallation inst;
  testkit::TestCompany company = testkit::MakeEmptyCompany(inst.dir());
  company.AddSupplierAt(1, "ACEROS DEL NORTE");
  company.AddSupplierAt(2, "LOPEZ HERMANOS");
  { testkit::HeadlessSession warm_up(inst); }  // the workstation's own files, made once
  testkit::TempInstallation scratch;
  scratch.WriteFile("pegar.sh", Quote(testkit::ComprasBinary().string()) + " -C " + Quote(inst.dir().string()) +
                                    " " + Quote(kSupplierMaintenancePath) +
                                    "\n"
                                    "echo \"SALIDA $?\"\n"
                                    "IFS= read -r line\n"
                                    "case \"$line\" in *200~*) echo \"PEGADO CON MARCAS\";; "
                                    "*) echo \"PEGADO SIN MARCAS\";; esac\n"
                                    "exec sleep 600\n");
  const auto before = testkit::TreeOf(inst.dir());
  tmux::Pane pane("pegar");
  ASSERT_TRUE(pane.Start("sh " + Quote((scratch.dir() / "pegar.sh").string())));
  ASSERT_TRUE(pane.WaitForText("Indique 0000")) << pane.Dump();
  pane.TypeText("2");
  pane.PressKey("Enter");
  ASSERT_TRUE(pane.WaitForText("Enter=modificar")) << pane.Dump();
  pane.PressKey("Enter");
  ASSERT_TRUE(pane.WaitForText("Nombre del proveedor")) << pane.Dump();
  // Typed as keys, what follows the first 30 characters would ask for
  // supplier 1 and delete it, again and again.
  std::string pasted = "PEGADO 123 123 123 123 123 123";
  while (pasted.size() < 5000) pasted += "1\r1 23 4";
  pane.Paste(pasted);
  ASSERT_TRUE(pane.WaitForText("Indique 0000")) << pane.Dump();
  pane.PressKey("Escape");
  ASSERT_TRUE(pane.WaitForText("SALIDA 0")) << pane.Dump();
  pane.Paste("hola\n");
  EXPECT_TRUE(pane.WaitForText("PEGADO SIN MARCAS")) << pane.Dump();

  // Only record 2 of the supplier file and of its directory changed.
  auto after = testkit::TreeOf(inst.dir());
  EXPECT_EQ(company.Supplier(2).name.str(), pasted.substr(0, 30));
  const std::string suppliers = company.data_file_names()[8];
  const std::string directory = DataFileName(suppliers).SupplierDirectoryFileName();
  for (const auto& [dos_name, length] : {std::pair{suppliers, sizeof(SupplierRecord)},
                                         std::pair{directory, sizeof(SupplierDirectoryRecord)}}) {
    const std::string host = fs::relative(company.files().Resolve(dos_name), inst.dir()).string();
    std::string& changed = after[host];
    ASSERT_GE(changed.size(), 2 * length) << dos_name;
    changed.replace(length, length, before.at(host).substr(length, length));
  }
  EXPECT_EQ(after, before);
}

// A session that ends on an error (here the sign-on finds a data file name
// that is no DOS name) shows its message, waits for a key and ends `compras`
// with exit status 1.
TEST(TerminalExitTest, ASessionEndedByAnErrorExitsWithStatusOne) {
  if (!tmux::HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  testkit::TempInstallation inst;
  testkit::MakeEmptyCompany(inst.dir());
  std::string names = inst.ReadFile("ZORBAL.ALM");
  names.replace(0, 12, "F:AL/001.ALM");
  inst.WriteFile("ZORBAL.ALM", names);
  tmux::Pane pane("salida");
  ASSERT_TRUE(pane.Start(Quote(testkit::ComprasBinary().string()) + " -C " + Quote(inst.dir().string()) +
                         "; echo \"SALIDA $?\"; exec sleep 600"));
  // The sign-on's keys, then the key the message waits for.
  for (int i = 0; i < 20 && !pane.Shows("SALIDA"); ++i) {
    pane.PressKey("Enter");
    pane.WaitForText("SALIDA", 300ms);
  }
  EXPECT_TRUE(pane.WaitForText("SALIDA 1", 1s)) << pane.Dump();
}

// `compras` started on a program of the demo company by the program's name
// alone, with its own session script; the pane stays after it ends.
class TerminalProgramTest : public ::testing::Test {
 protected:
  static constexpr const char* kToday = "250315";

  void SetUp() override {
    if (!tmux::HaveTmux()) GTEST_SKIP() << "tmux is not installed";
    Settings settings;
    settings.Set("COMPRAS_FECHA", kToday);
    company_ = std::make_unique<testkit::TestCompany>(testkit::MakeDemoCompany(inst_.dir(), settings));
  }
  void Start(const std::string& program) {
    scratch_.WriteFile("sesion.sh", Quote(testkit::ComprasBinary().string()) + " -C " +
                                        Quote(inst_.dir().string()) + " " + program +
                                        "\n"
                                        "echo \"SALIDA $?\"\n"
                                        "exec sleep 600\n");
    ASSERT_TRUE(pane_.Start("sh " + Quote((scratch_.dir() / "sesion.sh").string()),
                            {std::string("COMPRAS_FECHA=") + kToday}));
  }
  void Expect(const std::string& text) {
    ASSERT_TRUE(pane_.WaitForText(text)) << "waiting for \"" << text << "\"\n" << pane_.Dump();
  }
  void Answer(const std::string& prompt, const std::string& keys, bool enter = true) {
    Expect(prompt);
    if (!keys.empty()) pane_.TypeText(keys);
    if (enter) pane_.PressKey("Enter");
  }
  // The print jobs in the printer directory, without their readable forms.
  std::vector<std::filesystem::path> Jobs() const {
    std::vector<std::filesystem::path> jobs;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(inst_.dir() / "IMPRESOR", ec)) {
      if (e.path().extension() == ".PRN") jobs.push_back(e.path());
    }
    return jobs;
  }

  testkit::TempInstallation inst_;
  testkit::TempInstallation scratch_;
  std::unique_ptr<testkit::TestCompany> company_;
  tmux::Pane pane_{"programa"};
};

TEST_F(TerminalProgramTest, TheMenuOfTheSecondBuildByItsName) {
  Start("MNUCOM2");
  Expect("Menú Principal");
  pane_.TypeText("1");
  Expect("2) Compras");
}

// A person who looks at the printer directory while the capture asks
// whether to reprint finds the whole document there; the reprint follows in
// the same job.
TEST_F(TerminalProgramTest, ThePrintoutIsThereWhileTheReprintQuestionWaits) {
  Start("K00COM");
  const auto& items = company_->demo().items;
  ASSERT_GE(items.size(), 1u);
  ASSERT_EQ(tmux::TypeDemoPurchaseHeader(pane_, "A-200", kToday), "") << pane_.Dump();
  Answer("Número de insumo.", items[0].code, false);
  Answer("Cantidad.", "3");
  Answer("Costo unitario.", "");
  Expect(items[0].name.substr(0, 20));
  Answer("Número de insumo.", "");
  ASSERT_EQ(tmux::TypeDemoPurchaseTotals(pane_, company_->options().subcategories), "") << pane_.Dump();
  Expect("Desea reimprimir ? (S/N)");

  std::vector<std::filesystem::path> jobs = Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  const std::string document = ReadHostFile(jobs[0]);
  const std::vector<std::string> lines = PrintedLines(document);
  ASSERT_EQ(lines.size(), 66u);
  EXPECT_NE(lines[8].find("A-200"), std::string::npos) << lines[8];
  EXPECT_NE(ReadHostFile(ReadablePath(jobs[0])).find(Cp437ToUtf8(items[0].name.substr(0, 20))),
            std::string::npos);

  pane_.TypeText("S");
  Answer("Número de almacen que recibe.", "", false);
  jobs = Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  const std::string job = ReadHostFile(jobs[0]);
  EXPECT_EQ(PrintedLines(job).size(), 2 * 66u);
  EXPECT_EQ(job.substr(0, document.size()), document);
  pane_.PressKey("Escape");
  Expect("SALIDA 0");
}

}  // namespace
}  // namespace compras
