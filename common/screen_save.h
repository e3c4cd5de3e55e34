// Saving and restoring the whole screen around a window, a box or a child
// program: every cell, character and colour, whatever drew it. Neither
// routine moves the cursor or changes the current colour. A save overwrites
// its buffer, so saves into one buffer must not nest.
#ifndef COMPRAS_COMMON_SCREEN_SAVE_H_
#define COMPRAS_COMMON_SCREEN_SAVE_H_

#include "common/system_program.h"
#include "platform/screen.h"

namespace compras {

void SaveScreen(const Screen& screen, ScreenBuffer& buffer);
void RestoreScreen(Screen& screen, const ScreenBuffer& buffer);

// The same with the program's own buffer.
void SaveScreenBuffer(SystemProgram& program);
void RestoreScreenBuffer(SystemProgram& program);

}  // namespace compras

#endif  // COMPRAS_COMMON_SCREEN_SAVE_H_
