#include "tasks/markup/wlfill.h"

#include <cmath>
#include <cstdint>

#include "base/arena.h"
#include "base/memory.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "regen/afca.h"
#include "regen/aftess.h"
#include "regen/aftree.h"
#include "tasks/markup/wlmodes.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
// The hatch retry widens the spacing by steps of 10 times the first one, up to 1000 times.
constexpr int32_t kHatchStep = 10;
constexpr int32_t kHatchMaxFactor = 1000;

// Deletes a fill that a failing step left behind.
void drop(ELEM_REF& fill) {
  if (fill.off != 0) {
    int32_t st = 0;
    el_delete(fill, st);
  }
  fill = ELEM_REF{0, 0};
}

// Writes the boundary of n points as the fill's one loop; fewer than three points are
// refused (status 1). The fill is deleted on every failure.
void boundary(ELEM_REF& fill, int32_t n, const double* points, int32_t& status) {
  if (n < 3) {
    drop(fill);
    status = 1;
    return;
  }
  af_updrecs(fill, 1, 2 * n, points, status);
  if (status != 0) drop(fill);
}

// A word array of the word-array pool holding c doubles at an 8-byte boundary; given back
// when it goes out of scope.
class WorkArray {
 public:
  explicit WorkArray(int32_t c) {
    ut_getarr(0, 2 * c + 1, base(), index_, status_);
    if (status_ != 0) index_ = 0;
  }
  WorkArray(const WorkArray&) = delete;
  WorkArray& operator=(const WorkArray&) = delete;
  ~WorkArray() {
    if (index_ != 0) ut_freearr(0, base(), index_);
  }
  int32_t status() const { return status_; }
  double* values() const {
    int32_t* w = ut_wordat(base(), index_);
    if (reinterpret_cast<std::uintptr_t>(w) % alignof(double) != 0) ++w;
    return static_cast<double*>(static_cast<void*>(w));
  }

 private:
  static const int32_t* base() {
    return static_cast<const int32_t*>(static_cast<void*>(arena_base()));
  }
  int32_t index_ = 0;
  int32_t status_ = 1;
};

}  // namespace

void wl_dispatch(const int32_t& k) {
  // The tolerance from the profile's setting or the size of the current window's view, the
  // loop tree emptied and the per-fill state as after start-up; entry 2 the per-loop state.
  if (k == 1 || k == 2) af_init(k);
}

void wl_arcpts(const ELEM_REF& element, const int32_t& max, double* points, int32_t& count,
               int32_t& status) {
  count = 0;
  if (max < 2) {
    status = 2;
    return;
  }
  double v[5] = {0, 0, 0, 0, 0};
  el_getpts(element, 5, 0, v);
  const double xc = v[0], yc = v[1], r = v[2], a0 = v[3];
  double a1 = v[4];
  const double t = afca.tol;
  // A tolerance or radius of 0 (a view of no size) or not a number gives no polygon.
  if (!(t > 0.0) || !std::isfinite(t) || !(r > 0.0) || !std::isfinite(r) ||
      !std::isfinite(a0) || !std::isfinite(a1)) {
    status = 2;
    return;
  }
  status = 0;
  const double dmin = t / r, h = 2.0 * t;
  double sweep = a1 - a0;
  bool full = false;
  if (sweep > kTwoPi - dmin) {
    full = true;
    sweep = kTwoPi;
    a1 = a0 + kTwoPi;
  } else if (sweep < dmin) {
    status = 3;
    return;
  }
  double nd = 1.0;
  if (h < r) nd = std::nearbyint(sweep / (2.0 * std::acos(1.0 - h / r))) + 1.0;
  int32_t n = 0;
  if (!(nd + 1.0 <= static_cast<double>(max))) {
    // Cut short: the callers give up; this status wins over that of a full circle.
    n = max - 1;
    status = 2;
  } else {
    n = static_cast<int32_t>(nd);
  }
  const double step = sweep / n;
  points[0] = xc + r * std::cos(a0);
  points[1] = yc + r * std::sin(a0);
  // The points between lie a little outside the circle, so that the chords stay within the
  // tolerance on both sides of it.
  const double rr = r + 0.5 * r * (1.0 - std::cos(0.5 * step));
  if (n > 1) {
    // Each point is the one before it turned by the step about the centre.
    const double cs = std::cos(step), sn = std::sin(step);
    double dx = rr * std::cos(a0 + step), dy = rr * std::sin(a0 + step);
    for (int32_t k = 1; k < n; ++k) {
      points[2 * k] = xc + dx;
      points[2 * k + 1] = yc + dy;
      const double nx = cs * dx - sn * dy;
      dy = sn * dx + cs * dy;
      dx = nx;
    }
  }
  points[2 * n] = xc + r * std::cos(a1);
  points[2 * n + 1] = yc + r * std::sin(a1);
  count = n + 1;
  if (status == 0 && full) status = 1;
}

void wl_dedup(const double& t, int32_t& n, double* points) {
  int32_t i = 1;
  while (i < n) {
    const double* a = points + 2 * (i - 1);
    const double* b = points + 2 * i;
    if (std::fabs(b[0] - a[0]) < t && std::fabs(b[1] - a[1]) < t) {
      for (int32_t k = i; k + 1 < n; ++k) {
        points[2 * k] = points[2 * k + 2];
        points[2 * k + 1] = points[2 * k + 3];
      }
      --n;
    } else {
      ++i;
    }
  }
}

namespace {

// The new area fill of an element of the given type and subtype (status 1 for another kind);
// false when nothing was made.
bool start_fill(const ELEM_REF& element, int32_t type, int32_t sub, const int32_t& subtype,
                const AF_INFO& words, const double* values, ELEM_REF& fill, int32_t& status) {
  fill = ELEM_REF{0, 0};
  int32_t t = 0, s = 0, disp = 0, cnt = 0;
  el_gethdr(element, t, s, disp, cnt);
  if (t != type || s != sub) {
    status = 1;
    return false;
  }
  af_newfill(0, subtype, words, values, fill, status);
  if (status == 0) return true;
  fill = ELEM_REF{0, 0};
  return false;
}

}  // namespace

void wl_circfill(const ELEM_REF& element, const int32_t& subtype, const AF_INFO& words,
                 const double* values, ELEM_REF& fill, int32_t& status) {
  if (!start_fill(element, 3, 0, subtype, words, values, fill, status)) return;
  double points[2 * WL_ARCMAX];
  int32_t n = 0, st = 0;
  wl_arcpts(element, WL_ARCMAX, points, n, st);
  if (st >= 2) {
    drop(fill);
    status = 2;
    return;
  }
  // The last point of a full circle repeats the first.
  boundary(fill, n - 1, points, status);
}

void wl_ellfill(const ELEM_REF& element, const int32_t& subtype, const AF_INFO& words,
                const double* values, ELEM_REF& fill, int32_t& status) {
  if (!start_fill(element, 12, 1, subtype, words, values, fill, status)) return;
  double points[2 * WL_ARCMAX];
  int32_t n = 0, st = 0;
  af_loopwork(element, WL_ARCMAX, points, n, st);
  if (st >= 2) {
    drop(fill);
    status = 2;
    return;
  }
  n = n > 0 ? n - 1 : 0;
  wl_dedup(afca.tol, n, points);
  boundary(fill, n, points, status);
}

void wl_plfill(const ELEM_REF& element, const int32_t& subtype, const AF_INFO& words,
               const double* values, ELEM_REF& fill, int32_t& status) {
  status = 0;
  if (!start_fill(element, 21, 4, subtype, words, values, fill, status)) return;
  int32_t v = 0;
  el_datcount(2, element, v);
  // The points before the closing one: value 0 and the closing point are not taken.
  const int32_t c = v - 3;
  int32_t m = c / 2;
  if (m < 3) {
    drop(fill);
    status = 1;
    return;
  }
  WorkArray work(c);
  if (work.status() != 0) {
    drop(fill);
    status = work.status();
    return;
  }
  double* p = work.values();
  el_getpts(element, c, 1, p);
  int32_t crossing = 0;
  af_loopgeom(p, m, crossing);
  if (crossing != 0) {
    drop(fill);
    status = 3;
    return;
  }
  wl_dedup(afca.tol, m, p);
  boundary(fill, m, p, status);
}

void wl_tofill(const ELEM_REF& element, ELEM_REF& fill, int32_t& status) {
  fill = ELEM_REF{0, 0};
  wl_dispatch(1);
  const int32_t* i = wl_set.fillint;
  AF_INFO words{};
  if (wl_set.fillcopy != 0) {
    words.fill0 = -i[1];
    words.fill1 = 0;
    words.colour = i[2];
    words.edge = 0;
    words.pattern = i[1];
    words.field = i[4];
  } else {
    words.fill0 = 0;
    words.fill1 = 0;
    words.colour = i[2];
    words.edge = i[3];
    words.pattern = 0;
    words.field = i[4];
  }
  double values[6];
  for (int k = 0; k < 6; ++k) values[k] = wl_set.fillreal[k];
  int32_t type = 0, sub = 0;
  el_gettypes(element, type, sub);
  if (type == 3 && sub == 0) {
    wl_circfill(element, i[0], words, values, fill, status);
  } else if (type == 12 && sub == 1) {
    wl_ellfill(element, i[0], words, values, fill, status);
  } else if (type == 21 && sub == 4) {
    wl_plfill(element, i[0], words, values, fill, status);
  } else {
    status = 1;
    return;
  }
  if (status != 0) {
    fill = ELEM_REF{0, 0};
    return;
  }
  if (words.fill0 == 0) return;
  wl_rehatch(fill, words, values, status);
  if (status != 0) drop(fill);
}

void wl_rehatch(const ELEM_REF& fill, const AF_INFO& words, double* values, int32_t& status) {
  // While the hatch reports too many lines, the spacing value is widened to 10, 20, 30, ...
  // times its first value, up to 1000 times; a first value that is not above 0 cannot widen
  // anything.
  const double s0 = values[4];
  int32_t f = 0;
  for (;;) {
    int32_t report = 0;
    af_updgeom(fill, report);
    if (report == 0) {
      status = 0;
      return;
    }
    if (report != 2) {
      status = report == -3 || report == -1 ? report : 2;
      return;
    }
    f += kHatchStep;
    if (!(s0 > 0.0) || !std::isfinite(s0) || f > kHatchMaxFactor) {
      status = 2;
      return;
    }
    values[4] = f * s0;
    int32_t w8[8], st = 0;
    af_infowords(words, w8);
    af_getbound(fill, w8, values, st);
    if (st != 0) {
      status = 2;
      return;
    }
  }
}
