// The SIGBUS guard of mapped-file transfers; see bus_error_guard.h.
#include "bus_error_guard.h"

#include <csetjmp>
#include <csignal>
#include <mutex>

namespace hvx {
namespace {

thread_local sigjmp_buf* t_busGuard = nullptr;
struct sigaction g_previousBusAction {};

void OnBusError(int sig, siginfo_t* info, void* context) {
  if (t_busGuard != nullptr) siglongjmp(*t_busGuard, 1);
  const struct sigaction& previous = g_previousBusAction;
  if ((previous.sa_flags & SA_SIGINFO) != 0 && previous.sa_sigaction != nullptr) {
    previous.sa_sigaction(sig, info, context);
    return;
  }
  if ((previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
    previous.sa_handler(sig);
    return;
  }
  std::signal(SIGBUS, SIG_DFL);
  std::raise(SIGBUS);
}

}  // namespace

void InstallBusGuard() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    // SA_NODEFER leaves the signal mask alone, so the jump out of the handler needs no mask
    // restore and the guard stays a plain setjmp.
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, &g_previousBusAction);
  });
}

bool RunUnderBusGuard(void (*run)(void*), void* context) {
  sigjmp_buf env;
  sigjmp_buf* const outer = t_busGuard;
  if (sigsetjmp(env, 0) != 0) {
    t_busGuard = outer;
    return false;
  }
  t_busGuard = &env;
  run(context);
  t_busGuard = outer;
  return true;
}

}  // namespace hvx
