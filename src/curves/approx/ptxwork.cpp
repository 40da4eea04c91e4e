/*
 * Turns the kind into a search mode and an answer limit, borrows one arena block for the answer
 * list and the search's work space, and runs the span search. When several answers tie, a
 * reference line or a second search picks one. The chosen record is copied out before the block is
 * released, which both exits after a successful allocation do.
 */
#include "curves/approx/ptxwork.h"

#include <cstring>

#include "base/arena.h"
#include "base/memory.h"
#include "curves/approx/splptx.h"
#include "curves/splrec.h"
#include "modelfile/vectol.h"

void bsp_ptxwork(const int32_t& kind, const double* p, const int32_t* hold, const double& a,
                 const double& b, const double* refp, const double* refdir, int32_t* statw,
                 int32_t& m, double* pt, double* der, double& t, double& dist, int32_t& status) {
  int32_t k = 0, rkind = 0, dim = 0, n = 0;
  crv_gethdr(hold, k, rkind, dim, n);
  // A rational record keeps the weight as its last coordinate, so its points have one fewer.
  m = rkind != 0 ? dim - 1 : dim;
  dist = 0.0;
  int32_t mode = 0;
  if (kind == 1 || kind == 11 || kind == -1) {
    mode = 1;
  } else if (kind == 2 || kind == 12 || kind == -2) {
    mode = 3;
  } else {
    status = 1;
    return;
  }
  const bool one = kind == 11 || kind == 12;
  const int32_t wanted = one ? 1 : 30;
  // A record without spans would make the per-span work space empty or negative.
  if (n < k || k < 1 || m < 1) {
    status = 2;
    return;
  }
  // Thirty records of point, derivative and parameter at two words a double: m = 3 gives 60 * 7 =
  // 420 words, so work starts 210 doubles in.
  const int64_t listw = 60LL * (2 * m + 1);
  // One span record for each span, and one more for a span that a range running past the end
  // of a closed curve visits twice.
  const int64_t words = listw + 2LL * (2 * m + 4) * (n - k + 2);
  const auto* base = static_cast<const int32_t*>(static_cast<void*>(arena_base()));
  int32_t index = 0, st = 0;
  ut_getarr(0, words > INT32_MAX ? -1 : static_cast<int32_t>(words), base, index, st);
  if (st != 0) {
    status = 2;
    return;
  }
  auto* list = static_cast<double*>(static_cast<void*>(ut_wordat(base, index)));
  double* work = list + listw / 2;
  const SPL_PTXSPANS search = spl_ptxsearch();
  const double range[2] = {a, b};
  double d = 0.0;
  int32_t count = 0;
  search(mode, hold, p, wanted, range, vectol.coincide, vectol.coincide2, statw, m, list, d,
         count, work, st);
  // With one answer wanted, further equally near points are no failure.
  if (st == 21 && one) st = 0;
  if (st != 0 || count < 1) {
    ut_freearr(0, base, index);
    status = st != 0 ? st : 3;
    return;
  }
  const int32_t stride = 2 * m + 1;
  int32_t idx = 1;
  if (count > 1 && m == 3 && !one) {
    int32_t ns = 1;
    if (kind > 0) {
      spl_nearpts(0, list, 0, count, stride, refp, refdir, idx, ns);
    } else {
      // Only m = 3 gets here, so a record has 7 doubles, the parameter at offset 6. This search
      // reuses work but answers into ref, keeping list intact.
      double ref[7] = {}, rd = 0.0;
      int32_t rc = 0, rs = 0;
      search(mode, hold, refp, 1, range, vectol.coincide, vectol.coincide2, statw, m, ref, rd,
             rc, work, rs);
      if ((rs == 0 || rs == 21) && rc >= 1) spl_nearpts(-1, list, 6, count, stride, ref + 6,
                                                        refdir, idx, ns);
    }
    // A choice that fails falls back to the first answer.
    if (ns != 0 || idx < 1 || idx > count) idx = 1;
  }
  const double* e = list + static_cast<std::ptrdiff_t>(idx - 1) * stride;
  std::memcpy(pt, e, sizeof(double) * static_cast<std::size_t>(m));
  std::memcpy(der, e + m, sizeof(double) * static_cast<std::size_t>(m));
  t = e[2 * m];
  dist = d;
  status = 0;
  ut_freearr(0, base, index);
}
