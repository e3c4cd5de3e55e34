// A file that another system takes once it sees it, and that must therefore
// appear only whole and never over one that is already there: it is written
// under a temporary name of its own beside its final name (so on the same
// drive), flushed to the disk, and then given its final name by a rename
// that refuses to replace a file of that name; the temporary name goes in
// the same step, so a writer stopped at any moment leaves the file under
// one name or the other, never both. Where the file system has no such
// rename (some network file systems), a link, which fails when a file has
// the final name, and then the removal of the temporary (SameFile tells a
// writer stopped between the two). Nothing is ever replaced, and a reader
// never finds the file half written.
//
//   ExclusiveFile file(files.Resolve("F:TRFDEM.PED"), 128, 22);
//   file.records().Write(2, ...); ...
//   if (!file.Publish()) { /* a file of that name is there: nothing changed */ }
//
// The temporary name is "." + the final name + "." + six characters chosen
// when the file is made (its suffix), never a DOS name, so no program finds
// it by name. A writer that ends without publishing removes its temporary;
// one that was killed leaves it, and Temporaries() finds it for whoever
// cleans up (a caller that knows no other writer of the name is at work).
#ifndef COMPRAS_PLATFORM_EXCLUSIVE_FILE_H_
#define COMPRAS_PLATFORM_EXCLUSIVE_FILE_H_

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace compras {

class ExclusiveFile {
 public:
  // A new, empty temporary file for `final_path`, opened as a record file of
  // `record_length` bytes; failures carry `place`.
  ExclusiveFile(const std::filesystem::path& final_path, std::size_t record_length, int place);
  // Removes the temporary when the file was not published.
  ~ExclusiveFile();
  ExclusiveFile(const ExclusiveFile&) = delete;
  ExclusiveFile& operator=(const ExclusiveFile&) = delete;

  // The records, written into the temporary.
  RecordFile& records() { return *records_; }
  const std::filesystem::path& final_path() const { return final_path_; }
  const std::filesystem::path& temporary_path() const { return temporary_path_; }
  // The six characters that tell this temporary from any other.
  const std::string& suffix() const { return suffix_; }
  bool published() const { return published_; }

  // Flushes the file to the disk and gives it its final name in place of
  // the temporary one. False when a file has the final name: then nothing
  // is changed and the temporary stays until Discard() or the end of the
  // object. A failure of the disk raises SystemError. `named`, when given,
  // is called the moment the file has its final name, before anything
  // else is done (a test stops the writer there).
  bool Publish(const std::function<void()>& named = {});
  // Removes the temporary (nothing when published).
  void Discard();

  // The temporary name of `final_path` with `suffix`.
  static std::filesystem::path TemporaryPath(const std::filesystem::path& final_path, std::string_view suffix);
  // Every temporary of `final_path` that is there (the final name compared
  // without regard to case).
  static std::vector<std::filesystem::path> Temporaries(const std::filesystem::path& final_path);
  // Whether `temporary` and `final_path` are both there and are one file:
  // a writer stopped between the link and the removal of its temporary.
  static bool SameFile(const std::filesystem::path& temporary, const std::filesystem::path& final_path);

 private:
  std::filesystem::path final_path_;
  std::filesystem::path temporary_path_;
  std::string suffix_;
  int place_;
  std::unique_ptr<RecordFile> records_;
  bool published_ = false;
};

}  // namespace compras

#endif  // COMPRAS_PLATFORM_EXCLUSIVE_FILE_H_
