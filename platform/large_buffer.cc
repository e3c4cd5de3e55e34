#include "platform/large_buffer.h"

#include <sys/mman.h>

#include <mutex>
#include <new>
#include <vector>

namespace compras {

namespace {
constexpr std::size_t kLargePage = std::size_t{2} << 20;
// Below this a buffer takes ordinary pages: a large page would be cleared
// whole at its first touch, more work than a small table is worth.
constexpr std::size_t kLargeFrom = std::size_t{1} << 20;
// Regions of this much or more are kept when given back (a copy of a few
// hundred records of long records, read for each run of a report, is
// spared its fresh pages too); large and small ones apart, so that a large
// buffer always starts on a large page.
constexpr std::size_t kKeptFrom = std::size_t{64} << 10;

// Large regions given back, for ForOverwrite: their pages stay the
// process's. The newest last.
struct KeptRegion {
  void* region;
  std::size_t reserved;
  std::uint8_t* data;
};
struct KeptRegions {
  std::mutex mu;
  std::vector<KeptRegion> regions;
  std::size_t bytes = 0;
};
KeptRegions& Kept() {
  static KeptRegions* const kept = new KeptRegions;  // never destroyed: buffers may outlive statics
  return *kept;
}
}  // namespace

LargeBuffer LargeBuffer::ForOverwrite(std::size_t size) {
  LargeBuffer buffer;
  if (size >= kKeptFrom && buffer.TakeKept(size)) return buffer;
  return LargeBuffer(size);
}

bool LargeBuffer::TakeKept(std::size_t size) {
  KeptRegions& kept = Kept();
  std::lock_guard<std::mutex> lock(kept.mu);
  // The smallest region that holds the size, so a small copy does not take
  // the room a large one will want.
  std::size_t best = kept.regions.size();
  for (std::size_t k = 0; k < kept.regions.size(); ++k) {
    const KeptRegion& r = kept.regions[k];
    const std::size_t room = r.reserved - static_cast<std::size_t>(r.data - static_cast<std::uint8_t*>(r.region));
    if ((r.reserved >= kLargeFrom + kLargePage) != (size >= kLargeFrom)) continue;  // of the other kind
    if (room >= size && (best == kept.regions.size() || r.reserved < kept.regions[best].reserved)) best = k;
  }
  if (best == kept.regions.size()) return false;
  const KeptRegion r = kept.regions[best];
  kept.regions.erase(kept.regions.begin() + static_cast<std::ptrdiff_t>(best));
  kept.bytes -= r.reserved;
  region_ = r.region;
  reserved_ = r.reserved;
  data_ = r.data;
  size_ = size;
  return true;
}

LargeBuffer::LargeBuffer(std::size_t size) : size_(size) {
  if (size == 0) return;
  const bool large = size >= kLargeFrom;
  // Reserved, not taken: the system gives pages as they are touched. One
  // large page more, so that the data can start on one.
  if (size > (std::size_t{1} << 48)) throw std::bad_alloc();
  reserved_ = size + (large ? kLargePage : 0);
  void* region = ::mmap(nullptr, reserved_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (region == MAP_FAILED) throw std::bad_alloc();
  region_ = region;
  auto* base = static_cast<std::uint8_t*>(region);
  if (!large) {
    data_ = base;
    return;
  }
  data_ = base + (kLargePage - reinterpret_cast<std::uintptr_t>(base) % kLargePage) % kLargePage;
  ::madvise(data_, reserved_ - static_cast<std::size_t>(data_ - base), MADV_HUGEPAGE);
}

LargeBuffer::~LargeBuffer() { Release(); }

LargeBuffer& LargeBuffer::operator=(LargeBuffer&& other) noexcept {
  if (this != &other) {
    Release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    region_ = std::exchange(other.region_, nullptr);
    reserved_ = std::exchange(other.reserved_, 0);
  }
  return *this;
}

void LargeBuffer::Release() {
  if (region_ != nullptr && size_ >= kKeptFrom && reserved_ <= kKeptBytes) {
    // Kept for a later ForOverwrite; the oldest regions go back to the
    // system when the kept ones would pass the bound.
    KeptRegions& kept = Kept();
    std::vector<KeptRegion> dropped;
    {
      std::lock_guard<std::mutex> lock(kept.mu);
      kept.regions.push_back(KeptRegion{region_, reserved_, data_});
      kept.bytes += reserved_;
      std::size_t k = 0;
      while (kept.bytes > kKeptBytes) {
        dropped.push_back(kept.regions[k]);
        kept.bytes -= kept.regions[k].reserved;
        ++k;
      }
      kept.regions.erase(kept.regions.begin(), kept.regions.begin() + static_cast<std::ptrdiff_t>(k));
    }
    for (const KeptRegion& r : dropped) ::munmap(r.region, r.reserved);
    region_ = nullptr;
  }
  if (region_ != nullptr) ::munmap(region_, reserved_);
  region_ = nullptr;
  data_ = nullptr;
  size_ = reserved_ = 0;
}

}  // namespace compras
