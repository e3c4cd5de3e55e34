/*
 * Holds the content of the main menu as plain data and builds it once for each of the three
 * builds. Two small helpers make the two kinds of item, one function fills the boxes, the
 * function-key bar and the outside-system path, and the accessor hands out a finished tree by
 * build. Each box sits in the array at the index of its BoxId and refers to other boxes by id, so
 * the order in which they are filled does not matter. The trees are constant once built, and
 * callers share them by reference.
 */
#include "entry/menu_tree.h"

#include "common/suite_programs.h"
#include "platform/cp437.h"

namespace compras {
namespace {

// An item has two possible targets and only one is filled: here the program name stays empty,
// while Starts leaves the box as nullopt. Whether `opens` is set therefore tells the two kinds
// apart.
MenuItem Opens(std::string_view text, BoxId box) { return {text, box, {}}; }
MenuItem Starts(std::string_view text, std::string_view program) { return {text, std::nullopt, program}; }

MenuTree Build(MenuBuild build) {
  // The builds differ in two places only: the first item of box 3.2, chosen by this flag, and the
  // outside-system path at the end.
  const bool full = build == MenuBuild::kMnucom;
  MenuTree t;
  // The first and third numbers of a frame enclose one row per item: here 13 - 8 - 1 = 4 rows for
  // four items, in box 3.2 it is 20 - 11 - 1 = 8. An added or removed item needs its frame changed
  // as well.
  t.boxes[Index(BoxId::kMain)] = {{8, 10, 13, 35},
                                  0,
                                  BoxId::kMain,
                                  0,
                                  {Opens("1) Alta, Bajas y Modif"_cp, BoxId::k1),
                                   Opens("2) Consultas"_cp, BoxId::k2),
                                   Opens("3) Reportes"_cp, BoxId::k3),
                                   Opens("4) Mantenimiento"_cp, BoxId::k4)}};
  t.boxes[Index(BoxId::k1)] = {{11, 24, 15, 49},
                               1,
                               BoxId::kMain,
                               1,
                               {Starts("1) Alta de proveedores"_cp, "SUPCOM"),
                                Starts("2) Compras"_cp, "DSPCOM"),
                                Starts("3) Modificar compras"_cp, "MODCOM")}};
  t.boxes[Index(BoxId::k2)] = {{11, 24, 17, 53},
                               1,
                               BoxId::kMain,
                               2,
                               {Starts("1) Catalogo de Proveedores"_cp, "QCTCOM"),
                                Starts("2) Compras por proveedor"_cp, "QSPCOM"),
                                Starts("3) Compras por importe"_cp, "QAMCOM"),
                                Starts("4) Compras por insumo"_cp, "QITCOM"),
                                Starts("5) Consulta facturas"_cp, "QDCCOM")}};
  t.boxes[Index(BoxId::k3)] = {{10, 24, 16, 53},
                               1,
                               BoxId::kMain,
                               3,
                               {Starts("1) Catalogo de proveedores"_cp, "LSPCOM"),
                                Opens("2) Reportes de compras"_cp, BoxId::k32),
                                Starts("3) Ultimo cambio en costos"_cp, "L11COM"),
                                Starts("4) Pedidos"_cp, "ORDCOM"),
                                Starts("5) Reimprime factura"_cp, "RPDCOM")}};
  t.boxes[Index(BoxId::k4)] = {{11, 24, 17, 54},
                               1,
                               BoxId::kMain,
                               4,
                               {Starts("1) Modificar periodo AAMM"_cp, "PERCOM"),
                                Starts("2) Modificar tipo de cambio"_cp, "XRTCOM"),
                                Starts("3) Aumentar proveedores"_cp, "GRWCOM"),
                                // Not part of the system: an installation may put
                                // a program there; without one the box comes back.
                                Starts("4) Aumentar compras"_cp, "GRDCOM"),
                                Starts("5) Interfase a CxP"_cp, "APTCOM")}};
  // Where the first item does not open box 3.2.1, it starts LDSCOM, the same program that the
  // first item of 3.2.1 starts.
  t.boxes[Index(BoxId::k32)] = {{11, 40, 20, 63},
                                2,
                                BoxId::k3,
                                5,
                                {full ? Opens("1) Por proveedor"_cp, BoxId::k321)
                                      : Starts("1) Por proveedor"_cp, "LDSCOM"),
                                 Starts("2) Por importe total"_cp, "LAMCOM"),
                                 Starts("3) Por categoria"_cp, "LCTCOM"),
                                 Starts("4) Por subcategoria"_cp, "LSCCOM"),
                                 Opens("5) Por insumo"_cp, BoxId::k325),
                                 Starts("6) Por selección"_cp, "LSLCOM"),
                                 Starts("7) Compra sugerida"_cp, "L25COM"),
                                 Starts("8) Cambios en costos"_cp, "L12COM")}};
  // This box is filled in every build, though only the full tree has an item that opens it. Its
  // mark goes to box 3, two levels up, not to box 3.2. State 6 is the highest in use, which is why
  // kMenuStateCount has to be at least 7.
  t.boxes[Index(BoxId::k321)] = {{9, 57, 13, 77},
                                 3,
                                 BoxId::k3,
                                 6,
                                 {Starts("1) Documento"_cp, "LDSCOM"),
                                  Starts("2) Insumo detalle"_cp, "L26COM"),
                                  Starts("3) Insumo resúmen"_cp, "L27COM")}};
  t.boxes[Index(BoxId::k325)] = {{9, 57, 13, 70},
                                 3,
                                 BoxId::k3,
                                 6,
                                 {Starts("1) Detalle"_cp, "L22COM"),
                                  Starts("2) Resúmen"_cp, "L23COM"),
                                  Starts("3) Anual"_cp, "L24COM")}};
  t.bar_labels = {"Capturar,Compras"_cp, "Catalogo,Proveed"_cp, "Compras,Proveed"_cp,
                  "Compras,Importe"_cp,  "Compras,Insumo"_cp,   "Compra,Sugerida"_cp,
                  "Cambiar,Período"_cp,  "Salir del,Sistema"_cp};
  // The position gives the key, so each program must stand at the same position as its label.
  // There is one program fewer than there are labels, because F8 starts none.
  t.bar_programs = {"DSPCOM", "QCTCOM", "LDSCOM", "LAMCOM", "L22COM", "L25COM", "PERCOM"};
  t.outside_system = build == MenuBuild::kMnucom4 ? kOutsideSystem4Path : kOutsideSystemPath;
  return t;
}

}  // namespace

const MenuTree& MenuTreeOf(MenuBuild build) {
  // The first call builds all three trees, whichever build it asks for. The references returned
  // stay valid until the process ends, and the language guarantees a single initialisation even
  // when several threads call at once.
  static const MenuTree mnucom = Build(MenuBuild::kMnucom);
  static const MenuTree mnucom2 = Build(MenuBuild::kMnucom2);
  static const MenuTree mnucom4 = Build(MenuBuild::kMnucom4);
  switch (build) {
    case MenuBuild::kMnucom: return mnucom;
    case MenuBuild::kMnucom2: return mnucom2;
    case MenuBuild::kMnucom4: return mnucom4;
  }
  // Reached only with a value outside the enumeration; the full tree is the fallback.
  return mnucom;
}

}  // namespace compras
