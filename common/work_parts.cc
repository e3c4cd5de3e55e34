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

// The threads that work the parts, started the first time they are needed
// and kept for the passes that follow (a report run makes a dozen passes,
// and starting threads for each costs more than some of the passes). A pass
// hands its parts out one at a time; the caller works parts too.
class PartThreads {
 public:
  // The threads of this process (a forked process starts its own).
  static PartThreads& OfThisProcess() {
    static std::mutex mu;
    static PartThreads* threads = nullptr;
    static pid_t owner = 0;
    std::lock_guard<std::mutex> lock(mu);
    if (threads == nullptr || owner != ::getpid()) {
      threads = new PartThreads;  // never destroyed: its threads wait until the process ends
      owner = ::getpid();
    }
    return *threads;
  }

  // Works part(p) for p = 0..parts-1, part 0 here. False when the threads
  // are busy with another pass, or when this is a pass inside a part: the
  // caller then works its parts itself.
  bool Work(int parts, const std::function<void(int)>& part) {
    if (in_a_part_) return false;
    std::unique_lock<std::mutex> busy(pass_mu_, std::try_to_lock);
    if (!busy.owns_lock()) return false;
    Job job;
    job.part = &part;
    job.parts = parts;
    job.left = parts - 1;
    {
      std::lock_guard<std::mutex> lock(mu_);
      while (static_cast<int>(threads_.size()) < parts - 1) {
        try {
          threads_.emplace_back([this] { Serve(); });
        } catch (...) {
          break;  // no thread to be had: fewer hands
        }
      }
      job_ = &job;
      ++pass_;
    }
    wake_.notify_all();
    in_a_part_ = true;
    part(0);
    Take(job);
    in_a_part_ = false;
    std::unique_lock<std::mutex> lock(mu_);
    // The job lives here: no thread may hold it after the pass.
    done_.wait(lock, [&] { return job.left == 0 && job.users == 0; });
    job_ = nullptr;
    return true;
  }

 private:
  struct Job {
    const std::function<void(int)>* part = nullptr;
    int parts = 0;
    std::atomic<int> next{1};  // the next part to hand out
    int left = 0;              // parts 1.. not yet worked
    int users = 0;             // threads of the pool that hold the job
  };

  void Take(Job& job) {
    for (int p = job.next.fetch_add(1); p < job.parts; p = job.next.fetch_add(1)) {
      (*job.part)(p);
      std::lock_guard<std::mutex> lock(mu_);
      --job.left;
    }
    done_.notify_all();
  }

  void Serve() {
    in_a_part_ = true;
    std::uint64_t seen = 0;
    for (;;) {
      Job* job;
      {
        std::unique_lock<std::mutex> lock(mu_);
        wake_.wait(lock, [&] { return pass_ != seen; });
        seen = pass_;
        job = job_;
        if (job == nullptr) continue;  // woken after its pass ended
        ++job->users;
      }
      Take(*job);
      {
        std::lock_guard<std::mutex> lock(mu_);
        --job->users;
      }
      done_.notify_all();
    }
  }

  std::mutex pass_mu_;  // one pass at a time
  std::mutex mu_;
  std::condition_variable wake_, done_;
  std::vector<std::thread> threads_;
  Job* job_ = nullptr;
  std::uint64_t pass_ = 0;
  static thread_local bool in_a_part_;
};

thread_local bool PartThreads::in_a_part_ = false;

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
  if (parts == 1 || !PartThreads::OfThisProcess().Work(parts, run)) {
    for (int p = 0; p < parts; ++p) run(p);
  }
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
}

}  // namespace compras
