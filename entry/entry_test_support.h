// For the entry tests: a program whose body the test gives, and small text
// helpers. Not part of the library (no .cc).
#ifndef COMPRAS_ENTRY_ENTRY_TEST_SUPPORT_H_
#define COMPRAS_ENTRY_ENTRY_TEST_SUPPORT_H_

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/program.h"
#include "platform/settings.h"
#include "platform/workstation.h"

namespace compras::entry_test {

class BodyProgram : public Program {
 public:
  BodyProgram(Workstation& ws, std::function<void(Program&)> body) : Program(ws), body_(std::move(body)) {}
  void Run() override { body_(*this); }

  // Registers `body` under `path`.
  static void Register(ProgramRegistry& registry, std::string_view path, std::function<void(Program&)> body) {
    registry.Register(path, [body = std::move(body)](Workstation& ws) -> std::unique_ptr<Program> {
      return std::make_unique<BodyProgram>(ws, body);
    });
  }

 private:
  std::function<void(Program&)> body_;
};

// The date the tests take as today.
inline Settings Today() {
  Settings s;
  s.Set("COMPRAS_FECHA", "250315");
  return s;
}

inline std::string Repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

}  // namespace compras::entry_test

#endif  // COMPRAS_ENTRY_ENTRY_TEST_SUPPORT_H_
