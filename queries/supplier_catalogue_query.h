// QCTCOM, "Catálogo proveedores" on the screen, program number 83: the
// suppliers in use, largest year total first, with their number, name, date
// of last purchase and year total; on "SI" (or Enter) only those with
// purchases. Every query rebuilds the work file "079" from the supplier file
// as it is. The list is the work-file browser with the catalogue's own totals
// box (the number of suppliers and their total), shown right after the first
// page and again on F10. Esc or Up at the question ends the program, which
// only reads the company and supplier files.
#ifndef COMPRAS_QUERIES_SUPPLIER_CATALOGUE_QUERY_H_
#define COMPRAS_QUERIES_SUPPLIER_CATALOGUE_QUERY_H_

#include <cstdint>
#include <string_view>

#include "common/file_set.h"
#include "common/records/fields.h"
#include "common/system_program.h"
#include "common/work_file.h"
#include "platform/screen.h"
#include "platform/workstation.h"

namespace compras {

inline constexpr std::string_view kSupplierCatalogueQueryPath = "\\ZORCOM2\\QCTCOM";
inline constexpr int kSupplierCatalogueQueryNumber = 83;

// A line of the catalogue, work file "079", 51 bytes.
struct SupplierCatalogueLine {
  MbfDouble year_total;   //  1  the twelve months added up, unrounded
  Text<30> name;          //  9
  Text<9> last_purchase;  // 39  "dd-Mmm-aa" or blanks
  Int16 supplier_number;  // 48
  Int16 marker;           // 50  RecordMarker
};
COMPRAS_RECORD_SIZE(SupplierCatalogueLine, 51);
COMPRAS_FIELD_AT(SupplierCatalogueLine, year_total, 1);
COMPRAS_FIELD_AT(SupplierCatalogueLine, name, 9);
COMPRAS_FIELD_AT(SupplierCatalogueLine, last_purchase, 39);
COMPRAS_FIELD_AT(SupplierCatalogueLine, supplier_number, 48);
COMPRAS_FIELD_AT(SupplierCatalogueLine, marker, 50);

// The year total as a double, largest first (the key length written as the
// catalogue always wrote it).
inline constexpr WorkFileKind kSupplierCatalogueWork{79, kWorkFileChannel22, "01\\8\\D\\D"};

// Builds the catalogue of suppliers 1 to `capacity` in use (only those with
// purchases when `answer` is exactly "SI"), with the progress at row 23.
WorkFileBuilder<SupplierCatalogueLine> BuildSupplierCatalogueWork(SystemProgram& program, std::string_view answer,
                                                                 int capacity);
// Sorts it and opens it again on channel 22. A sort error shows its line,
// waits for a key and ends the program.
WorkList<SupplierCatalogueLine> SortSupplierCatalogueWork(WorkFileBuilder<SupplierCatalogueLine>&& build);

void PaintSupplierCatalogueRow(Screen& screen, const SupplierCatalogueLine& line, int row);
void PaintSupplierCatalogueHeads(Screen& screen);
// The box at rows 15 to 20, columns 64 to 79: the supplier count and the sum
// of the year totals. The colour is left at 7 on 0.
void SupplierCatalogueTotalsBox(Screen& screen, std::uint64_t count, double total);
// The browse of the catalogue.
void BrowseSupplierCatalogue(SystemProgram& program, const WorkList<SupplierCatalogueLine>& list);

class SupplierCatalogueQuery : public SystemProgram {
 public:
  explicit SupplierCatalogueQuery(Workstation& ws);
  void Run() override;

 private:
  void DrawScreen();
};

}  // namespace compras

#endif  // COMPRAS_QUERIES_SUPPLIER_CATALOGUE_QUERY_H_
