#include "queries/document_scan.h"

#include <string_view>

#include "common/colors.h"
#include "common/data_files.h"
#include "common/file_set.h"
#include "common/messages.h"
#include "common/numeric_value.h"
#include "common/progress_scan.h"

namespace compras {

namespace {

constexpr int kProgressCol = 70;

}  // namespace

int ReceivingWarehouse(const PurchaseDocument& document) {
  const char c = document.receiving_warehouse.ch();
  return static_cast<int>(NumericValue(std::string_view(&c, 1)));
}

bool DocumentPasses(SystemProgram& program, const DocumentFilter& f, const PurchaseDocument& d) {
  if (!d.IsRegistered()) return false;
  if (d.document_type.ch() != f.type) return false;
  const int warehouse = ReceivingWarehouse(d);
  if (warehouse < 1 || warehouse > 9) return false;
  if (f.warehouse != 0 && warehouse != f.warehouse) return false;
  const int supplier = d.supplier_number.get();
  if (supplier < f.supplier_first || supplier > f.supplier_last) return false;
  if (!ReadSupplier(program, supplier).InUse()) return false;
  const std::string_view date = d.invoice_date.view();
  if (date < std::string_view(f.date_from)) return false;
  return f.date_to == "      " || date <= std::string_view(f.date_to);
}

void ScanDocuments(SystemProgram& program, int last, const DocumentFilter& filter,
                   const std::function<void(const PurchaseDocument&, int number)>& kept) {
  if (last <= 0) return;
  const auto count = static_cast<std::uint64_t>(last);
  ScanWithProgress<PurchaseDocument>(program, kPurchaseDocumentFileChannel, count, count,
                                     {kStatusRow, kProgressCol, "###.##%", kMessage},
                                     [&](std::uint64_t n, const PurchaseDocument& document) {
                                       if (DocumentPasses(program, filter, document)) kept(document, static_cast<int>(n));
                                       return true;
                                     });
  program.screen().SetAttr(kNormal);
}

}  // namespace compras
