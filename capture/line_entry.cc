/*
 * Runs the entry of a document's lines as a state machine: RunLines loops over LineStep values,
 * and each prompt works on the current slot and returns the step to run next. An item line goes
 * through code, quantity, cost, line amount and extension; a concept line, whose code starts with
 * C, goes from its description straight to the next line. What AcceptItemCode reads about an item
 * stays in members for the later prompts of that line. ComputeTotals saves the line position
 * before adding up, and ResumeLinesAtSavedLine relies on it to go back.
 */
#include "capture/line_entry.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "capture/capture_text.h"
#include "capture/form_cells.h"
#include "capture/lines_screen.h"
#include "common/colors.h"
#include "common/data_files.h"
#include "common/item_check.h"
#include "common/masks.h"
#include "common/messages.h"
#include "common/money.h"
#include "common/numeric_value.h"
#include "common/records/excise_tax_rate_record.h"
#include "common/screen_frame.h"
#include "common/screen_save.h"
#include "common/suite_programs.h"
#include "platform/cp437.h"

namespace compras {
namespace {

// Slots are numbered from 1, so page 1 holds slots 1 to 12 and page 2 starts at 13.
constexpr int kSecondPageFirstLine = 13;
constexpr std::string_view kQuantityMask = "######.##";
constexpr std::string_view kCostMask = "#####.####";
constexpr std::string_view kExtensionMask = "#######.##";
constexpr std::string_view kTotalMask = "#######.##";
constexpr int kSubtotalRow = 19, kVatRow = 20, kTotalRow = 21;

bool FieldBlank(std::string_view field) {
  // NUL characters count as blank as well as spaces, and an empty view is blank too, since all_of
  // is true on an empty range.
  return std::all_of(field.begin(), field.end(), [](char c) { return c == ' ' || c == '\0'; });
}

// The line's cost before the prompt, as a typed cost is compared with it:
// to four decimals, and 0 when it lies outside -9999.99 to 99999.99.
double PreviousCostCompared(double previous) {
  if (!Within(previous, -9999.99, 99999.99)) return 0;
  // The rounding function returns a whole count of ten-thousandths, hence the division: 12.34567
  // becomes 123457 and then 12.3457.
  return RoundToTenThousandths(previous) / 10000;
}

}  // namespace

void LineEntry::ReadOptions(const CompanyRecord& company) {
  options_[0] = company.CaptureOption(1);
  options_[1] = company.CaptureOption(2);
  item_search_.ResetListBuilt();
}

// --- The lines screen ---------------------------------------------------------------

void LineEntry::DrawLinesScreenTitle() {
  PaintBackground(program_.ws());
  // Both titles must be set before DrawHeader, which takes the program object and draws from it.
  program_.system_title = "SISTEMA DE COMPRAS";
  program_.option_title = "Compras";
  DrawHeader(program_);
  // Clears the cells that ShowLinesScreenHeading fills afterwards with the supplier, the invoice
  // number and the period.
  Print(kFace, 2, 58, std::string(21, ' '));
  Print(kFace, 3, 2, std::string(78, ' '));
}

void LineEntry::ShowLinesScreenHeading() {
  const CaptureHeader& h = doc_.header;
  Print(kFace, 3, 2, FormatMask("####", h.supplier_number));
  Print(kFace, 3, 7, h.supplier_name);
  Print(kFace, 2, 65, "FACTURA ");
  Print(kFace, 2, 74, h.invoice_number);
  const CompanyRecord company = ReadCompanyRecord(program_);
  Print(kFace, 3, 65, "PERIODO ");
  Print(kFace, 3, 76, company.working_period.str());
}

void LineEntry::DrawLinesScreen() {
  LinesScreenCells cells;
  // The import cells, with their VAT rate and currency word, are filled in only for a build that
  // asks for import data; otherwise the defaults of LinesScreenCells stand.
  if (build_.asks_import_data) {
    cells.import_cells = true;
    cells.vat_table_rate = doc_.header.vat_table_rate;
    cells.currency_word = doc_.header.currency_word;
  }
  // The namespace must be written out: inside the class the plain name finds this member function,
  // which hides the free one.
  compras::DrawLinesScreen(program_.ws(), cells);
}

void LineEntry::ShowFirstPage() {
  first_slot_ = 1;
  RedrawLines();
}

// Draws the page that starts at first_slot_, so with 13 the first row shows doc_.lines[12]. Empty
// slots are skipped without blanking their rows; a caller that changes page has to call
// ClearLineRows first or the old page shows through.
void LineEntry::RedrawLines() {
  for (int r = 0; r < kLinesPerPage; ++r) {
    const CaptureLine& line = doc_.lines[static_cast<std::size_t>(first_slot_ - 1 + r)];
    const int row = kFirstLineRow + r;
    if (line.IsEmpty()) continue;
    Print(kFace, row, kLineCodeCol, line.code);
    Print(kFace, row, kLineDescriptionCol, line.description.substr(0, kLineDescriptionCells));
    Print(kFace, row, kLineUnitCol, line.unit);
    if (line.IsItem()) {
      // The line does not carry the import data, so the item is looked up again to decide on the
      // mark. The accumulators are read under the record number that the item lookup returned.
      const ItemLookup found = ReadItemByCode(program_, line.code);
      if (!found.missing) {
        ShowImportMark(row, program_.channels()[kItemAccumulatorFileChannel].Get<ItemAccumulators>(found.record_number));
      }
    }
    if (line.quantity != 0) Print(kFace, row, kLineQuantityCol, FormatMask(kQuantityMask, line.quantity));
    if (line.unit_cost != 0) Print(kFace, row, kLineCostCol, FormatMask(kCostMask, line.unit_cost));
    if (line.extension != 0) Print(kFace, row, kLineExtensionCol, FormatMask(kExtensionMask, line.extension));
  }
}

void LineEntry::ShowLineItemCode() {
  Print(kFace, LineScreenRow(), kLineCodeCol, std::string(7, ' '));
  Print(kFace, LineScreenRow(), kLineCodeCol, entry_.substr(0, std::min<std::size_t>(entry_.size(), 7)));
}

void LineEntry::ShowLineQuantity() {
  Print(kFace, LineScreenRow(), kLineQuantityCol, FormatMask(kQuantityMask, Slot().quantity));
}

void LineEntry::ShowLineUnitCost() {
  Print(kFace, LineScreenRow(), kLineCostCol, FormatMask(kCostMask, Slot().unit_cost));
}

void LineEntry::ShowLinePesos(double amount) {
  // An amount outside the limits is shown as 0; this changes the local copy only, not the caller's
  // value.
  if (!Within(amount, -99999.99, 999999.99)) amount = 0;
  Print(kFace, 21, 43, FormatMask("###,###.## M.N.", amount));
}

// "«" when the item lacks any of its last import data.
void LineEntry::ShowImportMark(int row, const ItemAccumulators& acc) {
  if (FieldBlank(acc.import_document_number.view()) || FieldBlank(acc.import_document_date.view()) ||
      FieldBlank(acc.customs_office.view())) {
    Print(kFace, row, kLineImportMarkCol, "«"_cp);
  }
}

// The amount is not rounded here and may be in another currency than the extension. For 3 units at
// 10.50 and a rate of 20 it is 31.50, or 630 in a build that multiplies by the rate, while the
// extension is 31.50 in both.
double LineEntry::LineAmount(const CaptureLine& line, double unit_cost) const {
  double amount = line.quantity * unit_cost;
  if (build_.line_amount_times_rate) amount *= doc_.header.exchange_rate;
  return amount;
}

// --- The line entry ---------------------------------------------------------------

LineEntry::End LineEntry::StartLines() { return RunLines(LineStep::kStartLines); }

void LineEntry::PrepareLines() {
  line_index_ = 1;
  line_row_ = 1;
  page_ = 1;
  first_slot_ = 1;
  force_cost_ = false;
  const CompanyRecord company = ReadCompanyRecord(program_);
  options_[0] = company.CaptureOption(1);
  // Set to '1' whatever the company record says, so from here the cost prompt is skipped only when
  // the first option is '1'. ReadOptions, by contrast, takes both options from the record.
  options_[1] = '1';
  // AskLineUnitCost divides by this rate when costs are held in dollars, so a 0 must not get that
  // far.
  if (doc_.header.exchange_rate == 0) doc_.header.exchange_rate = 1;
  item_search_.ResetListBuilt();
  if (build_.pesos_display == PesosDisplay::kRate) {
    Print(kFace, 21, 2, FormatMask("TC:###.####", doc_.header.exchange_rate));
  }
}

// Repeats until a step yields kDone or kBack. The position members change between steps, so a
// prompt that returns its own step is asked again on the same line.
LineEntry::End LineEntry::RunLines(LineStep step) {
  while (true) {
    switch (step) {
      case LineStep::kStartLines:
        PrepareLines();
        step = LineStep::kContinue;
        break;
      case LineStep::kContinue:  // ContinueLineEntry
        if (line_index_ == kSecondPageFirstLine) {
          page_ = 2;
          first_slot_ = kSecondPageFirstLine;
          ClearLineRows(program_.screen());
          RedrawLines();
          line_row_ = 1;
          step = LineStep::kIfRoom;
        } else {
          step = LineStep::kItem;
        }
        break;
      case LineStep::kIfRoom:  // AskLineItemIfRoom
        // Past the last slot the entry ends by itself, with line_index_ left one beyond it;
        // ResumeLinesAtSavedLine allows for that.
        step = line_index_ <= kLineSlotCount ? LineStep::kItem : LineStep::kDone;
        break;
      case LineStep::kItem: step = AskLineItem(); break;
      case LineStep::kDescription: step = AskLineDescription(); break;
      case LineStep::kQuantity: step = AskLineQuantity(); break;
      case LineStep::kCostDecision: step = DecideUnitCost(); break;
      case LineStep::kCost: step = AskLineUnitCost(); break;
      case LineStep::kLineAmount: step = FinishLineCost(); break;
      case LineStep::kExtension: step = ShowExtension(); break;
      case LineStep::kNext:
        ++line_index_;
        ++line_row_;
        // Only page 1 can still turn the page; page 2 has to check only that a slot is left.
        step = page_ == 1 ? LineStep::kContinue : LineStep::kIfRoom;
        break;
      case LineStep::kDone: return End::kDone;
      case LineStep::kBack: return End::kBack;
    }
  }
}

LineEntry::LineStep LineEntry::BackToPreviousLine() {
  if (page_ == 2 && line_index_ == kSecondPageFirstLine) {
    first_slot_ = 1;
    ClearLineRows(program_.screen());
    RedrawLines();
    return LineStep::kStartLines;
  }
  // There is no earlier line, so control leaves the line entry with kBack and the caller decides
  // what comes before it.
  if (page_ == 1 && line_index_ == 1) {
    program_.screen().SetAttr(kNormal);
    return LineStep::kBack;
  }
  --line_index_;
  --line_row_;
  return LineStep::kItem;
}

// Steps 1 to 5: the item prompt and what its ending key asks for.
LineEntry::LineStep LineEntry::AskLineItem() {
  CaptureLine& slot = Slot();
  const int row = LineScreenRow();
  ShowFieldHelp(program_.ws(), " Número de insumo.  Enter=no modifica.  F8=consulta  F9=alta insumo."_cp);
  std::string text = slot.IsEmpty() ? std::string() : slot.code;
  const EditResult r = Edit(row, kLineCodeCol, 7, text, kEditKindKeepBlank);
  entry_ = text;
  bool picked = false;
  if (r.key == kF8) {
    ShowLineItemCode();
    const PickResult pick = SearchItemByName(program_, item_search_, row, kLineDescriptionCol);
    if (!pick.picked) return LineStep::kItem;
    entry_ = pick.code;
    // Together with picked, this makes AcceptItemCode start from the item's last cost even if the
    // item chosen is the one already in the slot.
    slot.unit_cost = 0;
    picked = true;
  } else if (r.key == kF9) {
    SaveScreenBuffer(program_);
    program_.ws().StartChild(kItemAdditionPath);
    RestoreScreenBuffer(program_);
    // After the item addition program the same prompt is asked again, so the user types the new
    // code as usual.
    return LineStep::kItem;
  } else if (r.key == kEsc || r.key == kUp) {
    ShowLineItemCode();
    return BackToPreviousLine();
  }

  ShowLineItemCode();
  // A concept has no item record: the code is stored without a lookup, the unit is blank, and
  // quantity and cost are not asked.
  if (!entry_.empty() && (entry_[0] == 'C' || entry_[0] == 'c')) {
    slot.code = PadRight(entry_, kLineCodeWidth);
    item_unit_ = std::string(kLineUnitWidth, ' ');
    return LineStep::kDescription;
  }
  bool kept = false;
  // Enter on an empty slot is how the user ends the lines. On a filled slot it keeps the code, and
  // a kept concept goes to its description because it cannot pass the item check.
  if (IsBlankText(entry_)) {
    if (slot.IsEmpty()) {
      Print(kFace, row, kLineCodeCol, std::string(7, ' '));
      return LineStep::kDone;
    }
    entry_ = slot.code;
    kept = true;
    if (slot.IsConcept()) return LineStep::kDescription;
  }
  return AcceptItemCode(kept, picked);
}

// Steps 6 to 11: the code checked, the item read, its default cost, its
// special tax and import mark, its stock.
LineEntry::LineStep LineEntry::AcceptItemCode(bool kept, bool picked) {
  CaptureLine& slot = Slot();
  const int row = LineScreenRow();
  // Copied before the slot's code is blanked below; the choice between the last cost and the
  // slot's own cost needs it.
  const std::string previous_code = slot.code;
  const std::string code = entry_;
  if (!kept) slot.code = std::string(kLineCodeWidth, ' ');

  // A code with "0001" from its fourth character on, such as 1030001, is refused even if it is
  // otherwise valid. ValidateItemCode stands first so that a code it rejects never reaches substr,
  // which throws on fewer than three characters.
  const bool invalid = ValidateItemCode(code, program_.dims, program_.screen()) || code.substr(3) == "0001";
  const ItemLookup found = invalid ? ItemLookup{} : ReadItemByCode(program_, code);
  if (invalid || found.missing) {
    // A slot whose code was replaced by one that is not an item is emptied
    // whole: it will be neither printed nor posted, so it counts nowhere.
    if (!kept) {
      slot.Clear();
      ClearLineRow(program_.screen(), row);
    }
    if (invalid) {
      ShowErrorInvalid(program_.ws());
    } else {
      ShowErrorNotFound(program_.ws());
    }
    return LineStep::kItem;
  }

  ClearLineRow(program_.screen(), row);
  Print(kFace, row, kLineCodeCol, code);
  // Held in a member because AskLineQuantity needs the item's last cost after this method has
  // returned.
  item_acc_ = program_.channels()[kItemAccumulatorFileChannel].Get<ItemAccumulators>(found.record_number);
  item_name_ = found.item.name.str().substr(0, 32);
  item_unit_ = found.item.purchase_unit.str();

  // A code other than the slot's own (or one picked from the search) starts
  // from the item's last cost; the slot's own code keeps the slot's cost.
  const bool other_item = picked || code != previous_code;
  double cost = other_item ? item_acc_.last_unit_cost.get() : slot.unit_cost;
  if (build_.pesos_display == PesosDisplay::kPesosEquivalent) ShowLinePesos(cost * doc_.header.exchange_rate);
  if (!UnitCostInRange(cost)) cost = 0;
  slot.unit_cost = cost;

  const std::optional<int> tax_class = item_acc_.SpecialTaxRateRecord();
  // An item without a special tax record gets rate 0, so the factor in AskLineUnitCost becomes 1
  // and leaves the cost alone. It must be set for each item, or the previous line's rate would
  // carry over.
  special_tax_rate_ =
      tax_class ? program_.channels()[kSpecialTaxRateFileChannel].Get<SpecialTaxRateRecord>(*tax_class).rate.get() : 0;
  ShowImportMark(row, item_acc_);
  Print(kFace, row, kLineDescriptionCol, item_name_);
  Print(kFace, row, kLineUnitCol, item_unit_);

  if (kept) ShowLineQuantity();
  if (!UnitCostInRange(slot.unit_cost)) slot.unit_cost = 0;
  Print(kFace, row, kLineCostCol, FormatMask(kCostMask, slot.unit_cost));
  // The slot takes its new code only here, after the checks and reads have succeeded; a refused
  // replacement never leaves its code in the document.
  slot.code = code;
  slot.description = PadRight(item_name_, kLineDescriptionWidth);
  slot.unit = PadRight(item_unit_, kLineUnitWidth);

  // The stock in the receiving warehouse for the working month.
  double stock = 0;
  const int month = static_cast<int>(NumericValue(program_.sign_on.work_date.substr(2, 2)));
  const int warehouse = doc_.header.warehouse;
  // Month and warehouse are checked before they select a stock figure. If either is out of range,
  // or the figure is missing or too large to show, the stock is displayed as 0 and the entry goes
  // on.
  if (month >= 1 && month <= kStockPeriodCount && warehouse >= 1 && warehouse <= kWarehouseCount) {
    if (std::optional<double> s = item_acc_.Stock(warehouse, month); s && AmountInRange(*s)) {
      stock = *s;
    }
  }
  // Borrows the extension column for the stock while the quantity is typed; ShowExtension later
  // puts its own heading and amount over both.
  Print(kShadow, 5, kLineExtensionCol, "Existencia");
  Print(kShadow, row, kLineExtensionCol, FormatMask(kExtensionMask, stock));
  // A new item starts without what the slot's previous entry forced.
  quantity_forced_ = false;
  force_cost_ = false;
  return LineStep::kQuantity;
}

// Step 12: the description of a concept line.
LineEntry::LineStep LineEntry::AskLineDescription() {
  CaptureLine& slot = Slot();
  const int row = LineScreenRow();
  ShowFieldHelp(program_.ws(), " Descripción del insumo o concepto. "_cp);
  std::string text = slot.description;
  const EditResult r = Edit(row, kLineDescriptionCol, kLineDescriptionCells, text, kEditKindKeepBlank);
  if (r.key == kEsc || r.key == kUp) {
    // The cells are blanked first because the stored description may be shorter than what was
    // typed over it.
    Print(kFace, row, kLineDescriptionCol, std::string(kLineDescriptionCells, ' '));
    Print(kFace, row, kLineDescriptionCol, slot.description.substr(0, kLineDescriptionCells));
    return LineStep::kItem;
  }
  // An empty answer keeps the description the slot already has.
  if (!text.empty()) {
    slot.description = PadRight(text, kLineDescriptionWidth);
    slot.unit = std::string(kLineUnitWidth, ' ');
  }
  Print(kFace, row, kLineDescriptionCol, PadRight(slot.description, kLineDescriptionCells));
  return LineStep::kNext;
}

// Steps 13 and 14: the quantity, and the line amount at the item's last cost.
LineEntry::LineStep LineEntry::AskLineQuantity() {
  CaptureLine& slot = Slot();
  // With the first option at '1' the quantity is not asked and a 0 becomes 1. quantity_forced_
  // overrides this after Esc at the cost prompt; without it the user would be sent straight past
  // the quantity again.
  if (options_[0] == '1' && !quantity_forced_) {
    if (slot.quantity == 0) slot.quantity = 1;
  } else {
    ShowFieldHelp(program_.ws(), " Cantidad.  Verifique la unidad.  ESC para regresar. ");
    if (!QuantityInRange(slot.quantity)) slot.quantity = 0;
    std::string text = slot.quantity == 0 ? std::string() : CentsText(slot.quantity).text;
    const EditResult r = Edit(LineScreenRow(), kLineQuantityCol, 9, text, kEditKindTrim);
    if (r.key == kEsc || r.key == kUp) {
      ShowLineQuantity();
      return LineStep::kItem;
    }
    if (!text.empty()) {
      const double q = NumericValue(text);
      if (!QuantityInRange(q)) {
        // An out-of-range quantity is dropped to 0, so the repeated prompt opens empty.
        slot.quantity = 0;
        program_.screen().Beep();
        return LineStep::kQuantity;
      }
      slot.quantity = q;
    }
  }
  ShowLineQuantity();
  // Provisional: once the line goes on to its extension, the amount has been worked out again from
  // the slot's own cost.
  slot.line_amount = LineAmount(slot, item_acc_.last_unit_cost.get());
  return LineStep::kCostDecision;
}

bool LineEntry::AlwaysAsksCost(std::string_view code) const {
  // Five codes, 1030496 to 1030500, compared as text.
  return code > std::string_view("1030495") && code < std::string_view("1030501");
}

// Step 15: whether the unit cost is asked.
LineEntry::LineStep LineEntry::DecideUnitCost() {
  // Three ways to the prompt: an extension that did not fit, one of the listed codes, or the
  // options. The first two win over the options. None of them changes while a cost is rejected, so
  // a bad cost comes back to the prompt.
  if (force_cost_ || AlwaysAsksCost(Slot().code) || (options_[1] == '1' && options_[0] != '1')) {
    return LineStep::kCost;
  }
  return LineStep::kLineAmount;
}

// Step 16: the unit cost, brought to the build's currency, with the special
// tax and the discount.
LineEntry::LineStep LineEntry::AskLineUnitCost() {
  CaptureLine& slot = Slot();
  const CaptureHeader& h = doc_.header;
  ShowFieldHelp(program_.ws(), " Costo unitario.  Enter no modifica.  ESC para regresar. ");
  if (!UnitCostInRange(slot.unit_cost)) slot.unit_cost = 0;
  const double previous = slot.unit_cost;
  std::string text = slot.unit_cost == 0 ? std::string() : TenThousandthsText(slot.unit_cost).text;
  const EditResult r = Edit(LineScreenRow(), kLineCostCol, 10, text, kEditKindTrim);
  if (r.key == kEsc || r.key == kUp) {
    ShowLineUnitCost();
    // Makes AskLineQuantity really stop and ask, even where the first option would skip it.
    quantity_forced_ = true;
    return LineStep::kQuantity;
  }
  if (text.empty() && slot.unit_cost == 0) {
    // Left empty at 0: the line amount follows the cost of 0, as the
    // extension does, so the movement agrees with its quantity and cost.
    ShowLineUnitCost();
    slot.line_amount = LineAmount(slot, slot.unit_cost);
    return LineStep::kExtension;
  }
  // The stored cost already includes tax and discount. Running it through the steps below again
  // would apply them twice: 97.20 with a tax of 8 and a discount of 10 would fall to 94.4784.
  if (!r.edited) return LineStep::kLineAmount;  // accepted as shown: the cost stays

  double cost = NumericValue(text);
  if (build_.cost_entry == CostEntry::kTimesRate) cost *= h.exchange_rate;
  // The tax is added first and the discount taken from the result: a typed 100 with a tax of 8 and
  // a discount of 10 gives 108 and then 97.20. When the price already includes the tax, only the
  // discount applies.
  if (h.special_tax_included == "NO") cost *= 1 + special_tax_rate_ / 100;
  cost *= 1 - h.discount_percent / 100;
  if (build_.rounds_costs) cost = RoundToTenThousandths(cost) / 10000;
  // In a purchase in pesos a typed cost is held in dollars, except a cost
  // typed as the one the line already holds (the offered or the earlier
  // dollar cost), which is kept as it is.
  if (build_.cost_entry == CostEntry::kHeldInDollars && h.currency == 'P' && cost != PreviousCostCompared(previous)) {
    // At a rate of 18, a cost of 97.20 pesos is held as 5.40. The rounding above comes before this
    // division, so the quotient itself is not rounded.
    cost /= h.exchange_rate;
  }
  slot.unit_cost = cost;
  if (!UnitCostInRange(cost)) {
    program_.screen().Beep();
    slot.unit_cost = 0;
    return LineStep::kCostDecision;
  }
  return LineStep::kLineAmount;
}

// Step 17: the cost shown, its pesos, the line amount, then the extension.
LineEntry::LineStep LineEntry::FinishLineCost() {
  CaptureLine& slot = Slot();
  ShowLineUnitCost();
  if (build_.pesos_display == PesosDisplay::kPesosEquivalent) {
    ShowLinePesos(slot.unit_cost * doc_.header.exchange_rate);
  }
  // Replaces the provisional amount from AskLineQuantity with one based on the cost now in the
  // slot, whether it was typed or kept.
  slot.line_amount = LineAmount(slot, slot.unit_cost);
  return LineStep::kExtension;
}

LineEntry::LineStep LineEntry::ShowExtension() {
  CaptureLine& slot = Slot();
  Print(kFace, 5, kLineExtensionCol, "─"_cp);
  Print(kShadow, 5, kLineExtensionCol + 1, "Extensión"_cp);
  // Rounded to cents on the line, so the subtotal adds the same figures the user sees: 3 units at
  // 12.3456 give 37.0368, held as 37.04.
  slot.extension = RoundedToCents(slot.quantity * slot.unit_cost);
  if (!AmountInRange(slot.extension)) {
    program_.screen().Beep();
    // The cost must change for the extension to fit: it is asked even where
    // the options skip it.
    force_cost_ = true;
    return LineStep::kCostDecision;
  }
  // Cleared as soon as an extension fits, so the next line follows the options again.
  force_cost_ = false;
  Print(kFace, LineScreenRow(), kLineExtensionCol, FormatMask(kExtensionMask, slot.extension));
  return LineStep::kNext;
}

LineEntry::End LineEntry::ResumeLinesAtSavedLine() {
  for (int row : {kSubtotalRow, kVatRow, kTotalRow}) Print(kFace, row, kLineExtensionCol, std::string(10, ' '));
  line_index_ = saved_line_index_;
  line_row_ = saved_line_row_;
  // When every slot was used the saved index is one past the last, so it steps back to a slot that
  // exists.
  if (line_index_ == kLineSlotCount + 1) {
    --line_index_;
    --line_row_;
  }
  page_ = line_index_ < kSecondPageFirstLine ? 1 : 2;
  first_slot_ = page_ == 1 ? 1 : kSecondPageFirstLine;
  return RunLines(LineStep::kItem);
}

// --- The totals -------------------------------------------------------------------------

// The VAT rate of an item line by the item's VAT class: class "1" rate 1,
// "2" rate 2, "3" nothing (the third rate is taken as 0 here), any other
// character rate 1. A line of a concept, of a group title or of a code that
// is no item adds its extension to the subtotal but no VAT, and gets no
// reference.
LineEntry::TotalsEnd LineEntry::ComputeTotals() {
  // Saved before anything can return, so each way back to the lines finds a valid position.
  saved_line_index_ = line_index_;
  saved_line_row_ = line_row_;
  CaptureTotals& t = doc_.totals;
  const CompanyRecord company = ReadCompanyRecord(program_);
  const double rate1 = company.vat_rates[0].get();
  const double rate2 = company.vat_rates[1].get();

  double subtotal = 0;
  double vat = 0;
  for (CaptureLine& line : doc_.lines) {
    subtotal += line.extension;
    // Drops the padding. For a code of spaces only, find_last_not_of gives npos, and adding 1
    // wraps to 0, which leaves an empty string that the length test skips.
    const std::string code = line.code.substr(0, line.code.find_last_not_of(' ') + 1);
    // The length test comes first so that substr is applied only to seven-character codes. The
    // extension has been added by then, so skipping a line here costs it only the VAT and the
    // reference.
    if (code.size() != 7 || code.substr(3) == "0001" || !IsValidItemCode(code, program_.dims)) continue;
    const ItemLookup found = ReadItemByCode(program_, code);
    if (found.missing) continue;
    const ItemAccumulators& acc =
        program_.channels()[kItemAccumulatorFileChannel].Get<ItemAccumulators>(found.record_number);
    line.reference = acc.reference.str();
    const char vat_class = acc.vat_class.ch();
    const double rate = vat_class == '2' ? rate2 : vat_class == '3' ? 0.0 : rate1;
    // Rounded line by line, which can differ from the VAT of the sum: two lines of 1.03 at 15
    // percent give 0.15 each, 0.30 together, where 2.06 at once would give 0.31.
    vat += RoundedToCents(line.extension * rate / 100);
  }
  t.vat = RoundedToCents(vat);
  t.subtotal = RoundedToCents(subtotal);
  // Tested after rounding, so lines that cancel each other out are refused as well as lines
  // without amounts.
  if (t.subtotal == 0) {
    ShowErrorZeroQuantity(program_.ws());
    return TotalsEnd::kBackToLines;
  }

  const double rate = doc_.header.exchange_rate;
  Print(kFace, kSubtotalRow, kLineExtensionCol, FormatMask(kTotalMask, t.subtotal));
  if (build_.pesos_display == PesosDisplay::kPesosEquivalent) ShowLinePesos(t.subtotal * rate);
  // Replaces the sum by item class with one rate on the whole subtotal, concept lines included: a
  // rate of 15 on 200.00 gives 30.00.
  if (build_.vat == DocumentVat::kChosenTable) t.vat = RoundedToCents(doc_.header.vat_table_rate * t.subtotal / 100);

  while (true) {
    Print(kFace, kVatRow, kLineExtensionCol, FormatMask(kTotalMask, t.vat));
    ShowFieldHelp(program_.ws(), " Iva.  Enter no modifica.  ESC para regresar. ");
    std::string text = CentsFieldText(t.vat);
    const EditResult r = Edit(kVatRow, kLineExtensionCol, 10, text, kEditKindTrim);
    // A VAT typed earlier does not survive a return to the lines, since the next call works it out
    // afresh.
    if (r.key == kEsc || r.key == kUp) return TotalsEnd::kBackToLines;
    // A typed VAT is taken as typed.
    if (const std::optional<double> typed = AmountOfField(t.vat, r, text)) {
      t.vat = *typed;
      break;
    }
    ShowErrorInvalid(program_.ws());
  }
  Print(kFace, kVatRow, kLineExtensionCol, FormatMask(kTotalMask, t.vat));

  // Added only after the VAT is settled, so a typed VAT counts in the total.
  t.total = t.subtotal + t.vat;
  Print(kFace, kTotalRow, kLineExtensionCol, FormatMask(kTotalMask, t.total));
  if (build_.pesos_display == PesosDisplay::kPesosEquivalent) ShowLinePesos(t.total * rate);
  return TotalsEnd::kTotalShown;
}

// --- Small screen helpers ------------------------------------------------------

void LineEntry::Print(std::uint8_t attr, int row, int col, std::string_view text) {
  PrintCell(program_.screen(), attr, row, col, text);
}

EditResult LineEntry::Edit(int row, int col, int len, std::string& text, int kind) {
  return EditCell(program_.ws(), row, col, len, text, kind);
}

}  // namespace compras
