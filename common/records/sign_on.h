// The SignOnRecord: record 1 of "ARCALM.ALM" (256 bytes), written by the
// sign-on and read by every program that opens the data files. It names the
// company's nine data files and carries the working date. Only the first
// name_length characters of company_name are significant; the rest of the
// field may hold the tail of an older, longer name.
#ifndef COMPRAS_COMMON_RECORDS_SIGN_ON_H_
#define COMPRAS_COMMON_RECORDS_SIGN_ON_H_

#include <array>
#include <cstddef>

#include "common/records/fields.h"

namespace compras {

struct SignOnRecord {
  Int16 company_record;    // record of the company in the CompanyFile (1)
  Int16 name_length;       // 1 to 30
  Int16 reserved_5;        // written 0
  Text<30> company_name;
  Text<4> gte;             // copied from the company's GTE file
  Text<25> blanks_41;
  Text<2> work_day;        // "01".."31"
  Text<3> work_month;      // "Ene".."Dic"
  Text<2> work_year;       // two digits
  std::array<Text<12>, 9> file_names;  // in the order of the channel table
  Text<40> blanks_181;
  Text<6> work_date;       // "aammdd"
  Text<30> blanks_227;
};

COMPRAS_RECORD_SIZE(SignOnRecord, 256);
COMPRAS_FIELD_AT(SignOnRecord, company_record, 1);
COMPRAS_FIELD_AT(SignOnRecord, name_length, 3);
COMPRAS_FIELD_AT(SignOnRecord, reserved_5, 5);
COMPRAS_FIELD_AT(SignOnRecord, company_name, 7);
COMPRAS_FIELD_AT(SignOnRecord, gte, 37);
COMPRAS_FIELD_AT(SignOnRecord, blanks_41, 41);
COMPRAS_FIELD_AT(SignOnRecord, work_day, 66);
COMPRAS_FIELD_AT(SignOnRecord, work_month, 68);
COMPRAS_FIELD_AT(SignOnRecord, work_year, 71);
COMPRAS_FIELD_AT(SignOnRecord, file_names, 73);
COMPRAS_FIELD_AT(SignOnRecord, blanks_181, 181);
COMPRAS_FIELD_AT(SignOnRecord, work_date, 221);
COMPRAS_FIELD_AT(SignOnRecord, blanks_227, 227);

}  // namespace compras

#endif  // COMPRAS_COMMON_RECORDS_SIGN_ON_H_
