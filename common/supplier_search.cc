/*
 * Finds suppliers by part of their name and returns the number of the one the user picks.
 * SearchSupplierByName hands the shared name search a window layout and three callbacks: one fills
 * the index from the supplier file, one formats a list line, one extracts the code of the picked
 * entry. BuildSupplierNameIndex and SortNameIndex090 run the same fill and the sort without the
 * window, in that order. Both routes filter through SupplierNameMatches, so they list the same
 * suppliers for the same text and capacity.
 */
#include "common/supplier_search.h"

#include <cstring>
#include <string>

#include "common/colors.h"
#include "common/masks.h"
#include "common/name_search.h"
#include "common/records/supplier_record.h"
#include "platform/cp437.h"

namespace compras {
namespace {

// The window: the name at the caller's field, the list in the box of rows 6
// to 21, columns 42 to 78. The notices run from column 2 to 79.
const NameWindow kSupplierWindow{
    .help = " Nombre del proveedor a buscar.  Enter es todos.",
    .width = static_cast<int>(kSupplierNameWidth),
    .typed_colour = kInput,
    .building_notice = "Creando Indice, Favor de Esperar...  ",
    .sorting_notice = "Ordenando Indice, Favor de Esperar...",
    .notice_col = 2,
    .notice_blanks = 41,
    .after_build_colour = kNormal,
    .box_left = 42,
    .not_found = " No encontró el proveedor..."_cp,
};

// Only the full 30 blanks equal this. A shorter run of blanks is ordinary text to find: three
// blanks list just the names holding three blanks in a row.
const std::string kAllSuppliers(kSupplierNameWidth, ' ');

std::string IndexLine(const SupplierNameIndexEntry& entry) {
  // 5 characters of number and 30 of name make 35, exactly the inside of the box, columns 43 to
  // 77.
  return FormatMask("#### ", entry.supplier.get()) + entry.name.str();
}

// The pick's code: the number field of the index record, as stored.
std::string StoredNumber(const SupplierNameIndexEntry& entry) {
  return std::string(reinterpret_cast<const char*>(entry.supplier.bytes.data()), entry.supplier.bytes.size());
}

void FillSupplierNameIndex(SystemProgram& program, WorkFileBuilder<SupplierNameIndexEntry>& build,
                           std::string_view search, int capacity) {
  // A negative capacity would become a huge unsigned record number in the cast, so it counts as 0
  // and no record is read.
  const std::uint64_t last = capacity > 0 ? static_cast<std::uint64_t>(capacity) : 0;
  FillNameList<SupplierRecord>(program, build, kSupplierFileChannel, last,
                               [&](const SupplierRecord& supplier, std::uint64_t n, SupplierNameIndexEntry& entry) {
                                 if (!supplier.InUse() || !SupplierNameMatches(supplier.name.view(), search)) {
                                   return false;
                                 }
                                 entry.name = supplier.name;
                                 // The record number is the supplier number. It has to be stored,
                                 // since sorting by name loses the record's place.
                                 entry.supplier.set(static_cast<int>(n));
                                 return true;
                               });
}

}  // namespace

bool SupplierNameMatches(std::string_view name, std::string_view search) {
  if (search.empty() || search == kAllSuppliers) return true;
  name = name.substr(0, kSupplierNameWidth);
  search = search.substr(0, kSupplierNameWidth);
  if (search.size() > name.size()) return false;
  // For a 30-character name and "LOPEZ", start runs from 0 to 25, the last try covering characters
  // 26 to 30.
  for (std::size_t start = 0; start + search.size() <= kSupplierNameWidth && start + search.size() <= name.size();
       ++start) {
    if (name.compare(start, search.size(), search) == 0) return true;
  }
  return false;
}

WorkFileBuilder<SupplierNameIndexEntry> BuildSupplierNameIndex(SystemProgram& program, std::string_view search,
                                                              int capacity) {
  WorkFileBuilder<SupplierNameIndexEntry> build(program, kSupplierNameIndex);
  FillSupplierNameIndex(program, build, search, capacity);
  return build;
}

// The builder is consumed by the sort and must not be used afterwards.
SupplierNameIndex SortNameIndex090(WorkFileBuilder<SupplierNameIndexEntry>&& build) {
  // The caller shows its own notice while the kit works.
  return std::move(build).Sort(kNameListSortMessages);
}

SupplierNameIndex OpenNameIndex090(SystemProgram& program) {
  return SupplierNameIndex::Existing(program, kSupplierNameIndex);
}

SupplierPick SearchSupplierByName(SystemProgram& program, SupplierNamePrompt prompt, int capacity,
                                  NameIndexUse use) {
  const NameList<SupplierNameIndexEntry> suppliers{
      kSupplierNameIndex,
      [&program, capacity](WorkFileBuilder<SupplierNameIndexEntry>& build, std::string_view search) {
        FillSupplierNameIndex(program, build, search, capacity);
      },
      IndexLine, StoredNumber};
  const NameListReuse reuse =
      use == NameIndexUse::kReuseWhenEmptyEntry ? NameListReuse::kLastOnDisk : NameListReuse::kNever;
  SupplierNameIndex index;
  const NameSearchEnd end =
      SearchByName(program, kSupplierWindow, suppliers, {prompt.row, prompt.col}, reuse, index);
  SupplierPick pick;
  // The copy needs exactly the field's size; a code of any other length is returned as no pick.
  if (end.pick.picked && end.pick.code.size() == pick.code.bytes.size()) {
    pick.picked = true;
    std::memcpy(pick.code.bytes.data(), end.pick.code.data(), pick.code.bytes.size());
  }
  return pick;
}

}  // namespace compras
