// Writes handed over to a thread of their own, so that a program goes on
// making its output while the bytes before go to their files. The writes are
// made in the order they were handed over, each whole, through the file seam
// (file_calls.h); the first that fails stops the thread, and Wait gives back,
// in order, every byte that was not written, so the caller can show the
// fault and go on from there. Nothing is lost and nothing is written twice.
//
// At most kMostWaiting bytes wait at a time: a Put beyond that waits for the
// writes before it, so the memory a long output needs stays small.
//
//   WriteBehind writer;
//   std::string block = writer.Recycled();  // a buffer written before, empty
//   ... fill block ...
//   writer.Put(fd, std::move(block));
//   std::vector<WriteBehind::Unwritten> rest;
//   if (int error = writer.Wait(rest); error != 0) ... show it, keep `rest` ...
#ifndef COMPRAS_PLATFORM_WRITE_BEHIND_H_
#define COMPRAS_PLATFORM_WRITE_BEHIND_H_

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace compras {

class WriteBehind {
 public:
  static constexpr std::size_t kMostWaiting = 4 * 1024 * 1024;

  WriteBehind() = default;
  // Waits for the writes handed over (a failure then is not reported).
  ~WriteBehind();
  WriteBehind(const WriteBehind&) = delete;
  WriteBehind& operator=(const WriteBehind&) = delete;

  // True when the calls of the file seam may come from another thread (the
  // backend says so: the real one holds no state of its own, the test one
  // guards its counts).
  static bool SeamAllowsThreads();

  // Hands over `bytes` to be written to `fd` after everything handed over
  // before. After a failure nothing more is written until Wait.
  void Put(int fd, std::string bytes);
  // An empty buffer, one already written when there is one (its room kept).
  std::string Recycled();

  // Bytes that a failure left unwritten, for one file.
  struct Unwritten {
    int fd = -1;
    std::string bytes;
  };
  // Waits until every write handed over is made, or one has failed. Returns
  // 0, or the error of the failed write with `unwritten` filled in the order
  // the bytes were handed over (the failed write first, from the byte it
  // did not write); the writer is then ready for new Puts.
  int Wait(std::vector<Unwritten>& unwritten);
  // True while writes handed over are not all made.
  bool busy() const;
  // True when a write has failed and Wait has not been called since.
  bool failed() const;

 private:
  struct Item {
    int fd;
    std::string bytes;
    std::size_t done = 0;
  };
  void Work();
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Item> queue_;   // the first is being written
  std::size_t waiting_ = 0;  // bytes in queue_ not yet written
  bool writing_ = false;     // the thread holds queue_.front() outside the lock
  int error_ = 0;
  bool stop_ = false;
  std::vector<std::string> free_;
  std::thread thread_;
};

}  // namespace compras

#endif  // COMPRAS_PLATFORM_WRITE_BEHIND_H_
