#include "datamgmt/dmwrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "base/arena.h"
#include "base/fsops.h"
#include "base/syserr.h"
#include "datamgmt/dmfile.h"
#include "datamgmt/dmslot.h"

namespace {

// Writes all n bytes; 0 or the error number.
int write_all(int fd, const uint8_t* p, int64_t n) {
  while (n > 0) {
    std::size_t part =
        n > (int64_t{1} << 30) ? (std::size_t{1} << 30) : static_cast<std::size_t>(n);
    ssize_t w = write(fd, p, part);
    if (w < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (w == 0) return ENOSPC;  // fewer bytes written than asked
    p += w;
    n -= w;
  }
  return 0;
}

// The permission bits of a new model file under the process's file-creation mask.
mode_t new_file_mode() {
  mode_t mask = umask(0);
  umask(mask);
  return static_cast<mode_t>(static_cast<mode_t>(dmca.filemode) & 0666 & ~mask);
}

// Moves the written file into place. The previous file is its backup only while the new
// one is renamed over the target, and comes back when that fails.
int32_t commit(DM_SLOT& s, DM_SLOTX& x) {
  if (dm_injected(5) || fsync(s.fd) != 0) return dm_wrerr(EIO);
  const int fd = s.fd;
  s.fd = -1;
  if (close(fd) != 0) return dm_wrerr(errno);
  struct stat st {};
  const bool exists = lstat(s.path, &st) == 0;
  std::string backup;
  if (exists) {
    backup = dm_backupname(s.path);
    if (unlink(backup.c_str()) != 0 && errno != ENOENT) return dm_wrerr(errno);
    if (rename(s.path, backup.c_str()) != 0) return dm_wrerr(errno);
    s.backup = 1;
  }
  if (dm_injected(4) || rename(x.temp.c_str(), s.path) != 0) {
    if (exists && rename(backup.c_str(), s.path) == 0) s.backup = 0;
    return DM_ST_ACCESS;
  }
  x.temp.clear();
  if (exists) unlink(backup.c_str());
  s.backup = 0;
  return 0;
}

}  // namespace

int32_t dm_wrerr(int err) {
  if (err == EACCES || err == EMLINK || err == EPERM) return DM_ST_ACCESS;
  if (err == ENOSPC || err == EDQUOT) return DM_ST_NOSPACE;
  int32_t st = 0;
  sys_errstat(err, st);
  return st;
}

std::string dm_backupname(const std::string& path) {
  const std::size_t n = path.size();
  if (n > 4 && (path.compare(n - 4, 4, ".rvd") == 0 || path.compare(n - 4, 4, ".rvo") == 0)) {
    std::string b = path;
    b[n - 3] = 't';
    b[n - 2] = 'm';
    return b;
  }
  return path + ".TM";
}

int32_t dm_newfile(int32_t slot, const uint8_t* header, int32_t len) {
  DM_SLOT& s = dmca.slots[slot];
  DM_SLOTX& x = dm_slotx[slot];
  struct stat st {};
  const bool exists = stat(s.path, &st) == 0;
  if (!exists) {
    // Directories missing on the way are made with the directory mode.
    const std::string path = s.path;
    const std::size_t slash = path.rfind('/');
    const std::string parent =
        slash == std::string::npos || slash == 0 ? "" : path.substr(0, slash);
    if (!parent.empty() && stat(parent.c_str(), &st) != 0) {
      const int32_t err = sys_mkdirs(parent.c_str(), dmca.dirmode & 07777);
      if (err != 0) return dm_wrerr(err);
    }
  }
  std::string tmpl = std::string(s.path) + ".XXXXXX";
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  if (dm_injected(1)) return DM_ST_ACCESS;
  const int fd = mkstemp(name.data());
  if (fd < 0) return dm_wrerr(errno);
  x.temp.assign(name.data());
  s.fd = fd;
  fchmod(fd, exists ? (st.st_mode & 07777) : new_file_mode());
  if (len > 0) {
    const int err = write_all(fd, header, len);
    if (err != 0) return dm_wrerr(err);
  }
  return 0;
}

void dmwrit(const int32_t& slot, const int32_t& n, const int64_t* sizes, const int32_t* buffers,
            int32_t& status) {
  status = 0;
  if (dmca.initialised == 0) {
    status = DM_ST_NOINIT;
    return;
  }
  DM_SLOT* s = dm_slotof(slot, (1 << 2) | (1 << 3));
  if (s == nullptr || dm_slotx[slot].done || n < 1 || n > 2 || sizes == nullptr ||
      buffers == nullptr) {
    status = DM_ST_BADARG;
    return;
  }
  DM_SLOTX& x = dm_slotx[slot];
  x.done = true;
  if (s->fd < 0) {
    // Opened by dmofl without a file (kind 2): the new file is made now.
    struct stat st {};
    const int32_t err = sys_stat(s->path, st);
    if (err != 0 && err != ENOENT && err != EFAULT && err != ENOTDIR) {
      sys_errstat(err, status);
      return;
    }
    status = dm_newfile(slot, nullptr, 0);
  }
  for (int32_t k = 0; k < n && status == 0; ++k) {
    if (buffers[k] == 0 || sizes[k] < 0) continue;
    int err = dm_injected(3) ? ENOSPC : 0;
    if (err == 0)
      err = write_all(s->fd, arena_as<uint8_t>(static_cast<addr32>(buffers[k])), sizes[k]);
    if (err != 0) status = dm_wrerr(err);
  }
  if (status == 0) status = commit(*s, x);
  if (status != 0) {
    // The new file goes; the previous file has its own name.
    if (s->fd >= 0) close(s->fd);
    s->fd = -1;
    if (!x.temp.empty()) unlink(x.temp.c_str());
    x.temp.clear();
  }
}
