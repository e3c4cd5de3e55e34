// The terminal console driven through a pseudo-terminal: what a terminal
// sends for each key, what the console draws, and the terminal put back.
#include "platform/terminal_console.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/cp437.h"

namespace compras {
namespace {

constexpr const char* kTerm = "xterm-256color";

// A pseudo-terminal whose screen side is drained into `output` by a thread.
class Pty {
 public:
  explicit Pty(int rows = 25, int cols = 80) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) throw std::runtime_error("openpty");
    out_ = fdopen(dup(slave_), "w");
    in_ = fdopen(dup(slave_), "r");
  }
  ~Pty() {
    StopDraining();
    std::fclose(out_);
    std::fclose(in_);
    close(slave_);
    CloseMaster();
  }
  // The terminal window closes.
  void CloseMaster() {
    if (master_ >= 0) close(master_);
    master_ = -1;
  }

  void StartDraining() {
    drainer_ = std::thread([this] {
      char buf[4096];
      while (!stop_) {
        pollfd p{master_, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0) continue;
        ssize_t n = read(master_, buf, sizeof buf);
        if (n <= 0) break;
        std::lock_guard<std::mutex> lock(mu_);
        output_.append(buf, static_cast<std::size_t>(n));
      }
    });
  }
  void StopDraining() {
    stop_ = true;
    if (drainer_.joinable()) drainer_.join();
  }

  // What the keyboard sends.
  void Type(std::string_view bytes) { ASSERT_EQ(write(master_, bytes.data(), bytes.size()), (ssize_t)bytes.size()); }
  void Resize(int rows, int cols) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ioctl(master_, TIOCSWINSZ, &ws);
  }
  std::string Output() {
    std::lock_guard<std::mutex> lock(mu_);
    return output_;
  }
  bool WaitForOutput(std::string_view text, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      if (Output().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  termios Modes() const {
    termios t{};
    tcgetattr(slave_, &t);
    return t;
  }

  // Waits until what was typed has reached the console's side, without
  // reading it.
  bool WaitUntilReadable() const {
    pollfd p{fileno(in_), POLLIN, 0};
    return poll(&p, 1, 10000) == 1;
  }

  std::FILE* out() const { return out_; }
  std::FILE* in() const { return in_; }
  int master() const { return master_; }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::FILE* out_ = nullptr;
  std::FILE* in_ = nullptr;
  std::thread drainer_;
  std::atomic<bool> stop_{false};
  std::mutex mu_;
  std::string output_;
};

class TerminalConsoleTest : public ::testing::Test {
 protected:
  // Polls until a key comes, `tries` times at most with a pause between.
  std::optional<Key> PollUntilAKey(int tries, std::chrono::milliseconds pause) {
    std::optional<Key> key;
    for (int i = 0; i < tries && !key; ++i) {
      key = console_->PollKey(screen_);
      if (!key) std::this_thread::sleep_for(pause);
    }
    return key;
  }

  void SetUp() override {
    pty_.StartDraining();
    console_ = std::make_unique<TerminalConsole>(pty_.out(), pty_.in(), kTerm);
  }
  void TearDown() override { console_.reset(); }

  Pty pty_;
  Screen screen_;
  std::unique_ptr<TerminalConsole> console_;
};

TEST_F(TerminalConsoleTest, DecodesWhatTheTerminalSends) {
  struct Case {
    std::string_view bytes;
    Key key;
  };
  const Case cases[] = {
      {"\x1bOA", kUp},     {"\x1b[A", kUp},      {"\x1b[B", kDown},    {"\x1bOD", kLeft},
      {"\x1b[C", kRight},  {"\x1bOP", kF1},      {"\x1bOS", kF4},      {"\x1b[15~", kF5},
      {"\x1b[19~", kF8},   {"\x1b[21~", kF10},   {"\x1b[H", kHome},    {"\x1b[1~", kHome},
      {"\x1b[F", kEnd},    {"\x1b[4~", kEnd},    {"\x1b[5~", kPgUp},   {"\x1b[6~", kPgDn},
      {"\x1b[2~", kIns},   {"\x1b[3~", kDel},    {"\x7f", kBackspace}, {"\x08", kBackspace},
      {"\r", kEnter},      {"\n", kEnter},       {"\t", kTab},         {"\x03", 3},
      {"a", 'a'},          {"7", '7'},           {"ñ", 0xA4},          {"Ñ", 0xA5},
      {"á", 0xA0},         {"é", 0x82},          {"€x", 'x'},          {"\x1b", kEsc},
  };
  for (const Case& c : cases) {
    pty_.Type(c.bytes);
    EXPECT_EQ(console_->ReadKey(screen_), c.key) << testing::PrintToString(std::string(c.bytes));
  }
  EXPECT_EQ(console_->PollKey(screen_), std::nullopt);
}

// The terminal sends a paste between two markers: a read of a field takes
// it whole (a key sequence inside it is no key), a read of a key and a poll
// pass over it to the keys typed after it.
TEST_F(TerminalConsoleTest, APasteComesWholeToAFieldAndNoKeyReadSeesIt) {
  pty_.Type("\x1b[200~ñ12\r\x1b[A34\x1b[201~x");
  const KeyOrPaste paste = console_->ReadKeyOrPaste(screen_);
  EXPECT_TRUE(paste.pasted);
  EXPECT_EQ(paste.text, "\xA4" "12\r34");
  EXPECT_EQ(console_->ReadKeyOrPaste(screen_).key, 'x');

  pty_.Type("\x1b[200~1 borrar\x1b[201~y");
  EXPECT_EQ(console_->ReadKey(screen_), 'y');

  pty_.Type("\x1b[200~Sss\x1b[201~z");
  EXPECT_EQ(PollUntilAKey(2000, std::chrono::milliseconds(1)), std::optional<Key>('z'));
}

TEST_F(TerminalConsoleTest, LoneEscIsTheEscKey) {
  pty_.Type("\x1b");
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(console_->ReadKey(screen_), kEsc);
  // Answered after the short wait for a sequence, not after a second.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
  pty_.Type("\x1b\x1b[A");
  EXPECT_EQ(console_->ReadKey(screen_), kEsc);
  EXPECT_EQ(console_->ReadKey(screen_), kUp);
}

TEST_F(TerminalConsoleTest, PollFindsNothingOrTheWaitingKey) {
  EXPECT_EQ(console_->PollKey(screen_), std::nullopt);
  pty_.Type("P");
  EXPECT_EQ(PollUntilAKey(200, std::chrono::milliseconds(5)), std::optional<Key>('P'));
}

// A report looks for the pause key once per record; the console looks at
// the terminal only now and then, so a key typed waits at most
// kPollLookEvery calls, or the first call once kPollLookInterval has passed.
TEST_F(TerminalConsoleTest, PollTakesATypedKeyWithinTheBound) {
  struct Case {
    const char* name;
    std::chrono::milliseconds pause;  // before each call
    int most_calls;
  };
  const Case cases[] = {
      {"calls back to back", std::chrono::milliseconds(0), TerminalConsole::kPollLookEvery},
      {"calls further apart than the interval", TerminalConsole::kPollLookInterval + std::chrono::milliseconds(1), 1},
  };
  for (const Case& c : cases) {
    // Some calls first, so that the count is somewhere in its round.
    for (int i = 0; i < 100; ++i) ASSERT_EQ(console_->PollKey(screen_), std::nullopt) << c.name;
    pty_.Type("P");
    ASSERT_TRUE(pty_.WaitUntilReadable());
    std::optional<Key> key;
    int calls = 0;
    while (!key && calls < 2 * TerminalConsole::kPollLookEvery) {
      std::this_thread::sleep_for(c.pause);
      key = console_->PollKey(screen_);
      ++calls;
    }
    EXPECT_EQ(key, std::optional<Key>('P')) << c.name;
    EXPECT_LE(calls, c.most_calls) << c.name;
  }
}

TEST_F(TerminalConsoleTest, PolledKeysKeepTheirOrder) {
  // Keys read by ReadKey and by PollKey interleaved, a sequence, a letter of
  // two bytes; after the lone Esc curses already holds the "x" that
  // followed it, which the input no longer shows.
  pty_.Type("AB\x1b[Añ\x1bx");
  ASSERT_TRUE(pty_.WaitUntilReadable());
  EXPECT_EQ(console_->ReadKey(screen_), 'A');
  std::vector<Key> keys;
  for (int calls = 0; keys.size() < 5 && calls < 100 * TerminalConsole::kPollLookEvery; ++calls) {
    if (keys.size() == 3) {
      keys.push_back(console_->ReadKey(screen_));  // the Esc
      continue;
    }
    if (std::optional<Key> key = console_->PollKey(screen_)) keys.push_back(*key);
  }
  EXPECT_EQ(keys, (std::vector<Key>{'B', kUp, 0xA4, kEsc, 'x'}));
  pty_.Type("C");
  EXPECT_EQ(console_->ReadKey(screen_), 'C');
}

TEST_F(TerminalConsoleTest, PollLooksAtTheTerminalOnlyNowAndThen) {
  console_->Present(screen_);
  std::uint64_t cells_before = console_->cells_drawn();
  std::uint64_t looks_before = console_->poll_looks();
  constexpr int kCalls = 100000;
  auto start = std::chrono::steady_clock::now();
  for (int record = 1; record <= kCalls; ++record) {
    screen_.PrintAt(21, 60, std::to_string(record % 10));  // a progress figure
    ASSERT_EQ(console_->PollKey(screen_), std::nullopt);
  }
  auto elapsed = std::chrono::steady_clock::now() - start;
  std::uint64_t looks = console_->poll_looks() - looks_before;
  // One look per round of calls, or per interval that passed.
  std::uint64_t most = kCalls / TerminalConsole::kPollLookEvery + 1 +
                       static_cast<std::uint64_t>(elapsed / TerminalConsole::kPollLookInterval);
  EXPECT_GE(looks, 1u);
  EXPECT_LE(looks, most);
  EXPECT_LT(looks, static_cast<std::uint64_t>(kCalls));
  // The figure is drawn at the looks only, one cell each time.
  EXPECT_LE(console_->cells_drawn() - cells_before, looks);
  EXPECT_GE(console_->cells_drawn() - cells_before, 1u);
}

// A change of the screen, or of the terminal's size, is shown at the next
// look of PollKey.
TEST_F(TerminalConsoleTest, PollShowsChangesAtItsLooks) {
  console_->Present(screen_);
  auto poll_until_a_look = [&] {
    std::uint64_t looks = console_->poll_looks();
    for (int i = 0; i <= TerminalConsole::kPollLookEvery && console_->poll_looks() == looks; ++i)
      ASSERT_EQ(console_->PollKey(screen_), std::nullopt);
    ASSERT_GT(console_->poll_looks(), looks);
  };
  screen_.PrintAt(7, 7, "registro 1234");
  poll_until_a_look();
  EXPECT_TRUE(pty_.WaitForOutput("registro 1234"));

  std::uint64_t cells = console_->cells_drawn();
  pty_.Resize(30, 100);
  poll_until_a_look();
  EXPECT_EQ(console_->cells_drawn() - cells, 2000u);  // all drawn again
}

TEST_F(TerminalConsoleTest, DrawsCodePage437AsUnicode) {
  screen_.SetColor(15, 1);
  screen_.PrintAt(5, 10, "┌─┐ Año ▓█ ↑"_cp);
  console_->Present(screen_);
  EXPECT_TRUE(pty_.WaitForOutput("┌─┐"));
  EXPECT_TRUE(pty_.WaitForOutput("Año"));
  EXPECT_TRUE(pty_.WaitForOutput("▓█"));
  EXPECT_TRUE(pty_.WaitForOutput("↑"));
}

// PC colour numbers are not ANSI's: PC 1 is blue (ANSI 4), PC 4 red (ANSI 1),
// PC 6 brown (ANSI 3); 8-15 are the bright ones.
TEST_F(TerminalConsoleTest, ShowsThePcColours) {
  ASSERT_TRUE(console_->sixteen_colours());
  struct Case {
    int fg, bg;
    const char* fg_seq;
    const char* bg_seq;
  };
  const Case cases[] = {
      {1, 4, "\x1b[34m", "\x1b[41m"},
      {6, 3, "\x1b[33m", "\x1b[46m"},
      {9, 0, "\x1b[94m", "\x1b[40m"},
      {14, 5, "\x1b[93m", "\x1b[45m"},
  };
  int col = 1;
  for (const Case& c : cases) {
    screen_.SetColor(c.fg, c.bg);
    screen_.PrintAt(3, col, "Xy");
    col += 3;
    console_->Present(screen_);
    EXPECT_TRUE(pty_.WaitForOutput(std::string(c.fg_seq) + c.bg_seq + "Xy") ||
                pty_.WaitForOutput(std::string(c.bg_seq) + c.fg_seq + "Xy"))
        << c.fg << " on " << c.bg;
  }
}

TEST_F(TerminalConsoleTest, ShowsBlink) {
  screen_.SetColor(16, 15);
  screen_.PrintAt(23, 2, "Invalido..."_cp);
  console_->Present(screen_);
  ASSERT_TRUE(pty_.WaitForOutput("Invalido..."));
  std::string out = pty_.Output();
  std::string before = out.substr(0, out.find("Invalido..."));
  std::size_t sgr = before.rfind("\x1b[0;5m");
  if (sgr == std::string::npos) sgr = before.rfind("\x1b[5m");
  EXPECT_NE(sgr, std::string::npos) << testing::PrintToString(before.substr(before.size() > 60 ? before.size() - 60 : 0));
}

TEST_F(TerminalConsoleTest, RedrawsOnlyChangedCells) {
  console_->Present(screen_);
  EXPECT_EQ(console_->cells_drawn(), 2000u);
  console_->Present(screen_);
  EXPECT_EQ(console_->cells_drawn(), 2000u);
  screen_.PrintAt(12, 30, "0123456789");
  console_->Present(screen_);
  EXPECT_EQ(console_->cells_drawn(), 2010u);
  // The same text again changes no cell.
  screen_.PrintAt(12, 30, "0123456789");
  console_->Present(screen_);
  EXPECT_EQ(console_->cells_drawn(), 2010u);
  screen_.SetColor(16, 15);
  screen_.PrintAt(12, 30, "0123456789");
  console_->Present(screen_);
  EXPECT_EQ(console_->cells_drawn(), 2020u);
}

TEST_F(TerminalConsoleTest, BeepsSound) {
  console_->Present(screen_);
  screen_.Beep();
  console_->Present(screen_);
  EXPECT_TRUE(pty_.WaitForOutput("\a"));
}

TEST_F(TerminalConsoleTest, TwoCursorShapesAndHidden) {
  screen_.Locate(10, 20);
  screen_.ShowCursor(CursorShape::kInsert);
  console_->Present(screen_);
  EXPECT_TRUE(pty_.WaitForOutput("\x1b[3 q"));  // underline
  EXPECT_TRUE(pty_.WaitForOutput("\x1b[10;20H"));
  screen_.ShowCursor(CursorShape::kOverwrite);
  console_->Present(screen_);
  EXPECT_TRUE(pty_.WaitForOutput("\x1b[1 q"));  // block
  EXPECT_TRUE(pty_.WaitForOutput("\x1b[?12;25h"));
  screen_.HideCursor();
  console_->Present(screen_);
  EXPECT_TRUE(pty_.WaitForOutput("\x1b[?25l"));
}

TEST(TerminalConsole, AskForABiggerWindowAndWait) {
  Pty pty(20, 70);
  pty.StartDraining();
  Screen screen;
  screen.PrintAt(1, 1, "listo");
  TerminalConsole console(pty.out(), pty.in(), kTerm);
  std::thread helper([&] {
    EXPECT_TRUE(pty.WaitForOutput("Agrande la ventana a 80 x 25 o más"));
    pty.Resize(25, 80);
    pty.Type("x");  // a key typed while the message shows is dropped
  });
  console.Present(screen);  // returns once the terminal is big enough
  helper.join();
  EXPECT_TRUE(pty.WaitForOutput("listo"));
  pty.Type("y");
  EXPECT_EQ(console.ReadKey(screen), 'y');
}

TEST(TerminalConsole, PutsTheTerminalBackWhenItGoes) {
  Pty pty;
  pty.StartDraining();
  termios before = pty.Modes();
  ASSERT_TRUE(before.c_lflag & ICANON);
  {
    Screen screen;
    TerminalConsole console(pty.out(), pty.in(), kTerm);
    console.Present(screen);
    termios raw = pty.Modes();
    EXPECT_FALSE(raw.c_lflag & ICANON);
    EXPECT_FALSE(raw.c_lflag & ISIG);  // Ctrl-C is a key
    EXPECT_FALSE(raw.c_iflag & IXON);  // and so are Ctrl-S and Ctrl-Q
    EXPECT_FALSE(raw.c_lflag & ECHO);
    TerminalConsole::RestoreTerminal();
    TerminalConsole::RestoreTerminal();  // harmless twice
  }
  termios after = pty.Modes();
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_TRUE(pty.WaitForOutput("\x1b[?1049l"));  // back to the normal screen
}

// Bracketed paste is asked of the terminal while the console runs, and
// turned off again when it goes (and when the process dies, below).
TEST(TerminalConsole, BracketedPasteIsOnOnlyWhileTheConsoleRuns) {
  Pty pty;
  pty.StartDraining();
  {
    Screen screen;
    TerminalConsole console(pty.out(), pty.in(), kTerm);
    console.Present(screen);
    EXPECT_TRUE(pty.WaitForOutput("\x1b[?2004h"));
    EXPECT_EQ(pty.Output().find("\x1b[?2004l"), std::string::npos);
  }
  EXPECT_TRUE(pty.WaitForOutput("\x1b[?2004l"));
}

// However the process ends: a signal, or an exception that nobody catches.
TEST(TerminalConsole, PutsTheTerminalBackWhenTheProcessDies) {
  struct Case {
    const char* name;
    int expected_signal;
    void (*end)();
  };
  const Case cases[] = {
      {"SIGTERM", SIGTERM, [] { kill(getpid(), SIGTERM); }},
      {"SIGHUP", SIGHUP, [] { kill(getpid(), SIGHUP); }},
      // On a thread of its own, so that the test framework cannot catch it.
      {"uncaught exception", SIGABRT,
       [] { std::thread([] { throw std::runtime_error("nobody catches this"); }).join(); }},
  };
  for (const Case& c : cases) {
    Pty pty;
    termios before = pty.Modes();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      Screen screen;
      TerminalConsole console(pty.out(), pty.in(), kTerm);
      console.Present(screen);
      c.end();
      _exit(0);  // not reached
    }
    pty.StartDraining();
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << c.name;
    EXPECT_EQ(WTERMSIG(status), c.expected_signal) << c.name;
    termios after = pty.Modes();
    EXPECT_EQ(after.c_lflag, before.c_lflag) << c.name;
    EXPECT_EQ(after.c_iflag, before.c_iflag) << c.name;
    EXPECT_TRUE(pty.WaitForOutput("\x1b[?1049l")) << c.name;
    EXPECT_TRUE(pty.WaitForOutput("\x1b[?2004l")) << c.name;  // bracketed paste off
  }
}

TEST(TerminalConsole, ClosedTerminalEndsTheSession) {
  Pty pty;
  pty.StartDraining();
  Screen screen;
  TerminalConsole console(pty.out(), pty.in(), kTerm);
  console.Present(screen);
  pty.StopDraining();
  pty.CloseMaster();
  EXPECT_THROW(console.ReadKey(screen), KeyboardClosed);
}

TEST(TerminalConsole, UnknownTerminalTypeIsAnError) {
  Pty pty;
  EXPECT_THROW(TerminalConsole(pty.out(), pty.in(), "no-such-terminal-xyz"), std::runtime_error);
}

}  // namespace
}  // namespace compras
