/*
 * Turns a stored purchase document into the texts, numbers and line slots that its readers show.
 * ReadDocumentView derives the heading from the record and looks up warehouse and supplier names;
 * ReadDocumentSlots adds item names to the stored lines. Both read through channels the caller has
 * already opened on the program, while ReadDocumentVat opens and closes its own file. The three
 * can be called in any order, as none uses another's result.
 */
#include "documents/document_view.h"

#include <optional>

#include "common/data_files.h"
#include "common/dates.h"
#include "common/item_check.h"
#include "common/records/document_tax_record.h"

namespace compras {
namespace {

// The name of warehouse 1 when a document leaves its warehouse blank or 0.
constexpr std::string_view kGeneralWarehouse = "GENERAL             ";
constexpr char kTransferArrow = 26;

// The numeric value of a warehouse character: 0 for anything but a digit.
int WarehouseDigit(char c) { return c >= '0' && c <= '9' ? c - '0' : 0; }

std::string WarehouseName(SystemProgram& program, int n) {
  const std::optional<std::string> name = ReadWarehouseName(program.channels()[kDocumentTitleFileChannel], n);
  return name ? *name : std::string(20, ' ');
}

// The range checks come first because the number is used as a record position. The texts are
// padded with blanks so that a short one covers a longer one on the screen.
std::string SupplierText(SystemProgram& program, int number, int supplier_capacity) {
  if (number <= 0) return "INVALIDO - numero igual a cero          ";
  if (number > supplier_capacity) return "INVALIDO - numero mayor del limite      ";
  const SupplierRecord supplier = ReadSupplier(program, number);
  if (supplier.status.get() != kInUseMark) return "Proveedor dado de baja                  ";
  return supplier.name.str();
}

bool IsWarehouseCharacter(char c) { return c >= '1' && c <= '9'; }

}  // namespace

// Looks at the stored characters, not at the view's numbers: there a blank receiving warehouse has
// already become 1 and would pass as given.
bool DocumentView::BothWarehousesGiven() const {
  return IsWarehouseCharacter(record.sending_warehouse.ch()) && IsWarehouseCharacter(record.receiving_warehouse.ch());
}

std::string DocumentDateText(std::string_view date, DocumentYear year, DocumentDateCheck check) {
  if (date == "      ") return "invalida ";
  const DateParts parts = check == DocumentDateCheck::kDigits ? ValidateDate(date) : ValidateDateParts(date);
  if (parts.err_flag) return "invalida";
  // The month names its abbreviation: one that passed as text only has none.
  if (MonthAbbrev(date) == "   ") return "invalida";
  // For "991231" the four-digit form gives "31-Dic-1999" and the two-digit form "31-Dic-99".
  const std::string year_text = year == DocumentYear::kFourDigits ? WidenYear(parts.year2) : parts.year2;
  return parts.day2 + "-" + MonthAbbrev(date) + "-" + year_text;
}

DocumentView ReadDocumentView(SystemProgram& program, int number, const PurchaseDocument& record,
                              int supplier_capacity, DocumentYear year, DocumentDateCheck check) {
  DocumentView v;
  v.number = number;
  v.record = record;
  v.exchange_rate = record.exchange_rate.get();
  v.type = record.document_type.ch();

  v.sending_warehouse = WarehouseDigit(record.sending_warehouse.ch());
  v.sending_warehouse_name =
      v.sending_warehouse != 0 ? WarehouseName(program, v.sending_warehouse) : std::string(20, ' ');
  v.receiving_warehouse = WarehouseDigit(record.receiving_warehouse.ch());
  if (v.receiving_warehouse == 0) {
    // The number is replaced along with the name, so the transfer text of a document with a blank
    // warehouse ends in 1 and not in 0.
    v.receiving_warehouse = 1;
    v.receiving_warehouse_name = std::string(kGeneralWarehouse);
  } else {
    v.receiving_warehouse_name = WarehouseName(program, v.receiving_warehouse);
  }

  v.invoice = record.invoice_number.str();
  v.invoice_label = v.type == kPurchaseDocument ? "FACTURA    " : "FOLIO      ";
  const std::string date = record.invoice_date.str();
  v.date_text = DocumentDateText(date, year, check);
  v.period = date.substr(0, 4);

  v.party_number = record.supplier_number.get();
  v.party_text = SupplierText(program, v.party_number, supplier_capacity);
  // Must follow the supplier lookup, whose result it overwrites. From warehouse 2 into 5, the
  // party becomes 5 and that warehouse's name.
  if (v.IsTransfer()) {
    v.party_number = v.receiving_warehouse;
    v.party_text = v.receiving_warehouse_name;
  }
  // Starting from a std::string makes each + append a character; two plain chars would be added as
  // numbers. Both warehouses are 0 to 9, so one digit is enough.
  v.transfer_text = std::string(1, v.sending_warehouse == 0 ? ' ' : static_cast<char>('0' + v.sending_warehouse)) +
                    kTransferArrow + static_cast<char>('0' + v.receiving_warehouse);

  if (v.type == kPurchaseDocument) v.reprint_kind = " COMPRAS   ";
  if (v.type == kEntriesDocument) v.reprint_kind = " ENTRADAS  ";
  v.subtotal = record.Subtotal();
  v.import.customs_document = record.import_document_number.str();
  v.import.import_date = record.import_document_date.str();
  v.import.customs_office = record.customs_office.str();
  return v;
}

LineTable ReadDocumentSlots(SystemProgram& program, const PurchaseDocument& record) {
  LineTable slots;
  for (int i = 1; i <= kLineSlotCount; ++i) {
    CaptureLine& slot = slots[PurchaseDocument::Index(i)];
    slot.code = record.line_codes[PurchaseDocument::Index(i)].str();
    // An empty slot is passed over and the next one still read, so slots keep their positions and
    // a reader must expect gaps.
    if (slot.IsEmpty()) continue;
    slot.quantity = record.line_quantities[PurchaseDocument::Index(i)].get();
    slot.unit_cost = record.line_unit_costs[PurchaseDocument::Index(i)].get();
    // Quantity and cost are already set here, so a line whose code is no item keeps its figures
    // and lacks only name and unit.
    if (!IsValidItemCode(slot.code, program.dims)) continue;
    const ItemLookup found = ReadItemByCode(program, slot.code);
    if (found.record_number == 0) continue;
    slot.description = found.item.name.str();
    slot.unit = found.item.purchase_unit.str();
  }
  return slots;
}

double ReadDocumentVat(SystemProgram& program, int number) {
  RecordFile& taxes = OpenDocumentTaxFile(program);
  const double vat = taxes.Get<DocumentTaxRecord>(static_cast<std::uint64_t>(number)).vat.get();
  // The value is copied out before the channel is closed, and closing it lets the next call open
  // the file again.
  program.channels().Close(kDocumentTaxFileChannel);
  return vat;
}

}  // namespace compras
