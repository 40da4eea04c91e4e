/*
 * Draws a grid element as dot markers, separately for each window that shows the current
 * structure. The grid is read once, and its column and row steps, which may differ and repeat as a
 * pattern, are turned into model vectors. For each window the corners of the view are converted to
 * grid numbers, which gives the range of columns and rows to draw. Ranges that are too dense or
 * too large are skipped; the others are generated row by row into the shared point buffer, which
 * flush() sends out whenever it is full and once at the end.
 */
#include "display/elements/dpgrid.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/place.h"
#include "display/dpattr.h"
#include "display/dpdrwlog.h"
#include "display/dspstat.h"
#include "display/lines/dpcurve.h"
#include "graphics/bd_graphics.h"
#include "graphics/giattr.h"
#include "graphics/giphigs.h"
#include "graphics/wm.h"
#include "model/mdtab.h"
#include "tasks/edgrid.h"

namespace {

constexpr int32_t kMaxWdo = 25;

// Some integer words carry the bits of a float; copying the bytes reads them without converting
// the integer value.
float word_real(int32_t w) {
  float f;
  std::memcpy(&f, &w, sizeof f);
  return f;
}

void flush() {
  DP_PTBUF& b = dp_ptbuf;
  if (b.n > 0) gi_ppm(b.n, b.x, b.y);
  b.n = 0;
}

// The phase (0-based step index) of number i over n steps.
int32_t phase(int32_t i, int32_t n) {
  // The remainder takes the sign of i, and grid numbers can be negative: number -1 over 3 steps
  // gives -1, moved up to step 2.
  const int32_t r = i % n;
  return r < 0 ? r + n : r;
}

}  // namespace

void dp_drw2004(int32_t* data, int32_t& drawn, const int32_t& action, const int32_t& /*isdbl*/) {
  drawn = 0;
  const int32_t off = data != nullptr ? data[0] : 0;
  const ELEM_REF elref{md_curhdl(), off};
  dp_drwnote("dp_drw2004", elref, action);
  const DSPSTAT& d = dspstat;
  if (off == 0 || phstat.wkid == 2 || d.hlhsr_on != 0) return;
  int32_t info[9], st = 0;
  double origin[2], xs[ED_GRIDMAX], ys[ED_GRIDMAX];
  ed_rdmarker(0, elref, info, origin, xs, ys, st);
  // Damaged step counts are refused by the reader: such a grid has no points.
  if (st != 0 || info[0] == 0) return;
  const int32_t nx = info[3], ny = info[4];
  double px = 0.0, py = 0.0;
  for (int32_t k = 0; k < nx; ++k) px += xs[k];
  for (int32_t k = 0; k < ny; ++k) py += ys[k];
  // One full pattern must have a positive length both ways. Written as a negation, the test also
  // refuses NaN, and since an empty step list sums to 0, phase() does not divide by zero.
  if (!(px > 0.0) || !(py > 0.0)) return;
  int32_t disp = 0, colour = 0, font = 0, width = 0, b2 = 0, b3 = 0;
  dp_elcolor(off, disp, colour, font, width, b2, b3);
  gi_psep(1);
  gi_pspkid(off);
  gi_psmk(1);
  gi_psmksc(0.01f);
  gi_pspmci(colour);
  double place[5];
  ed_viewframe(place);
  int32_t ids[kMaxWdo], nw = 0;
  wm_qmdlwdo(d.str_scope, kMaxWdo, nw, ids, st);
  if ((st != 0 && st != 3) || nw <= 0) return;
  // Model step vectors of every column and row step.
  double cx[ED_GRIDMAX][2], ry[ED_GRIDMAX][2];
  for (int32_t k = 0; k < nx; ++k) {
    const double s[2] = {xs[k], 0.0};
    // The steps are turned by the placement and then scaled by its fifth value, so a column step
    // may have a y part when the grid is rotated.
    xf_vec2(1, place, s, cx[k]);
    cx[k][0] *= place[4];
    cx[k][1] *= place[4];
  }
  for (int32_t k = 0; k < ny; ++k) {
    const double s[2] = {0.0, ys[k]};
    xf_vec2(1, place, s, ry[k]);
    ry[k][0] *= place[4];
    ry[k][1] *= place[4];
  }
  std::vector<double> offx, offy;
  for (int32_t w = 0; w < std::min(nw, kMaxWdo); ++w) {
    float view[6];
    int32_t parms[2] = {0, 0}, n = 0, vst = 0;
    WMQVW2D(ids[w], 2, view, n, parms, vst);
    // A 3-D or vanished window leaves no view values to draw from.
    if (vst != 0 && vst != 1) continue;
    const double th = view[1], c = std::cos(-th), s = std::sin(-th);
    const double hw = view[4] / 2.0, hh = view[5] / 2.0;
    // Without a returned parameter the limit is 0, and the density test then catches only steps of
    // zero length.
    const double a1 = n >= 1 ? word_real(parms[0]) : 0.0;
    // Starting from the opposite extremes lets the first corner set both bounds.
    int32_t lo[2] = {INT_MAX, INT_MAX}, hi[2] = {INT_MIN, INT_MIN};
    for (int32_t corner = 0; corner < 4; ++corner) {
      const double u = (corner & 1) != 0 ? hw : -hw, v = (corner & 2) != 0 ? hh : -hh;
      // The corner is turned by the negated view angle about the view centre. All four are needed,
      // as with view and grid turned against each other any of them can hold the smallest or
      // largest number.
      double p[2] = {view[2] + c * u - s * v, view[3] + s * u + c * v};
      int32_t num[2] = {0, 0};
      ed_snapmark(1, p, num, origin, xs, ys, nx, ny);
      for (int32_t a = 0; a < 2; ++a) {
        lo[a] = std::min(lo[a], num[a]);
        hi[a] = std::max(hi[a], num[a]);
      }
    }
    // A grid of this kind has limits of its own, which cut the visible range; the result may be
    // empty.
    if (info[2] == 2) {
      lo[0] = std::max(lo[0], info[5]);
      lo[1] = std::max(lo[1], info[6]);
      hi[0] = std::min(hi[0], info[7]);
      hi[1] = std::min(hi[1], info[8]);
    }
    if (lo[0] > hi[0] || lo[1] > hi[1]) continue;
    const auto dense = [&](const double* v) {
      // A step is dense when both its parts are within five times a1. With a1 = 0.1 the step (0.4,
      // 0.3) is dense and (0.6, 0) is not. One dense step is enough to skip the window.
      return std::fabs(v[0]) <= 5.0 * a1 && std::fabs(v[1]) <= 5.0 * a1;
    };
    bool too_dense = false;
    for (int32_t k = 0; k < nx; ++k) too_dense = too_dense || dense(cx[k]);
    for (int32_t k = 0; k < ny; ++k) too_dense = too_dense || dense(ry[k]);
    // Counted in 64 bits, since the difference of two 32-bit numbers can overflow. The product
    // below is formed only after both counts have passed the limit, so it fits as well.
    const int64_t ncols = static_cast<int64_t>(hi[0]) - lo[0] + 1;
    const int64_t rows = static_cast<int64_t>(hi[1]) - lo[1] + 1;
    if (too_dense || ncols > DP_GRIDMAXPTS || rows > DP_GRIDMAXPTS ||
        ncols * rows > DP_GRIDMAXPTS) {
      // Does not overwrite a 1 from an earlier window, while a later window that is drawn replaces
      // the 2.
      if (drawn == 0) drawn = 2;
      continue;
    }
    drawn = 1;
    const int32_t cols = static_cast<int32_t>(ncols);
    double start[2];
    int32_t num[2] = {lo[0], lo[1]};
    ed_snapmark(2, start, num, origin, xs, ys, nx, ny);
    // The offsets of the columns from a row's first point, stepped once per window, so that
    // the points of a row do not wait on one another.
    offx.resize(static_cast<std::size_t>(cols));
    offy.resize(static_cast<std::size_t>(cols));
    double ax = 0.0, ay = 0.0;
    // The pattern is entered at the step of the first visible column. With steps 1 and 2 and a
    // start at the second, the offsets run 0, 2, 3, 5.
    for (int32_t i = 0, cph = phase(lo[0], nx); i < cols; ++i) {
      offx[static_cast<std::size_t>(i)] = ax;
      offy[static_cast<std::size_t>(i)] = ay;
      ax += cx[cph][0];
      ay += cx[cph][1];
      cph = cph + 1 == nx ? 0 : cph + 1;
    }
    DP_PTBUF& b = dp_ptbuf;
    b.n = 0;
    int32_t rph = phase(lo[1], ny);
    for (int64_t j = 0; j < rows; ++j) {
      for (int32_t i = 0; i < cols;) {
        // As many points of the row as the buffer takes.
        const int32_t m = std::min(cols - i, DP_PTMAX - b.n);
        for (int32_t k = 0; k < m; ++k) {
          b.x[b.n + k] = static_cast<float>(start[0] + offx[static_cast<std::size_t>(i + k)]);
          b.y[b.n + k] = static_cast<float>(start[1] + offy[static_cast<std::size_t>(i + k)]);
        }
        b.n += m;
        i += m;
        if (b.n == DP_PTMAX) flush();
      }
      // Kept in double and converted only when stored, so that rounding to float does not add up
      // over many rows.
      start[0] += ry[rph][0];
      start[1] += ry[rph][1];
      rph = rph + 1 == ny ? 0 : rph + 1;
    }
    flush();
  }
}
