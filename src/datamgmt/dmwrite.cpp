#include "datamgmt/dmwrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/arena.h"
#include "datamgmt/dmfile.h"

namespace {

struct WSlot {
  bool open = false;
  int fd = -1;
  int32_t mode = 0;
  bool written = false;  // dmwrit has run (successfully or not)
  std::string target, temp;
};
WSlot wslots[DM_NSLOTS];

WSlot* wslot_of(int32_t slot) {
  if (slot < 1 || slot > DM_NSLOTS || !wslots[slot - 1].open) return nullptr;
  return &wslots[slot - 1];
}

int32_t errstat(int err) {
  if (err == ENOSPC || err == EDQUOT) return 536;
  if (err == EACCES || err == EPERM || err == EROFS) return 528;
  return 534;
}

// Writes all n bytes; 0 or the error number.
int write_all(int fd, const uint8_t* p, int64_t n) {
  while (n > 0) {
    std::size_t part = n > (int64_t{1} << 30) ? (std::size_t{1} << 30) : static_cast<std::size_t>(n);
    ssize_t w = write(fd, p, part);
    if (w < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (w == 0) return EIO;
    p += w;
    n -= w;
  }
  return 0;
}

void drop_temp(WSlot& s) {
  if (s.fd >= 0) close(s.fd);
  s.fd = -1;
  if (!s.temp.empty()) unlink(s.temp.c_str());
  s.temp.clear();
}

// The permission bits of a new file under the process's file-creation mask.
mode_t new_file_mode() {
  mode_t mask = umask(0);
  umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

// Moves the written file into place. The previous file is its backup only while the new
// one is renamed over the target, and comes back when that fails.
int32_t commit(WSlot& s) {
  if (dm_injected(5) || fsync(s.fd) != 0) {
    drop_temp(s);
    return 534;
  }
  int fd = s.fd;
  s.fd = -1;
  if (close(fd) != 0) {
    int err = errno;
    drop_temp(s);
    return errstat(err);
  }
  struct stat st {};
  bool exists = lstat(s.target.c_str(), &st) == 0;
  std::string backup;
  if (exists) {
    backup = dm_backupname(s.target);
    if (unlink(backup.c_str()) != 0 && errno != ENOENT) {
      int err = errno;
      drop_temp(s);
      return errstat(err);
    }
    if (rename(s.target.c_str(), backup.c_str()) != 0) {
      int err = errno;
      drop_temp(s);
      return errstat(err);
    }
  }
  if (dm_injected(4) || rename(s.temp.c_str(), s.target.c_str()) != 0) {
    drop_temp(s);
    if (exists) rename(backup.c_str(), s.target.c_str());
    return 528;
  }
  s.temp.clear();
  if (exists) unlink(backup.c_str());
  return 0;
}

}  // namespace

std::string dm_backupname(const std::string& path) {
  std::size_t n = path.size();
  if (n > 4 && (path.compare(n - 4, 4, ".rvd") == 0 || path.compare(n - 4, 4, ".rvo") == 0))
    return path.substr(0, n - 1) + "t";
  return path + ".TM";
}

void dm_wropen(const int32_t& mode, const char* path, const int32_t& slot, MF_HDR& hdr,
               int32_t& status) {
  std::size_t len = strnlen(path, 256);
  if (len > 255 || slot < 1 || slot > DM_NSLOTS) {
    status = 531;
    return;
  }
  struct stat st {};
  bool exists = stat(path, &st) == 0;
  if (!exists && errno != ENOENT && errno != ENOTDIR) {
    status = errstat(errno);
    return;
  }
  if (mode == 2 && exists) {
    status = 538;
    return;
  }
  if (mode == 3 && !exists) {
    status = 527;
    return;
  }
  if (exists && (!S_ISREG(st.st_mode) || access(path, W_OK) != 0)) {
    status = 528;
    return;
  }
  WSlot s;
  s.target.assign(path, len);
  s.temp = s.target + ".XXXXXX";
  std::vector<char> tmpl(s.temp.begin(), s.temp.end());
  tmpl.push_back('\0');
  int fd = mkstemp(tmpl.data());
  if (fd < 0) {
    status = errstat(errno);
    return;
  }
  s.temp.assign(tmpl.data());
  s.fd = fd;
  fchmod(fd, exists ? (st.st_mode & 07777) : new_file_mode());
  MF_FILEHDR rec{};
  dm_rdhead(2, rec, hdr, status);
  int err = write_all(fd, rec.b, MF_FILEHDRLEN);
  if (err != 0) {
    drop_temp(s);
    status = errstat(err);
    return;
  }
  s.open = true;
  s.mode = mode;
  wslots[slot - 1] = std::move(s);
  status = 0;
}

void dmwrit(const int32_t& slot, const int32_t& n, const int64_t* sizes, const int32_t* buffers,
            int32_t& status) {
  WSlot* s = wslot_of(slot);
  if (s == nullptr || s->written || n < 0) {
    status = 531;
    return;
  }
  for (int32_t k = 0; k < n; ++k)
    if (sizes[k] < 0 || (sizes[k] > 0 && buffers[k] == 0)) {
      status = 531;
      return;
    }
  s->written = true;
  for (int32_t k = 0; k < n; ++k) {
    if (sizes[k] == 0) continue;
    int err = dm_injected(3) ? ENOSPC : 0;
    if (err == 0)
      err = write_all(s->fd, arena_as<uint8_t>(static_cast<addr32>(buffers[k])), sizes[k]);
    if (err != 0) {
      drop_temp(*s);
      status = errstat(err);
      return;
    }
  }
  status = commit(*s);
}

void dm_wrclose(const int32_t& slot, int32_t& status) {
  WSlot* s = wslot_of(slot);
  if (s == nullptr) {
    status = 531;
    return;
  }
  drop_temp(*s);
  *s = WSlot{};
  status = 0;
}

bool dm_wslotopen(const int32_t& slot) {
  return wslot_of(slot) != nullptr;
}

int32_t dm_wslotcount() {
  int32_t n = 0;
  for (const WSlot& s : wslots) n += s.open ? 1 : 0;
  return n;
}
