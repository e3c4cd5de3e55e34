// The printed purchase document: 66 lines on the line printer, laid out by
// print positions (common/print_helpers.h), with the amount in words from
// the build's words program.
#include <string>
#include <string_view>

#include "capture/posting.h"
#include "capture/words_lines.h"
#include "common/data_files.h"
#include "common/date_text.h"
#include "common/masks.h"
#include "common/print_helpers.h"
#include "common/records/company_record.h"
#include "platform/cp437.h"
#include "platform/workstation.h"

namespace compras {
namespace {

constexpr int kPageWidth = 79;
constexpr int kPageLines = 66;

constexpr std::string_view kTableTop =
    "╒═══════╤══════════════════════════════╤════╤═════════╤══════════╤════════════╕"_cp;
constexpr std::string_view kTableHeading =
    "│INSUMO │    D E S C R I P C I O N     │UNID│ CANTIDAD│ UNITARIO │  EXTENSION │"_cp;
constexpr std::string_view kTableBottom =
    "└───────┴──────────────────────────────┴────┴─────────┴──────────┴────────────┘"_cp;
constexpr char kDoubleRule = '\xCD';  // ═
constexpr char kSingleRule = '\xC4';  // ─

constexpr std::string_view kAmountMask = "###,###,###.##";

std::string Rule(char ch, int count) { return std::string(static_cast<std::size_t>(count), ch); }

// A slot of the line table: nothing for an empty slot; the code of an item
// line (a concept line prints none), the description, the unit, and the
// amounts that are not 0.
PrintLine SlotLine(const CaptureLine& line) {
  PrintLine out;
  if (line.IsEmpty()) return out;
  if (line.IsItem()) out.At(2, line.code);
  out.At(10, std::string_view(line.description).substr(0, 30));
  out.At(41, line.unit);
  if (line.quantity != 0) out.At(46, FormatMask("#####.##", line.quantity));
  if (line.unit_cost != 0) out.At(55, FormatMask("##,###.####", line.unit_cost));
  if (line.extension != 0) out.At(67, FormatMask("#,###,###.##", line.extension));
  out.At(79, " ");
  return out;
}

class DocumentPrinter {
 public:
  explicit DocumentPrinter(Printer& printer) : printer_(printer) {}
  void Send(const PrintLine& line) {
    SendLine(printer_, line);
    ++lines_;
  }
  void Empty(int count = 1) {
    for (int i = 0; i < count; ++i) Send(PrintLine());
  }
  int lines() const { return lines_; }

 private:
  Printer& printer_;
  int lines_ = 0;
};

}  // namespace

void PrintPurchaseDocument(SystemProgram& program, const CaptureBuild& build, CaptureDocument& document,
                           CaptureMode mode) {
  PackDocumentLines(document);
  const CaptureHeader& h = document.header;
  const CaptureTotals& totals = document.totals;
  const double rate = document.RateUsed();
  // Before registering the number is the one the capture expects; the reprint
  // shows the number the document was registered under.
  const int number = mode == CaptureMode::kReprint && document.registered_number != 0
                         ? document.registered_number
                         : document.last_document_number + 1;
  const WordsLines words = AmountInWordsLines(program, build.words_program, totals.total);
  const CompanyRecord company = ReadCompanyRecord(program);

  // A document without customs data prints blanks after the labels.
  std::string customs_document = document.import.customs_document;
  std::string import_date = document.import.import_date;
  std::string customs_office = document.import.customs_office;
  if (customs_document.empty() || customs_document[0] == ' ') {
    import_date = std::string(6, ' ');
    customs_office = std::string(15, ' ');
  }

  const std::string& company_name = program.sign_on.company_name;
  const int name_column = (kPageWidth - static_cast<int>(company_name.size())) / 2 + 1;
  const std::string vat_label = build.vat_label.find('#') != std::string_view::npos
                                    ? FormatMask(build.vat_label, h.vat_table_rate)
                                    : std::string(build.vat_label);

  DocumentPrinter out(program.ws().printer());
  out.Send(PrintLine().Mode(kPrintModeNormal).Text(" "));
  out.Empty();
  out.Send(PrintLine(Rule(kDoubleRule, kPageWidth)));
  out.Send(PrintLine().Mode(kPrintModeNormal).Text(" "));
  out.Empty();
  out.Send(PrintLine().Column(30).Mode(kPrintModeDoubleWidthEmphasized).Text(" COMPRAS  "));
  out.Send(PrintLine().Mode(kPrintModeNormal).At(name_column, company_name));
  out.Empty();
  out.Send(PrintLine()
               .Column(3).Mode(kPrintModeItalicEmphasized).Text("PROVEEDOR:")
               .Column(15).Mode(kPrintModeNormal).Text(FormatMask("####", h.supplier_number))
               .At(21, h.supplier_name)
               .Column(55).Mode(kPrintModeItalicEmphasized).Text("FACTURA:")
               .Column(66).Mode(kPrintModeDoubleWidthEmphasized).Text(h.invoice_number));
  out.Send(PrintLine().Mode(kPrintModeNormal).Text(" "));
  out.Send(PrintLine()
               .Column(3).Mode(kPrintModeItalicEmphasized).Text("FECHA    :")
               .Column(16).Mode(kPrintModeNormal).Text(DayMonthYearText(h.invoice_date))
               .Column(55).Mode(kPrintModeItalicEmphasized).Text("ALMACEN:")
               .Column(66).Mode(kPrintModeDoubleWidthEmphasized).Text(FormatMask("   #", h.warehouse)));
  out.Send(PrintLine().Mode(kPrintModeNormal).Text(" "));
  out.Send(PrintLine(kTableTop));
  out.Send(PrintLine(kTableHeading));
  out.Send(PrintLine(kTableBottom));
  out.Empty();
  for (const CaptureLine& line : document.lines) out.Send(SlotLine(line));
  out.Empty(2);
  out.Send(PrintLine().At(3, words.first));
  out.Send(PrintLine().At(5, words.second));
  out.Empty();
  out.Send(PrintLine(Rule(kSingleRule, kPageWidth)));
  out.Send(PrintLine()
               .At(2, "PEDIMENTO: " + customs_document)
               .Mode(kPrintModeEmphasized)
               .At(47, build.subtotal_label)
               .At(65, FormatMask(kAmountMask, totals.subtotal)));
  out.Send(PrintLine()
               .Mode(kPrintModeNormal)
               .At(3, "FECHA    : " + import_date)
               .Mode(kPrintModeEmphasized)
               .At(48, vat_label)
               .At(66, FormatMask(kAmountMask, totals.vat)));
  out.Send(PrintLine()
               .Mode(kPrintModeNormal)
               .At(3, "ADUANA DE: " + customs_office)
               .Mode(kPrintModeEmphasized)
               .At(48, build.total_label)
               .At(66, FormatMask(kAmountMask, totals.total)));
  out.Send(PrintLine().Mode(kPrintModeNormal).At(60, Rule(kSingleRule, 20)));
  PrintLine currency;
  if (build.prints_currency_line) {
    if (h.currency == 'P') {
      currency.At(47, "Compra en pesos").At(65, FormatMask(kAmountMask, totals.total * rate));
    } else if (h.currency == 'D') {
      currency.At(47, "Compra en dolares");
    }
  }
  out.Send(currency);
  out.Empty(2);
  out.Send(PrintLine().At(2, Rule(kSingleRule, 24)));
  out.Send(PrintLine().At(2, company.foot_text.view()));
  out.Empty();
  out.Send(PrintLine()
               .At(2, FormatMask("######  ####.####", number, rate))
               .At(40, FormatMask("ALMACEN: # ", h.warehouse) + h.warehouse_name));
  out.Empty();
  out.Send(PrintLine(Rule(kDoubleRule, kPageWidth)));
  out.Empty(kPageLines - out.lines());
}

}  // namespace compras
