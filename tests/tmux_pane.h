// For the tests that drive `compras` in a real terminal: one tmux server of
// its own (a socket named for the test process) with one 80 x 25 pane in a
// UTF-8 locale; the test types into the pane and reads it back. The server
// goes with the object. Not part of any library (no .cc).
#ifndef COMPRAS_TESTS_TMUX_PANE_H_
#define COMPRAS_TESTS_TMUX_PANE_H_

#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace compras::tmux {

// Quoted for the shell.
inline std::string Quote(std::string_view s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

// Runs a shell command and gives its standard output.
inline std::string Output(const std::string& command, int* status = nullptr) {
  std::string out;
  std::FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return out;
  std::array<char, 4096> buf;
  std::size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  int rc = pclose(p);
  if (status != nullptr) *status = rc;
  return out;
}

inline bool HaveTmux() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

class Pane {
 public:
  explicit Pane(std::string name)
      : socket_("compras-" + std::move(name) + "-" + std::to_string(getpid()) + "-" + std::to_string(++count_)) {}
  ~Pane() {
    Tmux("kill-server");
    if (!socket_path_.empty()) ::unlink(socket_path_.c_str());  // the server leaves it behind
  }
  Pane(const Pane&) = delete;
  Pane& operator=(const Pane&) = delete;

  // Starts `shell_command` in the pane; `env` are extra NAME=VALUE words.
  bool Start(const std::string& shell_command, const std::vector<std::string>& env = {}) {
    std::string args = "-f /dev/null new-session -d -x 80 -y 25 -e LANG=C.UTF-8 -e LC_ALL=C.UTF-8";
    for (const std::string& e : env) args += " -e " + Quote(e);
    int status = -1;
    Tmux(args + " " + Quote(shell_command), &status);
    if (status != 0) return false;
    socket_path_ = Format("#{socket_path}");
    return true;
  }
  // The pane as text, one string per row (tmux drops trailing blanks);
  // with the colours as the terminal's escape sequences when asked.
  std::vector<std::string> Rows(bool with_colours = false) {
    std::string text = Tmux(std::string("capture-pane -p") + (with_colours ? " -e" : ""));
    std::vector<std::string> rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) rows.push_back(line);
    rows.resize(25);
    return rows;
  }
  std::string Row(int row) { return Rows()[static_cast<std::size_t>(row - 1)]; }
  std::string Format(const std::string& format) {
    std::string out = Tmux("display-message -p " + Quote(format));
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }
  void TypeText(const std::string& utf8) { Tmux("send-keys -l " + Quote(utf8)); }
  void PressKey(const std::string& tmux_key_name) { Tmux("send-keys " + tmux_key_name); }
  // Pastes `utf8` as a terminal does: between the bracketed-paste marks
  // when the program in the pane has asked for them.
  void Paste(const std::string& utf8) {
    Tmux("set-buffer -b compras-pegado " + Quote(utf8));
    Tmux("paste-buffer -p -d -b compras-pegado");
  }

  // Waits until `ok` holds for the pane; false after the time limit.
  bool WaitFor(const std::function<bool(const std::vector<std::string>&)>& ok,
               std::chrono::milliseconds limit = std::chrono::seconds(15)) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      if (ok(Rows())) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  bool Shows(const std::string& text) {
    for (const std::string& r : Rows())
      if (r.find(text) != std::string::npos) return true;
    return false;
  }
  bool WaitForText(const std::string& text, std::chrono::milliseconds limit = std::chrono::seconds(15)) {
    return WaitFor(
        [&](const std::vector<std::string>& rows) {
          for (const std::string& r : rows)
            if (r.find(text) != std::string::npos) return true;
          return false;
        },
        limit);
  }
  std::string Dump() {
    std::string out;
    for (const std::string& r : Rows()) out += r + "\n";
    return out;
  }

 private:
  std::string Tmux(const std::string& args, int* status = nullptr) {
    return Output("env -u TMUX tmux -L " + Quote(socket_) + " " + args + " 2>/dev/null", status);
  }
  static inline int count_ = 0;
  std::string socket_;
  std::string socket_path_;
};

}  // namespace compras::tmux

#endif  // COMPRAS_TESTS_TMUX_PANE_H_
