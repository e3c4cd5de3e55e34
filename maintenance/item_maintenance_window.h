// The item maintenance window: a window over the item file in which the
// user adds, changes or deletes an item (code, description, purchase unit,
// purchase price, analysis unit, conversion factor). It is not a program:
// a host program enters it with the item file open on its channel 1, and
// it returns when Esc is pressed at the item code, with the screen as it
// was. No program of the system hosts it.
//
// One cycle: the code (characters 4-7 "0000" take the first free slot of
// the item type whose stored code begins with the type and group typed, the
// group's title slot included); for an existing record the question
// "<1> baja" (1 deletes); then the description and, for an item, the unit,
// the price, the analysis unit and the factor (Esc goes back one field);
// then the confirmation ("1" saves, "C" starts a new cycle, Esc goes back).
// A field left empty keeps its value.
//
// A save re-reads the record under its lock and changes it as it is then:
// an add takes the slot only while it is still free; a change writes the
// fields typed, and keeps the cost, the date and every field left empty as
// the record holds them then (a capture that posted meanwhile keeps its
// cost and date). A title record gets blank units, price 0, factor 1 and
// today's date. A delete frees the slot and keeps its code, so an automatic
// number finds it again. After each write the host's after-write routine.
#ifndef COMPRAS_MAINTENANCE_ITEM_MAINTENANCE_WINDOW_H_
#define COMPRAS_MAINTENANCE_ITEM_MAINTENANCE_WINDOW_H_

#include <string_view>

#include "common/system_values.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/workstation.h"

namespace compras {

// What the window takes from the program that enters it. The window draws
// with the plain screen kit (common/plain_screen_kit.h) in colours of its
// own; its texts are passed to the host's routines.
class ItemWindowHost {
 public:
  virtual ~ItemWindowHost() = default;
  virtual Workstation& ws() = 0;
  // The item file, open on the host's channel 1.
  virtual RecordFile& item_file() = 0;
  virtual const ItemDimensions& item_dimensions() = 0;
  // The help text of the field about to be typed, on the status line.
  virtual void ShowHelp(std::string_view help) = 0;
  // A refusal, shown until the user has seen it (one key).
  virtual void ShowRefusal(std::string_view message) = 0;
  // The confirmation: the key answered ("1" save, "C" cancel, Esc back).
  virtual Key AskConfirmation(std::string_view prompt) = 0;
  // Called after each record written.
  virtual void AfterWrite() = 0;
};

// The refusals and the confirmation's prompt.
inline constexpr std::string_view kItemTypeRefused = "Tipo de insumo no valido...";
inline constexpr std::string_view kNoFreeItemSlot = "No hay espacio";
inline constexpr std::string_view kItemCodeRefused = "Clave de insumo no valida...";
inline constexpr std::string_view kItemTakenMeanwhile = "Ya existe...";
inline constexpr std::string_view kItemGoneMeanwhile = "No existe...";
inline constexpr std::string_view kConfirmationRefused = "Indique 1, C o ESC...";
inline constexpr std::string_view kItemConfirmation = " <1> para grabar  <C> para cancelar  <ESC> para regresar ";

void ItemMaintenanceWindow(ItemWindowHost& host);

}  // namespace compras

#endif  // COMPRAS_MAINTENANCE_ITEM_MAINTENANCE_WINDOW_H_
