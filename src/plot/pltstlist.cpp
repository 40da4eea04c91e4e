#include "plot/pltstlist.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <new>

PLT_STLIST plt_stlist;

void plt_stliststart() {
  plt_stlist.rows.clear();
  plt_stlist.rows.shrink_to_fit();
  plt_stlist.flagsa.clear();
  plt_stlist.flagsa.shrink_to_fit();
  plt_stlist.flagsb.clear();
  plt_stlist.flagsb.shrink_to_fit();
  plt_stlist.count = 0;
  plt_stlist.mode = 0;
  plt_stlist.selected = 0;
  plt_stlist.ends[0] = plt_stlist.ends[1] = 0;
  plt_stlist.failures = 0;
}

namespace {

bool is_status_name(const dirent* e) {
  return e->d_name[0] == 's' && e->d_name[1] == 't';
}

// The first PLT_STLINE bytes of a regular file into row (blank-padded); false when it
// cannot be opened or is not a regular file. Opened without blocking, so a FIFO or device
// under a status name cannot hold the list up.
bool read_row(int dirfd, const char* name, char* row) {
  const int fd = ::openat(dirfd, name, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  struct stat sb {};
  bool ok = ::fstat(fd, &sb) == 0 && S_ISREG(sb.st_mode);
  if (ok) {
    std::memset(row, ' ', PLT_STLINE);
    int32_t got = 0;
    while (got < PLT_STLINE) {
      const ssize_t n = ::pread(fd, row + got, static_cast<std::size_t>(PLT_STLINE - got), got);
      if (n <= 0) break;
      got += static_cast<int32_t>(n);
    }
  }
  ::close(fd);
  return ok;
}

}  // namespace

void plt_stload(const char* directory, PLT_STLIST& list, int32_t& status) {
  status = 3;
  DIR* d = directory != nullptr ? ::opendir(directory) : nullptr;
  if (d == nullptr) return;
  // Counted first; the table is bounded by the number of status file numbers.
  std::size_t count = 0;
  while (const dirent* e = ::readdir(d))
    if (is_status_name(e) && count < static_cast<std::size_t>(PLT_STFILES)) ++count;
  std::vector<char> rows;
  std::vector<int32_t> fa, fb;
  try {
    rows.assign(count * PLT_STLINE, ' ');
    fa.assign(count, 0);
    fb.assign(count, 0);
  } catch (const std::bad_alloc&) {
    ::closedir(d);
    status = 5;
    return;
  }
  ::rewinddir(d);
  std::size_t filled = 0;
  while (filled < count) {
    const dirent* e = ::readdir(d);
    if (e == nullptr) break;
    if (!is_status_name(e)) continue;
    if (read_row(::dirfd(d), e->d_name, rows.data() + filled * PLT_STLINE)) ++filled;
  }
  ::closedir(d);
  rows.resize(filled * PLT_STLINE);
  fa.resize(filled);
  fb.resize(filled);
  list.rows = std::move(rows);
  list.flagsa = std::move(fa);
  list.flagsb = std::move(fb);
  list.count = static_cast<int32_t>(filled);
  status = 0;
}

void plt_stscan(int32_t& rowcap, int32_t& rows, int32_t& /*page*/, int32_t& /*word*/,
                int32_t& width, int32_t& several, int32_t& gap, int32_t& count, char*& items,
                int32_t*& attrs, int32_t& status) {
  status = 0;
  if (rowcap == -1 && rows == -1) {
    plt_stliststart();
    return;
  }
  char dir[512];
  if (!plt_stdir(dir, sizeof dir)) {
    status = 3;
    return;
  }
  plt_stload(dir, plt_stlist, status);
  if (status != 0) return;
  plt_stlist.mode = 0;
  plt_stlist.selected = 0;
  plt_stlist.ends[0] = plt_stlist.ends[1] = 0;
  plt_stlist.failures = 0;
  width = PLT_STLINE;
  several = 0;
  gap = 0;
  count = plt_stlist.count;
  items = plt_stlist.rows.data();
  attrs = plt_stlist.flagsa.data();
}
