// The colour pairs of the system, by role. Each is the attribute byte of a
// pair "foreground on background" (platform/screen.h): a foreground of 16 + c
// is colour c blinking, a background of 8 to 15 shows as background 0 to 7.
#ifndef COMPRAS_COMMON_COLORS_H_
#define COMPRAS_COMMON_COLORS_H_

#include <cstdint>

#include "platform/screen.h"

namespace compras {

// Normal text; every routine sets it back before it returns.
inline constexpr std::uint8_t kNormal = Attr(7, 0);
// Face and lit top-left edges of raised boxes, header texts, labels, the help
// line, menu items and list rows.
inline constexpr std::uint8_t kFace = Attr(15, 7);
// Shaded bottom-right edges of raised boxes, dark labels.
inline constexpr std::uint8_t kShadow = Attr(0, 7);
// The cell being typed into; the highlighted item of a menu or list.
inline constexpr std::uint8_t kInput = Attr(15, 1);
// Blinking: messages and prompts of the status line, and a field's value
// once it has been typed.
inline constexpr std::uint8_t kMessage = Attr(16, 15);
// Key letters inside a box ("1" and "C" of the print question).
inline constexpr std::uint8_t kKeyLetter = Attr(4, 7);

}  // namespace compras

#endif  // COMPRAS_COMMON_COLORS_H_
