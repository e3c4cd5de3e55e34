// A report's entries (its items, its lines and totals) made into their
// printed lines and spreadsheet rows and sent in their order: each entry's
// line goes to the printer after the lines of the entries before it, each
// entry's rows to the file after theirs, so the printout and the file are
// the same bytes as making and sending the entries one by one, whatever the
// number of parts.
//
// A failure leaves whole runs behind it: the lines sent are those of the
// first runs, up to the one whose make failed (or a few runs past the rows
// that could not be written), the rows written those of the first of them,
// and no run's lines are sent in half. The failure is thrown
// again once every part and the writer have ended.
//
// How it goes fast: the entries are made in short runs that the parts take
// in turn (WorkRunsInTurn), so that the parts end about together and the
// first runs are ready soon; the program's thread sends each run as soon as
// it is made, and makes the next itself when it is not. The rows of the
// runs sent are written, a quarter of a window at a time, by one thread of
// their own while the next runs are made and sent (the file is touched by
// nothing else meanwhile); the rooms of three windows of runs, with their
// memory, go round and are kept by the caller for the next report.
//
//   std::vector<MadeRun> rooms;  // kept by the report
//   SendRunsInTurn(items, rooms, {.printing = printing},
//                  [&](std::size_t k, PrintLine* line, CsvRows& rows) { ...; rows.EndRow(); },
//                  [&](const MadeRun& run) { SendLinesByPage(pages, run); },
//                  [&](std::string_view rows) { csv.WriteRows(rows); });
#ifndef COMPRAS_REPORTS_MADE_RUNS_H_
#define COMPRAS_REPORTS_MADE_RUNS_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/print_helpers.h"
#include "reports/page_frame.h"
#include "reports/spreadsheet.h"

namespace compras {

// A run of entries made in one go: their printed lines one after the
// other (each with its CR LF), where each entry's line ends, the most
// print positions any of them takes (what the printer takes them in one
// copy with), and their rows, each ended.
struct MadeRun {
  std::size_t first = 0, end = 0;  // the entries
  std::string lines;
  std::vector<std::size_t> line_ends;
  int widest = 0;
  CsvRows rows;

  std::size_t count() const { return end - first; }
  // The lines of the run's entries from..to-1 (counted from the run's first).
  // REQUIRES: from <= to <= count().
  std::string_view Lines(std::size_t from, std::size_t to) const {
    const std::size_t begin = from == 0 ? 0 : line_ends[from - 1];
    return to == 0 ? std::string_view() : std::string_view(lines).substr(begin, line_ends[to - 1] - begin);
  }
};

struct RunsOptions {
  int parts = 0;                        // 0: as the machine and the count say
  std::uint64_t least_per_part = 1024;  // fewer entries to a part make fewer parts
  // The entries of a window (a quarter of it is the rows handed to be
  // written together, three of them the runs made ahead of their rows'
  // writing), and the bounds of a run: at most `most_per_run` entries, and
  // at least `runs_per_part` runs a part in a window.
  std::size_t window = std::size_t{1} << 15;
  std::size_t most_per_run = 512;
  std::size_t runs_per_part = 4;
  bool printing = true;  // false: no line is made (the make gets no line)
  // An entry whose make leaves its line empty sends no line at all (no CR LF).
  bool empty_lines_unsent = false;
};

// `make(k, line, rows)` makes entry k's line in `line` (given empty; null
// when not printing) and appends its rows, each ended, to `rows` (none for
// an entry that writes none); it reads only memory and may run on any
// thread. `send(run)` sends a run's lines (with its page logic) on the
// calling thread, the runs in their order; `write_rows(rows)` writes rows
// to the file, the runs' rows in their order, on a thread of its own when
// the file seam allows it.
using MakeRunEntry = std::function<void(std::size_t k, PrintLine* line, CsvRows& rows)>;
void SendRunsInTurn(std::size_t entries, std::vector<MadeRun>& rooms, const RunsOptions& options,
                    const MakeRunEntry& make, const std::function<void(const MadeRun& run)>& send,
                    const std::function<void(std::string_view rows)>& write_rows);

// A run's lines sent as a PageBreak and a Send of each would send them, a
// page at a time (nothing when not printing).
void SendLinesByPage(ReportPages& pages, const MadeRun& run);

}  // namespace compras

#endif  // COMPRAS_REPORTS_MADE_RUNS_H_
