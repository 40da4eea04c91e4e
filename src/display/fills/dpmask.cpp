/*
 * Cuts lines and filled areas against the fills of the view-set nodes that lie above an element,
 * and tests circles against the same nodes. The element's level and owner select the nodes, which
 * are then applied in chain order, each one to what the nodes before it left. While symbol content
 * is being drawn, points are mapped with the symbol matrix before cutting and mapped back before
 * output. Area clipping gathers boundary pieces in the shared collector, which it resets before
 * and after use, so pieces gathered there by a caller do not survive it. Circles are only tested,
 * never cut.
 */
#include "display/fills/dpmask.h"

#include <algorithm>
#include <cmath>

#include "base/arena.h"
#include "display/dpcollect.h"
#include "display/dspstat.h"
#include "display/fills/dpmaskgeo.h"
#include "display/fills/dptabinit.h"
#include "display/lines/dpcurve.h"
#include "graphics/giphigs.h"
#include "graphics/giview.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/viewset.h"
#include "regen/afrec.h"
#include "session/evsnap.h"

namespace {

// Masking level and owner link of the element or of the instance standing for it.
struct MaskRef {
  int32_t level = 0, owner = 0;
};

// The instance reference from dp_mskinst takes precedence; the element itself serves when the flag
// is 0 or the reference is null.
MaskRef mask_ref(const ELEM_REF& elem) {
  int32_t flag = 0;
  ELEM_REF ref{0, 0};
  dp_mskinst(flag, ref);
  if (flag == 0 || ref.off == 0) ref = elem;
  MaskRef m;
  int32_t st = 0;
  el_vsval(ref, m.level, st);
  // Without a readable level the element counts as level 0, so any node of its owner with a number
  // above 0 masks it.
  if (st != 0) m.level = 0;
  m.owner = el_getlink(ref);
  return m;
}

const int32_t* node_words(int32_t node) {
  return arena_as<int32_t>(static_cast<addr32>(node));
}

ELEM_REF node_fill(int32_t node) {
  const int32_t* w = node_words(node);
  return ELEM_REF{w[VS_ELEM], w[VS_ELEM + 1]};
}

// The nodes that mask an element of this level and owner, in chain order; with radius, only
// those whose enclosing radius exceeds 0.0001.
template <typename F>
void for_masking_nodes(const MaskRef& m, bool radius, F&& f) {
  int32_t node = md_vsnext(0);
  // The count bounds the walk, so a chain that loops back on itself still ends.
  for (int32_t k = 0; node != 0 && k <= md_vscount() + 1; ++k) {
    const int32_t* w = node_words(node);
    // Equal levels do not mask each other: an element of level 3 is masked from node number 4
    // upwards.
    if (w[VS_NUM] > m.level && w[VS_W3] == m.owner) {
      float e[7];
      dp_nodeext(node, e);
      if (!radius || e[6] > 0.0001f) {
        // The callback returns false to stop the walk early.
        if (!f(node, e)) return;
      }
    }
    node = md_vsnext(node);
  }
}

// The mode tells what becomes of a covered line: 1 hides it, 2 draws it in font 3, and 0, also
// used on failure, leaves it as an ordinary line.
int32_t node_mode(int32_t node) {
  int32_t mode = 0, st = 0;
  el_vsval2(node_fill(node), mode, st);
  return st == 0 ? mode : 0;
}

inline void xform(int32_t mode, std::vector<float>& x, std::vector<float>& y) {
  if (x.empty()) return;
  const int32_t n = static_cast<int32_t>(x.size());
  int32_t st = 0;
  dp_instxform(mode, 1, &n, x.data(), y.data(), st);
}

// Walks one loop's segments against a region (a loop set), handing each run of sub-segments
// whose inside flag is keep to the collector. With covered, the runs of the other flag are
// gathered there as well.
struct Pieces {
  // The runs lie one after another in x and y; counts holds the number of points of each.
  std::vector<int32_t> counts;
  std::vector<float> x, y;
};

// A run goes on across the corners of the loop and ends only where the inside flag changes or the
// walk is over. A run that passes through the loop's first point is therefore delivered in two
// pieces.
void walk_loop(int32_t n, const float* lx, const float* ly, int32_t rn, const int32_t* rcounts,
               const std::vector<float>& rxy, int32_t keep, Pieces* covered, bool& full) {
  if (n < 2) return;
  std::vector<float> kx, ky, cx, cy, pts;
  std::vector<int32_t> inside;
  auto flush = [&](std::vector<float>& px, std::vector<float>& py, Pieces* to) {
    // A run needs two points to form a line; anything shorter is dropped.
    if (px.size() > 1) {
      if (to != nullptr) {
        to->counts.push_back(static_cast<int32_t>(px.size()));
        to->x.insert(to->x.end(), px.begin(), px.end());
        to->y.insert(to->y.end(), py.begin(), py.end());
      } else {
        int32_t st = 0;
        dp_colladd1(static_cast<int32_t>(px.size()), px.data(), py.data(), st);
        if (st != 0) full = true;
      }
    }
    px.clear();
    py.clear();
  };
  // An open loop gets a closing segment back to its first point. A square gives four segments
  // whether it is stored as four points or as five with the first repeated.
  const bool open = lx[0] != lx[n - 1] || ly[0] != ly[n - 1];
  const int32_t nseg = open ? n : n - 1;
  for (int32_t i = 0; i < nseg; ++i) {
    const int32_t j = i + 1 < n ? i + 1 : 0;
    const float seg[4] = {lx[i], ly[i], lx[j], ly[j]};
    int32_t cnt = 0;
    dp_segsplit(seg, 0, rn, rcounts, rxy.data(), pts, cnt, inside);
    // Each sub-segment starts where the one before it ended, so only end points come back from the
    // split and the start is carried along here.
    float sx = seg[0], sy = seg[1];
    for (int32_t k = 0; k < cnt; ++k) {
      const float ex = pts[2 * k], ey = pts[2 * k + 1];
      if (inside[k] == keep) {
        if (kx.empty()) {
          kx.push_back(sx);
          ky.push_back(sy);
        }
        kx.push_back(ex);
        ky.push_back(ey);
        if (covered != nullptr) flush(cx, cy, covered);
      } else {
        flush(kx, ky, nullptr);
        if (covered != nullptr) {
          if (cx.empty()) {
            cx.push_back(sx);
            cy.push_back(sy);
          }
          cx.push_back(ex);
          cy.push_back(ey);
        }
      }
      sx = ex;
      sy = ey;
    }
  }
  flush(kx, ky, nullptr);
  if (covered != nullptr) flush(cx, cy, covered);
}

}  // namespace

// Tells which instance, if any, stands for the elements being drawn. A flag of 0 with a null
// reference means that the element's own level and owner count.
void dp_mskinst(int32_t& flag, ELEM_REF& ref) {
  const DSPSTAT& d = dspstat;
  flag = d.sym_content;
  ref = ELEM_REF{0, 0};
  if (d.mask_on == 1 && d.sym_viewset == 1) {
    int32_t kind = 0, v[2] = {0, 0};
    getvdt(&kind, v);
    // In the symbol's own view the content is masked element by element, not as one instance.
    if (kind == d.sym_view[0] && v[0] == d.sym_view[1] && v[1] == d.sym_view[2]) {
      flag = 0;
      return;
    }
  }
  if (d.sym_content == 0) return;
  ref = d.sym_viewset == 1 ? d.sym_elem2 : d.sym_elem;
}

// Maps the points in place, mode 0 with the symbol matrix and other modes with the matrix
// gi_bldvwmx derives from it, which callers use for the way back. Without symbol content the
// points stay as they are. A point that fails does not stop the rest; status keeps the last error.
void dp_instxform(const int32_t& mode, const int32_t& nloops, const int32_t* counts, float* x,
                  float* y, int32_t& status) {
  status = 0;
  if (dspstat.sym_content <= 0 || nloops < 1) return;
  int32_t total = 0;
  for (int32_t k = 0; k < nloops; ++k) total += counts[k] > 0 ? counts[k] : 0;
  GiMx3 m;
  if (mode == 0) {
    std::copy(&dspstat.sym_matrix[0][0], &dspstat.sym_matrix[0][0] + 9, &m[0][0]);
  } else {
    GiMx4 m4, inv;
    gi_mxcopy1(dspstat.sym_matrix, m4);
    gi_bldvwmx(m4, inv);
    gi_mxcopy2(inv, m);
  }
  for (int32_t i = 0; i < total; ++i) {
    int32_t err = 0;
    ev_ptp(x[i], y[i], &m[0][0], err, x[i], y[i]);
    if (err != 0) status = err;
  }
}

// Delivers the fill's boundary as x, y pairs, each loop closed and counted with its closing point.
// If the fill cannot be read, the outputs stay empty.
void dp_mskloops(const ELEM_REF& fill, int32_t& nloops, std::vector<int32_t>& counts,
                 int32_t& total, std::vector<float>& xy) {
  nloops = total = 0;
  counts.clear();
  xy.clear();
  ELEM_REF fe{0, 0}, second{0, 0};
  int32_t st = 0;
  el_fillparts(fill, fe, second, st);
  if (st != 0 || fe.off == 0) return;
  int32_t rec[8] = {};
  double vals[6] = {};
  el_fillgeom(fe, rec, vals, st);
  if (st != 0) return;
  std::vector<double> v;
  for (int32_t k = 1; k <= rec[6]; ++k) {
    int32_t count = 0, second2 = 0;
    // The first call has no room for values and only asks for their count; the second one reads
    // them.
    af_setfill(0, fe, k, 0, nullptr, count, second2, st);
    if (st != 0) break;
    v.resize(static_cast<size_t>(count));
    af_setfill(0, fe, k, count, v.data(), count, second2, st);
    const int32_t n = count / 2;
    // A loop that cannot be read or has no point is skipped alone, while a failed size query above
    // ends the list.
    if (st != 0 || n < 1) continue;
    for (int32_t i = 0; i < n; ++i) {
      xy.push_back(static_cast<float>(v[2 * i]));
      xy.push_back(static_cast<float>(v[2 * i + 1]));
    }
    int32_t c = n;
    const size_t f = xy.size() - 2 * n;
    // The ends are compared after the conversion to float, as later code sees them. A triangle of
    // three points gets a fourth here and adds 4 to total.
    if (xy[f] != xy[xy.size() - 2] || xy[f + 1] != xy[xy.size() - 1]) {
      const float fx = xy[f], fy = xy[f + 1];
      xy.push_back(fx);
      xy.push_back(fy);
      ++c;
    }
    counts.push_back(c);
    total += c;
    ++nloops;
  }
}

// Flag k belongs to the segment from point k to point k + 1. A segment from x 0 to 10 over a fill
// from 4 to 6 with mode 1 becomes three, ending at 4, 6 and 10, with flags 0, 1 and 0.
void dp_plclip(const int32_t& node, const DP_FLAGPL& in, DP_FLAGPL& out) {
  int32_t nl = 0, total = 0;
  std::vector<int32_t> counts;
  std::vector<float> lxy;
  const ELEM_REF fill = node_fill(node);
  dp_mskloops(fill, nl, counts, total, lxy);
  const int32_t mode = node_mode(node);
  out.x.clear();
  out.y.clear();
  out.flag.clear();
  const size_t n = in.x.size();
  if (n == 0) return;
  out.x.push_back(in.x[0]);
  out.y.push_back(in.y[0]);
  std::vector<float> pts;
  std::vector<int32_t> inside;
  for (size_t k = 0; k + 1 < n; ++k) {
    const int32_t f = in.flag[k];
    // A hidden segment stays hidden whatever covers it later, so it needs no further splitting.
    if (f == 1 || nl == 0) {
      out.flag.push_back(f);
      out.x.push_back(in.x[k + 1]);
      out.y.push_back(in.y[k + 1]);
      continue;
    }
    const float seg[4] = {in.x[k], in.y[k], in.x[k + 1], in.y[k + 1]};
    int32_t cnt = 0;
    dp_segsplit(seg, 0, nl, counts.data(), lxy.data(), pts, cnt, inside);
    for (int32_t i = 0; i < cnt; ++i) {
      // Outside this fill the piece keeps the flag earlier nodes gave it; inside, this node's mode
      // replaces it.
      out.flag.push_back(inside[i] != 0 ? mode : f);
      out.x.push_back(pts[2 * i]);
      out.y.push_back(pts[2 * i + 1]);
    }
  }
  // This entry keeps flag as long as x and y, which the next node's pass relies on.
  out.flag.push_back(0);  // the last point starts no segment
}

// Flags the segments node by node first and draws only at the end, in runs of one flag. A single
// point has no segment to cut and goes straight to dp_plfont.
void dp_plmask(const ELEM_REF& elem, const int32_t& n, const float* x, const float* y,
               const float& width) {
  if (n < 2) {
    if (n == 1) dp_plfont(n, x, y, width);
    return;
  }
  const MaskRef m = mask_ref(elem);
  const bool inst = dspstat.sym_content != 0;
  DP_FLAGPL pl, work;
  pl.x.assign(x, x + n);
  pl.y.assign(y, y + n);
  if (inst) xform(0, pl.x, pl.y);
  pl.flag.assign(static_cast<size_t>(n), 0);
  // The box test sees the mapped points as given, never the split ones.
  const std::vector<float> bx = pl.x, by = pl.y;
  for_masking_nodes(m, true, [&](int32_t node, const float*) {
    if (dp_mskbox(n, bx.data(), by.data(), 0, node) != 0) {
      dp_plclip(node, pl, work);
      std::swap(pl, work);
    }
    return true;
  });
  if (inst) xform(1, pl.x, pl.y);
  // Runs of equal flags.
  const int32_t np = static_cast<int32_t>(pl.x.size());
  int32_t a = 0;
  while (a + 1 < np) {
    const int32_t f = pl.flag[a];
    int32_t b = a;
    while (b + 1 < np - 1 && pl.flag[b + 1] == f) ++b;
    // Segments a to b have b - a + 2 points. With flags 0, 0, 1, 0 the first run is points 0 to 2,
    // and the next one starts again at point 2.
    const int32_t cnt = b - a + 2;
    if (f == 2) {
      // The font is global state, so it is put back at once for the runs that follow.
      const int32_t saved = dspstat.cur_font;
      dspstat.cur_font = 3;
      dp_plfont(cnt, pl.x.data() + a, pl.y.data() + a, width);
      dspstat.cur_font = saved;
    } else if (f != 1) {
      dp_plfont(cnt, pl.x.data() + a, pl.y.data() + a, width);
    }
    a = b + 1;
  }
}

// Subtracts the node's fill from the loops: the parts of their boundary outside the fill and the
// parts of the fill's boundary inside them are collected and joined into new loops. A fill wholly
// inside a square leaves the square's outline and its own as a hole; a square wholly inside the
// fill leaves nothing.
void dp_fasclip(const int32_t& node, const int32_t& nloops, const int32_t* counts, const float* x,
                const float* y, int32_t& nloops2, std::vector<int32_t>& counts2,
                std::vector<float>& x2, std::vector<float>& y2, int32_t& nedge,
                std::vector<int32_t>& edgecounts, std::vector<float>& edgex,
                std::vector<float>& edgey) {
  int32_t bn = 0, btotal = 0;
  std::vector<int32_t> bcounts;
  std::vector<float> bxy;
  dp_mskloops(node_fill(node), bn, bcounts, btotal, bxy);
  const int32_t mode = node_mode(node);
  dp_collreset();
  // The subject as pairs, each loop closed, for the walk of the fill's boundary.
  std::vector<int32_t> scounts;
  std::vector<float> sxy;
  int32_t at = 0;
  for (int32_t k = 0; k < nloops; ++k) {
    const int32_t c = counts[k] > 0 ? counts[k] : 0;
    for (int32_t i = 0; i < c; ++i) {
      sxy.push_back(x[at + i]);
      sxy.push_back(y[at + i]);
    }
    int32_t cc = c;
    // Only this copy, used as the region, needs closing; walk_loop closes the loops it walks by
    // itself.
    if (c > 0 && (x[at] != x[at + c - 1] || y[at] != y[at + c - 1])) {
      sxy.push_back(x[at]);
      sxy.push_back(y[at]);
      ++cc;
    }
    scounts.push_back(cc);
    at += c;
  }
  Pieces covered;
  bool full = false;
  at = 0;
  for (int32_t k = 0; k < nloops; ++k) {
    const int32_t c = counts[k] > 0 ? counts[k] : 0;
    // Only mode 2 still shows covered edges, so the covered runs are gathered for that mode alone.
    walk_loop(c, x + at, y + at, bn, bcounts.data(), bxy, 0, mode == 2 ? &covered : nullptr, full);
    at += c;
  }
  std::vector<float> lx, ly;
  at = 0;
  for (int32_t k = 0; k < bn; ++k) {
    const int32_t c = bcounts[k];
    lx.resize(c);
    ly.resize(c);
    for (int32_t i = 0; i < c; ++i) {
      lx[i] = bxy[2 * (at + i)];
      ly[i] = bxy[2 * (at + i) + 1];
    }
    walk_loop(c, lx.data(), ly.data(), nloops, scounts.data(), sxy, 1, nullptr, full);
    at += c;
  }
  int32_t st = 0;
  dp_loopsget(nloops2, counts2, x2, y2, st);
  dp_collreset();
  // The count must be taken before the move below empties the vector.
  nedge = static_cast<int32_t>(covered.counts.size());
  edgecounts = std::move(covered.counts);
  edgex = std::move(covered.x);
  edgey = std::move(covered.y);
}

// Draws what is left of the loops as one fill area set, and the covered edges of mode 2 nodes as
// lines. The covered edges are drawn during the walk, ahead of the area itself.
void dp_fasmask(const ELEM_REF& elem, const int32_t& nloops, const int32_t* counts, const float* x,
                const float* y) {
  if (nloops < 1) return;
  const MaskRef m = mask_ref(elem);
  const bool inst = dspstat.sym_content != 0;
  const bool cut_edges = !(inst && el_getnegfont(elem) != 0);
  // The loops, each closed, and their box.
  std::vector<int32_t> lc;
  std::vector<float> lx, ly;
  int32_t at = 0;
  for (int32_t k = 0; k < nloops; ++k) {
    const int32_t c = counts[k] > 0 ? counts[k] : 0;
    if (c == 0) continue;
    lx.insert(lx.end(), x + at, x + at + c);
    ly.insert(ly.end(), y + at, y + at + c);
    int32_t cc = c;
    if (x[at] != x[at + c - 1] || y[at] != y[at + c - 1]) {
      lx.push_back(x[at]);
      ly.push_back(y[at]);
      ++cc;
    }
    lc.push_back(cc);
    at += c;
  }
  if (lc.empty()) return;
  // The mapping works point by point, so all loops can go through it as one run.
  if (inst) xform(0, lx, ly);
  const auto [xlo, xhi] = std::minmax_element(lx.begin(), lx.end());
  const auto [ylo, yhi] = std::minmax_element(ly.begin(), ly.end());
  // Two opposite corners stand for the whole box. It is not shrunk as nodes cut the loops, so it
  // may let a node through needlessly but still encloses what is left.
  const float cx[2] = {*xlo, *xhi}, cy[2] = {*ylo, *yhi};
  int32_t nl = static_cast<int32_t>(lc.size());
  std::vector<int32_t> c2, ec;
  std::vector<float> x2, y2, ex, ey;
  for_masking_nodes(m, true, [&](int32_t node, const float*) {
    // Nothing is left to cut, so the remaining nodes are not visited.
    if (nl == 0) return false;
    if (dp_mskbox(2, cx, cy, 0, node) == 0) return true;
    int32_t n2 = 0, ne = 0;
    dp_fasclip(node, nl, lc.data(), lx.data(), ly.data(), n2, c2, x2, y2, ne, ec, ex, ey);
    nl = n2;
    std::swap(lc, c2);
    std::swap(lx, x2);
    std::swap(ly, y2);
    // dp_plmask maps its input itself, so the edges must be back in the symbol's coordinates
    // first.
    if (inst) xform(1, ex, ey);
    if (cut_edges) {
      int32_t p = 0;
      for (int32_t k = 0; k < ne; ++k) {
        dp_plmask(elem, ec[k], ex.data() + p, ey.data() + p, 0.0f);
        p += ec[k];
      }
    }
    return true;
  });
  if (nl == 0) return;
  std::vector<int32_t> ends(static_cast<size_t>(nl));
  int32_t sum = 0;
  // gi_pfas takes end indexes, not counts: loops of 5 and 4 points give 5 and 9.
  for (int32_t k = 0; k < nl; ++k) ends[k] = sum += lc[k];
  lx.resize(sum);
  ly.resize(sum);
  if (inst) xform(1, lx, ly);
  gi_pfas(nl, ends.data(), lx.data(), ly.data());
}

// Returns 1 when the circle's disc overlaps the enclosing circle of a masking node. This is a
// coarse test: a hit does not prove that the fill itself covers any of the circle.
int32_t dp_circmask(const ELEM_REF& elem, const float& cx, const float& cy, const float& r) {
  const MaskRef m = mask_ref(elem);
  double px = cx, py = cy, pr = r;
  if (dspstat.sym_content != 0) {
    // The centre and one point on the circle are mapped, and their distance is the mapped radius;
    // a matrix that doubles lengths turns radius 5 into 10.
    float xs[2] = {cx, cx + r}, ys[2] = {cy, cy};
    const int32_t two = 2;
    int32_t st = 0;
    dp_instxform(0, 1, &two, xs, ys, st);
    px = xs[0];
    py = ys[0];
    pr = std::hypot(static_cast<double>(xs[1]) - xs[0], static_cast<double>(ys[1]) - ys[0]);
  }
  int32_t hit = 0;
  for_masking_nodes(m, false, [&](int32_t, const float* e) {
    const double dx = e[4] - px, dy = e[5] - py, s = e[6] + pr;
    // Comparing squares avoids a root. Circles that just touch do not count: radii 3 and 2 with
    // centres 5 apart give 25 < 25, which is false.
    if (dx * dx + dy * dy < s * s) {
      hit = 1;
      return false;
    }
    return true;
  });
  return hit;
}
