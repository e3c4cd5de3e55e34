// The invoice window on a headless workstation: the typed text as an exact
// part of the invoice number, the list sorted by invoice number with date
// and supplier name, paging, records 1 and 2, the list of every document
// kept for the run, Esc after an earlier pick, and the build itself.
#include "documents/invoice_search.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/colors.h"
#include "common/file_set.h"
#include "common/records/purchase_document.h"
#include "common/records/supplier_record.h"
#include "platform/cp437.h"
#include "platform/keys.h"
#include "testkit/installations.h"
#include "testkit/posting_test_support.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

using testkit::HeadlessSession;
using testkit::TempInstallation;
using ::testing::ElementsAre;

// --- Matching ------------------------------------------------------------------

TEST(InvoiceNumberMatchesTest, ExactTextAnywhereInTheSixCharacters) {
  struct Case {
    std::string invoice;  // as stored, 6 characters
    std::string search;
    bool listed;
  };
  const std::vector<Case> cases = {
      {"   123", "", true},        // nothing typed: every document
      {"   123", "      ", true},  // the search of an empty entry
      {"  1234", "12", true},      // inside
      {"   312", "12", true},      // at the end
      {"123456", "12", true},      // at the start
      {"  1032", "12", false},     // the digits apart
      {"   021", "12", false},     // the other way round
      {"A-17  ", "a-17", false},   // no case folding
      {"   A17", "A17", true},
      {"123456", "123456", true},  // six characters: only the same number
      {"123456", "123457", false},
      {"   123", "  1", true},     // blanks count
      {"  1234", "   1", false},
      {"   123", "  ", true},      // a typed run of blanks is looked for
      {"123456", "  ", false},
      {"123456", "1234567", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InvoiceNumberMatches(c.invoice, c.search), c.listed)
        << "invoice \"" << c.invoice << "\" search \"" << c.search << "\"";
  }
}

// --- The window on a workstation -------------------------------------------------

class InvoiceWindowTest : public ::testing::Test {
 protected:
  InvoiceWindowTest() : company_(testkit::MakeEmptyCompany(inst_.dir(), Options())) {}
  static InstallOptions Options() {
    InstallOptions options = testkit::SmallCompanyOptions();
    options.supplier_capacity = kSupplierCapacity;
    return options;
  }

  // Five documents: supplier 3 in use, 4 deleted, 30 past the capacity;
  // document 4 deleted, document 5 of another system.
  void PutDocuments() {
    company_.AddSupplierAt(3, "FERRETERIA LOPEZ DEL NORTE Y SUR");
    company_.AddSupplierAt(4, "ACEROS");
    company_.UpdateSupplier(4, [](SupplierRecord& r) { r.status.set(kFreeSlotMark); });
    company_.AddDocument({.invoice_number = "1205", .date = "240301", .supplier = 3});   // 1
    company_.AddDocument({.invoice_number = "A-12", .date = "240302", .supplier = 4});   // 2
    company_.AddDocument({.invoice_number = "312", .date = "240303", .supplier = 30});   // 3
    company_.AddDocument({.invoice_number = "1200", .date = "240304", .supplier = 3,
                          .status = kFreeSlotMark});                                     // 4
    company_.AddDocument({.invoice_number = "99", .date = "9913AA", .supplier = -3,
                          .type = kEntriesDocument});                                    // 5
  }

  // Runs `body` as a program with the data files open, on the keys given.
  void Run(const std::function<void(SystemProgram&)>& body) {
    session_.reset();
    body_ = body;
    registry_ = std::make_unique<ProgramRegistry>(posting_test::RegistryWithProbe(&body_));
    session_ = std::make_unique<HeadlessSession>(inst_, Settings(), registry_.get());
    for (Key k : keys_) session_->Press(k);
    ASSERT_TRUE(session_->Start(posting_test::kProbePath));
  }
  // `searches` searches in one run, at (9, 20), with the counters as the
  // files hold them when the run starts.
  void Search(std::vector<InvoicePick>* picks, int searches = 1) {
    const int last = company_.LastDocumentNumber();
    Run([=](SystemProgram& p) {
      InvoiceSearchState state;
      for (int k = 0; k < searches; ++k) {
        picks->push_back(SearchDocumentByInvoice(p, state, {9, 20}, last, kSupplierCapacity));
        p.channels().Close(kInvoiceSearchIndex.channel);
      }
    });
  }
  void Keys(std::string_view text) {
    for (Key k : testkit::KeysOf(text)) keys_.push_back(k);
  }
  void Keys(std::initializer_list<Key> keys) { keys_.insert(keys_.end(), keys); }

  // A list row as shown: the box's edges at columns 37 and 78 around the
  // invoice, the date and 26 characters of the name.
  static std::string ListRow(std::string_view invoice, std::string_view date, std::string_view name) {
    std::string n(name.substr(0, 26));
    n.resize(26, ' ');
    return std::string(36, ' ') + "│" + std::string(invoice) + " " + std::string(date) + " " + n + "│  ";
  }
  static std::string EmptyListRow() { return std::string(36, ' ') + "│" + std::string(40, ' ') + "│  "; }
  std::string Row(int row) const { return session_->Row(row); }

  static constexpr int kSupplierCapacity = 20;
  TempInstallation inst_;
  testkit::TestCompany company_;
  std::vector<Key> keys_;
  std::function<void(SystemProgram&)> body_;
  std::unique_ptr<ProgramRegistry> registry_;
  std::unique_ptr<HeadlessSession> session_;
};

std::string Line80(std::string_view utf8) {
  std::string s(utf8);
  std::size_t chars = Utf8ToCp437(s).size();
  return s + std::string(80 - chars, ' ');
}

TEST_F(InvoiceWindowTest, EmptyEntryListsEveryDocumentNotFreeSortedByInvoice) {
  PutDocuments();
  Keys({kEnter});
  std::vector<InvoicePick> picks;
  Search(&picks);
  ASSERT_TRUE(session_->script_ended());  // waiting in the list
  std::string top = std::string(36, ' ') + "┌";
  for (int i = 0; i < 40; ++i) top += "─";
  EXPECT_EQ(Row(6), top + "┐  ");
  // Right-aligned invoice numbers sort as numbers; the deleted document 4
  // is left out; records 1 and 2 are documents like the others; a free
  // supplier and one past the capacity have no name; another system's
  // document with a damaged date and supplier is listed as stored.
  EXPECT_EQ(Row(7), ListRow("    99", "9913AA", ""));
  EXPECT_EQ(Row(8), ListRow("   312", "240303", ""));
  EXPECT_EQ(Row(9), ListRow("  1205", "240301", "FERRETERIA LOPEZ DEL NORTE"));
  EXPECT_EQ(Row(10), ListRow("  A-12", "240302", ""));
  EXPECT_EQ(Row(11), EmptyListRow());
  EXPECT_EQ(Row(21).substr(0, 39), std::string(36, ' ') + "└");
  EXPECT_EQ(Row(23), Line80(" " + Cp437ToUtf8("  <\x18 \x19 PgDn PgUp> desplazarse   <Enter> seleccionar   "
                                               "<END o C> cancelar ")));
  // The highlight on the last of the page, the edges in their colours.
  EXPECT_EQ(session_->AttrAt(9, 38), kFace);
  EXPECT_EQ(session_->AttrAt(10, 38), kInput);
  EXPECT_EQ(session_->AttrAt(10, 77), kInput);
  EXPECT_EQ(session_->AttrAt(10, 37), kFace);
  EXPECT_EQ(session_->AttrAt(10, 78), kShadow);
}

TEST_F(InvoiceWindowTest, TypedDigitsListOnlyInvoicesHoldingThemSideBySide) {
  PutDocuments();
  company_.AddDocument({.invoice_number = "1032", .date = "240305", .supplier = 3});  // 6: 1 and 2 apart
  company_.AddDocument({.invoice_number = "512", .date = "240306", .supplier = 3});   // 7
  Keys("12\r");
  std::vector<InvoicePick> picks;
  Search(&picks);
  ASSERT_TRUE(session_->script_ended());
  EXPECT_EQ(Row(7), ListRow("   312", "240303", ""));
  EXPECT_EQ(Row(8), ListRow("   512", "240306", "FERRETERIA LOPEZ DEL NORTE"));
  // The typed text stays in the prompt cell, in the input colour, left of
  // the box.
  EXPECT_EQ(Row(9), std::string(19, ' ') + "12    " + std::string(11, ' ') +
                        ListRow("  1205", "240301", "FERRETERIA LOPEZ DEL NORTE").substr(36));
  EXPECT_EQ(Row(10), ListRow("  A-12", "240302", ""));
  EXPECT_EQ(Row(11), EmptyListRow());
  EXPECT_EQ(session_->AttrAt(9, 20), kInput);
}

TEST_F(InvoiceWindowTest, EnterHandsBackTheDocumentNumberAndRestoresTheScreen) {
  PutDocuments();
  struct Case {
    std::vector<Key> keys;
    double number;
  };
  const std::vector<Case> cases = {
      {{kEnter, kEnter}, 2},               // the last of the page: "  A-12"
      {{kEnter, kUp, kUp, kEnter}, 3},     // "   312"
      {{'9', '9', kEnter, kEnter}, 5},     // another system's document is picked too
      {{'1', '2', '0', kEnter, kEnter}, 1},
  };
  for (const Case& c : cases) {
    keys_ = c.keys;
    std::vector<InvoicePick> picks;
    bool restored = false;
    const int last = company_.LastDocumentNumber();
    Run([&](SystemProgram& p) {
      p.screen().PrintAt(9, 1, "Factura: ");
      ScreenBuffer before, after;
      p.screen().Save(before);
      InvoiceSearchState state;
      picks.push_back(SearchDocumentByInvoice(p, state, {9, 20}, last, kSupplierCapacity));
      p.screen().Save(after);
      restored = before.bytes == after.bytes;
    });
    ASSERT_THAT(picks, ::testing::SizeIs(1));
    EXPECT_TRUE(picks[0].picked);
    EXPECT_EQ(picks[0].number(), c.number);
    EXPECT_TRUE(restored);
    EXPECT_FALSE(session_->script_ended());
  }
}

TEST_F(InvoiceWindowTest, LeavingKeysAndAnEmptyResultPickNothing) {
  struct Case {
    const char* what;
    std::vector<Key> keys;
  };
  const std::vector<Case> cases = {
      {"Esc at the text", {kEsc}},
      {"Up at the text", {'1', kUp}},
      {"End in the list", {kEnter, kEnd}},
      {"C in the list", {kEnter, 'C'}},
      {"c in the list", {kEnter, 'c'}},
      {"no match, then a key", {'7', '7', kEnter, 'x'}},
  };
  PutDocuments();
  for (const Case& c : cases) {
    keys_ = c.keys;
    std::vector<InvoicePick> picks;
    bool restored = false;
    const int last = company_.LastDocumentNumber();
    Run([&](SystemProgram& p) {
      p.screen().PrintAt(1, 1, "pantalla del programa");
      ScreenBuffer before, after;
      p.screen().Save(before);
      InvoiceSearchState state;
      picks.push_back(SearchDocumentByInvoice(p, state, {9, 20}, last, kSupplierCapacity));
      p.screen().Save(after);
      restored = before.bytes == after.bytes;
    });
    ASSERT_THAT(picks, ::testing::SizeIs(1)) << c.what;
    EXPECT_FALSE(picks[0].picked) << c.what;
    EXPECT_TRUE(restored) << c.what;
    EXPECT_FALSE(session_->script_ended()) << c.what;
  }
}

TEST_F(InvoiceWindowTest, NoMatchShowsTheNotFoundMessageWithABeep) {
  PutDocuments();
  Keys("777\r");
  std::vector<InvoicePick> picks;
  Search(&picks);
  ASSERT_TRUE(session_->script_ended());
  EXPECT_EQ(Row(23), Line80("  No encontró la factura.."));
  EXPECT_EQ(session_->AttrAt(23, 2), kMessage);
  EXPECT_EQ(session_->screen().beep_count(), 1);
  EXPECT_EQ(Row(7), EmptyListRow());
}

TEST_F(InvoiceWindowTest, PagingThroughThirtyDocuments) {
  for (int n = 1; n <= 30; ++n) company_.AddDocument({.invoice_number = std::to_string(100 + n), .date = "240301"});
  struct Step {
    Key key;
    std::uint64_t top, bottom, highlighted;
  };
  const std::vector<Step> steps = {
      {kPgDn, 15, 28, 28}, {kPgDn, 17, 30, 30}, {kPgUp, 3, 16, 3}, {kUp, 2, 15, 2}, {kDown, 2, 15, 3},
  };
  std::vector<Key> keys = {kEnter};
  for (const Step& step : steps) {
    keys.push_back(step.key);
    keys_ = keys;
    std::vector<InvoicePick> picks;
    Search(&picks);
    ASSERT_TRUE(session_->script_ended());
    SCOPED_TRACE(testing::Message() << "after " << keys.size() - 1 << " keys");
    for (std::uint64_t n = step.top; n <= step.bottom; ++n) {
      const int row = static_cast<int>(n - step.top) + 7;
      EXPECT_EQ(session_->Text(row, 38, 6), "   " + std::to_string(100 + n)) << "row " << row;
      EXPECT_EQ(session_->AttrAt(row, 38), n == step.highlighted ? kInput : kFace) << "row " << row;
    }
  }
}

TEST_F(InvoiceWindowTest, ASecondEmptyEntryListsTheKeptIndexWithoutRereadingTheDocuments) {
  PutDocuments();
  Keys({kEnter, kEnd});   // every document: the index is built
  Keys({kEnter, kEnter});  // again: the list built first, its last is "  A-12"
  std::vector<InvoicePick> picks;
  std::vector<bool> built;
  std::string row23_before_second;
  const int last = company_.LastDocumentNumber();
  Run([&](SystemProgram& p) {
    InvoiceSearchState state;
    picks.push_back(SearchDocumentByInvoice(p, state, {9, 20}, last, kSupplierCapacity));
    p.channels().Close(kInvoiceSearchIndex.channel);
    built.push_back(state.index_built);
    // Registered elsewhere meanwhile: not in the kept list.
    company_.AddDocument({.invoice_number = "ZZZZZZ", .date = "240310", .supplier = 3});
    picks.push_back(SearchDocumentByInvoice(p, state, {9, 20}, last + 1, kSupplierCapacity));
    built.push_back(state.index_built);
  });
  ASSERT_THAT(picks, ::testing::SizeIs(2));
  EXPECT_FALSE(picks[0].picked);
  EXPECT_TRUE(picks[1].picked);
  EXPECT_EQ(picks[1].number(), 2);
  EXPECT_THAT(built, ElementsAre(true, true));
}

TEST_F(InvoiceWindowTest, ATypedTextForgetsTheKeptIndexAndTheNextEmptyEntryBuildsAgain) {
  PutDocuments();
  Keys({kEnter, kEnd});    // every document
  Keys("12\r");
  Keys({kEnd});            // a typed text: its own list
  Keys({kEnter, kEnter});  // every document, built again: the new one is last
  std::vector<InvoicePick> picks;
  std::vector<bool> built;
  const int last = company_.LastDocumentNumber();
  Run([&](SystemProgram& p) {
    InvoiceSearchState state;
    for (int k = 0; k < 3; ++k) {
      if (k == 2) company_.AddDocument({.invoice_number = "ZZZZZZ", .date = "240310", .supplier = 3});
      picks.push_back(SearchDocumentByInvoice(p, state, {9, 20}, last + (k == 2 ? 1 : 0), kSupplierCapacity));
      p.channels().Close(kInvoiceSearchIndex.channel);
      built.push_back(state.index_built);
    }
  });
  ASSERT_THAT(picks, ::testing::SizeIs(3));
  EXPECT_TRUE(picks[2].picked);
  EXPECT_EQ(picks[2].number(), last + 1);
  EXPECT_THAT(built, ElementsAre(true, false, true));
}

TEST_F(InvoiceWindowTest, EscAfterAnEarlierPickPicksNothing) {
  PutDocuments();
  Keys({kEnter, kEnter});  // picks document 2
  Keys({kEsc});
  std::vector<InvoicePick> picks;
  Search(&picks, 2);
  ASSERT_THAT(picks, ::testing::SizeIs(2));
  EXPECT_TRUE(picks[0].picked);
  EXPECT_FALSE(picks[1].picked);
  EXPECT_EQ(picks[1].number(), 0);
}

TEST_F(InvoiceWindowTest, BuildShowsItsProgressInHundredthsAndWritesTheIndexRecords) {
  PutDocuments();
  std::string progress;
  std::vector<std::string> invoices;
  std::vector<double> numbers;
  std::vector<int> suppliers;
  const int last = company_.LastDocumentNumber();
  Run([&](SystemProgram& p) {
    auto build = BuildInvoiceSearchIndex(p, "", last, kSupplierCapacity);
    EXPECT_EQ(build.written(), 4u);
    progress = Cp437ToUtf8(p.screen().RowText(23).substr(69, 7));
    InvoiceSearchList index = SortInvoiceSearchIndex(std::move(build));
    index.ForEach([&](std::uint64_t, const InvoiceSearchEntry& e) {
      invoices.push_back(e.invoice_number.str());
      numbers.push_back(e.document_number.get());
      suppliers.push_back(e.supplier_number.get());
      EXPECT_EQ(e.marker.get(), 1);
    });
  });
  EXPECT_EQ(progress, "100.00%");
  EXPECT_THAT(invoices, ElementsAre("    99", "   312", "  1205", "  A-12"));
  EXPECT_THAT(numbers, ElementsAre(5, 3, 1, 2));
  EXPECT_THAT(suppliers, ElementsAre(-3, 30, 3, 4));
  EXPECT_EQ(session_->FileBytes("C:088001.ALM").size(), 4u * 50u);
}

TEST_F(InvoiceWindowTest, NoDocumentsBuildsAnEmptyIndex) {
  Keys({kEnter});
  std::vector<InvoicePick> picks;
  Search(&picks);
  EXPECT_EQ(Row(23), Line80("  No encontró la factura.."));
}

}  // namespace
}  // namespace compras
