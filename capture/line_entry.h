// The line entry of a purchase document, on the lines screen: up to 24 item
// and concept lines, twelve at a time (lines 1-12, then 13-24), the stock of
// the item under the cursor, then the subtotal, the VAT by the items' VAT
// classes (or the chosen table's rate in K01COM) and the total. The capture
// and the order program both type their lines here; what follows the total
// (the capture's amount classes, the order's print-or-cancel) is theirs.
//
// A line is typed step by step; each step says which one follows, so the
// ways back (Esc at the cost goes to the quantity, Esc at the quantity to
// the item code, Up at the code to the line before) are plain transitions.
//
// The entry reads the item file (7), the item accumulators (9), the
// special-tax rates (28) and the company record; it writes no file. It fills
// the lines and the totals of the CaptureDocument it is given; the header
// (warehouse, special-tax answer, discount, exchange rate) is read from it.
#ifndef COMPRAS_CAPTURE_LINE_ENTRY_H_
#define COMPRAS_CAPTURE_LINE_ENTRY_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "capture/capture_document.h"
#include "common/item_search.h"
#include "common/line_editor.h"
#include "common/records/company_record.h"
#include "common/records/item_accumulators.h"
#include "common/system_program.h"

namespace compras {

class LineEntry {
 public:
  // The document outlives this object; `build` says how costs and amounts
  // are held (the order types its lines as K00COM does).
  LineEntry(SystemProgram& program, const CaptureBuild& build, CaptureDocument& document)
      : program_(program), build_(build), doc_(document) {}

  // At the program's start: the company's option characters 1 and 2, and
  // the item search's remembered list forgotten.
  void ReadOptions(const CompanyRecord& company);

  // --- The lines screen ---
  // Background, titles "SISTEMA DE COMPRAS" / "Compras", header, the two
  // heading rows blanked.
  void DrawLinesScreenTitle();
  // The supplier, "FACTURA " and the document number, "PERIODO " and the
  // working period read again.
  void ShowLinesScreenHeading();
  // The grid with the build's cells (K01COM: "DLLS", the VAT rate, the
  // currency word).
  void DrawLinesScreen();
  // The lines of the page shown, from the first slot of the page.
  void RedrawLines();
  // Page 1 shown again (the first slot 1).
  void ShowFirstPage();

  // --- The entry ---
  // How the entry ended: Enter on an empty line or after line 24 (kDone), or
  // Up or Esc at line 1 (kBack: the document is given up).
  enum class End { kDone, kBack };
  // From line 1: the option characters read again, a rate of 0 taken as 1.
  End StartLines();
  // Back from the totals: the three total cells blanked, the line where the
  // entry ended asked again (line 24 after the last one).
  End ResumeLinesAtSavedLine();

  // --- The totals ---
  enum class TotalsEnd { kBackToLines, kTotalShown };
  // The subtotal and the VAT of the lines (each line's VAT at its item's
  // class rate, rounded to cents; only lines of real items: a valid code, not
  // a group title, found in the item file), each item line's supplier
  // reference copied into its slot; "Indicar cantidad diferente a 0" for a
  // subtotal of 0; the VAT prompt; the total shown. kBackToLines for a zero
  // subtotal or Esc at the VAT.
  TotalsEnd ComputeTotals();

  // An amount "###,###.## M.N." at 21,43 (K01COM's pesos), 0 when it does
  // not fit.
  void ShowLinePesos(double amount);

 private:
  enum class LineStep {
    kStartLines,    // line 1, options read again
    kContinue,      // to page 2 at line 13
    kIfRoom,        // the entry ends after line 24
    kItem,          // the item prompt
    kDescription,   // a concept line's description
    kQuantity,
    kCostDecision,  // whether the cost is asked
    kCost,
    kLineAmount,    // the cost shown, its pesos, the line amount
    kExtension,     // the column title and the extension
    kNext,
    kDone,
    kBack,
  };
  End RunLines(LineStep first);
  void PrepareLines();
  LineStep BackToPreviousLine();
  LineStep AskLineItem();
  LineStep AcceptItemCode(bool kept, bool picked);
  LineStep AskLineDescription();
  LineStep AskLineQuantity();
  LineStep DecideUnitCost();
  LineStep AskLineUnitCost();
  LineStep FinishLineCost();
  LineStep ShowExtension();
  bool AlwaysAsksCost(std::string_view code) const;
  double LineAmount(const CaptureLine& line, double unit_cost) const;
  void ShowLineItemCode();
  void ShowLineQuantity();
  void ShowLineUnitCost();
  void ShowImportMark(int row, const ItemAccumulators& acc);
  int LineScreenRow() const { return line_row_ + 5; }
  CaptureLine& Slot() { return doc_.lines[static_cast<std::size_t>(line_index_ - 1)]; }

  void Print(std::uint8_t attr, int row, int col, std::string_view text);
  EditResult Edit(int row, int col, int len, std::string& text, int kind);

  SystemProgram& program_;
  const CaptureBuild& build_;
  CaptureDocument& doc_;

  std::array<char, 2> options_{};  // capture option characters 1 and 2
  ItemSearchState item_search_;

  // Line position: LineIndex 1-25, LineRow 1-12, page 1 or 2.
  int line_index_ = 1;
  int line_row_ = 1;
  int page_ = 1;
  int first_slot_ = 1;
  // Where the entry ended, for the way back from the totals.
  int saved_line_index_ = 1;
  int saved_line_row_ = 1;
  // Working values of the line being typed.
  std::string entry_;
  std::string item_name_;
  std::string item_unit_;
  double special_tax_rate_ = 0;
  ItemAccumulators item_acc_{};
  bool quantity_forced_ = false;  // asked even where the options skip it
  // The cost asked even where the options skip it, so that an extension
  // beyond its field can be mended; only for the item being typed.
  bool force_cost_ = false;
};

}  // namespace compras

#endif  // COMPRAS_CAPTURE_LINE_ENTRY_H_
