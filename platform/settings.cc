/*
 * Copies the COMPRAS_ entries of the environment into a map once, so a later change of the
 * environment does not reach a Settings already built.
 */
#include "platform/settings.h"

#include <string_view>

extern char** environ;

namespace compras {

Settings Settings::FromEnvironment() {
  Settings settings;
  constexpr std::string_view kPrefix = "COMPRAS_";
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    std::string_view text(*entry);
    if (!text.starts_with(kPrefix)) continue;
    // The first '=' ends the name: COMPRAS_X=a=b gives COMPRAS_X the value a=b.
    std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) continue;
    settings.Set(std::string(text.substr(0, equals)), std::string(text.substr(equals + 1)));
  }
  return settings;
}

std::optional<std::string> Settings::Get(const std::string& name) const {
  auto it = values_.find(name);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

}  // namespace compras
