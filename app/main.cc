// compras [-C DIR] [PROGRAM]: starts a program of the system (by default the
// sign-on ZORCOM), named by its path or by its name alone, on the terminal, in the installation directory DIR (by
// default the current directory). compras [-C DIR] COMMAND ARGS...: one of
// the commands of the table below.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/data_file_drives.h"
#include "install/commands.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/headless_console.h"
#include "platform/settings.h"
#include "platform/sort_kit.h"
#include "platform/terminal_console.h"
#include "platform/workstation.h"
#include "programs/all_programs.h"

namespace compras {
namespace {

namespace fs = std::filesystem;

// The program `compras` starts when none is named: the sign-on.
constexpr const char* kSignOnPath = "ZORCOM";

// What a command is given: the installation directory (-C) and the words
// after the command's name.
struct CommandLine {
  fs::path dir;
  std::vector<std::string> args;
};

int ListPrograms(const CommandLine& cl);
int SortFile(const CommandLine& cl);
int Install(const CommandLine& cl);
int Demo(const CommandLine& cl);

// The commands of `compras` other than starting a program: name, the words
// it takes, what it does, and the function that does it. Creating an empty
// company (instalar DIR), the demo company (demo DIR) and running the sort
// kit on a file (ordenar 'COMMAND') belong here too.
struct Command {
  std::string_view name;
  std::string_view usage;
  std::string_view what;
  int (*run)(const CommandLine&);
};

const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"programas", "", "lista los programas que contiene compras", ListPrograms},
      {"ordenar", "'PARAMETROS'", "ordena un archivo de trabajo como lo piden los programas", SortFile},
      {"instalar", kInstallUsage, "crea una empresa vacía en DIR (compras instalar --ayuda)", Install},
      {"demo", kDemoUsage, "crea en DIR la empresa de demostración", Demo},
  };
  return commands;
}

const Command* FindCommand(std::string_view name) {
  for (const Command& c : Commands()) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

void PrintUsage(std::ostream& out) {
  out << "Uso: compras [-C DIR] [PROGRAMA]\n"
         "     compras [-C DIR] ORDEN [ARGUMENTOS]\n"
         "\n"
         "Inicia PROGRAMA (por omisión ZORCOM, la firma de entrada) en la instalación\n"
         "DIR (por omisión el directorio actual), en esta terminal. PROGRAMA es su nombre\n"
         "(MNUCOM2) o su ruta ('\\ZORCOM2\\MNUCOM2'); compras programas los lista.\n"
         "\n"
         "Órdenes:\n";
  for (const Command& c : Commands()) {
    std::string head = "compras " + std::string(c.name);
    if (!c.usage.empty()) head += " " + std::string(c.usage);
    out << "  " << head;
    for (std::size_t n = head.size(); n < 34; ++n) out << ' ';
    out << c.what << "\n";
  }
}

// Each program by its name and by its path; a name that several programs
// share starts none of them, and says so.
int ListPrograms(const CommandLine& cl) {
  if (!cl.args.empty()) {
    PrintUsage(std::cerr);
    return 2;
  }
  const ProgramRegistry& programs = AllPrograms();
  for (const std::string& path : programs.Paths()) {
    const std::string_view name = ProgramRegistry::ProgramName(path);
    std::cout << name << std::string(name.size() < 10 ? 10 - name.size() : 1, ' ') << path;
    if (programs.PathsNamed(name).size() > 1) std::cout << "   (hay otro " << name << ": use la ruta)";
    std::cout << "\n";
  }
  return 0;
}

// The program a word of the command line names: a registered path, or the
// name of exactly one registered program. Tells on `err` why there is none.
std::optional<std::string> ProgramNamed(const std::string& word, std::ostream& err) {
  const ProgramRegistry& programs = AllPrograms();
  if (programs.Find(word) != nullptr) return word;
  const std::vector<std::string> paths = programs.PathsNamed(word);
  if (paths.size() == 1) return paths[0];
  if (paths.empty()) {
    err << "compras: no existe el programa " << word << " (compras programas los lista)\n";
  } else {
    err << "compras: hay " << paths.size() << " programas " << word << ":";
    for (const std::string& path : paths) err << " " << path;
    err << "; nómbrelo con su ruta, por ejemplo compras '" << paths[0] << "'\n";
  }
  return std::nullopt;
}

// The sort kit run by itself on the file named in its command string, found
// where the programs find it: drive C: is the workstation's directory
// (COMPRAS_ESTACION, or the first one free, as a session takes it). Prints
// the count and the error code; the exit status is 0 only on success.
int SortFile(const CommandLine& cl) {
  if (cl.args.size() != 1) {
    PrintUsage(std::cerr);
    return 2;
  }
  std::error_code ec;
  if (!fs::is_directory(cl.dir, ec)) {
    std::cerr << "compras: no existe el directorio de la instalación " << cl.dir.string() << "\n";
    return 1;
  }
  try {
    Workstation ws(cl.dir, Settings::FromEnvironment(), std::make_unique<HeadlessConsole>(), AllPrograms());
    return RunSortKitCommand(ws.files(), cl.args[0], std::cout);
  } catch (const SystemError& e) {
    std::cerr << "compras: " << e.what() << "\n";
    return 1;
  }
}

// An empty company, or the demo company, in the directory named after the
// command, with the settings of the environment.
int Install(const CommandLine& cl) {
  return InstallCommand(cl.args, Settings::FromEnvironment(), std::cout, std::cerr);
}

int Demo(const CommandLine& cl) { return DemoCommand(cl.args, Settings::FromEnvironment(), std::cout, std::cerr); }

int RunProgram(const fs::path& dir, const std::string& word) {
  const std::optional<std::string> program = ProgramNamed(word, std::cerr);
  if (!program) return 1;
  Settings settings = Settings::FromEnvironment();
  try {
    // Everything that can stop the start is checked before the terminal is
    // taken over, so its message is read on a normal terminal.
    CheckDateSetting(settings);
    // The drives of the data files too: a missing one would otherwise show
    // only as a data error when the sign-on opens its files.
    FileSystem files(dir, dir, settings);
    files.CheckDrives();
    CheckDataFileDrives(files);
    Workstation ws(dir, std::move(settings), std::make_unique<TerminalConsole>(), AllPrograms());
    ws.Run(*program);
    if (ws.ended_on_error()) return 1;  // its message was on the screen
  } catch (const ScriptEnded&) {
    // The terminal went away: the session is over.
    return 0;
  } catch (const SystemError& e) {
    std::cerr << "compras: " << e.what() << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "compras: fallo interno: " << e.what() << "\n";
    return 2;
  }
  return 0;
}

int Main(int argc, char** argv) {
  std::vector<std::string> words(argv + 1, argv + argc);
  fs::path dir = ".";
  std::size_t i = 0;
  while (i < words.size()) {
    const std::string& w = words[i];
    if (w == "-h" || w == "--help" || w == "--ayuda") {
      PrintUsage(std::cout);
      return 0;
    }
    if (w == "-C") {
      if (i + 1 >= words.size()) {
        PrintUsage(std::cerr);
        return 2;
      }
      dir = words[i + 1];
      i += 2;
      continue;
    }
    if (w.size() > 1 && w[0] == '-') {
      std::cerr << "compras: opción desconocida " << w << "\n";
      PrintUsage(std::cerr);
      return 2;
    }
    break;
  }

  if (i < words.size()) {
    if (const Command* command = FindCommand(words[i])) {
      CommandLine cl{dir, std::vector<std::string>(words.begin() + static_cast<long>(i) + 1, words.end())};
      return command->run(cl);
    }
  }
  if (i + 1 < words.size()) {
    std::cerr << "compras: los programas no reciben argumentos\n";
    PrintUsage(std::cerr);
    return 2;
  }
  std::string program = i < words.size() ? words[i] : kSignOnPath;

  std::error_code ec;
  fs::path installation = fs::absolute(dir, ec);
  if (ec || !fs::is_directory(installation, ec)) {
    std::cerr << "compras: no existe el directorio de la instalación " << dir.string() << "\n";
    return 1;
  }
  installation = installation.lexically_normal();
  // The installation is the current directory of every program, as it was
  // the shared current directory of the workstations.
  if (::chdir(installation.c_str()) != 0) {
    std::cerr << "compras: no se puede entrar en " << installation.string() << ": "
              << std::strerror(errno) << "\n";
    return 1;
  }
  return RunProgram(installation, program);
}

}  // namespace
}  // namespace compras

int main(int argc, char** argv) { return compras::Main(argc, argv); }
