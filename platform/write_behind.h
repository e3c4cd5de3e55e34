// Writes handed over to a thread of their own, so that a program goes on
// making its output while the bytes before go to their files. The writes are
// made in the order they were handed over, each whole, through the file seam
// (file_calls.h); the first that fails stops the thread, and Wait gives back,
// in order, every byte that was not written, so the caller can show the
// fault and go on from there. Nothing is lost and nothing is written twice.
//
// A block may be handed over with a conversion that the writer's thread
// makes just before the write (the readable form of a print job): what is
// written is what the conversion gives, the blocks converted in the order
// they were handed over. The conversions of blocks for one file that wait
// one behind the other are written together, about kBatchBytes in one
// write. A block that a failure left unconverted comes back as it was
// handed over, with its conversion, to be handed over again; what was
// converted and not written comes back as bytes to be written as they are.
//
// A block may also be converted and handed on, not written: each block's
// conversion goes on, in the order handed over, as soon as it is made (a
// stage of its own between two writers: the readable form of a print job
// made while the writer of its file writes what was made before). Such a
// block cannot fail; behind a failed write of the same writer it comes back
// as it was handed over.
//
// A block written as it is may be handed on, once it is in its file, to a
// function the writer's thread calls with the block's bytes (a print job's
// bytes go on to the writer of its readable form): each byte is handed on
// once, after it is written and in the order written; a large block goes on
// a piece (kHandOnPiece) at a time, each once it is written, so that the
// work it goes on to starts while the rest is written. A write that fails
// part of the way hands on the part it wrote before the failure shows; the
// rest comes back with the function, to be handed over again.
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
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace compras {

class WriteBehind {
 public:
  static constexpr std::size_t kMostWaiting = 4 * 1024 * 1024;
  static constexpr std::size_t kBatchBytes = 1024 * 1024;
  // A block handed on once written goes on a piece of this many bytes at a
  // time, each as soon as it is in its file.
  static constexpr std::size_t kHandOnPiece = 256 * 1024;

  WriteBehind() = default;
  // Waits for the writes handed over (a failure then is not reported).
  ~WriteBehind();
  WriteBehind(const WriteBehind&) = delete;
  WriteBehind& operator=(const WriteBehind&) = delete;

  // True when the calls of the file seam may come from another thread (the
  // backend says so: the real one holds no state of its own, the test one
  // guards its counts).
  static bool SeamAllowsThreads();

  // A conversion: writes what is to be written for `block` into `out` from
  // `at` on (`out` made larger as it needs; its size and bytes are kept
  // from block to block, so no room is cleared for each) and returns how
  // many bytes it wrote. It is called on the writer's thread only.
  using Convert = std::function<std::size_t(std::string_view block, std::string& out, std::size_t at)>;
  // Takes the bytes of a block once they are written; called on the
  // writer's thread only.
  using HandOn = std::function<void(std::string written)>;

  // Hands over `bytes` to be written to `fd` after everything handed over
  // before, made into what `convert` gives first when it is not null (it
  // must live until the block is written or given back), or handed on to
  // `then` once written when that is not null; with both, the conversion
  // is handed on to `then` and nothing is written (`fd` is not used).
  // After a failure nothing more is written until Wait.
  void Put(int fd, std::string bytes, const Convert* convert = nullptr, const HandOn* then = nullptr);
  // An empty buffer, one a writer of the process has written when there is
  // one (its room kept).
  static std::string Recycled();
  // Gives a buffer back for Recycled (a buffer the caller is done with).
  static void Keep(std::string bytes);

  // Bytes that a failure left unwritten, for one file: to be written as
  // they are, or, with `convert`, a block not yet converted; with `then`,
  // bytes still to be handed on once written.
  struct Unwritten {
    int fd = -1;
    std::string bytes;
    const Convert* convert = nullptr;
    const HandOn* then = nullptr;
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
    const Convert* convert = nullptr;
    const HandOn* then = nullptr;
    std::size_t done = 0;  // of bytes written (a block without conversion)
  };
  void Work();
  // Writes a block that is handed on once written, handing it on a piece
  // at a time as the pieces reach the file; `handed` counts the bytes
  // handed on, which leave the block. The last piece (or the whole of a
  // small block) stays in it, to be handed on by the caller.
  int WriteHandingOn(Item& item, std::size_t& handed);
  // Whether the front block goes into the batch: one to convert, for the
  // batch's file, while the batch has room.
  bool FrontJoinsBatch() const;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Item> queue_;   // the first is being written
  std::size_t waiting_ = 0;  // bytes of the blocks in queue_, as handed over
  bool writing_ = false;     // the thread holds queue_.front() (or bytes it hands on) outside the lock
  int error_ = 0;
  bool stop_ = false;
  // Conversions not yet written, all for batch_fd_: the first batch_size_
  // bytes of batch_ (the thread's own while writing_), batch_done_ of them
  // written.
  std::string batch_;
  std::size_t batch_size_ = 0;
  std::size_t batch_done_ = 0;
  int batch_fd_ = -1;
  std::thread thread_;
};

}  // namespace compras

#endif  // COMPRAS_PLATFORM_WRITE_BEHIND_H_
