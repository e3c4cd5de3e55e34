#include "platform/sort_kit_order.h"

#include <bit>
#include <cstring>
#include <limits>
#include <new>

#include "platform/sort_kit_memory.h"

namespace compras {

namespace {

// One key while it is put in order: its number and eight of its bytes, those
// of the block (bytes 8k to 8k + 7) its group is being split by, most
// significant first; bytes past the key's end read as 0, the same for every
// key, so they never change the order.
struct Slot {
  std::uint64_t chunk;
  std::uint32_t key;
};

// Groups this small are finished by insertion.
constexpr std::size_t kInsertionLimit = 24;

// Keys not yet known to be in order among themselves: slots [begin, begin +
// count) of one of the two slot arrays, whose keys share every byte before
// `depth`; their chunks hold the block starting at `block`.
struct Group {
  std::size_t begin;
  std::size_t count;
  std::size_t depth;
  std::size_t block;
  int array;
};

class KeyOrder {
 public:
  KeyOrder(const std::uint8_t* keys, std::size_t width, std::size_t n)
      : keys_(keys), width_(width), size_(n * width), order_(n), arrays_{SortBuffer<Slot>(n), SortBuffer<Slot>(n)} {}

  std::vector<std::uint32_t> Run() && {
    const std::size_t n = order_.size();
    Slot* s = arrays_[0].data();
    for (std::size_t i = 0; i < n; ++i) s[i] = {Chunk(static_cast<std::uint32_t>(i), 0), static_cast<std::uint32_t>(i)};
    Finish(Group{0, n, 0, 0, 0});
    while (!groups_.empty()) {
      Group g = groups_.back();
      groups_.pop_back();
      Split(g);
    }
    return std::move(order_);
  }

 private:
  // Bytes block to block + 7 of key `key`, most significant first. Eight
  // bytes are read at once wherever the keys hold them (the bytes past the
  // key's end, those of the next key, are then cleared).
  std::uint64_t Chunk(std::uint32_t key, std::size_t block) const {
    const std::size_t at = static_cast<std::size_t>(key) * width_ + block;
    const std::uint8_t* k = keys_ + at;
    if (at + 8 <= size_) {
      std::uint64_t v;
      std::memcpy(&v, k, 8);
      if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
      if (block + 8 > width_) v &= ~std::uint64_t{0} << (8 * (block + 8 - width_));
      return v;
    }
    std::uint64_t v = 0;
    for (std::size_t b = 0; b < 8; ++b) v = (v << 8) | (block + b < width_ ? k[b] : 0);
    return v;
  }

  // Whether key a comes after key b, both sharing every byte before `block`.
  bool After(const Slot& a, const Slot& b, std::size_t block) const {
    if (a.chunk != b.chunk) return a.chunk > b.chunk;
    const std::size_t rest = block + 8;
    if (rest >= width_) return false;
    return std::memcmp(keys_ + static_cast<std::size_t>(a.key) * width_ + rest,
                       keys_ + static_cast<std::size_t>(b.key) * width_ + rest, width_ - rest) > 0;
  }

  // Stable: a key moves only past keys that come strictly after it.
  void InsertionSort(Slot* s, std::size_t count, std::size_t block) const {
    for (std::size_t i = 1; i < count; ++i) {
      Slot x = s[i];
      std::size_t j = i;
      while (j > 0 && After(s[j - 1], x, block)) {
        s[j] = s[j - 1];
        --j;
      }
      s[j] = x;
    }
  }

  // A group in order, or one to split further.
  void Finish(const Group& g) {
    if (g.count > 1) {
      groups_.push_back(g);
      return;
    }
    const Slot* s = arrays_[g.array].data() + g.begin;
    for (std::size_t i = 0; i < g.count; ++i) order_[g.begin + i] = s[i].key;
  }

  // Puts the group's keys in order, or splits it by its first byte in which
  // keys differ and lists the parts.
  void Split(Group g) {
    Slot* s = arrays_[g.array].data() + g.begin;
    for (;;) {
      if (g.depth >= width_) break;  // all keys equal: their order stays
      const std::size_t block = g.depth & ~std::size_t{7};
      if (block != g.block) {
        for (std::size_t i = 0; i < g.count; ++i) s[i].chunk = Chunk(s[i].key, block);
        g.block = block;
      }
      if (g.count <= kInsertionLimit) {
        InsertionSort(s, g.count, block);
        break;
      }
      // One pass: how many keys hold each value of the byte at the group's
      // depth, and which bytes of the block differ at all.
      const int shift = 56 - 8 * static_cast<int>(g.depth - block);
      std::uint32_t counts[256] = {};
      std::uint64_t differ = 0;
      const std::uint64_t first = s[0].chunk;
      for (std::size_t i = 0; i < g.count; ++i) {
        ++counts[(s[i].chunk >> shift) & 0xFF];
        differ |= s[i].chunk ^ first;
      }
      if (counts[(first >> shift) & 0xFF] != g.count) {
        Distribute(g, s, shift, counts);
        return;
      }
      // The byte is shared: on to the first byte of the block in which keys
      // differ, or past the block.
      g.depth = differ == 0 ? block + 8 : block + static_cast<std::size_t>(std::countl_zero(differ)) / 8;
    }
    for (std::size_t i = 0; i < g.count; ++i) order_[g.begin + i] = s[i].key;
  }

  // Splits the group by the byte at `shift` of its chunks into the other
  // slot array, keeping the order inside each part; `counts` holds how many
  // keys go to each part.
  void Distribute(const Group& g, const Slot* s, int shift, const std::uint32_t (&counts)[256]) {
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
    for (std::size_t i = 0; i < g.count; ++i) out[start[(s[i].chunk >> shift) & 0xFF]++] = s[i];
    for (int p = 0; p < parts; ++p) {
      const std::uint8_t b = used[p];
      Finish(Group{g.begin + start[b] - counts[b], counts[b], g.depth + 1, g.block, other});
    }
  }

  const std::uint8_t* keys_;
  std::size_t width_;
  std::size_t size_;  // bytes of all the keys
  std::vector<std::uint32_t> order_;
  SortBuffer<Slot> arrays_[2];
  std::vector<Group> groups_;
};

}  // namespace

std::vector<std::uint32_t> StableKeyOrder(std::span<const std::uint8_t> keys, std::size_t width) {
  const std::size_t n = keys.size() / width;
  if (n > std::numeric_limits<std::uint32_t>::max()) throw std::bad_alloc();
  return KeyOrder(keys.data(), width, n).Run();
}

}  // namespace compras
