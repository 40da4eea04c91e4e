// Helpers of the IPC tests: a registry key of the test process's own, the removal of the
// registry objects under it, and running a piece of code in a forked process with its
// error output captured.
#pragma once

#include <sys/ipc.h>
#include <sys/msg.h>
#include <sys/sem.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "base/ipcreg.h"
#include "support/ipckey.h"

namespace ipctest {

// A key no real session uses: derived from the test process id.
inline int32_t test_key() {
  return test_ipckey(0x7A);
}

inline bool queue_exists(int id) {
  struct msqid_ds ds;
  return msgctl(id, IPC_STAT, &ds) == 0;
}
inline bool semset_exists(int id) {
  union {
    int val;
    struct semid_ds* buf;
  } a;
  struct semid_ds ds;
  a.buf = &ds;
  return semctl(id, 0, IPC_STAT, a) == 0;
}
inline bool segment_exists(int id) {
  struct shmid_ds ds;
  return shmctl(id, IPC_STAT, &ds) == 0;
}

// Removes the three registry objects under key.
inline void remove_registry(int32_t key) {
  int s = semget(key, 0, 0);
  if (s >= 0) semctl(s, 0, IPC_RMID);
  int m = shmget(key, 0, 0);
  if (m >= 0) shmctl(m, IPC_RMID, nullptr);
  int q = msgget(key, 0);
  if (q >= 0) msgctl(q, IPC_RMID, nullptr);
}

inline bool registry_exists(int32_t key) {
  return semget(key, 0, 0) >= 0 || shmget(key, 0, 0) >= 0 || msgget(key, 0) >= 0;
}

// Output of a command.
inline std::string run_command(const std::string& cmd) {
  std::string out;
  FILE* f = popen(cmd.c_str(), "r");
  if (f == nullptr) return out;
  char buf[512];
  while (std::fgets(buf, sizeof buf, f) != nullptr) out += buf;
  pclose(f);
  return out;
}

struct ChildResult {
  int status = -1;  // as from waitpid
  std::string err;  // what the process wrote to its error output
};

// Runs body in a forked process (guarded by an alarm) and returns how it ended.
inline ChildResult run_child(const std::function<int()>& body, unsigned guard_seconds = 30) {
  ChildResult r;
  int fds[2];
  if (pipe(fds) != 0) return r;
  std::fflush(stdout);
  std::fflush(stderr);
  pid_t p = fork();
  if (p == 0) {
    close(fds[0]);
    dup2(fds[1], 2);
    close(fds[1]);
    alarm(guard_seconds);
    int rc = body();
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(rc);
  }
  close(fds[1]);
  char buf[1024];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) != 0) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    r.err.append(buf, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  while (waitpid(p, &r.status, 0) < 0 && errno == EINTR) {
  }
  return r;
}

#define CHILD_CHECK(c)                                                     \
  do {                                                                     \
    if (!(c)) {                                                            \
      std::fprintf(stderr, "check failed at line %d: %s\n", __LINE__, #c); \
      return 1;                                                            \
    }                                                                      \
  } while (0)

}  // namespace ipctest
