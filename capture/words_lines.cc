#include "capture/words_lines.h"

#include "common/records/amount_in_words_handover.h"
#include "platform/workstation.h"

namespace compras {
namespace {

// The words go on two lines of the printed document; the first holds at
// most "( " and 71 characters.
constexpr std::size_t kFirstLineLimit = 71;
constexpr std::uint64_t kHandoverRecord = 1;

}  // namespace

WordsLines SplitWordsLines(std::string_view words) {
  std::string field(words.substr(0, kAmountInWordsWidth));
  field.resize(kAmountInWordsWidth, ' ');
  std::size_t p = field.find_last_of(' ', kFirstLineLimit - 1);
  if (p == std::string::npos) return {std::string(kFirstLineLimit, ' '), std::string(kFirstLineLimit, ' ')};
  // p is 0-based: the blank is character p + 1.
  return {"( " + field.substr(0, p + 1), field.substr(p + 1) + " )"};
}

std::string FetchAmountInWords(Program& program, std::string_view words_program, double amount) {
  Channels& channels = program.channels();
  RecordFile& handover =
      channels.Open(kAmountInWordsChannel, kAmountInWordsFileName, sizeof(AmountInWordsHandover));
  AmountInWordsHandover record = handover.Get<AmountInWordsHandover>(kHandoverRecord);
  record.amount.set(amount);
  record.words.Blank();
  handover.Put(kHandoverRecord, record);
  program.ws().StartChild(words_program);  // a missing program leaves the blanks
  record = handover.Get<AmountInWordsHandover>(kHandoverRecord);
  channels.Close(kAmountInWordsChannel);
  return record.words.str();
}

WordsLines AmountInWordsLines(Program& program, std::string_view words_program, double amount) {
  return SplitWordsLines(FetchAmountInWords(program, words_program, amount));
}

}  // namespace compras
