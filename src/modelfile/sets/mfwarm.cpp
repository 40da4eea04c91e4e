/*
 * Writes checkpoint copies of the session's models together with a data file that lists them,
 * reads that list back, and removes the files and their directory. ws_wrmsave collects the entries
 * in ws_data while it writes the copies and hands over to ws_wrmdatawr at the end; ws_wrmclean
 * goes the other way, through ws_wrmrmfiles and ws_wrmdatard, which overwrite ws_data with what
 * the file says. The window-list block must be stored with ws_stateput before a save that is to
 * include it. ws_warmstart clears ws_data, ws_state and the remembered user directory.
 */
#include "modelfile/sets/mfwarm.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "base/fsops.h"
#include "base/syserr.h"
#include "datamgmt/dmtmpl.h"
#include "datamgmt/dmgroup.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/mdref.h"
#include "model/root.h"
#include "modelfile/io/mfatomic.h"
#include "session/inizel.h"
#include "tavrin.h"

WS_DATA ws_data;
WS_STATE ws_state;

namespace {

constexpr int32_t kWalkDepth = 64;  // bound on the nesting a walk or a removal enters
constexpr int32_t kCopyFlags = 20;  // checkpoint copy (16), arrays plain (4)

// Holds the directory that ws_wrmuserdir has checked; empty means it still has to be worked out.
std::string& user_dir() {
  static std::string d;
  return d;
}

// Lowest byte first, whatever the byte order of the machine: 227 is stored as E3 00 00 00.
void put32(std::string& b, std::size_t off, int32_t v) {
  for (int k = 0; k < 4; ++k) b[off + k] = static_cast<char>(static_cast<uint32_t>(v) >> (8 * k));
}
int32_t get32(const std::string& b, std::size_t off) {
  uint32_t v = 0;
  for (int k = 0; k < 4; ++k)
    v |= static_cast<uint32_t>(static_cast<uint8_t>(b[off + k])) << (8 * k);
  return static_cast<int32_t>(v);
}
void putentry(std::string& b, std::size_t off, const WS_ENTRY& e) {
  put32(b, off, e.slot);
  std::memcpy(&b[off + 4], e.date, 8);
  std::memcpy(&b[off + 12], e.time, 8);
}
void getentry(const std::string& b, std::size_t off, WS_ENTRY& e) {
  e.slot = get32(b, off);
  std::memcpy(e.date, &b[off + 4], 8);
  std::memcpy(e.time, &b[off + 12], 8);
}
// A text field from outside: at most width - 1 characters, zero-filled after.
void getfield(const std::string& b, std::size_t off, char* out, std::size_t width) {
  std::memset(out, 0, width);
  std::size_t n = strnlen(&b[off], width - 1);
  std::memcpy(out, &b[off], n);
}
// A null text leaves the field all zero, and a longer one is cut so that the last byte stays zero.
void setfield(char* out, std::size_t width, const char* text) {
  std::memset(out, 0, width);
  if (text == nullptr) return;
  std::size_t n = strnlen(text, width - 1);
  std::memcpy(out, text, n);
}

std::string model_name(int32_t h) {
  char text[MR_NAMELEN + 1] = {};
  if (gtcslt(&h, text) != 0) return std::string();
  return text;
}

void show(int32_t n) {
  pcmsg(&n);
}

// Our own directory: created 0700 when missing; an existing one must be a directory (not a
// link) of this user that no one else may write.
bool own_dir(const std::string& path) {
  if (mkdir(path.c_str(), 0700) == 0) return true;
  if (errno != EEXIST) return false;
  struct stat sb {};
  if (lstat(path.c_str(), &sb) != 0) return false;
  // lstat reports a link as a link, so S_ISDIR refuses it here. The mask 022 covers the write bits
  // of group and others: mode 0755 passes, 0775 does not.
  return S_ISDIR(sb.st_mode) && sb.st_uid == geteuid() && (sb.st_mode & 022) == 0;
}

// Loads the warm-start pattern table when the chain does not hold it (once per load of
// the chain); false when it was loaded already or cannot be read.
bool load_warm_table() {
  static int32_t loaded_at = 0;
  // loaded_at is the pattern count just after the load. If it was 12, a count of 15 means the
  // table is still held, while a count of 0 means the chain was emptied and the table is read
  // again.
  if (loaded_at > 0 && dm_patcount() >= loaded_at) return false;
  int32_t table = 0, st = 0;
  ws_wrmpatfile(table, st);
  if (st != 0) return false;
  loaded_at = table;
  return true;
}

// Fills in a path template with two values: wrmpath becomes dir and modeln becomes the slot in
// three digits, so slot 7 gives "007". The names are blank-padded fields of PAT_NAMELEN characters
// without a terminator, hence the memset with blanks. The result is empty whenever status is not
// 0.
std::string expand(const char* tmpl, const std::string& dir, int32_t slot, int32_t& status) {
  constexpr int32_t kValue = 256;
  char names[2 * PAT_NAMELEN];
  std::memset(names, ' ', sizeof names);
  std::memcpy(names, "wrmpath", 7);
  std::memcpy(names + PAT_NAMELEN, "modeln", 6);
  char values[2][kValue] = {};
  // A value needs room for its closing zero, so 255 characters is the longest directory accepted.
  if (dir.size() >= static_cast<std::size_t>(kValue)) {
    status = PAT_TOOLONG;
    return std::string();
  }
  std::memcpy(values[0], dir.data(), dir.size());
  std::snprintf(values[1], kValue, "%03d", slot);
  char out[PAT_RESULT];
  dm_tmplexp(tmpl, 1, 2, names, values[0], kValue, out, status);
  // An unknown template is tried once more after the table has been loaded; if nothing was loaded,
  // PAT_NOTMPL stays as the status.
  if (status == PAT_NOTMPL && load_warm_table())
    dm_tmplexp(tmpl, 1, 2, names, values[0], kValue, out, status);
  return status == 0 ? std::string(out) : std::string();
}

// Removes the entry name of the directory dirfd: a directory with everything in it, any
// other entry (a link among them) by itself. Links are never followed.
int32_t remove_at(int dirfd, const char* name, int32_t depth) {
  struct stat sb {};
  if (fstatat(dirfd, name, &sb, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  if (!S_ISDIR(sb.st_mode)) return unlinkat(dirfd, name, 0) == 0 ? 0 : errno;
  // Bounds the recursion, and with it the descriptors held open, since each level keeps its own
  // directory open while it works on its children.
  if (depth >= kWalkDepth) return ELOOP;
  // O_NOFOLLOW makes the open fail if the directory was replaced by a link after fstatat looked at
  // it.
  int fd = openat(dirfd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno;
  // On success the stream owns fd, and closedir closes it; only the failure branch has to close it
  // by hand.
  DIR* d = fdopendir(fd);
  if (d == nullptr) {
    int32_t e = errno;
    close(fd);
    return e;
  }
  int32_t err = 0;
  // The names are collected before anything is removed, so that the removals do not disturb the
  // readdir loop.
  std::vector<std::string> names;
  while (dirent* de = readdir(d)) {
    if (std::strcmp(de->d_name, ".") == 0 || std::strcmp(de->d_name, "..") == 0) continue;
    names.emplace_back(de->d_name);
  }
  for (const std::string& n : names) {
    int32_t e = remove_at(fd, n.c_str(), depth + 1);
    // The first error is kept and the other entries are still removed. The directory itself is
    // then left, as it is not empty.
    if (err == 0) err = e;
  }
  closedir(d);
  if (err != 0) return err;
  return unlinkat(dirfd, name, AT_REMOVEDIR) == 0 ? 0 : errno;
}

// The directory being cleaned, for ws_wrmrmname.
int clean_fd = -1;

// The walk passes no context to its routine, so the directory comes from clean_fd, which
// ws_wrmclean opens before the walk and sets back to -1 after it. A result of 1 ends the walk.
int32_t ws_wrmrmname(const char* path, int32_t /*length*/, int32_t /*kind*/) {
  return remove_at(clean_fd, path, 0) == 0 ? 0 : 1;
}

// One Walk is shared by all levels of a walk. stopped tells a walk ended by the routine from one
// that ran to its end, since walk_level returns 0 for both.
struct Walk {
  int32_t maxdepth, withfiles;
  WS_WALKFN routine;
  bool stopped = false;
};

int32_t walk_level(int fd, const std::string& prefix, int32_t depth, Walk& w) {
  // The stream gets a duplicate because closedir closes its descriptor, while fd is still needed
  // for openat further down and belongs to the caller.
  int dup_fd = dup(fd);
  if (dup_fd < 0) return errno;
  DIR* d = fdopendir(dup_fd);
  if (d == nullptr) {
    int32_t e = errno;
    close(dup_fd);
    return e;
  }
  // The duplicate shares its read position with fd, so the listing is set back to the start.
  rewinddir(d);
  struct Entry {
    std::string name;
    int32_t kind;
    bool descend;
  };
  std::vector<Entry> entries;
  int32_t err = 0;
  while (dirent* de = readdir(d)) {
    if (std::strcmp(de->d_name, ".") == 0 || std::strcmp(de->d_name, "..") == 0) continue;
    struct stat sb {};
    int32_t kind = 0;
    if (fstatat(fd, de->d_name, &sb, AT_SYMLINK_NOFOLLOW) == 0) {
      kind = S_ISDIR(sb.st_mode) ? 1 : S_ISREG(sb.st_mode) ? 2 : 0;
    } else if (errno != ENOENT && errno != EACCES) {
      // An entry that has vanished or may not be examined stays in the list with kind 0 and is
      // passed over; any other error ends the walk.
      err = errno;
      break;
    }
    bool descend = kind == 1 && depth < w.maxdepth;
    // Above the deepest level, regular files are reported only when withfiles is set.
    if (kind == 2 && depth < w.maxdepth && w.withfiles == 0) kind = 0;
    entries.push_back(Entry{de->d_name, kind, descend});
  }
  closedir(d);
  if (err != 0) return err;
  for (const Entry& e : entries) {
    // Directories are reported only at the deepest level, and above it they are merely entered.
    // With maxdepth 1 and withfiles 0, a file "a" at the top is passed over, directory "d" is
    // entered without a report, and "d/x" is reported whether it is a file or a directory.
    const bool call = e.kind == 2 || (depth == w.maxdepth && e.kind != 0);
    if (!call) continue;
    const std::string rel = prefix.empty() ? e.name : prefix + "/" + e.name;
    if (w.routine(rel.c_str(), static_cast<int32_t>(rel.size()), e.kind) != 0) {
      w.stopped = true;
      return 0;
    }
  }
  // Nesting beyond the bound is left out without an error.
  if (depth >= kWalkDepth) return 0;
  for (const Entry& e : entries) {
    if (!e.descend) continue;
    int sub = openat(fd, e.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (sub < 0) continue;  // gone or replaced by a link since it was listed
    const std::string rel = prefix.empty() ? e.name : prefix + "/" + e.name;
    err = walk_level(sub, rel, depth + 1, w);
    close(sub);
    if (err != 0 || w.stopped) return err;
  }
  return 0;
}

bool model_in(int32_t slot) {
  return md_exists(slot) != 0;
}

// Bit 0 of flag byte 1 marks a model as changed; a slot without a record counts as unchanged.
bool changed(int32_t h) {
  const int32_t* rec = md_recptr(h);
  return rec != nullptr && (md_flagbyte(rec, 1) & 1) != 0;
}
void clear_bit0(int32_t h) {
  int32_t* rec = md_recptr(h);
  if (rec != nullptr) md_setflagbyte(rec, 1, md_flagbyte(rec, 1) & ~1);
}

void write_copy(int32_t flags, int32_t slot, const std::string& path, int32_t& status) {
  int32_t h = slot, mode = 1;
  wrmfil(&flags, &h, &mode, path.c_str(), &status);
}

}  // namespace

void ws_warmstart() {
  std::memset(&ws_data, 0, sizeof ws_data);
  std::memset(&ws_state, 0, sizeof ws_state);
  user_dir().clear();
}

std::string ws_dataencode(const WS_DATA& d) {
  // A count outside 0 to 201 is brought into range before it sets the size and the loop. Three
  // entries take 64 + 60 = 124 bytes, or 200 with the tail.
  const int32_t n = d.count < 0 ? 0 : d.count > WS_MAXENT ? WS_MAXENT : d.count;
  const bool tail = (d.kind & 4) != 0;
  std::string b(
      static_cast<std::size_t>(WS_HEADBYTES + WS_ENTBYTES * n + (tail ? WS_TAILBYTES : 0)), '\0');
  std::memcpy(&b[0], d.group, 16);
  std::memcpy(&b[16], d.subgroup, 16);
  std::memcpy(&b[32], d.name, 24);
  put32(b, 56, d.kind);
  put32(b, 60, n);
  for (int32_t i = 0; i < n; ++i) putentry(b, static_cast<std::size_t>(64 + 20 * i), d.ent[i]);
  if (tail) {
    const std::size_t t = static_cast<std::size_t>(64 + 20 * n);
    std::memcpy(&b[t], d.state.group, 16);
    std::memcpy(&b[t + 16], d.state.subgroup, 16);
    std::memcpy(&b[t + 32], d.state.name, 24);
    putentry(b, t + 56, d.ent217);
  }
  return b;
}

int32_t ws_datadecode(const std::string& b, WS_DATA& d) {
  if (b.size() < static_cast<std::size_t>(WS_HEADBYTES)) return EINVAL;
  const int32_t kind = get32(b, 56), n = get32(b, 60);
  // The count must be checked before it enters the size calculation and the loop over r.ent, which
  // has room for 201 entries.
  if (n < 0 || n > WS_MAXENT) return EINVAL;
  const bool tail = (kind & 4) != 0;
  const std::size_t need =
      static_cast<std::size_t>(WS_HEADBYTES + WS_ENTBYTES * n + (tail ? WS_TAILBYTES : 0));
  if (b.size() < need) return EINVAL;
  WS_DATA r;
  std::memset(&r, 0, sizeof r);
  getfield(b, 0, r.group, 16);
  getfield(b, 16, r.subgroup, 16);
  getfield(b, 32, r.name, 24);
  r.kind = kind;
  r.count = n;
  for (int32_t i = 0; i < n; ++i) getentry(b, static_cast<std::size_t>(64 + 20 * i), r.ent[i]);
  if (tail) {
    const std::size_t t = static_cast<std::size_t>(64 + 20 * n);
    getfield(b, t, r.state.group, 16);
    getfield(b, t + 16, r.state.subgroup, 16);
    getfield(b, t + 32, r.state.name, 24);
    getentry(b, t + 56, r.ent217);
  }
  // The result is built in r and assigned only here, so d keeps its old contents when the bytes
  // are refused. Bytes beyond the needed length are ignored.
  d = r;
  return 0;
}

void ws_getpid(const int32_t& which, int32_t& id, int32_t& status) {
  status = 0;
  if (which == 1) {
    id = static_cast<int32_t>(getpid());
  } else if (which == 2) {
    id = static_cast<int32_t>(getppid());
  } else {
    status = 11;
  }
}

// Copies the full widths of 16, 16 and 24 bytes whatever the length of the text, so the caller's
// buffers must be at least that large; ws_stateget writes the same widths.
void ws_stateput(const char* group, const char* subgroup, const char* name) {
  std::memcpy(ws_state.group, group, 16);
  std::memcpy(ws_state.subgroup, subgroup, 16);
  std::memcpy(ws_state.name, name, 24);
}

void ws_stateget(char* group, char* subgroup, char* name) {
  std::memcpy(group, ws_state.group, 16);
  std::memcpy(subgroup, ws_state.subgroup, 16);
  std::memcpy(name, ws_state.name, 24);
}

// Only a directory that passed the checks is remembered, so a failed call is tried afresh the next
// time.
std::string ws_wrmuserdir() {
  if (!user_dir().empty()) return user_dir();
  char root[256] = {};
  int32_t len = 0, st = 0;
  csqzel(root, &len, &st);
  if (st != 0) return std::string();
  const std::string area = std::string(root, static_cast<std::size_t>(len)) + "/WARMSTART";
  int32_t group = 0, user = 0;
  ini_userid(0, group, user);
  char name[40];
  // Negative ids lose their sign: group 100 and user 1000 give "g100.u1000", and user -2 gives
  // "u2".
  std::snprintf(name, sizeof name, "g%d.u%d", group < 0 ? -group : group, user < 0 ? -user : user);
  // The shared area is the installation's; the user's directory is ours alone.
  struct stat sb {};
  if ((stat(area.c_str(), &sb) != 0 && sys_mkdirs(area.c_str(), 0755) != 0) ||
      !own_dir(area + "/" + name)) {
    show(9456);
    return std::string();
  }
  user_dir() = area + "/" + name;
  return user_dir();
}

std::string ws_wrmsessdir(const int32_t& page) {
  const std::string u = ws_wrmuserdir();
  if (u.empty()) return u;
  int32_t pid = 0, st = 0;
  ws_getpid(1, pid, st);
  char name[40];
  // Process 4321 on page 2 gets "s4321_s2", so each page of each running process has its own
  // directory.
  std::snprintf(name, sizeof name, "s%d_s%d", pid, page);
  const std::string d = u + "/" + name;
  if (!own_dir(d)) {
    show(9456);
    return std::string();
  }
  return d;
}

std::string ws_wrmdir() {
  return ws_wrmsessdir(md_ctl.curpage);
}

int32_t ws_filedate(const char* path, char* date, char* time) {
  struct stat sb {};
  struct tm t {};
  if (stat(path, &sb) != 0) {
    const int32_t err = errno;
    std::memset(date, ' ', 8);
    std::memset(time, ' ', 8);
    return sys_saverr(err, 0);
  }
  const time_t m = sb.st_mtime;
  localtime_r(&m, &t);
  char d[32], h[32];
  // The first number is padded with a blank and the others with a zero, which makes exactly 8
  // characters: 5 March 2024 gives " 3/05/24". The copies below leave out the closing zero.
  std::snprintf(d, sizeof d, "%2d/%2.2d/%2.2d", t.tm_mon + 1, t.tm_mday, t.tm_year % 100);
  std::snprintf(h, sizeof h, "%2d:%2.2d:%2.2d", t.tm_hour, t.tm_min, t.tm_sec);
  std::memcpy(date, d, 8);
  std::memcpy(time, h, 8);
  return 0;
}

void ws_wrmstamp(const char* path, const int32_t& i, const int32_t& slot, int32_t& status) {
  if (i < 0 || i >= WS_MAXENT) {
    status = EINVAL;
    return;
  }
  ws_data.ent[i].slot = slot;
  status = ws_filedate(path, ws_data.ent[i].date, ws_data.ent[i].time);
}

// Saves the user models named in the current model list. count is the index of the next free entry
// and goes on from the caller's value; ws_wrmsave passes 1, as the overlay model holds entry 0.
void ws_wrmsave2(const int32_t& flags, const char* dir, int32_t& count, int32_t& status) {
  status = 0;
  for (int32_t n = 1; n <= MD_USERSLOTS && status == 0; ++n) {
    ELEM_REF e{0, 0};
    md_listent(n, e);
    if (e.hdl == 0) break;
    if (e.off == 0) continue;
    const int32_t type = el_gettype(e);
    if (type != 3101 && type != 4700) continue;
    char group[16] = {}, subgroup[16] = {}, name[24] = {};
    el_getmdlname(e, group, subgroup, name, status);
    if (status != 0) break;
    if (!model_in(n)) continue;
    const std::string path = expand("wrmmdl", dir, n, status);
    if (status != 0) break;
    int32_t size = 0, st = 0;
    sys_chkempty(path.c_str(), size, st);
    // An unchanged model is written only if its copy is missing or empty; otherwise the copy
    // already there is just listed again with its date.
    if (changed(n) || st != 0 || size <= 0) {
      write_copy(flags, n, path, status);
      if (status != 0) break;
    }
    if (count >= WS_MAXENT) break;
    ws_wrmstamp(path.c_str(), count, n, status);
    // With the bit cleared, the next checkpoint can skip this model until it is changed again.
    clear_bit0(n);
    ++count;
  }
}

// With an overlay model present, it and its listed members are saved (kind 2); without one, only
// slot 1 is considered (kind 1). The overlay copy is written each time, whether or not it was
// changed.
void ws_wrmsave(const char* dir, int32_t& status) {
  status = 0;
  int32_t count = 0, kind = 0;
  std::memset(&ws_data, 0, sizeof ws_data);
  if (model_in(MD_SLOT_OVERLAY)) {
    kind = 2;
    setfield(ws_data.name, 24, model_name(MD_SLOT_OVERLAY).c_str());
    const std::string path = expand("wrmmdl", dir, MD_SLOT_OVERLAY, status);
    if (status == 0) write_copy(kCopyFlags, MD_SLOT_OVERLAY, path, status);
    if (status != 0) return;
    ws_wrmstamp(path.c_str(), 0, MD_SLOT_OVERLAY, status);
    count = 1;
    // A date that cannot be read does not end the save; the entry then holds blanks.
    status = 0;
    ws_wrmsave2(kCopyFlags, dir, count, status);
  } else {
    kind = 1;
    if (model_in(1) && changed(1)) {
      const std::string path = expand("wrmmdl", dir, 1, status);
      if (status == 0) write_copy(kCopyFlags, 1, path, status);
      if (status != 0) return;
      setfield(ws_data.name, 24, model_name(1).c_str());
      ws_wrmstamp(path.c_str(), 0, 1, status);
      status = 0;
      clear_bit0(1);
      count = 1;
    }
  }
  if (status != 0) return;
  if (model_in(217)) {
    const std::string path = expand("wrmmdl", dir, 217, status);
    if (status == 0) write_copy(kCopyFlags, 217, path, status);
    if (status != 0) return;
    // Adding 4 sets the tail bit: kind 1 becomes 5 and kind 2 becomes 6.
    kind += 4;
    ws_data.state = ws_state;
    ws_data.ent217.slot = 217;
    status = ws_filedate(path.c_str(), ws_data.ent217.date, ws_data.ent217.time);
    if (status != 0) return;
  }
  ws_data.count = count;
  ws_data.kind = kind;
  // The current group and subgroup, empty when there is none.
  DM_GRPINFO info{};
  // The queries have their own status, because having no current group is not a failure of the
  // save.
  int32_t qst = 0;
  dmqgrp("", info, qst);
  if (qst == 0)
    std::memcpy(ws_data.group, info.name, sizeof ws_data.group);
  else
    std::memset(ws_data.group, 0, sizeof ws_data.group);
  dmqsgp("", "", info, qst);
  if (qst == 0)
    std::memcpy(ws_data.subgroup, info.name, sizeof ws_data.subgroup);
  else
    std::memset(ws_data.subgroup, 0, sizeof ws_data.subgroup);
  // The data file is written last, when the copies it lists are in place; a failure further up
  // returns before reaching it.
  ws_wrmdatawr(dir, status);
}

void ws_wrmdatawr(const char* dir, int32_t& status) {
  const std::string path = expand("wrmdata", dir, 0, status);
  if (status != 0) return;
  const std::string bytes = ws_dataencode(ws_data);
  status = mf_writeatomic(path, bytes.data(), bytes.size());
}

void ws_wrmdatard(const char* dir, int32_t& status) {
  const std::string path = expand("wrmdata", dir, 0, status);
  if (status != 0) return;
  // Room for the largest form: 64 + 20 * 201 + 76 = 4160 bytes. The buffer is then cut to the
  // bytes read, so that ws_datadecode checks the true length.
  std::string bytes(static_cast<std::size_t>(WS_HEADBYTES + WS_ENTBYTES * WS_MAXENT + WS_TAILBYTES),
                    '\0');
  std::size_t n = 0;
  status = mf_readall(path, bytes.data(), bytes.size(), n);
  if (status != 0) return;
  bytes.resize(n);
  status = ws_datadecode(bytes, ws_data);
}

void ws_wrmrmfiles(const char* dir, int32_t& status) {
  ws_wrmdatard(dir, status);
  if (status != 0) return;
  // Only copies of the slots that warm start writes, whatever the file lists.
  auto ours = [](int32_t s) { return (s >= 1 && s <= MD_USERSLOTS) || s == 217 || s == 227; };
  auto remove_copy = [&](int32_t slot) {
    const std::string path = expand("wrmmdl", dir, slot, status);
    if (status == 0 && unlink(path.c_str()) != 0) status = errno;
  };
  for (int32_t i = 0; i < ws_data.count && status == 0; ++i)
    if (ours(ws_data.ent[i].slot)) remove_copy(ws_data.ent[i].slot);
  // The copy of slot 217 is recorded in the tail and not among the counted entries, so it is
  // removed separately.
  if (status == 0 && (ws_data.kind & 4) != 0) remove_copy(217);
  if (status != 0) return;
  const std::string data = expand("wrmdata", dir, 0, status);
  // The list goes last, so it is still there if removing a copy fails.
  if (status == 0 && unlink(data.c_str()) != 0) status = errno;
}

int32_t ws_dirwalk(const char* dir, const int32_t& maxdepth, const int32_t& withfiles,
                   WS_WALKFN routine) {
  int fd = open(dir, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    const int32_t e = errno;
    // With these open flags a link or a plain file fails with ELOOP or ENOTDIR, and both are
    // reported as 20.
    return (e == ENOTDIR || e == ELOOP) ? 20 : sys_saverr(e, 0);
  }
  Walk w{maxdepth, withfiles, routine};
  const int32_t st = walk_level(fd, std::string(), 0, w);
  close(fd);
  return st;
}

// Tries the removal by list first. If the list cannot be read or a listed file cannot be removed,
// the directory is emptied entry by entry instead.
int32_t ws_wrmclean(const char* dir) {
  int32_t st = 0;
  ws_wrmrmfiles(dir, st);
  if (st != 0) {
    clean_fd = open(dir, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (clean_fd < 0) return errno == ELOOP ? 20 : errno;
    // Depth 0 hands over the top entries without entering them, so each path is a bare name that
    // remove_at can use relative to clean_fd.
    st = ws_dirwalk(dir, 0, 1, ws_wrmrmname);
    close(clean_fd);
    clean_fd = -1;
  }
  if (st != 0) return st;
  // The directory itself, with what is left in it; a link is removed as a link.
  std::string d = dir;
  while (d.size() > 1 && d.back() == '/') d.pop_back();
  // The directory is removed as an entry of its parent: "/a/b/" splits into "/a" and "b", "/b"
  // into "/" and "b", and "b" into "." and "b".
  const std::size_t slash = d.rfind('/');
  const std::string parent = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : d.substr(0, slash);
  const std::string base = slash == std::string::npos ? d : d.substr(slash + 1);
  int pfd = open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (pfd < 0) return errno;
  st = remove_at(pfd, base.c_str(), 0);
  close(pfd);
  return st;
}

void ws_wrmpatfile(int32_t& table, int32_t& status) {
  char root[256] = {};
  int32_t len = 0;
  csqzel(root, &len, &status);
  if (status != 0) return;
  const std::string path = std::string(root, static_cast<std::size_t>(len)) + "/BIN/wrmpat.bin";
  dm_patrd(path.c_str(), status);
  // table is the pattern count after the load; load_warm_table compares later counts with it.
  table = status == 0 ? dm_patcount() : 0;
}
