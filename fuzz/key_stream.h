// Keys made from a fuzzer's or a storm's bytes: a byte below 0xF0 is that
// character's key (0 becomes Enter); 0xF0 and above take the next byte as
// the scan code of an extended key (F1-F10, arrows, Home, End, PgUp, PgDn,
// Ins, Del and any other), and 0xFF followed by a length starts a paste of
// the bytes after it.
#ifndef COMPRAS_FUZZ_KEY_STREAM_H_
#define COMPRAS_FUZZ_KEY_STREAM_H_

#include <cstdint>
#include <string>

#include "fuzz/fuzz_input.h"
#include "platform/headless_console.h"
#include "platform/keys.h"

namespace compras::fuzz {

inline void AppendKeys(FuzzInput& in, HeadlessConsole& console) {
  while (!in.empty()) {
    const std::uint8_t b = in.Byte();
    if (b == 0xFF) {
      console.AppendPaste(in.Text(40));
    } else if (b >= 0xF0) {
      console.Append(static_cast<Key>(256 + in.Byte()));
    } else {
      console.Append(b == 0 ? kEnter : static_cast<Key>(b));
    }
  }
}

}  // namespace compras::fuzz

#endif  // COMPRAS_FUZZ_KEY_STREAM_H_
