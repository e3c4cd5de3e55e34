/*
 * Reads each class name from the category file on first request, then answers from the copy in its
 * slot.
 */
#include "common/amount_class_names.h"

#include "common/data_files.h"

namespace compras {

std::string_view SubcategoryNames::Name(int k) {
  std::optional<std::string>& name = names_[SlotIndex(k, kSubcategoryCount)];
  if (!name) name = std::string(ReadSubcategory(program_, k).name.view().substr(0, kAmountClassNameLength));
  return *name;
}

}  // namespace compras
