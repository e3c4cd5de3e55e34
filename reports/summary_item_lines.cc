/*
 * Turns an item's cost sums into figures, a printed line and spreadsheet fields, and makes such
 * pieces for a whole list in parts side by side. FiguresOf runs first, since MakeSummaryItem takes
 * its result. MakeItemLinesInParts gives each part a range of items; the part joins its pieces
 * into one string and notes where each ends. The lookups of MadeItemLines then find the part by
 * its first item and cut views from that string, copying nothing.
 */
#include "reports/summary_item_lines.h"

#include <algorithm>

#include "common/masks.h"
#include "common/print_helpers.h"
#include "common/work_parts.h"
#include "reports/spreadsheet.h"

namespace compras {

namespace {

// Thirteen characters, exactly the step between the money columns of MakeSummaryItem (51, 64, 77
// and on), so a longer mask would run into the next column.
constexpr std::string_view kMoney = "##,###,###.##";
// The percentage is a single-precision value held within these bounds.
constexpr double kPercentBound = 9999.9;

double AsSingle(double value) { return static_cast<double>(static_cast<float>(value)); }

// The money columns' mask, read once.
const Mask& MoneyMask() {
  // A function-local static is initialized once even when several parts get here together.
  static const Mask mask(kMoney);
  return mask;
}

// A money column printed only when its value is not 0.
void MoneyAt(PrintLine& line, int column, double value) {
  if (value != 0) line.At(column, MoneyMask(), value);
}

}  // namespace

// The last extreme sets the sign and the base. With lowest 8 and highest 10, a high one gives 2
// and 25 percent, a low one -2 and -20 percent. A base of 0 gives 0 percent instead of a division
// by zero.
ItemFigures FiguresOf(const ItemCostSums& item, bool last_extreme_high) {
  ItemFigures f;
  f.average = item.AverageCost();
  f.lowest = item.LowestCost();
  f.highest = item.highest_cost;
  if (last_extreme_high) {
    f.variation = f.highest - f.lowest;
    f.percent = f.lowest != 0 ? f.variation * 100 / f.lowest : 0;
  } else {
    f.variation = f.lowest - f.highest;
    f.percent = f.highest != 0 ? f.variation * 100 / f.highest : 0;
  }
  // Lowest .01 and highest 500 would give 4999900 percent, too wide for the percent mask; the
  // clamp holds it at 9999.9.
  f.percent = AsSingle(std::clamp(f.percent, -kPercentBound, kPercentBound));
  return f;
}

std::string_view MadeItemLines::Piece(const std::vector<Part>& parts, std::size_t k) {
  std::size_t taken;
  return Pieces(parts, k, k + 1, taken);
}

const MadeItemLines::Part& MadeItemLines::PartOf(const std::vector<Part>& parts, std::size_t k) {
  // Finds the first part starting after k; the one before it holds k. This needs the parts in
  // ascending order of their first item.
  const auto after = std::upper_bound(parts.begin(), parts.end(), k,
                                      [](std::size_t item, const Part& p) { return item < p.first; });
  return *(after - 1);
}

std::string_view MadeItemLines::Pieces(const std::vector<Part>& parts, std::size_t first, std::size_t end,
                                       std::size_t& taken) {
  // Ends are cumulative: for a part with first 5 and ends 10, 25, 40, asking for items 6 to 9
  // (excluded) gives j 1, taken 2 and the 30 bytes from 10. The view points into the part's
  // string, so it lasts only as long as that string.
  const Part* const part = &PartOf(parts, first);
  const std::size_t j = first - part->first;
  taken = std::min(end - first, part->ends.size() - j);
  const std::size_t begin = j == 0 ? 0 : part->ends[j - 1];
  return std::string_view(part->bytes).substr(begin, part->ends[j + taken - 1] - begin);
}

MadeItemLines MakeItemLinesInParts(std::size_t count, bool printing,
                                   const std::function<void(std::size_t, PrintLine*, CsvRow&)>& make,
                                   MadeLinesOptions options) {
  constexpr std::string_view kLineEnd = "\r\n";
  const std::string_view line_end = options.line_ends ? kLineEnd : std::string_view();
  const int parts = options.parts > 0 ? options.parts : WorkParts(count, 1024);
  MadeItemLines made;
  // Sized before the parts start, so each can store into its own slot without a lock or a
  // reallocation.
  made.lines_.resize(static_cast<std::size_t>(parts));
  made.rows_.resize(static_cast<std::size_t>(parts));
  RunInParts(parts, count, [&](int p, std::uint64_t begin, std::uint64_t end) {
    MadeItemLines::Part lines;
    MadeItemLines::Part rows;
    lines.first = rows.first = static_cast<std::size_t>(begin);
    PrintLine line;
    CsvRow row;
    const auto items = static_cast<std::size_t>(end - begin);
    lines.ends.reserve(items);
    rows.ends.reserve(items);
    for (std::uint64_t k = begin; k < end; ++k) {
      line.Clear();
      row.Clear();
      make(static_cast<std::size_t>(k), printing ? &line : nullptr, row);
      if (k == begin) {
        // Room for the part's pieces at about the size of its first ones
        // and a half more, so that the bytes are seldom moved.
        if (printing) lines.bytes.reserve((line.bytes().size() * 3 / 2 + 8) * items);
        rows.bytes.reserve((row.fields().size() * 3 / 2 + 8) * items);
      }
      if (printing) {
        lines.bytes.append(line.bytes()).append(line_end);
        lines.widest = std::max(lines.widest, line.positions());
      }
      // Noted even when not printing, so that Line(k) finds an empty piece instead of reading past
      // the ends.
      lines.ends.push_back(lines.bytes.size());
      rows.bytes.append(row.fields()).append(line_end);
      rows.ends.push_back(rows.bytes.size());
    }
    made.lines_[static_cast<std::size_t>(p)] = std::move(lines);
    made.rows_[static_cast<std::size_t>(p)] = std::move(rows);
  });
  return made;
}

// Zero figures stay blank in print but are written to the row as 0, which keeps its twelve fields
// in place. The name is cut to 20 characters only in print.
template <class Row>
void MakeSummaryItem(const PendingItem& pending, const ItemFigures& f, PrintLine* line, Row& row) {
  static const Mask kLinesMask("####");
  static const Mask kQuantityMask("######.##");
  static const Mask kPercentMask("#####.#%");
  const ItemCostSums& item = pending.sums;
  if (line != nullptr) {
    line->Mode(kPrintModeCondensed).At(3, pending.code).At(11, std::string_view(pending.name).substr(0, 20));
    if (item.lines != 0) line->At(32, kLinesMask, item.lines);
    if (item.quantity != 0) line->At(37, kQuantityMask, item.quantity);
    line->At(47, pending.unit);
    MoneyAt(*line, 51, item.amount);
    MoneyAt(*line, 64, item.last_cost);
    MoneyAt(*line, 77, f.average);
    MoneyAt(*line, 90, f.lowest);
    MoneyAt(*line, 103, f.highest);
    MoneyAt(*line, 116, f.variation);
    if (f.percent != 0) line->At(129, kPercentMask, f.percent);
  }
  row.Text(pending.code)
      .Text(pending.name)
      .Single(item.lines)
      .Double(item.quantity)
      .Text(pending.unit)
      .Double(item.amount)
      .Double(item.last_cost)
      .Double(f.average)
      .Double(f.lowest)
      .Double(f.highest)
      .Double(f.variation)
      .Single(f.percent);
}
// The template's body is visible only here, so another Row type needs its own instantiation.
template void MakeSummaryItem<CsvRow>(const PendingItem&, const ItemFigures&, PrintLine*, CsvRow&);
template void MakeSummaryItem<CsvRows>(const PendingItem&, const ItemFigures&, PrintLine*, CsvRows&);

RunsOptions ItemLineMaking::Options(bool printing) const {
  return {.parts = parts,
          .least_per_part = 256,
          .window = window,
          .most_per_run = 256,
          .runs_per_part = 2,
          .printing = printing};
}

}  // namespace compras
