/*
 * Wraps UNIX calls and keeps their error numbers: a wrapper that records a failure passes errno
 * through sys_saverr, which stores it in a short history and hands it back as the return value.
 * sys_errtexts later turns that history into texts. The history, the access identity, the process
 * ids and the saved directory are separate static records, each zeroed by its own start routine,
 * so resetting one leaves the others alone. Error texts and names go into blank-padded fields
 * without a terminating NUL.
 */
#include "base/syserr.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "base/instroot.h"
#include "base/packword.h"

ERRHIST errhist{};
SYSIDS sysids{};
PROCIDS procids{};

namespace {

struct SavedCwd {
  int32_t held;
  char dir[256];
};
SavedCwd savedcwd{};

// A user or group name from a text: leading blanks skipped, trailing blanks ignored;
// false for no characters or more than 8.
bool name_of(const char* text, char out[9]) {
  const char* t = ut_ctext(text);
  while (*t == ' ') ++t;
  std::size_t n = std::strlen(t);
  while (n > 0 && t[n - 1] == ' ') --n;
  if (n == 0 || n > 8) return false;
  std::memcpy(out, t, n);
  out[n] = '\0';
  return true;
}

// Fills exactly eight characters: "root" becomes "root" and four blanks, and a longer name is cut.
void put_name(const char* name, char* field) {
  std::memset(field, ' ', 8);
  std::size_t n = std::strlen(name);
  std::memcpy(field, name, n < 8 ? n : 8);
}

// The path normalised for a call of the layer, or null (error recorded in err).
const char* normalised(const char* path, int32_t& err) {
  // A null from sys_normpath is reported as ENAMETOOLONG; on success err is left untouched, so
  // callers test the pointer.
  const char* p = sys_normpath(path, 1, 0);
  if (p == nullptr) err = sys_saverr(ENAMETOOLONG, 0);
  return p;
}

}  // namespace

void errhist_start() {
  errhist = ERRHIST{};
}
void sysids_start() {
  sysids = SYSIDS{};
}
void procids_start() {
  procids = PROCIDS{};
}
void savedcwd_start() {
  savedcwd = SavedCwd{};
}

// Flag 0 records positive numbers only, flag 1 any number but 0, and other flags record nothing.
// The number is returned unchanged in every case, which lets callers write it straight into a
// return statement.
int32_t sys_saverr(int32_t err, int32_t flag) {
  if (!errhist.started) {
    errhist.started = 1;
    // The record starts out zeroed, and 0 does not mean empty, so the entries are set to -1 before
    // first use.
    for (int32_t& e : errhist.entry) e = -1;
  }
  bool record = (flag == 0 && err >= 1) || (flag == 1 && err != 0);
  if (record) {
    // Shifts from the oldest end so that no entry is overwritten before it is copied. Saving 13
    // onto 2, -1, -1, -1, -1 gives 13, 2, -1, -1, -1; a sixth number pushes out the oldest.
    for (int i = 4; i > 0; --i) errhist.entry[i] = errhist.entry[i - 1];
    errhist.entry[0] = err;
  }
  return err;
}

// length counts the characters placed, without the padding. "Permission denied" in a width of 20
// gives length 17 and three blanks; in a width of 4 it gives "Perm" and length 4.
void sys_errtext(int32_t err, int32_t width, char* field, int32_t& length) {
  length = 0;
  if (width <= 0 || field == nullptr) return;
  char unknown[96];
  // Returns null for a number the C library does not know, which selects the fallback text.
  const char* text = strerrordesc_np(err);
  if (text == nullptr) {
    std::snprintf(unknown, sizeof unknown, "Unknown UNIX error code -- value = %ld (%#lx hex)",
                  static_cast<long>(err), static_cast<unsigned long>(static_cast<long>(err)));
    text = unknown;
  }
  std::size_t n = std::strlen(text);
  std::size_t w = static_cast<std::size_t>(width);
  std::size_t placed = n < w ? n : w;
  std::memcpy(field, text, placed);
  std::memset(field + placed, ' ', w - placed);
  length = static_cast<int32_t>(placed);
}

void sys_errtxf(int32_t err, int32_t width, char* field, int32_t& length) {
  if (width < 2) {
    length = 0;
    return;
  }
  sys_errtext(err, width, field, length);
}

void sys_lasterrtx(int32_t err, int32_t width, char* field, int32_t& length) {
  sys_errtxf(err, width, field, length);
}

int32_t sys_errtexts(int32_t count, int32_t width, int32_t& given, char* fields, int32_t* lengths) {
  given = 0;
  if (count < 1 || width < 2 || !errhist.started || fields == nullptr || lengths == nullptr)
    return 0;
  // At most five entries are given, newest first, and empty ones are trimmed from the end: a count
  // of 4 with 13, 2, -1, -1, -1 yields 2. Field i starts i times width characters into fields.
  int32_t n = count < 5 ? count : 5;
  while (n > 0 && errhist.entry[n - 1] == -1) --n;
  for (int32_t i = 0; i < n; ++i)
    sys_errtext(errhist.entry[i], width, fields + static_cast<std::ptrdiff_t>(i) * width,
                lengths[i]);
  given = n;
  return n;
}

void sys_errstat(int32_t err, int32_t& status) {
  switch (err) {
    case 13:
      status = ST_ERR_PERM;
      break;
    case 24:
      status = ST_ERR_NFILES;
      break;
    case 28:
      status = ST_ERR_SPACE;
      break;
    case 60:
      status = ST_ERR_60;
      break;
    default:
      status = ST_ERR_OTHER;
      break;
  }
}

void sys_ugidinit() {
  sysids.recorded = 1;
  sysids.uid = static_cast<int32_t>(getuid());
  sysids.gid = static_cast<int32_t>(getgid());
  sysids.superuser = geteuid() == 0 ? 1 : 0;
}

// Returns the three permission bits of the one class that applies, read 4, write 2, execute 1. For
// mode 0754 the owner gets 7, a group member 5 and others 4. The owner is tested first, so the
// owner's bits count even when the group has more; user id 0 is given the owner's bits too.
int32_t sys_chkperm(const struct stat& st) {
  if (!sysids.recorded) sys_ugidinit();
  uint32_t mode = static_cast<uint32_t>(st.st_mode);
  if (static_cast<int32_t>(st.st_uid) == sysids.uid || sysids.uid == 0)
    return static_cast<int32_t>((mode >> 6) & 7u);
  if (static_cast<int32_t>(st.st_gid) == sysids.gid) return static_cast<int32_t>((mode >> 3) & 7u);
  if (!sysids.name_looked) {
    // Set before the lookup, so a user without a password entry is not looked up again on each
    // check.
    sysids.name_looked = 1;
    sysids.name[0] = '\0';
    struct passwd* pw = getpwuid(static_cast<uid_t>(sysids.uid));
    // The name is copied because getpwuid returns storage that later calls may overwrite; one that
    // would not fit with its NUL is treated as unknown.
    if (pw != nullptr && pw->pw_name != nullptr && std::strlen(pw->pw_name) < sizeof sysids.name)
      std::strcpy(sysids.name, pw->pw_name);
  }
  if (sysids.name[0] != '\0') {
    struct group* gr = getgrgid(st.st_gid);
    if (gr != nullptr && gr->gr_mem != nullptr) {
      // A group record lists a bounded number of members; stop at a generous bound anyway.
      for (int i = 0; i < 65536 && gr->gr_mem[i] != nullptr; ++i)
        if (std::strcmp(gr->gr_mem[i], sysids.name) == 0)
          return static_cast<int32_t>((mode >> 3) & 7u);
    }
  }
  return static_cast<int32_t>(mode & 7u);
}

// The ids are read once and then served from procids; procids_start must run before they are read
// afresh.
int32_t sys_idsinit() {
  if (!procids.recorded) {
    procids.recorded = 1;
    procids.uid = static_cast<int32_t>(getuid());
    procids.gid = static_cast<int32_t>(getgid());
    procids.pid = static_cast<int32_t>(getpid());
  }
  return 1;
}

int32_t sys_getuid() {
  sys_idsinit();
  return procids.uid;
}
int32_t sys_getgid() {
  sys_idsinit();
  return procids.gid;
}
int32_t sys_getpid() {
  sys_idsinit();
  return procids.pid;
}

// An unusable name and an unknown user both give -1, and neither enters the error history.
int32_t sys_usrid(const char* name) {
  char n[9];
  if (!name_of(name, n)) return -1;
  struct passwd* pw = getpwnam(n);
  return pw == nullptr ? -1 : static_cast<int32_t>(pw->pw_uid);
}

int32_t sys_grpid(const char* name) {
  char n[9];
  if (!name_of(name, n)) return -1;
  struct group* gr = getgrnam(n);
  return gr == nullptr ? -1 : static_cast<int32_t>(gr->gr_gid);
}

int32_t sys_usrname(int32_t uid, char* field) {
  struct passwd* pw = getpwuid(static_cast<uid_t>(uid));
  // The field is written even when the user is unknown, as eight blanks, so the caller never sees
  // old contents.
  put_name(pw != nullptr && pw->pw_name != nullptr ? pw->pw_name : "", field);
  return pw == nullptr ? sys_saverr(EINVAL, 0) : 0;
}

int32_t sys_grpname(int32_t gid, char* field) {
  struct group* gr = getgrgid(static_cast<gid_t>(gid));
  put_name(gr != nullptr && gr->gr_name != nullptr ? gr->gr_name : "", field);
  return gr == nullptr ? sys_saverr(EINVAL, 0) : 0;
}

void ut_datetime(int32_t& year, int32_t& month, int32_t& day, int32_t& yday, int32_t& wday,
                 int32_t& hour, int32_t& minute, int32_t& second, int32_t& status) {
  std::time_t now = std::time(nullptr);
  struct tm t {};
  if (now == static_cast<std::time_t>(-1) || localtime_r(&now, &t) == nullptr) {
    status = sys_saverr(ENOMEM, 0);
    return;
  }
  // struct tm counts years from 1900 and months, days of the year and weekdays from 0; the results
  // count from 1, so Sunday is 1. On failure above, only status is set.
  year = t.tm_year + 1900;
  month = t.tm_mon + 1;
  day = t.tm_mday;
  yday = t.tm_yday + 1;
  wday = t.tm_wday + 1;
  hour = t.tm_hour;
  minute = t.tm_min;
  second = t.tm_sec;
  status = 0;
}

// Reverses the last three decimal digits: 12345 gives 345 and then 543, while 7 gives 700. The
// result stays within 0 to 999.
int32_t ut_pidnumber(int32_t pid) {
  int32_t q = pid % 1000;
  if (q < 0) q = -q;
  return (q % 10) * 100 + ((q % 100) / 10) * 10 + q / 100;
}

void ut_datepid(int32_t& year, int32_t& month, int32_t& day, int32_t& hour, int32_t& minute,
                int32_t& second, int32_t& pidnum) {
  int32_t yday = 0, wday = 0, status = 0;
  ut_datetime(year, month, day, yday, wday, hour, minute, second, status);
  pidnum = ut_pidnumber(sys_getpid());
}

void sys_sleep(int32_t seconds) {
  if (seconds <= 0) return;
  // sleep returns the unslept seconds when a signal interrupts it, so the loop goes on until the
  // full time has passed.
  unsigned left = sleep(static_cast<unsigned>(seconds));
  while (left > 0) left = sleep(left);
}

int32_t sys_chdir(const char* path) {
  int32_t err = 0;
  const char* p = normalised(path, err);
  if (p == nullptr) return err;
  if (chdir(p) != 0) return sys_saverr(errno, 0);
  return 0;
}

int32_t sys_savecwd() {
  // A local buffer keeps the earlier saved directory intact when getcwd fails, as it does for a
  // path that does not fit in 256 bytes with its NUL.
  char buf[sizeof savedcwd.dir];
  if (getcwd(buf, sizeof buf) == nullptr) return sys_saverr(errno, 0);
  std::memcpy(savedcwd.dir, buf, sizeof buf);
  savedcwd.held = 1;
  return 0;
}

// The saved directory stays held, so it can be restored repeatedly; -1 means none was saved.
int32_t sys_restcwd() {
  if (!savedcwd.held) return -1;
  return sys_chdir(savedcwd.dir);
}

int32_t sys_getcwd(char* buffer, int32_t capacity, int32_t& length) {
  char buf[PATH_MAX];
  if (getcwd(buf, sizeof buf) == nullptr) return sys_saverr(errno, 0);
  std::size_t n = std::strlen(buf);
  // Set before the capacity test, so a caller refused with -1 learns the size needed: "/tmp" gives
  // 4 and wants a capacity of 5.
  length = static_cast<int32_t>(n);
  // The terminator needs a byte of its own.
  if (buffer == nullptr || capacity < 0 || n + 1 > static_cast<std::size_t>(capacity)) return -1;
  std::memcpy(buffer, buf, n + 1);
  return 0;
}
