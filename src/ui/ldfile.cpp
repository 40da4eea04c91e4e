// The session report (a per-process text file of remote-access messages), the reader that
// loads a text file into the list-file table, and the report list.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/fsops.h"
#include "datatran/control/dtstatus.h"
#include "graphics/gica.h"
#include "session/evreq.h"
#include "tavrin.h"
#include "ui/ldlist.h"
#include "ui/msgarea.h"

LD_FILETAB ld_filetab;

namespace {
constexpr int32_t ICF_PATHMAX = 256;
// fgets takes at most this many characters at a time, so a longer line fills more than one row:
// 200 characters give pieces of 131 and 69, each then cut or padded to the width.
constexpr int32_t RD_LINEMAX = 131;
constexpr int32_t RD_STEP = 100;
int32_t icf_fd = 0;
char icf_path[ICF_PATHMAX] = {};

// Opens the report to append to it: a missing file is created exclusively; an existing one
// is used only when it is a regular file of this user with a single link (no planted link).
int open_report(const char* path) {
  // O_EXCL makes the test for an existing file and the creation one step; only its EEXIST leads on
  // to the second open, which creates nothing.
  int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0640);
  if (fd >= 0) {
    // The reader wants group read whatever the umask left.
    (void)::fchmod(fd, 0640);
    return fd;
  }
  if (errno != EEXIST) return -1;
  fd = ::open(path, O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  // fstat looks at the descriptor, so the checks hold for the very file that was opened, whatever
  // the path names by then.
  struct stat sb {};
  if (::fstat(fd, &sb) != 0 || !S_ISREG(sb.st_mode) || sb.st_uid != ::geteuid() ||
      sb.st_nlink != 1) {
    ::close(fd);
    return -1;
  }
  return fd;
}
}  // namespace

void ld_filestart() {
  if (icf_fd > 0) ::close(icf_fd);
  icf_fd = 0;
  std::memset(icf_path, 0, sizeof icf_path);
  // Start values only: the blocks belong to the arena, which its own start-up resets.
  ld_filetab = LD_FILETAB{nullptr, 0, nullptr};
}

// Operation 5555 hands out the report's descriptor, opening the file when needed, and 6666 closes
// it; any other leaves fd alone with status 0. The path outlives a close, so the next 5555 appends
// to the same file.
void ms_icffile(const int32_t& op, int32_t& fd, int32_t& status) {
  status = 0;
  if (op == 6666) {
    if (icf_fd > 0) ::close(icf_fd);
    icf_fd = 0;
    fd = 0;
    return;
  }
  if (op != 5555) return;
  if (icf_fd > 0) {
    fd = icf_fd;
    return;
  }
  if (icf_path[0] == '\0') {
    char root[1024] = {};
    int32_t len = 0, st = 0;
    csqzel(root, &len, &st);
    char p[ICF_PATHMAX + 64];
    // Process 1234 gets icf00001234. A length of 256 or more is refused, since the terminator must
    // fit in icf_path too.
    const int n = std::snprintf(p, sizeof p, "%.*s/TMP/icf%08d", st == 0 ? len : 0, root,
                                static_cast<int>(::getpid()));
    if (st != 0 || n < 0 || n >= ICF_PATHMAX) {
      fd = 0;
      status = 1008;
      return;
    }
    std::memcpy(icf_path, p, static_cast<size_t>(n) + 1);
  }
  const int f = open_report(icf_path);
  // In icf_fd 0 marks no open report, so a file that lands on descriptor 0 is closed again and
  // counts as a failure. The path is emptied so that ms_icfname reports no file and the next call
  // builds it anew.
  if (f <= 0) {
    if (f == 0) ::close(f);
    fd = icf_fd = 0;
    icf_path[0] = '\0';
    status = 1008;
    return;
  }
  fd = icf_fd = f;
}

void ms_icfname(const char*& name, int32_t& status) {
  status = 0;
  name = icf_path;
  if (icf_path[0] == '\0') {
    name = nullptr;
    status = 1008;
  }
}

// Each piece read becomes a row of width characters, blank-filled and without terminator, in one
// block that grows by 100 rows. The returns before the old block is freed leave both count and the
// table as they were.
void ld_readfile(const int32_t& ignored, const char* path, const int32_t& scan,
                 const int32_t& width, int32_t& count, int32_t& status) {
  (void)ignored;
  (void)scan;  // every line ends at its line feed or terminator, wherever it stands
  status = 3;
  if (path == nullptr || width < 1 || width > LD_WIDTHMAX) return;
  int32_t size = 0, cs = 0;
  sys_chkempty(path, size, cs);
  if (size <= 0) return;
  struct stat sb {};
  if (::stat(path, &sb) != 0 || !S_ISREG(sb.st_mode)) return;
  if ((sb.st_mode & S_IRUSR) == 0 || (sb.st_mode & S_IRGRP) == 0) {
    status = 1;
    return;
  }
  gi_freep(ld_filetab.lines);
  ld_filetab.lines = nullptr;
  ld_filetab.width = width;
  count = 0;
  int32_t cap = RD_STEP;
  auto* block = static_cast<char*>(gi_getmemp(cap * width));
  if (block == nullptr) {
    status = 2;
    return;
  }
  ld_filetab.lines = block;
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  std::FILE* f = fd >= 0 ? ::fdopen(fd, "r") : nullptr;
  if (f == nullptr) {
    if (fd >= 0) ::close(fd);
    status = 3;
    return;
  }
  status = 0;
  char buf[RD_LINEMAX + 1];
  while (std::fgets(buf, sizeof buf, f) != nullptr) {
    if (count == cap) {
      auto* grown = static_cast<char*>(gi_realocp(block, (cap + RD_STEP) * width));
      if (grown == nullptr) {
        status = 2;
        break;
      }
      block = grown;
      ld_filetab.lines = block;
      cap += RD_STEP;
    }
    // Read into the local buffer, copy at most the line width, blank-fill the rest.
    int32_t n = 0;
    while (n < RD_LINEMAX && buf[n] != '\0' && buf[n] != '\n') ++n;
    char* slot = block + static_cast<size_t>(count) * width;
    const int32_t k = n < width ? n : width;
    std::memcpy(slot, buf, static_cast<size_t>(k));
    std::memset(slot + k, ' ', static_cast<size_t>(width - k));
    ++count;
  }
  std::fclose(f);
}

void icf_fill(int32_t& rowcap, int32_t& rows, int32_t& page, int32_t& word, int32_t& width,
              int32_t& several, int32_t& gap, int32_t& count, char*& items, int32_t*& attrs,
              int32_t& status) {
  (void)rowcap;
  (void)word;
  const char* name = nullptr;
  int32_t st = 0, n = 0;
  ms_icfname(name, st);
  if (st == 0) ld_readfile(0, name, 80, 80, n, st);
  // Status 2 is let through: the rows read before memory ran out are still shown.
  if (st != 0 && st != 2) {
    // Missing, emptied or unreadable: an empty list.
    gi_freep(ld_filetab.lines);
    ld_filetab.lines = nullptr;
    n = 0;
  }
  gi_freep(ld_filetab.attrs);
  // One word even for an empty list, so that no request is for zero entries; the cleared words
  // give every item attribute 0.
  ld_filetab.attrs = static_cast<int32_t*>(gi_getclrp(n > 0 ? n : 1, 4));
  if (ld_filetab.attrs == nullptr) {
    status = 1;
    return;
  }
  // Page 4 of 20 rows each starts after row 60, so with 45 rows it falls back to page 1, while
  // page 3 stays. The product is taken in 64 bits so that it cannot overflow.
  if (static_cast<int64_t>(page - 1) * rows > n) page = 1;
  width = 80;
  several = 0;
  gap = 0;
  count = n;
  items = ld_filetab.lines;
  attrs = ld_filetab.attrs;
  status = 0;
}

// Registered by icfrpt through ld_setusr. The table's and the caller's pointers are cleared along
// with the blocks, so neither keeps an address of released memory.
void icf_release(int32_t& page, int32_t& word, int32_t& count, char*& items, int32_t*& attrs,
                 int32_t& status) {
  (void)page;
  (void)word;
  (void)count;
  gi_freep(ld_filetab.lines);
  gi_freep(ld_filetab.attrs);
  ld_filetab.lines = nullptr;
  ld_filetab.attrs = nullptr;
  items = nullptr;
  attrs = nullptr;
  status = 0;
}

void icf_pick(int32_t& item, int32_t& column, int32_t& page, int32_t& word, int32_t& status) {
  (void)item;
  (void)column;
  (void)page;
  (void)word;
  status = 0;
}

extern "C" TAVRIN_API void icfrpt(int32_t* iclass) {
  int32_t cls = 0;
  const char* name = nullptr;
  int32_t st = 0;
  ms_icfname(name, st);
  // With no report there is no list to draw: two messages and a wait for input take its place, and
  // what ev_reqinput put in cls goes to iclass. On the other path iclass gets 0.
  if (st == 1008) {
    int32_t m1 = 9354, m2 = 9004;
    pcmsg(&m1);
    pcmsg(&m2);
    const int32_t ten = 10;
    ev_reqinput("0000010000", cls, ten);
    ms_clrline(2);
    ms_clrline(3);
    if (iclass != nullptr) *iclass = cls;
    return;
  }
  int32_t vp = 0;
  LDINIT(vp, st);
  if (st == 0) {
    int32_t s = 0;
    ld_setopt6(0, nullptr, s);
    ld_setopt4(0, nullptr, s);
    ld_setflg6(0, s);
    ld_setusr(icf_release, s);
    int32_t m = 9171;
    pcmsg(&m);
    int32_t page = 1, word = 1;
    ld_draw(page, word, icf_fill, nullptr, icf_pick, cls, st);
    if (st == 0 && cls != 5) {
      int32_t ds = 0;
      dt_status(4, 0, 0, ds);
    }
  }
  if (iclass != nullptr) *iclass = 0;
}
