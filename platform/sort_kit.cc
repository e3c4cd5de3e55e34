#include "platform/sort_kit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <ostream>
#include <string>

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

// Width in bytes of a key's normalized form: the key turned into bytes whose
// unsigned order (memcmp) is the key's order.
std::size_t NormalizedWidth(const SortKey& key) { return key.length; }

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

void Normalize(const SortKey& key, const std::uint8_t* record, std::uint8_t* out) {
  const std::uint8_t* field = record + (key.start - 1);
  switch (key.type) {
    case 'A':
      for (std::size_t i = 0; i < key.length; ++i) {
        std::uint8_t c = field[i];
        out[i] = (c >= 'a' && c <= 'z') ? static_cast<std::uint8_t>(c - 'a' + 'A') : c;
      }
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

// One kept record while sorting: the first sixteen bytes of its normalized
// key as two numbers (most significant first; every key set of the system but
// the text keys fits in them) and its place among the kept records, which is
// also its place in the file, so that equal keys keep their order.
struct Entry {
  std::uint64_t high;
  std::uint64_t low;
  std::uint64_t index;
};

constexpr std::size_t kPrefixBytes = 16;

std::uint64_t LoadBigEndian(const std::uint8_t* k, std::size_t from, std::size_t width) {
  std::uint64_t v = 0;
  for (std::size_t b = from; b < from + 8; ++b) v = (v << 8) | (b < width ? k[b] : 0);
  return v;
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
    ssize_t n = ::read(fd, data + done, size - done);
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
    ssize_t n = ::write(fd, data + done, size - done);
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
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Closes now and reports the close's own failure (late write errors).
  bool Close(int& err) {
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
      err = errno;
      return false;
    }
    return true;
  }

 private:
  int fd_;
};

// Writes `bytes` as the new contents of `path`: into a new file beside it,
// which then takes the original's place. On failure the original is
// untouched and the new file is gone.
int ReplaceFile(const std::filesystem::path& path, mode_t mode, const std::vector<std::uint8_t>& bytes) {
  std::string temp = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
  int raw = ::mkostemp(temp.data(), O_CLOEXEC);
  if (raw < 0) return ErrnoToSortError(errno);
  Fd fd(raw);
  int err = 0;
  bool ok = WriteAll(fd.get(), bytes.data(), bytes.size(), err);
  if (ok && ::fchmod(fd.get(), mode & 07777) != 0) {
    err = errno;
    ok = false;
  }
  if (ok) ok = fd.Close(err);
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    err = errno;
    ok = false;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return ErrnoToSortError(err);
  }
  return kSortOk;
}

// Whether the file is its own sorted form: every record kept by the clause
// and each key not below the one before (a builder may write its records in
// the order of the sort). Such a file is left as it is.
bool AlreadySorted(const SortCommand& command, std::span<const std::uint8_t> records) {
  const std::size_t length = command.record_length;
  const std::size_t total = records.size() / length;
  const std::size_t marker = command.marker_position - 1;
  std::size_t width = 0;
  for (const SortKey& key : command.keys) width += NormalizedWidth(key);
  std::vector<std::uint8_t> keys(2 * width);
  std::uint8_t* previous = keys.data();
  std::uint8_t* current = keys.data() + width;
  for (std::size_t r = 0; r < total; ++r) {
    const std::uint8_t* rec = records.data() + r * length;
    if ((rec[marker] | rec[marker + 1]) == 0) return false;
    std::uint8_t* out = current;
    for (const SortKey& key : command.keys) {
      Normalize(key, rec, out);
      out += NormalizedWidth(key);
    }
    if (r > 0 && std::memcmp(previous, current, width) > 0) return false;
    std::swap(previous, current);
  }
  return true;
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

  int raw = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (raw < 0) return {errno == ENOENT ? kErrFileNotFound : ErrnoToSortError(errno), 0};
  Fd in(raw);
  struct stat st;
  if (::fstat(in.get(), &st) != 0) return {ErrnoToSortError(errno), 0};
  if (!S_ISREG(st.st_mode)) return {kErrDeviceIo, 0};
  const auto size = static_cast<std::uint64_t>(st.st_size);
  if (size % command.record_length != 0) return {kSortBadFileSize, 0};

  std::vector<std::uint8_t> data(static_cast<std::size_t>(size));
  int err = 0;
  if (!ReadAll(in.get(), data.data(), data.size(), err)) return {ErrnoToSortError(err), 0};
  in.Close(err);  // a read-only close has nothing to report

  if (AlreadySorted(command, data)) return {kSortOk, size / command.record_length};
  std::vector<std::uint8_t> sorted = SortRecords(command, data);
  data = {};
  const std::uint64_t count = sorted.size() / command.record_length;
  if (int error = ReplaceFile(path, st.st_mode, sorted); error != kSortOk) return {error, 0};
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
  const std::size_t length = command.record_length;
  const std::size_t total = records.size() / length;
  const std::size_t marker = command.marker_position - 1;  // offset of the marker's low byte

  // The records the clause keeps, in file order.
  std::vector<std::size_t> kept;
  kept.reserve(total);
  for (std::size_t r = 0; r < total; ++r) {
    const std::uint8_t* rec = records.data() + r * length;
    if ((rec[marker] | rec[marker + 1]) != 0) kept.push_back(r);
  }
  const std::size_t n = kept.size();

  std::size_t width = 0;
  for (const SortKey& key : command.keys) width += NormalizedWidth(key);
  std::vector<std::uint8_t> keys(n * width);
  std::vector<Entry> entries(n);
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t* rec = records.data() + kept[i] * length;
    std::uint8_t* out = keys.data() + i * width;
    for (const SortKey& key : command.keys) {
      Normalize(key, rec, out);
      out += NormalizedWidth(key);
    }
    const std::uint8_t* k = keys.data() + i * width;
    entries[i] = {LoadBigEndian(k, 0, width), LoadBigEndian(k, 8, width), i};
  }

  if (width <= kPrefixBytes) {
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
      if (a.high != b.high) return a.high < b.high;
      if (a.low != b.low) return a.low < b.low;
      return a.index < b.index;
    });
  } else {
    const std::uint8_t* base = keys.data() + kPrefixBytes;
    const std::size_t rest = width - kPrefixBytes;
    std::sort(entries.begin(), entries.end(), [base, rest, width](const Entry& a, const Entry& b) {
      if (a.high != b.high) return a.high < b.high;
      if (a.low != b.low) return a.low < b.low;
      int c = std::memcmp(base + a.index * width, base + b.index * width, rest);
      return c != 0 ? c < 0 : a.index < b.index;
    });
  }

  std::vector<std::uint8_t> sorted(n * length);
  for (std::size_t i = 0; i < n; ++i) {
    std::memcpy(sorted.data() + i * length, records.data() + kept[entries[i].index] * length, length);
  }
  return sorted;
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
