// The sort kit: sorts a random file of fixed-length records in place, as the
// command string of the work-file builders asks.
//
// The command string holds its fields between "\" (DOS names included):
//   2\1\0\0\IN\OUT\0\L\N\N\0\ss\ll\o\t ... \0\Y\D\M\2\I\E\0\0
// The fixed fields must be exactly as written here. IN and OUT name the same
// file (the sort works in place), and that file must be one of this
// workstation's work files: drive C:, three digits, then the company part
// ("C:102ABC.ALM"). The kit never sorts a shared data file, a file of
// another drive or of the installation directory, nor a file of drive C:
// that is not a work file ("C:PARPRV.ALM"); such a name is refused
// (kSortNotWorkFile) before any file is opened. L is the record length in
// decimal; then one
// key group per key, most significant first: start position and length (one
// or two digits each), order (A ascending, D descending) and type:
//   A  text: bytes compared as unsigned codes after turning a-z into capitals
//   H  raw bytes compared as unsigned codes (two-byte numbers thus order by
//      their low byte first)
//   I  16-bit signed integer, low byte first
//   S  MbfSingle by value;  D  MbfDouble by value
//   C  accepted; compared as raw bytes, like H
// The clause after the keys drops every record whose 2-byte integer at
// position M = L - 1 (the record marker) is 0, so records that were never
// written disappear.
//
// Guarantees: the kept records are written back as records 1 to n with no
// gaps and the file ends after record n; records with equal keys keep their
// order in the file. The count is the whole count, however large (a file of
// more than 4,294,967,295 records is out of memory). On any failure (a
// malformed string, a name that is not a work file's, a file whose size is
// not a whole number of records, an input/output failure, no room) the error
// code is not 0 and the file is exactly as it was: the result goes to a new
// file in the same directory, which replaces the original only once it is
// complete. A file already in order with every record kept is left as it is.
//
// How it goes fast: the file is read whole into memory taken in large pages
// (platform/large_buffer.h); each key group is turned into bytes whose unsigned
// order is the group's order, worked out from the record eight bytes at a
// time as the order step asks for them (a text block is one load, a fold of
// eight letters at once and a byte swap); one stable byte-wise radix sort
// orders them all (sort_kit_order.h); the sorted file is written in pieces
// gathered in a buffer that stays in the processor's cache.
#ifndef COMPRAS_PLATFORM_SORT_KIT_H_
#define COMPRAS_PLATFORM_SORT_KIT_H_

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"
#include "platform/files.h"

namespace compras {

// Error codes of the kit. Failures of the file itself give the platform's
// numbers (errors.h): kErrFileNotFound, kErrDeviceIo, kErrDiskFull (no room),
// kErrBadFileName, kErrPathNotFound.
enum SortKitError : int {
  kSortOk = 0,
  kSortBadCommand = 1,      // a field missing or extra, a fixed field changed, a bad number
  kSortBadOrder = 2,        // an order letter other than A or D
  kSortBadType = 3,         // a type letter other than A, H, I, S, D or C
  kSortBadKey = 4,          // a key of length 0, outside the record, or of a width its type lacks
  kSortBadMarker = 5,       // a marker position other than record length - 1
  kSortOutputNotInput = 6,  // the output file is not the input file
  kSortOutOfMemory = 7,
  kSortBadFileSize = 8,     // the file is not a whole number of records
  kSortNotWorkFile = 9,     // the file named is not a work file of drive C:
};

struct SortResult {
  int error = kSortOk;
  std::uint64_t count = 0;  // records in the sorted file
};

struct SortKey {
  std::size_t start = 1;  // 1-based position in the record
  std::size_t length = 1;
  bool descending = false;
  char type = 'A';  // A, H, I, S, D or C
};

struct SortCommand {
  std::string input;
  std::string output;
  std::size_t record_length = 0;
  std::vector<SortKey> keys;  // most significant first
  std::size_t marker_position = 0;  // 1-based; record_length - 1
};

// The command string that sorts the work file `name` in place: the fixed
// fields, the name twice, the record length, the key groups as the string
// holds them (01\45\A\A, most significant first) and the clause that
// drops the records whose marker (the last two bytes) is 0.
// REQUIRES: record_length >= 2.
std::string SortCommandString(std::string_view name, std::size_t record_length, std::string_view key_groups);

// Reads a command string. Returns kSortOk and fills `out`, or the error code.
// The file names are taken as written (not yet resolved).
int ParseSortCommand(std::string_view command, SortCommand& out);

// The kit's work on records in memory: `records` holds whole records of
// command.record_length bytes. Returns the kept records in order, one after
// the other. Throws std::bad_alloc when memory is short.
std::vector<std::uint8_t> SortRecords(const SortCommand& command,
                                      std::span<const std::uint8_t> records);

// Whether `records` are already their own sorted form: every record kept
// and each key not below the one before (the kit leaves such a file as it
// is; SortRecords would return them unchanged).
bool InSortedForm(const SortCommand& command, std::span<const std::uint8_t> records);

// Runs the kit on a file named by DOS names of `fs`. Never throws.
SortResult RunSortKit(const FileSystem& fs, std::string_view command);

// The kit run by itself (`compras ordenar 'COMMAND'`): sorts, writes the count
// and the error code to `out` and returns the exit status (0 on success only).
int RunSortKitCommand(const FileSystem& fs, std::string_view command, std::ostream& out);

}  // namespace compras

#endif  // COMPRAS_PLATFORM_SORT_KIT_H_
