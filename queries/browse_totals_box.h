// The totals box of the query lists: a raised box drawn over the list by F9
// or F10 (and by the supplier catalogue on its own), holding a title, an
// amount and a count. It stays on the screen until the next movement key
// repaints the rows; columns that no row painter writes keep its remains
// until the browser restores the screen.
//
// Three forms, each a template whose placeholders the values overwrite:
//   A (5 rows, 40 columns)  code, title / amount, count, count word /
//                           quantity and unit (item totals)
//   B (4 rows, 40 columns)  title / amount, count "Registros"
//   C (4 rows, 37 columns)  supplier number, title / amount, count "Facturas"
// Amounts are shown with "#,###,###.##", or "#########.##" when they are
// above 9,999,999.99.
#ifndef COMPRAS_QUERIES_BROWSE_TOTALS_BOX_H_
#define COMPRAS_QUERIES_BROWSE_TOTALS_BOX_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/screen.h"

namespace compras {

enum class TotalsBoxForm { kA, kB, kC };

struct BrowseTotals {
  std::string code;   // A: the group code, not shown when blank
  int number = 0;     // C: the supplier number, not shown when 0
  std::string title;  // 30 characters (padded or cut)
  double amount = 0;
  std::uint64_t count = 0;    // "#####"
  std::string count_word;     // A: 9 characters ("Registros", "Facturas ")
  double quantity = 0;        // A: the "Cantidad" line, only when not 0
  std::string unit = "    ";  // A: shown when not 4 blanks
};

// The title of every grand total.
inline constexpr std::string_view kGrandTotalTitle = "      GRAN TOTAL              ";
static_assert(kGrandTotalTitle.size() == 30);

// The mask of a totals amount: no thousands separators above 9,999,999.99.
std::string_view TotalsAmountMask(double amount);

// Draws the box of `form` with its top row `top` and left column `left`:
// the frame in 15 on 7, its right and bottom edges again in 0 on 7, then the
// values in 15 on 7. The colour is left at 7 on 0.
void BrowseTotalsBox(Screen& screen, int top, int left, TotalsBoxForm form, const BrowseTotals& values);

}  // namespace compras

#endif  // COMPRAS_QUERIES_BROWSE_TOTALS_BOX_H_
