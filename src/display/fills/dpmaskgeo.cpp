/*
 * Finds where line segments cross area loops and which of their parts lie inside, in plain x and y
 * coordinates. dp_segsplit drives the work: it collects the crossings that dp_segint finds, orders
 * them along the segment and probes the middle of each piece with dp_ptinloops. dp_segint turns to
 * dp_ptonseg and dp_ptnear2 when the two segments are parallel. dp_mskbox is a cheap test ahead of
 * such work, on the extent that dp_nodeext copies out of a node. Nothing is kept between calls.
 */
#include "display/fills/dpmaskgeo.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/arena.h"
#include "model/viewset.h"
#include "tavrin.h"

void dp_segint(const float* a, const float* b, int32_t& kind, float& x, float& y, int32_t& onb,
               int32_t& ona) {
  const double ax = a[2] - a[0], ay = a[3] - a[1];
  const double bx = b[2] - b[0], by = b[3] - b[1];
  // Cross product of the two directions; t and u below are the fractions along a and b where their
  // lines meet. Kind becomes 1 even for a meeting point beyond an end, so callers must test ona
  // and onb too. With a (0,0)-(4,0) and b (1,-1)-(1,3), d is 16 and both fractions are 0.25.
  const double d = ax * by - ay * bx;
  kind = 0;
  ona = onb = 0;
  if (std::fabs(d) >= 1e-6) {
    const double wx = b[0] - a[0], wy = b[1] - a[1];
    const double t = (wx * by - wy * bx) / d;
    const double u = (wx * ay - wy * ax) / d;
    x = static_cast<float>(a[0] + t * ax);
    y = static_cast<float>(a[1] + t * ay);
    kind = 1;
    ona = t >= 0.0 && t <= 1.0 ? 1 : 0;
    onb = u >= 0.0 && u <= 1.0 ? 1 : 0;
    return;
  }
  // Parallel: only a touch or an overlap counts.
  const double la = std::sqrt(ax * ax + ay * ay), la2 = ax * ax + ay * ay;
  const double lb2 = bx * bx + by * by;
  const int32_t e0 = dp_ptonseg(a, la, b[0], b[1]);
  int32_t e1 = 0;
  if (e0 == 0)
    e1 = dp_ptonseg(a, la, b[2], b[3]);
  else
    dp_ptnear2(a, la2, b[2], b[3], e1);
  // x and y stay unset here, and likewise for kind 2, so they may be read for kind 1 only.
  if (e0 == 0 && e1 == 0) return;
  int32_t k0 = 0, k1 = 0;
  dp_ptnear2(b, lb2, a[0], a[1], k0);
  dp_ptnear2(b, lb2, a[2], a[3], k1);
  // For a (0,0)-(2,0) and b (1,0)-(3,0) just k1 is set, so kind is 1 and the point is (1,0), the
  // end of b that was found on a.
  if (k0 != 0 && k1 != 0) {
    kind = 2;
  } else if (k0 != 0 || k1 != 0) {
    kind = 1;
    x = e0 != 0 ? b[0] : b[2];
    y = e0 != 0 ? b[1] : b[3];
  }
  onb = k0 != 0 || k1 != 0 ? 1 : 0;
  ona = 1;
}

int32_t dp_ptonseg(const float* seg, const double& len, const float& x, const float& y) {
  const double d1 = std::hypot(static_cast<double>(x) - seg[0], static_cast<double>(y) - seg[1]);
  const double d2 = std::hypot(static_cast<double>(x) - seg[2], static_cast<double>(y) - seg[3]);
  // The tolerance is uneven: on a segment of length 10, a point 0.1 past an end adds 0.2 to the
  // sum, one 0.1 beside the middle only about 0.002.
  return std::fabs(d1 + d2 - len) < 0.001 * curupi() ? 1 : 0;
}

void dp_ptnear2(const float* seg, const double& len2, const float& x, const float& y,
                int32_t& flag) {
  const double x0 = static_cast<double>(x) - seg[0], y0 = static_cast<double>(y) - seg[1];
  const double x1 = static_cast<double>(x) - seg[2], y1 = static_cast<double>(y) - seg[3];
  // This accepts the lens where two circles around the ends overlap. It means "on the segment"
  // only for points already known to lie on its line.
  flag = x0 * x0 + y0 * y0 <= len2 && x1 * x1 + y1 * y1 <= len2 ? 1 : 0;
}

namespace {

// Crossings of the upward ray from (px, py) with edge (x1, y1)-(x2, y2).
inline int32_t crosses(float x1, float y1, float x2, float y2, float px, float py) {
  if (x1 == x2) return 0;
  const float lo = std::min(x1, x2), hi = std::max(x1, x2);
  // The interval is open at its low end, so a vertex shared by edges spanning x 0 to 2 and 2 to 5
  // counts once for px 2. At a turning point both edges count or neither does, which leaves the
  // parity alone.
  if (!(px > lo && px <= hi)) return 0;
  const double yl = y1 + (static_cast<double>(px) - x1) * (static_cast<double>(y2) - y1) /
                             (static_cast<double>(x2) - x1);
  return yl >= py ? 1 : 0;
}

int32_t edge_count(int32_t n, const float* xy, float px, float py) {
  int32_t c = 0;
  for (int32_t i = 0; i + 1 < n; ++i)
    c += crosses(xy[2 * i], xy[2 * i + 1], xy[2 * i + 2], xy[2 * i + 3], px, py);
  return c;
}

}  // namespace

int32_t dp_ptinloop(const int32_t& n, const float* xy, const float& px, const float& py,
                    int32_t& inside) {
  int32_t c = n > 1 ? edge_count(n, xy, px, py) : 0;
  if (n > 1 && (xy[0] != xy[2 * n - 2] || xy[1] != xy[2 * n - 1]))
    c += crosses(xy[2 * n - 2], xy[2 * n - 1], xy[0], xy[1], px, py);
  inside = c % 2;
  return c / 2;
}

int32_t dp_ptinloops(const int32_t& nloops, const int32_t* counts, const float* xy, const float& px,
                     const float& py, int32_t& inside) {
  int32_t c = 0, at = 0;
  for (int32_t k = 0; k < nloops; ++k) {
    const int32_t n = counts[k] > 0 ? counts[k] : 0;
    // No closing edge is added here, unlike in dp_ptinloop: each loop of the set must repeat its
    // first point at its end.
    c += edge_count(n, xy + 2 * at, px, py);
    at += n;
  }
  inside = c % 2;
  return c / 2;
}

void dp_segsplit(const float* seg, const int32_t& /*unused*/, const int32_t& nloops,
                 const int32_t* counts, const float* xy, std::vector<float>& pts, int32_t& count,
                 std::vector<int32_t>& inside) {
  struct P {
    float x, y;
  };
  std::vector<P> hits;
  int32_t at = 0;
  for (int32_t k = 0; k < nloops; ++k) {
    const int32_t n = counts[k] > 0 ? counts[k] : 0;
    const float* l = xy + 2 * at;
    for (int32_t i = 0; i + 1 < n; ++i) {
      int32_t kind = 0, onb = 0, ona = 0;
      float x = 0, y = 0;
      dp_segint(seg, l + 2 * i, kind, x, y, onb, ona);
      if (kind == 1 && ona == 1 && onb == 1) hits.push_back(P{x, y});
    }
    at += n;
  }
  if (hits.size() > 1) {
    const float x1 = seg[0], y1 = seg[1], x2 = seg[2], y2 = seg[3];
    std::stable_sort(hits.begin(), hits.end(), [&](const P& a, const P& b) {
      if (x2 > x1) return a.x < b.x;
      if (x2 < x1) return a.x > b.x;
      if (y2 > y1) return a.y < b.y;
      return a.y > b.y;
    });
    // Crossings closer than the threshold to the one kept before them are one crossing.
    const double thr = 0.0001 * curupi();
    // thr is held against a squared distance: with curupi() 1, crossings less than 0.01 apart
    // merge. The list must already be sorted for this.
    size_t w = 1;
    for (size_t r = 1; r < hits.size(); ++r) {
      const double dx = static_cast<double>(hits[r].x) - hits[w - 1].x;
      const double dy = static_cast<double>(hits[r].y) - hits[w - 1].y;
      if (dx * dx + dy * dy >= thr) hits[w++] = hits[r];
    }
    hits.resize(w);
  }
  // The end point closes the last piece, so count is at least 1. Crossings are not compared with
  // the ends of seg, so a piece can have no length.
  hits.push_back(P{seg[2], seg[3]});
  count = static_cast<int32_t>(hits.size());
  pts.resize(2 * hits.size());
  inside.resize(hits.size());
  float px = seg[0], py = seg[1];
  for (size_t i = 0; i < hits.size(); ++i) {
    pts[2 * i] = hits[i].x;
    pts[2 * i + 1] = hits[i].y;
    const float mx = static_cast<float>((static_cast<double>(px) + hits[i].x) / 2.0);
    const float my = static_cast<float>((static_cast<double>(py) + hits[i].y) / 2.0);
    int32_t in = 0;
    dp_ptinloops(nloops, counts, xy, mx, my, in);
    // A segment (0,0)-(10,0) crossing a square from x 3 to 6 has middles at 1.5, 4.5 and 8 and
    // yields 0, 1, 0.
    inside[i] = in;
    px = hits[i].x;
    py = hits[i].y;
  }
}

void dp_nodeext(int32_t node, float ext[7]) {
  const int32_t* w = arena_as<int32_t>(static_cast<addr32>(node));
  std::memcpy(ext, w + VS_EXT, 7 * sizeof(float));
}

namespace {
inline int32_t outcode(float x, float y, const float* e) {
  return (x < e[0] ? 1 : 0) | (x > e[2] ? 2 : 0) | (y < e[1] ? 4 : 0) | (y > e[3] ? 8 : 0);
}
}  // namespace

int32_t dp_mskbox(const int32_t& n, const float* x, const float* y, const int32_t& /*unused*/,
                  const int32_t& node) {
  float e[7];
  dp_nodeext(node, e);
  if (!(e[6] > 0.0001f) || n < 2) return 0;
  int32_t prev = outcode(x[0], y[0], e);
  for (int32_t i = 1; i < n; ++i) {
    const int32_t c = outcode(x[i], y[i], e);
    // A shared bit puts both points beyond the same side, so the box cannot be met. The answer 1
    // is only a "maybe": a segment cutting past a corner also gets it.
    if ((c & prev) == 0) return 1;
    prev = c;
  }
  return 0;
}
