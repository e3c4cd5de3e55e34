// A pass over the records of a file with its progress on the screen: records
// 1 to `count` read in order, in blocks (RecordFile::Scan), the figure
// n x 100 / total written as record n is read, then the record handed on.
// The lists, the document copies and the catalogues read their files this
// way; what each does with a record is its own.
//
//   ScanWithProgress<SupplierRecord>(program, kSupplierFileChannel, capacity, capacity,
//                                    {kStatusRow, 70, "###.##%", kMessage},
//                                    [&](std::uint64_t n, const SupplierRecord& r) { ...; return true; });
#ifndef COMPRAS_COMMON_PROGRESS_SCAN_H_
#define COMPRAS_COMMON_PROGRESS_SCAN_H_

#include <cstdint>
#include <cstring>
#include <string_view>

#include "common/progress_figure.h"
#include "common/system_program.h"
#include "platform/files.h"

namespace compras {

// Where and how the figure is shown.
struct ProgressPlace {
  int row = 0;
  int col = 0;
  std::string_view mask;
  std::uint8_t attr = 0;
};

// Reads records 1 to `count` of the file on `channel` (none when it is 0),
// showing n x 100 / `total` at `place` before it calls f(n, record); f
// returns false to stop the pass. The colour is left at the figure's.
template <class R, class F>
void ScanWithProgress(SystemProgram& program, int channel, std::uint64_t count, std::uint64_t total,
                      const ProgressPlace& place, F&& f) {
  if (count == 0) return;
  ProgressFigure progress(program.screen(), place.row, place.col, place.mask, place.attr, total);
  RecordFile::Scan scan(program.channels()[channel], 1, count);
  for (auto bytes = scan.Next(); !bytes.empty(); bytes = scan.Next()) {
    R record;
    std::memcpy(&record, bytes.data(), sizeof record);
    progress.Show(scan.record_number());
    if (!f(scan.record_number(), record)) return;
  }
}

}  // namespace compras

#endif  // COMPRAS_COMMON_PROGRESS_SCAN_H_
