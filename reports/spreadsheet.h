// The spreadsheet file a report writes beside its printout: a comma-separated
// text file in the current directory, named by the report's three-letter
// code, the company characters and ".CSV" ("CIR001.CSV"), written on channel
// 26 and replaced by the next run of the same report for the same company.
//
// One row per printed line, fields separated by commas, CR LF at the end:
//   texts   between double quotes exactly as held, trailing blanks included;
//           a double quote inside a text is doubled, so the row still reads
//           as the same fields;
//   numbers as BASIC writes them: no blanks, no thousands separators, no 0
//           before the point of a value below 1 (-.5), at most 7 significant
//           digits for single-precision values (counts, warehouse and
//           selection numbers) and 16 for double-precision ones (quantities,
//           costs, amounts), in exponent form where the fixed form would
//           need more digits: "1.234568E+09", "1.234567890123457D+17";
//   fillers the one-blank text " ", which keeps every row of a block at the
//           same number of fields.
//
// Before the prompt "Solo generar archivo de excel" a notice box names the
// file ("CIReee.CSV", eee for the company characters).
#ifndef COMPRAS_REPORTS_SPREADSHEET_H_
#define COMPRAS_REPORTS_SPREADSHEET_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/system_program.h"
#include "platform/files.h"

namespace compras {

// A number as BASIC writes it into a file. Single precision rounds the value
// to a single first.
std::string BasicSingleText(double value);
std::string BasicDoubleText(double value);

// A text field: the text between double quotes, inner quotes doubled.
std::string QuotedText(std::string_view text);

// One row being built.
class CsvRow {
 public:
  CsvRow& Text(std::string_view text);
  CsvRow& Single(double value);
  CsvRow& Double(double value);
  // `count` filler fields " ".
  CsvRow& Fillers(int count = 1);
  // Empty again, for the next row (the buffer is kept).
  void Clear() {
    line_.clear();
    count_ = 0;
  }

  // The row's bytes without its CR LF.
  const std::string& fields() const { return line_; }
  int field_count() const { return count_; }

 private:
  void Separate();
  std::string line_;
  int count_ = 0;
};

// Rows one after the other, each ended by its CR LF, made straight into one
// block of memory: the bytes of the same rows made by CsvRow and written
// with SpreadsheetExport::Write. A part of a report's file is made so, side
// by side with the other parts, and written as one piece.
//
//   CsvRows rows;
//   rows.Text("A").Double(1.5).EndRow();  // "\"A\",1.5\r\n"
class CsvRows {
 public:
  CsvRows() = default;
  CsvRows(const CsvRows&) = delete;
  CsvRows& operator=(const CsvRows&) = delete;
  // The rows move with their memory; the one moved from is empty.
  CsvRows(CsvRows&& other) noexcept { *this = std::move(other); }
  CsvRows& operator=(CsvRows&& other) noexcept {
    block_ = std::move(other.block_);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    in_row_ = std::exchange(other.in_row_, false);
    return *this;
  }

  // Fields of the row being made; the first after EndRow starts a new row.
  CsvRows& Text(std::string_view text);
  CsvRows& Single(double value);
  CsvRows& Double(double value);
  CsvRows& Fillers(int count = 1);
  // Ends the row with its CR LF.
  CsvRows& EndRow();
  // Room for `bytes` bytes in all, taken at once.
  void Reserve(std::size_t bytes) {
    if (capacity_ < bytes) Grow(bytes - size_);
  }
  // Empty again, the memory kept for the rows that follow.
  void Clear() {
    size_ = 0;
    in_row_ = false;
  }

  // The rows ended so far, and the fields of a row not yet ended.
  std::string_view bytes() const { return {block_.get(), size_}; }

 private:
  // Room for `most` more bytes at the end (the block grows when it must).
  char* Room(std::size_t most) {
    if (capacity_ - size_ < most) Grow(most);
    return block_.get() + size_;
  }
  void Grow(std::size_t most);
  // The same after the field separator, when the row has a field already.
  char* Field(std::size_t most);
  std::unique_ptr<char[]> block_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  bool in_row_ = false;
};

// The report codes of the notice box (1 to 10) and their file names as the
// box shows them ("CIReee.CSV"). Codes 1 and 8 are passed by no program.
inline constexpr int kCsvExportCodeCount = 10;
std::string_view CsvExportNoticeName(int code);

// The notice box at rows 16 to 21, column 47, telling the name of the file
// of report `code`. The screen is saved first into the program's buffer; the
// caller restores it after the spreadsheet-choice prompt.
void ShowCsvExportNotice(SystemProgram& program, int code);

// The file of one report run.
class SpreadsheetExport {
 public:
  // The file name: `report_code` ("CIR"), the company characters, ".CSV".
  static std::string FileName(const SystemProgram& program, std::string_view report_code);

  // Opens the file for output on channel 26: an earlier file of the same
  // name is replaced (written over and cut at the new rows' end when the
  // channel closes, however the run ends).
  SpreadsheetExport(SystemProgram& program, std::string_view report_code);
  ~SpreadsheetExport();
  SpreadsheetExport(const SpreadsheetExport&) = delete;
  SpreadsheetExport& operator=(const SpreadsheetExport&) = delete;

  // Writes the row and its CR LF.
  void Write(const CsvRow& row);
  // A row's fields made beforehand (CsvRow::fields()).
  void Write(std::string_view fields);
  // Rows made beforehand, each with its CR LF, written as they are.
  void WriteRows(std::string_view rows);
  // The rows of `count` pieces, piece k's made by make(k, rows) (each row
  // ended), made in parts side by side and written in the pieces' order:
  // the same bytes as making and writing them one piece after the other.
  // `weight_before(k)`, for k = 0 to count and never decreasing, weighs the
  // pieces before piece k (their rows, say). The pieces go in chunks of
  // about `weight_per_part`, which the parts make as each comes free and a
  // thread of the file's own writes in order as each is ready, a few
  // chunks ahead at most, so the memory a long file takes stays a few
  // megabytes. A failed write is raised here once the parts have stopped.
  // `make` reads only memory and may run on any thread.
  struct PartsOptions {
    int parts = 0;  // 0: as the machine and the weight say
    std::uint64_t weight_per_part = 8192;
  };
  void WriteInParts(std::size_t count, const std::function<std::uint64_t(std::size_t)>& weight_before,
                    const std::function<void(std::size_t, CsvRows&)>& make, PartsOptions options);
  // Closes channel 26 (also done when the object goes).
  void Close();
  bool is_open() const { return open_; }

 private:
  SystemProgram& program_;
  bool open_ = false;
};

}  // namespace compras

#endif  // COMPRAS_REPORTS_SPREADSHEET_H_
