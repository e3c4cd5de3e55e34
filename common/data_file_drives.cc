/*
 * Looks up the drive of each data file name stored in record 1 of two files, and throws a
 * SystemError at the first drive whose directory does not exist. A file that is absent is passed
 * over.
 */
#include "common/data_file_drives.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "common/records/data_file_names.h"
#include "common/records/sign_on.h"
#include "platform/errors.h"

namespace compras {
namespace {

namespace fs = std::filesystem;

// Record 1 of the file `name`, zero bytes where the file is short (as a
// record file reads); false when the file is not there.
template <class R>
bool ReadFirstRecord(const FileSystem& files, std::string_view name, R& record) {
  std::ifstream in(files.Resolve(name), std::ios::binary);
  if (!in) return false;
  record = R{};
  // The result is not tested: an empty file still returns true with the cleared record, whose
  // names CheckNames skips for want of a colon.
  in.read(reinterpret_cast<char*>(&record), sizeof record);
  return true;
}

void CheckNames(const FileSystem& files, const std::array<Text<12>, 9>& names) {
  for (const Text<12>& stored : names) {
    const std::string name = stored.Trimmed();
    // The length test must come first, as it guards name[1].
    if (name.size() < 2 || name[1] != ':' || !IsValidDosName(name)) continue;
    char drive = name[0];
    // Folded to upper case so that "c:" is also recognised as drive C, which is not checked.
    if (drive >= 'a' && drive <= 'z') drive = static_cast<char>(drive - 'a' + 'A');
    if (drive == 'C') continue;
    const fs::path dir = files.DriveDirectory(drive);
    // With an error code, a failed lookup returns false instead of throwing, and so ends in the
    // SystemError below.
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
      throw SystemError(kErrPathNotFound, 0,
                        "No existe el directorio de la unidad " + std::string(1, drive) + ": " + dir.string() +
                            " (archivo de datos " + name + ")");
    }
  }
}

}  // namespace

void CheckDataFileDrives(const FileSystem& files) {
  DataFileNames data_files;
  if (ReadFirstRecord(files, "ZORBAL.ALM", data_files)) CheckNames(files, data_files.names);
  SignOnRecord sign_on;
  if (ReadFirstRecord(files, "ARCALM.ALM", sign_on)) CheckNames(files, sign_on.file_names);
}

}  // namespace compras
