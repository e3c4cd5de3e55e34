#include "documents/words_programs.h"

#include <string>

#include "documents/amount_in_words.h"
#include "common/records/amount_in_words_handover.h"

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

// The pesos build's word, for an installation whose currency file is
// missing, empty or blank.
constexpr std::string_view kPesosName = "PESOS  ";

// The currency name of "MONEDA.ALM". A missing file is not created in the
// shared directory, and a short or damaged record gives blanks for its NUL
// bytes, so no NUL ever reaches the printed words.
std::string StoredCurrencyName(Program& program) {
  if (!program.channels().files().Exists(kCurrencyNameFileName)) return std::string(kPesosName);
  RecordFile& file = program.channels().Open(kCurrencyNameChannel, kCurrencyNameFileName, sizeof(CurrencyName));
  std::string name(file.Get<CurrencyName>(kFirstRecord).plural.view());
  program.channels().Close(kCurrencyNameChannel);
  for (char& c : name) {
    if (c == '\0') c = ' ';
  }
  if (name.find_first_not_of(' ') == std::string::npos) return std::string(kPesosName);
  return name;
}

}  // namespace

void CurrencyWordsProgram::Run() { AnswerHandover(*this, CurrencyWordsFromName(StoredCurrencyName(*this))); }

void DollarWordsProgram::Run() { AnswerHandover(*this, DollarWords()); }

}  // namespace compras
