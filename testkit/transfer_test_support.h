// For the tests of the payables transfer: a small company whose documents
// cover every case the transfer meets (sent and not sent, other types,
// outside the dates and the records, freed and withdrawn, a supplier of four
// digits, invoices with leading blanks, more than three classes with
// amounts, a VAT), the transfer file's records written out by hand, and the
// files a run may leave. Not part of the library (no .cc).
#ifndef COMPRAS_TESTKIT_TRANSFER_TEST_SUPPORT_H_
#define COMPRAS_TESTKIT_TRANSFER_TEST_SUPPORT_H_

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "common/file_names.h"
#include "common/mbf.h"
#include "common/records/purchase_document.h"
#include "testkit/installations.h"
#include "testkit/testkit.h"

namespace compras::transfer_test {

using testkit::TempInstallation;
using testkit::TestCompany;

inline constexpr std::string_view kToday = "240320";
inline constexpr std::string_view kAptcomPath = "\\ZORCOM2\\APTCOM";
inline constexpr std::string_view kAptcom2Path = "\\ZORCOM2\\APTCOM2";

inline Settings TodaySettings() {
  Settings s;
  s.Set("COMPRAS_FECHA", std::string(kToday));
  return s;
}

inline InstallOptions TransferOptions() {
  InstallOptions o = testkit::SmallCompanyOptions();
  o.supplier_capacity = 1300;
  o.document_capacity = 200;
  const char* const names[] = {"FERRETERIA",   "PAPELERIA Y OFICINA", "LIMPIEZA",      "REFACCIONES AUTO",
                               "ALIMENTOS",    "COMBUSTIBLES",        "MANTENIMIENTO", "SERVICIOS",
                               "HERRAMIENTAS", "VARIOS"};
  for (int k = 0; k < kSubcategoryCount; ++k) o.subcategories[static_cast<std::size_t>(k)] = {names[k], 1};
  return o;
}

// Ten class amounts with `amounts` in classes 1, 2, ...
inline std::array<double, kSubcategoryCount> Classes(std::initializer_list<std::pair<int, double>> amounts) {
  std::array<double, kSubcategoryCount> a{};
  for (auto [k, v] : amounts) a[static_cast<std::size_t>(k - 1)] = v;
  return a;
}

// The company of the transfer tests: suppliers 7, 12 (freed after the
// documents are written) and 1234, and documents 1 to 12. Over the records
// 1 to 11 from January 1 to today APTCOM sends documents 1, 7, 10 and 11,
// APTCOM2 also 2; 12 lies outside the records.
struct TransferCompany {
  TempInstallation inst;
  TestCompany company{testkit::MakeEmptyCompany(inst.dir(), TransferOptions(), TodaySettings())};

  TransferCompany() {
    company.AddSupplierAt(7, "FERRETERA DEL BAJIO");
    company.AddSupplierAt(12, "ELECTRICA CENTRAL");
    company.AddSupplierAt(1234, "PINTURAS DEL NORTE");
    // 1: a purchase of one class with its VAT, the invoice with leading blanks.
    Add({.invoice_number = "123", .date = "240105", .supplier = 7, .class_amounts = Classes({{1, 1000}}), .vat = 150});
    // 2: sent already.
    Add({.invoice_number = "124", .date = "240110", .supplier = 7, .class_amounts = Classes({{2, 50}}),
         .transfer_mark = '1'});
    // 3: entries of another system; 4: before the dates; 5: freed; 6: withdrawn.
    Add({.invoice_number = "E-1", .date = "240111", .supplier = 7, .class_amounts = Classes({{1, 10}}),
         .type = kEntriesDocument});
    Add({.invoice_number = "99", .date = "231231", .supplier = 7, .class_amounts = Classes({{1, 10}})});
    Add({.invoice_number = "98", .date = "240112", .supplier = 7, .class_amounts = Classes({{1, 10}}),
         .status = kFreeSlotMark});
    Add({.invoice_number = "97", .date = "240112", .supplier = 7, .class_amounts = Classes({{1, 10}}),
         .status = 'X'});
    // 7: a supplier of four digits, four classes with amounts, the VAT, not rounded.
    Add({.invoice_number = "A-17", .date = "240201", .supplier = 1234,
         .class_amounts = Classes({{3, 100.125}, {4, 200}, {6, 0.005}, {9, 33.3333}}), .vat = 16.0049});
    // 8: cancelled; 9: after today.
    Add({.invoice_number = "96", .date = "240202", .supplier = 7, .class_amounts = Classes({{1, 10}}),
         .type = kCancelledDocument});
    Add({.invoice_number = "95", .date = "240321", .supplier = 7, .class_amounts = Classes({{1, 10}})});
    // 10: the supplier freed below; 11: a supplier outside the file.
    Add({.invoice_number = "5001", .date = "240315", .supplier = 12, .class_amounts = Classes({{2, 80}, {10, 20}})});
    Add({.invoice_number = "777777", .date = "240320", .supplier = 1500, .class_amounts = Classes({{5, 12.5}}),
         .vat = 2});
    // 12: outside the records chosen.
    Add({.invoice_number = "94", .date = "240120", .supplier = 7, .class_amounts = Classes({{1, 10}})});
    company.UpdateSupplier(12, [](SupplierRecord& r) { r.status.set(kFreeSlotMark); });
  }
  int Add(DocumentFields d) {
    if (d.invoice_number.size() < 6) d.invoice_number.insert(0, 6 - d.invoice_number.size(), ' ');
    return company.AddDocument(d);
  }

  DataFileName Names() { return DataFileName(company.data_file_names()[0]); }
  std::filesystem::path Path(const std::string& dos_name) { return company.files().Resolve(dos_name); }
  std::filesystem::path TransferPath() { return Path(Names().PayablesTransferFileName()); }
  std::filesystem::path MarksPath() { return Path(Names().PayablesTransferMarksFileName()); }
  std::string TransferBytes() {
    std::ifstream in(TransferPath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Positions 693-695 of document n.
  std::string Marks(int n) {
    PurchaseDocument d = company.Document(n);
    return std::string(reinterpret_cast<const char*>(&d) + 692, 3);
  }
  // The transfer's files on the data drive (temporaries included) but its
  // lock file, which stays once made.
  std::vector<std::string> TransferFilesLeft() {
    std::vector<std::string> left;
    const std::string lock = Path(Names().PayablesTransferLockFileName()).filename().string();
    for (const auto& e : std::filesystem::directory_iterator(TransferPath().parent_path())) {
      const std::string name = e.path().filename().string();
      if (name.find("TRF") != std::string::npos && name != lock) left.push_back(name);
    }
    std::sort(left.begin(), left.end());
    return left;
  }
};

// The keys of a run over records 1 to `last` (empty: Enter, the last),
// dates as offered, the two answers, then what follows.
inline std::string RunKeys(std::string_view last, std::string_view create, std::string_view print,
                           std::string_view after = "") {
  return "\r" + std::string(last) + "\r" + "\r\r" + std::string(create) + std::string(print) + std::string(after);
}

// One invoice record of the transfer file, written out field by field.
inline std::string InvoiceRecord(std::string_view supplier, std::string_view date, std::string_view invoice,
                                 std::string_view names, double total) {
  auto padded = [](std::string_view text, std::size_t width) {
    std::string s(text);
    s.resize(width, ' ');
    return s;
  };
  auto mbf = [](double v) {
    auto b = EncodeMbfDouble(v);
    return std::string(b.begin(), b.end());
  };
  std::string r = padded(supplier, 6) + std::string(date) + std::string(date) + "01    " + padded(invoice, 6) +
                  padded(names, 30) + mbf(total) + std::string(16, '\0') + std::string(date) +
                  std::string(8, '\0') + std::string(1, '\0') + "A" + std::string(26, ' ') + "\r\n";
  return r;
}

// The header record: " n" (the last record) blank-filled to 6, then the last
// invoice's positions 7 to 128.
inline std::string HeaderRecord(int last_record, const std::string& last_invoice) {
  std::string count = " " + std::to_string(last_record);
  count.resize(6, ' ');
  return count + last_invoice.substr(6);
}

// The records of a transfer file: the invoice numbers of records 2 to the
// last, which record 1 counts; a file that is not whole fails the test.
inline std::vector<std::string> Invoices(const std::string& bytes) {
  std::vector<std::string> invoices;
  if (bytes.size() < 128) return invoices;
  const int last = std::stoi(bytes.substr(0, 6));
  EXPECT_EQ(bytes.size(), static_cast<std::size_t>(last) * 128) << "the file is whole";
  for (int r = 2; r <= last && static_cast<std::size_t>(r) * 128 <= bytes.size(); ++r) {
    std::string invoice = bytes.substr(static_cast<std::size_t>(r - 1) * 128 + 24, 6);
    invoice.erase(invoice.find_last_not_of(' ') + 1);
    invoices.push_back(invoice);
  }
  return invoices;
}

// The invoices APTCOM sends from the company (record 12 included), and
// their documents.
inline std::multiset<std::string> FixtureInvoices() { return {"123", "A-17", "5001", "777777", "94"}; }
inline constexpr int kFixtureSent[] = {1, 7, 10, 11, 12};

// The invoices in the file now and those `sent_before` (in files the
// payables system took) are those of the range, each once, and marked.
inline void ExpectAllSentOnceAndMarked(TransferCompany& t, const std::multiset<std::string>& sent_before) {
  std::multiset<std::string> sent = sent_before;
  if (std::filesystem::exists(t.TransferPath())) {
    for (const std::string& i : Invoices(t.TransferBytes())) sent.insert(i);
  }
  EXPECT_EQ(sent, FixtureInvoices());
  for (int n : kFixtureSent) EXPECT_EQ(t.Marks(n), "1  ") << "document " << n;
}

}  // namespace compras::transfer_test

#endif  // COMPRAS_TESTKIT_TRANSFER_TEST_SUPPORT_H_
