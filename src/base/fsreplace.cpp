/*
 * Replaces a file by writing a temporary in the same directory and renaming it over the target.
 * sys_replbegin opens the temporary, the caller writes through r.unit, and sys_replend must follow
 * to keep or drop it; sys_replwrite does all three for bytes in memory.
 */
#include "base/fsreplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

namespace {

// Bounds the retries when a generated name is already taken.
constexpr int kTries = 64;

// Six characters of a name no other writer is likely to pick: the process, a count of
// this process's temporaries and the clock; a name taken already is tried again.
std::string unique_suffix() {
  static uint32_t made = 0;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  // The mix only has to spread the names; exclusive creation in sys_replbegin is what guarantees
  // that a name is new.
  uint64_t v = static_cast<uint64_t>(getpid()) * 2654435761u ^
               static_cast<uint64_t>(now.tv_nsec) * 40503u ^ (static_cast<uint64_t>(++made) << 20);
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string s(6, 'x');
  for (char& ch : s) {
    ch = kChars[v % 62];
    v /= 62;
  }
  return s;
}

// write may take fewer bytes than asked, so the loop goes on from where it stopped. A result of 0
// is turned into ENOSPC, as it would otherwise loop for ever.
int32_t write_all(int fd, const unsigned char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0) return errno;
    if (w == 0) return ENOSPC;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return 0;
}

}  // namespace

int32_t sys_replbegin(const char* path, mode_t newmode, SYS_REPLACE& r) {
  r = SYS_REPLACE{};
  if (path == nullptr || path[0] == '\0') return ENOENT;
  r.path = path;
  const std::size_t slash = r.path.rfind('/');
  // "/a/t.dat" splits into "/a/" and "t.dat", giving "/a/.t.dat." plus six characters. Staying in
  // one directory keeps the rename within one file system.
  const std::string dir = slash == std::string::npos ? std::string() : r.path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? r.path : r.path.substr(slash + 1);
  if (base.empty()) return EISDIR;
  struct stat st {};
  const bool exists = ::stat(path, &st) == 0 && S_ISREG(st.st_mode);
  int fd = -1;
  std::string temp;
  for (int k = 0; k < kTries && fd < 0; ++k) {
    temp = dir + "." + base + "." + unique_suffix();
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, newmode);
    if (fd < 0 && errno != EEXIST) return errno;
  }
  if (fd < 0) return EEXIST;
  int32_t err = 0;
  // The mode given to open is cut by the umask, so an existing file's bits are set explicitly.
  if (exists && ::fchmod(fd, st.st_mode & 0777) != 0) err = errno;
  // A file unit word holds 12 bits of descriptor.
  if (err == 0 && fd > FU_FDMASK) err = EMFILE;
  if (err != 0) {
    ::close(fd);
    ::unlink(temp.c_str());
    return err;
  }
  r.temp = temp;
  r.unit = fd;
  return 0;
}

int32_t sys_replend(SYS_REPLACE& r, bool keep) {
  int32_t err = 0;
  if (r.unit != FU_NOFILE) {
    // Flushed before the rename, so the file's name does not come to stand for unwritten data.
    if (keep && ::fsync(fu_fd(r.unit)) != 0) err = errno;
    const int fd = fu_fd(r.unit);
    // Cleared before closing, so a second call cannot close a reused descriptor.
    r.unit = FU_NOFILE;
    if (::close(fd) != 0 && err == 0) err = errno;
  }
  // Nothing is under way: an error when keeping, harmless when dropping.
  if (r.temp.empty()) return keep ? EBADF : 0;
  if (keep && err == 0 && std::rename(r.temp.c_str(), r.path.c_str()) != 0) err = errno;
  if (!keep || err != 0) ::unlink(r.temp.c_str());
  r.temp.clear();
  return err;
}

int32_t sys_replwrite(const char* path, const void* bytes, std::size_t n, mode_t newmode) {
  SYS_REPLACE r;
  int32_t err = sys_replbegin(path, newmode, r);
  if (err != 0) return err;
  err = write_all(fu_fd(r.unit), static_cast<const unsigned char*>(bytes), n);
  const int32_t end = sys_replend(r, err == 0);
  // The write error comes first, since sys_replend was then only cleaning up.
  return err != 0 ? err : end;
}
