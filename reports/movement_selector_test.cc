// The one test of which movement a report takes: each condition refuses a
// movement that a plain one passes, and the item's flags and the document
// are asked for only when everything before them passed.
#include "reports/movement_selector.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace compras {
namespace {

// A movement, its item and its document that the plain filter takes.
struct Movement {
  StockMovement m{};
  // Inside the plain item range of 2 to 9, with room on both sides for the cases that move it to
  // 1, 2, 9 and 10.
  std::uint64_t item_record = 5;
  // One character for each of the 18 selections, indexed from 0: selection n reads flags[n - 1],
  // so the string must keep its 18 characters for selection 18 to read flags[17].
  std::string flags = "000000000000000000";
  // Registered, from supplier 7. The supplier matters only in the cases that choose one.
  MovementDocument document{true, 7};

  Movement() {
    m.status.set(kInUseMark);
    m.item_code.Set("1010005");
    m.date.Set("240315");
    // Lies in 1 to kLastDocument, so the document is asked for.
    m.document_number.set(3);
    m.line_status.set(static_cast<std::uint8_t>(kRegisteredLine));
    m.movement_type.set(static_cast<std::uint8_t>('C'));
    m.other_warehouse.set(static_cast<std::uint8_t>(' '));
    m.warehouse.set(static_cast<std::uint8_t>('1'));
    // Puts the item in selection 3 and in no other, so choosing 3 passes and choosing 4 reads
    // flags[3], a '0', and refuses.
    flags[2] = '1';
  }
};

// Sets only what the plain movement must match. The cases count on the defaults of the other
// fields: no selection, no supplier, and the item range tested.
MovementFilter PlainFilter() {
  MovementFilter f;
  f.warehouse = 1;
  f.item_from_record = 2;
  f.item_to_record = 9;
  f.date_from = "240301";
  f.date_to = "240331";
  f.movement_type = 'C';
  return f;
}

// Documents 1 to 10 are taken: the cases expect 10 to pass and 11 to be refused.
constexpr std::uint64_t kLastDocument = 10;

// How many times the selector called each of the two callbacks during one test of a movement.
struct Asked {
  int flags = 0;
  int documents = 0;
};

// Runs the selector on one movement, with callbacks that count their calls and answer from `mv`.
// The counts add to what `asked` already holds, so a caller passes a fresh one; with null they go
// to a local that is dropped.
bool Passes(const MovementFilter& filter, const Movement& mv, Asked* asked = nullptr) {
  Asked ignored;
  Asked& a = asked != nullptr ? *asked : ignored;
  const MovementSelector selector(filter, kLastDocument);
  return selector.Passes(
      reinterpret_cast<const std::uint8_t*>(&mv.m), mv.item_record,
      [&] {
        ++a.flags;
        // The view points into `mv`, which outlives the call, so the selector can index it without
        // a copy.
        return std::string_view(mv.flags);
      },
      [&](int document) {
        ++a.documents;
        // The selector must ask for the number stored in the movement itself, and this holds it to
        // that in every case that reaches the document.
        EXPECT_EQ(document, mv.m.document_number.get());
        return mv.document;
      });
}

TEST(MovementSelectorTest, EachConditionRefusesWhatItShould) {
  struct Case {
    std::string what;
    std::function<void(MovementFilter&, Movement&)> change;
    bool passes;
  };
  // Each case starts from the plain pair, which passes, and departs from it in one respect, so a
  // refusal can come only from the condition named. Selection 19 passes because the selector's
  // constructor turns a number outside 1 to 18 into 0, and no flag is then tested.
  const std::vector<Case> cases = {
      {"the plain movement", [](MovementFilter&, Movement&) {}, true},
      {"freed", [](MovementFilter&, Movement& v) { v.m.status.set(kFreeSlotMark); }, false},
      {"a status other than free", [](MovementFilter&, Movement& v) { v.m.status.set(3); }, true},
      {"a voided line", [](MovementFilter&, Movement& v) { v.m.line_status.set(static_cast<std::uint8_t>('V')); },
       false},
      {"before the dates", [](MovementFilter&, Movement& v) { v.m.date.Set("240229"); }, false},
      {"on the first day", [](MovementFilter&, Movement& v) { v.m.date.Set("240301"); }, true},
      {"on the last day", [](MovementFilter&, Movement& v) { v.m.date.Set("240331"); }, true},
      {"after the dates", [](MovementFilter&, Movement& v) { v.m.date.Set("240401"); }, false},
      {"after a blank upper date",
       [](MovementFilter& f, Movement& v) {
         // Six blanks leave the range open above, so 991231 passes; the lower bound 240301 still
         // applies.
         f.date_to = "      ";
         v.m.date.Set("991231");
       },
       true},
      {"another warehouse", [](MovementFilter&, Movement& v) { v.m.warehouse.set(static_cast<std::uint8_t>('2')); },
       false},
      {"a warehouse that is not a digit, warehouse 0 chosen",
       [](MovementFilter& f, Movement& v) {
         // 'X' has no digit value and counts as 0, so it matches warehouse 0 just as the character
         // '0' does in the next case.
         f.warehouse = 0;
         v.m.warehouse.set(static_cast<std::uint8_t>('X'));
       },
       true},
      {"warehouse character 0, warehouse 0 chosen",
       [](MovementFilter& f, Movement& v) {
         f.warehouse = 0;
         v.m.warehouse.set(static_cast<std::uint8_t>('0'));
       },
       true},
      {"another type", [](MovementFilter&, Movement& v) { v.m.movement_type.set(static_cast<std::uint8_t>('E')); },
       false},
      {"the type chosen",
       [](MovementFilter& f, Movement& v) {
         f.movement_type = 'G';
         v.m.movement_type.set(static_cast<std::uint8_t>('G'));
       },
       true},
      {"below the item range", [](MovementFilter&, Movement& v) { v.item_record = 1; }, false},
      {"the first item of the range", [](MovementFilter&, Movement& v) { v.item_record = 2; }, true},
      {"the last item of the range", [](MovementFilter&, Movement& v) { v.item_record = 9; }, true},
      {"above the item range", [](MovementFilter&, Movement& v) { v.item_record = 10; }, false},
      {"out of the range, no range tested",
       [](MovementFilter& f, Movement& v) {
         // With no range tested the selector's bounds become 0 and UINT64_MAX, so record 1000
         // passes although the filter still holds 2 and 9.
         f.test_item_range = false;
         v.item_record = 1000;
       },
       true},
      {"in the selection chosen", [](MovementFilter& f, Movement&) { f.selection = 3; }, true},
      {"not in the selection chosen", [](MovementFilter& f, Movement&) { f.selection = 4; }, false},
      {"in selection 18", [](MovementFilter& f, Movement& v) { f.selection = 18, v.flags[17] = '1'; }, true},
      {"a selection beyond 18 is none", [](MovementFilter& f, Movement&) { f.selection = 19; }, true},
      {"document 0", [](MovementFilter&, Movement& v) { v.m.document_number.set(0); }, false},
      {"a negative document", [](MovementFilter&, Movement& v) { v.m.document_number.set(-3); }, false},
      {"the last document", [](MovementFilter&, Movement& v) { v.m.document_number.set(10); }, true},
      {"past the last document", [](MovementFilter&, Movement& v) { v.m.document_number.set(11); }, false},
      {"a document not registered", [](MovementFilter&, Movement& v) { v.document.registered = false; }, false},
      {"the supplier chosen", [](MovementFilter& f, Movement&) { f.supplier = 7; }, true},
      {"another supplier", [](MovementFilter& f, Movement&) { f.supplier = 8; }, false},
  };
  for (const Case& c : cases) {
    // Built anew for each case, since `change` alters both in place and must not leak into the
    // next one.
    MovementFilter filter = PlainFilter();
    Movement movement;
    c.change(filter, movement);
    EXPECT_EQ(Passes(filter, movement), c.passes) << c.what;
    // The date test on keys says what the text comparison says.
    EXPECT_EQ(MovementDateRange(filter).Contains(movement.m.date.view().data()),
              filter.DateInRange(movement.m.date.view()))
        << c.what;
  }
}

TEST(MovementSelectorTest, TheFlagsAndTheDocumentAreAskedForOnlyWhenNeeded) {
  struct Case {
    std::string what;
    std::function<void(MovementFilter&, Movement&)> change;
    Asked asked;
  };
  // The expected counts are in the order flags, documents. A movement refused at one step leaves
  // the counts of the later steps at 0: selection 4 asks for the flags once, fails on them, and
  // never reaches the document.
  const std::vector<Case> cases = {
      {"no selection chosen", [](MovementFilter&, Movement&) {}, {0, 1}},
      {"a selection chosen", [](MovementFilter& f, Movement&) { f.selection = 3; }, {1, 1}},
      {"not in the selection", [](MovementFilter& f, Movement&) { f.selection = 4; }, {1, 0}},
      {"refused by its own bytes",
       [](MovementFilter& f, Movement& v) {
         // Without a chosen selection the flags would go unasked anyway; choosing 3 makes the 0
         // show that the type test came first.
         f.selection = 3;
         v.m.movement_type.set(static_cast<std::uint8_t>('E'));
       },
       {0, 0}},
      {"out of the item range",
       [](MovementFilter& f, Movement& v) {
         // Again a selection is chosen, so that the 0 proves the range is tested before the flags:
         // 20 is above 9.
         f.selection = 3;
         v.item_record = 20;
       },
       {0, 0}},
      {"a document number out of range", [](MovementFilter&, Movement& v) { v.m.document_number.set(0); }, {0, 0}},
  };
  for (const Case& c : cases) {
    MovementFilter filter = PlainFilter();
    Movement movement;
    c.change(filter, movement);
    Asked asked;
    // The answer is not looked at here; only the counts matter.
    Passes(filter, movement, &asked);
    EXPECT_EQ(asked.flags, c.asked.flags) << c.what;
    EXPECT_EQ(asked.documents, c.asked.documents) << c.what;
  }
}

}  // namespace
}  // namespace compras
