/*
 * Opens and closes PHIGS and its workstation, with a small table of unit names and a record of the
 * last error file kept as file-level state. cp_popph allocates an error file, hands its name to
 * gi_opnerrf through the unit table, opens PHIGS and installs the error handler. gi_iniwk then
 * opens the workstation through gi_opnwk and fills phstat, which the highlighting, region and
 * close routines read. On closing, gi_pclph fetches the recorded name and removes the file only
 * while it is still the one created here.
 */
#include "graphics/giwk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/fsops.h"
#include "base/instroot.h"
#include "display/dspstat.h"
#include "display/screen/dparea.h"
#include "graphics/bd_graphics.h"
#include "graphics/giphigs.h"
#include "model/colrtab.h"
#include "model/mdrec.h"
#include "nutc/nutc.h"
#include "phigs/phigs.h"
#include "tavrin.h"
#include "win32/user32.h"
#include "winlib/winlib.h"

namespace {

constexpr int kUnits = 16;
struct Unit {
  int32_t unit;
  char name[GI_ERRFN_SIZE];
};
Unit g_units[kUnits];
// Entries 0 to g_nunits - 1 are in use, in no fixed order, because a close moves the last entry
// into the gap.
int g_nunits = 0;

// The error file allocated last: its name (Win32 form) and the file that was created.
struct ErrFile {
  // Guards the name: it is true only after an allocation has succeeded, and mode 2 of cp_gperrfn
  // depends on it.
  bool have;
  char name[GI_ERRFN_SIZE];
  // Device and inode together identify the created file, whatever its name refers to later.
  dev_t dev;
  ino_t ino;
};
ErrFile g_errf;

// Runtime form of a Win32 path; false when it cannot be converted.
bool runtime_path(const char* w32, char* out) {
  return _NutPathToNutc(w32, out, 0) == 0;
}

// Name of unit's file, or fort.NNN for a unit without one.
void unit_file(int32_t unit, char* out, int32_t size) {
  const char* n = gi_unitname(unit);
  // Unit 10 without an entry gives fort.010.
  if (n != nullptr)
    std::snprintf(out, static_cast<std::size_t>(size), "%s", n);
  else
    std::snprintf(out, static_cast<std::size_t>(size), "fort.%03d", static_cast<int>(unit));
}

void trim_right(char* s) {
  std::size_t n = std::strlen(s);
  while (n > 0 && s[n - 1] == ' ') s[--n] = '\0';
}

// Allocates a new error file name under base; 0 and the name, else 1 with the last tried.
int32_t allocate(const char* base, char* name) {
  // Five digits with leading zeros: a base ending in GP gives GP00000, GP00001 and so on up to
  // GP99999, after which the result is 1.
  for (int32_t n = 0; n < 100000; ++n) {
    const int len = std::snprintf(name, GI_ERRFN_SIZE, "%s%5.5d", base, static_cast<int>(n));
    // snprintf returns the length it needed, so a value of GI_ERRFN_SIZE or more means the name
    // was cut.
    if (len < 0 || len >= GI_ERRFN_SIZE) return 1;
    char rt[NUT_MAX_PATH];
    if (!runtime_path(name, rt)) return 1;
    // Created exclusively and owner-only: a name that exists in any form (file, link,
    // directory) is somebody else's and is passed over, never opened or removed.
    int fd = ::open(rt, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      // Only a taken name is worth another number; an error such as a missing directory would come
      // back for each one.
      if (errno == EEXIST) continue;
      return 1;
    }
    struct stat st {};
    // Asks through the descriptor, so the identity is that of the file just created even if the
    // name has changed hands since.
    int r = ::fstat(fd, &st);
    ::close(fd);
    if (r != 0) return 1;
    g_errf.dev = st.st_dev;
    g_errf.ino = st.st_ino;
    return 0;
  }
  return 1;
}

}  // namespace

void gi_wkstart() {
  g_nunits = 0;
  // With have cleared, a later gi_pclph finds no recorded file and deletes nothing.
  std::memset(&g_errf, 0, sizeof g_errf);
}

bool gi_unitopen(int32_t unit, const char* name) {
  // At most 299 characters fit beside the NUL. The test comes before the close, so a refused name
  // leaves the unit's old entry in place.
  if (name == nullptr || std::strlen(name) >= GI_ERRFN_SIZE) return false;
  // Keeps one entry per unit, and lets a unit be reopened even when the table is full.
  gi_unitclose(unit);
  if (g_nunits >= kUnits) return false;
  g_units[g_nunits].unit = unit;
  std::snprintf(g_units[g_nunits].name, GI_ERRFN_SIZE, "%s", name);
  ++g_nunits;
  return true;
}

// The pointer leads into the table, so a later open or close can change the text behind it;
// callers copy the name first.
const char* gi_unitname(int32_t unit) {
  for (int k = 0; k < g_nunits; ++k)
    if (g_units[k].unit == unit) return g_units[k].name;
  return nullptr;
}

void gi_unitclose(int32_t unit) {
  for (int k = 0; k < g_nunits; ++k)
    if (g_units[k].unit == unit) {
      g_units[k] = g_units[--g_nunits];
      return;
    }
}

// Mode 0 allocates a file under TMP, mode 1 under PLOT/STATUS, and mode 2 returns the recorded
// name without creating anything. name may be null; otherwise it needs room for GI_ERRFN_SIZE
// characters.
extern "C" TAVRIN_API void cp_gperrfn(int32_t* mode, char* name, int32_t* status) {
  if (mode == nullptr || status == nullptr) return;
  if (*mode == 2) {
    *status = g_errf.have ? 0 : 1;
    if (g_errf.have && name != nullptr)
      std::memcpy(name, g_errf.name, std::strlen(g_errf.name) + 1);
    return;
  }
  if (*mode != 0 && *mode != 1) {
    *status = 1;
    return;
  }
  *status = 0;
  // Cleared before the attempt, so after a failure mode 2 reports 1 instead of an older name.
  g_errf.have = false;
  const char* rel = *mode == 0 ? "/TMP" : "/PLOT/STATUS";
  char root[ROOT_AREA] = {};
  int32_t len = 0, st = 0;
  sys_findinst(1, rel, root, len, st);
  char fname[GI_ERRFN_SIZE] = {};
  if (st != ROOT_FOUND || len < 0 || len >= ROOT_AREA) {
    *status = 1;
  } else {
    root[len] = '\0';
    char base[GI_ERRFN_SIZE];
    // With root C:\T and mode 0 the base is C:\T\TMP\GP, and the first name tried is
    // C:\T\TMP\GP00000.
    std::snprintf(base, sizeof base, "%s%s", root, *mode == 0 ? "\\TMP\\GP" : "\\PLOT\\STATUS\\GP");
    *status = allocate(base, fname);
  }
  if (*status == 0) {
    g_errf.have = true;
    std::memcpy(g_errf.name, fname, sizeof fname);
    if (name != nullptr) std::memcpy(name, fname, std::strlen(fname) + 1);
    return;
  }
  // fname is still empty here when no root was found; otherwise it holds the last name tried.
  char text[GI_ERRFN_SIZE + 64];
  std::snprintf(text, sizeof text, "Cannot allocate GPHIGS error file.\n%s", fname);
  winlib_call(6, {text});
}

extern "C" TAVRIN_API void cp_popph(int32_t* unit, int32_t* memsize) {
  if (unit == nullptr || memsize == nullptr) return;
  char name[GI_ERRFN_SIZE] = {};
  int32_t mode = 0, st = 0;
  cp_gperrfn(&mode, name, &st);
  // The caller gets no status: without an error file PHIGS is simply not opened.
  if (st != 0) return;
  gi_unitopen(*unit, name);
  gi_opnerrf(*unit, *memsize);
  const int32_t on = 1;
  pserhm(&on);
  gi_seterrhnd();
}

void gi_errfname(int32_t unit, char* out, int32_t size) {
  // The empty name reaches copph with length 0.
  if (unit == 6)
    out[0] = '\0';
  else
    unit_file(unit, out, size);
  trim_right(out);
}

void gi_opnerrf(const int32_t& unit, const int32_t& memsize) {
  char name[GI_ERRFN_SIZE];
  gi_errfname(unit, name, sizeof name);
  // The name is already copied. Closing the entry any earlier would make gi_errfname fall back to
  // fort.NNN.
  if (unit != 6) gi_unitclose(unit);
  // The PHIGS layer takes the runtime's path form.
  char rt[NUT_MAX_PATH] = {};
  const char* pass = name;
  // Only names with a backslash are converted; fort.010, or a name whose conversion fails, is
  // passed as it stands.
  if (name[0] != '\0' && std::strchr(name, '\\') != nullptr && runtime_path(name, rt)) pass = rt;
  const int32_t n = static_cast<int32_t>(std::strlen(pass));
  copph(&n, pass, &memsize);
}

void gi_conname(int32_t unit, char* out, int32_t size) {
  char name[GI_ERRFN_SIZE];
  if (unit == 6)
    std::snprintf(name, sizeof name, "/dev/tty");
  else
    unit_file(unit, name, sizeof name);
  // Keeps what lies after the first ']' and before the next ';', so D:[A]TERM;3 becomes TERM. A
  // name with neither mark is used whole.
  const char* s = std::strchr(name, ']');
  s = s != nullptr ? s + 1 : name;
  std::size_t n = std::strcspn(s, ";");
  // A longer name is cut to size - 1 characters, so size must be at least 1.
  if (n >= static_cast<std::size_t>(size)) n = static_cast<std::size_t>(size) - 1;
  std::memcpy(out, s, n);
  out[n] = '\0';
}

void gi_opnwkc(const int32_t& wkid, const int32_t& unit, const int32_t& wtype) {
  char conn[GI_ERRFN_SIZE];
  gi_conname(unit, conn, sizeof conn);
  const int32_t n = static_cast<int32_t>(std::strlen(conn));
  copwk(&wkid, &n, conn, &wtype);
}

void gi_seterrhnd() {
  pset_err_hand(gi_errhnd, nullptr);
}

void gi_errhnd(int32_t* errnum, int32_t* funcid, const char* errfile) {
  const int32_t e = errnum != nullptr ? *errnum : 0;
  switch (e) {
    case 5:
    case 103:
    case 157:
    case 205:
    case 209:
    case 250:
    case 255:
      break;
    default:
      perr_log(errnum, funcid, errfile);
  }
  // The numbers listed above skip only the log; the return code is set for them too, and is 0 when
  // errnum is null.
  md_setrc(e);
}

void gi_scrsize(int32_t& width, int32_t& height) {
  width = GetSystemMetrics(SM_CXSCREEN);
  height = GetSystemMetrics(SM_CYSCREEN);
}

void gi_opnwk(const int32_t& wkid, const int32_t& /*ignored*/, const int32_t& typeidx) {
  // Must equal the length of the text passed with it: "%db no" has 6 characters.
  const int32_t plen = 6;
  pxscpa(&wkid, &plen, "%db no");
  char root[ROOT_AREA] = {};
  int32_t len = 0, st = 0;
  csqzel(root, &len, &st);
  // Stands unless the root is found and sys_chkempty reports 2 for BIN/opengl below it.
  int32_t wtype = 8773;
  if (st == ROOT_FOUND && len >= 0 && len < ROOT_AREA) {
    root[len] = '\0';
    char path[ROOT_AREA + 16];
    std::snprintf(path, sizeof path, "%s/BIN/opengl", root);
    int32_t size = 0, cst = 0;
    sys_chkempty(path, size, cst);
    if (cst == 2) wtype = 7971;
  }
  // Unless unit 10 has a table entry, the connection name is fort.010.
  gi_opnwkc(wkid, 10, wtype);
  const int32_t one = 1;
  puwk(&wkid, &one);
  int32_t w = 0, h = 0;
  gi_scrsize(w, h);
  phstat.dsp_raster[0] = static_cast<float>(w);
  phstat.dsp_raster[1] = static_cast<float>(h);
  phstat.curtype = typeidx;
  phstat.idxword = typeidx;
  phstat.openwk = wkid;
  int32_t err = 0, conid = 0, rtype = 0;
  pqwkc(&wkid, &err, &conid, &rtype);
  // Indexes 1 to 10 go to slots 0 to 9. The stored type is the one the workstation reports, not
  // the one requested.
  if (typeidx >= 1 && typeidx <= 10) phstat.wktype[typeidx - 1] = rtype;
  const float scales[2] = {1.5f, 1.5f};
  const int32_t a = 1, b = 2, c = 0;
  // n6 and n8 must match the lengths of the pattern arrays below.
  const int32_t l200 = -200, l201 = -201, l202 = -202, n6 = 6, n8 = 8;
  const float p200[6] = {1.5f, 3.0f, 3.0f, 3.0f, 1.5f, 0.0f};
  const float p201[6] = {30.0f, 3.0f, 3.0f, 3.0f, 30.0f, 0.0f};
  const float p202[8] = {30.0f, 3.0f, 3.0f, 3.0f, 3.0f, 3.0f, 30.0f, 0.0f};
  pxslnd(&wkid, &l200, &a, &b, &n6, &c, p200, scales);
  pxslnd(&wkid, &l201, &a, &b, &n6, &c, p201, scales);
  pxslnd(&wkid, &l202, &a, &b, &n8, &c, p202, scales);
  const float txt = 3.0f;
  pxstxt(&wkid, &txt);
}

void gi_iniwk(int32_t& status) {
  phstat.wkid = 1;
  // The window mode is the type index; zelwdo keeps it at 1, 2 or 3 (2 for anything else).
  const int32_t mode = phstat.wdomode == 1 || phstat.wdomode == 3 ? phstat.wdomode : 2;
  gi_opnwk(phstat.wkid, 0, mode);
  int32_t err = 0, conid = 0, typeidx = 0;
  gi_pqwkc(phstat.wkid, err, conid, typeidx);
  // gi_opnwk returns no status, so this inquiry is what shows whether the workstation is open.
  if (err != 0) {
    status = 1;
    return;
  }
  phstat.wktypeidx = typeidx;
  phstat.wkid = 1;
  phstat.immupd = 2;
  const int32_t wk = phstat.wkid;
  gi_setdus(wk, 4, 2);
  const int32_t inv[1] = {2}, pick[1] = {1}, hl[4] = {3, 4, 8, 9}, none[1] = {0};
  gi_psivft(wk, 1, inv, 0, none);
  gi_pspkft(wk, 1, 1, pick, 0, none);
  gi_pshlft(wk, 4, hl, 0, none);
  int32_t ncoli = 0, cola = 0, npci = 0;
  gi_pqcf(typeidx, err, ncoli, cola, npci);
  // Without colour, entries 1 to 7 become greys with three equal components: entry 1 gets 0.1,
  // entry 3 gets 0.9. Entry 0 is left alone.
  if (cola == 0) {
    constexpr float greys[7] = {0.1f, 0.65f, 0.9f, 0.8f, 0.7f, 0.6f, 0.87f};
    for (int k = 1; k <= 7; ++k)
      for (int c = 0; c < 3; ++c) colrtab.fixed[k][c] = greys[k - 1];
  }
  gi_pscmd(wk, 1);
  int32_t l1 = 0, l2 = 0, l3 = 0, l4 = 0, l5 = 0, l6 = 0, mcoli = 0, mvte = 0;
  gi_pqwksl(typeidx, err, l1, l2, l3, l4, l5, l6, mcoli, mvte);
  // A failed inquiry stores 0, which gi_inishlr takes as having no colour table.
  phstat.ctablen = err == 0 ? mcoli : 0;
  int32_t st = 0;
  at_colortab(2, 0, nullptr, st);
  int32_t dummy = 0;
  gi_stbqnum(wk, dummy, dp_devscl.word3);
  gi_inishlr(0, typeidx, st);
  int32_t nlt = 0, lt = 0, nlw = 0, nppli = 0;
  float nomlw = 0, lwmin = 0, lwmax = 0;
  gi_pqplf(typeidx, 0, err, nlt, lt, nlw, nomlw, lwmin, lwmax, nppli);
  dp_devscl.nomlw = nomlw;
  // Errors of the later inquiries and of gi_inishlr are not passed on; only the failed type
  // inquiry above gives 1.
  status = 0;
}

void gi_inishlr(const int32_t& /*any*/, const int32_t& /*typeidx*/, int32_t& status) {
  if (phstat.ctablen == 0) {
    status = 1;
    return;
  }
  const int32_t wk = phstat.wkid;
  int32_t n = 0;
  gi_stbq128(wk, 0, n);
  const int32_t range = colr_role(13);
  if (n > range) n = range;
  const int32_t first = colr_role(12);
  const int32_t last = first + n;
  // Both ends are included: first 16 and n 4 cover 16 to 20.
  for (int32_t i = first; i <= last; ++i) gi_pxshlr(wk, i, 4, i);
  for (int32_t ci : {colr_role(10), colr_role(8)})
    if (ci <= last) gi_pxshlr(wk, ci, 4, ci);
  status = 0;
}

void gi_clswk(const int32_t& wkid) {
  pclwk(&wkid);
  // pdas deletes all structures in the store, not just those posted to workstation 2.
  if (wkid == 2) pdas();
}

void gi_clsph() {
  // PHIGS can be closed only when no workstation is open, so this comes first.
  gi_clswk(phstat.wkid);
  gi_pclph();
}

void gi_pclph() {
  // PHIGS may write to its error file until it is closed, so the removal follows.
  pclph();
  char name[GI_ERRFN_SIZE] = {};
  int32_t mode = 2, st = 0;
  cp_gperrfn(&mode, name, &st);
  if (st != 0) return;
  // Only the file this process created goes: a name that now stands for something else
  // (another file, a link, a directory) is left alone.
  char rt[NUT_MAX_PATH];
  if (!runtime_path(name, rt)) return;
  struct stat s {};
  // lstat does not follow a link, so a link under this name fails the regular-file test.
  if (::lstat(rt, &s) != 0 || !S_ISREG(s.st_mode)) return;
  // Inode numbers are unique only within one file system, hence both comparisons.
  if (s.st_dev != g_errf.dev || s.st_ino != g_errf.ino) return;
  ::unlink(rt);
}

void gi_peclph() {
  // The emergency close leaves the error file in place, unlike gi_pclph.
  peclph();
}

// Mode 0 fills phstat.svrgn, mode 1 restores from it and mode 2 deletes it, so mode 0 has to come
// first. Other modes do nothing, and PHIGS errors do not reach the caller.
extern "C" TAVRIN_API void cp_psvrgn(int32_t* mode) {
  if (mode == nullptr) return;
  const int32_t wk = phstat.wkid;
  int32_t err = 0, target = 0;
  const int32_t kind = 1, zero = 0;
  switch (*mode) {
    case 0: {
      pxqdptg(&wk, &err, &target);
      int32_t tus = 0;
      float rw[4], cw[4], rv[4], cv[4];
      pqwkt(&wk, &err, &tus, rw, cw, rv, cv);
      pxsvtr(&wk, &target, &kind, &zero, &err, &phstat.svrgn);
      break;
    }
    case 1:
      pxqdptg(&wk, &err, &target);
      pxrstr(&wk, &phstat.svrgn, &target, &kind, &zero, &zero, &err);
      break;
    case 2:
      pxdltr(&phstat.svrgn, &err);
      break;
    default:
      break;
  }
}
