/*
 * Cuts the drive and company parts out of the first data-file name and numbers the work files.
 */
#include "common/file_names.h"

#include <cstdio>

#include "platform/errors.h"

namespace compras {

DataFileName::DataFileName(std::string_view item_file_name) : name_(item_file_name) {}

std::string DataFileName::Part(std::size_t from, std::size_t count) const {
  // substr would throw past the end.
  if (from >= name_.size()) return std::string();
  return name_.substr(from, count);
}

std::string DataFileName::WorkFileName(int number) const {
  if (number < 0 || number > 999) {
    throw SystemError(kErrIllegalFunctionCall, 0, "work file number outside 0-999");
  }
  // Three digits and the terminating null, which the range test above makes sufficient.
  char digits[4];
  std::snprintf(digits, sizeof digits, "%03d", number);
  return "C:" + std::string(digits) + E7();
}

}  // namespace compras
