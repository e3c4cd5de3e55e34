// Work files: the random files of fixed-length records that lists, searches
// and reports build from the data files, sort with the sort kit and then read
// in order. Every builder goes through the same steps, kept here once:
//
//   WorkFileBuilder<ItemSearchEntry> build(program, kItemSearchList);  // deleted, opened empty
//   for (...) build.Add(entry);                   // records 1, 2, 3, ... with the marker
//   WorkList<ItemSearchEntry> list = std::move(build).Sort(messages);
//   for (std::uint64_t i = 1; i <= list.count(); ++i) Show(list.Read(i));
//
// A record layout R is a record struct (common/records/fields.h) whose last
// two bytes are the RecordMarker; Add() puts 1 there, so the sort keeps every
// record written and drops the ones never written. A work file lives on drive
// C: as "C:" + its three-digit number + E7 of the item-file name, on its
// channel; the list keeps its own count (there is no program-wide count).
//
// A sort that fails ends the program: an empty line, then the caller's error
// text and the code at the cursor, teletype-style, and one key is awaited so
// the user can read it before all files are closed and ProgramEnd is thrown.
#ifndef COMPRAS_COMMON_WORK_FILE_H_
#define COMPRAS_COMMON_WORK_FILE_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/system_program.h"
#include "platform/files.h"

namespace compras {

// One work file of a program; a constant of the program that owns it (the
// key groups are a literal: a list keeps its description).
struct WorkFileKind {
  int number = 0;          // 102 is "C:102" + E7
  int channel = 0;         // the channel it is read on (15, 18, 22, 23)
  std::string_view keys;   // key groups as the sort command holds them: "01\\45\\A\\A"
                           // (SortCommandString, platform/sort_kit.h)
};

// What the sort step shows.
struct SortMessages {
  // Shown on row 23 (ShowNotice) while the kit works; empty when the caller
  // has put its own notice there.
  std::string_view busy_notice;
  // The error line's text; the code follows it.
  std::string_view error_text;
  // The error line also shows "-" and the returned count after the code.
  // These callers wait for one key after it; every other caller waits too, so
  // the message can be read: the sort step waits once for all.
  bool with_count = false;
};

// The error texts of the callers.
inline constexpr std::string_view kSortErrorText =
    "*** ERROR AL ORDENAR ARCHIVO INDICE ...VERFIFIQUE QUE HAYA ESPACIO SUFICIENTE";
inline constexpr std::string_view kSortErrorTextVerifique =
    "*** ERROR AL ORDENAR ARCHIVO INDICE ...VERIFIQUE QUE HAYA ESPACIO SUFICIENTE";
inline constexpr std::string_view kSortErrorTextShort = "*** ERROR AL ORDENAR ARCHIVO INDICE ...";

// "C:" + the number in three digits + E7 of the program's item-file name.
std::string WorkFileName(const SystemProgram& program, int number);

// Opens the work file on its channel (creating it when missing).
RecordFile& OpenWorkFile(SystemProgram& program, const WorkFileKind& desc, std::size_t record_length);

// The sort step: closes the work file's channel, shows the busy notice, runs
// the kit, and reopens the file on its channel. Returns the count of records
// in the sorted file. On a sort error shows the error line, waits for one key,
// closes all files and throws ProgramEnd.
std::uint64_t SortWorkFile(SystemProgram& program, const WorkFileKind& desc, std::size_t record_length,
                           const SortMessages& messages);

// The sort step for records the program holds in memory (whole records of
// `record_length` bytes, their markers set): put in the order the kit gives
// (the same command, so the same order and the same records kept), written
// as the work file in one write (the file a builder has just made empty,
// open on its channel), and returned, one after the other. A sort error
// (memory short) shows the error line, waits for one key and ends the
// program as SortWorkFile does; a failed write goes to the failure handler
// as any file error does.
std::vector<std::uint8_t> SortWorkRecords(SystemProgram& program, const WorkFileKind& desc,
                                          std::size_t record_length, std::vector<std::uint8_t> records,
                                          const SortMessages& messages);

// The error line of a failed sort, as printed at the cursor (BASIC prints a
// number with a blank before it for its sign and one after it):
// "<text> 61 " or, with the count, "<text> 61 - 0 ".
std::string SortErrorLine(const SortMessages& messages, int error, std::uint64_t count);

template <class R>
constexpr void CheckWorkRecord() {
  static_assert(std::is_trivially_copyable_v<R>, "a work record is its bytes");
  static_assert(alignof(R) == 1, "a work record has no padding");
  static_assert(sizeof(R) >= 3, "a work record ends with its two-byte marker");
}

// A built and sorted work file: records 1 to count() of the file open on its
// channel. A program may keep it and use it again (Reopen) as long as it has
// not rebuilt the file.
template <class R>
class WorkList {
 public:
  WorkList() = default;  // no list built

  std::uint64_t count() const { return count_; }
  // Records the build wrote (the count is the same unless some record was
  // left unwritten).
  std::uint64_t written() const { return written_; }
  bool empty() const { return count_ == 0; }
  bool built() const { return program_ != nullptr; }
  const WorkFileKind& desc() const { return kind_; }

  // Record i, 1 <= i <= count(), read on the work file's channel (or taken
  // from the sorted records the list holds).
  R Read(std::uint64_t i) const {
    if (held_ != nullptr) return HeldRecord(i);
    return program_->channels()[kind_.channel].template Get<R>(i);
  }

  // f(i, record) for records 1 to count() in order, read ahead in blocks
  // (or taken from the sorted records the list holds).
  template <class F>
  void ForEach(F&& f) const {
    if (held_ != nullptr) {
      for (std::uint64_t i = 1; i <= count_; ++i) f(i, HeldRecord(i));
      return;
    }
    RecordFile& file = program_->channels()[kind_.channel];
    RecordFile::Scan scan(file, 1, count_);
    for (auto bytes = scan.Next(); !bytes.empty(); bytes = scan.Next()) {
      R record;
      std::memcpy(&record, bytes.data(), sizeof(R));
      f(scan.record_number(), record);
    }
  }

  // Opens the sorted file again on its channel (after the caller closed it).
  void Reopen() const {
    if (!program_->channels().IsOpen(kind_.channel)) OpenWorkFile(*program_, kind_, sizeof(R));
  }

  // The list an earlier build left in the work file (of this program or of
  // another one on this workstation), opened again on its channel without
  // rebuilding it: a sorted file has no gaps, so its count is the file's
  // record count (0 when there is no file yet: it is created empty).
  static WorkList Existing(SystemProgram& program, const WorkFileKind& desc) {
    CheckWorkRecord<R>();
    program.channels().Close(desc.channel);
    std::uint64_t count = OpenWorkFile(program, desc, sizeof(R)).RecordCount();
    return WorkList(program, desc, count, count);
  }

 private:
  template <class>
  friend class WorkFileBuilder;
  WorkList(SystemProgram& program, const WorkFileKind& desc, std::uint64_t written, std::uint64_t count)
      : program_(&program), kind_(desc), written_(written), count_(count) {}
  // A list that also holds the sorted file's records, as written.
  WorkList(SystemProgram& program, const WorkFileKind& desc, std::uint64_t written,
           std::shared_ptr<const std::vector<std::uint8_t>> held)
      : program_(&program), kind_(desc), written_(written), count_(held->size() / sizeof(R)), held_(std::move(held)) {}
  R HeldRecord(std::uint64_t i) const {
    R record;
    std::memcpy(&record, held_->data() + (i - 1) * sizeof(R), sizeof(R));
    return record;
  }

  SystemProgram* program_ = nullptr;
  WorkFileKind kind_;
  std::uint64_t written_ = 0;
  std::uint64_t count_ = 0;
  std::shared_ptr<const std::vector<std::uint8_t>> held_;  // null: read on the channel
};

// How a builder writes its records.
enum class WorkFileWrites {
  // Each record written as it is added: a build that stops halfway (a full
  // disk) leaves the records written so far, and the sort reports its own
  // failure.
  kEachRecord,
  // The records held in memory and written in one write just before the
  // sort: a build of tens of thousands of records that the user waits for
  // costs one write instead of one for each record. A failed write goes to
  // the failure handler as any file error does.
  kAtTheSort,
};

// The build of a work file: the channel is closed, the file deleted and
// opened anew, empty; Add() adds the next record with the marker; Sort()
// closes, sorts and reopens it.
template <class R>
class WorkFileBuilder {
 public:
  WorkFileBuilder(SystemProgram& program, const WorkFileKind& desc,
                  WorkFileWrites writes = WorkFileWrites::kEachRecord)
      : program_(program), kind_(desc), writes_(writes) {
    CheckWorkRecord<R>();
    program_.channels().Close(kind_.channel);
    program_.ws().files().Remove(WorkFileName(program_, kind_.number));
    OpenWorkFile(program_, kind_, sizeof(R));
  }
  WorkFileBuilder(const WorkFileBuilder&) = delete;
  WorkFileBuilder& operator=(const WorkFileBuilder&) = delete;
  WorkFileBuilder(WorkFileBuilder&& other) noexcept
      : program_(other.program_),
        kind_(other.kind_),
        writes_(other.writes_),
        written_(other.written_),
        held_(std::move(other.held_)) {
    other.held_.clear();
  }
  WorkFileBuilder& operator=(WorkFileBuilder&&) = delete;
  // Records held and never sorted are written as they were added.
  ~WorkFileBuilder() {
    try {
      if (!held_.empty()) program_.channels()[kind_.channel].WriteRecords(1, held_);
    } catch (...) {
      // A work file left short is built again by its next use.
    }
  }

  // `record` as record written() + 1, with 1 in its last two bytes.
  void Add(const R& record) {
    R copy = record;
    auto* bytes = reinterpret_cast<std::uint8_t*>(&copy);
    bytes[sizeof(R) - 2] = 1;
    bytes[sizeof(R) - 1] = 0;
    ++written_;
    if (writes_ == WorkFileWrites::kEachRecord) {
      program_.channels()[kind_.channel].Put(written_, copy);
    } else {
      held_.insert(held_.end(), bytes, bytes + sizeof(R));
    }
  }
  std::uint64_t written() const { return written_; }
  // Room for `records` more records held in memory (kAtTheSort), taken
  // now so the build never moves them; pages are used only as records fill
  // them.
  void Reserve(std::uint64_t records) {
    if (writes_ == WorkFileWrites::kAtTheSort) held_.reserve(held_.size() + records * sizeof(R));
  }

  // The sort step done in memory (SortWorkRecords) for the records held
  // (kAtTheSort): the sorted file written once, and a list that also holds
  // its records, for a program that reads them all at once. A builder that
  // wrote each record sorts the file (Sort).
  WorkList<R> SortInMemory(const SortMessages& messages) && {
    if (writes_ == WorkFileWrites::kEachRecord) return std::move(*this).Sort(messages);
    auto sorted = std::make_shared<const std::vector<std::uint8_t>>(
        SortWorkRecords(program_, kind_, sizeof(R), std::move(held_), messages));
    held_.clear();
    return WorkList<R>(program_, kind_, written_, std::move(sorted));
  }

  // The sort step (SortWorkFile); the list of the sorted records.
  WorkList<R> Sort(const SortMessages& messages) && {
    if (!held_.empty()) {
      program_.channels()[kind_.channel].WriteRecords(1, held_);
      held_.clear();
    }
    std::uint64_t count = SortWorkFile(program_, kind_, sizeof(R), messages);
    return WorkList<R>(program_, kind_, written_, count);
  }

 private:
  SystemProgram& program_;
  WorkFileKind kind_;
  WorkFileWrites writes_;
  std::uint64_t written_ = 0;
  std::vector<std::uint8_t> held_;  // kAtTheSort: the records added
};

// The whole build in one call: `fill(builder)` adds the records.
template <class R, class Fill>
WorkList<R> BuildWorkFile(SystemProgram& program, const WorkFileKind& desc, const SortMessages& messages,
                          Fill&& fill) {
  WorkFileBuilder<R> builder(program, desc);
  fill(builder);
  return std::move(builder).Sort(messages);
}

}  // namespace compras

#endif  // COMPRAS_COMMON_WORK_FILE_H_
