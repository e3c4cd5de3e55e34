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
#include "common/record_copy.h"
#include "common/records/category_records.h"
#include "common/records/item_accumulators.h"
#include "reports/document_report_program.h"

namespace compras {

inline constexpr std::string_view kPurchasesBySubcategoryName = "LSCCOM";
inline constexpr int kPurchasesBySubcategoryNumber = 68;
inline constexpr std::string_view kPurchasesByAmountName = "LAMCOM";
inline constexpr int kPurchasesByAmountNumber = 86;
inline constexpr std::string_view kPurchasesByCategoryName = "LCTCOM";
inline constexpr int kPurchasesByCategoryNumber = 75;
inline constexpr std::string_view kPurchasesBySelectionName = "LSLCOM";
inline constexpr int kPurchasesBySelectionNumber = 322;

// The supplier column of a document line: the supplier's stored name, or
// "Numero de proveedor invalido" for a number outside 1..capacity, or "El
// proveedor esta dado de baja" for a freed one. Each supplier is read once
// per run, from a copy of the supplier file read a block at a time.
class DocumentSupplierNames {
 public:
  DocumentSupplierNames(SystemProgram& program, int capacity);
  // The stored name cut to `width`, or the message whole; it stays where it
  // is as long as the names are kept. After ReadAll it reads only memory,
  // and the parts of a run may ask it side by side.
  std::string_view Name(int supplier, std::size_t width);
  // Reads every supplier of the capacity at once.
  void ReadAll();

 private:
  struct Entry {
    std::string text;
    bool message = false;
  };
  void Open();               // the copy, no supplier read yet
  void Read(int supplier);   // 1..capacity, after Open
  SystemProgram& program_;
  int capacity_;
  std::vector<std::optional<Entry>> names_;
  // The supplier file for the run, read in blocks when first asked.
  std::optional<RecordCopy> records_;
};

class PurchasesBySubcategory : public DocumentReportProgram {
 public:
  explicit PurchasesBySubcategory(Workstation& ws);

 protected:
  void PrintReport() override;

 private:
  // The heads: 9 characters of each class's stored name, read once.
  std::optional<std::array<std::string, kSubcategoryCount>> heads_;
};

class PurchasesByAmount : public DocumentReportProgram {
 public:
  explicit PurchasesByAmount(Workstation& ws);

 protected:
  void PrintReport() override;

 private:
  std::optional<SubcategoryNames> class_names_;
};

// What the by-category report takes of the category file, read once per
// run: the category (1 to 5) of each class in use whose stored number is
// one, nothing for the others (their amounts stay in the subtotal alone).
using ClassCategories = std::array<std::optional<int>, kSubcategoryCount>;

// A document's five category amounts from its ten class amounts.
std::array<double, kCategoryCount> CategoryAmounts(const std::array<double, kSubcategoryCount>& amounts,
                                                   const ClassCategories& categories);

class PurchasesByCategory : public DocumentReportProgram {
 public:
  explicit PurchasesByCategory(Workstation& ws);

 protected:
  void OpenReportFiles() override;
  void PrintReport() override;

 private:
  std::optional<ClassCategories> categories_;
};

// The 20 flag characters of an item from its accumulators: the flags of
// selections 1 to 18, then the special-tax class and the reserved byte, read
// as selections 19 and 20 (so an item of special-tax class "1" counts in
// selection 19).
inline constexpr int kItemSelectionFlags = 20;
std::array<char, kItemSelectionFlags> ItemSelectionFlags(const ItemAccumulators& accumulators);
// The report column (1 to 10) of the first selection of `group` (1:
// selections 1-10, 2: 11-20) whose flag is "1", or 0.
int FirstSelectionOfGroup(const std::array<char, kItemSelectionFlags>& flags, int group);

// The by-selection report (LSLCOM, program 322): the value of each item
// line (quantity x unit cost) goes to the column of the item's first
// selection of the chosen group, the column kept at whole cents after each
// addition; the TOTAL column is the document's subtotal of its classes,
// which lines without a selection, concept lines and the roundings make
// differ from the columns' sum. Written to "CXSeee.CSV".
class PurchasesBySelection : public DocumentReportProgram {
 public:
  explicit PurchasesBySelection(Workstation& ws);

 protected:
  void OpenReportFiles() override;
  void PrintReport() override;

 private:
  // The items' flags, from the run's copy of the flags of the accumulator
  // file: its blocks are read the first time a document listed names one of
  // their items, so an item's flags are read once per run.
  struct Listing;
  void ReadFlagsOfItemsOf(const std::vector<Listing>& listed);
  std::optional<RecordCopy> flags_;
  // The 9-character names of selections 1 to 20, read once per run.
  std::optional<std::array<std::string, kSelectionCount>> selection_names_;
};

}  // namespace compras

#endif  // COMPRAS_REPORTS_DOCUMENT_REPORTS_H_
