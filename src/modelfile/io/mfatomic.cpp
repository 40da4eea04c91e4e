/*
 * Passes whole-file writes on to sys_replwrite and reads a file from its start into the caller's
 * buffer.
 */
#include "modelfile/io/mfatomic.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/fsreplace.h"

int32_t mf_writeatomic(const std::string& path, const void* bytes, std::size_t n, mode_t newmode) {
  return sys_replwrite(path.c_str(), bytes, n, newmode);
}

int32_t mf_readall(const std::string& path, void* bytes, std::size_t cap, std::size_t& n) {
  n = 0;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  char* p = static_cast<char*>(bytes);
  int32_t err = 0;
  while (n < cap) {
    ssize_t r = read(fd, p + n, cap - n);
    if (r < 0) {
      // A read interrupted by a signal is repeated at the same offset, since n has not moved.
      if (errno == EINTR) continue;
      err = errno;
      break;
    }
    // End of file; a file longer than cap also returns 0, with n == cap.
    if (r == 0) break;
    n += static_cast<std::size_t>(r);
  }
  close(fd);
  return err;
}
