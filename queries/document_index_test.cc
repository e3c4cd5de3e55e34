// The document index "096" on the small company of the document tests: which
// documents each selection keeps and in what order, and the bytes of a
// record as written.
#include "queries/document_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "common/data_files.h"
#include "common/records/fields.h"
#include "queries/document_fixture_test.h"

namespace compras {
namespace {

using test::DocumentFixture;

struct IndexCase {
  std::string name;
  // Named in the test's name, not printed as bytes.
  friend void PrintTo(const IndexCase& c, std::ostream* os) { *os << c.name; }
  char type;
  int warehouse;
  std::string date_from, date_to;
  std::vector<std::string> invoices;  // in the order of the sorted index
};

class DocumentIndexTest : public ::testing::Test {
 protected:
  // The index of `selection` as the sort left it. It is built in every way
  // (the documents read and made one by one and side by side, sorted by the
  // kit in the file and in memory): the list and the file are the same.
  std::vector<DocumentIndexEntry> Index(DocumentSelection selection) {
    struct Way {
      bool side_by_side;
      DocumentIndexUse use;
    };
    const Way ways[] = {{false, DocumentIndexUse::kBrowsed}, {true, DocumentIndexUse::kReadOnce},
                        {false, DocumentIndexUse::kReadOnce}, {true, DocumentIndexUse::kBrowsed}};
    std::vector<DocumentIndexEntry> first;
    std::string first_file;
    for (const Way& way : ways) {
      SCOPED_TRACE(testing::Message() << "side by side " << way.side_by_side << ", use " << static_cast<int>(way.use));
      std::vector<DocumentIndexEntry> records, read;
      std::string file;
      auto beeps = f_.Run([&](SystemProgram& p) {
        selection.supplier_capacity = ReadCompanyRecord(p).supplier_capacity.get();
        selection.last_document = LastDocumentNumber(p);
        // What an earlier build left, longer than this one: nothing of it stays.
        OpenDocumentIndex(p).WriteRecords(1, std::vector<std::uint8_t>(40 * sizeof(DocumentIndexEntry), 'x'));
        WorkList<DocumentIndexEntry> list =
            SortDocumentIndex(BuildDocumentIndex(p, selection, way.side_by_side), way.use);
        list.ForEach([&](std::uint64_t, const DocumentIndexEntry& e) { records.push_back(e); });
        for (std::uint64_t i = 1; i <= list.count(); ++i) read.push_back(list.Read(i));
        RecordFile& index = p.channels()[kDocumentIndexFile.channel];
        EXPECT_EQ(index.RecordCount(), list.count());
        for (std::uint64_t i = 1; i <= index.RecordCount(); ++i) {
          const DocumentIndexEntry e = index.Get<DocumentIndexEntry>(i);
          file += Bytes(&e, sizeof e);
        }
        progress_ = std::string(p.screen().RowText(23).substr(69, 7));
        progress_attr_ = p.screen().at(23, 70).attr;
      });
      EXPECT_TRUE(beeps.has_value());
      EXPECT_EQ(AllBytes(read), AllBytes(records));
      if (&way == &ways[0]) {
        first = records;
        first_file = file;
      } else {
        EXPECT_EQ(AllBytes(records), AllBytes(first));
        EXPECT_EQ(file, first_file);
      }
    }
    return first;
  }
  static std::string Bytes(const void* p, std::size_t n) { return std::string(static_cast<const char*>(p), n); }
  static std::string AllBytes(const std::vector<DocumentIndexEntry>& records) {
    return Bytes(records.data(), records.size() * sizeof(DocumentIndexEntry));
  }

  DocumentFixture f_;
  std::string progress_;
  std::uint8_t progress_attr_ = 0;
};

class DocumentIndexSelectionTest : public DocumentIndexTest, public ::testing::WithParamInterface<IndexCase> {};

// An invoice as typed: the stored text without its leading blanks.
std::string Typed(const Text<6>& invoice) {
  const std::string_view v = invoice.view();
  return std::string(v.substr(std::min(v.find_first_not_of(' '), v.size())));
}

TEST_P(DocumentIndexSelectionTest, KeepsRegisteredDocumentsOfTheSelectionByDateAndInvoice) {
  const IndexCase& c = GetParam();
  std::vector<std::string> invoices;
  for (const DocumentIndexEntry& e : Index({.type = c.type, .warehouse = c.warehouse, .date_from = c.date_from,
                                            .date_to = c.date_to})) {
    invoices.push_back(Typed(e.invoice_number));
  }
  EXPECT_EQ(invoices, c.invoices);
}

// Left out of every case: the withdrawn X-1, the freed slot L-1, the
// cancelled Z-9, W-0 and W-B (warehouse "0" and " "), F-1 (a freed supplier).
INSTANTIATE_TEST_SUITE_P(
    Selections, DocumentIndexSelectionTest,
    ::testing::Values(
        // "    12" sorts before "   123" and "  B-20": invoices are right-aligned.
        IndexCase{"PurchasesOfMarchInEveryWarehouse", 'C', 0, "240301", "240331",
                  {"A-17", "P-1", "12", "123", "B-20", "A-18", "N-0"}},
        IndexCase{"OnlyWarehouseTwo", 'C', 2, "240301", "240331", {"A-18"}},
        IndexCase{"OnlyWarehouseOne", 'C', 1, "240301", "240331", {"A-17", "P-1", "12", "123", "B-20", "N-0"}},
        IndexCase{"EntriesOnly", 'E', 0, "240301", "240331", {"E-5"}},
        IndexCase{"ReturnsOnly", 'G', 0, "240301", "240331", {"G-2"}},
        IndexCase{"BothBoundsInclusive", 'C', 0, "240229", "240305", {"O-1", "A-17"}},
        IndexCase{"BlankUpperDateHasNoBound", 'C', 0, "240310", "      ", {"12", "123", "B-20", "A-18", "N-0"}},
        // Compared as text, 99 comes after 05: the range holds nothing.
        IndexCase{"DatesCompareAsText", 'C', 0, "990101", "051231", {}}),
    [](const ::testing::TestParamInfo<IndexCase>& info) { return info.param.name; });

std::string Bytes(const void* p, std::size_t n) { return std::string(static_cast<const char*>(p), n); }
std::string Int16Bytes(int v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
std::string MbfBytes(double v) {
  MbfDouble m;
  m.set(v);
  return Bytes(m.bytes.data(), 8);
}

TEST_F(DocumentIndexTest, RecordHoldsTheDocumentTheFirstClassNameAndTheSubtotal) {
  const std::vector<DocumentIndexEntry> records =
      Index({.type = 'C', .warehouse = 0, .date_from = "240301", .date_to = "240331"});
  ASSERT_EQ(records.size(), 7u);
  // 123: classes 4 and 7, so the first 10 characters of class 4's name.
  const DocumentIndexEntry& r = records[3];
  EXPECT_EQ(Bytes(&r, sizeof r), Int16Bytes(f_.supplier_c) + "   123" + "240310" + "C" + "1" + MbfBytes(100.0) +
                                     "PINTURAS B" + Int16Bytes(f_.documents[4].number) + Int16Bytes(1));
  // B-20: classes 2 and 5; "ELECTRICO" is shorter than the field.
  EXPECT_EQ(records[4].class_names.str(), "ELECTRICO ");
  EXPECT_EQ(records[4].amount.get(), 230.0);
  // N-0: all ten amounts 0, so blanks and 0.
  EXPECT_EQ(records[6].class_names.str(), std::string(10, ' '));
  EXPECT_EQ(records[6].amount.get(), 0.0);
  EXPECT_EQ(records[6].supplier_number.get(), f_.supplier_c);
  // A supplier above 255 is kept as the number it is.
  EXPECT_EQ(records[1].supplier_number.get(), DocumentFixture::kHighSupplier);
  // The progress of the last document read, in the message colours.
  EXPECT_EQ(progress_, "100.00%");
  EXPECT_EQ(progress_attr_, Attr(16, 15));
}

// Thousands of documents, in blocks that readers read and make side by
// side: the index is the one of the plain scan, one document after the
// other, record for record, and so is the progress.
TEST_F(DocumentIndexTest, ManyBlocksReadSideBySideGiveTheIndexOfThePlainScan) {
  constexpr int kMany = 9000;  // nine blocks of the copy
  std::string plain, side_by_side;
  for (bool in_parts : {false, true}) {
    auto beeps = f_.Run([&](SystemProgram& p) {
      RecordFile& documents = p.channels()[kPurchaseDocumentFileChannel];
      const int fixture_last = LastDocumentNumber(p);
      if (!in_parts) {
        // The fixture's documents over and over, with dates and invoices of
        // their own so that the sort has work to do; many share date and
        // invoice, so they stay in the order they were handed on.
        for (int n = 1; n <= kMany; ++n) {
          PurchaseDocument d = documents.Get<PurchaseDocument>(static_cast<std::uint64_t>(1 + (n - 1) % fixture_last));
          d.invoice_number.Set(std::to_string(n * 7919 % 40));
          d.invoice_date.Set("2403" + std::string(n % 3 == 0 ? "01" : n % 3 == 1 ? "15" : "31"));
          d.counter.set(n == 2 ? kMany : 0);
          documents.Put(static_cast<std::uint64_t>(n), d);
        }
      }
      DocumentSelection selection{.type = 'C', .date_from = "240301", .date_to = "240331"};
      selection.supplier_capacity = ReadCompanyRecord(p).supplier_capacity.get();
      selection.last_document = LastDocumentNumber(p);
      ASSERT_EQ(selection.last_document, kMany);
      WorkList<DocumentIndexEntry> list =
          SortDocumentIndex(BuildDocumentIndex(p, selection, in_parts), DocumentIndexUse::kReadOnce);
      EXPECT_GT(list.count(), 4000u);
      std::string& bytes = in_parts ? side_by_side : plain;
      list.ForEach([&](std::uint64_t, const DocumentIndexEntry& e) { bytes += Bytes(&e, sizeof e); });
      EXPECT_EQ(std::string(p.screen().RowText(23).substr(69, 7)), "100.00%");
    });
    EXPECT_TRUE(beeps.has_value());
  }
  EXPECT_EQ(side_by_side, plain);
}

TEST_F(DocumentIndexTest, NoDocumentsGiveAnEmptyIndex) {
  std::vector<DocumentIndexEntry> records;
  auto beeps = f_.Run([&](SystemProgram& p) {
    OpenDocumentIndex(p).WriteRecords(1, std::vector<std::uint8_t>(3 * sizeof(DocumentIndexEntry), 'x'));
    DocumentSelection none{.type = 'C', .date_from = "000101", .supplier_capacity = 300, .last_document = 0};
    WorkList<DocumentIndexEntry> list = SortDocumentIndex(BuildDocumentIndex(p, none));
    EXPECT_EQ(list.count(), 0u);
    EXPECT_EQ(p.channels()[kDocumentIndexFile.channel].RecordCount(), 0u);
  });
  EXPECT_TRUE(beeps.has_value());
}

}  // namespace
}  // namespace compras
