// The line editor on any key sequence, in a field of any length at any place
// of the screen: it ends on one of its ending keys (or the script runs out),
// the text it gives fits the field, and nothing is drawn outside the screen.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "common/line_editor.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/key_stream.h"
#include "platform/console.h"
#include "platform/headless_console.h"
#include "platform/keys.h"
#include "platform/program.h"
#include "platform/workstation.h"

using compras::fuzz::Check;

namespace {

const std::filesystem::path& Installation() {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("compras-fuzz-editor-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

bool EndingKey(compras::Key key) {
  return key == compras::kEnter || key == compras::kEsc || key == compras::kUp || key == compras::kDown ||
         (key >= compras::kF1 && key <= compras::kF10);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  compras::fuzz::FuzzInput in(data, size);
  const int row = 1 + in.Byte() % 25;
  const int col = 1 + in.Byte() % 80;
  const int len = 1 + in.Byte() % (81 - col);
  const int kind = 1 + in.Byte() % 3;
  std::string text = in.Text(90);
  auto console = std::make_unique<compras::HeadlessConsole>();
  compras::fuzz::AppendKeys(in, *console);
  static const compras::ProgramRegistry registry;
  compras::Workstation ws(Installation(), compras::Settings{}, std::move(console), registry);
  try {
    const compras::EditResult r = compras::LineEditor(ws, col, row, len, text, kind);
    Check(EndingKey(r.key));
    Check(text.size() <= static_cast<std::size_t>(len));
  } catch (const compras::ScriptEnded&) {
  }
  return 0;
}
