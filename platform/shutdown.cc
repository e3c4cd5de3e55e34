/*
 * Keeps a process-wide guard count and request flag, so that a signal during a guard ends the
 * session later, by an exception.
 */
#include "platform/shutdown.h"

#include <atomic>

#include "platform/console.h"

namespace compras {
namespace {

std::atomic<int> g_guard_depth{0};
std::atomic<bool> g_requested{false};

// An atomic that took a lock could deadlock in a handler that interrupted its holder.
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "the signal handler reads these");

}  // namespace

ShutdownGuard::ShutdownGuard() noexcept { g_guard_depth.fetch_add(1); }

ShutdownGuard::~ShutdownGuard() { g_guard_depth.fetch_sub(1); }

bool InShutdownGuard() noexcept { return g_guard_depth.load() > 0; }

bool DeferShutdown() noexcept {
  if (!InShutdownGuard()) return false;
  g_requested.store(true);
  return true;
}

void RequestShutdown() noexcept { g_requested.store(true); }

bool ShutdownRequested() noexcept { return g_requested.load(); }

void EndSessionIfRequested() {
  // The throw leaves the request set, so later calls outside a guard throw again until
  // ClearShutdownRequest.
  if (ShutdownRequested() && !InShutdownGuard()) throw KeyboardClosed();
}

void ClearShutdownRequest() noexcept { g_requested.store(false); }

}  // namespace compras
