/*
 * Turns stored records into the plain values that programs work with. Negative item counts become
 * 0 on the way, but counts that are too large pass through unchanged, so the caller must ask
 * ItemDimensionsPossible before sizing anything by them. File names lose their trailing blanks,
 * while the company name is cut by its stored length and keeps them.
 */
#include "common/configuration.h"

#include <algorithm>

namespace compras {
namespace {

int NotNegative(const Int16& field) { return std::max(0, static_cast<int>(field.get())); }

template <std::size_t N>
std::array<std::string, 9> Trimmed(const std::array<Text<N>, 9>& names) {
  std::array<std::string, 9> out;
  for (std::size_t i = 0; i < names.size(); ++i) out[i] = names[i].Trimmed();
  return out;
}

}  // namespace

ItemDimensions ItemDimensionsOf(const SystemParameters& p) {
  ItemDimensions dims;
  // Slot 0 is a filler, so that item types 1 to 3 index directly.
  dims.groups = {0, NotNegative(p.groups_1), NotNegative(p.groups_2), NotNegative(p.groups_3)};
  dims.items = {0, NotNegative(p.items_1), NotNegative(p.items_2), NotNegative(p.items_3)};
  return dims;
}

bool ItemDimensionsPossible(const ItemDimensions& dims) {
  for (int t = 1; t <= 3; ++t) {
    const std::size_t i = static_cast<std::size_t>(t);
    if (dims.groups[i] < 0 || dims.groups[i] > kMostItemGroups) return false;
    if (dims.items[i] < 0 || dims.items[i] > kMostItemsPerGroup) return false;
  }
  return true;
}

int CompanyNameLength(int stored_length) { return std::clamp(stored_length, 1, kCompanyNameWidth); }

SignOnValues SignOnValuesOf(const SignOnRecord& r) {
  SignOnValues v;
  v.company_record = r.company_record.get();
  // Clamped first: a stored -3 would otherwise turn into a huge unsigned count and take the whole
  // field.
  v.company_name = r.company_name.str().substr(0, CompanyNameLength(r.name_length.get()));
  v.gte = r.gte.str();
  v.work_day = r.work_day.str();
  v.work_month = r.work_month.str();
  v.work_year = r.work_year.str();
  v.file_names = Trimmed(r.file_names);
  v.work_date = r.work_date.str();
  return v;
}

std::array<std::string, 9> FileNamesOf(const DataFileNames& record) { return Trimmed(record.names); }

}  // namespace compras
