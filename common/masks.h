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
//
// A report that formats thousands of numbers with the same mask reads it
// once into a Mask and appends each text to the line it is building:
//
//   static const Mask kMoney("##,###,###.##");
//   kMoney.AppendTo(line, amount);  // the same text as FormatMask
//
// A mask of one field writes the text of a value that fits it straight into
// the caller's memory (PutFitting), the text's size known beforehand.
#ifndef COMPRAS_COMMON_MASKS_H_
#define COMPRAS_COMMON_MASKS_H_

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace compras {

std::string FormatMask(std::string_view mask, std::span<const double> values);
std::string FormatMask(std::string_view mask, double value);
std::string FormatMask(std::string_view mask, double first, double second);

// A mask read once: its text cut into literal text and number fields.
class Mask {
 public:
  explicit Mask(std::string_view text);

  const std::string& text() const { return text_; }
  // Every byte of the texts it gives takes a print position (its literal
  // text has no control bytes: fields give blanks, digits and signs only).
  bool printing() const { return printing_; }

  // Appends what FormatMask(text(), values) returns.
  void AppendTo(std::string& out, std::span<const double> values) const;
  void AppendTo(std::string& out, double value) const { AppendTo(out, std::span<const double>(&value, 1)); }
  std::string Format(std::span<const double> values) const;

  // The quick way for a mask of one field and printing text: the size of
  // the text of every value that fits the field (0 for any other mask).
  std::size_t fitting_size() const { return fitting_size_; }
  // Writes Format(value) at `out` (room for fitting_size() bytes) when it
  // takes fitting_size() bytes and the quick rounding takes the value (very
  // nearly every value that fits); false otherwise, the bytes at `out` then
  // undefined (AppendTo gives the text).
  // REQUIRES: fitting_size() != 0.
  bool PutFitting(char* out, double value) const;
  std::string Format(double value) const { return Format(std::span<const double>(&value, 1)); }

  // One number field of a mask.
  struct Field {
    int positions = 0;      // "#" and "," before the point
    int digits_before = 0;  // "#" before the point
    int decimals = 0;       // "#" after the point
    bool separators = false;
    bool point = false;
  };
  // A literal text (bytes `from` to `to` of the mask) or a field.
  struct Piece {
    bool is_field = false;
    std::uint32_t from = 0;
    std::uint32_t to = 0;
    Field field;
  };

 private:
  std::string text_;
  std::vector<Piece> pieces_;
  bool printing_ = true;
  // With fitting_size_ != 0: the one field's piece and the bytes before it.
  std::size_t fitting_size_ = 0;
  std::size_t field_ = 0;
  std::size_t prefix_size_ = 0;
};

}  // namespace compras

#endif  // COMPRAS_COMMON_MASKS_H_
