// Names of the company files, derived from the first data-file name.
//
// A DataFileName is a 12-character DOS name: characters 1-2 a drive ("F:"),
// 3-5 a three-letter prefix, 6-8 the three CompanyChars, 9 ".", 10-12 an
// extension. Every company file takes its drive D and company part from the
// ItemFileName (the first of the nine names):
//   E3 = characters 6-8, E4 = characters 6-9, E7 = characters 6-12.
// A shorter name gives what it holds, as a substring would (no blanks are
// added). Work files are always on drive C:, the workstation's own
// directory, whatever the data drive.
#ifndef COMPRAS_COMMON_FILE_NAMES_H_
#define COMPRAS_COMMON_FILE_NAMES_H_

#include <string>
#include <string_view>

#include "common/system_values.h"

namespace compras {

class DataFileName {
 public:
  // `item_file_name` as held in the sign-on values (trailing blanks removed).
  explicit DataFileName(std::string_view item_file_name);
  // From the first name of the sign-on values.
  static DataFileName FromSignOn(const SignOnValues& sign_on) { return DataFileName(sign_on.file_names[0]); }

  const std::string& name() const { return name_; }
  std::string Drive() const { return Part(0, 2); }         // D
  std::string CompanyChars() const { return Part(5, 3); }  // E3
  std::string E4() const { return Part(5, 4); }
  std::string E7() const { return Part(5, 7); }

  std::string ItemFileName() const { return Drive() + "INS" + CompanyChars() + ".PRU"; }
  std::string TitleFileName() const { return Drive() + "TIT" + E4() + "MRG"; }
  std::string DocumentTaxFileName() const { return Drive() + "IVC" + E4() + "ALM"; }
  std::string KardexFileName() const { return Drive() + "CDX" + E7(); }
  std::string SpecialTaxRateFileName() const { return Drive() + "IES" + E7(); }
  std::string SupplierDirectoryFileName() const { return Drive() + "POC" + CompanyChars() + ".ALM"; }
  std::string PayablesTransferFileName() const { return Drive() + "TRF" + CompanyChars() + ".PED"; }
  std::string PayablesTransferLockFileName() const { return Drive() + "TRF" + CompanyChars() + ".BLQ"; }
  std::string PayablesTransferMarksFileName() const { return Drive() + "TRF" + CompanyChars() + ".MRC"; }
  std::string GteFileName() const { return Drive() + "GTE" + CompanyChars() + ".ALM"; }
  // "C:" + the number in three digits + E7.
  // REQUIRES: 0 <= number <= 999 (anything else raises kErrIllegalFunctionCall).
  std::string WorkFileName(int number) const;

 private:
  std::string Part(std::size_t from, std::size_t count) const;
  std::string name_;
};

}  // namespace compras

#endif  // COMPRAS_COMMON_FILE_NAMES_H_
