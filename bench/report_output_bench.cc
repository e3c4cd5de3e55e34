// The output of the item reports for a large installation: 20,000 items, each
// printed as one line of the purchases-by-item summary (L23COM) and written
// as one row of its spreadsheet file, as the report does once its walk is
// over (reports/summary_item_lines.h), with the page headings every 51 lines. The sums of the items are made up from a
// seed, with the kinds of values a month of purchases gives (quantities and
// costs in cents, averages and variations with all their digits).
//
//   BM_ItemLinesAndRows  the printout and the spreadsheet file
//   BM_ItemLines         the printout alone
//   BM_ItemRows          the spreadsheet file alone
//   BM_ItemLinesAndRowsInRuns
//                        the printout and the file as the reports make and
//                        send them: in runs the parts take in turn, each
//                        sent as it is made (reports/made_runs.h)
//   BM_MovementRowsInMemory, BM_MovementLinesInMemory
//                        the detail's movement rows and printed lines,
//                        made in memory in one thread
//
// The print job goes to /dev/null; the spreadsheet file to a temporary
// installation.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/masks.h"
#include "common/print_helpers.h"
#include "common/system_program.h"
#include "reports/item_groups.h"
#include "reports/made_runs.h"
#include "reports/page_frame.h"
#include "reports/report_selection.h"
#include "reports/spreadsheet.h"
#include "reports/summary_item_lines.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

constexpr int kItems = 20000;

// A small generator with a fixed seed, so every run formats the same values.
class Random {
 public:
  std::uint64_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }

 private:
  std::uint64_t state_ = 0x9E3779B97F4A7C15ull;
};

std::vector<PendingItem> MakeItems() {
  Random random;
  std::vector<PendingItem> items;
  items.reserve(kItems);
  const char* units[] = {"KG  ", "LT  ", "PZA ", "CAJA"};
  for (int i = 0; i < kItems; ++i) {
    PendingItem item;
    const int group = 10 + i / 250;
    item.code = std::to_string(1000000 + group * 10000 + i % 250 + 1);
    item.name = "INSUMO " + std::to_string(i) + " DE PRUEBA PARA EL REPORTE";
    item.name.resize(45, ' ');
    item.unit = units[random.Below(4)];
    ItemCostSums& s = item.sums;
    const int lines = 1 + random.Below(random.Below(10) == 0 ? 60 : 6);
    for (int n = 0; n < lines; ++n) {
      const double quantity = random.Below(4) == 0 ? (1 + random.Below(20000)) / 100.0 : 1 + random.Below(200);
      const double cost = (50 + random.Below(500000)) / (random.Below(3) == 0 ? 10000.0 : 100.0);
      s.lines += 1;
      s.quantity += quantity;
      s.amount += static_cast<double>(static_cast<std::int64_t>(quantity * cost * 100 + 0.5)) / 100;
      s.last_cost = cost;
      s.lowest_cost = std::min(s.lowest_cost, cost);
      s.highest_cost = std::max(s.highest_cost, cost);
    }
    items.push_back(std::move(item));
  }
  return items;
}

const std::vector<EndedItem>& Items() {
  static const std::vector<EndedItem> items = [] {
    std::vector<EndedItem> ended;
    for (PendingItem& item : MakeItems()) ended.push_back(EndedItem{std::move(item), true});
    return ended;
  }();
  return items;
}

// One run of the report's item output over every item: the lines and rows
// made, then sent in order; or, `in_runs`, made in runs and each sent as it
// is made (the rooms of the runs kept from run to run, as a report keeps them).
void RunItems(SystemProgram& program, bool printing, bool writing, bool in_runs, std::vector<MadeRun>& rooms) {
  ReportSelection sel;
  sel.warehouse = 1;
  sel.warehouse_name = "ALMACEN GENERAL     ";
  sel.date_from_text = "01/Mar/2024";
  sel.date_to_text = "31/Mar/2024";
  PageHeadingForm heading;
  heading.title = "COMPRAS POR INSUMO";
  heading.line6 = [&sel](PrintLine& line) { ModelHeadingLine6(line, sel); };
  heading.box = {"+-------+", "| TITLE |", "+-------+"};
  ReportPages pages(program, std::move(heading), printing);
  SpreadsheetExport csv(program, "CIR");
  const std::vector<EndedItem>& ended = Items();
  if (in_runs) {
    SendRunsInTurn(
        ended.size(), rooms, ItemLineMaking().Options(printing),
        [&](std::size_t k, PrintLine* line, CsvRows& rows) {
          MakeSummaryItem(ended[k].item, FiguresOf(ended[k]), line, rows);
          rows.EndRow();
        },
        [&](const MadeRun& run) { SendLinesByPage(pages, run); },
        [&](std::string_view rows) {
          if (writing) csv.WriteRows(rows);
        });
    pages.EndJob();
    csv.Close();
    return;
  }
  const MadeItemLines made =
      MakeItemLinesInParts(ended.size(), printing, [&](std::size_t k, PrintLine* line, CsvRow& row) {
        MakeSummaryItem(ended[k].item, FiguresOf(ended[k]), line, row);
      });
  for (std::size_t k = 0; k < ended.size(); ++k) {
    if (printing) {
      pages.PageBreak();
      pages.Send(made.Line(k));
    }
    if (writing) csv.Write(made.Row(k));
  }
  pages.EndJob();
  csv.Close();
}

class OutputProgram : public SystemProgram {
 public:
  static inline std::function<void(SystemProgram&)> body;
  using SystemProgram::SystemProgram;
  void Run() override { body(*this); }
};

void RunBenched(benchmark::State& state, bool printing, bool writing, bool in_runs = false) {
  static const ProgramRegistry registry = [] {
    ProgramRegistry r;
    r.Register("BENCH", FactoryOf<OutputProgram>());
    return r;
  }();
  Items();
  testkit::TempInstallation inst;
  Settings settings;
  settings.Set("COMPRAS_FECHA", "240331");
  settings.Set("COMPRAS_IMPRESORA", "/dev/null");
  OutputProgram::body = [&](SystemProgram& p) {
    p.sign_on.company_name = "EMPRESA DE PRUEBA";
    p.sign_on.work_day = "31";
    p.sign_on.work_month = "Mar";
    p.sign_on.work_year = "24";
    p.sign_on.file_names[0] = "F:INSABC.PRU";
    std::vector<MadeRun> rooms;
    for (auto _ : state) RunItems(p, printing, writing, in_runs, rooms);
    state.SetItemsProcessed(state.iterations() * kItems);
  };
  testkit::HeadlessSession session(inst, settings, &registry);
  session.Start("BENCH");
}

// Movements of the purchases-by-item detail's shape (a date, a document, an
// invoice, the type, a supplier and its name, quantity, cost and amount).
struct DetailMovement {
  std::string date, invoice, supplier_name;
  double document, supplier, quantity, cost, amount;
};
constexpr int kDetailMovements = 100000;
const std::vector<DetailMovement>& DetailMovements() {
  static const std::vector<DetailMovement> movements = [] {
    Random random;
    std::vector<DetailMovement> made;
    for (int i = 0; i < kDetailMovements; ++i) {
      DetailMovement m;
      m.date = std::to_string(10 + random.Below(18)) + "-May-24";
      m.invoice = " " + std::to_string(10000 + random.Below(90000));
      m.supplier_name = "DISTRIBUIDORA " + std::to_string(random.Below(3000)) + " DEL NORTE SA";
      m.supplier_name.resize(30, ' ');
      m.document = 1 + random.Below(40000);
      m.supplier = 1 + random.Below(3000);
      m.quantity = random.Below(4) == 0 ? (1 + random.Below(20000)) / 100.0 : 1 + random.Below(200);
      m.cost = (50 + random.Below(500000)) / 100.0;
      m.amount = static_cast<double>(static_cast<std::int64_t>(m.quantity * m.cost * 100 + 0.5)) / 100;
      made.push_back(std::move(m));
    }
    return made;
  }();
  return movements;
}

// Their rows made into one block in memory, in one thread: what each part
// of that report's file costs per row.
void BM_MovementRowsInMemory(benchmark::State& state) {
  const std::vector<DetailMovement>& movements = DetailMovements();
  CsvRows rows;
  for (auto _ : state) {
    rows.Clear();
    for (const DetailMovement& m : movements) {
      rows.Text(m.date)
          .Single(m.document)
          .Text(m.invoice)
          .Text("C")
          .Text("COMPRA ")
          .Single(m.supplier)
          .Text(m.supplier_name)
          .Double(m.quantity)
          .Double(m.cost)
          .Double(m.amount)
          .EndRow();
    }
    benchmark::DoNotOptimize(rows.bytes().data());
  }
  state.SetItemsProcessed(state.iterations() * kDetailMovements);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(rows.bytes().size()));
}

// Their printed lines, as that report lays them out, one after the other
// in one block in memory, in one thread: what a printed line costs.
void BM_MovementLinesInMemory(benchmark::State& state) {
  const std::vector<DetailMovement>& movements = DetailMovements();
  static const Mask kDocument("#####");
  static const Mask kSupplier("####");
  static const Mask kQuantity("#########.##");
  static const Mask kCost("#,###,###,###.##");
  static const Mask kAmount("##,###,###,###.##");
  PrintLine line;
  std::string block;
  for (auto _ : state) {
    block.clear();
    for (const DetailMovement& m : movements) {
      line.Clear();
      PrintLine::Writer(line)
          .Mode(kPrintModeCondensed)
          .At(1, m.date)
          .At(13, kDocument, m.document)
          .At(21, m.invoice)
          .At(29, "C")
          .At(31, "COMPRA ")
          .At(39, kSupplier, m.supplier)
          .At(44, m.supplier_name)
          .At(76, kQuantity, m.quantity)
          .At(89, kCost, m.cost)
          .At(106, kAmount, m.amount);
      block.append(line.bytes()).append(kLineEnd);
    }
    benchmark::DoNotOptimize(block.data());
  }
  state.SetItemsProcessed(state.iterations() * kDetailMovements);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(block.size()));
}

void BM_ItemLinesAndRows(benchmark::State& state) { RunBenched(state, true, true); }
void BM_ItemLines(benchmark::State& state) { RunBenched(state, true, false); }
void BM_ItemRows(benchmark::State& state) { RunBenched(state, false, true); }
void BM_ItemLinesAndRowsInRuns(benchmark::State& state) { RunBenched(state, true, true, true); }

BENCHMARK(BM_ItemLinesAndRows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ItemLines)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ItemRows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ItemLinesAndRowsInRuns)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MovementRowsInMemory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MovementLinesInMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace compras

BENCHMARK_MAIN();
