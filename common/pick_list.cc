/*
 * Moves the highlight and the page of a list by keys and ends with a pick or without one.
 * ApplyPickerKey changes the state alone and returns an action; RunPickerKeys carries that action
 * out, by painting, or by restoring the screen and returning.
 */
#include "common/pick_list.h"

#include "common/screen_save.h"

namespace compras {

PickListState PickListState::FirstPage(std::uint64_t count, PickStart start) {
  PickListState s;
  // The base's FirstPage returns a plain ScrollingList, so only the base part of the state is
  // assigned.
  static_cast<ScrollingList&>(s) =
      ScrollingList::FirstPage(kPickFirstRow, kPickRows, count, start == PickStart::kLastOfPage);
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
  // The leaving keys are handled above this test, otherwise an empty list could not be left.
  if (s.count == 0) return PickAction::kIgnore;  // nothing to move over or pick
  switch (key) {
    case kEnter:
      return PickAction::kPick;
    case kUp:
      s.Up();
      return PickAction::kRepaint;
    case kDown:
      s.Down();
      return PickAction::kRepaint;
    case kPgUp:
      s.PageUp();
      return PickAction::kRepaint;
    case kPgDn:
      s.PageDown();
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
        // The result is still as constructed: not picked, with an empty code.
        return result;
    }
  }
}

}  // namespace compras
