// Transfers on a memory-mapped file, guarded against the file being shortened underneath.
//
// A mapped file that another program shortens while we hold it loses pages: touching them
// raises SIGBUS. A transfer run under the guard turns such a fault into a failed transfer
// instead of ending the program. Signals that arrive outside a guarded transfer go to the
// handler that was there before.
#pragma once

#include "private_header.h"

namespace hvx {

// Installs the SIGBUS handler, once per process; call before the first guarded transfer.
void InstallBusGuard();

// Runs run(context) under the guard; false when a mapped page faulted. The code that runs
// must hold no object with a destructor: a fault leaves its frames by a jump.
bool RunUnderBusGuard(void (*run)(void*), void* context);

// The same for a callable.
template <class Transfer>
bool UnderBusGuard(Transfer& transfer) {
  return RunUnderBusGuard([](void* t) { (*static_cast<Transfer*>(t))(); }, &transfer);
}

}  // namespace hvx
