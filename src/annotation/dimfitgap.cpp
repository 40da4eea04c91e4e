// The straight and arc branches of the dimension fitting: extension pieces beyond the
// dimension line, the text gap in it and the terminator codes around the gap.
#include <algorithm>
#include <cmath>

#include "annotation/dimelem.h"
#include "annotation/dimfit.h"
#include "base/vec2.h"
#include "model/complist.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "modelfile/mfstore.h"
#include "modelfile/upgrade/mfupgdesc.h"

namespace {

// Works out which pieces a straight or arc dimension line needs for its text box, then writes,
// creates or drops them. Positions are compared as one running parameter, b*x - a*y along a line
// and the angle on an arc, rounded to what the piece can store. One entry point extends the line
// beyond its ends towards the box; the other cuts it, rejoins it or adds a piece reaching to the
// text. Both take their state from the DIM_FIT parts table and keep it current, an offset of 0
// marking an absent part.
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

// A line yields a, b, c and its start and end parameters; an arc yields centre x and y, radius,
// start angle and end angle.
void rd5(const ELEM_REF& e, double* v) {
  el_getpts(e, 5, 0, v);
}
void set_span(double* v, const double* l, double s, double e) {
  v[0] = l[0];
  v[1] = l[1];
  v[2] = l[2];
  v[3] = s;
  v[4] = e;
}
void ends(const ELEM_REF& e, double* sp, double* ep) {
  double st[3] = {}, et[3] = {}, a[3] = {}, b[3] = {};
  int32_t s = 0;
  el_geom(e, a, b, st, et, s);
  sp[0] = a[0], sp[1] = a[1];
  ep[0] = b[0], ep[1] = b[1];
}

// A parameter as the piece would hold it: a single-precision piece rounds what it is
// given, and the next fit compares against the rounded value, so the comparisons are made
// with the value as it will be stored.
double as_stored(const ELEM_REF& piece, double v) {
  return el_isdouble(piece) != 0 ? v : static_cast<double>(static_cast<float>(v));
}

// A lone piece beyond one end sorts as part 2 whatever end it lies at: when exactly one of
// the two pieces exists and exactly the other one is wanted, the existing piece takes the
// wanted role, so that a fit that is already right changes nothing.
void take_role(DIM_FIT& f, bool need2, bool need3) {
  ELEM_REF& p2 = f.parts[DIMP_END1];
  ELEM_REF& p3 = f.parts[DIMP_END2];
  // With a lone part 2 and only the far extension wanted, the piece moves to slot 3. The two puts
  // that follow would otherwise see one unwanted piece and one missing piece.
  if (p2.off != 0 && p3.off == 0 && !need2 && need3) {
    p3 = p2;
    p2 = ELEM_REF{f.dim.hdl, 0};
  } else if (p3.off != 0 && p2.off == 0 && need2 && !need3) {
    p2 = p3;
    p3 = ELEM_REF{f.dim.hdl, 0};
  }
}

// The inputs of the terminator check, gathered once.
struct TermCheck {
  bool on = false;
  double sigma = 1.0;
  double tx = 0.0, ty = 0.0, value = 0.0;
  bool inside = false;
};

TermCheck term_inputs(const DIM_FIT& f) {
  TermCheck c;
  int32_t kb = 0;
  mf_kindbit(3, kb);
  const int32_t K = f.kind;
  c.on = (kb != 0 || f.forced) && f.type == 3022 &&
         (K == 1 || K == 2 || K == 3 || K == 7 || K == 8 || K == 11);
  if (!c.on) return c;
  double place[5] = {0, 0, 1, 0, 1};
  el_viewplace2(f.dim, place);
  c.sigma = place[4];
  double desc[DIM_DESCLEN] = {};
  int32_t t = 0, k = 0;
  mf_upg_dim(f.dim, t, k, desc);
  c.tx = desc[0];
  c.ty = desc[1];
  c.value = desc[2];
  double p[2], q[2], x[2];
  ends(f.parts[DIMP_LINE], p, q);
  // Once the line is cut, its far end lies on part 2, so q is replaced to measure the whole line.
  if (f.parts[DIMP_END1].off != 0) ends(f.parts[DIMP_END1], x, q);
  auto between = [](double a, double b, double v) { return (a < v && v < b) || (b < v && v < a); };
  // One coordinate is enough: on a line from (0,0) to (10,0) a text at (4,3) passes on x, while
  // the equal y values can never pass.
  c.inside = between(p[0], q[0], c.tx) || between(p[1], q[1], c.ty);
  return c;
}

// The terminator code: 1 when there is room for the end marks, 41 when not. pieces: the
// near and far spans for the arc piece test (null: no piece test).
int32_t term_code(const DIM_FIT& f, const TermCheck& c, const double* line, const double* near,
                  const double* far) {
  const double U = f.upi;
  const double s = c.sigma;
  // The limits are single-precision constants widened to double, so a value right at a limit meets
  // 0.44999999 rather than 0.45.
  const double f045 = static_cast<double>(0.45f), f09 = static_cast<double>(0.9f);
  const double D1 = U * static_cast<double>(0.22f), D2 = U * static_cast<double>(0.135f),
               D3 = U * static_cast<double>(0.12294f);
  const ELEM_REF& p1 = f.parts[DIMP_LINE];
  if (el_gettype(p1) == 3) {
    int32_t code = 1;
    double a[2], b[2];
    ends(p1, a, b);
    const double chord = vec_dist2(a, b);
    if (f.kind == DIMK_ANGLE) {
      // A nearly closed arc has a short chord but a long run, so the chord counts only for values
      // below 179.
      if (c.value < static_cast<double>(179.0f) && chord <= U * f045 / s) code = 41;
    } else if (f.kind == DIMK_CURVE) {
      if (chord <= U * f045 / s) code = 41;
    }
    if (near != nullptr && far != nullptr) {
      const double r = far[2];
      // Angle times radius gives each piece's arc length. With upi 1, radius 2 and a span of 0.1
      // the length is 0.2, under 0.22, so the code is 41.
      if ((near[4] - near[3]) * r <= D1 || (far[4] - far[3]) * r <= D1) code = 41;
    }
    return code;
  }
  double v = std::fabs(c.value);
  // A zero value would pass every smallness test below, so it is replaced by one that is large.
  if (c.value == 0.0) v = 10000.0;
  const double a = line[0], b = line[1];
  const double f0001 = static_cast<double>(0.001f);
  bool small = false;
  if (std::fabs(a) < f0001) {
    // A near 0 means a horizontal line, so the box width counts; b near 0 means a vertical one and
    // the box height. With upi and sigma 1 and a box 1.0 wide, the limit is 0.405 + 1.0, so an
    // inside value of 1.3 gives 41.
    small = v <= U * f045 / s ||
            (c.inside && v < (D2 * 3.0 + (f.box[1][0] - f.box[0][0])) / s);
  } else if (std::fabs(b) < f0001) {
    small = (c.inside && v < (D3 * 3.0 + (f.box[2][1] - f.box[1][1])) / s) ||
            v <= U * f045 / s;
  } else {
    small = v <= U * f045 / s || (c.inside && v <= U * f09 / s);
  }
  return small ? 41 : 1;
}

void set_codes(const ELEM_REF& e, int32_t first, int32_t second) {
  el_setbyte2_chk(first, e);
  el_setbyte3(second, e);
}

}  // namespace

void dim_fitext(DIM_FIT& f, int32_t& status) {
  const ELEM_REF p1 = f.parts[DIMP_LINE];
  if (p1.off == 0) return;
  double L[5];
  rd5(p1, L);
  const bool arc = el_gettype(p1) == 3;
  const int32_t sub = arc ? 4 : 6;
  double sb[5], eb[5];
  set_span(sb, L, 0, 0);
  set_span(eb, L, 0, 0);
  bool need2 = false, need3 = false, changed = false;
  double& s = L[3];
  double& e = L[4];
  const double(&B)[5][2] = f.box;
  if (!arc) {
    const double a = L[0], b = L[1];
    // Only the bottom corners B1 and B2 are projected. On a horizontal line with a = 0, b = 1
    // running 0 to 10, corners at x 12 and 18 give t1 = 12 and t2 = 18, so part 3 spans 10 to 18.
    double t1 = b * B[0][0] - a * B[0][1], t2 = b * B[1][0] - a * B[1][1];
    if (t2 < t1) std::swap(t1, t2);
    t1 = as_stored(p1, t1);
    t2 = as_stored(p1, t2);
    if (s <= t1) {
      if (f.kind == DIMK_HDATUM || f.kind == DIMK_VDATUM) {
        changed = true;
        s = t1;
      }
    } else {
      need2 = true;
      sb[3] = t1, sb[4] = s;
    }
    if (t2 <= e) {
      if (f.kind == DIMK_CHAMFER) {
        changed = true;
        e = t2;
      }
    } else {
      need3 = true;
      eb[3] = e, eb[4] = t2;
    }
  } else {
    double a1 = std::atan2(B[0][1] - L[1], B[0][0] - L[0]);
    double a2 = std::atan2(B[1][1] - L[1], B[1][0] - L[0]);
    if (a2 < a1) std::swap(a1, a2);
    // Angles half a turn or more apart straddle the atan2 seam: -3.0 and 3.0 become 3.0 and 3.283.
    if (a2 - a1 >= kPi) a1 += kTwoPi;
    if (a2 < a1) std::swap(a1, a2);
    if (a1 > kTwoPi) a1 -= kTwoPi, a2 -= kTwoPi;
    a1 = as_stored(p1, a1);
    a2 = as_stored(p1, a2);
    const double mt = (a1 + a2) * 0.5, ma = (s + e) * 0.5;
    if (s > a1) {
      if (ma - mt < kPi) {
        need2 = true;
        sb[3] = a1, sb[4] = s;
      } else {
        // The text is nearer the far end across the seam, so the next test must see it there. For
        // an arc 5.0 to 6.0 and a box 0.1 to 0.4, a2 becomes 6.683 and part 3 spans 6.0 to 6.683.
        a2 += kTwoPi;
      }
    }
    if (a2 > e) {
      if (mt - ma < kPi) {
        need3 = true;
        eb[3] = e, eb[4] = a2;
      } else {
        need2 = true;
        // The mirrored case: an arc 0.2 to 1.0 with a box 5.5 to 6.0 gets part 2 from -0.783 to
        // 0.2.
        sb[3] = a1 - kTwoPi, sb[4] = s;
      }
    }
  }
  if (changed) dim_fitrewrite(f, p1, L);
  take_role(f, need2, need3);
  dim_fitput(f, DIMP_END1, need2, sub, sb, status);
  if (status != 0) return;
  dim_fitput(f, DIMP_END2, need3, sub, eb, status);
}

// Takes the line as if uncut, finds where the box crosses it, and classifies the result as a cut
// (N before the gap, F after it), a text beyond (Z reaches to it) or neither. Stored pieces change
// only after that.
void dim_fitgap(DIM_FIT& f, int32_t& status) {
  const ELEM_REF p1 = f.parts[DIMP_LINE];
  if (p1.off == 0) return;
  double L[5];
  rd5(p1, L);
  if (f.parts[DIMP_END1].off != 0) {
    double v2[5];
    rd5(f.parts[DIMP_END1], v2);
    L[4] = v2[4];
  }
  const bool arc = el_gettype(p1) == 3;
  const int32_t sub2 = arc ? 4 : 6, sub3 = arc ? 5 : 12;
  double& s = L[3];
  double& e = L[4];
  double N[5] = {}, F[5] = {}, Z[5] = {};
  bool cut = false, beyond = false;
  double P[2], Q[2];
  int32_t count = 0;
  const double(&B)[5][2] = f.box;

  if (arc) {
    // Equal start and end angles stand for a full circle.
    if (e - s <= 0.0001) e += kTwoPi;
    dim_fitcross(f, true, L, P, Q, count);
    if (count < 2) return;  // the box does not cross the circle twice: nothing to cut
    double aP = std::atan2(P[1] - L[1], P[0] - L[0]);
    double aQ = std::atan2(Q[1] - L[1], Q[0] - L[0]);
    // Brings each crossing within a turn of the arc: for an arc 5 to 7, a crossing at 0.5 becomes
    // 6.783 and lies on it.
    if (e - aP >= kTwoPi) aP += kTwoPi;
    if (e - aQ >= kTwoPi) aQ += kTwoPi;
    if (aP - s >= kTwoPi) aP -= kTwoPi;
    if (aQ - s >= kTwoPi) aQ -= kTwoPi;
    if (aQ < aP) std::swap(aP, aQ);
    // The gap is the shorter way round, so 0.2 and 6.0 become 6.0 and 6.483.
    if (aQ - aP > kPi) {
      const double t = aP;
      aP = aQ;
      aQ = t + kTwoPi;
    }
    aP = as_stored(p1, aP);
    aQ = as_stored(p1, aQ);
    const double mg = (aP + aQ) * 0.5, ma = (s + e) * 0.5;
    const double cx = L[0], cy = L[1];
    const bool upper = aP > 0 && aP < kPi && aQ > 0 && aQ < kPi;
    const bool lower = aP > kPi && aP < kTwoPi && aQ > kPi && aQ < kTwoPi;
    // With the circle's centre inside the box and both crossings in one half, both pieces shrink
    // to the line's end points.
    if (B[0][0] < cx && cx < B[1][0] && B[1][1] < cy && cy < B[2][1] &&
        vec_dist2(P, Q) > f.upi * 0.0001 && (upper || lower)) {
      cut = true;
      N[3] = N[4] = s;
      F[3] = F[4] = e;
    } else if (s < aP && aQ < e) {
      cut = true;
      N[3] = s, N[4] = aP;
      F[3] = aQ, F[4] = e;
    } else {
      bool done = false;
      if (aP < s) {
        if (s <= aQ) {
          cut = true, done = true;
          N[3] = N[4] = s;
          // A box that also covers the end would put the far piece's start past e, so it is held
          // there.
          F[3] = std::min(aQ, e), F[4] = e;
        } else if (ma - mg < kPi) {
          beyond = true, done = true;
          set_span(Z, L, aQ, s);
        } else {
          aP += kTwoPi, aQ += kTwoPi;
        }
      }
      if (!done && e < aQ) {
        if (aP <= e) {
          cut = true;
          N[3] = s, N[4] = std::max(s, aP);
          F[3] = F[4] = e;
        } else if (mg - ma < kPi) {
          beyond = true;
          set_span(Z, L, e, aP);
        } else {
          set_span(Z, L, aQ - kTwoPi, s);
          beyond = aQ - kTwoPi <= s;
        }
      }
    }
  } else {
    const ELEM_REF p3 = f.parts[DIMP_END2];
    const bool datum = f.kind == DIMK_HDATUM || f.kind == DIMK_VDATUM || f.kind == DIMK_CHAMFER;
    if (s == e && !datum && p3.off != 0) {  // a collapsed line gets its extent back
      double z[5];
      rd5(p3, z);
      // This is part 3's start point, which is then projected onto part 1's line.
      const double x = z[2] * z[0] + z[3] * z[1], y = z[2] * z[1] - z[3] * z[0];
      const double tx = L[1] * x - L[0] * y;
      if (s < tx) e = tx;
    }
    dim_fitcross(f, false, L, P, Q, count);
    if (count < 2) return;  // the box does not cross the line: nothing to cut
    double tP = L[1] * P[0] - L[0] * P[1], tQ = L[1] * Q[0] - L[0] * Q[1];
    if (tQ < tP) std::swap(tP, tQ);
    tP = as_stored(p1, tP);
    tQ = as_stored(p1, tQ);
    // These kinds are never cut: one end is pulled back to the box, at most as far as the other
    // end, and parts 2 and 3 stay untouched.
    if (datum) {
      if (f.type == 3022 && f.kind == DIMK_CHAMFER)
        e = tP <= s ? s : tP;
      else
        s = e <= tQ ? e : tQ;
      dim_fitrewrite(f, p1, L);
      return;
    }
    if (s <= tP) {
      if (e <= tQ && tP <= e) {
        cut = true;
        N[3] = s, N[4] = tP;
        F[3] = F[4] = e;
      } else if (e <= tQ && e < tP) {
        beyond = true;
        set_span(Z, L, e, tP);
      } else {
        cut = true;
        N[3] = s, N[4] = tP;
        F[3] = tQ, F[4] = e;
      }
    } else if (s <= tQ) {
      cut = true;
      N[3] = N[4] = s;
      F[3] = std::min(tQ, e), F[4] = e;
    } else {
      beyond = true;
      // Negating the line reverses its direction, so the piece runs from the line's start out to
      // the text with rising parameters: s = 5 and tQ = 2 give -5 to -2.
      Z[0] = -L[0], Z[1] = -L[1], Z[2] = -L[2], Z[3] = -s, Z[4] = -tQ;
    }
  }
  for (int k = 0; k < 3; ++k) N[k] = F[k] = L[k];

  // Must come before any piece is written, since it measures the stored line ends.
  const TermCheck check = term_inputs(f);
  ELEM_REF& p2 = f.parts[DIMP_END1];
  if (!cut && p2.off != 0) {
    // The line becomes whole again: part 1 runs on to part 2's end and takes back its code.
    dim_fiterase(f, p2);
    double v2[5], v1[5];
    rd5(p2, v2);
    dim_fiterase(f, p1);
    rd5(p1, v1);
    v1[4] = v2[4];
    el_putpts(p1, 5, 0, v1);
    if (!check.on) {
      // Cutting moved the end code to part 2 and left 0 on part 1, so joining brings it back.
      el_setbyte3(el_getbyte3(p2), p1);
    } else {
      // The near span of a joined line is the joined part 1.
      const int32_t c = term_code(f, check, L, v1, v2);
      set_codes(p1, c, c);
      dim_fiterase(f, p1);
    }
    dim_fitdraw(f, p1);
    int32_t st = 0;
    el_delmember(f.dim, p2, st);
    el_delete(p2, st);
    p2 = ELEM_REF{f.dim.hdl, 0};
  } else if (cut) {
    if (check.on) {
      const int32_t c = term_code(f, check, L, N, F);
      el_setbyte2_chk(c, p1);
      // Without a part 2 the far code is parked on part 1, where the creation below picks it up
      // for the new piece. Part 1's byte 3 may be zeroed only after that.
      el_setbyte3(c, p2.off != 0 ? p2 : p1);
    }
    dim_fiterase(f, p1);
    if (p2.off == 0) {
      ELEM_REF made{0, 0};
      dim_fitcreate(f, sub2, F, 0, el_getbyte3(p1), false, made, status);
      if (status != 0) return;
      p2 = made;
    } else {
      dim_fiterase(f, p2);
      el_putpts(p2, 5, 0, F);
    }
    el_putpts(p1, 5, 0, N);
    el_setbyte3(0, p1);
    dim_fitdraw(f, p1);
    dim_fitdraw(f, p2);
    dim_fitdrop(f, DIMP_END2);
  }

  ELEM_REF& p3 = f.parts[DIMP_END2];
  if (!beyond) {
    dim_fitdrop(f, DIMP_END2);
  } else if (p3.off == 0) {
    ELEM_REF made{0, 0};
    dim_fitcreate(f, sub3, Z, 0, 0, true, made, status);
    if (status != 0) return;
    p3 = made;
    // A line that was cut has been rejoined by now, so both end codes belong on part 1.
    if (check.on) {
      const int32_t c = term_code(f, check, L, nullptr, nullptr);
      dim_fiterase(f, p1);
      set_codes(p1, c, c);
      dim_fitdraw(f, p1);
    }
  } else {
    dim_fitrewrite(f, p3, Z);
  }
}
