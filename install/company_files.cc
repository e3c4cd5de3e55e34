/*
 * Opens an installed company and reads or writes single records of its data files by item code or
 * by number. The constructor reads the file names, the item dimensions and the work date, then
 * builds Open, which holds the twelve record files the methods go through. Item codes become
 * record numbers in one place, shared by the item file and its accumulators; suppliers, documents
 * and movements use their own number as the record number. Adding one of those three also moves a
 * shared counter, and the order of these steps matters. Arguments that fail a check raise
 * InstallError.
 */
#include "install/company_files.h"

#include <utility>

#include "common/configuration.h"
#include "common/file_names.h"
#include "common/file_set.h"
#include "common/item_code.h"
#include "common/locked_update.h"
#include "common/money.h"
#include "common/records/data_file_names.h"
#include "common/records/document_tax_record.h"
#include "common/records/program_password.h"
#include "common/records/sign_on.h"
#include "common/records/excise_tax_rate_record.h"
#include "common/records/stock_movement.h"
#include "common/records/supplier_directory.h"
#include "common/records/system_parameters.h"
#include "common/records/title_record.h"

namespace compras {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kCompanyRecord = 1;
constexpr std::size_t kInvoiceNumberWidth = 6;

void Check(bool ok, const std::string& what) {
  if (!ok) throw InstallError(what);
}

// Serves the constructor for files needed once: the RecordFile is local, so it is gone when the
// value is returned. The record length is sizeof(R), so R must be the exact layout of the named
// file.
template <class R>
R ReadOnce(const FileSystem& files, std::string_view name) {
  RecordFile file(files.Resolve(name), sizeof(R));
  return file.Get<R>(1);
}

// Cuts before padding: "42" in width 6 gets four leading blanks, while "1234567" keeps its first
// six characters. Without the cut, width - text.size() would wrap round to a huge unsigned count.
std::string RightAligned(std::string_view text, std::size_t width) {
  text = text.substr(0, width);
  return std::string(width - text.size(), ' ') + std::string(text);
}

// R must be named at each call, because a RecordFile is opened with a record length and no record
// type. Checks that depend on the stored state belong inside the change, where the record just
// read can be seen.
template <class R, class Change>
void Update(RecordFile& file, std::uint64_t n, Change&& change) {
  UpdateRecord<R>(file, n, std::forward<Change>(change));
}

}  // namespace

// Some files take one of the nine stored names by position, others derive theirs from the first
// name through DataFileName, and the password file has a fixed name. Positions count from zero, so
// names[3] is the fourth name; a shifted index would pair a file with another file's record
// length.
struct CompanyFiles::Open {
  Open(const FileSystem& fs, const std::array<std::string, 9>& names)
      : company(fs.Resolve(names[3]), kCompanyFile.record_length),
        categories(fs.Resolve(names[1]), kCategoryFile.record_length),
        items(fs.Resolve(DataFileName(names[0]).ItemFileName()), kItemFile.record_length),
        accumulators(fs.Resolve(names[5]), kItemAccumulatorFile.record_length),
        documents(fs.Resolve(names[7]), kPurchaseDocumentFile.record_length),
        taxes(fs.Resolve(DataFileName(names[0]).DocumentTaxFileName()), kDocumentTaxFile.record_length),
        suppliers(fs.Resolve(names[8]), kSupplierFile.record_length),
        directory(fs.Resolve(DataFileName(names[0]).SupplierDirectoryFileName()),
                  kSupplierDirectoryFile.record_length),
        titles(fs.Resolve(DataFileName(names[0]).TitleFileName()), kTitleFile.record_length),
        rates(fs.Resolve(DataFileName(names[0]).SpecialTaxRateFileName()), kSpecialTaxRateFile.record_length),
        passwords(fs.Resolve(kProgramPasswordFileName), sizeof(ProgramPassword)),
        kardex(fs.Resolve(DataFileName(names[0]).KardexFileName()), kKardexFile.record_length) {}
  RecordFile company, categories, items, accumulators, documents, taxes, suppliers, directory, titles, rates,
      passwords, kardex;
  // Read once from the sign-on record when the company is opened; a later change of that record is
  // not seen by this object.
  std::string work_date;
};

// The steps depend on each other: files_ resolves every name, names_ tells Open what to open, and
// open_ must exist before the work date can be put in it. The path is made absolute first, so a
// later change of the current directory does not move the installation.
CompanyFiles::CompanyFiles(const fs::path& dir, const Settings& settings) {
  const fs::path installation = fs::absolute(dir).lexically_normal();
  files_ = std::make_unique<FileSystem>(installation, FirstWorkstationDirectory(installation, settings), settings);
  // Tested before the first read, so that a directory without an installation gives this message
  // and not an error about a record.
  Check(files_->Exists(kDataFileNamesFileName), "no hay una instalación en " + dir.string());
  names_ = FileNamesOf(ReadOnce<DataFileNames>(*files_, kDataFileNamesFileName));
  dims_ = ItemDimensionsOf(ReadOnce<SystemParameters>(*files_, kSystemParametersFileName));
  open_ = std::make_unique<Open>(*files_, names_);
  open_->work_date = ReadOnce<SignOnRecord>(*files_, kSignOnFileName).work_date.str();
}

// Defaulted here, where Open is a complete type; the header only declares it, and unique_ptr
// cannot delete an incomplete type.
CompanyFiles::~CompanyFiles() = default;
CompanyFiles::CompanyFiles(CompanyFiles&&) noexcept = default;
CompanyFiles& CompanyFiles::operator=(CompanyFiles&&) noexcept = default;

// --- items -----------------------------------------------------------------------

std::uint64_t CompanyFiles::ItemRecordNumberOf(std::string_view code) const {
  const std::optional<ItemCode> c = ItemCode::Parse(code);
  // The order of the conditions matters: the code must have parsed before its parts are read, and
  // the type must be 1 to 3 before it indexes the dimensions. With 10 groups for type 1, "1100001"
  // passes and "1110001" is refused. Number 1, the group title, is accepted here.
  Check(c && c->type >= 1 && c->type <= 3 && c->group >= 1 && c->group <= dims_.groups[c->type] &&
            c->number >= 1 && c->number <= dims_.items[c->type],
        "el código " + std::string(code) + " no tiene lugar en el archivo de insumos");
  return ItemRecordNumber(dims_, *c);
}

// Type 1 and group 2 give the code "1020001". The record starts again from a free item, so nothing
// of the slot's former content stays. The accumulators are not touched, so selection flags that
// PutItem set on the title survive, whichever of the two is called first.
void CompanyFiles::PutGroupTitle(int type, int group, std::string_view name) {
  const std::string code = ItemCode{type, group, 1}.str();
  Update<ItemRecord>(open_->items, ItemRecordNumberOf(code), [&](ItemRecord& r) {
    r = initial::FreeItem(code);
    r.status.set(kInUseMark);
    r.name.Set(name);
    r.factor.set(1);
    r.last_purchase_date.Set(open_->work_date);
  });
}

// All checks come before the first update, so a refused item changes nothing. The item record and
// its accumulators share one record number but are two separate updates.
void CompanyFiles::PutItem(const ItemFields& item) {
  const std::uint64_t record = ItemRecordNumberOf(item.code);
  // Parsing cannot fail here: ItemRecordNumberOf has already thrown for a code that does not
  // parse.
  const ItemCode code = *ItemCode::Parse(item.code);
  Check(!code.is_title(), "el insumo " + item.code + " es el título de su grupo");
  for (int s : item.selections) Check(s >= 1 && s <= kFlaggedSelectionCount, "las selecciones van de 1 a 18");

  Update<ItemRecord>(open_->items, record, [&](ItemRecord& r) {
    r = initial::FreeItem(item.code);
    r.status.set(kInUseMark);
    r.name.Set(item.name);
    r.purchase_unit.Set(item.purchase_unit);
    r.purchase_price.set(item.price);
    r.analysis_unit.Set(item.analysis_unit.empty() ? item.purchase_unit : item.analysis_unit);
    r.factor.set(item.factor);
    // FactorUsed reads the factor from the record, so the factor must be set above. A price of 120
    // with 12 analysis units per purchase unit gives a unit cost of 10.
    r.analysis_unit_cost.set(item.price / r.FactorUsed());
    r.last_purchase_date.Set(item.last_purchase_date);
  });
  Update<ItemAccumulators>(open_->accumulators, record, [&](ItemAccumulators& a) {
    a = initial::EmptyAccumulators();
    for (int w = 1; w <= kWarehouseCount; ++w) {
      // Warehouses and periods count from 1, but the array from 0. The same opening stock goes
      // into every period, as no movements are posted between them.
      for (int p = 1; p <= kStockPeriodCount; ++p) a.Opening(w, p).set(item.opening_stock[static_cast<std::size_t>(w - 1)]);
    }
    a.last_unit_cost.set(item.price);
    a.previous_unit_cost.set(item.previous_cost);
    a.last_cost_date.Set(item.last_cost_date.empty() ? item.last_purchase_date : item.last_cost_date);
    a.previous_cost_date.Set(item.previous_cost_date);
    // The classes are stored as characters: '1' goes in as its character code, not as the number
    // 1.
    a.vat_class.set(static_cast<std::uint8_t>(item.vat_class));
    for (int s : item.selections) a.selection_flags[static_cast<std::size_t>(s - 1)].set('1');
    a.special_tax_class.set(static_cast<std::uint8_t>(item.special_tax_class));
    a.reference.Set(item.reference);
  });
  // An item "1020005" with selection 3 sets the third flag, index 2, on title "1020001". Flags are
  // only added, since other items of the group may need those already there.
  if (!item.selections.empty()) {
    const std::string title = ItemCode{code.type, code.group, 1}.str();
    UpdateAccumulators(title, [&](ItemAccumulators& a) {
      for (int s : item.selections) a.selection_flags[static_cast<std::size_t>(s - 1)].set('1');
    });
  }
}

// Returns a copy, so changing it does not reach the file; UpdateItem does that.
ItemRecord CompanyFiles::Item(std::string_view code) { return open_->items.Get<ItemRecord>(ItemRecordNumberOf(code)); }

ItemAccumulators CompanyFiles::Accumulators(std::string_view code) {
  return open_->accumulators.Get<ItemAccumulators>(ItemRecordNumberOf(code));
}

void CompanyFiles::UpdateItem(std::string_view code, const std::function<void(ItemRecord&)>& change) {
  Update<ItemRecord>(open_->items, ItemRecordNumberOf(code), change);
}

void CompanyFiles::UpdateAccumulators(std::string_view code, const std::function<void(ItemAccumulators&)>& change) {
  Update<ItemAccumulators>(open_->accumulators, ItemRecordNumberOf(code), change);
}

// --- suppliers -----------------------------------------------------------------------

int CompanyFiles::AddSupplier(std::string_view name) {
  const int capacity = Company().supplier_capacity.get();
  // Takes the lowest free number: with 1 and 2 in use and 3 free, it returns 3. The search does
  // not reserve the number; AddSupplierAt tests the slot again, so one taken in the meantime
  // raises an error and is not overwritten.
  for (int n = 1; n <= capacity; ++n) {
    if (!Supplier(n).InUse()) {
      AddSupplierAt(n, name);
      return n;
    }
  }
  throw InstallError("no hay número libre de proveedor");
}

void CompanyFiles::AddSupplierAt(int n, std::string_view name) {
  Check(n >= 1 && n <= Company().supplier_capacity.get(), "el proveedor " + std::to_string(n) + " no cabe en el archivo");
  Update<SupplierRecord>(open_->suppliers, static_cast<std::uint64_t>(n), [&](SupplierRecord& r) {
    // Thrown inside the update, on the record just read, and before the counts below are raised,
    // so a refused supplier is not counted.
    Check(!r.InUse(), "el proveedor " + std::to_string(n) + " ya existe");
    r.SetNew(name);
  });
  // This count lies in record 2 of the same file, which is also the record of supplier 2. It is
  // therefore raised in a separate update after SetNew, not from a copy read earlier.
  Update<SupplierRecord>(open_->suppliers, kSuppliersInUseRecord,
                         [](SupplierRecord& r) { r.counter.set(r.counter.get() + 1); });
  UpdateCompany([](CompanyRecord& c) { c.suppliers_in_use.set(c.suppliers_in_use.get() + 1); });
  open_->directory.Put(static_cast<std::uint64_t>(n), SupplierDirectoryRecord::InUse(name));
}

SupplierRecord CompanyFiles::Supplier(int n) {
  // Zero has no record, and a negative number would turn into a huge record number in the unsigned
  // cast.
  Check(n >= 1, "los proveedores se numeran desde 1");
  return open_->suppliers.Get<SupplierRecord>(static_cast<std::uint64_t>(n));
}

void CompanyFiles::UpdateSupplier(int n, const std::function<void(SupplierRecord&)>& change) {
  Check(n >= 1, "los proveedores se numeran desde 1");
  Update<SupplierRecord>(open_->suppliers, static_cast<std::uint64_t>(n), change);
}

// --- documents ---------------------------------------------------------------------------

int CompanyFiles::AddDocument(const DocumentFields& d) {
  // Both limits are tested before a number is taken, so a refused document uses none up. The
  // subcategory also indexes the amounts below.
  Check(d.lines.size() <= static_cast<std::size_t>(kDocumentLineCount), "un documento tiene hasta 24 renglones");
  Check(d.subcategory >= 1 && d.subcategory <= kSubcategoryCount, "las subcategorías van de 1 a 10");
  const int capacity = DocumentCapacity();
  int number = 0;
  // The number is read and raised within one update, so two programs adding documents do not get
  // the same one. When the file is full, the check throws before the counter is set.
  Update<PurchaseDocument>(open_->documents, kLastDocumentNumberRecord, [&](PurchaseDocument& r) {
    number = r.counter.get() + 1;
    Check(number <= capacity, "el archivo de documentos está lleno");
    r.counter.set(number);
  });

  // Lines of 3 x 2.50 and 1 x 0.333 add up to 7.833, which is 783 cents, so 7.83 goes into the
  // subcategory and the other nine stay zero. Lines without a code count in this sum too. Amounts
  // given by the caller are taken unchanged and not compared with the lines.
  std::array<double, kSubcategoryCount> amounts{};
  if (d.class_amounts) {
    amounts = *d.class_amounts;
  } else {
    double subtotal = 0;
    for (const DocumentLine& line : d.lines) subtotal += line.quantity * line.unit_cost;
    amounts[static_cast<std::size_t>(d.subcategory - 1)] = RoundToCents(subtotal) / 100;
  }
  // Fields are set one by one on the stored record, not on a fresh one: document 2 shares its
  // record with the last-number counter, which a blank record would wipe out.
  Update<PurchaseDocument>(open_->documents, static_cast<std::uint64_t>(number), [&](PurchaseDocument& r) {
    r.status.set(d.status);
    r.invoice_number.Set(RightAligned(d.invoice_number, kInvoiceNumberWidth));
    r.invoice_date.Set(d.date);
    r.supplier_number.set(d.supplier);
    for (std::size_t k = 0; k < amounts.size(); ++k) r.class_amounts[k].set(amounts[k]);
    r.exchange_rate.set(d.exchange_rate);
    r.BlankLines();
    for (std::size_t i = 0; i < d.lines.size(); ++i) {
      const DocumentLine& line = d.lines[i];
      // A line without a code keeps its slot blank, so later lines do not move up: lines[2] is
      // always slot 3.
      if (!line.code.empty()) r.SetLine(static_cast<int>(i + 1), line.code, line.quantity, line.unit_cost);
    }
    // Without import data these three fields keep what the slot already held.
    if (PurchaseDocument::HasImportData(d.import_number)) {
      r.import_document_number.Set(d.import_number);
      r.import_document_date.Set(d.import_date);
      r.customs_office.Set(d.customs_office);
    }
    r.document_type.set(static_cast<std::uint8_t>(d.type));
    r.transfer_mark.set(static_cast<std::uint8_t>(d.transfer_mark));
    r.reserved_694.Blank();
    r.sending_warehouse.set(static_cast<std::uint8_t>(d.sending_warehouse));
    r.receiving_warehouse.set(static_cast<std::uint8_t>(d.warehouse));
    r.record_marker.set(kRecordMarker);
  });
  DocumentTaxRecord tax;
  tax.vat.set(d.vat);
  open_->taxes.Put(static_cast<std::uint64_t>(number), tax);
  return number;
}

PurchaseDocument CompanyFiles::Document(int n) {
  Check(n >= 1, "los documentos se numeran desde 1");
  return open_->documents.Get<PurchaseDocument>(static_cast<std::uint64_t>(n));
}

double CompanyFiles::DocumentTax(int n) {
  Check(n >= 1, "los documentos se numeran desde 1");
  return open_->taxes.Get<DocumentTaxRecord>(static_cast<std::uint64_t>(n)).vat.get();
}

void CompanyFiles::UpdateDocument(int n, const std::function<void(PurchaseDocument&)>& change) {
  Check(n >= 1, "los documentos se numeran desde 1");
  Update<PurchaseDocument>(open_->documents, static_cast<std::uint64_t>(n), change);
}

int CompanyFiles::DocumentCapacity() {
  return open_->documents.Get<PurchaseDocument>(kDocumentCapacityRecord).counter.get();
}

int CompanyFiles::LastDocumentNumber() {
  return open_->documents.Get<PurchaseDocument>(kLastDocumentNumberRecord).counter.get();
}

// --- stock movements -----------------------------------------------------------------------

std::uint64_t CompanyFiles::AddMovement(const MovementFields& mv) {
  // The number is claimed in the company record first and only then used as the kardex record
  // number, so programs adding movements at the same time write to different records.
  std::uint64_t number = 0;
  UpdateCompany([&](CompanyRecord& c) {
    number = c.LastMovementNumber() + 1;
    c.last_movement_number.set(static_cast<double>(number));
  });
  Update<StockMovement>(open_->kardex, number, [&](StockMovement& m) {
    m.status.set(mv.status);
    m.item_code.Set(mv.code);
    m.date.Set(mv.date);
    m.document_number.set(mv.document);
    m.line_status.set(static_cast<std::uint8_t>(mv.line_status));
    m.movement_type.set(static_cast<std::uint8_t>(mv.type));
    m.quantity.set(mv.quantity);
    m.unit_cost.set(mv.unit_cost);
    m.amount.set(mv.quantity * mv.unit_cost);
    m.other_warehouse.set(static_cast<std::uint8_t>(mv.other_warehouse));
    m.warehouse.set(static_cast<std::uint8_t>(mv.warehouse));
    m.record_marker.set(kRecordMarker);
  });
  return number;
}

// --- the company and its names -----------------------------------------------------------

CompanyRecord CompanyFiles::Company() { return open_->company.Get<CompanyRecord>(kCompanyRecord); }

void CompanyFiles::UpdateCompany(const std::function<void(CompanyRecord&)>& change) {
  Update<CompanyRecord>(open_->company, kCompanyRecord, change);
}

void CompanyFiles::SetWarehouseName(int n, std::string_view name) {
  Check(n >= 1 && n <= kWarehouseCount, "los almacenes van de 1 a 9");
  // A fresh record replaces the whole stored title, so nothing of a longer old name is left.
  TitleRecord title;
  title.title.Set(name);
  open_->titles.Put(WarehouseTitleRecordNumber(n), title);
}

std::string CompanyFiles::WarehouseName(int n) {
  Check(n >= 1 && n <= kWarehouseCount, "los almacenes van de 1 a 9");
  return open_->titles.Get<TitleRecord>(WarehouseTitleRecordNumber(n)).title.str();
}

void CompanyFiles::SetSubcategory(int k, const SubcategorySetting& setting) {
  Check(k >= 1 && k <= kSubcategoryCount, "las subcategorías van de 1 a 10");
  // An empty name lifts the category check, so a subcategory can be left unused.
  Check(setting.name.empty() || (setting.category >= 1 && setting.category <= kCategoryCount),
        "cada subcategoría pertenece a una categoría de 1 a 5");
  open_->categories.Put(SubcategoryRecordNumber(k), initial::Subcategory(setting));
}

void CompanyFiles::SetSelectionName(int n, std::string_view name) {
  // Twenty selections can have names, but PutItem accepts only 1 to 18 as item flags.
  Check(n >= 1 && n <= kSelectionCount, "las selecciones van de 1 a 20");
  open_->categories.Put(SelectionNameRecordNumber(n), initial::SelectionName(name));
}

void CompanyFiles::SetSpecialTaxRate(int k, double rate) {
  Check(k >= 1 && k <= kSpecialTaxClassCount, "las clases de impuesto especial van de 1 a 9");
  SpecialTaxRateRecord r;
  r.rate.set(rate);
  open_->rates.Put(static_cast<std::uint64_t>(k), r);
}

void CompanyFiles::SetProgramPassword(int program_number, std::string_view password) {
  // The program number is the record number. The length must be exactly five, so asking for no
  // password takes five blanks, not an empty text.
  Check(program_number >= 1 && password.size() == 5, "una clave de programa son 5 caracteres");
  Update<ProgramPassword>(open_->passwords, static_cast<std::uint64_t>(program_number),
                          [&](ProgramPassword& r) { r.password.Set(password); });
}

}  // namespace compras
