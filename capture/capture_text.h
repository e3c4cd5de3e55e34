// Small helpers of the capture's prompts: blank tests, padding to a field's
// width, the text a numeric field starts with, and the values each kind of
// numeric field takes.
#ifndef COMPRAS_CAPTURE_CAPTURE_TEXT_H_
#define COMPRAS_CAPTURE_CAPTURE_TEXT_H_

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "common/line_editor.h"
#include "common/money.h"
#include "common/numeric_value.h"

namespace compras {

// Nothing but blanks (or nothing at all).
inline bool IsBlankText(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// Cut to `width` and padded with blanks on the right...
inline std::string PadRight(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, std::min(text.size(), width)));
  out.resize(width, ' ');
  return out;
}
// ...or on the left (an invoice number is right-aligned).
inline std::string PadLeft(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, std::min(text.size(), width)));
  return std::string(width - out.size(), ' ') + out;
}

// A numeric field starts with its value in two decimals, or empty for 0.
inline std::string CentsFieldText(double value) { return value == 0 ? std::string() : CentsText(value).text; }

// What the numeric fields take: as much as their masks show ("######.##" for
// a quantity, "#####.####" for a unit cost, "#######.##" for an extension, a
// VAT, a class amount or a stock), so whatever is typed can be shown and
// stored. A value outside is refused where it is typed.
inline bool Within(double value, double low, double high) { return value >= low && value <= high; }
inline bool QuantityInRange(double q) { return Within(q, -99999.99, 999999.99); }
inline bool UnitCostInRange(double c) { return Within(c, -9999.9999, 99999.9999); }
inline bool AmountInRange(double a) { return Within(a, -999999.99, 9999999.99); }

// The amount an amount field leaves, `shown` being the value it offered.
// Accepted untouched, the field keeps the offered value to the cent, however
// wide it is: a value the system computed (the VAT, a class prefilled from
// the lines) is not checked against the cell. Emptied, it keeps the offered
// value as it is. A typed value is taken when the cell and the record can
// hold it; nothing is returned for one they cannot.
inline std::optional<double> AmountOfField(double shown, const EditResult& r, const std::string& text) {
  if (!r.edited) return shown == 0 ? 0 : NumericValue(CentsFieldText(shown));
  if (text.empty()) return shown;
  const double typed = NumericValue(text);
  if (!AmountInRange(typed)) return std::nullopt;
  return typed;
}

}  // namespace compras

#endif  // COMPRAS_CAPTURE_CAPTURE_TEXT_H_
