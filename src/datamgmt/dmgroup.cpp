#include "datamgmt/dmgroup.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "base/fsops.h"
#include "base/syserr.h"
#include "datamgmt/dmca.h"
#include "datamgmt/dmpath.h"
#include "tavrin.h"

DM_CURDIR dm_curdir;

namespace {

constexpr int32_t kReadSearch = 5;

bool missing(int32_t err) {
  return err == ENOENT || err == EFAULT;
}

void copy_name(char* out, const char* name) {
  const std::size_t n = strnlen(name, 15);
  std::memcpy(out, name, n);
  out[n] = '\0';
}

void pad_field(char* field, std::size_t size, const char* text) {
  std::memset(field, ' ', size);
  if (text != nullptr) std::memcpy(field, text, strnlen(text, size));
}

int32_t normalise(int32_t mode, const char* name, char* out, const char* current,
                  int32_t none) {
  out[0] = '\0';
  char buf[DM_GRPMAX + 1] = {};
  std::size_t n = name == nullptr ? 0 : strnlen(name, DM_GRPMAX);
  if (n > 0) std::memcpy(buf, name, n);
  while (n > 0 && buf[n - 1] == ' ') --n;
  buf[n] = '\0';
  for (std::size_t k = 0; k < n; ++k) {
    const unsigned char c = static_cast<unsigned char>(buf[k]);
    // A name becomes a path component: separators and control characters are refused.
    if (c == ',' || c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return DM_ST_BADARG;
    if (c >= 'A' && c <= 'Z') buf[k] = static_cast<char>(c - 'A' + 'a');
  }
  if (n == 0) {
    if (mode != 2) return DM_ST_BADARG;
    if (current[0] == '\0') return none;
    copy_name(out, current);
    return 0;
  }
  if (buf[0] == '.') return DM_ST_BADARG;  // also "." and ".."
  std::memcpy(out, buf, n + 1);
  return 0;
}

int32_t rights_of(const struct stat& sb) {
  return sys_chkperm(sb);
}

// The current working directory, or false.
bool getcwd_str(std::string& out) {
  char buf[PATH_MAX];
  if (getcwd(buf, sizeof buf) == nullptr) return false;
  out = buf;
  return true;
}

void fill_info(const char* name, const struct stat& sb, DM_GRPINFO& info) {
  std::memset(&info, 0, sizeof info);
  copy_name(info.name, name);
  const int32_t mode = static_cast<int32_t>(sb.st_mode);
  auto code = [](int32_t bits) { return (bits & 1) == 0 ? 4 : dm_acccode(bits); };
  info.owner = code((mode >> 6) & 7);
  info.group = code((mode >> 3) & 7);
  info.other = code(mode & 7);
  info.user = code(rights_of(sb));
  info.uid = static_cast<int32_t>(sb.st_uid);
  info.gid = static_cast<int32_t>(sb.st_gid);
}

}  // namespace

int32_t dm_namesafe(const char* name) {
  if (name == nullptr || name[0] == '\0') return 0;
  if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return 0;
  for (const char* p = name; *p != '\0'; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return 0;
  }
  return 1;
}

void dm_setvar(const char* name, const char* value) {
  const std::size_t len = std::strlen(name);
  for (int32_t k = 0; k < DM_NVARS; ++k) {
    std::size_t n = DM_VARNAME;
    while (n > 0 && dmca.varnames[k][n - 1] == ' ') --n;
    if (n == len && std::memcmp(dmca.varnames[k], name, n) == 0) {
      const std::size_t v = value == nullptr ? 0 : strnlen(value, DM_VARVALUE - 1);
      std::memcpy(dmca.varvalues[k], value, v);
      std::memset(dmca.varvalues[k] + v, 0, DM_VARVALUE - v);
      return;
    }
  }
}

int32_t dm_expand(const char* name, char* result) {
  int32_t st = 0;
  dm_tmplexp(name, 1, DM_NVARS, &dmca.varnames[0][0], &dmca.varvalues[0][0], DM_VARVALUE, result,
             st);
  return st == 0 ? 0 : DM_ST_BADARG;
}

int32_t dm_grpname(int32_t mode, const char* name, char* out) {
  return normalise(mode, name, out, dmca.grpname, DM_ST_NOCURGRP);
}

int32_t dm_sgpname(int32_t mode, const char* name, char* out) {
  return normalise(mode, name, out, dmca.sgpname, DM_ST_NOCURSGP);
}

void dm_chkgdir(const char* group, int32_t required, struct stat& sb, int32_t& err,
                int32_t& status) {
  status = 0;
  err = 0;
  int32_t rights = 0;
  if (dmca.grpname[0] != '\0' && std::strcmp(group, dmca.grpname) == 0) {
    sb = dmca.grpstat;
    rights = dmca.grprights;
  } else {
    if (dm_namesafe(group) == 0) {
      status = DM_ST_BADARG;
      return;
    }
    dm_setvar("group", group);
    char path[DM_PATHMAX + 1];
    int32_t pst = 0;
    dm_mkpath(group, nullptr, path, sizeof path, pst);
    if (pst != 0) {
      status = DM_ST_BADARG;
      return;
    }
    const int32_t e = sys_stat(path, sb);
    if (missing(e)) {
      status = DM_ST_NOGROUP;
      return;
    }
    if (e != 0) {
      err = e;
      return;
    }
    if (!S_ISDIR(sb.st_mode)) {
      status = DM_ST_GROUPBAD;
      return;
    }
    rights = rights_of(sb);
  }
  if (required != 0 && (rights & required) != required) status = DM_ST_GROUPBAD;
}

void dm_chksgdir(const char* group, const char* subgroup, int32_t required, struct stat& sb,
                 int32_t& err, int32_t& status) {
  status = 0;
  err = 0;
  int32_t rights = 0;
  if (dmca.grpname[0] != '\0' && dmca.sgpname[0] != '\0' && std::strcmp(group, dmca.grpname) == 0 &&
      std::strcmp(subgroup, dmca.sgpname) == 0) {
    sb = dmca.sgpstat;
    rights = dmca.sgprights;
  } else {
    if (dm_namesafe(group) == 0 || dm_namesafe(subgroup) == 0) {
      status = DM_ST_BADARG;
      return;
    }
    dm_setvar("group", group);
    dm_setvar("subgroup", subgroup);
    char path[DM_PATHMAX + 1];
    int32_t pst = 0;
    dm_mkpath(group, subgroup, path, sizeof path, pst);
    if (pst != 0) {
      status = DM_ST_BADARG;
      return;
    }
    const int32_t e = sys_stat(path, sb);
    if (missing(e)) {
      status = DM_ST_NOSUBGRP;
      return;
    }
    if (e != 0) {
      err = e;
      return;
    }
    if (!S_ISDIR(sb.st_mode)) {
      status = DM_ST_SUBGRPBAD;
      return;
    }
    rights = rights_of(sb);
  }
  if (required != 0 && (rights & required) != required) status = DM_ST_SUBGRPBAD;
}

void dm_setcurdir(int32_t mode, const char* name) {
  if (mode == 1) {
    dm_curdir.kind = 1;
    pad_field(dm_curdir.dir, sizeof dm_curdir.dir, ".");
    pad_field(dm_curdir.grpdir, sizeof dm_curdir.grpdir, name);
    pad_field(dm_curdir.sgpdir, sizeof dm_curdir.sgpdir, nullptr);
  } else {
    pad_field(dm_curdir.sgpdir, sizeof dm_curdir.sgpdir, name);
  }
}

void dm_chdir(int32_t mode, const char* name, int32_t& err, int32_t& status) {
  err = 0;
  status = 0;
  const int32_t bad = mode == 1 ? DM_ST_GROUPBAD : DM_ST_SUBGRPBAD;
  const int32_t gone = mode == 1 ? DM_ST_NOGROUP : DM_ST_NOSUBGRP;
  if (dm_namesafe(name) == 0 || (mode == 2 && dm_namesafe(dmca.grpname) == 0)) {
    status = DM_ST_BADARG;
    return;
  }
  // The directory before the change; every failure returns to it, so a failed selection
  // leaves the working directory as it was.
  std::string before;
  if (!getcwd_str(before)) {
    status = bad;
    return;
  }
  auto fail = [&](int32_t e) {
    if (e == EACCES || e == ENOTDIR)
      status = bad;
    else if (missing(e))
      status = gone;
    else
      err = e;
    sys_chdir(before.c_str());
  };
  int32_t e = sys_chdir(dmca.root);
  if (e == 0 && mode == 2) e = sys_chdir(dmca.grpname);
  if (e != 0) {
    fail(e);
    return;
  }
  e = sys_chdir(name);
  if (e != 0) {
    fail(e);
    return;
  }
  dm_setcurdir(mode, name);
}

void dmgrpn(const char* group, int32_t& status) {
  status = 0;
  if (dmca.initialised == 0) {
    status = DM_ST_NOINIT;
    return;
  }
  char name[16];
  status = dm_grpname(1, group, name);
  if (status != 0) return;
  dm_setvar("group", name);
  char path[PAT_RESULT];
  if (dm_expand("group", path) != 0) {
    status = DM_ST_BADARG;
    return;
  }
  struct stat sb {};
  const int32_t e = sys_stat(path, sb);
  if (missing(e)) {
    status = DM_ST_NOGROUP;
    return;
  }
  if (e != 0) {
    sys_errstat(e, status);
    return;
  }
  const int32_t rights = rights_of(sb);
  if (!S_ISDIR(sb.st_mode) || (rights & kReadSearch) != kReadSearch) {
    status = DM_ST_GROUPBAD;
    return;
  }
  int32_t err = 0;
  dm_chdir(1, name, err, status);
  if (status != 0) return;
  if (err != 0) {
    sys_errstat(err, status);
    return;
  }
  copy_name(dmca.grpname, name);
  dmca.grpstat = sb;
  dmca.grprights = rights;
  dmca.sgpname[0] = '\0';
  std::memset(&dmca.sgpstat, 0, sizeof dmca.sgpstat);
  dmca.sgprights = 0;
}

void dmsgpn(const char* subgroup, int32_t& status) {
  status = 0;
  if (dmca.initialised == 0) {
    status = DM_ST_NOINIT;
    return;
  }
  if (dmca.grpname[0] == '\0') {
    status = DM_ST_NOGROUP;
    return;
  }
  char name[16];
  status = dm_sgpname(1, subgroup, name);
  if (status != 0) return;
  struct stat gs {};
  int32_t err = 0;
  dm_chkgdir(dmca.grpname, kReadSearch, gs, err, status);
  if (status != 0) return;
  if (err != 0) {
    sys_errstat(err, status);
    return;
  }
  dm_setvar("group", dmca.grpname);
  dm_setvar("subgroup", name);
  char path[PAT_RESULT];
  if (dm_expand("subgrp", path) != 0) {
    status = DM_ST_BADARG;
    return;
  }
  struct stat sb {};
  const int32_t e = sys_stat(path, sb);
  if (missing(e)) {
    status = DM_ST_NOSUBGRP;
    return;
  }
  if (e != 0) {
    sys_errstat(e, status);
    return;
  }
  const int32_t rights = rights_of(sb);
  if (!S_ISDIR(sb.st_mode) || (rights & kReadSearch) != kReadSearch) {
    status = DM_ST_SUBGRPBAD;
    return;
  }
  dm_chdir(2, name, err, status);
  if (status != 0) return;
  if (err != 0) {
    sys_errstat(err, status);
    return;
  }
  copy_name(dmca.sgpname, name);
  dmca.sgpstat = sb;
  dmca.sgprights = rights;
}

void dm_grpofdir(const char* dir, int32_t& status) {
  status = 0;
  if (dmca.initialised == 0) {
    status = DM_ST_NOINIT;
    return;
  }
  status = DM_ST_NOGROUP;
  if (dir == nullptr || dir[0] == '\0' || strnlen(dir, PATH_MAX) >= PATH_MAX) return;
  // Model paths are kept in the host's form.
  char posix[260];
  const char* d = std::strlen(dir) < sizeof posix && nutpathtonutc(dir, posix) == 0 ? posix : dir;
  char folder[PATH_MAX], root[PATH_MAX];
  if (realpath(d, folder) == nullptr || realpath(dmca.root, root) == nullptr) return;
  // ROOT/GROUP/SUBGROUP: exactly two directories below the root.
  const std::size_t rn = std::strlen(root);
  if (std::strncmp(folder, root, rn) != 0 || folder[rn] != '/') return;
  const char* group = folder + rn + 1;
  const char* slash = std::strchr(group, '/');
  if (slash == nullptr || std::strchr(slash + 1, '/') != nullptr) return;
  const std::string g(group, slash), sg(slash + 1);
  if (g.empty() || sg.empty() || g.size() > DM_GRPMAX || sg.size() > DM_GRPMAX) return;
  dmgrpn(g.c_str(), status);
  if (status == 0) dmsgpn(sg.c_str(), status);
}

void dmqgrp(const char* group, DM_GRPINFO& info, int32_t& status) {
  std::memset(&info, 0, sizeof info);
  if (dmca.initialised == 0) {
    status = DM_ST_NOINIT;
    return;
  }
  char name[16];
  status = dm_grpname(2, group, name);
  if (status != 0) return;
  struct stat sb {};
  int32_t err = 0;
  dm_chkgdir(name, 0, sb, err, status);
  if (status != 0) return;
  if (err != 0) {
    sys_errstat(err, status);
    return;
  }
  fill_info(name, sb, info);
}

void dmqsgp(const char* group, const char* subgroup, DM_GRPINFO& info, int32_t& status) {
  std::memset(&info, 0, sizeof info);
  if (dmca.initialised == 0) {
    status = DM_ST_NOINIT;
    return;
  }
  char g[16], s[16];
  status = dm_grpname(2, group, g);
  if (status == 0) status = dm_sgpname(2, subgroup, s);
  if (status != 0) return;
  struct stat sb {};
  int32_t err = 0;
  dm_chkgdir(g, kReadSearch, sb, err, status);
  if (status == 0 && err == 0) dm_chksgdir(g, s, 0, sb, err, status);
  if (status != 0) return;
  if (err != 0) {
    sys_errstat(err, status);
    return;
  }
  fill_info(s, sb, info);
}

int32_t dm_acccode(int32_t bits) {
  const bool r = (bits & 4) != 0, w = (bits & 2) != 0;
  if (r && w) return 3;
  if (r) return 1;
  if (w) return 2;
  return 4;
}

int32_t dm_permsel(int32_t gid, int32_t uid, int32_t owner, int32_t group, int32_t other) {
  if (uid == dmca.uid || dmca.uid == 0) return owner;
  if (gid == dmca.gid) return group;
  return other;
}

int32_t dm_rights(int32_t uid, int32_t gid, int32_t mode) {
  struct stat sb {};
  sb.st_uid = static_cast<uid_t>(uid);
  sb.st_gid = static_cast<gid_t>(gid);
  sb.st_mode = static_cast<mode_t>(mode);
  return sys_chkperm(sb);
}

int32_t dm_pathrights(const char* path, int32_t& rights) {
  struct stat sb {};
  const int32_t e = sys_stat(path, sb);
  if (e != 0) return e;
  rights = dm_rights(static_cast<int32_t>(sb.st_uid), static_cast<int32_t>(sb.st_gid),
                     static_cast<int32_t>(sb.st_mode));
  return 0;
}

int32_t dm_mkfile(const char* path, int32_t mode, int32_t takeparent) {
  if (path == nullptr || path[0] == '\0') return 3;
  const std::string p = path;
  const std::size_t slash = p.rfind('/');
  const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : p.substr(0, slash);
  struct stat ps {};
  if (sys_stat(parent.c_str(), ps) != 0) return 4;
  int32_t rights = 0;
  if (dm_pathrights(parent.c_str(), rights) != 0 || (rights & 2) == 0) return 4;
  const bool file = mode < 01000;
  int32_t uid = 0, gid = 0, newmode = mode;
  const int32_t pmode = static_cast<int32_t>(ps.st_mode);
  if (takeparent == 1) {
    uid = static_cast<int32_t>(ps.st_uid);
    gid = static_cast<int32_t>(ps.st_gid);
    // A data file takes the parent's read and write bits only: it never becomes
    // executable or set-group-id because its directory is.
    newmode = file ? (pmode & 0666) : (pmode & 02777) | (mode & ~02777);
  } else {
    uid = sys_getuid();
    gid = (pmode & S_ISGID) != 0 ? static_cast<int32_t>(ps.st_gid) : sys_getgid();
  }
  const mode_t perm = static_cast<mode_t>(newmode & 07777);
  int e = 0, fd = -1;
  if (file) {
    fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) e = errno;
  } else if (mkdir(path, 0700) != 0) {
    e = errno;
  } else {
    // The directory just made, reached without following a link: what stands at the name
    // now may have been swapped in since.
    fd = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat ds {};
    if (fd < 0 || fstat(fd, &ds) != 0 || ds.st_uid != geteuid()) {
      if (fd >= 0) close(fd);
      return 3;
    }
  }
  if (e != 0) {
    if (e == ENOSPC) return 10;
    if (e == EACCES) return 4;
    return 3;
  }
  // Mode and owner go to what was made, through its descriptor, never by name.
  fchmod(fd, perm);
  // A change of owner may clear the set-id bits; the mode is set once more after it.
  if (fchown(fd, static_cast<uid_t>(uid), static_cast<gid_t>(gid)) == 0) fchmod(fd, perm);
  close(fd);
  return 0;
}
