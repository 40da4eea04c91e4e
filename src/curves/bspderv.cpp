// Evaluation through derivative curves: the span's control points are differentiated step
// by step and each derivative curve is evaluated by de Boor's algorithm; one-sided values
// at knots; the output step for polynomial, rational and homogeneous rows.
#include <cmath>
#include <cstring>

#include "curves/blkabort.h"
#include "curves/spline.h"
#include "curves/splkern.h"

namespace {

// These sizes must agree with the tests in limits, which guard the fixed arrays below: at most
// order 24, dimension 4 and 24 rows.
constexpr int32_t kMaxK = 24, kMaxDim = 4, kMaxRows = 24;

// The derivative evaluators' shared work areas.
struct DERVWORK {
  double knots[2 * kMaxK];
  double pts[kMaxK * kMaxDim];
  double work[kMaxK * kMaxDim];
  double rows[kMaxRows * kMaxDim];
};
// One static instance serves all calls, so evaluations must not overlap in several threads.
DERVWORK dervwork;

bool weight_ok(double w) {
  return w != 0.0 && std::isfinite(w);
}

// The record of a curve within the evaluators' limits (fatal beyond them); false when the
// record is no curve. One resolution serves the whole evaluation: it only reads.
bool limits(const int32_t* hold, const int32_t& nrows, SPLREC& r) {
  crv_resolve(hold, r);
  if (r.dim >= 5 || nrows >= 25 || r.k >= 25) {
    int32_t st = 0;
    blk_abort("evbcjn", 4, st);
    return false;
  }
  // A rational curve needs at least one coordinate beside its weight, hence dim >= 2.
  return r.k >= 1 && r.n >= r.k && nrows >= 1 && (r.kind == 0 || r.dim >= 2);
}

// Span s of the resolved curve r at t: its 2k - 2 knots from t_(s+1) and its k points.
void span_eval(const SPLREC& r, int32_t s, double t, int32_t mode, int32_t nrows,
               int32_t& outdim, double* result) {
  DERVWORK& w = dervwork;
  const int32_t k = r.k, kind = r.kind, dim = r.dim;
  // Offsets count two units per double. With k = 4 and s = 1 this copies the six knots t_2 .. t_7,
  // and the next copy takes points 1 .. 4.
  std::memcpy(w.knots, r.rec + r.oknot + 2 * static_cast<int64_t>(s),
              sizeof(double) * static_cast<std::size_t>(2 * k - 2));
  std::memcpy(w.pts, r.rec + r.ocoord + 2 * static_cast<int64_t>(s - 1) * dim,
              sizeof(double) * static_cast<std::size_t>(k * dim));
  // Converts the copy, so the record keeps its own form; bspevc overwrites this copy too.
  if (kind == 2) bsp_tohomog(dim, k, w.pts);
  bspevc(nrows, k, dim, t, w.knots, w.pts, w.work, w.rows);
  bsp_dervout(mode, kind, dim, nrows, w.rows, outdim, result);
}

}  // namespace

void bsp_evalderv(const int32_t& skip, const int32_t* hold, const int32_t& mode,
                  const int32_t& nrows, const double& u, int32_t& outdim, double* result) {
  // An outdim of 0 tells the caller that no result was written; it is set before any early return.
  outdim = 0;
  if (skip != 0) return;
  SPLREC r;
  if (!limits(hold, nrows, r) || !std::isfinite(u)) return;
  int32_t s = 0, code = 0;
  double tlo = 0, thi = 0;
  crv_spanof(r, u, s, tlo, thi, code);
  if (s < 1) return;
  span_eval(r, s, u, mode, nrows, outdim, result);
}

void evbcjn(const int32_t& /*unused*/, const int32_t* hold, const int32_t& side,
            const int32_t& mode, const int32_t& nrows, const int32_t& s, int32_t& outdim,
            double* result) {
  outdim = 0;
  SPLREC r;
  if (!limits(hold, nrows, r) || s < 1 || s > r.n - r.k + 1) return;
  double ends[2] = {0, 0};  // the knots where span s begins and ends
  // Zero-based index s + k - 2 is knot t_(s+k-1): for k = 4, s = 1 the pair is t_4, t_5.
  std::memcpy(ends, r.rec + r.oknot + 2 * static_cast<int64_t>(s + r.k - 2), sizeof ends);
  int32_t span = s, other = 0, d = 0;
  double t = 0, ta = 0, tb = 0;
  switch (side) {
    case 1:
      // Sides 1 and 4 approach the knot from the neighbouring span, sides 2 and 3 from span s
      // itself. Without a neighbour, span s and its own end knot are used.
      crv_prevof(r, s, other, d, ta, tb);
      span = other != 0 ? other : s;
      t = other != 0 ? tb : ends[0];
      break;
    case 2:
      t = ends[0];
      break;
    case 3:
      t = ends[1];
      break;
    case 4:
      crv_nextof(r, s, other, d, ta, tb);
      span = other != 0 ? other : s;
      t = other != 0 ? ta : ends[1];
      break;
    default:
      return;
  }
  span_eval(r, span, t, mode, nrows, outdim, result);
}

void bsp_dervout(const int32_t& mode, const int32_t& kind, const int32_t& dim, const int32_t& nrows,
                 double* rows, int32_t& outdim, double* result) {
  outdim = 0;
  int32_t od = 0;
  if (mode == 0) {
    od = dim;
  } else if (mode == 1) {
    od = dim;
    if (kind != 0) {
      // The division needs a finite nonzero weight; otherwise outdim stays 0 and result is
      // untouched.
      if (!weight_ok(rows[dim - 1])) return;
      bsp_ratdervs(nrows - 1, dim, rows);
      od = dim - 1;
    }
  } else if (mode == 2) {
    // A polynomial row gains a weight column: bsp_copyrows fills it with 1 in the value row and 0
    // in the derivative rows.
    od = kind != 0 ? dim : dim + 1;
  } else {
    return;
  }
  bsp_copyrows(nrows, dim, od, rows, result);
  outdim = od;
}

void bsp_copyrows(const int32_t& nrows, const int32_t& dim, const int32_t& outdim,
                  const double* rows, double* result) {
  for (int32_t r = 0; r < nrows; ++r)
    for (int32_t c = 0; c < outdim; ++c)
      result[r * outdim + c] = c < dim ? rows[r * dim + c] : (r == 0 ? 1.0 : 0.0);
}

// Differentiates pts in place, so the caller's points are lost once nd exceeds 1.
void bspevc(const int32_t& nd, const int32_t& k, const int32_t& m, const double& t,
            const double* knots, double* pts, double* work, double* table) {
  if (nd < 1 || k < 1 || m < 1) return;
  spl_evdcrv(k, m, t, knots, pts, work);
  std::memcpy(table, work, sizeof(double) * static_cast<std::size_t>(m));
  for (int32_t j = 2; j <= nd; ++j) {
    // Order of the derivative curve for row j: k = 4 gives 3, 2, 1 for rows 2 to 4, and from row 5
    // on the derivatives vanish.
    const int32_t d = k - j + 1;
    double* row = table + (j - 1) * m;
    if (d <= 0) {
      for (int32_t c = 0; c < m; ++c) row[c] = 0.0;
      continue;
    }
    // Turns d + 1 points into d. Each differentiation drops the first knot, so the evaluation that
    // follows starts one knot later than this call.
    spl_dcrvpts(1, d + 1, m, knots + (j - 2), pts);
    spl_evdcrv(d, m, t, knots + (j - 1), pts, work);
    std::memcpy(row, work, sizeof(double) * static_cast<std::size_t>(m));
  }
}

// Solves Leibniz's rule for the product of weight and curve. Here nd is the highest derivative
// order, not the row count. Rows go upwards because row r needs the finished lower rows, and the
// weight column is left as it was since later rows still read it.
void bsp_ratdervs(const int32_t& nd, const int32_t& m, double* rows) {
  if (m < 2 || nd < 0 || !weight_ok(rows[m - 1])) return;
  const int32_t wd = m - 1;
  const double w0 = rows[wd];
  auto W = [&](int32_t r) { return rows[r * m + wd]; };
  for (int32_t c = 0; c < wd; ++c) rows[c] /= w0;
  for (int32_t r = 1; r <= nd; ++r) {
    double b = 1.0;  // binomial (r, s)
    for (int32_t c = 0; c < wd; ++c) {
      // Takes the s = r term first, whose binomial is 1; the loop subtracts the others.
      double v = rows[r * m + c] - W(r) * rows[c];
      b = 1.0;
      for (int32_t s = 1; s <= r - 1; ++s) {
        // Updates the binomial from its predecessor: r = 4 gives 4, 6, 4.
        b = b * (r - s + 1) / s;
        v -= b * W(s) * rows[(r - s) * m + c];
      }
      rows[r * m + c] = v / w0;
    }
  }
}

void bsp_copyd(const int32_t& n, const double* src, double* dst) {
  // memmove lets source and destination overlap.
  if (n > 0) std::memmove(dst, src, sizeof(double) * static_cast<std::size_t>(n));
}

// Swaps the storage order: with m = 2, n = 3, a[4] goes to b[2]. The arrays must not overlap,
// since b is written while a is still being read.
void bsp_transp(const int32_t& m, const int32_t& n, const double* a, double* b) {
  for (int32_t i = 0; i < m; ++i)
    for (int32_t j = 0; j < n; ++j) b[i * n + j] = a[j * m + i];
}
