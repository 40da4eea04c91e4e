#include "datatran/export/dtwalk.h"

#include <cstring>

#include "datatran/common/dtrec.h"
#include "datatran/common/dtrpt.h"
#include "datatran/export/dtoutelem.h"
#include "datatran/export/dtoutlayer.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/ctx.h"
#include "model/ctxnext.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/names.h"
#include "model/propblk.h"
#include "model/root.h"
#include "model/viewset.h"
#include "model/vsrel.h"
#include "modelfile/io/mfpackel.h"
#include "modelfile/upgrade/mfupg.h"
#include "regen/paname.h"
#include "tavrin.h"
#include "ui/text16.h"

namespace {

constexpr int32_t kMsgDefRec = 800350;
constexpr int32_t kRootBound = 1 << 16;  // root-list entries a walk follows at most

// Elements a walk over the current model can meet at most (its header slots).
int32_t elem_bound() {
  const int32_t* rec = md_recptr(md_curhdl());
  return rec != nullptr ? rec[MR_ELEMEND] / EL_HDRWORDS + 1 : 0;
}

// A writer's status: 101 and 100 set the run's flags and become 0.
int32_t outcome(int32_t st) {
  if (st == 101) DTEXP.abortflag = 1;
  if (st == 100) DTEXP.omitflag = 1;
  return st == 101 || st == 100 ? 0 : st;
}

// The plane record of a filter record (the default one or an active set), which its
// sub-record 2 names: a working record of the model like the set's type-19000 records, not
// a drawing element.
bool set_plane(const ELEM_REF& e) {
  if (el_gettype(e) != 16000) return false;
  ELEM_REF owner{0, 0};
  int32_t key = 0;
  if (el_getlinkref(e, owner, key) == 0 || !el_reflive(owner)) return false;
  const int32_t t = el_gettype(owner);
  if (t != 20501 && t != 20502) return false;
  int32_t p = 0, st = 0;
  el_dsubfind(owner, 2, 0, p, st);
  const int32_t* b = st == 0 ? el_datablk(owner) : nullptr;
  if (b == nullptr || p < 0) return false;
  const int32_t len = static_cast<int32_t>(static_cast<uint32_t>(b[2 + p]) & 0xFFFFu);
  return len >= 3 && p + len <= b[0] - 2 && b[2 + p + 2] == e.off;
}

// The elements the current context yields, each to the dispatcher (converting phase) or
// to the layer writer (never a filter record's plane record). An element that only a saved pack or
// (with vstest) a second view set holds is deleted once the loop has stepped past it. Status 0
// or 99.
int32_t element_loop(bool vstest) {
  ELEM_REF cur{0, 0}, next{0, 0}, doomed{0, 0};
  const int32_t bound = elem_bound();
  int32_t status = 0;
  auto drop = [&] {
    if (doomed.off == 0) return;
    int32_t ds = 0;
    el_delete(doomed, ds);
    doomed = ELEM_REF{0, 0};
  };
  for (int32_t guard = 0; guard <= bound && ctx_next(cur, next) != 0 && next.off != 0; ++guard) {
    drop();
    cur = next;
    ELEM_REF last{0, 0};
    if (mf_savepack(cur, last) > 0 || (vstest && el_vsref2(cur) > 0)) {
      doomed = cur;
      continue;
    }
    int32_t st = 0;
    if (DTEXP.converting == 0) {
      dt_outlayer(cur, st);
    } else {
      ELEM_REF rel{0, 0};
      el_relfind(cur, rel);
      int32_t rt = 0, rs = 0;
      if (rel.off != 0) el_gettypes(rel, rt, rs);
      if ((rel.off == 0 || (rt == 3014 && rs == 2)) &&
          !(el_gettype(cur) == 16000 && set_plane(cur)))
        dt_outelem(cur, st);
    }
    status = outcome(st);
    if (status == DTREC.stop) break;
  }
  drop();
  return status == DTREC.stop ? status : 0;
}

// Pass 1, steps 1 to 3, for the current model: position marks, the named auxiliary views'
// origin points (first phase), and the auxiliary views.
int32_t aux_views() {
  const int32_t h = md_curhdl();
  ELEM_REF first{h, 0}, e{h, 0};
  int32_t pos = 0;
  el_rootpos(ELEM_REF{h, 0}, first, pos);
  if (first.off == 0) return 0;
  e = first;
  for (int32_t n = 0; n < kRootBound; ++n) {
    const int32_t mark = -pos;
    int32_t st = 0;
    el_putsub(e, 5, 0, 3, 1, &mark, st);
    if (DTEXP.converting == 1) {
      TEXT16 name[EL_NAME16MAX + 1];
      name[0] = TX_END;
      el_getname16(e, name, st);
      if (!name[0].is_end()) {
        md_setauxview(1, e);
        const int32_t desc[8] = {1, 0, 0, 0, 0, 0, 0, 0};
        const double zero[2] = {0.0, 0.0};
        int32_t id = 0;
        ELEM_REF p{0, 0};
        el_newrec(desc, 2, zero, id, p, st);
        md_setauxview(0, e);
      }
    }
    ELEM_REF nx{h, 0};
    el_rootpos(e, nx, pos);
    if (nx.off == 0 || nx.off == first.off) break;
    e = nx;
  }
  e = first;
  int32_t status = 0;
  for (int32_t n = 0; n < kRootBound; ++n) {
    int32_t v = DTEXP.view, form = 0, got = 0, st = 0;
    el_propget(e, 5, 0, 1, 0, form, &v, got, st);
    if (st == 0 && got == 1) DTEXP.view = v;
    DTEXP.auxview = DTEXP.view;
    if (DTEXP.converting == 1 && DTEXP.pass == 1) ++DTEXP.auxviews;
    md_setauxview(1, e);
    if (el_getsubtype(e) == 10) dt_flatview(e, st);
    status = element_loop(true);
    if (status != 0) break;
    ELEM_REF nx{h, 0};
    el_rootpos(e, nx, pos);
    if (nx.off == 0 || nx.off == first.off) break;
    e = nx;
  }
  md_setauxview(0, first);
  DTEXP.auxview = 0;
  return status;
}

// Pass 2 instead of pass 1's steps: the instances of the model named in the report (first
// phase), and the model's active filter record cleared.
void def_records() {
  const int32_t h = md_curhdl();
  ELEM_REF e{h, 0}, found{0, 0};
  int32_t values[64];
  const int32_t bound = elem_bound();
  for (int32_t n = 1; n <= bound; ++n) {
    md_getdefrec(0, e, found, values, 64);
    if (found.off == 0) break;
    if (DTEXP.converting == 1) dt_rptline2(kMsgDefRec, DTRPT, 0, 1, &n);
    e = found;
  }
  int32_t st = 0;
  md_setfiltrec(0, ELEM_REF{h, 0}, st);
}

// The curves and surfaces of the model's entity sets (points, splines, arcs, lines and planes
// of types 10000 to 16000), which no view list holds, so the walk never yields them: each
// one without a handled mark goes to the dispatcher under the given view, but for the sets'
// own plane records. Status 0 or 99.
int32_t entity_curves(const ELEM_REF& view, int32_t number) {
  const int32_t h = md_curhdl();
  const int32_t* rec = md_recptr(h);
  if (rec == nullptr) return 0;
  const int32_t end = rec[MR_ELEMEND];
  md_setview(view);
  mf_find2000(view, DTEXP.viewxf);
  DTEXP.view = DTEXP.viewnum = number;
  int32_t status = 0;
  for (int32_t off = 1; off <= end - EL_HDRWORDS + 1 && status != DTREC.stop; off += EL_HDRWORDS) {
    const ELEM_REF e{h, off};
    if (!el_reflive(e)) continue;
    const int32_t t = el_gettype(e);
    if (t != 10000 && t != 11000 && t != 11004 && t != 11005 && t != 11008 && t != 16000) continue;
    if (set_plane(e)) continue;
    int32_t form = 0, got = 0, st = 0, mark = 0;
    el_propget(e, 5, 0, 1, 0, form, &mark, got, st);
    if (st == 0 && got == 1) continue;
    // As in the walk: a member goes with the element it belongs to, and a saved pack's
    // elements are not the model's.
    ELEM_REF rel{0, 0}, last{0, 0};
    el_relfind(e, rel);
    if (rel.off != 0 && !(el_gettype(rel) == 3014 && el_getsubtype(rel) == 2)) continue;
    if (mf_savepack(e, last) > 0) continue;
    dt_outelem(e, st);
    status = outcome(st);
  }
  return status == DTREC.stop ? status : 0;
}

// Steps 4 and 5: the main views in list order under their view numbers (pass 2: the first
// entry only).
int32_t main_views() {
  const int32_t h = md_curhdl();
  char pvname[5] = "PV  ";
  ELEM_REF pv{h, 0};
  int32_t st = 0;
  el_byname4(1, pvname, pv, st);
  if (st != 0) pv.off = 0;
  char name[41];
  ELEM_REF first{h, 0};
  md_nextrootnm(ELEM_REF{h, 0}, first, name);
  if (first.off == 0) return 0;
  std::memcpy(DTEXP.viewname, name, sizeof DTEXP.viewname);
  const bool pvfirst = pv.off != 0 && first.off == pv.off;
  DTEXP.view = pvfirst ? 0 : 1;
  int32_t counter = DTEXP.view;  // the last number of the sequence given out
  ELEM_REF e = first;
  for (int32_t n = 0; n < kRootBound; ++n) {
    if (DTEXP.converting == 1 && DTEXP.pass == 1) ++DTEXP.mainviews;
    md_setview(e);
    mf_find2000(e, DTEXP.viewxf);
    DTEXP.viewnum = DTEXP.view;
    const int32_t status = element_loop(false);
    if (status != 0) return status;
    if (DTEXP.pass == 2) break;
    ELEM_REF nx{h, 0};
    md_nextrootnm(e, nx, name);
    if (nx.off == 0 || nx.off == first.off) break;
    std::memcpy(DTEXP.viewname, name, sizeof DTEXP.viewname);
    e = nx;
    if (pvfirst) {
      ++DTEXP.view;
    } else if (pv.off != 0 && e.off == pv.off) {
      DTEXP.view = 0;
    } else {
      DTEXP.view = ++counter;
    }
  }
  // The entity sets' curves go with the first main view.
  if (DTEXP.converting == 1 && DTEXP.pass == 1) return entity_curves(first, pvfirst ? 0 : 1);
  return 0;
}

// One walk over the models of the pushed context's model scope.
int32_t walk(int32_t pass) {
  DTEXP.pass = pass;
  int32_t prev = 0, model = 0;
  for (int32_t n = 0; n < MD_SLOTS && ctx_nextmdl(prev, model) != 0 && model != 0; ++n) {
    prev = model;
    int32_t status = 0;
    if (pass == 1) {
      status = aux_views();
    } else {
      def_records();
    }
    if (status == 0) status = main_views();
    if (status != 0) return status;
  }
  return 0;
}

}  // namespace

void dt_walkmodel(int32_t& status) {
  int32_t st = 0;
  // Pass 2 of a phase under the second context, popped after it.
  auto second_pass = [&] {
    ctx_push(511, DT_WALKKINDS, -1, -1, -99, st);
    status = walk(2);
    if (status == 0) ctx_pop(st);
  };
  DTEXP.converting = 1;
  ctx_push(255, DT_WALKKINDS, -1, -1, -99, st);
  status = walk(1);
  if (status == 0) second_pass();
  if (status != 0) return;
  // The layer table between the phases.
  dt_outlaytab(st);
  if (outcome(st) == DTREC.stop) {
    status = DTREC.stop;
    return;
  }
  DTEXP.converting = 0;
  status = walk(1);
  if (status == 0) second_pass();
}

void dt_flatview(const ELEM_REF& view, int32_t& status) {
  status = 1;
  ELEM_REF named[2] = {};
  int32_t st = 0;
  el_getviewsub(-34000, 30, view, 1, 0, named, st);
  if (st != 0 || el_getsubtype(view) != 10 || named[0].off == 0 || el_gettype(named[0]) != 2005)
    return;
  status = 0;
  const ELEM_REF param = named[0];
  ELEM_REF points[3] = {}, lines[2] = {};
  pa_compkind(param, points, lines, st);
  el_setsubtype(0, view);
  el_settype(2001, param);
  el_setsubtype(0, param);
  auto remove = [](const ELEM_REF& e) {
    int32_t ds = 0;
    if (e.off != 0) el_delete(e, ds);
  };
  remove(points[0]);
  remove(points[1]);
  remove(points[2]);
  if (lines[0].off != 0) {
    remove(lines[0]);
    remove(lines[1]);
  }
  // The hidden sources of the view go.
  int32_t vk = 0, vd[2] = {0, 0};
  getvdt(&vk, vd);
  md_setauxview(1, view);
  const int32_t kinds[6] = {1, 2, 13, 4, 5, 0};
  const int32_t depth = ctx_stack.top;
  ctx_push(0, kinds, static_cast<int32_t>(0xFFFF0001u), 0, -99, st);
  if (ctx_stack.top > depth) {
    ELEM_REF cur{0, 0}, next{0, 0}, doomed{0, 0};
    const int32_t bound = elem_bound();
    for (int32_t guard = 0; guard <= bound && ctx_next(cur, next) != 0 && next.off != 0; ++guard) {
      remove(doomed);
      doomed = ELEM_REF{0, 0};
      cur = next;
      if (el_getdisp(cur) == 0 && el_getbit27(cur) != 0) doomed = cur;
    }
    remove(doomed);
    ctx_popto(depth, st);
  }
  md_setauxview(0, view);
  if (vk != 0)
    md_setauxview(1, ELEM_REF{vd[0], vd[1]});
  else
    md_setview(ELEM_REF{vd[0], vd[1]});
}
