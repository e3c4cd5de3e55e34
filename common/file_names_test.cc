/*
 * Checks how company and work file names are derived from the first data-file name, and separately
 * the channels and record lengths in kSystemDataFiles. The name tests build a DataFileName from a
 * literal or from sign-on values and compare whole results, so a change to a prefix, an extension
 * or a cut position shows up here.
 */
#include "common/file_names.h"

#include <gtest/gtest.h>

#include "common/file_set.h"
#include "platform/errors.h"

namespace compras {
namespace {

TEST(DataFileNameTest, PartsOfTheFirstName) {
  const DataFileName n("F:ALMABC.DAT");
  EXPECT_EQ(n.Drive(), "F:");
  EXPECT_EQ(n.CompanyChars(), "ABC");
  EXPECT_EQ(n.E4(), "ABC.");
  EXPECT_EQ(n.E7(), "ABC.DAT");
}

TEST(DataFileNameTest, EveryDerivedCompanyFile) {
  struct Case {
    const char* first_name;
    // A pointer to the member function lets one table drive all the derivations; a new company
    // file needs only another row.
    std::string (DataFileName::*file)() const;
    const char* name;
  };
  // The .DAT rows tell the two kinds of extension apart: the CDX and IES names carry over the
  // first name's own, while the others end in a fixed one.
  const Case cases[] = {
      {"C:ALMXYZ.ALM", &DataFileName::ItemFileName, "C:INSXYZ.PRU"},
      {"C:ALMXYZ.ALM", &DataFileName::TitleFileName, "C:TITXYZ.MRG"},
      {"C:ALMXYZ.ALM", &DataFileName::DocumentTaxFileName, "C:IVCXYZ.ALM"},
      {"C:ALMXYZ.DAT", &DataFileName::KardexFileName, "C:CDXXYZ.DAT"},
      {"C:ALMXYZ.DAT", &DataFileName::SpecialTaxRateFileName, "C:IESXYZ.DAT"},
      {"C:ALMXYZ.DAT", &DataFileName::SupplierDirectoryFileName, "C:POCXYZ.ALM"},
      {"C:ALMXYZ.DAT", &DataFileName::PayablesTransferFileName, "C:TRFXYZ.PED"},
      {"C:ALMXYZ.DAT", &DataFileName::PayablesTransferLockFileName, "C:TRFXYZ.BLQ"},
      {"C:ALMXYZ.DAT", &DataFileName::PayablesTransferMarksFileName, "C:TRFXYZ.MRC"},
      {"C:ALMXYZ.DAT", &DataFileName::GteFileName, "C:GTEXYZ.ALM"},
      // Names derived from a first name on another drive keep that drive.
      {"F:ARTQRS.CIA", &DataFileName::ItemFileName, "F:INSQRS.PRU"},
      {"F:ARTQRS.CIA", &DataFileName::TitleFileName, "F:TITQRS.MRG"},
      {"F:ARTQRS.CIA", &DataFileName::KardexFileName, "F:CDXQRS.CIA"},
      {"D:ARTQRS.CIA", &DataFileName::GteFileName, "D:GTEQRS.ALM"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ((DataFileName(c.first_name).*c.file)(), c.name) << c.first_name;
  }
}

TEST(DataFileNameTest, WorkFilesAreOnDriveCWhateverTheDataDrive) {
  EXPECT_EQ(DataFileName("F:ARTQRS.CIA").WorkFileName(96), "C:096QRS.CIA");
  // Even a C: data drive gives the same form; the number is padded with zeros, so 88 becomes
  // "088".
  EXPECT_EQ(DataFileName("C:ALMXYZ.ALM").WorkFileName(88), "C:088XYZ.ALM");
  EXPECT_EQ(DataFileName("F:ARTQRS.CIA").WorkFileName(0), "C:000QRS.CIA");
  EXPECT_EQ(DataFileName("F:ARTQRS.CIA").WorkFileName(999), "C:999QRS.CIA");
}

// 999 is the last number that fits the three digits; both neighbours of the valid range must
// throw.
TEST(DataFileNameTest, WorkFileNumbersOutsideThreeDigitsAreRefused) {
  const DataFileName n("F:ARTQRS.CIA");
  EXPECT_THROW(n.WorkFileName(1000), SystemError);
  EXPECT_THROW(n.WorkFileName(-1), SystemError);
}

TEST(DataFileNameTest, AShortNameGivesWhatItHolds) {
  // Seven characters: the company part starts at offset 5 and finds only "QR". The item file name
  // still gets its dot, because ItemFileName adds ".PRU" itself.
  const DataFileName n("F:ARTQR");
  EXPECT_EQ(n.CompanyChars(), "QR");
  EXPECT_EQ(n.E7(), "QR");
  EXPECT_EQ(n.ItemFileName(), "F:INSQR.PRU");
  EXPECT_EQ(DataFileName("").ItemFileName(), "INS.PRU");
}

// The first entry supplies drive and company part; its own prefix "ALM" gives way to "INS".
TEST(DataFileNameTest, FromTheSignOnValues) {
  SignOnValues v;
  v.file_names[0] = "F:ALMABC.ALM";
  v.file_names[1] = "F:CATABC.ALM";
  EXPECT_EQ(DataFileName::FromSignOn(v).ItemFileName(), "F:INSABC.PRU");
}

TEST(FileSetTest, TheNineFilesInTheOrderOfTheirNames) {
  const int channels[] = {1, 2, 3, 4, 5, 9, 12, 13, 14};
  const std::size_t lengths[] = {143, 114, 228, 535, 338, 2941, 760, 699, 135};
  // The loop is bounded by kSystemDataFiles, so both arrays above need a value for each of its
  // entries, in the same order.
  for (std::size_t i = 0; i < kSystemDataFiles.size(); ++i) {
    EXPECT_EQ(kSystemDataFiles[i].channel, channels[i]);
    EXPECT_EQ(kSystemDataFiles[i].record_length, lengths[i]);
  }
}

}  // namespace
}  // namespace compras
