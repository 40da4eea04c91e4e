#include "datatran/control/dtreqno.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "tavrin.h"

void dt_reqsem(const int32_t& mode, const char* path, const char& project, int32_t& id,
               int32_t& status) {
  (void)project;
  status = 0;
  if (mode == 1) {
    status = 1;
    struct stat sb {};
    const mode_t perm = ::stat(path, &sb) == 0 ? (sb.st_mode & 0666) : 0600;
    const std::string lock = std::string(path) + ".lock";
    const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, perm);
    if (fd < 0) return;
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    // An open-file lock: exclusive between processes and between descriptors of one
    // process, and released when its descriptor is closed or its holder ends.
    if (::fcntl(fd, F_OFD_SETLK, &fl) != 0) {
      ::close(fd);
      return;
    }
    id = fd;
    status = 0;
  } else if (mode == 2) {
    if (id < 0) return;
    if (::close(id) != 0 && errno != EBADF) status = 2;
  }
}

namespace {

// The counter's next number: a text of 1 to 9999 stands; anything else (0, negative, too
// large, not a number, empty) restarts the counter at 1.
int32_t dt_reqparse(const char* text) {
  char* end = nullptr;
  errno = 0;
  const long n = std::strtol(text, &end, 10);
  if (end == text || errno != 0 || n < 1 || n > 9999) return 1;
  return static_cast<int32_t>(n);
}

// Writes the counter text to a new file beside the counter and renames it into place, so
// a failed write leaves the old counter whole. false when nothing was replaced.
bool dt_reqwrite(const std::string& path, int32_t next, mode_t perm) {
  std::string tmp = path + ".XXXXXX";
  const int fd = ::mkstemp(tmp.data());
  if (fd < 0) return false;
  char text[16];
  const int len = std::snprintf(text, sizeof text, "%d", next);
  bool ok = ::fchmod(fd, perm) == 0 && ::write(fd, text, static_cast<size_t>(len)) == len;
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = ::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(tmp.c_str());
  return ok;
}

}  // namespace

extern "C" TAVRIN_API void gtrqno(int32_t* number, int32_t* semid, int32_t* status) {
  *number = 0;
  *status = 1;
  char root[1024] = {};
  int32_t len = 0, st = 0;
  csqzel(root, &len, &st);
  if (st != 0 || len < 0 || len >= static_cast<int32_t>(sizeof root)) return;
  const std::string path =
      std::string(root, static_cast<size_t>(len)) + "/DATATRAN/SYSINFO/nxtreq";
  struct stat sb {};
  if (::stat(path.c_str(), &sb) != 0 || !S_ISREG(sb.st_mode)) return;

  // Attempts with a growing pause, for a bounded time.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(DT_REQWAIT_MS);
  int32_t id = -1, lst = 1;
  auto pause = std::chrono::microseconds(200);
  for (;;) {
    dt_reqsem(1, path.c_str(), 'd', id, lst);
    if (lst == 0 || std::chrono::steady_clock::now() >= until) break;
    std::this_thread::sleep_for(pause);
    if (pause < std::chrono::milliseconds(20)) pause *= 2;
  }
  if (lst != 0) return;
  *semid = id;

  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) {
    char text[32] = {};
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n >= 0) {
      const int32_t req = dt_reqparse(text);
      if (dt_reqwrite(path, req < 9999 ? req + 1 : 1, sb.st_mode & 0666)) {
        *number = req;
        *status = 0;
      }
    }
  }
  int32_t rst = 0;
  dt_reqsem(2, path.c_str(), 'd', id, rst);
}
