// The movements of a later walk laid out from an index file and the run's
// kardex copy: the entries of the dates only, in the index's order, zero
// bytes where an entry names no movement of the copy or another movement,
// the same at one part and at several.
#include "reports/walk_memory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/data_files.h"
#include "common/records/fields.h"
#include "common/records/item_accumulators.h"
#include "common/records/item_record.h"
#include "platform/scratch_dir_for_tests.h"
#include "reports/report_fixture_test.h"

namespace compras {
namespace {

using testing_support::ScratchDir;

// An index record of 21 bytes: a byte the walk does not read, the code at
// 2, the date at 9, the kardex record at 15.
constexpr MovementIndexLayout kLayout{21, 1, 8, 14};

std::vector<std::uint8_t> IndexRecord(std::string_view code, std::string_view date, double kardex_record) {
  std::vector<std::uint8_t> r(kLayout.record_size, 'z');
  std::memcpy(r.data() + kLayout.item_code_at, code.data(), 7);
  std::memcpy(r.data() + kLayout.date_at, date.data(), 6);
  MbfSingle n;
  n.set(kardex_record);
  std::memcpy(r.data() + kLayout.kardex_record_at, &n, sizeof(n));
  return r;
}

StockMovement Movement(std::string_view code, std::string_view date, int n) {
  StockMovement m{};
  m.status.set(kInUseMark);
  m.item_code.Set(code);
  m.date.Set(date);
  m.document_number.set(n);
  m.line_status.set(static_cast<std::uint8_t>(kRegisteredLine));
  return m;
}

TEST(WalkMemoryTest, AnIndexIsLaidOutFromTheKardexCopyForItsDatesOnly) {
  ScratchDir dir;
  RecordFile kardex_file(dir / "CDXABC.ALM", sizeof(StockMovement));
  // More March movements than the layout takes in one batch.
  constexpr int kMovements = 80;
  for (int r = 1; r <= kMovements; ++r) {
    const std::string date = r % 2 == 0 ? "240310" : "240410";  // even records in March
    const StockMovement m = Movement(r % 3 == 0 ? "1010003" : "1010002", date, r);
    kardex_file.Write(static_cast<std::uint64_t>(r),
                      std::span(reinterpret_cast<const std::uint8_t*>(&m), sizeof(m)));
  }
  // The index names the records from the last to the first, and three
  // entries of March that name no movement of the copy or another one.
  RecordFile index_file(dir / "097ABC.ALM", kLayout.record_size);
  std::uint64_t count = 0;
  auto add = [&](std::string_view code, std::string_view date, double r) {
    index_file.Write(++count, IndexRecord(code, date, r));
  };
  for (int r = kMovements; r >= 1; --r) {
    add(r % 3 == 0 ? "1010003" : "1010002", r % 2 == 0 ? "240310" : "240410", r);
  }
  add("1010002", "240311", kMovements + 5);  // past the kardex
  add("1010002", "240312", 0);               // no record
  add("1010004", "240310", 2);               // record 2 is of another item
  MovementFilter filter;
  filter.date_from = "240301";
  filter.date_to = "240331";
  const MovementDateRange march(filter);

  std::vector<std::string> of_one_part;
  for (int parts : {1, 3, 7}) {
    RecordCopy kardex(kardex_file, kMovements);
    const LaidOutMovements laid = LayOutIndexMovements(index_file, count, kLayout, kardex, march, parts);
    std::vector<std::string> seen;
    for (std::uint64_t k = 0; k < laid.count; ++k) {
      StockMovement m;
      std::memcpy(&m, laid.movement(k), sizeof(m));
      seen.push_back(std::to_string(laid.entry(k)) + " " + std::to_string(laid.record(k)) + " " +
                     m.item_code.str() + " " + std::to_string(m.document_number.get()));
    }
    // The March movements, from the last record to the first, then the
    // three entries that give zero bytes (the one of another item keeps its
    // record number).
    std::vector<std::string> expected;
    for (int r = kMovements; r >= 1; --r) {
      if (r % 2 != 0) continue;
      const std::uint64_t entry = static_cast<std::uint64_t>(kMovements - r);
      expected.push_back(std::to_string(entry) + " " + std::to_string(r) + " " +
                         (r % 3 == 0 ? "1010003" : "1010002") + " " + std::to_string(r));
    }
    const std::string zeros(7, '\0');
    expected.push_back(std::to_string(kMovements) + " 0 " + zeros + " 0");
    expected.push_back(std::to_string(kMovements + 1) + " 0 " + zeros + " 0");
    expected.push_back(std::to_string(kMovements + 2) + " 2 " + zeros + " 0");
    EXPECT_EQ(seen, expected) << parts << " parts";
    if (of_one_part.empty()) of_one_part = seen;
    EXPECT_EQ(seen, of_one_part) << parts << " parts";
    // Of the kardex, only what the dates need was read (here, its one block).
    EXPECT_EQ(kardex.blocks_read(), 1u);
  }
}

TEST(WalkMemoryTest, AnIndexOfNoMovementOfTheDatesLaysOutNothingAndReadsNoKardex) {
  ScratchDir dir;
  RecordFile kardex_file(dir / "CDXABD.ALM", sizeof(StockMovement));
  const StockMovement m = Movement("1010002", "240410", 1);
  kardex_file.Write(1, std::span(reinterpret_cast<const std::uint8_t*>(&m), sizeof(m)));
  RecordFile index_file(dir / "097ABD.ALM", kLayout.record_size);
  index_file.Write(1, IndexRecord("1010002", "240410", 1));
  MovementFilter filter;
  filter.date_from = "240301";
  filter.date_to = "240331";
  RecordCopy kardex(kardex_file, 1);
  const LaidOutMovements laid = LayOutIndexMovements(index_file, 1, kLayout, kardex, MovementDateRange(filter), 3);
  EXPECT_EQ(laid.count, 0u);
  EXPECT_EQ(kardex.blocks_read(), 0u);
}

// The copies a report of a run read (here the references and the item
// heads) serve the reports after it while their files stay as they were
// (and had been for a while); a write to a file, by another workstation,
// has its copy read again and leaves the others kept.
TEST(WalkMemoryTest, KeptCopiesServeALaterReportUntilTheirFileChanges) {
  test::ReportFixture f;
  f.AddModelPurchases();
  ASSERT_TRUE(test::RunWithItemReportFiles(f.inst, test::TodaySettings(), [&](SystemProgram& p, ItemMovementIndex&) {
    RecordFile& accumulators = p.channels()[kItemAccumulatorFileChannel];
    RecordFile& item_file = p.channels()[kItemFileChannel];
    constexpr std::size_t kReferenceAt = offsetof(ItemAccumulators, reference);
    constexpr std::size_t kReferenceWidth = sizeof(ItemAccumulators::reference);
    constexpr std::size_t kNameAt = offsetof(ItemRecord, name);
    auto bytes_in_file = [](RecordFile& file, std::uint64_t n, std::size_t at, std::size_t width) {
      std::vector<std::uint8_t> record(file.record_length());
      file.Read(n, record);
      return std::string(reinterpret_cast<const char*>(record.data()) + at, width);
    };
    // What another workstation writes: new bytes in record 1 of a file.
    auto write_elsewhere = [](RecordFile& file, std::size_t at, std::string_view bytes) {
      test::WriteElsewhere(file, 1, at, bytes);
    };
    auto settle = [](RecordFile& file) { test::SettleFile(file); };  // the file as written long ago
    const std::uint64_t items[] = {1, 2};
    RunKeptCopies kept;
    struct Step {
      const char* name;
      std::function<void()> before;
      bool references_kept;  // found read when the report begins
      bool items_kept;
    };
    const std::vector<Step> steps = {
        {"a first report", [&] { settle(accumulators), settle(item_file); }, false, false},
        {"the files unchanged", [] {}, true, true},
        {"a reference written", [&] { write_elsewhere(accumulators, kReferenceAt, "NUEVA REF 01"); }, false, true},
        {"the accumulators written a moment ago, unchanged since", [] {}, false, true},
        {"that write long ago", [&] { settle(accumulators); }, false, true},
        {"and unchanged", [] {}, true, true},
        {"an item name written", [&] { write_elsewhere(item_file, kNameAt, "NOMBRE NUEVO"); }, true, false},
        {"that write long ago too", [&] { settle(item_file); }, true, false},
        {"and both unchanged", [] {}, true, true},
    };
    for (const Step& step : steps) {
      step.before();
      MovementRunFiles files(p, &kept);
      EXPECT_EQ(files.references().records_read_alone(), step.references_kept ? 2u : 0u) << step.name;
      EXPECT_EQ(files.items().blocks_read(), step.items_kept ? files.items().block_count() : 0u) << step.name;
      files.ReadItemReferences(items);
      files.items().LoadAll();
      for (const std::uint64_t n : items) {
        EXPECT_EQ(files.ItemReference(n), bytes_in_file(accumulators, n, kReferenceAt, kReferenceWidth)) << step.name;
        const std::span<const std::uint8_t> head = files.items().Record(n);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(head.data()) + kNameAt, sizeof(ItemRecord::name)),
                  bytes_in_file(item_file, n, kNameAt, sizeof(ItemRecord::name)))
            << step.name;
      }
    }
    EXPECT_EQ(bytes_in_file(accumulators, 1, kReferenceAt, kReferenceWidth), "NUEVA REF 01");
    EXPECT_EQ(bytes_in_file(item_file, 1, kNameAt, 12), "NOMBRE NUEVO");
  }));
}

}  // namespace
}  // namespace compras
