// A registered purchase document as the programs that show it again read
// it: the values its record gives the screen and the printout, and its 24
// line slots with the items' names. Reads only; writes nothing.
//
// The values (ReadDocumentView), from the record and the files it names:
//   sending warehouse q     the digit at position 696 (0 for any other
//                           character); its name from the title file, or 20
//                           blanks
//   receiving warehouse r   the digit at 697; 0 is warehouse 1 "GENERAL";
//                           1 to 9 the title file's name, or 20 blanks
//   invoice label           "FACTURA    " for a purchase, else "FOLIO      "
//   date text               "invalida " for a blank date, "invalida" for one
//                           that is not a date, else day, month and year as
//                           the caller asks ("15-Mar-2024" or "15-Mar-24")
//   party                   the supplier: its number and name, or for a
//                           number of 0 (or below) "INVALIDO - numero igual a
//                           cero", above the supplier capacity "INVALIDO -
//                           numero mayor del limite", for a deleted one
//                           "Proveedor dado de baja"; in a transfer (q not 0)
//                           the receiving warehouse and its name
//   transfer text           q's digit (a blank for 0), the arrow (code 26),
//                           r's digit
//   subtotal                the ten class amounts added, not rounded
//
// The slots (ReadDocumentSlots): code, quantity and unit cost as stored; the
// item's name and unit for a code that is a valid item code (checked before
// the item file is read, so a code written by another system never reads
// another item's slot or one past the file); blanks for any other.
#ifndef COMPRAS_DOCUMENTS_DOCUMENT_VIEW_H_
#define COMPRAS_DOCUMENTS_DOCUMENT_VIEW_H_

#include <string>
#include <string_view>

#include "capture/capture_document.h"
#include "common/records/purchase_document.h"
#include "common/system_program.h"

namespace compras {

// How the date text gives the year.
enum class DocumentYear {
  kFourDigits,  // widened: "20" before a year below "80", else "19"
  kTwoDigits,   // as stored
};

struct DocumentView {
  int number = 0;
  PurchaseDocument record{};
  double exchange_rate = 0;  // as stored (0 stays 0)
  char type = ' ';
  int sending_warehouse = 0;
  std::string sending_warehouse_name;
  int receiving_warehouse = 1;
  std::string receiving_warehouse_name;
  std::string invoice;
  std::string invoice_label;
  std::string date_text;
  std::string period;  // the date's year and month
  int party_number = 0;
  std::string party_text;
  std::string transfer_text;
  // The printed title of a purchase (" COMPRAS   ") or an entry
  // (" ENTRADAS  "); empty for any other type.
  std::string reprint_kind;
  double subtotal = 0;
  ImportData import;

  bool IsTransfer() const { return sending_warehouse != 0; }
  // Both warehouse characters "1" to "9": the printout names the sending one.
  bool BothWarehousesGiven() const;
};

// How a stored date is checked before its text is made.
enum class DocumentDateCheck {
  kDigits,  // six digits, month 01-12, day 01-31 (ValidateDate)
  // The parts compared as text (ValidateDateParts), and the month a number
  // 01 to 12 besides, so a month such as "0A" gives "invalida" too; a day or
  // year that passes as text is shown as stored.
  kTextParts,
};

// The date text of a stored date "aammdd".
std::string DocumentDateText(std::string_view date, DocumentYear year,
                             DocumentDateCheck check = DocumentDateCheck::kDigits);

// The values of document `number`, whose record is `record`.
// REQUIRES: the title file open on channel 19, the supplier file on 14.
DocumentView ReadDocumentView(SystemProgram& program, int number, const PurchaseDocument& record,
                              int supplier_capacity, DocumentYear year,
                              DocumentDateCheck check = DocumentDateCheck::kDigits);

// The 24 slots of the record: every slot cleared, then code, item name and
// unit, quantity and unit cost for each slot that holds a code. The
// extension is left 0 (each reader works it out as it shows the line).
// REQUIRES: the item file open on channel 7.
LineTable ReadDocumentSlots(SystemProgram& program, const PurchaseDocument& record);

// The VAT of document `number`: its record of the document tax file, opened
// on channel 21 and closed again.
// REQUIRES: channel 21 closed.
double ReadDocumentVat(SystemProgram& program, int number);

}  // namespace compras

#endif  // COMPRAS_DOCUMENTS_DOCUMENT_VIEW_H_
