/*
 * Collects the rows first and draws afterwards, since the box's height depends on how many there
 * are.
 */
#include "suite/x29alm.h"

#include <string>
#include <vector>

#include "common/colors.h"
#include "common/data_files.h"
#include "common/masks.h"
#include "common/records/warehouse.h"
#include "common/screen_frame.h"
#include "common/start_up.h"
#include "platform/errors.h"

namespace compras {

void WarehouseList::Run() {
  std::vector<std::string> rows;
  try {
    ReadSignOnRecord(*this);
    RecordFile& titles = OpenTitleFile(*this);
    for (int n = 1; n <= kWarehouseCount; ++n) {
      if (std::optional<std::string> name = ReadWarehouseName(titles, n)) {
        rows.push_back(FormatMask("#", n) + "  " + *name);
      }
    }
  } catch (const SystemError&) {
    // A SystemError midway discards the names already read, so a partial list is not shown.
    rows.clear();
  }
  channels().CloseAll();
  if (rows.empty()) rows.push_back("1  GENERAL             ");

  Screen& s = screen();
  const int top = 5;
  // The borders take a row each: 3 names give bottom 9, with text on rows 6 to 8.
  const int bottom = top + static_cast<int>(rows.size()) + 1;
  DrawRaisedBox(s, top, 50, bottom, 77);
  s.SetAttr(kFace);
  s.PrintAt(top, 52, " Almacenes ");
  for (std::size_t i = 0; i < rows.size(); ++i) s.PrintAt(top + 1 + static_cast<int>(i), 52, rows[i]);
  s.SetAttr(kNormal);
}

}  // namespace compras
