#include "common/error_handler.h"

#include <memory>
#include <optional>
#include <thread>
#include <utility>

#include "common/colors.h"
#include "common/messages.h"
#include "common/printed_number.h"
#include "platform/program.h"
#include "platform/screen.h"
#include "platform/workstation.h"

namespace compras {
namespace {

constexpr int kNoticeRow = 23;
constexpr int kNoticeCol = 1;
// Blinking yellow: the older reprint's lock notice.
constexpr int kBlinkingYellow = 30;

// Keeps the cursor and the colour of the screen across a notice, so the
// program goes on drawing where and how it was.
class KeepCursorAndColour {
 public:
  explicit KeepCursorAndColour(Screen& screen)
      : screen_(screen), row_(screen.cursor_row()), col_(screen.cursor_col()), attr_(screen.attr()) {}
  ~KeepCursorAndColour() {
    screen_.Locate(row_, col_);
    screen_.SetAttr(attr_);
  }
  KeepCursorAndColour(const KeepCursorAndColour&) = delete;
  KeepCursorAndColour& operator=(const KeepCursorAndColour&) = delete;

 private:
  Screen& screen_;
  int row_, col_;
  std::uint8_t attr_;
};

// The program's central error handler, made with the ordinary answers when
// the program has none (or some other handler).
CentralErrorHandler& HandlerOf(SystemProgram& program) {
  if (auto* handler = dynamic_cast<CentralErrorHandler*>(program.error_handler.get())) return *handler;
  InstallErrorHandler(program, ErrorHandlerOptions{});
  return static_cast<CentralErrorHandler&>(*program.error_handler);
}

}  // namespace

ErrorHandlerOptions ErrorHandlerOptions::WithoutPrinter() {
  ErrorHandlerOptions options;
  options.printer_retries = false;
  return options;
}

ErrorHandlerOptions ErrorHandlerOptions::ClearingLockNotice() {
  ErrorHandlerOptions options;
  options.lock_notice_blanks = 73;
  return options;
}

ErrorHandlerOptions ErrorHandlerOptions::InCurrentColours(std::function<void(SystemProgram&)> printer_message) {
  ErrorHandlerOptions options;
  options.current_colours = true;
  options.printer_message = std::move(printer_message);
  return options;
}

ErrorHandlerOptions ErrorHandlerOptions::WithFileNotFoundStep(
    std::function<void(SystemProgram&, const SystemError&)> step) {
  ErrorHandlerOptions options;
  options.file_not_found_step = std::move(step);
  return options;
}

CentralErrorHandler::CentralErrorHandler(SystemProgram& program, ErrorHandlerOptions options)
    : program_(program), options_(std::move(options)) {}

void CentralErrorHandler::ShowLockNotice() {
  Screen& screen = program_.screen();
  KeepCursorAndColour keep(screen);
  screen.SetAttr(options_.current_colours ? Attr(kBlinkingYellow, AttrBackground(screen.attr())) : kMessage);
  std::string notice = "pd...";
  notice.append(static_cast<std::size_t>(options_.lock_notice_blanks), ' ');
  screen.PrintAt(kNoticeRow, kNoticeCol, notice);
}

bool CentralErrorHandler::Retry(const SystemError& error) {
  if (error.IsLock()) {
    ShowLockNotice();
    // The notice must be seen while the other workstation holds the record.
    program_.ws().console().Present(program_.screen());
    std::this_thread::sleep_for(options_.lock_retry_pause);
    return true;
  }
  if (error.IsPrinter()) {
    if (!options_.printer_retries) return false;
    KeepCursorAndColour keep(program_.screen());
    if (options_.printer_message) {
      options_.printer_message(program_);
    } else {
      ShowErrorPrinter(program_.ws());
    }
    return true;
  }
  return false;
}

void CentralErrorHandler::EndWithDataError(const SystemError& error) {
  AnswerUnhandled(error);
  throw ProgramEnd{.on_error = true};
}

bool CentralErrorHandler::AnswerUnhandled(const SystemError& error) {
  Screen& screen = program_.screen();
  if (!options_.current_colours) screen.SetAttr(kMessage);
  screen.PrintAt(kNoticeRow, kNoticeCol, DataErrorText(error.number(), error.place()));
  program_.ws().ReadKey();
  program_.channels().CloseAll();
  return true;
}

void InstallErrorHandler(SystemProgram& program) {
  if (dynamic_cast<CentralErrorHandler*>(program.error_handler.get()) != nullptr) return;
  InstallErrorHandler(program, ErrorHandlerOptions{});
}

void InstallErrorHandler(SystemProgram& program, ErrorHandlerOptions options) {
  auto handler = std::make_unique<CentralErrorHandler>(program, std::move(options));
  program.set_failure_handler(handler.get());
  // The old handler goes only after no file points at it any more.
  program.error_handler = std::move(handler);
}

void RunWithErrorHandler(SystemProgram& program, const std::function<void()>& body, ErrorHandlerOptions options) {
  const auto missing_file_step = options.file_not_found_step;
  InstallErrorHandler(program, std::move(options));
  std::optional<SystemError> missing;
  for (;;) {
    try {
      if (!missing) {
        body();
      } else {
        const SystemError error = *missing;
        missing_file_step(program, error);
      }
      return;
    } catch (const SystemError& e) {
      // Only the body's own missing file goes to the step; the step's
      // failures are data errors, so it never runs in a circle.
      if (!missing && missing_file_step && e.number() == kErrFileNotFound) {
        missing = e;
        continue;
      }
      HandlerOf(program).EndWithDataError(e);
    }
  }
}

std::string DataErrorText(int number, int place) {
  return "Error en los datos " + PrintedNumber(number) + " Linea " + PrintedNumber(place) + ". Llame a ZORBAL.";
}

}  // namespace compras
