#include "modelfile/upgrade/mfupgsplit.h"

#include <cmath>
#include <cstring>
#include <deque>
#include <vector>

#include "model/complist.h"
#include "model/create.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/eltype.h"
#include "model/mdrec.h"
#include "model/walkrels.h"
#include "modelfile/upgrade/mfring.h"
#include "modelfile/upgrade/mfupgcomp6.h"
#include "modelfile/upgrade/mfupgval.h"

MF_UPGLEVEL mf_upglevel;

void mf_upglevelstart() {
  mf_upglevel.effective = 10;
}

namespace {

constexpr int32_t kLimit = 1992;   // values of a point list: 199 segments and the closing point
constexpr int32_t kMinimum = 12;   // a shorter list is a short element
constexpr int32_t kKeep = 1990;    // values the second piece gives up (it keeps the junction)
constexpr double kBoundary = 199;  // segments of the first piece

int32_t first_rel(const ELEM_REF& e, ELEM_REF& r) {
  el_getrels(e, 1, 0, &r);
  r.hdl = e.hdl;
  return r.off != 0 && mf_liveref(r) ? el_gettype(r) : 0;
}

// The members of a component list, taken before anything changes it.
std::vector<ELEM_REF> members(const ELEM_REF& c) {
  std::vector<ELEM_REF> out;
  const int32_t n = el_datlen(c);
  std::vector<int32_t> w(static_cast<std::size_t>(n > 0 ? n : 0));
  if (n > 0) el_getwords(c, n, 0, w.data());
  for (int32_t off : w) {
    const ELEM_REF m{c.hdl, off};
    if (off != 0 && mf_liveref(m)) out.push_back(m);
  }
  return out;
}

// A first or last segment without a direction takes the way to the next point.
void fix_direction(const ELEM_REF& p, int32_t seg, int32_t next) {
  double v[4], q[2];
  el_getpts(p, 4, seg, v);
  if (std::fabs(v[2]) >= 0.0001 || std::fabs(v[3]) >= 0.0001) return;
  el_getpts(p, 2, next, q);
  const double d[2] = {q[0] - v[0], q[1] - v[1]};
  el_putpts(p, 2, seg + 2, d);
}

// Splits P once; N receives the second piece. Status 0, else the failing service's.
void split_one(const ELEM_REF& p, const ELEM_REF& r, int32_t nvals, ELEM_REF& n, int32_t& status) {
  const int32_t h = p.hdl;
  ELEM_REF c{0, 0};
  int32_t words = 0;
  el_newgroup(3011, 1, 2, c, words, status);
  if (status != 0) return;
  const int32_t* ph = el_hdrc(p);
  int32_t tmpl[EL_HDRWORDS] = {ph[EH_TYPE], ph[EH_ATTR], ph[EH_COLR]};
  const int32_t total = el_datlen(p);
  el_createraw(tmpl, total, n, status);
  if (status != 0) {
    int32_t st = 0;
    el_delete(c, st);
    return;
  }
  if (el_isdouble(p) != 0) el_setdouble(1, n);
  {
    std::vector<int32_t> all(static_cast<std::size_t>(total));
    el_getwords(p, total, 0, all.data());
    el_putwords(n, total, 0, all.data());
  }
  const int32_t owner = el_getlink(p), group = el_getw4hi(p);
  if (owner != 0) {
    int32_t link[5] = {h, owner, group, -1, 0};
    int32_t st = 0;
    el_ringadd(1, n, link, st);
    // The old three-word groups live only in the old view elements; anywhere else values
    // 0 to 17 are the owner's own data and stay untouched.
    const ELEM_REF o{h, owner};
    const int32_t ot = mf_liveref(o) ? el_gettype(o) : 0;
    if (ot == 3005 || ot == 3007) el_ringadd3(n, owner, group);
  }
  el_insrels(c, 1, 0, &n, status);
  if (status != 0) {
    // No half-made split: the copy and the new curve go again, P stays whole.
    int32_t st = 0;
    el_delete(n, st);
    el_delete(c, st);
    return;
  }
  el_datcut(p, nvals - kLimit, kLimit, status);
  if (status == 0) el_datcut(n, kKeep, 0, status);
  if (status != 0) return;
  mf_upg_conicsplit(el_isdouble(p), r, c, status);
}

}  // namespace

void mf_upg_split11(const int32_t& handle, int32_t& status) {
  status = 0;
  std::vector<int32_t> lists;
  for (int32_t off : mf_liveslots(handle, true))
    if (el_gettype(ELEM_REF{handle, off}) == 3009) lists.push_back(off);
  // First pass: point lists that no curve refers to go.
  std::deque<int32_t> work;
  for (int32_t off : lists) {
    const ELEM_REF p{handle, off};
    int32_t count = 0;
    el_relcount(p, count);
    if (count == 0) {
      int32_t st = 0;
      el_delete(p, st);
    } else {
      work.push_back(off);
    }
  }
  const int32_t E = mf_upglevel.effective;
  bool split = false;
  // New elements are made in the current model: the model being upgraded is made current
  // for the walk.
  const int32_t saved = md_curhdl();
  if (saved != handle) md_select(handle);
  // A split piece joins the walk; each split takes 1990 values off the list, so the walk
  // ends. The cap guards against a list that does not shrink.
  int64_t budget = static_cast<int64_t>(mf_slotcount(handle)) * 4 + 16;
  while (!work.empty() && budget-- > 0) {
    const ELEM_REF p{handle, work.front()};
    work.pop_front();
    if (!mf_liveref(p) || el_gettype(p) != 3009) continue;
    ELEM_REF r{handle, 0};
    const int32_t rt = first_rel(p, r);
    if (rt == 0) continue;
    int32_t n = 0;
    el_datcount(2, p, n);
    if (n < kMinimum || el_getsubtype(p) == 2) {
      if (rt == 3016 || rt == 3021 || rt == 3015 || rt == 3020 || rt == 3022) {
        el_setsubtype(2, p);
        if (rt == 3015 || rt == 3020 || rt == 3022) {
          int32_t st = 0;
          if (n > 3)
            el_datcut(p, n - 3, 3, st);
          else if (n < 3)
            el_datresize(1, p, 3 * (el_isdouble(p) != 0 ? 2 : 1), st);
        }
        int32_t st = 0;
        mf_upg_dimtext(r, st);
      }
      continue;
    }
    if (E < 10) {
      fix_direction(p, 0, 10);
      fix_direction(p, n - 12, n - 2);
    }
    if (n <= kLimit) continue;
    ELEM_REF piece{handle, 0};
    int32_t st = 0;
    split_one(p, r, n, piece, st);
    if (st != 0) {
      // Out of room: the remaining lists stay whole.
      if (st == -1) status = -1;
      break;
    }
    split = true;
    work.push_back(piece.off);
  }
  if (split) PAKDAT(handle, 1);
  if (saved != handle) md_select(saved);
}

void mf_upg_conicsplit(const int32_t& /*dbl*/, const ELEM_REF& curve, const ELEM_REF& newcurve,
                       int32_t& status) {
  status = 0;
  for (const ELEM_REF& m : members(curve)) {
    if (el_gettype(m) != 12) continue;
    int32_t nv = 0;
    el_datcount(2, m, nv);
    if (nv < 4) continue;
    double v[4];
    el_getpts(m, 4, 0, v);
    if (v[2] <= kBoundary) continue;
    if (v[0] > kBoundary) {
      const double range[3] = {v[0] - kBoundary, v[1], v[2] - kBoundary};
      el_putpts(m, 3, 0, range);
      int32_t st = 0;
      el_delmember(curve, m, st);
      el_insrels(newcurve, 1, 10000, &m, status);
      if (status != 0) return;
      continue;
    }
    ELEM_REF copy{0, 0};
    mf_upg_dupmember(el_isdouble(m) != 0 ? 10 : 5, m, curve, newcurve, copy, status);
    if (status != 0) return;
    const double end[2] = {kBoundary, 1.0};
    el_putpts(m, 2, 2, end);
    const double start[3] = {1.0, 0.0, v[2] - kBoundary};
    el_putpts(copy, 3, 0, start);
  }
}

void mf_upg_dupmember(const int32_t& n, const ELEM_REF& member, const ELEM_REF& curve,
                      const ELEM_REF& newcurve, ELEM_REF& copy, int32_t& status) {
  const int32_t h = member.hdl;
  const int32_t* mh = el_hdrc(member);
  int32_t tmpl[EL_HDRWORDS] = {mh[EH_TYPE], mh[EH_ATTR], mh[EH_COLR]};
  const int32_t len = el_datlen(member);
  el_createraw(tmpl, n, copy, status);
  if (status != 0) return;
  if (el_isdouble(member) != 0) el_setdouble(1, copy);
  {
    std::vector<int32_t> w(static_cast<std::size_t>(n), 0);
    el_getwords(member, n < len ? n : len, 0, w.data());
    el_putwords(copy, n, 0, w.data());
  }
  const int32_t owner = el_getlink(member);
  if (owner != 0) {
    int32_t link[5] = {h, owner, el_getw4hi(member), -1, 0};
    int32_t st = 0;
    el_ringadd(1, copy, link, st);
  }
  el_insrels(newcurve, 1, 10000, &copy, status);
  if (status != 0) return;
  // The copy joins every other element that lists the member, except the two curves
  // (the old one keeps the member, the new one has the copy already).
  int32_t count = 0;
  el_relcount(member, count);
  // The entries are taken first (the insertions below grow lists); empty places are
  // skipped, so the list is read until it has given count entries.
  std::vector<ELEM_REF> rels;
  for (int32_t p = 0; static_cast<int32_t>(rels.size()) < count && p < 4 * count + 64; ++p) {
    ELEM_REF x{h, 0};
    el_getrels(member, 1, p, &x);
    if (x.off != 0) rels.push_back(x);
  }
  for (ELEM_REF x : rels) {
    x.hdl = h;
    if (x.off == 0 || x.off == curve.off || x.off == newcurve.off || !mf_liveref(x)) continue;
    if ((el_hw(x, EH_COLR) & (1u << 3)) != 0) continue;
    int32_t st = 0;
    el_insrels(x, 1, 10000, &copy, st);
    if ((el_hw(x, EH_COLR) & (1u << 6)) != 0) el_walkrels(0, x, st);
  }
}
