/*
 * Starts a plot scheduler program in two independent ways. schreq checks two bare names, joins
 * them to the installation's BIN and request directories and spawns the program directly.
 * plt_schstart instead creates a semaphore set, starts pltschex through sys_spawn, waits in
 * wait_taken and removes the set again. The state in sch, which holds the program's path, the
 * result of looking for it and the wait limit, is used by the second way only.
 */
#include "plot/pltsch.h"

#include <spawn.h>
#include <sys/sem.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/instroot.h"
#include "base/ipcreg.h"
#include "base/spawn.h"
#include "plot/pltreqfil.h"

extern char** environ;

namespace {

constexpr int32_t WAIT_START_MS = 60000;
constexpr long POLL_NS = 50L * 1000 * 1000;

struct SCHSTATE {
  bool tested;
  bool exists;
  std::string path;
  int32_t wait_ms;
};
SCHSTATE sch = {false, false, {}, WAIT_START_MS};

// The installation root in the runtime's form, without a trailing slash.
bool install_root(std::string& root) {
  char r[ROOT_AREA];
  int32_t len = 0, st = -1;
  csqzel(r, &len, &st);
  if (st != ROOT_FOUND || len <= 0 || len >= ROOT_AREA) return false;
  root.assign(r, static_cast<std::size_t>(len));
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return true;
}

// A bare file name: the checked join refuses separators, "..", control characters and
// drive prefixes; a name holding ".." anywhere is refused as well.
bool join_bare(const std::string& dir, std::string_view name, std::string& out) {
  if (name.find("..") != std::string_view::npos) return false;
  return sys_joinchecked(dir, name, out) == 0;
}

int32_t start_scheduler(const char* reqfile, const char* program) {
  if (reqfile == nullptr || program == nullptr) return -1;
  // Looking at one character more than the limit tells a name that is too long from one that just
  // fits: 11 characters are refused, 10 pass, and a longer string is never read to its end.
  const std::string_view prog(program, strnlen(program, PLT_PROGMAX + 1));
  if (prog.size() > PLT_PROGMAX) return -1;
  std::string root, dir, progpath, reqpath;
  if (!install_root(root) || !plt_reqdir(dir)) return -1;
  if (!join_bare(root + "/BIN", prog, progpath)) return -1;
  if (!join_bare(dir, std::string_view(reqfile, strnlen(reqfile, ROOT_AREA)), reqpath)) return -1;
  char rd[] = "-rd";
  char* argv[] = {progpath.data(), rd, reqpath.data(), nullptr};
  // The child starts with every signal at its default action and none blocked.
  posix_spawnattr_t attr;
  if (posix_spawnattr_init(&attr) != 0) return -1;
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  pid_t pid = 0;
  const int r = posix_spawn(&pid, progpath.c_str(), nullptr, &attr, argv, environ);
  posix_spawnattr_destroy(&attr);
  // A result of 1 means only that the spawn succeeded; how the program ends is not looked at here.
  return r == 0 ? 1 : -1;
}

// Waits until semaphore 0 of the set is 0, the child has ended or the wait limit passed.
void wait_taken(int32_t slot, int32_t pid) {
  IPC_ENTRY e{};
  if (!sys_ipcgetentry(IPC_TSEMSET, slot, e)) return;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(sch.wait_ms);
  for (;;) {
    // A semaphore operation of 0 waits for the value to become 0 and changes nothing.
    struct sembuf w = {0, 0, 0};
    struct timespec t = {0, POLL_NS};
    if (semtimedop(e.id, &w, 1, &t) == 0) return;
    // EAGAIN is the 50 ms timeout and EINTR a signal; both lead on to the checks of child and
    // deadline. Other errors, such as a removed set, end the wait.
    if (errno != EAGAIN && errno != EINTR) return;
    const CHILDREC* c = sys_childfind(pid);
    if (c == nullptr || c->state == 1) return;
    if (std::chrono::steady_clock::now() >= end) return;
  }
}

}  // namespace

void plt_schsetwait(int32_t milliseconds) {
  sch.wait_ms = milliseconds < 0 ? 0 : milliseconds;
}

void plt_schstartreset() {
  sch = SCHSTATE{false, false, {}, WAIT_START_MS};
}

void plt_schstart(const int32_t& length, const char* name) {
  // The program is looked for once and the answer kept, so one installed later is noticed only
  // after plt_schstartreset.
  if (!sch.tested) {
    sch.tested = true;
    std::string root;
    if (install_root(root)) {
      sch.path = root + "/BIN/pltschex";
      sch.exists = access(sch.path.c_str(), F_OK) == 0;
    }
  }
  if (!sch.exists) return;
  int32_t st = -1;
  sys_msgqcreate(32, st);
  if (st != 0 && st != 17) return;
  int32_t slot = -1;
  // The set must exist before the spawn, because the scheduler looks it up in the registry.
  sys_semsetnew(1, slot, st);
  if (st != 0) return;
  const std::size_t n = name == nullptr || length <= 0 ? 0 : strnlen(name, static_cast<std::size_t>(length));
  std::string arg(name == nullptr ? "" : std::string(name, n));
  int32_t pid = 0;
  sys_spawn(1, sch.path.c_str(), "", 1, 0, arg.c_str(), pid, st);
  if ((st == 0 || st == 15) && pid > 0) wait_taken(slot, pid);
  sys_semsetrm(slot, st);
}

extern "C" TAVRIN_API void schreq(char* reqfile, char* program, int32_t* status) {
  int32_t r = -1;
  try {
    r = start_scheduler(reqfile, program);
  } catch (...) {
    r = -1;
  }
  if (status != nullptr) *status = r;
}
