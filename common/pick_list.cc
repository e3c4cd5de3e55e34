#include "common/pick_list.h"

#include <algorithm>

#include "common/screen_save.h"

namespace compras {

namespace {

constexpr std::uint64_t kPage = kPickRows;

// The first record of a page that ends on the last record.
std::uint64_t LastPageTop(std::uint64_t count) { return count > kPage - 1 ? count - (kPage - 1) : 1; }

}  // namespace

PickListState PickListState::FirstPage(std::uint64_t count, PickStart start) {
  PickListState s;
  s.count = count;
  s.top = 1;
  s.bottom = std::min<std::uint64_t>(kPage, count);
  s.row = kPickFirstRow;
  if (start == PickStart::kLastOfPage && s.bottom > 0) s.row = static_cast<int>(s.bottom) + kPickFirstRow - 1;
  return s;
}

PickAction ApplyPickerKey(PickListState& s, Key key) {
  switch (key) {
    case kEnd:
    case 'C':
    case 'c':
      return PickAction::kLeave;
    default:
      break;
  }
  if (s.count == 0) return PickAction::kIgnore;  // nothing to move over or pick
  switch (key) {
    case kEnter:
      return PickAction::kPick;
    case kUp:
      if (s.row > kPickFirstRow) {
        --s.row;
      } else if (s.highlighted() != 1) {
        --s.top;
        --s.bottom;
      }
      return PickAction::kRepaint;
    case kDown:
      if (s.highlighted() != s.count) {
        if (s.row < kPickLastRow) {
          ++s.row;
        } else {
          ++s.top;
          ++s.bottom;
        }
      }
      return PickAction::kRepaint;
    case kPgUp:
      s.top = s.top > kPage ? s.top - kPage : 1;
      s.bottom = std::min(s.top + kPage - 1, s.count);
      s.row = kPickFirstRow;
      return PickAction::kRepaint;
    case kPgDn:
      s.top += kPage;
      if (s.top > s.count) s.top = LastPageTop(s.count);
      s.bottom = s.top + kPage - 1;
      if (s.bottom > s.count) {
        s.bottom = s.count;
        s.top = LastPageTop(s.count);
      }
      s.row = static_cast<int>(s.bottom - s.top) + kPickFirstRow;
      return PickAction::kRepaint;
    default:
      return PickAction::kIgnore;
  }
}

PickResult RunPickerKeys(Workstation& ws, PickListState& state, const PickPagePainter& paint,
                         const PickKeyReader& key_of, const ScreenBuffer& saved) {
  PickResult result;
  for (;;) {
    switch (ApplyPickerKey(state, ws.ReadKey())) {
      case PickAction::kIgnore:
        break;
      case PickAction::kRepaint:
        paint(state);
        break;
      case PickAction::kPick:
        result.picked = true;
        result.code = key_of(state.highlighted());
        RestoreScreen(ws.screen(), saved);
        return result;
      case PickAction::kLeave:
        RestoreScreen(ws.screen(), saved);
        return result;
    }
  }
}

}  // namespace compras
