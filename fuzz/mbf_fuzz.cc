// The MBF readers and writers on any bytes and any double: a stored single
// reads back to the same bytes; a double either is stored and reads back as
// itself (or as 0 below the smallest magnitude), or is refused as an
// overflow, never written as bytes of another value.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "common/mbf.h"
#include "fuzz/fuzz_input.h"
#include "platform/errors.h"

namespace compras::fuzz {
namespace {

void StoredSingleReadsBack(FuzzInput& in) {
  std::array<std::uint8_t, 4> bytes;
  for (auto& b : bytes) b = in.Byte();
  const double value = DecodeMbfSingle(bytes);
  Check(std::isfinite(value));
  if (bytes[3] == 0) {
    Check(value == 0.0);
    return;
  }
  Check(EncodeMbfSingle(value) == bytes);
}

void StoredDoubleReadsBack(FuzzInput& in) {
  std::array<std::uint8_t, 8> bytes;
  for (auto& b : bytes) b = in.Byte();
  const double value = DecodeMbfDouble(bytes);
  Check(std::isfinite(value));
  try {
    Check(DecodeMbfDouble(EncodeMbfDouble(value)) == value);
  } catch (const SystemError& e) {
    // Only the largest stored values round up to 2^127, beyond the format.
    Check(e.number() == kErrOverflow && std::fabs(value) == std::ldexp(1.0, 127));
  }
}

void AnyDoubleIsStoredOrRefused(FuzzInput& in) {
  const double value = in.AnyDouble();
  const bool storable = std::isfinite(value) && std::fabs(value) < std::ldexp(1.0, 127);
  try {
    const double back = DecodeMbfDouble(EncodeMbfDouble(value));
    Check(storable);
    Check(back == value || (back == 0.0 && std::fabs(value) < std::ldexp(1.0, -128)));
  } catch (const SystemError& e) {
    Check(!storable && e.number() == kErrOverflow);
  }
  try {
    const double single = DecodeMbfSingle(EncodeMbfSingle(value));
    Check(std::isfinite(single));
    Check(single == 0.0 || std::fabs(single - value) <= std::fabs(value) * 1e-7 ||
          std::fabs(value) < std::ldexp(1.0, -120));
  } catch (const SystemError& e) {
    Check(e.number() == kErrOverflow);
  }
}

}  // namespace
}  // namespace compras::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  compras::fuzz::FuzzInput in(data, size);
  compras::fuzz::StoredSingleReadsBack(in);
  compras::fuzz::StoredDoubleReadsBack(in);
  compras::fuzz::AnyDoubleIsStoredOrRefused(in);
  return 0;
}
