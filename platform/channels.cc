/*
 * Keeps the open files in two tables indexed by channel number, one for record files and one for
 * text files. Both ways of opening first check the range and that neither table holds the channel,
 * so a number has at most one file. Access looks in the table of the kind asked for and then in
 * the other, to tell a wrong kind from a closed channel. The tables own the files, so a reference
 * handed out ends with its channel's closing.
 */
#include "platform/channels.h"

#include <exception>
#include <string>
#include <utility>

namespace compras {
namespace {

// This must come before a table is indexed: the arrays have 256 entries, and entry 0 stays empty.
void CheckRange(int channel) {
  if (channel < 1 || channel > 255) {
    throw SystemError(kErrBadFileNumber, channel, "Canal fuera de 1-255: " + std::to_string(channel));
  }
}

[[noreturn]] void NotOpen(int channel) {
  throw SystemError(kErrBadFileNumber, channel, "Canal no abierto: " + std::to_string(channel));
}

}  // namespace

Channels::Channels(const FileSystem& files, FailureHandler* const* handler) : files_(files), handler_(handler) {}

// A destructor may not let an exception out, or the program is terminated, so CloseAll's rethrown
// error stops here.
Channels::~Channels() {
  try {
    CloseAll();
  } catch (const SystemError&) {
    // A text file that cannot be completed at the very end has no one to tell.
  }
}

RecordFile& Channels::Open(int channel, std::string_view dos_name, std::size_t record_length) {
  CheckRange(channel);
  if (IsOpen(channel)) {
    throw SystemError(kErrFileAlreadyOpen, channel, "Canal ya abierto: " + std::to_string(channel));
  }
  // The file is built before the table is touched: if the name or the opening fails, the channel
  // stays free.
  auto file = std::make_unique<RecordFile>(files_.Resolve(dos_name, channel), record_length, channel);
  // The file gets the address of the handler pointer, not its present value, so a handler
  // installed later is found too.
  file->set_failure_handler_slot(handler_);
  records_[channel] = std::move(file);
  return *records_[channel];
}

TextFile& Channels::OpenText(int channel, std::string_view dos_name, TextFile::Mode mode) {
  CheckRange(channel);
  if (IsOpen(channel)) {
    throw SystemError(kErrFileAlreadyOpen, channel, "Canal ya abierto: " + std::to_string(channel));
  }
  texts_[channel] = std::make_unique<TextFile>(files_.Resolve(dos_name, channel), mode, channel);
  return *texts_[channel];
}

RecordFile& Channels::operator[](int channel) {
  CheckRange(channel);
  if (records_[channel]) return *records_[channel];
  if (texts_[channel]) {
    throw SystemError(kErrBadFileMode, channel, "Canal de texto usado como registros: " + std::to_string(channel));
  }
  NotOpen(channel);
}

TextFile& Channels::Text(int channel) {
  CheckRange(channel);
  if (texts_[channel]) return *texts_[channel];
  if (records_[channel]) {
    throw SystemError(kErrBadFileMode, channel, "Canal de registros usado como texto: " + std::to_string(channel));
  }
  NotOpen(channel);
}

bool Channels::IsOpen(int channel) const {
  // A number out of range counts as not open here instead of raising an error.
  if (channel < 1 || channel > 255) return false;
  return records_[channel] != nullptr || texts_[channel] != nullptr;
}

void Channels::Close(int channel) {
  CheckRange(channel);
  records_[channel].reset();
  // The text file is closed even when its last bytes cannot be written; the
  // failure is reported after.
  std::unique_ptr<TextFile> text = std::move(texts_[channel]);
  if (text) text->Close();
}

void Channels::CloseAll() {
  std::exception_ptr first;
  for (int channel = 1; channel <= 255; ++channel) {
    try {
      Close(channel);
    } catch (const SystemError&) {
      // The walk goes on after a failure: if channels 3 and 26 both fail, all are still closed and
      // the error of 3 is reported.
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

}  // namespace compras
