/*
 * Locates, loads, indexes and rewrites the tagged-record profile, with its state in pf_dirs and
 * pf_state. For reading, pf_index takes the whole file into one buffer, notes where the record of
 * each tag starts and closes the file; pf_getrec then copies from that buffer. For writing,
 * pf_open with mode 2 starts a temporary file, pf_putrec appends records and notes the first
 * failure, and pf_close puts the file in place if none failed. The directories must be set, as by
 * pf_stddirs, before a path is built.
 */
#include "session/profile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <new>

#include "base/blkall.h"
#include "base/fileunit.h"
#include "base/fsops.h"
#include "base/instroot.h"

PF_DIRS pf_dirs;
PF_INDEX pf_state;

namespace {

// Length of a blank-padded field without its trailing blanks (and without anything from
// a NUL on).
std::size_t trimmed(const char* f, std::size_t n) {
  // The NUL is looked for first, then blanks are dropped backwards: "AB", two blanks and a NUL
  // give 4, then 2.
  std::size_t k = 0;
  while (k < n && f[k] != '\0') ++k;
  while (k > 0 && f[k - 1] == ' ') --k;
  return k;
}

void blank_field(char* f, std::size_t n, const char* text, std::size_t len) {
  std::memset(f, ' ', n);
  std::memcpy(f, text, len < n ? len : n);
}

}  // namespace

void pf_start() {
  pf_free();
  pf_state.unit = 0;
  pf_state.writing = false;
  pf_state.wstatus = 0;
  std::memset(pf_dirs.profdir, ' ', sizeof pf_dirs.profdir);
  std::memset(pf_dirs.mdldir, ' ', sizeof pf_dirs.mdldir);
}

void pf_stddirs() {
  char root[ROOT_AREA] = {};
  int32_t len = 0, status = 0;
  csqzel(root, &len, &status);
  if (len < 0 || len >= ROOT_AREA) len = 0;
  root[len] = '\0';
  char dir[ROOT_AREA + 16];
  std::snprintf(dir, sizeof dir, "%s/PROFILE", root);
  blank_field(pf_dirs.profdir, sizeof pf_dirs.profdir, dir, std::strlen(dir));

  std::snprintf(dir, sizeof dir, "%s/Drawings", root);
  char win[260] = {};
  const char* form = nutpathtowin32(dir, win) == 0 ? win : dir;
  std::size_t k = std::strlen(form);
  // One byte is kept for the NUL, so at most 255 characters go in; the NUL then replaces the first
  // pad blank.
  if (k >= sizeof pf_dirs.mdldir) k = sizeof pf_dirs.mdldir - 1;
  blank_field(pf_dirs.mdldir, sizeof pf_dirs.mdldir, form, k);
  pf_dirs.mdldir[k] = '\0';
}

void pf_path(char* path) {
  const std::size_t d = trimmed(pf_dirs.profdir, sizeof pf_dirs.profdir);
  const std::size_t n = trimmed(bd_instfiles.installation, sizeof bd_instfiles.installation);
  path[0] = '\0';
  // The two extra bytes are the slash and the NUL: lengths 200 and 54 just fill the 256 bytes, 200
  // and 55 give an empty path.
  if (d + 1 + n + 1 > static_cast<std::size_t>(PF_FIELD)) return;  // a cut path names another file
  std::memcpy(path, pf_dirs.profdir, d);
  path[d] = '/';
  std::memcpy(path + d + 1, bd_instfiles.installation, n);
  path[d + 1 + n] = '\0';
}

void pf_open(const int32_t& mode, int32_t& unit, int32_t& status) {
  status = 0;
  // The open unit is handed back whatever mode is asked for, so going from reading to writing
  // needs a pf_close in between.
  if (pf_state.unit != 0) {
    unit = pf_state.unit;
    return;
  }
  char path[PF_FIELD];
  pf_path(path);
  if (path[0] == '\0') {
    status = ENAMETOOLONG;
    return;
  }
  int32_t m = mode == 2 ? 2 : 1;
  int32_t dirperm = 0777;
  int32_t u = FU_NOFILE;
  if (m == 2) {
    // Written under a temporary name and renamed into place by pf_close, so a failed
    // write never leaves a half-written profile; the open empties only that file.
    char tmp[PF_FIELD];
    int k = std::snprintf(tmp, sizeof tmp, "%s.%ld.tmp", path, static_cast<long>(getpid()));
    if (k < 0 || k >= PF_FIELD) {
      status = ENAMETOOLONG;
      return;
    }
    status = filopn(tmp, &u, &m, &dirperm);
    if (status != 0) return;
    std::memcpy(pf_state.path, path, sizeof path);
    std::memcpy(pf_state.tmppath, tmp, sizeof tmp);
    pf_state.writing = true;
    pf_state.wstatus = 0;
  } else {
    status = filopn(path, &u, &m, &dirperm);
    if (status != 0) return;
  }
  pf_state.unit = u;
  unit = u;
}

void pf_close() {
  if (pf_state.unit == 0) return;
  int32_t u = pf_state.unit;
  sys_close(u);
  pf_state.unit = 0;
  if (!pf_state.writing) return;
  pf_state.writing = false;
  // The rename replaces the old profile in one step. After a failed record it is not tried, the
  // old profile stays, and wstatus remains set for the caller to read.
  if (pf_state.wstatus == 0 && std::rename(pf_state.tmppath, pf_state.path) != 0)
    pf_state.wstatus = errno != 0 ? errno : EIO;
  if (pf_state.wstatus != 0) unlink(pf_state.tmppath);
}

void pf_free() {
  pf_state.loaded = false;
  std::memset(pf_state.entry, 0, sizeof pf_state.entry);
  delete[] pf_state.buffer;
  pf_state.buffer = nullptr;
  pf_state.size = 0;
  pf_state.nread = 0;
}

void pf_index(int32_t& unit, int32_t& status) {
  status = 0;
  // A loaded index is used as it is; a changed file is seen only after pf_free.
  if (pf_state.loaded) {
    unit = pf_state.unit;
    return;
  }
  char path[PF_FIELD];
  pf_path(path);
  // The size and kind are taken without the emptiness check of the file layer, which
  // removes an empty file: a profile is only read here.
  struct stat st {};
  if (path[0] == '\0' || sys_stat(path, st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) {
    unit = -1;
    status = PF_MISSING;
    return;
  }
  if (st.st_size > INT32_MAX - 10) {
    unit = -1;
    status = PF_NOMEM;
    return;
  }
  if (pf_state.unit == 0) {
    int32_t u = 0;
    pf_open(1, u, status);
    if (status != 0) {
      unit = -1;
      return;
    }
  }
  // The spare bytes make the loop ask for more than the file held when it was measured, so it
  // normally stops at the end of the file and not on a full buffer.
  const int32_t size = static_cast<int32_t>(st.st_size) + 10;
  uint8_t* buf = new (std::nothrow) uint8_t[static_cast<std::size_t>(size)];
  if (buf == nullptr) {
    pf_close();
    unit = -1;
    status = PF_NOMEM;
    return;
  }
  // The whole file, in as many reads as the file layer needs.
  int32_t nread = 0, rs = 0;
  while (nread < size) {
    int32_t got = 0;
    sys_rdrec(pf_state.unit, buf + nread, got, 1, rs, 4, size - nread);
    if (rs != 0 || got <= 0) break;
    nread += got;
  }
  pf_close();
  if (rs > 0) {
    delete[] buf;
    unit = -1;
    status = rs;
    return;
  }
  // pf_free deletes the buffer that pf_state holds, so it must run before the new one is attached.
  pf_free();
  pf_state.buffer = buf;
  pf_state.size = size;
  pf_state.nread = nread;
  unit = -1;
  if (nread == 0) return;
  // A record is entered only when its tag is 1-71 and its header and data lie inside
  // the bytes read; the walk ends at the first record that runs past the end.
  int32_t off = 0;
  while (off + PF_HDR <= nread) {
    const int32_t tag = buf[off];
    const int32_t len = buf[off + 2];
    if (off + PF_HDR + len > nread) break;
    // Offset + 1 leaves 0 to mean absent. A repeated tag keeps its last record, and a tag outside
    // the range is passed over by its length.
    if (tag >= 1 && tag <= PF_MAXTAG) pf_state.entry[tag] = off + 1;
    off += PF_HDR + len;
  }
  pf_state.loaded = true;
}

void pf_getrec(const int32_t& tag, int32_t& version, int32_t& length, void* data,
               const int32_t& capacity) {
  version = 0;
  length = 0;
  if (!pf_state.loaded || tag < 1 || tag > PF_MAXTAG || pf_state.entry[tag] == 0) return;
  const uint8_t* rec = pf_state.buffer + (pf_state.entry[tag] - 1);
  version = rec[1] >> 4;
  length = rec[2];
  // length stays the stored count: 20 bytes read with capacity 8 fill 8 and still report 20. Bytes
  // of data past the copy keep the caller's values.
  int32_t n = length < capacity ? length : capacity;
  if (n > 0) std::memcpy(data, rec + PF_HDR, static_cast<std::size_t>(n));
}

void pf_putrec(const int32_t& tag, const int32_t& version, const int32_t& length,
               const void* data) {
  if (pf_state.unit == 0) return;
  // The length has one byte in the file and pf_index steps by it, so a record that does not fit is
  // refused whole and the write is marked as failed.
  if (tag < 1 || tag > PF_MAXTAG || length < 0 || length > PF_MAXDATA) {
    if (pf_state.wstatus == 0) pf_state.wstatus = REC_BADFORMAT;
    return;
  }
  uint8_t rec[PF_HDR + PF_MAXDATA];
  rec[0] = static_cast<uint8_t>(tag);
  rec[1] = static_cast<uint8_t>((version & 15) << 4);
  rec[2] = static_cast<uint8_t>(length);
  if (length > 0) std::memcpy(rec + PF_HDR, data, static_cast<std::size_t>(length));
  int32_t status = 0;
  sys_bufio(pf_state.unit, rec, PF_HDR + length, 1, 0, status, 4, 1, 1);
  if (status != 0 && pf_state.wstatus == 0) pf_state.wstatus = status;
}
