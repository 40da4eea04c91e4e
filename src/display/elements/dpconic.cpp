// Conic display.
#include "display/elements/dpconic.h"

#include <cmath>
#include <vector>

#include "annotation/dimloadhelp.h"
#include "display/dpattr.h"
#include "display/dpcolor.h"
#include "display/dpdrwlog.h"
#include "display/dpvals.h"
#include "display/dspstat.h"
#include "display/lines/dpcurve.h"
#include "display/lines/dpfont.h"
#include "display/lines/dplnends.h"
#include "display/lines/dptess.h"
#include "graphics/giphigs.h"

namespace {

using Vals = DP_VALS;

// A stored index, truncated towards zero; -1 when it is no usable number.
int32_t index_of(float f) {
  // The bound keeps the cast inside the int32_t range. Callers need no separate test for bad
  // numbers, since -1 fails their check for an index of at least 1.
  if (!std::isfinite(f) || std::fabs(f) > 1e8f) return -1;
  return static_cast<int32_t>(f);
}

struct Style {
  int32_t colour = 0, font = 0, width = 0, code0 = 0, code1 = 0;
};

// Opens the font state with dp_fontctl(1). Every path that has called begin() must reach end()
// with the same Style, early returns included.
Style begin(const ELEM_REF& elref, const int32_t* data, const int32_t& action) {
  Style s;
  int32_t disp = 0;
  dp_elcolor(data[0], disp, s.colour, s.font, s.width, s.code0, s.code1);
  if (action == 0) {
    setclr(s.colour, s.width, 0, action);
    gi_pspkid(data[0]);
  }
  int32_t st = 0;
  dp_fontctl(1, action, elref, s.font, s.width, st);
  return s;
}

void end(const ELEM_REF& elref, const int32_t& action, const Style& s) {
  int32_t st = 0;
  dp_fontctl(2, action, elref, s.font, s.width, st);
}

// One segment piece of a pass.
struct Piece {
  // seg counts from 1; t0 and t1 are positions inside that segment, from 0 at its start to 1 at
  // its end.
  int32_t seg;
  float t0, t1;
};

// The non-empty pieces of segments from (s0, f0) to (s1, f1).
void pass(std::vector<Piece>& out, int32_t s0, float f0, int32_t s1, float f1) {
  for (int32_t s = s0; s <= s1; ++s) {
    // Only the first and last segments are cut. From (2, 0.5) to (4, 0.25) the pieces are 2 from
    // 0.5 to 1, 3 from 0 to 1 and 4 from 0 to 0.25.
    const float t0 = s == s0 ? f0 : 0.0f, t1 = s == s1 ? f1 : 1.0f;
    // Empty pieces must stay out: draw_pieces gives the opening and closing kinds by position in
    // the list, and an empty piece would take one of them.
    if (t1 - t0 > 0.0f) out.push_back(Piece{s, t0, t1});
  }
}

// Draws the pieces as one polyline: kind 3 alone, else 0, 1, ..., 2.
void draw_pieces(const ELEM_REF& elref, const int32_t& action, const Vals& seg, int32_t first,
                 const std::vector<Piece>& ps, float d) {
  const int32_t np = static_cast<int32_t>(ps.size());
  for (int32_t k = 0; k < np; ++k) {
    const int32_t kind = np == 1 ? 3 : k == 0 ? 0 : k == np - 1 ? 2 : 1;
    // Segments lie 10 values apart and share their end points: b + 11 of one is b + 1 of the next.
    // With first = 4, segment 2 has b = 14, its start at 15 and 16 and its end at 25 and 26.
    const int32_t b = first + 10 * (ps[k].seg - 1);
    float P0[2] = {seg(b + 1), seg(b + 2)}, T0[2] = {seg(b + 3), seg(b + 4)};
    float T1[2] = {seg(b + 9), seg(b + 10)}, P1[2] = {seg(b + 11), seg(b + 12)};
    if (d == 0.0f)
      dp_hermseg(elref, action, P0, P1, T0, T1, seg(b + 5), seg(b + 6), seg(b + 7), seg(b + 8),
                 ps[k].t0, ps[k].t1, kind);
    else
      dp_offseg(elref, action, d, P0, P1, T0, T1, ps[k].t0, ps[k].t1, kind);
  }
}

}  // namespace

void dp_drwcon3(const ELEM_REF& elref, int32_t* data, int32_t& drawn, const int32_t& action,
                const int32_t& isdbl) {
  dp_drwnote("dp_drwcon3", elref, action);
  drawn = 0;
  if (data == nullptr) return;
  const Vals v(data, isdbl);
  const int32_t i1 = index_of(v(1)), i2 = index_of(v(3));
  const float f1 = v(2), f2 = v(4);
  // The range must lie in the stored vertices (vertex i2 + 1 included).
  if (i1 < 1 || i2 < i1 || (v.n - 4) / 2 < i2 + 1) return;
  if (i1 == i2 && f1 == 1.0f) return;  // an empty single edge
  auto vx = [&](int32_t k) { return v(5 + 2 * (k - 1)); };
  auto vy = [&](int32_t k) { return v(6 + 2 * (k - 1)); };
  const Style s = begin(elref, data, action);
  DSPSTAT& d = dspstat;
  // The arrays are static, so one call's points are overwritten by the next.
  static float x[DP_PTMAX], y[DP_PTMAX];
  int32_t k = i1;
  bool first = true;
  float px = 0.0f, py = 0.0f;
  for (;;) {
    int32_t m = 0;
    // A later batch repeats the last point of the one before, so that no edge is missing between
    // them.
    if (!first) {
      x[0] = px;
      y[0] = py;
      m = 1;
    }
    while (m < DP_PTMAX && k <= i2 + 1) {
      x[m] = vx(k);
      y[m] = vy(k);
      ++m;
      ++k;
    }
    const bool last = k > i2 + 1;
    if (first && f1 != 0.0f) {
      // The first point moves along its edge: f1 = 0.25 takes three quarters of vertex i1 and one
      // quarter of the next.
      x[0] = (1.0f - f1) * vx(i1) + f1 * vx(i1 + 1);
      y[0] = (1.0f - f1) * vy(i1) + f1 * vy(i1 + 1);
    }
    if (last && f2 != 1.0f && m >= 2) {
      // On a single edge x[m - 2] is already the moved start, so f2 is rescaled to what is left of
      // the edge. With f1 = 0.25 and f2 = 0.75, f is 0.5 / 0.75, two thirds of the remaining way.
      // f1 = 1 has returned above, so the divisor is not zero.
      const float f = (i1 == i2 && f1 != 0.0f) ? (f2 - f1) / (1.0f - f1) : f2;
      x[m - 1] = f * vx(i2 + 1) + (1.0f - f) * x[m - 2];
      y[m - 1] = f * vy(i2 + 1) + (1.0f - f) * y[m - 2];
    }
    d.path_begin = first ? 1 : 0;
    d.path_end = last ? 1 : 0;
    d.path_jstart = 0;
    d.path_jend = 0;
    px = x[m - 1];
    py = y[m - 1];
    dp_curve(elref, 1, action, m, x, y);
    first = false;
    if (last) break;
  }
  end(elref, action, s);
  drawn = 1;
}

void dp_drwcon1(const ELEM_REF& elref, int32_t* data, int32_t& drawn, const int32_t& action,
                const int32_t& isdbl) {
  dp_drwnote("dp_drwcon1", elref, action);
  drawn = 0;
  if (data == nullptr) return;
  const Vals v(data, isdbl);
  int32_t i1 = index_of(v(1));
  const int32_t i2 = index_of(v(3));
  float f1 = v(2);
  const float f2 = v(4);
  if (i1 < 1 || (i1 == i2 && std::fabs(f1 - f2) < 1e-4f)) return;
  const int32_t have = v.segments(4);
  // The part wraps when its end lies before its start, either in an earlier segment or earlier in
  // the same one.
  const bool wrap = i2 < i1 || (i1 == i2 && f2 < f1);
  // The range must lie in the stored segments; a part that wraps runs over a chain of four.
  if (i2 < 1 || i1 > have || i2 > have || (wrap && (have < 4 || i1 > 4))) return;
  drawn = 1;
  const Style s = begin(elref, data, action);
  std::vector<Piece> ps;
  if (wrap) {
    // A start at the very end of a segment is the start of the following one. From segment 4 this
    // gives 5, and the first pass is then empty.
    if (f1 == 1.0f) {
      f1 = 0.0f;
      ++i1;
    }
    // From (3, 0.5) to (1, 0.25) the first pass holds the rest of 3 and the whole of 4, the second
    // the first quarter of 1. Each is drawn as a polyline of its own, with its own opening and
    // closing kinds.
    pass(ps, i1, f1, 4, 1.0f);
    draw_pieces(elref, action, v, 4, ps, 0.0f);
    ps.clear();
    pass(ps, 1, 0.0f, i2, f2);
  } else {
    pass(ps, i1, f1, i2, f2);
  }
  draw_pieces(elref, action, v, 4, ps, 0.0f);
  end(elref, action, s);
}

void dp_drwcon2(const ELEM_REF& elref, int32_t* segdata, int32_t* data, int32_t& drawn,
                const int32_t& action, const int32_t& isdbl) {
  dp_drwnote("dp_drwcon2", elref, action);
  // Set before the checks, so a refused range also reports 1, unlike in dp_drwcon1 and dp_drwcon3.
  drawn = 1;
  if (data == nullptr || segdata == nullptr) return;
  const Vals v(data, isdbl), seg(segdata, isdbl);
  int32_t i1 = index_of(v(1)), i2 = index_of(v(3));
  float f1 = v(2), f2 = v(4);
  const float off = v(5);
  // Ranges do not wrap here: an end at or before the start draws nothing.
  if (i1 < 1 || i2 < i1 || (i1 == i2 && f2 <= f1)) return;
  if (i2 > seg.segments(0)) return;  // the range must lie in the referenced segments
  const Style s = begin(elref, data, action);
  if ((s.code0 != 0 || s.code1 != 0) && s.width < 1 && action == 0) {
    float trims[4];
    int32_t suppress = 0;
    dp_lnends(data, 12, trims, suppress);
    dp_ptbuf.n = 0;
    // Even with the curve suppressed, the font state opened by begin() has to be closed.
    if (suppress != 0) {
      end(elref, action, s);
      return;
    }
    int32_t k = 0, st = 0;
    double t = 0.0;
    if (trims[0] != 0.0f || trims[1] != 0.0f) {
      // The trim vector counts as a distance along the curve, (3, 4) as 5, measured forward from
      // the start and, below, backward from the end. When dim_curvpar fails, that end keeps its
      // untrimmed position.
      dim_curvpar(1, elref, std::hypot(trims[0], trims[1]), i1, f1, 0, k, t, st);
      if (st == 0) i1 = k, f1 = static_cast<float>(t);
    }
    if (trims[2] != 0.0f || trims[3] != 0.0f) {
      dim_curvpar(-1, elref, std::hypot(trims[2], trims[3]), i2, f2, 0, k, t, st);
      if (st == 0) i2 = k, f2 = static_cast<float>(t);
    }
    // The trims may have moved the ends past each other. Ends that cross inside one segment pass
    // this test, but pass() then yields no piece.
    if (i1 < 1 || i2 < i1 || i2 > seg.segments(0)) {
      end(elref, action, s);
      return;
    }
  }
  std::vector<Piece> ps;
  pass(ps, i1, f1, i2, f2);
  // The referenced segments start at value 1, hence first = 0, where dp_drwcon1 skips its four
  // range values. A zero offset selects the plain Hermite drawing.
  draw_pieces(elref, action, seg, 0, ps, std::fabs(off) == 0.0f ? 0.0f : off);
  end(elref, action, s);
}
