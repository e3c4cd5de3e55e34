/*
 * Lets an operator overwrite two counters of the company record from a plain screen, in one pass
 * from top to bottom. Run opens the files first, because the system key is compared with a
 * password read from the company file. The figures on the screen come from a read made before the
 * questions, so they may be out of date by the time of the write. The answers are therefore
 * gathered as optionals and applied together at the end, to the record that UpdateRecord hands
 * over.
 */
#include "maintenance/supplier_counters.h"

#include <cmath>
#include <string>

#include "common/colors.h"
#include "common/dates.h"
#include "common/file_set.h"
#include "common/locked_update.h"
#include "common/masks.h"
#include "common/numeric_value.h"
#include "common/records/company_record.h"
#include "common/records/supplier_record.h"
#include "common/start_up.h"
#include "platform/cp437.h"

namespace compras {
namespace {

// The counters are always the first company's.
constexpr std::uint64_t kCountersRecord = 1;
constexpr int kLabelColour = 2;
constexpr int kValueColour = 7;
constexpr int kKeyTries = 2;
constexpr int kCountRow = 6;
constexpr int kCapacityRow = 7;
constexpr int kValueCol = 12;
constexpr std::uint8_t kLockNotice = Attr(30, 0);

// Rounds to the nearest whole number, in the default rounding mode with halves to the even one:
// 2.5 gives 2 and 3.5 gives 4.
int Stored(double typed) { return static_cast<int>(std::nearbyint(typed)); }

}  // namespace

void SupplierCountersProgram::Run() {
  StartUp(*this, StartUpOptions::FromDataFileNames());
  lock_waiter_ = std::make_unique<LockWaiter>(screen(), kLockNotice);
  set_failure_handler(lock_waiter_.get());
  Screen& s = screen();
  s.SetAttr(kNormal);
  s.Clear();
  SetForeground(s, kValueColour);
  DrawBlockFrame(s, s.attr());

  if (AskSystemKey()) {
    AskDate();
    RecordFile& company = channels()[kCompanyFileChannel];
    RecordFile& suppliers = channels()[kSupplierFileChannel];
    const CompanyRecord shown = company.Get<CompanyRecord>(kCountersRecord);
    // The pairs are crossed: slot 2 stands beside the count and slot 1 beside the capacity. Both
    // are for display only, and the update below leaves them alone.
    const int second = suppliers.Get<SupplierRecord>(2).counter.get();
    const int first = suppliers.Get<SupplierRecord>(1).counter.get();
    SetForeground(s, kLabelColour);
    s.PrintAt(kCountRow, 2, "CONTADOR: ");
    s.PrintAt(kCapacityRow, 2, "MAXIMO  : ");
    SetForeground(s, kValueColour);
    s.PrintAt(kCountRow, kValueCol, FormatMask("#### ####", shown.suppliers_in_use.get(), second));
    s.PrintAt(kCapacityRow, kValueCol, FormatMask("#### ####", shown.supplier_capacity.get(), first));

    std::optional<int> count, capacity;
    // Esc at the count skips the capacity question as well as the write. Two empty fields also
    // skip the write, so no update is started for nothing.
    if (AskCounter(kCountRow, count, false) && AskCounter(kCapacityRow, capacity, true) &&
        (count || capacity)) {
      UpdateRecord<CompanyRecord>(company, kCountersRecord, [&](CompanyRecord& r) {
        if (count) r.suppliers_in_use.set(*count);
        if (capacity) r.supplier_capacity.set(*capacity);
      });
    }
  }
  // A refused key, Esc, empty fields and a finished write all come through here, so the channels
  // are closed on each of these ways out.
  SetForeground(s, 15);
  SetForeground(s, 14);
  s.PrintAt(23, 2, "FIN DE PROCESO...");
  channels().CloseAll();
}

bool SupplierCountersProgram::AskSystemKey() {
  Screen& s = screen();
  const std::string password = channels()[kCompanyFileChannel].Get<CompanyRecord>(kCountersRecord).system_password.str();
  for (int tries = 1;; ++tries) {
    SetForeground(s, kLabelColour);
    s.PrintAt(2, 2, "CLAVE DEL SISTEMA . : ");
    s.PrintAt(2, 24, "▒"_cp);
    PlaceCursor(s, 2, 24);
    std::string typed;
    // The flag is needed because only the low byte is kept below: a key code of 305 (256 + 49)
    // would otherwise pass as "1". All four keys are read before the comparison, so a wrong first
    // key gives no early sign.
    bool other_key = false;
    for (int i = 0; i < 4; ++i) {
      const Key key = ws().ReadKey();
      if (key > 255) other_key = true;  // an extended key matches no character
      typed.push_back(static_cast<char>(key & 0xFF));
    }
    s.HideCursor();
    if (!other_key && typed == password) return true;
    SoundBell(s);
    s.PrintAt(2, 60, "CLAVE INVALIDA...");
    if (tries == kKeyTries) return false;
  }
}

void SupplierCountersProgram::AskDate() {
  Screen& s = screen();
  SetForeground(s, kLabelColour);
  s.PrintAt(4, 2, "FECHA DE HOY ...... : ");
  // Each round paints the mask again over a refused date. Today's date, put in for an empty field,
  // goes through the same check as a typed one.
  for (;;) {
    SetForeground(s, kValueColour);
    s.PrintAt(4, 24, "aammdd");
    FieldEntry date = FieldInput(ws(), 4, 24, 6, kFieldDigits);
    if (date.text.empty()) date.text = ws().clock().TodayShort();
    if (!ValidateDateParts(date.text).err_flag) return;
    SoundBell(s);
  }
}

// False means Esc alone; an empty field returns true with the value still unset, which is how the
// caller tells "keep" from "stop". Esc is tested before the text, so digits typed ahead of it are
// dropped.
bool SupplierCountersProgram::AskCounter(int row, std::optional<int>& value, bool refuse_negative) {
  for (;;) {
    const FieldEntry entry = FieldInput(ws(), row, kValueCol, 4, kFieldDigits);
    if (entry.last_key == kEsc) return false;
    if (entry.text.empty()) return true;
    const int typed = Stored(NumericValue(entry.text));
    if (refuse_negative && typed < 0) {
      SoundBell(screen());
      screen().PrintAt(row, kValueCol, "    ");
      continue;
    }
    value = typed;
    screen().PrintAt(row, kValueCol, FormatMask("####", typed));
    return true;
  }
}

}  // namespace compras
