#include "modelfile/io/mfwrite.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/arena.h"
#include "base/blkall.h"
#include "base/fsops.h"
#include "base/instroot.h"
#include "base/memory.h"
#include "base/syserr.h"
#include "datamgmt/dmfile.h"
#include "datamgmt/dmwrite.h"
#include "model/attr.h"
#include "model/complist.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/filter.h"
#include "model/mdrec.h"
#include "model/propblk.h"
#include "model/root.h"
#include "model/vsrel.h"
#include "modelfile/io/mfcheck.h"
#include "modelfile/mfhdr.h"
#include "modelfile/symbols/mfmember.h"
#include "modelfile/io/mfpack.h"
#include "modelfile/io/mfpackel.h"
#include "modelfile/io/mfsaveref.h"
#include "modelfile/io/mfsize.h"
#include "modelfile/mfstore.h"
#include "modelfile/vectol.h"
#include "regen/update.h"
#include "tavrin.h"

int32_t mf_ownstamp = 0;

namespace {

MF_DATEFN dateclock = nullptr;
MF_SAVEHOOK savehook = nullptr;
std::string login_override;
bool login_set = false;
int32_t settime_marker = -1;  // -1 not looked at yet, else 0 or 1

void system_date(int32_t* v, int32_t& status) {
  int32_t y = 0, mo = 0, d = 0, yd = 0, wd = 0, h = 0, mi = 0, s = 0;
  ut_datetime(y, mo, d, yd, wd, h, mi, s, status);
  v[0] = y;
  v[1] = yd;
  v[2] = h;
  v[3] = mi;
}

std::string login_name() {
  if (login_set) return login_override;
  char field[64];
  std::memset(field, 0, sizeof field);
  sys_usrname(sys_getuid(), field);
  std::string n(field, strnlen(field, sizeof field));
  while (!n.empty() && n.back() == ' ') n.pop_back();
  return n;
}

// Writes v right-aligned into width characters, leading zeros kept.
void put_digits(char* at, int32_t width, int32_t v) {
  for (int32_t k = width - 1; k >= 0; --k) {
    at[k] = static_cast<char>('0' + v % 10);
    v /= 10;
  }
}

bool marker_present() {
  if (settime_marker < 0) {
    char root[257] = {};
    int32_t len = 0, st = 0;
    csqzel(root, &len, &st);
    settime_marker = 0;
    if (st == 0) {
      std::string p = std::string(root, static_cast<std::size_t>(len > 0 ? len : 0)) +
                      "/DATATRAN/.settime";
      struct stat sb {};
      if (sys_stat(p.c_str(), sb) == 0 && S_ISREG(sb.st_mode) && sb.st_size > 0)
        settime_marker = 1;
    }
  }
  return settime_marker == 1;
}

bool has_model(int32_t handle) {
  const int32_t* rec = md_recptr(handle);
  return rec != nullptr && rec[MR_ELEM] != 0;
}

// Visits every live element header of the model's used array.
template <typename F>
void each_elem(int32_t handle, F f) {
  for (int32_t off = 1;; off += EL_HDRWORDS) {
    const int32_t* rec = md_recptr(handle);
    if (rec == nullptr || static_cast<int64_t>(off) + EL_HDRWORDS - 1 >= rec[MR_ELEMEND]) return;
    ELEM_REF e{handle, off};
    if ((el_hdrc(e)[EH_TYPE] & 0xFFFF) == 0) continue;
    f(e);
  }
}

// Whether the element carries a non-empty view-set sub-record 34000/1 or 34000/0.
bool mf_vsdependant(const ELEM_REF& e) {
  constexpr int32_t kMax = 256;
  int32_t count = 0, codes[kMax], kinds[kMax], counts[kMax];
  el_viewsubs(e, kMax, count, codes, kinds, counts);
  for (int32_t i = 0; i < count && i < kMax; ++i)
    if (codes[i] == 34000 && (kinds[i] == 0 || kinds[i] == 1) && counts[i] > 0) return true;
  return false;
}

// Values of an element's data block, doubles counted once.
int32_t values_of(const ELEM_REF& e) {
  int32_t n = 0;
  el_datcount(2, e, n);
  return n;
}

void release(int32_t& a) {
  int32_t z = 0;
  if (a != 0) rlvmem(&z, a);
  a = 0;
}

// The file name part of a path (after its last separator).
std::string file_part(const std::string& p) {
  std::size_t k = p.find_last_of("/\\");
  return k == std::string::npos ? p : p.substr(k + 1);
}

// Runtime form of a path for comparisons; the path itself when it cannot be converted.
std::string runtime_form(const char* p) {
  char out[1024] = {};
  if (nutpathtonutc(p, out) != 0) return p;
  return out;
}

// The arrays as the file is about to hold them, checked as the reader checks them before
// the old file is replaced: compressed arrays are expanded again and must give back the
// model's words, and the words must pass the reader's structural check at the level the
// header states. Status 80 when the reader would refuse them, -1 without memory.
void check_arrays(const MF_HDR& hdr, const int32_t* inbuf, const int32_t* packed, int32_t& status) {
  const int32_t e = hdr.w[MH_ELEMUSED], d = hdr.w[MH_DATAUSED];
  if (e < 1 || d < 1) {
    status = 80;
    return;
  }
  int32_t rec[MR_WORDS] = {};
  rec[MR_ELEM] = inbuf[0];
  rec[MR_DATA] = inbuf[1];
  int32_t back[2] = {0, 0};
  if (packed != nullptr) {
    int64_t lens[2] = {4 * int64_t{e}, 4 * int64_t{d}};
    int32_t st = 0;
    for (int k = 0; k < 2 && status == 0; ++k) {
      back[k] = ut_getmem(0, static_cast<int32_t>(lens[k]), &st);
      if (back[k] == 0) status = -1;
    }
    if (status == 0) {
      MF_HDR tmp = hdr;
      mf_pack(2, tmp, packed, back, lens, st);
      if (st != 0 || lens[0] != 4 * int64_t{e} || lens[1] != 4 * int64_t{d} ||
          std::memcmp(arena_as<uint8_t>(static_cast<addr32>(back[0])),
                      arena_as<uint8_t>(static_cast<addr32>(inbuf[0])), 4u * static_cast<uint32_t>(e)) != 0 ||
          std::memcmp(arena_as<uint8_t>(static_cast<addr32>(back[1])),
                      arena_as<uint8_t>(static_cast<addr32>(inbuf[1])), 4u * static_cast<uint32_t>(d)) != 0)
        status = 80;
    }
  }
  if (status == 0) {
    rec[MR_ELEMEND] = rec[MR_ELEMALLOC] = e;
    rec[MR_DATAEND] = rec[MR_DATAALLOC] = d;
    rec[MR_FREE] = hdr.w[MH_FREE];
    rec[MR_LEVEL] = hdr.w[MH_LEVEL];
    mf_validrec(rec, status);
  }
  release(back[0]);
  release(back[1]);
}

// What the reader's upgrade needs of a model of the current level beyond its structure,
// looked for in the model being written (whose words the file holds): the id counters of
// the root element, the "PV  " view element and a header record of 13 values. Status 80
// when one is missing: the reader would refuse the file.
void check_model(int32_t handle, int32_t& status) {
  const ELEM_REF root{handle, 1};
  int32_t vals[10] = {}, form = 0, nread = 0, st = 0;
  el_propget(root, 7, 0, 10, 0, form, vals, nread, st);
  ELEM_REF hdrrec{handle, 0};
  int32_t hst = 0;
  md_rootent(handle, 3, hdrrec, hst);
  if (st != 0 || hst != 0 || el_datlen(hdrrec) < 13) {
    status = 80;
    return;
  }
  const int32_t saved = md_ctl.curmdl, savedpage = md_ctl.curpage;
  md_select(handle);
  char name[4] = {'P', 'V', ' ', ' '};
  ELEM_REF pv{0, 0};
  el_byname4(0, name, pv, st);
  // The element must be the written model's own, found while that model is current.
  const bool found = st == 0 && pv.off != 0 && md_same(pv.hdl, handle) != 0;
  if (md_ctl.curpage != savedpage) md_setpage(savedpage);
  md_select(saved);
  if (!found) status = 80;
}

// Step 2 of the writer: a numbered member's number may not be taken by another file.
void member_check(const char* path, int32_t filetype, int32_t& status) {
  std::string name = file_part(path);
  int32_t number = 0;
  for (int k = 0; k < 3; ++k) number = number * 10 + (name[static_cast<std::size_t>(k)] - '0');
  char mpath[1024] = {}, mname[32] = {};
  int32_t type = 0, st = 0;
  mf_findmember(number, mpath, mname, type, st);
  if (st != 0 || type < 0) return;
  if (type == filetype) {
    if (strcasecmp(runtime_form(mpath).c_str(), runtime_form(path).c_str()) != 0) status = 99;
  } else {
    status = type == 3 ? 90 : 91;
  }
}

void write_model(int32_t flags, int32_t handle, const char* path, int32_t& status) {
  status = 0;
  if (path == nullptr || strnlen(path, 256) > 255 || path[0] == '\0') {
    status = 531;
    return;
  }
  if (handle < 1) {
    status = 9;
    return;
  }
  if (!has_model(handle)) {
    status = 8;
    return;
  }
  // An empty file is removed, a non-empty one replaced. The file alone is removed: the
  // base service would also prune the directories it empties, the target's among them.
  int32_t openmode = 2;
  struct stat sb {};
  if (sys_stat(path, sb) == 0 && S_ISREG(sb.st_mode)) {
    if (sb.st_size > 0) {
      if ((flags & MF_WKEEP) != 0) {
        status = 99;
        return;
      }
      openmode = 3;
    } else if (unlink(path) != 0) {
      status = 528;
      return;
    }
  }
  int32_t filetype = 1;
  mf_pathtype(path, filetype);
  if (filetype == 3 || filetype == 4) member_check(path, filetype, status);
  if (status != 0) return;
  if ((flags & MF_WCHKPT) == 0) mf_prepsave(flags, handle, filetype, status);
  if (status != 0) return;

  MF_HDR hdr{};
  int32_t arrays[2] = {0, 0};
  mf_hdrput(handle, hdr, arrays);
  int32_t h = handle;
  gmdtxt(&h, hdr.text);
  if (mf_ownstamp != 0) {
    std::string login = login_name();
    mf_ownerstamp(hdr.text, login.c_str());
    if ((flags & MF_WCHKPT) == 0) {
      char t[73];
      std::memcpy(t, hdr.text, 72);
      t[72] = '\0';
      pmdtxt(&h, t);
    }
  }
  const int32_t* rec = md_recptr(handle);
  int32_t inbuf[2] = {rec[MR_ELEM], rec[MR_DATA]};
  int32_t packed[2] = {0, 0};
  int64_t seg[2] = {4 * int64_t{hdr.w[MH_ELEMUSED]}, 4 * int64_t{hdr.w[MH_DATAUSED]}};
  const int32_t* out = inbuf;
  // Below level 15 a file holds its arrays plain, and below 17 each segment fills whole
  // 240-byte blocks: the reader takes such files so.
  const int32_t level = hdr.w[MH_LEVEL];
  if ((flags & MF_WPLAIN) == 0 && level >= 15) {
    int64_t lens[2] = {0, 0};
    mf_pack(1, hdr, inbuf, packed, lens, status);
    seg[0] = 4 * lens[0];
    seg[1] = 4 * lens[1];
    out = packed;
  } else {
    hdr.w[MH_ELEMPACK] = 0;
    hdr.w[MH_DATAPACK] = 0;
  }
  if (status == 0) check_arrays(hdr, inbuf, out == packed ? packed : nullptr, status);
  // Drawings and model sets are opened with the upgrade; members of the symbol and font
  // directories are read by the symbol services with flags of their own.
  if (status == 0 && filetype != 3 && filetype != 4) check_model(handle, status);
  int32_t padded[2] = {0, 0};
  if (status == 0) {
    int32_t slot = 0;
    int64_t sizes[2] = {seg[0], seg[1]};
    int32_t bufs[2] = {out[0], out[1]};
    if (level < MF_CURLEVEL && level < 17) {
      // Each segment is written padded with zeros to whole blocks, at least one byte more.
      for (int k = 0; k < 2 && status == 0; ++k) {
        const int64_t whole = (seg[k] / MF_BLOCK + 1) * MF_BLOCK;
        int32_t st = 0;
        if (whole <= INT32_MAX) padded[k] = ut_getmem(0, static_cast<int32_t>(whole), &st);
        if (padded[k] == 0) {
          status = -1;
          break;
        }
        uint8_t* p = arena_as<uint8_t>(static_cast<addr32>(padded[k]));
        if (seg[k] > 0)
          std::memcpy(p, arena_as<uint8_t>(static_cast<addr32>(out[k])), static_cast<std::size_t>(seg[k]));
        std::memset(p + seg[k], 0, static_cast<std::size_t>(whole - seg[k]));
        sizes[k] = whole;
        bufs[k] = padded[k];
      }
    }
    int32_t kind = 1;
    if (status == 0) dmofl(&openmode, &kind, path, &slot, &hdr, &status);
    if (status == 0) {
      dmwrit(slot, 2, sizes, bufs, status);
      int32_t cst = 0;
      dmclos(&slot, &cst);
      if (status == 0) status = cst;
    }
  }
  // The compression and padding buffers go back on every path.
  release(packed[0]);
  release(packed[1]);
  release(padded[0]);
  release(padded[1]);
  if (status == 0 && (flags & MF_WCHKPT) == 0) {
    char dir[261] = {}, model[21] = {};
    int32_t pst = 0;
    pth2nm(path, dir, model, &pst);
    stpath(&h, dir);
    stcslt(&h, model);
    int32_t one = 1, zero = 0, ust = 0;
    upwasm(&one, &h, &zero, &ust);
  }
}

}  // namespace

void mf_setdateclock(MF_DATEFN fn) {
  dateclock = fn;
}

void mf_setsavehook(MF_SAVEHOOK fn) {
  savehook = fn;
}

MF_SAVEHOOK mf_getsavehook() {
  return savehook;
}

void mf_setlogin(const char* name) {
  login_set = name != nullptr;
  login_override = name != nullptr ? name : "";
}

void mf_writestart() {
  mf_ownstamp = 0;
  settime_marker = -1;
}

void mf_savestart() {
  mf_writestart();
  ws_wrmstart();
}

extern "C" TAVRIN_API void wrmfil(int32_t* flags, int32_t* handle, int32_t* /*mode*/,
                                  const char* path, int32_t* status) {
  if (status == nullptr) return;
  if (flags == nullptr || handle == nullptr) {
    *status = 531;
    return;
  }
  try {
    write_model(*flags, *handle, path, *status);
  } catch (...) {
    *status = -1;
  }
}

void ws_savemdl(const int32_t& flags, const int32_t& handle, const int32_t& mode,
                const char* directory, const char* name, int32_t& status) {
  // The name may come from a file or a set list: one checked join, under the directory.
  std::string file = std::string(name != nullptr ? name : "") + (mode == 2 ? ".rvo" : ".rvd");
  std::string path;
  if (directory == nullptr || name == nullptr || name[0] == '\0' ||
      sys_joinchecked(directory, file, path) != 0 || path.size() > 255) {
    status = 531;
    return;
  }
  int32_t f = flags, h = handle, m = mode;
  wrmfil(&f, &h, &m, path.c_str(), &status);
}

void mf_prepsave(const int32_t& flags, const int32_t& handle, int32_t& filetype, int32_t& status) {
  status = 0;
  if (handle < 1) {
    status = 9;
    return;
  }
  if (!has_model(handle)) {
    status = 8;
    return;
  }
  const int32_t saved = md_curhdl();
  md_select(handle);
  if (el_getsubtype(ELEM_REF{handle, 1}) == 1) {
    if (filetype == 3 || filetype == 4) status = 81;
    else filetype = 2;
  } else {
    int32_t size = 0;
    mf_walksize(size);
  }
  if ((filetype == 3 || filetype == 4) && status == 0) {
    int32_t n = 0;
    mf_kindbit(1, n);
    if (n > 0) mf_memberchk(handle, status);
    if (status == 0) {
      int32_t st = 0;
      mf_listrefchk(mf_ca.w[10], st);
      if (st != 0) status = 97;
    }
  }
  if (filetype != 3 && status == 0) {
    int32_t st = 0;
    mf_viewchk(st);
    if (st != 0) status = 92;
  }
  if (status == 0) {
    if ((flags & MF_WNODATE) == 0) ptdate(handle);
    if ((flags & MF_WNOCLEAN) == 0) {
      if (savehook != nullptr) savehook(handle);
      mf_setsave(handle);
    }
    mf_savecolours();
  }
  md_select(saved);
}

void ptdate(const int32_t& handle) {
  int32_t h = handle;
  char text[73];
  gmdtxt(&h, text);
  int32_t v[4] = {0, 0, 0, 0}, st = 0;
  if (dateclock != nullptr) dateclock(v, st);
  else system_date(v, st);
  if (st != 0) return;
  put_digits(text + 67, 2, ((v[0] % 100) + 100) % 100);
  put_digits(text + 69, 3, v[1] >= 0 && v[1] <= 999 ? v[1] : 0);
  if (marker_present()) {
    put_digits(text + 63, 2, v[2] >= 0 && v[2] <= 99 ? v[2] : 0);
    put_digits(text + 65, 2, v[3] >= 0 && v[3] <= 99 ? v[3] : 0);
  }
  text[72] = '\0';
  pmdtxt(&h, text);
}

void mf_savecolours() {
  int32_t idx = 0;
  ELEM_REF ctl{0, 0};
  at_ctlref(idx, ctl);
  if (ctl.off == 0 || el_datlen(ctl) < 1) return;
  int32_t w0 = 0;
  el_getwords(ctl, 1, 0, &w0);
  if (((static_cast<uint32_t>(w0) >> 8) & 0xFFu) == 0) return;
  int32_t words[4], state = 0, st = 0;
  for (int32_t k = 1; k <= 5; ++k) {
    at_ctlrec(9, k, words, state, st);
    if (st != 0) continue;
    int32_t have[4];
    at_ctlrec(5, k, have, state, st);
    if (st == 0) at_ctlrec(7, k, words, state, st);
  }
  for (int32_t k = 1; k <= at_ctlcount(ctl); ++k) {
    at_ctlrec(10, k, words, state, st);
    if (st != 0) continue;
    words[3] = 50;
    int32_t have[4];
    at_ctlrec(6, k, have, state, st);
    if (st == 0) at_ctlrec(8, k, words, state, st);
  }
}

void mf_memberchk(const int32_t& handle, int32_t& status) {
  status = 0;
  each_elem(handle, [&](const ELEM_REF& e) {
    int32_t t = 0, s = 0;
    el_gettypes(e, t, s);
    if ((t == 12 && (s == 2 || s == 5)) || (t == 2002 && s == 20)) status = 84;
  });
}

void mf_viewchk(int32_t& status) {
  status = 0;
  const int32_t h = md_curhdl();
  ELEM_REF list{h, 0};
  int32_t st = 0;
  md_rootent(h, 1, list, st);
  if (st != 0 || !mf_liveref(list)) return;
  int32_t n = el_datlen(list);
  for (int32_t k = 0; k < n; ++k) {
    int32_t off = 0;
    el_getwords(list, 1, k, &off);
    ELEM_REF e{h, off};
    if (off != 0 && mf_liveref(e) && el_getsubtype(e) == 1) {
      status = 9110;
      return;
    }
  }
}

void mf_listrefchk(const int32_t& mask, int32_t& status) {
  status = 0;
  const int32_t h = md_curhdl();
  const ELEM_REF target{h, 0};
  for (int32_t n = 1; n <= 200; ++n) {
    ELEM_REF ref{0, 0};
    int32_t nn = n, st = 0;
    md_mdlbyno(nn, ref, st);
    if (st != 0 || ref.off == 0) return;
    mf_refloop(mask, target, ref, status);
    md_select(h);
    if (status != 0) return;
  }
}

void mf_datpack(const ELEM_REF& e) {
  int32_t n = el_datlen(e);
  if (n <= 0) return;
  std::vector<int32_t> v(static_cast<std::size_t>(n));
  el_getwords(e, n, 0, v.data());
  std::size_t k = 0;
  for (int32_t w : v)
    if (w != 0) v[k++] = w;
  for (; k < v.size(); ++k) v[k] = 0;
  el_putwords(e, n, 0, v.data());
}

void mf_grpfix(const int32_t& handle) {
  ELEM_REF g{handle, 0};
  int32_t st = 0;
  md_rootent(handle, 15, g, st);
  if (st != 0 || !mf_liveref(g)) return;
  mf_datpack(g);
  bool any = false;
  for (int32_t n = 1; n <= 1 << 20; ++n) {
    ELEM_REF m{0, 0};
    el_getcomp(g, n, m, st);
    if (st != 0 || !mf_liveref(m)) break;
    any = true;
    mf_datpack(m);
  }
  if (!any) el_delete(g, st);
}

void mf_setsave(const int32_t& handle) {
  if (!has_model(handle)) return;
  const int32_t saved = md_curhdl();
  md_select(handle);
  int32_t st = 0;
  // Degenerate plain lines and temporary 2050 records.
  each_elem(handle, [&](const ELEM_REF& e) {
    int32_t t = 0, s = 0;
    el_gettypes(e, t, s);
    if (t == 2 && s == 0 && (el_hdrc(e)[EH_ATTR] & (1 << 12)) == 0 && values_of(e) >= 5) {
      double v[2] = {0, 0};
      el_getpts(e, 2, 3, v);
      double d = v[0] - v[1];
      if (d < 0) d = -d;
      if (d <= vectol.zerolen) el_delete(e, st);
    } else if (t == 2050 && s == 127) {
      el_delete(e, st);
    }
  });
  // Display states other than 1 (highlighted, second colour, the display's pass marks)
  // are written as 1. State 0 (not drawn) is the user's and stays: setting it would show
  // blanked elements again and mark the model modified on every save.
  int32_t flt = 0;
  el_fltnew(flt, st);
  const int32_t one = 1;
  if (st == 0) el_fltattr(flt, 2, 5, 1, &one, st);
  if (st == 0)
    each_elem(handle, [&](const ELEM_REF& e) {
      if (el_fltpass(e, flt) != 0 && el_getdisp(e) != 0) el_setattrs(1, e);
    });
  int32_t fst = 0;
  if (flt != 0) el_fltfree(flt, fst);
  // Elements drawn in state 1 without the hold flag that hold view-set records of view 50
  // to pack but are no view-set dependants (34000/1, 34000/0) themselves serve nothing.
  flt = 0;
  st = 0;
  el_fltnew(flt, st);
  if (st == 0) el_fltattr(flt, 1, 5, 1, &one, st);
  if (st == 0) el_fltattr(flt, 3, 18, 0, nullptr, st);
  if (st == 0)
    each_elem(handle, [&](const ELEM_REF& e) {
      // Without a property block there are no view-set records to look at.
      if (((static_cast<uint32_t>(el_hdrc(e)[EH_TYPE]) >> 30) & 1u) == 0) return;
      if (el_fltpass(e, flt) == 0) return;
      ELEM_REF last{0, 0};
      if (mf_savepack(e, last) <= 0 || mf_vsdependant(e)) return;
      int32_t dst = 0;
      el_delete(e, dst);
    });
  if (flt != 0) el_fltfree(flt, fst);
  st = 0;
  static const int32_t members[] = {3014, 3018, 3015, 3016, 3020, 3021, 3022, 3025, 3500,
                                    3510, 3011, 3010, 3012, 3013, 15000, 17010, 17020,
                                    17030, 17015, 17000};
  each_elem(handle, [&](const ELEM_REF& e) {
    int32_t t = el_gettype(e);
    for (int32_t m : members)
      if (t == m) el_packmembers(e, st);
  });
  each_elem(handle, [&](const ELEM_REF& e) {
    if (el_gettype(e) == 15110) el_delete(e, st);
  });
  int32_t um = 4;
  update(&um);
  md_saveidx(handle, st);
  int32_t faults = 0;
  mf_packelems(handle, faults);
  PAKDAT(handle, 1);
  ELEM_REF r1{handle, 0};
  md_rootent(handle, 1, r1, st);
  if (st == 0 && mf_liveref(r1)) mf_datpack(r1);
  mf_grpfix(handle);
  md_select(saved);
}
