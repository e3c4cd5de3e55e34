#include "reports/walk_memory.h"

#include <algorithm>

#include "common/data_files.h"
#include "common/item_code.h"
#include "common/records/item_accumulators.h"
#include "common/records/item_record.h"
#include "common/records/purchase_document.h"
#include "common/records/supplier_record.h"
#include "common/work_parts.h"

namespace compras {

namespace {

// The parts of the copies the walk reads (0-based offsets of the layouts).
constexpr std::size_t kItemHead = offsetof(ItemRecord, purchase_price);  // code, status, name, unit
constexpr std::size_t kFlagsAt = offsetof(ItemAccumulators, selection_flags);
constexpr std::size_t kDocumentHead = offsetof(PurchaseDocument, exchange_rate) + sizeof(MbfDouble);
constexpr std::size_t kSupplierHead = offsetof(SupplierRecord, last_purchase_date);  // status and name

}  // namespace

MovementRunFiles::MovementRunFiles(SystemProgram& program) {
  Channels& channels = program.channels();
  CompanyRecord company = ReadCompanyRecord(program);
  // The counter as the company record bounds it, and no further than the
  // movements the kardex holds.
  movement_count_ = std::min(company.LastMovementNumber(), channels[kKardexFileChannel].RecordCount());
  supplier_capacity_ = std::max(0, static_cast<int>(company.supplier_capacity.get()));
  last_document_ = std::max(0, LastDocumentNumber(program));
  const std::uint64_t slots = ItemSlotCount(program.dims);
  kardex_ = std::make_unique<RecordCopy>(channels[kKardexFileChannel], movement_count_);
  items_ = std::make_unique<RecordCopy>(channels[kItemFileChannel], slots, 0, kItemHead);
  flags_ = std::make_unique<RecordCopy>(channels[kItemAccumulatorFileChannel], slots, kFlagsAt,
                                        static_cast<std::size_t>(kFlaggedSelectionCount));
  documents_ = std::make_unique<RecordCopy>(channels[kPurchaseDocumentFileChannel],
                                            static_cast<std::uint64_t>(last_document_), 0, kDocumentHead);
  suppliers_ = std::make_unique<RecordCopy>(channels[kSupplierFileChannel],
                                            static_cast<std::uint64_t>(supplier_capacity_), 0, kSupplierHead);
}

MovementRunFiles::~MovementRunFiles() = default;

const LaidOutMovements& MovementRunFiles::Keep(LaidOutMovements movements) {
  kept_.push_back(std::make_unique<LaidOutMovements>(std::move(movements)));
  return *kept_.back();
}

int MovementRunFiles::Parts(std::uint64_t count) const { return parts_ > 0 ? parts_ : WorkParts(count); }

LaidOutMovements LayOutIndexMovements(RecordFile& index_file, std::uint64_t count, const MovementIndexLayout& layout,
                                      RecordCopy& kardex, const MovementDateRange& dates, int parts) {
  constexpr std::size_t kWidth = LaidOutMovements::kWidth;
  RecordCopy index(index_file, count);
  const std::uint8_t* const records = index.All().data();
  auto record_at = [&](std::uint64_t e) { return records + e * layout.record_size; };

  // Each part lists its entries of the dates with their kardex records,
  // and marks the kardex blocks they lie in.
  struct Listed {
    std::uint32_t entry, record;
  };
  std::vector<std::vector<Listed>> listed(static_cast<std::size_t>(parts));
  std::vector<std::vector<std::uint8_t>> marked(static_cast<std::size_t>(parts));
  RunInParts(parts, count, [&](int part, std::uint64_t begin, std::uint64_t end) {
    std::vector<Listed> list;  // here, not beside the other parts' lists
    std::vector<std::uint8_t> blocks(static_cast<std::size_t>(kardex.block_count()), 0);
    for (std::uint64_t e = begin; e < end; ++e) {
      const std::uint8_t* at = record_at(e);
      if (!dates.Contains(reinterpret_cast<const char*>(at) + layout.date_at)) continue;
      MbfSingle kardex_record;
      std::memcpy(&kardex_record, at + layout.kardex_record_at, sizeof(kardex_record));
      const double r = kardex_record.get();
      // Past the kardex (or no record at all) reads as zero bytes.
      const std::uint32_t n = r >= 1 && r <= static_cast<double>(kardex.last()) ? static_cast<std::uint32_t>(r) : 0;
      if (n != 0) blocks[static_cast<std::size_t>(kardex.BlockOf(n))] = 1;
      list.push_back({static_cast<std::uint32_t>(e), n});
    }
    listed[static_cast<std::size_t>(part)] = std::move(list);
    marked[static_cast<std::size_t>(part)] = std::move(blocks);
  });
  std::vector<std::uint8_t> blocks(static_cast<std::size_t>(kardex.block_count()), 0);
  std::vector<std::uint64_t> first_of_part(static_cast<std::size_t>(parts) + 1, 0);
  for (std::size_t p = 0; p < static_cast<std::size_t>(parts); ++p) {
    for (std::size_t b = 0; b < blocks.size(); ++b) blocks[b] |= marked[p][b];
    first_of_part[p + 1] = first_of_part[p] + listed[p].size();
  }
  RecordCopy::Load(std::vector<RecordCopy::Wanted>{{&kardex, &blocks}});

  LaidOutMovements laid;
  laid.count = first_of_part.back();
  laid.bytes = LargeBuffer(static_cast<std::size_t>(laid.count) * kWidth);
  laid.records = LargeBuffer(static_cast<std::size_t>(laid.count) * sizeof(std::uint32_t));
  laid.entries = LargeBuffer(static_cast<std::size_t>(laid.count) * sizeof(std::uint32_t));
  RunInParts(parts, count, [&](int part, std::uint64_t, std::uint64_t) {
    const std::vector<Listed>& list = listed[static_cast<std::size_t>(part)];
    std::uint64_t k = first_of_part[static_cast<std::size_t>(part)];
    constexpr std::size_t kAhead = 16;  // the movements ahead are asked for from memory
    for (std::size_t j = 0; j < list.size(); ++j, ++k) {
      if (j + kAhead < list.size()) kardex.Prefetch(list[j + kAhead].record);
      const Listed& l = list[j];
      std::memcpy(laid.entries.data() + k * sizeof(std::uint32_t), &l.entry, sizeof(l.entry));
      std::memcpy(laid.records.data() + k * sizeof(std::uint32_t), &l.record, sizeof(l.record));
      if (l.record == 0) continue;
      const std::uint8_t* m = kardex.RecordIfRead(l.record).data();
      // Movements are never rewritten: the index holds the movement's code.
      if (std::memcmp(m + offsetof(StockMovement, item_code), record_at(l.entry) + layout.item_code_at,
                      sizeof(StockMovement::item_code)) != 0) {
        continue;
      }
      std::memcpy(laid.bytes.data() + k * kWidth, m, kWidth);
    }
  });
  return laid;
}

}  // namespace compras
