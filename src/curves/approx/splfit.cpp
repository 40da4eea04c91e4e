// The work-space wrapper of the cubic-piece conversion.
#include "curves/approx/splfit.h"

#include "base/arena.h"
#include "base/memory.h"
#include "curves/approx/splseg.h"

void spl_cubapprx(const int32_t& n, const double* values, const int32_t& k1, const double& w2,
                  const int32_t& k3, const double& w4, double& u0, double& u1, int32_t& nknots,
                  int32_t& np, double* knots, double* points, int32_t& status, double* area1,
                  double* area2, double* area3, double* area4) {
  spl_segtospl(n, values, k1, w2, k3, w4, u0, u1, nknots, np, knots, points, status, area1, area2,
               area3, area4);
}

void bsp_cubapprx(const int32_t& n, const double* values, const int32_t& k1, const double& w2,
                  const int32_t& k3, const double& w4, double& u0, double& u1, int32_t& nknots,
                  int32_t& np, double* knots, double* points, int32_t& status) {
  status = 0;
  const int64_t pts = 3 * static_cast<int64_t>(n) + 1;
  const int64_t w1 = 2 * pts, w2w = 6 * pts, w3 = 2 * (3 * static_cast<int64_t>(n) + 5),
                w4w = 2 * (n / 2 + 1);
  const int64_t total = w1 + w2w + w3 + w4w;
  if (total <= 0 || w1 < 0 || w2w < 0 || w3 < 0 || w4w < 0) {
    status = 1;
    return;
  }
  // The pool hands out indexes relative to a base in the arena: the arena's own start.
  const auto* base = static_cast<const int32_t*>(static_cast<void*>(arena_base()));
  int32_t index = 0, st = 0;
  ut_getarr(0, total > INT32_MAX ? -1 : static_cast<int32_t>(total), base, index, st);
  if (st != 0) {
    status = st;
    return;
  }
  // A fresh block of even word counts: its areas hold doubles on their own boundaries.
  auto* block = static_cast<double*>(static_cast<void*>(ut_wordat(base, index)));
  double* a1 = block;
  double* a2 = a1 + w1 / 2;
  double* a3 = a2 + w2w / 2;
  double* a4 = a3 + w3 / 2;
  spl_cubapprx(n, values, k1, w2, k3, w4, u0, u1, nknots, np, knots, points, status, a1, a2, a3,
               a4);
  ut_freearr(0, base, index);
}
