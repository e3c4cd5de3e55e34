#include "platform/room_ahead.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/file_calls.h"

namespace compras {

void RoomAhead::TakeMore(int fd, std::uint64_t written, std::uint64_t end) {
  // A file takes room in proportion to its bytes so far, up to a step: a
  // short file asks for little it will not use. The bytes before `end`'s
  // new ones have their blocks, or are being written without room asked.
  const std::uint64_t until = end + std::clamp(end, kFirstStep, kStep);
  const std::uint64_t at = std::max(taken_, written);
  if (CurrentFileCalls().Fallocate(fd, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(at), static_cast<off_t>(until - at)) !=
      0) {
    refused_ = true;
    return;
  }
  taken_ = until;
  asked_ = true;
}

bool RoomAhead::GiveBack(int fd) {
  const bool asked = asked_;
  *this = RoomAhead(from_);
  if (!asked) return true;
  // Cutting a file at its own size frees the blocks past its end.
  struct stat st;
  return CurrentFileCalls().Fstat(fd, &st) == 0 && CurrentFileCalls().Ftruncate(fd, st.st_size) == 0;
}

}  // namespace compras
