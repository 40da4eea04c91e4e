#include "curves/approx/splconvjoin.h"

#include <cmath>
#include <vector>

#include "curves/approx/splconv.h"
#include "curves/splrec.h"

namespace {

constexpr int32_t kLevels = 15;

struct Level {
  double a, b, pa[3], pb[3], da[3], db[3];
};

}  // namespace

void spl_convjoin(const int32_t& code, const int32_t& check, const int32_t* src,
                  const int32_t* param, const int32_t& n, const double* knots, const double* pts,
                  const int32_t& order, const double& tol, const int32_t& /*unused*/,
                  BSPCACHE& pcache, int32_t* result, int32_t& status) {
  status = 0;
  if (order != 4 || n < 2) {
    status = 1;
    return;
  }
  if (check != 0 && check != 1) {
    status = 2;
    return;
  }
  const double tol2 = tol * tol;
  BSPCACHE scache{};
  pcache.w[BC_ID0] = pcache.w[BC_ID1] = 0;
  // The source's point and derivative at result parameter t (the derivative in t).
  auto source = [&](double t, double* p, double* d) {
    double s = t, ds = 1.0;
    if (code != 1) {
      double r[4];
      int32_t od = 0;
      bsp_evalpt(param, 2, t, od, r, pcache);
      s = r[0];
      ds = r[od];
    }
    double v[6];
    int32_t od = 0;
    bsp_evalpt(src, 2, s, od, v, scache);
    for (int32_t c = 0; c < 3; ++c) {
      p[c] = v[c];
      d[c] = ds * v[3 + c];
    }
    return od == 3;
  };
  // The derivative at the end b of a source interval, from inside the span holding its
  // middle when b is that span's end.
  auto end_derivative = [&](double a, double b, double* d) {
    double p[3];
    if (code < 10) {
      double sa = a, sb = b, ds = 1.0;
      if (code != 1) {
        double r[4];
        int32_t od = 0;
        bsp_evalpt(param, 1, a, od, r, pcache);
        sa = r[0];
        bsp_evalpt(param, 2, b, od, r, pcache);
        sb = r[0];
        ds = r[od];
      }
      int32_t s = 0, sc = 0;
      double lo = 0, hi = 0;
      crv_findspan(src, 0.5 * (sa + sb), s, lo, hi, sc);
      if (s > 0 && hi == sb) {
        double v[6];
        int32_t od = 0;
        evbcjn(0, src, 3, 1, 2, s, od, v);
        if (od != 3) return false;
        for (int32_t c = 0; c < 3; ++c) d[c] = ds * v[3 + c];
        return true;
      }
    }
    return source(b, p, d);
  };
  // The candidate piece in an inline holder of its own.
  std::vector<int32_t> cand(static_cast<std::size_t>(SH_REC + crv_reclen(4, 4, 3)), 0);
  cand[SH_ROOM] = static_cast<int32_t>(crv_reclen(4, 4, 3));
  // The result so far: control points and the stored knots (without the two outermost).
  std::vector<double> ctl, kts;
  double prev_db[3] = {0, 0, 0}, prev_h = 0.0;
  bool halved = false;
  auto accept = [&](const Level& L) {
    const double h = (L.b - L.a) / 3.0;
    if (ctl.empty()) {
      ctl.insert(ctl.end(), L.pa, L.pa + 3);
      for (int32_t c = 0; c < 3; ++c) ctl.push_back(L.pa[c] + h * L.da[c]);
      kts.insert(kts.end(), {L.a, L.a, L.a});
    } else {
      // The previous piece was checked with its own end derivative: keep it, and where it
      // differs from the next piece's start derivative so far that a double knot would move
      // the joint, keep the corner with a triple knot.
      double gap = 0.0;
      for (int32_t c = 0; c < 3; ++c) gap += (prev_db[c] - L.da[c]) * (prev_db[c] - L.da[c]);
      gap = std::sqrt(gap) * prev_h * h / (prev_h + h);
      for (int32_t c = 0; c < 3; ++c) ctl.push_back(L.pa[c] - prev_h * prev_db[c]);
      kts.insert(kts.end(), {L.a, L.a});
      if (gap > 1e-3 * tol) {
        ctl.insert(ctl.end(), L.pa, L.pa + 3);
        kts.push_back(L.a);
      }
      for (int32_t c = 0; c < 3; ++c) ctl.push_back(L.pa[c] + h * L.da[c]);
    }
    for (int32_t c = 0; c < 3; ++c) prev_db[c] = L.db[c];
    prev_h = h;
  };

  std::vector<Level> stack;
  stack.reserve(kLevels);
  Level last{};
  for (int32_t i = 1; i <= n - 1; ++i) {
    Level L{};
    L.a = knots[i + 2];
    L.b = knots[i + 3];
    for (int32_t c = 0; c < 3; ++c) {
      L.pa[c] = pts[3 * (i - 1) + c];
      L.pb[c] = pts[3 * i + c];
    }
    double p[3];
    if (!source(L.a, p, L.da) || !end_derivative(L.a, L.b, L.db)) {
      status = 4;
      return;
    }
    stack.assign(1, L);
    while (!stack.empty()) {
      const Level top = stack.back();
      const double tm = 0.5 * (top.a + top.b), q = 0.25 * (top.b - top.a);
      int32_t st = 0;
      bsp_newfit(3, top.pa, top.pb, top.da, top.db, top.a, top.b, cand.data(), st);
      if (st != 0) {
        status = 3;  // halved below the shortest piece
        return;
      }
      double pm[3], dm[3];
      bool ok = source(tm, pm, dm);
      auto passes = [&](const double* P) {
        double pt[3], der[3], t = 0.0;
        int32_t s = 0;
        ptxbs3(2, P, cand.data(), top.a, top.b, pt, der, 0, t, s);
        if (s != 0) return -1;
        double dd = 0.0;
        for (int32_t c = 0; c < 3; ++c) dd += (pt[c] - P[c]) * (pt[c] - P[c]);
        return dd < tol2 ? 1 : 0;
      };
      int32_t verdict = ok ? passes(pm) : -1;
      if (verdict == 1 && check == 1)
        for (const double tq : {tm + q, tm - q}) {
          double pq[3], dq[3];
          verdict = source(tq, pq, dq) ? passes(pq) : -1;
          if (verdict != 1) break;
        }
      if (verdict < 0) {
        status = 4;
        return;
      }
      if (verdict == 1) {
        stack.pop_back();
        if (n == 2 && !halved) {
          bsp_newfit(-2, top.pa, top.pb, top.da, top.db, top.a, top.b, result, st);
          status = st != 0 ? 5 : 0;
          return;
        }
        accept(top);
        last = top;
        continue;
      }
      if (static_cast<int32_t>(stack.size()) >= kLevels) {
        status = 3;
        return;
      }
      halved = true;
      Level left = top, right = top;
      left.b = right.a = tm;
      for (int32_t c = 0; c < 3; ++c) {
        left.pb[c] = right.pa[c] = pm[c];
        left.db[c] = right.da[c] = dm[c];
      }
      stack.back() = right;
      stack.push_back(left);
    }
  }
  // The end of the last piece.
  const double h = (last.b - last.a) / 3.0;
  for (int32_t c = 0; c < 3; ++c) ctl.push_back(last.pb[c] - h * last.db[c]);
  ctl.insert(ctl.end(), last.pb, last.pb + 3);
  kts.insert(kts.end(), {last.b, last.b, last.b});
  const auto N = static_cast<int32_t>(ctl.size() / 3);
  int32_t st = 0;
  crv_newcurve(-2, result, 4, 0, 3, N, kts.data(), ctl.data(), st);
  status = st != 0 ? 6 : 0;
}
