// The four data files that every program opens and none reads or writes
// (channels 1, 3, 5 and 12). They belong to other systems of the suite; the
// layouts are their fields as this system declares them, all text or
// character, named by position.
#ifndef COMPRAS_COMMON_RECORDS_UNUSED_FILES_H_
#define COMPRAS_COMMON_RECORDS_UNUSED_FILES_H_

#include <cstddef>

#include "common/records/fields.h"

namespace compras {

// DataFile1, channel 1, 143 bytes (the file of the ItemFileName).
struct DataFile1Record {
  // The number in each field name is its first byte counted from 1, so it follows from the widths
  // before it: 1 + 1 gives text_2, and 2 + 30 gives text_32.
  Char char_1;
  Text<30> text_2;
  Text<10> text_32;
  Text<6> text_42;
  // Runs to the end of the record: 48 + 96 - 1 = 143.
  Text<96> text_48;
};

// 143 is odd, so the size holds only while no member needs wider alignment; a 2-byte aligned
// member would round the struct up to an even size.
COMPRAS_RECORD_SIZE(DataFile1Record, 143);
// Name, declaration order and position state the same fact three times. Changing one width moves
// every later field, so all three must change together.
COMPRAS_FIELD_AT(DataFile1Record, char_1, 1);
COMPRAS_FIELD_AT(DataFile1Record, text_2, 2);
COMPRAS_FIELD_AT(DataFile1Record, text_32, 32);
COMPRAS_FIELD_AT(DataFile1Record, text_42, 42);
COMPRAS_FIELD_AT(DataFile1Record, text_48, 48);

// DataFile3, channel 3, 228 bytes.
struct DataFile3Record {
  // Twenty fields with no gap between them: each begins where the one before it ends, which keeps
  // the declared bytes equal to the 228 of the record.
  Char char_1;
  Text<6> text_2;
  Text<6> text_8;
  Text<2> text_14;
  Text<6> text_16;
  Text<2> text_22;
  Text<11> text_24;
  Text<11> text_35;
  Char char_46;
  // The widest field here; its 80 characters put the next one at 47 + 80 = 127.
  Text<80> text_47;
  Text<8> text_127;
  Text<8> text_135;
  Text<6> text_143;
  Text<12> text_149;
  Text<60> text_161;
  Char char_221;
  Text<3> text_222;
  // Two separate single characters, at 225 and 226, not one two-character text; the last field
  // therefore starts at 227 and ends at 228.
  Char char_225;
  Char char_226;
  Text<2> text_227;
};

COMPRAS_RECORD_SIZE(DataFile3Record, 228);
COMPRAS_FIELD_AT(DataFile3Record, char_1, 1);
COMPRAS_FIELD_AT(DataFile3Record, text_2, 2);
COMPRAS_FIELD_AT(DataFile3Record, text_8, 8);
COMPRAS_FIELD_AT(DataFile3Record, text_14, 14);
COMPRAS_FIELD_AT(DataFile3Record, text_16, 16);
COMPRAS_FIELD_AT(DataFile3Record, text_22, 22);
COMPRAS_FIELD_AT(DataFile3Record, text_24, 24);
COMPRAS_FIELD_AT(DataFile3Record, text_35, 35);
COMPRAS_FIELD_AT(DataFile3Record, char_46, 46);
COMPRAS_FIELD_AT(DataFile3Record, text_47, 47);
COMPRAS_FIELD_AT(DataFile3Record, text_127, 127);
COMPRAS_FIELD_AT(DataFile3Record, text_135, 135);
COMPRAS_FIELD_AT(DataFile3Record, text_143, 143);
COMPRAS_FIELD_AT(DataFile3Record, text_149, 149);
COMPRAS_FIELD_AT(DataFile3Record, text_161, 161);
COMPRAS_FIELD_AT(DataFile3Record, char_221, 221);
COMPRAS_FIELD_AT(DataFile3Record, text_222, 222);
COMPRAS_FIELD_AT(DataFile3Record, char_225, 225);
COMPRAS_FIELD_AT(DataFile3Record, char_226, 226);
COMPRAS_FIELD_AT(DataFile3Record, text_227, 227);

// DataFile5, channel 5, 338 bytes.
struct DataFile5Record {
  // The one-character field shifts the texts after it to even positions, up to text_318: 2, 12,
  // 22, 62 and so on.
  Char char_1;
  Text<10> text_2;
  Text<10> text_12;
  Text<40> text_22;
  Text<40> text_62;
  Text<80> text_102;
  Text<20> text_182;
  Text<20> text_202;
  // 222 + 96 = 318, the start of the next field.
  Text<96> text_222;
  Text<6> text_318;
  Text<15> text_324;
};

// Last field plus its width, less one: 324 + 15 - 1 = 338.
COMPRAS_RECORD_SIZE(DataFile5Record, 338);
COMPRAS_FIELD_AT(DataFile5Record, char_1, 1);
COMPRAS_FIELD_AT(DataFile5Record, text_2, 2);
COMPRAS_FIELD_AT(DataFile5Record, text_12, 12);
COMPRAS_FIELD_AT(DataFile5Record, text_22, 22);
COMPRAS_FIELD_AT(DataFile5Record, text_62, 62);
COMPRAS_FIELD_AT(DataFile5Record, text_102, 102);
COMPRAS_FIELD_AT(DataFile5Record, text_182, 182);
COMPRAS_FIELD_AT(DataFile5Record, text_202, 202);
COMPRAS_FIELD_AT(DataFile5Record, text_222, 222);
COMPRAS_FIELD_AT(DataFile5Record, text_318, 318);
COMPRAS_FIELD_AT(DataFile5Record, text_324, 324);

// DataFile12, channel 12, 760 bytes.
struct DataFile12Record {
  // The only layout of the four that begins with a text field and not a single character, so the
  // second field starts at 1 + 168 = 169.
  Text<168> text_1;
  // Three blocks of equal width follow one another at steps of 192: 169, 361, 553, and the last
  // ends just before 745.
  Text<192> text_169;
  Text<192> text_361;
  Text<192> text_553;
  Text<8> text_745;
  Text<8> text_753;
};

// 168 + 3 x 192 + 2 x 8 = 760.
COMPRAS_RECORD_SIZE(DataFile12Record, 760);
COMPRAS_FIELD_AT(DataFile12Record, text_1, 1);
COMPRAS_FIELD_AT(DataFile12Record, text_169, 169);
COMPRAS_FIELD_AT(DataFile12Record, text_361, 361);
COMPRAS_FIELD_AT(DataFile12Record, text_553, 553);
COMPRAS_FIELD_AT(DataFile12Record, text_745, 745);
COMPRAS_FIELD_AT(DataFile12Record, text_753, 753);

}  // namespace compras

#endif  // COMPRAS_COMMON_RECORDS_UNUSED_FILES_H_
