// The printed reports that scan the purchase documents one line per
// document: purchases by subcategory (LSCCOM, program 68: the ten class
// amounts), by amount (LAMCOM, program 86: subtotal, tax, total and the
// names of up to three classes) and by category (LCTCOM, program 75: the
// five categories of the company, tax and total, with its spreadsheet files
// "CXCeee.CSV" and the year by month in "CANeee.CSV").
//
// Each prints its total line when some document passed the dates (and the
// supplier), also when none was listed: the totals then stand on no page,
// without a heading. The by-amount report prints its totals only after a
// listed document, and a cancel at the pause ends that program at once;
// the others print the totals gathered so far.
#ifndef COMPRAS_REPORTS_DOCUMENT_REPORTS_H_
#define COMPRAS_REPORTS_DOCUMENT_REPORTS_H_

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/amount_class_names.h"
#include "common/records/category_records.h"
#include "reports/document_report_program.h"

namespace compras {

inline constexpr std::string_view kPurchasesBySubcategoryName = "LSCCOM";
inline constexpr int kPurchasesBySubcategoryNumber = 68;
inline constexpr std::string_view kPurchasesByAmountName = "LAMCOM";
inline constexpr int kPurchasesByAmountNumber = 86;
inline constexpr std::string_view kPurchasesByCategoryName = "LCTCOM";
inline constexpr int kPurchasesByCategoryNumber = 75;

// The supplier column of a document line: the supplier's stored name, or
// "Numero de proveedor invalido" for a number outside 1..capacity, or "El
// proveedor esta dado de baja" for a freed one. Each supplier is read once
// per run.
class DocumentSupplierNames {
 public:
  DocumentSupplierNames(SystemProgram& program, int capacity);
  // The stored name cut to `width`, or the message whole.
  std::string Name(int supplier, std::size_t width);

 private:
  struct Entry {
    std::string text;
    bool message = false;
  };
  SystemProgram& program_;
  int capacity_;
  std::vector<std::optional<Entry>> names_;
};

class PurchasesBySubcategory : public DocumentReportProgram {
 public:
  explicit PurchasesBySubcategory(Workstation& ws);

 private:
  void PrintReport() override;
  // The heads: 9 characters of each class's stored name, read once.
  std::optional<std::array<std::string, kSubcategoryCount>> heads_;
};

class PurchasesByAmount : public DocumentReportProgram {
 public:
  explicit PurchasesByAmount(Workstation& ws);

 private:
  void PrintReport() override;
  std::optional<SubcategoryNames> class_names_;
};

// What the by-category report takes of the category file, read once per
// run: the category (1 to 5) of each class in use whose stored number is
// one, nothing for the others (their amounts stay in the subtotal alone).
using ClassCategories = std::array<std::optional<int>, kSubcategoryCount>;

// A document's five category amounts.
std::array<double, kCategoryCount> CategoryAmounts(const PurchaseDocument& d, const ClassCategories& categories);

class PurchasesByCategory : public DocumentReportProgram {
 public:
  explicit PurchasesByCategory(Workstation& ws);

 private:
  void OpenReportFiles() override;
  void PrintReport() override;
  std::optional<ClassCategories> categories_;
};

}  // namespace compras

#endif  // COMPRAS_REPORTS_DOCUMENT_REPORTS_H_
