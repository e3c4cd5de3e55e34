// Disk room taken ahead of a file written from its start to its end (a
// print job, its readable form, a spreadsheet file), some megabytes at a
// time, the file's size left as it is: each write then finds its blocks
// there, and the file system allocates a few large extents instead of one
// for every write. What is left past the file's end when it is complete is
// given back, so a file never holds more disk than its bytes need.
//
// A file may be let grow to some megabytes before any room is asked for
// (a print job: a job of a few megabytes then has no room to give back,
// which would cost more than its writes gain).
//
// Room is only ever asked for, never relied on: a file system that cannot
// give it (EOPNOTSUPP), a disk too full for a whole step, or any other
// refusal stops the asking for that file, and its writes go on as they
// would without it (a full disk shows at the write, as always).
//
//   RoomAhead room;
//   room.Take(fd, written, bytes.size());  // before each write
//   ... write ...
//   room.GiveBack(fd);                     // when the file is complete
#ifndef COMPRAS_PLATFORM_ROOM_AHEAD_H_
#define COMPRAS_PLATFORM_ROOM_AHEAD_H_

#include <cstddef>
#include <cstdint>

namespace compras {

class RoomAhead {
 public:
  // Room is taken past the bytes about to be written as far again as the
  // file's bytes so far, at least kFirstStep and at most kStep.
  static constexpr std::uint64_t kFirstStep = std::uint64_t{1} << 20;
  static constexpr std::uint64_t kStep = std::uint64_t{8} << 20;

  // No room is asked for while the file, with the bytes about to be
  // written, stays within `from` bytes.
  explicit RoomAhead(std::uint64_t from = 0) : from_(from) {}

  // The file already has room up to `end` (the bytes of an earlier file
  // being written over): room is asked for only past it.
  void HaveUpTo(std::uint64_t end) { taken_ = end; }
  // Before `bytes` are written at `end`, the bytes in the file so far: room
  // up to a step past them, when there is not room for them already.
  void Take(int fd, std::uint64_t end, std::size_t bytes) {
    if (end + bytes > taken_ && end + bytes > from_ && !refused_) TakeMore(fd, end, end + bytes);
  }
  // The room past the file's end given back (the file cut at its size);
  // the object is then ready for another file. False when the cut failed
  // (the file's bytes are whole all the same).
  bool GiveBack(int fd);

 private:
  // Room past `written`, the bytes in the file, up to a step past `end`.
  void TakeMore(int fd, std::uint64_t written, std::uint64_t end);
  std::uint64_t from_;
  std::uint64_t taken_ = 0;  // room up to here
  bool asked_ = false;       // room was taken beyond what the file had
  bool refused_ = false;
};

}  // namespace compras

#endif  // COMPRAS_PLATFORM_ROOM_AHEAD_H_
