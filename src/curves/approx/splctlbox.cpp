/*
 * Boxes the control points of a curve or surface by walking its spans or patches, gathering the
 * points of each and widening one running box. In the clamped modes the points are the Bezier
 * points, from spl_getdata for a curve and spl_srfpatch for a surface. spl_srfpatch clamps one
 * direction at a time: spl_clampdir treats the points as rows along the slow direction, so
 * spl_blkswap exchanges the directions before the second clamping and again after it.
 */
#include "curves/approx/splctlbox.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "curves/approx/splnear.h"
#include "curves/spline.h"
#include "curves/splknot.h"
#include "curves/splrec.h"
#include "curves/splspan.h"
#include "curves/srfrec.h"

namespace {

bool diagonal(int32_t mode) { return mode == 3 || mode == 4 || mode == 13 || mode == 14; }
bool clamped(int32_t mode) { return mode == 2 || mode == 4 || mode == 12 || mode == 14; }

// Widens the box by the first d coordinates of np points of r doubles (divided by the
// weight, the last double, when rational); the first call starts the box.
void widen(const double* pts, int32_t np, int32_t r, bool rational, int32_t d, bool diag,
           bool& started, double* box) {
  std::vector<double> p(static_cast<std::size_t>(np * d));
  // The division by the weights works on this copy and leaves the caller's points as they are.
  std::vector<double> q(pts, pts + static_cast<std::ptrdiff_t>(np) * r);
  if (rational) bsp_fromhomog(r, np, q.data());
  for (int32_t i = 0; i < np; ++i)
    std::memcpy(p.data() + i * d, q.data() + static_cast<std::ptrdiff_t>(i) * r, sizeof(double) * d);
  // Kinds 2 and 12 start the box at the first point, 1 and 11 widen it; those above 10 leave out
  // the diagonal. A first call without diagonal gives 12, later ones 11.
  const int32_t kind = (diag ? 0 : 10) + (started ? 1 : 2);
  double b[9] = {};
  // Four coordinates need 2 * 4 + 1 = 9 doubles. The diagonal's place is copied in each time but
  // written back only when asked for.
  std::memcpy(b, box, sizeof(double) * (2 * d + 1));
  spl_ptbox(kind, p.data(), d, np, b);
  std::memcpy(box, b, sizeof(double) * (2 * d + (diag ? 1 : 0)));
  started = true;
}

}  // namespace

void spl_ctlbox(const int32_t& mode, const int32_t* hold, const int32_t& d, double* box,
                int32_t& status) {
  const bool curve = mode >= 1 && mode <= 4, surface = mode >= 11 && mode <= 14;
  if (!curve && !surface) {
    box[2 * std::max(d, 0)] = 0.0;
    status = 1;
    return;
  }
  status = 0;
  const bool diag = diagonal(mode), clamp = clamped(mode);
  bool started = false;
  if (d >= 1 && d <= 4) box[2 * d] = 0.0;
  if (curve) {
    SPLREC rec;
    int32_t k = 0, kind = 0, r = 0, n = 0;
    // A record that cannot be resolved leaves k at 0, which the test below turns into status 1.
    if (crv_resolve(hold, rec)) crv_gethdr(hold, k, kind, r, n);
    // The clamped points are homogeneous for every rational kind, while the stored ones are
    // divided only for kind 1. A rational point gives up its last double, so r = 4 allows d up to
    // 3.
    const bool rational = clamp ? kind > 0 : kind == 1;
    if (k < 1 || n < k || d < 1 || d > 4 || d > (rational ? r - 1 : r)) {
      status = 1;
      return;
    }
    std::vector<double> pts(static_cast<std::size_t>(2 * k * r)), knots(static_cast<std::size_t>(3 * k));
    int32_t s0 = 0, s = 0;
    double ta = 0, tb = 0;
    bsp_knotnext(hold, s0, s, ta, tb);
    // Each step moves to a later span: the walk ends within the record's span count.
    for (int32_t guard = 0; s != 0 && guard <= n; ++guard) {
      int32_t got = k;
      if (clamp) {
        int32_t prev = 0;
        spl_getdata(hold, s, prev, got, knots.data(), pts.data());
      } else {
        crv_getpts(hold, s, k, pts.data());
      }
      // A span that yields fewer than k points is left out of the box and the walk goes on.
      if (got >= k) widen(pts.data(), k, r, rational, d, diag, started, box);
      s0 = s;
      bsp_knotnext(hold, s0, s, ta, tb);
    }
  } else {
    SRFREC rec;
    if (!srf_resolve(hold, rec)) {
      status = 1;
      return;
    }
    const int32_t k1 = rec.ku, k2 = rec.kv, r = rec.dim;
    const bool rational = clamp ? (rec.kindu > 0 || rec.kindv > 0) : (rec.kindu == 1 || rec.kindv == 1);
    if (d < 1 || d > 4 || d > (rational ? r - 1 : r)) {
      status = 1;
      return;
    }
    const auto np = static_cast<std::size_t>(k1) * static_cast<std::size_t>(k2);
    std::vector<double> pts(np * static_cast<std::size_t>(r));
    std::vector<double> kn1(static_cast<std::size_t>(4 * k1)), kn2(static_cast<std::size_t>(4 * k2));
    std::vector<double> work(static_cast<std::size_t>(3 * k1 * k2 * r));
    int32_t i0 = 0, i = 0, dd = 0;
    double ta = 0, tb = 0;
    bsp_srfknotnx(hold, 1, i0, i, dd, ta, tb);
    for (int32_t gi = 0; i != 0 && gi <= rec.nu; ++gi) {
      // Starting again from 0 makes the second direction run through all its spans for each span
      // of the first.
      int32_t j0 = 0, j = 0;
      bsp_srfknotnx(hold, 2, j0, j, dd, ta, tb);
      for (int32_t gj = 0; j != 0 && gj <= rec.nv; ++gj) {
        int32_t n1 = k1, n2 = k2;
        if (clamp) spl_srfpatch(hold, i, j, n1, n2, kn1.data(), kn2.data(), work.data(), pts.data());
        else bsp_srfgetpts(hold, i, j, k1, k2, pts.data());
        // spl_srfpatch reports a patch it could not gather as 0 x 0, and this test skips it.
        if (n1 == k1 && n2 == k2) widen(pts.data(), k1 * k2, r, rational, d, diag, started, box);
        j0 = j;
        bsp_srfknotnx(hold, 2, j0, j, dd, ta, tb);
      }
      i0 = i;
      bsp_srfknotnx(hold, 1, i0, i, dd, ta, tb);
    }
  }
  if (!started) status = 1;
}

void spl_crvbox(const int32_t& mode, const int32_t* hold, const int32_t& d, double* box,
                int32_t& status) {
  spl_ctlbox(mode, hold, d, box, status);
}

// The end is clamped on the window that begins at row first, so x counts from there. With first =
// 3, x = 2 and k = 4, last is 3 + 4 + 2 - 2 = 7; with first = x = 1 it is k.
void spl_clampdir(const int32_t& k, const int32_t& n, double* knots, double* pts, int32_t& first,
                  int32_t& last) {
  int32_t x = 1;
  bsp_clampa(k, n, knots, pts, first);
  bsp_clampb(k, n, knots + (first - 1), pts + static_cast<std::ptrdiff_t>(first - 1) * n, x);
  last = first + k + x - 2;
}

void spl_blkswap(const int32_t& a0, const int32_t& b0, const int32_t& na, const int32_t& nb,
                 const int32_t& r, const int32_t& m2, const double* src, double* dst) {
  for (int32_t q = 1; q <= na; ++q)
    for (int32_t p = 1; p <= nb; ++p) {
      // The starts and counters are 1-based. With r = 4, m2 = 4, nb = 3, a0 = 1, b0 = 3, q = 2 and
      // p = 1, the value moves from offset 36 to offset 12. The two arrays must not overlap.
      const std::ptrdiff_t from = static_cast<std::ptrdiff_t>(r) * ((a0 + q - 2) + static_cast<std::ptrdiff_t>(m2) * (b0 + p - 2));
      const std::ptrdiff_t to = static_cast<std::ptrdiff_t>(r) * ((p - 1) + static_cast<std::ptrdiff_t>(nb) * (q - 1));
      std::memcpy(dst + to, src + from, sizeof(double) * static_cast<std::size_t>(r));
    }
}

void spl_srfpatch(const int32_t* hold, const int32_t& i, const int32_t& j, int32_t& n1,
                  int32_t& n2, double* knots1, double* knots2, double* work, double* pts) {
  n1 = n2 = 0;
  SRFREC rec;
  if (!srf_resolve(hold, rec)) return;
  const int32_t k1 = rec.ku, k2 = rec.kv, r = rec.dim;
  if (i < 1 || j < 1 || i + k1 - 1 > rec.nu || j + k2 - 1 > rec.nv || k1 < 1 || k2 < 1) return;
  // The stored block, room for the rows that clamping the second direction adds.
  std::vector<double> blk(static_cast<std::size_t>((3 * k2) * k1 * r), 0.0);
  bsp_srfgetpts(hold, i, j, k1, k2, blk.data());
  // Kind 2 points are made homogeneous first, because inserting knots combines points linearly and
  // that holds for a rational surface only in homogeneous form.
  if (rec.kindu == 2 || rec.kindv == 2) bsp_tohomog(r, k1 * k2, blk.data());
  if (k1 >= 2) bsp_srfknots(hold, 1, i, k1, knots1);
  if (k2 >= 2) bsp_srfknots(hold, 2, j, k2, knots2);
  // The second direction: rows of k1 points.
  int32_t f = 1, l = 0;
  spl_clampdir(k2, r * k1, knots2, blk.data(), f, l);
  // Exchanged (second direction fastest) into work, room for the first direction's rows.
  spl_blkswap(1, f, k1, k2, r, k1, blk.data(), work);
  // In work a row is k2 points, so the same routine now clamps the first direction. f is set anew
  // and tells the last exchange which rows to skip.
  spl_clampdir(k1, r * k2, knots1, work, f, l);
  spl_blkswap(1, f, k2, k1, r, k2, work, pts);
  n1 = k1;
  n2 = k2;
}
