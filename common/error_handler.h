// The central error handler: the one answer of an ordinary program to every
// failing file, lock and printer operation.
//
//   70 (a record locked by another workstation): "pd..." at row 23, column 1
//      in 16 on 15, then the same operation again, after a short pause, for
//      as long as the lock is held; no key is asked.
//   24, 25, 27 (the printer): "Verifique el impresor...      " with a beep
//      and one key, then the same print operation again, as often as needed.
//   anything else: "Error en los datos  n  Linea  p . Llame a ZORBAL." at
//      row 23, column 1 in 16 on 15, one key (not shown), all files closed,
//      and the program ends; control goes back to the program that started
//      it. Each number is printed as BASIC prints numbers: its sign position
//      (a blank, or "-") before it and one blank after it.
//
// Retries happen inside the failing call (the platform asks the program's
// FailureHandler); the data-error path is RunWithErrorHandler, the wrapper of
// a program's body, and, for a program that ran the prologue without it, the
// runner, which hands an unanswered failure to the installed handler. The screen keeps its cursor and colour across a retry, so
// nothing but the notice on row 23 changes.
//
// A few programs answer differently; ErrorHandlerOptions names them:
//   WithoutPrinter()               the supplier search: printer failures are
//                                  data errors (it prints nothing)
//   ClearingLockNotice()           the documents-by-supplier report: "pd..."
//                                  is followed by 73 blanks
//   InCurrentColours(message)      the older reprint: "pd..." in blinking
//                                  yellow (30) on the current background, its
//                                  own printer message, the data-error line
//                                  in the current colours
//   WithFileNotFoundStep(step)     the payables transfer: a file that is not
//                                  there (53) goes on at the program's own
//                                  step instead of the data-error path
#ifndef COMPRAS_COMMON_ERROR_HANDLER_H_
#define COMPRAS_COMMON_ERROR_HANDLER_H_

#include <chrono>
#include <functional>
#include <string>

#include "common/system_program.h"
#include "platform/errors.h"

namespace compras {

struct ErrorHandlerOptions {
  // False: printer failures take the data-error path.
  bool printer_retries = true;
  // Blanks printed after "pd...".
  int lock_notice_blanks = 0;
  // "pd..." in 30 on the current background and the data-error line in the
  // current colours, instead of 16 on 15.
  bool current_colours = false;
  // The printer message and its key; empty: ShowErrorPrinter.
  std::function<void(SystemProgram&)> printer_message;
  // The program's own step for a file that is not there (53); it runs in
  // place of the rest of the body, under the same handler. Empty: 53 is a
  // data error like any other.
  std::function<void(SystemProgram&, const SystemError&)> file_not_found_step;
  // The pause between two tries of a locked record, so a wait does not spin.
  std::chrono::milliseconds lock_retry_pause{50};

  static ErrorHandlerOptions WithoutPrinter();
  static ErrorHandlerOptions ClearingLockNotice();
  static ErrorHandlerOptions InCurrentColours(std::function<void(SystemProgram&)> printer_message);
  static ErrorHandlerOptions WithFileNotFoundStep(
      std::function<void(SystemProgram&, const SystemError&)> step);
};

class CentralErrorHandler : public FailureHandler {
 public:
  CentralErrorHandler(SystemProgram& program, ErrorHandlerOptions options);

  // Locks: the notice, a pause, true. Printer faults: the message and its
  // key, true (false without the printer branch). Anything else: false.
  bool Retry(const SystemError& error) override;

  // The data-error path: the line on row 23, one key, all files closed, the
  // program ended (throws ProgramEnd).
  [[noreturn]] void EndWithDataError(const SystemError& error);
  // The same path for a failure that reached the runner: a program that ran
  // its prologue answers every failure with the data-error line, whether or
  // not its body runs under RunWithErrorHandler.
  bool AnswerUnhandled(const SystemError& error) override;

  const ErrorHandlerOptions& options() const { return options_; }

 private:
  void ShowLockNotice();
  SystemProgram& program_;
  ErrorHandlerOptions options_;
};

// The prologue's first step: gives the program the central error handler
// with the ordinary answers, unless it already has one (RunWithErrorHandler
// installs a program's own variant before the prologue runs).
void InstallErrorHandler(SystemProgram& program);
// Gives the program this variant of the handler (replacing any other).
void InstallErrorHandler(SystemProgram& program, ErrorHandlerOptions options);

// Runs a program's body under the central error handler: installs it with
// `options`, runs `body`, and answers every failure that reaches it (a
// missing file through the program's own step when the options have one,
// anything else through the data-error path, which ends the program).
// ProgramEnd and HandOver pass through untouched.
void RunWithErrorHandler(SystemProgram& program, const std::function<void()>& body,
                         ErrorHandlerOptions options = {});

// "Error en los datos  53  Linea  13 . Llame a ZORBAL."
std::string DataErrorText(int number, int place);

}  // namespace compras

#endif  // COMPRAS_COMMON_ERROR_HANDLER_H_
