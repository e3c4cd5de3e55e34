// The check of a typed item code TGGNNNN against the item-file dimensions:
// seven digits, type T 1 to 3, group GG 1 to G(T), number NNNN 1 to I(T).
// Number 0001, a group's title record, passes; programs that need an item
// refuse it themselves.
#ifndef COMPRAS_COMMON_ITEM_CHECK_H_
#define COMPRAS_COMMON_ITEM_CHECK_H_

#include <string_view>

#include "common/system_values.h"
#include "platform/screen.h"

namespace compras {

// True when `code` is a valid item code for `dims`. No beep.
bool IsValidItemCode(std::string_view code, const ItemDimensions& dims);

// The ErrFlag of the check: false for a valid code; true, after a beep on
// `screen`, for an invalid one.
bool ValidateItemCode(std::string_view code, const ItemDimensions& dims, Screen& screen);

// The ErrFlag of a failed check, with its beep: always true.
bool SetErrFlagBeep(Screen& screen);

}  // namespace compras

#endif  // COMPRAS_COMMON_ITEM_CHECK_H_
