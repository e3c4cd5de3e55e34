// Scans over the bytes a program prints: where the first control byte, the
// first end of a printer line or the first byte that is not plain ASCII
// text lies, and how many control bytes come before it. Every scan gives the
// same result as a look at each byte in turn; where the processor has SSE2
// it looks at sixteen bytes at a time (a printout is long runs of letters,
// digits, blanks and rules with a mode code and a CR LF now and then).
#ifndef COMPRAS_PLATFORM_BYTE_SCAN_H_
#define COMPRAS_PLATFORM_BYTE_SCAN_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace compras::byte_scan {

// A control byte: code below 32 (it takes no print position).
inline bool IsControl(char c) { return static_cast<unsigned char>(c) < 32; }
// A byte that ends a printer line: CR, LF or FF.
inline bool EndsLine(char c) { return c == '\r' || c == '\n' || c == '\f'; }
// Plain ASCII text, which reads the same in UTF-8: codes 32 to 126.
inline bool IsAsciiText(char c) { return static_cast<unsigned char>(c) - 32u < 95u; }

namespace internal {

// Sixteen bytes at a time, one bit per byte (bit i for byte i).
#if defined(__SSE2__)
using Block = __m128i;
inline Block Load16(const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store16(char* out, Block v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v); }
inline unsigned Bits(__m128i flags) { return static_cast<unsigned>(_mm_movemask_epi8(flags)); }
inline unsigned ControlBits(Block v) { return Bits(_mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(31)), v)); }
inline unsigned LineEndBits(Block v) {
  return Bits(_mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))),
                           _mm_cmpeq_epi8(v, _mm_set1_epi8('\f'))));
}
// Below 32 or above 126.
inline unsigned NotAsciiBits(Block v) {
  return ControlBits(v) | Bits(_mm_cmpeq_epi8(_mm_max_epu8(v, _mm_set1_epi8(127)), v));
}
#else
using Block = const char*;
inline Block Load16(const char* p) { return p; }
inline void Store16(char* out, Block p) { std::memcpy(out, p, 16); }
template <class Test>
unsigned BitsOf(Block p, Test test) {
  unsigned bits = 0;
  for (int i = 0; i < 16; ++i) bits |= test(p[i]) ? 1u << i : 0u;
  return bits;
}
inline unsigned ControlBits(Block p) { return BitsOf(p, IsControl); }
inline unsigned LineEndBits(Block p) { return BitsOf(p, EndsLine); }
inline unsigned NotAsciiBits(Block p) { return BitsOf(p, [](char c) { return !IsAsciiText(c); }); }
#endif

// The set bits of a mask with few of them.
inline std::size_t FewBits(unsigned bits) {
  std::size_t n = 0;
  for (; bits != 0; bits &= bits - 1) ++n;
  return n;
}

// The first byte from p on for which `stops` holds (or end); `bits` flags
// those of sixteen bytes.
template <class BlockBits, class Stops>
const char* FindFirst(const char* p, const char* end, BlockBits bits, Stops stops) {
  for (; end - p >= 16; p += 16) {
    const unsigned found = bits(Load16(p));
    if (found != 0) return p + std::countr_zero(found);
  }
  while (p < end && !stops(*p)) ++p;
  return p;
}

}  // namespace internal

// The first CR, LF or FF from p on (or end), with the control bytes before
// it added to `controls`.
inline const char* FindLineEnd(const char* p, const char* end, std::size_t& controls) {
  for (; end - p >= 16; p += 16) {
    const internal::Block v = internal::Load16(p);
    const unsigned control = internal::ControlBits(v);
    if (control == 0) continue;
    const unsigned line_end = internal::LineEndBits(v);
    if (line_end != 0) {
      const unsigned before = (1u << std::countr_zero(line_end)) - 1;
      controls += internal::FewBits(control & before);
      return p + std::countr_zero(line_end);
    }
    controls += internal::FewBits(control);
  }
  for (; p < end && !EndsLine(*p); ++p) controls += IsControl(*p) ? 1 : 0;
  return p;
}

// The first control byte from p on (or end).
inline const char* FindControl(const char* p, const char* end) {
  return internal::FindFirst(
      p, end, [](internal::Block v) { return internal::ControlBits(v); }, IsControl);
}

// The first byte from p on that is not plain ASCII text (or end).
inline const char* FindNotAscii(const char* p, const char* end) {
  return internal::FindFirst(
      p, end, [](internal::Block v) { return internal::NotAsciiBits(v); }, [](char c) { return !IsAsciiText(c); });
}

// The first byte from p on that is not `c` (or end).
inline const char* FindOtherThan(const char* p, const char* end, char c) {
#if defined(__SSE2__)
  const __m128i same = _mm_set1_epi8(c);
  return internal::FindFirst(
      p, end, [same](internal::Block v) { return ~internal::Bits(_mm_cmpeq_epi8(v, same)) & 0xffffu; },
      [c](char b) { return b != c; });
#else
  while (p < end && *p == c) ++p;
  return p;
#endif
}

// Copies the plain ASCII text from p on to `out`, which moves past it, and
// returns the first byte that is not plain ASCII text (or end). Sixteen
// bytes are stored at a time, the bytes past the text overwritten later.
// REQUIRES: room at `out` for end - p bytes, and for 16 while 16 or more
// remain from p.
inline const char* CopyAsciiText(const char* p, const char* end, char*& out) {
  for (; end - p >= 16; p += 16, out += 16) {
    const internal::Block v = internal::Load16(p);
    internal::Store16(out, v);
    const unsigned found = internal::NotAsciiBits(v);
    if (found != 0) {
      const int n = std::countr_zero(found);
      out += n;
      return p + n;
    }
  }
  while (p < end && IsAsciiText(*p)) *out++ = *p++;
  return p;
}

// The control bytes from p to end.
inline std::size_t CountControls(const char* p, const char* end) {
  std::size_t controls = 0;
  for (; end - p >= 16; p += 16) controls += internal::FewBits(internal::ControlBits(internal::Load16(p)));
  for (; p < end; ++p) controls += IsControl(*p) ? 1 : 0;
  return controls;
}

// Copies the n bytes at `from` to `to` (apart) and gives how many of them
// are control bytes: a short text copied into a line, counted as it goes.
inline std::size_t CopyCountingControls(char* to, const char* from, std::size_t n) {
#if defined(__SSE2__)
  auto count = [](unsigned bits) -> std::size_t { return bits == 0 ? 0 : static_cast<std::size_t>(std::popcount(bits)); };
  if (n >= 16) {
    std::size_t controls = 0;
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
      const internal::Block v = internal::Load16(from + i);
      internal::Store16(to + i, v);
      controls += count(internal::ControlBits(v));
    }
    if (i < n) {  // the last sixteen, of which the first were counted
      const internal::Block v = internal::Load16(from + n - 16);
      internal::Store16(to + n - 16, v);
      controls += count(internal::ControlBits(v) >> (16 - (n - i)));
    }
    return controls;
  }
  if (n >= 8) {  // two eights, the second's first bytes counted in the first
    std::uint64_t a, b;
    std::memcpy(&a, from, 8);
    std::memcpy(&b, from + n - 8, 8);
    std::memcpy(to, &a, 8);
    std::memcpy(to + n - 8, &b, 8);
    const unsigned bits = internal::ControlBits(_mm_set_epi64x(static_cast<long long>(b), static_cast<long long>(a)));
    return count(bits & 0xff) + count((bits >> 8) >> (16 - n));
  }
  if (n >= 4) {
    std::uint32_t a, b;
    std::memcpy(&a, from, 4);
    std::memcpy(&b, from + n - 4, 4);
    std::memcpy(to, &a, 4);
    std::memcpy(to + n - 4, &b, 4);
    const unsigned bits =
        internal::ControlBits(_mm_set_epi32(0, 0, static_cast<int>(b), static_cast<int>(a)));
    return count(bits & 0xf) + count(((bits >> 4) & 0xf) >> (8 - n));
  }
#endif
  std::size_t controls = 0;
  for (std::size_t i = 0; i < n; ++i) {
    to[i] = from[i];
    controls += IsControl(from[i]) ? 1 : 0;
  }
  return controls;
}

}  // namespace compras::byte_scan

#endif  // COMPRAS_PLATFORM_BYTE_SCAN_H_
