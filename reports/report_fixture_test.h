// The small company of the report tests: items of three groups and two item
// types, two suppliers, registered purchases with their movements, and the
// movements the reports must leave out (another warehouse, entries and
// returns, a voided line, a freed record, documents freed, withdrawn by
// another system or out of range). Not part of the library (no .cc).
#ifndef COMPRAS_REPORTS_REPORT_FIXTURE_TEST_H_
#define COMPRAS_REPORTS_REPORT_FIXTURE_TEST_H_

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/data_files.h"
#include "common/error_handler.h"
#include "common/file_names.h"
#include "common/item_code.h"
#include "common/start_up.h"
#include "common/records/fields.h"
#include "common/system_program.h"
#include "platform/program.h"
#include "platform/cp437.h"
#include "platform/settings.h"
#include "reports/movement_index.h"
#include "testkit/installations.h"
#include "testkit/testkit.h"

namespace compras::test {

// A program that runs the test's body, started as "PROBE" of ProbeRegistry().
class ProbeProgram : public SystemProgram {
 public:
  static inline std::function<void(SystemProgram&)> body;
  using SystemProgram::SystemProgram;
  void Run() override { body(*this); }
};

inline const ProgramRegistry& ProbeRegistry() {
  static const ProgramRegistry registry = [] {
    ProgramRegistry r;
    r.Register("PROBE", FactoryOf<ProbeProgram>());
    return r;
  }();
  return registry;
}

// Runs `body` as "PROBE" on `inst` with the files of the item reports open:
// the system files, the item movement index (not built), the item file and
// the kardex file.
// Returns the beeps of the session, or nothing when the program did not start.
inline std::optional<int> RunWithItemReportFiles(const testkit::TempInstallation& inst, const Settings& settings,
                                                 const std::function<void(SystemProgram&, ItemMovementIndex&)>& body) {
  ProbeProgram::body = [&](SystemProgram& p) {
    RunWithErrorHandler(p, [&] {
      StartUp(p, StartUpOptions::Ordinary(0));
      ItemMovementIndex index;
      index.Open(p);
      OpenItemFile(p);
      OpenKardexFile(p);
      body(p, index);
    });
  };
  testkit::HeadlessSession s(inst, settings, &ProbeRegistry());
  if (!s.Start("PROBE")) return std::nullopt;
  return s.screen().beep_count();
}

// The filter of every purchase of a warehouse: all items, every date.
inline MovementFilter AllOfWarehouse(SystemProgram& p, int warehouse) {
  MovementFilter f;
  f.warehouse = warehouse;
  f.item_from_record = 1;
  f.item_to_record = ItemSlotCount(p.dims);
  f.date_from = "000101";
  f.movement_type = 'C';
  return f;
}

// The computer's date of the tests: the company's working date.
inline Settings TodaySettings(std::string_view today = "240315") {
  Settings s;
  s.Set("COMPRAS_FECHA", std::string(today));
  return s;
}

// A row of the screen as the tests expect it: `cells` (UTF-8) from column 1,
// blanks to column 80.
inline std::string ScreenRow(const std::string& cells) {
  std::size_t n = 0;
  for (unsigned char c : cells) n += (c & 0xC0) != 0x80;
  return cells + std::string(n < 80 ? 80 - n : 0, ' ');
}

// What another workstation writes while a program runs: `bytes` at 0-based
// offset `at` of record `n` of the file `file` holds open, through a file
// of its own.
inline void WriteElsewhere(RecordFile& file, std::uint64_t n, std::size_t at, std::string_view bytes) {
  RecordFile other(file.path(), file.record_length());
  std::vector<std::uint8_t> record(file.record_length());
  other.Read(n, record);
  std::memcpy(record.data() + at, bytes.data(), bytes.size());
  other.Write(n, record);
}

// The file as if written long ago: its modification time an hour back.
inline void SettleFile(const RecordFile& file) {
  std::filesystem::last_write_time(file.path(), std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
}

// The file touched now, its bytes unchanged.
inline void TouchFile(const RecordFile& file) {
  std::filesystem::last_write_time(file.path(), std::filesystem::file_time_type::clock::now());
}

struct ReportFixture {
  testkit::TempInstallation inst;
  testkit::TestCompany company;
  int supplier_a = 0, supplier_b = 0;
  std::vector<testkit::MovementFields> movements;  // as written, in kardex order
  std::vector<int> live_documents;               // registered (status code 0)

  explicit ReportFixture(const InstallOptions& options = testkit::SmallCompanyOptions())
      : company(testkit::MakeEmptyCompany(inst.dir(), options)) {
    company.SetWarehouseName(1, "ALMACEN CENTRAL");
    company.SetWarehouseName(2, "BODEGA NORTE");
    company.SetSelectionName(1, "GRANOS");
    company.SetSelectionName(2, "REFRESCOS");
    company.SetSelectionName(3, "BASICOS");
    supplier_a = company.AddSupplier("ABARROTES DEL CENTRO SA");
    supplier_b = company.AddSupplier("DISTRIBUIDORA DEL NORTE");
    company.PutItem({.code = "1010002", .name = "ARROZ BLANCO SUPER EXTRA GRANO LARGO", .purchase_unit = "KG",
                     .selections = {1, 3}});
    company.PutItem({.code = "1010003", .name = std::string("FRIJOL NEGRO \"BAYO\""), .purchase_unit = "KG",
                     .selections = {1}});
    company.PutItem({.code = "1010004", .name = "MUESTRA SIN COSTO", .purchase_unit = "PZA"});
    company.PutItem({.code = "1020002", .name = "REFRESCO DE COLA 600 ML", .purchase_unit = "PZA",
                     .selections = {2}});
    company.PutItem({.code = "1030002", .name = "SERVILLETA DE PAPEL", .purchase_unit = "PAQ"});
    company.PutItem({.code = "2010002", .name = "DETERGENTE EN POLVO", .purchase_unit = "KG"});
  }

  // The title items (number 0001) of the groups of the items above.
  void AddTitleItems() {
    company.PutGroupTitle(1, 1, "ABARROTES");
    company.PutGroupTitle(1, 2, "BEBIDAS");
    company.PutGroupTitle(1, 3, "LIMPIEZA");
    company.PutGroupTitle(2, 1, "QUIMICOS");
  }

  // A registered purchase and its movements (one per item line), as the
  // posting writes them.
  int AddPurchase(const DocumentFields& desc) {
    int n = company.AddDocument(desc);
    if (desc.status == kInUseMark) live_documents.push_back(n);
    for (const DocumentLine& line : desc.lines) {
      if (line.code.empty()) continue;
      Add({.code = line.code, .date = desc.date, .document = n, .quantity = line.quantity,
           .unit_cost = line.unit_cost, .warehouse = desc.warehouse, .type = desc.type});
    }
    return n;
  }
  void Add(const testkit::MovementFields& m) {
    testkit::AddMovement(company, m);
    movements.push_back(m);
  }

  // The purchases of the model report tests.
  void AddModelPurchases() {
    AddPurchase({.invoice_number = "A-101", .date = "240110", .supplier = supplier_a,
                 .lines = {{"1010002", 10, 18.5}, {"1020002", 24, 9.75}, {"", 0, 0}, {"1010003", 5, 30}}});
    AddPurchase({.invoice_number = "B-7", .date = "240205", .supplier = supplier_b,
                 .lines = {{"1010002", 20, 17.25}, {"1030002", 12, 22.4}, {"1010004", 3, 0}}});
    AddPurchase({.invoice_number = "A-102", .date = "240301", .supplier = supplier_a,
                 .lines = {{"1010002", 5.5, 19}, {"1010003", 2, 27.5}, {"2010002", 8, 41.333}}});
    // Left out of every report: another warehouse, an entry from another
    // system, a voided line, a freed record, documents out of range.
    const int last = company.LastDocumentNumber();
    Add({.code = "1010002", .date = "240115", .document = 1, .quantity = 100, .unit_cost = 1, .warehouse = '2'});
    Add({.code = "1010002", .date = "240115", .document = 1, .quantity = 100, .unit_cost = 1, .type = 'E'});
    Add({.code = "1010003", .date = "240116", .document = 1, .quantity = 100, .unit_cost = 1, .line_status = 'V'});
    Add({.code = "1020002", .date = "240117", .document = 1, .quantity = 100, .unit_cost = 1, .status = 255});
    Add({.code = "1020002", .date = "240117", .document = 0, .quantity = 100, .unit_cost = 1});
    Add({.code = "1020002", .date = "240117", .document = last + 1, .quantity = 100, .unit_cost = 1});
    // A document freed, and one withdrawn by another system (status 1).
    AddPurchase({.invoice_number = "Z-1", .date = "240120", .supplier = supplier_a,
                 .lines = {{"1010002", 100, 1}}, .status = kFreeSlotMark});
    AddPurchase({.invoice_number = "Z-2", .date = "240121", .supplier = supplier_a,
                 .lines = {{"1030002", 100, 1}}, .status = 1});
    // Outside the default dates (the year up to today).
    AddPurchase({.invoice_number = "A-99", .date = "231228", .supplier = supplier_a,
                 .lines = {{"1010002", 100, 1}}});
    AddPurchase({.invoice_number = "A-103", .date = "240320", .supplier = supplier_a,
                 .lines = {{"1010002", 100, 1}}});
  }

  // Movements the index holds: not freed, a valid code, a registered line.
  std::size_t IndexedCount() const {
    std::size_t n = 0;
    for (const auto& m : movements) n += m.status != 255 && m.line_status == 'C';
    return n;
  }

  // The movements a walk hands on for purchases (type "C") of `warehouse`
  // from `from` to `to`, worked out plainly from the movements as written:
  // by code and date, movements of one code and date in kardex order.
  std::vector<testkit::MovementFields> PassingInIndexOrder(const std::string& from, const std::string& to,
                                                         char warehouse, char type = 'C') const {
    std::vector<testkit::MovementFields> passing;
    for (const testkit::MovementFields& m : movements) {
      const bool live = std::find(live_documents.begin(), live_documents.end(), m.document) != live_documents.end();
      if (m.status == 255 || m.line_status != 'C' || m.type != type || m.warehouse != warehouse || !live) continue;
      if (m.date < from || m.date > to) continue;
      passing.push_back(m);
    }
    std::stable_sort(passing.begin(), passing.end(), [](const testkit::MovementFields& a, const testkit::MovementFields& b) {
      return std::make_pair(a.code, a.date) < std::make_pair(b.code, b.date);
    });
    return passing;
  }

  std::string CsvName(std::string_view code = "CIR") const {
    return std::string(code) + DataFileName(company.data_file_names()[0]).CompanyChars() + ".CSV";
  }
};

}  // namespace compras::test

#endif  // COMPRAS_REPORTS_REPORT_FIXTURE_TEST_H_
