// The values of the configuration records as the programs use them: the item
// dimensions of the SystemParameters, the sign-on values of the
// SignOnRecord and the nine names of "ZORBAL.ALM". No files: start-up reads
// the records and these turn them into values.
//
// The company name is the first name_length characters of its field. A
// length outside 1 to 30 (a damaged or never-written record) is brought into
// that range, so the name never takes bytes from the fields around it. A
// negative item dimension reads as 0.
#ifndef COMPRAS_COMMON_CONFIGURATION_H_
#define COMPRAS_COMMON_CONFIGURATION_H_

#include <array>
#include <string>

#include "common/records/data_file_names.h"
#include "common/records/sign_on.h"
#include "common/records/system_parameters.h"
#include "common/system_values.h"

namespace compras {

inline constexpr int kCompanyNameWidth = 30;

ItemDimensions ItemDimensionsOf(const SystemParameters& parameters);

// An item code writes its group in two digits and its item in four: no
// type has more than 99 groups of 9999 items. Dimensions past that come
// from a damaged record; every program refuses them at start-up, before
// anything is sized by them.
inline constexpr int kMostItemGroups = 99;
inline constexpr int kMostItemsPerGroup = 9999;
bool ItemDimensionsPossible(const ItemDimensions& dims);

// The stored name length brought into 1 to 30.
int CompanyNameLength(int stored_length);

SignOnValues SignOnValuesOf(const SignOnRecord& record);

// The nine names without their trailing blanks.
std::array<std::string, 9> FileNamesOf(const DataFileNames& record);

}  // namespace compras

#endif  // COMPRAS_COMMON_CONFIGURATION_H_
