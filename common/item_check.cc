/*
 * Checks a typed item code against the item dimensions and turns a refusal into a beep and a true
 * result.
 */
#include "common/item_check.h"

namespace compras {
namespace {

// Expects digits only; the callers here pass at most four, so the int cannot overflow.
int DigitsValue(std::string_view digits) {
  int value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

}  // namespace

bool IsValidItemCode(std::string_view code, const ItemDimensions& dims) {
  if (code.size() != 7) return false;
  // Every character a digit: a letter or an exponent ("1011E01") is no code.
  for (char c : code) {
    if (c < '0' || c > '9') return false;
  }
  int type = DigitsValue(code.substr(0, 1));
  if (type < 1 || type > 3) return false;
  int group = DigitsValue(code.substr(1, 2));
  int number = DigitsValue(code.substr(3, 4));
  // The type is 1 to 3 by now, so it can index the dimensions. With 10 groups in type 1, "1110001"
  // is group 11 and fails.
  const auto t = static_cast<std::size_t>(type);
  return group >= 1 && group <= dims.groups[t] && number >= 1 && number <= dims.items[t];
}

bool ValidateItemCode(std::string_view code, const ItemDimensions& dims, Screen& screen) {
  if (IsValidItemCode(code, dims)) return false;
  return SetErrFlagBeep(screen);
}

bool SetErrFlagBeep(Screen& screen) {
  screen.Beep();
  return true;
}

}  // namespace compras
