#include "documents/words_programs.h"

#include "documents/amount_in_words.h"
#include "documents/records/amount_in_words_handover.h"

namespace compras {
namespace {

constexpr std::uint64_t kFirstRecord = 1;

// Reads the request, answers it in place, closes all files.
void AnswerHandover(Program& program, const CurrencyWords& currency) {
  RecordFile& file =
      program.channels().Open(kAmountInWordsChannel, kAmountInWordsFileName, sizeof(AmountInWordsHandover));
  AmountInWordsHandover record = file.Get<AmountInWordsHandover>(kFirstRecord);
  AnswerAmountInWords(record, currency);
  file.Put(kFirstRecord, record);
  program.channels().CloseAll();
}

}  // namespace

void CurrencyWordsProgram::Run() {
  RecordFile& file = channels().Open(kCurrencyNameChannel, kCurrencyNameFileName, sizeof(CurrencyName));
  CurrencyName name = file.Get<CurrencyName>(kFirstRecord);
  channels().Close(kCurrencyNameChannel);
  AnswerHandover(*this, CurrencyWordsFromName(name.plural.view()));
}

void DollarWordsProgram::Run() { AnswerHandover(*this, DollarWords()); }

}  // namespace compras
