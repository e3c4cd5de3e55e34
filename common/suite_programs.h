// The paths by which the purchasing system and the other systems of the
// suite start one another. The programs of the other systems are stand-ins
// in suite/; the purchasing system only starts them (or hands over to them)
// by these paths and relies on nothing they do.
#ifndef COMPRAS_COMMON_SUITE_PROGRAMS_H_
#define COMPRAS_COMMON_SUITE_PROGRAMS_H_

#include <string>
#include <string_view>

namespace compras {

// The purchasing system's sign-on: what the outside system starts when the
// user goes (back) to purchasing.
inline constexpr std::string_view kSignOnProgramPath = "ZORCOM";

// The shared system: the day-opening check the sign-on runs, and the backup
// reminder the menus run when the user leaves.
inline constexpr std::string_view kDayOpeningPath = "\\RIROZA2\\VIAVRN";
inline constexpr std::string_view kBackupReminderPath = "\\RIROZA2\\BKWPRU";

// The inventory system's screens that the programs start as children: the
// background every screen is drawn over, and what the purchase capture
// draws its lines, its amount classes and its warehouse prompt with. Item
// addition (F9 at an item code) belongs to the shared system.
inline constexpr std::string_view kBackgroundPainterPath = "\\RIRORU2\\FM6ALM";
inline constexpr std::string_view kLinesGridPainterPath = "\\RIRORU2\\FM5ALM";
inline constexpr std::string_view kClassFramePainterPath = "\\RIRORU2\\FMXALM";
inline constexpr std::string_view kWarehouseListPath = "\\RIRORU2\\X29ALM";
inline constexpr std::string_view kItemAdditionPath = "\\RIROZA2\\ITAPRU";

// The outside system, which takes over when the user leaves the purchasing
// menu (VORNA4 after the fourth menu build).
inline constexpr std::string_view kOutsideSystemPath = "VORNA2";
inline constexpr std::string_view kOutsideSystem4Path = "VORNA4";

// The supplier maintenance, which the menu starts and the capture starts as a
// child at its supplier prompt.
inline constexpr std::string_view kSupplierMaintenancePath = "\\ZORCOM2\\SUPCOM";

// A program of the purchasing system by name: "\ZORCOM2\" + the name.
inline std::string PurchasingProgramPath(std::string_view name) {
  return "\\ZORCOM2\\" + std::string(name);
}

}  // namespace compras

#endif  // COMPRAS_COMMON_SUITE_PROGRAMS_H_
