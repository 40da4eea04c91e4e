// The clamped span of a curve: its window and points, both ends raised to multiplicity
// k - 1 by repeated insertion.
#include "curves/splspan.h"

#include <cstring>

#include "curves/spline.h"
#include "curves/splknot.h"
#include "curves/splrec.h"

namespace {

struct SpanWork {
  double knots[3 * BSP_MAXORDER];
  double pts[2 * BSP_MAXSPAN];
};
SpanWork spw;

// Knots from number q (1-based) and points from index i of a resolved record, read once
// the record has been checked (one resolution per call).
void read_knots(const SPLREC& r, int64_t q, int32_t m, double* out) {
  if (m > 0)
    std::memcpy(out, r.rec + r.oknot + 2 * (q - 1), sizeof(double) * static_cast<std::size_t>(m));
}
void read_pts(const SPLREC& r, int64_t i, int32_t m, double* out) {
  if (m > 0)
    std::memcpy(out, r.rec + r.ocoord + 2 * (i - 1) * r.dim,
                sizeof(double) * static_cast<std::size_t>(m) * static_cast<std::size_t>(r.dim));
}

}  // namespace

void spl_getdata(const int32_t* hold, const int32_t& s, int32_t& prev, int32_t& count,
                 double* knots, double* points) {
  SPLREC r;
  crv_resolve(hold, r);
  spl_getdataof(r, s, prev, count, knots, points);
}

void spl_getdataof(const SPLREC& r, const int32_t& s, int32_t& prev, int32_t& count,
                   double* knots, double* points) {
  if (r.rec == nullptr || r.n < r.k || s < 1 || s > r.n - r.k + 1 || r.k > BSP_MAXORDER ||
      static_cast<int64_t>(r.k) * r.dim > BSP_MAXSPAN) {
    count = 0;
    return;
  }
  const int32_t k = r.k, dim = r.dim;
  const int64_t shift = static_cast<int64_t>(s) - prev;
  // The window is shifted only when it is one this routine left: a previous span of the
  // record and a count that clamping can give (k .. 2k - 2 points).
  const bool window = prev >= 1 && prev <= r.n - r.k + 1 && count >= k && count <= 2 * k - 2;
  if (window && shift >= 0 && shift < k - 1) {
    const int32_t sh = static_cast<int32_t>(shift);
    int32_t e = sh + count - k;
    if (e > 0) spl_dropfront(e, k, dim, count, knots, points);
    if (sh > 0) {
      double* np = points + static_cast<int64_t>(k - sh) * dim;
      read_pts(r, static_cast<int64_t>(s) + k - sh, sh, np);
      if (r.kind == 2) bsp_tohomog(dim, sh, np);
      read_knots(r, static_cast<int64_t>(s) + 2 * k - 1 - sh, sh, knots + (2 * k - 2 - sh));
    }
    e -= k - 1;
    if (e > 0) {
      int32_t c1 = 1;
      bsp_clampa(k, dim, knots, points, c1);
      if (c1 > 1) spl_dropfront(c1 - 1, k, dim, k + c1 - 1, knots, points);
    }
    int32_t c2 = 1;
    bsp_clampb(k, dim, knots, points, c2);
    count = k + c2 - 1;
    prev = s;
    return;
  }
  count = 0;
  double* K = spw.knots;
  double* P = spw.pts;
  if (k >= 2) read_knots(r, static_cast<int64_t>(s) + 1, 2 * k - 2, K);
  read_pts(r, s, k, P);
  if (r.kind == 2) bsp_tohomog(dim, k, P);
  int32_t c1 = 1, c2 = 1;
  bsp_clampa(k, dim, K, P, c1);
  // Drop what lies before the span: the window starts again k - 1 knots before its end.
  if (c1 > 1) spl_dropfront(c1 - 1, k, dim, k + c1 - 1, K, P);
  bsp_clampb(k, dim, K, P, c2);
  count = k + c2 - 1;
  std::memcpy(knots, K, sizeof(double) * static_cast<std::size_t>(k >= 2 ? 2 * k - 2 + c2 - 1 : 0));
  std::memcpy(points, P, sizeof(double) * static_cast<std::size_t>(count * dim));
  prev = s;
}

void spl_dropfront(const int32_t& n, const int32_t& k, const int32_t& dim, const int32_t& count,
                   double* knots, double* points) {
  if (n <= 0 || n >= count || dim < 0) return;
  const int64_t nk = static_cast<int64_t>(count) + k - 2 - n;
  if (nk > 0) std::memmove(knots, knots + n, sizeof(double) * static_cast<std::size_t>(nk));
  std::memmove(points, points + static_cast<int64_t>(n) * dim,
               sizeof(double) * static_cast<std::size_t>(static_cast<int64_t>(count - n) * dim));
}
