/*
 * Adds items one after another from a four-field form. A step number picks the field being edited,
 * its help and its stored text, and moves on only when the entry is accepted. The code's lookup
 * yields the record number, which is held until the last field and then used for both the item
 * record and its accumulator record. Nothing is written before the cost is entered, so leaving
 * earlier drops the item.
 */
#include "suite/itapru.h"

#include <cstring>
#include <string>

#include "common/colors.h"
#include "common/data_files.h"
#include "common/error_handler.h"
#include "common/item_check.h"
#include "common/line_editor.h"
#include "common/locked_update.h"
#include "common/messages.h"
#include "common/money.h"
#include "common/numeric_value.h"
#include "common/records/item_accumulators.h"
#include "common/records/item_record.h"
#include "common/screen_frame.h"
#include "common/start_up.h"
#include "platform/cp437.h"

namespace compras {
namespace {

constexpr int kFieldCol = 24;
constexpr int kCodeRow = 10, kNameRow = 12, kUnitRow = 14, kCostRow = 16;

struct Field {
  int row;
  int len;
  int kind;
  std::string_view help;
};
// The order is that of the steps: entry n is edited into values[n], and the checks and the save
// use these positions by number.
constexpr Field kFields[] = {
    {kCodeRow, 7, kEditKindTrim, " Código del insumo nuevo.  ESC para terminar. "_cp},
    {kNameRow, 45, kEditKindKeepBlank, " Nombre del insumo.  ESC para regresar. "},
    {kUnitRow, 4, kEditKindKeepBlank, " Unidad de compra.  ESC para regresar. "},
    {kCostRow, 10, kEditKindTrim, " Costo unitario.  Enter es 0.  ESC para regresar. "},
};

void DrawBox(Screen& s) {
  DrawRaisedBox(s, 8, 10, 18, 72);
  s.SetAttr(kFace);
  s.PrintAt(8, 12, " Alta de insumo ");
  s.SetAttr(kShadow);
  s.PrintAt(kCodeRow, 12, "Código    :"_cp);
  s.PrintAt(kNameRow, 12, "Nombre    :");
  s.PrintAt(kUnitRow, 12, "Unidad    :");
  s.PrintAt(kCostRow, 12, "Costo     :");
  s.SetAttr(kNormal);
}

void BlankFields(Screen& s) {
  s.SetAttr(kFace);
  for (const Field& f : kFields) s.PrintAt(f.row, kFieldCol, std::string(static_cast<std::size_t>(f.len), ' '));
  s.SetAttr(kNormal);
}

}  // namespace

void ItemAddition::Run() {
  RunWithErrorHandler(*this, [this] {
    StartUp(*this, StartUpOptions::Ordinary(0));
    OpenItemFile(*this);
    AddItems();
    channels().CloseAll();
  });
}

void ItemAddition::AddItems() {
  Screen& s = screen();
  DrawBox(s);
  std::string values[4];
  ItemLookup slot;
  int step = 0;
  BlankFields(s);
  while (true) {
    const Field& f = kFields[step];
    ShowFieldHelp(ws(), f.help);
    s.SetAttr(kInput);
    // Starting from the stored text shows an earlier entry again when the user comes back to it.
    // Esc and Up skip the store below, so changes made in the field are then dropped.
    std::string text = values[step];
    EditResult r = LineEditor(ws(), kFieldCol, f.row, f.len, text, f.kind);
    if (r.key == kEsc || r.key == kUp) {
      if (step == 0) return;
      --step;
      continue;
    }
    values[step] = text;
    if (step == 0) {
      // Codes ending in 0001 after their first three characters are refused: 1010001 is, 1010002
      // goes on to the lookup.
      if (!IsValidItemCode(text, dims) || text.substr(3) == "0001") {
        ShowErrorInvalid(ws());
        continue;
      }
      slot = ReadItemByCode(*this, text);
      if (!slot.missing) {
        ShowErrorExists(ws());
        continue;
      }
    } else if (step == 1 && text.find_first_not_of(' ') == std::string::npos) {
      ShowErrorInvalid(ws());
      continue;
    }
    if (step < 3) {
      ++step;
      continue;
    }

    const double cost = NumericValue(values[3]);
    const std::string& date = sign_on.work_date;
    UpdateRecord<ItemRecord>(channels()[kItemFileChannel], slot.record_number, [&](ItemRecord& item) {
      // Clears the whole record before the fields are set, so nothing of its former content stays;
      // later it would wipe them.
      std::memset(&item, 0, sizeof item);
      item.code.Set(values[0]);
      item.status.set(kInUseMark);
      item.name.Set(values[1]);
      item.purchase_unit.Set(values[2]);
      item.purchase_price.set(cost);
      // The analysis unit starts equal to the purchase unit, hence the same cost and a factor of
      // 1.
      item.analysis_unit.Set(values[2]);
      item.analysis_unit_cost.set(cost);
      item.last_purchase_date.Set(date);
      item.factor.set(1);
    });
    UpdateRecord<ItemAccumulators>(channels()[kItemAccumulatorFileChannel], slot.record_number,
                                   [&](ItemAccumulators& acc) {
                                     std::memset(&acc, 0, sizeof acc);
                                     acc.last_unit_cost.set(cost);
                                     acc.last_cost_date.Set(date);
                                     acc.previous_cost_date.Blank();
                                     acc.vat_class.set('1');
                                     for (Char& flag : acc.selection_flags) flag.set('0');
                                     acc.special_tax_class.set(kNoSpecialTax);
                                     acc.reference.Blank();
                                     acc.import_document_number.Blank();
                                     acc.import_document_date.Blank();
                                     acc.customs_office.Blank();
                                   });
    // Without this the next item would start with the texts of the one just saved.
    for (std::string& v : values) v.clear();
    BlankFields(s);
    step = 0;
  }
}

}  // namespace compras
