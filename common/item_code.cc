#include "common/item_code.h"

#include <cstdio>

namespace compras {
namespace {

std::int64_t Dim(int value) { return value < 0 ? 0 : value; }

}  // namespace

std::string ItemCode::str() const {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%01d%02d%04d", type, group, number);
  return buffer;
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
