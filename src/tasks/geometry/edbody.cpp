// The mass properties of the prism and revolution bodies of the mass-property mode, and
// the transforms they share: the chain's plane moments into another frame, and the inertia
// tensor into other axes.
#include "tasks/geometry/edbody.h"

#include <cmath>

#include "base/place.h"
#include "model/elarray.h"
#include "model/geom.h"
#include "tasks/geometry/edarea.h"
#include "tasks/geometry/edbodyview.h"
#include "tasks/geometry/edhist.h"
#include "tasks/geometry/edmass.h"

namespace {

constexpr double kPi = 3.141592653589793;

using Frame = EdViewFrame;

// A direction of view a's local frame as view b's drawing shows it.
void seen_in(const Frame& a, const Frame& b, const double* v, double* d2) {
  double m[3], l[3];
  a.tomodel(v, m);
  b.tolocal(m, l);
  xf_vec2(1, b.place, l, d2);
}

// The chain's moments from the area sums, in the chain view's local frame.
void chain_moments(const Frame& chain, CHAINMOM& m, double& perimeter, double* ref) {
  double sums[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  int32_t st = 0;
  ed_loadsums(sums, st);
  m.a = sums[0], m.sx = sums[1], m.sy = sums[2], m.syy = sums[3], m.sxx = sums[4];
  m.sxy = sums[5];
  m.syyy = EDPARCA.third[0], m.sxxx = EDPARCA.third[1], m.sxyy = EDPARCA.third[2];
  m.sxxy = EDPARCA.third[3];
  perimeter = sums[6];
  ref[0] = sums[7], ref[1] = sums[8];
  ed_momxform(2, m, chain.place[3], chain.place[2]);
  if (chain.scale() != 1.0) ed_momxform(3, m, chain.scale(), 0.0);
}

// The tensor's entries (Ixx, Iyy, Izz, Pxy, Pxz, Pyz) into the body record.
void tensor_to(const double* t, MASSREC& b) {
  b.ixx = t[0], b.iyy = t[1], b.izz = t[2], b.pxy = t[3], b.pxz = t[4], b.pyz = t[5];
}

// The moments about the frame's origin scaled by the density and moved to the centroid.
void to_centroid(double rho, const double* c, double mass, double* t) {
  for (int i = 0; i < 6; ++i) t[i] *= rho;
  t[0] -= (c[1] * c[1] + c[2] * c[2]) * mass;
  t[1] -= (c[0] * c[0] + c[2] * c[2]) * mass;
  t[2] -= (c[0] * c[0] + c[1] * c[1]) * mass;
  t[3] -= mass * c[0] * c[1];
  t[4] -= mass * c[0] * c[2];
  t[5] -= mass * c[1] * c[2];
}

// A body without volume: its record adds nothing when it is summed.
void degenerate(double volume, double surface) {
  EDPARCA.body = MASSREC{};
  EDPARCA.volume = std::fabs(volume);
  EDPARCA.extra = surface;
}

}  // namespace

void ed_momxform(const int32_t& mode, CHAINMOM& m, const double& p, const double& q) {
  if (mode == 2) {
    const double s = p, c = q;
    if (std::fabs(c - 1.0) < 0.001 && std::fabs(s) < 0.001) return;
    const CHAINMOM o = m;
    const double cc = c * c, ss = s * s, cs = c * s;
    m.sx = c * o.sx + s * o.sy;
    m.sy = c * o.sy - s * o.sx;
    m.sxx = cc * o.sxx + 2 * cs * o.sxy + ss * o.syy;
    m.syy = cc * o.syy - 2 * cs * o.sxy + ss * o.sxx;
    m.sxy = (cc - ss) * o.sxy + cs * (o.syy - o.sxx);
    // x' = c x + s y, y' = c y - s x, expanded over the four third-order moments.
    m.sxxx = cc * c * o.sxxx + 3 * cc * s * o.sxxy + 3 * c * ss * o.sxyy + ss * s * o.syyy;
    m.syyy = -ss * s * o.sxxx + 3 * ss * c * o.sxxy - 3 * s * cc * o.sxyy + cc * c * o.syyy;
    m.sxxy = -cc * s * o.sxxx + (cc * c - 2 * c * ss) * o.sxxy + (2 * cc * s - ss * s) * o.sxyy +
             ss * c * o.syyy;
    m.sxyy = c * ss * o.sxxx + (ss * s - 2 * s * cc) * o.sxxy + (cc * c - 2 * ss * c) * o.sxyy +
             s * cc * o.syyy;
    return;
  }
  if (mode == 3) {
    const double k = p, k2 = k * k, k3 = k2 * k, k4 = k3 * k, k5 = k4 * k;
    m.a /= k2;
    m.sx /= k3, m.sy /= k3;
    m.sxx /= k4, m.sxy /= k4, m.syy /= k4;
    m.syyy /= k5, m.sxxx /= k5, m.sxyy /= k5, m.sxxy /= k5;
    return;
  }
  const double a = p, b = q;
  if (std::fabs(a) >= 0.001) {
    const CHAINMOM o = m;
    m.sx = o.sx - a * o.a;
    m.sxx = o.sxx - 2 * a * o.sx + a * a * o.a;
    m.sxy = o.sxy - a * o.sy;
    m.sxxx = o.sxxx - 3 * a * o.sxx + 3 * a * a * o.sx - a * a * a * o.a;
    m.sxyy = o.sxyy - a * o.syy;
    m.sxxy = o.sxxy - 2 * a * o.sxy + a * a * o.sy;
  }
  if (std::fabs(b) >= 0.001) {
    const CHAINMOM o = m;
    m.sy = o.sy - b * o.a;
    m.syy = o.syy - 2 * b * o.sy + b * b * o.a;
    m.sxy = o.sxy - b * o.sx;
    m.syyy = o.syyy - 3 * b * o.syy + 3 * b * b * o.sy - b * b * b * o.a;
    m.sxxy = o.sxxy - b * o.sxx;
    m.sxyy = o.sxyy - 2 * b * o.sxy + b * b * o.sx;
  }
}

void ed_inertrot(const int32_t& mode, const double* axis, const double& angle, double* t) {
  double r[3][3];
  if (mode == 5 || mode == 6) {
    // The matrix is given by columns: element (i, j) at 3 j + i.
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) r[i][j] = mode == 6 ? axis[3 * j + i] : axis[3 * i + j];
  } else {
    double u[3] = {0, 0, 0};
    if (mode >= 1 && mode <= 3) {
      u[mode - 1] = 1.0;
    } else if (mode == 4) {
      u[0] = axis[0], u[1] = axis[1], u[2] = axis[2];
    } else {
      return;
    }
    const double c = std::cos(angle), s = std::sin(angle), v = 1.0 - c;
    for (int i = 0; i < 3; ++i) r[i][i] = u[i] * u[i] * v + c;
    r[0][1] = u[0] * u[1] * v + u[2] * s;
    r[1][0] = u[0] * u[1] * v - u[2] * s;
    r[0][2] = u[0] * u[2] * v - u[1] * s;
    r[2][0] = u[0] * u[2] * v + u[1] * s;
    r[1][2] = u[1] * u[2] * v + u[0] * s;
    r[2][1] = u[1] * u[2] * v - u[0] * s;
  }
  const double m[3][3] = {{t[0], -t[3], -t[4]}, {-t[3], t[1], -t[5]}, {-t[4], -t[5], t[2]}};
  double rm[3][3], out[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      rm[i][j] = 0.0;
      for (int k = 0; k < 3; ++k) rm[i][j] += r[i][k] * m[k][j];
    }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      out[i][j] = 0.0;
      for (int k = 0; k < 3; ++k) out[i][j] += rm[i][k] * r[j][k];
    }
  t[0] = out[0][0], t[1] = out[1][1], t[2] = out[2][2];
  t[3] = -out[0][1], t[4] = -out[0][2], t[5] = -out[1][2];
}

void ed_prismprops(int32_t& status) {
  status = 0;
  Frame chain, second;
  chain.read(EDPARCA.chainview);
  second.read(EDPARCA.secview);
  // Both placements divide: a view of scale 0 or one that is not a number has no body.
  if (!chain.usable() || !second.usable()) {
    status = 1;
    degenerate(0.0, 0.0);
    return;
  }
  CHAINMOM m;
  double perimeter = 0.0, ref[2] = {0, 0};
  chain_moments(chain, m, perimeter, ref);
  // The second view's line of sight within the chain plane.
  const double ez[3] = {0, 0, 1};
  double dm[3], d[3];
  second.tomodel(ez, dm);
  chain.tolocal(dm, d);
  const double c = d[0], s = d[1];
  // The chain normal as the second view's drawing shows it.
  double e[2];
  seen_in(chain, second, ez, e);
  const double alpha = -e[0], beta = e[1];
  // The reference point in the second view's drawing.
  double q[2];
  edview_carry(chain, second, ref, q);
  ed_momxform(2, m, s, c);
  double t[2], k[2], dd[2];
  const ELEM_REF lines[2] = {EDPARCA.line1, EDPARCA.line2};
  for (int i = 0; i < 2; ++i) {
    double v[3] = {0, 0, 0};
    el_getpts(lines[i], 3, 0, v);
    dd[i] = v[1] * beta - v[0] * alpha;
    if (dd[i] == 0.0 || !std::isfinite(dd[i])) {
      status = 1;
      degenerate(0.0, 0.0);
      return;
    }
    t[i] = (v[2] - v[0] * q[0] - v[1] * q[1]) / dd[i] / second.scale();
    k[i] = -(v[0] * beta + v[1] * alpha) / dd[i];
  }
  const double dt = t[1] - t[0], dk = k[1] - k[0];
  const double T2 = t[1] * t[1] - t[0] * t[0], TK = k[1] * t[1] - k[0] * t[0],
               K2 = k[1] * k[1] - k[0] * k[0];
  const double T3 = t[1] * t[1] * t[1] - t[0] * t[0] * t[0],
               T2K = t[1] * t[1] * k[1] - t[0] * t[0] * k[0],
               TK2 = k[1] * k[1] * t[1] - k[0] * k[0] * t[0],
               K3 = k[1] * k[1] * k[1] - k[0] * k[0] * k[0];
  // The two caps taken by their size, so that they cannot cancel.
  const double surface = std::fabs(m.a / dd[0]) + std::fabs(m.a / dd[1]) + std::fabs(dt) * perimeter;
  const double vol = dt * m.a + dk * m.sy;
  if (std::fabs(vol) < 0.001) {
    status = 1;
    degenerate(vol, surface);
    return;
  }
  double cen[3] = {(dt * m.sx + dk * m.sxy) / vol, (dt * m.sy + dk * m.syy) / vol,
                   (T2 / 2 * m.a + TK * m.sy + K2 / 2 * m.syy) / vol};
  double rho = EDPARCA.density;
  double mass = rho * vol;
  if (mass < 0.0) rho = -rho;
  mass = std::fabs(mass);
  double ten[6];
  ten[0] = T3 * m.a / 3 + T2K * m.sy + (dt + TK2) * m.syy + (K3 / 3 + dk) * m.syyy;
  ten[1] = dt * m.sxx + dk * m.sxxy + T3 * m.a / 3 + T2K * m.sy + TK2 * m.syy + K3 * m.syyy / 3;
  ten[2] = (m.sxx + m.syy) * dt + (m.syyy + m.sxxy) * dk;
  ten[3] = dt * m.sxy + dk * m.sxyy;
  ten[4] = T2 / 2 * m.sx + TK * m.sxy + K2 / 2 * m.sxyy;
  ten[5] = K2 / 2 * m.syyy + T2 / 2 * m.sy + TK * m.syy;
  to_centroid(rho, cen, mass, ten);
  if (!(std::fabs(c - 1.0) < 0.001 && std::fabs(s) < 0.001)) {
    const double x = cen[0], y = cen[1];
    cen[0] = x * c - y * s;
    cen[1] = x * s + y * c;
    const double none[3] = {0, 0, 0};
    ed_inertrot(3, none, std::atan2(-s, c), ten);
  }
  ed_inertrot(6, chain.xf, 0.0, ten);
  // The centroid in the model.
  const double turn[5] = {0, 0, chain.place[2], chain.place[3], chain.place[4]};
  double w[2], loc[2], model[3];
  xf_pt2(1, turn, cen, w);
  w[0] += ref[0], w[1] += ref[1];
  xf_pt2(2, chain.place, w, loc);
  const double p3[3] = {loc[0], loc[1], cen[2]};
  xf_pt3(3, chain.xf, p3, model);
  MASSREC& b = EDPARCA.body;
  b.mass = mass;
  b.cx = model[0], b.cy = model[1], b.cz = model[2];
  tensor_to(ten, b);
  EDPARCA.volume = std::fabs(vol);
  EDPARCA.extra = surface;
}

void ed_revprops(int32_t& status) {
  status = 0;
  Frame chain, second;
  chain.read(EDPARCA.chainview);
  const bool partial = EDPARCA.sweepopt == 1 || EDPARCA.sweepopt == 2;
  if (partial) second.read(EDPARCA.secview);
  if (!chain.usable() || (partial && !second.usable())) {
    status = 1;
    degenerate(0.0, 0.0);
    return;
  }
  CHAINMOM m;
  double perimeter = 0.0, ref[2] = {0, 0};
  chain_moments(chain, m, perimeter, ref);
  // The axis in the chain's local frame, the section on its positive side.
  double av[3] = {0, 0, 0};
  el_getpts(EDPARCA.axis, 3, 0, av);
  const double dir[2] = {av[1], -av[0]};
  double u[3] = {0, 0, 0};
  xf_vec2(2, chain.place, dir, u);
  u[2] = 0.0;
  double r0 = ((av[0] * ref[0] + av[1] * ref[1]) - av[2]) / chain.scale();
  double side = 1.0;  // the sign of the distance from the axis on the section's side
  if (r0 < 0.0) {
    u[0] = -u[0], u[1] = -u[1];
    r0 = -r0;
    side = -1.0;
  }
  double phi = 2 * kPi, thm = 0.0, sgn = 1.0;
  double ey[2] = {0, 0}, ez2[2] = {0, 0};
  if (partial) {
    double um[3], ul[3];
    chain.tomodel(u, um);
    second.tolocal(um, ul);
    sgn = ul[2] < 0.0 ? -1.0 : 1.0;
    const double yd[3] = {-u[1], u[0], 0.0}, zd[3] = {0.0, 0.0, 1.0};
    seen_in(chain, second, yd, ey);
    seen_in(chain, second, zd, ez2);
    const double* ap = EDPARCA.projaxis;
    auto angle = [&](const double* dvec) {
      return std::atan2(sgn * (ey[0] * dvec[1] - ey[1] * dvec[0]),
                        sgn * (ez2[1] * dvec[0] - ez2[0] * dvec[1]));
    };
    // The end of a limit line farther from the axis point.
    auto limit = [&](const ELEM_REF& line) {
      double s0[2], e0[2], t1[2], t2[2];
      int32_t st = 0;
      el_geom(line, s0, e0, t1, t2, st);
      const double ds = std::hypot(s0[0] - ap[0], s0[1] - ap[1]),
                   de = std::hypot(e0[0] - ap[0], e0[1] - ap[1]);
      const double* f = de >= ds ? e0 : s0;
      const double off[2] = {f[0] - ap[0], f[1] - ap[1]};
      return angle(off);
    };
    const double tha = limit(EDPARCA.line1);
    double thb = EDPARCA.sweepopt == 1 ? limit(EDPARCA.line2) : tha + kPi;
    const double pd[2] = {EDPARCA.limitpos[0] - ap[0], EDPARCA.limitpos[1] - ap[1]};
    double thp = angle(pd);
    if (thb <= tha) thb += 2 * kPi;
    if (thp <= tha) thp += 2 * kPi;
    if (thp <= thb) {
      phi = thb - tha;
      thm = tha + phi / 2;
    } else {
      phi = tha + 2 * kPi - thb;
      thm = thb + phi / 2;
    }
  }
  ed_momxform(2, m, u[1], u[0]);
  ed_momxform(1, m, 0.0, -r0);
  // The lateral surface by Pappus: the sweep times the boundary's first moment about the
  // axis, the integral of the distance r along the chain. r is linear in the drawing, so
  // the integral comes from the boundary's moments about the reference point and its
  // length; both are in drawing units, the chain's local frame divides by the scale.
  const double k = chain.scale();
  const double* bound = EDHIST.results != nullptr ? EDHIST.results->bound : nullptr;
  const double rds =
      (bound != nullptr ? side * (av[0] * bound[0] + av[1] * bound[1]) / (k * k) : 0.0) +
      r0 * perimeter / k;
  const double surface = phi * std::fabs(rds) + (partial ? 2 * m.a : 0.0);
  if (m.sy == 0.0 || phi == 0.0) {
    status = 1;
    degenerate(phi * m.sy, surface);
    return;
  }
  if (m.sy < 0.0) {
    m.sy = -m.sy, m.sxy = -m.sxy, m.syyy = -m.syyy, m.sxxy = -m.sxxy;
  }
  const double vol = phi * m.sy;
  const double h = 2 * std::sin(phi / 2), sp = std::sin(phi), c2 = std::cos(2 * thm);
  double cen[3] = {m.sxy / m.sy, h * m.syy * std::cos(thm) / vol, h * m.syy * std::sin(thm) / vol};
  double rho = EDPARCA.density;
  double mass = rho * vol;
  if (mass < 0.0) rho = -rho;
  mass = std::fabs(mass);
  double ten[6];
  ten[0] = phi * m.syyy;
  ten[1] = phi * m.sxxy + m.syyy / 2 * (phi - sp * c2);
  ten[2] = ten[1] + sp * c2 * m.syyy;
  ten[3] = h * m.sxyy * std::cos(thm);
  ten[4] = h * m.sxyy * std::sin(thm);
  ten[5] = std::cos(thm) * sp * m.syyy * std::sin(thm);
  to_centroid(rho, cen, mass, ten);
  // The centroid's foot on the axis, in the model.
  const double foot[2] = {cen[0] * u[0] + r0 * u[1], cen[0] * u[1] - r0 * u[0]};
  const double turn[5] = {0, 0, chain.place[2], chain.place[3], chain.place[4]};
  double w[2], loc[2], model[3];
  xf_pt2(1, turn, foot, w);
  w[0] += ref[0], w[1] += ref[1];
  xf_pt2(2, chain.place, w, loc);
  const double p3[3] = {loc[0], loc[1], 0.0};
  xf_pt3(3, chain.xf, p3, model);
  const double none[3] = {0, 0, 0};
  if (!partial) {
    const double a = -std::atan2(u[1], u[0]);
    if (a != 0.0) ed_inertrot(3, none, a, ten);
    ed_inertrot(6, chain.xf, 0.0, ten);
  } else {
    double fl[3];
    xf_pt3(2, second.xf, model, fl);
    const double ang = std::atan2(ey[1], ey[0]) + sgn * thm;
    const double dist = std::hypot(cen[1], cen[2]) * second.scale();
    const double pos[2] = {EDPARCA.projaxis[0] + dist * std::cos(ang),
                           EDPARCA.projaxis[1] + dist * std::sin(ang)};
    double pl[2];
    xf_pt2(2, second.place, pos, pl);
    const double q3[3] = {pl[0], pl[1], fl[2]};
    xf_pt3(3, second.xf, q3, model);
    ed_inertrot(2, none, sgn * kPi / 2, ten);
    double a = -std::atan2(ez2[1], ez2[0]) + (sgn > 0.0 ? kPi : 0.0) +
               std::atan2(second.place[3], second.place[2]);
    if (a != 0.0) ed_inertrot(3, none, a, ten);
    ed_inertrot(6, second.xf, 0.0, ten);
  }
  MASSREC& b = EDPARCA.body;
  b.mass = mass;
  b.cx = model[0], b.cy = model[1], b.cz = model[2];
  tensor_to(ten, b);
  EDPARCA.volume = vol;
  EDPARCA.extra = surface;
}
