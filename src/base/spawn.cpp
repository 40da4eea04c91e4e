#include "base/spawn.h"

#include <fcntl.h>
#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "base/instroot.h"
#include "base/ipcreg.h"
#include "base/sigproc.h"

namespace {

union semun_arg {
  int val;
  struct semid_ds* buf;
  unsigned short* array;
};

// The child table. Blocks are linked only once fully built, with the child-exit signal
// blocked, so the handler never sees a half-built block.
CHILDBLK* volatile g_first = nullptr;

IPC_STATE& st() {
  return sys_ipcstate;
}

void block_signals(std::initializer_list<int> sigs, sigset_t& old) {
  sigset_t set;
  sigemptyset(&set);
  for (int s : sigs) sigaddset(&set, s);
  sigprocmask(SIG_BLOCK, &set, &old);
}

CHILDREC* reserve(CHILDREC& r) {
  r.pid = -1;
  r.state = -1;
  r.wstat = -1;
  return &r;
}

// A program may only be started by an absolute, normalised path under the root.
bool program_allowed(const char* program) {
  char root[4096];
  if (program == nullptr || program[0] != '/' || !sys_spawnroot(root, sizeof root)) return false;
  const std::string p(program);
  const std::string r(root);
  if (r.empty() || r[0] != '/') return false;
  if (p.size() <= r.size() + 1 || p.compare(0, r.size(), r) != 0 || p[r.size()] != '/')
    return false;
  // No empty, "." or ".." component anywhere.
  std::size_t i = 1;
  while (i <= p.size()) {
    std::size_t j = p.find('/', i);
    if (j == std::string::npos) j = p.size();
    std::string_view c(p.data() + i, j - i);
    if (c.empty() || c == "." || c == "..") return false;
    i = j + 1;
  }
  return true;
}

bool valid_entry(int32_t slot, IPC_ENTRY& e) {
  return sys_ipcgetentry(IPC_TSEMSET, slot, e) && e.owner != 0;
}

}  // namespace

bool sys_spawnroot(char* out, int size) {
  char r[ROOT_AREA];
  int32_t len = 0, status = -1;
  csqzel(r, &len, &status);
  if (status != ROOT_FOUND || len <= 0 || len >= ROOT_AREA) return false;
  std::size_t n = static_cast<std::size_t>(len);
  while (n > 1 && r[n - 1] == '/') --n;
  if (size <= 0 || n >= static_cast<std::size_t>(size)) return false;
  std::memcpy(out, r, n);
  out[n] = '\0';
  return true;
}

CHILDREC* sys_childfind(int32_t pid) {
  if (pid < 1) return nullptr;
  for (CHILDBLK* b = g_first; b != nullptr; b = b->next) {
    const int32_t used = b->used < 0 ? 0 : b->used > b->capacity ? b->capacity : b->used;
    for (int32_t i = 0; i < used; ++i)
      if (b->rec[i].pid == pid) return &b->rec[i];
  }
  return nullptr;
}

CHILDREC* sys_childnew() {
  CHILDBLK* last = nullptr;
  for (CHILDBLK* b = g_first; b != nullptr; b = b->next) {
    for (int32_t i = 0; i < b->used; ++i)
      if (b->rec[i].pid == 0) return reserve(b->rec[i]);
    if (b->used < b->capacity) return reserve(b->rec[b->used++]);
    last = b;
  }
  sigset_t old;
  block_signals({SIGHUP, SIGINT, SIGQUIT, SIGALRM, SIGTERM, SIGUSR1, SIGUSR2, SIGCHLD}, old);
  auto* b = static_cast<CHILDBLK*>(std::calloc(1, sizeof(CHILDBLK)));
  CHILDREC* r = nullptr;
  if (b != nullptr) {
    b->next = nullptr;
    b->used = 1;
    b->capacity = CHILD_BLKSIZE;
    r = reserve(b->rec[0]);
    if (last == nullptr)
      g_first = b;
    else
      last->next = b;
  }
  sigprocmask(SIG_SETMASK, &old, nullptr);
  return r;
}

void sys_childexit(int /*hostsig*/) {
  const int saved = errno;
  // One signal may stand for several children that ended: reap all that are ready.
  for (;;) {
    int ws = 0;
    pid_t p = waitpid(-1, &ws, WNOHANG);
    if (p <= 0) break;
    CHILDREC* r = sys_childfind(static_cast<int32_t>(p));
    if (r != nullptr) {
      r->wstat = ws;
      r->state = 1;
    }
  }
  errno = saved;
}

void sys_spawn(int32_t mode, const char* program, const char* reserved, int32_t n, int32_t stride,
               const char* args, int32_t& pid, int32_t& status) {
  status = 0;
  if (!st().setup && sys_sigvec() != 0) {
    status = 10;
    return;
  }
  if ((mode != 1 && mode != 2) || n < 0 || n > 50 || (reserved != nullptr && reserved[0] != 0) ||
      (n >= 1 && (stride < 0 || args == nullptr)) || !program_allowed(program)) {
    status = 11;
    return;
  }
  if (mode == 1 && st().nchild >= IPC_MAXTRACKED) {
    for (int32_t& c : st().child) {
      if (c <= 0) continue;
      const CHILDREC* r = sys_childfind(c);
      if ((r != nullptr && r->state == 1) || (kill(c, 0) != 0 && errno == ESRCH)) {
        c = 0;
        --st().nchild;
      }
    }
    if (st().nchild >= IPC_MAXTRACKED) {
      status = 13;
      return;
    }
  }
  CHILDREC* rec = sys_childnew();
  if (rec == nullptr) {
    status = 13;
    return;
  }
  std::vector<char*> argv;
  argv.reserve(static_cast<std::size_t>(n) + 2);
  argv.push_back(const_cast<char*>(program));
  for (int32_t i = 0; i < n; ++i)
    argv.push_back(const_cast<char*>(args + static_cast<std::ptrdiff_t>(i) * stride));
  argv.push_back(nullptr);

  // Every signal stays blocked from before the fork until the record holds the child's
  // process id: the child-exit handler then finds it, however fast the child ends, and
  // the new child never runs one of the session's handlers on the session's state.
  sigset_t all, old;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &old);
  pid_t p = fork();
  if (p == 0) {
    for (int s = 1; s < SYS_NSIG; ++s) {
      int h = sys_hostsig(s);
      struct sigaction cur;
      if (h == 0 || sigaction(h, nullptr, &cur) != 0) continue;
      if ((cur.sa_flags & SA_SIGINFO) || (cur.sa_handler != SIG_IGN && cur.sa_handler != SIG_DFL))
        signal(h, SIG_DFL);
    }
    alarm(0);
    if (mode == 2) {
      signal(SIGHUP, SIG_IGN);
      close(0);
      close(1);
      close(2);
      open("/dev/null", O_RDONLY);
      open("/dev/null", O_WRONLY);
      open("/dev/null", O_WRONLY);
      setpgid(0, 0);
    }
    if (close_range(3, ~0u, 0) != 0) {
      long maxfd = sysconf(_SC_OPEN_MAX);
      for (long fd = 3; fd < (maxfd > 0 && maxfd < 65536 ? maxfd : 1024); ++fd)
        close(static_cast<int>(fd));
    }
    sigprocmask(SIG_SETMASK, &old, nullptr);
    execv(program, argv.data());
    _exit(255);
  }
  if (p < 0) {
    rec->pid = 0;
    sigprocmask(SIG_SETMASK, &old, nullptr);
    status = 12;
    return;
  }
  pid = static_cast<int32_t>(p);
  rec->pid = pid;
  sigprocmask(SIG_SETMASK, &old, nullptr);
  if (mode == 1) {
    for (int32_t& c : st().child) {
      if (c == 0) {
        c = pid;
        ++st().nchild;
        return;
      }
    }
    status = 15;
  }
}

void sys_semsetnew(int32_t n, int32_t& slot, int32_t& status) {
  if (!st().setup && sys_sigvec() != 0) {
    status = 10;
    return;
  }
  if (n < 1 || n > 32) {
    status = 11;
    return;
  }
  // Private sets are the session's own: owner-only permissions.
  int id = semget(IPC_PRIVATE, n, IPC_CREAT | IPC_MODE);
  if (id < 0) {
    status = 12;
    return;
  }
  unsigned short ones[32];
  for (unsigned short& v : ones) v = 1;
  semun_arg a;
  a.array = ones;
  if (semctl(id, 0, SETALL, a) != 0) {
    semctl(id, 0, IPC_RMID);
    status = 12;
    return;
  }
  IPC_ENTRY e = {0, id, sys_ipcownpid(), n, 0};
  int32_t s = -1;
  if (sys_ipcentry(2, IPC_TSEMSET, e, s) != 0) {
    semctl(id, 0, IPC_RMID);
    slot = -1;
    status = 13;
    return;
  }
  ++st().nsemsets;
  slot = s;
  status = 0;
}

void sys_semsetop(int32_t op, int32_t slot, int32_t semnum, int32_t& status) {
  if (!st().setup && sys_sigvec() != 0) {
    status = 10;
    return;
  }
  if (slot < 0 || semnum < 0) {
    status = 11;
    return;
  }
  IPC_ENTRY e;
  if (slot >= IPC_NSLOTS || !valid_entry(slot, e) || semnum >= e.size) {
    status = 20;
    return;
  }
  if (op != 1 && op != 2) {
    status = 11;
    return;
  }
  struct sembuf w;
  w.sem_num = static_cast<unsigned short>(semnum);
  w.sem_op = 0;
  w.sem_flg = 0;
  while (semop(e.id, &w, 1) != 0) {
    if (errno != EINTR) {
      status = 12;
      return;
    }
  }
  if (op == 1) {
    semun_arg a;
    a.val = 1;
    if (semctl(e.id, semnum, SETVAL, a) != 0) {
      status = 12;
      return;
    }
  }
  status = 0;
}

void sys_semsetrm(int32_t slot, int32_t& status) {
  if (!st().setup && sys_sigvec() != 0) {
    status = 10;
    return;
  }
  if (slot < 0) {
    status = 11;
    return;
  }
  IPC_ENTRY e;
  if (slot >= IPC_NSLOTS || !valid_entry(slot, e)) {
    status = 20;
    return;
  }
  if (st().nsemsets <= 0 || e.owner != sys_ipcownpid()) {
    status = 25;
    return;
  }
  --st().nsemsets;
  int32_t s = slot;
  int32_t rel = sys_ipcentry(1, IPC_TSEMSET, e, s);
  int32_t rm = sys_ipcrmobj(IPC_TSEMSET, e.id, e.owner);
  status = rel != 0 || rm != 0 ? 12 : 0;
}
