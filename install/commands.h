// The two commands of `compras` that make installations:
//
//   compras instalar DIR [--nombre NOMBRE] [--clave XXXX] [--siglas ABC]
//       [--dimensiones G1xI1,G2xI2,G3xI3] [--proveedores N] [--documentos N]
//       [--iva T1,T2,T3] [--tipo-cambio T] [--almacen NOMBRE]...
//       [--categoria NOMBRE]...
//     an empty company in DIR;
//   compras demo DIR [--clave XXXX]
//     the demo company in DIR.
// Without --clave a system password is made up and printed. Texts are
// taken as UTF-8 and stored in code page 437. DIR must not hold an
// installation already. The settings of the environment apply (the
// directory of drive F:, COMPRAS_FECHA for the working date).
#ifndef COMPRAS_INSTALL_COMMANDS_H_
#define COMPRAS_INSTALL_COMMANDS_H_

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/settings.h"

namespace compras {

inline constexpr std::string_view kInstallUsage = "DIR [OPCIONES]";
inline constexpr std::string_view kDemoUsage = "DIR [--clave XXXX]";

// Each returns the exit status: 0 done, 1 the installation failed, 2 the
// words were wrong (the usage is written to `err`).
int InstallCommand(const std::vector<std::string>& args, const Settings& settings, std::ostream& out,
                   std::ostream& err);
int DemoCommand(const std::vector<std::string>& args, const Settings& settings, std::ostream& out,
                std::ostream& err);

}  // namespace compras

#endif  // COMPRAS_INSTALL_COMMANDS_H_
