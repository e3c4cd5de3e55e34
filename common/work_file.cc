#include "common/work_file.h"

#include <algorithm>
#include <new>

#include "common/file_names.h"
#include "common/messages.h"
#include "common/printed_number.h"
#include "common/work_parts.h"
#include "platform/sort_kit.h"

namespace compras {

std::string WorkFileName(const SystemProgram& program, int number) {
  return DataFileName::FromSignOn(program.sign_on).WorkFileName(number);
}

RecordFile& OpenWorkFile(SystemProgram& program, const WorkFileKind& desc, std::size_t record_length) {
  return program.channels().Open(desc.channel, WorkFileName(program, desc.number), record_length);
}

std::string SortErrorLine(const SortMessages& messages, int error, std::uint64_t count) {
  std::string line = std::string(messages.error_text) + PrintedNumber(error);
  if (messages.with_count) line += "-" + PrintedNumber(static_cast<std::int64_t>(count));
  return line;
}

namespace {

// A failed sort: the error line at the cursor, one key, every file closed,
// the program ended.
[[noreturn]] void EndOnSortError(SystemProgram& program, const SortMessages& messages, const SortResult& result) {
  Screen& screen = program.screen();
  screen.Print("\r\n");
  screen.Print(SortErrorLine(messages, result.error, result.count) + "\r\n");
  // The message stays until the user has read it.
  program.ws().ReadKey();
  program.channels().CloseAll();
  throw ProgramEnd{.on_error = true};
}

}  // namespace

std::uint64_t SortWorkFile(SystemProgram& program, const WorkFileKind& desc, std::size_t record_length,
                           const SortMessages& messages) {
  const std::string name = WorkFileName(program, desc.number);
  program.channels().Close(desc.channel);  // the kit opens the file itself
  if (!messages.busy_notice.empty()) ShowNotice(program.screen(), messages.busy_notice);

  SortResult result = RunSortKit(program.ws().files(), SortCommandString(name, record_length, desc.keys));
  if (result.error != kSortOk) EndOnSortError(program, messages, result);
  OpenWorkFile(program, desc, record_length);
  return result.count;
}

namespace {

// Records of 1 to this many are checked for their order in a part of their own.
constexpr std::uint64_t kRecordsPerOrderCheck = 4096;

// Whether the records are their own sorted form (InSortedForm), the parts
// side by side each looking at its run of records and the one before it.
bool InSortedFormInParts(const SortCommand& command, std::span<const std::uint8_t> records) {
  const std::size_t length = command.record_length;
  const std::uint64_t count = records.size() / length;
  const int parts = WorkParts(count, kRecordsPerOrderCheck);
  if (parts <= 1) return InSortedForm(command, records);
  std::vector<std::uint8_t> in_order(static_cast<std::size_t>(parts), 0);
  RunInParts(parts, count, [&](int part, std::uint64_t begin, std::uint64_t end) {
    const std::uint64_t from = begin > 0 ? begin - 1 : 0;
    in_order[static_cast<std::size_t>(part)] =
        InSortedForm(command, records.subspan(from * length, (end - from) * length)) ? 1 : 0;
  });
  return std::all_of(in_order.begin(), in_order.end(), [](std::uint8_t b) { return b != 0; });
}

}  // namespace

std::vector<std::uint8_t> SortWorkRecords(SystemProgram& program, const WorkFileKind& desc,
                                          std::size_t record_length, std::vector<std::uint8_t> records,
                                          const SortMessages& messages) {
  if (!messages.busy_notice.empty()) ShowNotice(program.screen(), messages.busy_notice);
  SortCommand command;
  const std::string name = WorkFileName(program, desc.number);
  SortResult result{.error = ParseSortCommand(SortCommandString(name, record_length, desc.keys), command)};
  std::vector<std::uint8_t> sorted;
  if (result.error == kSortOk) {
    try {
      // A builder that adds its records in the order of the sort (a scan of
      // documents by date) hands them on as they are.
      sorted = InSortedFormInParts(command, records) ? std::move(records) : SortRecords(command, records);
    } catch (const std::bad_alloc&) {
      result.error = kSortOutOfMemory;
    }
  }
  if (result.error != kSortOk) EndOnSortError(program, messages, result);
  RecordFile& file = program.channels().IsOpen(desc.channel) ? program.channels()[desc.channel]
                                                             : OpenWorkFile(program, desc, record_length);
  file.WriteRecords(1, sorted);
  return sorted;
}

}  // namespace compras
