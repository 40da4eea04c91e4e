#include "datamgmt/dmlist.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/fileunit.h"
#include "base/fsops.h"
#include "base/syserr.h"
#include "datamgmt/dmca.h"
#include "datamgmt/dmgroup.h"
#include "datamgmt/dmpath.h"
#include "datamgmt/dmnamechk.h"

namespace {

constexpr int32_t kReadSearch = 5;
constexpr const char* kMllId = "ZELAN MDLLST Version 2";  // with its zero: 23 bytes
constexpr int32_t kTextAt[4] = {0, 23, 52, 68};
constexpr int32_t kTextEnd[4] = {23, 52, 68, 84};
constexpr int32_t kNameMax = 23;  // characters of a name in an entry

// The list being built by a scan.
DM_LSTREC* building = nullptr;

int32_t clamp32(long long v) {
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
}

void free_rec(DM_LSTREC* r) {
  if (r == nullptr) return;
  std::free(r->first);
  delete r;
}

DM_LSTREC* open_rec(int32_t handle) {
  const int32_t k = handle - DM_LSTHANDLE;
  if (k < 0 || k >= DM_NLISTS) return nullptr;
  DM_LSTREC* r = dmca.lists[k];
  if (r == nullptr || r->insignia != DM_LSTINSIGNIA) return nullptr;
  return r;
}

bool system_pair(const char* g, const char* s) {
  return std::strcmp(g, "system") == 0 && (std::strcmp(s, "symbol") == 0 || std::strcmp(s, "font") == 0);
}

void class_codes(int32_t mode, MDL_ENT& e) {
  e.owner = dm_acccode((mode >> 6) & 7);
  e.group = dm_acccode((mode >> 3) & 7);
  e.other = dm_acccode(mode & 7);
}

int32_t le32(const uint8_t* p) {
  const uint32_t v = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                     static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
  int32_t out;
  std::memcpy(&out, &v, sizeof out);
  return out;
}

// Each of the four header texts ends within its field.
bool texts_ended(const uint8_t* h) {
  for (int k = 0; k < 4; ++k)
    if (std::memchr(h + kTextAt[k], 0, static_cast<std::size_t>(kTextEnd[k] - kTextAt[k])) == nullptr)
      return false;
  return true;
}

// One decimal number with an optional sign; false when there is none or it overflows.
bool number(const char*& p, const char* end, long long& out) {
  bool neg = false;
  if (p < end && (*p == '-' || *p == '+')) neg = *p++ == '-';
  if (p >= end || *p < '0' || *p > '9') return false;
  long long v = 0;
  while (p < end && *p >= '0' && *p <= '9') {
    v = v * 10 + (*p++ - '0');
    if (v > INT32_MAX) return false;
  }
  out = neg ? -v : v;
  return true;
}

// The count record: two numbers separated by blanks, nothing but blanks or zero bytes after.
bool count_record(const uint8_t* rec, long long& count, long long& body) {
  const char* p = reinterpret_cast<const char*>(rec);
  const char* end = p + DM_MLLCOUNT;
  while (p < end && *p == ' ') ++p;
  if (!number(p, end, count)) return false;
  if (p >= end || *p != ' ') return false;
  while (p < end && *p == ' ') ++p;
  if (!number(p, end, body)) return false;
  for (; p < end; ++p)
    if (*p != ' ' && *p != '\0') return false;
  return true;
}

}  // namespace

void dm_lstfreeall() {
  for (DM_LSTREC*& r : dmca.lists) {
    free_rec(r);
    r = nullptr;
  }
  free_rec(building);
  building = nullptr;
}

int32_t dm_lstopen() {
  int32_t n = 0;
  for (DM_LSTREC* r : dmca.lists) n += r != nullptr ? 1 : 0;
  return n;
}

int32_t dm_lstcapacity(int32_t handle) {
  const DM_LSTREC* r = open_rec(handle);
  return r != nullptr ? r->capacity : -1;
}

int32_t dm_lstadd(const char* name, int32_t kind, const struct stat& sb) {
  DM_LSTREC* r = building;
  if (r == nullptr) return DM_ST_LSTMEM;
  if (r->count + 1 > r->capacity) {
    const int32_t cap = r->capacity + DM_LSTSTEP;
    void* grown = std::realloc(r->first, static_cast<std::size_t>(cap) * sizeof(MDL_ENT));
    if (grown == nullptr) return DM_ST_LSTMEM;
    r->first = static_cast<MDL_ENT*>(grown);
    r->capacity = cap;
  }
  MDL_ENT& e = r->first[r->count];
  std::memset(&e, 0, sizeof e);
  std::memcpy(e.name, name, strnlen(name, kNameMax));
  e.kind = kind;
  const int32_t mode = static_cast<int32_t>(sb.st_mode);
  class_codes(mode, e);
  e.pflag = (mode & 0100) != 0 ? 1 : 0;
  e.size = clamp32(static_cast<long long>(sb.st_size));
  e.mtime = clamp32(static_cast<long long>(sb.st_mtime));
  e.uid = static_cast<int32_t>(sb.st_uid);
  e.gid = static_cast<int32_t>(sb.st_gid);
  e.user = dm_permsel(e.gid, e.uid, e.owner, e.group, e.other);
  ++r->count;
  return 0;
}

int32_t dm_mllfile(const char* path, int32_t& count, MDL_ENT*& list) {
  count = 0;
  list = nullptr;
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return DM_ST_MLLOPEN;
  struct stat fs {};
  uint8_t head[DM_MLLHEAD], rec[DM_MLLCOUNT], tail[DM_MLLHEAD];
  long long n = 0, body = 0;
  int32_t result = DM_ST_MLLBAD;
  uint8_t* bytes = nullptr;
  if (fstat(fd, &fs) != 0 || !S_ISREG(fs.st_mode) || fu_readfull(fd, head, DM_MLLHEAD) != DM_MLLHEAD ||
      std::memcmp(head, kMllId, 23) != 0 || !texts_ended(head) ||
      fu_readfull(fd, rec, DM_MLLCOUNT) != DM_MLLCOUNT || !count_record(rec, n, body) || n < 0 ||
      body != n * static_cast<long long>(sizeof(MDL_ENT)) ||
      body > static_cast<long long>(fs.st_size) - 2 * DM_MLLHEAD - DM_MLLCOUNT) {
    close(fd);
    return DM_ST_MLLBAD;
  }
  bytes = static_cast<uint8_t*>(std::malloc(body > 0 ? static_cast<std::size_t>(body) : 1));
  if (bytes != nullptr && fu_readfull(fd, bytes, static_cast<int32_t>(body)) == body &&
      fu_readfull(fd, tail, DM_MLLHEAD) == DM_MLLHEAD && texts_ended(tail)) {
    result = 0;
    for (int k = 0; k < 4 && result == 0; ++k)
      if (std::strcmp(reinterpret_cast<const char*>(head + kTextAt[k]),
                      reinterpret_cast<const char*>(tail + kTextAt[k])) != 0)
        result = DM_ST_MLLBAD;
  }
  close(fd);
  MDL_ENT* out = nullptr;
  if (result == 0) {
    out = static_cast<MDL_ENT*>(std::malloc(n > 0 ? static_cast<std::size_t>(n) * sizeof(MDL_ENT) : 1));
    if (out == nullptr) result = DM_ST_MLLBAD;
  }
  if (result == 0) {
    for (long long i = 0; i < n; ++i) {
      const uint8_t* p = bytes + i * static_cast<long long>(sizeof(MDL_ENT));
      MDL_ENT& e = out[i];
      std::memcpy(e.name, p, sizeof e.name);
      // A name without its zero within the field ends at its last byte.
      e.name[sizeof e.name - 1] = '\0';
      int32_t* words = &e.pflag;
      for (int w = 0; w < 10; ++w) words[w] = le32(p + 24 + 4 * w);
    }
    list = out;
    count = static_cast<int32_t>(n);
  }
  std::free(bytes);
  return result;
}

int32_t dm_mllrd(const char* group, const char* subgroup, int32_t& count, MDL_ENT*& list) {
  count = 0;
  list = nullptr;
  if (dm_namesafe(group) == 0 || dm_namesafe(subgroup) == 0) return DM_ST_MLLOPEN;
  dm_setvar("group", group);
  dm_setvar("subgroup", subgroup);
  char path[DM_PATHMAX + 1];
  int32_t st = 0;
  dm_mkpath3(group, subgroup, DM_MLLFILE, path, sizeof path, st);
  if (st != 0) return DM_ST_MLLOPEN;
  return dm_mllfile(path, count, list);
}

void dmsum(const char* group, const char* subgroup, int32_t& handle, int32_t& count,
           int32_t& status) {
  status = 0;
  handle = 0;
  count = 0;
  if (dmca.initialised == 0) {
    status = DM_ST_NOINIT;
    return;
  }
  char g[16], s[16];
  status = dm_grpname(2, group, g);
  if (status == 0) status = dm_sgpname(2, subgroup, s);
  if (status != 0) return;
  if (system_pair(g, s)) {
    status = DM_ST_SYSTEM;
    return;
  }
  struct stat sb {};
  int32_t err = 0;
  dm_chkgdir(g, kReadSearch, sb, err, status);
  if (status == 0 && err == 0) dm_chksgdir(g, s, kReadSearch, sb, err, status);
  if (status != 0) return;
  if (err != 0) {
    sys_errstat(err, status);
    return;
  }
  int32_t slot = -1;
  for (int32_t k = 0; k < DM_NLISTS && slot < 0; ++k)
    if (dmca.lists[k] == nullptr) slot = k;
  if (slot < 0) {
    status = DM_ST_NOSLOT;
    return;
  }
  DM_LSTREC* r = new (std::nothrow) DM_LSTREC{};
  if (r == nullptr) {
    status = DM_ST_LSTMEM;
    return;
  }
  MDL_ENT* list = nullptr;
  int32_t n = 0;
  if (dm_mllrd(g, s, n, list) == 0) {
    r->first = list;
    r->count = n;
    r->capacity = n;
    for (int32_t i = 0; i < n; ++i) {
      MDL_ENT& e = list[i];
      e.user = dm_permsel(e.gid, e.uid, e.owner, e.group, e.other);
    }
  } else {
    dm_setvar("group", g);
    dm_setvar("subgroup", s);
    char dir[DM_PATHMAX + 1];
    int32_t pst = 0;
    dm_mkpath(g, s, dir, sizeof dir, pst);
    r->first = pst == 0 ? static_cast<MDL_ENT*>(std::malloc(DM_LSTSTEP * sizeof(MDL_ENT))) : nullptr;
    if (pst != 0) {
      status = DM_ST_BADARG;
    } else if (r->first == nullptr) {
      status = DM_ST_LSTMEM;
    } else {
      r->capacity = DM_LSTSTEP;
      building = r;
      char before[PATH_MAX];
      if (getcwd(before, sizeof before) == nullptr) {
        sys_errstat(sys_saverr(errno, 0), status);
      } else {
        const int32_t e = sys_chdir(dir);
        DIR* d = nullptr;
        int32_t derr = e;
        if (e == 0) {
          do {
            d = opendir(".");
          } while (d == nullptr && errno == EINTR);
          if (d == nullptr) derr = sys_saverr(errno, 0);
        }
        if (d == nullptr) {
          // Entering or opening the directory failed: reported alike.
          sys_errstat(derr, status);
        } else {
          const int dfd = dirfd(d);
          while (dirent* de = readdir(d)) {
            const char* name = de->d_name;
            const std::size_t len = std::strlen(name);
            if (len <= 4) continue;
            const char* ext = name + len - 4;
            if (std::strcmp(ext, ".rvd") != 0 && std::strcmp(ext, ".rvo") != 0) continue;
            // A longer name does not fit an entry; a cut name would name another model.
            if (len - 4 > static_cast<std::size_t>(kNameMax)) continue;
            struct stat fsb {};
            if (fstatat(dfd, name, &fsb, 0) != 0 || !S_ISREG(fsb.st_mode)) continue;
            char base[kNameMax + 1];
            std::memcpy(base, name, len - 4);
            base[len - 4] = '\0';
            if (dm_lstadd(base, 1, fsb) != 0) {
              status = DM_ST_LSTMEM;
              break;
            }
          }
          closedir(d);
        }
        sys_chdir(before);
      }
      building = nullptr;
    }
  }
  if (status != 0) {
    free_rec(r);
    count = 0;
    return;
  }
  r->insignia = DM_LSTINSIGNIA;
  std::memset(r->group, 0, sizeof r->group);
  std::memset(r->subgroup, 0, sizeof r->subgroup);
  std::memcpy(r->group, g, std::strlen(g));
  std::memcpy(r->subgroup, s, std::strlen(s));
  r->next = r->first;
  r->end = r->first + r->count;
  dmca.lists[slot] = r;
  handle = DM_LSTHANDLE + slot;
  count = r->count;
}

void dm_lstnext(int32_t handle, MDL_ENT& entry, int32_t& status) {
  status = 0;
  if (dmca.initialised == 0) {
    status = DM_ST_NOINIT;
    return;
  }
  DM_LSTREC* r = open_rec(handle);
  if (r == nullptr) {
    status = DM_ST_LSTBAD;
    return;
  }
  if (r->next >= r->end) {
    status = DM_ST_LSTEND;
    return;
  }
  std::memcpy(&entry, r->next, sizeof entry);
  ++r->next;
}

void dm_lstclos(int32_t handle, int32_t& status) {
  status = 0;
  if (dmca.initialised == 0) {
    status = DM_ST_NOINIT;
    return;
  }
  DM_LSTREC* r = open_rec(handle);
  if (r == nullptr) {
    status = DM_ST_LSTBAD;
    return;
  }
  free_rec(r);
  dmca.lists[handle - DM_LSTHANDLE] = nullptr;
}

void dm_mdlpath(const char* group, const char* subgroup, const char* model, char* path,
                struct stat& sb, int32_t& nfiles, int32_t& ftype, int32_t& pbit, int32_t& err,
                int32_t& status) {
  err = 0;
  status = 0;
  nfiles = 0;
  ftype = 0;
  pbit = 0;
  path[0] = '\0';
  // The names become path components of the expanded templates.
  if (dm_namesafe(group) == 0 || dm_namesafe(subgroup) == 0 || dm_namesafe(model) == 0) {
    status = DM_ST_BADARG;
    return;
  }
  dm_setvar("group", group);
  dm_setvar("subgroup", subgroup);
  dm_setvar("drwnam", model);
  dm_setvar("ext", "rvd");
  struct Try {
    const char* tmpl;
    const char* var;
    const char* value;
    int32_t type;
  };
  constexpr Try kTries[4] = {{"fcdraw", nullptr, nullptr, 1},
                             {"fdraw", "drawtype", "D", 1},
                             {"fcdraw", "ext", "rvo", 2},
                             {"fdraw", "drawtype", "O", 2}};
  for (const Try& t : kTries) {
    if (t.var != nullptr) dm_setvar(t.var, t.value);
    if (dm_expand(t.tmpl, path) != 0) {
      status = DM_ST_BADARG;
      return;
    }
    const int32_t e = sys_stat(path, sb);
    if (e == ENOENT || e == EFAULT) continue;
    if (e != 0) {
      err = e;
      return;
    }
    if (!S_ISREG(sb.st_mode)) {
      status = DM_ST_ACCESS;
      return;
    }
    ftype = t.type;
    nfiles = 1;
    pbit = static_cast<int32_t>(sb.st_mode & 0100);
    return;
  }
  if (dm_expand("fidraw", path) != 0) {
    status = DM_ST_BADARG;
    return;
  }
  struct stat is {};
  const int32_t e = sys_stat(path, is);
  if (e == 0)
    status = DM_ST_ONLYIDRAW;
  else if (e == ENOENT || e == EFAULT || e == ENOTDIR)
    status = DM_ST_MISSING;
  else
    err = e;
}

void dmqum(const char* group, const char* subgroup, const char* model, MDL_ENT& entry,
           int32_t& status) {
  std::memset(&entry, 0, sizeof entry);
  status = 0;
  if (dmca.initialised == 0) {
    status = DM_ST_NOINIT;
    return;
  }
  char g[16], s[16];
  status = dm_grpname(2, group, g);
  if (status == 0) status = dm_sgpname(2, subgroup, s);
  if (status != 0) return;
  if (system_pair(g, s)) {
    status = DM_ST_SYSTEM;
    return;
  }
  char name[25];
  if (dt_mdlnorm(model, name) != 0 || dm_namesafe(name) == 0) {
    status = DM_ST_BADARG;
    return;
  }
  struct stat sb {};
  int32_t err = 0;
  dm_chkgdir(g, kReadSearch, sb, err, status);
  if (status == 0 && err == 0) dm_chksgdir(g, s, kReadSearch, sb, err, status);
  if (status == 0 && err == 0) {
    char path[PAT_RESULT];
    int32_t nfiles = 0, ftype = 0, pbit = 0;
    dm_mdlpath(g, s, name, path, sb, nfiles, ftype, pbit, err, status);
    if (status == 0 && err == 0) {
      std::memcpy(entry.name, name, std::strlen(name));
      const int32_t mode = static_cast<int32_t>(sb.st_mode);
      class_codes(mode, entry);
      entry.user = dm_acccode(sys_chkperm(sb));
      entry.pflag = pbit;
      entry.kind = ftype;
      entry.mtime = clamp32(static_cast<long long>(sb.st_mtime));
      entry.uid = static_cast<int32_t>(sb.st_uid);
      entry.gid = static_cast<int32_t>(sb.st_gid);
      entry.size = clamp32(static_cast<long long>(sb.st_size));
      return;
    }
  }
  if (status != 0) return;
  if (err != 0) sys_errstat(err, status);
}

void dm_mdlname(const char* model, char* out, int32_t& status) {
  status = 0;
  if (dmca.initialised == 0) {
    status = DM_ST_NOINIT;
    return;
  }
  constexpr int32_t kOut = 40;
  std::memset(out, ' ', kOut);
  // The name padded with blanks to the widths' sum (at least 24), so no field reads past it.
  char padded[kOut];
  std::memset(padded, ' ', sizeof padded);
  const std::size_t n = model == nullptr ? 0 : strnlen(model, 24);
  if (n > 0) std::memcpy(padded, model, n);
  int32_t at = 0, used = 0;
  const int32_t nf = dmca.nfields < 1 ? 1 : dmca.nfields > DM_MAXFIELDS ? DM_MAXFIELDS : dmca.nfields;
  for (int32_t f = 0; f < nf; ++f) {
    int32_t w = dmca.widths[f] < 0 ? 0 : dmca.widths[f];
    if (at + w + 1 > kOut) w = kOut - at - 1;  // the fields with their commas stay within the output
    if (w < 0) break;
    for (int32_t k = 0; k < w; ++k) out[at + k] = used + k < kOut ? padded[used + k] : ' ';
    at += w;
    used += w;
    out[at++] = ',';
  }
  if (at > 0) out[at - 1] = '\0';
}
