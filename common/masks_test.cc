#include "common/masks.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace compras {
namespace {

struct MaskCase {
  const char* mask;
  double value;
  const char* text;
};

TEST(FormatMask, OneField) {
  const MaskCase cases[] = {
      {"###,###.##", 1234.5, "  1,234.50"},
      {"###,###.##", 0, "      0.00"},
      {"###,###.##", 999999.99, "999,999.99"},
      {"###,###.##", -1234.5, " -1,234.50"},
      {"###,###.##", 0.5, "      0.50"},
      {"###.#%", 12.34, " 12.3%"},
      {"###.##", 12.345, " 12.35"},     // half away from zero as it reads
      {"###.##", -12.345, "-12.35"},
      {"#.##", 1.005, "1.01"},           // 1.005 is just below in binary
      {"#.##", 2.675, "2.68"},
      {"#.##", 0.125, "0.13"},           // exact in binary: the half goes away from zero
      {"#.##", 0.005, "0.01"},
      {"#.##", 9.995, "%10.00"},         // the carry runs through every digit
      {"##.##", -99.995, "%-100.00"},
      {"#####.####", 1e-20, "    0.0000"},
      {"#.##", -0.5, "-.50"},            // the 0 gives way to the sign
      {"#.##", -0.001, "0.00"},          // rounds to zero: no sign
      {"###", 12.5, " 13"},
      {"###", -12.5, "-13"},
      {"###", 0.4, "  0"},
      {"#", 9.5, "%10"},                 // rounding carries out of the field
      {"##.##", 123.456, "%123.46"},     // printed whole after "%"
      {"###", -123, "%-123"},            // the sign needs a position too
      {"#,###", 12345678, "%12,345,678"},
      {"##,###.####", 1234.56789, " 1,234.5679"},
      {"#######.###", 0.0005, "      0.001"},
      {"########", 1e10, "%10000000000"},
      {".##", 0.25, ".25"},
      {".##", 1.25, "%1.25"},
      {"HOJA: ###", 7, "HOJA:   7"},
      {"TC:###.####", 19.5, "TC: 19.5000"},
      {"IVA ##.##%:", 15, "IVA 15.00%:"},
      {"TOTAL: #### INSUMOS", 12, "TOTAL:   12 INSUMOS"},
      {"###,###.## M.N.", 50, "     50.00 M.N."},
      {"COSTO: ###,###,###.##", 1234567.891, "COSTO:   1,234,567.89"},
      {"S:##", 3, "S: 3"},
      {"Sin campos", 5, "Sin campos"},
  };
  for (const MaskCase& c : cases) EXPECT_EQ(FormatMask(c.mask, c.value), c.text) << c.mask << " " << c.value;
}

// However large the value (a damaged real reads up to nearly 2^127), a
// number too wide for its field is its overflow form: "%" and every digit.
TEST(FormatMask, AnyValueTooWideShowsTheOverflowForm) {
  const struct {
    const char* mask;
    double value;
    std::string text;
  } cases[] = {
      {"#######.##", 1.7e38, "%170000000000000000000000000000000000000.00"},
      {"#######.##", -3.4e38, "%-340000000000000000000000000000000000000.00"},
      {"#,###,###.##", 1.7e38, "%170,000,000,000,000,000,000,000,000,000,000,000,000.00"},
      {"#########.##", 1e300, "%1" + std::string(300, '0') + ".00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatMask(c.mask, c.value), c.text) << c.mask << " " << c.value;
    EXPECT_EQ(Mask(c.mask).Format(c.value), c.text) << c.mask << " " << c.value;
  }
}

TEST(FormatMask, OverflowShiftsTheRestOfTheText) {
  EXPECT_EQ(FormatMask("S:## fin", 123), "S:%123 fin");
}

TEST(FormatMask, TwoFields) {
  EXPECT_EQ(FormatMask("######  ####.####", 12, 3.25), "    12     3.2500");
  EXPECT_EQ(FormatMask("#### ####", 1, 2), "   1    2");
  EXPECT_EQ(FormatMask("#### ####", -1, 12345), "  -1 %12345");
}

TEST(FormatMask, OneValueForTwoFieldsStopsBeforeTheSecond) {
  EXPECT_EQ(FormatMask("#### a ####", 1), "   1 a ");
}

TEST(FormatMask, LiteralTextWithAccents) {
  // Code page 437 bytes pass through unchanged.
  std::string mask = "fu\x82 hace: #### DIAS";
  EXPECT_EQ(FormatMask(mask, 30), "fu\x82 hace:   30 DIAS");
}

TEST(FormatMask, MoreValuesThanFieldsUseTheMaskAgain) {
  const double values[] = {1, 2, 3};
  EXPECT_EQ(FormatMask("[##]", values), "[ 1][ 2][ 3]");
  EXPECT_EQ(FormatMask("## y ##|", values), " 1 y  2| 3 y ");
  EXPECT_EQ(FormatMask("##", std::span<const double>()), "");
  EXPECT_EQ(FormatMask("abc", values), "abc");
}

// --- A mask read once ----------------------------------------------------------------

// One number field as a mask: `before` "#" before the point (with the
// thousands commas when `separators`), the point and `decimals` "#" after
// it when `decimals` is not negative, and text around it.
struct FieldShape {
  int before;
  bool separators;
  int decimals;
  std::string prefix;
  std::string suffix;
};

std::string MaskText(const FieldShape& f) {
  std::string text = f.prefix;
  for (int i = 0; i < f.before; ++i) {
    if (f.separators && i > 0 && (f.before - i) % 3 == 0) text += ',';
    text += '#';
  }
  if (f.decimals >= 0) text += '.' + std::string(static_cast<std::size_t>(f.decimals), '#');
  return text + f.suffix;
}

// What the field shows for `value`, worked out the plain way: the value's
// shortest decimal text rounded half away from zero on its digits, then laid
// out in the field's positions.
std::string ExpectedField(const FieldShape& f, double value) {
  if (!std::isfinite(value)) {
    char buffer[64];
    return f.prefix + "%" + std::string(buffer, std::to_chars(buffer, buffer + sizeof(buffer), value).ptr) + f.suffix;
  }
  const int decimals = f.decimals < 0 ? 0 : f.decimals;
  char buffer[64];
  char* const text_end =
      std::to_chars(buffer, buffer + sizeof(buffer), std::fabs(value), std::chars_format::scientific).ptr;
  const std::string text(buffer, text_end);
  const std::size_t e = text.find('e');
  std::string digits;
  for (char c : text.substr(0, e))
    if (c != '.') digits += c;
  const int point = std::stoi(text.substr(e + 1)) + 1;  // value = 0.digits x 10^point
  // All digits up to the last decimal shown, with `lead` zeros in front so
  // that the point falls inside them.
  const int lead = point < 1 ? 1 - point : 0;
  std::string all = std::string(static_cast<std::size_t>(lead), '0') + digits;
  const int point_at = point + lead;
  const std::size_t keep = static_cast<std::size_t>(point_at + decimals);
  if (all.size() < keep + 1) all.append(keep + 1 - all.size(), '0');
  const bool up = all[keep] >= '5';
  all.resize(keep);
  if (up) {
    std::size_t i = all.size();
    while (i > 0 && all[i - 1] == '9') all[--i] = '0';
    if (i == 0) {
      all.insert(all.begin(), '1');
    } else {
      ++all[i - 1];
    }
  }
  std::string whole = all.substr(0, all.size() - static_cast<std::size_t>(decimals));
  const std::string fraction = all.substr(whole.size());
  whole.erase(0, whole.find_first_not_of('0') == std::string::npos ? whole.size() : whole.find_first_not_of('0'));
  const bool sign = std::signbit(value) && (whole + fraction).find_first_not_of('0') != std::string::npos;
  const bool commas = f.separators && f.before > 3;  // the mask has a comma
  std::string grouped;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    if (commas && i > 0 && (whole.size() - i) % 3 == 0) grouped += ',';
    grouped += whole[i];
  }
  const int positions = f.before + (commas ? (f.before - 1) / 3 : 0);
  std::string integer = std::string(sign ? "-" : "") + (whole.empty() && f.before > 0 ? "0" : grouped);
  if (static_cast<int>(integer.size()) > positions && whole.empty()) integer = sign ? "-" : "";
  std::string shown = static_cast<int>(integer.size()) <= positions
                          ? std::string(static_cast<std::size_t>(positions) - integer.size(), ' ') + integer
                          : "%" + std::string(sign ? "-" : "") + (whole.empty() ? "0" : grouped);
  if (f.decimals >= 0) shown += "." + fraction;
  return f.prefix + shown + f.suffix;
}

// Values of every kind a report meets: amounts in cents, costs, averages
// with all their digits, values at and just beside a half of their last
// decimal, very small and very large values, signs, and the non-numbers.
std::vector<double> ManyValues() {
  std::vector<double> values = {0.0,   -0.0,  0.5,   -0.5,   0.125, 1.005,  2.675,  9.995,   99.995, 1e-20, 1e15,
                                1e300, -1e300, 123456789012.345, 0x1p40 / 100, 0x1p40 / 100 + 0.01, 4.35, 0.045,
                                std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::denorm_min()};
  std::mt19937_64 random(20240315);
  for (int i = 0; i < 400; ++i) {
    const double cents = static_cast<double>(random() % 10000000000ull) / 100;
    const double quotient = cents / static_cast<double>(random() % 997 + 1);
    const double half =
        (static_cast<double>(random() % 1000000) + 0.5) / std::pow(10.0, static_cast<double>(random() % 6));
    for (double v : {cents, quotient, half, std::nextafter(half, 0.0), std::nextafter(half, 1e300),
                     std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 140) - 120)}) {
      values.push_back(v);
      values.push_back(-v);
    }
  }
  return values;
}

TEST(MaskTest, GivesTheTextOfEachValueRoundedAsItReads) {
  const FieldShape shapes[] = {
      {8, true, 2, "", ""},       // the money columns
      {4, false, -1, "", ""},     // a count
      {6, false, 2, "", ""},      // a quantity
      {5, false, 1, "", "%"},     // a percentage
      {1, false, 2, "", ""},      {0, false, 2, "", ""},      {1, false, -1, "", ""},
      {12, true, 6, "", ""},      {3, true, 0, "TC:", " M.N."},
      {70, false, 2, "", ""},     // wider than the quick layout
      {2, false, 17, "", ""},     // more decimals than the quick rounding takes
      {3, false, 1, "\x1b!\x04", "\r"},  // control bytes in the text
  };
  const std::vector<double> values = ManyValues();
  for (const FieldShape& shape : shapes) {
    const std::string text = MaskText(shape);
    const Mask mask(text);
    for (double v : values) {
      const std::string expected = ExpectedField(shape, v);
      ASSERT_EQ(FormatMask(text, v), expected) << text << " " << v;
      ASSERT_EQ(mask.Format(v), expected) << text << " " << v;
      std::string appended = "ab";
      mask.AppendTo(appended, v);
      ASSERT_EQ(appended, "ab" + expected);
    }
  }
}

// The masks the reports print with, each of one field: the quick way writes
// what Format gives, in fitting_size() bytes, or declines (an overflow, a
// value next to a half, a non-number) and leaves the text to AppendTo.
TEST(MaskTest, QuickWayWritesTheFormattedTextOrDeclines) {
  const char* texts[] = {"##",           "####",          "#####",          "######",           "#######",
                         "########",     "#########.##",  "########.##",    "#######.##",       "######.##",
                         "#####.#%",     "####.#%",       "###,###,###.##", "###,###.##",       "##,###,###,###.##",
                         "##,###,###.##", "##,###.##",    "#,###,###,###.##", "#####  Facturas", "HOJA: ### \xb3",
                         "S:##",         "ALM: # ",       "TC:###,###.## M.N.", ".##"};
  const std::vector<double> values = ManyValues();
  for (const char* text : texts) {
    const Mask mask(text);
    ASSERT_NE(mask.fitting_size(), 0u) << text;
    // The field's decimals: the "#" after its point.
    const std::string_view view(text);
    const std::size_t point = view.find(".#");
    int decimals = 0;
    for (std::size_t i = point + 1; point != std::string_view::npos && i < view.size() && view[i] == '#'; ++i) {
      ++decimals;
    }
    for (double v : values) {
      const std::string expected = mask.Format(v);
      std::string out(mask.fitting_size() + 8, '*');
      if (mask.PutFitting(out.data(), v)) {
        ASSERT_EQ(out, expected + "********") << text << " " << v;
        continue;
      }
      // Declined: the text is not of the field's size, or the value lies
      // next to a half of its last decimal, or is very large.
      const double scaled = std::fabs(v) * std::pow(10.0, decimals);
      const bool plain = std::isfinite(v) && scaled < 1e11 && std::fabs(scaled - std::floor(scaled) - 0.5) > 1e-3;
      ASSERT_FALSE(expected.size() == mask.fitting_size() && plain) << text << " " << v;
    }
  }
  // Values that fit a money column: never declined unless they lie at a half.
  const Mask money("##,###,###.##");
  for (double v : {0.0, -0.0, 0.01, -0.01, 1234.5, -1234.5, 99999999.99, -9999999.99, 0.004, -0.004}) {
    std::string out(money.fitting_size(), '*');
    ASSERT_TRUE(money.PutFitting(out.data(), v)) << v;
    EXPECT_EQ(out, FormatMask("##,###,###.##", v)) << v;
  }
  // The overflow form, and a value too wide once its sign is in: declined.
  for (double v : {100000000.0, -99999999.99, 1e300, std::numeric_limits<double>::infinity(),
                   std::numeric_limits<double>::quiet_NaN()}) {
    std::string out(money.fitting_size(), '*');
    EXPECT_FALSE(money.PutFitting(out.data(), v)) << v;
  }
}

TEST(MaskTest, QuickWayOnlyForOneFieldOfPrintingText) {
  EXPECT_EQ(Mask("##,###,###.##").fitting_size(), 13u);
  EXPECT_EQ(Mask("#####  Facturas").fitting_size(), 15u);
  EXPECT_EQ(Mask("##,###,###.##      ####.#%").fitting_size(), 0u);  // two fields
  EXPECT_EQ(Mask("sin campos").fitting_size(), 0u);
  EXPECT_EQ(Mask("\x1b!##").fitting_size(), 0u);  // a control byte in its text
}

TEST(MaskTest, TwoFieldsAndRepeatsAsFormatMask) {
  const char* texts[] = {"##,###,###.##      ####.#%", "#### a ####", "[##]", "sin campos", ""};
  const double values[] = {1234.5, -0.25, 99.95};
  for (const char* text : texts) {
    const Mask mask(text);
    for (std::size_t n = 0; n <= 3; ++n) {
      const std::span<const double> some(values, n);
      EXPECT_EQ(mask.Format(some), FormatMask(text, some)) << text << " " << n;
    }
  }
}

TEST(MaskTest, PrintingUnlessItsTextHasControlBytes) {
  EXPECT_TRUE(Mask("##,###.##").printing());
  EXPECT_TRUE(Mask("HOJA: ### \xb3").printing());
  EXPECT_FALSE(Mask("\x1b!##").printing());
  EXPECT_EQ(Mask("S:##").text(), "S:##");
}

}  // namespace
}  // namespace compras
