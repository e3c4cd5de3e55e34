// The menu tree of the three main menu builds: the boxes with their frames
// and items, what each item opens or starts, the function-key bar, and the
// outside system each build hands over to when the user leaves.
//
//   MNUCOM   the full tree; hands over to VORNA2
//   MNUCOM2  no box 3.2.1: "1) Por proveedor" of box 3.2 starts LDSCOM at
//            once; hands over to VORNA2
//   MNUCOM4  as MNUCOM2, but hands over to VORNA4
#ifndef COMPRAS_ENTRY_MENU_TREE_H_
#define COMPRAS_ENTRY_MENU_TREE_H_

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "entry/menu_engine.h"

namespace compras {

enum class MenuBuild { kMnucom, kMnucom2, kMnucom4 };

// The boxes by their place in the tree: the main box, its four submenus,
// box 3.2 (purchase reports) and its two third-level boxes.
enum class BoxId { kMain, k1, k2, k3, k4, k32, k321, k325 };
inline constexpr std::size_t kBoxCount = 8;
constexpr std::size_t Index(BoxId id) { return static_cast<std::size_t>(id); }

struct MenuItem {
  std::string_view text;            // code page 437
  std::optional<BoxId> opens;       // a box one level deeper, or
  std::string_view program;         // the program it starts ("DSPCOM")
};

struct MenuBoxForm {
  MenuBox frame;
  int depth;            // 0 the main box; 1, 2, 3 the submenus (one screen buffer each)
  BoxId mark_on_return; // whose drawn mark is set when this box closes or a
                        // program it started ends (box 3 for the third level)
  std::size_t state;    // its selection and drawn mark (3.2.1 and 3.2.5 share one)
  std::vector<MenuItem> items;
};

struct MenuTree {
  std::array<MenuBoxForm, kBoxCount> boxes;
  std::array<std::string_view, kBarCells> bar_labels;
  // The programs of F1 to F7; F8 leaves the system.
  std::array<std::string_view, kBarCells - 1> bar_programs;
  std::string_view outside_system;

  const MenuBoxForm& box(BoxId id) const { return boxes[Index(id)]; }
};

inline constexpr int kLeaveBarKey = 8;  // F8 "Salir del,Sistema"
inline constexpr std::size_t kMenuStateCount = 7;
inline constexpr int kMenuDepths = 3;

const MenuTree& MenuTreeOf(MenuBuild build);

}  // namespace compras

#endif  // COMPRAS_ENTRY_MENU_TREE_H_
