/*
 * Selects purchase documents into a detail list sorted by supplier, folds that list into one total
 * per supplier, and shows either list with its totals boxes. The data goes one way: document scan,
 * detail work file, sort, summary work file, second sort. The summary and the supplier total both
 * rely on the detail being sorted, since they recognise a supplier by its run of neighbouring
 * lines. The two lists use different channels, so the detail can be read while the summary is
 * written. The totals are added up from the work files each time a box is asked for.
 */
#include "queries/supplier_purchase_lists.h"

#include <cstring>
#include <string>
#include <utility>

#include "common/amount_class_names.h"
#include "common/colors.h"
#include "common/data_files.h"
#include "common/masks.h"
#include "common/messages.h"
#include "common/progress_figure.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "queries/list_notices.h"
#include "queries/work_file_browser.h"

namespace compras {

namespace {

// As wide as the class_names field. The row painter adds one blank, so the text fills columns 69
// to 79.
constexpr std::size_t kClassNamesWidth = 10;
constexpr int kProgressCol = 70;
const SortMessages kSortMessages{"", kSortErrorTextVerifique, true};
constexpr std::string_view kDetailHelpTail =
    " PgDn PgUp Enter> desplazarse  <END o C> terminar  F9=Tot Prov  F10=total";
constexpr std::string_view kSummaryHelpTail = " PgDn PgUp Enter> desplazarse   <END o C> terminar   F10=total";

// One supplier of the summary while its documents are added up. The name is
// taken when the group's first line is met, so the line written for it never
// holds the next supplier's.
struct SupplierGroup {
  SupplierPurchaseTotal line{};
  // The sums are kept as native doubles and converted to the record's number formats only in
  // Finished, not once per document.
  double amount = 0;
  double count = 0;

  void Start(const Int16& supplier, const SupplierRecord& record) {
    line.supplier_number = supplier;
    line.name = record.name;
    amount = count = 0;
  }
  void Add(const SupplierDocumentLine& l) {
    amount += l.amount.get();
    count += 1;
  }
  SupplierPurchaseTotal Finished() {
    line.amount.set(amount);
    line.count.set(count);
    line.marker.set(0);
    return line;
  }
};

}  // namespace

WorkList<SupplierDocumentLine> BuildSupplierDocumentWork(SystemProgram& program, const DocumentFilter& filter) {
  Screen& screen = program.screen();
  ShowListBuildNotice(screen);
  WorkFileBuilder<SupplierDocumentLine> build(program, kSupplierDocumentWork);
  RecordFile& titles = program.channels()[kTitleFileChannel];
  SubcategoryNames class_names(program);
  ScanDocuments(program, LastDocumentNumber(program), filter, [&](const PurchaseDocument& document, int number) {
    SupplierDocumentLine line;
    line.supplier_number = document.supplier_number;
    line.invoice_number = document.invoice_number;
    line.date = document.invoice_date;
    line.document_type = document.document_type;
    line.warehouse = document.receiving_warehouse;
    // A warehouse without a title gets an empty name; its document is still listed.
    line.warehouse_name.Set(ReadWarehouseName(titles, ReceivingWarehouse(document)).value_or(""));
    line.amount.set(document.Subtotal());
    line.class_names.Set(AmountClassNames(document.class_amounts, class_names, kClassNamesWidth));
    line.document_number.set(number);
    line.marker.set(0);
    build.Add(line);
  });
  ShowListSortNotice(screen);
  WorkList<SupplierDocumentLine> list = std::move(build).Sort(kSortMessages);
  ClearListNotice(screen);
  return list;
}

WorkList<SupplierPurchaseTotal> BuildSupplierPurchaseSummary(SystemProgram& program,
                                                             const WorkList<SupplierDocumentLine>& detail) {
  Screen& screen = program.screen();
  ShowListBuildNotice(screen);
  WorkFileBuilder<SupplierPurchaseTotal> build(program, kSupplierPurchaseSummary);
  ProgressFigure progress(screen, kStatusRow, kProgressCol, "###.##%", kMessage, detail.count());
  SupplierGroup group;
  bool group_open = false;
  // With suppliers 3, 3, 7 and amounts 100, 50, 80, the first line opens group 3, the second
  // brings it to 150 and 2 documents, the third writes it and opens group 7, which is written
  // after the loop with 80 and 1.
  detail.ForEach([&](std::uint64_t r, const SupplierDocumentLine& line) {
    progress.Show(r);
    // group_open keeps the first line from being compared with a group not yet started. A finished
    // group must be written before Start, which overwrites its number, name and sums.
    if (!group_open || line.supplier_number.get() != group.line.supplier_number.get()) {
      if (group_open) build.Add(group.Finished());
      group.Start(line.supplier_number, ReadSupplier(program, line.supplier_number.get()));
      group_open = true;
    }
    group.Add(line);
  });
  // No later line closes the last group, so it is written here. With an empty detail list no group
  // is open and the summary stays empty.
  if (group_open) build.Add(group.Finished());
  screen.SetAttr(kNormal);
  ShowListSortNotice(screen);
  WorkList<SupplierPurchaseTotal> list = std::move(build).Sort(kSortMessages);
  ClearListNotice(screen);
  return list;
}

void PaintSupplierDocumentRow(Screen& screen, const SupplierDocumentLine& line, const SupplierRecord& supplier,
                              int row) {
  // name is only a view, so the blanks need storage that lasts as long as the view is used.
  static const std::string kFreedSupplier(30, ' ');
  const std::string_view name = supplier.InUse() ? supplier.name.view() : std::string_view(kFreedSupplier);
  // The cuts and masks fit the bars set in PaintSupplierDocumentHeads: 13 + 14 = 27 for the name,
  // 46 + 11 = 57 for the warehouse, 58 + 10 = 68 for the amount.
  PrintBrowseColumn(screen, row, 2, FormatMask("#####", line.document_number.get()));
  PrintBrowseColumn(screen, row, 8, FormatMask("####", line.supplier_number.get()));
  PrintBrowseColumn(screen, row, 13, name.substr(0, 14));
  PrintBrowseColumn(screen, row, 28, line.invoice_number.view());
  PrintBrowseColumn(screen, row, 35, line.date.view());
  PrintBrowseColumn(screen, row, 42, std::string(1, line.document_type.ch()));
  PrintBrowseColumn(screen, row, 44, std::string(1, line.warehouse.ch()));
  PrintBrowseColumn(screen, row, 46, line.warehouse_name.view().substr(0, 11));
  PrintBrowseColumn(screen, row, 58, FormatMask("#######.##", line.amount.get()));
  PrintBrowseColumn(screen, row, 69, line.class_names.str() + " ", false);
}

void PaintSupplierSummaryRow(Screen& screen, const SupplierPurchaseTotal& line, int row) {
  PrintBrowseColumn(screen, row, 2, FormatMask("####", line.supplier_number.get()));
  PrintBrowseColumn(screen, row, 7, line.name.view());
  PrintBrowseColumn(screen, row, 38, FormatMask("##,###,###.##", line.amount.get()));
  PrintBrowseColumn(screen, row, 52, FormatMask(" #####  ", line.count.get()));
  // Blanks columns 61 to 79, right of the last bar, so that nothing drawn there earlier stays on
  // the row.
  PrintBrowseColumn(screen, row, 61, std::string(19, ' '), false);
}

void PaintSupplierDocumentHeads(Screen& screen) {
  PaintBrowseHeads(screen,
                   {{2, " Reg "},
                    {8, " No."},
                    {13, "  Proveedor   "},
                    {28, " Fact "},
                    {35, " Fecha"},
                    {42, "t"},
                    {44, "A"},
                    {46, "Alm recibe "},
                    {58, "  Importe "},
                    {69, "Descripción"_cp}},
                   {7, 12, 27, 34, 41, 43, 45, 57, 68});
}

void PaintSupplierSummaryHeads(Screen& screen) {
  PaintBrowseHeads(screen,
                   {{2, " No."}, {7, "     Nombre del Proveedor     "}, {38, "   Importe   "}, {52, "Facturas"}},
                   {6, 37, 51, 60});
}

BrowseTotals SupplierDocumentSupplierTotal(SystemProgram& program, const WorkList<SupplierDocumentLine>& detail,
                                           std::uint64_t current) {
  const int supplier = detail.Read(current).supplier_number.get();
  BrowseTotals t;
  t.number = supplier;
  t.title = ReadSupplier(program, supplier).name.str();
  // The supplier's lines stand together in the sorted list: the scan stops
  // at the first other supplier after them.
  RecordFile::Scan scan(program.channels()[detail.desc().channel], 1, detail.count());
  // False while the lines before the supplier's run are skipped, true from its first line on. With
  // suppliers 3, 3, 7, 7, 9 and current 4, the 3s are passed over, both 7s are added and the 9
  // ends the scan. Starting at current instead of record 1 would miss the first 7.
  bool in_run = false;
  for (auto bytes = scan.Next(); !bytes.empty(); bytes = scan.Next()) {
    SupplierDocumentLine line;
    // The record's bytes are copied straight over the struct, so its layout must match the work
    // file byte for byte.
    std::memcpy(&line, bytes.data(), sizeof line);
    if (line.supplier_number.get() != supplier) {
      if (in_run) break;
      continue;
    }
    in_run = true;
    t.amount += line.amount.get();
    ++t.count;
  }
  return t;
}

BrowseTotals SupplierDocumentGrandTotal(const WorkList<SupplierDocumentLine>& detail) {
  BrowseTotals t;
  t.title = kGrandTotalTitle;
  detail.ForEach([&](std::uint64_t, const SupplierDocumentLine& line) { t.amount += line.amount.get(); });
  t.count = detail.count();
  return t;
}

BrowseTotals SupplierSummaryGrandTotal(const WorkList<SupplierPurchaseTotal>& summary) {
  BrowseTotals t;
  t.title = kGrandTotalTitle;
  // Adds up the documents, not the lines: suppliers with 2 and 1 documents give 3, where
  // summary.count() would give 2.
  double count = 0;
  summary.ForEach([&](std::uint64_t, const SupplierPurchaseTotal& line) {
    t.amount += line.amount.get();
    count += line.count.get();
  });
  t.count = static_cast<std::uint64_t>(count);
  return t;
}

void BrowseSupplierDocuments(SystemProgram& program, const WorkList<SupplierDocumentLine>& detail) {
  PageSuppliers suppliers(program, ReadCompanyRecord(program).supplier_capacity.get());
  BrowseParts<SupplierDocumentLine> browse;
  browse.help_tail = kDetailHelpTail;
  browse.begin_page = [&] { suppliers.Forget(); };
  browse.paint_row = [&](Screen& screen, const SupplierDocumentLine& line, int row) {
    if (const SupplierRecord* supplier = suppliers.Find(line.supplier_number.get())) {
      PaintSupplierDocumentRow(screen, line, *supplier, row);
    }
  };
  // The supplier is taken from the current line at each call, so the box follows the highlight.
  browse.group_total = [&](std::uint64_t current) {
    BrowseTotalsBox(program.screen(), 17, 41, TotalsBoxForm::kC,
                    SupplierDocumentSupplierTotal(program, detail, current));
  };
  browse.grand_total = [&] {
    BrowseTotalsBox(program.screen(), 10, 22, TotalsBoxForm::kC, SupplierDocumentGrandTotal(detail));
  };
  WorkFileBrowser(program, detail, browse);
}

void BrowseSupplierSummary(SystemProgram& program, const WorkList<SupplierPurchaseTotal>& summary) {
  const int capacity = ReadCompanyRecord(program).supplier_capacity.get();
  BrowseParts<SupplierPurchaseTotal> browse;
  browse.help_tail = kSummaryHelpTail;
  browse.paint_row = [&](Screen& screen, const SupplierPurchaseTotal& line, int row) {
    const int supplier = line.supplier_number.get();
    // The name comes from the summary line itself, so the number is only checked here, not looked
    // up. A line left unpainted still counts in the grand total, which reads the whole list.
    if (supplier >= 1 && supplier <= capacity) PaintSupplierSummaryRow(screen, line, row);
  };
  browse.grand_total = [&] {
    BrowseTotalsBox(program.screen(), 10, 22, TotalsBoxForm::kC, SupplierSummaryGrandTotal(summary));
  };
  WorkFileBrowser(program, summary, browse);
}

}  // namespace compras
