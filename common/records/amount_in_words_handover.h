// The two small records of the words programs WD2COM and WD3COM.
//
// AmountInWordsHandover is record 1 of "IMPTXT.ALM" (128-byte records,
// channel 47 on both sides): a printing program writes the amount, starts a
// words program as a child, and reads the words back from the same record.
// The file lies in the workstation's own directory, so two workstations never
// read each other's words.
//
// CurrencyName is record 1 of "MONEDA.ALM" (7-byte records, channel 75): the
// plural currency word as the installation stores it, blank-padded to seven
// characters ("DOLARES", "PESOS  "). Only WD2COM reads it; nothing writes it
// but the installation.
#ifndef COMPRAS_COMMON_RECORDS_AMOUNT_IN_WORDS_HANDOVER_H_
#define COMPRAS_COMMON_RECORDS_AMOUNT_IN_WORDS_HANDOVER_H_

#include <cstddef>
#include <string_view>
#include <type_traits>

#include "common/records/fields.h"

namespace compras {

constexpr int kAmountInWordsChannel = 47;
constexpr std::string_view kAmountInWordsFileName = "IMPTXT.ALM";
constexpr std::size_t kAmountInWordsWidth = 120;

struct AmountInWordsHandover {
  MbfDouble amount;                  // 1-8, written by the caller
  Text<kAmountInWordsWidth> words;   // 9-128, written by the words program
};
COMPRAS_RECORD_SIZE(AmountInWordsHandover, 128);
COMPRAS_FIELD_AT(AmountInWordsHandover, amount, 1);
COMPRAS_FIELD_AT(AmountInWordsHandover, words, 9);

constexpr int kCurrencyNameChannel = 75;
constexpr std::string_view kCurrencyNameFileName = "MONEDA.ALM";

struct CurrencyName {
  Text<7> plural;  // 1-7
};
COMPRAS_RECORD_SIZE(CurrencyName, 7);
COMPRAS_FIELD_AT(CurrencyName, plural, 1);

}  // namespace compras

#endif  // COMPRAS_COMMON_RECORDS_AMOUNT_IN_WORDS_HANDOVER_H_
