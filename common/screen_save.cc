/*
 * Hands whole-screen saves and restores to Screen; the program versions use the single buffer held
 * in each SystemProgram, overwritten by every save.
 */
#include "common/screen_save.h"

namespace compras {

void SaveScreen(const Screen& screen, ScreenBuffer& buffer) { screen.Save(buffer); }

void RestoreScreen(Screen& screen, const ScreenBuffer& buffer) { screen.Restore(buffer); }

void SaveScreenBuffer(SystemProgram& program) { SaveScreen(program.screen(), program.screen_buffer); }

void RestoreScreenBuffer(SystemProgram& program) {
  RestoreScreen(program.screen(), program.screen_buffer);
}

}  // namespace compras
