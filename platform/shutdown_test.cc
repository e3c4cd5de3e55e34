// Hang-up and termination during a posting: the request waits for the guard
// to be released and ends the session at the next key read.
#include "platform/shutdown.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "platform/console.h"
#include "platform/screen.h"
#include "platform/terminal_console.h"

namespace compras {
namespace {

class ShutdownTest : public ::testing::Test {
 protected:
  void TearDown() override { ClearShutdownRequest(); }
};

TEST_F(ShutdownTest, RequestEndsTheSessionOnlyOutsideAGuard) {
  EXPECT_NO_THROW(EndSessionIfRequested());
  {
    ShutdownGuard posting;
    EXPECT_TRUE(InShutdownGuard());
    EXPECT_TRUE(DeferShutdown());
    EXPECT_TRUE(ShutdownRequested());
    EXPECT_NO_THROW(EndSessionIfRequested());
    {
      ShutdownGuard inner;
    }
    EXPECT_TRUE(InShutdownGuard()) << "guards nest";
    EXPECT_NO_THROW(EndSessionIfRequested());
  }
  EXPECT_FALSE(InShutdownGuard());
  EXPECT_THROW(EndSessionIfRequested(), KeyboardClosed);
}

TEST_F(ShutdownTest, NothingToPutOffWithoutAGuard) {
  EXPECT_FALSE(DeferShutdown());
  EXPECT_FALSE(ShutdownRequested());
  RequestShutdown();
  EXPECT_THROW(EndSessionIfRequested(), KeyboardClosed);
}

// What the child process reports through its exit status.
constexpr int kPostedThenEnded = 7;
constexpr int kPostingCut = 8;
constexpr int kSessionNotEnded = 9;

// A child process with a terminal console on a pseudo-terminal receives
// `sig` in the middle of a "posting" (a guard held while it writes ten
// records, each after a short pause); the posting must finish and the next
// key read must end the session.
int RunPostingInterruptedBy(int sig) {
  int master = -1, slave = -1;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) return -1;
  std::FILE* out = fdopen(dup(slave), "w");
  std::FILE* in = fdopen(dup(slave), "r");
  pid_t child = fork();
  if (child == 0) {
    Screen screen;
    TerminalConsole console(out, in, "xterm-256color");
    console.Present(screen);
    int written = 0;
    {
      ShutdownGuard posting;
      for (int record = 1; record <= 10; ++record) {
        if (record == 3) kill(getpid(), sig);
        usleep(2000);
        ++written;
      }
    }
    if (written != 10) _exit(kPostingCut);
    try {
      console.ReadKey(screen);  // a key is waiting: the session must end first
    } catch (const KeyboardClosed&) {
      _exit(kPostedThenEnded);
    }
    _exit(kSessionNotEnded);
  }
  std::fclose(out);
  std::fclose(in);
  close(slave);
  // A key waits in the terminal, and whatever the console draws is drained.
  (void)!write(master, "x", 1);
  int status = 0;
  for (;;) {
    pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) break;
    pollfd p{master, POLLIN, 0};
    char buf[4096];
    if (poll(&p, 1, 10) > 0 && read(master, buf, sizeof buf) <= 0) usleep(1000);
  }
  close(master);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

TEST_F(ShutdownTest, SignalDuringPostingLetsThePostingFinish) {
  struct Case {
    const char* name;
    int sig;
  };
  const Case cases[] = {{"SIGHUP", SIGHUP}, {"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGQUIT", SIGQUIT}};
  for (const Case& c : cases) {
    EXPECT_EQ(RunPostingInterruptedBy(c.sig), kPostedThenEnded) << c.name;
  }
}

}  // namespace
}  // namespace compras
