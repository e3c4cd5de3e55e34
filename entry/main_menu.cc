#include "entry/main_menu.h"

#include <vector>

#include "common/colors.h"
#include "common/flags.h"
#include "common/screen_frame.h"
#include "common/screen_save.h"
#include "common/start_up.h"
#include "common/suite_programs.h"
#include "platform/cp437.h"

namespace compras {

void MainMenu::Run() {
  for (;;) {
    if (!Start()) HandOverAfterRefusal();
    if (MainLoop() == Outcome::kLeave) Leave();
    // A bar key's program has ended: the menu begins anew.
  }
}

bool MainMenu::Start() {
  channels().CloseAll();
  states_.fill(MenuState{});
  if (StartUp(*this, StartUpOptions::Menu()) == Access::kDenied) return false;

  Screen& s = screen();
  s.SetAttr(kNormal);
  s.Clear();
  DrawMenuFrame(s);
  system_title = std::string("SISTEMA DE COMPRAS"_cp);
  option_title = std::string("Menú Principal"_cp);
  DrawHeader(*this);
  s.SetAttr(kNormal);
  FunctionKeyBar(s, kBarRow, tree_.bar_labels);
  return true;
}

MenuChoice MainMenu::Show(BoxId id) {
  const MenuBoxForm& box = tree_.box(id);
  // The texts are given afresh to every call.
  std::vector<std::string_view> texts;
  for (const MenuItem& item : box.items) texts.push_back(item.text);
  MenuState& state = states_[box.state];
  MenuChoice choice = PullDownMenu(ws(), box.frame, texts, state);
  state.drawn = false;
  return choice;
}

MainMenu::Outcome MainMenu::MainLoop() {
  for (;;) {
    MenuChoice choice = Show(BoxId::kMain);
    screen().Locate(1, 1);
    screen().ShowCursor(CursorShape::kInsert);
    if (choice.key == kEsc) return Outcome::kLeave;
    if (choice.selection > kBarKeyBase) return BarKey(choice.selection - kBarKeyBase);
    const MenuItem& item = tree_.box(BoxId::kMain).items[static_cast<std::size_t>(choice.selection - 1)];
    Outcome outcome = Submenu(*item.opens);
    if (outcome != Outcome::kBack) return outcome;
    // Back from the submenu: its Esc set the main box's drawn mark, so only
    // the highlight is painted over the restored screen.
  }
}

MainMenu::Outcome MainMenu::Submenu(BoxId id) {
  const MenuBoxForm& box = tree_.box(id);
  ScreenBuffer& buffer = buffers_[static_cast<std::size_t>(box.depth - 1)];
  MenuState& above = states_[tree_.box(box.mark_on_return).state];
  for (;;) {
    SaveScreen(screen(), buffer);
    for (;;) {
      MenuChoice choice = Show(id);
      if (choice.key == kEsc) {
        RestoreScreen(screen(), buffer);
        above.drawn = true;
        return Outcome::kBack;
      }
      if (choice.selection > kBarKeyBase) return BarKey(choice.selection - kBarKeyBase);
      const MenuItem& item = box.items[static_cast<std::size_t>(choice.selection - 1)];
      if (item.opens) {
        Outcome outcome = Submenu(*item.opens);
        if (outcome != Outcome::kBack) return outcome;
        continue;  // this box again, without a new save
      }
      StartProgram(item.program);
      // Whatever the program left on the screen goes; the box is drawn anew
      // with the same item highlighted.
      RestoreScreen(screen(), buffer);
      above.drawn = true;
      break;
    }
  }
}

MainMenu::Outcome MainMenu::BarKey(int n) {
  if (n == kLeaveBarKey) return Outcome::kLeave;
  StartProgram(tree_.bar_programs[static_cast<std::size_t>(n - 1)]);
  return Outcome::kRestart;
}

void MainMenu::StartProgram(std::string_view name) {
  channels().CloseAll();
  // A program that is not there starts nothing: the menu goes on.
  ws().StartChild(PurchasingProgramPath(name));
}

void MainMenu::Leave() {
  channels().CloseAll();
  MarkSystemLeft(*this);
  ws().StartChild(kBackupReminderPath);
  throw HandOver{std::string(tree_.outside_system)};
}

void MainMenu::HandOverAfterRefusal() {
  channels().CloseAll();
  MarkSystemLeft(*this);
  throw HandOver{std::string(tree_.outside_system)};
}

}  // namespace compras
