#include "datatran/export/dtoutview.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "annotation/txtquery.h"
#include "datatran/common/dtrec.h"
#include "datatran/common/dtrpt.h"
#include "datatran/export/dtattr.h"
#include "datatran/export/dtelrec.h"
#include "datatran/export/dtgroup.h"
#include "datatran/export/dtoutpen.h"
#include "datatran/export/dtoutsheet.h"
#include "datatran/import/dtrotview.h"
#include "model/attr.h"
#include "model/ctx.h"
#include "model/ctxnext.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/filter.h"
#include "model/mdrec.h"
#include "model/member.h"
#include "model/propblk.h"
#include "model/root.h"
#include "modelfile/upgrade/mfupg.h"
#include "modelfile/upgrade/mfupgw.h"
#include "tavrin.h"

namespace {

constexpr int32_t kMaxViews = 64;  // views and auxiliary views together
constexpr int32_t kMaxAux = 63;
constexpr int32_t kViewValues = 28;
constexpr int32_t kOne = 0x41100000;  // 1.0 as a short hexadecimal real
constexpr int32_t kNoXform = 800306, kNoViewElem = 800307;

// The most steps a walk over a model's elements can take.
int32_t walk_bound(int32_t h) {
  const int32_t* rec = md_recptr(h);
  return rec == nullptr ? 0 : rec[MR_ELEMEND] / EL_HDRWORDS + 1;
}

// A group record of the main view: flag 1, class 5, kind 15, view 0; group code, form and
// the n words.
void put_group(int32_t code, int32_t form, int32_t n, const int32_t* words, int32_t& status) {
  const int32_t desc[5] = {1, 5, 15, 0, 0};
  int32_t half = code, type = 0, pos = 0;
  dt_packhalf(half, form, n, type);
  dt_putgroup(desc, type, words, pos, status);
}

// The three group records of the main view; the model is turned back to rotation 0 after
// the rotation group.
void main_groups(int32_t h, int32_t& status) {
  int32_t g29[64] = {};
  for (const int32_t k : {4, 20, 36, 52}) g29[k - 1] = kOne;
  put_group(-29, 4, 64, g29, status);
  if (status != 0) return;
  double v[kViewValues] = {};
  ELEM_REF cur{0, 0};
  md_curview(1, cur);
  if (cur.off != 0) {
    int32_t n = 0;
    el_datcount(2, cur, n);
    el_getpts(cur, n < kViewValues ? n : kViewValues, 0, v);
  }
  bool any = false;
  for (const double x : v) any = any || x != 0.0;
  int32_t g28[kViewValues];
  for (int32_t i = 0; i < kViewValues; ++i) {
    if (any && (i + 1) % 4 == 0 && v[i] == 0.0) v[i] = 1.0;
    dt_dbl2hfp(v[i], g28[i]);
  }
  put_group(-28, 4, kViewValues, g28, status);
  if (status != 0) return;
  double rot = 0.0;
  int32_t st = 0;
  dim_getcomp(h, rot, st);
  if (st != 0) return;
  int32_t g402[2];
  dt_dbl2hfp2(rot, g402);
  put_group(-402, 5, 2, g402, status);
  if (status != 0) return;
  int32_t rs = 0;
  dt_mkview(h, 0.0, rs);
}

// Finishing an element of the view loop: statuses 0, 99, 100 and 101 mark it with its
// record; any other is reported (800223 with the element kind and the status), becomes the
// status of record code -8 and marks it without a record.
void finish(const ELEM_REF& e, int32_t recno, int32_t msg, int32_t& status) {
  if (status == 0 || status == 99 || status == 100 || status == 101) {
    dt_markdone(e, recno);
    return;
  }
  char texts[2][60];
  int32_t a = 0, b = 0, c = 0;
  char name[13];
  dt_rptnum(msg, a, b, name, texts[0], 60, c);
  std::memset(texts[1], ' ', 60);
  char digits[16];
  const int n = std::snprintf(digits, sizeof digits, "%d", status);
  std::memcpy(texts[1], digits, static_cast<size_t>(n));
  dt_rptval(800223, DTRPT, 0, 2, &texts[0][0], 60);
  dt_chkstat(0, -8, status);
  dt_markdone(e, 0);
}

// The reference-layer groups (type 3013 subtype 2) and frame texts (type 3014 subtype 2) in
// every view of the current model, found in one walk before the caller changes any of them.
void frames_and_layers(bool& layers, std::vector<ELEM_REF>& frames) {
  layers = false;
  int32_t flt = -1, st = 0;
  el_fltnew(flt, st);
  if (st != 0 || flt < 0) return;
  const int32_t types[2] = {3013, 3014}, subs[2] = {2, 2};
  el_flttype(flt, 1, 2, types, subs, st);
  const int32_t kinds[7] = {1, 2, 3, 4, 5, 6, 0};
  const int32_t h = md_curhdl();
  const int32_t depth = ctx_stack.top;
  if (st == 0) ctx_push(0, kinds, ctx_scopeword(2), 0, flt, st);
  if (st == 0 && ctx_stack.top > depth) {
    const int32_t bound = walk_bound(h);
    ELEM_REF p{0, 0}, n{0, 0};
    for (int32_t k = 0; k < bound && ctx_next(p, n) != 0 && n.off != 0; ++k) {
      if (el_gettype(n) == 3014)
        frames.push_back(n);
      else
        layers = true;
      p = n;
    }
  }
  int32_t ps = 0;
  ctx_popto(depth, ps);
  el_fltfree(flt, ps);
  if (md_curhdl() != h) md_select(h);
}

// The width table of kind t when the model has entries of it: its record and the mark of
// the attribute value table. False when the step ends the view writer.
bool width_table(int32_t t, int32_t code, int32_t msg, int32_t& status) {
  int32_t n = 0, st = 0;
  at_getval(2, t, 0.0, n, st);
  if (st != 0 || n < 1) return true;
  ELEM_REF tab{0, 0};
  at_getctl(1, tab, st);
  if (st != 0) {
    status = st;
    return false;
  }
  int32_t recno = 0;
  dt_outwidths(code, msg, recno, status);
  if (status == DTREC.stop) return false;
  dt_markdone(tab, recno);
  return true;
}

// The view-loop writers of one view: its view transformation and its view element. False
// when the view writer ends (status 1 or a full buffer).
bool one_view(const ELEM_REF& view, const ELEM_REF& mainel, int32_t mainrec, int32_t& status) {
  ELEM_INFO vi{};
  int32_t vc = 0;
  el_unpack(view, vi, vc);
  if (DTEXP.viewcolour == 0 && vi.w[5] != 0) DTEXP.viewcolour = 1;
  ELEM_REF x{0, 0};
  el_firstof(view, x);
  if (x.off == 0) {
    dt_rptmsg(kNoXform, DTRPT, 0);
    status = 1;
    return false;
  }
  ELEM_INFO xi{};
  int32_t xc = 0, code = 0;
  el_unpack(x, xi, xc);
  dt_getrec(19, 800045, code, status);
  if (status == 0) {
    int32_t recno = 0;
    dt_out3006(code, 800045, x, xi, xc, recno, status);
    finish(x, recno, 800045, status);
    if (status == DTREC.stop) return false;
  }
  md_setview(view);
  ELEM_REF pl{0, 0};
  mf_find2000(view, pl);
  DTEXP.viewxf = pl;
  if (pl.off == 0) {
    dt_rptmsg(kNoViewElem, DTRPT, 0);
    status = 1;
    return false;
  }
  ELEM_INFO pi{};
  int32_t pc = 0;
  el_unpack(pl, pi, pc);
  dt_getrec(17, 800043, code, status);
  if (status == 0) {
    // The main view element keeps the record it got at 128: its converter writes nothing
    // for view 0.
    int32_t recno = pl.off == mainel.off ? mainrec : 0;
    dt_out2000v(code, 800043, pl, pi, pc, recno, status);
    finish(pl, recno, 800043, status);
    if (status == DTREC.stop) return false;
  }
  return true;
}

}  // namespace

void dt_outviews(int32_t& status) {
  status = 0;
  DTEXP.parametric = 0;
  dt_recmodel();
  const int32_t h = md_curhdl();
  // The main view record.
  char pv[4] = {'P', 'V', ' ', ' '};
  ELEM_REF mainview{h, 0}, mainel{h, 0};
  int32_t st = 0;
  el_byname4(1, pv, mainview, st);
  if (st == 0 && mainview.off != 0) mf_find2000(mainview, mainel);
  if (st != 0 || mainview.off == 0 || mainel.off == 0) {
    dt_rptmsg(kNoViewElem, DTRPT, 0);
    status = 1;
    return;
  }
  bool lost = false;  // the main view record was not written
  int32_t type = 0, sub = 0, disp = 0, count = 0;
  el_gethdr(mainel, type, sub, disp, count);
  double v5[5] = {};
  el_getpts(mainel, count < 5 ? count : 5, 0, v5);
  int32_t desc[4] = {disp, 1, 5, 0}, mainrec = 0;
  dt_putcoords(desc, 5, v5, mainrec, st);
  if (st != 0) {
    int32_t cs = 0;
    dt_chkstat(800125, -5, cs);
    lost = true;
    mainrec = 0;
  } else {
    dt_markdone(mainel, mainrec);
    main_groups(h, status);
    if (status != 0) return;
    DTEXP.vxrec[0] = mainrec;
    DTEXP.xfrec[0] = 0;
    dt_putattr(0, type, sub, mainel, status);
    if (status == DTREC.stop) return;
  }
  // The view loop.
  DTEXP.viewcolour = 0;
  char name[40];
  ELEM_REF first{h, 0};
  md_nextrootnm(ELEM_REF{h, 0}, first, name);
  if (first.off == 0) first = mainview;
  const bool mainfirst = first.off == mainview.off;
  std::memcpy(DTEXP.viewname, name, 4);
  int32_t given = mainfirst ? 0 : 1;  // the last number given out to a view other than PV
  DTEXP.view = given;
  ELEM_REF cur = first;
  const int32_t bound = walk_bound(h);
  for (int32_t k = 0; k < bound; ++k) {
    if (!one_view(cur, mainel, mainrec, status)) return;
    ELEM_REF next{h, 0};
    md_nextrootnm(cur, next, name);
    if (next.off == 0 || next.off == first.off) break;
    cur = next;
    std::memcpy(DTEXP.viewname, name, 4);
    if (mainfirst)
      DTEXP.view = ++given;
    else
      DTEXP.view = cur.off == mainview.off ? 0 : ++given;
  }
  DTEXP.view = given;
  // The sheet record and the colour check.
  int32_t code = 0;
  dt_getrec(18, 800044, code, status);
  if (status == 0) {
    int32_t plt[2] = {0, 0};
    getplt(plt);
    if (plt[1] != 0) {
      const ELEM_REF e{plt[0], plt[1]};
      ELEM_INFO info{};
      int32_t n = 0, recno = 0;
      el_unpack(e, info, n);
      dt_outsheet(code, 800044, e, info, n, recno, status);
      dt_markdone(e, recno);
      if (status == DTREC.stop) return;
    }
  }
  int32_t cs = 0;
  dt_chkcolours(cs);
  // The attribute control record.
  dt_getrec(101, 800131, code, status);
  if (status == 0) {
    int32_t idx = 0;
    ELEM_REF ctl{0, 0};
    at_ctlref(idx, ctl);
    if (ctl.off != 0) {
      int32_t recno = 0;
      dt_outatctl(code, 800131, recno, ctl, status);
      dt_markdone(ctl, recno);
      if (status == DTREC.stop) return;
    }
  }
  // Root entry 12.
  dt_getrec(50, 800076, code, status);
  if (status == 0) {
    ELEM_REF m{0, 0};
    md_rootent12(0, m);
    if (m.off != 0) {
      ELEM_INFO info{};
      int32_t n = 0, recno = 0;
      el_unpack(m, info, n);
      dt_outroot12(code, 800076, m, info, n, recno, status);
      dt_markdone(m, recno);
      if (status == DTREC.stop) return;
    }
  }
  // The width tables.
  dt_getrec(116, 800276, code, status);
  if (status == 0 && !width_table(1, code, 800276, status)) return;
  dt_getrec(119, 800288, code, status);
  if (status == 0 && code == 2 && !width_table(2, code, 800288, status)) return;
  // Reference layers and the six-value item list.
  const ELEM_REF root{h, 1};
  ELEM_REF comp{0, 0};
  el_getcomp(root, 20, comp, st);
  bool layers = false;
  std::vector<ELEM_REF> frames;
  frames_and_layers(layers, frames);
  if (st == 0 || layers) DTEXP.parametric = 1;
  if (DTEXP.parametric == 1) {
    dt_getrec(138, 800332, code, status);
    if (status != 0) return;
    int32_t n = 0, ms = 0;
    mf_upg_13c(n, ms);
    if (ms == 0) {
      int32_t recno = 0;
      dt_outreftab(code, 800332, n, recno, status);
      if (status == DTREC.stop) return;
    }
  }
  // Blank line texts of the frame texts.
  for (const ELEM_REF& e : frames)
    if (el_reflive(e) && el_gettype(e) == 3014) dt_trimtext(e);
  el_getcomp(root, 18, comp, st);
  if (st == 0) dt_rptmsg(800338, DTRPT, 0);
  if (lost && status != DTREC.stop && status != 1) status = 101;
}

void dt_chkviews(int32_t& status) {
  status = 0;
  const int32_t kinds[2] = {-1, 0};
  const int32_t depth = ctx_stack.top;
  int32_t st = 0;
  ctx_push(-1, kinds, -1, 0, -1, st);
  if (st != 0 || ctx_stack.top <= depth) {
    ctx_popto(depth, st);
    return;
  }
  int32_t m = 0, next = 0;
  for (int32_t g = 0; g <= MD_SLOTS + 1 && ctx_nextmdl(m, next) != 0 && next != 0; ++g) {
    m = next;
    const int32_t bound = walk_bound(m);
    int32_t a = 0, pos = 0;
    ELEM_REF firstaux{m, 0}, e{m, 0};
    el_rootpos(ELEM_REF{m, 0}, firstaux, pos);
    for (e = firstaux; e.off != 0 && a <= bound;) {
      ++a;
      ELEM_REF nx{m, 0};
      el_rootpos(e, nx, pos);
      if (nx.off == 0 || nx.off == firstaux.off) break;
      e = nx;
    }
    md_setauxview(0, ELEM_REF{m, 0});
    int32_t v = 0;
    ELEM_REF firstview{m, 0};
    md_nextroot(ELEM_REF{m, 0}, firstview);
    for (e = firstview; e.off != 0 && v <= bound;) {
      ++v;
      ELEM_REF nx{m, 0};
      md_nextroot(e, nx);
      if (nx.off == 0 || nx.off == firstview.off) break;
      e = nx;
    }
    if (v < 1) v = 1;
    if (v + a <= kMaxViews) continue;
    const bool manyv = v > kMaxViews, manya = a > kMaxAux;
    if (manyv) dt_rptline2(800010, DTRPT, 0, 1, &v);
    if (manya) dt_rptline2(800011, DTRPT, 0, 1, &a);
    if (!manyv && !manya) {
      const int32_t both = v + a;
      dt_rptline2(800012, DTRPT, 0, 1, &both);
    }
    status = manyv && manya ? 1 : manyv ? 2 : manya ? 3 : 4;
    break;
  }
  ctx_popto(depth, st);
}
