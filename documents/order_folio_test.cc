// The folio's numbers: what a draw gives and leaves, which typed numbers are
// stored, and what the store keeps when another workstation drew meanwhile.
#include "documents/order_folio.h"

#include <cstdint>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "documents/records/order_folio.h"
#include "platform/files.h"
#include "platform/scratch_dir_for_tests.h"

namespace compras {
namespace {

using testing_support::ScratchDir;

class OrderFolioTest : public ::testing::Test {
 protected:
  RecordFile Open() { return RecordFile(scratch_.dir() / "FOLPED.ALM", sizeof(OrderFolio), 46); }
  void Put(char mark, double last) {
    OrderFolio f{};
    f.started.set(static_cast<std::uint8_t>(mark));
    f.last_number.set(last);
    Open().Put(kOrderFolioRecord, f);
  }
  OrderFolio Get() { return Open().Get<OrderFolio>(kOrderFolioRecord); }

  ScratchDir scratch_;
};

TEST_F(OrderFolioTest, DrawsGiveOneNumberAfterTheOther) {
  RecordFile folio = Open();
  EXPECT_EQ(DrawOrderNumber(folio), 1);
  EXPECT_EQ(DrawOrderNumber(folio), 2);
  EXPECT_TRUE(Get().IsStarted());
  EXPECT_EQ(Get().last_number.get(), 2);
}

TEST_F(OrderFolioTest, WhichTypedTextsAreOrderNumbers) {
  const struct {
    const char* typed;
    std::optional<std::int64_t> value;
  } cases[] = {
      {"    12", 12}, {"000007", 7}, {"999999", 999999}, {"1", 1},
      {"A12", std::nullopt}, {"12.5", std::nullopt}, {"-3", std::nullopt}, {"0", std::nullopt},
      {"      ", std::nullopt}, {"1 2", std::nullopt}, {"1000000", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(OrderNumberValue(c.typed), c.value) << c.typed;
}

TEST_F(OrderFolioTest, TheStoreKeepsEveryNumberGivenElsewhere) {
  const struct {
    const char* name;
    double held;  // in the folio at the store
    std::int64_t drawn;
    const char* typed;
    double after;
  } cases[] = {
      {"as drawn", 42, 42, "    42", 42},
      {"lower, nobody drew since: numbering restarts", 42, 42, "    10", 10},
      {"higher, nobody drew since", 42, 42, "   100", 100},
      {"lower, another drew since: the folio keeps its own", 45, 42, "    10", 45},
      {"higher than what others drew", 45, 42, "    50", 50},
      {"not a number", 42, 42, "   A12", 42},
      {"not whole", 42, 42, "  12.5", 42},
      {"negative", 42, 42, "    -3", 42},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Put('1', c.held);
    RecordFile folio = Open();
    StoreOrderNumber(folio, c.drawn, c.typed);
    EXPECT_EQ(Get().last_number.get(), c.after);
    EXPECT_TRUE(Get().IsStarted());
  }
}

}  // namespace
}  // namespace compras
