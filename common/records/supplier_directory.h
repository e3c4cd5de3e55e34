// The supplier directory file (D + "POC" + CompanyChars + ".ALM", channel 25,
// 384-byte records): record n mirrors supplier n for other systems of the
// suite, which keep more data in it. This system only writes it, whole
// records at a time: on every add, rename and delete of a supplier.
#ifndef COMPRAS_COMMON_RECORDS_SUPPLIER_DIRECTORY_H_
#define COMPRAS_COMMON_RECORDS_SUPPLIER_DIRECTORY_H_

#include <string>
#include <string_view>

#include "common/records/fields.h"

namespace compras {

struct SupplierDirectoryRecord {
  Char status;           //   1  0 in use, 255 deleted
  Text<40> name;         //   2  the 30-character name and 10 blanks
  Text<40> text_42;      //  42  blanks
  Text<80> text_82;      //  82  blanks
  Text<20> text_162;     // 162  blanks
  Text<20> text_182;     // 182  blanks
  Text<20> text_202;     // 202  blanks
  Text<15> text_222;     // 222  blanks
  Text<6> text_237;      // 237  not set by this system; written blank
  Text<6> text_243;      // 243  likewise
  Text<6> text_249;      // 249  likewise
  Int16 number_255;      // 255  0
  Char char_257;         // 257  not set by this system; written blank
  Text<127> text_258;    // 258  blanks

  // The whole record as this system writes it: supplier `supplier_name` in
  // use, or (deleted) status 255 and 40 blanks.
  static SupplierDirectoryRecord InUse(std::string_view supplier_name) {
    SupplierDirectoryRecord r = Blank();
    r.status.set(kInUseMark);
    r.name.Set(std::string(supplier_name.substr(0, 30)));
    return r;
  }
  static SupplierDirectoryRecord Deleted() {
    SupplierDirectoryRecord r = Blank();
    r.status.set(kFreeSlotMark);
    return r;
  }

 private:
  static SupplierDirectoryRecord Blank() {
    SupplierDirectoryRecord r;
    r.name.Blank();
    r.text_42.Blank();
    r.text_82.Blank();
    r.text_162.Blank();
    r.text_182.Blank();
    r.text_202.Blank();
    r.text_222.Blank();
    r.text_237.Blank();
    r.text_243.Blank();
    r.text_249.Blank();
    r.number_255.set(0);
    r.char_257.set(' ');
    r.text_258.Blank();
    return r;
  }
};

COMPRAS_RECORD_SIZE(SupplierDirectoryRecord, 384);
COMPRAS_FIELD_AT(SupplierDirectoryRecord, status, 1);
COMPRAS_FIELD_AT(SupplierDirectoryRecord, name, 2);
COMPRAS_FIELD_AT(SupplierDirectoryRecord, text_42, 42);
COMPRAS_FIELD_AT(SupplierDirectoryRecord, text_82, 82);
COMPRAS_FIELD_AT(SupplierDirectoryRecord, text_162, 162);
COMPRAS_FIELD_AT(SupplierDirectoryRecord, text_182, 182);
COMPRAS_FIELD_AT(SupplierDirectoryRecord, text_202, 202);
COMPRAS_FIELD_AT(SupplierDirectoryRecord, text_222, 222);
COMPRAS_FIELD_AT(SupplierDirectoryRecord, text_237, 237);
COMPRAS_FIELD_AT(SupplierDirectoryRecord, text_243, 243);
COMPRAS_FIELD_AT(SupplierDirectoryRecord, text_249, 249);
COMPRAS_FIELD_AT(SupplierDirectoryRecord, number_255, 255);
COMPRAS_FIELD_AT(SupplierDirectoryRecord, char_257, 257);
COMPRAS_FIELD_AT(SupplierDirectoryRecord, text_258, 258);

}  // namespace compras

#endif  // COMPRAS_COMMON_RECORDS_SUPPLIER_DIRECTORY_H_
