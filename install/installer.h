// Creating an installation: every file a company needs, in the stored
// layouts, each record in its initial state.
//
// In the installation directory (shared by the workstations): the
// configuration records ("ARCPRU.PRU", "ZORBAL.ALM", "ARCALM.ALM"), the
// program passwords ("PSWACC.PRU", five blanks for every program number),
// the suite flags ("DIRAVE.RUV", 104 "0"), "COLORS.PRU" and "MONEDA.ALM".
// In the first workstation's directory: "SISTEMA.PRU" ("0") and
// "FECHVRN.PRU" (the working date).
// On the data drive (F: unless told otherwise; its directory is made):
//   the company record (record 1): name, system password, working period,
//     VAT rates, exchange rate, build code, supplier capacity and count,
//     category names, foot text and options; reserved texts in blanks;
//   the category file: ten subcategories and twenty selection names (a
//     record without a name is marked free, 255);
//   the item and accumulator files: G(1) x I(1) + G(2) x I(2) + G(3) x I(3)
//     slots, each with its code and marked free (255);
//   the document file: every document number up to the capacity marked
//     free, the capacity in record 1 and the last number 0 in record 2;
//     its tax file in zeros;
//   the supplier file: every number up to the capacity marked free, the
//     capacity in record 1 and the count in record 2, and the supplier
//     directory file likewise free;
//   the title file (warehouse names in records 61 to 69, blanks where none
//     are given), the special-tax rates (records 1 to 9), the GTE file and
//     the movement file (empty: no movement yet).
// Nothing is left for a never-written record to get wrong: a status of
// code 0 would read as "in use", and NUL characters are not blanks. The
// payables transfer file is not created: its absence is what lets the first
// transfer run.
//
// The system password is data of the company record. Without one in the
// options, a new one of four characters is made up (and returned, for the
// command to print).
#ifndef COMPRAS_INSTALL_INSTALLER_H_
#define COMPRAS_INSTALL_INSTALLER_H_

#include <array>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/records/category_records.h"
#include "common/records/company_record.h"
#include "common/records/item_accumulators.h"
#include "common/records/item_record.h"
#include "common/records/purchase_document.h"
#include "common/records/excise_tax_rate_record.h"
#include "common/records/supplier_record.h"
#include "common/records/warehouse.h"
#include "common/system_values.h"
#include "platform/files.h"
#include "platform/settings.h"

namespace compras {

// Options that cannot make an installation (a name too long, a password of
// three characters, dimensions an item code cannot hold, a directory that
// already holds an installation).
class InstallError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct SubcategorySetting {
  std::string name;  // empty: the class is not in use (255)
  int category = 0;  // 1 to 5
};

// Texts are code page 437 bytes, as stored.
struct InstallOptions {
  std::string company_name = "EMPRESA NUEVA";  // 1 to 30 characters
  std::string system_password;                 // four characters; empty: made up
  std::string company_chars = "001";           // the three characters of the file names
  char data_drive = 'F';
  ItemDimensions dims = DefaultDimensions();
  int supplier_capacity = 300;
  int document_capacity = 2000;
  std::string work_date;       // "aammdd"; empty: today
  std::string working_period;  // "aamm"; empty: the month of the work date
  std::array<double, kVatClassCount> vat_rates{16, 8, 0};
  double exchange_rate = 1;
  std::string build_code = "00";  // the pesos capture
  std::string foot_text;
  std::string capture_options = "00000";  // options 1 to 5
  std::string currency_name = "PESOS";    // "MONEDA.ALM"
  std::string gte;                        // four characters; blanks when empty
  std::array<std::string, kCategoryCount> category_names{};
  std::array<SubcategorySetting, kSubcategoryCount> subcategories{};
  std::array<std::string, kSelectionCount> selection_names{};
  std::array<std::string, kWarehouseCount> warehouse_names{};
  std::array<double, kSpecialTaxClassCount> special_tax_rates{};

  // Ten groups of a hundred items of type 1, five of a hundred of types 2
  // and 3.
  static ItemDimensions DefaultDimensions() {
    ItemDimensions d;
    d.groups = {0, 10, 5, 5};
    d.items = {0, 100, 100, 100};
    return d;
  }
};

struct Installation {
  std::filesystem::path dir;
  InstallOptions options;  // as used: the password, date and period filled in
  std::array<std::string, 9> data_file_names;
  bool password_made_up = false;
};

// Makes the installation in `dir` (created when missing). `settings` are the
// workstation settings the programs will run with (the directory of a
// drive, COMPRAS_ESTACION, COMPRAS_FECHA for "today"). Throws InstallError
// for options that cannot be installed and when `dir` already holds an
// installation (its "ZORBAL.ALM"); SystemError when a file cannot be written.
Installation InstallCompany(const std::filesystem::path& dir, InstallOptions options,
                            const Settings& settings = {});

// Undoes a run of the installer that fails midway. Made before anything is
// created, it notes what the installation directory, its first
// workstation's directory and the data drive's directory hold, or which of
// them are missing; unless Keep() is called, its end removes every file and
// directory made in them since, and nothing that was there before. Only
// their tops are read: the installer writes its files there, and what it
// makes below is in directories it made.
class InstallationUndo {
 public:
  InstallationUndo(const std::filesystem::path& dir, const Settings& settings, char data_drive);
  ~InstallationUndo();
  InstallationUndo(const InstallationUndo&) = delete;
  InstallationUndo& operator=(const InstallationUndo&) = delete;
  void Keep() { kept_ = true; }

 private:
  struct Root {
    std::filesystem::path anchor;  // the outermost directory that was missing, or the root
    bool existed = false;
    bool listed = true;  // what it held was read whole (or it was missing)
  };
  std::vector<Root> roots_;
  std::set<std::filesystem::path> before_;
  bool kept_ = false;
};

// The directory of the first workstation of an installation in `dir`:
// COMPRAS_ESTACION when it is set, else ESTACION1.
std::filesystem::path FirstWorkstationDirectory(const std::filesystem::path& dir, const Settings& settings);

// Four characters that are easy to read and type (no 0/O, 1/I/L).
std::string MakeUpSystemPassword();

// The initial state of each kind of record, as the installation writes it
// and as the builders start from.
namespace initial {
CompanyRecord Company(const InstallOptions& options);
// An item slot without an item: its code, status 255, blank texts, zeros.
ItemRecord FreeItem(std::string_view code);
// Accumulators of no movement: zero tables, blank texts, VAT class "1", no
// selection, special-tax class "0".
ItemAccumulators EmptyAccumulators();
// A document number not used: status 255, blank texts and lines, marker 1.
PurchaseDocument FreeDocument();
// A free supplier number: status 255, blank name and date, zero months.
SupplierRecord FreeSupplier();
SubcategoryRecord Subcategory(const SubcategorySetting& setting);
SelectionNameRecord SelectionName(std::string_view name);
}  // namespace initial

}  // namespace compras

#endif  // COMPRAS_INSTALL_INSTALLER_H_
