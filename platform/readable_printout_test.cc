#include "platform/readable_printout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/cp437.h"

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

// The readable form as a reader of the job makes it, one byte at a time:
// what the conversion's sixteen-byte copies and runs must give.
std::string ReadableByteByByte(std::string_view job) {
  std::string utf8;
  PrinterCodes codes(PrinterCodes::OtherEscape::kWithItsByte);
  for (char c : job) {
    if (codes.Takes(c)) continue;
    if (static_cast<unsigned char>(c) >= 32) {
      utf8 += Cp437ToUtf8(std::string_view(&c, 1));
    } else if (c == '\n' || c == '\f' || c == '\t') {
      utf8 += c;
    }
  }
  return utf8;
}

// Jobs of printout pieces in random order: text runs shorter and longer
// than sixteen bytes, rules of every length, frames, mode codes, other
// escapes, line ends and stray control bytes.
std::string RandomJob(std::mt19937& random, std::size_t pieces) {
  const std::vector<std::string> kinds = {
      "TORNILLO ", "1,234.50", std::string(40, ' '), "\x1b!\x04", "\x1b!(", "\x1b!\x1b", "\x1b" "E", "\x1b\x1b",
      "\r\n", "\f", "\t", std::string("\0\x0f", 2), "\xb3", "\x82\xa4", "\x7f", "!", "\x1b"};
  std::string job;
  for (std::size_t i = 0; i < pieces; ++i) {
    const std::size_t k = random() % (kinds.size() + 2);
    if (k == kinds.size()) {
      job.append(random() % 70, '\xcd');  // a rule
    } else if (k == kinds.size() + 1) {
      job.append(random() % 40, static_cast<char>('A' + random() % 26));
    } else {
      job += kinds[k];
    }
  }
  return job;
}

// The conversion made fast over whole blocks gives what the byte-by-byte
// reading gives, for jobs of every shape and however the job is cut into
// sends: each job whole, cut in two at every byte, and in many pieces.
TEST(ReadablePrintoutTest, TheFastFormIsTheByteByByteFormWhereverTheJobIsCut) {
  std::vector<std::string> jobs = {
      "",
      std::string(16, 'A') + "\x1b!\x04" + std::string(15, 'B') + "\r\n",
      std::string(17, '\xcd') + std::string(16, '\xcd') + "\xcd\xba" + std::string(33, '\xc4') + "\r\n",
      "\x1b!\x08" + std::string(32, '\x7f') + "\x1b\x1b!" + std::string(20, '\x1b'),
      std::string(48, ' ') + "\x1b" "E" + std::string(3, '\xcd') + "\x1b!",
  };
  std::mt19937 random(20261228);
  for (int n = 0; n < 40; ++n) jobs.push_back(RandomJob(random, 5 + random() % 60));
  for (const std::string& job : jobs) {
    const std::string want = ReadableByteByByte(job);
    EXPECT_EQ(ReadableJob(job), want) << Cp437ToUtf8(job);
    for (std::size_t cut = 0; cut <= job.size(); ++cut) {
      ReadablePrintout readable;
      std::string out;
      readable.Add(std::string_view(job).substr(0, cut), out);
      readable.Add(std::string_view(job).substr(cut), out);
      ASSERT_EQ(out, want) << "cut at " << cut << " of " << Cp437ToUtf8(job);
    }
    ReadablePrintout readable;
    std::string out;
    for (std::size_t i = 0; i < job.size();) {
      const std::size_t size = 1 + random() % 40;
      readable.Add(std::string_view(job).substr(i, size), out);
      i += size;
    }
    EXPECT_EQ(out, want) << Cp437ToUtf8(job);
  }
}

TEST(ReadablePrintoutTest, BesideTheJobWithItsOwnExtension) {
  EXPECT_EQ(ReadablePath("/i/IMPRESOR/20250315-101500-ESTACION1-K00COM-7-1.PRN"),
            "/i/IMPRESOR/20250315-101500-ESTACION1-K00COM-7-1.txt");
}

}  // namespace
}  // namespace compras
