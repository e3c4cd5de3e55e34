// The readers of stored records on damaged bytes: a movement record of any
// bytes (a date "99AA31", a code of letters, NUL texts, a document number
// past the file, amounts of any exponent), read as the reports and queries
// read it, and the typed-number reader on any text. Nothing may crash or
// overflow, whatever the dimensions of the item files.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/date_text.h"
#include "common/dates.h"
#include "common/item_code.h"
#include "common/numeric_value.h"
#include "common/records/stock_movement.h"
#include "fuzz/fuzz_input.h"

using compras::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  compras::fuzz::FuzzInput in(data, size);
  compras::ItemDimensions dims;
  for (int t = 1; t <= 3; ++t) {
    dims.groups[static_cast<std::size_t>(t)] = in.Word() & 0x7FFF;
    dims.items[static_cast<std::size_t>(t)] = in.Word() & 0x7FFF;
  }
  compras::StockMovement movement;
  auto* bytes = reinterpret_cast<std::uint8_t*>(&movement);
  for (std::size_t i = 0; i < sizeof movement; ++i) bytes[i] = in.Byte();

  const std::string code = movement.item_code.str();
  const std::uint64_t record = compras::ItemFileRecordOf(dims, code);
  if (const auto parsed = compras::ItemCode::Parse(code)) {
    Check(parsed->str() == code);
    Check(record == compras::ItemRecordNumber(dims, parsed->InItemFiles()));
  } else {
    Check(record == 0);
  }
  const std::string date = movement.date.str();
  const compras::DateParts parts = compras::ValidateDate(date);
  compras::ValidateDateParts(date);
  (void)compras::DayNumberFromDate(date);
  (void)compras::MonthAbbrev(date);
  if (!parts.err_flag) Check(compras::DayMonthYearText(date).size() == 9);
  (void)movement.document_number.get();
  (void)movement.record_marker.unsigned_value();
  Check(std::isfinite(movement.quantity.get()) && std::isfinite(movement.unit_cost.get()) &&
        std::isfinite(movement.amount.get()));
  (void)compras::NumericValue(in.Rest());
  return 0;
}
