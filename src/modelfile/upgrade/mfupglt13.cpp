#include "modelfile/upgrade/mfupglt13.h"

#include <cstring>
#include <vector>

#include "base/packword.h"
#include "model/complist.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/eltype.h"
#include "model/geom.h"
#include "model/mdrec.h"
#include "model/propblk.h"
#include "model/root.h"
#include "modelfile/io/mfsaveref.h"
#include "modelfile/mfstore.h"
#include "modelfile/upgrade/mfupg.h"
#include "modelfile/upgrade/mfupggeom.h"
#include "modelfile/upgrade/mfupgsplit.h"
#include "modelfile/upgrade/mfupgval.h"
#include "modelfile/upgrade/mfupgw.h"
#include "tavrin.h"

namespace {

ELEM_REF rootent(int32_t h, int32_t n) {
  ELEM_REF e{h, 0};
  int32_t st = 0;
  md_rootent(h, n, e, st);
  return e.off != 0 && mf_liveref(e) ? e : ELEM_REF{h, 0};
}

bool is_dimension(int32_t t) {
  return t == 3015 || t == 3016 || t == 3020 || t == 3021 || t == 3022;
}

// The element that a symbol instance designates: the instance's designation gives the
// number of the symbol model in the model's root list (a model reference) and the number
// of the element in that model's root list. False, with nothing made current but that
// model, when the model is not loaded or either number names no live element.
bool designated(const ELEM_REF& inst, ELEM_REF& target) {
  int32_t index = 0, word = 0;
  el_reftgtvals(inst, index, word);
  int32_t n = index & 0xFFFFFF, st = 0;
  if (n < 1 || word < 1) return false;
  ELEM_REF mref{0, 0};
  md_mdlbyno(n, mref, st);
  if (st != 0 || !mf_liveslot(mref.hdl, mref.off)) return false;
  const int32_t t = el_gettype(mref);
  if (t != 3101 && t != 4700) return false;
  const int32_t slot = mf_refslot(mref);
  if (slot == 0 || md_recptr(slot) == nullptr) return false;
  md_select(slot);
  md_mdlbyno(word, target, st);
  return st == 0 && mf_liveslot(target.hdl, target.off);
}

}  // namespace

int32_t mf_efflevel(const int32_t& handle, const int32_t& level) {
  if (level < 8) return level;
  ELEM_REF hr{handle, 0};
  mf_hdrrec(handle, hr);
  return hr.off != 0 ? mf_valword(hr, 11) : level;
}

void mf_upg_lt11(const int32_t& handle, const int32_t& level, int32_t& status) {
  status = 0;
  const int32_t E = mf_efflevel(handle, level);
  if (E < 10) {
    for (int32_t n : {5, 6, 9, 11}) {
      const ELEM_REF e = rootent(handle, n);
      if (e.off == 0 || e.off == 1) continue;
      if (el_getlink(e) != 0 && el_getlink(e) != 1) {
        int32_t former = 0;
        el_unlinkowner(e, former);
      }
      el_setlink(1, e);
    }
  }
  if (E >= 4 && E <= 10) {
    mf_upglevel.effective = E;
    mf_upg_split11(handle, status);
    if (rootent(handle, 18).off != 0) {
      int32_t st = 0;
      mf_upg_tree11(handle, st);
      el_subcut(rootent(handle, 18), 11, 0, -1, -1, st);
    }
  }
}

void mf_upg_tree11(const int32_t& handle, int32_t& status) {
  const ELEM_REF t = rootent(handle, 18);
  if (t.off != 0) {
    const int32_t v = -2;
    int32_t st = 0;
    mf_upg_tbl(t, 11, 0, 0, 3, 1, &v, st);
  }
  status = 0;
}

void mf_upg_xform13(const int32_t& handle, int32_t& status) {
  const ELEM_REF x = rootent(handle, 2);
  if (x.off == 0 || el_getsubtype(x) != 0) {
    status = 777;
    return;
  }
  mf_upg_6(x, 1, 0, status);
  if (status != 0) return;
  el_setsubtype(1, x);
  // Each instance of subtype 10 marks the element that it designates in its symbol model.
  const int32_t saved = md_curhdl();
  md_select(handle);
  for (int32_t off : mf_liveslots(handle, true)) {
    int32_t sub = 0;
    if (mf_slottype(handle, off, sub) != 2002 || sub != 10) continue;
    ELEM_REF target{0, 0};
    if (designated(ELEM_REF{handle, off}, target)) {
      int32_t* rec = nullptr;
      int32_t* hd = el_hdrw(target, &rec);
      hd[EH_ATTR] = static_cast<int32_t>(static_cast<uint32_t>(hd[EH_ATTR]) | (1u << 29));
      md_markrec(rec);
    }
    md_select(handle);
  }
  md_select(saved);
}

void mf_upg_tree13(const int32_t& handle, int32_t& status) {
  const ELEM_REF t = rootent(handle, 18);
  if (t.off == 0) {
    status = 0;
    return;
  }
  const int32_t v = -1;
  el_putsub(t, 11, 0, 3, 1, &v, status);
}

void mf_upg_lt13(const int32_t& handle, const int32_t& level, int32_t& status) {
  status = 0;
  int32_t dbl = 0;
  md_getflag88r(handle, dbl);
  if (dbl == 1) {
    // Text records keep integer data: every other word of their 8-byte values.
    for (int32_t off : mf_liveslots(handle, true)) {
      const ELEM_REF e{handle, off};
      // List kind 3 (header word 4, lower half): the text records.
      if (el_getw4lo(e) != 3 || el_isdouble(e) == 0) continue;
      int32_t n = 0;
      el_datcount(2, e, n);
      std::vector<int32_t> v(static_cast<std::size_t>(n));
      if (n > 0) el_getints(e, n, 0, v.data());
      // The bit alone: the words are rewritten below, not converted.
      int32_t* hd = el_hdrw(e);
      hd[EH_TYPE] = static_cast<int32_t>(static_cast<uint32_t>(hd[EH_TYPE]) & ~(1u << 31));
      int32_t st = 0;
      el_datresize(1, e, n, st);
      if (st != 0) {
        status = st;
        return;
      }
      if (n > 0) el_putints(e, n, 0, v.data());
    }
  }
  if (level == 12) {
    const ELEM_REF r9 = rootent(handle, 9);
    if (r9.off != 0) el_setsubtype(0, r9);
    for (int32_t off : mf_liveslots(handle, true)) {
      const ELEM_REF d{handle, off};
      int32_t t = 0, s = 0;
      el_gettypes(d, t, s);
      if (!is_dimension(t) || (s != 4 && s != 5)) continue;
      ELEM_REF g{0, 0};
      el_owngroup(d, g);
      int32_t gn = 0;
      el_datcount(2, g, gn);
      if (g.off == 0 || gn != 5) continue;
      int32_t st = 0;
      el_datresize(1, g, el_isdouble(g) != 0 ? 6 : 3, st);
      if (st != 0) continue;
      int32_t w = 0;
      el_getwords(g, 1, 2, &w);
      w = static_cast<int32_t>(static_cast<uint32_t>(w) & ~0xFFu);
      el_putwords(g, 1, 2, &w);
    }
  }
  if (el_getsubtype(ELEM_REF{handle, 1}) == 1) {
    // The check of pccpri takes priorities 1 to 5 only: the fifth is 5, not 0, so that the
    // write is accepted and the rest of the step runs.
    // A model without an attribute control element has no priorities to write; its
    // refusal does not stop the step either.
    int32_t op = 2, prio[5] = {3, 4, 2, 1, 5}, st = 0;
    pccpri(&op, prio, &st);
  }
  if (status == 0) mf_upg_xform13(handle, status);
  if (status == 0) mf_upg_tree13(handle, status);
  if (status == 777) status = 0;
  const ELEM_REF at = rootent(handle, 6);
  if (status == 0 && at.off != 0 && el_getsubtype(at) != 1 && el_datlen(at) >= 3) {
    el_setsubtype(1, at);
    int32_t v[3];
    el_getwords(at, 3, 0, v);
    int32_t a = 0, b = 0, c = 0, d = 0, e = 0, f = 0, g = 0, h = 0;
    upacki(&v[1], &a, &b, &c, &d);
    upacki(&v[2], &e, &f, &g, &h);
    ut_pack4(a, e, b, c, v[1]);
    ut_pack4(f, d, g, 0, v[2]);
    v[0] = static_cast<int32_t>(static_cast<uint32_t>(v[0]) & 0x00FFFFFFu);
    el_putwords(at, 3, 0, v);
  }
  if (status == 0) {
    // The table of reals: words 4 and 5 of each 6-word entry from hexadecimal to single.
    int32_t count = 0, st = 0;
    mf_upg_13c(count, st);
    for (int32_t n = 1; st == 0 && n <= count; ++n) {
      double d1 = 0, d2 = 0;
      int32_t i[2] = {0, 0};
      mf_upg_13b(n, d1, d2, i[0], i[1], st);
      if (st != 0) break;
      double r[2];
      mf_upg_13a(i, 2, r);
      float f[2] = {static_cast<float>(r[0]), static_cast<float>(r[1])};
      std::memcpy(i, f, 8);
      mf_upg_13d(n, d1, d2, i[0], i[1], st);
    }
  }
}
