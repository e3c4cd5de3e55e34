// The line printer of a workstation. A print job is what a program sends
// between Open and Close (a report run, a document with its reprint).
//
// Destination (setting COMPRAS_IMPRESORA): by default the directory IMPRESOR
// of the installation, one file per job with a name that two workstations
// printing in the same second never share, and beside it the job's readable
// form (readable_printout.h); a path that is an existing directory works the
// same way; any other path is a file each job is appended to; "|command" is
// a command line run by /bin/sh -c (redirections, pipes and quotes work)
// with the job on its standard input and its output thrown away.
//
// A job is delivered as it is sent, as a printer prints each line: the
// job's first send opens its file (or starts the command, which is then fed
// as the job goes on) and is in the file (or fed) when the send returns. A
// later send hands what is waiting to the job's writer, a thread
// (write_behind.h) that writes it in order while the program goes on, once
// a delivery block (kDeliveryBlock, 1 MiB) is waiting, and after that each
// time a following block (kFollowingBlock, 256 KiB) is, or 20 ms have passed
// since the last delivery (a command is fed from the program's
// thread once 64 KiB are waiting or 20 ms have passed); at most the writer's
// kMostWaiting bytes wait behind the program, so the job's file grows while
// the run goes on. Whatever is waiting is delivered, and written, when the
// program stops for the user (Flush, which the workstation calls before it
// waits for a key or a moment). So a job holds everything printed before the
// program waits, without a system call per line. The job's readable form is
// made by another thread from the bytes the job's writer has written, a
// piece at a time as they are written, and written by a third, so that it
// keeps up with the job; Flush and Close wait for all three. A delivery the
// program waits for (the first, Flush, Close) is written on the program's
// thread when nothing of the job is under way, in parts whose readable form
// is made while the next is written: a small job starts no thread for its
// writes, and wakes one for its readable form. The threads are kept from
// job to job. A job in a directory and its readable form take their disk
// room some megabytes ahead of the writes between their first delivery and
// their close, once each file has passed kRoomFrom bytes (room_ahead.h),
// what is left given back when the job ends: a job of a few megabytes has
// no room to give back. A report may send many finished lines in one
// Send: the bytes, the breaks and the deliveries are those of sending them
// line by line.
//
// A destination that cannot be written, or a command that cannot start,
// fails, or ends without taking the whole job, is a printer fault
// (kErrPrinterFault), retried through the failure handler when one is set:
// a file goes on from the bytes not yet written (the job's and its readable
// form's); a command is started again and given the whole job from its
// start. A fault of the job's writes, or of the readable form's, shows at
// the next delivery or, at the latest, at Flush or Close, which wait for the
// writes (or the command) to end; faults of both found at one delivery show
// once. Nothing is written twice and nothing is lost.
//
// Bytes are sent as the programs give them (CR LF, form feeds, Epson mode
// codes); a line that passes 150 print positions is broken there with CR LF,
// as the printer's line width did.
#ifndef COMPRAS_PLATFORM_PRINTER_H_
#define COMPRAS_PLATFORM_PRINTER_H_

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/errors.h"
#include "platform/readable_printout.h"
#include "platform/room_ahead.h"
#include "platform/settings.h"
#include "platform/write_behind.h"

namespace compras {

// The bytes of `bytes` that take a print position: those whose code is 32
// or more (control bytes take none).
std::size_t CountPrinting(std::string_view bytes);
// How many bytes at the start of `bytes` take a print position each: the
// place of the first control byte, or the whole size.
std::size_t PrintingRun(std::string_view bytes);

class Printer {
 public:
  // The bytes sent are handed to the job's writer once this much waits.
  static constexpr std::size_t kDeliveryBlock = 1024 * 1024;
  // Once the job's writer has taken its first block, the bytes go on to it
  // each time this much waits, so that the writers keep up with the sends
  // and the close finds little left to write.
  static constexpr std::size_t kFollowingBlock = 256 * 1024;
  // A job in a directory and its readable form take disk room ahead of
  // their writes only once each file passes this many bytes.
  static constexpr std::uint64_t kRoomFrom = std::uint64_t{4} << 20;

  Printer(std::filesystem::path installation, const Settings& settings);
  ~Printer();

  void set_failure_handler(FailureHandler* const* handler) { handler_ = handler; }
  void set_width(int width) { width_ = width; }
  int width() const { return width_; }

  // Opens a job if none is open (the first byte sent also opens one).
  void Open();
  void Send(std::string_view bytes);
  // The two one after the other, as one send (a line and its CR LF).
  void Send(std::string_view bytes, std::string_view more);
  // Whole lines whose print positions the caller knows (the lines a report
  // makes with PrintLine, which counts them): `lines` is lines each ending
  // in LF (CR LF), none of which takes more than `widest` print positions
  // (a CR or FF inside a line only starts its count again, so the line's
  // whole count is always a bound). The job is exactly what Send(lines)
  // makes of them. When they start a printer line, end in LF and `widest`
  // is within the width, they go in with one copy and no byte of them is
  // looked at; otherwise they go as Send takes them (the caller need not
  // know the printer's width, only the bound).
  // REQUIRES: no line of `lines` takes more than `widest` print positions.
  void SendLines(std::string_view lines, int widest);
  // The same for lines made straight into the job's waiting bytes, with no
  // copy: `make(out)` appends whole lines to `out` (nothing else of it may
  // change) and returns the bound `widest` of what it appended. If `make`
  // throws, nothing it appended is sent.
  template <typename Make>
  void MakeLines(Make&& make) {
    Open();
    const std::size_t from = pending_.size();
    int widest;
    try {
      widest = make(pending_);
    } catch (...) {
      pending_.resize(from);
      throw;
    }
    LinesMade(from, widest);
  }
  // Delivers what has been sent and not yet written or fed (nothing when no
  // job is open), retried through the failure handler as a send is. Does
  // nothing while a delivery is under way (the failure handler's key), nor
  // after a fault that was given up (the program's next send tries again).
  void Flush();
  // True when Flush has something to deliver.
  bool flush_due() const;
  // Ends the job: the file is complete, or the command has taken the whole
  // job and ended.
  void Close();
  bool job_open() const { return job_open_; }

  // The job files written so far in this process (tests read them); the
  // readable form of a job in a directory is at ReadablePath(job).
  const std::vector<std::filesystem::path>& jobs() const { return jobs_; }

  // Words put into the names of job files (the workstation and the program,
  // "ESTACION1-K00COM"); none by default.
  void set_job_label(std::string label) { job_label_ = std::move(label); }
  const std::string& job_label() const { return job_label_; }

 private:
  FailureHandler* handler() const { return handler_ != nullptr ? *handler_ : nullptr; }
  bool to_command() const { return destination_.starts_with('|'); }
  void Place(std::string_view bytes);  // adds the bytes to the pending ones, breaking full lines
  // From p on, the bytes that go in as they are: up to the start of the
  // first line (or, for the first, of the rest of the line) that passes the
  // width, or to `end`; position_ is the position there.
  const char* Unbroken(const char* p, const char* end);
  void PlaceBreaking(std::string_view bytes);  // bytes without CR, LF or FF that pass the width
  // Lines appended to pending_ from `from` on, none of more than `widest`
  // positions: kept as they are when SendLines may, else placed again.
  void LinesMade(std::size_t from, int widest);
  // Whether lines none of more than `widest` positions, ending in `last`,
  // go in as they are.
  bool TakesAsTheyAre(int widest, char last) const {
    return position_ == 0 && last == '\n' && (width_ <= 0 || widest <= width_);
  }
  void Sent();                         // delivers the waiting bytes when they are due
  std::size_t Waiting() const;         // bytes sent and not yet delivered
  // Delivers them, with retries; `finish`: the bytes are in their files on return.
  void DeliverWaiting(bool finish);
  // A file or directory destination.
  // Hands the pending bytes to the job's writer, opening the destination
  // first; `last`: no bytes follow them (the job's close).
  void Deliver(bool finish, bool last = false);
  void StartWriters();        // the writers of a job whose files have just been opened
  void HandOverJob();         // the pending bytes to the job's writer, in blocks
  void PutJobBlock(std::string block);
  // The pending bytes written on the program's thread, each part written
  // handed on to the readable form's converter (or writer).
  // REQUIRES: nothing of the job is under way in the job's writer.
  void WriteJobHere();
  std::string EmptyBuffer();  // a buffer the writers are done with
  bool WritesDue() const;     // bytes handed over (or left by a fault) not yet written
  // Shows a fault of the job's writes or of its readable form's, once,
  // after waiting for them all when `wait` (else only when one has failed);
  // what a fault left is kept in job_unwritten_ and readable_unwritten_.
  void CheckWrites(bool wait);
  static int TakeBack(WriteBehind& writer, std::vector<WriteBehind::Unwritten>& kept);
  int TakeBackReadable();  // the readable form's conversions and writes, as TakeBack
  void OpenTarget();  // the job file (and its readable form), or the file jobs are appended to
  // A command destination: the job so far is pending_, fed_ bytes of it
  // given to the running command.
  void FeedCommand();    // starts the command when none runs, gives it the rest
  void FinishCommand();  // gives it the rest, ends its input, waits for it
  void StartCommand();
  void WriteToCommand();
  bool CommandEnded();                         // reaps the command when it has ended
  [[noreturn]] void CommandFault(const std::string& what);  // stops the command
  void StopCommand();                          // closes its input and waits for it
  void EndJob();                               // forgets the job (its files closed)
  std::filesystem::path installation_;
  std::string destination_;
  std::string job_label_;
  FailureHandler* const* handler_ = nullptr;
  int width_ = 150;
  int position_ = 0;  // print positions taken on the current line
  bool job_open_ = false;
  int fd_ = -1;               // the job's file, once opened
  int readable_fd_ = -1;      // the file of its readable form, for a job in a directory
  // Disk room ahead of a job in a directory (taken as its bytes are handed
  // to its writer) and of its readable form (whose room the thread that
  // converts the job takes as it converts), given back when the job ends.
  RoomAhead job_room_{kRoomFrom};
  std::uint64_t job_handed_ = 0;
  RoomAhead readable_room_{kRoomFrom};
  std::uint64_t readable_converted_ = 0;
  // No room is taken ahead of the first delivery (a job's first send: a
  // few bytes, and perhaps the whole job) nor of the close's (no bytes
  // follow it): a job delivered only at those two, a job of a few pages,
  // then has no room to give back when it ends, which would cost more than
  // its writes. Set for the whole of such a delivery, whose writes and
  // readable form are done when it returns; read by the thread that
  // converts the job too (a block it converts from before that sees it
  // set only takes no room).
  std::atomic<bool> spare_room_{false};
  void TakeRoom(RoomAhead& room, int fd, std::uint64_t end, std::size_t bytes) {
    if (!spare_room_.load(std::memory_order_relaxed)) room.Take(fd, end, bytes);
  }
  std::string pending_;       // bytes not yet handed to the job's writer (the whole job for a command)
  ReadablePrintout readable_;  // used by the thread that converts the job while a job is open
  WriteBehind::Convert to_readable_;  // the job's bytes into readable_'s form
  // The job's bytes, once written, to the readable form's converter, and
  // its conversions to the readable form's writer (with a file seam that
  // wants one thread, the writer converts them itself).
  WriteBehind::HandOn to_readable_writer_;
  WriteBehind::HandOn to_readable_file_;
  // What a fault left, handed over again first.
  std::vector<WriteBehind::Unwritten> job_unwritten_;
  std::vector<WriteBehind::Unwritten> readable_unwritten_;
  // Each delivery waits for the writes (a file seam that wants one thread).
  bool writes_waited_ = false;
  // The job's writes, its readable form's conversion and its readable
  // form's writes, on threads of their own, kept from job to job (the
  // job's ends first: each hands on to the next).
  std::unique_ptr<WriteBehind> readable_writer_;
  std::unique_ptr<WriteBehind> readable_converter_;
  std::unique_ptr<WriteBehind> job_writer_;
  int command_pid_ = -1;
  int command_fd_ = -1;         // the write end of the command's input
  int command_input_fd_ = -1;   // its read end, kept to count what the command left unread
  int command_status_ = 0;      // the wait status once the command has ended
  std::size_t fed_ = 0;
  std::int64_t delivered_at_ = 0;  // the job's last delivery, milliseconds of a coarse clock
  bool delivering_ = false;  // a delivery (and perhaps its failure handler) is under way
  bool given_up_ = false;    // the last delivery ended in a fault: the next send or Close tries again
  std::filesystem::path job_path_;
  std::vector<std::filesystem::path> jobs_;
};

}  // namespace compras

#endif  // COMPRAS_PLATFORM_PRINTER_H_
