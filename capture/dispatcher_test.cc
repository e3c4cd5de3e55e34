// The capture dispatcher's code table: which build each stored code starts.
#include "capture/dispatcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "capture/capture_document.h"
#include "testkit/installations.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

using testkit::HeadlessSession;
using testkit::TempInstallation;

// A capture build that only notes that it ran.
class BuildStandIn : public Program {
 public:
  BuildStandIn(Workstation& ws, std::string path, std::vector<std::string>& started)
      : Program(ws), path_(std::move(path)), started_(started) {}
  void Run() override { started_.push_back(path_); }

 private:
  std::string path_;
  std::vector<std::string>& started_;
};

class DispatcherTest : public ::testing::Test {
 protected:
  DispatcherTest() : company_(testkit::MakeEmptyCompany(inst_.dir())) {
    registry_.Register(kCaptureDispatcherPath, FactoryOf<CaptureDispatcher>());
    for (const CaptureBuild* build : kCaptureBuilds) {
      std::string path(build->program_path);
      registry_.Register(path, [this, path](Workstation& ws) -> std::unique_ptr<Program> {
        return std::make_unique<BuildStandIn>(ws, path, started_);
      });
    }
  }

  std::vector<std::string> Dispatch(std::string_view code) {
    company_.UpdateCompany([&](CompanyRecord& r) { r.capture_build_code.Overwrite(code); });
    return DispatchAsStored();
  }
  std::vector<std::string> DispatchAsStored() {
    started_.clear();
    HeadlessSession session(inst_, {}, &registry_);
    EXPECT_TRUE(session.Start(kCaptureDispatcherPath));
    EXPECT_FALSE(session.script_ended());  // it asks nothing
    return started_;
  }

  TempInstallation inst_;
  testkit::TestCompany company_;
  ProgramRegistry registry_;
  std::vector<std::string> started_;
};

struct CodeCase {
  std::string code;
  std::vector<std::string> starts;
};

TEST_F(DispatcherTest, CodeTable) {
  const std::vector<CodeCase> cases = {
      {"  ", {"\\ZORCOM2\\K00COM"}}, {"30", {"\\ZORCOM2\\K00COM"}}, {"03", {"\\ZORCOM2\\K00COM"}},
      {"00", {"\\ZORCOM2\\K00COM"}}, {"01", {"\\ZORCOM2\\K01COM"}}, {"02", {"\\ZORCOM2\\K02COM"}},
      {"1 ", {}},                    {" 1", {}},                    {"04", {}},
      {"AB", {}},                    {std::string("\0\0", 2), {}},
  };
  for (const CodeCase& c : cases) EXPECT_EQ(Dispatch(c.code), c.starts) << "code \"" << c.code << "\"";
}

TEST_F(DispatcherTest, WaitsWhileAnotherWorkstationHoldsTheCompanyRecord) {
  // Another workstation is registering a purchase: it holds the lock of the
  // company record (its movement counter) for a moment.
  company_.UpdateCompany([](CompanyRecord& r) { r.capture_build_code.Overwrite("01"); });
  RecordFile other(company_.files().Resolve(company_.data_file_names()[3]), sizeof(CompanyRecord));
  other.Lock(1);
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    other.Unlock(1);
  });
  const std::vector<std::string> started = DispatchAsStored();
  release.join();
  EXPECT_EQ(started, std::vector<std::string>{"\\ZORCOM2\\K01COM"});
}

// The dispatcher, noting whether it still names a failure handler when its
// run has ended by a failure.
class WatchedDispatcher : public CaptureDispatcher {
 public:
  WatchedDispatcher(Workstation& ws, bool& handler_left) : CaptureDispatcher(ws), handler_left_(handler_left) {}
  void Run() override {
    try {
      CaptureDispatcher::Run();
    } catch (const SystemError&) {
      handler_left_ = failure_handler() != nullptr;
      throw;
    }
  }

 private:
  bool& handler_left_;
};

TEST_F(DispatcherTest, FailureAtStartUpLeavesNoHandlerOfTheEndedRun) {
  // The company file cannot be opened: the failure ends the dispatcher with
  // the platform's message, and the program no longer names the handler
  // that lived only during its run.
  const std::filesystem::path company_file = company_.files().Resolve(company_.data_file_names()[3]);
  std::filesystem::remove(company_file);
  std::filesystem::create_directory(company_file);
  bool handler_left = true;
  constexpr std::string_view kWatchedPath = "\\PRUEBA\\DSPCOM";
  registry_.Register(kWatchedPath, [&](Workstation& ws) -> std::unique_ptr<Program> {
    return std::make_unique<WatchedDispatcher>(ws, handler_left);
  });
  started_.clear();
  HeadlessSession session(inst_, {}, &registry_);
  ASSERT_TRUE(session.Start(kWatchedPath));
  EXPECT_TRUE(session.script_ended());  // waiting on the key of the message
  EXPECT_NE(session.Dump().find(" en "), std::string::npos);
  EXPECT_FALSE(handler_left);
  EXPECT_TRUE(started_.empty());
}

TEST(CaptureBuildPath, NoCodeReachesTheFourthBuild) {
  EXPECT_EQ(CaptureBuildPath("03"), "\\ZORCOM2\\K00COM");
  EXPECT_EQ(CaptureBuildPath("1 "), "\\ZORCOM2\\K1 COM");
}

}  // namespace
}  // namespace compras
