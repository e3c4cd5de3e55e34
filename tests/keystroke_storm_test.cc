// Every program of the registry, started by its path, and every option of
// the main menu, reached from the sign-on by its option keys as the user
// goes, on a copy of the demo company with its history, under a long seeded
// stream of keys (the pesos capture first registers two purchases typed
// whole, the correction first cancels two): printable characters and digits, Enter, control keys,
// extended keys, function keys and storms of Esc. Whatever the keys, nothing
// crashes or throws past the runner, each record file of the company keeps a
// length that is a whole number of its records, what the storm registered or
// cancelled moved each supplier's months exactly as it moved the supplier's
// documents and each item's stock entries exactly as its new movements and
// its cancelled lines, no file outside the installation is made or changed,
// and the same seed writes the same bytes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "common/file_names.h"
#include "common/file_set.h"
#include "common/records/item_accumulators.h"
#include "common/records/purchase_document.h"
#include "common/records/stock_movement.h"
#include "common/records/supplier_record.h"
#include "common/suite_programs.h"
#include "install/company_files.h"
#include "maintenance/purchase_recalculation.h"
#include "platform/keys.h"
#include "programs/all_programs.h"
#include "testkit/capture_test_support.h"
#include "testkit/fault_test_support.h"
#include "testkit/installations.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

namespace fs = std::filesystem;
using testkit::HeadlessSession;
using testkit::TempInstallation;

constexpr std::size_t kKeysPerProgram = 6000;
// A program that ends before the keys are used up is started again, this
// many times at most, and not again after a run that read no key (a program
// that reads none: the stand-ins that only draw, the words programs).
constexpr int kStartsPerProgram = 1000;

Settings StormSettings() { return fault_test::FaultSettings(); }

// The seeded stream. Enter and digits are frequent so that prompts are
// answered and the storm gets past them into the programs' screens.
std::vector<Key> StormKeys(std::uint32_t seed, std::size_t count) {
  std::mt19937 random(seed);
  std::vector<Key> keys;
  const Key kEditing[] = {kUp, kDown, kLeft, kRight, kHome, kEnd, kPgUp, kPgDn, kIns, kDel};
  while (keys.size() < count) {
    const unsigned pick = random() % 100;
    if (pick < 22) {
      keys.push_back(kEnter);
    } else if (pick < 40) {
      keys.push_back(static_cast<Key>('0' + random() % 10));
    } else if (pick < 62) {
      keys.push_back(static_cast<Key>(32 + random() % 95));
    } else if (pick < 65) {
      keys.push_back(static_cast<Key>(128 + random() % 128));
    } else if (pick < 71) {
      keys.push_back(kEsc);
    } else if (pick < 72) {
      keys.insert(keys.end(), 5 + random() % 20, kEsc);  // a storm of Esc
    } else if (pick < 82) {
      keys.push_back(static_cast<Key>(kF1 + static_cast<Key>(random() % 10)));
    } else if (pick < 92) {
      keys.push_back(kEditing[random() % std::size(kEditing)]);
    } else if (pick < 97) {
      keys.push_back(static_cast<Key>(1 + random() % 31));
    } else {
      keys.push_back(ExtendedKey(static_cast<int>(1 + random() % 254)));
    }
  }
  keys.resize(count);
  return keys;
}

std::uint32_t SeedOf(const std::string& path) {
  std::uint32_t seed = 2166136261u;
  for (char c : path) seed = (seed ^ static_cast<unsigned char>(c)) * 16777619u;
  return seed;
}

// Where a storm starts: a program by its path, or the sign-on with the keys
// that sign on and choose a menu option, as a user goes.
struct StormStart {
  std::string name;        // of the test
  std::string path;        // the program started (again, while keys remain)
  std::vector<Key> keys;   // typed before the storm
};

// The sign-on of the demo: Enter at the logo, the system password, and
// Enter at the date (the computer's date, COMPRAS_FECHA).
constexpr std::string_view kSignOnKeys = "\r1234\r";

// The options of the main menu by their keys (each box's digit accepts its
// item at once), and the function keys of the bar.
std::vector<StormStart> MenuOptions() {
  const std::pair<const char*, const char*> options[] = {
      {"SUPCOM", "11"},   {"DSPCOM", "12"},   {"MODCOM", "13"},   {"QCTCOM", "21"},   {"QSPCOM", "22"},
      {"QAMCOM", "23"},   {"QITCOM", "24"},   {"QDCCOM", "25"},   {"LSPCOM", "31"},   {"LDSCOM", "3211"},
      {"L26COM", "3212"}, {"L27COM", "3213"}, {"LAMCOM", "322"},  {"LCTCOM", "323"},  {"LSCCOM", "324"},
      {"L22COM", "3251"}, {"L23COM", "3252"}, {"L24COM", "3253"}, {"LSLCOM", "326"},  {"L25COM", "327"},
      {"L12COM", "328"},  {"L11COM", "33"},   {"ORDCOM", "34"},   {"RPDCOM", "35"},   {"PERCOM", "41"},
      {"XRTCOM", "42"},   {"GRWCOM", "43"},   {"GRDCOM", "44"},   {"APTCOM", "45"},
  };
  std::vector<StormStart> starts;
  for (const auto& [program, keys] : options) {
    starts.push_back({std::string("Menu_") + program, std::string(kSignOnProgramPath),
                      testkit::KeysOf(std::string(kSignOnKeys) + keys)});
  }
  for (int f = 1; f <= 8; ++f) {
    std::vector<Key> keys = testkit::KeysOf(kSignOnKeys);
    keys.push_back(static_cast<Key>(kF1 + f - 1));
    starts.push_back({"Menu_F" + std::to_string(f), std::string(kSignOnProgramPath), keys});
  }
  return starts;
}

std::string TestNameOf(std::string_view path) {
  std::string name;
  for (char c : path) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

// Two purchases typed whole into the pesos capture, so that the storm has
// postings to check: the demo has its ten amount classes in use, each
// offered as the split and taken with Enter before the final "R".
std::vector<Key> TwoPurchases() {
  const std::string ending = std::string(kSubcategoryCount, '\r') + "R";
  return testkit::KeysOf(
      capture_test::PurchaseKeys(90001, 1, {{"1010002", "5", "100"}, {"1010003", "2", "55.5"}}, ending) +
      capture_test::PurchaseKeys(90002, 2, {{"1010002", "3", "98"}}, ending));
}

std::vector<StormStart> EveryStart() {
  std::vector<StormStart> starts;
  for (const std::string& path : AllPrograms().Paths()) starts.push_back({TestNameOf(path), path, {}});
  for (StormStart& start : MenuOptions()) starts.push_back(std::move(start));
  // The pesos capture, by its path, through the dispatcher, and from the
  // menu's option and bar key, registers two purchases before its storm;
  // the correction cancels two registered purchases of the history ("1" at
  // the choice after each record number).
  for (StormStart& start : starts) {
    std::vector<Key> first;
    if (start.name.ends_with("K00COM") || start.name.ends_with("K03COM") || start.name.ends_with("DSPCOM") ||
        start.name == "Menu_F1") {
      first = TwoPurchases();
    } else if (start.name.ends_with("MODCOM")) {
      first = testkit::KeysOf("5\r1" "40\r1");
    }
    start.keys.insert(start.keys.end(), first.begin(), first.end());
  }
  return starts;
}

struct StormOutcome {
  std::size_t keys_sent = 0;
  int starts = 0;
  std::string failure;  // what escaped the runner
};

StormOutcome RunStorm(const fs::path& dir, const StormStart& start, std::uint32_t seed) {
  HeadlessSession s(dir, StormSettings());
  for (Key k : start.keys) s.Press(k);
  for (Key k : StormKeys(seed, kKeysPerProgram)) s.Press(k);
  const std::size_t scripted = s.keys_left();
  const std::string& path = start.path;
  StormOutcome outcome;
  while (outcome.starts < kStartsPerProgram && s.keys_left() > 0) {
    ++outcome.starts;
    const std::size_t left = s.keys_left();
    try {
      if (!s.Start(path)) {
        outcome.failure = "not a program";
        break;
      }
    } catch (const std::exception& e) {
      outcome.failure = std::string(e.what()) + "\n" + s.Dump();
      break;
    }
    if (s.script_ended() || s.keys_left() == left) break;
  }
  outcome.keys_sent = scripted - s.keys_left();
  return outcome;
}

// The files of a run that must not depend on the moment it ran: the print
// jobs are named by the time of day, so they are compared by content only.
std::multiset<std::string> PrintJobsOf(const std::map<std::string, std::string>& tree) {
  std::multiset<std::string> jobs;
  for (const auto& [name, bytes] : tree)
    if (name.rfind("IMPRESOR/", 0) == 0) jobs.insert(bytes);
  return jobs;
}
std::map<std::string, std::string> FilesBesidePrintJobs(std::map<std::string, std::string> tree) {
  std::erase_if(tree, [](const auto& entry) { return entry.first.rfind("IMPRESOR/", 0) == 0; });
  return tree;
}

// Each supplier's twelve month totals beside the sums of its registered
// documents by the month of their dates, and the name of each supplier in
// use.
struct SupplierTotals {
  std::map<std::pair<int, int>, double> months;     // (supplier, month)
  std::map<std::pair<int, int>, double> documents;  // (supplier, month)
  std::map<int, std::string> in_use;                // supplier: name
};

SupplierTotals TotalsOf(const fs::path& dir) {
  CompanyFiles company(dir, StormSettings());
  SupplierTotals totals;
  std::set<int> suppliers;
  for (int n = 1; n <= 30; ++n) suppliers.insert(n);  // the demo's suppliers
  const int last = company.LastDocumentNumber();
  for (int n = 1; n <= last; ++n) {
    const PurchaseDocument d = company.Document(n);
    if (!d.IsRegistered()) continue;
    const std::string date = d.invoice_date.str();
    const int month = (date[2] - '0') * 10 + (date[3] - '0');
    totals.documents[{d.supplier_number.get(), month}] += d.Subtotal();
    suppliers.insert(d.supplier_number.get());
  }
  for (int supplier : suppliers) {
    const SupplierRecord record = company.Supplier(supplier);
    for (int m = 1; m <= kMonthCount; ++m) totals.months[{supplier, m}] = record.Month(m).get();
    if (record.InUse()) totals.in_use[supplier] = record.name.str();
  }
  return totals;
}

// What a run changed in the months equals what it changed in the documents,
// for every supplier in use before and after under the same name. A supplier
// the maintenance deleted starts again from zero months while its documents
// stay (and one added again under another name may be a new one), so those
// are left out.
void ExpectPostingsAddUp(const SupplierTotals& before, const SupplierTotals& after, const std::string& path) {
  auto at = [](const std::map<std::pair<int, int>, double>& m, std::pair<int, int> k) {
    const auto it = m.find(k);
    return it == m.end() ? 0.0 : it->second;
  };
  auto kept = [&](int supplier) {
    const auto b = before.in_use.find(supplier), a = after.in_use.find(supplier);
    return b != before.in_use.end() && a != after.in_use.end() && b->second == a->second;
  };
  for (const auto& [key, month] : after.months) {
    if (!kept(key.first)) continue;
    const double months_moved = month - at(before.months, key);
    const double documents_moved = at(after.documents, key) - at(before.documents, key);
    EXPECT_NEAR(months_moved, documents_moved, 0.005 + 1e-9 * std::fabs(month))
        << path << ": supplier " << key.first << ", month " << key.second;
  }
}

// Each item's stock entries by warehouse and month beside what moved them:
// the stock movements (one per item line registered) and the item lines of
// the documents that were registered and are no longer (cancelled).
using StockKey = std::tuple<std::uint64_t, int, int>;  // item record, warehouse, month

struct StockState {
  std::string accumulators;  // the whole file
  std::uint64_t movements = 0;
  std::map<int, PurchaseDocument> registered;  // by document number
};

std::string WholeFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

StockState StockOf(const fs::path& dir) {
  CompanyFiles company(dir, StormSettings());
  const DataFileName names(company.data_file_names()[0]);
  StockState state;
  state.accumulators = WholeFile(company.files().Resolve(company.data_file_names()[5]));
  state.movements = fs::file_size(company.files().Resolve(names.KardexFileName())) / kKardexFile.record_length;
  const int last = company.LastDocumentNumber();
  for (int n = 1; n <= last; ++n) {
    const PurchaseDocument d = company.Document(n);
    if (d.IsRegistered()) state.registered.emplace(n, d);
  }
  return state;
}

int MonthOf(std::string_view date) { return (date[2] - '0') * 10 + (date[3] - '0'); }

// What the run moved in the entries (after - before), slot by slot.
std::map<StockKey, double> EntriesMoved(const std::string& before, const std::string& after) {
  std::map<StockKey, double> moved;
  const std::size_t length = kItemAccumulatorFile.record_length;
  const std::size_t records = std::max(before.size(), after.size()) / length;
  auto at = [&](const std::string& file, std::size_t r) {
    ItemAccumulators acc{};
    if ((r + 1) * length <= file.size()) std::memcpy(&acc, file.data() + r * length, length);
    return acc;
  };
  for (std::size_t r = 0; r < records; ++r) {
    if (before.compare(r * length, length, after, r * length, length) == 0) continue;
    const ItemAccumulators b = at(before, r), a = at(after, r);
    for (int w = 1; w <= kWarehouseCount; ++w) {
      for (int p = 1; p <= kStockPeriodCount; ++p) {
        const double d = a.Entries(w, p).get() - b.Entries(w, p).get();
        if (d != 0) moved[{r + 1, w, p}] += d;
      }
    }
  }
  return moved;
}

void ExpectEntriesFollowTheMovements(const fs::path& dir, const StockState& before, const std::string& name) {
  const StockState after = StockOf(dir);
  CompanyFiles company(dir, StormSettings());
  auto record_of = [&](std::string_view code) -> std::optional<std::uint64_t> {
    try {
      return company.ItemRecordNumberOf(code);
    } catch (...) {
      return std::nullopt;  // a concept line: no item
    }
  };
  std::map<StockKey, double> expected;
  // The movements the run wrote.
  const DataFileName names(company.data_file_names()[0]);
  const std::string kardex = WholeFile(company.files().Resolve(names.KardexFileName()));
  for (std::uint64_t m = before.movements; m < after.movements; ++m) {
    StockMovement movement;
    std::memcpy(&movement, kardex.data() + m * sizeof movement, sizeof movement);
    const auto record = record_of(movement.item_code.view());
    if (!record) continue;
    expected[{*record, movement.warehouse.ch() - '0', MonthOf(movement.date.view())}] += movement.quantity.get();
  }
  // The lines of the documents cancelled in the run: registered before, or
  // registered by the run (their number past the last one before), and not
  // registered now.
  const int last_before = before.registered.empty() ? 0 : before.registered.rbegin()->first;
  const int last = company.LastDocumentNumber();
  for (int n = 1; n <= last; ++n) {
    if (after.registered.count(n) > 0) continue;
    std::optional<PurchaseDocument> d;
    if (const auto it = before.registered.find(n); it != before.registered.end()) {
      d = it->second;
    } else if (n > last_before) {
      d = company.Document(n);
    }
    if (!d) continue;
    for (int i = 1; i <= kDocumentLineCount; ++i) {
      if (!d->LineHasItem(i)) continue;
      const auto record = record_of(d->line_codes[PurchaseDocument::Index(i)].view());
      if (!record) continue;
      expected[{*record, d->receiving_warehouse.ch() - '0', MonthOf(d->invoice_date.view())}] -=
          d->line_quantities[PurchaseDocument::Index(i)].get();
    }
  }
  std::erase_if(expected, [](const auto& e) { return std::fabs(e.second) < 1e-9; });
  const std::map<StockKey, double> moved = EntriesMoved(before.accumulators, after.accumulators);
  std::set<StockKey> keys;
  for (const auto& e : expected) keys.insert(e.first);
  for (const auto& e : moved) keys.insert(e.first);
  for (const StockKey& key : keys) {
    const double want = expected.count(key) ? expected.at(key) : 0.0;
    const double got = moved.count(key) ? moved.at(key) : 0.0;
    EXPECT_NEAR(got, want, 1e-6 * (1 + std::fabs(want)))
        << name << ": item record " << std::get<0>(key) << ", warehouse " << std::get<1>(key) << ", month "
        << std::get<2>(key);
  }
}

// A scratch tree around the installation: the installation, the process's
// current directory and temporary directory for the run, and a directory
// beside them. Outside the installation the run must make and change
// nothing.
class StormTree {
 public:
  StormTree() {
    fs::create_directories(Installation());
    fs::create_directories(root_.dir() / "actual");
    fs::create_directories(root_.dir() / "tmp");
    fs::create_directories(root_.dir() / "beside");
    root_.WriteFile("beside/NOTAS.TXT", "lo que otro sistema guarda junto\r\n");
    fault_test::CopyInstallation(fault_test::DemoWithHistory(), Installation());
  }
  fs::path Installation() const { return root_.dir() / "installation"; }

  // Runs `run` with the current and temporary directories in the tree.
  template <class Run>
  void Inside(Run&& run) {
    const fs::path working = fs::current_path();
    const char* const tmpdir = std::getenv("TMPDIR");
    const std::optional<std::string> saved_tmpdir = tmpdir ? std::optional<std::string>(tmpdir) : std::nullopt;
    ::setenv("TMPDIR", (root_.dir() / "tmp").c_str(), 1);
    fs::current_path(root_.dir() / "actual");
    run();
    fs::current_path(working);
    if (saved_tmpdir) {
      ::setenv("TMPDIR", saved_tmpdir->c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
  }

  // Everything in the tree but the installation.
  std::map<std::string, std::string> Outside() const {
    std::map<std::string, std::string> tree = testkit::TreeOf(root_.dir());
    std::erase_if(tree, [](const auto& entry) { return entry.first.rfind("installation", 0) == 0; });
    return tree;
  }

 private:
  TempInstallation root_;
};

class KeystrokeStormTest : public ::testing::TestWithParam<StormStart> {};

TEST_P(KeystrokeStormTest, NothingEscapesAndEveryFileKeepsWholeRecords) {
  const StormStart& start = GetParam();
  StormTree first, second;

  const SupplierTotals before = TotalsOf(first.Installation());
  const StockState stock_before = StockOf(first.Installation());
  const auto outside_before = first.Outside();
  StormOutcome outcome;
  first.Inside([&] { outcome = RunStorm(first.Installation(), start, SeedOf(start.name)); });
  EXPECT_EQ(outcome.failure, "") << start.name;
  RecordProperty("keys_sent", static_cast<int>(outcome.keys_sent));
  RecordProperty("starts", outcome.starts);

  EXPECT_TRUE(first.Outside() == outside_before) << start.name << ": a file outside the installation";
  const CompanyFiles company(first.Installation(), StormSettings());
  EXPECT_EQ(testkit::FilesWithPartRecords(company), "") << start.name;
  // The recalculation sets the months from the documents of the dates it is
  // given, and every other month to 0, by its own rule.
  if (start.path != kPurchaseRecalculationPath) ExpectPostingsAddUp(before, TotalsOf(first.Installation()), start.name);
  ExpectEntriesFollowTheMovements(first.Installation(), stock_before, start.name);

  StormOutcome again;
  second.Inside([&] { again = RunStorm(second.Installation(), start, SeedOf(start.name)); });
  EXPECT_EQ(again.keys_sent, outcome.keys_sent) << start.name;
  const auto tree_first = testkit::TreeOf(first.Installation());
  const auto tree_second = testkit::TreeOf(second.Installation());
  EXPECT_TRUE(FilesBesidePrintJobs(tree_first) == FilesBesidePrintJobs(tree_second)) << start.name;
  EXPECT_TRUE(PrintJobsOf(tree_first) == PrintJobsOf(tree_second)) << start.name;
}

// Every record file of the company cut in the middle of its last record,
// as a disk that filled or a workstation switched off in the middle of an
// append can leave it.
void CutEveryRecordFileShort(const fs::path& dir) {
  const CompanyFiles company(dir, StormSettings());
  for (const auto& [name, length] : testkit::CompanyRecordFiles(company)) {
    const fs::path path = company.files().Resolve(name);
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (!ec && size >= length && length > 1) fs::resize_file(path, size - length / 2);
  }
}

// The same storms on files cut short: a record that is only partly there
// reads as its bytes and zeros after them, so nothing escapes the runner
// there either, and the same seed still writes the same bytes.
TEST_P(KeystrokeStormTest, OnFilesCutShortNothingEscapes) {
  const StormStart& start = GetParam();
  StormTree first, second;
  CutEveryRecordFileShort(first.Installation());
  CutEveryRecordFileShort(second.Installation());
  const auto outside_before = first.Outside();
  StormOutcome outcome;
  first.Inside([&] { outcome = RunStorm(first.Installation(), start, SeedOf(start.name) + 1); });
  EXPECT_EQ(outcome.failure, "") << start.name;
  EXPECT_TRUE(first.Outside() == outside_before) << start.name << ": a file outside the installation";
  StormOutcome again;
  second.Inside([&] { again = RunStorm(second.Installation(), start, SeedOf(start.name) + 1); });
  EXPECT_EQ(again.keys_sent, outcome.keys_sent) << start.name;
  EXPECT_TRUE(FilesBesidePrintJobs(testkit::TreeOf(first.Installation())) ==
              FilesBesidePrintJobs(testkit::TreeOf(second.Installation())))
      << start.name;
}

void PrintTo(const StormStart& start, std::ostream* out) { *out << start.name; }

std::string StartName(const ::testing::TestParamInfo<StormStart>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(EveryProgram, KeystrokeStormTest, ::testing::ValuesIn(EveryStart()), StartName);

}  // namespace
}  // namespace compras
