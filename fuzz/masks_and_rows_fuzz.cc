// The display masks and the spreadsheet row on any value and any mask: a
// mask read once formats as FormatMask does; a number in a row is one field
// with no blank and no comma; a text field reads back as the text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/masks.h"
#include "fuzz/fuzz_input.h"
#include "reports/spreadsheet.h"

using compras::fuzz::Check;

namespace {

bool OneNumberField(const std::string& text) {
  return !text.empty() && text.find_first_of(" ,\"\r\n") == std::string::npos;
}

// The text of a quoted field, its doubled quotes single again.
std::string Unquoted(const std::string& field) {
  Check(field.size() >= 2 && field.front() == '"' && field.back() == '"');
  std::string out;
  for (std::size_t i = 1; i + 1 < field.size(); ++i) {
    out.push_back(field[i]);
    if (field[i] == '"') {
      Check(field[i + 1] == '"');
      ++i;
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  compras::fuzz::FuzzInput in(data, size);
  const std::string mask_text = in.Text(40);
  const double first = in.AnyDouble();
  const double second = in.AnyDouble();
  const double values[] = {first, second};
  const compras::Mask mask(mask_text);
  Check(mask.Format(values) == compras::FormatMask(mask_text, values));
  Check(compras::FormatMask(mask_text, first) == compras::FormatMask(mask_text, std::span<const double>(values, 1)));

  Check(OneNumberField(compras::BasicSingleText(first)));
  Check(OneNumberField(compras::BasicDoubleText(second)));
  const std::string text = in.Text(80);
  Check(Unquoted(compras::QuotedText(text)) == text);
  compras::CsvRow row;
  row.Text(text).Single(first).Double(second).Fillers(2);
  Check(row.field_count() == 5);
  return 0;
}
