#include "modelfile/io/mfload.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/arena.h"
#include "base/memory.h"
#include "base/units.h"
#include "datamgmt/dmfile.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/propblk.h"
#include "model/root.h"
#include "model/symref.h"
#include "model/viewset.h"
#include "modelfile/io/mfcheck.h"
#include "modelfile/io/mfpack.h"
#include "modelfile/io/mfsize.h"
#include "modelfile/mfstore.h"
#include "modelfile/io/mfswap.h"
#include "modelfile/upgrade/mfupg.h"
#include "modelfile/views/mfnewdrw.h"
#include "modelfile/vectol.h"

MF_DRPARM mf_drparm;
const double MF_DRDEF[7] = {1e-8, 1e-4, 1e-4, 0.01, 0.001, 1e-13, 1e15};

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;

// Publishes the seven record values to the session's drafting parameter words and the
// tolerances of the geometry services.
void publish(const double* r) {
  double f = drwunits.upi;
  const int lengths[5] = {0, 1, 2, 4, 5};
  for (int k = 0; k < 7; ++k) mf_drparm.r[k] = r[k];
  for (int k : lengths) mf_drparm.r[k] = r[k] * f;
  mf_drparm.cos3 = std::cos(r[3] * kDegree);
  mf_drparm.sin3 = std::sin(r[3] * kDegree);
  mf_pttol.length = mf_drparm.r[1];
  mf_pttol.angcos = mf_drparm.cos3;
  vectol.zerolen = mf_drparm.r[0];
  vectol.coincide = mf_drparm.r[2];
  // The second length tolerance after the coincidence tolerance: the nearest-point search's.
  vectol.coincide2 = mf_drparm.r[4];
  // The fourth: the foot-point tolerance of trim-curve points on their surface.
  vectol.trimuv = mf_drparm.r[5];
  vectol.parallel = mf_drparm.sin3;
  vectol.merge = mf_pttol.length;
}

// Bytes a segment of b significant bytes takes in the file.
// The last segment of a file may end early (its block padding or its end mark words cut):
// a short read is enough when the first segment came whole and the second with its
// significant bytes.
bool read_enough(int32_t st, const int64_t* cnt, int64_t first, int64_t second) {
  return (st == 0 || st == DM_ST_SHORT) && cnt[0] >= first && cnt[1] >= second;
}

int64_t blocked(int64_t b, int32_t level) {
  return level < 17 ? (b / MF_BLOCK + 1) * MF_BLOCK : b;
}

void release(int32_t& a) {
  int32_t z = 0;
  if (a != 0) rlvmem(&z, a);
  a = 0;
}

// Steps 4 to 6: prepares the slot and reads the arrays. Status 80 for header words that
// no model can have, 539 (a segment read short) for a file shorter than its header's
// lengths, -1 for a slot or buffer that cannot be had or streams that do not give the
// arrays.
void read_arrays(int32_t h, int32_t slot, const MF_HDR& hdr, int32_t& status) {
  const int32_t level = hdr.w[MH_LEVEL];
  const int64_t e = hdr.w[MH_ELEMUSED], d = hdr.w[MH_DATAUSED];
  const bool packed = level >= 15 && hdr.w[MH_ELEMPACK] >= 1 && hdr.w[MH_DATAPACK] >= 1;
  if (e < 1 || d < 1 || hdr.w[MH_FREE] < 0 || hdr.w[MH_ELEMPACK] < 0 || hdr.w[MH_DATAPACK] < 0) {
    status = 80;
    return;
  }
  if (e > MF_MAXWORDS || d > MF_MAXWORDS) {
    status = -1;
    return;
  }
  int64_t b[2];  // significant bytes of the two segments
  if (packed) {
    b[0] = hdr.w[MH_ELEMPACK];
    b[1] = hdr.w[MH_DATAPACK];
  } else {
    b[0] = 4 * e;
    b[1] = 4 * d;
  }
  int64_t seg[2] = {blocked((b[0] + 3) & ~int64_t{3}, level), blocked((b[1] + 3) & ~int64_t{3}, level)};
  if (!packed) {
    seg[0] = blocked(b[0], level);
    seg[1] = blocked(b[1], level);
  }
  // A stream holds at least one bit per byte it gives: a stream too short for its array
  // is refused before the slot is sized for it.
  if (packed && (4 * e > 8 * (b[0] - 13) || 4 * d > 8 * (b[1] - 13))) {
    status = -1;
    return;
  }
  // The file must hold the first segment whole and the second's significant bytes. A file
  // cut shorter is refused before the slot is sized for its header's lengths, with the
  // status its read would give.
  int64_t have = dm_slotsize(slot) - MF_FILEHDRLEN;
  if (have < 0) {
    status = -1;
    return;
  }
  if (have < seg[0] + b[1]) {
    status = DM_ST_SHORT;
    return;
  }
  int32_t sizes[10] = {hdr.w[MH_ELEMUSED], hdr.w[MH_DATAUSED], hdr.w[MH_FREE], hdr.w[MH_ELEMPACK],
                       hdr.w[MH_PREC], 0, 0, 0, 0, level};
  ELEM_REF idx{0, 0};
  int32_t st = 0;
  md_allocrec(h, sizes, idx, st);
  int32_t* rec = md_recptr(h);
  if (st != 0 || idx.hdl == 0 || idx.off == 0 || rec == nullptr) {
    status = -1;
    return;
  }
  int64_t cnt[2] = {0, 0};
  if (!packed) {
    // Straight into the arrays: the capacities exceed the used words by more than a block.
    int32_t bufs[2] = {rec[MR_ELEM], rec[MR_DATA]};
    dmread(slot, 2, seg, bufs, cnt, st);
    if (!read_enough(st, cnt, seg[0], b[1])) status = st != 0 ? st : DM_ST_SHORT;
    return;
  }
  int32_t bufs[2] = {0, 0};
  for (int k = 0; k < 2 && status == 0; ++k) {
    if (seg[k] > INT32_MAX) {
      status = -1;
      break;
    }
    bufs[k] = ut_getmem(0, static_cast<int32_t>(seg[k]), &st);
    if (bufs[k] == 0) status = -1;
  }
  if (status == 0) {
    dmread(slot, 2, seg, bufs, cnt, st);
    if (!read_enough(st, cnt, seg[0], b[1])) status = st != 0 ? st : DM_ST_SHORT;
  }
  if (status == 0) {
    rec = md_recptr(h);
    int64_t lens[2] = {4 * int64_t{rec[MR_ELEMALLOC]}, 4 * int64_t{rec[MR_DATAALLOC]}};
    int32_t out[2] = {rec[MR_ELEM], rec[MR_DATA]};
    MF_HDR tmp = hdr;
    mf_pack(2, tmp, bufs, out, lens, st);
    // A stream that yields other than the used words would leave words unset.
    if (st != 0 || lens[0] != 4 * e || lens[1] != 4 * d) status = -1;
  }
  release(bufs[0]);
  release(bufs[1]);
}

void make_untitled(int32_t h, int32_t handle, int32_t prec) {
  int32_t st = 0;
  md_free(h, st);
  char untitled[21] = "Untitled";
  mf_setname(h, prec, untitled, st);
  if (handle == 0 && st == 0) {
    int32_t mode = 2, hh = h;
    actvmd(&mode, &hh);
  }
}

}  // namespace

void mf_drparmstart() {
  for (int k = 0; k < 7; ++k) mf_drparm.r[k] = MF_DRDEF[k];
  mf_drparm.cos3 = std::cos(MF_DRDEF[3] * kDegree);
  mf_drparm.sin3 = std::sin(MF_DRDEF[3] * kDegree);
}

void mf_load(const int32_t& flags, const int32_t& handle, const char* name, const int32_t& slot,
             MF_HDR& hdr, int32_t& status) {
  const int32_t h = handle == 0 ? 1 : handle;
  status = 0;
  const int32_t level = hdr.w[MH_LEVEL];
  if (level < 1 || ((flags & MF_LUPGRADE) != 0 && level > MF_CURLEVEL)) {
    status = 80;
    mf_loadfail(flags, handle, hdr, false);
  } else {
    if ((flags & MF_LRESET) != 0) md_reset();
    read_arrays(h, slot, hdr, status);
    if (status == 0)
      mf_loadsteps(flags, handle, name, hdr, status);
    else
      mf_loadfail(flags, handle, hdr, md_recaddr(h) != 0);
  }
  int32_t st = 0, fs = slot;
  dmclos(&fs, &st);
}

void mf_loadsteps(const int32_t& flags, const int32_t& handle, const char* name, MF_HDR& hdr,
                  int32_t& status) {
  char field[21];
  std::memset(field, ' ', 20);
  field[20] = '\0';
  // At most 20 characters of the name go into the field.
  for (int k = 0; name != nullptr && k < 20 && name[k] != '\0'; ++k) field[k] = name[k];
  const int32_t h = handle == 0 ? 1 : handle;
  status = 0;
  // The arrays are checked before anything walks them.
  if (hdr.w[MH_ORDER] != 1)
    mf_rdsegs(h, status);
  else
    mf_validate(h, status);
  if (status == 0 && (flags & MF_LUPGRADE) != 0) {
    int32_t st = 0, mode = 4, hh = h, v = 0;
    mf_upgrade(hdr, status);
    upwasm(&mode, &hh, &v, &st);
    if ((flags & MF_LNOSET) != 0 && status == 0 && el_getsubtype(ELEM_REF{h, 1}) != 0) {
      status = 81;
      md_free(h, st);
    }
    if (status == 0) mf_clrcur(0);
    if ((flags & MF_LCHECK) != 0 && status == 0) {
      mf_chksize(h, status);
      if (status != 0) {
        md_free(h, st);
        if ((flags & MF_LRESET) != 0) md_select(MD_SLOT_ALIAS);
      }
    }
    if ((flags & MF_LUNITS) != 0 && status == 0) {
      double units = mf_getreal(h);
      mf_unitcvt(1000, units, st);
      chunit(&units);
    }
    if ((flags & MF_LSYMBOLS) != 0 && status == 0) {
      md_symresolve(status);
      if (status != 0) {
        md_free(h, st);
        if ((flags & MF_LRESET) != 0) md_select(MD_SLOT_ALIAS);
      }
    }
    mode = 5;
    upwasm(&mode, &hh, &v, &st);
  }
  if (status == 0) {
    int32_t hh = h, v = h;
    char trimmed[21];
    std::memcpy(trimmed, field, 21);
    for (int k = 19; k >= 0 && trimmed[k] == ' '; --k) trimmed[k] = '\0';
    stcslt(&hh, trimmed);
    md_w20(2, h, v);
    v = -1;
    md_setflag(2, h, v);
    md_setvisflag(h);
    if (handle == 0) {
      int32_t mode = 2;
      actvmd(&mode, &hh);
    }
  }
  if (status != 0) {
    mf_loadfail(flags, handle, hdr, true);
    return;
  }
  if ((flags & MF_LUPGRADE) != 0) md_vslistm(0, h);
}

void mf_loadfail(const int32_t& flags, const int32_t& handle, const MF_HDR& hdr, bool loaded) {
  // A model that failed after its slot was prepared does not stay half-read.
  const int32_t h = handle == 0 ? 1 : handle;
  int32_t st = 0;
  if (loaded && md_recaddr(h) != 0) md_free(h, st);
  if ((flags & MF_LUNTITLED) != 0) make_untitled(h, handle, hdr.w[MH_PREC] == 1 ? 1 : 0);
}

void mf_setname(const int32_t& handle, const int32_t& flagword, const char* name, int32_t& status) {
  char field[21] = {};
  for (int k = 0; name != nullptr && k < 20 && name[k] != '\0'; ++k) field[k] = name[k];
  mf_newdrw(handle, flagword == 1 ? 1 : 0, field, status);
  if (status != 0) return;
  int32_t* rec = md_recptr(handle);
  if (rec == nullptr) return;
  rec[MR_LEVEL] = MF_CURLEVEL;
  md_setflagbyte(rec, 0, flagword & 255);
}

void mf_loadname(const int32_t& flags, const int32_t& handle, const char* name) {
  int32_t st = 0;
  if ((flags & MF_LRESET) != 0) {
    md_reset();
    md_setovmd(0, st);
  }
  const int32_t h = handle == 0 ? 1 : handle;
  mf_setname(h, 1, name, st);
  if (handle == 0 && st == 0) {
    int32_t mode = 2, hh = h;
    actvmd(&mode, &hh);
  }
}

void mf_clrcur(const int32_t& /*dummy*/) {
  ELEM_REF root{md_curhdl(), 1}, e{0, 0};
  if (!mf_liveref(root)) return;
  int32_t st = 0;
  el_getcomp(root, 13, e, st);
  if (st == 0 && e.off != 0 && mf_liveref(e)) el_delete(e, st);
}

double mf_getreal(const int32_t& handle) {
  ELEM_REF r{handle, 0};
  int32_t st = 0;
  md_rootent(handle, 3, r, st);
  if (st != 0 || !mf_liveref(r) || el_datlen(r) < 2) return 0.0;
  int32_t w = 0;
  el_getwords(r, 1, 1, &w);
  float f = 0;
  std::memcpy(&f, &w, sizeof f);
  return f;
}

// The entries are data sub-records of section 4 of a record's sectioned data block: word 0
// the code and the length in words, word 1 the sub-code, the kind and the stored form
// (5 single, 6 double precision).
void mf_unitsub1(const ELEM_REF& ref, const int32_t& kind, const int32_t& sub, double* values,
                 int32_t& count, int32_t& status) {
  count = 0;
  int32_t pos = 0;
  el_dsubfind(ref, kind, sub, pos, status);
  if (status != 0) {
    status = 1;
    return;
  }
  int32_t head[2] = {0, 0};
  el_getwords(ref, 2, pos, head);
  const int32_t form = head[1] & 0xFF;
  const bool dbl = form == 6 || (form == 4 && md_getflag88(ref.hdl) != 0);
  // The record holds seven values: the words of any further values are not read, so a
  // longer entry (a damaged or foreign file) cannot run past the caller's seven.
  const int32_t words = std::min((head[0] & 0xFFFF) - 2, MF_DRVALUES * (dbl ? 2 : 1));
  if (words < 1) return;
  std::vector<int32_t> w(static_cast<std::size_t>(words));
  el_getwords(ref, words, pos + 2, w.data());
  if (dbl) {
    for (int32_t k = 0; 2 * k + 1 < words; ++k) std::memcpy(&values[k], &w[2 * static_cast<std::size_t>(k)], 8);
    count = words / 2;
  } else {
    for (int32_t k = 0; k < words; ++k) {
      float f = 0;
      std::memcpy(&f, &w[static_cast<std::size_t>(k)], 4);
      values[k] = f;
    }
    count = words;
  }
}

void mf_unitsub2(const ELEM_REF& ref, const int32_t& kind, const int32_t& sub,
                 const int32_t& count, const double* values, int32_t& status) {
  if (count < 0) {
    status = 3;
    return;
  }
  int32_t pos = 0, st = 0;
  el_dsubfind(ref, kind, sub, pos, st);
  if (st != 0) {
    mf_strvprec2(ref, kind, sub, 0, 4, count, values, status);
    return;
  }
  int32_t head[2] = {0, 0};
  el_getwords(ref, 2, pos, head);
  const int32_t oldlen = head[0] & 0xFFFF;
  int32_t form = head[1] & 0xFF;
  if (form != 5 && form != 6) form = md_getflag88(ref.hdl) != 0 ? 6 : 5;
  const int64_t len = int64_t{form == 6 ? 2 : 1} * count + 2;
  if (len > 0xFFFF) {
    status = 3;
    return;
  }
  std::vector<int32_t> w(static_cast<std::size_t>(len), 0);
  w[0] = static_cast<int32_t>((static_cast<uint32_t>(head[0]) & 0xFFFF0000u) | static_cast<uint32_t>(len));
  w[1] = static_cast<int32_t>((static_cast<uint32_t>(head[1]) & 0xFFFFFF00u) | static_cast<uint32_t>(form));
  for (int32_t k = 0; k < count; ++k) {
    if (form == 6) {
      std::memcpy(&w[2 + 2 * static_cast<std::size_t>(k)], &values[k], 8);
    } else {
      float f = static_cast<float>(values[k]);
      std::memcpy(&w[2 + static_cast<std::size_t>(k)], &f, 4);
    }
  }
  status = 0;
  if (len != oldlen) {
    // The entry grows or shrinks in place; the count of sub-records stays.
    el_dsubdel(ref, 4, pos, oldlen, status);
    int32_t at = 0;
    if (status == 0) el_dsubins(ref, 4, pos, static_cast<int32_t>(len), at, status);
    if (status != 0) return;
  }
  el_putwords(ref, static_cast<int32_t>(len), pos, w.data());
}

void mf_unitcvt(const int32_t& mode, const double& value, int32_t& status) {
  if (!(mode == 1000 || mode == 0 || (mode >= 3 && mode <= 9) || (mode >= -9 && mode <= -1))) {
    status = 102;
    return;
  }
  int32_t h = md_curhdl();
  if (md_recaddr(h) == 0) {
    status = 1;
    return;
  }
  ELEM_REF r19{h, 0};
  md_rootent19(h, r19, status);
  if (status != 0) return;
  if (!mf_liveref(r19)) {
    status = 1;
    return;
  }
  double r[7];
  for (int k = 0; k < 7; ++k) r[k] = MF_DRDEF[k];
  if (mode != 0) {
    double got[8];
    int32_t n = 0, st = 0;
    mf_unitsub1(r19, 12, 0, got, n, st);
    for (int32_t k = 0; k < n && k < 7; ++k) r[k] = got[k];
  }
  double f = drwunits.upi != 0.0 ? drwunits.upi : 1.0;
  if (mode >= 3 && mode <= 9) r[mode - 3] = mode == 6 ? value : value / f;
  if (mode >= -9 && mode <= -3) r[-mode - 3] = MF_DRDEF[-mode - 3];
  mf_unitsub2(r19, 12, 0, 7, r, status);
  if (status != 0) return;
  publish(r);
}
