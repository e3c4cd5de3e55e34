#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace compras {
namespace {

TEST(Cp437Literal, GivesTheCodePageBytes) {
  constexpr std::string_view esta = "Está"_cp;
  ASSERT_EQ(esta.size(), 4u);
  EXPECT_EQ(esta[0], 'E');
  EXPECT_EQ(esta[1], 's');
  EXPECT_EQ(esta[2], 't');
  EXPECT_EQ(static_cast<unsigned char>(esta[3]), 0xA0);
}

TEST(Cp437Literal, KnownCodes) {
  struct Case {
    std::string_view cp;
    unsigned char code;
  };
  const Case cases[] = {
      {"á"_cp, 0xA0}, {"é"_cp, 0x82}, {"í"_cp, 0xA1}, {"ó"_cp, 0xA2}, {"ú"_cp, 0xA3},
      {"ñ"_cp, 0xA4}, {"Ñ"_cp, 0xA5}, {"ü"_cp, 0x81}, {"¿"_cp, 0xA8}, {"¡"_cp, 0xAD},
      {"─"_cp, 0xC4}, {"│"_cp, 0xB3}, {"┌"_cp, 0xDA}, {"┐"_cp, 0xBF}, {"└"_cp, 0xC0},
      {"┘"_cp, 0xD9}, {"═"_cp, 0xCD}, {"║"_cp, 0xBA}, {"╔"_cp, 0xC9}, {"╝"_cp, 0xBC},
      {"█"_cp, 0xDB}, {"▀"_cp, 0xDF}, {"▄"_cp, 0xDC}, {"░"_cp, 0xB0}, {"▒"_cp, 0xB1},
      {"↑"_cp, 24},   {"↓"_cp, 25},   {"→"_cp, 26},   {"←"_cp, 27},   {"☺"_cp, 1},
      {"⌂"_cp, 127},  {"°"_cp, 0xF8}, {"±"_cp, 0xF1}, {"½"_cp, 0xAB}, {"\u00A0"_cp, 0xFF},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.cp.size(), 1u);
    EXPECT_EQ(static_cast<unsigned char>(c.cp[0]), c.code) << Cp437ToUtf8(c.cp);
  }
}

TEST(Cp437Literal, AsciiAndControlsAreThemselves) {
  constexpr std::string_view s = "A z~\r\n\x1b"_cp;
  EXPECT_EQ(s, std::string_view("A z~\r\n\x1b"));
  // Trailing blanks belong to the texts and are kept.
  EXPECT_EQ("Ya existe...   "_cp.size(), 15u);
}

TEST(Cp437, TableMatchesTheLiteral) {
  for (int code = 128; code < 256; ++code) {
    std::string utf8 = Cp437ToUtf8(std::string(1, static_cast<char>(code)));
    EXPECT_EQ(Utf8ToCp437(utf8), std::string(1, static_cast<char>(code))) << code;
  }
  EXPECT_EQ(kCp437ToUnicode[0xC4], U'─');
  EXPECT_EQ(kCp437ToUnicode[0xA5], U'Ñ');
  EXPECT_EQ(kCp437ToUnicode['A'], U'A');
}

// Every code but 0 comes back from UTF-8 as itself; 0 shows as a blank, as
// it did on the PC screen, and so reads back as the blank.
TEST(Cp437, RoundTripOfAllCodesThroughUtf8) {
  std::string all;
  for (int code = 0; code < 256; ++code) all.push_back(static_cast<char>(code));
  std::string back = Utf8ToCp437(Cp437ToUtf8(all));
  ASSERT_EQ(back.size(), 256u);
  EXPECT_EQ(back[0], ' ');
  EXPECT_EQ(back.substr(1), all.substr(1));
}

TEST(Cp437, GraphicFormsOfTheControlCodes) {
  EXPECT_EQ(Cp437ToUtf8("\x01\x18\x1a\x7f"), "☺↑→⌂");
  EXPECT_EQ(Cp437ToUtf8(std::string(1, '\0')), " ");
  // Read back, the graphic forms are the codes.
  EXPECT_EQ(Utf8ToCp437("☺↑→⌂"), "\x01\x18\x1a\x7f");
}

TEST(Cp437, UnicodeToCp437) {
  EXPECT_EQ(UnicodeToCp437(U'ñ'), 0xA4);
  EXPECT_EQ(UnicodeToCp437(U'A'), 'A');
  EXPECT_EQ(UnicodeToCp437(U'\x03'), 3);  // controls are themselves
  EXPECT_EQ(UnicodeToCp437(U'\u00A0'), 0xFF);
  EXPECT_EQ(UnicodeToCp437(U'μ'), 0xE6);  // the Greek mu as the micro sign
  EXPECT_EQ(UnicodeToCp437(U'β'), 0xE1);
  EXPECT_FALSE(UnicodeToCp437(U'€'));
  EXPECT_FALSE(UnicodeToCp437(U'ø'));
  EXPECT_FALSE(UnicodeToCp437(0x7F));  // DEL has no character of its own
  EXPECT_FALSE(UnicodeToCp437(0x1F600));
}

TEST(Cp437, Utf8ToCp437DropsWhatHasNoForm) {
  struct Case {
    std::string utf8;
    std::string cp;
  };
  const Case cases[] = {
      {"Año €5", "A\xA4o 5"},
      {"\xC3", ""},                        // truncated sequence
      {"a\xC3" "b", "ab"},                 // broken sequence keeps the next character
      {"\x80x", "x"},                      // stray continuation byte
      {"\xC0\xAF", ""},                    // overlong '/'
      {"\xED\xA0\x80z", "z"},              // surrogate
      {"\xF4\x90\x80\x80", ""},            // past U+10FFFF
      {"😀ñ", "\xA4"},                     // four-byte character without a form
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToCp437(c.utf8), c.cp) << c.utf8;
}

}  // namespace
}  // namespace compras
