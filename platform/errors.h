// Failures of the machine, with the error numbers the system's programs know.
//
// Every failing platform operation throws SystemError. The numbers are the
// ones the programs tell apart (70 a record locked elsewhere; 24, 25, 27 the
// printer; 53 a file that is not there) and, for the rest, the numbers the
// original platform gave them. `place` identifies where the failure happened
// (the channel number of a file operation, 0 where there is none); it is what
// the error line shows after " Linea ".
//
// Retryable failures (70, 24, 25, 27) are retried inside the failing call when
// the running program has installed a FailureHandler that asks for it; with no
// handler they propagate like every other failure.
#ifndef COMPRAS_PLATFORM_ERRORS_H_
#define COMPRAS_PLATFORM_ERRORS_H_

#include <stdexcept>
#include <string>
#include <utility>

namespace compras {

enum ErrorNumber : int {
  kErrIllegalFunctionCall = 5,  // a bad value passed to an operation
  kErrOverflow = 6,             // a value that cannot be stored (MBF range)
  kErrPrinterTimeout = 24,
  kErrPrinterFault = 25,
  kErrOutOfPaper = 27,
  kErrBadFileNumber = 52,  // a channel that is not open, or out of 1-255
  kErrFileNotFound = 53,
  kErrBadFileMode = 54,
  kErrFileAlreadyOpen = 55,  // opening a channel that is open
  kErrDeviceIo = 57,         // any other input/output failure
  kErrDiskFull = 61,
  kErrBadRecordNumber = 63,
  kErrBadFileName = 64,
  kErrPermissionDenied = 70,  // the record is locked by another open file
  kErrPathFileAccess = 75,    // the host refuses the file (a directory, read-only)
  kErrPathNotFound = 76,      // a drive whose directory is missing
};

class SystemError : public std::runtime_error {
 public:
  SystemError(int number, int place, std::string what)
      : std::runtime_error(std::move(what)), number_(number), place_(place) {}
  int number() const { return number_; }
  int place() const { return place_; }
  bool IsLock() const { return number_ == kErrPermissionDenied; }
  bool IsPrinter() const {
    return number_ == kErrPrinterTimeout || number_ == kErrPrinterFault || number_ == kErrOutOfPaper;
  }

 private:
  int number_;
  int place_;
};

// What a program's central error handler answers to a retryable failure.
class FailureHandler {
 public:
  virtual ~FailureHandler() = default;
  // Called each time a retryable operation failed (a lock, a printer fault).
  // Returns true to retry the same operation, false to let the failure
  // propagate. May draw on the screen, wait for a key or sleep.
  virtual bool Retry(const SystemError& error) = 0;
  // Called by the runner when a failure has ended the program's body without
  // being answered. Returns true when the handler has answered it the
  // program's own way (its message, its key); the runner then ends the
  // program. False leaves the platform's own message.
  virtual bool AnswerUnhandled(const SystemError& error) {
    (void)error;
    return false;
  }
};

// Runs `op` until it succeeds, asking `handler` (which may be null) whether to
// retry each retryable failure.
template <class Op>
auto WithRetries(FailureHandler* handler, Op&& op) -> decltype(op()) {
  for (;;) {
    try {
      return op();
    } catch (const SystemError& e) {
      if (handler == nullptr || !(e.IsLock() || e.IsPrinter()) || !handler->Retry(e)) throw;
    }
  }
}

}  // namespace compras

#endif  // COMPRAS_PLATFORM_ERRORS_H_
