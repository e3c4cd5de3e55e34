// Item codes and the fixed slot of every item in the item files.
//
// An ItemCode is seven digits TGGNNNN: item type T (1 to 3), group GG and
// item number NNNN (0001 is the group's title record). The ItemFile and the
// ItemAccumulatorFile keep item TGGNNNN in record
//   base(T) + (GG - 1) x I(T) + NNNN,
// with base(1) = 0, base(2) = G(1) x I(1), base(3) = base(2) + G(2) x I(2).
// Record numbers are computed in 64-bit integers, so the largest dimensions
// the parameters can hold (32767 groups of 32767 items) do not wrap.
#ifndef COMPRAS_COMMON_ITEM_CODE_H_
#define COMPRAS_COMMON_ITEM_CODE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/system_values.h"

namespace compras {

struct ItemCode {
  int type = 0;    // T
  int group = 0;   // GG
  int number = 0;  // NNNN

  // Seven digit characters; nullopt for anything else (the range of the
  // parts is the item-code check's business, not the split's).
  static std::optional<ItemCode> Parse(std::string_view text);
  // "TGGNNNN". REQUIRES: type 0-9, group 0-99, number 0-9999.
  std::string str() const;
  bool is_title() const { return number == 1; }

  friend bool operator==(const ItemCode&, const ItemCode&) = default;
};

// base(T) for T = 1..3; 0 for any other type.
std::int64_t ItemTypeBase(const ItemDimensions& dims, int type);

// The record of `code` in the item files, or 0 when the code has no slot:
// a type outside 1 to 3, or a formula result below 1 (group or number 0).
// The group and number are not checked against G(T) and I(T).
std::uint64_t ItemRecordNumber(const ItemDimensions& dims, const ItemCode& code);

// Records of each item file: G(1) x I(1) + G(2) x I(2) + G(3) x I(3).
std::uint64_t ItemSlotCount(const ItemDimensions& dims);

// The highest code of type T: T, G(T) as two digits, I(T) as four.
std::string HighestItemCode(const ItemDimensions& dims, int type);

}  // namespace compras

#endif  // COMPRAS_COMMON_ITEM_CODE_H_
