// The order step of the sort kit: puts keys of one fixed width in order.
//
// Guarantees: StableKeyOrder returns the ids it is given in the order of
// their keys, each key compared with the others byte by byte as unsigned
// codes (as memcmp does); ids whose keys are equal keep the order they were
// given in, so the order is stable and the same on every run. The keys are
// read only. Throws std::bad_alloc when memory is short.
//
// The keys come from a source: a type with `std::size_t width() const`, the
// key's width in bytes (at least 1), and `std::uint64_t Chunk(std::uint32_t
// id, std::size_t block) const`, bytes `block` to `block + 7` of the key of
// `id` (block a multiple of 8) as a number, most significant byte first,
// with 0 for the bytes past the key's end. The kit's source reads them from
// the records themselves (sort_kit.cc); StoredKeys holds them one after the
// other.
//
// How it goes fast: one byte-wise radix sort serves every key type, since
// the kit turns each into such bytes. It works from the most significant
// byte down, on slots that carry the id and the eight key bytes in use at
// that depth, so that a key is read once per eight bytes of depth; a key of
// 9 to 16 bytes (an item code and a date) rides in its slot whole and is
// read only once. Bytes that every key of a group shares (the first words
// of item names, the century of dates) are skipped in one pass; a group is
// split by the first byte in which its keys differ, keeping their order
// inside each part; a small group is put in order by insertion on the bytes
// its slots carry, and the keys still equal go on to the next ones. The
// groups still to split wait on a list, not on the call stack, however wide
// the keys.
#ifndef COMPRAS_PLATFORM_SORT_KIT_ORDER_H_
#define COMPRAS_PLATFORM_SORT_KIT_ORDER_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/large_buffer.h"

namespace compras {

// Keys of `width` bytes laid one after the other; the id of a key is its
// number, from 0.
class StoredKeys {
 public:
  StoredKeys(std::span<const std::uint8_t> keys, std::size_t width) : keys_(keys), width_(width) {}
  std::size_t width() const { return width_; }
  std::uint64_t Chunk(std::uint32_t id, std::size_t block) const {
    const std::uint8_t* k = keys_.data() + static_cast<std::size_t>(id) * width_ + block;
    std::uint64_t v = 0;
    for (std::size_t b = 0; b < 8; ++b) v = (v << 8) | (block + b < width_ ? k[b] : 0);
    return v;
  }

 private:
  std::span<const std::uint8_t> keys_;
  std::size_t width_;
};

namespace sort_kit_internal {

// A slot carries one chunk of eight key bytes, or two where that holds
// the whole key (the keys of 9 to 16 bytes then never read again).
template <int kWords>
struct Slot {
  std::uint64_t chunk[kWords];  // the key's bytes of the group's block
  std::uint32_t id;
};

// Ids not yet known to be in order among themselves: slots [begin, begin +
// count) of one of the two slot arrays, whose keys share every byte before
// `depth`; their chunks hold the block that starts at `block`.
struct Group {
  std::size_t begin;
  std::size_t count;
  std::size_t depth;
  std::size_t block;
  int array;
};

// Groups this small are put in order by insertion.
inline constexpr std::size_t kInsertionLimit = 24;

template <class Keys, int kWords>
class KeyOrder {
  using Slot = sort_kit_internal::Slot<kWords>;
  static constexpr std::size_t kBlockBytes = 8 * kWords;

 public:
  KeyOrder(const Keys& keys, std::span<const std::uint32_t> ids)
      : keys_(keys), width_(keys.width()), order_(ids.size()), arrays_{LargeArray<Slot>(ids.size()),
                                                                      LargeArray<Slot>(ids.size())} {
    Slot* s = arrays_[0].data();
    for (std::size_t i = 0; i < ids.size(); ++i) {
      s[i].id = ids[i];
      Load(s[i], 0);
    }
  }

  std::vector<std::uint32_t> Run() && {
    Finish(Group{0, order_.size(), 0, 0, 0});
    while (!groups_.empty()) {
      Group g = groups_.back();
      groups_.pop_back();
      Split(g);
    }
    return std::move(order_);
  }

 private:
  void Load(Slot& slot, std::size_t block) const {
    for (int w = 0; w < kWords; ++w) slot.chunk[w] = block + 8 * w < width_ ? keys_.Chunk(slot.id, block + 8 * w) : 0;
  }

  // A group of one id is in its place; one of more goes on the list.
  void Finish(const Group& g) {
    if (g.count > 1 && g.depth < width_) {
      groups_.push_back(g);
      return;
    }
    const Slot* s = arrays_[g.array].data() + g.begin;
    for (std::size_t i = 0; i < g.count; ++i) order_[g.begin + i] = s[i].id;
  }

  void Split(Group g) {
    Slot* s = arrays_[g.array].data() + g.begin;
    for (;;) {
      if (g.depth >= width_) break;  // all keys equal: their order stays
      const std::size_t block = g.depth - g.depth % kBlockBytes;
      if (block != g.block) {
        for (std::size_t i = 0; i < g.count; ++i) Load(s[i], block);
        g.block = block;
      }
      if (g.count <= kInsertionLimit) {
        SortSmall(g, s);
        return;
      }
      // One pass: how many keys hold each value of the byte at the group's
      // depth, and which bytes of the block differ at all.
      const std::size_t place = g.depth - block;
      const std::size_t word = place / 8;
      const int shift = 56 - 8 * static_cast<int>(place % 8);
      std::uint32_t counts[256] = {};
      std::uint64_t differ[kWords] = {};
      const Slot first = s[0];
      for (std::size_t i = 0; i < g.count; ++i) {
        ++counts[(s[i].chunk[word] >> shift) & 0xFF];
        for (int w = 0; w < kWords; ++w) differ[w] |= s[i].chunk[w] ^ first.chunk[w];
      }
      if (counts[(first.chunk[word] >> shift) & 0xFF] != g.count) {
        Distribute(g, s, word, shift, counts);
        return;
      }
      // The byte is shared: on to the first byte of the block in which keys
      // differ, or past the block.
      g.depth = block + kBlockBytes;
      for (int w = kWords - 1; w >= 0; --w) {
        if (differ[w] != 0) g.depth = block + 8 * w + static_cast<std::size_t>(std::countl_zero(differ[w])) / 8;
      }
    }
    Finish(Group{g.begin, g.count, width_, g.block, g.array});
  }

  static bool After(const Slot& a, const Slot& b) {
    for (int w = 0; w < kWords; ++w) {
      if (a.chunk[w] != b.chunk[w]) return a.chunk[w] > b.chunk[w];
    }
    return false;
  }
  static bool Same(const Slot& a, const Slot& b) {
    for (int w = 0; w < kWords; ++w) {
      if (a.chunk[w] != b.chunk[w]) return false;
    }
    return true;
  }

  // Insertion on the chunks (stable: a slot moves only past slots whose
  // chunks are greater); the runs of equal chunks go on to the next block.
  void SortSmall(const Group& g, Slot* s) {
    for (std::size_t i = 1; i < g.count; ++i) {
      Slot x = s[i];
      std::size_t j = i;
      while (j > 0 && After(s[j - 1], x)) {
        s[j] = s[j - 1];
        --j;
      }
      s[j] = x;
    }
    for (std::size_t run = 0; run < g.count;) {
      std::size_t end = run + 1;
      while (end < g.count && Same(s[end], s[run])) ++end;
      Finish(Group{g.begin + run, end - run, g.block + kBlockBytes, g.block, g.array});
      run = end;
    }
  }

  // Splits the group by the byte at `shift` of its chunks into the other
  // slot array, keeping the order inside each part; `counts` holds how many
  // keys go to each part.
  void Distribute(const Group& g, const Slot* s, std::size_t word, int shift, const std::uint32_t (&counts)[256]) {
    std::size_t start[256];
    std::uint8_t used[256];
    int parts = 0;
    std::size_t at = 0;
    for (int b = 0; b < 256; ++b) {
      start[b] = at;
      at += counts[b];
      if (counts[b] != 0) used[parts++] = static_cast<std::uint8_t>(b);
    }
    const int other = 1 - g.array;
    Slot* out = arrays_[other].data() + g.begin;
    for (std::size_t i = 0; i < g.count; ++i) out[start[(s[i].chunk[word] >> shift) & 0xFF]++] = s[i];
    for (int p = 0; p < parts; ++p) {
      const std::uint8_t b = used[p];
      Finish(Group{g.begin + start[b] - counts[b], counts[b], g.depth + 1, g.block, other});
    }
  }

  const Keys& keys_;
  std::size_t width_;
  std::vector<std::uint32_t> order_;
  LargeArray<Slot> arrays_[2];
  std::vector<Group> groups_;
};

}  // namespace sort_kit_internal

template <class Keys>
std::vector<std::uint32_t> StableKeyOrder(const Keys& keys, std::span<const std::uint32_t> ids) {
  if (keys.width() > 8 && keys.width() <= 16) return sort_kit_internal::KeyOrder<Keys, 2>(keys, ids).Run();
  return sort_kit_internal::KeyOrder<Keys, 1>(keys, ids).Run();
}

}  // namespace compras

#endif  // COMPRAS_PLATFORM_SORT_KIT_ORDER_H_
