#include "documents/order_folio.h"

#include <algorithm>
#include <cmath>

#include "common/locked_update.h"
#include "documents/records/order_folio.h"

namespace compras {
namespace {

constexpr std::int64_t kHighestTypedNumber = 999999;

std::int64_t HeldNumber(const OrderFolio& folio) {
  if (!folio.IsStarted()) return 0;
  const double held = folio.last_number.get();
  return std::isfinite(held) ? static_cast<std::int64_t>(std::llround(held)) : 0;
}

}  // namespace

std::int64_t DrawOrderNumber(RecordFile& folio) {
  std::int64_t number = 0;
  UpdateRecord<OrderFolio>(folio, kOrderFolioRecord, [&](OrderFolio& f) {
    number = HeldNumber(f) + 1;
    f.started.set(kOrderFolioStarted);
    f.last_number.set(static_cast<double>(number));
  });
  return number;
}

std::optional<std::int64_t> OrderNumberValue(std::string_view typed) {
  const std::size_t first = typed.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  const std::string_view digits = typed.substr(first, typed.find_last_not_of(' ') - first + 1);
  if (digits.size() > 6 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  std::int64_t value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  if (value < 1 || value > kHighestTypedNumber) return std::nullopt;
  return value;
}

void StoreOrderNumber(RecordFile& folio, std::int64_t drawn, std::string_view typed) {
  const std::optional<std::int64_t> value = OrderNumberValue(typed);
  if (!value) return;
  UpdateRecord<OrderFolio>(folio, kOrderFolioRecord, [&](OrderFolio& f) {
    const std::int64_t held = HeldNumber(f);
    const std::int64_t last = held == drawn ? *value : std::max(held, *value);
    f.started.set(kOrderFolioStarted);
    f.last_number.set(static_cast<double>(last));
  });
}

}  // namespace compras
