#include "display/lines/dpcirc.h"

#include <cmath>
#include <numbers>

#include "display/dspstat.h"
#include "graphics/bd_graphics.h"
#include "phigs/phigs.h"

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Saved values between the batches of one curve.
struct CirState {
  double step = 0.0;
  int32_t remaining = 0;
  int32_t busy = 0;
};
CirState cir;

// Sweep of the curve: a full turn for circles; an arc beyond a full turn loses one turn; an
// arc whose end lies below its start runs counter-clockwise to the end angle (the sweep is
// brought into [0, 2 pi)).
double sweep_of(int32_t kind, const float* xdesc, const float* ydesc) {
  if (kind == 2) return kTwoPi;
  double s = static_cast<double>(ydesc[2]) - static_cast<double>(xdesc[2]);
  if (!std::isfinite(s)) return 0.0;
  if (s > kTwoPi) s -= kTwoPi;
  if (s < 0.0) {
    s = std::fmod(s, kTwoPi);
    if (s < 0.0) s += kTwoPi;
  }
  return s;
}

int32_t count_for(double sweep, double radius) {
  const double per45 = phstat.wkid == 2 ? 90.0 : 30.0;
  const double capd = sweep / (std::numbers::pi / 4.0) * per45;
  const int32_t cap = static_cast<int32_t>(capd);
  const double t = dspstat.chord_tol;
  int32_t n = cap;
  // A tolerance that is not positive and finite leaves the cap; the cap is applied before
  // the count is truncated, so no infinity reaches the conversion.
  if (t > 0.0 && std::isfinite(t)) {
    const double fromtol = sweep * std::fabs(radius) / (8.0 * t) + 1.0;
    if (fromtol < capd) n = static_cast<int32_t>(fromtol);
  }
  if (n < 10) n = std::min(n + 3, 10);
  return n;
}

}  // namespace

void cirseg_start() {
  cir = CirState{};
}

int32_t cirseg_count(const int32_t& kind, const float* xdesc, const float* ydesc) {
  return count_for(sweep_of(kind, xdesc, ydesc), xdesc[1]);
}

int32_t cirseg(int32_t& kind, float* xdesc, float* ydesc, const int32_t& maxpts, float* xout,
               float* yout, int32_t& npts, int32_t& done) {
  const double cx = xdesc[0], cy = ydesc[0], r = xdesc[1];
  const bool circle = kind == 2;
  const double start = circle ? 0.0 : static_cast<double>(xdesc[2]);
  if (cir.busy == 0) {
    const double sweep = sweep_of(kind, xdesc, ydesc);
    const int32_t n = count_for(sweep, r);
    cir.step = sweep / n;
    cir.remaining = n;
    cir.busy = 1;
  }
  const int32_t big = maxpts < 2 ? 2 : maxpts;
  const int32_t m = cir.remaining;
  int32_t rot = 0;  // rotation points of this batch
  if (m > big) {
    rot = big - 1;
  } else if (m == big) {
    rot = big - 1;
  } else {
    rot = m;
  }
  // Rotation points.
  const double cs = std::cos(cir.step), sn = std::sin(cir.step);
  double dx = r * std::cos(start), dy = r * std::sin(start);
  for (int32_t i = 0; i < rot; ++i) {
    xout[i] = static_cast<float>(cx + dx);
    yout[i] = static_cast<float>(cy + dy);
    const double ndx = dx * cs - dy * sn;
    dy = dy * cs + dx * sn;
    dx = ndx;
  }
  if (m > big) {
    // Continuation point: the next batch starts there.
    // The angle as the description keeps it, so the next batch starts on this very point.
    const double a = static_cast<float>(start + (big - 1) * cir.step);
    xout[rot] = static_cast<float>(cx + r * std::cos(a));
    yout[rot] = static_cast<float>(cy + r * std::sin(a));
    cir.remaining = m - (big - 1);
    done = 0;
    if (circle) ydesc[2] = static_cast<float>(kTwoPi);
    kind = 3;
    xdesc[2] = static_cast<float>(a);
  } else {
    if (circle) {
      xout[rot] = xout[0];
      yout[rot] = yout[0];
    } else {
      const double a = ydesc[2];
      xout[rot] = static_cast<float>(cx + r * std::cos(a));
      yout[rot] = static_cast<float>(cy + r * std::sin(a));
    }
    done = 1;
    cir.busy = 0;
    cir.remaining = 0;
  }
  npts = rot + 1;
  return npts;
}

void dp_arc(const float* centre, const float& radius, const float& start, float& end) {
  if (radius == 0.0f) return;
  if (end - start > 6.283185f) end = start + static_cast<float>(kTwoPi);
  const float tol = phstat.wkid == 2 ? 2.0e-5f : 2.0e-4f;
  const int32_t one = 1;
  pxcarc(&one, &centre[0], &centre[1], &radius, &start, &end, &tol);
  if (phstat.elcntsw != 0) ++phstat.elcount;
}
