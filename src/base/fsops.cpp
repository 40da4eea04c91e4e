/*
 * Works on files and directories through POSIX calls, and uses the Win32 layer for moving, copying
 * and a second look when stat fails. Creation, removal, the emptiness test and the owner function
 * first take a copy of the normalised path, because sys_normpath answers in a shared area. A
 * directory list is started by sys_dirctl with op 0, read whole into memory by the first
 * sys_readdir, walked entry by entry, and ended with op 2, which frees it. Failures are recorded
 * through sys_saverr, and sys_readdir leaves its own in DIRERR.
 */
#include "base/fsops.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "base/fileunit.h"
#include "base/instroot.h"
#include "base/packword.h"
#include "base/syserr.h"
#include "nutc/nutc.h"
#include "win32/win32.h"

// sys_readdir sets this on entry and on failure, so it must be looked at before the next read of
// any list.
int32_t DIRERR = 0;

namespace {

// The normalised path as a string of our own (the shared area is overwritten by the next
// normalisation); false (error recorded into err) when it cannot be normalised.
bool normalised(const char* path, std::string& out, int32_t& err) {
  const char* p = sys_normpath(path, 1, 0);
  if (p == nullptr) {
    err = sys_saverr(ENAMETOOLONG, 0);
    return false;
  }
  out = p;
  return true;
}

// Must run before sysids.uid is compared with anything; the recorded flag makes repeated calls
// cheap.
void ensure_ids() {
  if (!sysids.recorded) sys_ugidinit();
}

// Whether a directory holds any member other than "." and ".."; err receives the status
// of the listing (0 or a recorded error number).
bool has_members(const std::string& dir, int32_t& err, int32_t* count = nullptr) {
  // Without count the walk stops at the first name. A false result means either an empty directory
  // or a failed listing, so callers have to look at err before acting on it.
  DIRLIST l;
  sys_dirctl(0, l, dir.c_str());
  int32_t n = 0;
  const char* name = sys_readdir(l, nullptr);
  err = DIRERR;
  if (count != nullptr) {
    while (name != nullptr) {
      ++n;
      name = sys_readdir(l, nullptr);
    }
    *count = n;
  } else {
    n = name != nullptr ? 1 : 0;
  }
  sys_dirctl(2, l, nullptr);
  return n > 0;
}

// On failure the old buffer and capacity stay valid. With 268-byte entries the capacity goes 0,
// 512, 1024, 2048: the first entry takes the 512 floor and later steps double.
bool grow(DIRLIST& l, int32_t need) {
  if (need <= l.capacity) return true;
  // Grows by at least 512 bytes and at least doubles, so a long listing stays linear.
  int64_t cap = static_cast<int64_t>(l.capacity) * 2;
  if (cap < static_cast<int64_t>(l.capacity) + 512) cap = static_cast<int64_t>(l.capacity) + 512;
  if (cap < need) cap = need;
  if (cap > INT32_MAX) return false;
  void* nb = std::realloc(l.buffer, static_cast<std::size_t>(cap));
  if (nb == nullptr) return false;
  l.buffer = static_cast<unsigned char*>(nb);
  l.capacity = static_cast<int32_t>(cap);
  return true;
}

// Resetting to the defaults clears both pointers, so releasing a list twice does no harm.
void release(DIRLIST& l) {
  std::free(l.path);
  std::free(l.buffer);
  l = DIRLIST{};
}

// Reads every member of the list's directory into its buffer; status 0 or recorded error.
int32_t fill(DIRLIST& l) {
  // The path is null when sys_dirctl could not normalise or copy it; that failure shows up here,
  // at the first read.
  if (l.path == nullptr) return sys_saverr(ENOMEM, 0);
  NutSetErrno(0);
  struct stat st {};
  int32_t rc = sys_stat(l.path, st);
  if (rc != 0) return rc;
  if (!S_ISDIR(st.st_mode)) return sys_saverr(ENOTDIR, 0);
  DIR* d = opendir(l.path);
  if (d == nullptr) return sys_saverr(errno != 0 ? errno : ENOMEM, 0);
  l.used = 0;
  // Room for one entry is taken even if the directory turns out empty, because sys_readdir takes a
  // null buffer to mean that nothing has been read yet.
  if (!grow(l, DIRLIST_ENTRY)) {
    closedir(d);
    return sys_saverr(ENOMEM, 0);
  }
  int32_t status = 0;
  for (;;) {
    // readdir returns null both at the end and on an error; only an errno cleared beforehand tells
    // the two apart.
    errno = 0;
    struct dirent* e = readdir(d);
    if (e == nullptr) {
      if (errno != 0) status = sys_saverr(errno, 0);
      break;
    }
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    std::size_t nl = std::strlen(e->d_name);
    if (nl > static_cast<std::size_t>(DIRLIST_NAMEMAX)) continue;  // cannot occur on Linux
    // The first test keeps the sum used + DIRLIST_ENTRY from overflowing 32 bits before grow sees
    // it.
    if (l.used > INT32_MAX - DIRLIST_ENTRY || !grow(l, l.used + DIRLIST_ENTRY)) {
      status = sys_saverr(ENOMEM, 0);
      break;
    }
    // Layout of an entry: mark at 0, length at 4, name at 6, zeros to the end. For "abc" the name
    // and its NUL take bytes 6 to 9 and the last 258 bytes are cleared.
    unsigned char* at = l.buffer + l.used;
    int32_t mark = 0;
    int16_t len = static_cast<int16_t>(DIRLIST_ENTRY);
    std::memcpy(at, &mark, 4);
    std::memcpy(at + 4, &len, 2);
    std::memcpy(at + 6, e->d_name, nl + 1);
    std::memset(at + 6 + nl + 1, 0, static_cast<std::size_t>(DIRLIST_ENTRY) - 6 - nl - 1);
    l.used += DIRLIST_ENTRY;
  }
  closedir(d);
  // A partial listing is thrown away. The path stays, so the next sys_readdir tries the whole read
  // again.
  if (status != 0) {
    std::free(l.buffer);
    l.buffer = nullptr;
    l.capacity = 0;
    l.used = 0;
  }
  l.current = -1;
  return status;
}

// win32_pair fills both areas for sys_movefile and dkcopy alike, so their contents last only until
// the next move or copy.
char move_from[NUT_MAX_PATH];
char move_to[NUT_MAX_PATH];

// Both paths in Win32 form into the two shared areas; a Windows error code or 0.
int32_t win32_pair(const char* from, const char* to) {
  if (nutpathtowin32(ut_ctext(from), move_from) != 0 || nutpathtowin32(ut_ctext(to), move_to) != 0)
    return sys_saverr(static_cast<int32_t>(ERROR_FILENAME_EXCED_RANGE), 0);
  return 0;
}

// Same order as the flags of sys_setowner: read, write, execute for the owner, then the group,
// then the others. Mode 0640 gives 1,1,0,1,0,0,0,0,0.
constexpr mode_t kPermBits[9] = {0400, 0200, 0100, 040, 020, 010, 04, 02, 01};

}  // namespace

void direrr_start() {
  DIRERR = 0;
}

// When stat fails, the Win32 attributes may still vouch for the path, but only for a directory or
// a file whose sole attribute is NORMAL. The structure then carries just the file type; size,
// owner and permission bits are zero.
int32_t sys_stat(const char* path, struct stat& st) {
  const char* p = ut_ctext(path);
  if (stat(p, &st) == 0) {
    NutSetErrno(0);
    return 0;
  }
  // Kept aside because the Win32 calls below may change errno, and the caller should get the
  // reason stat gave.
  int err = errno != 0 ? errno : ENOENT;
  char w[NUT_MAX_PATH];
  if (_NutPathToWin32(p, w, 0) == 0) {
    DWORD a = GetFileAttributesA(w);
    if (a != INVALID_FILE_ATTRIBUTES &&
        ((a & FILE_ATTRIBUTE_DIRECTORY) || a == FILE_ATTRIBUTE_NORMAL)) {
      st = {};
      st.st_mode = (a & FILE_ATTRIBUTE_DIRECTORY) ? S_IFDIR : S_IFREG;
      NutSetErrno(0);
      return 0;
    }
  }
  NutSetErrno(err);
  return sys_saverr(err, 0);
}

int32_t sys_mkdirs(const char* path, int32_t permission) {
  ensure_ids();
  // Zero permission means 0777 without the set-group-id bit; any other value gains that bit, so
  // 0750 becomes 02750.
  mode_t mode = (permission & 0777) == 0 ? 0777 : static_cast<mode_t>((permission & 0777) | 02000);
  std::string p;
  int32_t err = 0;
  if (!normalised(path, p, err)) return err;
  // umask can only be read by setting it, hence the second call that puts the old value back at
  // once.
  mode_t um = umask(0);
  umask(um);
  // Each slash after the first character, and the end of the text, closes a prefix: "/a/b" gives
  // "/a" and then "/a/b". Starting at 1 avoids an empty prefix for the leading slash.
  for (std::size_t i = 1; i <= p.size(); ++i) {
    if (i < p.size() && p[i] != '/') continue;
    std::string prefix = p.substr(0, i);
    struct stat st {};
    if (stat(prefix.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) return sys_saverr(ENOTDIR, 0);
      continue;
    }
    if (errno != ENOENT) return sys_saverr(errno, 0);
    if (mkdir(prefix.c_str(), mode & 0777) != 0) {
      int e = errno;
      // Another process may have created the directory since the stat; that counts as success.
      if (e == EEXIST && stat(prefix.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
      return sys_saverr(e, 0);
    }
    // mkdir does not take the set-group-id bit from its mode; give it explicitly.
    if (mode & 02000) chmod(prefix.c_str(), ((mode & 0777) & ~um) | 02000);
  }
  return 0;
}

// Removes a regular file, or starts from a directory, then prunes emptied directories upwards for
// at most levels passes; a negative value sets no limit. A path that does not exist is a success.
// A directory is removed only by the pruning, so with levels 0 it stays.
int32_t sys_remove(const char* path, int32_t levels) {
  ensure_ids();
  std::string p;
  int32_t err = 0;
  if (!normalised(path, p, err)) return err;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  struct stat st {};
  int32_t rc = sys_stat(p.c_str(), st);
  if (rc == ENOENT) return 0;
  if (rc != 0) return rc;
  bool isdir = S_ISDIR(st.st_mode);
  if (!isdir && !S_ISREG(st.st_mode)) return sys_saverr(EACCES, 0);
  if (sysids.uid != 0 && (sys_chkperm(st) & 2) == 0) return sys_saverr(EACCES, 0);
  if (!isdir && unlink(p.c_str()) != 0) return sys_saverr(errno, 0);
  // Pruning. For a directory path the first pass looks at the directory itself; each
  // further pass at the directory above the last one looked at.
  std::string cur = p;
  bool self = isdir;
  // A positive count runs down to 0 while a negative one never changes. With levels 2, removing
  // the file "/a/b/c" looks at "/a/b" and then "/a", and stops early at the first directory that
  // still has members.
  for (int32_t left = levels; left != 0; left = left > 0 ? left - 1 : left) {
    std::string d;
    if (self) {
      d = cur;
      self = false;
    } else {
      std::size_t k = cur.rfind('/');
      // No slash, or only the leading one, means that nothing prunable lies above.
      if (k == std::string::npos || k == 0) return 0;
      d = cur.substr(0, k);
    }
    if (d == "." || d == ".." || d == "/") return 0;
    int32_t lerr = 0;
    // The order matters: members end the pruning normally, and only then does lerr separate an
    // empty directory from one that could not be listed.
    if (has_members(d, lerr)) return 0;
    if (lerr != 0) return lerr;
    if (rmdir(d.c_str()) != 0) return sys_saverr(errno, 0);
    cur = d;
  }
  return 0;
}

// This is more than a test: an empty file or directory is deleted, and emptied directories above
// it are pruned without limit. Status 2 means not empty, with size giving the bytes or the member
// count. A path that cannot be examined, or is of another kind, leaves both at 0.
void sys_chkempty(const char* path, int32_t& size, int32_t& status) {
  size = 0;
  status = 0;
  std::string p;
  int32_t err = 0;
  if (!normalised(path, p, err)) return;
  struct stat st {};
  if (sys_stat(p.c_str(), st) != 0) return;
  if (S_ISREG(st.st_mode)) {
    size = st.st_size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(st.st_size);
  } else if (S_ISDIR(st.st_mode)) {
    // A directory's own size says nothing about its members on Linux: count them.
    int32_t count = 0;
    has_members(p, err, &count);
    if (err != 0) {
      status = err;
      return;
    }
    size = count;
  } else {
    return;
  }
  if (size != 0) {
    status = 2;
    return;
  }
  status = sys_remove(p.c_str(), -1);
}

void sys_dirctl(int32_t op, DIRLIST& list, const char* path) {
  switch (op) {
    case 0: {
      // The old path and buffer are freed first, so path must not point into the list itself. Op 0
      // reads nothing yet; sys_readdir does that on demand.
      release(list);
      const char* p = ut_ctext(path);
      if (std::strcmp(p, ".") != 0 && std::strcmp(p, "..") != 0) p = sys_normpath(p, 1, 0);
      if (p != nullptr) list.path = strdup(p);
      break;
    }
    case 1:
      // Rewinds without rereading: the same entries come again, with the marks set by sys_dirmark.
      list.current = -1;
      break;
    case 2:
      release(list);
      break;
    default:
      break;
  }
}

void sys_dirmatch(int32_t op, DIRLIST& list, const char* path) {
  sys_dirctl(op, list, path);
}

// The returned name points into the list's buffer and lives until the list is released. Null means
// the end when DIRERR is 0, otherwise a failed read.
const char* sys_readdir(DIRLIST& list, int32_t* mark) {
  DIRERR = 0;
  if (list.buffer == nullptr) {
    int32_t rc = fill(list);
    if (rc != 0) {
      DIRERR = rc;
      return nullptr;
    }
  }
  list.current = list.current < 0 ? 0 : list.current + DIRLIST_ENTRY;
  if (list.current >= list.used) {
    // Held at used, so further calls keep answering null until a rewind.
    list.current = list.used;
    return nullptr;
  }
  const unsigned char* at = list.buffer + list.current;
  if (mark != nullptr) std::memcpy(mark, at, 4);
  return reinterpret_cast<const char*>(at + 6);
}

// Marks the entry last returned by sys_readdir; before the first one, or past the end, the call
// does nothing.
void sys_dirmark(DIRLIST& list, int16_t mark) {
  if (list.buffer == nullptr || list.current < 0 || list.current >= list.used) return;
  int32_t m = mark;
  std::memcpy(list.buffer + list.current, &m, 4);
}

int32_t sys_movefile(const char* from, const char* to) {
  int32_t rc = win32_pair(from, to);
  if (rc != 0) return rc;
  // An existing target is replaced, and a move between volumes is done as a copy followed by a
  // deletion.
  if (MoveFileExA(move_from, move_to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)) return 0;
  return sys_saverr(static_cast<int32_t>(GetLastError()), 0);
}

extern "C" TAVRIN_API int32_t dkcopy(const char* from, const char* to) {
  // No C++ exception may cross the C interface, so it is turned into an error number here.
  try {
    int32_t rc = win32_pair(from, to);
    if (rc != 0) return rc;
    BOOL cancel = FALSE;
    if (CopyFileExA(move_from, move_to, nullptr, nullptr, &cancel, 0)) return 0;
    return sys_saverr(static_cast<int32_t>(GetLastError()), 0);
  } catch (...) {
    return sys_saverr(static_cast<int32_t>(ERROR_NOT_ENOUGH_MEMORY), 0);
  }
}

// Op 0 fills uid, gid and flags from the file; op 1 applies them. In op 1 a uid or gid of -1
// leaves both ids alone.
int32_t sys_setowner(int32_t op, const char* path, int32_t& uid, int32_t& gid, int32_t flags[9]) {
  if (op != 0 && op != 1) return sys_saverr(EINVAL, 0);
  std::string p;
  int32_t err = 0;
  if (!normalised(path, p, err)) return err;
  struct stat st {};
  if (stat(p.c_str(), &st) != 0) return sys_saverr(errno, 0);
  if (op == 0) {
    uid = static_cast<int32_t>(st.st_uid);
    gid = static_cast<int32_t>(st.st_gid);
    for (int i = 0; i < 9; ++i) flags[i] = (st.st_mode & kPermBits[i]) ? 1 : 0;
    return 0;
  }
  mode_t mode = 0;
  for (int i = 0; i < 9; ++i)
    if (flags[i] != 0) mode |= kPermBits[i];
  bool mode_differs = (st.st_mode & 0777) != mode;
  bool due = mode_differs;
  bool ids = uid != -1 && gid != -1;
  bool ids_differ = false;
  if (ids) {
    // The names are not used; the lookups only refuse unknown ids before anything has been
    // changed.
    char field[8];
    if (uid != static_cast<int32_t>(st.st_uid)) {
      int32_t rc = sys_usrname(uid, field);  // records 22 for an unknown id
      if (rc != 0) return rc;
      due = ids_differ = true;
    }
    if (gid != static_cast<int32_t>(st.st_gid)) {
      int32_t rc = sys_grpname(gid, field);
      if (rc != 0) return rc;
      due = ids_differ = true;
    }
  }
  // A request that changes nothing succeeds even for a caller who does not own the file.
  if (!due) return 0;
  ensure_ids();
  if (static_cast<int32_t>(st.st_uid) != sysids.uid && sysids.uid != 0) return sys_saverr(EPERM, 0);
  // The set-user-id, set-group-id and sticky bits are kept; the flags cover the other nine.
  if (mode_differs && chmod(p.c_str(), (st.st_mode & 07000) | mode) != 0)
    return sys_saverr(errno, 0);
  // Runs after the chmod, so a failure here leaves the new permission bits in place.
  if (ids && ids_differ && chown(p.c_str(), static_cast<uid_t>(uid), static_cast<gid_t>(gid)) != 0)
    return sys_saverr(errno, 0);
  return 0;
}

// The flag is 0 when the path can be examined and 1 otherwise. Unlike sys_stat, this has no Win32
// fallback and records no error.
void sys_exists(const char* path, int32_t& flag) {
  struct stat st {};
  flag = stat(ut_ctext(path), &st) == 0 ? 0 : 1;
}

int32_t sys_fileop(int32_t op, const char* path, int32_t& position, int32_t& fd) {
  const char* p = ut_ctext(path);
  int r = 0;
  switch (op) {
    case 0:
      r = close(fd);
      break;
    case 1:
      r = open(p, O_RDONLY);
      break;
    case 2:
      r = open(p, O_RDWR);
      break;
    case 3:
      r = open(p, O_RDWR | O_CREAT, 0644);
      break;
    case 5:
      r = open(p, O_RDWR | O_CREAT | O_TRUNC, 0644);
      break;
    case 4: {
      off_t o = lseek(fd, position, SEEK_SET);
      if (o < 0) {
        position = 0;
        sys_saverr(errno, 0);
        return -1;
      }
      // The new offset is the result; a failed seek gives -1 and sets position to 0.
      return o > INT32_MAX ? INT32_MAX : static_cast<int32_t>(o);
    }
    default:
      return 0;
  }
  if (r < 0) sys_saverr(errno, 0);
  // An open stores its result in fd even when it is -1; a close leaves the caller's fd value as it
  // was.
  if (op != 0) {
    fd = r;
  }
  return r;
}

int32_t sys_openrd(int32_t op, const char* path, int32_t& position, int32_t& fd) {
  return sys_fileop(op, path, position, fd);
}

// A record is a three-byte header and up to 255 bytes of data: the tag, a byte whose upper half is
// the nibble, and the data length. The bytes 5, 0x30, 2 give tag 5, nibble 3 and two data bytes.
// The result is the number of data bytes read.
int32_t sys_rdtag(int32_t fd, int32_t& tag, int32_t& nibble, unsigned char* buffer) {
  unsigned char h[3];
  int32_t got = fu_readfull(fd, h, 3);
  if (got < 0) sys_saverr(errno, 0);
  // A read error also lands here, so it looks like the end of the table apart from the recorded
  // error.
  if (got < 3) {
    // No header, or one cut short by the end of the file: the end of the table.
    tag = -1;
    nibble = 0;
    return 0;
  }
  tag = h[0];
  nibble = h[1] >> 4;
  int32_t n = h[2];
  // With a null buffer the data is not skipped: the descriptor is left standing at its first byte.
  if (n == 0 || buffer == nullptr) return 0;
  got = fu_readfull(fd, buffer, n);
  if (got < 0) {
    sys_saverr(errno, 0);
    return 0;
  }
  return got;
}

int32_t sys_rdbytes(int32_t fd, int32_t& tag, int32_t& nibble, unsigned char* buffer) {
  return sys_rdtag(fd, tag, nibble, buffer);
}
