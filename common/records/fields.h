// The five kinds of field of a stored record, as byte arrays, so that a
// record struct is exactly the record's bytes (alignment 1, no padding) and
// the bytes no field covers are kept when a record is read, changed and
// written back.
//
//   Text<N>    N code page 437 characters, blank-padded; a longer value is cut
//   Char       one character (status marks, type letters, "0"/"1" flags)
//   Int16      two's complement, low byte first
//   MbfSingle  4-byte Microsoft Binary Format real
//   MbfDouble  8-byte Microsoft Binary Format real
//   Bytes<N>   reserved bytes, kept as read
#ifndef COMPRAS_COMMON_RECORDS_FIELDS_H_
#define COMPRAS_COMMON_RECORDS_FIELDS_H_

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "common/mbf.h"

namespace compras {

template <std::size_t N>
struct Text {
  std::array<char, N> bytes;

  // The stored characters, all N of them.
  std::string_view view() const { return std::string_view(bytes.data(), N); }
  std::string str() const { return std::string(view()); }
  // Without trailing blanks (NULs of a never-written record are kept).
  std::string Trimmed() const {
    std::size_t n = N;
    while (n > 0 && bytes[n - 1] == ' ') --n;
    return std::string(bytes.data(), n);
  }
  // Left-aligned, blank-padded, cut to N.
  void Set(std::string_view value) {
    std::size_t n = std::min(N, value.size());
    std::memcpy(bytes.data(), value.data(), n);
    std::memset(bytes.data() + n, ' ', N - n);
  }
  // Replaces only the first characters with `value` (cut to N), keeping the
  // bytes after it as they were: the sign-on writes a shorter company name
  // over a longer one this way.
  void Overwrite(std::string_view value) {
    std::memcpy(bytes.data(), value.data(), std::min(N, value.size()));
  }
  void Blank() { bytes.fill(' '); }
  static constexpr std::size_t size() { return N; }
};

struct Char {
  std::uint8_t byte;
  std::uint8_t get() const { return byte; }
  void set(std::uint8_t c) { byte = c; }
  char ch() const { return static_cast<char>(byte); }
};

struct Int16 {
  std::array<std::uint8_t, 2> bytes;
  std::int16_t get() const {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)));
  }
  // Values outside -32768..32767 keep their low 16 bits, as the original's
  // integer stores did not allow; callers range-check what they store.
  void set(int value) {
    auto v = static_cast<std::uint16_t>(value);
    bytes[0] = static_cast<std::uint8_t>(v & 0xFF);
    bytes[1] = static_cast<std::uint8_t>(v >> 8);
  }
  // The value read as unsigned (record numbers and counts above 32767).
  std::uint16_t unsigned_value() const { return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)); }
};

struct MbfSingle {
  std::array<std::uint8_t, 4> bytes;
  double get() const { return DecodeMbfSingle(bytes); }
  void set(double value) { bytes = EncodeMbfSingle(value); }
};

struct MbfDouble {
  std::array<std::uint8_t, 8> bytes;
  double get() const { return DecodeMbfDouble(bytes); }
  void set(double value) { bytes = EncodeMbfDouble(value); }
};

template <std::size_t N>
struct Bytes {
  std::array<std::uint8_t, N> bytes;
};

// Status marks of the first character of a record (character 8 of an item).
constexpr std::uint8_t kInUseMark = 0;
constexpr std::uint8_t kFreeSlotMark = 255;

// The RecordMarker: the integer 1 in the last two bytes of every document,
// movement and work-file record. The sort drops records whose marker is 0.
constexpr int kRecordMarker = 1;

// Checks that a record struct is its bytes: offsetof(field) == position - 1.
#define COMPRAS_FIELD_AT(Record, field, position) \
  static_assert(offsetof(Record, field) == (position) - 1, #Record "." #field " is not at position " #position)
#define COMPRAS_RECORD_SIZE(Record, size)                                           \
  static_assert(sizeof(Record) == (size), #Record " is not " #size " bytes long");  \
  static_assert(alignof(Record) == 1, #Record " must have alignment 1");             \
  static_assert(std::is_trivially_copyable_v<Record>, #Record " must be trivially copyable")

}  // namespace compras

#endif  // COMPRAS_COMMON_RECORDS_FIELDS_H_
