/*
 * Recomputes the suppliers' monthly purchase totals from the purchase documents in a range of
 * dates the user types. AskDates fills the two dates and the supplier capacity, and Recalculate
 * relies on all three: it indexes the documents, adds them up in memory by supplier and month, and
 * then writes the totals in blocks. The gate on the supplier file is taken before the documents
 * are read and lasts until Recalculate returns. Leaving at the first date skips the calculation,
 * but the closing message and the closing of the channels still follow.
 */
#include "maintenance/purchase_recalculation.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "common/colors.h"
#include "common/data_files.h"
#include "common/dates.h"
#include "common/error_handler.h"
#include "common/file_set.h"
#include "common/line_editor.h"
#include "common/locked_update.h"
#include "common/messages.h"
#include "common/month_totals_gate.h"
#include "common/numeric_value.h"
#include "common/progress_figure.h"
#include "common/records/supplier_record.h"
#include "common/screen_frame.h"
#include "common/start_up.h"
#include "common/work_parts.h"
#include "platform/cp437.h"
#include "queries/document_index.h"

namespace compras {
namespace {

constexpr int kDateRow = 7;
constexpr int kFromCol = 11;
constexpr int kToCol = 32;
constexpr int kDateWidth = 6;
// The date's text dd-Mmm-aa beside each field.
constexpr int kTextOffset = 7;

constexpr std::string_view kFromHelp =
    " Compras desde la fecha ?.  Enter es la primera.  aa=año  mm=mes  dd=dia. "_cp;
constexpr std::string_view kToHelp = " Compras hasta la fecha ?.  Enter es la última.  aa=año  mm=mes  dd=dia. "_cp;
constexpr std::string_view kInfoLines[] = {
    " Este proceso calcula las compras por cada ",
    " proveedor y la actualiza.  Lee todos los  ",
    " documentos de compra, y los clasifica en  ",
    " su mes para la consulta de proveedores.   ",
};
constexpr std::string_view kStartingNotice = " Iniciando compras por proveedor...   ";
constexpr std::string_view kBuildingNotice = " Creando Indice, Favor de Esperar...  ";
constexpr std::string_view kSortingNotice = " Ordenando Indice, Favor de Esperar...";
constexpr std::string_view kCalculatingNotice = " Calculando compras por proveedor...  ";
constexpr std::string_view kDoneText = "Fin de proceso...";
constexpr std::string_view kBlankDate = "      ";
constexpr std::string_view kPercentMask = "###.##%";

using MonthTotals = std::array<double, kMonthCount>;
using StoredMonths = std::array<MbfDouble, kMonthCount>;
// Slots of 1 to this many are stored in a part of their own.
constexpr std::uint64_t kSlotsPerPart = 512;
// The supplier slots written in one write: about 1 MiB.
constexpr std::size_t kSlotsPerBlock = (std::size_t{1} << 20) / sizeof(SupplierRecord);

void EmptyDateField(Screen& s, int col) {
  s.SetAttr(kMessage);
  s.PrintAt(kDateRow, col, "aammdd");
  s.SetAttr(kFace);
  // Nine blanks cover a whole dd-Mmm-aa, so no date from an earlier answer stays beside the
  // emptied field.
  s.PrintAt(kDateRow, col + kTextOffset, std::string(9, ' '));
  s.SetAttr(kNormal);
}

// The month of an index record's date, 0 when it is not 01 to 12.
int MonthOf(const DocumentIndexEntry& entry) {
  // Characters 3 and 4 of aammdd: "240315" gives "03" and so 3, while "13" falls outside the range
  // and gives 0.
  const double month = NumericValue(entry.date.view().substr(2, 2));
  return (month >= 1 && month <= kMonthCount && month == static_cast<int>(month)) ? static_cast<int>(month) : 0;
}

}  // namespace

void PurchaseRecalculationProgram::Run() {
  RunWithErrorHandler(*this, [this] {
    StartUp(*this, StartUpOptions::Ordinary(0));
    DrawScreen();
    if (AskDates()) Recalculate();
    channels().Close(kDocumentIndexFile.channel);
    screen().SetAttr(kMessage);
    BlankStatusRow(screen());
    screen().PrintAt(kStatusRow, 2, kDoneText);
    screen().SetAttr(kNormal);
    channels().CloseAll();
  });
}

void PurchaseRecalculationProgram::DrawScreen() {
  system_title = "SISTEMA DE COMPRAS";
  option_title = "Recalcular compras";
  PaintBackground(ws());
  DrawHeader(*this);
  Screen& s = screen();
  s.SetAttr(kShadow);
  s.PrintAt(kDateRow, 2, "Fecha de");
  s.PrintAt(kDateRow, 30, "a");
  DrawRaisedBox(s, 10, 17, 15, 61);
  s.SetAttr(kFace);
  for (int i = 0; i < 4; ++i) s.PrintAt(11 + i, 18, kInfoLines[i]);
  s.SetAttr(kNormal);
  EmptyDateField(s, kFromCol);
  EmptyDateField(s, kToCol);
}

// Esc or Up at the second date goes back to the first with both fields cleared, and at the first
// it leaves. The dates and the capacity are set afresh on each pass, so nothing from an abandoned
// answer is carried over.
bool PurchaseRecalculationProgram::AskDates() {
  for (;;) {
    capacity_ = ReadCompanyRecord(*this).supplier_capacity.get();
    date_from_ = std::string(kBlankDate);
    date_to_ = std::string(kBlankDate);
    const std::string today = ws().clock().TodayShort();
    // Enter takes the first of January of the current year: on 240315 the range starts at 240101.
    // For the second date it takes today.
    if (!AskDate(kFromCol, kFromHelp, date_from_, today.substr(0, 2) + "0101")) return false;
    if (AskDate(kToCol, kToHelp, date_to_, today)) return true;
    EmptyDateField(screen(), kFromCol);
    EmptyDateField(screen(), kToCol);
  }
}

bool PurchaseRecalculationProgram::AskDate(int col, std::string_view help, std::string& date,
                                           const std::string& empty) {
  for (;;) {
    ShowFieldHelp(ws(), help);
    // Six blanks stand for no date yet and are offered as an empty field, so the user doesn't have
    // to type over them.
    std::string text = date == kBlankDate ? std::string() : date;
    screen().SetAttr(kInput);
    const EditResult edit = LineEditor(ws(), col, kDateRow, kDateWidth, text, kEditKindTrim);
    if (edit.key == kEsc || edit.key == kUp) return false;
    // An empty entry takes the default while `date` is blank, and otherwise keeps the current
    // date. The default passes through the same validation as typed text.
    std::string typed = text.empty() ? (date == kBlankDate ? empty : date) : text;
    const DateParts parts = ValidateDateParts(typed);
    if (parts.err_flag) {
      ShowErrorInvalid(ws());
      continue;
    }
    typed.resize(kDateWidth, ' ');
    // Assigned only after the validation, so a refused entry leaves the caller's date as it was
    // and the next prompt starts from that.
    date = typed;
    Screen& s = screen();
    s.SetAttr(kMessage);
    s.PrintAt(kDateRow, col, date);
    // For the first date this text fills columns 18 to 26, short of the "a" at 30. For the second
    // it fills 39 to 47.
    s.PrintAt(kDateRow, col + kTextOffset, parts.day2 + "-" + MonthAbbrev(date) + "-" + parts.year2);
    s.SetAttr(kNormal);
    return true;
  }
}

void PurchaseRecalculationProgram::Recalculate() {
  Screen& s = screen();
  RecordFile& suppliers = channels()[kSupplierFileChannel];
  // Taken before LastDocumentNumber below, so a posting that was under way has ended and its
  // documents fall within the numbers read.
  MonthTotalsGate gate(suppliers, MonthTotalsGate::Mode::kExclusive);

  const DocumentSelection selection{.type = 'C',
                                    .warehouse = 0,
                                    .date_from = date_from_,
                                    .date_to = date_to_,
                                    .supplier_capacity = capacity_,
                                    .last_document = LastDocumentNumber(*this)};
  ShowStatusNotice(s, 1, kBuildingNotice, 0);
  DocumentIndexBuild build = BuildDocumentIndex(*this, selection);
  ShowStatusNotice(s, 1, kSortingNotice, 0);
  // The build is moved into the sort and can't be used afterwards. The sorted list is walked once,
  // by the ForEach below, in keeping with kReadOnce.
  const WorkList<DocumentIndexEntry> index = SortDocumentIndex(std::move(build), DocumentIndexUse::kReadOnce);
  s.SetAttr(kMessage);
  s.PrintAt(kStatusRow, 2, std::string(78, ' '));

  // Every total first, in the order of the index.
  const std::size_t slots = capacity_ > 0 ? static_cast<std::size_t>(capacity_) : 0;
  // One element more than the slots lets a supplier number serve as the subscript, with element 0
  // unused. A capacity of 0 or less gives no slots, so every document is passed over and no
  // supplier is written.
  std::vector<MonthTotals> totals(slots + 1, MonthTotals{});
  ShowStatusNotice(s, 1, kCalculatingNotice, 0);
  {
    ProgressFigure progress(s, kStatusRow, 70, kPercentMask, kMessage, index.count());
    index.ForEach([&](std::uint64_t r, const DocumentIndexEntry& entry) {
      progress.Show(r);
      const int month = MonthOf(entry);
      const int supplier = entry.supplier_number.get();
      // Guards both subscripts of the next line: month 0 would wrap round to a huge index, and a
      // supplier above `slots` would fall outside the vector.
      if (month == 0 || supplier < 1 || static_cast<std::size_t>(supplier) > slots) return;
      // A document of supplier 7 dated 240315 adds to totals[7][2], March being the third month
      // counted from 0.
      totals[static_cast<std::size_t>(supplier)][static_cast<std::size_t>(month - 1)] += entry.amount.get();
    });
  }

  // The months as they are stored, worked out in parts before any lock.
  std::vector<StoredMonths> stored(slots + 1);
  RunInParts(WorkParts(slots, kSlotsPerPart), slots, [&](int, std::uint64_t begin, std::uint64_t end) {
    // The range counts from 0 and leaves out its end, while slots count from 1: begin 0 and end
    // 512 cover slots 1 to 512. Separate ranges touch separate elements of `stored`, so the parts
    // need no lock between them.
    for (std::uint64_t n = begin + 1; n <= end; ++n) {
      for (std::size_t m = 0; m < kMonthCount; ++m) stored[n][m].set(totals[n][m]);
    }
  });

  // Then every slot once, its months alone, a block of slots at a time
  // under the lock of the block.
  ShowStatusNotice(s, 1, kStartingNotice, 42);
  ProgressFigure progress(s, kStatusRow, 70, kPercentMask, kMessage, slots);
  for (std::size_t first = 1; first <= slots; first += kSlotsPerBlock) {
    // The last block may be shorter: with 10 slots in blocks of 4, the blocks start at 1, 5 and 9,
    // and the last has min(4, 10 - 9 + 1) = 2 slots.
    const std::size_t count = std::min(kSlotsPerBlock, slots - first + 1);
    // The months are replaced, not added to, and the answer is true for every slot. A supplier
    // with no purchases in the range therefore ends with twelve zeros, and purchases outside the
    // range drop out of the totals.
    UpdateRecords<SupplierRecord>(suppliers, first, count, [&](std::uint64_t n, SupplierRecord& r) {
      // Month counts from 1 and the array from 0. The conversion is already done, so only copying
      // happens under the lock.
      for (int m = 1; m <= kMonthCount; ++m) r.Month(m) = stored[n][static_cast<std::size_t>(m - 1)];
      return true;
    });
    // Passes the last slot of the block, so the final block brings the figure to its full count.
    progress.Show(first + count - 1);
  }
  s.SetAttr(kNormal);
}

}  // namespace compras
