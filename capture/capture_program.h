// The purchase capture: one program that registers purchase invoices one
// after the other, in four builds (K00COM, K01COM, K02COM, K03COM) that differ
// only in the CaptureBuild they are made with.
//
// A run: start-up (password, files, the company's capture options), then the
// document cycle until the user leaves at the warehouse prompt or the
// document file is full:
//
//   header     warehouse, invoice number and date, supplier, special tax,
//              discount, exchange rate; K01COM also the VAT table, pesos or
//              dollars and the customs data (capture_header.cc)
//   lines      up to 24 item and concept lines on two pages of 12
//              (capture/line_entry.h)
//   totals     subtotal, VAT, the amount classes and the final choice:
//              print and register, register only, or cancel
//              (capture_totals.cc)
//
// Every way out of a document (registered, cancelled, restarted) paints the
// form again and starts a new one. When anything was registered, the suite
// flags 97, 100 and 101 are lowered at the end of the run.
//
// The capture keeps all its files open for the whole run, also while its
// child programs run: the form painters, the background painter, the
// warehouse list, supplier maintenance and search, item addition. The
// supplier search hands its pick over in "PARPRV.ALM", which lies in the
// workstation's own directory (common/records/supplier_lookup_params.h).
#ifndef COMPRAS_CAPTURE_CAPTURE_PROGRAM_H_
#define COMPRAS_CAPTURE_CAPTURE_PROGRAM_H_

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "capture/capture_document.h"
#include "capture/header_prompts.h"
#include "capture/line_entry.h"
#include "common/item_search.h"
#include "common/line_editor.h"
#include "common/records/category_records.h"
#include "common/records/item_accumulators.h"
#include "common/suite_programs.h"
#include "common/system_program.h"

namespace compras {

class CaptureProgram : public SystemProgram {
 public:
  CaptureProgram(Workstation& ws, const CaptureBuild& build)
      : SystemProgram(ws), build_(build), header_(*this, doc_, HeaderFormOf(build)), lines_(*this, build, doc_) {}
  void Run() override;

  const CaptureBuild& build() const { return build_; }

 private:
  // --- Start-up and the document cycle (capture_program.cc) ---
  void StartCapture();
  void ReadCaptureOptions();
  // Documents one after the other; returns when the user leaves.
  void DocumentCycle();
  // PaintBackground, titles, header, "Almacen R", the build's form.
  void DrawCaptureForm();

  // --- Header (capture_header.cc) ---
  enum class HeaderEnd { kLeave, kLines };
  // From the warehouse prompt on a blank header; or, after a registration
  // refused for its supplier, from the supplier prompt with the document
  // kept as it is on the screen.
  HeaderEnd AskHeader(bool from_supplier = false);
  // The header prompts in their order; each says which one follows.
  enum class Step {
    kRestart,  // every header cell blanked, then the warehouse
    kWarehouse,
    kInvoiceNumber,
    kInvoiceDate,
    kSupplier,
    kSpecialTax,
    kDiscount,
    kRate,
    kVatTable,
    kCurrency,
    kCustomsDocument,
    kImportDate,
    kCustomsOffice,
    kLeave,  // the user leaves the program (or the document file is full)
    kLines,
  };
  // The prompts the capture shares with the order form are header_'s; these
  // are the capture's own.
  static Step FromHeader(HeaderStep step);
  static HeaderForm HeaderFormOf(const CaptureBuild& build) {
    return {.import_cells = build.asks_import_data,
            .company_rate_zero_as_one = build.rate_offered == RateOffered::kCompanyRateZeroAsOne};
  }
  Step AskWarehouse();
  Step AskSupplier();
  Step AskExchangeRate();
  Step AskVatTable();
  Step AskCurrency();
  Step AskCustomsDocument();
  Step AskImportDate();
  Step AskCustomsOffice();
  // F8 at the supplier: the supplier picked in the supplier search.
  std::optional<int> SearchSupplier();
  void ShowIvaTableBox();

  // --- Totals, classes and the final choice (capture_totals.cc) ---
  // How a document ends: registered or given up (kNewDocument), or refused
  // at registering because its supplier was deleted meanwhile
  // (kSupplierAgain: the supplier is asked again, the lines kept).
  enum class LoopEnd { kNewDocument, kSupplierAgain };
  // The lines (lines_), their totals, then the classes and the choice.
  LoopEnd LineLoop();
  enum class TotalsEnd { kNewDocument, kBackToLines, kClasses };
  TotalsEnd ComputeTotals();
  enum class ClassesEnd { kNewDocument, kBackToLines, kSupplierGone };
  ClassesEnd AmountClassScreen();
  void PrefillClasses(const std::array<bool, kSubcategoryCount>& in_use);
  void ShowClassAmount(int k);
  void SetStoredClassAmount(int k);
  enum class ChoiceEnd { kNewDocument, kBackToClasses, kSupplierGone };
  ChoiceEnd FinalChoice();
  // Registers the document: kNewDocument, or kSupplierGone when it was
  // refused for its supplier.
  ChoiceEnd Posted(CaptureMode mode);

  // --- Small screen helpers (capture_program.cc) ---
  // Every text of the capture is a cell of its row: what would pass column
  // 80 (an overflowing amount) is dropped.
  void Print(std::uint8_t attr, int row, int col, std::string_view text);
  // The line editor in the input colour.
  EditResult Edit(int row, int col, int len, std::string& text, int kind);
  double VatRateOfTable(char table) const;

  const CaptureBuild& build_;

  // Run-wide values.
  int default_subcategory_ = 10;
  std::array<double, 3> start_vat_rates_{};  // K01COM: the rates read at start
  bool posted_ = false;                  // PostedFlag
  ImportData import_;                    // K01COM: kept across documents

  // The document and what the header read for it.
  CaptureDocument doc_;
  // The lines of a document whose registration was refused, kept for the
  // next pass through the line entry (until a new document is started).
  bool lines_kept_ = false;
  HeaderPrompts header_;

  LineEntry lines_;
};

}  // namespace compras

#endif  // COMPRAS_CAPTURE_CAPTURE_PROGRAM_H_
