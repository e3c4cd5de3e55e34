/*
 * Prints purchase documents grouped by supplier and writes the same figures to a spreadsheet file.
 * The selection chain gathers the answers, then RunReport builds a sorted work file with a line
 * for each document, whatever was selected, and DocumentReportRun walks it. Take applies the
 * selection and relies on the documents of a supplier standing together: a change of supplier
 * number closes the group, whose sums go into the report's. The last group and the summary are
 * closed after the walk, since no further document arrives to do it.
 */
#include "queries/documents_by_supplier_report.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "common/colors.h"
#include "common/data_files.h"
#include "common/masks.h"
#include "common/messages.h"
#include "common/print_helpers.h"
#include "common/progress_scan.h"
#include "common/records/purchase_document.h"
#include "common/screen_frame.h"
#include "common/start_up.h"
#include "platform/cp437.h"
#include "platform/program.h"
#include "queries/supplier_purchase_query.h"
#include "reports/page_frame.h"
#include "reports/spreadsheet.h"

namespace compras {

namespace {

constexpr std::string_view kOptionTitle = "Compras x proveedor";

constexpr SelField kTypeField{15, 16, 1, 18, 15};
constexpr SelField kPageBreakField{17, 15, 2, 0, 0};
constexpr SelField kExportField{19, 16, 1, 18, 15};
const PromptForm kTypePrompt{" Tipo de movimiento.  C=compras,  E=entradas,  G=devoluciones,  Enter=C.", kTypeField,
                             kEditKindKeepBlank};
constexpr MovementTypeNames kTypeNames{"Compras     ", "Entradas    ", "Devoluciones", "Compras     "};
const PromptForm kPageBreakPrompt{" Brinco de Hoja por proveedor ?.  Si o NO.  Enter=NO. ", kPageBreakField};
const PromptForm kExportPrompt{" Solo generar archivo de excel: 1=generar  2=imprimir y generar  Enter=2. ",
                               kExportField};
// The notice box names "CXPeee.CSV".
constexpr int kExportNoticeCode = 2;

// Built on the first call and kept: the labels of the shared supplier screen, followed by those of
// the three questions this report adds at rows 15, 17 and 19.
const std::vector<ScreenLabel>& Labels() {
  static const std::vector<ScreenLabel> labels = [] {
    std::vector<ScreenLabel> all(supplier_screen::kLabels.begin(), supplier_screen::kLabels.end());
    all.push_back({15, 2, "Tipo"});
    all.push_back({17, 2, "Brinco"});
    all.push_back({19, 2, "Solo generar"});
    return all;
  }();
  return labels;
}

constexpr std::string_view kBuildNotice = "Creando indice, Favor de esperar...";
constexpr std::string_view kSortNotice = "Ordenando indice  , Favor de esperar...";
const SortMessages kSortMessages{"", kSortErrorTextVerifique, true};
constexpr int kProgressCol = 70;

constexpr int kClassCount = 10;
constexpr int kSubtotalCol = 122;
// Class 1 starts at column 21 and class 10 at 111. Each class has ten columns: the heading uses
// nine for the name and one for the bar, and the ten-character amount mask fills them all.
constexpr int ClassCol(int k) { return k * 10 + 11; }
constexpr std::string_view kReportTitle = "COMPRAS POR PROVEEDOR";

constexpr std::array<std::string_view, 3> kBox = {
    "╒════╤══════╤══════╤═════════╤═════════╤═════════╤═════════╤═════════╤═════════╤═════════╤═════════╤═════════╤═════════╤═══════════╤═══╕"_cp,
    "",  // the column names: made at the run
    "└────┴──────┴──────┴─────────┴─────────┴─────────┴─────────┴─────────┴─────────┴─────────┴─────────┴─────────┴─────────┴───────────┴───┘"_cp,
};

// Row 23 emptied in 16 on 15, then `text` at column 2.
void ShowIndexNotice(Screen& screen, std::string_view text) {
  ShowStatusNotice(screen, 1, "", 80);
  ShowStatusNotice(screen, 2, text, 0);
}

// The sums of a group of documents and of the whole report.
struct DocumentSums {
  std::array<double, kClassCount> columns{};
  double subtotal = 0;
  double count = 0;

  void Add(const std::array<double, kClassCount>& amounts, double s) {
    for (int k = 0; k < kClassCount; ++k) columns[static_cast<std::size_t>(k)] += amounts[static_cast<std::size_t>(k)];
    subtotal += s;
    count += 1;
  }
  void Add(const DocumentSums& group) {
    for (int k = 0; k < kClassCount; ++k) columns[static_cast<std::size_t>(k)] += group.columns[static_cast<std::size_t>(k)];
    subtotal += group.subtotal;
    count += group.count;
  }
};

// One run of the report over the sorted work file.
class DocumentReportRun {
 public:
  // names_line_ has to stay declared before pages_, because Heading() reads it while pages_ is
  // being made. The selection is held by reference and must outlive the run.
  DocumentReportRun(SystemProgram& program, const ReportSelection& sel, bool detail, bool page_break)
      : program_(program),
        sel_(sel),
        detail_(detail),
        page_break_(page_break),
        names_line_(ColumnNamesLine(program)),
        pages_(program, Heading(), !sel.only_file()),
        csv_(program, "CXP") {}

  void Run(const WorkList<DocumentReportLine>& index) {
    Screen& screen = program_.screen();
    const int capacity = ReadCompanyRecord(program_).supplier_capacity.get();
    const int last = LastDocumentNumber(program_);
    WriteTitleRows();
    PreparePrintProgress(screen);
    // A document posted since the build has no record in the sorted file.
    const std::uint64_t readable = std::min<std::uint64_t>(last > 0 ? static_cast<std::uint64_t>(last) : 0,
                                                           index.count());
    ScanWithProgress<DocumentReportLine>(
        program_, kDocumentReportIndex.channel, readable, static_cast<std::uint64_t>(std::max(last, 0)),
        {kPrintProgressRow, kPrintProgressCol, "###.##%", kFace}, [&](std::uint64_t, const DocumentReportLine& line) {
          // Asked before each line is taken. A cancel leaves Run by the throw, so the totals and
          // the closing calls below are not reached; that is why the channels are closed here
          // first.
          if (CheckPrintPause(program_.ws()) == PrintState::kCancel) {
            program_.channels().CloseAll();
            throw ProgramEnd{};
          }
          Take(line, capacity);
          return true;
        });
    // Take closes a group when the next supplier arrives, so the last one is still open here. When
    // no document was taken there is no group, and both total and summary are left out.
    if (passed_) {
      GroupTotal();
      Summary();
      if (pages_.printing()) pages_.FillLastPage();
    }
    program_.channels().Close(kDocumentReportIndex.channel);
    csv_.Close();
    pages_.EndJob();
    ShowDonePrinting(program_.ws());
    ClearPrintProgressBox(screen);
  }

 private:
  // The record's document when the report takes it, in the order of the
  // tests: registered, of the type, a supplier within the capacity and the
  // range that is in use, dated within the period.
  void Take(const DocumentReportLine& line, int capacity) {
    // The status is the one copied at the build; testing it first spares reading the document of a
    // line that is out anyway.
    if (line.status.get() != kInUseMark) return;
    // The work line has neither type nor warehouse, so these come from the document file, while
    // date, supplier and amounts are those copied at the build. The cast to 16 unsigned bits turns
    // a number that reads as negative back into its record number: -25536 gives 40000.
    const PurchaseDocument document =
        program_.channels()[kPurchaseDocumentFileChannel].Get<PurchaseDocument>(
            static_cast<std::uint64_t>(static_cast<std::uint16_t>(line.document_number.get())));
    if (document.document_type.ch() != sel_.movement_type[0]) return;
    const int supplier = line.supplier_number.get();
    // Keeps the number within the company's supplier records before ReadSupplier uses it.
    if (supplier < 1 || supplier > capacity) return;
    if (supplier < sel_.supplier_from || supplier > sel_.supplier_to) return;
    const SupplierRecord record = ReadSupplier(program_, supplier);
    if (!record.InUse()) return;
    const std::string_view date = line.date.view();
    if (date < std::string_view(sel_.date_from)) return;
    if (sel_.date_to != "      " && date > std::string_view(sel_.date_to)) return;

    // Numbers that get this far are at least 1, so the initial current_supplier_ of 0 makes the
    // first document taken a new group.
    const bool new_group = supplier != current_supplier_;
    // For the first document no page has been started and there is no earlier group to total;
    // PageControl then notes its supplier. Later on the total must be sent before group_ is
    // cleared.
    if (new_group && pages_.page_started()) {
      GroupTotal();
      current_supplier_ = supplier;
      group_ = DocumentSums{};
      // Marks the page as full, so that the PageControl call in SupplierBlock begins a new one.
      if (page_break_) pages_.set_line_counter(kBodyLinesPerPage);
    }
    passed_ = true;
    std::array<double, kClassCount> amounts{};
    double s = 0;
    for (int k = 0; k < kClassCount; ++k) {
      amounts[static_cast<std::size_t>(k)] = line.class_amounts[static_cast<std::size_t>(k)].get();
      s += amounts[static_cast<std::size_t>(k)];
    }
    // new_group still holds the answer from before current_supplier_ was changed above; comparing
    // again here would miss the heading of every group after the first.
    if (new_group) SupplierBlock(supplier, record.name.view());
    const char warehouse = document.receiving_warehouse.ch();
    if (detail_) {
      PageControl(supplier);
      PrintLine l;
      l.Mode(kPrintModeCondensed).Text(FormatMask("#####", line.document_number.get()));
      l.At(8, line.invoice_number.view()).At(15, line.date.view());
      AmountColumns(l, amounts);
      // The mask is 13 characters wide with its two closing blanks, so from column 122 it puts the
      // warehouse at 135, under the last letter of ALM. A subtotal of 0 leaves both off the
      // printed line.
      if (s != 0) l.At(kSubtotalCol, FormatMask("########.##  ", s)).Text(std::string(1, warehouse));
      pages_.Send(l.Mode(kPrintModeNormal));
    }
    group_.Add(amounts, s);
    // The spreadsheet gets a row for each document taken, also when detail_ is off and the paper
    // shows just headings and totals.
    CsvRow row;
    row.Single(line.document_number.get()).Text(line.invoice_number.view()).Text(line.date.view());
    for (double a : amounts) row.Double(a);
    csv_.Write(row.Double(s).Text(std::string(1, warehouse)));
  }

  // Before a supplier block, a document line and the summary.
  void PageControl(int supplier) {
    // Before the first page nothing else sets current_supplier_, so this must be tested ahead of
    // the page break. Once a page is started, Take changes it together with the group.
    if (!pages_.page_started()) current_supplier_ = supplier;
    pages_.PageBreak();
  }

  // A block of `lines` lines begins a new page when it does not fit.
  void KeepTogether(int lines) {
    if (pages_.line_counter() + lines > kBodyLinesPerPage) pages_.set_line_counter(kBodyLinesPerPage);
  }

  void SupplierBlock(int supplier, std::string_view name) {
    KeepTogether(3);
    PageControl(supplier);
    pages_.EmptyLine();
    pages_.Send(PrintLine()
                    .Mode(kPrintModeItalicEmphasized)
                    .Text(" EMPRESA: ")
                    .Mode(kPrintModeEmphasized)
                    .Text(FormatMask("###  ", supplier))
                    .Text(name)
                    .Mode(kPrintModeNormal)
                    .Text(" "));
    pages_.AddLines(1);
    // Label, number, name and 12 fillers make 15 fields, as in the heading row: three for the
    // document, ten classes, the total and the warehouse. Other rows are filled up to the same
    // width.
    csv_.Write(CsvRow().Text("EMPRESA:").Single(supplier).Text(name).Fillers(12));
  }

  // The count, the column sums and the subtotal of `sums` as a totals line.
  PrintLine TotalsLine(const DocumentSums& sums) {
    PrintLine l;
    l.Mode(kPrintModeCondensedDoubleStrike).Text(FormatMask("##### Facturas", sums.count));
    AmountColumns(l, sums.columns);
    if (sums.subtotal != 0) l.At(kSubtotalCol, FormatMask("########.##", sums.subtotal));
    // The chain yields a reference to l, so without the move the returned line would be a copy.
    return std::move(l.Mode(kPrintModeCondensed).Text(" "));
  }
  void WriteTotalsRow(const DocumentSums& sums) {
    CsvRow row;
    // The count and the word take the places of number and invoice, and the filler that of the
    // date, so that the sums fall under their classes.
    row.Single(sums.count).Text("Facturas").Fillers(1);
    for (double a : sums.columns) row.Double(a);
    csv_.Write(row.Double(sums.subtotal).Fillers(1));
  }

  // To be called once for each group: it adds group_ to report_ without clearing it, so a second
  // call would count the same documents twice. Take clears the group afterwards.
  void GroupTotal() {
    pages_.Send(TotalsLine(group_));
    report_.Add(group_);
    pages_.AddLines(1);
    WriteTotalsRow(group_);
  }

  // Comes after the last GroupTotal; before it, report_ would lack the final supplier's documents.
  void Summary() {
    KeepTogether(3);
    PageControl(current_supplier_);
    pages_.EmptyLine();
    pages_.Send(PrintLine().Mode(kPrintModeEmphasized).Text(" RESUMEN: ").Mode(kPrintModeNormal).Text(" "));
    pages_.Send(TotalsLine(report_));
    pages_.AddLines(2);
    csv_.Write(CsvRow().Text("RESUMEN:").Fillers(14));
    WriteTotalsRow(report_);
  }

  static void AmountColumns(PrintLine& l, const std::array<double, kClassCount>& amounts) {
    for (int k = 1; k <= kClassCount; ++k) {
      const double a = amounts[static_cast<std::size_t>(k - 1)];
      // An amount of 0 leaves its column blank on paper; the spreadsheet rows carry the 0.
      if (a != 0) l.At(ClassCol(k), FormatMask("#######.##", a));
    }
  }

  // The first 9 characters of the names of classes 1 to 10.
  static std::array<std::string, kClassCount> ColumnNames(SystemProgram& program) {
    std::array<std::string, kClassCount> names;
    for (int k = 1; k <= kClassCount; ++k) {
      names[static_cast<std::size_t>(k - 1)] = std::string(ReadSubcategory(program, k).name.view().substr(0, 9));
    }
    return names;
  }
  static std::string ColumnNamesLine(SystemProgram& program) {
    PrintLine l;
    l.Text("│ REG│ FACT │ FECHA│"_cp);
    const std::array<std::string, kClassCount> names = ColumnNames(program);
    for (int k = 1; k <= kClassCount; ++k) {
      // The bar has a fixed place whatever the length of the name: for class 1 the name starts at
      // 21 and the bar stands at 30.
      l.At(ClassCol(k), names[static_cast<std::size_t>(k - 1)]).At(ClassCol(k) + 9, "│"_cp);
    }
    l.At(124, "TOTAL   │ALM│"_cp);
    return std::string(l.bytes());
  }

  PageHeadingForm Heading() const {
    PageHeadingForm h;
    h.title = kReportTitle;
    h.title_column = 12;
    // The function captures this run and reads the selection when it is called, so the run must
    // stay where it was made for as long as pages_ is in use.
    h.line6 = [this](PrintLine& line) {
      line.Mode(kPrintModeCondensed).At(28, sel_.movement_type_name);
      line.At(82, "Por proveedor del: ").Text(sel_.date_from_text).Text(" al ").Text(sel_.date_to_text);
    };
    h.box = {kBox[0], names_line_, kBox[2]};
    h.rule_ends_in_blank = false;
    h.box_ends_in_normal_mode = true;
    return h;
  }

  // Written before the walk, so a run that takes no document still has its titles and column names
  // in the spreadsheet.
  void WriteTitleRows() {
    csv_.Write(CsvRow().Text(kReportTitle).Fillers(14));
    csv_.Write(CsvRow().Text(program_.sign_on.company_name).Fillers(14));
    csv_.Write(CsvRow().Text("Del " + sel_.date_from_text + " al " + sel_.date_to_text).Fillers(14));
    CsvRow heads;
    heads.Text("REG").Text("FACT").Text("FECHA");
    for (const std::string& name : ColumnNames(program_)) heads.Text(name);
    csv_.Write(heads.Text("TOTAL").Text("ALM"));
  }

  SystemProgram& program_;
  const ReportSelection& sel_;
  bool detail_;
  bool page_break_;
  std::string names_line_;
  ReportPages pages_;
  SpreadsheetExport csv_;
  int current_supplier_ = 0;
  bool passed_ = false;
  DocumentSums group_;
  DocumentSums report_;
};

}  // namespace

WorkList<DocumentReportLine> BuildDocumentReportIndex(SystemProgram& program) {
  Screen& screen = program.screen();
  const int last = LastDocumentNumber(program);
  WorkFileBuilder<DocumentReportLine> build(program, kDocumentReportIndex);
  ShowIndexNotice(screen, kBuildNotice);
  // A negative last number becomes 0 here; cast directly it would be a huge count.
  const auto count = static_cast<std::uint64_t>(std::max(last, 0));
  ScanWithProgress<PurchaseDocument>(program, kPurchaseDocumentFileChannel, count, count,
                                     {kStatusRow, kProgressCol, "###.##%", kMessage},
                                     [&](std::uint64_t n, const PurchaseDocument& d) {
                                       DocumentReportLine line;
                                       line.status = d.status;
                                       line.invoice_number = d.invoice_number;
                                       line.date = d.invoice_date;
                                       line.supplier_number = d.supplier_number;
                                       line.class_amounts = d.class_amounts;
                                       // The way back from the sorted line to its document: Take
                                       // reads the record by this number.
                                       line.document_number.set(static_cast<int>(n));
                                       line.unused_98.Blank();
                                       line.blanks.Blank();
                                       line.marker.set(0);
                                       build.Add(line);
                                       return true;
                                     });
  screen.SetAttr(kNormal);
  ShowIndexNotice(screen, kSortNotice);
  // Sort consumes the builder, which must not be used after this.
  return std::move(build).Sort(kSortMessages);
}

void PrintDocumentsBySupplier(SystemProgram& program, const ReportSelection& selection, bool detail,
                              bool page_break, const WorkList<DocumentReportLine>& index) {
  DocumentReportRun run(program, selection, detail, page_break);
  run.Run(index);
}

DocumentsBySupplierReport::DocumentsBySupplierReport(Workstation& ws) : SystemProgram(ws), screen_(*this) {}

void DocumentsBySupplierReport::Run() {
  StartUp(*this, StartUpOptions::Ordinary(kDocumentsBySupplierReportNumber));
  DrawSelectionScreen(*this, kOptionTitle, Labels());
  // The supplier questions come first and the confirmation last, so RunReport starts with the
  // answers of all the steps before it.
  std::vector<ChainStep> chain = supplier_screen::Steps(screen_, detail_);
  chain.push_back({[&] { return AskMovementType(screen_, kTypePrompt, kTypeNames); }});
  chain.push_back({[&] { return AskYesNo(screen_, kPageBreakPrompt, page_break_, "NO"); }});
  chain.push_back({[&] { return AskSpreadsheetOnly(screen_, kExportPrompt, kExportNoticeCode); }});
  chain.push_back({[&] { return ConfirmAndRunReport(screen_, [&] { RunReport(); }); }});
  RunSelectionChain(chain, [&] { Restart(); });
  channels().CloseAll();
}

void DocumentsBySupplierReport::Restart() {
  Screen& s = screen();
  supplier_screen::ClearFields(s);
  ClearSelField(s, kTypeField);
  ClearSelField(s, kPageBreakField);
  ClearSelField(s, kExportField);
  ReportSetup(screen_, false);
  // The answers are blanked along with the fields on the screen, so that none from the abandoned
  // round is carried into the next.
  detail_ = page_break_ = "  ";
}

void DocumentsBySupplierReport::RunReport() {
  const WorkList<DocumentReportLine> index = BuildDocumentReportIndex(*this);
  ShowReportRunStarted(*this);
  // Anything but exactly "NO" counts as yes, also the two blanks that Restart leaves, so both
  // questions have to be answered before this point.
  PrintDocumentsBySupplier(*this, screen_.selection, detail_ != "NO", page_break_ != "NO", index);
}

}  // namespace compras
