// The amount in words on any double, the ones a record cannot hold
// included, and with any stored currency name: never a crash, always a text
// that ends in the cents over 100; the hand-over record keeps at most its
// width.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/records/amount_in_words_handover.h"
#include "documents/amount_in_words.h"
#include "fuzz/fuzz_input.h"

using compras::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  compras::fuzz::FuzzInput in(data, size);
  const double amount = in.AnyDouble();
  const compras::CurrencyWords currency =
      (in.Byte() & 1) != 0 ? compras::DollarWords() : compras::CurrencyWordsFromName(in.Text(12));
  const std::string words = compras::AmountToWords(amount, currency);
  if (std::isfinite(amount)) Check(words.size() >= 4 && words.compare(words.size() - 4, 4, "/100") == 0);
  compras::AmountInWordsHandover record{};
  for (auto& b : record.amount.bytes) b = in.Byte();
  compras::AnswerAmountInWords(record, currency);
  Check(record.words.view().size() == compras::kAmountInWordsWidth);
  return 0;
}
