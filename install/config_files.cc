/*
 * Writes the configuration records of an installation and opens its nine data files.
 * CompanyDataFileNames builds the names, and that array is then stored in the names record, copied
 * into the sign-on record and used to open the files, so its order must stay the same throughout.
 * WriteConfigurationFiles runs the steps in turn. Unfit name parts or dimensions raise
 * std::invalid_argument.
 */
#include "install/config_files.h"

#include <filesystem>
#include <stdexcept>

#include "common/configuration.h"
#include "common/dates.h"
#include "common/file_set.h"
#include "common/records/data_file_names.h"
#include "common/records/sign_on.h"
#include "common/records/system_parameters.h"

namespace compras {
namespace {

// Exactly three ASCII characters; an underscore passes as well as letters and digits.
bool IsNameCharacters(std::string_view text) {
  if (text.size() != 3) return false;
  for (char c : text) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

template <class R>
void WriteRecordOne(const FileSystem& files, std::string_view name, const R& record) {
  RecordFile file(files.Resolve(name), sizeof(R));
  file.Put(1, record);
}

// The drive's directory, made when missing (a name without a drive lies in
// the installation, which exists).
void MakeDriveDirectory(const FileSystem& files, std::string_view name) {
  if (name.size() >= 2 && name[1] == ':') std::filesystem::create_directories(files.DriveDirectory(name[0]));
}

}  // namespace

// Drive 'f', characters "abc" and extension "dat" give "F:", the prefix, then "ABC.DAT"; capitals
// are made last, over the whole name. Entry i belongs to prefix i, the order in which
// CreateDataFiles picks record lengths.
std::array<std::string, 9> CompanyDataFileNames(char drive, std::string_view company_chars,
                                                std::string_view extension) {
  const bool drive_ok = (drive >= 'A' && drive <= 'Z') || (drive >= 'a' && drive <= 'z');
  if (!drive_ok || !IsNameCharacters(company_chars) || !IsNameCharacters(extension)) {
    throw std::invalid_argument("a data drive is a letter; company characters and extension are three letters or digits");
  }
  std::array<std::string, 9> names;
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::string name;
    name += drive;
    name += ':';
    name += kDataFilePrefixes[i];
    name += company_chars;
    name += '.';
    name += extension;
    for (char& c : name) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    names[i] = name;
  }
  return names;
}

void WriteSystemParameters(const FileSystem& files, const ItemDimensions& dims, std::string_view colour_settings) {
  // Types count from 1, so index 0 is not used. Everything is checked before the record is built,
  // and zero is allowed.
  for (int t = 1; t <= 3; ++t) {
    if (dims.groups[t] < 0 || dims.groups[t] > 32767 || dims.items[t] < 0 || dims.items[t] > 32767) {
      throw std::invalid_argument("item dimensions are 16-bit counts, 0 to 32767");
    }
  }
  SystemParameters p{};
  p.groups_1.set(dims.groups[1]);
  p.items_1.set(dims.items[1]);
  p.groups_2.set(dims.groups[2]);
  p.items_2.set(dims.items[2]);
  p.groups_3.set(dims.groups[3]);
  p.items_3.set(dims.items[3]);
  p.reserved_157.Blank();
  p.reserved_159.Blank();
  p.reserved_161.Blank();
  p.colour_settings.Set(colour_settings);
  WriteRecordOne(files, kSystemParametersFileName, p);
}

void WriteDataFileNames(const FileSystem& files, const std::array<std::string, 9>& names) {
  DataFileNames record{};
  for (std::size_t i = 0; i < names.size(); ++i) record.names[i].Set(names[i]);
  WriteRecordOne(files, kDataFileNamesFileName, record);
}

void WriteSignOnRecord(const FileSystem& files, const ConfigurationFiles& config) {
  SignOnRecord r{};
  // Cut first, so that the stored length is that of the name as it fits the field.
  const std::string name = config.company_name.substr(0, kCompanyNameWidth);
  r.company_record.set(1);
  r.name_length.set(CompanyNameLength(static_cast<int>(name.size())));
  r.reserved_5.set(0);
  r.company_name.Set(name);
  r.gte.Set(config.gte);
  r.blanks_41.Blank();
  const std::string& date = config.work_date;
  // "870315" gives day "15" and year "87". The size test is needed because substr throws when it
  // starts beyond the end; a short date leaves the day empty.
  r.work_day.Set(date.size() >= 6 ? date.substr(4, 2) : std::string());
  r.work_month.Set(MonthAbbrev(date));
  r.work_year.Set(date.substr(0, 2));
  for (std::size_t i = 0; i < config.data_file_names.size(); ++i) r.file_names[i].Set(config.data_file_names[i]);
  r.blanks_181.Blank();
  r.work_date.Set(date);
  r.blanks_227.Blank();
  WriteRecordOne(files, kSignOnFileName, r);
}

void CreateDataFiles(const FileSystem& files, const std::array<std::string, 9>& names) {
  // The directory must be there before the file is opened; names sharing a drive repeat the call
  // without harm. No record is put in the files here.
  for (std::size_t i = 0; i < names.size(); ++i) {
    MakeDriveDirectory(files, names[i]);
    RecordFile file(files.Resolve(names[i]), kSystemDataFiles[i].record_length);
  }
}

// The parameters go first: dimensions out of range throw before any file of the installation is
// written here.
void WriteConfigurationFiles(const FileSystem& files, const ConfigurationFiles& config) {
  WriteSystemParameters(files, config.dims, config.colour_settings);
  WriteDataFileNames(files, config.data_file_names);
  WriteSignOnRecord(files, config);
  CreateDataFiles(files, config.data_file_names);
}

}  // namespace compras
