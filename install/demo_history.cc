#include "install/demo_history.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "capture/capture_document.h"
#include "capture/posting.h"
#include "common/data_files.h"
#include "common/digit_pairs.h"
#include "common/flags.h"
#include "common/item_code.h"
#include "common/money.h"
#include "common/records/company_record.h"
#include "common/start_up.h"
#include "platform/headless_console.h"
#include "platform/workstation.h"

namespace compras {
namespace {

// A fixed sequence of made-up choices (a linear congruential generator), so
// every demo holds the same history.
class Choices {
 public:
  // 0 to n - 1.
  int Below(int n) {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int>((state_ >> 33) % static_cast<std::uint64_t>(n));
  }
  bool OneIn(int n) { return Below(n) == 0; }

 private:
  std::uint64_t state_ = 20240315;
};

// Month `index` of the history: 0 is kDemoHistoryMonths months before the
// working period ("aamm"), kDemoHistoryMonths the period itself.
std::string MonthOfHistory(const std::string& period, int index) {
  const int year = (period[0] - '0') * 10 + (period[1] - '0');
  const int month = (period[2] - '0') * 10 + (period[3] - '0');
  // Months counted from January of year 0 of the century, a century later
  // so the count stays positive.
  const int count = (year + 100) * 12 + (month - 1) - (kDemoHistoryMonths - index);
  char text[8];
  std::snprintf(text, sizeof text, "%02d%02d", (count / 12) % 100, count % 12 + 1);
  return text;
}

std::string RightAligned(const std::string& text, std::size_t width) {
  return text.size() >= width ? text.substr(text.size() - width) : std::string(width - text.size(), ' ') + text;
}

// The VAT of an item line as the capture computes it: class "1" (or any
// character but "2" and "3") at rate 1, "2" at rate 2, "3" at none.
double LineVat(const CompanyRecord& company, char vat_class, double extension) {
  double rate = company.vat_rates[0].get();
  if (vat_class == '2') rate = company.vat_rates[1].get();
  if (vat_class == '3') rate = 0;
  return RoundedToCents(extension * rate / 100);
}

// The amount class of an item line: its group when 1 to 9, else 10.
int ClassOfItem(const std::string& code) {
  const int group = (code[1] - '0') * 10 + (code[2] - '0');
  return group >= 1 && group <= 9 ? group : kSubcategoryCount;
}

// One made-up purchase of `supplier` on `date`, in pesos, as the capture
// leaves it at the final choice.
CaptureDocument MakePurchase(Choices& choose, const DemoContents& contents, const CompanyRecord& company,
                             std::size_t supplier, const std::string& date, int invoice) {
  CaptureDocument d;
  CaptureHeader& h = d.header;
  h.warehouse = choose.OneIn(3) ? 2 + choose.Below(2) : 1;
  h.invoice_number = RightAligned(std::to_string(invoice), 6);
  h.invoice_date = date;
  h.supplier_number = contents.supplier_numbers[supplier];
  h.supplier_name = contents.supplier_names[supplier];
  h.supplier_name.resize(30, ' ');
  h.special_tax_included = "SI";
  h.exchange_rate = 1;
  d.import = {std::string(13, ' '), date, std::string(13, ' ')};

  const int lines = 1 + choose.Below(choose.OneIn(4) ? 12 : 6);
  // Each supplier sells from a stretch of the catalogue of its own.
  const std::size_t first_item = (supplier * 7) % contents.items.size();
  for (int i = 0; i < lines; ++i) {
    const ItemFields& item = contents.items[(first_item + static_cast<std::size_t>(choose.Below(25))) %
                                          contents.items.size()];
    CaptureLine& line = d.lines[static_cast<std::size_t>(i)];
    line.code = item.code;
    line.description = item.name.substr(0, 32);
    line.description.resize(kLineDescriptionWidth, ' ');
    line.unit = item.purchase_unit;
    line.unit.resize(kLineUnitWidth, ' ');
    line.quantity = item.purchase_unit == "SERV" || item.purchase_unit == "DIA" ? 1 : 1 + choose.Below(48);
    // The price of the list, now and then a little up or down.
    line.unit_cost = RoundedToCents(item.price * (1 + 0.01 * (choose.Below(7) - 3)));
    line.extension = RoundedToCents(line.quantity * line.unit_cost);
    line.line_amount = line.quantity * line.unit_cost;  // at a rate of 1
    d.totals.subtotal += line.extension;
    d.totals.vat += LineVat(company, item.vat_class, line.extension);
    d.totals.class_amounts[static_cast<std::size_t>(ClassOfItem(item.code) - 1)] += line.extension;
  }
  if (choose.OneIn(6) && lines < kLineSlotCount) {
    // Freight: a line without an item, its amount left to the last class.
    CaptureLine& freight = d.lines[static_cast<std::size_t>(lines)];
    freight.code = "C      ";
    freight.description = "FLETE";
    freight.description.resize(kLineDescriptionWidth, ' ');
    freight.extension = 150 + 50 * choose.Below(8);
    d.totals.subtotal += freight.extension;
    d.totals.vat += RoundedToCents(freight.extension * company.vat_rates[0].get() / 100);
    d.totals.class_amounts[kSubcategoryCount - 1] += freight.extension;
  }
  d.totals.subtotal = RoundedToCents(d.totals.subtotal);
  d.totals.vat = RoundedToCents(d.totals.vat);
  d.totals.total = d.totals.subtotal + d.totals.vat;
  for (std::size_t k = 0; k < d.totals.class_amounts.size(); ++k) {
    d.totals.class_amounts[k] = RoundedToCents(d.totals.class_amounts[k]);
    d.totals.stored_class_amounts[k] = d.totals.class_amounts[k];
  }
  return d;
}

// The program that registers the history on the installer's workstation: it
// opens what the capture has open, registers each purchase as "R" does and
// lowers the suite flags at the end, as the capture does after registering.
class HistoryWriter : public SystemProgram {
 public:
  HistoryWriter(Workstation& ws, const DemoContents& contents) : SystemProgram(ws), contents_(contents) {}

  void Run() override {
    StartUp(*this, StartUpOptions::SystemFilesOnly());
    OpenItemFile(*this);
    OpenKardexFile(*this);
    OpenTitleFile19(*this);
    const CompanyRecord company = ReadCompanyRecord(*this);
    const std::string period = company.working_period.str();
    const std::uint64_t movements_before = company.LastMovementNumber();
    Choices choose;
    std::vector<int> invoices(contents_.supplier_numbers.size());
    for (std::size_t s = 0; s < invoices.size(); ++s) invoices[s] = 1000 + static_cast<int>(s) * 137;
    bool posted = false;
    for (int month = 0; month <= kDemoHistoryMonths; ++month) {
      const std::string aamm = MonthOfHistory(period, month);
      // The working period holds the purchases of its first two weeks.
      const int last_day = month == kDemoHistoryMonths ? 14 : 28;
      for (int day = 1; day <= last_day; ++day) {
        if (choose.OneIn(3)) continue;  // a day without purchases
        const int purchases = 1 + choose.Below(2);
        for (int p = 0; p < purchases; ++p) {
          const std::size_t supplier = static_cast<std::size_t>(choose.Below(static_cast<int>(invoices.size())));
          const std::string date = aamm + std::string(&kDigitPairs[static_cast<std::size_t>(2 * day)], 2);
          if (LastDocumentNumber(*this) >= DocumentCapacity(*this)) break;
          CaptureDocument d = MakePurchase(choose, contents_, company, supplier, date, ++invoices[supplier]);
          d.document_capacity = DocumentCapacity(*this);
          d.last_document_number = LastDocumentNumber(*this);
          PackDocumentLines(d);
          PostPurchase(*this, kCaptureK00, d, CaptureMode::kRegisterOnly, posted);
          ++history_.documents;
        }
      }
      ++history_.months;
    }
    if (posted) ClearPurchasesChangedFlags(*this);
    history_.movements = static_cast<int>(ReadCompanyRecord(*this).LastMovementNumber() - movements_before);
    channels().CloseAll();
  }

  const DemoHistory& history() const { return history_; }

 private:
  const DemoContents& contents_;
  DemoHistory history_;
};

}  // namespace

DemoHistory AddDemoHistory(const std::filesystem::path& dir, const DemoContents& contents,
                           const Settings& settings) {
  const ProgramRegistry no_programs;
  Workstation ws(dir, settings, std::make_unique<HeadlessConsole>(), no_programs);
  HistoryWriter writer(ws, contents);
  writer.Run();
  return writer.history();
}

}  // namespace compras
