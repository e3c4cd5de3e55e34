// Every program of the registry, started by its path on a copy of the demo
// company, under a long seeded stream of keys: printable characters and
// digits, Enter, control keys, extended keys, function keys and storms of
// Esc. Whatever the keys, nothing crashes or throws past the runner, each
// record file of the company keeps a length that is a whole number of its
// records, what the storm registered or cancelled moved each supplier's
// months exactly as it moved the supplier's documents, and the same seed
// writes the same bytes.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "common/records/purchase_document.h"
#include "common/records/supplier_record.h"
#include "install/company_files.h"
#include "platform/keys.h"
#include "programs/all_programs.h"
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

Settings StormSettings() {
  Settings settings;
  settings.Set("COMPRAS_FECHA", "240315");
  return settings;
}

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

// The demo company, made once per test process and copied for each storm.
const fs::path& DemoTemplate() {
  static TempInstallation* const demo = [] {
    auto* inst = new TempInstallation;
    testkit::MakeDemoCompany(inst->dir(), StormSettings());
    return inst;
  }();
  return demo->dir();
}

struct StormOutcome {
  std::size_t keys_sent = 0;
  int starts = 0;
  std::string failure;  // what escaped the runner
};

StormOutcome RunStorm(const fs::path& dir, const std::string& path, std::uint32_t seed) {
  HeadlessSession s(dir, StormSettings());
  for (Key k : StormKeys(seed, kKeysPerProgram)) s.Press(k);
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
  outcome.keys_sent = kKeysPerProgram - s.keys_left();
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
// documents by the month of their dates.
struct SupplierTotals {
  std::map<std::pair<int, int>, double> months;     // (supplier, month)
  std::map<std::pair<int, int>, double> documents;  // (supplier, month)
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
  }
  return totals;
}

// What a run changed in the months equals what it changed in the documents.
void ExpectPostingsAddUp(const SupplierTotals& before, const SupplierTotals& after, const std::string& path) {
  auto at = [](const std::map<std::pair<int, int>, double>& m, std::pair<int, int> k) {
    const auto it = m.find(k);
    return it == m.end() ? 0.0 : it->second;
  };
  for (const auto& [key, month] : after.months) {
    const double months_moved = month - at(before.months, key);
    const double documents_moved = at(after.documents, key) - at(before.documents, key);
    EXPECT_NEAR(months_moved, documents_moved, 0.005 + 1e-9 * std::fabs(month))
        << path << ": supplier " << key.first << ", month " << key.second;
  }
}

class KeystrokeStormTest : public ::testing::TestWithParam<std::string> {};

TEST_P(KeystrokeStormTest, NothingEscapesAndEveryFileKeepsWholeRecords) {
  const std::string path = GetParam();
  TempInstallation first, second;
  fs::copy(DemoTemplate(), first.dir(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  fs::copy(DemoTemplate(), second.dir(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);

  const SupplierTotals before = TotalsOf(first.dir());
  const StormOutcome outcome = RunStorm(first.dir(), path, SeedOf(path));
  EXPECT_EQ(outcome.failure, "") << path;
  RecordProperty("keys_sent", static_cast<int>(outcome.keys_sent));
  RecordProperty("starts", outcome.starts);

  const CompanyFiles company(first.dir(), StormSettings());
  EXPECT_EQ(testkit::FilesWithPartRecords(company), "") << path;
  ExpectPostingsAddUp(before, TotalsOf(first.dir()), path);

  const StormOutcome again = RunStorm(second.dir(), path, SeedOf(path));
  EXPECT_EQ(again.keys_sent, outcome.keys_sent) << path;
  const auto tree_first = testkit::TreeOf(first.dir());
  const auto tree_second = testkit::TreeOf(second.dir());
  EXPECT_TRUE(FilesBesidePrintJobs(tree_first) == FilesBesidePrintJobs(tree_second)) << path;
  EXPECT_TRUE(PrintJobsOf(tree_first) == PrintJobsOf(tree_second)) << path;
}

std::string TestNameOf(const ::testing::TestParamInfo<std::string>& info) {
  std::string name;
  for (char c : info.param) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, KeystrokeStormTest, ::testing::ValuesIn(AllPrograms().Paths()), TestNameOf);

}  // namespace
}  // namespace compras
