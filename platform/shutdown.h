// Ending a session on a hang-up or a termination signal without cutting a
// posting in half.
//
// A purchase is posted to several files one record after another (document,
// tax, supplier, item accumulators, movements). A session that ended in the
// middle would leave some of them written and the others not. So the code
// that writes such a group of records holds a ShutdownGuard for as long as it
// writes:
//
//   {
//     ShutdownGuard posting;  // a hang-up now waits for the last record
//     WriteTaxRecord(...);
//     WriteDocument(...);
//     for (...) PostLine(...);
//   }
//
// While a guard is held, the terminal console's handler of SIGHUP, SIGTERM,
// SIGINT and SIGQUIT only records the request (RequestShutdown) and returns;
// the posting goes on to its end. The session then ends at the next key the
// program asks for (EndSessionIfRequested throws KeyboardClosed, which ends
// the session as a closed terminal does, every program's files closed on the
// way out). Without a guard the signal ends the process at once, as before.
// Code inside a guard should not wait for a key: after a hang-up nobody can
// answer it. Guards nest; the flag and the depth are plain atomics, so the
// signal handler may read and set them.
#ifndef COMPRAS_PLATFORM_SHUTDOWN_H_
#define COMPRAS_PLATFORM_SHUTDOWN_H_

namespace compras {

class ShutdownGuard {
 public:
  ShutdownGuard() noexcept;
  ~ShutdownGuard();
  ShutdownGuard(const ShutdownGuard&) = delete;
  ShutdownGuard& operator=(const ShutdownGuard&) = delete;
};

// Whether a guard is held now. Async-signal-safe.
bool InShutdownGuard() noexcept;

// From a signal handler: when a guard is held, records the request and
// returns true (the caller returns from the handler); otherwise returns
// false and the caller ends the process. Async-signal-safe.
bool DeferShutdown() noexcept;

// Records a request to end the session (what a deferred signal does).
void RequestShutdown() noexcept;
bool ShutdownRequested() noexcept;

// Called by the console before it reads a key: when a shutdown was requested
// and no guard is held, throws KeyboardClosed (platform/console.h).
void EndSessionIfRequested();

// For tests that run several sessions in one process: forgets a request.
void ClearShutdownRequest() noexcept;

}  // namespace compras

#endif  // COMPRAS_PLATFORM_SHUTDOWN_H_
