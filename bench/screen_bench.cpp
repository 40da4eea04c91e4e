// The screen handlers: the matrix inverse of snapping against a plain Gauss-Jordan inverse,
// and a pan by view key through ev_viewkey against the view call alone.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>

#include "base/blkall.h"
#include "graphics/bd_graphics.h"
#include "graphics/gica.h"
#include "graphics/giwk.h"
#include "graphics/wm.h"
#include "graphics/wmlayout.h"
#include "phigs/phigs.h"
#include "session/evinput.h"
#include "session/evview.h"
#include "session/evvec.h"
#include "session/setupfile.h"

namespace {

// Each pair of benchmarks works on the same data, so its two times can be compared. Both inverses
// get one 16 by 16 matrix from a fixed seed, with n added to the diagonal: every diagonal entry is
// then at least 15 while the fifteen others in its row are at most 1 in size, which keeps
// elimination well conditioned. Both pans share one window, set up by whichever benchmark asks
// first and kept for the rest of the run.
void matrix(float* a, int n) {
  std::mt19937 g(5);
  std::uniform_real_distribution<float> d(-1, 1);
  for (int i = 0; i < n * n; ++i) a[i] = d(g);
  for (int i = 0; i < n; ++i) a[i * n + i] += static_cast<float>(n);
}

// Gauss-Jordan with partial pivoting, column by column storage.
void gauss_jordan(const float* a, float* b, int n) {
  // The left n columns hold the matrix and the right n the identity, which the row steps turn into
  // the inverse. The fixed size limits n to 16.
  double m[16][32];
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      m[i][j] = a[j * n + i];
      m[i][n + j] = i == j ? 1.0 : 0.0;
    }
  for (int c = 0; c < n; ++c) {
    int p = c;
    for (int r = c + 1; r < n; ++r)
      if (std::fabs(m[r][c]) > std::fabs(m[p][c])) p = r;
    if (p != c)
      for (int k = 0; k < 2 * n; ++k) std::swap(m[p][k], m[c][k]);
    const double inv = 1.0 / m[c][c];
    for (int k = 0; k < 2 * n; ++k) m[c][k] *= inv;
    for (int r = 0; r < n; ++r) {
      if (r == c) continue;
      // A copy is needed because the loop below overwrites m[r][c] at k == c; inv is taken ahead
      // of its loop for the same reason.
      const double f = m[r][c];
      if (f == 0.0) continue;
      for (int k = 0; k < 2 * n; ++k) m[r][k] -= f * m[c][k];
    }
  }
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) b[j * n + i] = static_cast<float>(m[i][n + j]);
}

void BM_MatinvCrout16(benchmark::State& s) {
  float a[256], b[256];
  matrix(a, 16);
  for (auto _ : s) {
    int32_t st = 0;
    ev_matinv(a, b, 16, st);
    benchmark::DoNotOptimize(b);
  }
}
BENCHMARK(BM_MatinvCrout16);

void BM_MatinvGaussJordan16(benchmark::State& s) {
  float a[256], b[256];
  matrix(a, 16);
  for (auto _ : s) {
    gauss_jordan(a, b, 16);
    benchmark::DoNotOptimize(b);
  }
}
BENCHMARK(BM_MatinvGaussJordan16);

// One 2-D window with a view on an open workstation.
int32_t pan_window() {
  static int32_t id = 0;
  // A nonzero id means the workstation and window already exist, so the setup below is skipped.
  if (id != 0) return id;
  blkall();
  int32_t len = 0, mem = 0, st = 0;
  copph(&len, "", &mem);
  phstat.wdomode = 2;
  gi_iniwk(st);
  GIINIT(1, st);
  DPINIT();
  const float ll[3] = {0.1f, 0.1f, 0.0f}, ur[3] = {0.6f, 0.5f, 1.0f};
  WMCRTWDO(id, ll, ur, 1, st);
  const float v[6] = {1, 0, 0, 0, 10, 8};
  int32_t parms[2];
  const float one = 1.0f;
  // The parameter array is int32_t but carries floats, so the bit pattern of 1.0f is copied in; an
  // assignment would store the integer 1.
  std::memcpy(&parms[0], &one, 4);
  std::memcpy(&parms[1], &one, 4);
  WMSETVW2(id, v, 2, parms, st);
  setup_vals.ap_key[0] = 0.125f;
  return id;
}

void BM_PanByViewKey(benchmark::State& s) {
  const int32_t id = pan_window();
  ev_input.cls = 4;
  ev_input.chvalue = 0x20001;
  for (auto _ : s) {
    int32_t pick = 0, key = 0, handled = 0, result = 0, st = 0;
    ev_viewkey(id, pick, key, handled, result, st);
  }
}
BENCHMARK(BM_PanByViewKey);

void BM_PanBySetView(benchmark::State& s) {
  const int32_t id = pan_window();
  float v[6];
  int32_t parms[2], n = 0, st = 0;
  // The current view is read back because the other benchmark may have used this window before.
  WMQVW2D(id, 2, v, n, parms, st);
  for (auto _ : s) {
    // The change accumulates, so successive calls get a different view.
    v[2] += 1.25f;
    WMSETVW2(id, v, 2, parms, st);
  }
}
BENCHMARK(BM_PanBySetView);

}  // namespace
