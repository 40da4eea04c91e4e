/*
 * Finds the points of a spline curve nearest to a given point, through a search function that can
 * be exchanged at run time. The built-in search samples the spans in the range, polishes interior
 * samples by Newton steps, and then keeps the candidates whose distance ties with the smallest.
 * Maxima and other stationary points may be reached too; the comparison of distances removes them.
 */
#include "curves/pending_ptxspans.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "curves/spline.h"
#include "curves/splrec.h"

namespace {
SPL_PTXSPANS cursearch = spl_ptxspans;
constexpr int32_t kSamples = 8;
constexpr int32_t kMaxDim = 16;
}  // namespace

SPL_PTXSPANS spl_ptxsearch() { return cursearch; }
// A null pointer restores the built-in search, so cursearch is never null.
void spl_ptxsetsearch(SPL_PTXSPANS fn) { cursearch = fn != nullptr ? fn : spl_ptxspans; }

void spl_ptxspans(const int32_t& mode, const int32_t* hold, const double* p,
                  const int32_t& wanted, const double* range, const double& tol1,
                  const double& /*tol2*/, int32_t* /*statw*/, const int32_t& m, double* list,
                  double& dist, int32_t& count, double* /*work*/, int32_t& status) {
  count = 0;
  status = 1;
  if ((mode != 1 && mode != 3) || wanted < 1 || m < 1 || m > kMaxDim) return;
  // Stays 3 through the returns below until some candidate has been evaluated.
  status = 3;
  int32_t k = 0, kind = 0, dim = 0, n = 0;
  crv_gethdr(hold, k, kind, dim, n);
  // For a rational curve the weight is not a coordinate, so m must equal dim - 1.
  if (n < k || k < 1 || (kind != 0 ? dim - 1 : dim) != m) return;
  double lo = 0, hi = 0, tk = 0, tn1 = 0;
  crv_getrange(hold, lo, hi, tk, tn1);
  double a = tk, b = tn1;
  if (mode == 3) {
    a = std::fmax(range[0], tk);
    b = std::fmin(range[1], tn1);
  }
  if (!(a <= b)) return;
  const double tol = tol1 > 0.0 ? tol1 : 1e-9;
  // One list entry holds the point, its first derivative and the parameter: 7 doubles for m = 3.
  const int32_t stride = 2 * m + 1;
  BSPCACHE cache{};
  double res[3 * kMaxDim];
  // Candidate parameters: samples of every span inside [a, b], polished.
  std::vector<double> cand;
  int32_t s = 0, code = 0, d = 0;
  double tlo = 0, thi = 0;
  crv_findspan(hold, a, s, tlo, thi, code);
  // The guard bounds the walk to n + 1 spans even if the span search never reports an end.
  for (int32_t guard = 0; s > 0 && guard <= n; ++guard) {
    const double x0 = std::fmax(tlo, a), x1 = std::fmin(thi, b);
    for (int32_t q = 0; q <= kSamples && x0 <= x1; ++q) {
      double t = x0 + (x1 - x0) * q / kSamples;
      // The two end samples stay unpolished, so minima at span ends or range limits, where the
      // slope need not vanish, are still candidates.
      if (q > 0 && q < kSamples) {
        for (int32_t it = 0; it < 20; ++it) {
          int32_t od = 0;
          bsp_evalpt(hold, 3, t, od, res, cache);
          if (od != m) break;
          double g = 0, h = 0;
          for (int32_t c = 0; c < m; ++c) {
            // g is half the derivative of the squared distance and h is the derivative of g, so t
            // - g / h is a Newton step; it is clamped to the span.
            g += (res[c] - p[c]) * res[m + c];
            h += res[m + c] * res[m + c] + (res[c] - p[c]) * res[2 * m + c];
          }
          if (!(std::fabs(h) > 1e-300)) break;
          const double tn = std::fmin(std::fmax(t - g / h, x0), x1);
          const bool done = std::fabs(tn - t) <= 1e-14 * (1 + std::fabs(t));
          t = tn;
          if (done) break;
        }
      }
      cand.push_back(t);
    }
    if (thi >= b) break;
    const int32_t s0 = s;
    crv_knotnext(hold, s0, s, d, tlo, thi);
  }
  // The least distance, then the distinct points within tol of it, in parameter order found.
  std::vector<double> dd(cand.size()), pts(cand.size() * static_cast<std::size_t>(2 * m));
  double best = HUGE_VAL;
  for (std::size_t i = 0; i < cand.size(); ++i) {
    int32_t od = 0;
    bsp_evalpt(hold, 2, cand[i], od, res, cache);
    if (od != m) {
      dd[i] = HUGE_VAL;
      continue;
    }
    std::memcpy(&pts[i * static_cast<std::size_t>(2 * m)], res, sizeof(double) * 2 * m);
    double e = 0;
    for (int32_t c = 0; c < m; ++c) e += (res[c] - p[c]) * (res[c] - p[c]);
    dd[i] = std::sqrt(e);
    if (dd[i] < best) best = dd[i];
  }
  if (!(best < HUGE_VAL)) return;
  status = 0;
  dist = best;
  int32_t found = 0;
  for (std::size_t i = 0; i < cand.size(); ++i) {
    if (!(dd[i] - best <= tol)) continue;
    const double* x = &pts[i * static_cast<std::size_t>(2 * m)];
    bool same = false;
    // Compares positions, not parameters: samples that converged together, or the shared end of
    // two spans, give one entry with the first parameter found.
    for (int32_t j = 0; j < found && j < wanted && !same; ++j) {
      const double* y = list + static_cast<std::ptrdiff_t>(j) * stride;
      double e = 0;
      for (int32_t c = 0; c < m; ++c) e += (x[c] - y[c]) * (x[c] - y[c]);
      same = std::sqrt(e) < tol;
    }
    if (same) continue;
    if (found < wanted) {
      double* y = list + static_cast<std::ptrdiff_t>(found) * stride;
      std::memcpy(y, x, sizeof(double) * 2 * m);
      y[2 * m] = cand[i];
    }
    // Counted even when the list is full, so that surplus points raise status 21 while count stops
    // at wanted.
    ++found;
  }
  count = found < wanted ? found : wanted;
  if (found > wanted) status = 21;
}
