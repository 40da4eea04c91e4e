// The leader branches of the dimension fitting: a shoulder spanning the text's bottom edge
// up to the slanted leader, and a leader that stops at the text box with the line it comes
// from prolonged to meet it.
#include <algorithm>
#include <array>
#include <cmath>

#include "annotation/dimelem.h"
#include "annotation/dimfit.h"
#include "annotation/txtmod.h"
#include "annotation/txtquery.h"
#include "base/vec2.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/propblk.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
constexpr double kTol = 0.0001;

bool present(const ELEM_REF& r) {
  return r.off != 0 && el_reflive(r);
}
void rd5(const ELEM_REF& e, double* v) {
  el_getpts(e, 5, 0, v);
}
LINE2N as_line(const double* v) {
  return LINE2N{v[0], v[1], v[2], v[3], v[4]};
}
double along(const double* v, const double* p) {
  return v[1] * p[0] - v[0] * p[1];
}
// The point of a line record at parameter t.
void at(const double* v, double t, double* p) {
  p[0] = v[0] * v[2] + v[1] * t;
  p[1] = v[1] * v[2] - v[0] * t;
}
double angle_of(const double* c, const double* p) {
  double a = std::atan2(p[1] - c[1], p[0] - c[0]);
  if (a < 0.0) a += kTwoPi;
  return a;
}

// The kinds whose leader line needs no join: radius and diameter lines, and for type 3016
// the chamfer as well.
bool no_join(const DIM_FIT& f) {
  const int32_t K = f.kind;
  return (f.type == 3021 && (K == 9 || K == 10)) ||
         (f.type == 3016 && (K == 9 || K == 10 || K == 13));
}
bool arc_line(const DIM_FIT& f) {
  return f.type == 3016 && (f.kind == 8 || f.kind == 11);
}

// Case B of an angle dimension without part 7: part 3 becomes the arc of part 1's circle
// from the dimension line to the box.
void arc_to_box(DIM_FIT& f) {
  const ELEM_REF& p1 = f.parts[DIMP_LINE];
  const ELEM_REF& p3 = f.parts[DIMP_END2];
  if (!present(p1) || !present(p3)) return;
  double A[5];
  rd5(p1, A);
  const CIRCLE2 circle{A[0], A[1], A[2]};
  double amin = 1000.0, amax = -1000.0;
  for (int k = 0; k < 4; ++k) {
    LINE2N edge{};
    int32_t st = 0;
    vec_line2n(f.box[k], f.box[k + 1], edge, st);
    if (st != 0) continue;
    const double u1 = std::fmin(edge.t1, edge.t2), u2 = std::fmax(edge.t1, edge.t2);
    for (int j = 0; j < 2; ++j) {
      double x[2] = {0, 0};
      vec_xlincir2(edge, circle, f.box[k + j], x, st);
      if (st != 0) continue;
      const double u = edge.b * x[0] - edge.a * x[1];
      if (u < u1 || u > u2) continue;
      double a = angle_of(A, x);
      if (a < A[3]) a += kTwoPi;
      amin = std::min(amin, a);
      amax = std::max(amax, a);
    }
  }
  if (amax < amin) std::swap(amin, amax);
  const double mt = (amin + amax) * 0.5, mA = (A[4] + A[3]) * 0.5;
  double s = 0.0, e = 0.0;
  if (mt - mA < kPi) {
    s = A[4];
    e = amin;
  } else {
    s = amax - kTwoPi;
    e = A[3];
    if (amax - kTwoPi < -kPi) {
      s = amax;
      e = A[3] + kTwoPi;
    }
  }
  if (e < s) e = s;
  const double v[5] = {A[0], A[1], A[2], s, e};
  dim_fitrewrite(f, p3, v);
}

// The join of cases A and C for an angle dimension without part 7: the arc of part 3 is
// prolonged to where the leader's line meets its circle.
void arc_join(DIM_FIT& f, const double* l8) {
  const ELEM_REF& p3 = f.parts[DIMP_END2];
  if (!present(p3)) return;
  double A[5];
  rd5(p3, A);
  const CIRCLE2 circle{A[0], A[1], A[2]};
  double s8[2], x[2];
  at(l8, l8[3], s8);
  int32_t st = 0;
  vec_xlincir2(as_line(l8), circle, s8, x, st);
  if (st != 0) at(l8, l8[4], x);
  double a = angle_of(A, x);
  const double mA = (A[4] + A[3]) * 0.5;
  if (a < A[3]) {
    if (mA - a < kPi) {
      if (std::fabs(a - A[3]) > kTol) A[3] = a;
    } else {
      a += kTwoPi;
    }
  }
  if (A[4] < a) {
    if (a - mA < kPi) {
      if (std::fabs(a - A[4]) > kTol) A[4] = a;
    } else {
      a -= kTwoPi;
      if (std::fabs(a - A[3]) > kTol) A[3] = a;
    }
  }
  dim_fitrewrite(f, p3, A);
}

// The line the leader comes from: part 7, else part 3; (0, 0) when neither is there.
ELEM_REF from_line(const DIM_FIT& f) {
  if (present(f.parts[DIMP_LEADER1])) return f.parts[DIMP_LEADER1];
  if (present(f.parts[DIMP_END2])) return f.parts[DIMP_END2];
  return ELEM_REF{f.dim.hdl, 0};
}

// The value text's vertical alignment: 2 when the leader runs parallel to its line, else 3.
void set_valign(const DIM_FIT& f, int32_t align) {
  const ELEM_REF& t = f.parts[DIMP_TEXT];
  if (!present(t)) return;
  int32_t types[2] = {0, 0}, bytes = 0, st = 0;
  double pts[TXT_QPOINTS] = {};
  TXT_ATTRW attr{};
  txt_query(2, t, types, pts, attr.data(), bytes, std::span<TEXT16>{}, st);
  if (st != 0) return;
  if (attr[11] == align) return;  // already so: nothing is written
  attr[11] = align;
  txt_modtxent(2, t, types, nullptr, attr.data(), 0, nullptr, st);
}

void leader_join(DIM_FIT& f, const double* l8) {
  if (!present(f.parts[DIMP_LEADER1])) {
    if (no_join(f)) return;
    if (arc_line(f)) {
      arc_join(f, l8);
      return;
    }
  }
  const ELEM_REF m = from_line(f);
  if (m.off == 0) return;  // neither part 7 nor part 3: nothing to prolong
  double M[5];
  rd5(m, M);
  double x[2] = {0, 0};
  int32_t st = 0;
  vec_xline2(as_line(M), as_line(l8), x, st);
  const bool parallel = st != 0;
  if (f.type == 3016) set_valign(f, parallel ? 2 : 3);
  if (parallel) return;
  const double tx = along(M, x);
  if (tx - M[4] >= kTol) {
    M[4] = tx;
    dim_fitrewrite(f, m, M);
  }
}

}  // namespace

void dim_fitshoulder(DIM_FIT& f, int32_t& status) {
  const ELEM_REF& p7 = f.parts[DIMP_LEADER1];
  const ELEM_REF& p8 = f.parts[DIMP_LEADER2];
  if (!present(p7) || !present(p8)) {
    status = 9;
    return;
  }
  double l7[5], l8[5];
  rd5(p7, l7);
  rd5(p8, l8);
  double x[2] = {0, 0};
  int32_t st = 0;
  vec_xline2(as_line(l7), as_line(l8), x, st);
  if (st != 0) {
    status = 9;
    return;
  }
  const double tx = along(l8, x);
  double t1 = along(l8, f.box[0]), t2 = along(l8, f.box[1]);
  if (t2 < t1) std::swap(t1, t2);
  double v[5] = {l8[0], l8[1], l8[2], 0.0, 0.0};
  if (tx <= t1) {
    v[3] = tx;
    v[4] = t2;
  } else {
    v[3] = t1;
    v[4] = std::max(t2, tx);
  }
  if (v[3] == l8[3] && v[4] == l8[4]) return;  // already spanning: nothing is written
  dim_fitrewrite(f, p8, v);
}

void dim_fitleader(DIM_FIT& f, int32_t& /*status*/) {
  const ELEM_REF& p8 = f.parts[DIMP_LEADER2];
  if (!present(p8)) return;
  double l8[5];
  rd5(p8, l8);
  double p[2], q[2];
  int32_t count = 0;
  dim_fitcross(f, false, l8, p, q, count);
  if (count == 0) return;  // the leader's line misses the box: nothing to stop at
  if (count == 1) q[0] = p[0], q[1] = p[1];
  double tp = along(l8, p), tq = along(l8, q);
  if (tq < tp) std::swap(tp, tq);
  const double s = l8[3];
  if (s <= tp) {
    // Case A: the leader starts before the box and stops at it.
    if (l8[4] != tp) {
      l8[4] = tp;
      dim_fitrewrite(f, p8, l8);
    }
    leader_join(f, l8);
    return;
  }
  if (s < tq) {
    // Case B: the leader starts inside the box and collapses to its start.
    if (l8[4] != s) {
      l8[4] = s;
      dim_fitrewrite(f, p8, l8);
    }
    if (!present(f.parts[DIMP_LEADER1])) {
      if (no_join(f)) return;
      if (arc_line(f)) {
        arc_to_box(f);
        return;
      }
    }
    const ELEM_REF m = from_line(f);
    if (m.off == 0) return;  // neither part 7 nor part 3: nothing to cut back
    double M[5];
    rd5(m, M);
    double mp[2], mq[2];
    int32_t mc = 0;
    dim_fitcross(f, false, M, mp, mq, mc);
    if (mc == 0) return;
    if (mc == 1) mq[0] = mp[0], mq[1] = mp[1];
    const double up = std::min(along(M, mp), along(M, mq));
    const double e = up <= M[3] ? M[3] : up;
    if (M[4] != e) {
      M[4] = e;
      dim_fitrewrite(f, m, M);
    }
    return;
  }
  // Case C: the whole box lies behind the leader's start; the leader runs back to it.
  const double v[5] = {-l8[0], -l8[1], -l8[2], -s, -tq};
  bool same = true;
  for (int k = 0; k < 5; ++k) same = same && v[k] == l8[k];
  if (!same) dim_fitrewrite(f, p8, v);
  leader_join(f, v);
}
