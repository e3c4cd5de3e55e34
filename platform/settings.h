// The settings of a workstation, from the environment (COMPRAS_UNIDAD_X,
// COMPRAS_ESTACION, COMPRAS_IMPRESORA, COMPRAS_FECHA) or given by tests.
#ifndef COMPRAS_PLATFORM_SETTINGS_H_
#define COMPRAS_PLATFORM_SETTINGS_H_

#include <map>
#include <optional>
#include <string>

namespace compras {

class Settings {
 public:
  Settings() = default;
  // The COMPRAS_* variables of the process environment.
  static Settings FromEnvironment();

  void Set(const std::string& name, const std::string& value) { values_[name] = value; }
  std::optional<std::string> Get(const std::string& name) const;

 private:
  std::map<std::string, std::string> values_;
};

}  // namespace compras

#endif  // COMPRAS_PLATFORM_SETTINGS_H_
