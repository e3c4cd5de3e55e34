// The single-line box-drawing characters of code page 437 that the screens
// are framed with: the raised boxes, the capture's forms and grid rules, and
// the inventory system's lines grid and class frame.
#ifndef COMPRAS_COMMON_BOX_CHARS_H_
#define COMPRAS_COMMON_BOX_CHARS_H_

#include <cstdint>

namespace compras {

inline constexpr std::uint8_t kBoxTopLeft = 0xDA;      // ┌
inline constexpr std::uint8_t kBoxTopRight = 0xBF;     // ┐
inline constexpr std::uint8_t kBoxBottomLeft = 0xC0;   // └
inline constexpr std::uint8_t kBoxBottomRight = 0xD9;  // ┘
inline constexpr std::uint8_t kBoxHorizontal = 0xC4;   // ─
inline constexpr std::uint8_t kBoxVertical = 0xB3;     // │
inline constexpr std::uint8_t kBoxTeeDown = 0xC2;      // ┬
inline constexpr std::uint8_t kBoxTeeUp = 0xC1;        // ┴
inline constexpr std::uint8_t kBoxTeeRight = 0xC3;     // ├
inline constexpr std::uint8_t kBoxTeeLeft = 0xB4;      // ┤
inline constexpr std::uint8_t kBoxCross = 0xC5;        // ┼
inline constexpr std::uint8_t kSolidBlock = 0xDB;     // █
inline constexpr std::uint8_t kShadeBlock = 0xB0;     // ░

}  // namespace compras

#endif  // COMPRAS_COMMON_BOX_CHARS_H_
