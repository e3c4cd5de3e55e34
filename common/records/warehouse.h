// Warehouse numbers: a receiving or sending warehouse 1 to 9, stored as one
// digit character in documents and movements; the index of the stock tables
// of an item. Warehouse n is named by record 60 + n of the title file. It is
// not the item type that begins an item code.
#ifndef COMPRAS_COMMON_RECORDS_WAREHOUSE_H_
#define COMPRAS_COMMON_RECORDS_WAREHOUSE_H_

#include <optional>

namespace compras {

constexpr int kWarehouseCount = 9;

// The stored digit of warehouse n (1 to 9).
constexpr char WarehouseDigit(int n) { return static_cast<char>('0' + n); }
// The warehouse of a stored digit; nothing for any other character (the
// blank of a purchase's sending warehouse).
constexpr std::optional<int> WarehouseFromDigit(char c) {
  if (c < '1' || c > '9') return std::nullopt;
  return c - '0';
}

}  // namespace compras

#endif  // COMPRAS_COMMON_RECORDS_WAREHOUSE_H_
