#include "documents/invoice_search.h"

#include <cstring>
#include <string>
#include <vector>

#include "common/colors.h"
#include "common/name_search.h"
#include "common/records/purchase_document.h"
#include "common/records/supplier_record.h"
#include "platform/cp437.h"

namespace compras {
namespace {

// The window: the text at the caller's field, the list in the box of rows 6
// to 21, columns 37 to 78. The notices run from column 2 to 79.
const NameWindow kInvoiceWindow{
    .help = " Numero de factura a buscar.  Enter es todos.",
    .width = static_cast<int>(kInvoiceSearchWidth),
    .typed_colour = kInput,
    .building_notice = "Creando Indice, Favor de Esperar...  ",
    .sorting_notice = "Ordenando Indice, Favor de Esperar...",
    .notice_col = 2,
    .notice_blanks = 41,
    .after_build_colour = kNormal,
    .box_left = 37,
    .not_found = " No encontró la factura.."_cp,
};

// The build's share done shows hundredths.
constexpr std::string_view kInvoiceProgressMask = "###.##%";

// The supplier name characters a row shows.
constexpr std::size_t kRowNameWidth = 26;

const std::string kAllInvoices(kInvoiceSearchWidth, ' ');

// Only an empty entry (searched as 6 blanks) lists every document: a typed
// shorter run of blanks is looked for like any text.
bool ListsEveryInvoice(std::string_view search) { return search.empty() || search == kAllInvoices; }

// Invoice, a blank, the date as stored, a blank, the start of the name.
std::string IndexLine(const InvoiceSearchEntry& entry) {
  return entry.invoice_number.str() + " " + entry.invoice_date.str() + " " +
         std::string(entry.supplier_name.view().substr(0, kRowNameWidth));
}

// The pick's code: the document-number field of the index record, as stored.
std::string StoredNumber(const InvoiceSearchEntry& entry) {
  return std::string(reinterpret_cast<const char*>(entry.document_number.bytes.data()),
                     entry.document_number.bytes.size());
}

// The names the index gives suppliers 1 to `capacity`, read in one pass
// over the supplier file: a free supplier's name is blank.
class SupplierNames {
 public:
  SupplierNames(SystemProgram& program, int capacity) {
    Text<30> blank;
    blank.Blank();
    blank_ = blank;
    if (capacity <= 0) return;
    names_.reserve(static_cast<std::size_t>(capacity));
    RecordFile::Scan scan(program.channels()[kSupplierFileChannel], 1, static_cast<std::uint64_t>(capacity));
    for (auto bytes = scan.Next(); !bytes.empty(); bytes = scan.Next()) {
      SupplierRecord supplier;
      std::memcpy(&supplier, bytes.data(), sizeof supplier);
      names_.push_back(supplier.InUse() ? supplier.name : blank_);
    }
  }
  // Blanks for a number outside 1 to the capacity.
  const Text<30>& Of(int supplier) const {
    if (supplier < 1 || static_cast<std::size_t>(supplier) > names_.size()) return blank_;
    return names_[static_cast<std::size_t>(supplier - 1)];
  }

 private:
  std::vector<Text<30>> names_;
  Text<30> blank_;
};

// How a window shows the share of the build done.
struct InvoiceProgress {
  std::string_view mask = kInvoiceProgressMask;
  std::uint8_t colour = kMessage;
};

void FillInvoiceSearchIndex(SystemProgram& program, WorkFileBuilder<InvoiceSearchEntry>& build,
                            std::string_view search, int last_document, int supplier_capacity,
                            InvoiceProgress progress = {}) {
  const SupplierNames names(program, supplier_capacity);
  const std::uint64_t last = last_document > 0 ? static_cast<std::uint64_t>(last_document) : 0;
  FillNameList<PurchaseDocument>(
      program, build, kPurchaseDocumentFileChannel, last,
      [&](const PurchaseDocument& document, std::uint64_t n, InvoiceSearchEntry& entry) {
        if (document.IsFreeSlot() || !InvoiceNumberMatches(document.invoice_number.view(), search)) return false;
        entry.invoice_number = document.invoice_number;
        entry.invoice_date = document.invoice_date;
        entry.supplier_number = document.supplier_number;
        entry.supplier_name = names.Of(document.supplier_number.get());
        entry.document_number.set(static_cast<double>(n));
        return true;
      },
      progress.mask, progress.colour);
}

}  // namespace

bool InvoiceNumberMatches(std::string_view invoice, std::string_view search) {
  if (ListsEveryInvoice(search)) return true;
  invoice = invoice.substr(0, kInvoiceSearchWidth);
  if (search.size() > invoice.size()) return false;
  return invoice.find(search) != std::string_view::npos;
}

WorkFileBuilder<InvoiceSearchEntry> BuildInvoiceSearchIndex(SystemProgram& program, std::string_view search,
                                                           int last_document, int supplier_capacity) {
  WorkFileBuilder<InvoiceSearchEntry> build(program, kInvoiceSearchIndex, WorkFileWrites::kAtTheSort);
  FillInvoiceSearchIndex(program, build, search, last_document, supplier_capacity);
  return build;
}

InvoiceSearchList SortInvoiceSearchIndex(WorkFileBuilder<InvoiceSearchEntry>&& build) {
  // The caller shows its own notice while the kit works.
  return std::move(build).Sort(kNameListSortMessages);
}

InvoiceSearchList OpenInvoiceSearchIndex(SystemProgram& program) {
  return InvoiceSearchList::Existing(program, kInvoiceSearchIndex);
}

namespace {

InvoicePick SearchInWindow(SystemProgram& program, const NameWindow& window, InvoiceProgress progress,
                           InvoiceSearchState& state, InvoicePrompt prompt, int last_document,
                           int supplier_capacity) {
  const NameList<InvoiceSearchEntry> documents{
      kInvoiceSearchIndex,
      [&program, last_document, supplier_capacity, progress](WorkFileBuilder<InvoiceSearchEntry>& build,
                                                             std::string_view search) {
        FillInvoiceSearchIndex(program, build, search, last_document, supplier_capacity, progress);
      },
      IndexLine, StoredNumber, ListsEveryInvoice, WorkFileWrites::kAtTheSort};
  const NameSearchEnd end = SearchByName(program, window, documents, {prompt.row, prompt.col},
                                         NameListReuse::kKeptList, state.list, &state.index_built);
  InvoicePick pick;
  if (end.pick.picked && end.pick.code.size() == pick.code.bytes.size()) {
    pick.picked = true;
    std::memcpy(pick.code.bytes.data(), end.pick.code.data(), pick.code.bytes.size());
  }
  return pick;
}

}  // namespace

InvoicePick SearchDocumentByInvoice(SystemProgram& program, InvoiceSearchState& state, InvoicePrompt prompt,
                                    int last_document, int supplier_capacity) {
  return SearchInWindow(program, kInvoiceWindow, {}, state, prompt, last_document, supplier_capacity);
}

InvoicePick SearchDocumentByInvoiceOld(SystemProgram& program, InvoiceSearchState& state, const ScreenTheme& theme,
                                       InvoicePrompt prompt, int last_document, int supplier_capacity) {
  NameWindow window = kInvoiceWindow;
  window.typed_colour = kThemeEdited;
  window.after_build_colour = kThemeNormal;
  window.box_left = 11;
  window.box_right = 52;
  window.not_found = " No encontró el insumo..."_cp;
  window.theme = &theme;
  return SearchInWindow(program, window, {kNameListProgressMask, kThemeProgress}, state, prompt, last_document,
                        supplier_capacity);
}

}  // namespace compras
