#include "capture/dispatcher.h"

#include "common/file_set.h"
#include "common/records/company_record.h"
#include "common/start_up.h"
#include "platform/workstation.h"

namespace compras {
namespace {

// The dispatcher reads the first company's record, whichever company the
// sign-on chose.
constexpr std::uint64_t kDispatcherCompanyRecord = 1;

}  // namespace

std::string CaptureBuildPath(std::string_view build_code) {
  std::string code(build_code);
  if (code == "  " || code == "30" || code == "03") code = "00";
  return "\\ZORCOM2\\K" + code + "COM";
}

void CaptureDispatcher::Run() {
  StartUp(*this, StartUpOptions::SystemFilesOnly());
  const CompanyRecord company = channels()[kCompanyFileChannel].Get<CompanyRecord>(kDispatcherCompanyRecord);
  ws().StartChild(CaptureBuildPath(company.capture_build_code.view()));
  channels().CloseAll();
}

}  // namespace compras
