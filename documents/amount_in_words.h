// An amount of money written out in Spanish words, as on a cheque, for the
// total of printed purchase documents and orders:
//
//   1234.56 -> "UN MIL DOSCIENTOS TREINTA Y CUATRO DOLARES 56/100"
//
// The words are the system's own and are kept as it always printed them
// ("CUATROSCIENTOS", "DIEZ Y SEIS", "VEINTE Y UN", "UN MIL"). The amount is
// brought to whole cents half away from zero; the integer part is written in
// words by groups of three digits (millions, thousands, the last group), then
// the currency word, then the cents as digits over 100 ("00/100", "5/100").
// An amount below zero reads "MENOS " and the words of the amount without its
// sign. An amount of ten or more integer digits is beyond the words: it reads
// its digits, the plural currency word and the cents ("1234567890 DOLARES
// 00/100"). The text has no length limit here; the hand-over record keeps its
// first 120 characters.
//
// The two words programs differ only in their currency words: WD3COM always
// writes dollars (DollarWords), WD2COM takes the plural word from the
// installation's "MONEDA.ALM" (CurrencyWordsFromName). Each program is then
// three steps around AnswerAmountInWords: read record 1 of "IMPTXT.ALM" on
// channel 47, answer it, write it back, close all files and end (WD2COM first
// reads record 1 of "MONEDA.ALM" on channel 75 and closes it). They draw
// nothing, ask no password and install no error handler.
#ifndef COMPRAS_DOCUMENTS_AMOUNT_IN_WORDS_H_
#define COMPRAS_DOCUMENTS_AMOUNT_IN_WORDS_H_

#include <string>
#include <string_view>

#include "common/records/amount_in_words_handover.h"

namespace compras {

// The currency words of a words program, each with its trailing blank.
struct CurrencyWords {
  std::string plural;          // after the last group: "DOLARES "
  std::string singular;        // instead of the plural for an amount of 1: "DOLAR "
  std::string whole_millions;  // after a whole number of millions: "DE DOLARES "
};

// WD3COM: "DOLARES ", "DOLAR ", "DE DOLARES ".
CurrencyWords DollarWords();

// WD2COM: the seven characters of the CurrencyName record as stored (a
// shorter value is padded with blanks, a longer one cut), each followed by
// one blank. The singular is "DOLAR " when they are exactly "DOLARES" and
// "PESO " for anything else.
CurrencyWords CurrencyWordsFromName(std::string_view stored_name);

// The amount in words with the given currency words.
std::string AmountToWords(double amount, const CurrencyWords& currency);

// The words program's answer: the words of `record.amount` stored
// left-justified and blank-padded into `record.words`, cut to 120 characters.
void AnswerAmountInWords(AmountInWordsHandover& record, const CurrencyWords& currency);

}  // namespace compras

#endif  // COMPRAS_DOCUMENTS_AMOUNT_IN_WORDS_H_
