// The two words programs, WD2COM and WD3COM: started as children by the
// printing programs, each answers record 1 of "IMPTXT.ALM" (the amount in,
// its words out; documents/amount_in_words.h) and ends. WD2COM takes its
// currency word from record 1 of "MONEDA.ALM"; WD3COM always writes
// dollars. They draw nothing, ask no password, install no error handler and
// open no data file of the system.
//
// Their callers start them from two directories, so each is registered under
// both paths.
#ifndef COMPRAS_DOCUMENTS_WORDS_PROGRAMS_H_
#define COMPRAS_DOCUMENTS_WORDS_PROGRAMS_H_

#include <string_view>

#include "platform/program.h"

namespace compras {

inline constexpr std::string_view kWordsProgramPath = "\\ZORCOM2\\WD2COM";
inline constexpr std::string_view kWordsProgramOldPath = "\\ZORCOM\\WD2COM";
inline constexpr std::string_view kDollarWordsProgramPath = "\\ZORCOM2\\WD3COM";
inline constexpr std::string_view kDollarWordsProgramOldPath = "\\ZORCOM\\WD3COM";

class CurrencyWordsProgram : public Program {  // WD2COM
 public:
  using Program::Program;
  void Run() override;
};

class DollarWordsProgram : public Program {  // WD3COM
 public:
  using Program::Program;
  void Run() override;
};

}  // namespace compras

#endif  // COMPRAS_DOCUMENTS_WORDS_PROGRAMS_H_
