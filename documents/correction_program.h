// MODCOM, the correction of registered purchases ("Modificar compras"): the
// user picks a document by its record number (F8: by its invoice number),
// sees its header and its ten amount classes, and either cancels it (its
// stock entries and its supplier's month taken back) or changes its invoice
// number, supplier, exchange rate and the split of its subtotal into the
// classes, whose sum must stay the subtotal selected. The lines are neither
// shown nor changed.
//
// Every document but a free slot is shown; only a registered purchase is
// then offered the choice, any other gets the message of what it is and the
// record prompt again. The writes are those of documents/purchase_correction.h.
// When the run wrote a document, the suite flags of changed purchases are
// lowered at its end, however it ends.
#ifndef COMPRAS_DOCUMENTS_CORRECTION_PROGRAM_H_
#define COMPRAS_DOCUMENTS_CORRECTION_PROGRAM_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/line_editor.h"
#include "common/records/purchase_document.h"
#include "common/system_program.h"
#include "documents/invoice_search.h"

namespace compras {

inline constexpr std::string_view kCorrectionProgramPath = "\\ZORCOM2\\MODCOM";

class CorrectionProgram : public SystemProgram {
 public:
  explicit CorrectionProgram(Workstation& ws) : SystemProgram(ws) {}
  void Run() override;

 private:
  // Where a step of the change goes next.
  enum class Step { kInvoice, kSupplier, kRate, kFirstClass, kLastClass, kSumCheck, kDone };

  void Correct();
  void DrawForm();
  void BlankFields();
  // One selection: false when the user leaves the program.
  bool SelectAndCorrect();
  void ReadCounters();
  void DrawCounterBox();
  // The record prompt: the chosen document's number, or 0 to leave.
  std::uint64_t AskRecordNumber();
  void ShowDocument();
  void ShowSupplier(int n);
  void ShowRate();
  void ShowAmount(int k);
  void ShowSubtotal(double subtotal);
  // Whether the shown document may be cancelled or changed; shows why not.
  bool OfferedTheChoice();
  void Choice();
  void Cancel();
  void Change();
  Step AskInvoice();
  Step AskSupplier();
  // The name of supplier n at the name cell; kSupplier to ask the number
  // again.
  Step AskSupplierName(int n);
  Step AskRate();
  // The classes in use from the first one (or from the last one, back from
  // the sum check).
  Step AskClasses(bool from_last);
  Step CheckSumAndSave();

  void Print(std::uint8_t attr, int row, int col, std::string_view text);
  EditResult Edit(int row, int col, int len, std::string& text, int kind);
  int PreviousClassInUse(int k) const;
  int NextClassInUse(int k) const;

  InvoiceSearchState invoice_search_;
  std::array<bool, 10> class_in_use_{};
  std::array<std::string, 10> class_names_;
  int document_capacity_ = 0;
  int last_document_ = 0;
  int supplier_capacity_ = 0;
  // The working copy of the selected document.
  std::uint64_t record_ = 0;
  PurchaseDocument document_{};
  double selected_subtotal_ = 0;
  // Set by every write of a document: the suite flags are lowered at the end.
  bool changed_ = false;
};

}  // namespace compras

#endif  // COMPRAS_DOCUMENTS_CORRECTION_PROGRAM_H_
