#include "modelfile/upgrade/mfupg.h"

#include <cstring>
#include <vector>

#include "model/attr.h"
#include "model/create.h"
#include "model/ctx.h"
#include "model/ctxnext.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/hooks.h"
#include "model/mdrec.h"
#include "model/member.h"
#include "model/propblk.h"
#include "model/root.h"
#include "model/symref.h"
#include "model/vsrel.h"
#include "modelfile/mfstore.h"
#include "modelfile/mflayer.h"
#include "modelfile/upgrade/mfupgsplit.h"
#include "modelfile/upgrade/mfupghdr.h"
#include "modelfile/upgrade/mfupgat18.h"
#include "modelfile/upgrade/mfupgcomp6.h"
#include "modelfile/upgrade/mfupglt13.h"
#include "modelfile/upgrade/mfupglt18.h"
#include "modelfile/upgrade/mfupgdim24.h"
#include "modelfile/upgrade/mfupgnames.h"
#include "modelfile/upgrade/mfupgold.h"
#include "modelfile/upgrade/mfupgview.h"
#include "ui/cstab.h"

namespace {

MF_UPGSTEPS default_steps() {
  return MF_UPGSTEPS{
      mf_upg_lt26,
      mf_upg_lt28,
      mf_upg_pri30,
      mf_upg_mid,
      mf_upg_freelist,
      [](const int32_t& h, const int32_t&, int32_t& st) { mf_upg_links3(h, st); },
      mf_upg_rootdir,
      mf_upg_names6,
      [](const int32_t&, MF_HDR& hdr, int32_t& st) { mf_upg_comp6(hdr, st); },
      mf_upg_hdr8,
      mf_upg_views18,
      mf_upg_lt11,
      mf_upg_lt13,
      mf_upg_lt18,
      mf_upg_at18,
      mf_upg_dim24};
}

}  // namespace

// The table holds the real steps from the start, so a file read before any start-up call
// is upgraded, not run through empty entries.
MF_UPGSTEPS mf_upgsteps = default_steps();

void mf_upgstart() {
  mf_upgsteps = default_steps();
  mf_upglevelstart();
}

namespace {

// Element headers of a model of a type, in array order. Only a call of f may move or
// shrink the arrays, so the record and the header base are looked up again after each.
template <typename F>
void each_of_type(int32_t handle, int32_t type, F&& f) {
  const int32_t* rec = md_recptr(handle);
  if (rec == nullptr) return;
  const int32_t end = rec[MR_ELEMEND];
  int32_t last = end;
  const int32_t* hdr = el_hdrp(rec, 1);
  for (int32_t off = 1; off + EL_HDRWORDS - 1 < end; off += EL_HDRWORDS) {
    if (off + EL_HDRWORDS - 1 >= last) return;
    if ((hdr[off - 1 + EH_TYPE] & 0xFFFF) != type) continue;
    if (!f(ELEM_REF{handle, off})) return;
    rec = md_recptr(handle);
    if (rec == nullptr) return;
    last = rec[MR_ELEMEND];
    hdr = el_hdrp(rec, 1);
  }
}

// The slots of types t1 and t2, each in array order, from one walk of the headers: for two
// walks in a row whose changes to the elements of the first type make, free or retype no
// element, so that the second walk would find the same slots.
void slots_of2(int32_t handle, int32_t t1, int32_t t2, std::vector<int32_t>& a,
               std::vector<int32_t>& b) {
  a.clear();
  b.clear();
  const int32_t* rec = md_recptr(handle);
  if (rec == nullptr) return;
  const int32_t end = rec[MR_ELEMEND];
  const int32_t* hdr = el_hdrp(rec, 1);
  for (int32_t off = 1; off + EL_HDRWORDS - 1 < end; off += EL_HDRWORDS) {
    const int32_t t = hdr[off - 1 + EH_TYPE] & 0xFFFF;
    if (t == t1)
      a.push_back(off);
    else if (t == t2)
      b.push_back(off);
  }
}

// The writer level W: value 11 of the header record.
int32_t writer_level(int32_t handle) {
  ELEM_REF h{handle, 0};
  mf_hdrrec(handle, h);
  if (h.off == 0 || el_datlen(h) < 12) return 0;
  int32_t w = 0;
  el_getwords(h, 1, 11, &w);
  return w;
}

void suppress(int32_t mode) {
  int32_t h = 0, v = 0, st = 0;
  upwasm(&mode, &h, &v, &st);
}

}  // namespace

void mf_hdrrec(const int32_t& handle, ELEM_REF& ref) {
  int32_t h = handle;
  if (h == 0) getmdl(&h);
  ref = ELEM_REF{h, 0};
  int32_t st = 0;
  md_rootent(h, 3, ref, st);
  if (st != 0 || !mf_liveref(ref)) ref.off = 0;
}

void mf_find2000(const ELEM_REF& ref, ELEM_REF& found) {
  found = ELEM_REF{ref.hdl, 0};
  if (!mf_liveref(ref)) return;
  const int32_t kinds[2] = {4, 0};
  ELEM_REF cur{ref.hdl, 0}, next{0, 0};
  // Bounded by the header slots of the model: a damaged ring cannot keep the walk going.
  const int32_t* rec = md_recptr(ref.hdl);
  int32_t bound = rec != nullptr ? (rec[MR_ELEMEND] - 1) / EL_HDRWORDS + 1 : 0;
  for (int32_t k = 0; k < bound; ++k) {
    if (el_nextrel(0, 0, kinds, -1, ref, cur, next) == 0 || next.off == 0) return;
    if (el_gettype(next) == 2000 && el_getsubtype(next) == 1) {
      found = next;
      return;
    }
    cur = next;
  }
}

void mf_cur2000(const int32_t& mode, ELEM_REF& ref) {
  const int32_t h = md_curhdl();
  if (mode == 1) {
    int32_t* rec = md_recptr(h);
    ref = ELEM_REF{h, rec != nullptr ? rec[MR_PLACE] : 0};
  } else if (mode == 2) {
    ref = ELEM_REF{h, 0};
    each_of_type(h, 2000, [&](const ELEM_REF& e) {
      ref = e;
      return false;
    });
  } else if (mode == 3) {
    if (el_gettype(ref) == 2000) {
      int32_t* rec = md_recptr(ref.hdl);
      if (rec != nullptr) rec[MR_PLACE] = ref.off;
    }
  } else if (mode == 4) {
    int32_t* rec = md_recptr(h);
    mf_find2000(ELEM_REF{h, rec != nullptr ? rec[MR_MAINVIEW] : 0}, ref);
  }
}

int32_t md_getcur2000(const int32_t& handle) {
  const int32_t* rec = md_recptr(handle);
  return rec == nullptr ? 0 : rec[MR_PLACE];
}

int32_t mf_ctxinit(const int32_t& handle) {
  return md_getcur2000(handle);
}

void mf_marktype2000(const int32_t& mode, ELEM_REF& e) {
  mf_cur2000(mode, e);
}

void mf_upgrade(MF_HDR& hdr, int32_t& status) {
  int32_t& S = status;
  const int32_t H = md_curhdl();
  const int32_t level = md_getw21(H);
  bool F = false;
  const MF_UPGSTEPS& U = mf_upgsteps;
  if (level >= 8) md_loadidx(H, S);
  if (level == 1) {
    const ELEM_REF root{H, 1};
    el_datresize(1, root, 35, S);
    if (S == 0) {
      int32_t one = 1;
      el_putwords(root, 1, 28, &one);
      int32_t cs = langwords.input2, v29 = 0;
      el_getwords(root, 1, 29, &v29);
      if (cs != 0 && v29 != 128) el_putwords(root, 1, 29, &cs);
    }
  }
  if (level < 8) U.freelist(H, hdr, S);
  if (level < 4 && S == 0) {
    if (level < 3) {
      U.links3(H, level, S);
      int32_t w[4] = {0, 0, 0, 0}, state = 0;
      at_ctlrec(5, 4, w, state, S);
      if (S == 0 && w[0] == 100 && w[1] == 100 && w[2] == 100) {
        int32_t nw[4] = {87, 87, 87, 100};
        at_ctlrec(7, 4, nw, state, S);
      }
      // An old model without the attribute control element keeps going.
      S = 0;
    }
    U.rootdir(H, hdr, S);
  }
  if (level < 6 && S == 0) U.names6(H, hdr, S);
  auto run = [&](MF_UPGSTEP step, bool keep80) {
    int32_t L = 0;
    step(H, level, L);
    if (L == -1 || (keep80 && L == 80)) S = L;
  };
  bool step7 = false;
  ELEM_REF pv{H, 0}, C{H, 0};
  if (S == 0) {
    char name[5] = "PV  ";
    el_byname4(0, name, pv, S);
    if (S == 0) {
      step7 = true;
      md_setview(pv);
      if (level < 18) run(U.views18, true);
      mf_find2000(pv, C);
      md_setauxview(0, ELEM_REF{H, 0});
      mf_cur2000(3, C);
    }
  }
  const int32_t kinds[2] = {-17, 0};
  const int32_t depth = ctx_stack.top;
  int32_t st = 0;
  ctx_push(255, kinds, -1, -1, -99, st);
  if (level < 6 && S == 0) {
    int32_t L = 0;
    U.comp6(H, hdr, L);
  }
  if (S == 0 && level < 8) {
    int32_t L = 0;
    U.hdr8(H, hdr, L);
    if (L == -1 || L == 80) S = L;
  }
  if (S == 0 && mf_deptrack == 0) {
    ELEM_REF hr{H, 0};
    mf_hdrrec(H, hr);
    int32_t v = 0;
    if (hr.off != 0 && el_datlen(hr) >= 5) el_getwords(hr, 1, 4, &v);
    mf_deptrack = v != 0 ? 1 : 0;
  }
  if (S == 0 && level < 11) run(U.lt11, true);
  if (S == 0 && level < 13) run(U.lt13, false);
  if (S == 0 && level < 18) run(U.lt18, true);
  if (S == 0 && level == 18) run(U.at18, false);
  if (S == 0 && level == 20) {
    int32_t L = 0;
    U.lt18(H, 15, L);
    if (L == -1 || L == 80) S = L;
  }
  if (S == 0 && level < 24) run(U.dim24, true);
  if (S == 0 && level < 26) run(mf_upgsteps.lt26, true);
  if (S == 0 && level < 28) run(mf_upgsteps.lt28, true);
  if (S == 0 && level < 30) {
    int32_t L = 0;
    mf_upgsteps.pri30(H, level, L);
  }
  if (S == 0 && level >= 18 && level <= 29) {
    int32_t L = 0;
    mf_upgsteps.mid(H, level, L);
  }
  if (S == 0) {
    suppress(4);
    // Both walks from one: the attributes of a tree are header bits, so the 2050 slots
    // stay what they were.
    std::vector<int32_t> views, places;
    slots_of2(H, 2000, 2050, views, places);
    for (int32_t off : views) {
      const ELEM_REF e{H, off};
      if (el_gettype(e) != 2000) continue;
      if (el_getdisp(e) == 1) F = true;
      el_setattrs_tree(0, e);
    }
    for (int32_t off : places) {
      const ELEM_REF e{H, off};
      if (el_gettype(e) != 2050) continue;
      if (el_datlen(e) >= 7) {
        int32_t z = 0;
        el_putwords(e, 1, 6, &z);
      }
    }
    if (F && C.off != 0) el_setattrs_tree(1, C);
    suppress(5);
  }
  ctx_popto(depth, st);
  if (step7) {
    md_setview(pv);
    md_setauxview(0, ELEM_REF{H, 0});
  }
  if (S == 0) {
    ELEM_REF layer0{H, 0};
    mf_txtcur(0, layer0);
    md_setw29(0, layer0, st);
  }
  if (S == 0) {
    suppress(4);
    md_stamphdr(H, MDHDR_BITS, S);
    md_loadidx(H, st);
    md_initxform(H);
    suppress(5);
    if (S != -1) {
      int32_t a1 = H, z2 = 0, z3 = 0;
      md_hookrun(10, 1, &a1, 0, &z2, 0, &z3, S);
    }
  }
}

// The companion of two or more elements: its geometry and its builder. The upgrade passes
// one element only, and no rule says what a companion of several elements holds, so both
// report status 1 and nothing is made.
void mf_vsgeom(const int32_t& /*n*/, const ELEM_REF* /*refs*/, int32_t& status) {
  status = 1;
}

void mf_vsbuild(const int32_t& /*n*/, const ELEM_REF* refs, ELEM_REF& made, int32_t& status) {
  made = ELEM_REF{refs != nullptr ? refs[0].hdl : 0, 0};
  status = 1;
}

void mf_upg_26(const int32_t& mode, const int32_t& n, const ELEM_REF* refs, ELEM_REF& made,
               int32_t& status) {
  made = ELEM_REF{md_curhdl(), 0};
  if (n < 1) {
    status = 1;
    return;
  }
  if (n >= 2) {
    mf_vsgeom(n, refs, status);
    if (status == 0) mf_vsbuild(n, refs, made, status);
    return;
  }
  const ELEM_REF& e = refs[0];
  if (el_gettype(e) != 2001) {
    status = 2;
    return;
  }
  double pt[2] = {0.0, 0.0};
  if (el_datlen(e) > 0) el_getpts(e, 2, 0, pt);
  const int32_t desc[8] = {1, 0, 0, 0, 0, 0, 0, 0};
  int32_t id = 0;
  el_newrec(desc, 2, pt, id, made, status);
  if (status != 0 || mode != 1) return;
  el_linkvset(3, 50, made, 1, 0, refs, status);
  el_setattrs_tree(0, made);
  el_setbit27_tree(1, made);
}

void mf_upg_vslink26(const ELEM_REF& ref, int32_t& status) {
  status = 0;
  int32_t form = 0, count = 0, fsub = 0, st = 0;
  // The references of E's sub-record 34000, sub-code 1.
  std::vector<ELEM_REF> refs;
  for (int32_t i = 0;; ++i) {
    ELEM_REF r{0, 0};
    el_getviewsub(34000, 1, ref, 1, i, &r, st);
    if (st != 0 || r.off == 0 || i > 65535) break;
    refs.push_back(r);
  }
  (void)form;
  (void)count;
  (void)fsub;
  if (refs.empty()) return;
  ELEM_REF N{ref.hdl, 0};
  mf_upg_26(1, 1, &ref, N, status);
  if (status == 0) {
    for (const ELEM_REF& r : refs) {
      el_vsreplace(r, 34001, 1, ref, N, st);
      if (st == -3 || st == -1) {
        status = st;
        break;
      }
      if (st != 0) {
        int32_t ds = 0;
        el_delete(r, ds);
      }
    }
  }
  if (status != -3 && status != -1) status = 0;
}

void mf_upg_lt26(const int32_t& handle, const int32_t& /*level*/, int32_t& status) {
  status = 0;
  if (writer_level(handle) >= 26) return;
  std::vector<int32_t> offs;
  each_of_type(handle, 2001, [&](const ELEM_REF& e) {
    offs.push_back(e.off);
    return true;
  });
  for (int32_t off : offs) {
    ELEM_REF e{handle, off};
    if (!mf_liveref(e) || el_gettype(e) != 2001) continue;
    mf_upg_vslink26(e, status);
    if (status != 0) return;
  }
}

void mf_upg_lt28(const int32_t& handle, const int32_t& /*level*/, int32_t& status) {
  status = 0;
  const int32_t W = writer_level(handle);
  auto mark3025 = [&](const ELEM_REF& e) {
    int32_t form = 0, v[2] = {0, 0}, nread = 0, st = 0;
    el_propget(e, 38000, 0, 2, 0, form, v, nread, st);
    if (st == 0 && nread >= 2) el_setbit9_pair(1, e);
    return true;
  };
  auto sub3012 = [&](const ELEM_REF& e) {
    if (el_getsubtype(e) == 2) el_setsubtype(0, e);
    return true;
  };
  if (W < 27) {
    // Both walks from one: marking a 3025 and its owner sets header bits only.
    std::vector<int32_t> marks, subs;
    slots_of2(handle, 3025, 3012, marks, subs);
    for (int32_t off : marks)
      if (el_gettype(ELEM_REF{handle, off}) == 3025) mark3025(ELEM_REF{handle, off});
    for (int32_t off : subs)
      if (el_gettype(ELEM_REF{handle, off}) == 3012) sub3012(ELEM_REF{handle, off});
  } else if (W < 28) {
    each_of_type(handle, 3012, sub3012);
  }
}

void mf_upg_pri30(const int32_t& /*handle*/, const int32_t& /*level*/, int32_t& status) {
  suppress(4);
  int32_t prio[5] = {0, 0, 0, 0, 0};
  int32_t op = 1, st = 0;
  pccpri(&op, prio, &st);
  prio[4] = 5;
  op = 2;
  pccpri(&op, prio, &st);
  suppress(5);
  status = 0;
}

void mf_upg_mid(const int32_t& /*handle*/, const int32_t& /*level*/, int32_t& status) {
  status = 0;
  int32_t count = 0, st = 0;
  at_getval(2, 2, 0.0, count, st);
  if (st != 0 || count < 1) return;
  int32_t k = 0;
  for (int32_t i = 1; i <= count; ++i) {
    if (i == 16) continue;
    int32_t flag = 0;
    double v = -1.0;
    at_entry(1, 2, i, flag, v, st);
    if (st == 0 && v == 0.0) {
      k = i;
      break;
    }
  }
  if (k == 0) return;
  // Removing the entry renumbers the width codes of the model's elements once: a text
  // of width k + 240 gets 0, one above it and not above 480 one less (256 becomes 255).
  int32_t flag = 0;
  double v = 0.0;
  at_entry(4, 2, k, flag, v, st);
}
