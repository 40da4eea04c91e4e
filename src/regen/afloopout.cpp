// Loop output and the new fill element of a rebuilt area fill.
#include "regen/afloopout.h"

#include <algorithm>
#include <vector>

#include "model/delete.h"
#include "model/elhdr.h"
#include "model/filter.h"
#include "model/geom.h"
#include "regen/afpts.h"
#include "regen/afrec.h"
#include "regen/aftree.h"

namespace {

// The most hatch-scale factor tried.
constexpr int32_t kMaxFactor = 1000;

}  // namespace

// Walks the nesting tree parent first, reading loops from the copy at base + m and writing them
// from base on, so that output cannot overwrite a loop not yet read. Link numbers count from 1;
// one outside the used range means no link.
void af_loopout(const int32_t& loopend, int32_t& nloops, int32_t& status) {
  status = 1;
  const int32_t m = loopend - afpts.ptsbase;
  if (m < 0 || m > afpts.cap) return;
  // The space is for the loops twice plus a closing header: 100 used slots ask for 211 when the
  // store holds 210 or fewer.
  if (2 * static_cast<int64_t>(m) + 10 >= afpts.cap &&
      !af_ptsgrow(2 * static_cast<int64_t>(m) + 11))
    return;
  const int32_t base = afpts.ptsbase;
  // The working copy lies behind the used slots; loops are read from it.
  for (int32_t k = m - 1; k >= 0; --k) *af_slot(base + m + k) = *af_slot(base + k);
  const AFLOOPS& t = afloops;
  auto valid = [&](int32_t l) { return l >= 1 && l < t.nextfree && l <= AFLOOPS_MAX; };
  int32_t w = base, count = 0, depth = 0, l = t.root;
  std::vector<double> pts;
  for (int32_t steps = 0; valid(l) && steps < 4 * AFLOOPS_MAX; ++steps) {
    const int32_t used = t.slots[l - 1];
    const int32_t src = t.start[l - 1] + m;
    const int32_t n = (used - 1) / 2;
    // A loop left out here still has its children visited, at their own depth.
    if (!(depth % 2 == 0 && t.textbox[l - 1] != 0) && n >= 1 && af_slotsin(src, used) &&
        w + used <= base + m) {
      pts.assign(static_cast<std::size_t>(2 * n), 0.0);
      for (int32_t k = 0; k < 2 * n; ++k) pts[static_cast<std::size_t>(k)] = *af_slot(src + 1 + k);
      const double area = af_signarea(n, pts.data());
      const bool even = depth % 2 == 0;
      // An even depth wants a positive area and an odd depth a negative one; otherwise the points
      // are written last to first.
      const bool reverse = (area < 0.0 && even) || (area >= 0.0 && !even);
      af_puthdr(w, depth, used);
      for (int32_t k = 0; k < n; ++k) {
        const int32_t j = reverse ? n - 1 - k : k;
        double* q = af_slot(w + 1 + 2 * k);
        q[0] = pts[static_cast<std::size_t>(2 * j)];
        q[1] = pts[static_cast<std::size_t>(2 * j + 1)];
      }
      w += used;
      ++count;
    }
    if (valid(t.child[l - 1])) {
      l = t.child[l - 1];
      ++depth;
      continue;
    }
    int32_t climb = 0;
    while (!valid(t.next[l - 1]) && valid(t.parent[l - 1]) && climb++ < AFLOOPS_MAX) {
      l = t.parent[l - 1];
      --depth;
    }
    l = t.next[l - 1];
  }
  // A header with 0 units ends the list; af_finish stops at it.
  af_puthdr(w, 0, 0);
  nloops = count;
  status = 0;
}

// The new element is filled completely before it is exchanged, so a failure up to then deletes it
// and the old fill stays.
void af_finish(const ELEM_REF& fill, int32_t& status) {
  ELEM_REF fe{0, 0}, part{0, 0};
  int32_t st = 1;
  el_fillparts(fill, fe, part, st);
  if (st != 0 || fe.off == 0) {
    status = 1;
    return;
  }
  int32_t rec[8] = {};
  double pv[6] = {};
  el_fillgeom(fe, rec, pv, st);
  if (st != 0) {
    status = 1;
    return;
  }
  int32_t type = 0, sub = 0;
  el_gettypes(fill, type, sub);
  const AF_INFO info = af_info(rec);
  ELEM_REF nfe{0, 0};
  af_newfill(1, sub, info, pv, nfe, st);
  if (st != 0 || nfe.off == 0) {
    status = 2;
    return;
  }
  int32_t s = afpts.ptsbase;
  for (int32_t k = 0; k <= AF_MAXLOOPS && af_slotsin(s, 1); ++k) {
    int32_t level = 0, used = 0;
    af_gethdr(s, level, used);
    if (used <= 0) break;
    int32_t ps = 1;
    if (af_slotsin(s, used)) af_putloop(0, nfe, 0, used - 1, af_slot(s + 1), level, ps);
    if (ps != 0) {
      int32_t ds = 0;
      el_delete(nfe, ds);
      status = ps == -1 || ps == -3 ? 2 : 3;
      return;
    }
    s += used;
  }
  el_swap(fe, nfe, st);
  int32_t ds = 0;
  if (st != 0) {
    el_delete(nfe, ds);
    status = 3;
    return;
  }
  // After the exchange nfe stands for the old fill element.
  el_delete(nfe, ds);
  status = 0;
  if (sub != 1) return;
  const double scale = pv[4];
  int32_t factor = 0;
  for (;;) {
    int32_t hs = 0;
    af_updgeom(fill, hs);
    if (hs == 0) break;
    if (hs == -1 || hs == -3) {
      status = 2;
      break;
    }
    // The factor applies to the saved scale, not to the last one tried: a scale of 0.5 is tried as
    // 5, 10, 15 and so on up to 500. Other failures than status 2, too many lines, are not
    // retried.
    factor += 10;
    if (hs != 2 || !(scale > 0.0) || factor > kMaxFactor) {
      status = 4;
      break;
    }
    pv[4] = factor * scale;
    af_setinfo(fill, info, pv, st);
  }
  // The stored scale stays the user's, whatever scale the hatch needed.
  pv[4] = scale;
  af_setinfo(fill, info, pv, st);
}
