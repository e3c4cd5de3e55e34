/*
 * Pins the split of 120 characters of words into two printed lines. The cases move the last usable
 * blank around position 71, then try no blank there, nothing but blanks, and text that is too
 * long.
 */
#include "capture/words_lines.h"

#include <gtest/gtest.h>

#include <string>

namespace compras {
namespace {

std::string Blanks(std::size_t n) { return std::string(n, ' '); }

TEST(SplitWordsLines, ShortWordsPrintWholeOnTheFirstLine) {
  const std::string words = "CIEN DOLARES 00/100";  // 19 characters
  WordsLines lines = SplitWordsLines(words);
  // Padding to 120 puts a blank at position 71, so the cut falls there: 19 characters and 52
  // blanks, then the other 49 blanks.
  EXPECT_EQ(lines.first, "( " + words + Blanks(71 - words.size()));
  EXPECT_EQ(lines.second, Blanks(49) + " )");
}

TEST(SplitWordsLines, CutAtTheLastBlankUpToPosition71) {
  // Blanks at 70 (after a 69-character word) and 75: the cut is at 70.
  std::string words = std::string(69, 'A') + " " + "BBBB" + " " + "CCC";
  WordsLines lines = SplitWordsLines(words);
  EXPECT_EQ(lines.first, "( " + std::string(69, 'A') + " ");
  // The text has 69 + 1 + 4 + 1 + 3 = 78 characters; the blank at 70 stays on the first line.
  EXPECT_EQ(lines.second, "BBBB CCC" + Blanks(120 - 78) + " )");
  EXPECT_EQ(lines.second.size(), 120 - 70 + 2);
}

TEST(SplitWordsLines, BlankAtPosition71ExactlyAndAtPosition1) {
  std::string at71 = std::string(70, 'A') + " " + std::string(49, 'B');
  EXPECT_EQ(SplitWordsLines(at71).first, "( " + std::string(70, 'A') + " ");
  EXPECT_EQ(SplitWordsLines(at71).second, std::string(49, 'B') + " )");

  std::string at1 = " " + std::string(119, 'B');
  EXPECT_EQ(SplitWordsLines(at1).first, "(  ");
  EXPECT_EQ(SplitWordsLines(at1).second, std::string(119, 'B') + " )");
}

TEST(SplitWordsLines, NoBlankInTheFirst71GivesTwoBlankLines) {
  // The only blank is at position 73, out of reach.
  WordsLines lines = SplitWordsLines(std::string(72, 'A') + " " + std::string(47, 'B'));
  EXPECT_EQ(lines.first, Blanks(71));
  EXPECT_EQ(lines.second, Blanks(71));
}

TEST(SplitWordsLines, BlankWordsAndLongerTexts) {
  EXPECT_EQ(SplitWordsLines(Blanks(120)), (WordsLines{"( " + Blanks(71), Blanks(49) + " )"}));
  // Beyond 120 characters nothing is printed.
  WordsLines lines = SplitWordsLines(std::string(60, 'A') + " " + std::string(100, 'B'));
  // Of 161 characters 120 are kept: 61 go first, leaving 59.
  EXPECT_EQ(lines.second, std::string(59, 'B') + " )");
}

}  // namespace
}  // namespace compras
