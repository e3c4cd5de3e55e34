// The company record: the company's settings and the counters that all
// workstations share (last stock movement, suppliers in use, supplier
// capacity). One record per company in the company file, channel 4, 535
// bytes; the company's record number comes from the sign-on record.
//
// Only the movement counter (511) and the supplier count (530) change during
// normal work, from several workstations: every change goes through
// UpdateRecord (common/locked_update.h), never through a copy read earlier.
#ifndef COMPRAS_COMMON_RECORDS_COMPANY_RECORD_H_
#define COMPRAS_COMMON_RECORDS_COMPANY_RECORD_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "common/records/fields.h"

namespace compras {

constexpr int kCategoryCount = 5;
constexpr int kCategoryNameWidth = 15;
constexpr int kVatClassCount = 3;
constexpr int kCaptureOptionCount = 5;
// The highest movement number the single-precision counter holds exactly
// (2^24); the next one could not be told from it.
constexpr std::uint64_t kMaxMovementNumber = 16777216;

struct CompanyRecord {
  std::array<Int16, 4> reserved_numbers;   //   1  read by a few reports, no use
  Text<4> system_password;                 //   9  four keystrokes at sign-on
  Text<30> company_name;                   //  13
  Bytes<6> reserved_43;                    //  43
  Text<4> working_period;                  //  49  "aamm"
  Bytes<80> reserved_53;                   //  53
  std::array<Text<15>, kCategoryCount> category_names;  // 133  category k at 133 + 15 (k - 1)
  Bytes<8> reserved_208;                   // 208
  Bytes<190> reserved_216;                 // 216
  Text<2> capture_build_code;              // 406  chooses the capture build
  std::array<MbfSingle, kVatClassCount> vat_rates;  // 408  percent, tax classes "1".."3"
  MbfDouble exchange_rate;                 // 420  pesos per dollar; 0 is used as 1
  Bytes<57> reserved_428;                  // 428
  Bytes<2> reserved_485;                   // 485
  Text<24> foot_text;                      // 487  printed at the end of documents
  MbfSingle last_movement_number;          // 511  highest used record of the kardex file
  std::array<Char, kCaptureOptionCount> capture_options;  // 515  options 1..5
  Bytes<2> reserved_520;                   // 520
  Bytes<4> reserved_522;                   // 522
  Bytes<4> reserved_526;                   // 526
  Int16 suppliers_in_use;                  // 530
  Int16 supplier_capacity;                 // 532  records of the supplier file
  Bytes<2> reserved_534;                   // 534

  // The name of category k (15 characters as stored), or nothing when k is
  // not 1 to 5: a subcategory that names no valid category (0 in a record
  // never written) has no category name.
  std::optional<std::string> CategoryName(int k) const {
    if (k < 1 || k > kCategoryCount) return std::nullopt;
    return category_names[static_cast<std::size_t>(k - 1)].str();
  }

  // The exchange rate as every program uses it: a stored 0 is 1.
  double ExchangeRateUsed() const {
    double rate = exchange_rate.get();
    return rate == 0 ? 1.0 : rate;
  }

  // Rate in percent of value-added tax class '1', '2' or '3'; nothing for any
  // other character.
  std::optional<double> VatRate(char tax_class) const {
    if (tax_class < '1' || tax_class > '3') return std::nullopt;
    return vat_rates[static_cast<std::size_t>(tax_class - '1')].get();
  }

  // Option character n (1 to 5) of the capture options.
  char CaptureOption(int n) const { return capture_options[static_cast<std::size_t>(n - 1)].ch(); }
  // Option 1 "1": the capture lines ask no quantity and no unit cost.
  bool LinePromptsOff() const { return CaptureOption(1) == '1'; }
  // Option 4: the default subcategory, digit 1 to 9; "0", a blank or any
  // character that is not a digit gives 10.
  int DefaultSubcategory() const {
    char c = CaptureOption(4);
    return (c >= '1' && c <= '9') ? c - '0' : 10;
  }

  // The movement counter is single precision, unlike every other count. A
  // damaged counter reads within 0 to kMaxMovementNumber, so a scan of the
  // movements up to it stays bounded; TakeMovementNumber refuses to count on
  // from one that is out of that range.
  std::uint64_t LastMovementNumber() const {
    double v = last_movement_number.get();
    if (!(v > 0)) return 0;
    if (v >= static_cast<double>(kMaxMovementNumber)) return kMaxMovementNumber;
    return static_cast<std::uint64_t>(v);
  }
};

COMPRAS_RECORD_SIZE(CompanyRecord, 535);
COMPRAS_FIELD_AT(CompanyRecord, reserved_numbers, 1);
COMPRAS_FIELD_AT(CompanyRecord, system_password, 9);
COMPRAS_FIELD_AT(CompanyRecord, company_name, 13);
COMPRAS_FIELD_AT(CompanyRecord, reserved_43, 43);
COMPRAS_FIELD_AT(CompanyRecord, working_period, 49);
COMPRAS_FIELD_AT(CompanyRecord, reserved_53, 53);
COMPRAS_FIELD_AT(CompanyRecord, category_names, 133);
COMPRAS_FIELD_AT(CompanyRecord, reserved_208, 208);
COMPRAS_FIELD_AT(CompanyRecord, reserved_216, 216);
COMPRAS_FIELD_AT(CompanyRecord, capture_build_code, 406);
COMPRAS_FIELD_AT(CompanyRecord, vat_rates, 408);
COMPRAS_FIELD_AT(CompanyRecord, exchange_rate, 420);
COMPRAS_FIELD_AT(CompanyRecord, reserved_428, 428);
COMPRAS_FIELD_AT(CompanyRecord, reserved_485, 485);
COMPRAS_FIELD_AT(CompanyRecord, foot_text, 487);
COMPRAS_FIELD_AT(CompanyRecord, last_movement_number, 511);
COMPRAS_FIELD_AT(CompanyRecord, capture_options, 515);
COMPRAS_FIELD_AT(CompanyRecord, reserved_520, 520);
COMPRAS_FIELD_AT(CompanyRecord, reserved_522, 522);
COMPRAS_FIELD_AT(CompanyRecord, reserved_526, 526);
COMPRAS_FIELD_AT(CompanyRecord, suppliers_in_use, 530);
COMPRAS_FIELD_AT(CompanyRecord, supplier_capacity, 532);
COMPRAS_FIELD_AT(CompanyRecord, reserved_534, 534);

}  // namespace compras

#endif  // COMPRAS_COMMON_RECORDS_COMPANY_RECORD_H_
