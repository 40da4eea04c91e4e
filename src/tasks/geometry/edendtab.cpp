// The end-point table: built in two passes over a pushed selection context (count, then
// fill), held in a block of the word-array pool, searched by bisection on x.
#include "tasks/geometry/edendtab.h"

#include <cmath>

#include "base/arena.h"
#include "base/memory.h"
#include "base/qsort.h"
#include "base/units.h"
#include "model/ctx.h"
#include "model/ctxnext.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "tasks/geometry/edca.h"

EDENDTAB_REC EDENDTAB{0, 1, 0};

namespace {

const int32_t* pool_base() { return static_cast<const int32_t*>(static_cast<void*>(arena_base())); }

// Both passes of the build use this same test, so the count of the first is an upper limit for the
// second.
bool qualifies(const ELEM_REF& e) {
  int32_t ts[2] = {0, 0}, disp = 0, n = 0;
  el_gethdr(e, ts[0], ts[1], disp, n);
  return disp != 0 && ed_kindok(ts) == 1;
}

// Zeroing the index makes a second release harmless. The count is not reset, so a reader of the
// table has to test pool as well.
void release() {
  if (EDENDTAB.pool != 0) ut_freearr(0, pool_base(), EDENDTAB.pool);
  EDENDTAB.pool = 0;
}

}  // namespace

EDENDENT* ed_endent(int32_t k) {
  int32_t* w = ut_wordat(pool_base(), EDENDTAB.pool);
  return reinterpret_cast<EDENDENT*>(w) + (k - 1);
}

void ed_endtab(const int32_t& mode, int32_t& status) {
  status = 0;
  if (mode == 2) {
    release();
    return;
  }
  if (mode != 1) return;
  release();
  EDENDTAB.first = 1;
  EDENDTAB.count = 0;
  const int32_t kinds[2] = {2, 0};
  // Remembered so that each way out after the push can bring the context stack back to this depth.
  const int32_t depth = ctx_stack.top;
  int32_t st = 0;
  ctx_push(0, kinds, -65535, -2, -99, st);
  int64_t n = 0;
  ELEM_REF cur{0, 0};
  for (int32_t more = ctx_next(ELEM_REF{0, 0}, cur); more != 0 && cur.off != 0;
       more = ctx_next(cur, cur))
    if (qualifies(cur)) ++n;
  if (n == 0) {
    status = 2;
    ctx_popto(depth, st);
    return;
  }
  int32_t index = 0;
  st = 1;
  // An element needs two entries of 16 bytes, which is 8 words, and 4 words are added once. A
  // count whose size would overflow 32 bits skips the call and, with st preset to 1, is reported
  // as no memory.
  if (n <= (INT32_MAX - 4) / 8) ut_getarr(0, static_cast<int32_t>(8 * n + 4), pool_base(), index, st);
  if (st != 0 || index == 0) {
    status = 1;
    ctx_popto(depth, st);
    return;
  }
  EDENDTAB.pool = index;
  int64_t k = 0;
  cur = ELEM_REF{0, 0};
  for (int32_t more = ctx_next(ELEM_REF{0, 0}, cur); more != 0 && cur.off != 0 && k + 2 <= 2 * n;
       more = ctx_next(cur, cur)) {
    if (!qualifies(cur)) continue;
    double sp[3], ep[3], stn[3], etn[3];
    int32_t gs = 0;
    el_geom(cur, sp, ep, stn, etn, gs);
    // Elements without usable geometry are left out, so the final count comes from k and may be
    // less than 2 * n.
    if (gs != 0) continue;
    *ed_endent(static_cast<int32_t>(k + 1)) = EDENDENT{static_cast<float>(sp[0]), static_cast<float>(sp[1]), cur};
    *ed_endent(static_cast<int32_t>(k + 2)) = EDENDENT{static_cast<float>(ep[0]), static_cast<float>(ep[1]), cur};
    k += 2;
  }
  EDENDTAB.count = static_cast<int32_t>(k);
  ctx_popto(depth, st);
  if (k == 0) {
    status = 2;
    return;
  }
  // The lookup halves the table by x, so it depends on this order.
  const int32_t keys[8] = {1, 4, 0, 1, 5, 4, 0, 1};
  const int32_t nkeys = 2, recsize = 16, nrec = EDENDTAB.count;
  ut_qsort(keys, nkeys, ed_endent(1), recsize, nrec);
}

void ed_endfind(const ELEM_REF& skip, const float* point, ELEM_REF& found, int32_t& status) {
  status = 2;
  // An empty table (none built, or none qualified) finds nothing and reads nothing.
  if (EDENDTAB.count <= 0 || EDENDTAB.pool == 0) return;
  const double tol = drwunits.pttol;
  const double px = point[0], py = point[1];
  const int32_t top = EDENDTAB.first + EDENDTAB.count - 1;
  int32_t lo = EDENDTAB.first, hi = top;
  int32_t hits = 0;
  ELEM_REF one{0, 0};
  auto xin = [&](const EDENDENT* e) { return std::fabs(px - static_cast<double>(e->x)) <= tol; };
  auto match = [&](int32_t k) {
    const EDENDENT* e = ed_endent(k);
    return xin(e) && std::fabs(py - static_cast<double>(e->y)) <= tol &&
           !(e->elem.hdl == skip.hdl && e->elem.off == skip.off);
  };
  // Counts a match; true when a second one ends the search.
  auto take = [&](int32_t k) {
    if (!match(k)) return false;
    if (++hits == 1) {
      one = ed_endent(k)->elem;
      return false;
    }
    return true;
  };
  // Halves the range until an entry's x lies within the tolerance. With x values 1, 3, 5, 7, 9 and
  // a point at 7, entry 3 (5) is too small, so entries 4 and 5 remain and are tested after the
  // loop.
  while (hi - lo > 1) {
    const int32_t mid = lo + (hi - lo) / 2;
    const EDENDENT* m = ed_endent(mid);
    if (!xin(m)) {
      if (px <= static_cast<double>(m->x))
        hi = mid - 1;
      else
        lo = mid + 1;
      continue;
    }
    // As the first possible hit this cannot end the search, so its result is not needed. All other
    // candidates lie directly beside it, and both scans stop at the first x out of tolerance.
    take(mid);
    for (int32_t k = mid + 1; k <= top && xin(ed_endent(k)); ++k)
      if (take(k)) {
        status = 1;
        return;
      }
    for (int32_t k = mid - 1; k >= EDENDTAB.first && xin(ed_endent(k)); --k)
      if (take(k)) {
        status = 1;
        return;
      }
    if (hits == 1) {
      found = one;
      status = 0;
    }
    return;
  }
  if (lo <= hi && lo >= EDENDTAB.first && lo <= top) take(lo);
  // Tested only when two entries are left; otherwise lo and hi are the same entry and it would
  // count twice.
  if (hi - lo == 1 && take(hi)) {
    status = 1;
    return;
  }
  if (hits == 1) {
    found = one;
    status = 0;
  }
}
