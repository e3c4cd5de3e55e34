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

namespace {

// 10 to the `places`: the least whole part too wide for them.
std::uint64_t Limit(int places) {
  std::uint64_t limit = 1;
  for (int k = 0; k < places; ++k) limit *= 10;
  return limit;
}

}  // namespace

std::string ProgressFigure::Text(std::uint64_t units, double percent) const {
  if (whole_places_ == 0 || units / scale_ >= Limit(whole_places_)) return FormatMask(mask_, percent);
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
  if (!shown_.empty() && units == shown_units_ + 1) {
    const int from = CountOn();
    if (from >= 0) {
      shown_units_ = units;
      if (ScreenShows(from)) {
        screen_.PrintAt(row_, col_ + from, std::string_view(shown_).substr(static_cast<std::size_t>(from)));
      } else {
        screen_.PrintAt(row_, col_, shown_);
      }
      return true;
    }
  }
  std::string text = Text(units, static_cast<double>(done) * 100 / static_cast<double>(total_));
  screen_.PrintAt(row_, col_, text);
  const bool from_units = whole_places_ != 0 && units / scale_ < Limit(whole_places_);
  shown_ = from_units ? std::move(text) : std::string();
  shown_units_ = units;
  return true;
}

int ProgressFigure::CountOn() {
  // The last decimal, then leftwards over the point: a 9 turns 0 and
  // carries, a blank before the whole part takes the 1.
  for (int at = whole_places_ + decimals_; at >= 0; --at) {
    if (at == whole_places_) continue;  // the point
    char& c = shown_[static_cast<std::size_t>(at)];
    if (c == '9') {
      c = '0';
      continue;
    }
    c = c == ' ' ? '1' : static_cast<char>(c + 1);
    return at;
  }
  shown_.clear();  // past the places: the mask writes it otherwise
  return -1;
}

bool ProgressFigure::ScreenShows(int count) const {
  if (col_ < 1 || col_ + static_cast<int>(shown_.size()) - 1 > Screen::kCols || row_ < 1 || row_ > Screen::kRows) {
    return false;
  }
  const Screen& screen = screen_;
  for (int i = 0; i < count; ++i) {
    const Cell& cell = screen.at(row_, col_ + i);
    if (cell.ch != static_cast<std::uint8_t>(shown_[static_cast<std::size_t>(i)]) || cell.attr != attr_) return false;
  }
  return true;
}

}  // namespace compras
