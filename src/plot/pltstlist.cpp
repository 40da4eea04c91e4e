#include "plot/pltstlist.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "plot/pltwork.h"
#include "ui/ldlist.h"
#include "ui/menuline.h"
#include "ui/msgarea.h"

PLT_STLIST plt_stlist;

void plt_stliststart() {
  plt_stlist.rows.clear();
  plt_stlist.rows.shrink_to_fit();
  plt_stlist.flagsa.clear();
  plt_stlist.flagsa.shrink_to_fit();
  plt_stlist.flagsb.clear();
  plt_stlist.flagsb.shrink_to_fit();
  plt_stlist.names.clear();
  plt_stlist.names.shrink_to_fit();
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
  std::vector<std::string> names;
  try {
    rows.assign(count * PLT_STLINE, ' ');
    fa.assign(count, 0);
    fb.assign(count, 0);
    names.reserve(count);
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
    if (read_row(::dirfd(d), e->d_name, rows.data() + filled * PLT_STLINE)) {
      names.emplace_back(e->d_name);
      ++filled;
    }
  }
  ::closedir(d);
  rows.resize(filled * PLT_STLINE);
  fa.resize(filled);
  fb.resize(filled);
  list.rows = std::move(rows);
  list.flagsa = std::move(fa);
  list.flagsb = std::move(fb);
  list.names = std::move(names);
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

namespace {

void show(int32_t n) {
  pcmsg(&n);
}

// Highlights (on) or shows plain one row of the current list; nothing for row 0.
void mark(int32_t row, bool on) {
  if (row < 1 || row > plt_stlist.count) return;
  const int32_t v = on ? -1 : 0;
  int32_t st = 0;
  ld_setattr(1, &row, &v, st);
}

bool status_path(int32_t row, std::string& path) {
  char dir[512];
  if (row < 1 || row > plt_stlist.count || !plt_stdir(dir, sizeof dir)) return false;
  path = std::string(dir) + "/" + plt_stlist.names[static_cast<std::size_t>(row - 1)];
  return true;
}

// The list record showing these rows, or null.
LST_REC* shown() {
  LST_REC* r = ldca.current;
  return r != nullptr && r->items == plt_stlist.rows.data() ? r : nullptr;
}

// Takes a row out of the list (the list display's copy and the tables of the rows).
void drop(int32_t row) {
  if (row < 1 || row > plt_stlist.count) return;
  const auto k = static_cast<std::size_t>(row - 1);
  if (shown() != nullptr) {
    // The list display moves the rows and flags that follow in place.
    int32_t st = 0;
    ld_delitems(1, &row, st);
  } else {
    auto at = plt_stlist.rows.begin() + static_cast<std::ptrdiff_t>(k * PLT_STLINE);
    std::copy(at + PLT_STLINE, plt_stlist.rows.end(), at);
    std::copy(plt_stlist.flagsa.begin() + static_cast<std::ptrdiff_t>(k) + 1,
              plt_stlist.flagsa.end(), plt_stlist.flagsa.begin() + static_cast<std::ptrdiff_t>(k));
  }
  --plt_stlist.count;
  // Shrinking keeps the storage, so the list display's pointers stay valid.
  plt_stlist.rows.resize(static_cast<std::size_t>(plt_stlist.count) * PLT_STLINE);
  plt_stlist.flagsa.resize(static_cast<std::size_t>(plt_stlist.count));
  plt_stlist.flagsb.erase(plt_stlist.flagsb.begin() + static_cast<std::ptrdiff_t>(k));
  plt_stlist.names.erase(plt_stlist.names.begin() + static_cast<std::ptrdiff_t>(k));
  // Rows after the dropped one move up by one.
  auto shift = [row](int32_t& r) {
    if (r == row)
      r = 0;
    else if (r > row)
      --r;
  };
  shift(plt_stlist.selected);
  shift(plt_stlist.ends[0]);
  shift(plt_stlist.ends[1]);
}

// Removes a deletable row's status file and its row; false when it may not or cannot go.
bool remove_row(int32_t row) {
  std::string path;
  if (!plt_stdeletable(row) || !status_path(row, path) || ::unlink(path.c_str()) != 0) return false;
  drop(row);
  return true;
}

// Leaves delete or range mode: the highlights go, menu 9026 without a marked item and the
// browse prompt.
void leave_mode() {
  ms_prompt(PLT_QMENU, 0);
  show(PLT_QBROWSE);
  mark(plt_stlist.selected, false);
  mark(plt_stlist.ends[0], false);
  mark(plt_stlist.ends[1], false);
  plt_stlist.selected = 0;
  plt_stlist.ends[0] = plt_stlist.ends[1] = 0;
  plt_stlist.mode = 0;
}

void refresh() {
  leave_mode();
  char dir[512];
  const bool have_dir = plt_stdir(dir, sizeof dir);
  for (int32_t row = 1; row <= plt_stlist.count;) {
    char* line = plt_stlist.rows.data() + static_cast<std::size_t>(row - 1) * PLT_STLINE;
    const std::string path =
        have_dir ? std::string(dir) + "/" + plt_stlist.names[static_cast<std::size_t>(row - 1)]
                 : std::string();
    if (!have_dir || !read_row(AT_FDCWD, path.c_str(), line)) {
      drop(row);
      continue;
    }
    ++row;
  }
  if (plt_stlist.count > 0 && shown() != nullptr) {
    std::vector<int32_t> all(static_cast<std::size_t>(plt_stlist.count));
    for (int32_t i = 0; i < plt_stlist.count; ++i) all[static_cast<std::size_t>(i)] = i + 1;
    // The texts go through a copy: the list display writes them into the same rows.
    const std::vector<char> texts = plt_stlist.rows;
    int32_t st = 0;
    ld_settexts(plt_stlist.count, all.data(), texts.data(), st);
  }
}

}  // namespace

bool plt_stdeletable(int32_t row) {
  if (row < 1 || row > plt_stlist.count) return false;
  const char* line = plt_stlist.rows.data() + static_cast<std::size_t>(row - 1) * PLT_STLINE;
  if (line[88] != 'F' && line[88] != 'D') return false;
  // The user columns as the writer forms them for this session's user.
  char user[256], col[8];
  plt_stuser(user, sizeof user);
  std::snprintf(col, sizeof col, "%-7.7s", user);
  if (std::memcmp(line + 6, col, 7) != 0) return false;
  std::string path;
  if (!status_path(row, path)) return false;
  const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  struct stat sb {};
  const bool ok = ::fstat(fd, &sb) == 0 && S_ISREG(sb.st_mode);
  ::close(fd);
  return ok;
}

void plt_stmenu(int32_t& menu, int32_t& item, int32_t& /*page*/, int32_t& /*word*/,
                int32_t& status) {
  status = 0;
  if (menu != PLT_QMENU && menu != PLT_QRANGE) return;
  if (item == 1) {
    if (plt_stlist.mode != 0) {
      leave_mode();
    } else {
      ms_prompt(PLT_QMENU, 1);
      show(PLT_QPICK1);
      plt_stlist.mode = 1;
    }
  } else if (item == 2) {
    refresh();
  } else if (item == 3) {
    // The plot panel's request lists: the next plot command runs them; the queue ends.
    plt_setlistsw(PLTW_REQLIST);
    status = 1;
  }
}

void plt_stpick(int32_t& item, int32_t& /*column*/, int32_t& /*page*/, int32_t& /*word*/,
                int32_t& status) {
  status = 0;
  const int32_t row = item;
  if (plt_stlist.mode == 0 || row < 1 || row > plt_stlist.count) return;
  ms_blankline(PLT_QREFUSED);
  if (plt_stlist.mode == 1) {
    show(PLT_QDEL1);
    mark(plt_stlist.selected, false);
    plt_stlist.selected = 0;
    if (!plt_stdeletable(row)) {
      show(PLT_QREFUSED);
      show(PLT_QPICK1);
      return;
    }
    mark(row, true);
    plt_stlist.selected = row;
    return;
  }
  int32_t* ends = plt_stlist.ends;
  if (row == ends[1]) {
    mark(row, false);
    ends[1] = 0;
    show(PLT_QSECOND);
  } else if (row == ends[0]) {
    mark(row, false);
    ends[0] = ends[1];
    ends[1] = 0;
    show(ends[0] != 0 ? PLT_QSECOND : PLT_QFIRST);
  } else if (ends[0] == 0) {
    ends[0] = row;
    mark(row, true);
    show(PLT_QSECOND);
  } else {
    mark(ends[1], false);
    ends[1] = row;
    mark(row, true);
    show(PLT_QDELRNG);
  }
}

void plt_stdel(int32_t& /*page*/, int32_t& /*word*/, int32_t& status) {
  status = 0;
  if (plt_stlist.mode == 1) {
    if (plt_stlist.selected == 0) {
      plt_stlist.mode = 2;
      ms_prompt(PLT_QRANGE, 1);
      show(PLT_QFIRST);
      return;
    }
    const int32_t row = plt_stlist.selected;
    mark(row, false);
    if (remove_row(row)) {
      plt_stlist.selected = 0;
      show(PLT_QPICK1);
    } else {
      mark(row, true);
      show(PLT_QREFUSED);
    }
    return;
  }
  if (plt_stlist.mode != 2 || plt_stlist.ends[0] == 0 || plt_stlist.ends[1] == 0) return;
  const int32_t lo = std::min(plt_stlist.ends[0], plt_stlist.ends[1]);
  const int32_t hi = std::max(plt_stlist.ends[0], plt_stlist.ends[1]);
  mark(lo, false);
  mark(hi, false);
  plt_stlist.ends[0] = plt_stlist.ends[1] = 0;
  plt_stlist.failures = 0;
  // From the last row of the range back, so that the rows still to be looked at keep
  // their numbers.
  for (int32_t row = hi; row >= lo; --row)
    if (!remove_row(row)) ++plt_stlist.failures;
  if (plt_stlist.failures > 0) show(PLT_QREFUSED);
  show(PLT_QFIRST);
}

void plt_qstat(int32_t& status) {
  status = 1;
  ms_clrline(2);
  ms_clrline(3);
  ms_remove(0);
  int32_t vp = 0, st = 0;
  LDINIT(vp, st);
  if (st != 0) return;
  // Two header texts of 46 and 24 characters, padded to the line's 72.
  const std::string head = std::string("REQ    USER    PLOTTER                    TIME") +
                           "           MODULE   STAT" + "  ";
  ld_mktitle(1, 72, head.c_str(), st);
  ld_setflg6(0, st);
  ld_setsel(plt_stmenu, st);
  ld_setopt4(1, plt_stdel, st);
  ms_prompt(PLT_QMENU, 0);
  show(PLT_QBROWSE);
  int32_t page = 1, word = 0, cls = 0, lst = 0;
  ld_draw(page, word, plt_stscan, nullptr, plt_stpick, cls, lst);
  status = cls == 6 || lst != 0 ? 1 : 0;
  int32_t m1 = -1, m2 = -1, m4 = -1, w = 0, n = 0, x = 0, y = 0;
  char* items = nullptr;
  int32_t* attrs = nullptr;
  plt_stscan(m1, m2, page, m4, w, x, y, n, items, attrs, st);
}
