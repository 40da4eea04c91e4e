/*
 * Intersects a line with a spline surface by walking the knot spans in u and v and solving the
 * patches that pass a one-hit quick test. Hits come back in patch parameters, are mapped to
 * surface parameters, and are compared by line parameter so that a point found from two
 * neighbouring patches is kept once. If the tolerance asks for it, a boundary pass then runs
 * spl_lineedge on the four edge curves, which keeps the nearest approach in the record behind the
 * hits. The parameter vectors and the evaluation cache are global, so calls must not overlap and a
 * vector must be read before its function is called again.
 */
#include "curves/surfaces/spllinesrf.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/units.h"
#include "curves/approx/splclose.h"
#include "curves/approx/splctlbox.h"
#include "curves/splrec.h"
#include "curves/srfrec.h"
#include "curves/surfaces/splnormal.h"
#include "curves/surfaces/splpatch.h"
#include "curves/surfaces/srfiso.h"
#include "model/delete.h"
#include "modelfile/vectol.h"

std::vector<double> spl_linesrfpar;
std::vector<double> spl_linesrf0par;

namespace {

SRFCACHE edgecache;

void drop_temp(const int32_t* holder) {
  const ELEM_REF e{holder[SH_HDL], holder[SH_OFF]};
  // Offset 0 means nothing was made, so a zeroed holder may be passed after a failed creation. The
  // delete status stays local and does not replace the caller's error.
  if (e.off == 0) return;
  int32_t st = 0;
  el_delete(e, st);
}

// The boundary pass: the four boundary curves in the order v = va, v = vb, u = ua, u = ub.
void boundary_pass(const double* p, const double* d, const int32_t* hold, double tau, double tau2,
                   int32_t ncount, double* hits, std::vector<double>& par, int32_t& count,
                   int32_t& status) {
  // Set before anything can fail, so the patch hits stay valid on an error return. ncount is a
  // copy, which lets the caller pass one variable for both.
  count = ncount;
  double ua = 0, ub = 0, va = 0, vb = 0, t1 = 0, t2 = 0, t3 = 0, t4 = 0;
  bsp_srfgetrng(hold, ua, ub, va, vb, t1, t2, t3, t4);
  double best = 1e40;
  // Scratch record behind the kept hits: the caller must have room for ncount + 1 records.
  double* slot = hits + static_cast<std::size_t>(ncount) * SPLHIT_LEN;
  struct Edge {
    int32_t dir;
    double a, b, w;
  };
  const Edge edges[4] = {{1, ua, ub, va}, {1, ua, ub, vb}, {2, va, vb, ua}, {2, va, vb, ub}};
  for (int32_t k = 0; k < 4; ++k) {
    const Edge& e = edges[k];
    int32_t crv[SH_REC] = {};
    int32_t st = 0;
    spl_srfiso(-12, hold, e.dir, e.a, e.b, e.w, crv, st);
    if (st != 0) {
      drop_temp(crv);
      status = -(3 * k + 1);
      return;
    }
    int32_t found = 0;
    // best goes in and out, so an edge overwrites slot only when it is nearer than the edges
    // before it. The positive statuses 11 and 12 just mean no better approach, and the loop goes
    // on.
    spl_lineedge(p, d, crv, hold, e.dir, e.w, 0.0, tau2, best, st, found, slot, best, nullptr);
    drop_temp(crv);
    if (st < 0) {
      status = -(3 * k + 2);
      return;
    }
  }
  if (best > tau2) return;
  // Compared by distance in space, not by line parameter, because the boundary point may lie off
  // the line by up to tau2.
  for (int32_t i = 0; i < ncount; ++i) {
    const double* q = hits + static_cast<std::size_t>(i) * SPLHIT_LEN + 2;
    const double dx = q[0] - slot[2], dy = q[1] - slot[3], dz = q[2] - slot[4];
    if (std::sqrt(dx * dx + dy * dy + dz * dz) <= tau) return;
  }
  const double dd = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  // Projection onto the unit direction: with p at the origin, d = (0, 0, 2) and the point (0.01,
  // 0, 6) this is 12 / 2 = 6, a length and not a multiple of d.
  const double t =
      ((slot[2] - p[0]) * d[0] + (slot[3] - p[1]) * d[1] + (slot[4] - p[2]) * d[2]) / dd;
  par.push_back(t);
  count = ncount + 1;
}

void linesrf(const int32_t& kind, const double* p, const double* d, const int32_t* hold,
             const double* tol, int32_t& count, double* hits, int32_t& status,
             std::vector<double>& par) {
  status = 0;
  const int32_t capacity = std::max(count, 0);
  count = 0;
  par.clear();
  // tol = {-0.01, 0.05} gives tau 0.01 and a boundary distance of 0.05; a tol[0] of 0 also
  // switches the pass on, with tau 0.
  const bool pass = !(tol[0] > 0.0);
  const double tau = pass ? -tol[0] : tol[0];
  const double tau2 = pass ? tol[1] : 0.0;
  int32_t ku = 0, kv = 0, kindu = 0, kindv = 0, dim = 0, nu = 0, nv = 0;
  bsp_srfhdr(hold, ku, kv, kindu, kindv, dim, nu, nv);
  const int32_t pku = kindu == 2 ? 1 : kindu, pkv = kindv == 2 ? 1 : kindv;
  if (ku < 1 || kv < 1 || dim < 1 || static_cast<int64_t>(ku) * kv * dim > SRF_MAXCOEF) return;

  // One spare slot beyond the capacity tells an overflow from a full list.
  std::vector<SPLHIT> buf(static_cast<std::size_t>(capacity) + 1);
  std::vector<double> tl(static_cast<std::size_t>(capacity) + 1);
  std::vector<double> net(static_cast<std::size_t>(ku) * kv * dim);
  std::vector<double> coef(SRF_MAXCOEF);
  SPLPLANE pa{}, pb{};
  bool planes = false;
  int32_t n = 0, next = 0;  // hits kept; first slot not yet checked for repeats (0-based)
  bool overflow = false;

  int32_t i0 = 0, i = 0, dd = 0;
  double u0 = 0, u1 = 0;
  bsp_srfknotnx(hold, 1, i0, i, dd, u0, u1);
  for (int32_t su = 0; i != 0 && su < nu && !overflow; ++su) {
    int32_t j0 = 0, j = 0;
    double v0 = 0, v1 = 0;
    bsp_srfknotnx(hold, 2, j0, j, dd, v0, v1);
    for (int32_t sv = 0; j != 0 && sv < nv && !overflow; ++sv) {
      bsp_srfgetpts(hold, i, j, ku, kv, net.data());
      // The quick test over the unit square.
      int32_t cf = 0, got = 0, st = 0;
      double a0 = 0.0, a1 = 1.0, b0 = 0.0, b1 = 1.0;
      SPLHIT one{};
      double t1 = 0.0;
      spl_fitsurf(10, dim, ku, kv, pku, pkv, net.data(), cf, a0, a1, b0, b1, p, d, planes ? 1 : 0,
                  pa, pb, tau, 1, got, &one, coef.data(), st, &t1);
      // The line is the same for the whole walk, so once a quick test ends with a status other
      // than 5, pa and pb are passed on as ready for the later patches.
      if (st != 5) planes = true;
      if (got == 1) {
        spl_patchprep(0, hold, i, j, dim, ku, kv, kindu, kindv, net.data(), nullptr);
        // Set again so that the full solve starts from the whole unit square, whatever the quick
        // test left in these variables.
        cf = 0;
        a0 = 0.0, a1 = 1.0, b0 = 0.0, b1 = 1.0;
        int32_t fresh = 0;
        const int32_t room = capacity + 1 - n;
        spl_fitsurf(kind, dim, ku, kv, pku, pkv, net.data(), cf, a0, a1, b0, b1, p, d, 1, pa, pb,
                    tau, room, fresh, buf.data() + n, coef.data(), st, tl.data() + n);
        const double du = u1 - u0, dv = v1 - v0;
        for (int32_t h = n; h < n + fresh; ++h) {
          // Maps the unit square to the knot span: with u0 = 2 and u1 = 4 a patch u of 0.25
          // becomes 2.5, and Su is halved by the chain rule. The minimum keeps rounding from
          // passing the span's end.
          SPLHIT& r = buf[static_cast<std::size_t>(h)];
          r.u = std::min(r.u * du + u0, u1);
          r.v = std::min(r.v * dv + v0, v1);
          for (int32_t c = 0; c < 3; ++c) r.Su[c] /= du, r.Sv[c] /= dv;
        }
        n += fresh;
        if (fresh == 1 && next == 0 && n == 1) {
          next = 1;
        } else {
          for (int32_t h = std::max(next, 1); h < n;) {
            bool rep = false;
            // Two points of one line with equal parameters are the same point, so tl alone
            // decides. With tau 0.01 and parameters 2.0, 5.0, 2.005 the third is dropped, and both
            // arrays close up together.
            for (int32_t e = 0; e < h && !rep; ++e)
              rep = std::fabs(tl[static_cast<std::size_t>(e)] - tl[static_cast<std::size_t>(h)]) <=
                    tau;
            if (rep) {
              for (int32_t m = h; m + 1 < n; ++m) {
                buf[static_cast<std::size_t>(m)] = buf[static_cast<std::size_t>(m) + 1];
                tl[static_cast<std::size_t>(m)] = tl[static_cast<std::size_t>(m) + 1];
              }
              --n;
            } else {
              ++h;
            }
          }
          next = n;
          if (n > capacity) overflow = true;
        }
      }
      j0 = j;
      bsp_srfknotnx(hold, 2, j0, j, dd, v0, v1);
    }
    i0 = i;
    bsp_srfknotnx(hold, 1, i0, i, dd, u0, u1);
  }
  const int32_t keep = std::min(n, capacity);
  // A raw copy: SPLHIT must have the same layout as the 14 doubles that spl_lineedge writes.
  std::memcpy(hits, buf.data(), sizeof(SPLHIT) * static_cast<std::size_t>(keep));
  par.assign(tl.begin(), tl.begin() + keep);
  count = keep;
  if (overflow || n > capacity) {
    status = 1;
    return;
  }
  if (!pass) return;
  // The boundary pass needs one free record, so a list that is exactly full ends with status 1
  // here.
  if (count >= capacity) {
    status = 1;
    return;
  }
  boundary_pass(p, d, hold, tau, tau2, count, hits, par, count, status);
}

}  // namespace

void spl_linesrf(const int32_t& kind, const double* p, const double* d, const int32_t* hold,
                 const double* tol, int32_t& count, double* hits, int32_t& status) {
  linesrf(kind, p, d, hold, tol, count, hits, status, spl_linesrfpar);
}

void spl_linesrf0(const double* p, const double* d, const int32_t* hold, const double* tol,
                  int32_t& count, double* hits, int32_t& status) {
  linesrf(0, p, d, hold, tol, count, hits, status, spl_linesrf0par);
}

void spl_lineedge(const double* p, const double* d, const int32_t* curve, const int32_t* hold,
                  const int32_t& dir, const double& fixed, const double& /*unused*/,
                  const double& tol2, const double& bestin, int32_t& status, int32_t& found,
                  double* hit, double& bestout, double* /*work*/) {
  status = 0;
  found = 0;
  const double best = bestin;
  // The stored tolerance is already in model units.
  const double eps = vectol.coincide2;
  double box[7] = {};
  int32_t st = 0;
  spl_crvbox(1, curve, 3, box, st);
  if (st != 0) {
    status = -11;
    return;
  }
  const double bx = box[3] - box[0], by = box[4] - box[1], bz = box[5] - box[2];
  // An edge shrunk to a point, such as a pole, is skipped with status 0 and found 0.
  if (std::sqrt(bx * bx + by * by + bz * bz) < eps) return;
  const double ax = std::fabs(d[0]), ay = std::fabs(d[1]), az = std::fabs(d[2]);
  // Picks the largest component of d, so the divisions below are well conditioned; if that one is
  // 0, the line has no direction.
  int32_t c = 2;
  if (ay <= ax && az <= ax)
    c = 0;
  else if (ax <= ay && az < ay)
    c = 1;
  if (!(d[c] != 0.0) || !std::isfinite(d[c])) {
    status = -5;
    return;
  }
  // Cuts the line to the curve's box along axis c: p = 0, d = (2, 0, 0) and a box from x = 4 to 10
  // give slo = 2 and shi = 5. A box that is flat on this axis would give no length, so the range
  // is widened by 1 at both ends.
  double shi = (box[3 + c] - p[c]) / d[c], slo = (box[c] - p[c]) / d[c];
  if (std::fabs(shi - slo) <= eps) slo -= 1.0, shi += 1.0;
  double pts[6];
  for (int32_t k = 0; k < 3; ++k) pts[k] = p[k] + slo * d[k], pts[3 + k] = p[k] + shi * d[k];
  const double lx = pts[3] - pts[0], ly = pts[4] - pts[1], lz = pts[5] - pts[2];
  const double len = std::sqrt(lx * lx + ly * ly + lz * lz);
  if (len <= eps) return;
  // A factor of 0 would collapse the knot range of the segment, so 1 stands in for it.
  const double f = drwunits.upi != 0.0 ? drwunits.upi : 1.0;
  const double knots[4] = {0.0, 0.0, len * f, len * f};
  int32_t line[SH_REC] = {};
  crv_newcurve(-12, line, 2, 0, 3, 2, knots, pts, st);
  if (st != 0) {
    drop_temp(line);
    status = -5;
    return;
  }
  int32_t cnt = 0;
  CLOSEREC res{};
  double delta = 0.0;
  spl_crvcrv(0, curve, line, eps, 1, nullptr, nullptr, 3, cnt, &res.s, delta, st);
  drop_temp(line);
  if (st != 0 && st != 21 && st != 7) {
    status = -11;
    return;
  }
  if (delta > tol2) {
    status = 11;
    return;
  }
  // On a tie the earlier edge stays, for example at a corner that two edges share.
  if (delta >= best) {
    status = 12;
    return;
  }
  double u = res.s, v = fixed;
  if (dir == 2) u = fixed, v = res.s;
  edgecache.ids[0] = edgecache.ids[1] = 0;
  edgecache.spare = 2002;
  double s[3], su[3], sv[3], nn[3], suv[3];
  spl_srfeval2(2, hold, edgecache, u, v, st, s, su, sv, nn, suv);
  if (st != 0) {
    status = -11;
    return;
  }
  // The outputs change only after the evaluation has succeeded, so a failure leaves the caller's
  // best record whole.
  bestout = delta;
  found = 1;
  hit[0] = u, hit[1] = v;
  std::memcpy(hit + 2, s, sizeof s);
  std::memcpy(hit + 5, su, sizeof su);
  std::memcpy(hit + 8, sv, sizeof sv);
  std::memcpy(hit + 11, nn, sizeof nn);
}
