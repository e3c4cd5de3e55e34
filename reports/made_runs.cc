#include "reports/made_runs.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>
#include <utility>

#include "common/work_parts.h"
#include "platform/write_behind.h"

namespace compras {

namespace {

// The rows handed to be written beside the sending: waited for however the
// sending ends, before the runs they read go.
class RowsBeingWritten {
 public:
  RowsBeingWritten() = default;
  ~RowsBeingWritten() {
    if (writing_.valid()) writing_.wait();
  }
  RowsBeingWritten(const RowsBeingWritten&) = delete;
  RowsBeingWritten& operator=(const RowsBeingWritten&) = delete;

  // Starts `write` on a thread of its own; with no thread to be had, it is
  // done now.
  template <class Write>
  void Start(Write write) {
    End();
    writing_ = RunBeside(std::move(write));
    if (writing_.wait_for(std::chrono::seconds(0)) == std::future_status::deferred) End();
  }
  // Waits for the rows handed over; a failure of their writes is thrown here.
  void End() {
    if (!writing_.valid()) return;
    std::future<void> writing = std::move(writing_);
    writing.get();
  }

 private:
  std::future<void> writing_;
};

void MakeRun(std::size_t begin, std::size_t end, const RunsOptions& options, const MakeRunEntry& make,
             MadeRun& run) {
  run.first = begin;
  run.end = end;
  run.lines.clear();
  run.line_ends.clear();
  run.widest = 0;
  run.rows.Clear();
  PrintLine line;
  PrintLine* const made_line = options.printing ? &line : nullptr;
  for (std::size_t k = begin; k < end; ++k) {
    line.Clear();
    make(k, made_line, run.rows);
    if (options.printing && !(options.empty_lines_unsent && line.bytes().empty())) {
      run.lines.append(line.bytes()).append(kLineEnd);
      run.widest = std::max(run.widest, line.positions());
    }
    run.line_ends.push_back(run.lines.size());
  }
}

}  // namespace

void SendRunsInTurn(std::size_t entries, std::vector<MadeRun>& rooms_kept, const RunsOptions& options,
                    const MakeRunEntry& make, const std::function<void(const MadeRun& run)>& send,
                    const std::function<void(std::string_view rows)>& write_rows) {
  if (entries == 0) return;
  const int parts = options.parts > 0 ? options.parts : WorkParts(entries, options.least_per_part);
  const std::size_t window = std::max<std::size_t>(1, options.window);
  // Runs short enough that the parts end about together, and that the
  // program's thread, which makes a run itself when the next to send is
  // not made, is soon back to sending.
  const std::size_t run_size = std::clamp<std::size_t>(
      window / (static_cast<std::size_t>(parts) * std::max<std::size_t>(1, options.runs_per_part)), 1,
      std::max<std::size_t>(1, options.most_per_run));
  const std::size_t runs = (entries + run_size - 1) / run_size;
  const std::size_t window_runs = (window + run_size - 1) / run_size;
  // Run r is made in room r % rooms once the rows of run r - rooms are
  // written: the rooms of three windows, one being written, one sent and
  // one made ahead.
  const std::size_t rooms = std::min(runs, 3 * window_runs);
  if (rooms_kept.size() < rooms) rooms_kept.resize(rooms);
  std::vector<MadeRun*> made(runs, nullptr);
  // The runs the program's thread makes itself when their room is not
  // free yet: it never waits for a room (its own sending frees them).
  std::deque<MadeRun> own_rooms;
  struct Freed {
    std::mutex mu;
    std::condition_variable more;
    std::size_t written = 0;  // the runs whose rows are written, in order
    bool stopped = false;     // a failure: nothing more is written
  } freed;
  const std::thread::id sending_thread = std::this_thread::get_id();
  auto stop = [&freed] {
    std::lock_guard<std::mutex> lock(freed.mu);
    freed.stopped = true;
    freed.more.notify_all();
  };
  auto work = [&](std::size_t r) {
    MadeRun* room = &rooms_kept[r % rooms];
    if (r >= rooms) {
      std::unique_lock<std::mutex> lock(freed.mu);
      if (std::this_thread::get_id() == sending_thread) {
        if (freed.written <= r - rooms) room = &own_rooms.emplace_back();
      } else {
        freed.more.wait(lock, [&] { return freed.written > r - rooms || freed.stopped; });
        if (freed.written <= r - rooms) return;  // stopped: the run is never sent
      }
    }
    MakeRun(r * run_size, std::min(entries, (r + 1) * run_size), options, make, *room);
    made[r] = room;
  };
  // Declared after what its writes read, so that it waits for them first.
  RowsBeingWritten writing;
  // Writes the rows of runs first to end - 1 after those before, beside
  // the sending (here, when the file calls must stay on the program's
  // thread), and frees their rooms.
  auto write_runs = [&](std::size_t first, std::size_t end) {
    writing.End();
    auto write = [&made, &freed, &stop, &write_rows, first, end] {
      try {
        for (std::size_t r = first; r < end; ++r) write_rows(made[r]->rows.bytes());
      } catch (...) {
        stop();
        throw;
      }
      std::lock_guard<std::mutex> lock(freed.mu);
      freed.written = end;
      freed.more.notify_all();
    };
    if (WriteBehind::SeamAllowsThreads()) {
      writing.Start(write);
    } else {
      write();
    }
  };
  WorkRunsInTurn(parts, runs, work, [&](RunsInTurn& turns) {
    try {
      std::size_t unwritten = 0;  // the first run whose rows are not handed to be written
      for (std::size_t r = 0; r < runs; ++r) {
        turns.WaitFor(r);
        if (made[r] == nullptr) writing.End();  // the writes failed: their failure shows
        send(*made[r]);
        if (r + 1 - unwritten == window_runs || r + 1 == runs) {
          write_runs(unwritten, r + 1);
          unwritten = r + 1;
        }
      }
      writing.End();
    } catch (...) {
      // The parts waiting for rooms end.
      stop();
      throw;
    }
  });
}

void SendLinesByPage(ReportPages& pages, const MadeRun& run) {
  if (!pages.printing()) return;
  const std::size_t count = run.count();
  for (std::size_t k = 0; k < count;) {
    const std::size_t page_end = k + pages.PageBreakForLines(count - k);
    pages.SendLines(run.Lines(k, page_end), run.widest);
    k = page_end;
  }
}

}  // namespace compras
