/*
 * Brings an older model's dimensions up to level 24 and lets a dimension's two texts trade places.
 * The upgrade first clears the data listed by root entry 15 (level 22 alone), then deletes
 * unrelated conic parts, and last rewrites sub-record 34010, reading it with el_get34010,
 * computing new kinds in mf_upg_att34010 and storing them with el_set34010. The text exchange is
 * separate: dim_textswap picks the mode and the dimensions, and dim_textswap1 does the work on
 * one. The two halves share no state; the exchange remembers its last mode in g_swapmode.
 */
#include "modelfile/upgrade/mfupgdim24.h"

#include <cstring>
#include <vector>

#include "annotation/dimelem.h"
#include "annotation/dimfit.h"
#include "annotation/dimelem.h"
#include "annotation/txtattr.h"
#include "annotation/txtmod.h"
#include "base/vec2.h"
#include "model/complist.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/names.h"
#include "model/propblk.h"
#include "model/root.h"
#include "model/vsrel.h"
#include "modelfile/text/mfdimtext.h"
#include "modelfile/mfhdr.h"
#include "modelfile/upgrade/mfupgdim.h"
#include "modelfile/upgrade/mfupgval.h"
#include "modelfile/upgrade/mfupgw.h"
#include "modelfile/io/mfwrite.h"
#include "tavrin.h"

namespace {

// The mode of the last text exchange, for mode -1.
int32_t g_swapmode = 0;

bool is_dimtype(int32_t t) {
  return t == 3015 || t == 3016 || t == 3020 || t == 3021 || t == 3022;
}

// t of a point along the direction (n_y, -n_x) of a line's normal.
double along(const double* dir, const double* p) {
  return dir[1] * p[0] - dir[0] * p[1];
}

}  // namespace

// Kinds 3 and 5 pack to 0x00030005. The mask on kind2 keeps a negative value from overwriting
// kind1's half.
void el_set34010(const ELEM_REF& dim, const int32_t& kind1, const int32_t& kind2, int32_t& status) {
  const int32_t w = static_cast<int32_t>((static_cast<uint32_t>(kind1) << 16) |
                                         (static_cast<uint32_t>(kind2) & 0xFFFFu));
  el_putsub(dim, 34010, 0, 2, 1, &w, status);
  // Status 2 is not final: the same word goes through el_subset, whose status then replaces it.
  if (status == 2) el_subset(dim, 34010, 0, 2, 1, &w, status);
}

// A failed read and an empty one (turned into status 1) both give kinds 0, 0. The unsigned shift
// and mask return halves in 0..65535, so a stored -1 comes back as 65535.
void el_get34010(const ELEM_REF& dim, int32_t& kind1, int32_t& kind2, int32_t& status) {
  int32_t w = 0, form = 0, nread = 0;
  el_propget(dim, 34010, 0, 1, 0, form, &w, nread, status);
  if (status == 0 && nread < 1) status = 1;
  kind1 = status == 0 ? static_cast<int32_t>(static_cast<uint32_t>(w) >> 16) : 0;
  kind2 = status == 0 ? static_cast<int32_t>(static_cast<uint32_t>(w) & 0xFFFFu) : 0;
}

// Keeps the kind that is 3 and replaces the other with 4 or 5; without any 3 both become 0. If
// both are 3, kind1 stays and new2 is computed.
void mf_upg_att34010(const ELEM_REF& circle, const double* p1, const double* p2,
                     const int32_t& kind1, const int32_t& kind2, const double* dir, int32_t& new1,
                     int32_t& new2, int32_t& status) {
  status = 0;
  new1 = kind1;
  new2 = kind2;
  if (kind1 != 3 && kind2 != 3) {
    new1 = new2 = 0;
    return;
  }
  double c[5] = {0, 0, 0, 0, 0};
  el_getpts(circle, 2, 0, c);
  const LINE2N line{dir[0], dir[1], dir[2], 0.0, 0.0};
  // The side of the centre against the foot of the other point on the dimension line.
  auto side = [&](const double* p) {
    double foot[2] = {0, 0};
    vec_ptonln2(p, line, foot);
    // With dir (0, 1, 7), along() is the x coordinate: centre x 10 and foot x 4 give 4, centre x 2
    // gives 5. A tie gives 5.
    int32_t k = along(dir, c) <= along(dir, foot) ? 5 : 4;
    // Negating the whole line equation reverses the comparison above; swapping 4 and 5 for a
    // negative constant undoes that, so both forms of the same line give the same kind, ties
    // aside.
    if (dir[2] < 0) k = 9 - k;
    return k;
  };
  if (kind1 == 3)
    new2 = side(p2);
  else
    new1 = side(p1);
}

void mf_upg_rtbl24(const int32_t& /*handle*/, int32_t& status) {
  // The tables are left as loaded. The two descriptions of mf_upg_w12 differ, and removing
  // every entry would delete the code-10 sub-record that the level-18 step adds.
  status = 0;
}

// Level 22 runs both blocks, since it is also below 24. Statuses of single steps are dropped and
// the caller gets 0.
void mf_upg_dim24(const int32_t& handle, const int32_t& level, int32_t& status) {
  int32_t st = 0;
  mf_upg_rtbl24(handle, st);
  if (level == 22) {
    ELEM_REF e15{handle, 0};
    md_rootent(handle, 15, e15, st);
    if (e15.off != 0 && mf_liveref(e15)) {
      // Packing comes before the length is read, and the list is copied out before any deletion,
      // as the loop may delete elements the block refers to.
      mf_datpack(e15);
      const int32_t n = el_datlen(e15);
      std::vector<int32_t> listed(static_cast<std::size_t>(n));
      if (n > 0) el_getwords(e15, n, 0, listed.data());
      for (int32_t off : listed) {
        const ELEM_REF m{handle, off};
        // The liveness and type tests also cover an offset listed twice or already removed with an
        // earlier tree.
        if (off != 0 && off != e15.off && mf_liveref(m) && el_gettype(m) != 0) el_deltree(m, st);
      }
      // Tested again because a tree deleted above may have included this element.
      if (mf_liveref(e15) && el_gettype(e15) != 0) el_delete(e15, st);
      mf_setvalword(ELEM_REF{handle, 1}, 15, 0);
      for (int32_t off : mf_liveslots(handle, false)) {
        const ELEM_REF e{handle, off};
        el_subcut(e, 34001, 41, -1, -1, st);
        for (int32_t sub : {0, 1, 2}) el_subcut(e, 37000, sub, -1, -1, st);
      }
    }
  }
  if (level < 24) {
    // One scan finds the conic parts and the dimensions; the parts without a relation go
    // first, then the dimensions are looked at (a slot freed meanwhile is skipped).
    std::vector<int32_t> conics, dims;
    const int32_t* rec = md_recptr(handle);
    const int32_t used = rec != nullptr ? rec[MR_ELEMEND] : 0;
    // The pointer is raw, so the scan just collects offsets and deletes nothing. A null record
    // gives used 0 and the loop does not run.
    const int32_t* base = int64_t{1} + EL_HDRWORDS <= used ? el_hdrp(rec, 1) : nullptr;
    for (int32_t off = 1; int64_t{off} + EL_HDRWORDS <= used; off += EL_HDRWORDS) {
      // Offsets are 1-based, hence off - 1. The type is in the low 16 bits and the subtype in the
      // next 8: 0x0002000C is type 12, subtype 2.
      const int32_t w0 = base[off - 1 + EH_TYPE];
      const int32_t t = w0 & 0xFFFF;
      if (t == 12 && ((w0 >> 16) & 0xFF) == 2)
        conics.push_back(off);
      else if (t == 3015 || t == 3016 || t == 3020 || t == 3021 || t == 3022)
        dims.push_back(off);
    }
    for (int32_t off : conics) {
      const ELEM_REF e{handle, off};
      if (el_gettype(e) != 12 || el_getsubtype(e) != 2) continue;
      int32_t n = 0;
      el_relcount(e, n);
      if (n == 0) el_delete(e, st);
    }
    for (int32_t off : dims) {
      const ELEM_REF d{handle, off};
      int32_t t = 0, k = 0;
      el_gettypes(d, t, k);
      if (t != 3015 && t != 3016 && t != 3020 && t != 3021 && t != 3022) continue;
      if (k < 1 || k > 3) continue;
      ELEM_REF m[2] = {{0, 0}, {0, 0}};
      el_getviewsub(34000, 2, d, 2, 0, m, st);
      if (st != 0 || m[0].off == 0) continue;
      // A second reference is accepted only if it names the same element as the first.
      if (m[1].off != 0 && m[1].off != m[0].off) continue;
      const ELEM_REF M{handle, m[0].off};
      const int32_t mt = el_gettype(M);
      if (mt == 3) {
        int32_t a = 0, b = 0;
        el_get34010(d, a, b, st);
        // An unreadable sub-record counts as 0, 0 and so is written as 0, 0 below.
        if (st != 0) a = b = 0;
        // Kinds 4 and 5 are results of this step, so a pair such as 3, 5 matches neither branch
        // and stays unchanged on a repeated run.
        if ((a == 3 || b == 3) && a < 4 && b < 4) {
          double r[11] = {};
          int32_t rt = 0, rk = 0;
          dim_georec(d, rt, rk, r);
          ELEM_REF parts[8];
          el_dimparts(d, parts, st);
          double dir[5] = {0, 0, 0, 0, 0};
          if (parts[0].off != 0) el_getpts(parts[0], 3, 0, dir);
          int32_t n1 = 0, n2 = 0;
          // Positions 3-4 and 5-6 of the record serve as the two points; r starts zeroed because
          // dim_georec leaves unfilled positions alone.
          mf_upg_att34010(M, &r[3], &r[5], a, b, dir, n1, n2, st);
          el_set34010(d, n1, n2, st);
        } else if (a != 3 && b != 3) {
          el_set34010(d, 0, 0, st);
        }
      } else if (mt == 2) {
        el_set34010(d, 0, 0, st);
      }
    }
  }
  status = 0;
}

void dim_textswap1(const int32_t& mode, const ELEM_REF& dim, int32_t& status) {
  // Preset so that each early return below reports 103.
  status = 103;
  if (el_hdrw(dim) == nullptr || !is_dimtype(el_gettype(dim))) return;
  ELEM_REF note{0, 0}, parts[8];
  int32_t st = 0;
  dim_findtext(dim, note, st);
  if (st != 0 || note.off == 0) return;
  el_dimparts(dim, parts, st);
  const ELEM_REF text = parts[5];
  if (text.off == 0 || text.off == note.off) return;
  status = 0;
  // The note shows what the dimension text showed; the hold bit is set last, since a held
  // element keeps its display state.
  const int32_t disp = el_getdisp(text), hold = el_getbit27(text);
  // The note is released first, since its display state could not change while held.
  el_setbit27(0, note);
  el_setattrs(disp, note);
  el_setbit27(hold, note);
  el_setbit27(1, text);
  el_dropvsrefs(-1, text, st);
  // Placement and attributes: the first 9 values of the text record.
  if (el_datlen(text) >= 9 && el_datlen(note) >= 9) {
    int32_t w[9];
    el_getints(text, 9, 0, w);
    el_putints(note, 9, 0, w);
  }
  if (mode != 0) {
    double value = 0.0;
    int32_t w[2] = {0, 0}, form = 0, nread = 0;
    el_propget(note, 100, 0, 2, 0, form, w, nread, st);
    if (st == 0 && nread >= 2) std::memcpy(&value, w, sizeof value);
    TEXT16 name[EL_NAME16MAX + 1] = {};
    el_getname16(note, name, st);
    // With an unreadable name the label is built from an empty one; an unreadable value likewise
    // counts as 0.
    if (st != 0) name[0] = TX_END;
    std::vector<TEXT16> label(TXT_TEXTMAX + 1);
    mf_upg_w2(mode, name, value, 0, label.data(), TXT_TEXTMAX + 1);
    const int32_t types[2] = {1002, el_getsubtype(note)};
    modtxt(3, note, types, nullptr, nullptr, label.data(), status);
    if (status != 0) return;
  }
  dim_update(0, dim, status);
}

void dim_textswap(const int32_t& mode, const ELEM_REF& dim, int32_t& status) {
  if (mode < -1 || mode > 2) {
    status = 12;
    return;
  }
  // Remembered before any work, so a later -1 repeats this mode even if the exchange fails. Before
  // the first call -1 means 0.
  if (mode != -1) g_swapmode = mode;
  const int32_t m = g_swapmode;
  if (m != 0) dim_setopt(m);
  status = 0;
  if (dim.off != 0) {
    dim_textswap1(m, dim, status);
    return;
  }
  const int32_t h = md_curhdl();
  MfTypeScan scan(h);
  bool touched = false;
  for (int32_t off : mf_liveslots(h, true)) {
    // Exchanging texts may alter the model, so the scan looks again after each slot it took for a
    // dimension.
    if (touched) scan.look();
    touched = is_dimtype(scan.type(off));
    if (!touched) continue;
    int32_t sub = 0;
    // The slot list was made before the loop; this checks the slot's type again before it is used.
    if (!is_dimtype(mf_slottype(h, off, sub))) continue;
    const ELEM_REF d{h, off};
    // A dimension without a generated value keeps its note's text.
    int32_t a = 0, b = 0, c = 0, dd = 0, kind = 0, st = 0;
    dim_getrelw(d, 0, a, b, c, dd, kind, st);
    dim_textswap1(st == 0 && kind > 0 ? 0 : m, d, st);
    // Positive statuses, such as 103 for a dimension lacking one of its texts, are passed over and
    // the walk goes on.
    if (st < 0) {
      status = st;
      return;
    }
  }
}

// Shares the remembered mode with dim_textswap, so -1 here repeats a mode set there.
void mf_upg_pv3(const int32_t& mode, const ELEM_REF& dim, int32_t& status) {
  dim_textswap(mode, dim, status);
}
