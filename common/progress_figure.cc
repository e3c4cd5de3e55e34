#include "common/progress_figure.h"

#include "common/masks.h"

namespace compras {

ProgressFigure::ProgressFigure(Screen& screen, int row, int col, std::string_view mask, std::uint8_t attr,
                               std::uint64_t total)
    : screen_(screen), row_(row), col_(col), mask_(mask), attr_(attr), total_(total) {
  // #'s, a point, one or two #'s and maybe one more character that is not a
  // # (the percent sign): the figure is written from its units.
  const std::size_t point = mask_.find('.');
  if (point == std::string_view::npos || point < 1 || point > 6 || mask_.find_first_not_of('#') != point) return;
  const std::size_t hashes = mask_.find_first_not_of('#', point + 1);
  const std::size_t decimals = (hashes == std::string_view::npos ? mask_.size() : hashes) - point - 1;
  if (decimals < 1 || decimals > 2 || mask_.size() > point + 2 + decimals) return;
  whole_places_ = static_cast<int>(point);
  decimals_ = static_cast<int>(decimals);
  scale_ = decimals == 1 ? 10 : 100;
}

std::string ProgressFigure::Text(std::uint64_t units, double percent) const {
  std::uint64_t limit = 1;
  for (int k = 0; k < whole_places_; ++k) limit *= 10;
  if (whole_places_ == 0 || units / scale_ >= limit) return FormatMask(mask_, percent);
  // As the mask writes it: the whole part right-aligned with a 0 before the
  // point, the decimals, the character after them.
  std::string text(mask_);
  std::uint64_t whole = units / scale_;
  int at = whole_places_ - 1;
  do {
    text[static_cast<std::size_t>(at--)] = static_cast<char>('0' + whole % 10);
    whole /= 10;
  } while (whole != 0);
  while (at >= 0) text[static_cast<std::size_t>(at--)] = ' ';
  std::uint64_t fraction = units % scale_;
  for (int k = decimals_; k >= 1; --k) {
    text[static_cast<std::size_t>(whole_places_ + k)] = static_cast<char>('0' + fraction % 10);
    fraction /= 10;
  }
  return text;
}

bool ProgressFigure::ShowChanged(std::uint64_t done) {
  if (total_ == 0) return false;
  // The units of the percentage (tenths or hundredths), rounded half up as
  // the mask rounds; the figure changes again at the first count whose
  // units are more.
  const std::uint64_t per = 200 * scale_;  // twice the units of 100 %
  const std::uint64_t units = (done * per + total_) / (2 * total_);
  next_ = ((2 * units + 1) * total_ + per - 1) / per;  // the least d with per d >= (2 u + 1) total
  if (next_ <= done) next_ = done + 1;
  screen_.SetAttr(attr_);
  screen_.PrintAt(row_, col_, Text(units, static_cast<double>(done) * 100 / static_cast<double>(total_)));
  return true;
}

}  // namespace compras
