#include "platform/sort_kit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <ostream>
#include <string>

#include "platform/file_calls.h"
#include "platform/large_buffer.h"
#include "platform/sort_kit_order.h"

namespace compras {

namespace {

std::vector<std::string_view> SplitFields(std::string_view command) {
  std::vector<std::string_view> fields;
  std::size_t begin = 0;
  for (;;) {
    std::size_t end = command.find('\\', begin);
    if (end == std::string_view::npos) {
      fields.push_back(command.substr(begin));
      return fields;
    }
    fields.push_back(command.substr(begin, end - begin));
    begin = end + 1;
  }
}

// A decimal number of `min_digits` to `max_digits` digits; `strict` refuses a
// leading zero. False for anything else.
bool ParseNumber(std::string_view field, std::size_t min_digits, std::size_t max_digits, bool strict,
                 std::size_t& value) {
  if (field.size() < min_digits || field.size() > max_digits) return false;
  if (strict && field.size() > 1 && field[0] == '0') return false;
  value = 0;
  for (char c : field) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::size_t>(c - '0');
  }
  return true;
}

// Record lengths the kit takes (the system's longest work record is far
// shorter).
constexpr std::size_t kMaxRecordLength = 32767;

void PutBigEndian(std::uint64_t value, int bytes, std::uint8_t* out) {
  for (int i = bytes - 1; i >= 0; --i) {
    out[i] = static_cast<std::uint8_t>(value & 0xFF);
    value >>= 8;
  }
}

// MBF reals ordered by value: sign, exponent byte, fraction from its most
// significant byte down. Zero is any value whose exponent byte is 0. The
// magnitude (exponent and fraction) is added to or taken from the middle of
// the unsigned range, so negative values come first, then 0, then positive.
std::uint64_t MbfOrderKey(const std::uint8_t* b, int width) {
  const int exponent = b[width - 1];
  const int fraction_bits = width * 8 - 9;  // 23 or 55
  const std::uint64_t middle = std::uint64_t{1} << (width * 8 - 1);
  if (exponent == 0) return middle;
  std::uint64_t fraction = b[width - 2] & 0x7F;
  for (int i = width - 3; i >= 0; --i) fraction = (fraction << 8) | b[i];
  const std::uint64_t magnitude = (static_cast<std::uint64_t>(exponent) << fraction_bits) | fraction;
  return (b[width - 2] & 0x80) ? middle - magnitude : middle + magnitude;
}

// Eight text bytes with the letters a to z turned into capitals, all other
// codes (code page 437 letters above 127 among them) as they are: a byte is
// a small letter when its low seven bits are at least 'a' and at most 'z'
// and its high bit is clear; bit 5 then goes.
std::uint64_t FoldedToCapitals(std::uint64_t x) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  const std::uint64_t low7 = x & (0x7F * kOnes);
  const std::uint64_t from_a = low7 + (0x80 - 'a') * kOnes;       // high bit set from 'a' up
  const std::uint64_t past_z = low7 + (0x80 - 'z' - 1) * kOnes;   // high bit set past 'z'
  const std::uint64_t small = from_a & ~past_z & ~x & (0x80 * kOnes);
  return x ^ (small >> 2);
}

void NormalizeText(const std::uint8_t* field, std::size_t length, std::uint8_t* out) {
  std::size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    std::uint64_t x;
    std::memcpy(&x, field + i, 8);
    x = FoldedToCapitals(x);
    std::memcpy(out + i, &x, 8);
  }
  for (; i < length; ++i) {
    std::uint8_t c = field[i];
    out[i] = (c >= 'a' && c <= 'z') ? static_cast<std::uint8_t>(c - 'a' + 'A') : c;
  }
}

// Writes the key's normalized form: bytes whose unsigned order (memcmp) is
// the key's order, of the key's own length.
void Normalize(const SortKey& key, const std::uint8_t* record, std::uint8_t* out) {
  const std::uint8_t* field = record + (key.start - 1);
  switch (key.type) {
    case 'A':
      NormalizeText(field, key.length, out);
      break;
    case 'I':
      out[0] = static_cast<std::uint8_t>(field[1] ^ 0x80);
      out[1] = field[0];
      break;
    case 'S':
      PutBigEndian(MbfOrderKey(field, 4), 4, out);
      break;
    case 'D':
      PutBigEndian(MbfOrderKey(field, 8), 8, out);
      break;
    default:  // H, C
      std::memcpy(out, field, key.length);
      break;
  }
  if (key.descending) {
    for (std::size_t i = 0; i < key.length; ++i) out[i] = static_cast<std::uint8_t>(~out[i]);
  }
}

// The records the clause keeps: their 0-based numbers, in file order.
struct KeptRecords {
  LargeArray<std::uint32_t> numbers;
  std::size_t count = 0;
  std::span<const std::uint32_t> ids() const { return {numbers.data(), count}; }
};

KeptRecords KeptBy(const SortCommand& command, std::span<const std::uint8_t> data) {
  const std::size_t length = command.record_length;
  const std::size_t total = data.size() / length;
  const std::size_t marker = command.marker_position - 1;  // offset of the marker's low byte
  if (total > std::numeric_limits<std::uint32_t>::max()) throw std::bad_alloc();
  KeptRecords kept{LargeArray<std::uint32_t>(total), 0};
  for (std::size_t r = 0; r < total; ++r) {
    const std::uint8_t* rec = data.data() + r * length;
    if ((rec[marker] | rec[marker + 1]) != 0) kept.numbers[kept.count++] = static_cast<std::uint32_t>(r);
  }
  return kept;
}

// The records' keys as the order step reads them (sort_kit_order.h): the
// normalized forms of the key groups one after the other, most significant
// first, so that comparing two keys as bytes compares the records as the
// command orders them. They are worked out from the record each time they
// are read, eight bytes at a time: a block that lies inside one text or raw
// key group is one load, a fold into capitals where the type asks for it and
// a byte swap; any other block is put together from the groups it covers.
class RecordKeys {
 public:
  RecordKeys(const SortCommand& command, std::span<const std::uint8_t> data)
      : data_(data.data()), length_(command.record_length) {
    std::size_t at = 0;  // where the current group starts in the key
    for (const SortKey& key : command.keys) {
      for (std::size_t offset = 0; offset < key.length;) {
        const std::size_t position = at + offset;
        if (position / 8 == blocks_.size()) blocks_.emplace_back();
        Block& block = blocks_.back();
        const std::size_t count = std::min(key.length - offset, 8 - position % 8);
        block.pieces.push_back({&key, offset, position % 8, count});
        offset += count;
      }
      at += key.length;
    }
    width_ = at;
    for (Block& block : blocks_) PlanDirect(block);
  }

  std::size_t width() const { return width_; }

  std::uint64_t Chunk(std::uint32_t id, std::size_t block_start) const {
    const std::uint8_t* record = data_ + static_cast<std::size_t>(id) * length_;
    const Block& block = blocks_[block_start / 8];
    if (!block.direct) return Assembled(record, block);
    std::uint64_t x;
    std::memcpy(&x, record + block.from, 8);
    if (block.fold) x = FoldedToCapitals(x);
    if constexpr (std::endian::native == std::endian::little) x = __builtin_bswap64(x);
    if (block.invert) x = ~x;
    return x & block.mask;
  }

 private:
  // Bytes `offset` to `offset + count - 1` of a key group's normalized
  // form, at byte `at` of the block.
  struct Piece {
    const SortKey* key;
    std::size_t offset;
    std::size_t at;
    std::size_t count;
  };
  struct Block {
    std::vector<Piece> pieces;
    bool direct = false;  // one run of the record, read in one load
    bool fold = false;
    bool invert = false;
    std::size_t from = 0;   // where the load starts in the record
    std::uint64_t mask = 0;  // the bytes of the key (past its end: 0)
  };

  // Where a block's bytes are one run of the record, all text or all raw,
  // all ascending or all descending (one group, or groups that follow each
  // other in the record, such as an item code and a date), it is read in
  // one load.
  void PlanDirect(Block& block) const {
    const Piece& first = block.pieces.front();
    auto position = [](const Piece& p) { return p.key->start - 1 + p.offset; };
    auto text = [](const Piece& p) { return p.key->type == 'A'; };
    block.from = position(first);
    block.fold = text(first);
    block.invert = first.key->descending;
    std::size_t count = 0;
    bool direct = block.from + 8 <= length_;
    for (const Piece& p : block.pieces) {
      direct = direct && (p.key->type == 'A' || p.key->type == 'H' || p.key->type == 'C') &&
               text(p) == block.fold && p.key->descending == block.invert && p.at == count &&
               position(p) == block.from + count;
      count += p.count;
    }
    block.direct = direct;
    block.mask = count == 8 ? ~std::uint64_t{0} : ~(~std::uint64_t{0} >> (8 * count));
  }

  std::uint64_t Assembled(const std::uint8_t* record, const Block& block) const {
    std::uint8_t bytes[8] = {};
    std::uint8_t normalized[100];  // a key group is at most 99 bytes
    for (const Piece& p : block.pieces) {
      Normalize(*p.key, record, normalized);
      std::memcpy(bytes + p.at, normalized + p.offset, p.count);
    }
    std::uint64_t x = 0;
    for (std::uint8_t b : bytes) x = (x << 8) | b;
    return x;
  }

  const std::uint8_t* data_;
  std::size_t length_;
  std::size_t width_ = 0;
  std::vector<Block> blocks_;
};

// Whether the file is its own sorted form: every record kept by the clause
// and each key not below the one before (a builder may write its records in
// the order of the sort). Such a file is left as it is. Reads the records
// once and stops at the first that is out of place.
bool AlreadySorted(const SortCommand& command, std::span<const std::uint8_t> data) {
  const std::size_t length = command.record_length;
  const std::size_t total = data.size() / length;
  const std::size_t marker = command.marker_position - 1;
  std::size_t width = 0;
  for (const SortKey& key : command.keys) width += key.length;
  std::vector<std::uint8_t> keys(2 * width);
  std::uint8_t* previous = keys.data();
  std::uint8_t* current = keys.data() + width;
  for (std::size_t r = 0; r < total; ++r) {
    const std::uint8_t* rec = data.data() + r * length;
    if ((rec[marker] | rec[marker + 1]) == 0) return false;
    std::uint8_t* out = current;
    for (const SortKey& key : command.keys) {
      Normalize(key, rec, out);
      out += key.length;
    }
    if (r > 0 && std::memcmp(previous, current, width) > 0) return false;
    std::swap(previous, current);
  }
  return true;
}

// The kept records in sorted order (`order`: their record numbers), copied
// out a piece at a time: the sorted file's records `from` to `from + count -
// 1` (0-based).
class SortedRecords {
 public:
  SortedRecords(std::span<const std::uint8_t> data, std::size_t length, const std::vector<std::uint32_t>& order)
      : data_(data), length_(length), order_(order) {}
  std::size_t count() const { return order_.size(); }
  std::size_t length() const { return length_; }
  void Copy(std::size_t from, std::size_t count, std::uint8_t* out) const {
    for (std::size_t i = from; i < from + count; ++i, out += length_) {
      std::memcpy(out, data_.data() + std::size_t{order_[i]} * length_, length_);
    }
  }

 private:
  std::span<const std::uint8_t> data_;
  std::size_t length_;
  const std::vector<std::uint32_t>& order_;
};

// The records the clause keeps, in the order of their keys.
std::vector<std::uint32_t> SortedOrder(const SortCommand& command, std::span<const std::uint8_t> data) {
  const KeptRecords kept = KeptBy(command, data);
  return StableKeyOrder(RecordKeys(command, data), kept.ids());
}

int ErrnoToSortError(int err) {
  switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kErrDiskFull;
    case ENOMEM:
      return kSortOutOfMemory;
    default:
      return kErrDeviceIo;
  }
}

// Whole-file reads and writes that go on after a short transfer or a signal.
bool ReadAll(int fd, std::uint8_t* data, std::size_t size, int& err) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = CurrentFileCalls().Read(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      err = errno;
      return false;
    }
    if (n == 0) {  // the file shrank under us
      err = EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size, int& err) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = CurrentFileCalls().Write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      err = errno;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) CurrentFileCalls().Close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Closes now and reports the close's own failure (late write errors).
  bool Close(int& err) {
    int fd = fd_;
    fd_ = -1;
    if (CurrentFileCalls().Close(fd) != 0) {
      err = errno;
      return false;
    }
    return true;
  }

 private:
  int fd_;
};

// Puts the complete new file `temp` in the place of `path`, in one step
// that either happens or not. The two names are exchanged and the old
// contents, now under the new file's name, removed: on ext4 that costs less
// than a rename over the original, which first sends the new file's blocks
// to the disk (a work file is built again whenever a program needs it, so it
// does not need that care). Where names cannot be exchanged, the plain
// rename. False, with errno, when the original is still in place.
bool PutInPlace(const std::string& temp, const std::filesystem::path& path) {
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) == 0) {
    ::unlink(temp.c_str());
    return true;
  }
  return ::rename(temp.c_str(), path.c_str()) == 0;
}

// What one write of the sorted file hands over: about 256 KiB, a buffer
// that stays in the processor's cache while it is filled and written.
constexpr std::size_t kWriteBytes = std::size_t{1} << 18;

// Writes the sorted records as the new contents of `path`: into a new file
// beside it, which then takes the original's place. On failure the original
// is untouched and the new file is gone.
int ReplaceFile(const std::filesystem::path& path, mode_t mode, const SortedRecords& sorted) {
  std::string temp = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
  int raw = ::mkostemp(temp.data(), O_CLOEXEC);
  if (raw < 0) return ErrnoToSortError(errno);
  Fd fd(raw);
  int err = 0;
  const std::size_t per_write = std::max<std::size_t>(1, kWriteBytes / sorted.length());
  std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[per_write * sorted.length()]);
  bool ok = true;
  for (std::size_t from = 0; ok && from < sorted.count(); from += per_write) {
    const std::size_t n = std::min(per_write, sorted.count() - from);
    sorted.Copy(from, n, buffer.get());
    ok = WriteAll(fd.get(), buffer.get(), n * sorted.length(), err);
  }
  if (ok && ::fchmod(fd.get(), mode & 07777) != 0) {
    err = errno;
    ok = false;
  }
  if (ok) ok = fd.Close(err);
  if (ok && !PutInPlace(temp, path)) {
    err = errno;
    ok = false;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return ErrnoToSortError(err);
  }
  return kSortOk;
}

// A work file's name as the programs write it: drive C: (the workstation's
// own directory), three digits, the company part. Trailing blanks do not
// count, as in every DOS name.
bool IsWorkFileName(std::string_view name) {
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  if (name.size() < 5 || (name[0] != 'C' && name[0] != 'c') || name[1] != ':') return false;
  return std::all_of(name.begin() + 2, name.begin() + 5, [](char c) { return c >= '0' && c <= '9'; });
}

SortResult SortFile(const FileSystem& fs, std::string_view command_text) {
  SortCommand command;
  if (int error = ParseSortCommand(command_text, command); error != kSortOk) return {error, 0};
  if (!IsValidDosName(command.input) || !IsValidDosName(command.output)) return {kErrBadFileName, 0};
  if (!IsWorkFileName(command.input) || !IsWorkFileName(command.output)) return {kSortNotWorkFile, 0};
  std::filesystem::path path;
  try {
    path = fs.Resolve(command.input);
    if (fs.Resolve(command.output) != path) return {kSortOutputNotInput, 0};
  } catch (const SystemError& e) {
    return {e.number() != 0 ? e.number() : kErrBadFileName, 0};
  }

  int raw = CurrentFileCalls().Open(path.c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (raw < 0) return {errno == ENOENT ? kErrFileNotFound : ErrnoToSortError(errno), 0};
  Fd in(raw);
  struct stat st;
  if (::fstat(in.get(), &st) != 0) return {ErrnoToSortError(errno), 0};
  if (!S_ISREG(st.st_mode)) return {kErrDeviceIo, 0};
  const auto size = static_cast<std::uint64_t>(st.st_size);
  if (size % command.record_length != 0) return {kSortBadFileSize, 0};

  // Filled whole by the read below: it may take memory the process has
  // already (a later sort is spared the clearing of fresh pages).
  LargeArray<std::uint8_t> bytes = LargeArray<std::uint8_t>::ForOverwrite(static_cast<std::size_t>(size));
  const std::span<const std::uint8_t> data(bytes.data(), bytes.size());
  int err = 0;
  if (!ReadAll(in.get(), bytes.data(), bytes.size(), err)) return {ErrnoToSortError(err), 0};
  in.Close(err);  // a read-only close has nothing to report

  if (AlreadySorted(command, data)) return {kSortOk, size / command.record_length};
  const std::vector<std::uint32_t> order = SortedOrder(command, data);
  const SortedRecords sorted(data, command.record_length, order);
  if (int error = ReplaceFile(path, st.st_mode, sorted); error != kSortOk) return {error, 0};
  const std::uint64_t count = sorted.count();
  return {kSortOk, count};
}

}  // namespace

std::string SortCommandString(std::string_view name, std::size_t record_length, std::string_view key_groups) {
  const std::string n(name);
  return "2\\1\\0\\0\\" + n + "\\" + n + "\\0\\" + std::to_string(record_length) + "\\N\\N\\0\\" +
         std::string(key_groups) + "\\0\\Y\\D\\" + std::to_string(record_length - 1) + "\\2\\I\\E\\0\\0";
}

int ParseSortCommand(std::string_view command, SortCommand& out) {
  const std::vector<std::string_view> f = SplitFields(command);
  // Fixed part, names, record length, the first key's start.
  if (f.size() < 12) return kSortBadCommand;
  if (f[0] != "2" || f[1] != "1" || f[2] != "0" || f[3] != "0") return kSortBadCommand;
  if (f[4].empty() || f[5].empty()) return kSortBadCommand;
  if (f[6] != "0") return kSortBadCommand;
  std::size_t length = 0;
  if (!ParseNumber(f[7], 1, 5, true, length)) return kSortBadCommand;
  if (length < 2 || length > kMaxRecordLength) return kSortBadMarker;
  if (f[8] != "N" || f[9] != "N" || f[10] != "0") return kSortBadCommand;

  SortCommand c;
  c.input = std::string(f[4]);
  c.output = std::string(f[5]);
  c.record_length = length;
  std::size_t i = 11;
  while (i < f.size() && f[i] != "0") {
    if (i + 4 > f.size()) return kSortBadCommand;
    SortKey key;
    if (!ParseNumber(f[i], 1, 2, false, key.start) || !ParseNumber(f[i + 1], 1, 2, false, key.length)) {
      return kSortBadCommand;
    }
    if (f[i + 2] == "A") {
      key.descending = false;
    } else if (f[i + 2] == "D") {
      key.descending = true;
    } else {
      return kSortBadOrder;
    }
    const std::string_view type = f[i + 3];
    if (type.size() != 1 || std::string_view("AHISDC").find(type[0]) == std::string_view::npos) {
      return kSortBadType;
    }
    key.type = type[0];
    if (key.start < 1 || key.length < 1 || key.start - 1 + key.length > length) return kSortBadKey;
    if ((key.type == 'I' && key.length != 2) || (key.type == 'S' && key.length != 4) ||
        (key.type == 'D' && key.length != 8)) {
      return kSortBadKey;
    }
    c.keys.push_back(key);
    i += 4;
  }
  if (c.keys.empty()) return kSortBadCommand;
  // "0", then the clause Y D M 2 I E 0, then the final "0", and nothing more.
  if (f.size() != i + 9) return kSortBadCommand;
  if (f[i] != "0" || f[i + 1] != "Y" || f[i + 2] != "D") return kSortBadCommand;
  if (!ParseNumber(f[i + 3], 1, 5, true, c.marker_position)) return kSortBadCommand;
  if (c.marker_position != length - 1) return kSortBadMarker;
  if (f[i + 4] != "2" || f[i + 5] != "I" || f[i + 6] != "E" || f[i + 7] != "0" || f[i + 8] != "0") {
    return kSortBadCommand;
  }
  out = std::move(c);
  return kSortOk;
}

std::vector<std::uint8_t> SortRecords(const SortCommand& command, std::span<const std::uint8_t> records) {
  const std::vector<std::uint32_t> order = SortedOrder(command, records);
  const SortedRecords sorted(records, command.record_length, order);
  std::vector<std::uint8_t> out(sorted.count() * sorted.length());
  sorted.Copy(0, sorted.count(), out.data());
  return out;
}

bool InSortedForm(const SortCommand& command, std::span<const std::uint8_t> records) {
  return AlreadySorted(command, records);
}

SortResult RunSortKit(const FileSystem& fs, std::string_view command) {
  try {
    return SortFile(fs, command);
  } catch (const std::bad_alloc&) {
    return {kSortOutOfMemory, 0};
  } catch (const SystemError& e) {
    return {e.number() != 0 ? e.number() : kErrDeviceIo, 0};
  } catch (const std::exception&) {
    return {kErrDeviceIo, 0};
  }
}

int RunSortKitCommand(const FileSystem& fs, std::string_view command, std::ostream& out) {
  SortResult result = RunSortKit(fs, command);
  out << "Registros: " << result.count << "\n"
      << "Error: " << result.error << "\n";
  return result.error == kSortOk ? 0 : 1;
}

}  // namespace compras
