// The item movement index and its walk on the small company: what the build
// keeps and in what order, what the walk leaves out and what it hands on,
// the index of the first report reused by the later ones of the same run.
#include "reports/movement_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>
#include <functional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "common/data_files.h"
#include "common/error_handler.h"
#include "common/item_code.h"
#include "common/masks.h"
#include "common/print_lines.h"
#include "common/records/purchase_document.h"
#include "common/work_file.h"
#include "common/start_up.h"
#include "platform/headless_console.h"
#include "platform/program.h"
#include "reports/item_groups.h"
#include "reports/purchases_by_item_summary.h"
#include "reports/report_fixture_test.h"

namespace compras {
namespace {

using testkit::HeadlessSession;

using test::AllOfWarehouse;

// Everything a walk hands on of a movement, as one line.
std::string PassedText(const PassingMovement& m) {
  std::ostringstream out;
  out << m.index_record << ' ' << m.kardex_record << ' ' << m.item_code << ' ' << m.item_record << ' '
      << m.item_name << ' ' << m.purchase_unit << ' ' << m.date << ' ' << m.quantity << ' ' << m.unit_cost << ' '
      << m.amount << ' ' << m.amount_in_pesos << ' ' << m.exchange_rate << ' ' << m.document_number << ' '
      << m.invoice_number << ' ' << m.supplier_number << ' ' << m.supplier_name << ' ' << m.movement_type << ' '
      << m.transfer << ' ' << m.selection_flags();
  return out.str();
}

// The numbers of parts the tests cut the run's passes into: one, and
// several that split the items of the fixture between parts.
constexpr int kPartCounts[] = {1, 3, 7};

class MovementIndexTest : public ::testing::Test {
 protected:
  MovementIndexTest() { f_.AddModelPurchases(); }

  // Runs `body` in a program with the files of the item reports open.
  void Run(const std::function<void(SystemProgram&, ItemMovementIndex&)>& body) {
    const std::optional<int> beeps = test::RunWithItemReportFiles(f_.inst, test::TodaySettings(), body);
    ASSERT_TRUE(beeps.has_value());
    beeps_ = *beeps;
  }

  test::ReportFixture f_;
  int beeps_ = 0;
};

TEST_F(MovementIndexTest, TheBuildKeepsUsableMovementsInTheOrderOfTheSort) {
  f_.Add({.code = "4010002", .date = "240105", .document = 1, .quantity = 1, .unit_cost = 1});  // no item type 4
  f_.Add({.code = "1010009", .date = "240104", .document = 1, .quantity = 1, .unit_cost = 1});  // no item there
  std::vector<ItemMovementIndexRecord> records;
  std::uint64_t count = 0;
  Run([&](SystemProgram& p, ItemMovementIndex& index) {
    // What an earlier build left, longer than this one: nothing of it stays.
    const std::vector<std::uint8_t> left(500 * sizeof(ItemMovementIndexRecord), 'x');
    p.channels()[kItemMovementIndexFile.channel].WriteRecords(1, left);
    MovementRunFiles files(p);
    index.BuildOnce(p, files);
    count = index.count();
    RecordFile& file = p.channels()[kItemMovementIndexFile.channel];
    EXPECT_EQ(file.RecordCount(), count);
    for (std::uint64_t i = 1; i <= count; ++i) records.push_back(file.Get<ItemMovementIndexRecord>(i));
  });
  // What the sort kit makes of the build: every movement not freed, with a
  // valid code and a registered line, by code and date, in kardex order.
  struct Expected {
    std::string code, date;
    std::uint64_t r;
  };
  std::vector<Expected> expected;
  for (std::size_t i = 0; i < f_.movements.size(); ++i) {
    const testkit::MovementFields& m = f_.movements[i];
    if (m.status == 255 || m.line_status != 'C' || m.code[0] == '4') continue;
    expected.push_back({m.code, m.date, i + 1});
  }
  std::stable_sort(expected.begin(), expected.end(), [](const Expected& a, const Expected& b) {
    return std::make_pair(a.code, a.date) < std::make_pair(b.code, b.date);
  });
  ASSERT_EQ(count, expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(records[i].item_code.str(), expected[i].code) << i;
    EXPECT_EQ(records[i].date.str(), expected[i].date) << i;
    EXPECT_EQ(records[i].kardex_record.get(), static_cast<double>(expected[i].r)) << i;
    EXPECT_EQ(records[i].marker.get(), 1) << i;
  }
  EXPECT_EQ(beeps_, 1);  // the check of the code of no item type beeps
}

TEST_F(MovementIndexTest, TheWalkHandsOnWhatThePurchaseSays) {
  // A supplier out of range, a freed supplier, a dollar purchase, a transfer.
  f_.company.UpdateSupplier(f_.supplier_b, [](SupplierRecord& r) { r.status.set(kFreeSlotMark); });
  const int dollars = f_.AddPurchase({.invoice_number = "D-5", .date = "240214", .supplier = f_.supplier_a,
                                      .lines = {{"1030002", 2.005, 10.125}}, .exchange_rate = 17.456});
  const int stray = f_.AddPurchase({.invoice_number = "S-1", .date = "240215", .supplier = 99,
                                    .lines = {{"1030002", 1, 2}}});
  f_.Add({.code = "1030002", .date = "240216", .document = stray, .quantity = 3, .unit_cost = 1,
          .other_warehouse = '2'});
  // What the walk handed on, copied while the run's copies hold.
  struct Seen {
    std::string item, supplier, invoice, date, code;
    int supplier_number = 0, document = 0;
    double quantity = 0, unit_cost = 0, amount = 0, rate = 0, pesos = 0;
    bool transfer = false;
  };
  std::vector<Seen> passed;
  Run([&](SystemProgram& p, ItemMovementIndex& index) {
    MovementRunFiles files(p);
    index.BuildOnce(p, files);
    MovementFilter filter = AllOfWarehouse(p, 1);
    filter.item_from_record = filter.item_to_record = ReadItemByCode(p, "1030002").record_number;
    EXPECT_EQ(WalkItemMovementIndex(p, index, files, filter,
                                    [&](const PassingMovement& m) {
                                      passed.push_back({std::string(m.item_name.substr(0, 19)),
                                                        std::string(m.supplier_name), std::string(m.invoice_number),
                                                        std::string(m.date), std::string(m.item_code),
                                                        m.supplier_number, m.document_number, m.quantity,
                                                        m.unit_cost, m.amount, m.exchange_rate, m.amount_in_pesos,
                                                        m.transfer});
                                    }),
              WalkEnd::kCompleted);
  });
  ASSERT_EQ(passed.size(), 4u);  // the withdrawn document's movement left out
  EXPECT_EQ(passed[0].item, "SERVILLETA DE PAPEL");
  EXPECT_EQ(passed[0].supplier, "El proveedor no existe");
  EXPECT_EQ(passed[0].supplier_number, f_.supplier_b);
  EXPECT_EQ(passed[0].invoice, "   B-7");
  EXPECT_EQ(passed[1].document, dollars);
  EXPECT_EQ(passed[1].quantity, 2.0);  // 2.005 to cents: an exact half goes toward zero
  EXPECT_EQ(passed[1].unit_cost, 10.12);
  EXPECT_EQ(passed[1].amount, 20.24);
  EXPECT_EQ(passed[1].rate, 17.46);
  EXPECT_EQ(passed[1].pesos, 353.39);
  EXPECT_EQ(passed[1].supplier, "ABARROTES DEL CENTRO SA       ");
  EXPECT_EQ(passed[2].supplier_number, 0);
  EXPECT_EQ(passed[2].supplier, "Número de proveedor invalido"_cp);
  EXPECT_FALSE(passed[2].transfer);
  EXPECT_TRUE(passed[3].transfer);
  EXPECT_EQ(passed[3].date, "240216");
  EXPECT_EQ(passed[3].code, "1030002");
}

TEST_F(MovementIndexTest, TheWalkLeavesOutWhatTheFiltersRefuse) {
  f_.company.UpdateAccumulators("1020002", [](ItemAccumulators& a) { a.selection_flags[2].set('1'); });
  struct Case {
    std::string what;
    std::function<void(MovementFilter&, SystemProgram&)> change;
    std::vector<std::string> codes;  // of the passing movements, in order
  };
  const std::vector<Case> cases = {
      {"all of warehouse 1", [](MovementFilter&, SystemProgram&) {},
       {"1010002", "1010002", "1010002", "1010002", "1010002", "1010003", "1010003", "1010004", "1020002",
        "1030002", "2010002"}},
      {"warehouse 2", [](MovementFilter& f, SystemProgram&) { f.warehouse = 2; }, {"1010002"}},
      {"entries", [](MovementFilter& f, SystemProgram&) { f.movement_type = 'E'; }, {"1010002"}},
      {"February", [](MovementFilter& f, SystemProgram&) { f.date_from = "240201", f.date_to = "240229"; },
       {"1010002", "1010004", "1030002"}},
      {"from March on", [](MovementFilter& f, SystemProgram&) { f.date_from = "240301"; },
       {"1010002", "1010002", "1010003", "2010002"}},
      {"selection 3", [](MovementFilter& f, SystemProgram&) { f.selection = 3; },
       {"1010002", "1010002", "1010002", "1010002", "1010002", "1020002"}},
      {"items 1010003 to 1020002",
       [](MovementFilter& f, SystemProgram& p) {
         f.item_from_record = ReadItemByCode(p, "1010003").record_number;
         f.item_to_record = ReadItemByCode(p, "1020002").record_number;
       },
       {"1010003", "1010003", "1010004", "1020002"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> codes;
    Run([&](SystemProgram& p, ItemMovementIndex& index) {
      MovementRunFiles files(p);
      index.BuildOnce(p, files);
      MovementFilter filter = AllOfWarehouse(p, 1);
      c.change(filter, p);
      WalkItemMovementIndex(p, index, files, filter,
                            [&](const PassingMovement& m) { codes.push_back(std::string(m.item_code)); });
    });
    EXPECT_EQ(codes, c.codes) << c.what;
  }
  // The run's passes cut into one part and into several, in the walk of
  // the run that built the index and in a later one: the same movements
  // with the same figures.
  for (const Case& c : cases) {
    std::vector<std::string> of_one_part;
    for (int parts : kPartCounts) {
      Run([&](SystemProgram& p, ItemMovementIndex& index) {
        MovementRunFiles first(p);
        first.set_parts(parts);
        index.BuildOnce(p, first);
        MovementFilter filter = AllOfWarehouse(p, 1);
        c.change(filter, p);
        MovementRunFiles later(p);
        later.set_parts(parts);
        for (MovementRunFiles* files : {&first, &later}) {
          std::vector<std::string> passed;
          std::vector<std::string> codes;
          WalkItemMovementIndex(p, index, *files, filter, [&](const PassingMovement& m) {
            passed.push_back(PassedText(m));
            codes.push_back(std::string(m.item_code));
          });
          EXPECT_EQ(codes, c.codes) << c.what << ", " << parts << " parts";
          if (of_one_part.empty()) of_one_part = passed;
          EXPECT_EQ(passed, of_one_part) << c.what << ", " << parts << " parts";
        }
      });
    }
  }
}

// The index build at one part and at several, laying the movements out by
// item or by sorting them: the same records in the same order, and the
// same movements kept for the walk.
TEST_F(MovementIndexTest, TheBuildIsTheSameAtAnyNumberOfPartsAndEitherLayout) {
  // Movements of one item and date out of kardex order, and codes that are
  // not of an item.
  // The two of item 1010003 on 240102 lie far apart, in different parts.
  f_.Add({.code = "1010003", .date = "240102", .document = 1, .quantity = 1, .unit_cost = 1});
  for (int k = 0; k < 12; ++k) {
    f_.Add({.code = k % 2 == 0 ? "1010004" : "1020002", .date = "240103", .document = 1, .quantity = 1,
            .unit_cost = 1});
  }
  f_.Add({.code = "1010003", .date = "240102", .document = 2, .quantity = 2, .unit_cost = 1});
  f_.Add({.code = "1010002", .date = "240101", .document = 1, .quantity = 3, .unit_cost = 1});
  f_.Add({.code = "4010002", .date = "240105", .document = 1, .quantity = 1, .unit_cost = 1});
  struct Built {
    std::string index;            // the bytes of the index file
    std::string movements;        // the movements kept in the index's order
    std::vector<std::uint32_t> records;
    bool operator==(const Built&) const = default;
  };
  std::optional<Built> of_one_part;
  using Layout = MovementRunFiles::BuildLayout;
  // The build counts the kardex as it reads it, or, where the copy had
  // read it before, after.
  for (Layout layout : {Layout::kByItem, Layout::kBySorting}) {
    for (int parts : kPartCounts) {
      for (bool read_before : {false, true}) {
        Built built;
        Run([&](SystemProgram& p, ItemMovementIndex& index) {
          MovementRunFiles files(p);
          files.set_parts(parts);
          files.set_build_layout(layout);
          if (read_before) files.kardex().Record(1);
          index.BuildOnce(p, files);
          RecordFile& file = p.channels()[kItemMovementIndexFile.channel];
          for (std::uint64_t i = 1; i <= index.count(); ++i) {
            const ItemMovementIndexRecord r = file.Get<ItemMovementIndexRecord>(i);
            built.index.append(reinterpret_cast<const char*>(&r), sizeof(r));
          }
          const MovementRunFiles::IndexedMovements& kept = files.indexed_movements();
          ASSERT_EQ(kept.count, index.count());
          built.movements.assign(reinterpret_cast<const char*>(kept.bytes.data()),
                                 static_cast<std::size_t>(kept.count) * sizeof(StockMovement));
          for (std::uint64_t k = 0; k < kept.count; ++k) built.records.push_back(kept.record(k));
        });
        ASSERT_FALSE(built.index.empty());
        if (!of_one_part) of_one_part = built;
        EXPECT_TRUE(built == *of_one_part) << parts << " parts, layout " << static_cast<int>(layout)
                                           << (read_before ? ", kardex read before" : "");
      }
    }
  }
  // Movements of one item and date stay in kardex order.
  const std::string& index = of_one_part->index;
  std::vector<double> of_1010003_on_0102;
  for (std::size_t at = 0; at < index.size(); at += sizeof(ItemMovementIndexRecord)) {
    ItemMovementIndexRecord r;
    std::memcpy(&r, index.data() + at, sizeof(r));
    if (r.item_code.view() == "1010003" && r.date.view() == "240102") of_1010003_on_0102.push_back(r.kardex_record.get());
  }
  ASSERT_EQ(of_1010003_on_0102.size(), 2u);
  EXPECT_LT(of_1010003_on_0102[0], of_1010003_on_0102[1]);
}

// What a walk hands on, as the tests compare it.
struct Passed {
  std::string code;
  std::uint64_t kardex_record = 0;
  int supplier = 0;
  friend bool operator==(const Passed&, const Passed&) = default;
};

// Walks the item index with `filter`, keeping what passes.
void WalkInto(SystemProgram& p, ItemMovementIndex& index, MovementRunFiles& files, const MovementFilter& filter,
              std::vector<Passed>& into) {
  WalkItemMovementIndex(p, index, files, filter, [&](const PassingMovement& m) {
    into.push_back({std::string(m.item_code), m.kardex_record, m.supplier_number});
  });
}

// The item index copied into a work file of another layout, with the
// document's supplier in front as the supplier index keeps it: 21 bytes,
// supplier at 1, code at 3, date at 10, kardex record at 16.
constexpr MovementIndexLayout kSupplierLayout{21, 2, 9, 15};
constexpr WorkFileKind kSupplierLayoutFile{17, 23, "01\\02\\A\\H\\03\\07\\A\\H\\10\\06\\A\\H"};

std::uint64_t CopyWithSupplierInFront(SystemProgram& p, const ItemMovementIndex& index) {
  RecordFile& copy = OpenWorkFile(p, kSupplierLayoutFile, kSupplierLayout.record_size);
  RecordFile::Scan scan(p.channels()[kItemMovementIndexFile.channel], 1, index.count());
  for (std::uint64_t r = 1; r <= index.count(); ++r) {
    const std::span<const std::uint8_t> bytes = scan.Next();
    std::vector<std::uint8_t> record(kSupplierLayout.record_size, 0);
    record[0] = 0x5a;  // not read by the walk
    std::memcpy(record.data() + 2, bytes.data(), 17);
    record[19] = 1;
    copy.Write(r, record);
  }
  return index.count();
}

TEST_F(MovementIndexTest, TheSupplierTestKeepsTheMovementsOfOneSupplierOnly) {
  std::vector<Passed> all, of_a, of_b, of_a_other_layout, none;
  Run([&](SystemProgram& p, ItemMovementIndex& index) {
    MovementRunFiles files(p);
    index.BuildOnce(p, files);
    auto walk = [&](const MovementFilter& filter, std::vector<Passed>& into) {
      WalkInto(p, index, files, filter, into);
    };
    MovementFilter filter = AllOfWarehouse(p, 1);
    walk(filter, all);
    filter.supplier = f_.supplier_a;
    walk(filter, of_a);
    filter.supplier = f_.supplier_b;
    walk(filter, of_b);
    filter.supplier = 999;  // no document names it
    walk(filter, none);
    // The same walk over an index of another layout, its movements read
    // from the kardex.
    const std::uint64_t count = CopyWithSupplierInFront(p, index);
    filter.supplier = f_.supplier_a;
    WalkMovementIndex(p, kSupplierLayoutFile.channel, count, kSupplierLayout, nullptr, files, filter,
                      [&](const PassingMovement& m) {
                        of_a_other_layout.push_back({std::string(m.item_code), m.kardex_record, m.supplier_number});
                      });
  });
  // The plain selection of the full walk's movements by their supplier.
  auto of = [&](int supplier) {
    std::vector<Passed> kept;
    std::copy_if(all.begin(), all.end(), std::back_inserter(kept),
                 [&](const Passed& m) { return m.supplier == supplier; });
    return kept;
  };
  ASSERT_FALSE(of(f_.supplier_a).empty());
  ASSERT_FALSE(of(f_.supplier_b).empty());
  EXPECT_LT(of(f_.supplier_a).size(), all.size());
  EXPECT_EQ(of_a, of(f_.supplier_a));
  EXPECT_EQ(of_b, of(f_.supplier_b));
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(of_a_other_layout, of_a);
}

TEST_F(MovementIndexTest, WithoutTheItemRangeTestEveryItemPasses) {
  std::vector<Passed> all, no_range, empty_range;
  Run([&](SystemProgram& p, ItemMovementIndex& index) {
    MovementRunFiles files(p);
    index.BuildOnce(p, files);
    auto walk = [&](const MovementFilter& filter, std::vector<Passed>& into) {
      WalkInto(p, index, files, filter, into);
    };
    MovementFilter filter = AllOfWarehouse(p, 1);
    walk(filter, all);
    filter.item_from_record = filter.item_to_record = 0;  // a range no item lies in
    walk(filter, empty_range);
    filter.test_item_range = false;
    walk(filter, no_range);
  });
  ASSERT_FALSE(all.empty());
  EXPECT_TRUE(empty_range.empty());
  EXPECT_EQ(no_range, all);
}

// A failed sort (an index whose size is not a whole number of records)
// shows the error line of the caller's messages, waits for one key and ends
// the program.
TEST_F(MovementIndexTest, AFailedSortShowsTheCallersErrorLine) {
  struct Case {
    std::string what;
    std::optional<SortMessages> messages;  // none: the default
    std::string line;                      // the start of the error line
  };
  const std::vector<Case> cases = {
      {"default", std::nullopt, "*** ERROR AL ORDENAR ARCHIVO INDICE ...VERIFIQUE QUE HAYA ESPACIO SUFICIENTE 8 "},
      {"with the count", SortMessages{"", kSortErrorTextShort, true}, "*** ERROR AL ORDENAR ARCHIVO INDICE ... 8 - 0 "},
  };
  for (const Case& c : cases) {
    bool ended = false, after_sort = false;
    test::ProbeProgram::body = [&](SystemProgram& p) {
      RunWithErrorHandler(p, [&] {
        StartUp(p, StartUpOptions::Ordinary(0));
        ItemMovementIndex index;
        index.Open(p);
        OpenItemFile(p);
        OpenKardexFile(p);
        MovementRunFiles files(p);
        index.Build(p, files);
        const std::uint8_t stray = 0;
        p.channels()[kItemMovementIndexFile.channel].Write(index.count() + 1, std::span(&stray, 1));
        try {
          if (c.messages) {
            index.Sort(p, *c.messages);
          } else {
            index.Sort(p);
          }
          after_sort = true;
        } catch (const ProgramEnd&) {
          ended = true;
          throw;
        }
      });
    };
    HeadlessSession s(f_.inst, test::TodaySettings(), &test::ProbeRegistry());
    s.Type("xy");
    ASSERT_TRUE(s.Start("PROBE"));
    EXPECT_TRUE(ended) << c.what;
    EXPECT_FALSE(after_sort) << c.what;
    EXPECT_EQ(s.keys_left(), 1u) << c.what;  // one key read
    const std::string screen = s.Dump();
    EXPECT_NE(screen.find(c.line), std::string::npos) << c.what << "\n" << screen;
  }
}

// The date keys give what the text comparison of the filter gives, for
// bounds of six characters and of any other length.
TEST(MovementDateRangeTest, AgreesWithTheTextComparisonForBoundsOfAnyLength) {
  const std::vector<std::string> bounds = {"      ", "240301", "2403", "24", "", "2403011", "240301ZZ",
                                           std::string("2403\0\0", 6), "\xff\xff\xff\xff\xff\xff\xff"};
  const std::vector<std::string> dates = {"240229", "240300", "240301", "240302", "240399", "240400",
                                          std::string("2403\0\0", 6), std::string("24\0\0\0\0", 6),
                                          "000000", "      ", "\xff\xff\xff\xff\xff\xff"};
  for (const std::string& from : bounds) {
    for (const std::string& to : bounds) {
      MovementFilter filter;
      filter.date_from = from;
      filter.date_to = to;
      const MovementDateRange range(filter);
      for (const std::string& date : dates) {
        EXPECT_EQ(range.Contains(date.data()), filter.DateInRange(date))
            << "from \"" << from << "\" to \"" << to << "\" date \"" << date << "\"";
      }
    }
  }
}

// L23COM with its chain replaced by two reports of one program run and a
// purchase posted between them.
class TwoReports : public PurchasesByItemSummary {
 public:
  static inline std::function<void()> between;
  using PurchasesByItemSummary::PurchasesByItemSummary;

 private:
  void RunChain() override {
    ReportSelection& s = selection();
    s.warehouse = 1;
    s.warehouse_name = "ALMACEN GENERAL     ";
    s.item_from_record = 1;
    s.item_to_record = ItemSlotCount(dims);
    s.date_from = "240101";
    s.date_to = "241231";
    s.date_from_text = ReportDateText(s.date_from);
    s.date_to_text = ReportDateText(s.date_to);
    s.spreadsheet_choice = "2";
    s.movement_type = "C";
    RunSummaryReport();
    between();
    s.date_from = "240201";  // another range: the same index
    s.date_from_text = ReportDateText(s.date_from);
    RunSummaryReport();
  }
};

// The walk of the run that built the index works from the movements laid
// out in its order; a later report's walk reads the index file and the
// kardex. Both hand on the same movements with the same figures.
TEST_F(MovementIndexTest, TheFirstAndALaterWalkHandOnTheSame) {
  struct Case {
    const char* name;
    std::function<void(MovementFilter&)> change;
  };
  const Case cases[] = {
      {"everything of warehouse 1", [](MovementFilter&) {}},
      {"warehouse 2", [](MovementFilter& f) { f.warehouse = 2; }},
      {"March", [](MovementFilter& f) { f.date_from = "240301"; f.date_to = "240331"; }},
      {"a few items", [](MovementFilter& f) { f.item_from_record = 2; f.item_to_record = 3; }},
      {"selection 1", [](MovementFilter& f) { f.selection = 1; }},
      {"supplier a", [&](MovementFilter& f) { f.supplier = f_.supplier_a; }},
  };
  auto text = [](const PassingMovement& m) { return PassedText(m); };
  Run([&](SystemProgram& p, ItemMovementIndex& index) {
    MovementRunFiles first(p);
    index.BuildOnce(p, first);
    EXPECT_EQ(index.written().size(), index.count() * sizeof(ItemMovementIndexRecord));
    for (const Case& c : cases) {
      MovementFilter filter = AllOfWarehouse(p, 1);
      c.change(filter);
      std::vector<std::string> of_first, of_later;
      WalkItemMovementIndex(p, index, first, filter, [&](const PassingMovement& m) { of_first.push_back(text(m)); });
      MovementRunFiles later(p);
      WalkItemMovementIndex(p, index, later, filter, [&](const PassingMovement& m) { of_later.push_back(text(m)); });
      EXPECT_EQ(of_later, of_first) << c.name;
      // The later walk takes the records the build kept; the file holds the
      // same.
      std::vector<std::string> of_file;
      MovementRunFiles from_file(p);
      WalkMovementIndex(p, index.kind().work_file.channel, index.count(), index.kind().layout, nullptr, from_file, filter,
                        [&](const PassingMovement& m) { of_file.push_back(text(m)); });
      EXPECT_EQ(of_file, of_first) << c.name;
      if (std::string_view(c.name) != "warehouse 2") {
        EXPECT_FALSE(of_first.empty()) << c.name;
      }
    }
  });
}

// The walk by item gives the items, their sums and the last-extreme flag,
// and the movements' figures in order, as the walk movement by movement
// grouped by ItemGroupWalker: at any number of parts, in the run that built
// the index and in a later one, with and without a cancel (at the first
// record, inside an item, on the last record).
TEST_F(MovementIndexTest, TheWalkByItemGivesWhatTheWalkMovementByMovementGroupsGive) {
  // One item with many movements and costs going up and down (zero
  // among them), so that it lies across parts.
  const double costs[] = {5, 0, 3, 7, 7, 2, 0, 9, 1, 4, 8, 6};
  for (int k = 0; k < 12; ++k) {
    f_.Add({.code = "1010003", .date = k < 6 ? "240201" : "240202", .document = 1 + k % 2, .quantity = 1.0 + k,
            .unit_cost = costs[k]});
  }
  // What a walk gives, as one text per step.
  struct Walked {
    std::vector<std::string> steps;
    // What each item's movements took of their documents, item after item.
    std::vector<std::string> documents;
    WalkEnd end = WalkEnd::kCompleted;
    bool operator==(const Walked&) const = default;
  };
  auto document_text = [](const PassingMovement& m) {
    std::ostringstream out;
    out << "document " << m.document_number << " [" << m.invoice_number << "] " << m.exchange_rate << ' '
        << m.amount_in_pesos << ' ' << m.supplier_number << " [" << m.supplier_name << ']';
    return out.str();
  };
  auto item_text = [](const PendingItem& item, bool last_extreme_high) {
    std::ostringstream out;
    const ItemCostSums& s = item.sums;
    out << "item " << item.code << ' ' << item.name << ' ' << item.unit << ' ' << s.lines << ' ' << s.quantity << ' '
        << s.amount << ' ' << s.last_cost << ' ' << s.lowest_cost << ' ' << s.highest_cost << ' ' << last_extreme_high;
    return out.str();
  };
  // What the totals over all items are given of a movement.
  auto figures_text = [](const ItemPassFigures& f) {
    std::ostringstream out;
    out << "each " << f.quantity << ' ' << f.amount;
    return out.str();
  };
  // The walk movement by movement, as the item reports walked it.
  auto by_movement = [&](SystemProgram& p, ItemMovementIndex& index, MovementRunFiles& files,
                         const MovementFilter& filter, bool flag_before) {
    Walked w;
    bool flag = flag_before;
    ItemGroupWalker items(flag);
    items.on_item_end = [&](const PendingItem& item) { w.steps.push_back(item_text(item, flag)); };
    items.on_add = [&](const PassingMovement& m) {
      w.steps.push_back(figures_text({m.quantity, m.amount}));
      w.documents.push_back(document_text(m));
    };
    w.end = WalkItemMovementIndex(p, index, files, filter, [&](const PassingMovement& m) { items.Pass(m); });
    items.Finish();
    return w;
  };
  // `documents`: whether the items' steps read the movements' documents.
  auto by_item = [&](SystemProgram& p, ItemMovementIndex& index, MovementRunFiles& files,
                     const MovementFilter& filter, bool flag_before, bool documents) {
    Walked w;
    bool flag = flag_before;
    WalkedItems walked(flag);
    // The figures of each item's movements, as the items' own steps see them.
    std::vector<std::vector<std::string>> added, added_documents;
    ItemWalkSteps steps;
    steps.reads_documents = documents;
    steps.items = [&](std::size_t n) {
      walked.Resize(n);
      added.assign(n, {});
      added_documents.assign(n, {});
    };
    steps.begin = [&](std::size_t k, const PassingMovement& m) {
      walked.Begin(k, m);
      added[k].clear();
      added_documents[k].clear();
    };
    steps.add = [&](std::size_t k, const PassingMovement& m) {
      walked.Add(k, m);
      added[k].push_back(figures_text({m.quantity, m.amount}));
      added_documents[k].push_back(document_text(m));
    };
    std::size_t each_of_item = 0;
    std::size_t current = 0;
    steps.each = [&](std::size_t k, const ItemPassFigures& f) {
      if (k != current) current = k, each_of_item = 0;
      const std::string text = figures_text(f);
      // The item's own steps saw the same movement at the same place.
      EXPECT_LT(each_of_item, added[k].size());
      if (each_of_item < added[k].size()) {
        EXPECT_EQ(added[k][each_of_item], text);
      }
      ++each_of_item;
      w.steps.push_back(text);
    };
    steps.end = [&](std::size_t k) {
      walked.End(k);
      w.steps.push_back(item_text(walked.item(k), walked.last_extreme_high(k)));
    };
    w.end = WalkItemMovementIndexByItem(p, index, files, filter, steps);
    EXPECT_EQ(flag, walked.ended() == 0 ? flag_before : walked.last_extreme_high(walked.ended() - 1));
    for (std::size_t k = 0; k < walked.ended(); ++k) {
      w.documents.insert(w.documents.end(), added_documents[k].begin(), added_documents[k].end());
    }
    return w;
  };
  auto type_keys = [](SystemProgram& p, std::size_t polls_before) {
    auto& console = dynamic_cast<HeadlessConsole&>(p.ws().console());
    console.Append('x', static_cast<int>(polls_before));
    console.Append('P');
    console.Append('C');
  };
  Run([&](SystemProgram& p, ItemMovementIndex& index) {
    MovementRunFiles first(p);
    index.BuildOnce(p, first);
    const std::size_t records = static_cast<std::size_t>(index.count());
    ASSERT_GT(records, 20u);
    // No cancel, then a cancel at records 1, 2, 14 (inside the long item), and the last.
    const std::vector<std::optional<std::size_t>> cancels = {std::nullopt, 0, 1, 13, records - 1};
    for (const MovementFilter& filter : {AllOfWarehouse(p, 1), AllOfWarehouse(p, 2)}) {
      for (const std::optional<std::size_t>& cancel : cancels) {
        for (bool flag_before : {false, true}) {
          const std::string what = "warehouse " + std::to_string(filter.warehouse) + ", cancel " +
                                   (cancel ? std::to_string(*cancel + 1) : "none") + ", flag " +
                                   std::to_string(flag_before);
          if (cancel) type_keys(p, *cancel);
          const Walked expected = by_movement(p, index, first, filter, flag_before);
          if (cancel) {
            EXPECT_EQ(expected.end, WalkEnd::kCancelled) << what;
          }
          // Steps that read no document are given none.
          Walked without_documents = expected;
          for (std::string& text : without_documents.documents) {
            text = "document " + text.substr(9, text.find(' ', 9) - 9) + " [" + std::string(6, '\0') +
                   "] 1 0 0 []";
          }
          for (int parts : kPartCounts) {
            for (bool later : {false, true}) {
              for (bool documents : {true, false}) {
                MovementRunFiles later_files(p);
                MovementRunFiles& files = later ? later_files : first;
                files.set_parts(parts);
                if (cancel) type_keys(p, *cancel);
                const Walked got = by_item(p, index, files, filter, flag_before, documents);
                EXPECT_TRUE(got == (documents ? expected : without_documents))
                    << what << ", " << parts << " parts" << (later ? ", later run" : "")
                    << (documents ? "" : ", no documents");
              }
            }
          }
        }
      }
    }
  });
}

TEST_F(MovementIndexTest, ALaterReportOfTheSameRunWalksTheIndexOfTheFirst) {
  static const ProgramRegistry registry = [] {
    ProgramRegistry r;
    r.Register("TWO", FactoryOf<TwoReports>());
    return r;
  }();
  TwoReports::between = [&] {
    f_.AddPurchase({.invoice_number = "N-1", .date = "240305", .supplier = f_.supplier_a,
                    .lines = {{"1010004", 9, 5}}});
  };
  HeadlessSession s(f_.inst, test::TodaySettings(), &registry);
  ASSERT_TRUE(s.Start("TWO"));
  ASSERT_EQ(s.PrintJobs().size(), 2u);  // one print job per report
  const std::vector<std::string> second = PrintedLines(s.PrintJobs()[1]);
  const auto muestra = std::find_if(second.begin(), second.end(),
                                    [](const std::string& l) { return l.find("1010004") != std::string::npos; });
  ASSERT_NE(muestra, second.end());
  EXPECT_EQ(muestra->substr(30, 14), "   1      3.00");  // not the purchase posted after the build
  EXPECT_EQ(std::count_if(second.begin(), second.end(),
                          [](const std::string& l) { return l.find("1010003") != std::string::npos; }),
            1);  // from February on
  // A new run of the program builds the index again and sees it.
  TwoReports::between = [] {};
  HeadlessSession again(f_.inst, test::TodaySettings(), &registry);
  ASSERT_TRUE(again.Start("TWO"));
  const std::vector<std::string> first = PrintedLines(again.PrintJobs()[0]);
  EXPECT_NE(std::find_if(first.begin(), first.end(),
                         [](const std::string& l) {
                           return l.find("1010004") != std::string::npos && l.find("  2     12.00") != std::string::npos;
                         }),
            first.end());
}

// The documents' heads a report of a run read serve the reports after it
// while the document file stays as it was (and had been for a while): each
// later report hands on what a fresh run hands on, a document withdrawn by
// another workstation or a file only touched taking the copy again.
TEST_F(MovementIndexTest, ALaterReportTakesTheDocumentsOfAnEarlierOneOnlyWhileTheirFileIsUnchanged) {
  Run([&](SystemProgram& p, ItemMovementIndex& index) {
    RecordFile& documents = p.channels()[kPurchaseDocumentFileChannel];
    const std::uint64_t withdrawn = static_cast<std::uint64_t>(f_.live_documents[0]);
    struct Step {
      const char* name;
      std::function<void()> before;
      bool documents_kept;  // found read when the report begins
    };
    const std::vector<Step> steps = {
        {"a first report", [&] { test::SettleFile(documents); }, false},
        {"the documents unchanged", [] {}, true},
        {"a document withdrawn by another system",
         [&] { test::WriteElsewhere(documents, withdrawn, offsetof(PurchaseDocument, status), "\x01"); }, false},
        {"that write a moment ago, unchanged since", [] {}, false},
        {"that write long ago", [&] { test::SettleFile(documents); }, false},
        {"and unchanged", [] {}, true},
        {"the file only touched", [&] { test::TouchFile(documents); }, false},
        {"that touch long ago", [&] { test::SettleFile(documents); }, false},
        {"and unchanged again", [] {}, true},
    };
    const MovementFilter filter = AllOfWarehouse(p, 1);
    auto walk = [&](MovementRunFiles& files) {
      std::vector<std::string> passed;
      WalkItemMovementIndex(p, index, files, filter, [&](const PassingMovement& m) { passed.push_back(PassedText(m)); });
      return passed;
    };
    RunKeptCopies kept;
    std::vector<std::string> before_withdrawal;
    for (const Step& step : steps) {
      step.before();
      std::vector<std::string> of_run;
      {
        MovementRunFiles files(p, &kept);
        EXPECT_EQ(files.documents().blocks_read(), step.documents_kept ? files.documents().block_count() : 0u)
            << step.name;
        if (!index.built()) index.BuildOnce(p, files);
        of_run = walk(files);
      }
      MovementRunFiles fresh(p);
      EXPECT_EQ(of_run, walk(fresh)) << step.name;
      if (before_withdrawal.empty()) before_withdrawal = of_run;
    }
    // The withdrawal was seen: its document's movements left the walk.
    const std::size_t lines_withdrawn = std::count_if(f_.movements.begin(), f_.movements.end(), [&](const auto& m) {
      return m.document == static_cast<int>(withdrawn) && m.status != 255 && m.line_status == 'C' &&
             m.warehouse == '1' && m.type == 'C';
    });
    ASSERT_GT(lines_withdrawn, 0u);
    MovementRunFiles fresh(p);
    EXPECT_EQ(walk(fresh).size() + lines_withdrawn, before_withdrawal.size());
  });
}

// A report that reads only some blocks of the documents leaves its copy,
// and what the walk took of it, to the next report, which reads the other
// blocks and takes what it needs of them too.
TEST(MovementIndexOfManyDocumentsTest, ALaterReportCompletesTheDocumentsAnEarlierOneReadInPart) {
  InstallOptions options = testkit::SmallCompanyOptions();
  options.document_capacity = 1200;
  test::ReportFixture f(options);
  f.AddModelPurchases();
  // Documents past the first block of the copy, the last one a purchase in
  // January: a March walk reads none of its block.
  for (int k = 0; k < 1100; ++k) f.AddPurchase({.invoice_number = std::to_string(k), .date = "240102"});
  const int january = f.AddPurchase({.invoice_number = "J-1", .date = "240115", .supplier = f.supplier_b,
                                     .lines = {{"1030002", 4, 2.5}}, .exchange_rate = 3});
  ASSERT_TRUE(test::RunWithItemReportFiles(f.inst, test::TodaySettings(), [&](SystemProgram& p, ItemMovementIndex& index) {
    RecordFile& documents = p.channels()[kPurchaseDocumentFileChannel];
    MovementFilter year = AllOfWarehouse(p, 1);
    MovementFilter march = year;
    march.date_from = "240301";
    march.date_to = "240331";
    auto walk = [&](MovementRunFiles& files, const MovementFilter& filter) {
      std::vector<std::string> passed;
      WalkItemMovementIndex(p, index, files, filter, [&](const PassingMovement& m) { passed.push_back(PassedText(m)); });
      return passed;
    };
    RunKeptCopies kept;
    test::SettleFile(documents);
    {
      MovementRunFiles first(p, &kept);
      index.BuildOnce(p, first);
      walk(first, year);
    }
    // A document written elsewhere long ago: the March report reads the
    // copy again, only the block its movements name.
    test::WriteElsewhere(documents, static_cast<std::uint64_t>(f.live_documents[0]),
                         offsetof(PurchaseDocument, status), "\x01");
    test::SettleFile(documents);
    {
      MovementRunFiles of_march(p, &kept);
      ASSERT_EQ(of_march.documents().block_count(), 2u);
      const std::vector<std::string> passed = walk(of_march, march);
      EXPECT_EQ(of_march.documents().blocks_read(), 1u);
      EXPECT_FALSE(of_march.documents().IsRead(static_cast<std::uint64_t>(january)));
      MovementRunFiles fresh(p);
      EXPECT_EQ(passed, walk(fresh, march));
      EXPECT_FALSE(passed.empty());
    }
    MovementRunFiles of_year(p, &kept);
    EXPECT_EQ(of_year.documents().blocks_read(), 1u);  // the March report's copy
    const std::vector<std::string> passed = walk(of_year, year);
    MovementRunFiles fresh(p);
    EXPECT_EQ(passed, walk(fresh, year));
    EXPECT_EQ(std::count_if(passed.begin(), passed.end(),
                            [](const std::string& m) { return m.find("J-1") != std::string::npos; }),
              1);
  }));
}

TEST_F(MovementIndexTest, AMovementCounterBeyondTheKardexStopsAtItsLastRecord) {
  const std::uint64_t kardex_records = f_.movements.size();
  const std::uint64_t usable = f_.IndexedCount();
  struct Case {
    double counter;
    std::uint64_t movements, indexed;
  };
  const Case cases[] = {
      {static_cast<double>(kardex_records), kardex_records, usable},
      {static_cast<double>(kardex_records + 500), kardex_records, usable},  // past the file's end
      {1e30, kardex_records, usable},                                       // damaged: no further than the file
      {-5, 0, 0},
  };
  for (const Case& c : cases) {
    Run([&](SystemProgram& p, ItemMovementIndex& index) {
      UpdateCompanyRecord(p, [&](CompanyRecord& r) { r.last_movement_number.set(c.counter); });
      MovementRunFiles files(p);
      EXPECT_EQ(files.movement_count(), c.movements) << c.counter;
      index.BuildOnce(p, files);
      EXPECT_EQ(index.count(), c.indexed) << c.counter;
      std::uint64_t passed = 0;
      WalkItemMovementIndex(p, index, files, AllOfWarehouse(p, 1), [&](const PassingMovement&) { ++passed; });
      // A later run, which walks from the kardex copy, hands on the same.
      MovementRunFiles later(p);
      std::uint64_t passed_later = 0;
      WalkItemMovementIndex(p, index, later, AllOfWarehouse(p, 1), [&](const PassingMovement&) { ++passed_later; });
      EXPECT_EQ(passed_later, passed) << c.counter;
      EXPECT_EQ(passed > 0, c.indexed > 0) << c.counter;
    });
  }
}

TEST(ProgressFigureTest, ShowsThePercentageOnlyWhenItsTextChanges) {
  Screen screen;
  ProgressFigure figure(screen, 19, 70, "###.##", Attr(15, 7), 3);
  figure.Show(1);
  EXPECT_EQ(std::string(screen.RowText(19).substr(69, 6)), " 33.33");
  screen.PrintAt(19, 70, "xxxxxx");
  figure.Show(1);  // the same text: not written again
  EXPECT_EQ(std::string(screen.RowText(19).substr(69, 6)), "xxxxxx");
  figure.Show(2);
  EXPECT_EQ(std::string(screen.RowText(19).substr(69, 6)), " 66.67");
  figure.Show(3);
  EXPECT_EQ(std::string(screen.RowText(19).substr(69, 6)), "100.00");
  EXPECT_EQ(screen.at(19, 70).attr, Attr(15, 7));
}

// The figure is written from the hundredths themselves: at every count it
// reads as the mask writes the percentage.
TEST(ProgressFigureTest, TheFigureReadsAsTheMaskWritesThePercentage) {
  for (std::string_view mask : {std::string_view("###.##"), std::string_view("###.##%"), std::string_view("#.##")}) {
    for (std::uint64_t total : {1u, 3u, 7u, 10000u, 123457u, 970253u}) {
      Screen screen;
      ProgressFigure figure(screen, 23, 70, mask, Attr(15, 7), total);
      const std::uint64_t step = total > 20000 ? 37 : 1;
      for (std::uint64_t done = 1; done <= total; done += step) {
        figure.Show(done);
        const std::string expected = FormatMask(mask, static_cast<double>(done) * 100 / static_cast<double>(total));
        ASSERT_EQ(std::string(screen.RowText(23).substr(69, expected.size())), expected)
            << mask << " " << done << "/" << total;
      }
    }
  }
}

}  // namespace
}  // namespace compras

namespace compras {
namespace {

// The supplier index: suppliers above 255, one beyond the capacity, and
// the movements of documents out of range of the model purchases.
class SupplierIndexTest : public ::testing::Test {
 protected:
  SupplierIndexTest() {
    f_.company.UpdateCompany([](CompanyRecord& r) { r.supplier_capacity.set(400); });
    for (int n : {44, 45, 256, 300}) {
      // Past the small company's capacity: records never written, freed first.
      f_.company.UpdateSupplier(n, [](SupplierRecord& r) { r.status.set(kFreeSlotMark); });
      f_.company.AddSupplierAt(n, "PROVEEDOR " + std::to_string(n));
    }
    f_.AddModelPurchases();
    for (int n : {300, 45, 256, 44, 3000}) {
      const int document = f_.AddPurchase({.invoice_number = "P-" + std::to_string(n), .date = "240210",
                                           .supplier = n, .lines = {{"1020002", 1, 2}, {"1010003", 3, 4}}});
      // A later movement of an item of the document dated before it.
      if (n == 45) f_.Add({.code = "1020002", .date = "240105", .document = document, .quantity = 5, .unit_cost = 6});
    }
  }
  test::ReportFixture f_;
};

// The supplier of each movement the index keeps, as the test reads the
// documents: that of its document, 0 outside 1 to the last document.
int SupplierOf(testkit::TestCompany& company, int document) {
  if (document < 1 || document > company.LastDocumentNumber()) return 0;
  return company.Document(document).supplier_number.get();
}

TEST_F(SupplierIndexTest, TheBuildKeepsTheMovementsBySupplierBytesThenCodeAndDate) {
  struct Expected {
    std::uint16_t supplier;
    std::string code, date;
    std::uint64_t r;
  };
  std::vector<Expected> expected;
  for (std::size_t i = 0; i < f_.movements.size(); ++i) {
    const testkit::MovementFields& m = f_.movements[i];
    if (m.status == 255 || m.line_status != 'C') continue;
    expected.push_back({static_cast<std::uint16_t>(SupplierOf(f_.company, m.document)), m.code, m.date, i + 1});
  }
  // The stored bytes, low byte first, as the sort compares them.
  auto bytes = [](std::uint16_t s) { return (s & 0xFF) << 8 | s >> 8; };
  std::stable_sort(expected.begin(), expected.end(), [&](const Expected& a, const Expected& b) {
    return std::make_tuple(bytes(a.supplier), a.code, a.date) < std::make_tuple(bytes(b.supplier), b.code, b.date);
  });
  for (const auto layout : {MovementRunFiles::BuildLayout::kByItem, MovementRunFiles::BuildLayout::kBySorting}) {
    for (int parts : kPartCounts) {
      SCOPED_TRACE(testing::Message() << parts << " parts, layout " << static_cast<int>(layout));
      std::vector<SupplierMovementIndexRecord> records, sorted;
      test::RunWithItemReportFiles(f_.inst, test::TodaySettings(), [&](SystemProgram& p, ItemMovementIndex&) {
        MovementIndex index(kSupplierMovementIndexKind);
        index.Open(p);
        MovementRunFiles files(p);
        files.set_parts(parts);
        files.set_build_layout(layout);
        index.BuildOnce(p, files, 32);
        RecordFile& file = p.channels()[kSupplierMovementIndexFile.channel];
        EXPECT_EQ(file.RecordCount(), index.count());
        for (std::uint64_t i = 1; i <= index.count(); ++i) records.push_back(file.Get<SupplierMovementIndexRecord>(i));
        // The sort kit finds the file in its order.
        index.Sort(p);
        RecordFile& again = p.channels()[kSupplierMovementIndexFile.channel];
        for (std::uint64_t i = 1; i <= index.count(); ++i) sorted.push_back(again.Get<SupplierMovementIndexRecord>(i));
      });
      ASSERT_EQ(records.size(), expected.size()) << parts;
      for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(records[i].supplier.get(), static_cast<std::int16_t>(expected[i].supplier)) << i;
        EXPECT_EQ(records[i].item_code.str(), expected[i].code) << i;
        EXPECT_EQ(records[i].date.str(), expected[i].date) << i;
        EXPECT_EQ(records[i].kardex_record.get(), static_cast<double>(expected[i].r)) << i;
        EXPECT_EQ(records[i].marker.get(), 1) << i;
        EXPECT_EQ(std::memcmp(&records[i], &sorted[i], sizeof(records[i])), 0) << i;
      }
    }
  }
  // 256 before 1, 300 between 44 and 45, the documents out of range under 0.
  std::vector<int> order;
  for (const Expected& e : expected) {
    if (order.empty() || order.back() != e.supplier) order.push_back(e.supplier);
  }
  EXPECT_EQ(order, (std::vector<int>{0, 256, f_.supplier_a, f_.supplier_b, 44, 300, 45, 3000}));
}

TEST_F(SupplierIndexTest, TheKeptPassesAreWhatTheWalkHandsOnInOnePartOrSeveralUpToACancel) {
  auto type_keys = [](SystemProgram& p, std::size_t polls_before) {
    auto& console = dynamic_cast<HeadlessConsole&>(p.ws().console());
    console.Append('x', static_cast<int>(polls_before));
    console.Append('P');
    console.Append('C');
  };
  test::RunWithItemReportFiles(f_.inst, test::TodaySettings(), [&](SystemProgram& p, ItemMovementIndex&) {
    MovementIndex index(kSupplierMovementIndexKind);
    index.Open(p);
    MovementRunFiles first(p);
    index.BuildOnce(p, first);
    const std::size_t records = static_cast<std::size_t>(index.count());
    ASSERT_GT(records, 10u);
    MovementFilter filter = AllOfWarehouse(p, 1);
    filter.test_item_range = false;
    // No cancel, then a cancel at the first record, the sixth, and the last.
    std::size_t all_found = 0;
    for (const std::optional<std::size_t> cancel : {std::optional<std::size_t>(), std::optional<std::size_t>(0),
                                                    std::optional<std::size_t>(5),
                                                    std::optional<std::size_t>(records - 1)}) {
      std::vector<std::string> expected;
      if (cancel) type_keys(p, *cancel);
      double expected_sum = 0;
      const WalkEnd expected_end = WalkItemMovementIndex(p, index, first, filter, [&](const PassingMovement& m) {
        expected.push_back(PassedText(m) + " " + std::to_string(m.stored_unit_cost()));
        expected_sum += m.amount;
      });
      EXPECT_EQ(expected_end, cancel ? WalkEnd::kCancelled : WalkEnd::kCompleted);
      for (int parts : kPartCounts) {
        for (bool later : {false, true}) {
          SCOPED_TRACE(testing::Message() << "cancel " << (cancel ? static_cast<int>(*cancel) + 1 : 0) << ", "
                                          << parts << " parts" << (later ? ", later run" : ""));
          MovementRunFiles later_files(p);
          MovementRunFiles& files = later ? later_files : first;
          files.set_parts(parts);
          if (cancel) type_keys(p, *cancel);
          PassedMovements passed;
          // Every pass found is told before the hand-on, cancelled or not.
          std::size_t found = 0;
          EXPECT_EQ(WalkKeepingPasses(p, index, files, filter, passed, [&found](std::size_t n) { found = n; }),
                    expected_end);
          if (!cancel) all_found = passed.size();
          EXPECT_EQ(found, all_found);
          std::vector<std::string> got;
          for (std::size_t k = 0; k < passed.size(); ++k) {
            const PassingMovement m = passed.Movement(k);
            got.push_back(PassedText(m) + " " + std::to_string(m.stored_unit_cost()));
            // What is kept of the pass is what the whole movement says.
            const KeptPass& kept = passed.pass(k);
            EXPECT_EQ(std::memcmp(passed.item_code(kept), m.item_code.data(), 7), 0) << k;
            EXPECT_EQ(std::uint64_t{kept.entry} + 1, m.index_record) << k;
            EXPECT_EQ(kept.item_record, m.item_record) << k;
            EXPECT_EQ(kept.supplier_number, m.supplier_number) << k;
            EXPECT_EQ(kept.quantity, m.quantity) << k;
            EXPECT_EQ(kept.amount, m.amount) << k;
            // The line is the movement but for what no line shows.
            PassingMovement line = passed.Line(k);
            EXPECT_EQ(line.exchange_rate, 1) << k;
            EXPECT_EQ(line.amount_in_pesos, 0) << k;
            EXPECT_EQ(line.supplier_name, "") << k;
            line.exchange_rate = m.exchange_rate;
            line.amount_in_pesos = m.amount_in_pesos;
            line.supplier_name = m.supplier_name;
            EXPECT_EQ(PassedText(line) + " " + std::to_string(line.stored_unit_cost()), got.back()) << k;
          }
          EXPECT_EQ(got, expected);
          EXPECT_EQ(passed.amount_sum(), expected_sum);
          // The reader goes through the same passes one after the other.
          if (passed.size() == 0) continue;
          PassedMovements::Reader reader(passed, 0);
          for (std::size_t k = 0; k < passed.size(); ++k) {
            if (k > 0) reader.Next();
            EXPECT_EQ(&*reader, &passed.pass(k)) << k;
          }
        }
      }
    }
  });
}

TEST_F(SupplierIndexTest, TheFirstAndALaterWalkHandOnTheSameInSupplierOrder) {
  for (int parts : kPartCounts) {
    std::vector<std::string> of_first, of_later;
    std::vector<int> suppliers;
    test::RunWithItemReportFiles(f_.inst, test::TodaySettings(), [&](SystemProgram& p, ItemMovementIndex&) {
      MovementIndex index(kSupplierMovementIndexKind);
      index.Open(p);
      MovementRunFiles first(p);
      first.set_parts(parts);
      index.BuildOnce(p, first);
      MovementFilter filter = AllOfWarehouse(p, 1);
      filter.test_item_range = false;
      WalkItemMovementIndex(p, index, first, filter, [&](const PassingMovement& m) {
        of_first.push_back(PassedText(m) + " " + std::to_string(m.stored_unit_cost()));
        if (suppliers.empty() || suppliers.back() != m.supplier_number) suppliers.push_back(m.supplier_number);
      });
      MovementRunFiles later(p);
      later.set_parts(parts);
      WalkItemMovementIndex(p, index, later, filter, [&](const PassingMovement& m) {
        of_later.push_back(PassedText(m) + " " + std::to_string(m.stored_unit_cost()));
      });
    });
    EXPECT_EQ(of_later, of_first) << parts;
    // Out of range documents are left out; 3000 is beyond the capacity:
    // supplier 0.
    EXPECT_EQ(suppliers, (std::vector<int>{256, f_.supplier_a, f_.supplier_b, 44, 300, 45, 0})) << parts;
  }
}

TEST(MovementTypeNameTest, ByTheLetterOrTransfer) {
  const struct {
    char type;
    bool transfer;
    std::string_view name;
  } cases[] = {{'C', false, "COMPRA "}, {'E', false, "ENTRADA"}, {'G', false, "DEVOLUC"},
               {'E', true, "TRASPASO"}, {'C', true, "TRASPASO"}, {'X', false, ""}};
  for (const auto& c : cases) EXPECT_EQ(MovementTypeName(c.type, c.transfer), c.name) << c.type << c.transfer;
}

}  // namespace
}  // namespace compras
