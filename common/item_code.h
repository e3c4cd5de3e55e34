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

#include <algorithm>
#include <cstddef>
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
  // The code as the item files place it: types 1 and 2 are their own, any
  // other type counts as 3.
  ItemCode InItemFiles() const { return ItemCode{type == 1 || type == 2 ? type : 3, group, number}; }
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

// The record in the item files of a stored code text, as ReadItemByCode
// finds it: the code's type as the item files take it (InItemFiles); 0 for
// a text that is not seven digits or a code with no slot.
std::uint64_t ItemFileRecordOf(const ItemDimensions& dims, std::string_view text);

// --- Inline, for the loops over every movement ----------------------------

inline std::optional<ItemCode> ItemCode::Parse(std::string_view text) {
  if (text.size() != 7) return std::nullopt;
  int d[7];
  for (std::size_t i = 0; i < 7; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    d[i] = text[i] - '0';
  }
  return ItemCode{d[0], d[1] * 10 + d[2], ((d[3] * 10 + d[4]) * 10 + d[5]) * 10 + d[6]};
}

inline std::int64_t ItemTypeBase(const ItemDimensions& dims, int type) {
  if (type < 1 || type > 3) return 0;
  std::int64_t base = 0;
  for (int t = 1; t < type; ++t) {
    base += std::int64_t{std::max(0, dims.groups[static_cast<std::size_t>(t)])} *
            std::max(0, dims.items[static_cast<std::size_t>(t)]);
  }
  return base;
}

inline std::uint64_t ItemRecordNumber(const ItemDimensions& dims, const ItemCode& code) {
  if (code.type < 1 || code.type > 3) return 0;
  const std::int64_t items = std::max(0, dims.items[static_cast<std::size_t>(code.type)]);
  const std::int64_t record = ItemTypeBase(dims, code.type) + (std::int64_t{code.group} - 1) * items + code.number;
  return record < 1 ? 0 : static_cast<std::uint64_t>(record);
}

inline std::uint64_t ItemFileRecordOf(const ItemDimensions& dims, std::string_view text) {
  const std::optional<ItemCode> code = ItemCode::Parse(text);
  return code ? ItemRecordNumber(dims, code->InItemFiles()) : 0;
}

// The records of valid item codes, for the loops over every movement: the
// dimensions taken once, the seven characters read in place.
class ValidItemSlots {
 public:
  explicit ValidItemSlots(const ItemDimensions& dims) {
    for (int t = 1; t <= 3; ++t) {
      const auto i = static_cast<std::size_t>(t);
      groups_[i] = dims.groups[i];
      items_[i] = dims.items[i];
      base_[i] = ItemTypeBase(dims, t);
    }
  }
  // The item-file record of `code` (seven bytes) when it is a valid item
  // code (seven digits, type 1 to 3, group 1 to G(T), number 1 to I(T)),
  // the record ItemFileRecordOf gives it; 0 for any other text.
  std::uint64_t RecordOf(const char* code) const {
    unsigned d[7];
    unsigned bad = 0;
    for (int i = 0; i < 7; ++i) {
      d[i] = static_cast<unsigned>(static_cast<unsigned char>(code[i])) - '0';
      bad |= d[i] > 9 ? 1u : 0u;
    }
    const unsigned type = d[0];
    if (bad != 0 || type < 1 || type > 3) return 0;
    const std::int64_t group = d[1] * 10 + d[2];
    const std::int64_t number = ((d[3] * 10 + d[4]) * 10 + d[5]) * 10 + d[6];
    if (group < 1 || group > groups_[type] || number < 1 || number > items_[type]) return 0;
    return static_cast<std::uint64_t>(base_[type] + (group - 1) * items_[type] + number);
  }

 private:
  std::int64_t groups_[4] = {};
  std::int64_t items_[4] = {};
  std::int64_t base_[4] = {};
};

// Records of each item file: G(1) x I(1) + G(2) x I(2) + G(3) x I(3).
std::uint64_t ItemSlotCount(const ItemDimensions& dims);

// The highest code of type T: T, G(T) as two digits, I(T) as four.
std::string HighestItemCode(const ItemDimensions& dims, int type);

}  // namespace compras

#endif  // COMPRAS_COMMON_ITEM_CODE_H_
