/*
 * Takes a report program from start-up through the user's chain to closed files; each report run
 * gets its own movement files, while the index and the kept copies live as long as the program
 * object.
 */
#include "reports/item_report_program.h"

#include "common/data_files.h"
#include "common/error_handler.h"
#include "common/start_up.h"
#include "reports/page_frame.h"

namespace compras {

void ItemReportProgram::Run() {
  RunWithErrorHandler(*this, [this] {
    StartUp(*this, StartUpOptions::Ordinary(program_number_));
    index_.Open(*this);
    OpenItemFile(*this);
    OpenKardexFile(*this);
    RunChain();
  });
  channels().CloseAll();
}

void ItemReportProgram::RunReport(const std::function<void(MovementRunFiles&)>& report, int notice_fill) {
  MovementRunFiles files(*this, &kept_copies_);
  index_.BuildOnce(*this, files, notice_fill);
  ShowReportRunStarted(*this);
  report(files);
}

}  // namespace compras
