/*
 * Projects chosen features of one or two elements onto a dimension line, picks the end of an angle
 * dimension's line, and measures a value text by building it briefly. For the projection each
 * element first yields a reference point; only then are the output points fixed, because a
 * circle's extreme point can depend on the other element's reference point. The text measurement
 * follows the current dimca settings and deletes its text again.
 */
#include "annotation/dimhelp.h"

#include <cmath>
#include <vector>

#include "annotation/dimca.h"
#include "annotation/dimgeom.h"
#include "annotation/dimrecomp.h"
#include "annotation/txtattr.h"
#include "annotation/txtquery.h"
#include "base/vec2.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "modelfile/text/mftxtbox.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Coordinates along and across the dimension line of unit normal n, and back.
struct Frame {
  // Must be a unit normal, or point() does not undo along() and across(). With n = (0, 1), along
  // is x and across is y.
  double nx, ny;
  double along(const double* p) const { return ny * p[0] - nx * p[1]; }
  double across(const double* p) const { return nx * p[0] + ny * p[1]; }
  void point(double a, double b, double* p) const {
    p[0] = a * ny + b * nx;
    p[1] = b * ny - a * nx;
  }
};

// The ends of a line element from its values (a, b, c, t1, t2).
void line_ends(const ELEM_REF& e, double* p1, double* p2) {
  double v[5];
  el_getpts(e, 5, 0, v);
  // A point of the line is c * (a, b) + t * (b, -a), with t1 and t2 as the values of t at the
  // ends.
  p1[0] = v[2] * v[0] + v[3] * v[1];
  p1[1] = v[2] * v[1] - v[3] * v[0];
  p2[0] = v[2] * v[0] + v[4] * v[1];
  p2[1] = v[2] * v[1] - v[4] * v[0];
}

// The reference point of an element by its type and code; false for a code the type
// does not take. first: the element is element 1 (the only one a placement may be).
bool reference(const ELEM_REF& e, int32_t type, int32_t code, bool first, double* ref) {
  if (type == 1 || (type == 2000 && first)) {
    if (code != 0) return false;
    el_getpts(e, 2, 0, ref);
    return true;
  }
  if (type == 2) {
    if (code != 1 && code != 2) return false;
    double p1[2], p2[2];
    line_ends(e, p1, p2);
    ref[0] = code == 1 ? p1[0] : p2[0];
    ref[1] = code == 1 ? p1[1] : p2[1];
    return true;
  }
  if (type == 3) {
    if (code < 1 || code > 5) return false;
    // Every circle code starts from the centre; output moves it to an extreme point where the code
    // asks for one.
    el_getpts(e, 2, 0, ref);
    return true;
  }
  return false;
}

// The output point from the reference point; for a circle's codes 1 and 2 the other
// element's reference point decides.
void output(const ELEM_REF& e, int32_t type, int32_t code, const double* ref, const double* other,
            const Frame& f, double* out) {
  out[0] = ref[0];
  out[1] = ref[1];
  if (type != 3 || code == 3) return;
  double v[3];
  el_getpts(e, 3, 0, v);
  const double a = f.along(v), b = f.across(v), r = v[2];
  if (code == 1 || code == 2) {
    // With the centre at 10, radius 3 and the other point at 20, the extremes 7 and 13 lie 13 and
    // 7 away: code 1 gives 13, code 2 gives 7.
    const double u = f.along(other);
    const bool low_nearer = std::fabs(a - r - u) <= std::fabs(a + r - u);
    const bool take_low = code == 1 ? low_nearer : !low_nearer;
    f.point(take_low ? a - r : a + r, b, out);
    return;
  }
  // The sign of b swaps codes 4 and 5: with a = 10 and r = 3, code 4 gives 7 for b >= 0 but 13 for
  // b < 0.
  const double rr = b < 0.0 ? -r : r;
  f.point(code == 4 ? a - rr : a + rr, b, out);
}

}  // namespace

void dim_dirpts(const ELEM_REF& element1, const ELEM_REF& element2, const int32_t& code1,
                const int32_t& code2, const double* normal, double* point1, double* point2,
                double& distance, int32_t& status) {
  const Frame f{normal[0], normal[1]};
  const int32_t t1 = el_gettype(element1);
  const bool absent = element2.off == 0;
  int32_t t2 = absent ? 0 : el_gettype(element2);
  if (code1 == 0) {
    if (t1 == 2 || t1 == 3) {
      if (t1 == 2) {
        line_ends(element1, point1, point2);
      } else {
        double v[3];
        el_getpts(element1, 3, 0, v);
        const double a = f.along(v), b = f.across(v);
        f.point(a - v[2], b, point1);
        f.point(a + v[2], b, point2);
      }
      distance = std::fabs(f.along(point1) - f.along(point2));
      status = 0;
      return;
    }
    if (absent) {
      status = 2;
      return;
    }
  }
  ELEM_REF e2 = element2;
  // The first element stands in for a missing second one, so the two codes pick two features of
  // it. On a circle, codes 1 and 2 take opposite extremes and so measure the diameter.
  if (absent) {
    e2 = element1;
    t2 = t1;
  }
  double r1[2], r2[2];
  // Both codes are checked before any output is written, so status 2 leaves the points and the
  // distance untouched.
  if (!reference(element1, t1, code1, true, r1) || !reference(e2, t2, code2, false, r2)) {
    status = 2;
    return;
  }
  output(element1, t1, code1, r1, r2, f, point1);
  output(e2, t2, code2, r2, r1, f, point2);
  distance = std::fabs(f.along(point1) - f.along(point2));
  status = 0;
}

void dim_angleend(const ELEM_REF& line, const int32_t& side, const double* location,
                  const double* vertex, double* endpoint, double& angle, double& angle2) {
  double v[5];
  el_getpts(line, 5, 0, v);
  double sp[3] = {}, ep[3] = {}, st[3] = {}, et[3] = {};
  int32_t gst = 0;
  el_geom(line, sp, ep, st, et, gst);
  const double nx = v[0], ny = v[1], c = v[2];
  double mx = nx, my = ny, k = c;
  // Negating the normal and c together keeps the line but reverses its direction: side 1 runs
  // along (-ny, nx), side 2 along (ny, -nx).
  if (side == 1) {
    angle = std::atan2(nx, -ny);
    mx = -nx, my = -ny, k = -c;
  } else {
    angle = std::atan2(-nx, ny);
  }
  // The vertex's parameter plus its distance from the location; R is the line's point there, and
  // the end nearer to R is taken.
  const double s = (my * vertex[0] - mx * vertex[1]) +
                   std::hypot(location[0] - vertex[0], location[1] - vertex[1]);
  const double R[2] = {k * mx + s * my, k * my - s * mx};
  int32_t which = 1;
  vec_nearer2(sp, ep, R, which);
  const bool first = which == 1;
  endpoint[0] = first ? sp[0] : ep[0];
  endpoint[1] = first ? sp[1] : ep[1];
  angle2 = angle;
  // The sum is not folded back, so angle2 can reach 2 pi.
  if ((first && side == 2) || (!first && side == 1)) angle2 = angle + kPi;
}

void dim_halftext(const double& value, double& half, int32_t& status) {
  const DIM_TXREC tr{{0.0, 0.0}, value, {1.0, 0.0}};
  ELEM_REF t{0, 0};
  int32_t st = 0;
  // Stays 0 when no text could be made; status is 0 then too.
  half = 0.0;
  dim_mktext(tr, t, st);
  if (st == 0 && t.off != 0) {
    double c[8] = {};
    txt_boxpts(t, c);
    half = std::hypot(c[2] - c[0], c[3] - c[1]) / 2.0;
    // The same correction as dim_loadtext applies to the shoulder length, with the same float
    // constant, so the two agree.
    if (dimca.tolfmt1 == 3 && dimca.dtype == 3016) {
      int32_t types[2] = {0, 0}, bytes = 0;
      double pts[TXT_QPOINTS] = {};
      TXT_ATTRW a{};
      std::vector<TEXT16> text(TXT_TEXTMAX + 1);
      txt_query(0, t, types, pts, a.data(), bytes, text, st);
      half = half - txt_real(a.data(), 1) + DIMSET::upi() * static_cast<double>(0.004f);
    }
    el_delete(t, st);
    dim_untrack(t);
  }
  status = 0;
}
