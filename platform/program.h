// A program of the system: a fresh object for each run, with its own channel
// table and its own failure handler, on the workstation it runs on.
//
// A program ends by returning from Run() or, from deep inside, by throwing
// ProgramEnd; it hands over to another program (which does not return to it)
// by throwing HandOver. The runner catches both.
#ifndef COMPRAS_PLATFORM_PROGRAM_H_
#define COMPRAS_PLATFORM_PROGRAM_H_

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/channels.h"
#include "platform/errors.h"

namespace compras {

class Workstation;
class Screen;

struct ProgramEnd {
  // Ended on an error the user was shown (the data-error line, a failed
  // sort), not by the user's choice.
  bool on_error = false;
};
struct HandOver {
  std::string path;
};

class Program {
 public:
  explicit Program(Workstation& ws);
  virtual ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  virtual void Run() = 0;

  Workstation& ws() { return ws_; }
  Screen& screen();
  Channels& channels() { return channels_; }

  // The central error handler of this program, once installed; lock and
  // printer failures are retried through it inside the failing call.
  void set_failure_handler(FailureHandler* handler) { handler_ = handler; }
  FailureHandler* failure_handler() const { return handler_; }
  FailureHandler* const* failure_handler_slot() const { return &handler_; }

 private:
  Workstation& ws_;
  FailureHandler* handler_ = nullptr;
  Channels channels_;
};

using ProgramFactory = std::function<std::unique_ptr<Program>(Workstation&)>;

// The factory of a program class P constructible from a Workstation&:
//   registry.Register("\\RIRORU2\\FM6ALM", FactoryOf<BackgroundPainter>());
template <class P>
ProgramFactory FactoryOf() {
  return [](Workstation& ws) -> std::unique_ptr<Program> { return std::make_unique<P>(ws); };
}

// Programs by DOS path ("\ZORCOM2\K00COM", "\RIRORU2\FM6ALM", "VORNA2").
// Paths are compared without regard to case.
class ProgramRegistry {
 public:
  // Registering a path twice is a mistake of the program tables
  // (std::logic_error).
  void Register(std::string_view path, ProgramFactory factory);
  // Null when no program answers to the path.
  const ProgramFactory* Find(std::string_view path) const;
  // Every registered path, in upper case, sorted.
  std::vector<std::string> Paths() const;
  // The paths of the programs called `name` (the last part of a path:
  // "MNUCOM2" of "\ZORCOM2\MNUCOM2", "VORNA2" of "VORNA2"), in upper case,
  // sorted; `name` is compared without regard to case. A name with a
  // backslash is a path, and calls no program.
  std::vector<std::string> PathsNamed(std::string_view name) const;
  // The name of the program at `path`: what follows its last backslash.
  static std::string_view ProgramName(std::string_view path);

 private:
  std::map<std::string, ProgramFactory> programs_;
};

}  // namespace compras

#endif  // COMPRAS_PLATFORM_PROGRAM_H_
