// The nesting tree of boundary loops and the loop tests it is built on.
//
// The edge tests compare every edge of one polygon with the edges of another, skipping an
// edge whose two end points lie beyond one side of the first edge's box (outcodes). The
// edges of the second polygon are grouped in runs of consecutive edges with the box of
// their end points, and the runs in blocks with the box of their runs, so that a whole
// block or run beyond one side is skipped at once: every edge in it would be skipped on
// its own.
#include "regen/aftree.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/units.h"
#include "regen/afca.h"
#include "regen/afpts.h"

AFLOOPS afloops;

namespace {

constexpr int32_t kRun = 8;             // edges of a run
constexpr int32_t kBlock = 4;           // runs of a block
constexpr double kStartOn = 1e-6;       // an edge starts on the ray line
constexpr double kEndOn = 1e-5;         // an edge ends on the ray line
constexpr double kUpper = 1.000001;     // largest edge parameter that still counts

struct Box {
  double x0, y0, x1, y1;
};

const double* pt(const double* p, int32_t i) {
  return p + 2 * static_cast<std::ptrdiff_t>(i);
}

Box box_of(const double* p, int32_t n) {
  Box b{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  for (int32_t i = 0; i < n; ++i) {
    const double* q = pt(p, i);
    b.x0 = std::min(b.x0, q[0]);
    b.x1 = std::max(b.x1, q[0]);
    b.y0 = std::min(b.y0, q[1]);
    b.y1 = std::max(b.y1, q[1]);
  }
  return b;
}

int outcode(const double* q, const Box& b) {
  int c = q[0] > b.x1 ? 8 : (q[0] < b.x0 ? 4 : 0);
  return c + (q[1] > b.y1 ? 2 : (q[1] < b.y0 ? 1 : 0));
}

// The closed polygon's edges e = 0 .. n - 1, edge e running from vertex e - 1 (the last
// vertex for e = 0) to vertex e, in runs with their boxes.
class EdgeRuns {
 public:
  EdgeRuns(const double* p, int32_t n) : p_(p), n_(n) {
    runs_.reserve(static_cast<std::size_t>((n + kRun - 1) / kRun));
    blocks_.reserve(static_cast<std::size_t>((n + kRun * kBlock - 1) / (kRun * kBlock)));
    for (int32_t r = 0; r * kRun < n; ++r) {
      const int32_t lo = r * kRun, hi = std::min(n, lo + kRun) - 1;
      Box b = box_of(pt(p, lo), hi - lo + 1);
      const double* q = from(lo);
      b.x0 = std::min(b.x0, q[0]);
      b.x1 = std::max(b.x1, q[0]);
      b.y0 = std::min(b.y0, q[1]);
      b.y1 = std::max(b.y1, q[1]);
      runs_.push_back(b);
    }
    for (std::size_t r = 0; r < runs_.size(); r += kBlock) {
      Box b = runs_[r];
      for (std::size_t k = r + 1; k < std::min(runs_.size(), r + kBlock); ++k) {
        b.x0 = std::min(b.x0, runs_[k].x0);
        b.x1 = std::max(b.x1, runs_[k].x1);
        b.y0 = std::min(b.y0, runs_[k].y0);
        b.y1 = std::max(b.y1, runs_[k].y1);
      }
      blocks_.push_back(b);
    }
  }
  const double* from(int32_t e) const { return pt(p_, e == 0 ? n_ - 1 : e - 1); }
  const double* to(int32_t e) const { return pt(p_, e); }

  // True when the segment a0 + s dA (s in 0..1) meets an edge e in lo .. hi.
  bool meets(const double* a0, const double* a1, int32_t lo, int32_t hi, double tx) const {
    if (lo > hi) return false;
    const Box sb{std::min(a0[0], a1[0]), std::min(a0[1], a1[1]), std::max(a0[0], a1[0]),
                 std::max(a0[1], a1[1])};
    const double da[2] = {a1[0] - a0[0], a1[1] - a0[1]};
    auto apart = [&sb](const Box& b) {
      return b.x0 > sb.x1 || b.x1 < sb.x0 || b.y0 > sb.y1 || b.y1 < sb.y0;
    };
    const int32_t rlo = lo / kRun, rhi = hi / kRun;
    for (int32_t k = rlo / kBlock; k <= rhi / kBlock; ++k) {
      if (apart(blocks_[static_cast<std::size_t>(k)])) continue;
      const int32_t r0 = std::max(rlo, k * kBlock), r1 = std::min(rhi, k * kBlock + kBlock - 1);
      for (int32_t r = r0; r <= r1; ++r) {
        if (apart(runs_[static_cast<std::size_t>(r)])) continue;
        const int32_t e0 = std::max(lo, r * kRun), e1 = std::min(hi, r * kRun + kRun - 1);
        for (int32_t e = e0; e <= e1; ++e) {
          const double* b0 = from(e);
          const double* b1 = to(e);
          if ((outcode(b0, sb) & outcode(b1, sb)) != 0) continue;
          if (edge_meet(a0, da, b0, b1, tx)) return true;
        }
      }
    }
    return false;
  }

  static bool edge_meet(const double* a0, const double* da, const double* b0, const double* b1,
                        double tx) {
    const double ex = b1[0] - b0[0], ey = b1[1] - b0[1];
    const double wx = b0[0] - a0[0], wy = b0[1] - a0[1];
    const double det = da[1] * ex - da[0] * ey;
    if (std::fabs(det) >= tx) {
      const double u = (wy * ex - wx * ey) / det;
      const double v = (wy * da[0] - wx * da[1]) / det;
      return u >= 0.0 && u <= 1.0 && v >= 0.0 && v <= 1.0;
    }
    // Parallel: they meet when collinear (their boxes overlap, or the outcodes had
    // skipped them).
    return std::fabs(ex * wy - wx * ey) < tx;
  }

 private:
  const double* p_;
  int32_t n_;
  std::vector<Box> runs_;
  std::vector<Box> blocks_;
};

// Parity of the crossings of the ray line through R's first two points with O's edges:
// 1 R's first point lies inside O, 0 outside, -1 the count is inconsistent.
int32_t ray_inside(const double* r, const double* o, int32_t no, double tr) {
  const double r1[2] = {r[0], r[1]};
  const double d[2] = {r[2] - r[0], r[3] - r[1]};
  // The side of a vertex against the ray line: the sign of D x (V - R1).
  auto side = [&](const double* v) {
    const double c = d[0] * (v[1] - r1[1]) - d[1] * (v[0] - r1[0]);
    return c > 0.0 ? 1 : -1;
  };
  int32_t ahead = 0, behind = 0;
  int32_t aside = -1, remembered = -1;
  bool seen = false;
  // Counts a crossing at s along the ray; false when it lies on R's own first edge.
  auto count = [&](double s) {
    if (s >= 0.0 && s <= 1.0) return false;
    if (s > 1.0)
      ++ahead;
    else
      ++behind;
    return true;
  };
  auto crossing = [&](int32_t i, double& det, double& t, double& s) {
    const double* oi = pt(o, i);
    const double* oj = pt(o, (i + 1) % no);
    const double ex = oj[0] - oi[0], ey = oj[1] - oi[1];
    const double wx = oi[0] - r1[0], wy = oi[1] - r1[1];
    det = d[1] * ex - d[0] * ey;
    t = (wy * d[0] - wx * d[1]) / det;
    s = (wy * ex - wx * ey) / det;
  };
  for (int32_t i = 0; i < no; ++i) {
    double det = 0.0, t = 0.0, s = 0.0;
    crossing(i, det, t, s);
    if (std::fabs(det) < tr) continue;
    if (!seen) {
      seen = true;
      if (std::fabs(t) <= kStartOn) {
        aside = i;
        continue;
      }
    }
    if (std::fabs(1.0 - t) <= kEndOn) remembered = i;
    bool counts = false;
    if (std::fabs(t) > kStartOn) {
      counts = t > 0.0 && t <= kUpper;
    } else {
      // The edge starts on the line at O(i): it crosses only when the boundary goes on to
      // the other side than it came from; touching counts a second time.
      const double* back = pt(o, remembered >= 0 ? remembered : (i + no - 1) % no);
      counts = side(pt(o, (i + 1) % no)) == side(back);
    }
    if (counts && !count(s)) return -1;
  }
  if (aside >= 0) {
    double det = 0.0, t = 0.0, s = 0.0;
    crossing(aside, det, t, s);
    const double* back = pt(o, remembered >= 0 ? remembered : no - 1);
    if (side(pt(o, (aside + 1) % no)) == side(back) && !count(s)) return -1;
  }
  if ((ahead + behind) % 2 != 0) return -1;
  return behind % 2;
}

// ---- tree links ----------------------------------------------------------------------------

int32_t& nxt(int32_t k) {
  return afloops.next[k - 1];
}
int32_t& par(int32_t k) {
  return afloops.parent[k - 1];
}
int32_t& kid(int32_t k) {
  return afloops.child[k - 1];
}
// The head of the list whose owner is p (0: the top-level list).
int32_t& head(int32_t p) {
  return p == 0 ? afloops.root : kid(p);
}

// Takes loop n out of the tree as if it had never been inserted: the loops it had taken
// return to its own list (at its end) and it is unlinked. false when n is not found in the
// list its parent names.
bool unlink_loop(int32_t n) {
  const int32_t owner = par(n);
  int32_t& first = head(owner);
  bool ok = true;
  if (kid(n) != 0) {
    int32_t guard = 0;
    for (int32_t c = kid(n); c != 0 && guard < AFLOOPS_MAX; c = nxt(c), ++guard) par(c) = owner;
    int32_t tail = first;
    guard = 0;
    while (tail != 0 && nxt(tail) != 0 && guard++ < AFLOOPS_MAX) tail = nxt(tail);
    if (tail == 0)
      first = kid(n);
    else
      nxt(tail) = kid(n);
    kid(n) = 0;
  }
  if (first == n) {
    first = nxt(n);
  } else {
    int32_t p = first, guard = 0;
    while (p != 0 && nxt(p) != n && guard++ < AFLOOPS_MAX) p = nxt(p);
    if (p != 0 && nxt(p) == n)
      nxt(p) = nxt(n);
    else
      ok = false;
  }
  nxt(n) = 0;
  par(n) = 0;
  return ok;
}

const double* loop_points(int32_t k) {
  return af_slot(afloops.start[k - 1] + 1);
}
int32_t loop_count(int32_t k) {
  return (afloops.slots[k - 1] - 1) / 2;
}

}  // namespace

double af_crosstol() {
  return (drwunits.upi / 10.0 + 1.0) * 8e-13;
}

double af_raytol() {
  return std::max((drwunits.upi / 10.0 + 1.0) * 1e-6, 2e-7);
}

void af_treeinit() {
  afloops.root = 0;
  afloops.nextfree = 1;
}

void af_treeclear() {
  af_treeinit();
}

void af_looptree(const int32_t& start, const int32_t& slots, int32_t& status) {
  AFLOOPS& t = afloops;
  if (t.nextfree > AFLOOPS_MAX) {
    status = 2;
    return;
  }
  status = 3;
  const int32_t npts = (slots - 1) / 2;
  if (t.nextfree < 1 || npts < 3 || !af_slotsin(start, slots)) return;
  const int32_t n = t.nextfree++;
  nxt(n) = par(n) = kid(n) = 0;
  t.start[n - 1] = start;
  t.slots[n - 1] = slots;
  t.textbox[n - 1] = afca.textloop;
  const double* pn = loop_points(n);

  // Gives the number back; a loop already placed is unlinked first.
  auto refuse = [&](bool placed, int32_t code) {
    const bool found = !placed || unlink_loop(n);
    t.nextfree = n;
    status = (code == 3 && found) ? 1 : 3;
  };

  int32_t c = t.root, p = 0, owner = 0, visits = 0;
  bool placed = false;
  while (c != 0) {
    // Every loop is met at most once in one insertion; anything else is a broken tree.
    if (c < 1 || c >= n || ++visits > AFLOOPS_MAX) {
      refuse(placed, 4);
      return;
    }
    const double* pc = loop_points(c);
    if (pc == nullptr || !af_slotsin(t.start[c - 1], t.slots[c - 1])) {
      refuse(placed, 4);
      return;
    }
    int32_t code = 0;
    af_loopcmp(pn, npts, pc, loop_count(c), code);
    if (code == 0) {
      p = c;
      c = nxt(c);
    } else if (code == 1) {
      const int32_t after = nxt(c);
      if (!placed) {
        nxt(n) = head(owner);
        head(owner) = n;
        par(n) = owner;
        if (p == 0) p = n;
        nxt(p) = after;
        placed = true;
      } else if (p != 0) {
        nxt(p) = after;
      } else {
        head(owner) = after;
      }
      nxt(c) = kid(n);
      kid(n) = c;
      par(c) = n;
      c = after;
    } else if (code == 2) {
      if (placed) {
        refuse(placed, 4);
        return;
      }
      if (kid(c) == 0) {
        kid(c) = n;
        par(n) = c;
        status = 0;
        return;
      }
      owner = c;
      p = 0;
      c = kid(c);
    } else {
      refuse(placed, code);
      return;
    }
  }
  if (!placed) {
    if (p != 0) {
      nxt(p) = n;
      par(n) = par(p);
    } else {
      head(owner) = n;
      par(n) = owner;
    }
  }
  status = 0;
}

void af_loopcmp(const double* a, const int32_t& na, const double* b, const int32_t& nb,
                int32_t& code) {
  int32_t flag = 0;
  af_loopcross(a, na, b, nb, flag);
  if (flag != 0) {
    code = 3;
    return;
  }
  code = 0;
  if (na < 1 || nb < 1) return;
  const Box ba = box_of(a, na), bb = box_of(b, nb);
  const double tr = af_raytol();
  int32_t inside = 0, yes = 0;
  if (ba.x0 < bb.x0 && ba.x1 > bb.x1 && ba.y0 < bb.y0 && ba.y1 > bb.y1) {
    if (nb < 2) return;
    inside = ray_inside(b, a, na, tr);
    yes = 1;
  } else if (bb.x0 < ba.x0 && bb.x1 > ba.x1 && bb.y0 < ba.y0 && bb.y1 > ba.y1) {
    if (na < 2) return;
    inside = ray_inside(a, b, nb, tr);
    yes = 2;
  } else {
    return;
  }
  code = inside < 0 ? 4 : (inside == 1 ? yes : 0);
}

void af_loopcross(const double* a, const int32_t& na, const double* b, const int32_t& nb,
                  int32_t& flag) {
  flag = 0;
  if (na < 1 || nb < 1) return;
  const EdgeRuns edges(b, nb);
  const double tx = af_crosstol();
  for (int32_t i = 0; i < na; ++i) {
    if (edges.meets(pt(a, i), pt(a, (i + 1) % na), 0, nb - 1, tx)) {
      flag = 1;
      return;
    }
  }
}

void af_loopgeom(const double* p, const int32_t& n, int32_t& flag) {
  flag = 0;
  if (n < 1) return;
  const double tx = af_crosstol();
  auto fold = [&](const double* s0, const double* s1, const double* t1) {
    const double sx = s1[0] - s0[0], sy = s1[1] - s0[1];
    const double tx_ = t1[0] - s1[0], ty = t1[1] - s1[1];
    return std::fabs(tx_ * sy - ty * sx) < tx && tx_ * sx + ty * sy < 0.0;
  };
  const EdgeRuns edges(p, n);
  // Edge s ends at vertex s (edge 0 is the closing edge); its neighbours are s - 1 and
  // s + 1, the edge n - 1 being the neighbour of edge 0.
  for (int32_t s = 0; s + 1 < n; ++s) {
    const double* s0 = edges.from(s);
    const double* s1 = edges.to(s);
    if (fold(s0, s1, pt(p, s + 1))) {
      flag = 1;
      return;
    }
    if (s == 0 && n >= 2 && fold(pt(p, n - 2), pt(p, n - 1), pt(p, 0))) {
      flag = 1;
      return;
    }
    const int32_t hi = s == 0 ? n - 2 : n - 1;
    if (edges.meets(s0, s1, s + 2, hi, tx)) {
      flag = 1;
      return;
    }
  }
}

double af_looparea(const int32_t& n, const double* p) {
  double sum = 0.0;
  for (int32_t i = 1; i + 1 < n; ++i) {
    const double ux = p[2 * i] - p[0], uy = p[2 * i + 1] - p[1];
    const double vx = p[2 * i + 2] - p[0], vy = p[2 * i + 3] - p[1];
    sum += ux * vy - uy * vx;
  }
  return 0.5 * sum;
}

double af_signarea(const int32_t& n, const double* p) {
  return af_looparea(n, p);
}
