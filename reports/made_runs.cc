#include "reports/made_runs.h"

#include <algorithm>
#include <atomic>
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
  // The rows of the runs sent are handed to be written a quarter of a
  // window at a time.
  const std::size_t batch_runs = std::max<std::size_t>(1, window_runs / 4);
  // Run r is made in room r % rooms once the rows of run r - rooms are
  // written: the rooms of three windows, about one being written, one sent
  // and one made ahead.
  const std::size_t rooms = std::min(runs, 3 * window_runs);
  if (rooms_kept.size() < rooms) rooms_kept.resize(rooms);
  std::vector<MadeRun*> made(runs, nullptr);
  // The runs the program's thread makes itself when their room is not
  // free yet: it never waits for a room (its own sending frees them).
  std::deque<MadeRun> own_rooms;
  struct Progress {
    std::mutex mu;
    std::condition_variable more;
    std::size_t sent = 0;     // the runs whose rows are handed to be written, in order
    std::size_t written = 0;  // the runs whose rows are written, in order
    bool stopped = false;     // a failure: nothing more is written or made
    std::atomic<bool> write_failed{false};
  } progress;
  const std::thread::id sending_thread = std::this_thread::get_id();
  auto stop = [&progress] {
    std::lock_guard<std::mutex> lock(progress.mu);
    progress.stopped = true;
    progress.more.notify_all();
  };
  auto work = [&](std::size_t r) {
    MadeRun* room = &rooms_kept[r % rooms];
    if (r >= rooms) {
      std::unique_lock<std::mutex> lock(progress.mu);
      if (std::this_thread::get_id() == sending_thread) {
        if (progress.written <= r - rooms) room = &own_rooms.emplace_back();
      } else {
        progress.more.wait(lock, [&] { return progress.written > r - rooms || progress.stopped; });
        if (progress.written <= r - rooms) return;  // stopped: the run is never sent
      }
    }
    MakeRun(r * run_size, std::min(entries, (r + 1) * run_size), options, make, *room);
    made[r] = room;
  };
  // Writes the rows of the runs handed over up to `end` after those
  // written, and frees their rooms.
  auto write_to = [&](std::size_t end) {
    std::size_t first;
    {
      std::lock_guard<std::mutex> lock(progress.mu);
      first = progress.written;
    }
    try {
      for (std::size_t r = first; r < end; ++r) write_rows(made[r]->rows.bytes());
    } catch (...) {
      progress.write_failed = true;
      stop();
      throw;
    }
    std::lock_guard<std::mutex> lock(progress.mu);
    progress.written = end;
    progress.more.notify_all();
  };
  // The writer: one thread beside the sending for the whole file (the file
  // is touched by nothing else meanwhile), or none, and the rows are
  // written on the program's thread as they are handed over (when the file
  // calls must stay there, or no thread is to be had).
  auto writer = [&] {
    for (;;) {
      std::size_t end;
      {
        std::unique_lock<std::mutex> lock(progress.mu);
        progress.more.wait(lock, [&] { return progress.sent > progress.written || progress.stopped; });
        if (progress.stopped) return;
        end = progress.sent;
      }
      write_to(end);
      if (end == runs) return;
    }
  };
  std::future<void> writing;
  if (WriteBehind::SeamAllowsThreads()) {
    writing = RunBeside(writer);
    if (writing.wait_for(std::chrono::seconds(0)) == std::future_status::deferred) writing = {};
  }
  // Waits for the writer however the sending ends, before what it reads goes.
  struct EndWriter {
    std::future<void>& writing;
    const std::function<void()> stop;
    ~EndWriter() {
      if (!writing.valid()) return;
      stop();
      writing.wait();
    }
  } end_writer{writing, stop};
  WorkRunsInTurn(parts, runs, work, [&](RunsInTurn& turns) {
    try {
      for (std::size_t r = 0; r < runs; ++r) {
        turns.WaitFor(r);
        // The writes failed: their failure shows.
        if (made[r] == nullptr || progress.write_failed) writing.get();
        send(*made[r]);
        if ((r + 1) % batch_runs == 0 || r + 1 == runs) {
          if (writing.valid()) {
            std::lock_guard<std::mutex> lock(progress.mu);
            progress.sent = r + 1;
            progress.more.notify_all();
          } else {
            write_to(r + 1);
          }
        }
      }
      if (writing.valid()) writing.get();
    } catch (...) {
      // The parts waiting for rooms end, and so does the writer.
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
