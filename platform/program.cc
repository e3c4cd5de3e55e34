#include "platform/program.h"

#include <stdexcept>

#include "platform/workstation.h"

namespace compras {

namespace {

// The registry's key for a path: DOS paths are the same whatever their case.
std::string PathKey(std::string_view path) {
  std::string key(path);
  for (char& c : key) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return key;
}

}  // namespace

// The channel table is built after the handler slot it consults, which the
// member order guarantees.
Program::Program(Workstation& ws) : ws_(ws), channels_(ws.files(), &handler_) {}

// Destroying the program closes every channel it left open.
Program::~Program() = default;

Screen& Program::screen() { return ws_.screen(); }

void ProgramRegistry::Register(std::string_view path, ProgramFactory factory) {
  std::string key = PathKey(path);
  if (key.empty() || !factory) throw std::invalid_argument("program without a path or a factory");
  if (!programs_.emplace(key, std::move(factory)).second) {
    throw std::logic_error("program registered twice: " + key);
  }
}

const ProgramFactory* ProgramRegistry::Find(std::string_view path) const {
  auto it = programs_.find(PathKey(path));
  return it == programs_.end() ? nullptr : &it->second;
}

std::vector<std::string> ProgramRegistry::Paths() const {
  std::vector<std::string> paths;
  paths.reserve(programs_.size());
  for (const auto& [path, factory] : programs_) paths.push_back(path);
  return paths;
}

std::vector<std::string> ProgramRegistry::PathsNamed(std::string_view name) const {
  std::vector<std::string> paths;
  const std::string key = PathKey(name);
  if (key.empty() || key.find('\\') != std::string::npos) return paths;
  for (const auto& [path, factory] : programs_) {
    if (ProgramName(path) == key) paths.push_back(path);
  }
  return paths;
}

std::string_view ProgramRegistry::ProgramName(std::string_view path) {
  const std::size_t slash = path.rfind('\\');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace compras
