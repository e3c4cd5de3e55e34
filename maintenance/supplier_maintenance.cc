/*
 * Runs a prompt loop in which each pass settles one supplier number (typed, found free or picked
 * by name) and leads to an add, a rename or a delete. Maintain opens the directory file once, and
 * Save and Delete write through that channel. OneSupplier sends a free number straight to
 * NamePrompt and one in use through ExistingSupplier first. The supplier may change while a prompt
 * waits, so the supplier file is settled first, and the directory is written only when that change
 * went through.
 */
#include "maintenance/supplier_maintenance.h"

#include <algorithm>
#include <cmath>

#include "common/colors.h"
#include "common/data_files.h"
#include "common/error_handler.h"
#include "common/file_names.h"
#include "common/file_set.h"
#include "common/line_editor.h"
#include "common/list_window.h"
#include "common/locked_update.h"
#include "common/masks.h"
#include "common/messages.h"
#include "common/numeric_value.h"
#include "common/program_password.h"
#include "common/records/supplier_directory.h"
#include "common/records/supplier_record.h"
#include "common/screen_frame.h"
#include "common/start_up.h"
#include "common/supplier_save.h"
#include "common/supplier_search.h"
#include "platform/cp437.h"

namespace compras {
namespace {

constexpr int kNumberRow = 7;
constexpr int kNumberCol = 10;
constexpr int kNumberWidth = 4;
constexpr int kChoiceCol = 16;
constexpr int kNameRow = 9;
constexpr int kNameCol = 10;
constexpr int kNameWidth = 30;

constexpr std::string_view kNumberHelp = " Indique 0000 para número autoasignado.  F8 para consulta"_cp;
constexpr std::string_view kChoiceHelp = " Si indica 1, el proveedor será borrado. Enter=modificar. ESC=regresar"_cp;
constexpr std::string_view kNameHelp = " Nombre del proveedor.  ESC para regresar. ";
constexpr std::string_view kNameMissing = "Debe indicar un nombre...";
// Compared as text, not as a number: "0000" asks for a free number, while "0" is read as the
// number 0 and refused.
constexpr std::string_view kAutoNumber = "0000";
constexpr std::string_view kDeleteChoice = "1";

bool LeavesField(Key key) { return key == kEsc || key == kUp; }

std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

bool AllBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// A directory record that was never written reads as zero bytes.
bool NeverWritten(const SupplierDirectoryRecord& record) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
  return std::all_of(bytes, bytes + sizeof(record), [](std::uint8_t b) { return b == 0; });
}

// Supplier n in use under `name` in the directory: a record the other
// systems hold data in keeps it all but its status and its name; one never
// written, or free, is written whole as this system writes a new supplier.
void PutDirectoryInUse(RecordFile& directory, int n, const std::string& name) {
  UpdateRecord<SupplierDirectoryRecord>(directory, static_cast<std::uint64_t>(n), [&](SupplierDirectoryRecord& r) {
    if (NeverWritten(r) || r.status.get() == kFreeSlotMark) {
      r = SupplierDirectoryRecord::InUse(name);
    } else {
      r.status.set(kInUseMark);
      r.name.Set(name);  // the 30 characters and 10 blanks
    }
  });
}

// Unlike a rename, a delete replaces the whole directory record, so nothing the other systems kept
// in it remains.
void PutDirectoryDeleted(RecordFile& directory, int n) {
  UpdateRecord<SupplierDirectoryRecord>(directory, static_cast<std::uint64_t>(n),
                                        [](SupplierDirectoryRecord& r) { r = SupplierDirectoryRecord::Deleted(); });
}

}  // namespace

void SupplierMaintenanceProgram::Run() {
  RunWithErrorHandler(*this, [this] { Maintain(); });
}

void SupplierMaintenanceProgram::Maintain() {
  StartUp(*this, StartUpOptions::Ordinary(program_number::kSupcom));
  channels().Open(kSupplierDirectoryFileChannel, DataFileName::FromSignOn(sign_on).SupplierDirectoryFileName(),
                  kSupplierDirectoryFile.record_length);
  DrawScreen();
  for (;;) {
    EmptyFields();
    if (!OneSupplier()) break;
  }
  channels().CloseAll();
}

void SupplierMaintenanceProgram::DrawScreen() {
  system_title = "SISTEMA DE COMPRAS";
  option_title = "Alta de proveedores";
  PaintBackground(ws());
  DrawHeader(*this);
  screen().SetAttr(kShadow);
  screen().PrintAt(kNumberRow, 2, "Número"_cp);
  screen().PrintAt(kNameRow, 2, "Nombre");
  screen().SetAttr(kNormal);
}

void SupplierMaintenanceProgram::EmptyFields() {
  screen().SetAttr(kMessage);
  screen().PrintAt(kNumberRow, kNumberCol, Blanks(kNumberWidth));
  screen().PrintAt(kNameRow, kNameCol, Blanks(kNameWidth));
  screen().SetAttr(kNormal);
}

// Returns true even when the user backs out of the name or the choice, so Maintain blanks the
// fields and asks for the next number. Only Esc or Up at the number itself gives false.
bool SupplierMaintenanceProgram::OneSupplier() {
  for (;;) {
    // Read again for each prompt, so a capacity raised by another workstation counts from the next
    // number asked.
    const int capacity = ReadCompanyRecord(*this).supplier_capacity.get();
    ShowFieldHelp(ws(), kNumberHelp);
    screen().SetAttr(kInput);
    std::string typed;
    const EditResult edit = LineEditor(ws(), kNumberCol, kNumberRow, kNumberWidth, typed, kEditKindTrim);
    if (LeavesField(edit.key)) return false;

    double number = 0;
    bool first_free = false;
    if (edit.key == kF8) {
      const SupplierPick pick = SearchSupplierByName(*this, {kNameRow, kNameCol}, capacity);
      // Closed before the pick is looked at, so the index channel is let go on both paths, with or
      // without a pick.
      channels().Close(kSupplierNameIndex.channel);
      if (!pick.picked) continue;
      number = pick.supplier();
    } else if (typed == kAutoNumber) {
      number = FirstFreeNumber(capacity);
      first_free = true;
    } else {
      // Text that is no number, such as "abc", comes out as 0 and fails the range check below.
      number = std::round(NumericValue(typed));
    }

    screen().SetAttr(kMessage);
    // Shown before the check so that a refused entry stays visible beside the message: with
    // capacity 20, "21" appears as "  21" and is then refused.
    screen().PrintInRow(kNumberRow, kNumberCol, FormatMask("####", number));
    screen().SetAttr(kNormal);
    // Also catches the 0 that FirstFreeNumber returns when no number is free. The check comes
    // before the cast, so n is within 1 to capacity from here on.
    if (number < 1 || number > capacity) {
      ShowErrorInvalid(ws());
      continue;
    }
    const int n = static_cast<int>(number);
    // The first free number was just found free: it stays a new supplier
    // even when another workstation takes it before it would be read again
    // (the add then refuses it), and never turns into that workstation's
    // supplier to rename or delete.
    if (first_free) {
      NamePrompt(n, "", true);
      return true;
    }
    const SupplierRecord supplier = ReadSupplier(*this, n);
    if (!supplier.InUse()) {
      NamePrompt(n, "", true);
    } else {
      ExistingSupplier(n, supplier.name.str());
    }
    return true;
  }
}

void SupplierMaintenanceProgram::ExistingSupplier(int n, const std::string& name) {
  Screen& s = screen();
  s.SetAttr(kMessage);
  s.PrintAt(kNameRow, kNameCol, name);
  s.PrintAt(kNumberRow, kChoiceCol, " ");
  s.SetAttr(kFace);
  s.PrintAt(kNumberRow, kChoiceCol + 2, "<1> baja");
  s.SetAttr(kNormal);
  ShowFieldHelp(ws(), kChoiceHelp);
  s.SetAttr(kInput);
  std::string choice;
  const EditResult edit = LineEditor(ws(), kChoiceCol, kNumberRow, 1, choice, kEditKindTrim);
  s.SetAttr(kFace);
  // Ten blanks from column 16 cover the choice, the gap and the eight characters of "<1> baja",
  // which end at column 25.
  s.PrintAt(kNumberRow, kChoiceCol, Blanks(10));
  s.SetAttr(kNormal);
  if (LeavesField(edit.key)) return;
  // Any answer other than "1" goes on to the rename, not just an empty one.
  if (choice == kDeleteChoice) {
    Delete(n);
  } else {
    NamePrompt(n, name, false);
  }
}

void SupplierMaintenanceProgram::NamePrompt(int n, std::string current, bool is_new) {
  for (;;) {
    ShowFieldHelp(ws(), kNameHelp);
    screen().SetAttr(kInput);
    // The editor keeps blanks as typed, so a refused all-blank name is emptied here before the
    // field is offered again.
    if (AllBlank(current)) current.clear();
    const EditResult edit = LineEditor(ws(), kNameCol, kNameRow, kNameWidth, current, kEditKindKeepBlank);
    if (LeavesField(edit.key)) return;
    ClearStatusRow(screen());
    if (AllBlank(current)) {
      screen().Beep();
      screen().SetAttr(kMessage);
      screen().PrintAt(kStatusRow, 2, kNameMissing);
      screen().SetAttr(kNormal);
      ws().ReadKey();
      continue;
    }
    Save(n, current, is_new);
    return;
  }
}

void SupplierMaintenanceProgram::Save(int n, const std::string& name, bool is_new) {
  std::string shown = name;
  // Padded to the full field so that a shorter new name leaves no tail of the old one on the
  // screen.
  shown.resize(kNameWidth, ' ');
  screen().SetAttr(kMessage);
  screen().PrintAt(kNameRow, kNameCol, shown);
  screen().SetAttr(kNormal);

  // A refused save must return before the directory is touched. If another workstation took number
  // 6 meanwhile, writing on would put this name over that supplier's directory record.
  if (!SaveSupplier(*this, n, name, is_new ? SupplierSave::kNew : SupplierSave::kRename)) return;
  PutDirectoryInUse(channels()[kSupplierDirectoryFileChannel], n, name);
  screen().Beep();
}

void SupplierMaintenanceProgram::Delete(int n) {
  screen().Beep();
  bool deleted = false;
  // The status is tested again inside the update because the supplier was read before the choice
  // was asked. Month totals and the last purchase date stay in the freed slot.
  UpdateSupplier(*this, n, [&](SupplierRecord& r) {
    if (!r.InUse()) return false;  // deleted elsewhere meanwhile
    r.status.set(kFreeSlotMark);
    r.name.Blank();
    deleted = true;
    return true;
  });
  if (!deleted) {
    ShowErrorNotFound(ws());
    return;
  }
  // Reached only by the workstation that freed the slot, so two deletes of the same supplier lower
  // the count by one, not two.
  ChangeSuppliersInUse(*this, -1);
  PutDirectoryDeleted(channels()[kSupplierDirectoryFileChannel], n);
}

// Scans upward from 1 and stops at the first free slot: with 1 to 3 in use and 4 free it returns
// 4. The number is not reserved, so the save must still check it.
int SupplierMaintenanceProgram::FirstFreeNumber(int capacity) {
  if (capacity <= 0) return 0;
  RecordFile::Scan scan(channels()[kSupplierFileChannel], 1, static_cast<std::uint64_t>(capacity));
  for (auto bytes = scan.Next(); !bytes.empty(); bytes = scan.Next()) {
    // The first byte of a supplier record is its status, so the scan needs no decoding of the
    // rest.
    if (bytes[0] == kFreeSlotMark) return static_cast<int>(scan.record_number());
  }
  return 0;
}

}  // namespace compras
