// The notices of row 23 while a query builds and sorts its list: in 16 on
// 15 from column 1, each followed by 42 blanks, and the row cleared from
// column 2 (78 blanks) once the list is sorted. The colour is left at 7 on 0.
#ifndef COMPRAS_QUERIES_LIST_NOTICES_H_
#define COMPRAS_QUERIES_LIST_NOTICES_H_

#include <string_view>

#include "common/messages.h"
#include "platform/screen.h"

namespace compras {

inline constexpr std::string_view kListBuildNotice = " Creando Indice, Favor de Esperar...  ";
inline constexpr std::string_view kListSortNotice = " Ordenando Indice, Favor de Esperar...";

inline void ShowListBuildNotice(Screen& screen) { ShowStatusNotice(screen, 1, kListBuildNotice, 42); }
inline void ShowListSortNotice(Screen& screen) { ShowStatusNotice(screen, 1, kListSortNotice, 42); }
inline void ClearListNotice(Screen& screen) { ShowStatusNotice(screen, 2, "", 78); }

}  // namespace compras

#endif  // COMPRAS_QUERIES_LIST_NOTICES_H_
