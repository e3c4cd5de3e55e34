#include "documents/amount_in_words.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

namespace compras {
namespace {

// Index = digit value. The units word "UNO " is never written: a digit 1
// always comes out as "UN ".
constexpr std::string_view kUnits[10] = {"",       "UNO ",  "DOS ",  "TRES ",  "CUATRO ",
                                         "CINCO ", "SEIS ", "SIETE ", "OCHO ", "NUEVE "};
constexpr std::string_view kTens[10] = {"",           "DIEZ ",    "VEINTE ",  "TREINTA ",
                                        "CUARENTA ",  "CINCUENTA ", "SESENTA ", "SETENTA ",
                                        "OCHENTA ",   "NOVENTA "};
constexpr std::string_view kHundreds[10] = {"",             "CIENTO ",       "DOSCIENTOS ",
                                            "TRESCIENTOS ", "CUATROSCIENTOS ", "QUINIENTOS ",
                                            "SEISCIENTOS ", "SETECIENTOS ",  "OCHOCIENTOS ",
                                            "NOVECIENTOS "};
constexpr std::string_view kTeens[6] = {"DIEZ ", "ONCE ", "DOCE ", "TRECE ", "CATORCE ", "QUINCE "};

// The decimal digits of a whole number held in a double, however large.
std::string WholeDigits(double whole) {
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.0f", whole);
  return buffer;
}

// The system rounds to a whole number half away from zero.
double RoundHalfAwayFromZero(double v) { return v > 0 ? std::trunc(v + 0.5) : std::trunc(v - 0.5); }

int DigitAt(std::string_view digits, std::size_t i) { return digits[i] - '0'; }

std::string_view UnitWord(int u) { return u == 1 ? std::string_view("UN ") : kUnits[u]; }

// Two digits, or three with no hundreds.
std::string TensAndUnits(int t, int u) {
  std::string out;
  if (t >= 2) {
    out = kTens[t];
    if (u != 0) {
      out += "Y ";
      out += UnitWord(u);
    }
  } else if (t == 1) {
    if (u <= 5) {
      out = kTeens[u];
    } else {
      out = "DIEZ Y ";
      out += kUnits[u];
    }
  } else {
    out = u == 0 ? std::string_view("CERO ") : UnitWord(u);
  }
  return out;
}

// The words of one group of one to three digits (leading zeros allowed).
std::string GroupWords(std::string_view group) {
  if (group.size() == 1) return TensAndUnits(0, DigitAt(group, 0));
  if (group.size() == 2) return TensAndUnits(DigitAt(group, 0), DigitAt(group, 1));
  int h = DigitAt(group, 0), t = DigitAt(group, 1), u = DigitAt(group, 2);
  if (h == 0) return TensAndUnits(t, u);
  if (t == 0 && u == 0) return std::string(h == 1 ? std::string_view("CIEN ") : kHundreds[h]);
  return std::string(kHundreds[h]) + TensAndUnits(t, u);
}

// The last group with its currency word; a last group of "000" is the bare
// plural word.
std::string LastGroupWords(std::string_view group, bool whole_is_one, const CurrencyWords& currency) {
  if (group == "000") return currency.plural;
  return GroupWords(group) + (whole_is_one ? currency.singular : currency.plural);
}

// The words of a non-negative whole number of cents.
std::string WordsOfCents(double cents_total, const CurrencyWords& currency) {
  double integer_part = std::floor(cents_total / 100);
  double cents = RoundHalfAwayFromZero((cents_total / 100 - integer_part) * 100);
  if (cents < 0) cents = 0;    // only amounts far beyond the words lose
  if (cents > 99) cents = 99;  // this much precision
  std::string cents_part = cents == 0 ? std::string("00") : WholeDigits(cents);
  cents_part += "/100";

  std::string s = WholeDigits(integer_part);
  std::string_view digits = s;
  std::size_t n = digits.size();
  if (n > 9) return s + " " + currency.plural + cents_part;

  if (n <= 3) return LastGroupWords(digits, digits == "1", currency) + cents_part;

  std::string text;
  if (n <= 6) {
    text = GroupWords(digits.substr(0, n - 3)) + "MIL ";
    return text + LastGroupWords(digits.substr(n - 3), false, currency) + cents_part;
  }

  std::string_view millions = digits.substr(0, n - 6);
  std::string_view thousands = digits.substr(n - 6, 3);
  std::string_view last = digits.substr(n - 3);
  text = GroupWords(millions) + (millions == "1" ? "MILLON " : "MILLONES ");
  if (thousands != "000") {
    text += GroupWords(thousands) + "MIL ";
  } else if (last == "000") {
    return text + currency.whole_millions + cents_part;
  }
  return text + LastGroupWords(last, false, currency) + cents_part;
}

}  // namespace

CurrencyWords DollarWords() { return {"DOLARES ", "DOLAR ", "DE DOLARES "}; }

CurrencyWords CurrencyWordsFromName(std::string_view stored_name) {
  std::string name(stored_name.substr(0, 7));
  name.resize(7, ' ');
  return {name + " ", name == "DOLARES" ? "DOLAR " : "PESO ", "DE " + name + " "};
}

std::string AmountToWords(double amount, const CurrencyWords& currency) {
  // Amounts come from MBF records, which hold no infinities or NaNs.
  if (!std::isfinite(amount)) amount = 0;
  // An amount whose cents pass the largest double (far beyond what a record
  // holds) has no cents to write: its whole digits, as any amount beyond
  // the words.
  if (!std::isfinite(amount * 100)) {
    return std::string(amount < 0 ? "MENOS " : "") + WholeDigits(std::fabs(amount)) + " " + currency.plural +
           "00/100";
  }
  double cents_total = RoundHalfAwayFromZero(amount * 100);
  if (cents_total == 0) cents_total = 0;  // no "-0"
  if (cents_total < 0) return "MENOS " + WordsOfCents(-cents_total, currency);
  return WordsOfCents(cents_total, currency);
}

void AnswerAmountInWords(AmountInWordsHandover& record, const CurrencyWords& currency) {
  record.words.Set(AmountToWords(record.amount.get(), currency));
}

}  // namespace compras
