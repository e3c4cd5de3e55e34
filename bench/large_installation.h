// A large installation for the benchmarks, made from a seed so that the same
// seed gives the same files: about 20,000 items of three item types in 80
// groups (24,000 slots), 2,000 suppliers, 32,000 documents of one year
// (about 760,000 purchase lines) and a movement file of one million records
// in posting order: the purchase movements, entries and returns written by
// other systems (some of them transfers), and movements that every report
// leaves out: voided lines, freed records, documents freed or withdrawn by
// another system, document numbers out of range. Each document's subtotal
// lies in one or two of ten amount classes (nine of them in the five
// categories), and three documents in four carry a tax.
//
// Each item carries its stock figures and its costs: an opening stock in
// warehouses 1 to 3 (one in ten not kept there, -999), exits and entries
// of every month of 2024, a last and a previous cost with their dates (a
// last cost date on one of the days of the year). They are drawn from a
// generator of their own, so the documents and movements are those of a
// seed whatever the stock figures.
//
// Items are bought with a long tail, as a real catalogue is: a few staples
// in nearly every invoice, most items a few times a month or less
// (Zipf-Mandelbrot weights 1 / (rank + 10)^0.9 over a random order of the
// items). Dates run through 2024 in posting order; nine purchases in ten go
// to warehouse 1.
//
// Made once per seed under the system's temporary directory (or
// COMPRAS_BENCH_DIR) and used again while its stamp matches.
#ifndef COMPRAS_BENCH_LARGE_INSTALLATION_H_
#define COMPRAS_BENCH_LARGE_INSTALLATION_H_

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <numeric>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/file_names.h"
#include "common/item_code.h"
#include "common/money.h"
#include "common/records/item_accumulators.h"
#include "common/records/stock_movement.h"
#include "install/company_files.h"
#include "install/installer.h"
#include "platform/files.h"
#include "platform/settings.h"

namespace compras::bench {

struct LargeInstallationOptions {
  std::uint64_t seed = 20240315;
  int items = 20000;
  int suppliers = 2000;
  int documents = 32000;
  std::uint64_t movements = 1000000;
  // Documents of entries and returns written by other systems, among the
  // documents, and the movements of entries and returns.
  int other_documents = 250;
  std::uint64_t other_movements = 200000;
};

// The computer's date of the benchmarks: the last day of the year of the
// documents, so the default dates of a report cover the whole year.
inline Settings LargeInstallationSettings() {
  Settings s;
  s.Set("COMPRAS_FECHA", "241231");
  return s;
}

namespace large_installation_internal {

// A small, portable generator (splitmix64): the same numbers everywhere.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // 0 <= value < n.
  std::uint64_t Below(std::uint64_t n) { return Next() % n; }
  double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }

 private:
  std::uint64_t state_;
};

inline const std::vector<std::string>& Words(int kind) {
  static const std::vector<std::string> products = {
      "ARROZ", "FRIJOL", "AZUCAR", "ACEITE", "HARINA", "LECHE", "HUEVO", "QUESO", "JAMON", "POLLO",
      "RES", "CERDO", "PESCADO", "CAMARON", "TOMATE", "CEBOLLA", "CHILE", "AJO", "PAPA", "ZANAHORIA",
      "REFRESCO", "AGUA", "CERVEZA", "VINO", "JUGO", "CAFE", "TE", "SERVILLETA", "VASO", "PLATO",
      "DETERGENTE", "CLORO", "JABON", "ESCOBA", "TRAPEADOR", "BOLSA", "PAPEL", "FOCO", "PILA", "GAS"};
  static const std::vector<std::string> qualities = {
      "BLANCO", "NEGRO", "REFINADO", "DE MAIZ", "ENTERA", "DESLACTADA", "FRESCO", "CONGELADO", "AHUMADO",
      "SUPER", "EXTRA", "LIGHT", "NATURAL", "DE COLA", "MINERAL", "TINTO", "CLARA", "MOLIDO", "SOLUBLE",
      "DESECHABLE", "EN POLVO", "LIQUIDO", "DE BARRA", "INDUSTRIAL", "DOBLE HOJA", "AHORRADOR"};
  static const std::vector<std::string> sizes = {
      "1 KG", "500 G", "250 G", "5 KG", "20 KG", "1 LT", "600 ML", "355 ML", "2 LT", "CAJA 12 PZ",
      "PAQ 100 PZ", "GALON", "BULTO", "ROLLO", "PIEZA"};
  static const std::vector<std::string> surnames = {
      "GARCIA", "HERNANDEZ", "LOPEZ", "MARTINEZ", "GONZALEZ", "RODRIGUEZ", "PEREZ", "SANCHEZ", "RAMIREZ",
      "TORRES", "FLORES", "RIVERA", "GOMEZ", "DIAZ", "CRUZ", "MORALES", "REYES", "GUTIERREZ", "ORTIZ", "RUIZ"};
  static const std::vector<std::string> trades = {
      "ABARROTES", "DISTRIBUIDORA", "COMERCIAL", "CARNES", "LACTEOS", "BEBIDAS", "SUMINISTROS", "FERRETERIA"};
  static const std::vector<std::string> units = {"KG", "PZA", "LT", "CAJA", "PAQ", "BTO", "GAL", "ROLL"};
  switch (kind) {
    case 0: return products;
    case 1: return qualities;
    case 2: return sizes;
    case 3: return surnames;
    case 4: return trades;
    default: return units;
  }
}

inline const std::string& Pick(Random& random, int kind) {
  const std::vector<std::string>& words = Words(kind);
  return words[random.Below(words.size())];
}

inline std::string Date2024(int day_of_year) {  // 0 = January 1
  static constexpr std::array<int, 12> kDays = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int month = 0;
  while (day_of_year >= kDays[static_cast<std::size_t>(month)]) day_of_year -= kDays[static_cast<std::size_t>(month++)];
  auto two = [](int v) { return std::string(1, static_cast<char>('0' + v / 10)) + static_cast<char>('0' + v % 10); };
  return "24" + two(month + 1) + two(day_of_year + 1);
}

inline std::string Stamp(const LargeInstallationOptions& o) {
  std::ostringstream s;
  s << "instalacion grande v4 semilla " << o.seed << " insumos " << o.items << " proveedores " << o.suppliers
    << " documentos " << o.documents << " movimientos " << o.movements << " otros " << o.other_documents << "/"
    << o.other_movements << "\n";
  return s.str();
}

inline void Generate(const std::filesystem::path& dir, const LargeInstallationOptions& o) {
  const Settings settings = LargeInstallationSettings();
  InstallOptions install;
  install.company_name = "COMERCIALIZADORA DEL CENTRO";
  install.system_password = "1234";
  install.work_date = "241231";
  install.dims.groups = {0, 60, 10, 10};
  install.dims.items = {0, 300, 300, 300};
  install.supplier_capacity = o.suppliers + 500;
  install.document_capacity = o.documents + 500;
  install.warehouse_names[0] = "ALMACEN CENTRAL";
  install.warehouse_names[1] = "BODEGA NORTE";
  install.warehouse_names[2] = "COCINA";
  install.selection_names[0] = "BASICOS";
  install.selection_names[1] = "PERECEDEROS";
  install.selection_names[2] = "LIMPIEZA";
  install.category_names = {"ALIMENTOS", "BEBIDAS", "LIMPIEZA", "PAPELERIA", "OTROS"};
  // Ten amount classes in the five categories; the tenth in none.
  const std::array<std::string, kSubcategoryCount> classes = {"ABARROTES", "CARNES",    "LACTEOS",   "REFRESCOS",
                                                              "VINOS",     "DETERGENTE", "ESCOBAS",  "PAPEL",
                                                              "PLUMAS",    ""};
  for (int k = 0; k < kSubcategoryCount; ++k) {
    install.subcategories[static_cast<std::size_t>(k)] = {classes[static_cast<std::size_t>(k)], k / 2 + 1};
  }
  InstallCompany(dir, install, settings);
  CompanyFiles company(dir, settings);
  Random random(o.seed);

  // Groups and items: a random choice of the slots after each group's title.
  std::vector<std::string> codes;
  for (int type = 1; type <= 3; ++type) {
    for (int group = 1; group <= install.dims.groups[static_cast<std::size_t>(type)]; ++group) {
      company.PutGroupTitle(type, group, "GRUPO " + std::to_string(type) + "-" + std::to_string(group));
      for (int number = 2; number <= install.dims.items[static_cast<std::size_t>(type)]; ++number) {
        codes.push_back(ItemCode{type, group, number}.str());
      }
    }
  }
  for (std::size_t i = codes.size() - 1; i > 0; --i) std::swap(codes[i], codes[random.Below(i + 1)]);
  codes.resize(static_cast<std::size_t>(o.items));
  std::sort(codes.begin(), codes.end());
  std::vector<double> prices(codes.size());
  Random stock(o.seed ^ 0x5EEDF00DULL);  // the stock figures' own numbers
  for (std::size_t i = 0; i < codes.size(); ++i) {
    ItemFields item;
    item.code = codes[i];
    item.name = Pick(random, 0) + " " + Pick(random, 1) + " " + Pick(random, 2);
    item.purchase_unit = Pick(random, 5);
    prices[i] = RoundedToCents(1 + random.Unit() * 499);
    item.price = prices[i];
    for (int s = 1; s <= 3; ++s) {
      if (random.Below(4) == 0) item.selections.push_back(s);
    }
    // Costs with their dates: the previous one within 20% of the last.
    const int last_day = static_cast<int>(stock.Below(366));
    item.last_purchase_date = Date2024(last_day);
    item.last_cost_date = item.last_purchase_date;
    item.previous_cost_date = Date2024(static_cast<int>(stock.Below(static_cast<std::uint64_t>(last_day) + 1)));
    item.previous_cost = stock.Below(5) == 0 ? item.price : RoundedToCents(item.price * (0.8 + 0.4 * stock.Unit()));
    for (int w = 0; w < 3; ++w) {
      item.opening_stock[static_cast<std::size_t>(w)] =
          stock.Below(10) == 0 ? kUntrackedOpeningStock : static_cast<double>(stock.Below(200));
    }
    company.PutItem(item);
    // The exits and entries of each month (a month in four without exits).
    company.UpdateAccumulators(item.code, [&](ItemAccumulators& a) {
      for (int w = 1; w <= 3; ++w) {
        for (int p = 1; p <= 12; ++p) {
          a.Exits(w, p).set(stock.Below(4) == 0 ? 0 : static_cast<double>(stock.Below(60)));
          a.Entries(w, p).set(static_cast<double>(stock.Below(60)));
        }
      }
    });
  }
  // Popularity: Zipf-Mandelbrot weights over a random order of the items.
  std::vector<std::size_t> order(codes.size());
  std::iota(order.begin(), order.end(), 0);
  for (std::size_t i = order.size() - 1; i > 0; --i) std::swap(order[i], order[random.Below(i + 1)]);
  std::vector<double> cumulative(codes.size());
  double sum = 0;
  for (std::size_t k = 0; k < codes.size(); ++k) cumulative[k] = (sum += std::pow(static_cast<double>(k) + 11, -0.9));
  auto popular_item = [&] {
    const double u = random.Unit() * sum;
    const std::size_t k = static_cast<std::size_t>(std::lower_bound(cumulative.begin(), cumulative.end(), u) -
                                                   cumulative.begin());
    return order[std::min(k, order.size() - 1)];
  };

  for (int n = 1; n <= o.suppliers; ++n) {
    company.AddSupplierAt(n, Pick(random, 4) + " " + Pick(random, 3) + " " + Pick(random, 3) + " SA");
  }

  // The documents in date order, each with its movements, and the
  // movements of other systems and the odd ones between them.
  const int purchases = o.documents - o.other_documents;
  const std::uint64_t purchase_lines = o.movements - o.other_movements - o.movements / 25;  // about 760,000
  std::vector<StockMovement> movements;
  movements.reserve(static_cast<std::size_t>(o.movements));
  auto movement = [](const std::string& code, const std::string& date, int document, double q, double u,
                     char warehouse, char other, char type, char line, std::uint8_t status) {
    StockMovement m{};
    m.status.set(status);
    m.item_code.Set(code);
    m.date.Set(date);
    m.document_number.set(document);
    m.line_status.set(static_cast<std::uint8_t>(line));
    m.movement_type.set(static_cast<std::uint8_t>(type));
    m.quantity.set(q);
    m.unit_cost.set(u);
    m.amount.set(q * u);
    m.other_warehouse.set(static_cast<std::uint8_t>(other));
    m.warehouse.set(static_cast<std::uint8_t>(warehouse));
    m.record_marker.set(kRecordMarker);
    return m;
  };
  std::uint64_t lines_left = purchase_lines;
  int purchases_left = purchases;
  const std::uint64_t odd_total = o.movements / 25;
  for (int d = 0; d < o.documents; ++d) {
    const std::string date = Date2024(static_cast<int>(static_cast<long long>(d) * 366 / o.documents));
    const bool other = (static_cast<long long>(d) * o.other_documents / o.documents) !=
                       (static_cast<long long>(d + 1) * o.other_documents / o.documents);
    DocumentFields doc;
    doc.invoice_number = std::to_string(10000 + d);
    doc.date = date;
    doc.supplier = 1 + static_cast<int>(random.Below(static_cast<std::uint64_t>(o.suppliers)));
    doc.warehouse = random.Below(10) == 0 ? static_cast<char>('2' + random.Below(2)) : '1';
    doc.type = other ? (random.Below(2) == 0 ? 'E' : 'G') : 'C';
    std::uint64_t count = 24;
    if (!other) {
      // Spread the purchase lines evenly over the purchases left.
      count = std::min<std::uint64_t>(24, (lines_left + static_cast<std::uint64_t>(purchases_left) - 1) /
                                              static_cast<std::uint64_t>(purchases_left));
      lines_left -= count;
      --purchases_left;
    }
    for (std::uint64_t i = 0; i < count; ++i) {
      const std::size_t item = popular_item();
      const double q =
          random.Below(3) == 0 ? RoundedToCents(random.Unit() * 50) : static_cast<double>(1 + random.Below(40));
      const double u = random.Below(50) == 0 ? 0 : RoundedToCents(prices[item] * (0.85 + 0.3 * random.Unit()));
      doc.lines.push_back({codes[item], q, u});
    }
    // The subtotal in one or two amount classes; a tax on three documents
    // in four. Made from the document's number alone, so every other figure
    // of the installation is the same.
    {
      double subtotal = 0;
      for (const DocumentLine& line : doc.lines) subtotal += line.quantity * line.unit_cost;
      subtotal = RoundedToCents(subtotal);
      std::array<double, kSubcategoryCount> amounts{};
      const auto first = static_cast<std::size_t>(d % kSubcategoryCount);
      const auto second = static_cast<std::size_t>((d * 7 + 3) % kSubcategoryCount);
      const double part = d % 3 == 0 ? subtotal : RoundedToCents(subtotal * 0.6);
      amounts[first] += part;
      amounts[second] += subtotal - part;
      doc.class_amounts = amounts;
      doc.vat = d % 4 == 0 ? 0 : RoundedToCents(subtotal * 0.16);
    }
    // One document in a hundred freed or withdrawn by another system.
    if (!other && random.Below(100) == 0) doc.status = random.Below(2) == 0 ? 255 : 1;
    const int number = company.AddDocument(doc);
    for (const DocumentLine& line : doc.lines) {
      movements.push_back(movement(line.code, date, number, line.quantity, line.unit_cost, doc.warehouse, ' ',
                                   doc.type, 'C', 0));
    }
    // Entries and returns of other systems, and the odd movements.
    auto share = [&](std::uint64_t total) {
      return (static_cast<std::uint64_t>(d) + 1) * total / static_cast<std::uint64_t>(o.documents) -
             static_cast<std::uint64_t>(d) * total / static_cast<std::uint64_t>(o.documents);
    };
    const std::uint64_t others = share(o.other_movements - static_cast<std::uint64_t>(o.other_documents) * 24);
    for (std::uint64_t i = 0; i < others; ++i) {
      const std::size_t item = popular_item();
      const bool transfer = random.Below(5) == 0;
      const char warehouse = static_cast<char>('1' + random.Below(3));
      movements.push_back(movement(codes[item], date, 1 + static_cast<int>(random.Below(static_cast<std::uint64_t>(number))),
                                   static_cast<double>(1 + random.Below(20)), RoundedToCents(prices[item]), warehouse,
                                   transfer ? static_cast<char>('1' + random.Below(3)) : ' ',
                                   random.Below(2) == 0 ? 'E' : 'G', 'C', 0));
    }
    for (std::uint64_t i = 0, odd = share(odd_total); i < odd; ++i) {
      const std::size_t item = popular_item();
      switch (random.Below(4)) {
        case 0:  // a voided line
          movements.push_back(movement(codes[item], date, number, 1, prices[item], '1', ' ', 'C', 'V', 0));
          break;
        case 1:  // a freed record
          movements.push_back(movement(codes[item], date, number, 1, prices[item], '1', ' ', 'C', 'C', 255));
          break;
        case 2:  // a document number out of range
          movements.push_back(movement(codes[item], date, random.Below(2) == 0 ? 0 : o.documents + 400, 1,
                                       prices[item], '1', ' ', 'C', 'C', 0));
          break;
        default:  // an item code of no item type
          movements.push_back(movement("4010002", date, number, 1, prices[item], '1', ' ', 'C', 'C', 0));
          break;
      }
    }
  }
  // Exactly the movements asked for.
  while (movements.size() < o.movements) movements.push_back(movements[movements.size() - 1]);
  movements.resize(static_cast<std::size_t>(o.movements));

  const std::string kardex_name = DataFileName(company.data_file_names()[0]).KardexFileName();
  RecordFile kardex(company.files().Resolve(kardex_name), sizeof(StockMovement));
  kardex.WriteRecords(1, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(movements.data()),
                                                       movements.size() * sizeof(StockMovement)));
  company.UpdateCompany([&](CompanyRecord& r) { r.last_movement_number.set(static_cast<double>(movements.size())); });
}

}  // namespace large_installation_internal

// The directory of the installation of `options`, made when it is missing or
// was made with other options.
inline std::filesystem::path LargeInstallation(const LargeInstallationOptions& options = {}) {
  namespace fs = std::filesystem;
  const char* base = std::getenv("COMPRAS_BENCH_DIR");
  const fs::path dir = fs::path(base != nullptr ? base : fs::temp_directory_path().string()) /
                       ("compras-instalacion-grande-" + std::to_string(options.seed));
  const std::string stamp = large_installation_internal::Stamp(options);
  const fs::path stamp_file = dir / "GENERADO.TXT";
  {
    std::ifstream in(stamp_file);
    std::stringstream held;
    held << in.rdbuf();
    if (in && held.str() == stamp) return dir;
  }
  fs::remove_all(dir);
  fs::create_directories(dir);
  large_installation_internal::Generate(dir, options);
  std::ofstream(stamp_file) << stamp;
  return dir;
}

// The baseline of the goals: each file of `paths` read once from start to
// end in 1 MiB read() calls; the bytes read.
//
// The buffer starts on a page. On this machine's processors the kernel's
// copy out of the file cache runs several times slower when the destination
// lies a few bytes past the start of a page (where malloc puts a large
// block: 16 bytes in), so a buffer from `new` or std::vector would measure
// the allocator's placing, not the read: 153 MiB read in 100 ms that way
// and in 15 ms from a page.
inline std::uint64_t ReadWholeFiles(const std::vector<std::filesystem::path>& paths) {
  constexpr std::size_t kSize = std::size_t{1} << 20;
  static char* const buffer = [] {
    char* b = static_cast<char*>(std::aligned_alloc(4096, kSize));
    if (b == nullptr) throw std::bad_alloc();
    std::fill(b, b + kSize, 0);  // its pages taken before the first timing
    return b;
  }();
  std::uint64_t bytes = 0;
  for (const std::filesystem::path& path : paths) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) throw std::runtime_error("cannot open " + path.string());
    ssize_t got;
    while ((got = ::read(fd, buffer, kSize)) > 0) bytes += static_cast<std::uint64_t>(got);
    ::close(fd);
  }
  return bytes;
}

}  // namespace compras::bench

#endif  // COMPRAS_BENCH_LARGE_INSTALLATION_H_
