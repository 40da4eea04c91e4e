#include "base/sigproc.h"

#include <sys/ipc.h>
#include <sys/msg.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "base/ipcreg.h"

namespace {

// Engine signal number -> this machine's signal (0: the machine has no such signal).
constexpr int kHostSig[SYS_NSIG] = {
    0,       SIGHUP,    SIGINT,   SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, 0 /* EMT */, SIGFPE,
    SIGKILL, SIGBUS,    SIGSEGV,  SIGSYS,  SIGPIPE, SIGALRM, SIGTERM, SIGUSR1,     SIGUSR2,
    SIGCHLD, SIGPWR,    SIGWINCH, SIGURG,  SIGPOLL, SIGSTOP, SIGTSTP, SIGCONT,     SIGTTIN,
    SIGTTOU, SIGVTALRM, SIGPROF,  SIGXCPU, SIGXFSZ, 0};

constexpr int32_t start_class(int s) {
  return (s >= 1 && s <= 3)                                     ? 1
         : s == 4                                               ? 2
         : s == 8                                               ? 3
         : (s == 6 || s == 10 || s == 11 || s == 12 || s == 15) ? 5
                                                                : -1;
}

constexpr bool left_alone(int s) {
  return s == 9 || s == 14 || s == 16 || s == 19 || s == 20 || s == 21 || s == 22 || s == 25 ||
         s == 26 || s == 27;
}

IPC_STATE& st() {
  return sys_ipcstate;
}

// The generic handler is installed with the sender's details: a parent-end notice is
// believed by who sent the interrupt, not by who last used the queue.
void generic_entry(int hostsig, siginfo_t* info, void*) {
  int32_t sender = 0;
  if (info != nullptr && (info->si_code == SI_USER || info->si_code == SI_QUEUE))
    sender = static_cast<int32_t>(info->si_pid);
  sys_sighandler(hostsig, sender);
}
void childexit_entry(int hostsig) {
  sys_childexit(hostsig);
}

bool is_own(const struct sigaction& a) {
  if (a.sa_flags & SA_SIGINFO) return a.sa_sigaction == generic_entry;
  return a.sa_handler == childexit_entry;
}

bool is_handler(const struct sigaction& a) {
  if (a.sa_flags & SA_SIGINFO) return a.sa_sigaction != nullptr;
  return a.sa_handler != SIG_DFL && a.sa_handler != SIG_IGN;
}

bool install(int host, void (*fn)(int), int flags, struct sigaction& prev) {
  struct sigaction a;
  std::memset(&a, 0, sizeof a);
  a.sa_handler = fn;
  sigemptyset(&a.sa_mask);
  a.sa_flags = flags;
  return sigaction(host, &a, &prev) == 0;
}
bool install_generic(int host, struct sigaction& prev) {
  struct sigaction a;
  std::memset(&a, 0, sizeof a);
  a.sa_sigaction = generic_entry;
  sigemptyset(&a.sa_mask);
  a.sa_flags = SA_SIGINFO;
  return sigaction(host, &a, &prev) == 0;
}

// Steps 4 to 6 of the set-up: a handler for every catchable signal.
void install_all() {
  for (int s = 1; s <= 31; ++s) {
    struct sigaction prev;
    std::memset(&prev, 0, sizeof prev);
    prev.sa_handler = SIG_IGN;
    const int host = kHostSig[s];
    if (host == 0 || left_alone(s)) {
      // left as it is: counts as ignored
    } else if (s == 1) {
      struct sigaction cur;
      if (sigaction(host, nullptr, &cur) == 0 && !(cur.sa_flags & SA_SIGINFO) &&
          cur.sa_handler == SIG_IGN) {
        // an ignored hang-up stays ignored
      } else if (!install_generic(host, prev)) {
        prev.sa_handler = SIG_IGN;
        prev.sa_flags = 0;
      }
    } else if (s == 18) {
      // Stop notifications are not wanted; interrupted calls restart.
      if (!install(host, childexit_entry, SA_RESTART | SA_NOCLDSTOP, prev)) {
        prev.sa_handler = SIG_IGN;
        prev.sa_flags = 0;
      }
    } else if (!install_generic(host, prev)) {
      prev.sa_handler = SIG_IGN;
      prev.sa_flags = 0;
    }
    if (!(prev.sa_flags & SA_SIGINFO) && prev.sa_handler == SIG_IGN) {
      sys_sigtab[s].ignored = 1;
    } else {
      // A handler of our own being installed again is no reset of somebody else's.
      if (is_handler(prev) && !is_own(prev))
        std::fprintf(stderr, "warning: signal %d has been reset\n", s);
      if (s == 18) sys_sigtab[s].ignored = 1;
    }
  }
}

// The ending sequence: die of the signal itself with the default disposition.
[[noreturn]] void die_of(int host) {
  signal(host, SIG_DFL);
  sigset_t all;
  sigfillset(&all);
  sigdelset(&all, host);
  sigprocmask(SIG_SETMASK, &all, nullptr);
  kill(getpid(), host);
  _exit(254);
}

// Receives every message addressed to this process on the registry queue; true when one
// of them says that the parent session ended. Such a message counts only when the
// interrupt came from this process's parent, or when the parent is gone already; other
// traffic on the queue has no say.
bool parent_ended(int32_t sender) {
  bool ended = false;
  const int q = st().msqid;
  if (q < 0) return false;
  static struct {
    long mtype;
    char text[2524];
  } m;
  for (;;) {
    ssize_t n = msgrcv(q, &m, sizeof m.text, sys_ipcownpid(), IPC_NOWAIT | MSG_NOERROR);
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    int32_t w1 = 0;
    if (n >= 8) std::memcpy(&w1, m.text + 4, sizeof w1);
    if (w1 != -1) continue;
    const int32_t parent = st().parentpid;
    bool from_parent = parent > 1 && sender == parent;
    bool orphaned = parent > 1 && static_cast<int32_t>(getppid()) != parent;
    if (from_parent || orphaned) {
      ended = true;
      break;
    }
  }
  return ended;
}

void say_parent_ended() {
  std::fprintf(stderr, "child process %d terminated due to parent termination\n",
               static_cast<int>(sys_ipcownpid()));
}

}  // namespace

SIGREC sys_sigtab[SYS_NSIG] = {
#define R(s) \
  { 0, 1, nullptr, start_class(s) }
    R(0),  R(1),  R(2),  R(3),  R(4),  R(5),  R(6),  R(7),  R(8),  R(9),  R(10),
    R(11), R(12), R(13), R(14), R(15), R(16), R(17), R(18), R(19), R(20), R(21),
    R(22), R(23), R(24), R(25), R(26), R(27), R(28), R(29), R(30), R(31), R(32),
#undef R
};

int sys_hostsig(int enginesig) {
  return enginesig >= 0 && enginesig < SYS_NSIG ? kHostSig[enginesig] : 0;
}

int sys_enginesig(int hostsig) {
  if (hostsig <= 0) return 0;
  for (int s = 1; s < SYS_NSIG; ++s)
    if (kHostSig[s] == hostsig) return s;
  return 0;
}

int32_t sys_sigvec() {
  if (st().setup) return 0;
  st().nsemsets = 0;
  st().ownpid = static_cast<int32_t>(getpid());
  st().parentpid = static_cast<int32_t>(getppid());
  for (int32_t& c : st().child) c = 0;
  st().nchild = 0;
  if (sys_ipcreg() != 0) return 1;
  install_all();
  st().setup = 1;
  return 0;
}

int32_t sys_sigreinit() {
  st().ownpid = static_cast<int32_t>(getpid());
  st().parentpid = static_cast<int32_t>(getppid());
  install_all();
  return 0;
}

void sys_sessig(int32_t cls, int32_t kind, sys_sigroutine routine, int32_t& status) {
  status = 0;
  if (!st().setup && sys_sigvec() != 0) {
    status = 10;
    return;
  }
  if (kind < 1 || kind > 3) {
    status = 11;
    return;
  }
  if (cls == 4) {
    status = 26;
    return;
  }
  if (cls == 6) return;
  if (cls != 1 && cls != 2 && cls != 3 && cls != 5) {
    status = 11;
    return;
  }
  for (int s = 1; s < SYS_NSIG; ++s) {
    if (start_class(s) != cls) continue;
    sys_sigtab[s].kind = kind;
    if (kind == 3) sys_sigtab[s].routine = routine;
  }
}

void sys_sighandler(int hostsig, int32_t sender) {
  const int s = sys_enginesig(hostsig);
  if (s <= 0) return;
  const int saved = errno;
  bool ended = false;
  if (s == 2) ended = parent_ended(sender);
  SIGREC& r = sys_sigtab[s];
  int32_t status = 0;
  if (r.kind == 3) {
    int32_t cls = r.cls;
    int32_t result = 0;
    if (r.routine != nullptr) r.routine(cls, result);
    if (result == 1 || (s == 2 && ended)) {
      if (ended) say_parent_ended();
      sys_ipcclean(status);
      die_of(hostsig);
    }
  } else if (r.kind == 1 && r.ignored == 0) {
    sys_ipcclean(status);
    if (ended) say_parent_ended();
    die_of(hostsig);
  }
  errno = saved;
}
