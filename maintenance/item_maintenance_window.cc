/*
 * Runs a window over the current screen in which items are added, changed and deleted, one code
 * after another. Each cycle turns a code into a record number, shows what that slot holds, offers
 * deletion, then walks the cells and asks for confirmation. Entries are gathered in Typed and
 * reach the file only in Save, which applies them to the record as UpdateRecord presents it, not
 * to the copy read for display. Other workstations can therefore change the slot while the user
 * types, and Save checks for that. A slot's stored code outlives deletion, and the search for free
 * slots depends on it.
 */
#include "maintenance/item_maintenance_window.h"

#include <optional>
#include <string>

#include "common/colors.h"
#include "common/item_check.h"
#include "common/item_code.h"
#include "common/locked_update.h"
#include "common/masks.h"
#include "common/numeric_value.h"
#include "common/plain_screen_kit.h"
#include "common/records/item_record.h"
#include "common/screen_save.h"
#include "platform/cp437.h"

namespace compras {
namespace {

constexpr int kBoxCol = 15;
constexpr int kCellCol = 30;
// The rows from here to kFactorRow must stay consecutive: Cycle uses them as step numbers and
// moves between cells by adding or subtracting one.
constexpr int kCodeRow = 7;
constexpr int kNameRow = 8;
constexpr int kUnitRow = 9;
constexpr int kPriceRow = 10;
constexpr int kAnalysisUnitRow = 11;
constexpr int kFactorRow = 12;
constexpr int kQuestionCol = 39;

// The window's colours: the box, the values shown, the cell being typed.
constexpr std::uint8_t kBoxColour = kFace;
constexpr std::uint8_t kValueColour = kMessage;
constexpr std::uint8_t kTypingColour = kInput;

// The mask lengths, 13 and 11, are the cell widths kPriceWidth and kFactorWidth below; change them
// together.
constexpr std::string_view kPriceMask = "##,###,###.##";
constexpr std::string_view kFactorMask = "#######.###";
// Each cell is blanked over the width its value shows.
constexpr int kCodeWidth = 7;
constexpr int kNameWidth = 45;
constexpr int kUnitWidth = 4;
constexpr int kPriceWidth = 13;
constexpr int kFactorWidth = 11;

constexpr std::string_view kBoxRows[] = {
    "┌────────────────────────────────────────────────────────────┐"_cp,
    "│CLAVE INSUMO                                                │"_cp,
    "│DESCRIPCION                                                 │"_cp,
    "│UNIDAD COMPRA                                               │"_cp,
    "│PRECIO COMPRA                                               │"_cp,
    "│UNID ANALISIS                                               │"_cp,
    "│FACTOR CONVER                                               │"_cp,
    "└────────────────────────────────────────────────────────────┘"_cp,
};

constexpr std::string_view kCodeHelp =
    " Indique 1010000 para número autoasignado de categoría 101.  ESC terminar. "_cp;
constexpr std::string_view kDeleteHelp = " Si indica 1, el insumo será borrado. Enter para modificar. ESC para regresar"_cp;
constexpr std::string_view kNameHelp = " Descripción del insumo.  Son 45 caracteres alfanuméricos."_cp;
constexpr std::string_view kUnitHelp = " Unidad en que se compra el insumo.  Unidad de control de inventarios.";
constexpr std::string_view kPriceHelp = " Precio al que se compra el producto.  Se actualiza a través de las compras."_cp;
constexpr std::string_view kAnalysisUnitHelp = " Unidad en la que se analiza el insumo en las recetas.";
constexpr std::string_view kFactorHelp = " Es el número de unidades de análisis que contiene la unidad de compra."_cp;

// Also cuts text longer than the width.
std::string Padded(std::string text, int width) {
  text.resize(static_cast<std::size_t>(width), ' ');
  return text;
}

// What the user typed in one cycle; a field never typed stays empty.
struct Typed {
  // Empty is not the same as blank or zero: Save keeps the stored value of an existing item for an
  // empty field, and gives a new item its default.
  std::optional<std::string> name, unit, analysis_unit;
  std::optional<double> price, factor;
};

class Window {
 public:
  explicit Window(ItemWindowHost& host)
      : host_(host), s_(host.ws().screen()), items_(host.item_file()), dims_(host.item_dimensions()) {}

  // The screen is saved before the box is drawn and put back after the last cycle. Only Esc at the
  // code prompt makes Cycle return false; saving, deleting or giving up an item leads to the next
  // code prompt.
  void Run() {
    ScreenBuffer saved;
    SaveScreen(s_, saved);
    s_.SetAttr(kBoxColour);
    for (int i = 0; i < 8; ++i) {
      PlaceCursor(s_, 6 + i, kBoxCol);
      s_.PrintAt(6 + i, kBoxCol, kBoxRows[i]);
    }
    while (Cycle()) {
    }
    RestoreScreen(s_, saved);
    s_.HideCursor();
    s_.SetAttr(kNormal);
  }

 private:
  void Show(int row, std::string_view text) {
    s_.SetAttr(kValueColour);
    s_.PrintInRow(row, kCellCol, text);
  }
  void Blank(int row, int width) { Show(row, std::string(static_cast<std::size_t>(width), ' ')); }
  void ClearCells() {
    Blank(kCodeRow, kCodeWidth);
    Blank(kNameRow, kNameWidth);
    Blank(kUnitRow, kUnitWidth);
    Blank(kPriceRow, kPriceWidth);
    Blank(kAnalysisUnitRow, kUnitWidth);
    Blank(kFactorRow, kFactorWidth);
  }
  // The colour is set after the help line is shown, so that FieldInput starts in the typing colour
  // whatever ShowHelp left behind.
  FieldEntry Ask(std::string_view help, int row, int col, int length, int kind) {
    host_.ShowHelp(help);
    s_.SetAttr(kTypingColour);
    return FieldInput(host_.ws(), row, col, length, kind);
  }

  // The first free slot of the type of `code` whose stored code begins with
  // its type and group; 0 when there is none (or the type is not 1 to 3,
  // which `bad_type` tells).
  std::uint64_t FirstFreeSlot(const std::string& code, bool& bad_type) {
    const int type = code[0] - '0';
    // Must come before the group and item tables are indexed by type, since the digit can be 0 to
    // 9.
    bad_type = type < 1 || type > 3;
    if (bad_type) return 0;
    const std::int64_t first = ItemTypeBase(dims_, type) + 1;
    // The type owns groups times items consecutive records after its base. With 10 groups of 50
    // items that is base + 1 to base + 500; a zero or negative dimension gives an empty range,
    // caught below.
    const std::int64_t last = ItemTypeBase(dims_, type) + std::int64_t{std::max(0, dims_.groups[type])} *
                                                            std::max(0, dims_.items[type]);
    if (last < first) return 0;
    RecordFile::Scan scan(items_, static_cast<std::uint64_t>(first), static_cast<std::uint64_t>(last));
    for (auto bytes = scan.Next(); !bytes.empty(); bytes = scan.Next()) {
      ItemRecord r;
      std::memcpy(&r, bytes.data(), sizeof r);
      // A slot is matched by the code already stored in it, so a record without one is passed over
      // even when it is free. For "1010000" the first unused slot whose code starts with "101" is
      // taken.
      if (r.code.view().substr(0, 3) == std::string_view(code).substr(0, 3) && !r.Exists()) {
        return scan.record_number();
      }
    }
    return 0;
  }

  // The code prompt until a valid code; false on Esc.
  bool AskCode(std::string& code, std::uint64_t& record) {
    for (;;) {
      const FieldEntry entry = Ask(kCodeHelp, kCodeRow, kCellCol, kCodeWidth, kFieldDigits);
      if (entry.last_key == kEsc) return false;
      code = entry.text;
      record = 0;
      // Four zeros after type and group ask for an automatic number. The typed code is then
      // replaced by the one stored in the slot found, and that code goes through the same
      // validation as a typed one.
      if (code.size() == 7 && code.substr(3) == "0000") {
        bool bad_type = false;
        record = FirstFreeSlot(code, bad_type);
        if (record == 0) {
          host_.ShowRefusal(bad_type ? kItemTypeRefused : kNoFreeItemSlot);
          continue;
        }
        code = items_.Get<ItemRecord>(record).code.str();
      }
      Show(kCodeRow, Padded(code, kCodeWidth));
      // A true result means the code is refused.
      if (ValidateItemCode(code, dims_, s_)) {
        host_.ShowRefusal(kItemCodeRefused);
        Blank(kCodeRow, kCodeWidth);
        continue;
      }
      // Worked out only for a typed code, and only once it is valid; an automatic number already
      // has its record. Nothing is reserved here, so the slot may still be taken before Save.
      if (record == 0) record = ItemFileRecordOf(dims_, code);
      return true;
    }
  }

  bool Cycle() {
    ClearCells();
    std::string code;
    std::uint64_t record = 0;
    if (!AskCode(code, record)) return false;
    const ItemRecord found = items_.Get<ItemRecord>(record);
    // Code 0001 of a group is its title: only the name is asked and shown, and Save fills the
    // other fields with fixed values.
    const bool title = code.substr(3) == "0001";
    const bool is_new = !found.Exists();
    if (!is_new) {
      Show(kNameRow, found.name.view());
      if (!title) {
        Show(kUnitRow, found.purchase_unit.view());
        Show(kPriceRow, FormatMask(kPriceMask, found.purchase_price.get()));
        Show(kAnalysisUnitRow, found.analysis_unit.view());
        Show(kFactorRow, FormatMask(kFactorMask, found.factor.get()));
      }
      s_.SetAttr(kValueColour);
      s_.PrintAt(kCodeRow, kQuestionCol, " ");
      s_.SetAttr(kBoxColour);
      s_.PrintAt(kCodeRow, kQuestionCol + 3, "<1> baja");
      const FieldEntry answer = Ask(kDeleteHelp, kCodeRow, kQuestionCol, 1, kFieldDigits);
      s_.SetAttr(kBoxColour);
      s_.PrintAt(kCodeRow, kQuestionCol, std::string(10, ' '));
      if (answer.last_key == kEsc) return true;
      // Deletion follows at once, without AskConfirmation. Answers other than 1 go on to modifying
      // the item.
      if (answer.text == "1") {
        Delete(record);
        return true;
      }
    }
    Typed typed;
    // The step is the row of the cell being asked, and 0 stands for the confirmation.
    int step = kNameRow;
    for (;;) {
      if (step == kNameRow) {
        const FieldEntry e = Ask(kNameHelp, kNameRow, kCellCol, kNameWidth, kFieldAnyCharacter);
        if (e.last_key == kEsc) return true;
        // An empty entry changes nothing, so a value typed on an earlier pass through this cell is
        // kept.
        if (!e.text.empty()) {
          typed.name = Padded(e.text, kNameWidth);
          Show(kNameRow, *typed.name);
        }
        step = title ? 0 : kUnitRow;
      } else if (step == kUnitRow || step == kAnalysisUnitRow) {
        const FieldEntry e = Ask(step == kUnitRow ? kUnitHelp : kAnalysisUnitHelp, step, kCellCol, kUnitWidth,
                                 kFieldAnyCharacter);
        if (e.last_key == kEsc) {
          // Esc goes back one cell: from unit (9) to name (8), from analysis unit (11) to price
          // (10). At the name it gives up the item instead.
          --step;
          continue;
        }
        if (!e.text.empty()) {
          (step == kUnitRow ? typed.unit : typed.analysis_unit) = Padded(e.text, kUnitWidth);
          Show(step, Padded(e.text, kUnitWidth));
        }
        ++step;
      } else if (step == kPriceRow || step == kFactorRow) {
        const bool price = step == kPriceRow;
        const FieldEntry e = Ask(price ? kPriceHelp : kFactorHelp, step, kCellCol, 11, kFieldNumber);
        if (e.last_key == kEsc) {
          --step;
          continue;
        }
        if (!e.text.empty()) {
          const double value = NumericValue(e.text);
          (price ? typed.price : typed.factor) = value;
          Blank(step, price ? kPriceWidth : kFactorWidth);
          Show(step, FormatMask(price ? kPriceMask : kFactorMask, value));
        }
        step = price ? kAnalysisUnitRow : 0;
      } else {
        const Key key = host_.AskConfirmation(kItemConfirmation);
        if (key == kEsc) {
          // Back to the last cell that was asked, with the earlier entries still in Typed.
          step = title ? kNameRow : kFactorRow;
        } else if (key == 'C') {
          return true;
        } else if (key == '1') {
          Save(record, code, title, is_new, typed);
          return true;
        } else {
          host_.ShowRefusal(kConfirmationRefused);
        }
      }
    }
  }

  void Save(std::uint64_t record, const std::string& code, bool title, bool is_new, const Typed& typed) {
    bool refused = false;
    UpdateRecord<ItemRecord>(items_, record, [&](ItemRecord& r) {
      // A new item needs a slot that is still free, and a change needs one that is still in use;
      // equality means the opposite has happened. Changes to the fields of an existing item are
      // not detected: typed fields replace them and untyped ones keep them.
      if (r.Exists() == is_new) {
        refused = true;  // taken, or deleted, by another workstation meanwhile
        return false;
      }
      r.code.Set(code);
      r.status.set(kInUseMark);
      if (typed.name) {
        r.name.Set(*typed.name);
      } else if (is_new) {
        r.name.Blank();
      }
      if (is_new) r.analysis_unit_cost.set(0);
      // An ordinary item that already exists keeps its date; a title gets today's date on every
      // save.
      if (title || is_new) r.last_purchase_date.Set(host_.ws().clock().TodayShort());
      if (title) {
        r.purchase_unit.Blank();
        r.analysis_unit.Blank();
        r.purchase_price.set(0);
        r.factor.set(1);
        return true;
      }
      if (typed.unit) r.purchase_unit.Set(*typed.unit); else if (is_new) r.purchase_unit.Blank();
      if (typed.analysis_unit) r.analysis_unit.Set(*typed.analysis_unit); else if (is_new) r.analysis_unit.Blank();
      if (typed.price) r.purchase_price.set(*typed.price); else if (is_new) r.purchase_price.set(0);
      if (typed.factor) r.factor.set(*typed.factor); else if (is_new) r.factor.set(1);
      return true;
    });
    // Reported once UpdateRecord has returned, so the message does not interrupt the update.
    // AfterWrite is skipped in this case.
    if (refused) {
      host_.ShowRefusal(is_new ? kItemTakenMeanwhile : kItemGoneMeanwhile);
      return;
    }
    host_.AfterWrite();
  }

  void Delete(std::uint64_t record) {
    // The code is deliberately left out of the fields reset here: FirstFreeSlot finds the slot
    // again by its first three digits.
    UpdateRecord<ItemRecord>(items_, record, [](ItemRecord& r) {
      r.status.set(kFreeSlotMark);
      r.name.Blank();
      r.purchase_unit.Blank();
      r.analysis_unit.Blank();
      r.purchase_price.set(0);
      r.analysis_unit_cost.set(0);
      // Save does not set these, so a new item placed in this slot relies on their being zeroed
      // here.
      for (auto& spare : r.spare_reals) spare.set(0);
      r.factor.set(0);
      r.last_purchase_date.Set(kDeletedItemDate);
    });
    host_.AfterWrite();
  }

  ItemWindowHost& host_;
  Screen& s_;
  RecordFile& items_;
  const ItemDimensions& dims_;
};

}  // namespace

void ItemMaintenanceWindow(ItemWindowHost& host) { Window(host).Run(); }

}  // namespace compras
