// The purchases-by-selection report (LSLCOM): the value of each document's
// item lines split into ten item selections (1-10 or 11-20), with the
// document's subtotal, on paper and in "CXSeee.CSV".
#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "common/data_files.h"
#include "common/item_check.h"
#include "common/item_code.h"
#include "common/masks.h"
#include "common/money.h"
#include "common/record_copy.h"
#include "common/records/item_accumulators.h"
#include "common/work_parts.h"
#include "platform/cp437.h"
#include "reports/document_reports.h"
#include "reports/spreadsheet.h"

namespace compras {

namespace {

constexpr DocumentReportStyle kSelectionStyle{kPurchasesBySelectionNumber, "Compras x selección"_cp,
                                              DocumentReportPrompts::kWithSelectionGroup, 7};
constexpr std::string_view kTitle = "COMPRAS POR SELECCION";
constexpr std::string_view kTop =
    "╒════╤═══╤══════╤══════╤═════════╤═════════╤═════════╤═════════╤═════════╤═════════╤═════════╤═════════╤═════════╤═════════╤═══════════╕"_cp;
constexpr std::string_view kBottom =
    "└────┴───┴──────┴──────┴─────────┴─────────┴─────────┴─────────┴─────────┴─────────┴─────────┴─────────┴─────────┴─────────┴───────────┘"_cp;
constexpr int kColumns = 10;

const Mask kNumberMask("#####");
const Mask kSupplierMask("####");
const Mask kColumnMask("######.##");
const Mask kSubtotalMask("########.##");

// Column 1 starts at 26 and column 10 at 116, ten positions apart, so the nine characters of
// kColumnMask leave one free for the rule between columns. The subtotal at 126 takes the next
// step.
int AmountColumn(int c) { return c * 10 + 16; }

using Columns = std::array<double, kColumns>;

// Zero amounts stay blank on paper. Document lines and the closing total line both go through
// here, so their figures line up.
void PutColumns(PrintLine& line, const Columns& columns, double subtotal) {
  for (int c = 1; c <= kColumns; ++c) {
    const double v = columns[static_cast<std::size_t>(c - 1)];
    if (v != 0) line.At(AmountColumn(c), kColumnMask, v);
  }
  if (subtotal != 0) line.At(126, kSubtotalMask, subtotal);
}

}  // namespace

std::array<char, kItemSelectionFlags> ItemSelectionFlags(const ItemAccumulators& accumulators) {
  // The copy below starts at selection_flags and takes kItemSelectionFlags bytes, whatever the
  // length of that field. The assert pins special_tax_class directly behind the flags, so a change
  // to the record's layout stops the build instead of shifting what is copied.
  static_assert(offsetof(ItemAccumulators, special_tax_class) ==
                offsetof(ItemAccumulators, selection_flags) + kFlaggedSelectionCount);
  std::array<char, kItemSelectionFlags> flags;
  std::memcpy(flags.data(), &accumulators.selection_flags, flags.size());
  return flags;
}

// Returns a column from 1 to 10, not a selection number, or 0 when no flag of the group is '1'.
// The lowest flagged selection wins: with group 2 and flags 13 and 17 set, the loop starts at 11,
// stops at 13 and returns 3. A group other than 2 means selections 1-10.
int FirstSelectionOfGroup(const std::array<char, kItemSelectionFlags>& flags, int group) {
  const int first = group == 2 ? 11 : 1;
  for (int s = first; s < first + kColumns; ++s) {
    if (flags[static_cast<std::size_t>(s - 1)] == '1') return s - first + 1;
  }
  return 0;
}

PurchasesBySelection::PurchasesBySelection(Workstation& ws) : DocumentReportProgram(ws, kSelectionStyle) {}

void PurchasesBySelection::OpenReportFiles() {
  OpenTitleFile19(*this);
  OpenItemFile(*this);
}

// A document listed, with its columns.
struct PurchasesBySelection::Listing : ListedDocument {
  using ListedDocument::ListedDocument;
  // Must start at zero, since PrintReport adds each line's value to what is already there.
  Columns columns{};
};

namespace {

// Calls item(record, line) for each line of the document whose code is an
// item code (so blank lines and concept lines are left out), with the
// record of the item's slot as ReadItemByCode finds it: the flags are those
// of the accumulator record of the same number, whatever the slot holds.
template <class Item>
void ForEachItemLine(const PurchaseDocument& d, const ItemDimensions& dims, Item&& item) {
  for (int i = 1; i <= kDocumentLineCount; ++i) {
    const std::string_view code = d.line_codes[PurchaseDocument::Index(i)].view();
    if (IsValidItemCode(code, dims)) item(ItemFileRecordOf(dims, code), i);
  }
}

}  // namespace

void PurchasesBySelection::ReadFlagsOfItemsOf(const std::vector<Listing>& listed) {
  // Made on the first call and kept in the program object, so later calls load into the same copy.
  if (!flags_) {
    flags_.emplace(channels()[kItemAccumulatorFileChannel], ItemSlotCount(dims),
                   offsetof(ItemAccumulators, selection_flags), kItemSelectionFlags);
  }
  // The blocks the documents' items lie in, found in parts.
  const int parts = line_parts() > 0 ? line_parts() : WorkParts(listed.size(), kListedPerPart);
  std::vector<std::vector<std::uint8_t>> of_part(static_cast<std::size_t>(parts));
  RunInParts(parts, listed.size(), [&](int p, std::uint64_t begin, std::uint64_t end) {
    // Each part marks blocks in a vector of its own, so parts running together need no lock. The
    // marks are joined with OR once they are done.
    std::vector<std::uint8_t>& blocks = of_part[static_cast<std::size_t>(p)];
    blocks.assign(static_cast<std::size_t>(flags_->block_count()), 0);
    for (std::uint64_t k = begin; k < end; ++k) {
      ForEachItemLine(*listed[static_cast<std::size_t>(k)].document, dims, [&](std::uint64_t record, int) {
        // Record numbers outside 1 to last() are passed over, as they have no block to mark.
        if (record >= 1 && record <= flags_->last()) blocks[static_cast<std::size_t>(flags_->BlockOf(record))] = 1;
      });
    }
  });
  std::vector<std::uint8_t> wanted(static_cast<std::size_t>(flags_->block_count()), 0);
  for (const std::vector<std::uint8_t>& blocks : of_part) {
    for (std::size_t b = 0; b < blocks.size(); ++b) wanted[b] |= blocks[b];
  }
  const RecordCopy::Wanted read[] = {{&*flags_, &wanted}};
  RecordCopy::Load(read);
}

void PurchasesBySelection::PrintReport() {
  const ReportSelection& sel = selection();
  const bool printing = !sel.only_file();
  const int group = selection_group();
  // The names are read once and kept for later reports of this object, cut to the nine characters
  // a column holds.
  if (!selection_names_) {
    selection_names_.emplace();
    for (int n = 1; n <= kSelectionCount; ++n) {
      (*selection_names_)[static_cast<std::size_t>(n - 1)] =
          std::string(ReadSelectionName(*this, n).name.view().substr(0, 9));
    }
  }
  std::array<std::string, kColumns> heads;
  for (int c = 1; c <= kColumns; ++c) {
    // Group 2 skips the first ten names, so its column 3 takes index 12, the name of selection 13.
    // An empty or blank name gives way to the column's own number.
    const std::string& name = (*selection_names_)[static_cast<std::size_t>((group == 2 ? 10 : 0) + c - 1)];
    heads[static_cast<std::size_t>(c - 1)] =
        name.find_first_not_of(' ') == std::string::npos ? std::to_string(c) : name;
  }

  const std::string heads_line = ColumnHeads("│ REG│PRV│ FACT │ FECHA│"_cp, heads, 25, 128, "TOTAL   │"_cp);
  PageHeadingForm heading = DocumentHeading(
      sel, {79, 71, kTitle, 12, {45, 82, "Por categoria del: ", false, kPrintModeEmphasized}}, {kTop, heads_line, kBottom});
  ReportPages pages(*this, std::move(heading), printing);

  SpreadsheetExport csv(*this, "CXS");
  WriteDocumentCsvHeading(csv, *this, kTitle, sel, 7);
  CsvRow titles;
  titles.Text("REG").Text("PRV").Text("FACT").Text("FECHA");
  for (const std::string& head : heads) titles.Text(head);
  csv.Write(titles.Text("TOTAL"));

  DocumentScanFilter filter = Filter();
  filter.read_tax = true;
  int count = 0;
  Columns sums{};
  double subtotal_sum = 0;
  std::vector<Listing> listed;
  const DocumentScanResult scan = ListDocuments(*this, filter, listed);
  // Has to come before the figuring below, which takes the flags from this copy and does not read
  // the file itself.
  ReadFlagsOfItemsOf(listed);
  // Each line's value (quantity x unit cost) to the column of its item's
  // first selection of the group, the column at whole cents after each
  // addition.
  FigureInParts(listed, line_parts(), [&](Listing& doc) {
    doc.Figure();
    const PurchaseDocument& d = *doc.document;
    ForEachItemLine(d, dims, [&](std::uint64_t record, int i) {
      std::array<char, kItemSelectionFlags> flags;
      std::memcpy(flags.data(), flags_->RecordIfRead(record).data(), flags.size());
      const int c = FirstSelectionOfGroup(flags, group);
      // An item with no flag in the chosen group adds to no column, so the ten columns can come to
      // less than the document's subtotal.
      if (c == 0) return;
      const double value =
          d.line_quantities[PurchaseDocument::Index(i)].get() * d.line_unit_costs[PurchaseDocument::Index(i)].get();
      double& column = doc.columns[static_cast<std::size_t>(c - 1)];
      // Rounding at each step can differ from rounding once at the end: two lines worth 0.004 each
      // leave 0.00 here, where their sum 0.008 would give 0.01.
      column = RoundedToCents(column + value);
    });
  });
  // Totals are added up after the parts have finished, in list order, so the floating-point sums
  // do not depend on how the work was divided.
  for (const Listing& doc : listed) {
    ++count;
    subtotal_sum += doc.subtotal;
    for (std::size_t c = 0; c < sums.size(); ++c) sums[c] += doc.columns[c];
  }
  SendDocumentLines(pages, &csv, listed.size(), line_parts(), [&](std::size_t j, PrintLine* line, CsvRow& row) {
    const Listing& doc = listed[j];
    const PurchaseDocument& d = *doc.document;
    // The line is null when nothing goes to paper; the spreadsheet row is filled either way.
    if (line != nullptr) {
      line->Mode(kPrintModeCondensed)
          .Text(kNumberMask, doc.number)
          .At(7, kSupplierMask, doc.supplier)
          .At(12, d.invoice_number.view())
          .At(19, d.invoice_date.view());
      PutColumns(*line, doc.columns, doc.subtotal);
    }
    row.Single(doc.number).Single(doc.supplier).Text(d.invoice_number.view()).Text(d.invoice_date.view());
    // Zero amounts are written here, unlike on paper, so that every row keeps the same number of
    // fields.
    for (double v : doc.columns) row.Double(v);
    row.Double(doc.subtotal);
  }, line_batch());
  PrintLine line;
  CsvRow row;

  // The total goes out only when the scan reports passed_dates; the closing call after it runs in
  // both cases.
  if (scan.passed_dates) {
    line.Clear();
    line.Mode(kPrintModeCondensedDoubleStrike).Text(FormatMask("TOTAL: ##### ", count)).Text("Facturas");
    PutColumns(line, sums, subtotal_sum);
    // The mode code at the end of the line switches double strike off again, back to plain
    // condensed.
    pages.Send(line.Mode(kPrintModeCondensed));
    pages.AddLines(1);
    row.Clear();
    // The label, the count, the word and one filler stand in for the four fields REG, PRV, FACT
    // and FECHA, which puts each sum under its own column.
    row.Text("TOTAL:").Single(count).Text("Facturas").Fillers(1);
    for (double v : sums) row.Double(v);
    csv.Write(row.Double(subtotal_sum));
    pages.MarkReported();
  }
  FinishReportPrinting(*this, pages, &csv, DoneMessage::kAlways);
}

}  // namespace compras
