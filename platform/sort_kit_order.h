// The order step of the sort kit: puts keys of one fixed width in order.
//
// Guarantees: given n keys of `width` bytes each, laid one after the other,
// StableKeyOrder returns the key numbers 0 to n - 1 in the keys' order, each
// key compared with the others byte by byte as unsigned codes (as memcmp
// does); keys that are equal keep their numbers' order, so the order is
// stable and the same on every run. The keys are read only. Throws
// std::bad_alloc when memory is short, and for more keys than a 32-bit
// number counts.
//
// How it goes fast: the kit turns every key type into such bytes first
// (sort_kit.cc), so one byte-wise radix sort serves them all. It works from
// the most significant byte down, on slots that carry the key number and
// the eight key bytes in use at that depth, so that the keys themselves are
// read once per eight bytes of depth. Bytes that every key of a group shares
// (the first words of item names, the century of dates) are skipped in one
// pass; a group is split by the first byte in which its keys differ, keeping
// their order inside each part, and small groups are finished by insertion.
// The groups still to split wait on a list, not on the call stack, however
// wide the keys.
#ifndef COMPRAS_PLATFORM_SORT_KIT_ORDER_H_
#define COMPRAS_PLATFORM_SORT_KIT_ORDER_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace compras {

// REQUIRES: width > 0 and keys.size() a multiple of width.
std::vector<std::uint32_t> StableKeyOrder(std::span<const std::uint8_t> keys, std::size_t width);

}  // namespace compras

#endif  // COMPRAS_PLATFORM_SORT_KIT_ORDER_H_
