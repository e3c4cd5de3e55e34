// The supplier catalogue: the suppliers in use with their number, name, date
// of last purchase and the total of their twelve monthly purchases, on paper
// (LSPCOM, "Catálogo proveedores", program number 67: one question, one
// printout, and the program ends) and on the screen (the catalogue query).
// Both take the supplier file as it is, record by record, without locks.
//
// A supplier "has purchases" when its year total is not 0 once rounded to
// cents: purchases and returns that cancel out leave it out, whatever residue
// the additions of the months left. The total itself is kept unrounded.
#ifndef COMPRAS_REPORTS_SUPPLIER_CATALOGUE_H_
#define COMPRAS_REPORTS_SUPPLIER_CATALOGUE_H_

#include <optional>
#include <string>
#include <string_view>

#include "common/records/supplier_record.h"
#include "common/system_program.h"
#include "platform/workstation.h"

namespace compras {

inline constexpr std::string_view kSupplierCatalogueReportName = "LSPCOM";
inline constexpr int kSupplierCatalogueReportNumber = 67;

// The sum of the twelve monthly amounts, unrounded.
double SupplierYearTotal(const SupplierRecord& supplier);
// Whether a year total counts as purchases.
bool HasPurchases(double year_total);
// The date of last purchase as "dd-Mmm-aa", or 9 blanks when there is none
// or it is not a valid date.
std::string LastPurchaseText(const SupplierRecord& supplier);

// The one question of both catalogues, at row 7, column `col`: the help on
// row 23, the field in 15 on 1 starting with `answer` (empty while it is
// blank). Esc or Up gives nothing; an empty entry is "SI", any other is taken
// as typed. The answer is shown in 16 on 15.
std::optional<std::string> AskCatalogueAnswer(SystemProgram& program, int col, std::string_view help,
                                              std::string_view answer);

// The printout: one line per listed supplier (every supplier in use when
// `answer` is exactly "NO", else only those with purchases), the count and
// the total, the last page filled; nothing at all when no supplier is
// listed. "P" pauses between suppliers and "C" there stops the list, which
// still closes with its count and total. The progress box is removed at the
// end.
void PrintSupplierCatalogue(SystemProgram& program, std::string_view answer);

class SupplierCatalogueReport : public SystemProgram {
 public:
  explicit SupplierCatalogueReport(Workstation& ws);
  void Run() override;
};

}  // namespace compras

#endif  // COMPRAS_REPORTS_SUPPLIER_CATALOGUE_H_
