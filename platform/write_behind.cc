#include "platform/write_behind.h"

#include <cerrno>
#include <utility>

#include "platform/file_calls.h"

namespace compras {

namespace {
// Buffers kept for Recycled: enough for a writer that is a delivery behind.
constexpr std::size_t kKeptBuffers = 4;
}  // namespace

WriteBehind::~WriteBehind() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

bool WriteBehind::SeamAllowsThreads() { return CurrentFileCalls().ThreadSafe(); }

void WriteBehind::Put(int fd, std::string bytes, const Convert* convert) {
  if (bytes.empty()) return;
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] { return error_ != 0 || waiting_ == 0 || waiting_ + bytes.size() <= kMostWaiting; });
  waiting_ += bytes.size();
  queue_.push_back(Item{fd, std::move(bytes), convert});
  if (!thread_.joinable()) thread_ = std::thread([this] { Work(); });
  lock.unlock();
  changed_.notify_all();
}

std::string WriteBehind::Recycled() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (free_.empty()) return std::string();
  std::string bytes = std::move(free_.back());
  free_.pop_back();
  bytes.clear();
  return bytes;
}

void WriteBehind::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stop_ || (!queue_.empty() && error_ == 0); });
    if (queue_.empty() || error_ != 0) return;  // stopped, with nothing more it may write
    Item& item = queue_.front();  // stays in place while others are added behind it
    writing_ = true;
    lock.unlock();
    if (item.convert != nullptr && !item.converted) {
      converted_size_ = (*item.convert)(item.bytes, converted_);
      item.converted = true;
      item.done = 0;
    }
    const char* const bytes = item.converted ? converted_.data() : item.bytes.data();
    const std::size_t size = item.converted ? converted_size_ : item.bytes.size();
    int error = 0;
    while (item.done < size) {
      const ssize_t put = CurrentFileCalls().Write(item.fd, bytes + item.done, size - item.done);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) {
        error = put < 0 ? errno : ENOSPC;
        break;
      }
      item.done += static_cast<std::size_t>(put);
    }
    lock.lock();
    writing_ = false;
    if (error != 0) {
      error_ = error;
    } else {
      waiting_ -= item.bytes.size();
      if (free_.size() < kKeptBuffers) free_.push_back(std::move(item.bytes));
      queue_.pop_front();
    }
    changed_.notify_all();
  }
}

int WriteBehind::Wait(std::vector<Unwritten>& unwritten) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] { return !writing_ && (queue_.empty() || error_ != 0); });
  if (error_ == 0) return 0;
  for (Item& item : queue_) {
    if (item.converted) {
      unwritten.push_back(Unwritten{item.fd, converted_.substr(item.done, converted_size_ - item.done)});
    } else {
      unwritten.push_back(Unwritten{item.fd, item.bytes.substr(item.done), item.convert});
    }
  }
  queue_.clear();
  waiting_ = 0;
  return std::exchange(error_, 0);
}

bool WriteBehind::busy() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return !queue_.empty();
}

bool WriteBehind::failed() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return error_ != 0;
}

}  // namespace compras
