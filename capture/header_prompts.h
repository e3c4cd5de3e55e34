// The first prompts of a document's header, on the capture form and on the
// order form alike: the receiving warehouse, the document number and date,
// whether the prices include the special tax, and the discount. The capture
// and the order program each run their own chain of prompts and call these
// for the ones they share; the differences between the two forms are the
// HeaderForm they pass.
//
// Every field is typed through the line editor in the input colour, with its
// help line; Enter goes on, Esc or Up goes back. Each prompt fills the
// CaptureDocument's header and returns the step that follows it.
//
// The warehouse prompt begins every document: it reads the company's
// exchange rate, working period and supplier capacity, and the document
// file's capacity and last number, which the later prompts use, then clears
// the header values (the order keeps its special-tax answer and discount as
// the defaults of the next order).
#ifndef COMPRAS_CAPTURE_HEADER_PROMPTS_H_
#define COMPRAS_CAPTURE_HEADER_PROMPTS_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "capture/capture_document.h"
#include "common/system_program.h"

namespace compras {

// What sets one form's header apart from another's.
struct HeaderForm {
  // K01COM: the five import cells (column 64, rows 12-20) are blanked with
  // the header.
  bool import_cells = false;
  // The company's exchange rate as read at the warehouse prompt: K01COM reads
  // a stored 0 as 1.
  bool company_rate_zero_as_one = false;
  // The order offers the previous order's special-tax answer and discount
  // again; the capture clears them at every document.
  bool keeps_tax_and_discount = false;
  // The cell at 16,14 blanked with the header: the exchange rate's 7 cells
  // on the capture form, the reference answer's 2 on the order form.
  int row16_cells = 7;
};

// The step that follows a shared prompt.
enum class HeaderStep {
  kRestart,  // every header cell blanked, then the warehouse prompt again
  kWarehouse,
  kInvoiceNumber,
  kInvoiceDate,
  kSupplier,
  kSpecialTax,
  kDiscount,
  kAfterDiscount,  // the form's own prompts after the discount
  kLeave,          // the user leaves the program (or the document file is full)
};

// A program's own step for the step a shared prompt returned: the program's
// Step enum names the shared steps as HeaderStep does, and `after_discount`
// is the program's prompt after the discount.
template <class Step>
Step ProgramStep(HeaderStep step, Step after_discount) {
  switch (step) {
    case HeaderStep::kRestart: return Step::kRestart;
    case HeaderStep::kWarehouse: return Step::kWarehouse;
    case HeaderStep::kInvoiceNumber: return Step::kInvoiceNumber;
    case HeaderStep::kInvoiceDate: return Step::kInvoiceDate;
    case HeaderStep::kSupplier: return Step::kSupplier;
    case HeaderStep::kSpecialTax: return Step::kSpecialTax;
    case HeaderStep::kDiscount: return Step::kDiscount;
    case HeaderStep::kAfterDiscount: return after_discount;
    case HeaderStep::kLeave: return Step::kLeave;
  }
  return Step::kLeave;
}

class HeaderPrompts {
 public:
  // The program's files are open (company, documents, titles on 19); the
  // prompts fill `document`, which outlives this object.
  HeaderPrompts(SystemProgram& program, CaptureDocument& document, const HeaderForm& form)
      : program_(program), doc_(document), form_(form) {}

  // The header's blank cells, top to bottom.
  void BlankHeaderCells();

  HeaderStep AskWarehouse();
  HeaderStep AskInvoiceNumber();
  HeaderStep AskInvoiceDate();
  HeaderStep AskSpecialTaxIncluded();
  HeaderStep AskDiscountPercent();

  // Read at the last warehouse prompt.
  double company_rate() const { return company_rate_; }
  int supplier_capacity() const { return supplier_capacity_; }

 private:
  void Print(std::uint8_t attr, int row, int col, std::string_view text);

  SystemProgram& program_;
  CaptureDocument& doc_;
  const HeaderForm form_;
  double company_rate_ = 0;
  int period_year_ = 0;
  int period_month_ = 0;
  int supplier_capacity_ = 0;
};

}  // namespace compras

#endif  // COMPRAS_CAPTURE_HEADER_PROMPTS_H_
