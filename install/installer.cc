/*
 * Creates the files of a new company from a set of options. The options are completed and checked
 * and the file names worked out before the disk is touched; then come the configuration files, the
 * files with fixed names and the company's data files. The data files are written out to their
 * full capacity with free or empty records, which the functions of the namespace initial build. An
 * InstallationUndo made before the first directory remembers what was already there and removes
 * what is new, unless Keep is reached at the end.
 */
#include "install/installer.h"

#include <algorithm>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <utility>

#include "common/configuration.h"
#include "common/dates.h"
#include "common/file_names.h"
#include "common/file_set.h"
#include "common/item_code.h"
#include "common/program_password.h"
#include "common/records/colour_settings.h"
#include "common/records/document_tax_record.h"
#include "common/records/entry_date.h"
#include "common/records/flags.h"
#include "common/records/gte.h"
#include "common/records/program_password.h"
#include "common/records/supplier_directory.h"
#include "common/records/title_record.h"
#include "common/records/amount_in_words_handover.h"
#include "install/config_files.h"
#include "platform/clock.h"
#include "platform/errors.h"

namespace compras {
namespace {

namespace fs = std::filesystem;

// The highest program number of "PSWACC.PRU"; every record up to it is
// written, so any number reads a password of five blanks.
constexpr int kHighestProgramNumber = program_number::kLslcom;
// The last title record of a warehouse name.
constexpr std::uint64_t kLastTitleRecord = WarehouseTitleRecordNumber(kWarehouseCount);
// A longer currency name is cut to this width, not refused.
constexpr std::size_t kCurrencyWidth = 7;

// One file of fixed-length records, written record by record.
class Writer {
 public:
  Writer(const FileSystem& files, std::string_view name, std::size_t record_length)
      : file_(files.Resolve(name), record_length) {}
  // Record numbers start at 1. The record must be as long as the length the Writer was opened
  // with.
  template <class R>
  void Put(std::uint64_t n, const R& record) {
    file_.Put(n, record);
  }

 private:
  RecordFile file_;
};

// For files of a single record: the record's own size is the record length, and the Writer lasts
// only for this statement.
template <class R>
void WriteOne(const FileSystem& files, std::string_view name, const R& record) {
  Writer(files, name, sizeof(R)).Put(1, record);
}

// Blanks are refused too. Bytes beyond ASCII fail whichever way char is signed: as negative values
// they are below the blank, as positive ones above the tilde. An empty text passes, so the caller
// checks the length.
bool IsPrintableAscii(std::string_view text) {
  for (char c : text) {
    if (c <= ' ' || c > '~') return false;
  }
  return true;
}

// A text of nothing but blanks comes back empty, which is how a blank company name gets refused.
std::string WithoutTrailingBlanks(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Turns a failed condition into an InstallError with a message meant for the person installing.
// Thrown from InstallCompany, it also sets off the undo once that exists.
void Check(bool ok, const std::string& what) {
  if (!ok) throw InstallError(what);
}

// A value the stored field of type F can hold (an MBF real of 2^127 or
// more, an infinity or a NaN cannot).
template <class F>
bool Storable(double value) {
  // Does the conversion on a scratch field and takes its SystemError as the answer, so the limits
  // stay those of the field type itself.
  try {
    F field;
    field.set(value);
    return true;
  } catch (const SystemError&) {
    return false;
  }
}

// A rate in the words of the command's messages.
std::string RateText(double value) {
  // The stream shortens huge values: 1e40 reads "1e+40", where std::to_string would write out all
  // its digits.
  std::ostringstream text;
  text << value;
  return text.str();
}

// Refuses options that no installation can hold; fills in what is left to
// the installation (date, period, password).
void Complete(InstallOptions& o, const Settings& settings, bool& made_up) {
  // Trimmed before the check, so trailing blanks do not count towards the 30 characters.
  o.company_name = WithoutTrailingBlanks(o.company_name);
  Check(!o.company_name.empty() && o.company_name.size() <= 30,
        "el nombre de la empresa lleva de 1 a 30 caracteres");
  // The flag is raised only here, so the caller can tell a password made up for it from one it
  // chose itself.
  if (o.system_password.empty()) {
    o.system_password = MakeUpSystemPassword();
    made_up = true;
  }
  // The length is counted in bytes, and an accented letter in UTF-8 fails the ASCII test in any
  // case.
  Check(o.system_password.size() == 4 && IsPrintableAscii(o.system_password),
        "la clave del sistema son 4 letras, dígitos o signos, sin blancos");
  Check(ItemDimensionsPossible(o.dims), "cada tipo de insumo tiene de 0 a 99 grupos de 0 a 9999 insumos");
  // Dimensions of 0 are allowed for a single type, but not for all of them together. The ranges
  // are checked first, so the count is taken only of possible dimensions.
  Check(ItemSlotCount(o.dims) > 0, "la instalación necesita al menos un grupo de insumos");
  // The lower limit leaves room for the two records that also carry the file's capacity and its
  // count. The upper one is the largest signed 16-bit number.
  Check(o.supplier_capacity >= 2 && o.supplier_capacity <= 32767, "la capacidad de proveedores va de 2 a 32767");
  Check(o.document_capacity >= 2 && o.document_capacity <= 32767, "la capacidad de documentos va de 2 a 32767");
  // The clock is asked only when no date was given.
  if (o.work_date.empty()) o.work_date = Clock(settings).TodayShort();
  Check(!ValidateDate(o.work_date).err_flag && o.work_date.size() == 6, "la fecha de trabajo es aammdd");
  // Cut from the date only after that date has passed its check: "250210" gives the period "2502".
  if (o.working_period.empty()) o.working_period = o.work_date.substr(0, 4);
  // A period has no day of its own, so it is checked as the first of its month: "2502" as
  // "250201", while "2513" would become a date in month 13.
  Check(o.working_period.size() == 4 && !ValidateDate(o.working_period + "01").err_flag,
        "el periodo de trabajo es aamm");
  Check(o.build_code.size() == 2, "la clave de versión de la captura son 2 caracteres");
  Check(o.capture_options.size() == kCaptureOptionCount, "las opciones de la captura son 5 caracteres");
  Check(o.gte.size() <= 4, "el valor GTE lleva hasta 4 caracteres");
  // Rates are tried now because a field that cannot hold one throws when it is set, which would
  // otherwise happen halfway through writing. VAT rates are tried as singles, the exchange and
  // special tax rates as doubles.
  for (double rate : o.vat_rates) {
    Check(Storable<MbfSingle>(rate), "la tasa de IVA " + RateText(rate) + " es demasiado grande para guardarse");
  }
  Check(Storable<MbfDouble>(o.exchange_rate),
        "el tipo de cambio " + RateText(o.exchange_rate) + " es demasiado grande para guardarse");
  for (double rate : o.special_tax_rates) {
    Check(Storable<MbfDouble>(rate),
          "la tasa de impuesto especial " + RateText(rate) + " es demasiado grande para guardarse");
  }
  // The category of an unnamed subcategory is not checked, since its record is written as free
  // with category 0.
  for (const SubcategorySetting& s : o.subcategories) {
    Check(s.name.empty() || (s.category >= 1 && s.category <= kCategoryCount),
          "cada subcategoría pertenece a una categoría de 1 a 5");
  }
}

// Turns the library's invalid_argument into the InstallError that callers get for any other bad
// option. The positions in the array matter: WriteDataFiles picks files by index.
std::array<std::string, 9> FileNames(const InstallOptions& o) {
  try {
    return CompanyDataFileNames(o.data_drive, o.company_chars);
  } catch (const std::invalid_argument&) {
    throw InstallError("las siglas de la empresa son 3 letras o dígitos y la unidad una letra");
  }
}

// Writes the files whose names are fixed constants and do not depend on the company's letters. The
// options must already be completed, because the entry date is cut into its parts here.
void WriteSharedFiles(const FileSystem& files, const InstallOptions& o) {
  {
    ProgramPassword none;
    none.reserved_1.set(' ');
    none.reserved_2.Blank();
    none.reserved_9.Blank();
    none.password.Set(kNoPassword);
    Writer passwords(files, kProgramPasswordFileName, sizeof(ProgramPassword));
    // One blank record is written again and again, because programs differ only by record number.
    for (int n = 1; n <= kHighestProgramNumber; ++n) passwords.Put(static_cast<std::uint64_t>(n), none);
  }
  SystemFlags flags;
  flags.flags.bytes.fill(static_cast<char>(kFlagDown));
  WriteOne(files, kSystemFlagsFileName, flags);

  ColourSettingsRecord colours;
  colours.settings.Set(kDefaultColourSettings);
  WriteOne(files, kColourSettingsFileName, colours);

  EntryDateRecord entry;
  // The same date is stored whole and in parts: "250210" gives day "10" and year "25", with the
  // month as an abbreviation.
  entry.date.Set(o.work_date);
  entry.day.Set(o.work_date.substr(4, 2));
  entry.month.Set(MonthAbbrev(o.work_date));
  entry.year.Set(o.work_date.substr(0, 2));
  WriteOne(files, kEntryDateFileName, entry);

  CurrencyName currency;
  currency.plural.Set(o.currency_name.substr(0, kCurrencyWidth));
  WriteOne(files, kCurrencyNameFileName, currency);

  SystemStateFlag state;
  state.state.set(kSystemInside);
  WriteOne(files, kSystemStateFileName, state);
}

// Gives every code that the dimensions allow a record in both files, under the same number, so an
// item and its accumulators are found from the code alone. A type with 0 groups or 0 items writes
// nothing. The dimensions must be the ones saved in the configuration, or codes would lead to
// other records.
void WriteItemFiles(const FileSystem& files, const DataFileName& names, const std::string& accumulator_file,
                    const ItemDimensions& dims) {
  Writer items(files, names.ItemFileName(), kItemFile.record_length);
  Writer accumulators(files, accumulator_file, kItemAccumulatorFile.record_length);
  const ItemAccumulators empty = initial::EmptyAccumulators();
  for (int t = 1; t <= 3; ++t) {
    for (int g = 1; g <= dims.groups[t]; ++g) {
      for (int n = 1; n <= dims.items[t]; ++n) {
        const ItemCode code{t, g, n};
        const std::uint64_t record = ItemRecordNumber(dims, code);
        items.Put(record, initial::FreeItem(code.str()));
        accumulators.Put(record, empty);
      }
    }
  }
}

void WriteDataFiles(const FileSystem& files, const InstallOptions& o, const std::array<std::string, 9>& file_names) {
  // Files not picked from the array below get their names from the first entry, through
  // DataFileName.
  const DataFileName names(file_names[0]);
  const std::string& category_file = file_names[1];
  const std::string& company_file = file_names[3];
  const std::string& accumulator_file = file_names[5];
  const std::string& document_file = file_names[7];
  const std::string& supplier_file = file_names[8];

  WriteOne(files, company_file, initial::Company(o));

  {
    Writer categories(files, category_file, kCategoryFile.record_length);
    // Subcategories and selection names share one file; their record number functions keep them
    // apart.
    for (int k = 1; k <= kSubcategoryCount; ++k) {
      categories.Put(SubcategoryRecordNumber(k), initial::Subcategory(o.subcategories[static_cast<std::size_t>(k - 1)]));
    }
    for (int n = 1; n <= kSelectionCount; ++n) {
      categories.Put(SelectionNameRecordNumber(n), initial::SelectionName(o.selection_names[static_cast<std::size_t>(n - 1)]));
    }
  }

  WriteItemFiles(files, names, accumulator_file, o.dims);

  {
    Writer documents(files, document_file, kPurchaseDocumentFile.record_length);
    Writer taxes(files, names.DocumentTaxFileName(), kDocumentTaxFile.record_length);
    const DocumentTaxRecord no_tax{};
    // A document and its tax record have the same number, so both files are filled to the same
    // capacity.
    for (int n = 1; n <= o.document_capacity; ++n) {
      PurchaseDocument free = initial::FreeDocument();
      // Two records carry figures for the whole file in their counter field, whatever document
      // they hold: one the capacity, the other the last number given out, 0 at the start.
      if (n == kDocumentCapacityRecord) free.counter.set(o.document_capacity);
      if (n == kLastDocumentNumberRecord) free.counter.set(0);
      documents.Put(static_cast<std::uint64_t>(n), free);
      taxes.Put(static_cast<std::uint64_t>(n), no_tax);
    }
  }

  {
    Writer suppliers(files, supplier_file, kSupplierFile.record_length);
    Writer directory(files, names.SupplierDirectoryFileName(), kSupplierDirectoryFile.record_length);
    const SupplierDirectoryRecord deleted = SupplierDirectoryRecord::Deleted();
    // The directory runs parallel to the supplier file, record for record. As with the documents,
    // two supplier records also hold the capacity and the number in use.
    for (int n = 1; n <= o.supplier_capacity; ++n) {
      SupplierRecord free = initial::FreeSupplier();
      if (n == kSupplierCapacityRecord) free.counter.set(o.supplier_capacity);
      if (n == kSuppliersInUseRecord) free.counter.set(0);
      suppliers.Put(static_cast<std::uint64_t>(n), free);
      directory.Put(static_cast<std::uint64_t>(n), deleted);
    }
  }

  {
    Writer titles(files, names.TitleFileName(), kTitleFile.record_length);
    for (std::uint64_t r = 1; r <= kLastTitleRecord; ++r) {
      TitleRecord title;
      title.title.Blank();
      // Titles up to the base stay blank. Warehouse w has record base + w, so the first record
      // after the base takes name 0 of the array.
      if (r > kWarehouseTitleBase) title.title.Set(o.warehouse_names[r - kWarehouseTitleBase - 1]);
      titles.Put(r, title);
    }
  }

  {
    Writer rates(files, names.SpecialTaxRateFileName(), kSpecialTaxRateFile.record_length);
    for (int k = 1; k <= kSpecialTaxClassCount; ++k) {
      SpecialTaxRateRecord rate;
      rate.rate.set(o.special_tax_rates[static_cast<std::size_t>(k - 1)]);
      rates.Put(static_cast<std::uint64_t>(k), rate);
    }
  }

  GteRecord gte;
  gte.value.Set(o.gte);
  WriteOne(files, names.GteFileName(), gte);

  // The movement file exists, empty: the company record's counter is 0.
  RecordFile kardex(files.Resolve(names.KardexFileName()), kKardexFile.record_length);
}

}  // namespace

// An empty setting counts as none. A relative one is taken below dir, while an absolute one
// replaces dir, as the path operator does. InstallationUndo and InstallCompany both ask here, so
// they agree on the directory.
fs::path FirstWorkstationDirectory(const fs::path& dir, const Settings& settings) {
  if (auto chosen = settings.Get("COMPRAS_ESTACION"); chosen && !chosen->empty()) {
    return (dir / *chosen).lexically_normal();
  }
  return dir / "ESTACION1";
}

// The alphabet leaves out I, L, O, 0 and 1, which are easily misread. Four characters from it meet
// the check in Complete.
std::string MakeUpSystemPassword() {
  static constexpr std::string_view kAlphabet = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";
  std::random_device device;
  std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
  std::string password;
  for (int i = 0; i < 4; ++i) password += kAlphabet[pick(device)];
  return password;
}

// Must run before anything is created, because whatever is missing now is later taken as new. It
// looks at the installation, the workstation and the directory of the data drive, and changes
// nothing on disk.
InstallationUndo::InstallationUndo(const fs::path& dir, const Settings& settings, char data_drive) {
  std::error_code ec;
  const fs::path installation = fs::absolute(dir, ec).lexically_normal();
  const fs::path workstation = fs::absolute(FirstWorkstationDirectory(dir, settings), ec).lexically_normal();
  const FileSystem files(installation, workstation, settings);
  for (const fs::path& root : {installation, workstation, files.DriveDirectory(data_drive)}) {
    // The outermost directory of the root that is missing, or the root.
    fs::path anchor = fs::absolute(root, ec).lexically_normal();
    if (!anchor.has_relative_path()) continue;  // never the file system's root
    // Climbs while the parent is missing too. If only /a exists and the root is /a/b/c, the anchor
    // becomes /a/b, so removing it leaves no empty directory behind.
    while (!fs::exists(anchor, ec) && anchor.has_relative_path() && !fs::exists(anchor.parent_path(), ec)) {
      anchor = anchor.parent_path();
    }
    const bool existed = fs::exists(anchor, ec);
    // Roots may coincide or lie under the same missing directory; each anchor is kept once.
    if (std::any_of(roots_.begin(), roots_.end(), [&](const Root& r) { return r.anchor == anchor; })) continue;
    Root r{anchor, existed, true};
    if (existed && fs::is_directory(anchor, ec)) {
      // The installer writes into the roots themselves; a directory it makes
      // in one is new at its top and goes whole. A listing cut short leaves
      // the root as it is at the end, so nothing of it is taken as new.
      ec.clear();
      // Only the top level is noted. The paths are full ones, so a single set serves all the
      // roots.
      for (fs::directory_iterator it(anchor, ec), end; !ec && it != end; it.increment(ec)) {
        before_.insert(it->path());
      }
      r.listed = !ec;
    }
    roots_.push_back(r);
  }
}

// Without Keep, takes back the installation: an anchor that was missing goes whole, and one that
// was there loses only the entries not noted before. Errors go into the code and are passed over,
// since a destructor must not throw while an exception is on its way.
InstallationUndo::~InstallationUndo() {
  if (kept_) return;
  std::error_code ec;
  for (const Root& root : roots_) {
    if (!root.existed) {
      fs::remove_all(root.anchor, ec);
      continue;
    }
    if (!root.listed || !fs::is_directory(root.anchor, ec)) continue;
    // Gathered first and removed afterwards, so the directory does not change while it is being
    // listed.
    std::vector<fs::path> made;
    for (fs::directory_iterator it(root.anchor, ec), end; !ec && it != end; it.increment(ec)) {
      if (!before_.contains(it->path())) made.push_back(it->path());
    }
    for (const fs::path& path : made) fs::remove_all(path, ec);
  }
}

// Installs the company or throws, and returns the options as completed, including a password made
// up on the way. A refused option is found before the undo exists and before anything is written.
Installation InstallCompany(const fs::path& dir, InstallOptions options, const Settings& settings) {
  Installation installation;
  Complete(options, settings, installation.password_made_up);
  installation.data_file_names = FileNames(options);
  InstallationUndo undo(dir, settings, options.data_drive);

  std::error_code ec;
  fs::create_directories(dir, ec);
  // The error code of the creation is not looked at; what counts is whether the directory is there
  // now, made or found.
  Check(fs::is_directory(dir), "no se puede crear el directorio " + dir.string());
  // Its "SISTEMA.PRU" is the one the installation writes.
  const fs::path workstation = FirstWorkstationDirectory(dir, settings);
  fs::create_directories(workstation, ec);
  const FileSystem files(fs::absolute(dir).lexically_normal(), fs::absolute(workstation).lexically_normal(),
                         settings);
  // Checked once the file system can resolve names. When it refuses, the files of the earlier
  // installation are among the entries noted by the undo and stay; only directories just made go.
  Check(!files.Exists(kDataFileNamesFileName), "ya hay una instalación en " + dir.string());

  ConfigurationFiles config;
  config.dims = options.dims;
  config.data_file_names = installation.data_file_names;
  config.company_name = options.company_name;
  config.gte = options.gte;
  config.work_date = options.work_date;
  WriteConfigurationFiles(files, config);
  WriteSharedFiles(files, options);
  WriteDataFiles(files, options, installation.data_file_names);

  installation.dir = dir;
  // Moved only now, after the last write that needs the options.
  installation.options = std::move(options);
  // Has to come after every step that can fail: an exception before this line makes the undo
  // remove the new files.
  undo.Keep();
  return installation;
}

namespace initial {

// Text fields are filled with blanks one by one, because the record starts as zero bytes and a
// zero byte is not a blank.
CompanyRecord Company(const InstallOptions& o) {
  CompanyRecord r{};
  for (auto& n : r.reserved_numbers) n.set(0);
  r.system_password.Set(o.system_password);
  r.company_name.Set(o.company_name);
  r.reserved_43.bytes.fill(' ');
  r.working_period.Set(o.working_period);
  r.reserved_53.bytes.fill(' ');
  for (std::size_t k = 0; k < r.category_names.size(); ++k) r.category_names[k].Set(o.category_names[k]);
  r.reserved_208.bytes.fill(' ');
  r.reserved_216.bytes.fill(' ');
  r.capture_build_code.Set(o.build_code);
  for (std::size_t k = 0; k < r.vat_rates.size(); ++k) r.vat_rates[k].set(o.vat_rates[k]);
  r.exchange_rate.set(o.exchange_rate);
  r.reserved_428.bytes.fill(' ');
  r.reserved_485.bytes.fill(' ');
  r.foot_text.Set(o.foot_text);
  r.last_movement_number.set(0);
  for (std::size_t k = 0; k < r.capture_options.size(); ++k) {
    // Options beyond the end of the text become '0'. InstallCompany has already insisted on the
    // full number.
    r.capture_options[k].set(static_cast<std::uint8_t>(k < o.capture_options.size() ? o.capture_options[k] : '0'));
  }
  r.reserved_520.bytes.fill(' ');
  r.reserved_522.bytes.fill(' ');
  r.reserved_526.bytes.fill(' ');
  // The supplier file keeps the number in use and the capacity as well, so both places must start
  // with the same values.
  r.suppliers_in_use.set(0);
  r.supplier_capacity.set(o.supplier_capacity);
  r.reserved_534.bytes.fill(' ');
  return r;
}

// A free slot already bears its own code; only the status tells it from an item in use.
ItemRecord FreeItem(std::string_view code) {
  ItemRecord r{};
  r.code.Set(code);
  r.status.set(kFreeSlotMark);
  r.name.Blank();
  r.purchase_unit.Blank();
  r.analysis_unit.Blank();
  r.last_purchase_date.Blank();
  return r;  // the reals are zero
}

ItemAccumulators EmptyAccumulators() {
  ItemAccumulators r{};  // tables, costs and reserved reals zero
  r.last_cost_date.Blank();
  r.previous_cost_date.Blank();
  // Class '1' takes the first VAT rate, so a new item is taxed until it is given another class.
  r.vat_class.set('1');
  r.reserved_2870.bytes.fill(' ');
  for (auto& flag : r.selection_flags) flag.set('0');
  r.special_tax_class.set(static_cast<std::uint8_t>(kNoSpecialTax));
  r.reserved_2895.bytes.fill(' ');
  r.reference.Blank();
  r.import_document_number.Blank();
  r.import_document_date.Blank();
  r.customs_office.Blank();
  return r;
}

// The counter is left at 0 here; WriteDataFiles sets it in the records that hold the file's
// figures. The record marker is set even though the slot is free.
PurchaseDocument FreeDocument() {
  PurchaseDocument r{};
  r.status.set(kFreeSlotMark);
  r.invoice_number.Blank();
  r.invoice_date.Blank();
  r.supplier_number.set(0);
  r.BlankLines();
  r.counter.set(0);
  r.import_document_number.Blank();
  r.import_document_date.Blank();
  r.customs_office.Blank();
  r.document_type.set(' ');
  r.transfer_mark.set(' ');
  r.reserved_694.Blank();
  r.sending_warehouse.set(' ');
  r.receiving_warehouse.set(' ');
  r.record_marker.set(kRecordMarker);
  return r;
}

SupplierRecord FreeSupplier() {
  SupplierRecord r{};
  r.status.set(kFreeSlotMark);
  r.name.Blank();
  r.last_purchase_date.Blank();
  r.counter.set(0);
  return r;  // twelve zero months
}

// The name decides: without one the record is free, and any category given with it is dropped for
// 0.
SubcategoryRecord Subcategory(const SubcategorySetting& setting) {
  SubcategoryRecord r{};
  r.status.set(setting.name.empty() ? kFreeSlotMark : kInUseMark);
  r.name.Set(setting.name);
  r.reserved_17.bytes.fill(' ');
  r.category.set(setting.name.empty() ? 0 : setting.category);
  return r;
}

SelectionNameRecord SelectionName(std::string_view name) {
  SelectionNameRecord r{};
  r.status.set(name.empty() ? kFreeSlotMark : kInUseMark);
  r.name.Set(name);
  // The fill must come before the two zero bytes below, or it would cover them with blanks.
  r.reserved_17.bytes.fill(' ');
  // Where a subcategory keeps its category number: 0, as in no category.
  r.reserved_17.bytes[96] = 0;
  r.reserved_17.bytes[97] = 0;
  return r;
}

}  // namespace initial
}  // namespace compras
