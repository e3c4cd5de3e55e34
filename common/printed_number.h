// Numbers as the programs print them on the screen: BASIC's PRINT of a
// number, its sign position ("-", or a blank for 0 and above), the digits
// and one blank after. 53 gives " 53 ", -2 gives "-2 ".
#ifndef COMPRAS_COMMON_PRINTED_NUMBER_H_
#define COMPRAS_COMMON_PRINTED_NUMBER_H_

#include <cstdint>
#include <string>

namespace compras {

inline std::string PrintedNumber(std::int64_t value) {
  return (value < 0 ? std::string() : std::string(" ")) + std::to_string(value) + " ";
}

}  // namespace compras

#endif  // COMPRAS_COMMON_PRINTED_NUMBER_H_
