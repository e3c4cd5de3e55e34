// The run step's screen as it is shown while the report runs: the build and
// sort notices with the build's progress on the status line, the progress
// box of the walk, the pause and cancel notices, the closing message, and
// the box gone at the end.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/colors.h"
#include "common/headless_workstation_test.h"
#include "platform/headless_console.h"
#include "platform/workstation.h"
#include "programs/all_programs.h"
#include "reports/movement_index.h"
#include "reports/report_fixture_test.h"

namespace compras {
namespace {

using test::BufferAttr;
using test::BufferText;

// A headless console that keeps the screen at every key read, key poll,
// delay and presentation.
class SnapshotConsole : public HeadlessConsole {
 public:
  void Present(const Screen& screen) override {
    Keep(screen);
    HeadlessConsole::Present(screen);
  }
  Key ReadKey(const Screen& screen) override {
    Keep(screen);
    return HeadlessConsole::ReadKey(screen);
  }
  Key PollKeyCode(const Screen& screen) override {
    Keep(screen);
    return HeadlessConsole::PollKeyCode(screen);
  }
  const std::vector<ScreenBuffer>& screens() const { return screens_; }

 private:
  void Keep(const Screen& screen) {
    ScreenBuffer b;
    screen.Save(b);
    screens_.push_back(b);
  }
  std::vector<ScreenBuffer> screens_;
};

struct RunScreens {
  std::vector<ScreenBuffer> screens;
  ScreenBuffer last;
};

// L23COM on the model purchases with the default answers, printed;
// `during_walk` is found by the pause checks of the walk.
RunScreens RunReport(const std::vector<Key>& during_walk) {
  test::ReportFixture f;
  f.AddModelPurchases();
  auto console = std::make_unique<SnapshotConsole>();
  SnapshotConsole* c = console.get();
  console->Append(testkit::KeysOf("\r\r\r\r\r\r\r\r1"));
  console->Append(during_walk);
  console->AppendWaitForRead();
  Workstation ws(f.inst.dir(), test::TodaySettings(), std::move(console), AllPrograms());
  EXPECT_THROW(ws.Run("\\ZORCOM2\\L23COM"), ScriptEnded);
  RunScreens r;
  r.screens = c->screens();
  ws.screen().Save(r.last);
  return r;
}

// The first screen kept that shows `text` at row 23, column 2.
const ScreenBuffer* FirstWith(const std::vector<ScreenBuffer>& screens, const std::string& text) {
  const int cells = static_cast<int>(Utf8ToCp437(text).size());
  for (const ScreenBuffer& b : screens) {
    if (BufferText(b, 23, 2, cells) == text) return &b;
  }
  return nullptr;
}

const std::vector<std::string> kProgressBox = {
    "┌────────────────────────┐",
    "│                        │",
    "│ Imprimiendo...  NN.NN% │",
    "│                        │",
    "└────────────────────────┘",
};

TEST(RunStepScreenTest, TheWalkShowsTheBusyNoticeAndTheProgressBox) {
  const RunScreens r = RunReport({});
  const ScreenBuffer* busy = FirstWith(r.screens, "Está imprimiendo, Favor de esperar...  P=parar ");
  ASSERT_NE(busy, nullptr);
  EXPECT_EQ(BufferText(*busy, 23, 1, 80),
            " Está imprimiendo, Favor de esperar...  P=parar " + std::string(32, ' '));
  EXPECT_EQ(BufferAttr(*busy, 23, 2), kMessage);
  for (int i = 0; i < 5; ++i) {
    if (i == 2) continue;
    EXPECT_EQ(BufferText(*busy, 17 + i, 53, 26), kProgressBox[static_cast<std::size_t>(i)]) << 17 + i;
  }
  EXPECT_EQ(BufferText(*busy, 19, 53, 17), "│ Imprimiendo... ");
  EXPECT_EQ(BufferText(*busy, 19, 77, 2), " │");
  EXPECT_EQ(BufferAttr(*busy, 17, 53), kFace);
  EXPECT_EQ(BufferAttr(*busy, 19, 70), kFace);  // the figure in 15 on 7
  // The raised edge in 0 on 7.
  EXPECT_EQ(BufferAttr(*busy, 18, 78), kShadow);
  EXPECT_EQ(BufferAttr(*busy, 21, 54), kShadow);
  EXPECT_EQ(BufferAttr(*busy, 21, 78), kShadow);
  // The figure: record i of the 17 of the index at each pause check, the
  // last one at 100.
  std::vector<std::string> figures;
  for (const ScreenBuffer& b : r.screens) {
    if (BufferText(b, 17, 53, 1) != "┌") continue;
    const std::string figure = BufferText(b, 19, 70, 7);
    if (figures.empty() || figures.back() != figure) figures.push_back(figure);
  }
  ASSERT_GE(figures.size(), 2u);
  EXPECT_EQ(figures.front(), "  5.88%");
  EXPECT_EQ(figures.back(), "100.00%");
}

TEST(RunStepScreenTest, TheEndShowsTheClosingMessageAndRemovesTheBox) {
  const RunScreens r = RunReport({});
  const ScreenBuffer* done = FirstWith(r.screens, "La impresión terminó, Gracias...           ");
  ASSERT_NE(done, nullptr);
  EXPECT_EQ(BufferAttr(*done, 23, 2), kMessage);
  EXPECT_EQ(BufferText(*done, 17, 53, 1), "┌");  // the box still shown with the message
  // Back at the warehouse prompt: the box is gone.
  for (int row = 17; row <= 21; ++row) {
    EXPECT_EQ(BufferText(r.last, row, 53, 26), std::string(26, ' ')) << row;
  }
  EXPECT_EQ(BufferAttr(r.last, 19, 60), kFace);
  EXPECT_EQ(BufferText(r.last, 23, 2, 20), " Número de almacen. ");
}

TEST(RunStepScreenTest, PauseAndCancelShowTheirNoticesAndTheReportEnds) {
  // Three records walked, a pause at the fourth, then cancel.
  const RunScreens r = RunReport({Key('x'), Key('x'), Key('x'), Key('P'), Key('C')});
  const ScreenBuffer* paused = FirstWith(r.screens, "<Enter> para continuar   <C> para cancelar");
  ASSERT_NE(paused, nullptr);
  EXPECT_EQ(BufferText(*paused, 23, 1, 80),
            " <Enter> para continuar   <C> para cancelar" + std::string(37, ' '));
  EXPECT_EQ(BufferAttr(*paused, 23, 2), kMessage);
  EXPECT_EQ(BufferAttr(*paused, 23, 45), kInput);  // the cell of the key
  EXPECT_EQ(BufferText(*paused, 17, 53, 1), "┌");
  const ScreenBuffer* cancelled = FirstWith(r.screens, "La impresión fué cancelada...              ");
  ASSERT_NE(cancelled, nullptr);
  EXPECT_EQ(BufferAttr(*cancelled, 23, 2), kMessage);
  // The walk stopped at the fourth of the 17 records.
  for (const ScreenBuffer& b : r.screens) {
    if (BufferText(b, 17, 53, 1) == "┌") {
      EXPECT_NE(BufferText(b, 19, 70, 7), "100.00%");
    }
  }
  // What was read so far is printed, and the closing message follows.
  EXPECT_NE(FirstWith(r.screens, "La impresión terminó, Gracias...           "), nullptr);
  for (int row = 17; row <= 21; ++row) EXPECT_EQ(BufferText(r.last, row, 53, 26), std::string(26, ' ')) << row;
}

// The index step on its own, in a program with the report files open.
void RunIndexStep(const std::function<void(SystemProgram&, ItemMovementIndex&, MovementRunFiles&)>& body) {
  test::ReportFixture f;
  f.AddModelPurchases();
  test::RunWithItemReportFiles(f.inst, test::TodaySettings(), [&](SystemProgram& p, ItemMovementIndex& index) {
    MovementRunFiles files(p);
    body(p, index, files);
  });
}

TEST(RunStepScreenTest, TheBuildShowsItsProgressOnTheStatusLine) {
  std::string row;
  std::uint8_t attr = 0;
  RunIndexStep([&](SystemProgram& p, ItemMovementIndex& index, MovementRunFiles& files) {
    index.Build(p, files);
    row = Cp437ToUtf8(p.screen().RowText(23));
    attr = p.screen().at(23, 70).attr;
  });
  EXPECT_EQ(row.substr(row.size() - 11), "100.00%    ");  // "###.##%" at column 70
  EXPECT_EQ(attr, kMessage);
}

TEST(RunStepScreenTest, TheSortNoticeIsFollowedByItsBlanks) {
  for (int fill : {42, 32}) {
    std::string row;
    std::uint8_t attr_text = 0, attr_fill = 0, attr_after = 0;
    RunIndexStep([&](SystemProgram& p, ItemMovementIndex& index, MovementRunFiles& files) {
      p.screen().SetAttr(kNormal);
      p.screen().PrintAt(23, 1, std::string(80, 'x'));
      index.BuildOnce(p, files, fill);
      row = Cp437ToUtf8(p.screen().RowText(23));
      attr_text = p.screen().at(23, 2).attr;
      attr_fill = p.screen().at(23, 38 + fill).attr;
      attr_after = p.screen().at(23, 80).attr;
    });
    // The build's notice and progress are overwritten by the sort's notice,
    // on a row first cleared in 16 on 15.
    EXPECT_EQ(row, " Ordenando indice, Favor de esperar..." + std::string(42, ' ')) << fill;
    EXPECT_EQ(attr_text, kMessage);
    EXPECT_EQ(attr_fill, kMessage);
    EXPECT_EQ(attr_after, kMessage);
  }
}

}  // namespace
}  // namespace compras
