#include "reports/movement_selector.h"

#include <algorithm>

namespace compras {

MovementDateRange::MovementDateRange(const MovementFilter& filter) : open_(filter.date_to == "      ") {
  // The first six characters of a bound, a shorter one padded with bytes 0.
  auto key = [](std::string_view text) {
    char six[6] = {};
    std::memcpy(six, text.data(), std::min<std::size_t>(text.size(), sizeof(six)));
    return static_cast<std::int64_t>(MovementDateKey(six));
  };
  // A longer from is above a date of its first six characters; a shorter to
  // is below every date that begins with it.
  from_ = key(filter.date_from) + (filter.date_from.size() > 6 ? 1 : 0);
  to_ = key(filter.date_to) - (filter.date_to.size() < 6 ? 1 : 0);
}

}  // namespace compras
