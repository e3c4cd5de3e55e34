// Display masks: how every program shows and prints a number, the same on
// the screen and on paper.
//
//   "#"   a digit position. The number is right-aligned in the positions
//         before the point, unused leading positions are blanks, and a field
//         with a "#" before the point shows a 0 there for a value below 1.
//   "."   the decimal point; the value is rounded half away from zero, as it
//         reads in decimal (1.005 with "#.##" shows 1.01), to as many
//         decimals as there are "#" after it. Without a point the rounded
//         whole number is shown.
//   ","   between the "#" before the point: thousands separators every three
//         digits; the commas are positions of the field.
//   A negative number shows "-" just before its first digit, in a position of
//   the field (a zero after rounding shows no sign).
//   Any other character ("%", letters, blanks, ":") is printed as it is. A
//   mask may hold two fields with literal text between them, for two values.
//   A number that does not fit its field is printed whole after a "%", and
//   shifts the rest of the text.
//
//   FormatMask("###,###.##", 1234.5)  == "  1,234.50"
//   FormatMask("###.#%", 12.34)       == " 12.3%"
//   FormatMask("HOJA: ###", 7)        == "HOJA:   7"
//
// With fewer values than fields, the text stops before the first field left
// without a value; with more, the mask is used again from its start.
#ifndef COMPRAS_COMMON_MASKS_H_
#define COMPRAS_COMMON_MASKS_H_

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace compras {

std::string FormatMask(std::string_view mask, std::span<const double> values);
std::string FormatMask(std::string_view mask, double value);
std::string FormatMask(std::string_view mask, double first, double second);

}  // namespace compras

#endif  // COMPRAS_COMMON_MASKS_H_
