/*
 * Finds numbered library members on disk, tells which library a path belongs to, opens members,
 * and reads and writes the FSpace files of the font directory. Lookups by number go through
 * mf_findmember, which tries the symbol directory before the font directory. The ws_wrm functions
 * at the end are separate: they keep a counter and an interval in WS_WRM, which ws_wrmstart fills
 * with its start values.
 */
#include "modelfile/symbols/mfmember.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/fileunit.h"
#include "datamgmt/dmfile.h"
#include "datamgmt/dmwrite.h"
#include "datamgmt/dmca.h"
#include "modelfile/mfhdr.h"
#include "winlib/winlib.h"
#include "tavrin.h"
#include "ui/txpath.h"

WS_WRM_REC WS_WRM;

namespace {

std::string lower(const std::string& s) {
  std::vector<char> out(s.size() + 1, '\0');
  int32_t n = static_cast<int32_t>(s.size());
  if (n > 0) tx_lowerpath(s.c_str(), n, out.data());
  return std::string(out.data(), strnlen(out.data(), s.size()));
}

// A path that cannot be converted is returned as it came.
std::string win32_form(const std::string& p) {
  char out[1024] = {};
  if (nutpathtowin32(p.c_str(), out) != 0) return p;
  return out;
}

// Cuts the text to cap - 1 characters without a report; cap must be at least 1.
void copy_out(char* to, const std::string& s, std::size_t cap) {
  std::size_t n = s.size() < cap - 1 ? s.size() : cap - 1;
  std::memcpy(to, s.data(), n);
  to[n] = '\0';
}

// Looks for member number in one library; 0 and the path when found.
int32_t find_in(int32_t which, int32_t number, std::string& found) {
  char dir[1024];
  mf_sysdir(which, dir);
  std::string d = std::string(dir) + "/";
  char pat[32];
  // Three digits with leading zeros: member 7 is looked for as "007-*.rvd".
  std::snprintf(pat, sizeof pat, "%.3i-*.rvd", number);
  std::string pattern = d + pat;
  char result[260] = {};
  intptr_t r = winlib_call(11, {pattern.data(), result});
  if (r == 0) {
    found = d + std::string(result, strnlen(result, 256));
    return 0;
  }
  // Without a direct match, "007-*.rvd.lnk" is tried. The link's target is taken as the whole
  // path, so the library directory is not put before it.
  pattern += ".lnk";
  std::memset(result, 0, sizeof result);
  r = winlib_call(11, {pattern.data(), result});
  if (r != 0) return static_cast<int32_t>(r);
  std::string link = d + std::string(result, strnlen(result, 256));
  char target[260] = {};
  r = winlib_call(19, {link.data(), target});
  if (r != 0) return static_cast<int32_t>(r);
  found.assign(target, strnlen(target, 256));
  return 0;
}

}  // namespace

void mf_sysdir(const int32_t& which, char* path) {
  std::string p = std::string(dm_root()) + (which == 0 ? "/system/symbol" : "/system/font");
  copy_out(path, p, 1024);
}

// Gives 3 for a member of the symbol library, 4 for one of the font library and 1 for anything
// else, a null path included. The model name must begin with three digits and a dash, as in
// "012-abc".
void mf_pathtype(const char* path, int32_t& type) {
  type = 1;
  if (path == nullptr) return;
  char dir[261] = {}, model[21] = {};
  int32_t st = 0;
  pth2nm(path, dir, model, &st);
  if (std::strlen(model) < 4 || model[3] != '-') return;
  for (int k = 0; k < 3; ++k)
    if (model[k] < '0' || model[k] > '9') return;
  std::string d = lower(dir);
  for (int32_t which = 0; which < 2; ++which) {
    char lib[1024];
    mf_sysdir(which, lib);
    // Both sides are lower-cased, so a difference in case alone does not matter.
    if (d == lower(win32_form(lib))) {
      type = which == 0 ? 3 : 4;
      return;
    }
  }
}

// A number present in both libraries gives the symbol member, type 3. When neither has it, type is
// -1 and path and name are not written, so callers must look at status first.
void mf_findmember(const int32_t& number, char* path, char* name, int32_t& type, int32_t& status) {
  std::string found;
  type = 3;
  status = find_in(0, number, found);
  if (status != 0) {
    type = 4;
    status = find_in(1, number, found);
  }
  if (status != 0) {
    type = -1;
    return;
  }
  copy_out(path, found, 1024);
  char dir[261] = {};
  int32_t st = 0;
  pth2nm(found.c_str(), dir, name, &st);
}

extern "C" TAVRIN_API void qsftyp(int32_t* number, int32_t* type) {
  if (number == nullptr || type == nullptr) return;
  char path[1024], name[21];
  int32_t st = 0;
  mf_findmember(*number, path, name, *type, st);
}

void mf_memberpath(const int32_t& number, char* path) {
  char name[21];
  int32_t type = 0, st = 0;
  mf_findmember(number, path, name, type, st);
  if (st != 0) path[0] = '\0';
}

void mf_openmember(const int32_t& mode, const int32_t& access, const int32_t& number, int32_t& slot,
                   MF_MEMBERINFO& info, MF_HDR& hdr, int32_t& status) {
  if (mode != 1) return;
  char path[1024];
  mf_findmember(number, path, info.name, info.type, status);
  if (status != 0) return;
  (void)access;  // members are opened with their header (kind 1)
  int32_t m = mode, kind = 1;
  dmofl(&m, &kind, path, &slot, &hdr, &status);
}

void mf_fspacename(const int32_t& number, char* path) {
  char dir[1024];
  mf_sysdir(1, dir);
  char tail[32];
  std::snprintf(tail, sizeof tail, "/%.3i-FSpace.bin", number);
  copy_out(path, std::string(dir) + tail, 1024);
}

namespace {

// Converts in place to highest byte first on any machine: the value 1 becomes 00 00 00 01. from_be
// is the exact reverse.
void to_be(int32_t* buffer, int32_t n) {
  for (int32_t k = 0; k < n; ++k) {
    uint8_t b[4];
    uint32_t v = static_cast<uint32_t>(buffer[k]);
    b[0] = static_cast<uint8_t>(v >> 24);
    b[1] = static_cast<uint8_t>(v >> 16);
    b[2] = static_cast<uint8_t>(v >> 8);
    b[3] = static_cast<uint8_t>(v);
    std::memcpy(&buffer[k], b, 4);
  }
}

void from_be(int32_t* buffer, int32_t n) {
  for (int32_t k = 0; k < n; ++k) {
    uint8_t b[4];
    std::memcpy(b, &buffer[k], 4);
    buffer[k] = static_cast<int32_t>((uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) |
                                     (uint32_t{b[2]} << 8) | b[3]);
  }
}

}  // namespace

// Mode 1 reads and mode 2 writes; length and cap count bytes, not words. On reading, length is set
// only after the whole file has arrived.
void mf_fspaceio(const int32_t& mode, const int32_t& number, int32_t* buffer, int32_t& length,
                 const int32_t& cap, int32_t& status) {
  status = 0;
  char path[1024];
  mf_fspacename(number, path);
  if (mode == 1) {
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      status = errno;
      return;
    }
    struct stat st {};
    // The whole file must fit the caller's buffer and be a whole number of words.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > cap || cap < 0 ||
        st.st_size % 4 != 0) {
      close(fd);
      status = 1;
      return;
    }
    int32_t n = static_cast<int32_t>(st.st_size);
    int32_t got = n > 0 ? fu_readfull(fd, buffer, n) : 0;
    close(fd);
    if (got != n) {
      status = got < 0 ? EIO : 1;
      return;
    }
    from_be(buffer, n / 4);
    length = n;
  } else if (mode == 2) {
    if (length < 0 || length % 4 != 0) {
      status = 1;
      return;
    }
    // Written beside the file and renamed into place, so a failure keeps the old one.
    std::string target = path, temp = target + ".XXXXXX";
    std::vector<char> tmpl(temp.begin(), temp.end());
    tmpl.push_back('\0');
    int fd = mkstemp(tmpl.data());
    if (fd < 0) {
      status = errno;
      return;
    }
    // mkstemp creates the file readable by its owner only, so the wider mode is set before it
    // takes the final name.
    fchmod(fd, 0644);
    to_be(buffer, length / 4);
    const uint8_t* p = reinterpret_cast<const uint8_t*>(buffer);
    int64_t left = length;
    int err = 0;
    while (left > 0) {
      ssize_t w = write(fd, p, static_cast<std::size_t>(left));
      // An interrupted write is repeated, and a partial one goes on from the byte it reached.
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        err = w < 0 ? errno : EIO;
        break;
      }
      p += w;
      left -= w;
    }
    // The caller's buffer was converted for writing, so it is turned back here even when the write
    // failed.
    from_be(buffer, length / 4);
    // The data is forced to disk before the rename, so the final name does not come to stand for
    // contents still unwritten.
    if (err == 0 && fsync(fd) != 0) err = errno;
    if (close(fd) != 0 && err == 0) err = errno;
    if (err == 0 && rename(tmpl.data(), target.c_str()) != 0) err = errno;
    if (err != 0) {
      unlink(tmpl.data());
      status = err;
    }
  }
}

void ws_wrmstart() {
  WS_WRM = WS_WRM_REC{1, 50, 0, 999, 0};
}

void ws_wrmcount(const int32_t& up) {
  if (WS_WRM.enabled == 0) return;
  if (up != 0) ++WS_WRM.counter;
  else WS_WRM.counter = 0;
}

int32_t ws_wrmflag() {
  return WS_WRM.enabled;
}

// Mode 0 reads the interval. Any other mode sets it and switches counting to match: 20 turns it
// on, 0 turns it off.
void ws_wrmlimit(const int32_t& mode, int32_t& value) {
  if (mode != 0) {
    WS_WRM.interval = value;
    WS_WRM.enabled = value >= 1 ? 1 : 0;
  } else {
    value = WS_WRM.interval;
  }
}

int32_t ws_wrmbound(const int32_t& which) {
  return which != 0 ? WS_WRM.upper : WS_WRM.lower;
}

// Returns the previous state so that a caller can restore it; counting stays off while the
// interval is not positive.
int32_t ws_wrmenable(const int32_t& on) {
  int32_t prev = WS_WRM.enabled;
  WS_WRM.enabled = on != 0 && WS_WRM.interval > 0 ? 1 : 0;
  return prev;
}

// With an interval of 50, a counter of 49 gives 0 and 50 gives 1. It stays due until ws_wrmcount
// is called with 0 or counting is switched off.
int32_t ws_wrmdue() {
  return WS_WRM.enabled != 0 && WS_WRM.counter >= WS_WRM.interval ? 1 : 0;
}
