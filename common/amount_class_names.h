// The amount-class names of a purchase document: the first 10 characters of
// the names of the first three subcategories in which the document has an
// amount that is not 0, in class order, joined by ",", cut to the width of
// the field that keeps them (30 in the payables transfer file, 10 in the
// query work files, which so keep only the first name).
#ifndef COMPRAS_COMMON_AMOUNT_CLASS_NAMES_H_
#define COMPRAS_COMMON_AMOUNT_CLASS_NAMES_H_

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "common/records/category_records.h"
#include "common/records/fields.h"
#include "common/system_program.h"

namespace compras {

// Characters of each name taken, and how many names are taken.
constexpr std::size_t kAmountClassNameLength = 10;
constexpr int kNamedAmountClasses = 3;

using ClassAmounts = std::array<MbfDouble, kSubcategoryCount>;

// The names of the subcategories of the category file (channel 2, open),
// each read the first time a document has an amount in its class and kept
// for the rest of the run: no program of the system writes the file.
class SubcategoryNames {
 public:
  explicit SubcategoryNames(SystemProgram& program) : program_(program) {}
  // The first 10 characters of the name of class k (1 to 10).
  std::string_view Name(int k);

 private:
  SystemProgram& program_;
  std::array<std::optional<std::string>, kSubcategoryCount> names_{};
};

// Calls named(k) for each class k whose name the document's names take:
// the first three with an amount that is not 0, in class order. The
// amounts are those of the document as stored, or read from it.
inline double AmountOfClass(const MbfDouble& amount) { return amount.get(); }
inline double AmountOfClass(double amount) { return amount; }
template <class Amounts, class Named>
void ForEachNamedClass(const Amounts& amounts, Named&& named) {
  int count = 0;
  for (int k = 1; k <= kSubcategoryCount && count < kNamedAmountClasses; ++k) {
    if (AmountOfClass(amounts[static_cast<std::size_t>(k - 1)]) == 0) continue;
    named(k);
    ++count;
  }
}

// The names joined, with `name_of(k)` giving the name of class k (only the
// first 10 characters are used); asked only for the classes named.
template <class Amounts, class NameOf>
std::string AmountClassNames(const Amounts& amounts, NameOf&& name_of, std::size_t width) {
  std::string names;
  bool first = true;
  ForEachNamedClass(amounts, [&](int k) {
    const std::string_view name = std::string_view(name_of(k)).substr(0, kAmountClassNameLength);
    // What would follow a full field is cut off: it is not joined at all.
    if (names.size() < width) {
      if (!first) names += ',';
      names += name;
    }
    first = false;
  });
  if (names.size() > width) names.resize(width);
  return names;
}

inline std::string AmountClassNames(const ClassAmounts& amounts, SubcategoryNames& names, std::size_t width) {
  return AmountClassNames(amounts, [&names](int k) { return names.Name(k); }, width);
}

}  // namespace compras

#endif  // COMPRAS_COMMON_AMOUNT_CLASS_NAMES_H_
