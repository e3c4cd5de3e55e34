// The sort kit's command string and the records it sorts, on any bytes: the
// string is read or refused with an error code; a read command sorts whole
// records into whole records, keeps exactly the records whose marker is not
// 0, and gives the same bytes when the kept records are sorted again.
#include <cstdint>
#include <cstdlib>
#include <new>
#include <span>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "platform/sort_kit.h"

using compras::fuzz::Check;

namespace {

bool MarkerSet(std::span<const std::uint8_t> record) {
  const std::size_t at = record.size() - 2;
  return record[at] != 0 || record[at + 1] != 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  compras::fuzz::FuzzInput in(data, size);
  const std::size_t command_length = in.Byte();
  std::string command;
  for (std::size_t i = 0; i < command_length && !in.empty(); ++i) command.push_back(static_cast<char>(in.Byte()));
  compras::SortCommand parsed;
  const int error = compras::ParseSortCommand(command, parsed);
  Check(error >= compras::kSortOk && error <= compras::kSortNotWorkFile);
  if (error != compras::kSortOk) return 0;
  const std::size_t length = parsed.record_length;
  Check(length >= 2 && parsed.marker_position == length - 1);
  for (const auto& key : parsed.keys) Check(key.length > 0 && key.start >= 1 && key.start - 1 + key.length <= length);
  if (length > 4096) return 0;
  std::string_view rest = in.Rest();
  std::vector<std::uint8_t> records(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(rest.size() / length * length));
  std::size_t kept = 0;
  for (std::size_t at = 0; at < records.size(); at += length)
    kept += MarkerSet(std::span(records).subspan(at, length)) ? 1 : 0;
  std::vector<std::uint8_t> sorted;
  try {
    sorted = compras::SortRecords(parsed, records);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  Check(sorted.size() == kept * length);
  for (std::size_t at = 0; at < sorted.size(); at += length) Check(MarkerSet(std::span(sorted).subspan(at, length)));
  Check(compras::SortRecords(parsed, sorted) == sorted);
  return 0;
}
