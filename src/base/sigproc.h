// Signals of the session: the signal record table, the session set-up that installs a
// handler for every catchable signal, the per-class choice between orderly end, ignore
// and a routine of the caller's own, and the generic handler that releases the session's
// IPC objects and child processes before the process dies of the signal.
#pragma once

#include <cstdint>

#include "base/spawn.h"

// Engine signal numbers are those of the System V layer the engine was written for
// (1 SIGHUP ... 7 SIGEMT, 10 SIGBUS, 12 SIGSYS, 16/17 SIGUSR1/2, 18 SIGCHLD, 19 SIGPWR,
// 20 SIGWINCH, 21 SIGURG, 22 SIGPOLL, 23 SIGSTOP ... 31 SIGXFSZ).
constexpr int SYS_NSIG = 33;     // records 0..32
int sys_hostsig(int enginesig);  // this machine's number, 0 when it has none
int sys_enginesig(int hostsig);  // the engine's number, 0 when it has none

// Kind 3 routine: called with the record's class and a result word; result 1 asks for
// the orderly end.
using sys_sigroutine = void (*)(int32_t& cls, int32_t& result);

struct SIGREC {
  int32_t ignored;         // 1 when the signal was ignored (or got no handler) at set-up
  int32_t kind;            // 1 orderly end, 2 ignore, 3 call routine
  sys_sigroutine routine;  // for kind 3
  int32_t cls;             // the signal's class, -1 none
};
extern SIGREC sys_sigtab[SYS_NSIG];

// Session set-up: 0 set up (or already), 1 the registry could not be opened.
int32_t sys_sigvec();
// Takes the own process id again and re-installs the handlers. Result 0.
int32_t sys_sigreinit();
// Sets the kind (and, for kind 3, the routine) of every signal of a class.
// Status 0, 10 set-up failed, 11 bad kind or class, 26 class 4 refused.
void sys_sessig(int32_t cls, int32_t kind, sys_sigroutine routine, int32_t& status);

// The generic handler (installed by the set-up), taking this machine's signal number and
// the process id of the signal's sender (0 when not sent by a process).
void sys_sighandler(int hostsig, int32_t sender);
