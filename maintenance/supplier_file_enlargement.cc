/*
 * Raises the supplier capacity and prepares the slots this adds to the supplier file. Run keeps
 * asking for a larger figure until Esc or the up arrow, checks it against the last capacity it
 * knows and has it confirmed. Enlarge then compares it again with the company record it is
 * updating, since another workstation may have moved the capacity meanwhile. It fills the slots
 * first and changes the capacity last, so the record never counts slots that have not been gone
 * through.
 */
#include "maintenance/supplier_file_enlargement.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/colors.h"
#include "common/data_files.h"
#include "common/error_handler.h"
#include "common/file_set.h"
#include "common/line_editor.h"
#include "common/masks.h"
#include "common/messages.h"
#include "common/numeric_value.h"
#include "common/program_password.h"
#include "common/progress_figure.h"
#include "common/records/supplier_record.h"
#include "common/screen_frame.h"
#include "common/start_up.h"
#include "platform/cp437.h"

namespace compras {
namespace {

constexpr int kFieldRow = 18;
constexpr int kFieldCol = 10;
constexpr int kFieldWidth = 5;
// The capacity is stored as a 16-bit signed number, and this is the largest one it can hold.
constexpr int kLargestCapacity = 32767;

constexpr std::string_view kHelp = " Indique la nueva capacidad.  Debe ser mayor.  ESC=terminar. ";
constexpr std::string_view kCaution = "CUIDADO!!!... ESTE PROCESO ES MUY DELICADO.";
// The face of the warning box, rows 11 to 15 inside its border.
constexpr std::string_view kWarningLines[] = {
    "                                                       ",
    " Verifique que se tenga el espacio disponible para el, ",
    " crecimiento del archivo !!!.                          ",
    " Se recomienda obtener un respaldo, como seguridad...  ",
    " Indique el nuevo tamaño del archivo.                  "_cp,
};
constexpr std::string_view kDoneText = "Fin de proceso...";
constexpr int kDoneCell = 19;

// A slot the file already holds a supplier in, which an enlargement keeps.
// A slot never written reads as zero bytes: status 0, but no name.
bool HoldsSupplier(const SupplierRecord& r) {
  // The explicit length 2 makes the zero byte part of the set; without it the literal would end
  // there, and a name of zero bytes would count as a supplier.
  return r.status.get() == kInUseMark && r.name.view().find_first_not_of(std::string_view(" \0", 2)) !=
                                             std::string_view::npos;
}

// The status has to be set explicitly, because the zero it starts with is the mark of a slot in
// use.
SupplierRecord EmptySlot() {
  SupplierRecord r{};
  r.status.set(kFreeSlotMark);
  r.name.Blank();
  r.last_purchase_date.Blank();
  r.counter.set(0);
  for (auto& m : r.monthly_purchases) m.set(0);
  return r;
}

}  // namespace

void SupplierFileEnlargementProgram::Run() {
  RunWithErrorHandler(*this, [this] {
    StartUp(*this, StartUpOptions::Ordinary(program_number::kGrwcom));
    DrawScreen();
    int capacity = ReadCompanyRecord(*this).supplier_capacity.get();
    ShowCapacity(capacity);
    // The field offers `shown`, while the check uses `capacity`. With 20 stored and 50 typed but
    // not confirmed, the field offers 50 again and 30 is still accepted.
    int shown = capacity;
    for (;;) {
      ShowFieldHelp(ws(), kHelp);
      screen().SetAttr(kInput);
      std::string text = FormatMask("#####", shown);
      text.erase(0, text.find_first_not_of(' '));
      const EditResult edit = LineEditor(ws(), kFieldCol, kFieldRow, kFieldWidth, text, kEditKindTrim);
      if (edit.key == kEsc || edit.key == kUp) break;
      const double wanted = std::round(NumericValue(text));
      // Tested on the double, before the cast to int. An equal figure is refused: with a capacity
      // of 20, 20.4 rounds to 20 and is turned away, while 20.5 becomes 21 and passes.
      if (!(wanted > capacity) || wanted > kLargestCapacity) {
        screen().Beep();
        continue;
      }
      shown = static_cast<int>(wanted);
      ShowCapacity(shown);
      if (AskSaveCancelBack(ws()) != '1') continue;
      const int stored = Enlarge(shown);
      if (stored == 0) {
        // Another workstation has enlarged the file as far or further.
        capacity = ReadCompanyRecord(*this).supplier_capacity.get();
        shown = capacity;
        ShowCapacity(shown);
        screen().Beep();
        continue;
      }
      capacity = stored;
      screen().Beep();
      AskKeyOnStatusRow(ws(), kDoneText, kDoneCell);
    }
    channels().CloseAll();
  });
}

void SupplierFileEnlargementProgram::DrawScreen() {
  system_title = "SISTEMA DE COMPRAS";
  option_title = "Aumentar proveedores";
  PaintBackground(ws());
  DrawHeader(*this);
  Screen& s = screen();
  DrawRaisedBox(s, 10, 12, 16, 68);
  s.SetAttr(kFace);
  for (int i = 0; i < 5; ++i) s.PrintAt(11 + i, 13, kWarningLines[i]);
  s.SetAttr(kMessage);
  // Goes over the first warning line, which is blank for this purpose, so it must be printed after
  // the loop.
  s.PrintAt(11, 14, kCaution);
  s.SetAttr(kShadow);
  s.PrintAt(kFieldRow, 2, "Número"_cp);
  s.SetAttr(kMessage);
  s.PrintAt(kFieldRow, kFieldCol, std::string(kFieldWidth, ' '));
  s.SetAttr(kNormal);
}

void SupplierFileEnlargementProgram::ShowCapacity(int capacity) {
  screen().SetAttr(kMessage);
  screen().PrintInRow(kFieldRow, kFieldCol, FormatMask("#####", capacity));
  screen().SetAttr(kNormal);
}

// Returns the new capacity, or 0 when the record already holds as much. If writing a slot throws,
// the capacity has not been touched yet, and a rerun goes through the same slots again.
int SupplierFileEnlargementProgram::Enlarge(int wanted) {
  RecordFile& suppliers = channels()[kSupplierFileChannel];
  const SupplierRecord empty = EmptySlot();
  int stored = 0;
  UpdateCompanyRecord(*this, [&](CompanyRecord& company) {
    const int from = company.supplier_capacity.get();
    if (from >= wanted) return false;
    ProgressFigure progress(screen(), kStatusRow, 70, "###.##%", kMessage, static_cast<std::uint64_t>(wanted));
    // From 20 to 25 this visits slots 21 to 25. A negative capacity counts as 0 and starts at slot
    // 1; cast unsigned as it is, it would become a huge number.
    const std::uint64_t first = static_cast<std::uint64_t>(std::max(from, 0)) + 1;
    for (std::uint64_t r = first; r <= static_cast<std::uint64_t>(wanted); ++r) {
      progress.Show(r);
      // Slots beyond the capacity can be occupied if it was lowered earlier. Going from 30 down to
      // 20 and then up to 40 keeps the suppliers in slots 21 to 30.
      if (!HoldsSupplier(suppliers.Get<SupplierRecord>(r))) suppliers.Put(r, empty);
    }
    screen().SetAttr(kNormal);
    company.supplier_capacity.set(static_cast<std::int16_t>(wanted));
    stored = wanted;
    return true;
  });
  return stored;
}

}  // namespace compras
