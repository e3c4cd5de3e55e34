#include "platform/write_behind.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/file_calls.h"

namespace compras {

namespace {

// Buffers written, kept for Recycled by every writer of the process: a
// writer made for the next job finds them already the process's, not
// cleared afresh by the system. Enough for the blocks a print job and its
// readable form keep under way.
constexpr std::size_t kKeptBuffers = 12;
std::mutex kept_mutex;
std::vector<std::string>& KeptBuffers() {
  static std::vector<std::string>* const kept = new std::vector<std::string>;
  return *kept;
}

}  // namespace

void WriteBehind::Keep(std::string bytes) {
  if (bytes.capacity() == 0) return;
  std::lock_guard<std::mutex> lock(kept_mutex);
  if (KeptBuffers().size() < kKeptBuffers) KeptBuffers().push_back(std::move(bytes));
}

WriteBehind::~WriteBehind() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

bool WriteBehind::SeamAllowsThreads() { return CurrentFileCalls().ThreadSafe(); }

void WriteBehind::Put(int fd, std::string bytes, const Convert* convert, const HandOn* then) {
  if (bytes.empty()) return;
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] { return error_ != 0 || waiting_ == 0 || waiting_ + bytes.size() <= kMostWaiting; });
  waiting_ += bytes.size();
  queue_.push_back(Item{fd, std::move(bytes), convert, then});
  if (!thread_.joinable()) thread_ = std::thread([this] { Work(); });
  lock.unlock();
  changed_.notify_all();
}

std::string WriteBehind::Recycled() {
  std::lock_guard<std::mutex> lock(kept_mutex);
  std::vector<std::string>& kept = KeptBuffers();
  if (kept.empty()) return std::string();
  std::string bytes = std::move(kept.back());
  kept.pop_back();
  bytes.clear();
  return bytes;
}

bool WriteBehind::FrontJoinsBatch() const {
  if (queue_.empty() || batch_size_ >= kBatchBytes) return false;
  const Item& front = queue_.front();
  return front.convert != nullptr && front.then == nullptr && (batch_size_ == 0 || front.fd == batch_fd_);
}

void WriteBehind::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stop_ || (error_ == 0 && (!queue_.empty() || batch_size_ > 0)); });
    // Stopped, with nothing more it may write.
    if (error_ != 0 || (queue_.empty() && batch_size_ == 0)) return;
    writing_ = true;
    if (FrontJoinsBatch()) {
      // The block stays first in the queue while it is converted.
      Item& item = queue_.front();
      lock.unlock();
      const std::size_t made = (*item.convert)(item.bytes, batch_, batch_size_);
      lock.lock();
      batch_size_ += made;
      batch_fd_ = item.fd;
      waiting_ -= item.bytes.size();
      Keep(std::move(item.bytes));
      queue_.pop_front();
    } else if (batch_size_ > 0) {
      // Nothing more to join the batch now: it is written.
      lock.unlock();
      const int error = WriteFully(batch_fd_, batch_.data(), batch_size_, batch_done_);
      lock.lock();
      if (error != 0) {
        error_ = error;
      } else {
        batch_size_ = 0;
        batch_done_ = 0;
      }
    } else if (queue_.front().convert != nullptr) {
      // Converted and handed on, not written: a stage between two writers.
      // The conversion is made in batch_, free while no batch waits.
      Item& item = queue_.front();
      lock.unlock();
      const std::size_t made = (*item.convert)(item.bytes, batch_, 0);
      std::string converted = Recycled();
      converted.assign(batch_, 0, made);
      const HandOn* const then = item.then;
      lock.lock();
      waiting_ -= item.bytes.size();
      Keep(std::move(item.bytes));
      queue_.pop_front();
      lock.unlock();
      changed_.notify_all();  // a Put waiting for room may go on
      (*then)(std::move(converted));
      lock.lock();
    } else {
      Item& item = queue_.front();  // stays in place while others are added behind it
      lock.unlock();
      std::size_t handed = 0;
      const int error = item.then == nullptr ? WriteFully(item.fd, item.bytes.data(), item.bytes.size(), item.done)
                                             : WriteHandingOn(item, handed);
      lock.lock();
      if (error != 0) {
        error_ = error;
        waiting_ -= handed;
      } else if (item.then != nullptr) {
        // The rest handed on outside the lock, the writer still counted busy.
        const HandOn* const then = item.then;
        std::string written = std::move(item.bytes);
        waiting_ -= handed + written.size();
        queue_.pop_front();
        lock.unlock();
        changed_.notify_all();  // a Put waiting for room may go on
        (*then)(std::move(written));
        lock.lock();
      } else {
        waiting_ -= item.bytes.size();
        Keep(std::move(item.bytes));
        queue_.pop_front();
      }
    }
    writing_ = false;
    changed_.notify_all();
  }
}

int WriteBehind::WriteHandingOn(Item& item, std::size_t& handed) {
  const std::size_t size = item.bytes.size();
  int error = 0;
  for (;;) {
    // Pieces of at least kHandOnPiece: the last takes what is left.
    const std::size_t to = size - item.done >= 2 * kHandOnPiece ? item.done + kHandOnPiece : size;
    error = WriteFully(item.fd, item.bytes.data(), to, item.done);
    if (error == 0 && to == size) break;
    // What reached the file goes on, before a failure shows.
    if (item.done > handed) {
      std::string piece = Recycled();
      piece.assign(item.bytes, handed, item.done - handed);
      (*item.then)(std::move(piece));
      handed = item.done;
    }
    if (error != 0) break;
  }
  // The block keeps what is still to be handed on (after a failure, to be
  // handed over again).
  item.bytes.erase(0, handed);
  item.done -= handed;
  return error;
}

int WriteBehind::Wait(std::vector<Unwritten>& unwritten) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] { return !writing_ && ((queue_.empty() && batch_size_ == 0) || error_ != 0); });
  if (error_ == 0) return 0;
  const int error = error_;
  // The conversions not written came before every block still waiting.
  if (batch_size_ > batch_done_) {
    unwritten.push_back(Unwritten{batch_fd_, batch_.substr(batch_done_, batch_size_ - batch_done_)});
  }
  batch_size_ = 0;
  batch_done_ = 0;
  for (Item& item : queue_) {
    unwritten.push_back(Unwritten{item.fd, item.bytes.substr(item.done), item.convert, item.then});
  }
  queue_.clear();
  waiting_ = 0;
  error_ = 0;
  return error;
}

bool WriteBehind::busy() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return writing_ || !queue_.empty() || batch_size_ > 0;
}

bool WriteBehind::failed() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return error_ != 0;
}

}  // namespace compras
