// How fast the terminal console brings a real terminal up to date: whole
// screens (a child program's screen restored, a menu redrawn) and the
// commonest change, one 10-cell field; and how cheap the look for a waiting
// key is, which a report makes once per record. The console renders into a
// pseudo-terminal whose other side a thread reads and throws away, so the
// cost includes the terminal driver.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/screen.h"
#include "platform/terminal_console.h"

namespace compras {
namespace {

class DrainedPty {
 public:
  DrainedPty() {
    winsize ws{};
    ws.ws_row = Screen::kRows;
    ws.ws_col = Screen::kCols;
    if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) throw std::runtime_error("openpty");
    out_ = fdopen(dup(slave_), "w");
    in_ = fdopen(dup(slave_), "r");
    drainer_ = std::thread([this] {
      char buf[65536];
      while (!stop_) {
        pollfd p{master_, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0) continue;
        ssize_t n = read(master_, buf, sizeof buf);
        if (n <= 0) break;
        bytes_ += static_cast<std::uint64_t>(n);
      }
    });
  }
  ~DrainedPty() {
    stop_ = true;
    drainer_.join();
    std::fclose(out_);
    std::fclose(in_);
    close(slave_);
    close(master_);
  }
  std::FILE* out() const { return out_; }
  std::FILE* in() const { return in_; }
  std::uint64_t bytes() const { return bytes_; }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::FILE* out_ = nullptr;
  std::FILE* in_ = nullptr;
  std::thread drainer_;
  std::atomic<bool> stop_{false};
  std::atomic<std::uint64_t> bytes_{0};
};

// A busy screen: box drawing, accented letters and several colour pairs,
// different in every cell from the one made with the other `seed`.
ScreenBuffer BusyScreen(int seed) {
  static const unsigned char kChars[] = {0xC4, 0xB3, 0xDA, 0xBF, 0xDB, 0xB1, 'A', 'z', 0xA4, 0xA0, '7', '.'};
  static const std::uint8_t kAttrs[] = {Attr(7, 0), Attr(15, 7), Attr(0, 7), Attr(15, 1), Attr(16, 15), Attr(4, 7)};
  Screen s;
  for (int r = 1; r <= Screen::kRows; ++r)
    for (int c = 1; c <= Screen::kCols; ++c) {
      int i = r * 7 + c + seed;
      s.at(r, c) = Cell{kChars[i % std::size(kChars)], kAttrs[(i / 3 + seed) % std::size(kAttrs)]};
    }
  ScreenBuffer b;
  s.Save(b);
  return b;
}

void Counters(benchmark::State& state, const TerminalConsole& console, std::uint64_t cells_before) {
  double n = static_cast<double>(state.iterations());
  state.counters["presents/s"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
  state.counters["cells/present"] =
      n > 0 ? static_cast<double>(console.cells_drawn() - cells_before) / n : 0.0;
}

// Every cell changes at each Present.
void BM_WholeScreenRepaint(benchmark::State& state) {
  DrainedPty pty;
  TerminalConsole console(pty.out(), pty.in(), "xterm-256color");
  Screen screen;
  const ScreenBuffer pictures[2] = {BusyScreen(0), BusyScreen(1)};
  console.Present(screen);
  std::uint64_t cells_before = console.cells_drawn();
  std::uint64_t bytes_before = pty.bytes();
  int k = 0;
  for (auto _ : state) {
    screen.Restore(pictures[k ^= 1]);
    console.Present(screen);
  }
  Counters(state, console, cells_before);
  state.counters["bytes/present"] =
      static_cast<double>(pty.bytes() - bytes_before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WholeScreenRepaint)->UseRealTime();

// One field of 10 cells is typed over, as a line editor does.
void BM_SingleFieldUpdate(benchmark::State& state) {
  DrainedPty pty;
  TerminalConsole console(pty.out(), pty.in(), "xterm-256color");
  Screen screen;
  screen.Restore(BusyScreen(0));
  screen.SetColor(15, 1);
  console.Present(screen);
  std::uint64_t cells_before = console.cells_drawn();
  // Two values that differ in every cell.
  const std::string_view values[2] = {"1234567890", "ABCDEFGHIJ"};
  int k = 0;
  for (auto _ : state) {
    screen.PrintAt(12, 30, values[k ^= 1]);
    console.Present(screen);
  }
  Counters(state, console, cells_before);
}
BENCHMARK(BM_SingleFieldUpdate)->UseRealTime();

// Nothing changed: the cost of the Present before every key read.
void BM_PresentUnchanged(benchmark::State& state) {
  DrainedPty pty;
  TerminalConsole console(pty.out(), pty.in(), "xterm-256color");
  Screen screen;
  screen.Restore(BusyScreen(0));
  console.Present(screen);
  std::uint64_t cells_before = console.cells_drawn();
  for (auto _ : state) console.Present(screen);
  Counters(state, console, cells_before);
}
BENCHMARK(BM_PresentUnchanged)->UseRealTime();

// A report's look for the pause key, once per record, with no key typed:
// the screen as it is (arg 0) or its progress figure changed before every
// look (arg 1).
void BM_PollKeyNoKeyWaiting(benchmark::State& state) {
  DrainedPty pty;
  TerminalConsole console(pty.out(), pty.in(), "xterm-256color");
  Screen screen;
  screen.Restore(BusyScreen(0));
  console.Present(screen);
  const bool progress = state.range(0) != 0;
  std::uint64_t cells_before = console.cells_drawn();
  std::uint64_t looks_before = console.poll_looks();
  int record = 0;
  char figure[16];
  for (auto _ : state) {
    if (progress) {
      std::snprintf(figure, sizeof figure, "%6d", ++record % 1000000);
      screen.PrintAt(21, 60, figure);
    }
    benchmark::DoNotOptimize(console.PollKey(screen));
  }
  double n = static_cast<double>(state.iterations());
  state.counters["polls/s"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
  state.counters["cells/poll"] = n > 0 ? static_cast<double>(console.cells_drawn() - cells_before) / n : 0.0;
  state.counters["looks/poll"] = n > 0 ? static_cast<double>(console.poll_looks() - looks_before) / n : 0.0;
}
BENCHMARK(BM_PollKeyNoKeyWaiting)->Arg(0)->Arg(1)->UseRealTime();

}  // namespace
}  // namespace compras

BENCHMARK_MAIN();
