#include "common/work_parts.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace compras {

namespace {
// Below this many records a pass is done in one part.
constexpr std::uint64_t kRecordsPerPart = 1 << 16;
constexpr int kMostParts = 12;

// The threads that work the parts, started by the first pass that needs
// them and kept waiting for the next pass: a report run makes a dozen
// passes, and starting and ending a dozen threads for each costs more than
// a short pass over one month. One pass at a time has them (another caller
// at the same moment, or a part that cuts its work into parts again,
// starts threads of its own as before). The pool is never destroyed: its
// threads wait in it until the process ends.
class PartThreads {
 public:
  static PartThreads& Get() {
    static PartThreads* const threads = new PartThreads;
    return *threads;
  }

  // Runs run(p) for p = 1..parts-1 in the kept threads; false (nothing
  // run) when another pass has them.
  bool TryRun(int parts, const std::function<void(int)>& run) {
    bool idle = false;
    // A child process made by fork has none of the threads. A part that cuts
    // its work into parts again finds them taken by its own pass.
    if (::getpid() != process_ || !busy_.compare_exchange_strong(idle, true)) return false;
    int started;
    {
      std::lock_guard<std::mutex> lock(mu_);
      while (static_cast<int>(workers_) < parts - 1) {
        try {
          std::thread(&PartThreads::Work, this, static_cast<int>(workers_) + 1).detach();
        } catch (...) {
          break;  // no more threads to be had: the parts past them are worked here
        }
        ++workers_;
      }
      started = std::min(parts - 1, static_cast<int>(workers_));
      run_ = &run;
      taken_ = started;
      ended_ = 0;
      ++pass_number_;
    }
    wake_.notify_all();
    run(0);
    for (int p = started + 1; p < parts; ++p) run(p);
    {
      std::unique_lock<std::mutex> lock(mu_);
      ended_all_.wait(lock, [&] { return ended_ == started; });
      run_ = nullptr;
    }
    busy_ = false;
    return true;
  }

 private:
  // Worker `w` works part w of each pass that has that many parts.
  void Work(int w) {
    std::uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(mu_);
    for (;;) {
      wake_.wait(lock, [&] { return pass_number_ != seen; });
      seen = pass_number_;
      if (w > taken_) continue;
      const std::function<void(int)>* run = run_;
      lock.unlock();
      (*run)(w);  // never throws: the caller's run keeps what a part throws
      lock.lock();
      if (++ended_ == taken_) ended_all_.notify_one();
    }
  }

  const pid_t process_ = ::getpid();
  std::atomic<bool> busy_{false};  // a pass has the threads
  std::mutex mu_;
  std::condition_variable wake_, ended_all_;
  unsigned workers_ = 0;
  std::uint64_t pass_number_ = 0;
  const std::function<void(int)>* run_ = nullptr;
  int taken_ = 0;  // the workers that have a part in this pass: 1..taken_
  int ended_ = 0;
};

}  // namespace

int WorkParts(std::uint64_t count) { return WorkParts(count, kRecordsPerPart); }

int WorkParts(std::uint64_t count, std::uint64_t least_per_part) {
  const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
  const std::uint64_t by_size = std::max<std::uint64_t>(1, count / std::max<std::uint64_t>(1, least_per_part));
  return static_cast<int>(std::min<std::uint64_t>({by_size, processors, kMostParts}));
}

void RunInParts(int parts, std::uint64_t count,
                const std::function<void(int part, std::uint64_t begin, std::uint64_t end)>& work) {
  std::vector<std::exception_ptr> failures(static_cast<std::size_t>(parts));
  const std::function<void(int)> run = [&](int p) {
    try {
      work(p, PartBegin(p, parts, count), PartBegin(p + 1, parts, count));
    } catch (...) {
      failures[static_cast<std::size_t>(p)] = std::current_exception();
    }
  };
  if (parts == 1 || !PartThreads::Get().TryRun(parts, run)) {
    std::vector<std::thread> threads;
    threads.reserve(static_cast<std::size_t>(parts - 1));
    try {
      for (int p = 1; p < parts; ++p) threads.emplace_back(run, p);
    } catch (...) {
      // No thread to be had: the parts not started are worked here, after
      // part 0, as the kept threads' leftovers are.
    }
    run(0);
    for (int p = static_cast<int>(threads.size()) + 1; p < parts; ++p) run(p);
    for (std::thread& t : threads) t.join();
  }
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
}

RunsInTurn::RunsInTurn(std::size_t runs, const std::function<void(std::size_t run)>& work)
    : runs_(runs), work_(work), done_(std::make_unique<std::atomic<bool>[]>(runs)) {
  for (std::size_t r = 0; r < runs; ++r) done_[r].store(false, std::memory_order_relaxed);
}

bool RunsInTurn::TakeOne() {
  if (stopped_.load(std::memory_order_relaxed)) return false;
  const std::size_t r = next_.fetch_add(1);
  if (r >= runs_) return false;
  try {
    work_(r);
  } catch (...) {
    std::lock_guard<std::mutex> lock(mu_);
    if (!failure_) failure_ = std::current_exception();
    stopped_ = true;
    ended_.notify_all();
    return false;
  }
  done_[r].store(true, std::memory_order_release);
  // Under the lock, so that a WaitFor that found the run not done is
  // waiting by now.
  { std::lock_guard<std::mutex> lock(mu_); }
  ended_.notify_all();
  return true;
}

void RunsInTurn::WaitFor(std::size_t r) {
  while (!done(r)) {
    if (TakeOne()) continue;
    std::unique_lock<std::mutex> lock(mu_);
    ended_.wait(lock, [&] { return done(r) || failure_ != nullptr; });
    if (!done(r)) std::rethrow_exception(failure_);
  }
}

void WorkRunsInTurn(int parts, std::size_t runs, const std::function<void(std::size_t run)>& work,
                    const std::function<void(RunsInTurn& turns)>& hand_on) {
  RunsInTurn turns(runs, work);
  RunInParts(parts, static_cast<std::uint64_t>(parts), [&](int part, std::uint64_t, std::uint64_t) {
    if (part != 0) {
      while (turns.TakeOne()) {
      }
      return;
    }
    try {
      hand_on(turns);
    } catch (...) {
      turns.stopped_ = true;
      throw;
    }
    turns.stopped_ = true;
  });
  std::lock_guard<std::mutex> lock(turns.mu_);
  if (turns.failure_) std::rethrow_exception(turns.failure_);
}

}  // namespace compras
