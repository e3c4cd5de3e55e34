// Start-up, the document cycle and the capture form.
#include "capture/capture_program.h"

#include <string>

#include "capture/form_cells.h"
#include "common/colors.h"
#include "common/data_files.h"
#include "common/error_handler.h"
#include "common/file_set.h"
#include "common/flags.h"
#include "common/messages.h"
#include "common/program_password.h"
#include "common/records/company_record.h"
#include "common/screen_frame.h"
#include "common/start_up.h"
#include "platform/cp437.h"

namespace compras {

// Registered documents must lower the suite flags exactly once however the run ends, so posted_
// carries that duty between the normal path and the catch block.
void CaptureProgram::Run() {
  try {
    RunWithErrorHandler(*this, [this] {
      StartCapture();
      DocumentCycle();
      if (posted_) ClearPurchasesChangedFlags(*this);
      // Cleared before the files close: if CloseAll throws, the catch block finds nothing left to
      // lower.
      posted_ = false;
      channels().CloseAll();
    });
  } catch (...) {
    // The run ended another way (the data-error path, a closed terminal)
    // after it registered a document: the suite flags are lowered all the
    // same, so the other systems learn of the purchases.
    if (posted_) ClearPurchasesChangedFlags(*this);
    throw;
  }
}

void CaptureProgram::StartCapture() {
  StartUp(*this, StartUpOptions::Ordinary(program_number::kK00com));
  // Opened by the start-up, not used by the capture.
  for (int channel : {kDataFile1Channel, kDataFile3Channel, kDataFile5Channel, kDataFile12Channel}) {
    channels().Close(channel);
  }
  OpenSpecialTaxRateFile(*this);
  posted_ = false;
  OpenItemFile(*this);
  OpenKardexFile(*this);
  OpenTitleFile19(*this);

  // Set once per run, outside DocumentCycle, so a new document does not put these starting values
  // back.
  import_.customs_document = std::string(build_.start_customs_document);
  import_.import_date = sign_on.work_date;
  import_.customs_office = std::string(build_.start_customs_office);

  ReadCaptureOptions();
}

void CaptureProgram::ReadCaptureOptions() {
  const CompanyRecord company = ReadCompanyRecord(*this);
  lines_.ReadOptions(company);
  default_subcategory_ = company.DefaultSubcategory();
  // In a build that skips this, the step leaves the rates at their initial 0, which VatRateOfTable
  // then returns for tables 1 to 3 as well.
  if (build_.reads_vat_rates_at_start) {
    for (std::size_t k = 0; k < start_vat_rates_.size(); ++k) start_vat_rates_[k] = company.vat_rates[k].get();
  }
}

// supplier_again carries the outcome of one pass into the next. After a refused registration the
// form is not repainted, because AskHeader resumes at the supplier prompt with the document still
// on the screen; any other ending repaints and starts from the warehouse.
void CaptureProgram::DocumentCycle() {
  bool supplier_again = false;
  while (true) {
    if (!supplier_again) DrawCaptureForm();
    if (AskHeader(supplier_again) == HeaderEnd::kLeave) return;
    supplier_again = LineLoop() == LoopEnd::kSupplierAgain;
  }
}

// The background comes first, since whatever is painted before it would be covered.
void CaptureProgram::DrawCaptureForm() {
  PaintBackground(ws());
  system_title = "SISTEMA DE COMPRAS";
  option_title = "Compras";
  DrawHeader(*this);
  Print(kShadow, 6, 2, "Almacen R");
  ws().StartChild(build_.form_painter);
  screen().SetAttr(kNormal);
}

// --- Small screen helpers ------------------------------------------------------

void CaptureProgram::Print(std::uint8_t attr, int row, int col, std::string_view text) {
  PrintCell(screen(), attr, row, col, text);
}

EditResult CaptureProgram::Edit(int row, int col, int len, std::string& text, int kind) {
  return EditCell(ws(), row, col, len, text, kind);
}

// Table '2' gives index 1, the second rate. Any other character, a blank included, yields 0 before
// the subtraction could produce an index outside the array.
double CaptureProgram::VatRateOfTable(char table) const {
  if (table < '1' || table > '3') return 0;
  return start_vat_rates_[static_cast<std::size_t>(table - '1')];
}

}  // namespace compras
