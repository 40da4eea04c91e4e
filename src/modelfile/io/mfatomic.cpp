#include "modelfile/io/mfatomic.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

int32_t mf_writeatomic(const std::string& path, const void* bytes, std::size_t n) {
  std::vector<char> tmpl(path.begin(), path.end());
  const char suffix[] = ".tmpXXXXXX";
  tmpl.insert(tmpl.end(), suffix, suffix + sizeof suffix);
  int fd = mkstemp(tmpl.data());
  if (fd < 0) return errno;
  int32_t err = 0;
  const char* p = static_cast<const char*>(bytes);
  std::size_t left = n;
  while (left > 0) {
    ssize_t w = write(fd, p, left);
    if (w < 0) {
      if (errno == EINTR) continue;
      err = errno;
      break;
    }
    if (w == 0) {
      err = EIO;
      break;
    }
    p += w;
    left -= static_cast<std::size_t>(w);
  }
  if (err == 0 && fchmod(fd, 0644) != 0) err = errno;
  if (err == 0 && fsync(fd) != 0) err = errno;
  if (close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && rename(tmpl.data(), path.c_str()) != 0) err = errno;
  if (err != 0) unlink(tmpl.data());
  return err;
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
      if (errno == EINTR) continue;
      err = errno;
      break;
    }
    if (r == 0) break;
    n += static_cast<std::size_t>(r);
  }
  close(fd);
  return err;
}
