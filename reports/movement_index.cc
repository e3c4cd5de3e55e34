#include "reports/movement_index.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <vector>

#include "common/colors.h"
#include "common/data_files.h"
#include "common/item_check.h"
#include "common/item_code.h"
#include "common/list_window.h"
#include "common/masks.h"
#include "common/messages.h"
#include "common/money.h"
#include "common/print_helpers.h"
#include "common/records/item_record.h"
#include "common/records/purchase_document.h"
#include "common/records/stock_movement.h"
#include "common/records/supplier_record.h"
#include "common/records/warehouse.h"
#include "common/work_parts.h"
#include "platform/write_behind.h"
#include "reports/passing_movements.h"
#include "reports/walk_hand_on.h"
#include "platform/cp437.h"

namespace compras {

using record_bytes::TextAt;

namespace {

constexpr std::string_view kBuildingNotice = "Creando indice,   Favor de esperar...";
constexpr std::string_view kSortingNotice = "Ordenando indice, Favor de esperar...";




}  // namespace

// --- The index ------------------------------------------------------------------------------

void MovementIndex::Open(SystemProgram& program) {
  WaitForWrites();
  program.channels().Close(kind_.work_file.channel);
  OpenWorkFile(program, kind_.work_file, kind_.layout.record_size);
  built_ = false;
  count_ = 0;
  written_ = LargeBuffer();
}

void MovementIndex::BuildOnce(SystemProgram& program, MovementRunFiles& files, int notice_fill) {
  if (built_) return;
  ClearStatusRow(program.screen());
  ShowStatusNotice(program.screen(), 2, kBuildingNotice, notice_fill);
  Build(program, files);
  ClearStatusRow(program.screen());
  // The build writes the records in the order of the sort: the sort kit
  // would find the file in its order and leave it as it is.
  ShowStatusNotice(program.screen(), 2, kSortingNotice, notice_fill);
  built_ = true;
}

namespace {

// Puts entries first..last - 1 of the laid-out movements (and their record
// numbers) in the order of `less` on their entry numbers, keeping the order
// of equal ones. `order` and `moved` are the caller's scratch.
template <class Less>
void ReorderMovements(std::uint8_t* bytes, std::uint32_t* numbers, std::size_t first, std::size_t last, Less less,
                      std::vector<std::uint32_t>& order, std::vector<std::uint8_t>& moved) {
  constexpr std::size_t kWidth = sizeof(StockMovement);
  order.resize(last - first);
  for (std::size_t k = first; k < last; ++k) order[k - first] = static_cast<std::uint32_t>(k);
  std::stable_sort(order.begin(), order.end(), less);
  moved.resize((last - first) * (kWidth + sizeof(std::uint32_t)));
  std::uint8_t* out = moved.data();
  for (std::uint32_t k : order) {
    std::memcpy(out, bytes + std::size_t{k} * kWidth, kWidth);
    std::memcpy(out + kWidth, &numbers[k], sizeof(std::uint32_t));
    out += kWidth + sizeof(std::uint32_t);
  }
  const std::uint8_t* in = moved.data();
  for (std::size_t k = first; k < last; ++k) {
    std::memcpy(bytes + k * kWidth, in, kWidth);
    std::memcpy(&numbers[k], in + kWidth, sizeof(std::uint32_t));
    in += kWidth + sizeof(std::uint32_t);
  }
}

// The two stored bytes of the supplier of each laid-out movement (the
// movement of kardex record numbers[k] for k = 0 to count - 1), the first
// byte high: they order as the bytes do. The supplier is that of the
// movement's document in `documents` (read whole); 0 for a document number
// outside 1 to `last_document`. The suppliers are found in the order of the
// kardex, where the movements of one document follow each other, and then
// taken for the laid-out movements.
void SupplierKeysOf(const std::uint8_t* kardex, std::uint64_t records, const std::uint32_t* numbers,
                    std::uint64_t count, RecordCopy& documents, int last_document, std::uint16_t* keys, int parts) {
  constexpr std::size_t kWidth = sizeof(StockMovement);
  LargeArray<std::uint16_t> of_record = LargeArray<std::uint16_t>::ForOverwrite(static_cast<std::size_t>(records));
  RunInParts(parts, records, [&](int, std::uint64_t begin, std::uint64_t end) {
    int last = 0;  // the document of the movement before, and its key
    std::uint16_t last_key = 0;
    for (std::uint64_t r = begin; r < end; ++r) {
      const int document = MovementSelector::DocumentNumber(kardex + r * kWidth);
      if (document != last || r == begin) {
        last = document;
        last_key = 0;
        if (document >= 1 && document <= last_document) {
          const std::uint8_t* d = documents.RecordIfRead(static_cast<std::uint64_t>(document)).data() +
                                  offsetof(PurchaseDocument, supplier_number);
          last_key = static_cast<std::uint16_t>((d[0] << 8) | d[1]);
        }
      }
      of_record[static_cast<std::size_t>(r)] = last_key;
    }
  });
  RunInParts(parts, count, [&](int, std::uint64_t begin, std::uint64_t end) {
    for (std::uint64_t k = begin; k < end; ++k) keys[k] = of_record[numbers[k] - 1];
  });
}

// The parts of a pass over the kardex records 0..records - 1 (0-based)
// that each take whole pieces of piece_records records (the last piece may
// be shorter): part p takes pieces PartBegin(p) to PartBegin(p + 1) - 1.
struct KardexParts {
  std::uint64_t records = 0;
  std::uint64_t piece_records = 1;
  std::uint64_t pieces = 0;
  int parts = 1;

  void Run(const std::function<void(int part, std::uint64_t begin, std::uint64_t end)>& work) const {
    RunInParts(parts, pieces, [&](int p, std::uint64_t first_piece, std::uint64_t end_piece) {
      work(p, std::min(records, first_piece * piece_records), std::min(records, end_piece * piece_records));
    });
  }
};

// The record numbers of the movements kept (item_of[i] != 0: their item
// records), laid out by item and, within an item, by date, movements of one
// item and date in the order of the kardex: the numbers of part p's
// movements of each item go from next[p * buckets + item] on, and the
// movements of item t lie at item_start[t] to item_start[t + 1] - 1.
void LayOutNumbersByItem(const std::uint8_t* kardex, const std::uint32_t* item_of, std::uint32_t* next_places,
                         std::size_t buckets, const std::vector<std::uint32_t>& item_start, std::uint64_t slots,
                         const KardexParts& parts, int sort_parts, std::uint32_t* numbers) {
  constexpr std::size_t kWidth = sizeof(StockMovement);
  // A number with its date: the order within an item needs no read of the
  // kardex again.
  struct DatedNumber {
    std::uint64_t date;
    std::uint32_t number;
  };
  const std::uint64_t kept = item_start[static_cast<std::size_t>(slots) + 1];
  LargeArray<DatedNumber> dated = LargeArray<DatedNumber>::ForOverwrite(static_cast<std::size_t>(kept));
  parts.Run([&](int p, std::uint64_t begin, std::uint64_t end) {
    std::uint32_t* const next = next_places + static_cast<std::size_t>(p) * buckets;
    for (std::uint64_t i = begin; i < end; ++i) {
      const std::uint32_t item = item_of[i];
      if (item == 0) continue;
      const std::uint32_t k = next[item]++;
      dated[k] = DatedNumber{
          MovementDateKey(reinterpret_cast<const char*>(kardex + i * kWidth) + offsetof(StockMovement, date)),
          static_cast<std::uint32_t>(i + 1)};
    }
  });
  // Within an item the kardex is nearly in date order already. Each part
  // takes the items that begin in its share of the movements.
  RunInParts(sort_parts, kept, [&](int, std::uint64_t begin, std::uint64_t end) {
    std::size_t item = static_cast<std::size_t>(
        std::lower_bound(item_start.begin() + 1, item_start.begin() + static_cast<std::ptrdiff_t>(slots) + 1,
                         static_cast<std::uint32_t>(begin)) -
        item_start.begin());
    const std::size_t from = item_start[item];
    for (; item <= slots && item_start[item] < end; ++item) {
      DatedNumber* const first = dated.data() + item_start[item];
      DatedNumber* const last = dated.data() + item_start[item + 1];
      auto earlier = [](const DatedNumber& a, const DatedNumber& b) { return a.date < b.date; };
      if (!std::is_sorted(first, last, earlier)) std::stable_sort(first, last, earlier);
    }
    // The numbers of the items this part put in order.
    for (std::size_t k = from; k < item_start[item]; ++k) numbers[k] = dated[k].number;
  });
}

// Puts the record numbers of the laid-out movements (with their keys) in
// the order of their keys, keeping the order of equal ones (a count of each
// key in every part, then each part's numbers put in their places), and
// then lays the movements out anew in that order from the kardex (each
// place written once, in order, the movement read from where it lies).
void ReorderBySupplier(const std::uint8_t* kardex, MovementRunFiles::IndexedMovements& in_order,
                       LargeBuffer& keys_buffer, int parts) {
  constexpr std::size_t kWidth = sizeof(StockMovement);
  constexpr std::size_t kKeys = 1u << 16;
  const std::uint64_t count = in_order.count;
  const std::uint16_t* keys = reinterpret_cast<const std::uint16_t*>(keys_buffer.data());
  // Few of the keys are used: each part marks those it meets, and the keys
  // used are numbered in their order; the parts count their movements by
  // that number.
  using KeySet = std::array<std::uint64_t, kKeys / 64>;
  std::vector<KeySet> used(static_cast<std::size_t>(parts));
  RunInParts(parts, count, [&](int p, std::uint64_t begin, std::uint64_t end) {
    KeySet seen{};  // here, not beside the other parts' sets
    for (std::uint64_t k = begin; k < end; ++k) seen[keys[k] >> 6] |= std::uint64_t{1} << (keys[k] & 63);
    used[static_cast<std::size_t>(p)] = seen;
  });
  std::vector<std::uint32_t> rank(kKeys);
  std::size_t ranks = 0;
  for (std::size_t word = 0; word < kKeys / 64; ++word) {
    std::uint64_t any = 0;
    for (const KeySet& seen : used) any |= seen[word];
    for (; any != 0; any &= any - 1) rank[word * 64 + static_cast<std::size_t>(std::countr_zero(any))] =
        static_cast<std::uint32_t>(ranks++);
  }
  std::vector<std::uint32_t> places(static_cast<std::size_t>(parts) * ranks, 0);
  RunInParts(parts, count, [&](int p, std::uint64_t begin, std::uint64_t end) {
    std::uint32_t* const c = places.data() + static_cast<std::size_t>(p) * ranks;
    for (std::uint64_t k = begin; k < end; ++k) ++c[rank[keys[k]]];
  });
  // Where each part's movements of each key go: the keys in order, and
  // within a key the parts in order.
  std::uint32_t position = 0;
  for (std::size_t key = 0; key < ranks; ++key) {
    for (std::size_t p = 0; p < static_cast<std::size_t>(parts); ++p) {
      std::uint32_t& c = places[p * ranks + key];
      const std::uint32_t here = c;
      c = position;
      position += here;
    }
  }
  LargeBuffer records = LargeBuffer::ForOverwrite(static_cast<std::size_t>(count) * sizeof(std::uint32_t));
  LargeBuffer sorted_keys = LargeBuffer::ForOverwrite(static_cast<std::size_t>(count) * sizeof(std::uint16_t));
  const std::uint32_t* const numbers = reinterpret_cast<const std::uint32_t*>(in_order.records.data());
  std::uint32_t* const to_numbers = reinterpret_cast<std::uint32_t*>(records.data());
  std::uint16_t* const to_keys = reinterpret_cast<std::uint16_t*>(sorted_keys.data());
  RunInParts(parts, count, [&](int p, std::uint64_t begin, std::uint64_t end) {
    std::uint32_t* const next = places.data() + static_cast<std::size_t>(p) * ranks;
    for (std::uint64_t k = begin; k < end; ++k) {
      const std::uint32_t at = next[rank[keys[k]]]++;
      to_numbers[at] = numbers[k];
      to_keys[at] = keys[k];
    }
  });
  LargeBuffer bytes = LargeBuffer::ForOverwrite(static_cast<std::size_t>(count) * kWidth);
  RunInParts(parts, count, [&](int, std::uint64_t begin, std::uint64_t end) {
    constexpr std::uint64_t kAhead = 16;  // the movements ahead are asked for from memory
    for (std::uint64_t k = begin; k < end; ++k) {
      if (k + kAhead < end) {
        const std::uint8_t* ahead = kardex + std::size_t{to_numbers[k + kAhead] - 1} * kWidth;
        __builtin_prefetch(ahead);
        __builtin_prefetch(ahead + kWidth - 1);
      }
      std::memcpy(bytes.data() + k * kWidth, kardex + std::size_t{to_numbers[k] - 1} * kWidth, kWidth);
    }
  });
  in_order.bytes = std::move(bytes);
  in_order.records = std::move(records);
  keys_buffer = std::move(sorted_keys);
}

}  // namespace

void MovementIndex::Build(SystemProgram& program, MovementRunFiles& files) {
  // The file is written anew: over what it held, then cut to the records
  // written (the same bytes as a file deleted and written again, without
  // giving back and taking again the space of the one before).
  WaitForWrites();
  Channels& channels = program.channels();
  channels.Close(kind_.work_file.channel);
  RecordFile& file = OpenWorkFile(program, kind_.work_file, kind_.layout.record_size);

  // The kardex is read here first (the reads and their lock tests are the
  // program's); the passes over it then work from memory, each cut into
  // parts worked side by side on a large file.
  constexpr std::size_t kWidth = sizeof(StockMovement);
  Screen& screen = program.screen();
  RecordCopy& kardex_copy = files.kardex();
  const std::uint64_t n = kardex_copy.last();
  const std::uint64_t slots = ItemSlotCount(program.dims);
  const bool by_item = files.build_layout() == MovementRunFiles::BuildLayout::kAsTheCountsSay
                           ? slots <= 4 * n + (1u << 20)  // else the counts would cost more than the sort
                           : files.build_layout() == MovementRunFiles::BuildLayout::kByItem;
  const ValidItemSlots valid_items(program.dims);

  // The movements the index keeps: every one not freed whose item code is
  // valid (the check beeps for one that is not) and whose line is
  // registered, each with its item record (0: not kept), and how many of
  // each item every piece of the kardex holds. The pieces are runs of
  // records that lie in one block of the copy, at least as many as the
  // parts: each is counted as its block is read (while its bytes are
  // fresh), and each part of the layout below takes whole pieces.
  const int wanted_parts = files.Parts(n);
  std::uint64_t piece_records = kardex_copy.records_per_block();
  while (piece_records > 1 && (n + piece_records - 1) / piece_records < static_cast<std::uint64_t>(wanted_parts)) {
    piece_records /= 2;
  }
  const std::uint64_t pieces = (n + piece_records - 1) / piece_records;
  const int parts = static_cast<int>(std::max<std::uint64_t>(1, std::min<std::uint64_t>(wanted_parts, pieces)));
  // (Every place is written by the count below.)
  LargeArray<std::uint32_t> item_of = LargeArray<std::uint32_t>::ForOverwrite(static_cast<std::size_t>(n));
  const std::size_t buckets = by_item ? static_cast<std::size_t>(slots) + 1 : 1;
  LargeArray<std::uint32_t> piece_counts =
      LargeArray<std::uint32_t>::ForOverwrite(static_cast<std::size_t>(pieces) * buckets);
  struct PieceSums {
    std::uint64_t kept = 0;
    std::uint64_t bad_codes = 0;
    std::uint64_t last_seen = 0;  // the last record not freed
    bool counted = false;
  };
  std::vector<PieceSums> piece_sums(static_cast<std::size_t>(pieces));
  // Counts records begin..end - 1 (0-based), which make piece `piece`.
  auto count_piece = [&](std::uint64_t piece, std::uint64_t begin, std::uint64_t end, const std::uint8_t* records) {
    std::uint32_t* const count = piece_counts.data() + static_cast<std::size_t>(piece) * buckets;
    std::fill(count, count + buckets, 0u);
    PieceSums sum;  // here, not beside the other pieces' sums
    for (std::uint64_t i = begin; i < end; ++i) {
      const std::uint8_t* m = records + (i - begin) * kWidth;
      item_of[i] = 0;
      if (m[offsetof(StockMovement, status)] == kFreeSlotMark) continue;
      sum.last_seen = i + 1;
      const std::uint64_t item =
          valid_items.RecordOf(reinterpret_cast<const char*>(m) + offsetof(StockMovement, item_code));
      if (item == 0) {
        ++sum.bad_codes;
        continue;
      }
      if (m[offsetof(StockMovement, line_status)] != kRegisteredLine) continue;
      item_of[i] = by_item ? static_cast<std::uint32_t>(item) : 1;
      if (by_item) ++count[item];
      ++sum.kept;
    }
    sum.counted = true;
    piece_sums[static_cast<std::size_t>(piece)] = sum;
  };
  // Counts the pieces of records first..first + count - 1 (1-based).
  auto count_pieces = [&](std::uint64_t first, std::span<const std::uint8_t> records) {
    const std::uint64_t begin = first - 1;
    const std::uint64_t end = begin + records.size() / kWidth;
    for (std::uint64_t at = begin; at < end; at += piece_records) {
      count_piece(at / piece_records, at, std::min(end, at + piece_records), records.data() + (at - begin) * kWidth);
    }
  };
  const RecordCopy::BlockRead count_block = count_pieces;
  // The walk that follows reads the documents, the items and the suppliers
  // whole: they are read with the kardex, side by side.
  const RecordCopy::Wanted wanted[] = {{&kardex_copy, nullptr, &count_block},
                                       {&files.documents(), nullptr},
                                       {&files.items(), nullptr},
                                       {&files.suppliers(), nullptr}};
  RecordCopy::Load(wanted);
  const std::uint8_t* const kardex = kardex_copy.All().data();
  // The pieces of blocks read before are counted now.
  RunInParts(parts, pieces, [&](int, std::uint64_t begin, std::uint64_t end) {
    for (std::uint64_t piece = begin; piece < end; ++piece) {
      if (piece_sums[static_cast<std::size_t>(piece)].counted) continue;
      const std::uint64_t first = piece * piece_records;
      count_piece(piece, first, std::min(n, first + piece_records), kardex + first * kWidth);
    }
  });
  const KardexParts kardex_parts{n, piece_records, pieces, parts};
  // How many of each item every part holds.
  std::vector<std::uint32_t> counts(static_cast<std::size_t>(parts) * buckets, 0);
  if (by_item) {
    RunInParts(parts, pieces, [&](int p, std::uint64_t begin, std::uint64_t end) {
      std::uint32_t* const count = counts.data() + static_cast<std::size_t>(p) * buckets;
      for (std::uint64_t piece = begin; piece < end; ++piece) {
        const std::uint32_t* const of_piece = piece_counts.data() + static_cast<std::size_t>(piece) * buckets;
        for (std::size_t b = 0; b < buckets; ++b) count[b] += of_piece[b];
      }
    });
  }
  piece_counts = LargeArray<std::uint32_t>();
  std::uint64_t kept = 0;
  std::uint64_t last_seen = 0;
  for (const PieceSums& sum : piece_sums) {
    kept += sum.kept;
    last_seen = std::max(last_seen, sum.last_seen);
    for (std::uint64_t b = 0; b < sum.bad_codes; ++b) SetErrFlagBeep(screen);
  }
  ProgressFigure progress(screen, kStatusRow, 70, "###.##%", kMessage, n);
  if (last_seen != 0) progress.Show(last_seen);
  screen.SetAttr(kNormal);

  // Laid out in the order of the sort: by item code (the order of the item
  // records of valid codes), then by date; movements of one item and date
  // in the order of the kardex. The movements themselves are laid out in
  // that order first (kept for the walk of this run), the index records are
  // then made from them. Every place of both tables is written.
  //
  // The supplier index puts the movements in the order of their suppliers
  // after that: laid out by item, it lays out only their record numbers
  // (with their dates, for the order within each item), and its movements
  // are laid out once, in the supplier order.
  const bool numbers_only = by_item && kind_.supplier_first;
  MovementRunFiles::IndexedMovements in_order;
  in_order.count = kept;
  if (!numbers_only) in_order.bytes = LargeBuffer::ForOverwrite(static_cast<std::size_t>(kept) * kWidth);
  in_order.records = LargeBuffer::ForOverwrite(static_cast<std::size_t>(kept) * sizeof(std::uint32_t));
  std::uint8_t* const bytes = in_order.bytes.data();
  std::uint32_t* const numbers = reinterpret_cast<std::uint32_t*>(in_order.records.data());
  auto date_of = [bytes](std::size_t k) {
    return MovementDateKey(reinterpret_cast<const char*>(bytes + k * kWidth) + offsetof(StockMovement, date));
  };
  // The index records, each made from its laid-out movement. Valid codes
  // order as their item records do, so both ways below leave the records
  // in the order of the sort. Every byte of every record is written.
  const MovementIndexLayout& layout = kind_.layout;
  const std::size_t record_size = layout.record_size;
  LargeBuffer records = LargeBuffer::ForOverwrite(static_cast<std::size_t>(kept) * record_size);
  LargeBuffer supplier_keys;
  auto make_records = [&](std::uint64_t begin, std::uint64_t end) {
    const std::uint8_t* const laid = in_order.bytes.data();
    const std::uint32_t* const laid_numbers = reinterpret_cast<const std::uint32_t*>(in_order.records.data());
    const std::uint16_t* const keys = reinterpret_cast<const std::uint16_t*>(supplier_keys.data());
    Int16 marker;
    marker.set(kRecordMarker);
    for (std::uint64_t k = begin; k < end; ++k) {
      const std::uint8_t* m = laid + k * kWidth;
      std::uint8_t* record = records.data() + k * record_size;
      std::memcpy(record + layout.item_code_at, m + offsetof(StockMovement, item_code), sizeof(StockMovement::item_code));
      std::memcpy(record + layout.date_at, m + offsetof(StockMovement, date), sizeof(StockMovement::date));
      const auto mbf = EncodeMbfSingleWhole(laid_numbers[k]);
      std::memcpy(record + layout.kardex_record_at, &mbf, sizeof(mbf));
      std::memcpy(record + record_size - sizeof(marker), &marker, sizeof(marker));
      if (kind_.supplier_first) {
        record[0] = static_cast<std::uint8_t>(keys[k] >> 8);
        record[1] = static_cast<std::uint8_t>(keys[k] & 0xFF);
      }
    }
  };
  // The item index makes each item's records as soon as the item is in
  // date order, while its movements are fresh in the processor's cache; the
  // supplier index once its movements are in its own order.
  bool records_made = false;
  if (by_item) {
    // Where each part's movements of each item go: the items in order, and
    // within an item the parts in the order of the kardex.
    std::vector<std::uint32_t> item_start(static_cast<std::size_t>(slots) + 2);
    std::uint32_t position = 0;
    for (std::size_t item = 0; item <= slots; ++item) {
      item_start[item] = position;
      for (std::size_t p = 0; p < static_cast<std::size_t>(parts); ++p) {
        std::uint32_t& c = counts[p * buckets + item];
        const std::uint32_t here = c;
        c = position;
        position += here;
      }
    }
    item_start[static_cast<std::size_t>(slots) + 1] = position;
    if (numbers_only) {
      LayOutNumbersByItem(kardex, item_of.data(), counts.data(), buckets, item_start, slots, kardex_parts,
                          files.Parts(kept), numbers);
    } else {
      kardex_parts.Run([&](int p, std::uint64_t begin, std::uint64_t end) {
        std::uint32_t* const next = counts.data() + static_cast<std::size_t>(p) * buckets;
        constexpr std::uint64_t kAhead = 16;  // the places of the movements ahead are asked for from memory
        for (std::uint64_t i = begin; i < end; ++i) {
          if (i + kAhead < end) {
            const std::uint8_t* place = bytes + std::size_t{next[item_of[i + kAhead]]} * kWidth;
            __builtin_prefetch(place, 1);
            __builtin_prefetch(place + kWidth - 1, 1);
          }
          const std::uint32_t item = item_of[i];
          if (item == 0) continue;
          const std::uint32_t k = next[item]++;
          std::memcpy(bytes + std::size_t{k} * kWidth, kardex + i * kWidth, kWidth);
          numbers[k] = static_cast<std::uint32_t>(i + 1);
        }
      });
      // Within an item the kardex is nearly in date order already. Each part
      // takes the items that begin in its share of the movements.
      RunInParts(files.Parts(kept), kept, [&](int, std::uint64_t begin, std::uint64_t end) {
        std::vector<std::uint32_t> order;
        std::vector<std::uint8_t> moved;
        std::size_t item = static_cast<std::size_t>(
            std::lower_bound(item_start.begin() + 1, item_start.begin() + static_cast<std::ptrdiff_t>(slots) + 1,
                             static_cast<std::uint32_t>(begin)) -
            item_start.begin());
        for (; item <= slots && item_start[item] < end; ++item) {
          const std::size_t first = item_start[item];
          const std::size_t last = item_start[item + 1];
          bool sorted = true;
          for (std::size_t k = first + 1; k < last && sorted; ++k) sorted = date_of(k - 1) <= date_of(k);
          if (!sorted) {
            ReorderMovements(
                bytes, numbers, first, last, [&](std::uint32_t a, std::uint32_t b) { return date_of(a) < date_of(b); },
                order, moved);
          }
          if (!kind_.supplier_first) make_records(first, last);
        }
      });
      records_made = !kind_.supplier_first;
    }
  } else {
    std::size_t k = 0;
    for (std::uint64_t i = 0; i < n; ++i) {
      if (item_of[i] == 0) continue;
      std::memcpy(bytes + k * kWidth, kardex + i * kWidth, kWidth);
      numbers[k++] = static_cast<std::uint32_t>(i + 1);
    }
    auto code_and_date = [bytes](std::size_t e) {
      return std::string_view(reinterpret_cast<const char*>(bytes + e * kWidth) + offsetof(StockMovement, item_code),
                              sizeof(StockMovement::item_code) + sizeof(StockMovement::date));
    };
    std::vector<std::uint32_t> order;
    std::vector<std::uint8_t> moved;
    ReorderMovements(
        bytes, numbers, 0, k,
        [&](std::uint32_t a, std::uint32_t b) { return code_and_date(a) < code_and_date(b); }, order, moved);
  }
  item_of = LargeArray<std::uint32_t>();

  // The supplier index: the movements laid out by item (or their numbers
  // alone) then put in the order of their suppliers, keeping that order
  // within each supplier.
  if (kind_.supplier_first) {
    supplier_keys = LargeBuffer::ForOverwrite(static_cast<std::size_t>(kept) * sizeof(std::uint16_t));
    SupplierKeysOf(kardex, n, numbers, kept, files.documents(), files.last_document(),
                   reinterpret_cast<std::uint16_t*>(supplier_keys.data()), files.Parts(kept));
    ReorderBySupplier(kardex, in_order, supplier_keys, files.Parts(kept));
  }

  if (!records_made) {
    RunInParts(files.Parts(kept), kept, [&](int, std::uint64_t begin, std::uint64_t end) { make_records(begin, end); });
  }
  count_ = kept;
  written_ = std::move(records);
  files.KeepIndexedMovements(std::move(in_order));
  if (write_beside_ && WriteBehind::SeamAllowsThreads()) {
    // The locks are tested here (a lock held elsewhere asks the program's
    // handler); the thread only writes.
    file.TestRecordLocks(1, count_);
    writing_ = RunBeside([&file, this] {
      file.WriteTestedRecords(1, written());
      file.Truncate(count_);
    });
  } else {
    if (count_ > 0) file.WriteRecords(1, written());
    file.Truncate(count_);
  }
}

void MovementIndex::EndWrites() const {
  if (writing_.valid()) {
    std::future<void> writing = std::move(writing_);
    writing.get();  // a failure of the writes shows here
  }
}

void MovementIndex::WaitForWrites() const {
  if (writing_.valid()) writing_.wait();
  writing_ = {};
}

void MovementIndex::Sort(SystemProgram& program, const SortMessages& messages) {
  WaitForWrites();
  // The walk keeps the build's count; the sort's is not used. The file may
  // now be in another order than the build wrote it.
  written_ = LargeBuffer();
  SortWorkFile(program, kind_.work_file, kind_.layout.record_size, messages);
}

// --- The walk ---------------------------------------------------------------------------------

// The walk over the laid-out movements of an index of `count` records: the
// copies they need read, those that pass found in parts, handed on in the
// index's order as PassingMovement.
class MovementIndexWalk {
 public:
  // Everything the reports read of a passing movement. Only memory is
  // read: the walk's parts may fill them side by side.
  __attribute__((always_inline)) static void Fill(PassingMovement& p, const PartPass& pass,
                                                 const LaidOutMovements& laid, MovementRunFiles& files,
                                                 bool by_selection) {
    const std::uint8_t* m = laid.movement(pass.at);
    p.movement_ = m;
    p.index_record = std::uint64_t{pass.entry} + 1;
    p.kardex_record = pass.kardex_record;
    p.item_code = TextAt(m, offsetof(StockMovement, item_code), sizeof(StockMovement::item_code));
    if (by_selection) {
      p.flags_ = TextAt(files.selection_flags().RecordIfRead(pass.item_record).data(), 0, kFlaggedSelectionCount);
    }
    p.item_name = TextAt(pass.item, offsetof(ItemRecord, name), sizeof(ItemRecord::name));
    p.purchase_unit = TextAt(pass.item, offsetof(ItemRecord, purchase_unit), sizeof(ItemRecord::purchase_unit));
    p.date = TextAt(m, offsetof(StockMovement, date), sizeof(StockMovement::date));
    p.quantity = pass.figures.quantity;
    p.unit_cost = pass.figures.unit_cost;
    p.document_number = pass.document;
    p.invoice_number =
        TextAt(pass.head, offsetof(PurchaseDocument, invoice_number), sizeof(PurchaseDocument::invoice_number));
    p.exchange_rate = pass.exchange_rate;
    p.supplier_number = pass.supplier_number;
    p.supplier_name = pass.supplier_name;
    p.amount = pass.figures.amount;
    p.amount_in_pesos = pass.figures.amount_in_pesos;
    const char warehouse = static_cast<char>(m[offsetof(StockMovement, warehouse)]);
    p.movement_type = static_cast<char>(m[offsetof(StockMovement, movement_type)]);
    p.transfer = WarehouseFromDigit(static_cast<char>(m[offsetof(StockMovement, other_warehouse)])).has_value() &&
                 WarehouseFromDigit(warehouse).has_value();
  }

  static WalkEnd Walk(SystemProgram& program, std::uint64_t count, const LaidOutMovements& laid,
                      MovementRunFiles& files, const MovementFilter& filter,
                      const std::function<void(const PassingMovement&)>& on_pass, HandOnReads reads) {
    const ItemDimensions dims = program.dims;  // a copy the walk's stores cannot touch
    // Cut as the index is: a walk of a few dates goes through few movements
    // but as many items and documents.
    const int parts = files.Parts(count);
    ReadWhatTheMovementsNeed(files, dims, filter, laid, parts);
    const PassingParts passed = FindPassingMovements(files, dims, filter, laid, parts);
    const bool by_selection = MovementSelector::SelectsByFlags(filter);
    ProgressFigure progress(program.screen(), kPrintProgressRow, kPrintProgressCol, "###.##", kFace, count);
    auto hand_on = [&](const PartPass& pass) __attribute__((always_inline)) {
      PassingMovement p(files, pass.item_record);
      Fill(p, pass, laid, files, by_selection);
      on_pass(p);
    };
    auto ask_ahead = [&](const PartPass& pass) { __builtin_prefetch(laid.movement(pass.at)); };
    return HandOnInIndexOrder(program.ws(), progress, count, passed, hand_on, ask_ahead, reads);
  }

  static WalkEnd WalkByItem(SystemProgram& program, std::uint64_t count, const LaidOutMovements& laid,
                            MovementRunFiles& files, const MovementFilter& filter, const ItemWalkSteps& steps_given) {
    // The steps the parts call, apart from what the caller's hand-on writes.
    const OnOwnLines<ItemWalkSteps> own_steps{steps_given};
    const ItemWalkSteps& steps = own_steps.value;
    const ItemDimensions dims = program.dims;  // a copy the walk's stores cannot touch
    // Cut as the index is: a walk of a few dates goes through few movements
    // but as many items and documents.
    const int parts = files.Parts(count);
    ReadWhatTheMovementsNeed(files, dims, filter, laid, parts);
    // Only the places are kept: each pass is made when its item is added
    // up, in the part that adds it up.
    const PassMaker maker(files, laid, parts);
    const PassingPlaces passed = FindPassingPlaces(files, dims, filter, laid, parts, maker);
    const bool by_selection = MovementSelector::SelectsByFlags(filter);
    const std::size_t lists = passed.size();
    // The pass of a movement as the item's steps read it.
    const bool documents = steps.reads_documents;
    auto make = [&](const PassPlace& place) __attribute__((always_inline)) {
      return documents ? maker.Make(place.at, place.item_record) : maker.MakeWithoutDocument(place.at, place.item_record);
    };

    // A pass begins an item when the pass before it (in its list, or the
    // last of the nearest list before with any) is of another code. Valid
    // codes and their item records go one to one, so the records tell,
    // without a look at the movements.
    std::vector<const PassPlace*> before(lists, nullptr), after(lists, nullptr);
    for (std::size_t l = 0, seen = 0; l < lists; ++l) {
      before[l] = seen == 0 ? nullptr : &passed[seen - 1].back();
      if (!passed[l].empty()) seen = l + 1;
    }
    for (std::size_t l = lists, seen = 0; l-- > 0;) {
      after[l] = seen == 0 ? nullptr : &passed[seen - 1].front();
      if (!passed[l].empty()) seen = l + 1;
    }
    auto begins_item = [&](std::size_t l, std::size_t j) {
      const PassPlace* prev = j > 0 ? &passed[l][j - 1] : before[l];
      return prev == nullptr || prev->item_record != passed[l][j].item_record;
    };
    auto ends_item = [&](std::size_t l, std::size_t j) {
      if (j + 1 < passed[l].size()) return begins_item(l, j + 1);
      return after[l] == nullptr || passed[l][j].item_record != after[l]->item_record;
    };

    // The passes in short runs, the parts taking them in turn, so that the
    // items end about in the order of the index and the hand-on follows
    // the parts; each run adds up the items that begin in it (the last of
    // them on into the runs after).
    const std::vector<PassRun> runs = RunsOfPasses(passed, parts);
    std::vector<std::size_t> first_item(runs.size() + 1, 0);  // the items that begin in each run, numbered in order
    RunInParts(parts, runs.size(), [&](int, std::uint64_t begin, std::uint64_t end) {
      for (std::size_t r = begin; r < end; ++r) {
        std::size_t n = 0;
        for (std::size_t j = runs[r].begin; j < runs[r].end; ++j) n += begins_item(runs[r].list, j) ? 1 : 0;
        first_item[r + 1] = n;
      }
    });
    for (std::size_t r = 0; r < runs.size(); ++r) first_item[r + 1] += first_item[r];
    const std::size_t items = first_item[runs.size()];
    steps.items(items);

    // Gives a pass of item k to the item's own steps (its first to begin).
    auto give = [&](std::size_t k, const PartPass& pass, bool first) {
      PassingMovement p(files, pass.item_record);
      Fill(p, pass, laid, files, by_selection);
      if (first) steps.begin(k, p);
      steps.add(k, p);
    };
    // Gives item k's passes from pass j of list l on, `movements` of them
    // or up to the item's last; the first of them begins the item when
    // `from_first`.
    auto add_up = [&](std::size_t k, std::size_t l, std::size_t j, std::size_t movements, bool from_first) {
      for (std::size_t n = 0; n < movements; ++n) {
        while (j == passed[l].size()) ++l, j = 0;
        give(k, make(passed[l][j]), from_first && n == 0);
        const bool last = ends_item(l, j);
        ++j;
        if (last) break;
      }
      if (steps.added) steps.added(k);
    };

    // Each run's passes as the hand-on reads them, and the items that
    // begin in it added up.
    struct First {
      std::uint32_t list, place;
    };
    std::vector<std::vector<ItemPass>> hand_on(runs.size());
    std::vector<First> first_of(items);
    auto work_run = [&](std::size_t r) {
      const std::size_t l = runs[r].list;
      const std::vector<PassPlace>& places = passed[l];
      std::vector<ItemPass> out;  // here, not beside the other runs' lists
      out.reserve(runs[r].end - runs[r].begin);
      std::size_t k = first_item[r];  // the next item to begin; the one before continues from an earlier run
      bool own = false;               // the item of the pass began in this run
      bool last = true;
      constexpr std::size_t kAhead = 16;  // the movements ahead, and then their documents, asked for from memory
      for (std::size_t j = runs[r].begin; j < runs[r].end; ++j) {
        if (j + kAhead < places.size()) __builtin_prefetch(laid.movement(places[j + kAhead].at));
        if (documents && j + kAhead / 2 < places.size()) {
          maker.PrefetchFor(places[j + kAhead / 2].at);
          if (steps.reads_invoices) {
            // The invoices lie at random in the copy of the documents,
            // far from the processor's caches.
            const int document = MovementSelector::DocumentNumber(laid.movement(places[j + kAhead / 2].at));
            __builtin_prefetch(files.documents().RecordIfRead(static_cast<std::uint64_t>(document)).data() +
                               offsetof(PurchaseDocument, invoice_number));
          }
        }
        const bool first = begins_item(l, j);
        if (first) {
          first_of[k] = First{static_cast<std::uint32_t>(l), static_cast<std::uint32_t>(j)};
          ++k;
          own = true;
        }
        const PartPass pass = make(places[j]);
        // The passes of an item begun in an earlier run are added up there.
        last = ends_item(l, j);
        if (own) {
          give(k - 1, pass, first);
          if (last && steps.added) steps.added(k - 1);
        }
        out.push_back(ItemPass{pass.entry, static_cast<std::uint32_t>(k - 1), last,
                               ItemPassFigures{pass.figures.quantity, pass.figures.amount}});
      }
      if (own && !last) add_up(k - 1, l, runs[r].end, std::numeric_limits<std::size_t>::max(), false);
      hand_on[r] = std::move(out);
    };

    // Handed on in order as the runs are done, in the program's thread;
    // the item being handed on and how many of its passes have been.
    struct Handing {
      std::size_t current, handed;
    };
    OnOwnLines<Handing> handing{{items, 0}};
    std::size_t& current = handing.value.current;
    std::size_t& handed = handing.value.handed;
    WalkEnd walked = WalkEnd::kCompleted;
    auto hand_on_pass = [&](const ItemPass& pass) {
      if (pass.item != current) current = pass.item, handed = 0;
      ++handed;
      steps.each(pass.item, pass.figures);
      if (pass.last) {
        steps.end(pass.item);
        current = items;
      }
    };
    const bool beside = steps.hand_on == ItemWalkSteps::HandOn::kBesideTheParts;
    WorkRunsInTurn(parts, runs.size(), work_run, [&](RunsInTurn& turns) {
      if (!beside) {
        for (std::size_t r = 0; r < runs.size(); ++r) turns.WaitFor(r);
      }
      const RunsHandedOn lists{turns, hand_on};
      ProgressFigure progress(program.screen(), kPrintProgressRow, kPrintProgressCol, "###.##", kFace, count);
      auto no_ask = [](const ItemPass&) {};
      if (steps.end_reads == HandOnReads::kMemoryOnly) {
        walked = HandOnInIndexOrder(program.ws(), progress, count, lists, hand_on_pass, no_ask,
                                    HandOnReads::kMemoryOnly);
      } else {
        // An item's end may print: it comes right after its last record's check.
        walked = HandOnInIndexOrder(program.ws(), progress, count, lists, hand_on_pass, no_ask,
                                    HandOnReads::kMemoryOnly, [](const ItemPass& pass) { return pass.last == 1; });
      }
    });
    if (walked == WalkEnd::kCancelled && current != items) {
      // The item the cancel stopped in, as far as it was handed on.
      add_up(current, first_of[current].list, first_of[current].place, handed, true);
      steps.end(current);
    }
    return walked;
  }

 private:
  // A run of the walk by item: passes begin to end - 1 of list `list`.
  struct PassRun {
    std::size_t list, begin, end;
  };
  // How many passes a run of the walk by item holds at most (a few
  // hundred microseconds of work), and how many runs a part should have at
  // least: a short walk (a month) has shorter runs, but not so many that
  // their turns cost more than they give.
  static constexpr std::size_t kRunPasses = 2048;
  static constexpr std::size_t kRunsPerPart = 4;
  static std::vector<PassRun> RunsOfPasses(const PassingPlaces& passed, int parts) {
    std::size_t all = 0;
    for (const std::vector<PassPlace>& list : passed) all += list.size();
    const std::size_t size =
        std::clamp<std::size_t>(all / (static_cast<std::size_t>(parts) * kRunsPerPart), 1, kRunPasses);
    std::vector<PassRun> runs;
    for (std::size_t l = 0; l < passed.size(); ++l) {
      for (std::size_t b = 0; b < passed[l].size(); b += size) {
        runs.push_back(PassRun{l, b, std::min(passed[l].size(), b + size)});
      }
    }
    return runs;
  }

  // A pass of the walk by item as the hand-on reads it.
  struct ItemPass {
    std::uint32_t entry;
    std::uint32_t item : 31;
    std::uint32_t last : 1;  // the item's last pass
    ItemPassFigures figures;
  };
  // The runs' passes as lists of the hand-on, each waited for (and worked
  // meanwhile) as the hand-on comes to it.
  struct RunsHandedOn {
    RunsInTurn& turns;
    const std::vector<std::vector<ItemPass>>& lists;
    std::size_t size() const { return lists.size(); }
    const std::vector<ItemPass>& operator[](std::size_t r) const {
      turns.WaitFor(r);
      return lists[r];
    }
  };
};

WalkEnd WalkItemMovementIndex(SystemProgram& program, const MovementIndex& index, MovementRunFiles& files,
                              const MovementFilter& filter,
                              const std::function<void(const PassingMovement&)>& on_pass, HandOnReads reads) {
  return WalkMovementIndex(program, index.kind().work_file.channel, index.count(), index.kind().layout,
                           &files.indexed_movements(), files, filter, on_pass, index.written(), reads);
}


namespace {

// The movements a walk of `count` index records goes through: those of the
// build of this run when it built this index; else laid out for the walk
// (kept with the run) from the index records this program wrote, or from
// the file.
const LaidOutMovements& MovementsToWalk(SystemProgram& program, int channel, std::uint64_t count,
                                        const MovementIndexLayout& layout,
                                        const MovementRunFiles::IndexedMovements* in_order, MovementRunFiles& files,
                                        const MovementFilter& filter, std::span<const std::uint8_t> written) {
  // The index this run built: its records were made from these movements,
  // so the file is not read again.
  if (in_order != nullptr && in_order->count == count) return *in_order;
  const MovementDateRange dates(filter);
  // What the walk reads whole after (ReadWhatTheMovementsNeed), or nearly.
  RecordCopy* const whole[] = {&files.items(), &files.suppliers()};
  RecordCopy* const for_most[] = {&files.documents()};
  const ReadBesideLayout beside{whole, for_most};
  return files.Keep(written.size() == count * layout.record_size
                        ? LayOutIndexMovements(written, count, layout, files.kardex(), dates, files.Parts(count), beside)
                        : LayOutIndexMovements(program.channels()[channel], count, layout, files.kardex(), dates,
                                               files.Parts(count), beside));
}

}  // namespace

WalkEnd WalkMovementIndex(SystemProgram& program, int channel, std::uint64_t count, const MovementIndexLayout& layout,
                          const MovementRunFiles::IndexedMovements* in_order, MovementRunFiles& files,
                          const MovementFilter& filter, const std::function<void(const PassingMovement&)>& on_pass,
                          std::span<const std::uint8_t> written, HandOnReads reads) {
  if (count == 0) return WalkEnd::kCompleted;
  const LaidOutMovements& laid = MovementsToWalk(program, channel, count, layout, in_order, files, filter, written);
  return MovementIndexWalk::Walk(program, count, laid, files, filter, on_pass, reads);
}

WalkEnd WalkItemMovementIndexByItem(SystemProgram& program, const MovementIndex& index, MovementRunFiles& files,
                                    const MovementFilter& filter, const ItemWalkSteps& steps) {
  const std::uint64_t count = index.count();
  if (count == 0) {
    steps.items(0);
    return WalkEnd::kCompleted;
  }
  const LaidOutMovements& laid =
      MovementsToWalk(program, index.kind().work_file.channel, count, index.kind().layout, &files.indexed_movements(), files,
                      filter, index.written());
  return MovementIndexWalk::WalkByItem(program, count, laid, files, filter, steps);
}

WalkEnd WalkKeepingPasses(SystemProgram& program, const MovementIndex& index, MovementRunFiles& files,
                          const MovementFilter& filter, PassedMovements& passed,
                          const std::function<void(std::size_t found)>& found) {
  passed = PassedMovements();
  const std::uint64_t count = index.count();
  if (count == 0) return WalkEnd::kCompleted;
  const LaidOutMovements& laid = MovementsToWalk(program, index.kind().work_file.channel, count, index.kind().layout,
                                                 &files.indexed_movements(), files, filter, index.written());
  const ItemDimensions dims = program.dims;  // a copy the walk's stores cannot touch
  const int parts = files.Parts(count);
  ReadWhatTheMovementsNeed(files, dims, filter, laid, parts);
  passed.maker_ = std::make_unique<PassMaker>(files, laid, parts);
  passed.lists_ = FindKeptPasses(files, dims, filter, laid, parts, *passed.maker_);
  index.EndWrites();  // the index file, written while the movements were found
  passed.laid_ = &laid;
  passed.files_ = &files;
  passed.by_selection_ = MovementSelector::SelectsByFlags(filter);
  std::size_t kept = 0;
  for (const std::vector<KeptPass>& list : passed.lists_) {
    passed.starts_.push_back(kept);
    kept += list.size();
  }
  if (found) found(kept);
  ProgressFigure progress(program.screen(), kPrintProgressRow, kPrintProgressCol, "###.##", kFace, count);
  std::size_t handed = 0;
  double amounts = 0;
  const WalkEnd walked = HandOnInIndexOrder(
      program.ws(), progress, count, passed.lists_,
      [&](const KeptPass& pass) {
        ++handed;
        amounts += pass.amount;
      },
      [](const KeptPass&) {}, HandOnReads::kMemoryOnly);
  passed.size_ = handed;
  passed.amount_sum_ = amounts;
  return walked;
}

PassingMovement PassedMovements::Movement(std::size_t k) const {
  const KeptPass& kept = pass(k);
  const PartPass found = maker_->Make(kept.at, kept.item_record);
  PassingMovement p(*files_, found.item_record);
  MovementIndexWalk::Fill(p, found, *laid_, *files_, by_selection_);
  return p;
}

PassingMovement PassedMovements::Line(std::size_t k) const {
  const KeptPass& kept = pass(k);
  PartPass found = maker_->MakeWithoutDocument(kept.at, kept.item_record);
  found.head = files_->documents().RecordIfRead(static_cast<std::uint64_t>(found.document)).data();
  found.supplier_number = kept.supplier_number;
  PassingMovement p(*files_, found.item_record);
  MovementIndexWalk::Fill(p, found, *laid_, *files_, by_selection_);
  return p;
}

const std::uint8_t* PassedMovements::item_code(const KeptPass& pass) const {
  return laid_->movement(pass.at) + offsetof(StockMovement, item_code);
}

PassedMovements::Reader::Reader(const PassedMovements& passed, std::size_t k) : passed_(&passed) {
  list_ = static_cast<std::size_t>(std::upper_bound(passed.starts_.begin(), passed.starts_.end(), k) -
                                   passed.starts_.begin() - 1);
  const std::vector<KeptPass>& list = passed.lists_[list_];
  at_ = list.data() + (k - passed.starts_[list_]);
  end_ = list.data() + list.size();
}

void PassedMovements::Reader::NextList() {
  do {
    ++list_;
  } while (passed_->lists_[list_].empty());
  at_ = passed_->lists_[list_].data();
  end_ = at_ + passed_->lists_[list_].size();
}

double PassingMovement::stored_unit_cost() const {
  return record_bytes::DoubleAt(movement_ + offsetof(StockMovement, unit_cost));
}

std::string_view PassingMovement::selection_flags() const {
  if (flags_.empty()) {
    flags_ = std::string_view(reinterpret_cast<const char*>(files_->selection_flags().Record(item_record).data()),
                              kFlaggedSelectionCount);
  }
  return flags_;
}

std::string_view MovementTypeName(char movement_type, bool transfer) {
  if (transfer) return "TRASPASO";
  switch (movement_type) {
    case 'C':
      return "COMPRA ";
    case 'E':
      return "ENTRADA";
    case 'G':
      return "DEVOLUC";
    default:
      return "";
  }
}

}  // namespace compras
