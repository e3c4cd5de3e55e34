#include "platform/readable_printout.h"

#include <gtest/gtest.h>

#include <string>

namespace compras {
namespace {

TEST(ReadablePrintoutTest, TextWithoutTheModeCodes) {
  struct Case {
    const char* what;
    std::string job;
    std::string readable;
  } cases[] = {
      {"mode codes left out, 40 and 72 too", "\x1b!\x04" "A\x1b!(B\x1b!HC\x1b!\x14" "D", "ABCD"},
      {"CR LF is a line end", "UNO\r\nDOS\r\n", "UNO\nDOS\n"},
      {"form feeds kept", "HOJA 1\r\n\fHOJA 2\r\n\f", "HOJA 1\n\fHOJA 2\n\f"},
      {"code page 437 as UTF-8", "C\xa0MARA \x82 \xa4 \xcd\xcd\xba \xb3", "CáMARA é ñ ══║ │"},
      {"other control bytes left out", std::string("A\x0f" "B\x12" "C\x00" "D\x0e", 8), "ABCD"},
      {"tab kept, lone CR left out", "A\tB\rC", "A\tBC"},
      {"another escape and its byte", "\x1b" "EBOLD\x1b" "F", "BOLD"},
      {"an escape after an escape is its byte", "A\x1b\x1b!B\x1b!\x1b" "CD", "A!BCD"},
      {"a mode code at the end of the job", "FIN\x1b!", "FIN"},
      {"long runs of text", std::string(21, 'A') + "\xa4" + std::string(9, 'B') + "\x7f\x1b!\x08" + std::string(17, ' ') + "~\r\n",
       std::string(21, 'A') + "ñ" + std::string(9, 'B') + "⌂" + std::string(17, ' ') + "~\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadableJob(c.job), c.readable) << c.what;
}

TEST(ReadablePrintoutTest, AModeCodeCutBetweenSendsIsStillLeftOut) {
  const std::string job = "\x1b!\x08TITULO\x1b!(X\r\n\f\x82";
  const std::string whole = ReadableJob(job);
  EXPECT_EQ(whole, "TITULOX\n\fé");
  for (std::size_t cut = 0; cut <= job.size(); ++cut) {
    ReadablePrintout readable;
    std::string out;
    readable.Add(std::string_view(job).substr(0, cut), out);
    readable.Add(std::string_view(job).substr(cut), out);
    EXPECT_EQ(out, whole) << "cut at " << cut;
  }
}

TEST(ReadablePrintoutTest, BesideTheJobWithItsOwnExtension) {
  EXPECT_EQ(ReadablePath("/i/IMPRESOR/20250315-101500-ESTACION1-K00COM-7-1.PRN"),
            "/i/IMPRESOR/20250315-101500-ESTACION1-K00COM-7-1.txt");
}

}  // namespace
}  // namespace compras
