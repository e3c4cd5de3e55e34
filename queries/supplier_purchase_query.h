// QSPCOM, "Compras x proveedor" (purchases by supplier), program number 84:
// the user chooses a range of suppliers, a date range, whether to see the
// detail and a document type; the matching purchase documents are collected
// into the detail list "094" and shown one per row, or condensed into one
// row per supplier in the summary list "095", largest amount first. After
// each list the selection screen starts again; Esc or Up at the first
// supplier ends the program. The program only reads the data files.
//
// The supplier, date and detail prompts of rows 7 to 13 are also those of
// the documents-by-supplier report.
#ifndef COMPRAS_QUERIES_SUPPLIER_PURCHASE_QUERY_H_
#define COMPRAS_QUERIES_SUPPLIER_PURCHASE_QUERY_H_

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "common/system_program.h"
#include "platform/screen.h"
#include "platform/workstation.h"
#include "reports/selection_steps.h"

namespace compras {

inline constexpr std::string_view kSupplierPurchaseQueryPath = "\\ZORCOM2\\QSPCOM";
inline constexpr int kSupplierPurchaseQueryNumber = 84;

// The supplier range, dates and detail of rows 7 to 13.
namespace supplier_screen {
inline constexpr SelField kSupplierFrom{7, 13, 4, 18, 30};
inline constexpr SelField kSupplierTo{9, 13, 4, 18, 30};
inline constexpr SelField kDateFrom{11, 11, 6, 18, 9};
inline constexpr SelField kDateTo{11, 32, 6, 39, 9};
inline constexpr SelField kDetail{13, 15, 2, 0, 0};

extern const PromptForm kSupplierFromPrompt;
extern const PromptForm kSupplierToPrompt;
extern const PromptForm kDateFromPrompt;
extern const PromptForm kDateToPrompt;
extern const PromptForm kDetailPrompt;

// "Empresa de", "a", "Fecha de", "a", "Detalle".
extern const std::array<ScreenLabel, 5> kLabels;

// The blank forms of the fields of rows 7 to 13.
void ClearFields(Screen& screen);

// The steps of rows 7 to 13: supplier from (Esc ends the program), supplier
// to (Esc empties every field and asks supplier from again), the two dates
// and the detail answer ("SI" on Enter) kept in `detail`.
std::vector<ChainStep> Steps(ReportScreen& s, std::string& detail);
}  // namespace supplier_screen

class SupplierPurchaseQuery : public SystemProgram {
 public:
  explicit SupplierPurchaseQuery(Workstation& ws);
  void Run() override;

 private:
  // At the start and after each list: the screen painted again when a list
  // was shown, the fields emptied, the answers reset but the detail and the
  // type, which are offered again.
  void Restart();
  void RunList();

  ReportScreen screen_;
  std::string detail_ = "  ";  // "SI" or "NO"
  bool list_shown_ = true;     // nothing painted yet
};

}  // namespace compras

#endif  // COMPRAS_QUERIES_SUPPLIER_PURCHASE_QUERY_H_
