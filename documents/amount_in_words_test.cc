/*
 * Amounts go through AmountToWords with the currency words of one of the two programs, and the
 * whole text must match, cents and blanks included. One table serves both the fixed dollar words
 * and the words built from the stored name "DOLARES", so the two ways of making them must agree. A
 * pesos table shows where the padding of a shorter name ends up in the text. AnswerAmountInWords
 * is then run on a hand-over record for the cut and the blank padding, and the last tests take
 * amounts too large for words, or not finite. The tests share nothing but constants, so their
 * order does not matter.
 */
#include "documents/amount_in_words.h"

#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/records/amount_in_words_handover.h"

namespace compras {
namespace {

struct Case {
  double amount;
  const char* words;
};

// The words of WD3COM; WD2COM with "DOLARES" in "MONEDA.ALM" gives the same.
const std::vector<Case> kDollarCases = {
    {0, "CERO DOLARES 00/100"},
    {0.05, "CERO DOLARES 5/100"},
    {0.5, "CERO DOLARES 50/100"},
    {1, "UN DOLAR 00/100"},
    {1.5, "UN DOLAR 50/100"},
    {2, "DOS DOLARES 00/100"},
    {10, "DIEZ DOLARES 00/100"},
    {11, "ONCE DOLARES 00/100"},
    {15, "QUINCE DOLARES 00/100"},
    {16, "DIEZ Y SEIS DOLARES 00/100"},
    {19, "DIEZ Y NUEVE DOLARES 00/100"},
    {20, "VEINTE DOLARES 00/100"},
    {21, "VEINTE Y UN DOLARES 00/100"},
    {32, "TREINTA Y DOS DOLARES 00/100"},
    {99, "NOVENTA Y NUEVE DOLARES 00/100"},
    {100, "CIEN DOLARES 00/100"},
    {101, "CIENTO UN DOLARES 00/100"},
    {115, "CIENTO QUINCE DOLARES 00/100"},
    {116, "CIENTO DIEZ Y SEIS DOLARES 00/100"},
    {200, "DOSCIENTOS DOLARES 00/100"},
    {400, "CUATROSCIENTOS DOLARES 00/100"},
    {521, "QUINIENTOS VEINTE Y UN DOLARES 00/100"},
    {1000, "UN MIL DOLARES 00/100"},
    {1001, "UN MIL UN DOLARES 00/100"},
    {1100, "UN MIL CIEN DOLARES 00/100"},
    {1234.56, "UN MIL DOSCIENTOS TREINTA Y CUATRO DOLARES 56/100"},
    {21000, "VEINTE Y UN MIL DOLARES 00/100"},
    {100000, "CIEN MIL DOLARES 00/100"},
    {101001, "CIENTO UN MIL UN DOLARES 00/100"},
    {1000000, "UN MILLON DE DOLARES 00/100"},
    {2000000, "DOS MILLONES DE DOLARES 00/100"},
    {21000000, "VEINTE Y UN MILLONES DE DOLARES 00/100"},
    {1000001, "UN MILLON UN DOLARES 00/100"},
    {1000100, "UN MILLON CIEN DOLARES 00/100"},
    {1001000, "UN MILLON UN MIL DOLARES 00/100"},
    {1200000, "UN MILLON DOSCIENTOS MIL DOLARES 00/100"},
    {5005005.05, "CINCO MILLONES CINCO MIL CINCO DOLARES 5/100"},
    {999999999.99,
     "NOVECIENTOS NOVENTA Y NUEVE MILLONES NOVECIENTOS NOVENTA Y NUEVE MIL "
     "NOVECIENTOS NOVENTA Y NUEVE DOLARES 99/100"},
    // Half a cent rounds away from zero, carrying into the integer part.
    {0.005, "CERO DOLARES 1/100"},
    {0.995, "UN DOLAR 00/100"},
    {1.995, "DOS DOLARES 00/100"},
    // Ten or more integer digits: the digits themselves.
    {1000000000, "1000000000 DOLARES 00/100"},
    {999999999.995, "1000000000 DOLARES 00/100"},
    {1234567890.12, "1234567890 DOLARES 12/100"},
    // Below zero: "MENOS " and the words without the sign.
    {-1, "MENOS UN DOLAR 00/100"},
    {-1234.56, "MENOS UN MIL DOSCIENTOS TREINTA Y CUATRO DOLARES 56/100"},
    {-0.005, "MENOS CERO DOLARES 1/100"},
    {-0.004, "CERO DOLARES 00/100"},
    {-0.0, "CERO DOLARES 00/100"},
};

TEST(AmountToWordsTest, Wd3ComWords) {
  // The amount is printed on a failure because the loop goes on through the table. A typical
  // trace: 1001000 splits into "1", "001" and "000", giving "UN MILLON ", "UN MIL " and then the
  // bare plural, since the last group has no words of its own.
  for (const Case& c : kDollarCases) EXPECT_EQ(AmountToWords(c.amount, DollarWords()), c.words) << c.amount;
}

TEST(AmountToWordsTest, Wd2ComWithDolaresEqualsWd3Com) {
  // The name fills the seven stored characters exactly, so no padding blanks reach the text and
  // the dollar table can be used unchanged.
  CurrencyWords dolares = CurrencyWordsFromName("DOLARES");
  for (const Case& c : kDollarCases) EXPECT_EQ(AmountToWords(c.amount, dolares), c.words) << c.amount;
}

TEST(AmountToWordsTest, Wd2ComWithPesosKeepsTheStoredBlanks) {
  // The stored name is seven characters, two of them blanks, and one more blank is added, so three
  // blanks stand before the cents. The singular "PESO " is a fixed word with one blank.
  CurrencyWords pesos = CurrencyWordsFromName("PESOS  ");
  // The singular depends on the integer part alone: 1.25 reads "UN PESO 25/100". It also holds for
  // -1, because the sign is taken off before the digits are looked at.
  const std::vector<Case> cases = {
      {0, "CERO PESOS   00/100"},
      {0.05, "CERO PESOS   5/100"},
      {1, "UN PESO 00/100"},
      {1.25, "UN PESO 25/100"},
      {2, "DOS PESOS   00/100"},
      {16, "DIEZ Y SEIS PESOS   00/100"},
      {21, "VEINTE Y UN PESOS   00/100"},
      {100, "CIEN PESOS   00/100"},
      {101, "CIENTO UN PESOS   00/100"},
      {400, "CUATROSCIENTOS PESOS   00/100"},
      {1000, "UN MIL PESOS   00/100"},
      {1001, "UN MIL UN PESOS   00/100"},
      {21000, "VEINTE Y UN MIL PESOS   00/100"},
      {1000000, "UN MILLON DE PESOS   00/100"},
      {2000000, "DOS MILLONES DE PESOS   00/100"},
      {1000001, "UN MILLON UN PESOS   00/100"},
      {1200000, "UN MILLON DOSCIENTOS MIL PESOS   00/100"},
      {1000000000, "1000000000 PESOS   00/100"},
      {-1, "MENOS UN PESO 00/100"},
  };
  for (const Case& c : cases) EXPECT_EQ(AmountToWords(c.amount, pesos), c.words) << c.amount;
}

TEST(CurrencyWordsTest, FromTheStoredName) {
  CurrencyWords dollars = CurrencyWordsFromName("DOLARES");
  EXPECT_EQ(dollars.plural, "DOLARES ");
  EXPECT_EQ(dollars.singular, "DOLAR ");
  EXPECT_EQ(dollars.whole_millions, "DE DOLARES ");

  // Any other word counts as pesos for the singular, whatever it is.
  CurrencyWords euros = CurrencyWordsFromName("EUROS");
  EXPECT_EQ(euros.plural, "EUROS   ");
  EXPECT_EQ(euros.singular, "PESO ");
  EXPECT_EQ(euros.whole_millions, "DE EUROS   ");
  // The comparison with "DOLARES" is exact, so lower case falls into the pesos branch.
  EXPECT_EQ(CurrencyWordsFromName("dolares").singular, "PESO ");

  // Only seven characters are stored.
  EXPECT_EQ(CurrencyWordsFromName("DOLARESXY").plural, "DOLARES ");
  // The name is cut to seven characters before it is compared, so the extra "XY" does not turn the
  // singular into "PESO ".
  EXPECT_EQ(CurrencyWordsFromName("DOLARESXY").singular, "DOLAR ");
}

TEST(AmountToWordsTest, LongTextIsWholeAndTheRecordKeepsItsFirst120Characters) {
  const std::string full =
      "CUATROSCIENTOS SETENTA Y CUATRO MILLONES CUATROSCIENTOS SETENTA Y CUATRO MIL "
      "CUATROSCIENTOS SETENTA Y CUATRO DOLARES 74/100";
  // Guards the expected text itself: with 120 characters or fewer, the cut checked below would
  // prove nothing. The three characters lost are the final "100".
  ASSERT_EQ(full.size(), 123u);
  EXPECT_EQ(AmountToWords(474474474.74, DollarWords()), full);

  AmountInWordsHandover record;
  record.amount.set(474474474.74);
  record.words.Set(std::string(120, 'X'));
  AnswerAmountInWords(record, DollarWords());
  EXPECT_EQ(record.words.str(), full.substr(0, 120));
  // Answering writes the words only; the amount in the record must come back as it was set.
  EXPECT_EQ(record.amount.get(), 474474474.74);
}

TEST(AmountToWordsTest, RecordWordsAreBlankPaddedOverAnEarlierText) {
  AmountInWordsHandover record;
  record.amount.set(1);
  record.words.Set(std::string(120, 'X'));
  AnswerAmountInWords(record, CurrencyWordsFromName("PESOS  "));
  // The text has 14 characters, so 106 blanks must replace the rest of the earlier X's.
  EXPECT_EQ(record.words.str(), "UN PESO 00/100" + std::string(106, ' '));
}

TEST(AmountToWordsTest, AmountsFarBeyondTheWordsStillGiveAText) {
  std::string big = AmountToWords(1e30, DollarWords());
  // rfind with position 0 is a test for a prefix. The digits are those of the double nearest to
  // 1e30, which is why they are not all zeros; the cents are left open here.
  EXPECT_EQ(big.rfind("1000000000000000019884624838656 DOLARES ", 0), 0u) << big;
  EXPECT_TRUE(big.ends_with("/100")) << big;
  EXPECT_EQ(AmountToWords(-1e30, DollarWords()).rfind("MENOS 1", 0), 0u);
  // A value that is not finite is taken as 0 before any arithmetic, so it reads like a zero
  // amount.
  EXPECT_EQ(AmountToWords(std::numeric_limits<double>::quiet_NaN(), DollarWords()), "CERO DOLARES 00/100");
  EXPECT_EQ(AmountToWords(std::numeric_limits<double>::infinity(), DollarWords()), "CERO DOLARES 00/100");
}

TEST(AmountToWordsTest, AnAmountWhoseCentsPassTheLargestDoubleReadsItsDigitsNotGarbage) {
  const double largest = std::numeric_limits<double>::max();
  // Each of these overflows to infinity when multiplied by 100, so AmountToWords writes the digits
  // directly, with "00/100". For example -1.5e307 would become -1.5e309, beyond the largest double
  // of about 1.8e308.
  const struct {
    double amount;
    std::size_t digits;
  } cases[] = {{largest, 309}, {-largest, 309}, {1e308, 309}, {-1.5e307, 308}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.amount);
    const std::string words = AmountToWords(c.amount, DollarWords());
    // Skips the six characters of "MENOS " so that the digits can be counted without the sign
    // word.
    const std::size_t from = c.amount < 0 ? 6 : 0;
    const std::string digits = words.substr(from, words.find(' ', from) - from);
    EXPECT_EQ(digits.size(), c.digits) << words;
    EXPECT_EQ(digits.find_first_not_of("0123456789"), std::string::npos) << words;
    EXPECT_TRUE(words.ends_with(" DOLARES 00/100")) << words;
    EXPECT_EQ(words.rfind("MENOS ", 0) == 0, c.amount < 0) << words;
  }
}

}  // namespace
}  // namespace compras
