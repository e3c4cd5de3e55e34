// APTCOM ("Interfase a CxP", program 80) writes the registered purchase
// invoices of a range of documents and dates into the accounts-payable
// transfer file "TRFeee.PED" on the data drive, marks each document sent
// (position 693), and can print a listing of the file. APTCOM2 is the same
// program built to send again: it takes every invoice of the range whether
// or not it was sent, and sets the mark to "0". The payables system reads
// the file and deletes it; while a file is there no new one is made.
//
// The screen asks the first and last document, the invoice dates from and
// to, whether to create the file and whether to print it. Nothing is
// written before "<1> para grabar" is answered "1". Then the run takes the
// transfer lock (a lock of its own beside the file: one transfer at a time,
// the others wait with "pd..."), finishes the marks an interrupted run left
// to set, tests again that no transfer file is there, and writes the file
// whole under a temporary name of its own; it is published (linked to its
// name, never over another file) only when complete, so a cancel, a crash
// or a full disk leaves no file and no document marked, and the next run
// removes what an interrupted one left. From just before the publish until
// the last mark, the numbers of the documents to mark are kept in
// "TRFeee.MRC" beside the file, which no other system reads: a run that
// finds it sets those marks first, so every invoice is sent once and
// marked once. Each mark is a locked update of position 693 alone, so what
// another workstation changed in the document meanwhile stays.
#ifndef COMPRAS_MAINTENANCE_PAYABLES_TRANSFER_H_
#define COMPRAS_MAINTENANCE_PAYABLES_TRANSFER_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/system_program.h"
#include "reports/selection_steps.h"

namespace compras {

// What tells the two builds apart.
struct TransferBuild {
  bool skips_transferred;  // documents already marked "1" are not sent again
  char mark;               // set on every document sent
};
inline constexpr TransferBuild kAptcomBuild{true, '1'};
inline constexpr TransferBuild kAptcom2Build{false, '0'};
inline constexpr std::string_view kAptcomName = "APTCOM";
inline constexpr std::string_view kAptcom2Name = "APTCOM2";

// The documents and dates chosen on the screen.
struct TransferRange {
  int first_record = 1;
  int last_record = 0;
  std::string date_from = "      ";  // "aammdd"
  std::string date_to = "      ";    // blank: no upper bound
  std::string date_from_text;        // dd-Mmm-aa, for the listing's heading
  std::string date_to_text;
};

// How a creation ended.
enum class TransferOutcome {
  kRefused,     // a transfer file is there: nothing written
  kNoInvoices,  // nothing to send: no file
  kWritten,     // the file is published and every document sent is marked
};

// The points a creation passes, told to a watcher (the tests that stop a
// run there): the file is being written; it is whole and the marks to set
// are kept; it has just taken its final name (within its publish); it is
// published; `marked` documents are marked.
enum class TransferStage { kWriting, kBeforePublish, kNamed, kPublished, kMarked };
using TransferWatcher = std::function<void(TransferStage stage, std::size_t marked)>;

class PayablesTransferProgram : public SystemProgram {
 public:
  // The marks are set a block of neighbouring documents at a time, under
  // one lock of the block; `mark_block` documents at most.
  static constexpr std::size_t kMarkBlock = 256;
  PayablesTransferProgram(Workstation& ws, TransferBuild build, TransferWatcher watcher = {},
                          std::size_t mark_block = kMarkBlock)
      : SystemProgram(ws), build_(build), watcher_(std::move(watcher)), mark_block_(mark_block) {}
  void Run() override;

  // The creation once "1" was answered (the screen's notices included):
  // lock, pending marks, existence test, the file, the publish, the marks.
  TransferOutcome CreateTransferFile(const TransferRange& range);

 private:
  void Transfer();
  // One pass over the screen: false when the program ends.
  bool OnePass();
  void DrawScreen();
  // The two record prompts: the text typed is kept in `text`; `accept`
  // turns its numeric value into the record and its word, or refuses it.
  bool AskRecord(const SelField& field, std::string_view help, std::string& text,
                 const std::function<bool(double, int&, std::string_view&)>& accept);
  bool AskFirstRecord();
  bool AskLastRecord();
  // After the prompts.
  void ExistenceTest();
  void Refuse();
  void ShowNoInvoices();
  void PrintListing();

  // The pieces of the creation (payables_transfer_file.cc).
  std::string TransferFileName() const;
  void FinishPendingMarks();
  // The same under the transfer lock, taken and released.
  void FinishPendingMarksLocked();
  RecordFile& TakeTransferLock();
  void ReleaseTransferLock();
  void RemoveAbandonedFiles();
  // Writes the file under its temporary name; the documents it holds.
  void SetMarks(const std::vector<std::uint16_t>& documents, char mark);

  void Tell(TransferStage stage, std::size_t marked = 0) {
    if (watcher_) watcher_(stage, marked);
  }

  TransferBuild build_;
  TransferWatcher watcher_;
  std::size_t mark_block_;
  TransferRange range_;
  int supplier_capacity_ = 0;
  int last_document_ = 0;
  std::string first_text_, last_text_;
  std::string create_ = "  ";
  std::string print_ = "  ";
};

}  // namespace compras

#endif  // COMPRAS_MAINTENANCE_PAYABLES_TRANSFER_H_
