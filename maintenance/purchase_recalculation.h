// RCLCOM, the recalculation of purchases per supplier ("Recalcular
// compras"): rebuilds the twelve monthly totals of every supplier slot from
// the registered purchases of a date range. Started from outside the
// system; it asks no password and no confirmation.
//
// The screen asks the two dates (each passes the date test without a digit
// test, so "1a0101" is taken); the process then
//   1. takes the month totals' gate exclusively (common/month_totals_gate.h):
//      a posting under way ends first, one that starts meanwhile waits;
//   2. builds and sorts the document index "096" of the purchases ("C") of
//      every warehouse in the range;
//   3. works out every supplier's twelve totals in memory: each document
//      adds its amount to the month of its own date, the year playing no
//      part (January 2001 and January 2002 add into one slot); a month that
//      is not 01 to 12, or a supplier outside 1 to the capacity, adds
//      nothing;
//   4. writes each slot from 1 to the capacity once, free ones included,
//      a block of slots (about 1 MiB) at a time under the lock of the
//      block: its twelve months only, its status, name, last purchase date
//      and position 38 as the file holds them then.
// No supplier is written before every total is known, so a sort error, a
// crash or a full disk leaves each supplier with its old totals or its
// whole new ones, and a rerun writes the same bytes. A slot past the
// capacity is never written.
#ifndef COMPRAS_MAINTENANCE_PURCHASE_RECALCULATION_H_
#define COMPRAS_MAINTENANCE_PURCHASE_RECALCULATION_H_

#include <string>
#include <string_view>

#include "common/system_program.h"

namespace compras {

inline constexpr std::string_view kPurchaseRecalculationPath = "\\ZORCOM2\\RCLCOM";

class PurchaseRecalculationProgram : public SystemProgram {
 public:
  explicit PurchaseRecalculationProgram(Workstation& ws) : SystemProgram(ws) {}
  void Run() override;

 private:
  void DrawScreen();
  // The two prompts; false when the user left at the first.
  bool AskDates();
  // One date prompt; false on Esc or Up. `empty` is what an empty entry
  // takes when the current value is six blanks.
  bool AskDate(int col, std::string_view help, std::string& date, const std::string& empty);
  void Recalculate();

  std::string date_from_;
  std::string date_to_;
  int capacity_ = 0;
};

}  // namespace compras

#endif  // COMPRAS_MAINTENANCE_PURCHASE_RECALCULATION_H_
