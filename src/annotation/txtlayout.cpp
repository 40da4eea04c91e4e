// Leader shoulder lines, in-line note pieces and the placement rules of the groups.
#include "annotation/txtlayout.h"

#include <cmath>
#include <vector>

#include "annotation/txtattr.h"
#include "annotation/txtquery.h"
#include "base/units.h"
#include "base/vec2.h"
#include "base/words.h"
#include "model/create.h"
#include "model/ctx.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/propblk.h"
#include "tavrin.h"
#include "ui/angfmt.h"

namespace {

constexpr double kPolyEps = 1e-6;
// Shortest shoulder line.
constexpr double kLeastShoulder = 0.0001;
// A first piece is hidden when the origin lies within this many character heights of the
// start.
constexpr double kHeadRoom = 0.75;

double degrees_of(double radians) {
  double r = radians, d = 0.0;
  int32_t dms[4] = {0, 0, 0, 0};
  angconv(1, r, d, dms);
  return d;
}

// The text of an element with room for all it holds.
std::vector<TEXT16> text_room(const ELEM_REF& e) {
  const int32_t n = el_datlen(e);
  const std::size_t units = n > TXT_FIXEDWORDS ? 2u * static_cast<std::size_t>(n - TXT_FIXEDWORDS) : 0u;
  return std::vector<TEXT16>(units + 1, TX_END);
}

// Where the line l meets the line through p and q; false when they are parallel or p and q
// coincide.
bool meet(const LINE2N& l, const double* p, const double* q, double* x) {
  LINE2N side{};
  int32_t st = 0;
  vec_line2n(p, q, side, st);
  if (st != 0) return false;
  vec_xline2(l, side, x, st);
  return st == 0;
}

}  // namespace

int32_t txt_wholetenths(double radians) {
  if (!std::isfinite(radians)) return 0;
  // An angle of more than a turn is reduced first (exactly), so the whole degrees stay far
  // inside 32 bits; an angle within one turn keeps its sign and size.
  constexpr double kTurn = 6.283185307179586;
  const double r = std::fabs(radians) > kTurn ? std::remainder(radians, kTurn) : radians;
  return 10 * static_cast<int32_t>(std::lround(degrees_of(r)));
}

int32_t txt_dirtenths(double dx, double dy) {
  return static_cast<int32_t>(std::trunc(degrees_of(std::atan2(dy, dx)) * 10.0));
}

void txt_turnabout(const double* c, double angle, double* p) {
  const double cs = std::cos(angle), sn = std::sin(angle);
  const double dx = p[0] - c[0], dy = p[1] - c[1];
  p[0] = c[0] + cs * dx - sn * dy;
  p[1] = c[1] + sn * dx + cs * dy;
}

void txt_circleorigin(const double* c, double r, double m, int32_t just, double a, double* o) {
  const float half = static_cast<float>(r) / std::sqrt(2.0f);
  const float cx = static_cast<float>(c[0]), fm = static_cast<float>(m);
  float x = cx;
  if (just == 0) x = cx - half + fm;
  if (just == 2) x = cx + half - fm;
  o[0] = static_cast<double>(x);
  o[1] = static_cast<double>(static_cast<float>(c[1]));
  if (a != 0.0) txt_turnabout(c, a, o);
}

void txt_symorigin(const double* p, int32_t bytes, double m, double a, double* o) {
  o[0] = bytes == 2 ? p[0] : p[0] - m;
  o[1] = p[1];
  if (a != 0.0 && bytes != 2) txt_turnabout(p, a, o);
}

bool txt_linevals(const double* p, const double* q, double* v) {
  LINE2N l{};
  int32_t st = 0;
  vec_line2n(p, q, l, st);
  if (st != 0) return false;
  v[0] = l.a;
  v[1] = l.b;
  v[2] = l.c;
  v[3] = l.t1;
  v[4] = l.t2;
  return true;
}

void txt_setdisp(int32_t state, const ELEM_REF& e) {
  int32_t* h = el_hdrw(e);
  if (h == nullptr) return;
  h[EH_TYPE] = static_cast<int32_t>(
      word_setbits(static_cast<uint32_t>(h[EH_TYPE]), 24, 3, static_cast<uint32_t>(state)));
}

TxtContext::TxtContext(const ELEM_REF& e) {
  depth_ = ctx_stack.top;
  const int32_t keep[2] = {-1, 0};
  const int32_t* hd = el_hdrc(e);
  const int32_t owner = hd != nullptr && hd[EH_OWNER] > 0 ? hd[EH_OWNER] : -1;
  int32_t st = 0;
  ctx_push(-1, keep, owner, e.hdl, -1, st);
  int32_t ref[2] = {0, 0};
  getvdt(&kind_, ref);
}

TxtContext::~TxtContext() {
  int32_t st = 0;
  ctx_popto(depth_, st);
}

void txt_ptinpoly(const int32_t& n, const double* points, const double& x, const double& y,
                  int32_t& result) {
  int32_t crossings = 0;
  for (int32_t i = 0; i + 1 < n; ++i) {
    const double xi = points[2 * i], yi = points[2 * i + 1];
    const double xj = points[2 * i + 2], yj = points[2 * i + 3];
    const double xlo = std::fmin(xi, xj), xhi = std::fmax(xi, xj);
    if (xi == xj) {
      const double ylo = std::fmin(yi, yj) - kPolyEps, yhi = std::fmax(yi, yj) + kPolyEps;
      if (y >= ylo && y <= yhi && std::fabs(x - xi) <= kPolyEps) {
        result = 1;
        return;
      }
      continue;
    }
    const double ye = yi + (x - xi) * (yj - yi) / (xj - xi);
    if (ye <= y + kPolyEps) {
      if (x >= xlo - kPolyEps && x <= xhi + kPolyEps && std::fabs(ye - y) <= kPolyEps) {
        result = 1;
        return;
      }
    } else if (xlo < x && x <= xhi) {
      ++crossings;
    }
  }
  result = crossings % 2 == 1 ? 1 : 0;
}

void txt_boxlines(const double* start, const double* origin, const double* end, int32_t* attrs,
                  const int32_t& bytes, const TEXT16* text, double* pend, double* pstart,
                  int32_t& show1, int32_t& show2) {
  const double g = bytes >= 1 ? 0.5 * static_cast<double>(txt_real(attrs, 2)) : 0.0;
  const double l12 = vec_dist2(start, end), l13 = vec_dist2(start, origin),
               l23 = vec_dist2(origin, end);
  if (l12 < l23 || l12 < l13) {
    show1 = 2;
    show2 = 2;
    return;
  }
  double d[2], u[2] = {0.0, 0.0}, len = 0.0;
  vec_sub2(end, start, d);
  vec_unit2(d, u, len);
  const double tol = drwunits.pttol;
  const double height = static_cast<double>(txt_real(attrs, 0));
  show1 = bytes >= 1 && l13 <= kHeadRoom * height + tol ? 1 : 0;
  pend[0] = origin[0] - g * u[0];
  pend[1] = origin[1] - g * u[1];
  if (std::fabs(pend[0] - start[0]) <= tol && std::fabs(pend[1] - start[1]) <= tol) show1 = 1;
  int32_t units = 0;
  while (text != nullptr && !text[units].is_end()) ++units;
  if (units == 0) {
    pstart[0] = pend[0];
    pstart[1] = pend[1];
  } else {
    attrs[5] = txt_dirtenths(u[0], u[1]);
    double box[8];
    el_txtbox(nullptr, origin, attrs, 2 * units, text, box);
    LINE2N l{};
    int32_t st = 0;
    vec_line2n(start, end, l, st);
    // A box without an end side (a text of no height) gives no second piece start: the
    // text cannot be placed on the line.
    if (st != 0 || !meet(l, box + 2, box + 4, pstart)) {
      show1 = 2;
      show2 = 2;
      return;
    }
  }
  show2 = vec_dist2(pstart, start) < l12 ? 0 : 1;
}

void txt_layout(const int32_t& flag, const double* p, const ELEM_REF& text, ELEM_REF& shoulder,
                int32_t& status) {
  TxtContext ctx(text);
  double o[2] = {0.0, 0.0};
  TXT_ATTRW a{};
  int32_t bytes = 0;
  std::vector<TEXT16> t = text_room(text);
  txt_getattr(o, a, bytes, t, text, status);
  if (status != 0) return;
  double r = 0.0;
  int32_t st = 0;
  md_rotangle(text, r, st);
  LINE2N line{};
  if (std::fabs(r) >= TXT_LEASTROT && ctx.view() != 1) {
    const double d = degrees_of(r);
    line.a = -std::sin(r);
    line.b = std::cos(r);
    line.c = std::cos(r) * p[1] - std::sin(r) * p[0];
    if (flag == 0) {
      txt_turnabout(p, r, o);
    } else {
      double f[2];
      vec_ptonln2(o, line, f);
      o[0] = f[0];
      o[1] = f[1];
    }
    // A negative rotation is rounded as its mirror image, so that the angle read back
    // without the rotation is the same whatever its sign.
    a[5] = d >= 0.0 ? static_cast<int32_t>(d * 10.0 + 0.49)
                    : -static_cast<int32_t>(-d * 10.0 + 0.49);
  } else {
    o[1] = p[1];
    a[5] = 0;
    line.a = 0.0;
    line.b = 1.0;
    line.c = p[1];
  }
  ELEM_REF te = text;
  txt_mkrecord(2, o, a, bytes, t.data(), te, status);
  if (status != 0) return;

  double box[8];
  el_txtbox(nullptr, o, a.data(), bytes, t.data(), box);
  const double poly[10] = {box[0], box[1], box[2], box[3], box[4],
                           box[5], box[6], box[7], box[0], box[1]};
  int32_t inside = 0;
  txt_ptinpoly(5, poly, p[0], p[1], inside);
  double x1[2], x2[2];
  const bool has1 = meet(line, box, box + 6, x1);
  const bool has2 = meet(line, box + 2, box + 4, x2);
  const bool valign0 = a[11] == 0;
  double from[2] = {p[0], p[1]}, to[2] = {0.0, 0.0};
  bool made = false;
  if (inside == 0) {
    if (has1 && has2) {
      const double d1 = vec_dist2(p, x1), d2 = vec_dist2(p, x2);
      const double* x = nullptr;
      if (valign0)
        x = d1 >= d2 ? x1 : x2;
      else if (d1 >= kLeastShoulder && d2 >= kLeastShoulder)
        x = d1 <= d2 ? x1 : x2;
      if (x != nullptr) {
        to[0] = x[0];
        to[1] = x[1];
        made = true;
      }
    }
  } else if (valign0 && has1 && has2) {
    from[0] = x2[0];
    from[1] = x2[1];
    to[0] = x1[0];
    to[1] = x1[1];
    made = true;
  }
  // Both ends lie on the shoulder direction: the line keeps that direction's own normal,
  // turned to run from the first end to the second, so that laying out the same text
  // again writes the same values.
  double v[5];
  if (made) made = vec_dist2(from, to) > kLeastShoulder;
  if (made) {
    double a = line.a, b = line.b;
    if ((to[0] - from[0]) * b - (to[1] - from[1]) * a < 0.0) {
      a = -a;
      b = -b;
    }
    v[0] = a;
    v[1] = b;
    v[2] = a * from[0] + b * from[1];
    v[3] = b * from[0] - a * from[1];
    v[4] = b * to[0] - a * to[1];
  }
  if (!made) {
    if (shoulder.off != 0 && el_reflive(shoulder)) el_delete(shoulder, st);
    shoulder = ELEM_REF{0, 0};
    status = 1;
    return;
  }
  if (shoulder.off != 0 && el_reflive(shoulder)) {
    el_putpts(shoulder, 5, 0, v);
    status = 0;
    return;
  }
  const int32_t desc[8] = {2, 11, 1, 1, 0, 0, 0, 0};
  int32_t id = 0;
  el_newrec(desc, 5, v, id, shoulder, status);
  if (status != 0) shoulder = ELEM_REF{0, 0};
}
