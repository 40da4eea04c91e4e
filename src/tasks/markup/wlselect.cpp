/*
 * Gathers the markup elements that touch a box or polygon into the pick item. wl_boxsel and
 * wl_polysel read the outline, make the pick item current and empty, run the region walk and then
 * make the earlier item current again. The walk, wl_qregion, steps through the context that
 * wl_markctx pushes, tests each shown element with wl_elinreg and appends the hits to whatever
 * item is current, so the pick item has to be current before it starts. The outline must repeat
 * its first point at the end, because edges are formed only between consecutive points.
 */
#include "tasks/markup/wlselect.h"

#include <cstring>
#include <vector>

#include "annotation/txtpoly.h"
#include "annotation/txtquery.h"
#include "model/ctx.h"
#include "model/ctxnext.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/filter.h"
#include "model/geom.h"
#include "model/propblk.h"
#include "regen/afrec.h"
#include "tasks/markup/wlinput.h"
#include "tasks/markup/wlitems.h"
#include "tasks/markup/wlmodes.h"
#include "tasks/markup/wlpanel.h"
#include "tasks/markup/wlqueue.h"
#include "tasks/markup/wlshape.h"

namespace {

// The markup filter in a new handle (-1 and status -1 when none can be had); on a failing
// criterion the handle is kept for the caller to release.
void markup_filter(int32_t& h, int32_t& status) {
  h = -1;
  status = 0;
  el_fltnew(h, status);
  if (h < 0) {
    status = -1;
    return;
  }
  // Types and subtypes pair up by index: 3025/1, 1002/0 and 21/0.
  const int32_t types[3] = {3025, 1002, 21}, subs[3] = {1, 0, 0};
  const int32_t states[2] = {1, 2};
  el_flttype(h, 1, 3, types, subs, status);
  if (status == 0) el_fltattr(h, 1, 5, 2, states, status);
}

}  // namespace

bool wl_ismarkup(const ELEM_REF& element) {
  // These cheap checks come first, so a filter is built only for a live element of the markup
  // model.
  if (element.hdl != WL_MARKUP || element.off <= 0 || !el_reflive(element)) return false;
  int32_t h = -1, st = 0;
  markup_filter(h, st);
  if (h < 0) return false;
  // The verdict is taken before the release, because el_fltfree is handed the same status word.
  const bool pass = st == 0 && el_fltpass(element, h) != 0;
  el_fltfree(h, st);
  return pass;
}

void wl_markctx(int32_t& filter, int32_t& status) {
  int32_t h = -1;
  markup_filter(h, status);
  if (h < 0) {
    filter = -1;
    return;
  }
  if (status == 0) {
    const int32_t kinds[4] = {2, 5, 3, 0};
    // The depth from before the push is what ctx_popto returns to if the push fails.
    const int32_t depth = ctx_stack.top;
    ctx_push(0, kinds, -65535, 0, h, status);
    // A push whose setting failed has pushed already: take it off again.
    if (status != 0) {
      int32_t st = 0;
      ctx_popto(depth, st);
    }
  }
  // Reached with a failed criterion as well as a failed push. The clean-up uses its own status
  // word, so the caller still gets the first failure.
  if (status != 0) {
    int32_t st = 0;
    el_fltfree(h, st);
    h = -1;
  }
  filter = h;
}

namespace {

// f(E(k)) f(E(k + 1)) and g(P) g(Q) both at most -0.001: the segment PQ crosses the edge.
constexpr float kStraddle = -0.001f;

// Any answer of txt_ptonpoly other than 1 counts as outside.
bool point_in(int32_t n, const double* polygon, const double* p) {
  int32_t r = 0;
  txt_ptonpoly(n, polygon, p[0], p[1], r);
  return r == 1;
}

// Two segments cross when the ends of each lie on opposite sides of the other's line, which makes
// both products negative. For P (0,0), Q (10,0) and the edge (5,-1) to (5,1), f gives -10 and 10,
// g gives -10 and 10, and both products are -100, so they cross. An end lying exactly on the other
// line gives a product of 0 and is no crossing.
bool segment_in(int32_t n, const double* polygon, const double* p, const double* q) {
  // The line values of PQ are formed in single precision.
  const float px = static_cast<float>(p[0]), py = static_cast<float>(p[1]);
  const float qx = static_cast<float>(q[0]), qy = static_cast<float>(q[1]);
  auto f = [&](const double* x) {
    return static_cast<float>(x[1]) * (qx - px) - static_cast<float>(x[0]) * (qy - py) -
           (qx * py - qy * px);
  };
  // Runs over n - 1 edges: the 5 points of a closed box give 4.
  for (int32_t k = 0; k + 1 < n; ++k) {
    const double* e1 = polygon + 2 * k;
    const double* e2 = polygon + 2 * (k + 1);
    if (!(f(e1) * f(e2) <= kStraddle)) continue;
    auto g = [&](const double* x) {
      return (e1[0] - e2[0]) * x[1] - (e1[1] - e2[1]) * x[0] - (e1[0] * e2[1] - e2[0] * e1[1]);
    };
    if (g(p) * g(q) <= static_cast<double>(kStraddle)) return true;
  }
  return false;
}

// The chain of m points: each point, then the segment from the one before it; closed adds
// the segment from the last point to the first.
bool chain_in(int32_t n, const double* polygon, const double* pts, int32_t m, bool closed) {
  // A chain wholly inside is found by its first point; the segment test is needed for one that
  // passes through with its points outside.
  for (int32_t k = 0; k < m; ++k) {
    if (point_in(n, polygon, pts + 2 * k)) return true;
    if (k > 0 && segment_in(n, polygon, pts + 2 * (k - 1), pts + 2 * k)) return true;
  }
  return closed && m > 1 && segment_in(n, polygon, pts + 2 * (m - 1), pts);
}

// The pick item current and emptied; the item current before is remembered.
void pick_item_ready(int32_t& pick, int32_t& before) {
  // The current item has to be noted before wl_select replaces it; 0 stands for none. wl_qfreeall
  // takes no position and empties whatever is current, so it comes after the selection.
  int32_t w1 = 0, w2 = 0, st = 0;
  before = 0;
  wl_qcur(before, w1, w2, st);
  if (st != 0) before = 0;
  wl_pickitem(pick);
  if (before != pick) wl_select(pick, st);
  wl_qfreeall(st);
}

// With no earlier item, or when the pick item was itself current, the pick item stays current.
void back_to(int32_t pick, int32_t before) {
  int32_t st = 0;
  if (before != 0 && before != pick) wl_select(before, st);
}

// Asks about the current item, so it must run before back_to. Any non-zero status of wl_qcheck
// becomes 2, none found.
int32_t found_or_none() {
  int32_t st = 0;
  wl_qcheck(st);
  return st == 0 ? 0 : 2;
}

}  // namespace

void wl_elinreg(const ELEM_REF& element, const int32_t& n, const double* polygon,
                int32_t& result) {
  result = 0;
  if (n < 1 || polygon == nullptr) return;
  int32_t type = 0, sub = 0, disp = 0, count = 0;
  el_gethdr(element, type, sub, disp, count);
  // Each type has its own test; an unlisted type or a failing read leaves the result at 0.
  if (type == 1002) {
    double place[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    int32_t attr[16] = {}, bytes = 0, t = 0, st = 0;
    TEXT16 text[TXT_TEXTMAX + 1];
    txt_settext(1, element, t, place, attr, bytes, text, st);
    if (st == 0 && point_in(n, polygon, place)) result = 1;
    return;
  }
  if (type == 21) {
    int32_t v = 0;
    el_datcount(2, element, v);
    // One value of the count is not a coordinate: 7 values give 3 points, and 6 coordinates are
    // then read.
    const int32_t m = v < 1 ? 0 : (v - 1) / 2;
    if (m < 1) return;
    std::vector<double> pts(static_cast<std::size_t>(2 * m));
    el_getpts(element, 2 * m, 1, pts.data());
    result = chain_in(n, polygon, pts.data(), m, false) ? 1 : 0;
    return;
  }
  if (type != 3025) return;
  ELEM_REF fe{0, 0}, part{0, 0};
  int32_t st = 0;
  el_fillparts(element, fe, part, st);
  if (st != 0 || fe.off == 0) return;
  int32_t rec[8] = {};
  double values[6];
  el_fillgeom(fe, rec, values, st);
  if (st != 0) return;
  const int32_t loops = af_info(rec).loops;
  int32_t total = 0;
  el_datcount(2, fe, total);
  // The loop reader checks each loop's header against the fill element's values.
  for (int32_t k = 1; k <= loops && k <= AF_MAXLOOPS; ++k) {
    int32_t len = 0, flag = 0;
    // The first call, with no room and no buffer, asks only for the loop's length; the second
    // fetches the values.
    af_getloop(0, fe, k, 0, nullptr, len, flag, st);
    // The length sizes the buffer below, so it is bounded first; a negative one would turn into a
    // huge unsigned size.
    if (st != 0 || len < 0 || len > total) return;
    std::vector<double> pts(static_cast<std::size_t>(len));
    af_getloop(0, fe, k, len, pts.data(), len, flag, st);
    if (st != 0) return;
    if (chain_in(n, polygon, pts.data(), len / 2, true)) {
      result = 1;
      return;
    }
  }
}

void wl_qregion(const int32_t& n, const double* polygon, int32_t& status) {
  status = 0;
  int32_t filter = -1;
  wl_markctx(filter, status);
  if (status != 0) return;
  ELEM_REF e{0, 0};
  // e is both the place to go on from and the element found, so the loop body must leave it
  // unchanged.
  while (ctx_next(e, e) != 0) {
    if (el_getdisp(e) <= 0) continue;
    int32_t touches = 0;
    wl_elinreg(e, n, polygon, touches);
    if (touches != 1) continue;
    // The element reference is stored as the two words of the entry's first array; there is no
    // second array.
    int32_t words[2];
    std::memcpy(words, &e, sizeof words);
    wl_qappend(words, nullptr, status);
    if (status != 0) break;
  }
  // Also reached after a failed append, whose status survives because the clean-up has its own
  // word.
  int32_t st = 0;
  el_fltfree(filter, st);
  ctx_pop(st);
}

void wl_boxsel(int32_t& position, double* p1, double* p2, double* p3, double* p4, int32_t& cls,
               int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4, int32_t& result,
               int32_t& status) {
  position = 0;
  int32_t r = 0;
  wl_boxinput(2, 600012, p1, p2, p3, p4, cls, o1, o2, o3, o4, r, status);
  // Without a box the pick item is not touched and the position stays 0.
  if (r != 0) {
    result = 1;
    return;
  }
  int32_t before = 0;
  pick_item_ready(position, before);
  // The first corner is repeated to give the fourth edge.
  const double box[10] = {p1[0], p1[1], p2[0], p2[1], p3[0], p3[1], p4[0], p4[1], p1[0], p1[1]};
  // The box's result says only whether the pick item holds elements: a walk that failed
  // part way leaves those it found, and the tools take them.
  int32_t st = 0;
  wl_qregion(5, box, st);
  result = found_or_none();
  back_to(position, before);
}

void wl_polysel(int32_t& position, int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3,
                int32_t& o4, int32_t& result, int32_t& status) {
  position = 0;
  ELEM_REF pl{0, 0};
  int32_t r = 0;
  wl_polyinput(2, pl, cls, o1, o2, o3, o4, r, status);
  if (r != 0) {
    result = 1;
    return;
  }
  int32_t before = 0;
  pick_item_ready(position, before);
  int32_t c = 0, st = 0;
  el_datcount(2, pl, c);
  const int32_t m = c < 1 ? 0 : (c - 1) / 2;
  std::vector<double> pts(static_cast<std::size_t>(2 * m));
  if (m > 0) el_getpts(pl, 2 * m, 1, pts.data());
  // The points are already copied, and the outline has to be gone before the walk, which could
  // otherwise meet it as a markup polyline.
  el_delete(pl, st);
  wl_qregion(m, pts.data(), st);
  // A failed walk takes precedence over whether anything was found.
  result = st != 0 ? st : found_or_none();
  back_to(position, before);
}

// Leaves the group item current on return. The two input masks differ only in their fourth
// character, the one for the second button (class 4).
void wl_selwait(int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4) {
  int32_t group = 0, st = 0;
  wl_groupitem(group);
  wl_select(group, st);
  wl_qcheck(st);
  if (st == 0) {
    wl_msgline(2, 600045);
    wl_input("11011100", cls, o1, o2, o3, o4);
  } else {
    wl_msgline(2, 600041);
    wl_input("11001100", cls, o1, o2, o3, o4);
  }
}
