#include "capture/dispatcher.h"

#include <chrono>
#include <thread>

#include "common/file_set.h"
#include "common/records/company_record.h"
#include "common/start_up.h"
#include "platform/errors.h"
#include "platform/workstation.h"

namespace compras {
namespace {

// The dispatcher reads the first company's record, whichever company the
// sign-on chose.
constexpr std::uint64_t kDispatcherCompanyRecord = 1;

// The dispatcher has no error handler, but another workstation registering a
// purchase holds the company record's lock for a moment (its movement
// counter): the read waits for the record instead of ending the dispatcher.
class WaitForLockedRecords : public FailureHandler {
 public:
  bool Retry(const SystemError& error) override {
    if (!error.IsLock()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
  }
};

}  // namespace

std::string CaptureBuildPath(std::string_view build_code) {
  std::string code(build_code);
  if (code == "  " || code == "30" || code == "03") code = "00";
  return "\\ZORCOM2\\K" + code + "COM";
}

void CaptureDispatcher::Run() {
  WaitForLockedRecords wait;
  // However the run ends, the program keeps no pointer to the handler, which
  // lives only as long as this call: the runner asks a program's handler to
  // answer a failure that ended it.
  struct Installed {
    Program& program;
    ~Installed() { program.set_failure_handler(nullptr); }
  } installed{*this};
  set_failure_handler(&wait);
  StartUp(*this, StartUpOptions::SystemFilesOnly());
  const CompanyRecord company = channels()[kCompanyFileChannel].Get<CompanyRecord>(kDispatcherCompanyRecord);
  ws().StartChild(CaptureBuildPath(company.capture_build_code.view()));
  channels().CloseAll();
}

}  // namespace compras
