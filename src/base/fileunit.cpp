#include "base/fileunit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "base/fsops.h"
#include "base/instroot.h"
#include "base/syserr.h"

namespace {

constexpr int32_t kMaxFd = FU_FDMASK;  // the largest descriptor a unit word can carry

int raw_fd(int32_t unit) {
  return unit & FU_FDMASK;
}

// The position of a unit whose text lines are read from a regular file. Each line is read
// with pread at this position, so every line comes from what the file holds at the time
// of the call (lines another writer appended or rewrote meanwhile included) at the cost
// of one call of the system; the descriptor's own position is moved to it only when
// something else uses the descriptor. The file's identity is kept beside it, so a
// descriptor closed and opened again on another file is left alone.
struct LinePos {
  bool held = false;
  off_t pos = 0;
  dev_t dev = 0;
  ino_t ino = 0;
};
LinePos g_linepos[kMaxFd + 1];

// Moves the descriptor to the position its line reads reached and ends the keeping.
void settle(int fd) {
  LinePos& lp = g_linepos[fd];
  if (!lp.held) return;
  lp.held = false;
  struct stat st {};
  if (fstat(fd, &st) == 0 && st.st_dev == lp.dev && st.st_ino == lp.ino)
    lseek(fd, lp.pos, SEEK_SET);
}

// Writes n bytes; result 0 or the error number of the write that failed. A short write is
// that failure itself (no space, or the file-size limit reached), reported as 28: the error
// a further write would give is not this write's.
int32_t write_all(int fd, const void* data, std::size_t n) {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return errno != 0 ? errno : ENOSPC;
    }
    if (static_cast<std::size_t>(w) < n) return ENOSPC;
    n = 0;
  }
  return 0;
}

int32_t write_zeros(int fd, int64_t n) {
  static const char zeros[4096] = {};
  while (n > 0) {
    std::size_t k =
        n < static_cast<int64_t>(sizeof zeros) ? static_cast<std::size_t>(n) : sizeof zeros;
    int32_t rc = write_all(fd, zeros, k);
    if (rc != 0) return rc;
    n -= static_cast<int64_t>(k);
  }
  return 0;
}

int32_t errno_or(int32_t fallback) {
  return errno != 0 ? errno : fallback;
}

// Status of a read that returned `got` of `want` bytes: 0, the error, or end of file.
int32_t read_status(int32_t got, int32_t want) {
  if (got < 0) return errno_or(EIO);
  return got == want ? 0 : REC_EOF;
}

// The record size of a format for writing (length) or reading (width); < 1 when invalid.
int64_t write_size(int32_t format, int32_t length, int32_t width) {
  switch (format) {
    case 0:
      return static_cast<int64_t>(width) + 1;
    case 1:
      return static_cast<int64_t>(width) + 3;
    case 2:
      return static_cast<int64_t>(length) + 8;
    case 3:
      return static_cast<int64_t>(length) + 1;
    case 4:
    case 5:
    case 6:
      return length;
    default:
      return 0;
  }
}
int64_t read_size(int32_t format, int32_t width) {
  switch (format) {
    case 0:
      return static_cast<int64_t>(width) + 1;
    case 1:
      return static_cast<int64_t>(width) + 3;
    case 2:
      return static_cast<int64_t>(width) + 8;
    case 3:
    case 4:
    case 5:
    case 6:
      return width;
    default:
      return 0;
  }
}

// Positions a regular file at size x index for formats 0 and 1, or at 0 for index 0.
int32_t position_record(int32_t& unit, int32_t format, int32_t recindex, int64_t size) {
  if (sys_fstat(unit) != FU_KIND_REGULAR) return 0;
  if (!(format == 0 || format == 1 || recindex == 0)) return 0;
  int64_t at = size * recindex;
  if (at < 0 || at > INT32_MAX) return sys_saverr(EINVAL, 0);
  int32_t pos = static_cast<int32_t>(at);
  return sys_seek(1, unit, pos);
}

// Rewrites the format-2 record at the current position in place (the unit's position may
// lie inside the file). Result 0, REC_CUT, REC_DAMAGED or an error number; `again` is set
// when the position was at the end of the file and a plain record is to be written.
int32_t rewrite_framed(int32_t& unit, const char* data, int32_t length, bool& again) {
  int fd = fu_fd(unit);
  again = false;
  off_t p = lseek(fd, 0, SEEK_CUR);
  if (p < 0) return errno_or(EIO);
  int32_t old = 0;
  int32_t got = fu_readfull(fd, &old, 4);
  if (got < 0) return errno_or(EIO);
  if (got == 0) {
    unit &= ~FU_INSIDE;
    if (lseek(fd, p, SEEK_SET) < 0) return errno_or(EIO);
    again = true;
    return 0;
  }
  auto damaged = [&]() {
    lseek(fd, p, SEEK_SET);
    return REC_DAMAGED;
  };
  if (got != 4 || old < 1) return damaged();
  if (lseek(fd, p + 4 + static_cast<off_t>(old), SEEK_SET) < 0) return damaged();
  int32_t trail = 0;
  got = fu_readfull(fd, &trail, 4);
  if (got != 4 || trail != old) return damaged();
  if (lseek(fd, p + 4, SEEK_SET) < 0) return errno_or(EIO);
  int32_t keep = length < old ? length : old;
  int32_t rc = write_all(fd, data, static_cast<std::size_t>(keep));
  if (rc == 0 && length < old) rc = write_zeros(fd, old - length);
  if (rc != 0) return rc;
  if (lseek(fd, p + 8 + static_cast<off_t>(old), SEEK_SET) < 0) return errno_or(EIO);
  return length > old ? REC_CUT : 0;
}

// Text line from a regular file at the unit's position: reads up to `width` bytes straight
// into the field, finds the line feed, and keeps the position just after it.
void read_line_regular(int fd, char* out, int32_t width, int32_t& lenread, int32_t& status) {
  LinePos& lp = g_linepos[fd];
  if (!lp.held) {
    struct stat st {};
    const off_t p = lseek(fd, 0, SEEK_CUR);
    if (p < 0 || fstat(fd, &st) != 0) {
      status = errno_or(EIO);
      lenread = 0;
      return;
    }
    lp.held = true;
    lp.pos = p;
    lp.dev = st.st_dev;
    lp.ino = st.st_ino;
  }
  int64_t count = 0;
  int32_t stored = 0;
  bool any = false, ended = false;
  char rest[4096];
  while (!ended) {
    const bool full = stored == width;
    char* to = full ? rest : out + stored;
    const std::size_t room = full ? sizeof rest : static_cast<std::size_t>(width - stored);
    ssize_t r;
    do r = pread(fd, to, room, lp.pos);
    while (r < 0 && errno == EINTR);
    if (r < 0) {
      status = errno_or(EIO);
      lenread = stored;
      return;
    }
    if (r == 0) break;
    any = true;
    const void* lf = std::memchr(to, '\n', static_cast<std::size_t>(r));
    ssize_t chunk = lf == nullptr ? r : static_cast<const char*>(lf) - to;
    ended = lf != nullptr;
    lp.pos += ended ? chunk + 1 : r;
    if (!full) stored += static_cast<int32_t>(chunk);
    count += chunk;
  }
  if (!any) {
    status = REC_EOF;
    lenread = 0;
    return;
  }
  std::memset(out + stored, ' ', static_cast<std::size_t>(width - stored));
  if (count > width) {
    lenread = count > INT32_MAX ? -INT32_MAX : -static_cast<int32_t>(count);
    status = REC_TOOLONG;
  } else {
    lenread = static_cast<int32_t>(count);
    status = 0;
  }
}

// Text line read byte by byte (pipes, devices).
void read_line_bytes(int fd, char* out, int32_t width, int32_t& lenread, int32_t& status) {
  int64_t count = 0;
  int32_t stored = 0;
  bool any = false;
  for (;;) {
    char c;
    ssize_t r = read(fd, &c, 1);
    if (r < 0) {
      if (errno == EINTR) continue;
      status = errno_or(EIO);
      lenread = stored;
      return;
    }
    if (r == 0) break;
    any = true;
    if (c == '\n') break;
    if (stored < width) out[stored++] = c;
    ++count;
  }
  if (!any) {
    status = REC_EOF;
    lenread = 0;
    return;
  }
  std::memset(out + stored, ' ', static_cast<std::size_t>(width - stored));
  if (count > width) {
    lenread = count > INT32_MAX ? -INT32_MAX : -static_cast<int32_t>(count);
    status = REC_TOOLONG;
  } else {
    lenread = static_cast<int32_t>(count);
    status = 0;
  }
}

}  // namespace

int32_t fu_fd(int32_t unit) {
  const int fd = raw_fd(unit);
  settle(fd);
  return fd;
}

int32_t fu_readfull(int fd, void* buffer, int32_t n) {
  char* p = static_cast<char*>(buffer);
  int32_t got = 0;
  while (got < n) {
    ssize_t r = read(fd, p + got, static_cast<std::size_t>(n - got));
    if (r < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (r == 0) break;
    got += static_cast<int32_t>(r);
  }
  return got;
}

extern "C" TAVRIN_API int32_t filopn(const char* path, int32_t* unit, int32_t* mode,
                                     int32_t* dirperm) {
  if (unit == nullptr) return sys_saverr(EINVAL, 0);
  try {
    if (!sysids.recorded) sys_ugidinit();
    *unit = FU_NOFILE;
    if (mode == nullptr) return -2;
    int32_t m = *mode;
    if (m < 0 || m > 5) return -2;
    bool creating = m == 0 || m == 2 || m == 3 || m == 5;
    const char* np = sys_normpath(path, 1, 0);
    if (np == nullptr) return sys_saverr(ENAMETOOLONG, 0);
    std::string p = np;
    struct stat st {};
    int32_t rc = sys_stat(p.c_str(), st);
    int64_t size = 0;
    if (rc == 0) {
      if (S_ISDIR(st.st_mode)) {
        if (creating) return sys_saverr(EACCES, 0);
      } else if (!S_ISREG(st.st_mode)) {
        return sys_saverr(EACCES, 0);
      } else if ((sys_chkperm(st) & (creating ? 2 : 4)) == 0) {
        return sys_saverr(EACCES, 0);
      }
      size = st.st_size;
    } else {
      if (!(rc == ENOENT && creating)) return rc;
      std::size_t slash = p.rfind('/');
      if (slash != std::string::npos && slash > 0) {
        std::string dir = p.substr(0, slash);
        rc = sys_mkdirs(dir.c_str(), dirperm == nullptr ? 0 : *dirperm);
        if (rc != 0) return rc;
      }
    }
    static const int kFlags[6] = {O_RDWR | O_CREAT, O_RDONLY, O_RDWR | O_CREAT | O_TRUNC,
                                  O_RDWR | O_CREAT, O_RDONLY, O_WRONLY | O_CREAT | O_TRUNC};
    int fd = open(p.c_str(), kFlags[m], 0666);
    if (fd < 0) return sys_saverr(errno, 0);
    if (fcntl(fd, F_SETFD, FD_CLOEXEC) != 0) {
      int e = errno;
      close(fd);
      return sys_saverr(e, 0);
    }
    if (fd > kMaxFd) {
      // The unit word keeps 12 bits of descriptor: a larger one would name another file.
      close(fd);
      return sys_saverr(EMFILE, 0);
    }
    int32_t u = fd;
    int32_t pos = m == 3 ? -1 : 0;
    sys_seek(1, u, pos);
    // A truncating open (modes 2 and 5) leaves the file empty whatever it held.
    if (size == 0 || m == 2 || m == 3 || m == 5)
      u &= ~FU_INSIDE;
    else
      u |= FU_INSIDE;
    *unit = u;
    return 0;
  } catch (...) {
    return sys_saverr(ENOMEM, 0);
  }
}

void sys_wrrec(int32_t& unit, const void* data, int32_t length, int32_t recindex, int32_t closeflag,
               int32_t& status, int32_t format, int32_t repeat, int32_t width) {
  if (width < 1) {
    status = sys_saverr(REC_BADWIDTH, 0);
    return;
  }
  int64_t size = write_size(format, length, width);
  bool bad = format < 0 || format > 6 || size < 1 || length < 0 ||
             (format == 1 && (length > width || length > INT16_MAX)) ||
             (format == 2 && length < 1) || (data == nullptr && (format <= 1 || length > 0));
  if (bad) {
    status = sys_saverr(REC_BADFORMAT, 0);
    return;
  }
  if (unit == FU_NOFILE) {
    status = sys_saverr(EBADF, 0);
    return;
  }
  int fd = fu_fd(unit);
  int32_t rc = position_record(unit, format, recindex, size);
  if (rc != 0) {
    status = rc;
    return;
  }
  // An old frame can only be rewritten through a unit that can read it; a write-only
  // unit has none to keep and writes plain records.
  bool rewrite = false;
  if (format == 2) {
    int fl = fcntl(fd, F_GETFL);
    rewrite = fl >= 0 && (fl & O_ACCMODE) != O_WRONLY;
  }
  const char* d = static_cast<const char*>(data);
  std::vector<char> rec;
  switch (format) {
    case 0:
      rec.assign(d, d + width);
      rec.push_back('\n');
      break;
    case 1: {
      rec.assign(d, d + width);
      int16_t count = static_cast<int16_t>(length);
      const char* c = reinterpret_cast<const char*>(&count);
      rec.insert(rec.end(), c, c + 2);
      rec.push_back('\n');
      break;
    }
    case 2: {
      const char* l = reinterpret_cast<const char*>(&length);
      rec.insert(rec.end(), l, l + 4);
      rec.insert(rec.end(), d, d + length);
      rec.insert(rec.end(), l, l + 4);
      break;
    }
    case 3:
      if (length > 0) rec.assign(d, d + length);
      rec.push_back('\n');
      break;
    default:
      rec.assign(d, d + length);
      break;
  }
  for (int32_t i = 0; i < repeat; ++i) {
    rc = 0;
    bool plain = true;
    if (rewrite && (unit & FU_INSIDE)) rc = rewrite_framed(unit, d, length, plain);
    if (rc == 0 && plain) rc = write_all(fd, rec.data(), rec.size());
    status = rc == 0 ? 0 : sys_saverr(rc, 0);
    if (rc != 0) break;
  }
  if (closeflag == 1) close(fd);
}

void sys_bufio(int32_t& unit, const void* data, int32_t length, int32_t recindex, int32_t closeflag,
               int32_t& status, int32_t format, int32_t repeat, int32_t width) {
  sys_wrrec(unit, data, length, recindex, closeflag, status, format, repeat, width);
}

void sys_rdrec(int32_t& unit, void* buffer, int32_t& lenread, int32_t recindex, int32_t& status,
               int32_t format, int32_t width) {
  lenread = 0;
  if (width < 1) {
    status = sys_saverr(REC_BADWIDTH, 0);
    return;
  }
  int64_t size = read_size(format, width);
  if (format < 0 || format > 6 || size < 1 || buffer == nullptr) {
    status = sys_saverr(REC_BADFORMAT, 0);
    return;
  }
  if (unit == FU_NOFILE) {
    status = sys_saverr(EBADF, 0);
    return;
  }
  int fd = raw_fd(unit);
  char* out = static_cast<char*>(buffer);
  bool regular = sys_fstat(unit) == FU_KIND_REGULAR;
  bool positioned = regular && (format == 0 || format == 1 || recindex == 0);
  if (format == 3 && regular && !positioned) {
    read_line_regular(fd, out, width, lenread, status);
    if (status > 0) status = sys_saverr(status, 0);
    return;
  }
  settle(fd);
  int32_t rc = position_record(unit, format, recindex, size);
  if (rc != 0) {
    status = rc;
    return;
  }
  int32_t st = 0;
  switch (format) {
    case 0: {
      int32_t got = fu_readfull(fd, out, width);
      st = read_status(got, width);
      char lf = 0;
      if (st == 0) st = read_status(fu_readfull(fd, &lf, 1), 1);
      if (st == 0 && lf != '\n') st = REC_DAMAGED;
      if (st == 0) lenread = width;
      break;
    }
    case 1: {
      int32_t got = fu_readfull(fd, out, width);
      st = read_status(got, width);
      unsigned char tail[3];
      if (st == 0) st = read_status(fu_readfull(fd, tail, 3), 3);
      if (st == 0) {
        int16_t count;
        std::memcpy(&count, tail, 2);
        if (tail[2] != '\n' || count < 0 || count > width)
          st = REC_DAMAGED;
        else
          lenread = count;
      }
      break;
    }
    case 2: {
      int32_t len = 0;
      st = read_status(fu_readfull(fd, &len, 4), 4);
      if (st == 0 && len < 1) st = REC_DAMAGED;
      if (st != 0) break;
      int32_t take = len < width ? len : width;
      st = read_status(fu_readfull(fd, out, take), take);
      if (st != 0) break;
      if (len > width) {
        if (lseek(fd, static_cast<off_t>(len - width), SEEK_CUR) < 0) {
          st = errno_or(EIO);
          break;
        }
      } else {
        std::memset(out + len, 0, static_cast<std::size_t>(width - len));
      }
      int32_t trail = 0;
      st = read_status(fu_readfull(fd, &trail, 4), 4);
      if (st == 0 && trail != len) st = REC_DAMAGED;
      if (st != 0) break;
      if (len > width) {
        lenread = -len;
        st = REC_TOOLONG;
      } else {
        lenread = len;
      }
      break;
    }
    case 3:
      read_line_bytes(fd, out, width, lenread, st);
      break;
    default: {
      ssize_t r;
      do r = read(fd, out, static_cast<std::size_t>(width));
      while (r < 0 && errno == EINTR);
      if (r < 0)
        st = errno_or(EIO);
      else if (r == 0)
        st = REC_EOF;
      else
        lenread = static_cast<int32_t>(r);
      break;
    }
  }
  status = st > 0 ? sys_saverr(st, 0) : st;
}

int32_t sys_seek(int32_t how, int32_t& unit, int32_t& position) {
  if (unit == FU_NOFILE) return sys_saverr(EBADF, 0);
  int fd = fu_fd(unit);
  int32_t kind = sys_fstat(unit);
  if ((how != 0 && how != 1) || kind == FU_KIND_UNKNOWN) return sys_saverr(EINVAL, 0);
  off_t old = lseek(fd, 0, SEEK_CUR);
  if (old < 0) return sys_saverr(errno_or(EINVAL), 0);
  if (how == 0) {
    if (old > INT32_MAX) return sys_saverr(EOVERFLOW, 0);
    position = static_cast<int32_t>(old);
    return 0;
  }
  if (position == -1) {
    if (lseek(fd, 0, SEEK_END) < 0) return sys_saverr(errno_or(EINVAL), 0);
    unit &= ~FU_INSIDE;
    return 0;
  }
  off_t now = lseek(fd, position, SEEK_SET);
  if (now < 0) return sys_saverr(errno_or(EINVAL), 0);
  if (now != old) unit |= FU_INSIDE;
  return 0;
}

int32_t sys_fstat(int32_t& unit) {
  if (unit == FU_NOFILE) return 0;
  int32_t kind = fu_kind(unit);
  if (kind != FU_KIND_UNKNOWN) return kind;
  struct stat st {};
  if (fstat(raw_fd(unit), &st) != 0) return 0;
  if (S_ISREG(st.st_mode))
    kind = FU_KIND_REGULAR;
  else if (S_ISFIFO(st.st_mode))
    kind = FU_KIND_FIFO;
  else if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
    kind = FU_KIND_DEVICE;
  else if (S_ISDIR(st.st_mode))
    kind = FU_KIND_DIR;
  unit = (unit & ~(7 << 12)) | (kind << 12);
  return kind;
}

int32_t sys_ftrunc(int32_t& unit, int32_t length) {
  if (unit == FU_NOFILE) return sys_saverr(EBADF, 0);
  int fd = fu_fd(unit);
  if (sys_fstat(unit) != FU_KIND_REGULAR) return sys_saverr(EINVAL, 0);
  int fl = fcntl(fd, F_GETFL);
  if (fl < 0) return sys_saverr(errno_or(EBADF), 0);
  if ((fl & O_ACCMODE) == O_RDONLY) return sys_saverr(EBADF, 0);
  if (ftruncate(fd, length) != 0) return sys_saverr(errno_or(EINVAL), 0);
  if (lseek(fd, length, SEEK_SET) < 0) return sys_saverr(errno_or(EINVAL), 0);
  unit &= ~FU_INSIDE;
  return 0;
}

void sys_close(int32_t& unit) {
  if (unit != FU_NOFILE) {
    const int fd = raw_fd(unit);
    g_linepos[fd].held = false;
    close(fd);
  }
  unit = FU_NOFILE;
}

int32_t sys_closekeep(int32_t& unit) {
  sys_close(unit);
  return 0;
}

void ut_swap4(int32_t n, const int32_t* src, int32_t* dst) {
  for (int32_t i = 0; i < n; ++i) {
    uint32_t w;
    std::memcpy(&w, src + i, 4);
    w = __builtin_bswap32(w);
    std::memcpy(dst + i, &w, 4);
  }
}
