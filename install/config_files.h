// The configuration records of an installation and its nine empty data
// files: the base on which an empty company and the demo company are built.
//
//   "ARCPRU.PRU"  the SystemParameters: item dimensions and colour settings,
//                 every other byte 0 (reals) or blank (texts)
//   "ZORBAL.ALM"  the nine data-file names of the company
//   "ARCALM.ALM"  a SignOnRecord as the sign-on writes it, so a program
//                 started before the first sign-on finds its files
//   the nine data files, created empty on their drive (its directory is
//   made when missing)
// Names of the nine files: drive, a prefix of their own, the three company
// characters and an extension, so the derived company files (item, title,
// kardex, ...) and the work files take their names from the first.
#ifndef COMPRAS_INSTALL_CONFIG_FILES_H_
#define COMPRAS_INSTALL_CONFIG_FILES_H_

#include <array>
#include <string>
#include <string_view>

#include "common/system_values.h"
#include "platform/files.h"

namespace compras {

// Six colour pairs for the older reprint's screen: header 15 on 1, labels
// 14 on 0, editing 15 on 1, values 15 on 7, row 23 16 on 15, pair 6 7 on 0.
inline constexpr std::string_view kDefaultColourSettings = "150114001501150716150700";

// The prefixes of the nine data files, in channel order (1, 2, 3, 4, 5, 9,
// 12, 13, 14).
inline constexpr std::array<std::string_view, 9> kDataFilePrefixes = {
    "ALM", "CAT", "INV", "EMP", "CLI", "ACU", "EST", "COM", "PRV",
};

// The nine names for a company: `drive` + prefix + `company_chars` + "." +
// `extension`. Throws std::invalid_argument unless the drive is a letter and
// the company characters and the extension are three DOS name characters.
std::array<std::string, 9> CompanyDataFileNames(char drive, std::string_view company_chars,
                                                std::string_view extension = "ALM");

struct ConfigurationFiles {
  ItemDimensions dims;
  std::array<std::string, 9> data_file_names;
  std::string company_name;  // the sign-on's copy; cut to 30 characters
  std::string gte = "    ";  // the four characters of the GTE file
  std::string work_date;     // "aammdd"
  std::string colour_settings = std::string(kDefaultColourSettings);
};

// Each writes record 1 of its file anew (creating it when missing). Item
// dimensions outside 0 to 32767 throw std::invalid_argument.
void WriteSystemParameters(const FileSystem& files, const ItemDimensions& dims,
                           std::string_view colour_settings = kDefaultColourSettings);
void WriteDataFileNames(const FileSystem& files, const std::array<std::string, 9>& names);
void WriteSignOnRecord(const FileSystem& files, const ConfigurationFiles& config);
// Creates the directory of each name's drive and the nine files, empty when
// they did not exist (existing files are kept as they are).
void CreateDataFiles(const FileSystem& files, const std::array<std::string, 9>& names);

// All of the above.
void WriteConfigurationFiles(const FileSystem& files, const ConfigurationFiles& config);

}  // namespace compras

#endif  // COMPRAS_INSTALL_CONFIG_FILES_H_
