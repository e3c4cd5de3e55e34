// Golden bytes of every stored layout: known bytes decode to the fields,
// changed fields are written back at their positions, and every other byte
// (reserved ones above all) comes back exactly as it was read.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/records/category_records.h"
#include "common/records/company_record.h"
#include "common/records/document_tax_record.h"
#include "common/records/item_accumulators.h"
#include "common/records/item_record.h"
#include "common/records/purchase_document.h"
#include "common/records/excise_tax_rate_record.h"
#include "common/records/stock_movement.h"
#include "common/records/supplier_record.h"
#include "common/records/title_record.h"
#include "common/records/warehouse.h"
#include "platform/errors.h"

namespace compras {
namespace {

using Bytes8 = std::vector<std::uint8_t>;

// MBF encodings worked out by hand from the format (file order).
const Bytes8 kDouble1 = {0, 0, 0, 0, 0, 0, 0x00, 0x81};
const Bytes8 kDouble2 = {0, 0, 0, 0, 0, 0, 0x00, 0x82};
const Bytes8 kDouble3 = {0, 0, 0, 0, 0, 0, 0x40, 0x82};
const Bytes8 kDouble100 = {0, 0, 0, 0, 0, 0, 0x48, 0x87};
const Bytes8 kDoubleMinus999 = {0, 0, 0, 0, 0, 0xc0, 0xf9, 0x8a};
const Bytes8 kDoubleZero = {0, 0, 0, 0, 0, 0, 0, 0};
const Bytes8 kSingle1 = {0, 0, 0x00, 0x81};
const Bytes8 kSingleHalf = {0, 0, 0x00, 0x80};
const Bytes8 kSingle15 = {0, 0, 0x70, 0x84};
const Bytes8 kSingle16 = {0, 0, 0x00, 0x85};
const Bytes8 kSingle17 = {0, 0, 0x08, 0x85};

// The bytes of a record of type R: a pattern in which no two neighbouring
// bytes are equal, overwritten field by field with known values.
template <class R>
class Golden {
 public:
  Golden() {
    for (std::size_t i = 0; i < sizeof(R); ++i) bytes_[i] = static_cast<std::uint8_t>((i * 37 + 11) & 0xFF);
  }
  Golden& Put(int position, const Bytes8& b) {
    std::copy(b.begin(), b.end(), bytes_.begin() + (position - 1));
    return *this;
  }
  Golden& PutText(int position, std::string_view text) {
    std::memcpy(bytes_.data() + (position - 1), text.data(), text.size());
    return *this;
  }
  Golden& Fill(int position, int width, std::uint8_t b) {
    std::fill_n(bytes_.begin() + (position - 1), width, b);
    return *this;
  }
  R Decode() const {
    R r;
    std::memcpy(&r, bytes_.data(), sizeof(R));
    return r;
  }
  const std::array<std::uint8_t, sizeof(R)>& bytes() const { return bytes_; }

 private:
  std::array<std::uint8_t, sizeof(R)> bytes_;
};

template <class R>
std::array<std::uint8_t, sizeof(R)> Encode(const R& r) {
  std::array<std::uint8_t, sizeof(R)> out;
  std::memcpy(out.data(), &r, sizeof(R));
  return out;
}

struct Range {
  int position;
  int width;
};

// Every byte outside `changed` is as before; the bytes inside are `expected`
// (the golden bytes with the changed fields put in).
template <class R>
void ExpectOnly(const R& written, const Golden<R>& before, const Golden<R>& expected,
                std::vector<Range> changed) {
  auto out = Encode(written);
  for (std::size_t i = 0; i < sizeof(R); ++i) {
    int position = static_cast<int>(i) + 1;
    bool in_changed = std::any_of(changed.begin(), changed.end(), [&](const Range& r) {
      return position >= r.position && position < r.position + r.width;
    });
    const auto& want = in_changed ? expected.bytes() : before.bytes();
    EXPECT_EQ(out[i], want[i]) << "byte at position " << position << (in_changed ? " (changed field)" : " (kept)");
  }
}

// --- CompanyRecord -----------------------------------------------------------

Golden<CompanyRecord> KnownCompany() {
  Golden<CompanyRecord> g;
  g.PutText(9, "Ab1 ")
      .PutText(13, "COMERCIAL DEL NORTE SA DE CV  ")
      .PutText(49, "0503")
      .PutText(133, "ALIMENTOS      BEBIDAS        LIMPIEZA       PAPELERIA      VARIOS         ")
      .PutText(406, "01")
      .Put(408, kSingle15)
      .Put(412, kSingleHalf)
      .Put(416, kSingle1)
      .Put(420, kDouble100)
      .PutText(487, "GRACIAS POR SU PREFEREN")
      .Put(511, kSingle16)
      .PutText(515, "10030")
      .Put(530, {120, 0})
      .Put(532, {0xF4, 0x01});
  return g;
}

TEST(CompanyRecordTest, DecodesKnownBytes) {
  CompanyRecord r = KnownCompany().Decode();
  EXPECT_EQ(r.system_password.str(), "Ab1 ");
  EXPECT_EQ(r.company_name.Trimmed(), "COMERCIAL DEL NORTE SA DE CV");
  EXPECT_EQ(r.working_period.str(), "0503");
  EXPECT_EQ(r.CategoryName(1), "ALIMENTOS      ");
  EXPECT_EQ(r.CategoryName(5), "VARIOS         ");
  EXPECT_EQ(r.capture_build_code.str(), "01");
  EXPECT_EQ(r.VatRate('1'), 15.0);
  EXPECT_EQ(r.VatRate('2'), 0.5);
  EXPECT_EQ(r.VatRate('3'), 1.0);
  EXPECT_EQ(r.ExchangeRateUsed(), 100.0);
  EXPECT_EQ(r.foot_text.str().substr(0, 7), "GRACIAS");
  EXPECT_EQ(r.LastMovementNumber(), 16u);
  EXPECT_TRUE(r.LinePromptsOff());
  EXPECT_EQ(r.DefaultSubcategory(), 3);
  EXPECT_EQ(r.suppliers_in_use.get(), 120);
  EXPECT_EQ(r.supplier_capacity.get(), 500);
}

TEST(CompanyRecordTest, ChangedCountersKeepEveryOtherByte) {
  Golden<CompanyRecord> before = KnownCompany();
  CompanyRecord r = before.Decode();
  r.suppliers_in_use.set(121);
  r.last_movement_number.set(17);
  r.exchange_rate.set(1.0);
  Golden<CompanyRecord> expected = before;
  expected.Put(530, {121, 0}).Put(511, kSingle17).Put(420, kDouble1);
  ExpectOnly(r, before, expected, {{530, 2}, {511, 4}, {420, 8}});
}

// A damaged counter never reads as a number past what single precision
// counts exactly: a scan of the movements up to it stays bounded.
TEST(CompanyRecordTest, MovementCounterReadsWithinItsRange) {
  struct Case {
    double stored;
    std::uint64_t read;
  };
  for (const Case& c : {Case{0, 0}, Case{-7, 0}, Case{41, 41}, Case{41.5, 41}, Case{16777216, 16777216},
                        Case{33554432, 16777216}, Case{1e38, 16777216}}) {
    CompanyRecord r{};
    r.last_movement_number.set(c.stored);
    EXPECT_EQ(r.LastMovementNumber(), c.read) << c.stored;
  }
  EXPECT_EQ(kMaxMovementNumber, 16777216u);
}

TEST(CompanyRecordTest, ExchangeRateZeroIsUsedAsOne) {
  CompanyRecord r = KnownCompany().Put(420, kDoubleZero).Decode();
  EXPECT_EQ(r.ExchangeRateUsed(), 1.0);
}

TEST(CompanyRecordTest, DefaultSubcategoryFromOptionFour) {
  const std::pair<std::uint8_t, int> cases[] = {
      {'1', 1}, {'3', 3}, {'9', 9}, {'0', 10}, {' ', 10}, {'A', 10}, {0, 10}, {0xFF, 10},
  };
  for (auto [option, subcategory] : cases) {
    CompanyRecord r = KnownCompany().Put(518, {option}).Decode();
    EXPECT_EQ(r.DefaultSubcategory(), subcategory) << "option character " << int(option);
  }
}

// A category number outside 1 to 5 names no category: never 15 bytes cut
// from the reserved bytes before or after the five names.
TEST(CompanyRecordTest, CategoryOutsideOneToFiveHasNoName) {
  CompanyRecord r = KnownCompany().Decode();
  for (int k : {0, -1, 6, 7, 100, -32768}) EXPECT_EQ(r.CategoryName(k), std::nullopt) << "category " << k;
  for (int k = 1; k <= kCategoryCount; ++k) ASSERT_TRUE(r.CategoryName(k).has_value());
}

TEST(CompanyRecordTest, VatRateOfAnUnknownClassIsNone) {
  CompanyRecord r = KnownCompany().Decode();
  for (char c : {'0', '4', ' ', '\0'}) EXPECT_EQ(r.VatRate(c), std::nullopt);
}

// --- Category file -----------------------------------------------------------

TEST(SubcategoryRecordTest, GoldenBytes) {
  Golden<SubcategoryRecord> before;
  before.Put(1, {0}).PutText(2, "CARNES         ").Put(113, {3, 0});
  SubcategoryRecord r = before.Decode();
  EXPECT_TRUE(r.InUse());
  EXPECT_EQ(r.name.str(), "CARNES         ");
  EXPECT_EQ(r.Category(), 3);
  r.name.Set("LACTEOS");
  Golden<SubcategoryRecord> expected = before;
  expected.PutText(2, "LACTEOS        ");
  ExpectOnly(r, before, expected, {{2, 15}});
}

TEST(SubcategoryRecordTest, CategoryNumberOutsideOneToFiveIsNone) {
  const std::pair<int, std::optional<int>> cases[] = {
      {0, std::nullopt}, {1, 1}, {5, 5}, {6, std::nullopt}, {-1, std::nullopt}, {257, std::nullopt},
  };
  for (const auto& [stored, category] : cases) {
    auto low = static_cast<std::uint8_t>(stored & 0xFF);
    auto high = static_cast<std::uint8_t>((stored >> 8) & 0xFF);
    SubcategoryRecord r = Golden<SubcategoryRecord>().Put(113, {low, high}).Decode();
    EXPECT_EQ(r.Category(), category) << "stored " << stored;
  }
  SubcategoryRecord never_written{};
  EXPECT_EQ(never_written.Category(), std::nullopt);
  EXPECT_EQ(KnownCompany().Decode().CategoryName(never_written.category.get()), std::nullopt);
}

TEST(SubcategoryRecordTest, FreeSlotIsNotInUse) {
  EXPECT_FALSE(Golden<SubcategoryRecord>().Put(1, {255}).Decode().InUse());
  EXPECT_EQ(SubcategoryRecordNumber(10), 10u);
}

TEST(SelectionNameRecordTest, GoldenBytesAndRecordNumbers) {
  Golden<SelectionNameRecord> before;
  before.Put(1, {0}).PutText(2, "PERECEDEROS    ");
  SelectionNameRecord r = before.Decode();
  EXPECT_TRUE(r.InUse());
  EXPECT_EQ(r.name.Trimmed(), "PERECEDEROS");
  r.status.set(kFreeSlotMark);
  Golden<SelectionNameRecord> expected = before;
  expected.Put(1, {255});
  ExpectOnly(r, before, expected, {{1, 1}});
  EXPECT_EQ(SelectionNameRecordNumber(1), 11u);
  EXPECT_EQ(SelectionNameRecordNumber(kSelectionCount), 30u);
}

// --- Title file --------------------------------------------------------------

TEST(TitleRecordTest, WarehouseNamesAndBlankTitles) {
  Golden<TitleRecord> g;
  g.PutText(1, "GENERAL             ");
  TitleRecord r = g.Decode();
  EXPECT_EQ(r.title.Trimmed(), "GENERAL");
  EXPECT_FALSE(r.IsBlank());
  EXPECT_TRUE(Golden<TitleRecord>().Fill(1, 20, ' ').Decode().IsBlank());
  EXPECT_TRUE(TitleRecord{}.IsBlank());  // never written
  EXPECT_EQ(WarehouseTitleRecordNumber(1), 61u);
  EXPECT_EQ(WarehouseTitleRecordNumber(9), 69u);
}

TEST(WarehouseTest, DigitsAndNumbers) {
  EXPECT_EQ(WarehouseDigit(4), '4');
  EXPECT_EQ(WarehouseFromDigit('9'), 9);
  for (char c : {'0', ' ', 'A', '\0'}) EXPECT_EQ(WarehouseFromDigit(c), std::nullopt);
}

// --- PurchaseDocument --------------------------------------------------------

Golden<PurchaseDocument> KnownDocument() {
  Golden<PurchaseDocument> g;
  g.Put(1, {0})
      .PutText(2, "   123")
      .PutText(8, "050315")
      .Put(14, {7, 0});
  for (int k = 1; k <= 10; ++k) g.Put(16 + 8 * (k - 1), kDoubleZero);
  g.Put(16, kDouble100).Put(16 + 8 * 9, kDouble2).Put(96, kDouble1);
  g.Fill(104, 168, ' ').Fill(272, 192, ' ').Fill(464, 192, ' ');
  g.PutText(104, "1010002").Put(272, kDouble3).Put(464, kDouble100);  // line 1
  g.PutText(104 + 14, "2030007").Put(272 + 16, kDouble1).Put(464 + 16, kDouble2);  // line 3
  g.Put(656, {0xF4, 0x01})
      .PutText(658, "1234567890123")
      .PutText(671, "050301")
      .PutText(677, "NUEVO LAREDO   ")
      .PutText(692, "C ")
      .PutText(694, "  ")
      .PutText(696, " 2")
      .Put(698, {1, 0});
  return g;
}

TEST(PurchaseDocumentTest, DecodesKnownBytes) {
  PurchaseDocument d = KnownDocument().Decode();
  EXPECT_TRUE(d.IsRegistered());
  EXPECT_FALSE(d.IsFreeSlot());
  EXPECT_FALSE(d.IsWithdrawn());
  EXPECT_TRUE(d.IsPurchase());
  EXPECT_FALSE(d.IsCancelled());
  EXPECT_FALSE(d.IsTransferred());
  EXPECT_EQ(d.invoice_number.str(), "   123");
  EXPECT_EQ(d.invoice_date.str(), "050315");
  EXPECT_EQ(d.supplier_number.get(), 7);
  EXPECT_EQ(d.Subtotal(), 102.0);
  EXPECT_EQ(d.exchange_rate.get(), 1.0);
  EXPECT_TRUE(d.LineHasItem(1));
  EXPECT_FALSE(d.LineHasItem(2));  // a concept line
  EXPECT_TRUE(d.LineHasItem(3));
  EXPECT_FALSE(d.LineHasItem(24));
  EXPECT_EQ(d.line_codes[2].str(), "2030007");
  EXPECT_EQ(d.line_quantities[0].get(), 3.0);
  EXPECT_EQ(d.line_unit_costs[2].get(), 2.0);
  EXPECT_EQ(d.counter.get(), 500);
  EXPECT_EQ(d.import_document_number.str(), "1234567890123");
  EXPECT_EQ(d.customs_office.Trimmed(), "NUEVO LAREDO");
  EXPECT_EQ(WarehouseFromDigit(d.receiving_warehouse.ch()), 2);
  EXPECT_EQ(WarehouseFromDigit(d.sending_warehouse.ch()), std::nullopt);
  EXPECT_EQ(d.record_marker.get(), kRecordMarker);
}

TEST(PurchaseDocumentTest, DeletingWritesOnlyTheStatus) {
  Golden<PurchaseDocument> before = KnownDocument();
  PurchaseDocument d = before.Decode();
  d.status.set(kFreeSlotMark);
  Golden<PurchaseDocument> expected = before;
  expected.Put(1, {255});
  ExpectOnly(d, before, expected, {{1, 1}});
  EXPECT_TRUE(d.IsFreeSlot());
}

TEST(PurchaseDocumentTest, RepackedLinesKeepCounterAndImportFields) {
  Golden<PurchaseDocument> before = KnownDocument();
  PurchaseDocument d = before.Decode();
  d.BlankLines();
  d.SetLine(2, "1010005", 1.0, 3.0);
  Golden<PurchaseDocument> expected = before;
  expected.Fill(104, 168, ' ').Fill(272, 192, ' ').Fill(464, 192, ' ');
  expected.PutText(111, "1010005").Put(280, kDouble1).Put(472, kDouble3);
  ExpectOnly(d, before, expected, {{104, 552}});
  EXPECT_FALSE(d.LineHasItem(1));
  EXPECT_TRUE(d.LineHasItem(2));
}

TEST(PurchaseDocumentTest, StatusOtherThanInUseAndFreeIsWithdrawn) {
  PurchaseDocument d = KnownDocument().Put(1, {'*'}).Decode();
  EXPECT_TRUE(d.IsWithdrawn());
  EXPECT_FALSE(d.IsRegistered());
  EXPECT_FALSE(d.IsFreeSlot());
  EXPECT_TRUE(KnownDocument().PutText(692, "Z").Decode().IsCancelled());
  EXPECT_FALSE(KnownDocument().PutText(692, "E").Decode().IsPurchase());
  EXPECT_TRUE(KnownDocument().PutText(693, "1").Decode().IsTransferred());
}

TEST(PurchaseDocumentTest, NeverWrittenRecordHasNoMarkerAndNoLines) {
  PurchaseDocument d{};
  EXPECT_EQ(d.record_marker.get(), 0);
  EXPECT_EQ(d.status.get(), kInUseMark);
  for (int i = 1; i <= kDocumentLineCount; ++i) EXPECT_FALSE(d.LineHasItem(i));
}

TEST(PurchaseDocumentTest, ImportDataOnlyWhenNumberDoesNotBeginWithBlank) {
  EXPECT_TRUE(PurchaseDocument::HasImportData("A123"));
  EXPECT_FALSE(PurchaseDocument::HasImportData(" A123"));
  EXPECT_FALSE(PurchaseDocument::HasImportData(""));
}

TEST(PurchaseDocumentTest, LineOutsideOneToTwentyFourIsADataError) {
  PurchaseDocument d = KnownDocument().Decode();
  for (int i : {0, 25, -1}) {
    EXPECT_THROW(d.LineHasItem(i), SystemError);
    EXPECT_THROW(d.SetLine(i, "1010002", 1, 1), SystemError);
  }
}

// --- Document tax and special-tax rate ----------------------------------------

TEST(EightByteRecordsTest, TaxAndRateGoldenBytes) {
  Golden<DocumentTaxRecord> tax;
  tax.Put(1, kDoubleMinus999);
  EXPECT_EQ(tax.Decode().vat.get(), -999.0);
  DocumentTaxRecord t = tax.Decode();
  t.vat.set(100.0);
  Golden<DocumentTaxRecord> tax_expected;
  tax_expected.Put(1, kDouble100);
  ExpectOnly(t, tax, tax_expected, {{1, 8}});

  Golden<SpecialTaxRateRecord> rate;
  rate.Put(1, kDouble3);
  EXPECT_EQ(rate.Decode().rate.get(), 3.0);
}

// --- ItemRecord ----------------------------------------------------------------

Golden<ItemRecord> KnownItem() {
  Golden<ItemRecord> g;
  g.PutText(1, "1010002")
      .Put(8, {0})
      .PutText(9, "ACEITE DE OLIVA EXTRA VIRGEN                 ")
      .PutText(54, "LT  ")
      .Put(58, kDouble100)
      .PutText(66, "ML  ")
      .Put(70, kDouble1)
      .PutText(78, "050301")
      .Put(116, kDouble100);
  return g;
}

TEST(ItemRecordTest, DecodesKnownBytes) {
  ItemRecord r = KnownItem().Decode();
  EXPECT_EQ(r.code.str(), "1010002");
  EXPECT_TRUE(r.Exists());
  EXPECT_EQ(r.name.Trimmed(), "ACEITE DE OLIVA EXTRA VIRGEN");
  EXPECT_EQ(r.purchase_unit.str(), "LT  ");
  EXPECT_EQ(r.purchase_price.get(), 100.0);
  EXPECT_EQ(r.analysis_unit.Trimmed(), "ML");
  EXPECT_EQ(r.analysis_unit_cost.get(), 1.0);
  EXPECT_EQ(r.last_purchase_date.str(), "050301");
  EXPECT_EQ(r.FactorUsed(), 100.0);
}

TEST(ItemRecordTest, PostedCostKeepsSpareRealsAndName) {
  Golden<ItemRecord> before = KnownItem();
  ItemRecord r = before.Decode();
  r.purchase_price.set(2.0);
  r.last_purchase_date.Set("050315");
  Golden<ItemRecord> expected = before;
  expected.Put(58, kDouble2).PutText(78, "050315");
  ExpectOnly(r, before, expected, {{58, 8}, {78, 6}});
}

TEST(ItemRecordTest, FreeSlotAndZeroFactor) {
  EXPECT_FALSE(KnownItem().Put(8, {255}).Decode().Exists());
  EXPECT_TRUE(KnownItem().Put(8, {'*'}).Decode().Exists());
  EXPECT_EQ(KnownItem().Put(116, kDoubleZero).Decode().FactorUsed(), 1.0);
}

// --- ItemAccumulators ----------------------------------------------------------

// (w, p) of a table at start + (w - 1) x 104 + (p - 1) x 8.
constexpr int At(int table_start, int w, int p) { return table_start + (w - 1) * 104 + (p - 1) * 8; }

Golden<ItemAccumulators> KnownAccumulators() {
  Golden<ItemAccumulators> g;
  g.Put(At(1, 1, 3), kDouble100).Put(At(937, 1, 3), kDouble3).Put(At(1873, 1, 3), kDouble1);
  g.Put(At(1, 2, 3), kDoubleMinus999).Put(At(937, 2, 3), kDouble2).Put(At(1873, 2, 3), kDoubleZero);
  g.Put(At(1, 9, 13), kDouble1).Put(At(937, 9, 13), kDoubleZero).Put(At(1873, 9, 13), kDoubleZero);
  g.Put(2825, kDouble3).Put(2833, kDouble2).PutText(2841, "050301").PutText(2847, "041130");
  g.PutText(2869, "2").PutText(2876, "100000000000000001").PutText(2894, "3");
  g.PutText(2896, "REF-0001    ").PutText(2908, "IMP0000000001").PutText(2921, "050210");
  g.PutText(2927, "VERACRUZ       ");
  return g;
}

TEST(ItemAccumulatorsTest, DecodesKnownBytes) {
  ItemAccumulators a = KnownAccumulators().Decode();
  EXPECT_EQ(a.Stock(1, 3), 102.0);
  EXPECT_FALSE(a.StockTracked(2, 3));
  EXPECT_EQ(a.Stock(2, 3), std::nullopt);
  EXPECT_EQ(a.Stock(9, 13), 1.0);
  EXPECT_EQ(a.last_unit_cost.get(), 3.0);
  EXPECT_EQ(a.previous_unit_cost.get(), 2.0);
  EXPECT_EQ(a.last_cost_date.str(), "050301");
  EXPECT_EQ(a.previous_cost_date.str(), "041130");
  EXPECT_EQ(a.vat_class.ch(), '2');
  EXPECT_TRUE(a.InSelection(1));
  EXPECT_FALSE(a.InSelection(2));
  EXPECT_TRUE(a.InSelection(kFlaggedSelectionCount));
  EXPECT_EQ(a.SpecialTaxRateRecord(), 3);
  EXPECT_EQ(a.reference.Trimmed(), "REF-0001");
  EXPECT_EQ(a.import_document_number.str(), "IMP0000000001");
  EXPECT_EQ(a.import_document_date.str(), "050210");
  EXPECT_EQ(a.customs_office.Trimmed(), "VERACRUZ");
}

TEST(ItemAccumulatorsTest, PostedEntryAndCostsKeepEveryOtherByte) {
  Golden<ItemAccumulators> before = KnownAccumulators();
  ItemAccumulators a = before.Decode();
  MbfDouble& entry = a.Entries(1, 3);
  entry.set(entry.get() + 97.0);  // 3 + 97
  a.previous_unit_cost = a.last_unit_cost;
  a.previous_cost_date = a.last_cost_date;
  a.last_unit_cost.set(1.0);
  a.last_cost_date.Set("050315");
  Golden<ItemAccumulators> expected = before;
  expected.Put(At(937, 1, 3), kDouble100).Put(2833, kDouble3).PutText(2847, "050301");
  expected.Put(2825, kDouble1).PutText(2841, "050315");
  ExpectOnly(a, before, expected, {{At(937, 1, 3), 8}, {2825, 28}});
}

TEST(ItemAccumulatorsTest, TablePlacesAndTheirLimits) {
  EXPECT_EQ(ItemAccumulators::TableIndex(1, 1), 0u);
  EXPECT_EQ(ItemAccumulators::TableIndex(2, 1), 13u);
  EXPECT_EQ(ItemAccumulators::TableIndex(9, 13), 116u);
  const std::pair<int, int> bad[] = {{0, 1}, {10, 1}, {1, 0}, {1, 14}, {-1, 5}};
  for (auto [w, p] : bad) EXPECT_THROW(ItemAccumulators::TableIndex(w, p), SystemError) << w << "," << p;
  ItemAccumulators a = KnownAccumulators().Decode();
  EXPECT_THROW(a.InSelection(19), SystemError);
}

TEST(ItemAccumulatorsTest, SpecialTaxClassNoneForZeroOrNonDigit) {
  for (std::string_view c : {"0", " ", "A"}) {
    EXPECT_EQ(KnownAccumulators().PutText(2894, c).Decode().SpecialTaxRateRecord(), std::nullopt);
  }
  EXPECT_EQ(KnownAccumulators().PutText(2894, "9").Decode().SpecialTaxRateRecord(), 9);
}

// --- SupplierRecord --------------------------------------------------------------

Golden<SupplierRecord> KnownSupplier() {
  Golden<SupplierRecord> g;
  g.Put(1, {0}).PutText(2, "DISTRIBUIDORA LA ESPERANZA    ").PutText(32, "041231").Put(38, {0x2C, 0x01});
  for (int m = 1; m <= 12; ++m) g.Put(40 + 8 * (m - 1), kDoubleZero);
  g.Put(40, kDouble2).Put(128, kDouble100);
  return g;
}

TEST(SupplierRecordTest, DecodesKnownBytes) {
  SupplierRecord s = KnownSupplier().Decode();
  EXPECT_TRUE(s.InUse());
  EXPECT_EQ(s.name.Trimmed(), "DISTRIBUIDORA LA ESPERANZA");
  EXPECT_EQ(s.last_purchase_date.str(), "041231");
  EXPECT_EQ(s.counter.get(), 300);
  EXPECT_EQ(s.Month(1).get(), 2.0);
  EXPECT_EQ(s.Month(12).get(), 100.0);  // positions 128-135
  EXPECT_THROW(s.Month(13), SystemError);
}

TEST(SupplierRecordTest, PurchaseAddsToItsMonthAndMovesTheDateForward) {
  Golden<SupplierRecord> before = KnownSupplier();
  SupplierRecord s = before.Decode();
  s.AddPurchase("050115", 1.0);
  Golden<SupplierRecord> expected = before;
  expected.Put(40, kDouble3).PutText(32, "050115");
  ExpectOnly(s, before, expected, {{40, 8}, {32, 6}});
}

TEST(SupplierRecordTest, EarlierDateComparedAsTextIsKept) {
  // January 2005 does not replace December 1999: "05" sorts before "99".
  Golden<SupplierRecord> before = KnownSupplier().PutText(32, "991231");
  SupplierRecord s = before.Decode();
  s.AddPurchase("050115", 1.0);
  Golden<SupplierRecord> expected = before;
  expected.Put(40, kDouble3);
  ExpectOnly(s, before, expected, {{40, 8}});
}

TEST(SupplierRecordTest, FirstPurchaseReplacesBlankDate) {
  SupplierRecord s = KnownSupplier().PutText(32, "      ").Decode();
  s.AddPurchase("050115", 1.0);
  EXPECT_EQ(s.last_purchase_date.str(), "050115");
}

TEST(SupplierRecordTest, NewSupplierKeepsCounter) {
  Golden<SupplierRecord> before = KnownSupplier().Put(1, {255});
  SupplierRecord s = before.Decode();
  s.SetNew("ABARROTES");
  Golden<SupplierRecord> expected = before;
  expected.Put(1, {0}).PutText(2, "ABARROTES                     ").PutText(32, "      ");
  for (int m = 1; m <= 12; ++m) expected.Put(40 + 8 * (m - 1), kDoubleZero);
  ExpectOnly(s, before, expected, {{1, 37}, {40, 96}});
  EXPECT_EQ(s.counter.get(), 300);
}

// --- StockMovement ----------------------------------------------------------------

TEST(StockMovementTest, GoldenBytes) {
  Golden<StockMovement> before;
  before.Put(1, {0})
      .PutText(2, "1010002")
      .PutText(9, "050315")
      .Put(15, {0x39, 0x30})  // 12345
      .PutText(17, "CC")
      .Put(19, kDouble3)
      .Put(27, kDouble100)
      .Put(35, kDoubleMinus999)
      .PutText(43, " 4")
      .Put(45, {1, 0});
  StockMovement m = before.Decode();
  EXPECT_EQ(m.status.get(), kInUseMark);
  EXPECT_EQ(m.item_code.str(), "1010002");
  EXPECT_EQ(m.date.str(), "050315");
  EXPECT_EQ(m.document_number.get(), 12345);
  EXPECT_EQ(m.line_status.ch(), kRegisteredLine);
  EXPECT_FALSE(m.IsVoided());
  EXPECT_EQ(m.movement_type.ch(), kPurchaseMovement);
  EXPECT_EQ(m.quantity.get(), 3.0);
  EXPECT_EQ(m.unit_cost.get(), 100.0);
  EXPECT_EQ(m.amount.get(), -999.0);
  EXPECT_EQ(m.other_warehouse.ch(), ' ');
  EXPECT_EQ(WarehouseFromDigit(m.warehouse.ch()), 4);
  EXPECT_EQ(m.record_marker.get(), kRecordMarker);

  m.amount.set(300.0);
  m.line_status.set(kVoidedLine);
  Golden<StockMovement> expected = before;
  expected.Put(35, {0, 0, 0, 0, 0, 0, 0x16, 0x89}).PutText(17, "V");  // 300 = 1.171875 x 2^8
  ExpectOnly(m, before, expected, {{35, 8}, {17, 1}});
  EXPECT_TRUE(m.IsVoided());
}

}  // namespace
}  // namespace compras
