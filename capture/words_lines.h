// The amount of a printed document in words, as it goes on paper: the
// caller's side of the hand-over with the words programs, and the split of
// the words into the two printed lines. Every printed purchase document and
// order gets its words through here.
//
// The hand-over is record 1 of "IMPTXT.ALM" (channel 47), which lies in the
// workstation's own directory: the caller writes the amount, starts the words
// program as a child, and reads the 120 characters of words back from the
// same record. Before starting the child the caller blanks the words in the
// record, so a missing words program prints no words rather than those of
// the document printed before.
//
// The split: p is the last position from 71 down to 1 that holds a blank;
// the first line is "( " and characters 1 to p, the second characters p + 1
// to 120 and " )". Words of no blank in their first 71 characters print as
// two lines of 71 blanks.
#ifndef COMPRAS_CAPTURE_WORDS_LINES_H_
#define COMPRAS_CAPTURE_WORDS_LINES_H_

#include <string>
#include <string_view>

#include "platform/program.h"

namespace compras {

struct WordsLines {
  std::string first;   // printed at column 3
  std::string second;  // printed at column 5
  friend bool operator==(const WordsLines&, const WordsLines&) = default;
};

// Splits 120 characters of words (a shorter text is padded with blanks, a
// longer one cut) into the two printed lines.
WordsLines SplitWordsLines(std::string_view words);

// The caller's side of the hand-over: writes `amount` (and blank words) into
// record 1 of "IMPTXT.ALM" on channel 47, starts `words_program` as a child,
// reads the record back and closes channel 47. Returns the 120 characters
// of words. The file stays open while the child runs.
// REQUIRES: channel 47 closed.
std::string FetchAmountInWords(Program& program, std::string_view words_program, double amount);

// Both: the amount's words as the two printed lines.
WordsLines AmountInWordsLines(Program& program, std::string_view words_program, double amount);

}  // namespace compras

#endif  // COMPRAS_CAPTURE_WORDS_LINES_H_
