// Filling an installed company: items with their accumulators, group title
// records, suppliers, purchase documents as stored, the company record's
// settings, warehouse, subcategory and selection names, special-tax rates
// and program passwords. The demo company is built with it, and so are the
// fixtures of the tests.
//
// It finds the company by its installation: the nine names of "ZORBAL.ALM"
// and the item dimensions of "ARCPRU.PRU". Every change is a locked
// read-change-write of one record (common/locked_update.h), so it may run
// beside programs of the system. The shared counters are kept in step: a
// new supplier raises the count in use of the company record and of record
// 2 of the supplier file; a new document takes the next number of record 2
// of the document file.
//
// Documents are written as they are stored and nothing else: no posting to
// items, stock, movements or suppliers (that is the capture's posting).
// Texts are code page 437 bytes.
#ifndef COMPRAS_INSTALL_COMPANY_FILES_H_
#define COMPRAS_INSTALL_COMPANY_FILES_H_

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/records/category_records.h"
#include "common/records/company_record.h"
#include "common/records/item_accumulators.h"
#include "common/records/item_record.h"
#include "common/records/purchase_document.h"
#include "common/records/stock_movement.h"
#include "common/records/supplier_record.h"
#include "common/records/warehouse.h"
#include "common/system_values.h"
#include "install/installer.h"
#include "platform/files.h"
#include "platform/settings.h"

namespace compras {

struct ItemFields {
  std::string code;                 // "TGGNNNN", an item number above 0001
  std::string name;                 // up to 45 characters
  std::string purchase_unit = "PZA";
  std::string analysis_unit;        // empty: the purchase unit
  double factor = 1;                // analysis units per purchase unit
  double price = 0;                 // purchase price, the last unit cost
  double previous_cost = 0;
  std::string last_purchase_date;   // "aammdd"; empty: blanks (never bought)
  std::string last_cost_date;       // empty: the last purchase date
  std::string previous_cost_date;   // empty: blanks
  char vat_class = '1';             // "1".."3"
  char special_tax_class = '0';     // "0" none, "1".."9"
  std::vector<int> selections;      // 1 to 18
  std::string reference;
  // Opening stock of warehouse w in every period 1 to 13
  // (kUntrackedOpeningStock: not tracked there).
  std::array<double, kWarehouseCount> opening_stock{};
};

struct DocumentLine {
  std::string code;  // empty: a line without an item (a concept line)
  double quantity = 0;
  double unit_cost = 0;
};

struct DocumentFields {
  std::string invoice_number;  // right-aligned in 6 characters
  std::string date;            // "aammdd"
  int supplier = 1;
  std::vector<DocumentLine> lines;  // slot i is lines[i - 1]; at most 24
  // The ten class amounts; when not given, the lines' subtotal rounded to
  // cents goes into `subcategory`.
  std::optional<std::array<double, kSubcategoryCount>> class_amounts;
  int subcategory = 10;
  double vat = 0;  // the document's tax record
  double exchange_rate = 1;
  char warehouse = '1';  // receiving warehouse
  char sending_warehouse = ' ';  // "1".."9": a transfer between warehouses
  char type = kPurchaseDocument;
  std::uint8_t status = kInUseMark;
  char transfer_mark = ' ';
  std::string import_number;  // written only when it does not begin with a blank
  std::string import_date;
  std::string customs_office;
};

// A stock movement as the kardex file stores it: the posting writes one per
// item line of a purchase; other systems of the suite write entries ("E"),
// returns ("G") and transfers (both warehouse characters 1 to 9).
struct MovementFields {
  std::string code;   // "TGGNNNN"
  std::string date;   // "aammdd"
  int document = 0;   // the purchase document's number
  double quantity = 0;
  double unit_cost = 0;  // the amount is quantity x unit cost, not rounded
  char warehouse = '1';
  char other_warehouse = ' ';
  char type = 'C';          // "C", "E" or "G"
  char line_status = 'C';   // "V": a voided line
  std::uint8_t status = kInUseMark;  // 255: a freed record
};

class CompanyFiles {
 public:
  // The company of the installation in `dir`, with the workstation settings
  // the programs use (the directories of the drives).
  explicit CompanyFiles(const std::filesystem::path& dir, const Settings& settings = {});
  ~CompanyFiles();
  CompanyFiles(CompanyFiles&&) noexcept;
  CompanyFiles& operator=(CompanyFiles&&) noexcept;

  const ItemDimensions& dims() const { return dims_; }
  const std::array<std::string, 9>& data_file_names() const { return names_; }
  const FileSystem& files() const { return *files_; }

  // --- items ---------------------------------------------------------------
  // The title record (number 0001) of group `group` of item type `type`.
  void PutGroupTitle(int type, int group, std::string_view name);
  // An item in its slot (replacing what the slot held); its group's title
  // record is marked with the item's selections, so the group heading of a
  // report of one selection is printed.
  void PutItem(const ItemFields& item);
  ItemRecord Item(std::string_view code);
  ItemAccumulators Accumulators(std::string_view code);
  void UpdateItem(std::string_view code, const std::function<void(ItemRecord&)>& change);
  void UpdateAccumulators(std::string_view code, const std::function<void(ItemAccumulators&)>& change);
  // The record number of a code in the item files (InstallError when the
  // code has no slot in these dimensions).
  std::uint64_t ItemRecordNumberOf(std::string_view code) const;

  // --- suppliers -------------------------------------------------------------
  // A new supplier in the first free number; returns the number.
  int AddSupplier(std::string_view name);
  // A new supplier in number n (InstallError when it is in use or outside
  // the capacity).
  void AddSupplierAt(int n, std::string_view name);
  SupplierRecord Supplier(int n);
  void UpdateSupplier(int n, const std::function<void(SupplierRecord&)>& change);

  // --- documents ---------------------------------------------------------------
  // The next document number, as stored; returns it. InstallError when the
  // file is full.
  int AddDocument(const DocumentFields& document);
  PurchaseDocument Document(int n);
  double DocumentTax(int n);
  void UpdateDocument(int n, const std::function<void(PurchaseDocument&)>& change);
  int DocumentCapacity();
  int LastDocumentNumber();

  // --- stock movements ---------------------------------------------------------------
  // The next movement number (the company record's counter goes up by 1), as
  // stored; returns it. Like a document, it is written and nothing else.
  std::uint64_t AddMovement(const MovementFields& movement);

  // --- the company and its names ---------------------------------------------------
  CompanyRecord Company();
  void UpdateCompany(const std::function<void(CompanyRecord&)>& change);
  void SetWarehouseName(int n, std::string_view name);  // blank: no such warehouse
  std::string WarehouseName(int n);
  void SetSubcategory(int k, const SubcategorySetting& setting);
  void SetSelectionName(int n, std::string_view name);
  void SetSpecialTaxRate(int k, double rate);
  // Five characters; five blanks: the program asks none.
  void SetProgramPassword(int program_number, std::string_view password);

 private:
  struct Open;
  std::unique_ptr<Open> open_;
  std::unique_ptr<FileSystem> files_;
  ItemDimensions dims_;
  std::array<std::string, 9> names_;
};

}  // namespace compras

#endif  // COMPRAS_INSTALL_COMPANY_FILES_H_
