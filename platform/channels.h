// A program's channel table: its open files by the system's channel numbers
// (1-255), so routines can keep referring to "channel 13".
#ifndef COMPRAS_PLATFORM_CHANNELS_H_
#define COMPRAS_PLATFORM_CHANNELS_H_

#include <array>
#include <memory>
#include <string_view>

#include "platform/files.h"

namespace compras {

class Channels {
 public:
  Channels(const FileSystem& files, FailureHandler* const* handler);
  ~Channels();

  // Opening a channel that is open, or a channel outside 1-255, is a data
  // error (kErrFileAlreadyOpen / kErrBadFileNumber, place = channel).
  RecordFile& Open(int channel, std::string_view dos_name, std::size_t record_length);
  TextFile& OpenText(int channel, std::string_view dos_name, TextFile::Mode mode);
  // The open file of a channel; a closed channel is kErrBadFileNumber.
  RecordFile& operator[](int channel);
  TextFile& Text(int channel);
  bool IsOpen(int channel) const;
  // Closing a closed channel does nothing.
  void Close(int channel);
  void CloseAll();

  const FileSystem& files() const { return files_; }

 private:
  const FileSystem& files_;
  FailureHandler* const* handler_;  // the program's current handler (may be null)
  std::array<std::unique_ptr<RecordFile>, 256> records_;
  std::array<std::unique_ptr<TextFile>, 256> texts_;
};

}  // namespace compras

#endif  // COMPRAS_PLATFORM_CHANNELS_H_
