// Conic and curve inquiry: the probe loop and its helpers.
#include "tasks/geometry/edinqconic.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "base/place.h"
#include "base/units.h"
#include "base/vec2.h"
#include "datamgmt/dmmsg.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/ctx.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/propblk.h"
#include "modelfile/mfconic.h"
#include "session/evreq.h"
#include "tasks/edangle.h"
#include "tasks/geometry/edconsgeom.h"
#include "tasks/geometry/edinq.h"
#include "tasks/geometry/edmkcurve.h"
#include "tasks/edmsg.h"
#include "tasks/edptonel.h"
#include "tasks/geometry/edxfvec.h"
#include "tavrin.h"
#include "ui/angfmt.h"
#include "ui/msgarea.h"
#include "ui/msgparm.h"

namespace {

// f is the dot product of two unit vectors when the caller passes a unit normal, so this bound is
// close to an angle in radians: 0.0001 is about 0.006 degrees between the tangent and the wanted
// direction.
constexpr double kRootTol = 0.0001;  // |f| under which a parameter is a tangent root
constexpr double kNoLen = 1e-12;     // a tangent shorter than this has no direction
constexpr double kRadToDeg = 57.29577951308232;

// ---- tangent roots -----------------------------------------------------------------------

// f(t): the unit tangent at t (offset applied) dotted with the normal; NaN when the tangent
// has no direction or a value is not finite.
double tanf(const double* normal, const double* coef, double t, double offset, double* pt) {
  double tan[2];
  el_geom3011b(t, coef, offset, pt, tan);
  const double len = std::hypot(tan[0], tan[1]);
  if (!std::isfinite(len) || len < kNoLen) return std::numeric_limits<double>::quiet_NaN();
  double u[2] = {0.0, 0.0}, l = 0.0;
  vec_unit2(tan, u, l);
  // Tangents with a length between 1e-12 and 5e-06 still have a usable direction, so they are
  // divided by their own length here and the result of vec_unit2 is dropped.
  if (l < 5e-06) {
    u[0] = tan[0] / len;
    u[1] = tan[1] / len;
  }
  return u[0] * normal[0] + u[1] * normal[1];
}

}  // namespace

// Tests both ends first, then narrows the bracket [a, b], whose end values fa and fb must differ
// in sign. point and parameter are written only together with status 0, so after status 1 the
// caller's values stand as they were.
void ed_tanroot(const double* normal, const double* coef, const double& a_in, const double& b_in,
                const double& offset, double* point, double& parameter, int32_t& status) {
  status = 1;
  double a = a_in, b = b_in, pt[2];
  if (!std::isfinite(a) || !std::isfinite(b)) return;
  // Evaluates the curve once more at the accepted t, so that point belongs to exactly the
  // parameter returned.
  auto found = [&](double t) {
    double p[2];
    tanf(normal, coef, t, offset, p);
    point[0] = p[0];
    point[1] = p[1];
    parameter = t;
    status = 0;
  };
  double fa = tanf(normal, coef, a, offset, pt);
  double fb = tanf(normal, coef, b, offset, pt);
  if (std::isnan(fa) || std::isnan(fb)) return;
  // The ends are tested before the sign, because a root lying on an end gives no sign change to
  // search for. When both ends qualify, a wins.
  if (std::fabs(fa) < kRootTol) return found(a);
  if (std::fabs(fb) < kRootTol) return found(b);
  // Equal signs give no bracket to work on. Two roots inside one interval look the same as none,
  // so a caller must cut the segment finely enough to separate them.
  if (fa * fb > 0.0) return;
  int side = 0;
  for (int32_t step = 0; step < ED_TANSTEPS; ++step) {
    // The zero of the straight line through (a, fa) and (b, fb). With a = 0, b = 0.25, fa = 0.3
    // and fb = -0.1 it gives t = 0.075 / 0.4 = 0.1875.
    const double t = (fa * b - fb * a) / (fa - fb);
    if (!std::isfinite(t)) return;
    const double ft = tanf(normal, coef, t, offset, pt);
    if (std::isnan(ft)) return;
    if (std::fabs(ft) < kRootTol) return found(t);
    if (fa * ft > 0.0) {
      if (ft * fb > 0.0) return;
      a = t;
      fa = ft;
      // When a moves twice in a row, the value kept at b is halved, which pulls the next t towards
      // b. Without this, b could stay put while a creeps up to the root, using up the steps. In
      // the example, a second move of a turns fb from -0.1 into -0.05.
      if (side == -1) fb *= 0.5;
      side = -1;
    } else {
      b = t;
      fb = ft;
      if (side == 1) fa *= 0.5;
      side = 1;
    }
  }
}

// Searches all segments, a quarter at a time, and keeps the root nearest the reference. direction
// should have unit length, since it is not normalised before the root tolerance is applied. Its
// sign does not matter: the opposite direction has the same roots.
void ed_concpts(const double* direction, const ELEM_REF& curve, const double* reference,
                double* point, int32_t& segment, double& parameter, int32_t& status) {
  status = 1;
  // The direction turned by 90 degrees: (1, 0) gives (0, 1), and a tangent parallel to the
  // direction then has dot product 0.
  const double normal[2] = {-direction[1], direction[0]};
  int32_t n = 0, k1 = 0, k2 = 0;
  double t1 = 0.0, t2 = 0.0, d = 0.0;
  el_geomcurve(curve, n, k1, t1, k2, t2, d);
  if (!std::isfinite(d)) d = 0.0;
  static constexpr double cuts[5] = {0.0, 0.25, 0.5, 0.75, 1.0};
  double best = 0.0;
  for (int32_t s = 1; s <= n; ++s) {
    double c[12];
    el_geom3011(curve, s, c);
    el_geom3011c(c, c);
    // Each quarter can yield one root, so roots of one segment in different quarters are all
    // compared.
    for (int q = 0; q < 4; ++q) {
      double p[2], t = 0.0;
      int32_t st = 1;
      ed_tanroot(normal, c, cuts[q], cuts[q + 1], d, p, t, st);
      if (st != 0) continue;
      const double dx = p[0] - reference[0], dy = p[1] - reference[1];
      const double dist = dx * dx + dy * dy;
      // status doubles as the flag that best holds a value. Only a strictly smaller squared
      // distance replaces it, so a root on a shared cut such as 0.25, found from both sides, is
      // stored once, with the earlier quarter.
      if (status == 0 && !(dist < best)) continue;
      best = dist;
      point[0] = p[0];
      point[1] = p[1];
      segment = s;
      parameter = t;
      status = 0;
    }
  }
}

// ---- property values ---------------------------------------------------------------------

void ed_hermite(const double& p0, const double& p1, const double& m0, const double& m1,
                const double& t, const double& w, double& value) {
  const double t2 = t * t, t3 = t2 * t;
  // h blends the end values from 0 at t = 0 to 1 at t = 1. The slopes are per unit of the span,
  // hence the factor w. With p0 = 1, p1 = 3, m0 = 1, m1 = 0, t = 0.5 and w = 2: h = 0.5, the
  // values give 2, the slopes add 2 * 0.125, and the result is 2.25.
  const double h = 3.0 * t2 - 2.0 * t3;
  value = (1.0 - h) * p0 + h * p1 + w * ((t3 - 2.0 * t2 + t) * m0 + (t3 - t2) * m1);
}

namespace {

// The holder of the property sub-records and their sub-code; false for an element without
// segment properties.
bool prop_holder(const ELEM_REF& e, ELEM_REF& holder, int32_t& sub) {
  if (e.off == 0 || !el_reflive(e)) return false;
  int32_t type = 0, st = 0;
  el_gettypes(e, type, st);
  if (type == 12 && st == 4) {
    holder = e;
    sub = 1;
    return true;
  }
  if (type == 12 && st == 2) {
    el_getrels(e, 1, 0, &holder);
    sub = 2;
    return holder.off != 0;
  }
  if (type == 3011 && st == 1) {
    holder = e;
    sub = 2;
    return true;
  }
  return false;
}

// n doubles from word position pos of a sub-record, when they lie within it: 0, 12 missing,
// 16 outside.
int32_t read_doubles(const ELEM_REF& h, int32_t code, int32_t sub, int32_t pos, int32_t n,
                     double* out) {
  int32_t form = 0, count = 0, fsub = 0, st = 0;
  el_findsub(h, code, sub, form, count, fsub, st);
  if (st != 0) return 12;
  // Positions and counts are in words and a double takes two, hence 2 * n. Four doubles from
  // position 8 need words 8 to 15, so count must be at least 16.
  if (pos < 0 || pos + 2 * n > count) return 16;
  int32_t nread = 0;
  el_propget_v(h, code, sub, 2 * n, pos, form, out, nread, st);
  if (st != 0 || nread != 2 * n) return 16;
  return 0;
}

}  // namespace

void ed_segprop(const ELEM_REF& e, const int32_t& code, const int32_t& segment,
                const double& parameter, double& value, int32_t& status) {
  ELEM_REF h{0, 0};
  int32_t sub = 0;
  if (!prop_holder(e, h, sub)) {
    status = 15;
    return;
  }
  // The upper limit keeps the word positions below within 32 bits: the largest, 4 * (2^28 - 1), is
  // 1,073,741,820.
  if ((code != 19 && code != 21) || segment < 1 || segment > (1 << 28)) {
    status = 16;
    return;
  }
  double j[4], w = 0.0;
  // The record holds a value and a slope for each joint, four words together, and a segment reads
  // its own joint and the next. Segment 3 starts at word 8: j[0] and j[1] belong to its start,
  // j[2] and j[3] to its end.
  status = read_doubles(h, code, sub, 4 * (segment - 1), 4, j);
  if (status != 0) return;
  status = read_doubles(h, 22, sub, 2 * (segment - 1), 1, &w);
  if (status != 0) return;
  // Written as a negated comparison together with the finite test, so that a NaN span is refused
  // as well as zero or a negative one.
  if (!std::isfinite(w) || !(w > 0.0)) {
    status = 16;
    return;
  }
  ed_hermite(j[0], j[2], j[1], j[3], parameter, w, value);
}

// ---- curvature ---------------------------------------------------------------------------

EDCURV ed_curvature(const double* coef, const double& t, const double& g) {
  EDCURV c;
  const double* C3 = coef;
  const double* C2 = coef + 3;
  const double* C1 = coef + 6;
  const double* C0 = coef + 9;
  // Numerator and weight polynomials and their first two derivatives.
  double X[3], X1[3], X2[3];
  for (int a = 0; a < 3; ++a) {
    X[a] = ((C3[a] * t + C2[a]) * t + C1[a]) * t + C0[a];
    X1[a] = (3.0 * C3[a] * t + 2.0 * C2[a]) * t + C1[a];
    X2[a] = 6.0 * C3[a] * t + 2.0 * C2[a];
  }
  const double w = X[2], w1 = X1[2], w2 = X2[2];
  double r1[2], r2[2];
  for (int a = 0; a < 2; ++a) {
    const double p = X[a] / w;
    // The quotient rule, rearranged to reuse the point p and, on the next line, the first
    // derivative r1, so r1 must be set before r2. A weight of 0 gives values that are not finite,
    // which the length test below turns into notan.
    r1[a] = (X1[a] - p * w1) / w;
    r2[a] = (X2[a] - 2.0 * r1[a] * w1 - p * w2) / w;
  }
  const double len = std::hypot(r1[0], r1[1]);
  if (!std::isfinite(len) || len <= 1e-6) {
    c.notan = true;
    return c;
  }
  double k = (r1[0] * r2[1] - r1[1] * r2[0]) / (len * len * len);
  if (!std::isfinite(k)) {
    c.notan = true;
    return c;
  }
  // Run a second time for the offset curve, so the flags are reset first. radius is not reset and
  // counts only while both flags are false.
  auto classify = [&c](double kv) {
    c.k = kv;
    c.straight = c.sharp = false;
    if (std::fabs(kv) < 1e-6)
      c.straight = true;
    else if (std::fabs(kv) <= 1000000.0)
      c.radius = 1.0 / std::fabs(kv);
    else
      c.sharp = true;
  };
  classify(k);
  if (std::fabs(g) > 1e-6 && !c.straight && !c.sharp) {
    // The offset changes the radius by g. With k = 2 and g = 0.25, den is 0.5 and the curvature
    // becomes 4, radius 0.25. At g = 0.5 the offset reaches the centre of curvature, den is 0 and
    // no tangent is left.
    const double den = 1.0 - k * g;
    if (den <= 0.0) {
      c.notan = true;
      return c;
    }
    classify(k / den);
  }
  return c;
}

// ---- the probe loop ----------------------------------------------------------------------

namespace {

void msg(int32_t n) {
  pcmsg(&n);
}
void num(int32_t n, double v) {
  ms_shownum(n, 1, &v);
}

void wait(const char* mask, int32_t& state) {
  static constexpr int32_t kinds[5] = {1, 2, 3, 4, 0};
  ctx_setaux1kinds(kinds, 1);
  state = 0;
  ev_reqinput(mask, state);
  ms_clrline(2);
  ms_clrline(3);
}

// The probe result.
struct Probe {
  double f[2] = {0.0, 0.0};
  double dir[2] = {1.0, 0.0};
  int32_t seg = 0;
  double t = 0.0;
  bool beyond = false;
};

// The double after the two leading words of sub-record 21; 0 when it cannot be read.
double lead_value(const ELEM_REF& h, int32_t sub) {
  double v = 0.0;
  int32_t form = 0, nread = 0, st = 0;
  el_propget_v(h, 21, sub, 2, 2, form, &v, nread, st);
  return st == 0 && nread == 2 ? v : 0.0;
}

bool has_sub(const ELEM_REF& h, int32_t code) {
  int32_t form = 0, count = 0, fsub = 0, st = 0;
  // Any sub-code.
  el_findsub(h, code, -1, form, count, fsub, st);
  return st == 0;
}

// A line element's five values (a line, or the leader line of a note of subtype 4).
bool probe_line(const ELEM_REF& e, double* l) {
  if (e.off == 0 || !el_reflive(e)) return false;
  ELEM_REF ln = e;
  if (el_gettype(e) == 3018) {
    ELEM_REF refs[2] = {{0, 0}, {0, 0}};
    if (el_datlen(e) >= 1) el_getrefs(e, 1, 0, refs);
    if (el_datlen(e) >= 2) el_getrefs(e, 1, 1, refs + 1);
    ln = refs[0];
    if (ln.off == 0 || !el_reflive(ln) || (el_getsubtype(ln) != 9 && el_getsubtype(ln) != 10))
      ln = refs[1];
    if (ln.off == 0 || !el_reflive(ln)) return false;
  }
  int32_t count = 0;
  el_datcount(2, ln, count);
  if (count < 5) return false;
  el_getpts(ln, 5, 0, l);
  for (int k = 0; k < 5; ++k)
    if (!std::isfinite(l[k])) return false;
  return true;
}

}  // namespace

// Works in rounds: wait for an input, turn it into a point of the curve, mark the point, then page
// through its values. A pick made on the pages starts the next round without a new prompt; other
// inputs that end the pages are left in state for the caller.
void ed_inqconic(const ELEM_REF& e, const double* pick, const double* a, const double* b,
                 const double* t, int32_t& state) {
  const double scale = a[4] != 0.0 ? a[4] : 1.0;
  int32_t n = 0, k1 = 0, k2 = 0;
  double t1 = 0.0, t2 = 0.0, gmodel = 0.0;
  el_geomcurve(e, n, k1, t1, k2, t2, gmodel);
  if (!std::isfinite(gmodel)) gmodel = 0.0;
  const double gview = gmodel / scale;
  const double length = el_curvelen(e, k1, t1, k2, t2) / scale;
  // Probes run on curve, which is e itself unless a curve can be made from a subtype-4 conic.
  // Length, offset and properties are still read from e, so the segment numbers of both must
  // agree.
  ELEM_REF curve = e;
  bool has21 = false, has19 = false;
  double value21 = 0.0;
  int32_t type = 0, sub = 0;
  el_gettypes(e, type, sub);
  if (type == 12 && (sub == 2 || sub == 4)) {
    ELEM_REF h{0, 0};
    int32_t psub = 0;
    if (prop_holder(e, h, psub)) {
      if (has_sub(h, 21)) {
        has21 = true;
        value21 = lead_value(h, psub);
        num(1100, value21);
        if (sub == 4) {
          ELEM_REF out{0, 0};
          int32_t st = 0;
          ed_mkcurve(0, e, gmodel, out, st);
          if (st == 0 && out.off != 0) {
            curve = out;
          } else if (st == 1 || st == 2) {
            msg(25004);
          } else {
            dm_negstat(st);
          }
        }
      }
      has19 = has_sub(h, 19);
    }
  }
  // Kept across rounds, so the prompt for a shifted line offers the previous distance again.
  double d = 0.0;  // the last offset distance keyed
  ELEM_REF marker{0, 0};
  bool pending = false;  // an input of the pages waits to be handled as a probe
  for (;;) {
    if (!pending) {
      msg(1002);
      num(1010, length);
      const double count = n;
      num(1058, count);
      if (std::fabs(gview) > drwunits.pttol) num(1029, gview);
      wait("111011", state);
    }
    pending = false;
    Probe pr;
    int32_t st = 1;
    if (state == 1) {
      ELEM_REF el{0, 0}, picked{0, 0};
      int32_t types[2] = {0, 0}, ptypes[2] = {0, 0};
      double pp[2] = {0.0, 0.0};
      ev_getpick(el, types, picked, ptypes, pp);
      if (types[0] == 1) {
        double p[2] = {0.0, 0.0};
        int32_t count = 0;
        el_datcount(2, el, count);
        if (count >= 2) el_getpts(el, 2, 0, p);
        ed_ptonelem(ED_PT_ENDNEAR, p, curve, p, pr.f, pr.dir, pr.seg, pr.t, st);
        // A point beyond the curve's end still counts as found; the first page then adds message
        // 1133.
        if (st == -1) pr.beyond = true;
        if (st == -1) st = 0;
      } else if (types[0] == 2 || (types[0] == 3018 && types[1] == 4)) {
        double l[5];
        if (!probe_line(el, l)) {
          st = 1;
        } else {
          num(1030, d);
          wait("001111", state);
          // Class 3 keys a new distance and class 4 takes the one shown. Other inputs end the
          // whole inquiry, with state left for the caller.
          if (state != 3 && state != 4) return;
          if (state == 3) {
            int32_t kc = 0;
            double kv[1] = {d};
            ev_getkeyin(1, kc, kv);
            if (kc >= 1 && std::isfinite(kv[0])) d = kv[0];
          }
          // Picks the side of the shift from the view's axes: the first two line values are
          // compared with the x axis, or with the y axis when they lie more than about 45 degrees
          // from x. In an unturned view of scale 1, values (0, -1) give sign -1, so d = 5 lowers
          // the third value by 5 and the line moves up.
          double w = l[0] * a[2] + l[1] * a[3];
          if (std::fabs(w) < 0.7071067) w = a[2] * l[1] - a[3] * l[0];
          const double sign = w < 0.0 ? -1.0 : 1.0;
          const double shifted[5] = {l[0], l[1], l[2] + std::fabs(a[4]) * sign * d, l[3], l[4]};
          const int32_t desc[8] = {2, 0, 0, 0, 0, 0, 0, 0};
          ELEM_REF line{0, 0};
          int32_t cs = 0, id = 0;
          el_newrec(desc, 5, shifted, id, line, cs);
          double x[2] = {0.0, 0.0};
          if (cs == 0 && line.off != 0) ed_consgeom(line, curve, pp, pp, x, cs);
          if (cs == 0 && line.off != 0) {
            ed_ptonelem0(x, curve, x, pr.f, pr.dir, pr.seg, pr.t, st);
          } else {
            st = 1;
          }
        }
      } else {
        st = 1;
      }
    } else if (state == 2) {
      double p[2] = {0.0, 0.0};
      ev_getpos(p);
      ed_ptonelem(ED_PT_ENDNEAR, p, curve, p, pr.f, pr.dir, pr.seg, pr.t, st);
      if (st == -1) pr.beyond = true;
      if (st == -1) st = 0;
    } else if (state == 3) {
      double rad = 0.0, deg = 0.0;
      int32_t dms[3] = {0, 0, 0};
      ed_numentry(rad, deg, dms);
      // ed_numentry reports an entry without a usable angle by this exact value.
      if (rad == -9999.0) {
        st = 1;
      } else {
        const double v[2] = {std::cos(rad), std::sin(rad)};
        double dir[2];
        // The angle is keyed in view coordinates, while the curve is searched in model
        // coordinates.
        xf_vec2(1, a, v, dir);
        ed_concpts(dir, curve, pick, pr.f, pr.seg, pr.t, st);
        if (st == 0) {
          // The tangent at the root, made a unit vector.
          double c[12], p[2], tan[2], len = 0.0;
          int32_t nn = 0, s1 = 0, s2 = 0;
          double u1 = 0.0, u2 = 0.0, off = 0.0;
          el_geomcurve(curve, nn, s1, u1, s2, u2, off);
          el_geom3011(curve, pr.seg, c);
          el_geom3011c(c, c);
          el_geom3011b(pr.t, c, off, p, tan);
          vec_unit2(tan, pr.dir, len);
        }
      }
    } else {
      return;
    }
    if (st != 0) {
      msg(25000);
      continue;
    }
    // The direction marker at the point.
    const double md[4] = {pr.f[0], pr.f[1], pr.dir[0], pr.dir[1]};
    int32_t ms = 0;
    ed_marker(ED_MKCREATE, ED_MKDIR, md, marker, ms);
    if (ms != 0) {
      msg(25000);
      continue;
    }
    // The values of the probe.
    double fv[2], fg[3], tv[2], tg[3];
    xf_pt2(2, a, pr.f, fv);
    {
      // The 3-D values go through placement B, not A, and get z = 0 before T is applied.
      double q[3] = {0.0, 0.0, 0.0};
      xf_pt2(2, b, pr.f, q);
      xf_pt3(3, t, q, fg);
    }
    xf_vec2(2, a, pr.dir, tv);
    {
      double q[3] = {0.0, 0.0, 0.0};
      xf_vec2(2, b, pr.dir, q);
      xf_vec3(3, t, q, tg);
    }
    double angle = std::atan2(tv[1], tv[0]), deg = 0.0;
    int32_t dms[4] = {0, 0, 0, 0};
    ut_angconv(1, angle, deg, dms);
    EDCURV cv;
    {
      double c[12];
      el_geom3011(curve, pr.seg, c);
      el_geom3011c(c, c);
      // The offset in model units: the curvature is that of the model geometry.
      cv = ed_curvature(c, pr.t, gmodel);
    }
    double v21 = 0.0, v19 = 0.0;
    bool ok21 = false, ok19 = false;
    if (has21) {
      int32_t ps = 0;
      ed_segprop(e, 21, pr.seg, pr.t, v21, ps);
      // A failed lookup only leaves its value off the second page; the probe itself goes on.
      ok21 = ps == 0;
      v21 *= kRadToDeg;
    }
    if (has19) {
      int32_t ps = 0;
      ed_segprop(e, 19, pr.seg, pr.t, v19, ps);
      ok19 = ps == 0;
      v19 *= kRadToDeg;
    }
    // The pages.
    int page = 0;
    for (;;) {
      if (page == 0) {
        msg(1003);
        num(1134, fv[0]);
        num(1135, fv[1]);
        if (has21) num(1136, value21);
        if (pr.beyond) msg(1133);
      } else if (page == 1) {
        num(1026, deg);
        if (cv.notan) {
          msg(1139);
        } else {
          if (cv.straight)
            msg(1137);
          else
            num(1028, cv.radius);
          if (cv.sharp)
            msg(1138);
          else
            num(1031, cv.k);
        }
        ev_msgparm(1027, 3, dms);
        if (ok21) num(1101, v21);
        if (ok19) num(1102, v19);
      } else {
        num(1044, fg[0]);
        num(1045, fg[1]);
        num(1046, fg[2]);
        num(1032, tg[0]);
        num(1033, tg[1]);
        num(1034, tg[2]);
      }
      wait(ED_MASKPAGES, state);
      if (state != 4) break;
      // Pages run 0, 1, 2 and back to 0.
      page = (page + 1) % 3;
    }
    // Reached from the pages by whatever input ends them, so the marker is gone before the next
    // probe or the return.
    ed_marker(ED_MKDELETE, ED_MKDIR, nullptr, marker, ms);
    marker = ELEM_REF{0, 0};
    if (state != 1) return;
    pending = true;
  }
}
