/*
 * Turns the words typed after the two installing commands into a call to the installer, and its
 * outcome into an exit status. Each command walks its arguments once through Words, gathers what
 * it reads in local variables, and passes Install a closure that does the work. The installer is
 * called only after every word has been accepted, so a usage error creates nothing. The status is
 * 0 for an installation made or help asked for, 1 for an installation that failed, and 2 for a
 * usage error.
 */
#include "install/commands.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <filesystem>
#include <optional>

#include "install/demo_company.h"
#include "install/installer.h"
#include "platform/cp437.h"
#include "platform/errors.h"

namespace compras {
namespace {

namespace fs = std::filesystem;

// The defaults in parentheses are only text: no code here sets them, so a default changed
// elsewhere must be changed here too.
constexpr std::string_view kInstallHelp =
    "Uso: compras instalar DIR [opciones]\n"
    "Crea en DIR una empresa vacía, con los archivos de datos en la unidad F:.\n"
    "  --nombre NOMBRE            nombre de la empresa (hasta 30 caracteres)\n"
    "  --clave XXXX               clave del sistema (4 caracteres); sin ella se inventa una\n"
    "  --siglas ABC               las tres letras de los nombres de archivo (001)\n"
    "  --dimensiones G1xI1,G2xI2,G3xI3\n"
    "                             grupos e insumos por grupo de los tipos 1, 2 y 3 (10x100,5x100,5x100)\n"
    "  --proveedores N            capacidad del archivo de proveedores (300)\n"
    "  --documentos N             capacidad del archivo de documentos (2000)\n"
    "  --iva T1,T2,T3             tasas de IVA de las clases 1, 2 y 3 (16,8,0)\n"
    "  --tipo-cambio T            pesos por dólar (1)\n"
    "  --almacen NOMBRE           nombre del siguiente almacén (1 a 9; ninguno si no se indica)\n"
    "  --categoria NOMBRE         nombre de la siguiente categoría (1 a 5)\n";

constexpr std::string_view kDemoHelp =
    "Uso: compras demo DIR [--clave XXXX]\n"
    "Crea en DIR la empresa de demostración, lista para trabajar.\n";

// The words of a command: DIR first, then options with their values.
class Words {
 public:
  // Keeps a reference, so the argument list must outlive this object.
  explicit Words(const std::vector<std::string>& args) : args_(args) {}
  bool Next(std::string& word) {
    if (i_ >= args_.size()) return false;
    word = args_[i_++];
    return true;
  }
  // Shares its position with Next, so a word taken as a value is not seen again as an option. It
  // is taken whatever it looks like: in "--clave --iva" the password is "--iva".
  std::optional<std::string> Value() {
    if (i_ >= args_.size()) return std::nullopt;
    return args_[i_++];
  }

 private:
  const std::vector<std::string>& args_;
  std::size_t i_ = 0;
};

std::optional<int> ParseInt(std::string_view text) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must fill the whole text: "12x" stops at the x and is refused, as are an empty
  // text, a leading blank or "+", and a number too large for an int. "-5" is read as -5.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A finite number ("inf" and "nan" are no rate).
std::optional<double> ParseDouble(std::string_view text) {
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars reads "inf" and "nan" without an error, hence the separate test for a finite value.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Empty pieces are kept: "16,,0" gives three pieces and an empty text gives one, so callers can
// check the count and let the number readers refuse the blanks. The pieces are views into `text`
// and live no longer than it does.
std::vector<std::string_view> Split(std::string_view text, char sep) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t at = text.find(sep, start);
    parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

// "10x100,5x100,5x100" sets groups[1] to 10 and items[1] to 100, and so on; types count from 1, so
// index 0 is left alone. A refusal at the third type leaves the first two already written, so
// `dims` must not be used after false.
bool ParseDimensions(std::string_view text, ItemDimensions& dims) {
  const auto types = Split(text, ',');
  if (types.size() != 3) return false;
  for (int t = 1; t <= 3; ++t) {
    const auto parts = Split(types[static_cast<std::size_t>(t - 1)], 'x');
    if (parts.size() != 2) return false;
    auto g = ParseInt(parts[0]), i = ParseInt(parts[1]);
    if (!g || !i) return false;
    dims.groups[t] = *g;
    dims.items[t] = *i;
  }
  return true;
}

bool ParseRates(std::string_view text, std::array<double, kVatClassCount>& rates) {
  const auto parts = Split(text, ',');
  if (parts.size() != rates.size()) return false;
  for (std::size_t k = 0; k < rates.size(); ++k) {
    auto r = ParseDouble(parts[k]);
    // Zero is a valid rate; only negative ones are refused.
    if (!r || *r < 0) return false;
    rates[k] = *r;
  }
  return true;
}

int Usage(std::ostream& err, std::string_view help, const std::string& what) {
  if (!what.empty()) err << "compras: " << what << "\n";
  err << help;
  return 2;
}

// Makes the installation and tells what was made.
template <class Make>
int Install(const fs::path& dir, std::ostream& out, std::ostream& err, Make&& make) {
  // `make` runs inside the try, so whatever the installer throws becomes a message and status 1.
  try {
    const Installation installation = make();
    out << "Instalación creada en " << dir.string() << "\n";
    // Only an invented password is shown; one given by the user is not echoed.
    if (installation.password_made_up) {
      out << "Clave del sistema: " << installation.options.system_password << "\n";
    }
    return 0;
  } catch (const InstallError& e) {
    err << "compras: " << e.what() << "\n";
  } catch (const SystemError& e) {
    err << "compras: " << e.what() << "\n";
  } catch (const std::exception& e) {
    // Catches the library's own failures too, such as a filesystem error or exhausted memory.
    err << "compras: " << e.what() << "\n";
  }
  return 1;
}

}  // namespace

int InstallCommand(const std::vector<std::string>& args, const Settings& settings, std::ostream& out,
                   std::ostream& err) {
  Words words(args);
  InstallOptions options;
  std::optional<fs::path> dir;
  // The next free slot for each repeatable option. Any other option given twice keeps its last
  // value.
  int warehouses = 0, categories = 0;
  std::string word;
  while (words.Next(word)) {
    if (word == "-h" || word == "--ayuda") {
      out << kInstallHelp;
      return 0;
    }
    if (!word.starts_with("--")) {
      if (dir) return Usage(err, kInstallHelp, "sobra " + word);
      dir = word;
      continue;
    }
    // The value is taken before the option is recognised, so an unknown option at the very end is
    // reported as lacking its value.
    std::optional<std::string> value = words.Value();
    if (!value) return Usage(err, kInstallHelp, "falta el valor de " + word);
    bool ok = true;
    if (word == "--nombre") {
      options.company_name = Utf8ToCp437(*value);
    } else if (word == "--clave") {
      options.system_password = Utf8ToCp437(*value);
      ok = !options.system_password.empty();
    } else if (word == "--siglas") {
      options.company_chars = *value;
    } else if (word == "--dimensiones") {
      ok = ParseDimensions(*value, options.dims);
    } else if (word == "--proveedores") {
      auto n = ParseInt(*value);
      ok = n.has_value();
      if (ok) options.supplier_capacity = *n;
    } else if (word == "--documentos") {
      auto n = ParseInt(*value);
      ok = n.has_value();
      if (ok) options.document_capacity = *n;
    } else if (word == "--iva") {
      ok = ParseRates(*value, options.vat_rates);
    } else if (word == "--tipo-cambio") {
      auto rate = ParseDouble(*value);
      // Unlike a VAT rate, an exchange rate of 0 is refused.
      ok = rate && *rate > 0;
      if (ok) options.exchange_rate = *rate;
    } else if (word == "--almacen") {
      // The limit is tested before the slot is used, so one name too many is a usage error and not
      // a write past the array. The first name goes to slot 0.
      ok = warehouses < kWarehouseCount;
      if (ok) options.warehouse_names[static_cast<std::size_t>(warehouses++)] = Utf8ToCp437(*value);
    } else if (word == "--categoria") {
      ok = categories < kCategoryCount;
      if (ok) options.category_names[static_cast<std::size_t>(categories++)] = Utf8ToCp437(*value);
    } else {
      return Usage(err, kInstallHelp, "opción desconocida " + word);
    }
    if (!ok) return Usage(err, kInstallHelp, "valor no válido para " + word + ": " + *value);
  }
  if (!dir) return Usage(err, kInstallHelp, "falta el directorio de la instalación");
  return Install(*dir, out, err, [&] { return InstallCompany(*dir, options, settings); });
}

int DemoCommand(const std::vector<std::string>& args, const Settings& settings, std::ostream& out,
                std::ostream& err) {
  Words words(args);
  std::optional<fs::path> dir;
  // Stays empty when --clave is not given, and is passed on that way.
  std::string password;
  std::string word;
  while (words.Next(word)) {
    if (word == "-h" || word == "--ayuda") {
      out << kDemoHelp;
      return 0;
    }
    if (word == "--clave") {
      std::optional<std::string> value = words.Value();
      if (!value) return Usage(err, kDemoHelp, "falta el valor de --clave");
      password = Utf8ToCp437(*value);
      // An empty value would look the same as no --clave at all, so it is refused here.
      if (password.empty()) return Usage(err, kDemoHelp, "la clave no puede quedar vacía");
    } else if (word.starts_with("--")) {
      return Usage(err, kDemoHelp, "opción desconocida " + word);
    } else if (dir) {
      return Usage(err, kDemoHelp, "sobra " + word);
    } else {
      dir = word;
    }
  }
  if (!dir) return Usage(err, kDemoHelp, "falta el directorio de la instalación");
  // The closure holds references to locals, which is sound because Install calls it before
  // returning.
  return Install(*dir, out, err, [&] { return InstallDemoCompany(*dir, password, settings); });
}

}  // namespace compras
