#include "common/item_code.h"

#include <cstdio>

namespace compras {
namespace {

std::int64_t Dim(int value) { return value < 0 ? 0 : value; }

}  // namespace

std::optional<ItemCode> ItemCode::Parse(std::string_view text) {
  if (text.size() != 7) return std::nullopt;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  auto digits = [&](std::size_t from, std::size_t count) {
    int n = 0;
    for (std::size_t i = from; i < from + count; ++i) n = n * 10 + (text[i] - '0');
    return n;
  };
  return ItemCode{digits(0, 1), digits(1, 2), digits(3, 4)};
}

std::string ItemCode::str() const {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%01d%02d%04d", type, group, number);
  return buffer;
}

std::int64_t ItemTypeBase(const ItemDimensions& dims, int type) {
  if (type < 1 || type > 3) return 0;
  std::int64_t base = 0;
  for (int t = 1; t < type; ++t) base += Dim(dims.groups[t]) * Dim(dims.items[t]);
  return base;
}

std::uint64_t ItemRecordNumber(const ItemDimensions& dims, const ItemCode& code) {
  if (code.type < 1 || code.type > 3) return 0;
  const std::int64_t record = ItemTypeBase(dims, code.type) +
                              (std::int64_t{code.group} - 1) * Dim(dims.items[code.type]) + code.number;
  return record < 1 ? 0 : static_cast<std::uint64_t>(record);
}

std::uint64_t ItemSlotCount(const ItemDimensions& dims) {
  std::int64_t count = 0;
  for (int t = 1; t <= 3; ++t) count += Dim(dims.groups[t]) * Dim(dims.items[t]);
  return static_cast<std::uint64_t>(count);
}

std::string HighestItemCode(const ItemDimensions& dims, int type) {
  if (type < 1 || type > 3) return std::string();
  // Dimensions beyond what two and four digits can write reach no further
  // code than 99 and 9999.
  auto clamp = [](int value, int most) { return value < 0 ? 0 : value > most ? most : value; };
  return ItemCode{type, clamp(dims.groups[type], 99), clamp(dims.items[type], 9999)}.str();
}

}  // namespace compras
