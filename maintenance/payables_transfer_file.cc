// The creation of the transfer file: the transfer lock, the marks an
// interrupted run left, the file written whole and published, the marks.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/amount_class_names.h"
#include "common/colors.h"
#include "common/data_files.h"
#include "common/file_names.h"
#include "common/file_set.h"
#include "common/locked_update.h"
#include "common/messages.h"
#include "common/progress_figure.h"
#include "common/records/document_tax_record.h"
#include "common/records/payables_transfer_record.h"
#include "common/records/purchase_document.h"
#include "maintenance/payables_transfer.h"
#include "platform/cp437.h"
#include "platform/exclusive_file.h"
#include "platform/files.h"

namespace compras {
namespace fs = std::filesystem;

namespace {

// "TRFeee.MRC": record 1 says which transfer file the marks belong to and
// what they are; records 2 onward hold the numbers of the documents to mark.
struct TransferMarksHeader {
  Char pending;         // 1  "1"
  Char mark;            // 2  "1" or "0"
  Text<6> suffix;       // 3  of the transfer file's temporary name
};
COMPRAS_RECORD_SIZE(TransferMarksHeader, 8);
COMPRAS_FIELD_AT(TransferMarksHeader, pending, 1);
COMPRAS_FIELD_AT(TransferMarksHeader, mark, 2);
COMPRAS_FIELD_AT(TransferMarksHeader, suffix, 3);

struct TransferMarksEntry {
  Int16 document;       // 1  read unsigned
  Bytes<6> reserved_3;  // 3  zeros
};
COMPRAS_RECORD_SIZE(TransferMarksEntry, 8);
COMPRAS_FIELD_AT(TransferMarksEntry, document, 1);
COMPRAS_FIELD_AT(TransferMarksEntry, reserved_3, 3);

constexpr char kPendingMarks = '1';
constexpr std::size_t kWriteBlockRecords = 512;

// The supplier number as the payables system wants it: its digits
// zero-padded on the left to at least 3.
std::string SupplierDigits(int n) {
  std::string digits = std::to_string(n < 0 ? -n : n);
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return n < 0 ? "-" + digits : digits;
}

std::string_view WithoutLeadingBlanks(std::string_view text) {
  std::size_t i = text.find_first_not_of(' ');
  return i == std::string_view::npos ? std::string_view() : text.substr(i);
}

// Removes a file by host path; a missing one is not an error.
void RemovePath(const fs::path& path, int place) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    throw SystemError(kErrDeviceIo, place, "No se pudo borrar " + path.string());
  }
}

}  // namespace

std::string PayablesTransferProgram::TransferFileName() const {
  return DataFileName::FromSignOn(sign_on).PayablesTransferFileName();
}

void PayablesTransferProgram::SetMarks(const std::vector<std::uint16_t>& documents, char mark) {
  RecordFile& file = channels()[kPurchaseDocumentFileChannel];
  // Documents in ascending order, a block of neighbours at a time: each
  // block is re-read under its lock and only position 693 of the documents
  // sent is changed.
  std::size_t i = 0;
  while (i < documents.size()) {
    const std::uint64_t first = documents[i];
    std::size_t j = i + 1;
    while (j < documents.size() && documents[j] < first + std::max<std::size_t>(mark_block_, 1)) ++j;
    const auto begin = documents.begin() + static_cast<std::ptrdiff_t>(i);
    const auto end = documents.begin() + static_cast<std::ptrdiff_t>(j);
    UpdateRecords<PurchaseDocument>(file, first, documents[j - 1] - first + 1,
                                    [&](std::uint64_t n, PurchaseDocument& r) {
                                      if (!std::binary_search(begin, end, n)) return false;
                                      r.transfer_mark.set(static_cast<std::uint8_t>(mark));
                                      return true;
                                    });
    i = j;
    Tell(TransferStage::kMarked, i);
  }
}

void PayablesTransferProgram::FinishPendingMarks() {
  const DataFileName names = DataFileName::FromSignOn(sign_on);
  const FileSystem& files = ws().files();
  if (!files.Exists(names.PayablesTransferMarksFileName())) return;
  const fs::path marks_path = files.Resolve(names.PayablesTransferMarksFileName(), kPayablesTransferMarksFileChannel);
  const fs::path final_path = files.Resolve(names.PayablesTransferFileName(), kPayablesTransferFileChannel);

  RecordFile& marks = channels().Open(kPayablesTransferMarksFileChannel, names.PayablesTransferMarksFileName(),
                                      kPayablesTransferMarksFile.record_length);
  const TransferMarksHeader header = marks.Get<TransferMarksHeader>(1);
  const char mark = header.mark.ch();
  std::vector<std::uint16_t> documents;
  // The suffix names a temporary beside the file: letters and digits only,
  // whatever a damaged file holds.
  const std::string_view suffix = header.suffix.view();
  const bool suffix_valid = std::all_of(suffix.begin(), suffix.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  });
  const bool whole = suffix_valid && header.pending.ch() == kPendingMarks && (mark == '0' || mark == '1');
  if (whole) {
    // Only numbers of documents, each once and in order.
    const int last_document = LastDocumentNumber(*this);
    for (std::uint64_t n = 2; n <= marks.RecordCount(); ++n) {
      const std::uint16_t d = marks.Get<TransferMarksEntry>(n).document.unsigned_value();
      if (d >= 1 && d <= last_document) documents.push_back(d);
    }
    std::sort(documents.begin(), documents.end());
    documents.erase(std::unique(documents.begin(), documents.end()), documents.end());
  }
  channels().Close(kPayablesTransferMarksFileChannel);

  // The run that left them stopped before its publish while its temporary
  // is there under its own name alone; after it, the temporary is gone or
  // is the transfer file itself.
  const fs::path temporary = ExclusiveFile::TemporaryPath(final_path, suffix_valid ? suffix : "XXXXXX");
  const bool published = whole && (!fs::exists(temporary) || ExclusiveFile::SameFile(temporary, final_path));
  if (!whole) {
    RemovePath(marks_path, kPayablesTransferMarksFileChannel);
  } else if (published) {
    RemovePath(temporary, kPayablesTransferFileChannel);
    SetMarks(documents, mark);
    RemovePath(marks_path, kPayablesTransferMarksFileChannel);
  } else {
    // The marks go first: a temporary missing beside them would read as
    // published.
    RemovePath(marks_path, kPayablesTransferMarksFileChannel);
    RemovePath(temporary, kPayablesTransferFileChannel);
  }
}

void PayablesTransferProgram::RemoveAbandonedFiles() {
  const DataFileName names = DataFileName::FromSignOn(sign_on);
  const FileSystem& files = ws().files();
  for (const std::string& name : {names.PayablesTransferFileName(), names.PayablesTransferMarksFileName()}) {
    for (const fs::path& left : ExclusiveFile::Temporaries(files.Resolve(name))) RemovePath(left, 0);
  }
}

RecordFile& PayablesTransferProgram::TakeTransferLock() {
  RecordFile& lock =
      channels().Open(kPayablesTransferLockFileChannel,
                      DataFileName::FromSignOn(sign_on).PayablesTransferLockFileName(),
                      kPayablesTransferLockFile.record_length);
  lock.Lock(1);
  return lock;
}

void PayablesTransferProgram::ReleaseTransferLock() {
  channels()[kPayablesTransferLockFileChannel].Unlock(1);
  channels().Close(kPayablesTransferLockFileChannel);
}

void PayablesTransferProgram::FinishPendingMarksLocked() {
  TakeTransferLock();
  FinishPendingMarks();
  ReleaseTransferLock();
}

TransferOutcome PayablesTransferProgram::CreateTransferFile(const TransferRange& range) {
  const DataFileName names = DataFileName::FromSignOn(sign_on);
  const FileSystem& files = ws().files();

  // One transfer at a time, from here to the last mark.
  TakeTransferLock();
  FinishPendingMarks();
  RemoveAbandonedFiles();
  auto release = [this] { ReleaseTransferLock(); };
  if (files.Exists(names.PayablesTransferFileName())) {
    release();
    return TransferOutcome::kRefused;
  }

  Screen& s = screen();
  s.SetAttr(kMessage);
  BlankStatusRow(s);
  s.PrintAt(kStatusRow, 2, "Creando archivo de transferencia a CxP, Favor de esperar..."_cp);

  const fs::path final_path = files.Resolve(names.PayablesTransferFileName(), kPayablesTransferFileChannel);
  ExclusiveFile transfer(final_path, kPayablesTransferFile.record_length, kPayablesTransferFileChannel);
  RecordFile& out = transfer.records();
  out.set_failure_handler_slot(failure_handler_slot());

  RecordFile& documents = channels()[kPurchaseDocumentFileChannel];
  RecordFile& taxes = channels().IsOpen(kDocumentTaxFileChannel) ? channels()[kDocumentTaxFileChannel]
                                                                  : OpenDocumentTaxFile(*this);
  SubcategoryNames class_names(*this);
  std::vector<std::uint16_t> sent;
  PayablesTransferRecord record{};
  record.SetFixedFields();
  std::vector<std::uint8_t> block;
  block.reserve(kWriteBlockRecords * sizeof record);
  std::uint64_t next = kPayablesTransferHeaderRecord;
  std::uint64_t block_first = kFirstPayablesInvoiceRecord;
  auto flush = [&] {
    if (block.empty()) return;
    out.WriteRecords(block_first, block);
    block_first += block.size() / sizeof record;
    block.clear();
  };

  Tell(TransferStage::kWriting);
  if (range.last_record >= range.first_record && range.first_record >= 1) {
    const auto first = static_cast<std::uint64_t>(range.first_record);
    const auto last = static_cast<std::uint64_t>(range.last_record);
    ProgressFigure progress(s, kStatusRow, 70, "###.##%", kMessage, last);
    RecordFile::Scan document_scan(documents, first, last);
    RecordFile::Scan tax_scan(taxes, first, last);
    for (std::uint64_t d = first; d <= last; ++d) {
      std::span<const std::uint8_t> bytes = document_scan.Next();
      std::span<const std::uint8_t> tax_bytes = tax_scan.Next();
      progress.Show(d);
      PurchaseDocument doc;
      std::memcpy(&doc, bytes.data(), sizeof doc);
      if (!doc.IsRegistered()) continue;
      if (build_.skips_transferred && doc.IsTransferred()) continue;
      const std::string_view date = doc.invoice_date.view();
      if (date < std::string_view(range.date_from)) continue;
      if (range.date_to != "      " && date > std::string_view(range.date_to)) continue;
      if (!doc.IsPurchase()) continue;

      DocumentTaxRecord tax;
      std::memcpy(&tax, tax_bytes.data(), sizeof tax);
      double total = 0;
      for (const MbfDouble& a : doc.class_amounts) total += a.get();
      total += tax.vat.get();

      record.supplier.Set(SupplierDigits(doc.supplier_number.get()));
      record.invoice_date.Set(date);
      record.invoice_date_2.Set(date);
      record.invoice_date_3.Set(date);
      record.invoice_number.Set(WithoutLeadingBlanks(doc.invoice_number.view()));
      record.class_names.Set(AmountClassNames(doc.class_amounts, class_names, record.class_names.size()));
      record.total.set(total);
      const auto* r = reinterpret_cast<const std::uint8_t*>(&record);
      block.insert(block.end(), r, r + sizeof record);
      if (block.size() >= kWriteBlockRecords * sizeof record) flush();
      ++next;
      sent.push_back(static_cast<std::uint16_t>(d));
    }
  }
  flush();
  out.Put(kPayablesTransferHeaderRecord, PayablesTransferHeader::Of(next, record));
  s.Beep();

  if (sent.empty()) {
    transfer.Discard();
    release();
    return TransferOutcome::kNoInvoices;
  }

  // The marks to set, kept from before the publish to the last mark. It
  // goes before the temporary whatever stops the run (it is declared
  // after it): a temporary missing beside the marks would read as
  // published.
  const fs::path marks_path = files.Resolve(names.PayablesTransferMarksFileName(), kPayablesTransferMarksFileChannel);
  struct MarksKept {
    const fs::path& path;
    bool keep = false;
    ~MarksKept() {
      if (!keep) ::unlink(path.c_str());
    }
  } marks_kept{marks_path};
  {
    ExclusiveFile marks(marks_path, kPayablesTransferMarksFile.record_length, kPayablesTransferMarksFileChannel);
    marks.records().set_failure_handler_slot(failure_handler_slot());
    TransferMarksHeader header{};
    header.pending.set(kPendingMarks);
    header.mark.set(static_cast<std::uint8_t>(build_.mark));
    header.suffix.Set(transfer.suffix());
    std::vector<TransferMarksEntry> entries(sent.size());
    for (std::size_t i = 0; i < sent.size(); ++i) {
      entries[i] = TransferMarksEntry{};
      entries[i].document.set(sent[i]);
    }
    marks.records().Put(1, header);
    marks.records().WriteRecords(
        2, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(entries.data()),
                                         entries.size() * sizeof(TransferMarksEntry)));
    if (!marks.Publish()) {
      throw SystemError(kErrDeviceIo, kPayablesTransferMarksFileChannel, "Marcas pendientes: " + marks_path.string());
    }
  }

  Tell(TransferStage::kBeforePublish);
  if (!transfer.Publish([this] { Tell(TransferStage::kNamed); })) {
    // A file came by another way than this program: nothing is marked.
    RemovePath(marks_path, kPayablesTransferMarksFileChannel);
    transfer.Discard();
    release();
    return TransferOutcome::kRefused;
  }
  marks_kept.keep = true;
  Tell(TransferStage::kPublished);
  SetMarks(sent, build_.mark);
  RemovePath(marks_path, kPayablesTransferMarksFileChannel);
  release();
  return TransferOutcome::kWritten;
}

}  // namespace compras
