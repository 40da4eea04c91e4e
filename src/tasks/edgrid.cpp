/*
 * Reads a stored grid element into step lists and converts between model positions and grid point
 * numbers. Reading checks that the element is live and its counts fit before the origin and steps
 * are fetched; the caller hands these back to the snapping call, so nothing is kept between calls.
 * Snapping fetches the current view's placement each time and works in that frame, measured from
 * the grid origin. The steps repeat as a period both ways, so point numbers may be negative and
 * point 0 is the origin.
 */
#include "tasks/edgrid.h"

#include <cmath>
#include <limits>

#include "base/place.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/mdrec.h"
#include "tavrin.h"

namespace {

constexpr int32_t kGridType = 2004;
// Column and row numbers stay well inside 32 bits, so that a range of them can be counted.
constexpr double kNumberMax = 1.0e9;

int32_t lo16(int32_t w) {
  // The 16-bit cast keeps the sign, so a half of 0xFFFF reads as -1.
  return static_cast<int16_t>(static_cast<uint32_t>(w) & 0xFFFFu);
}
int32_t hi16(int32_t w) {
  return static_cast<int16_t>((static_cast<uint32_t>(w) >> 16) & 0xFFFFu);
}

bool live_grid(const ELEM_REF& e) {
  if (e.hdl <= 0 || e.off <= 0 || md_recptr(e.hdl) == nullptr) return false;
  if (!el_slotok(md_recptr(e.hdl), e.off)) return false;
  return el_gettype(e) == kGridType && el_getbits28(e) != 3;
}

double period(const double* steps, int32_t n) {
  double p = 0.0;
  for (int32_t k = 0; k < n; ++k) p += steps[k];
  return p;
}

// The number of the grid point nearest to coordinate d (from the origin) along steps.
int32_t nearest(double d, const double* steps, int32_t n) {
  const double p = period(steps, n);
  // Written as !(p > 0.0) so that a NaN sum is turned away too, before the division.
  if (n < 1 || !(p > 0.0) || !std::isfinite(d)) return 0;
  double whole = std::trunc(d / p);
  // Limits the whole periods so that the number stays within 32 bits; the walk below moves it by
  // at most n more.
  whole = std::fmax(-kNumberMax / n, std::fmin(kNumberMax / n, whole));
  double rem = d - whole * p;
  int64_t num = static_cast<int64_t>(whole) * n;
  double pos = 0.0;
  if (rem >= 0.0) {
    // Forwards from step 1.
    for (int32_t k = 0; k < n; ++k) {
      const double next = pos + steps[k];
      if (rem < next) {
        // Steps 2 and 3 with d = 8.4 give whole 1, rem 3.4 and num 2; passing step 2 makes it 3,
        // and as 7 is 1.4 away but 10 is 1.6, it stays 3. A tie keeps the point nearer the origin.
        if (next - rem < rem - pos) ++num;
        break;
      }
      pos = next;
      ++num;
    }
  } else {
    // Backwards from the last step.
    for (int32_t k = n - 1; k >= 0; --k) {
      const double next = pos - steps[k];
      if (rem > next) {
        if (rem - next < pos - rem) --num;
        break;
      }
      pos = next;
      --num;
    }
  }
  return static_cast<int32_t>(num);
}

// The coordinate (from the origin) of grid point number i along steps.
double coordinate(int32_t i, const double* steps, int32_t n) {
  const double p = period(steps, n);
  if (n < 1 || !(p > 0.0)) return 0.0;
  int64_t whole = i / n, r = i % n;
  // Division rounds toward zero, so a negative remainder moves up one period: with steps 2 and 3,
  // i = -1 becomes whole -1 and r 1, which gives -5 + 2 = -3.
  if (r < 0) {
    r += n;
    --whole;
  }
  double c = static_cast<double>(whole) * p;
  for (int64_t k = 0; k < r; ++k) c += steps[k];
  return c;
}

}  // namespace

void ed_viewframe(double* place) {
  int32_t kind = 0, ref[2] = {0, 0};
  getvdt(&kind, ref);
  el_viewplace2(ELEM_REF{ref[0], ref[1]}, place);
}

void ed_rdmarker(const int32_t& /*spare*/, const ELEM_REF& elem, int32_t* info, double* origin,
                 double* xsteps, double* ysteps, int32_t& status) {
  for (int32_t k = 0; k < 9; ++k) info[k] = 0;
  origin[0] = origin[1] = 0.0;
  if (!live_grid(elem)) {
    status = 1;
    return;
  }
  int32_t type = 0, sub = 0, disp = 0, n = 0;
  el_gethdr(elem, type, sub, disp, n);
  info[0] = disp;
  if (n < 8) {
    status = 2;
    return;
  }
  int32_t w[4];
  el_getints(elem, 4, 0, w);
  info[1] = hi16(w[1]);
  info[2] = lo16(w[1]);
  const int32_t first = lo16(w[0]);
  // first counts from 1 and marks the first row step: n = 12 and first = 10 give three column
  // steps at 6 to 8 and three row steps at 9 to 11.
  const int32_t nx = first - 7, ny = n - first + 1;
  info[3] = nx;
  info[4] = ny;
  info[5] = hi16(w[2]);
  info[6] = lo16(w[2]);
  info[7] = hi16(w[3]);
  info[8] = lo16(w[3]);
  // The step counts come from a model file: both must lie in 1-20 and fit the n values.
  if (nx < 1 || nx > ED_GRIDMAX || ny < 1 || ny > ED_GRIDMAX) {
    status = 2;
    return;
  }
  el_getpts(elem, 2, 4, origin);
  el_getpts(elem, nx, 6, xsteps);
  el_getpts(elem, ny, 6 + nx, ysteps);
  status = 0;
}

void ed_snapmark(const int32_t& mode, double* position, int32_t* numbers, const double* origin,
                 const double* xsteps, const double* ysteps, const int32_t& nx, const int32_t& ny) {
  double place[5];
  ed_viewframe(place);
  if (mode == 1) {
    double p[2];
    xf_pt2(2, place, position, p);
    numbers[0] = nearest(p[0] - origin[0], xsteps, nx);
    numbers[1] = nearest(p[1] - origin[1], ysteps, ny);
  } else {
    const double p[2] = {origin[0] + coordinate(numbers[0], xsteps, nx),
                         origin[1] + coordinate(numbers[1], ysteps, ny)};
    xf_pt2(1, place, p, position);
  }
}

void ed_rdgrid(const ELEM_REF& elem, int32_t* info, double* origin, double* xsteps,
               double* ysteps, int32_t& status) {
  ed_rdmarker(0, elem, info, origin, xsteps, ysteps, status);
}

void ed_gridsnap(const int32_t& mode, double* position, int32_t* numbers, const double* origin,
                 const double* xsteps, const double* ysteps, const int32_t& nx, const int32_t& ny) {
  ed_snapmark(mode, position, numbers, origin, xsteps, ysteps, nx, ny);
}
