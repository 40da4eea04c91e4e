/*
 * Measures distances from a point to boxes and to curves, and finds where a stretch of curve is
 * nearest to or farthest from a point. For the curve search spl_spanext first tries the ends of
 * the interval, then has spl_flatsegs cut it into nearly straight segments. Where the slope of the
 * distance changes sign across a segment, spl_distroot closes in on the zero. The segments go into
 * one array shared by all calls, and each search overwrites it. The evaluator's cache is handed
 * through from the caller.
 */
#include "curves/approx/splnear.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "modelfile/vectol.h"

namespace {

enum Class { kBelow, kInside, kAbove };

// The two faces treat tol differently. With lo = 0, hi = 10 and tol = 0.1, a point at 0.05 is
// below, while one at 10.05 is still inside.
Class classify(double p, double lo, double hi, double tol) {
  if (p - lo < tol) return kBelow;
  if (p - hi > tol) return kAbove;
  return kInside;
}

// Farthest coordinate of an axis the point lies inside: ties within tol go to the upper face.
double far_inside(double p, double lo, double hi, double tol) {
  // With lo = 0, hi = 10 and a small tol, p = 7 gives 7 - 3 = 4 and so lo; p = 3 gives -4 and so
  // hi.
  return std::fabs(p - lo) - std::fabs(p - hi) >= tol ? lo : hi;
}

double dist3(const double* a, const double* b) {
  const double x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
  return std::sqrt(x * x + y * y + z * z);
}

double distn(const double* a, const double* b, int32_t n) {
  double s = 0.0;
  for (int32_t c = 0; c < n; ++c) s += (a[c] - b[c]) * (a[c] - b[c]);
  return std::sqrt(s);
}

double dotn(const double* a, const double* b, int32_t n) {
  double s = 0.0;
  for (int32_t c = 0; c < n; ++c) s += a[c] * b[c];
  return s;
}

constexpr int32_t kMaxDim = 6;      // coordinates of a pending piece's end points
constexpr int32_t kPieces = 20;     // pending pieces of the flat-segment subdivision
// A piece counts as flat when 0.95 times the path over its midpoint is no longer than its chord.
// For a chord of 10, halves of 5.2 pass (9.88) and halves of 5.3 do not (10.07).
constexpr double kFlat = 0.95;

// Point (and first derivative) of the curve at t; false when the evaluator gives no point of
// dim coordinates.
bool eval(const int32_t* hold, int32_t dim, double t, double* pt, double* der, EVALSTATE& cache) {
  // Room for a point and its derivative, one after the other, at the largest dimension; callers
  // must keep dim within kMaxDim.
  double v[2 * kMaxDim];
  int32_t od = 0;
  const int32_t rows = der != nullptr ? 2 : 1;
  bsp_evalpt(hold, rows, t, od, v, cache);
  if (od != dim) return false;
  std::memcpy(pt, v, sizeof(double) * static_cast<std::size_t>(dim));
  if (der != nullptr) std::memcpy(der, v + dim, sizeof(double) * static_cast<std::size_t>(dim));
  return true;
}

// Derivative of the distance from q: -(C' . v) / |v| with v = q - C, 0 within tolb of q.
double dist_slope(const double* q, const double* pt, const double* der, int32_t dim, double tolb) {
  double v[kMaxDim];
  for (int32_t c = 0; c < dim; ++c) v[c] = q[c] - pt[c];
  const double len = std::sqrt(dotn(v, v, dim));
  if (len <= tolb || !(len > 0.0)) return 0.0;
  // Positive means that the curve is moving away from q. With q at the origin, C = (3, 4) and C' =
  // (1, 0), v is (-3, -4) and the slope is 3 / 5 = 0.6.
  return -dotn(der, v, dim) / len;
}

double seglist[SPL_SEGLIST];  // the extreme-distance search's segment list

}  // namespace

void spl_ptbox(const int32_t& kind, const double* pts, const int32_t& dim, const int32_t& npts,
               double* box) {
  if (dim < 1) return;
  // Any other kind widens the box as it was passed in, so the caller must have set it before.
  if ((kind == 2 || kind == 12) && npts >= 1) {
    std::memcpy(box, pts, sizeof(double) * static_cast<std::size_t>(dim));
    std::memcpy(box + dim, pts, sizeof(double) * static_cast<std::size_t>(dim));
  }
  for (int32_t j = 0; j < npts; ++j)
    for (int32_t i = 0; i < dim; ++i) {
      const double x = pts[j * dim + i];
      if (x < box[i]) box[i] = x;
      if (x > box[dim + i]) box[dim + i] = x;
    }
  // The diagonal goes behind the 2 * dim limits, so these kinds need one more double in box.
  if (kind <= 10) {
    double s = 0.0;
    for (int32_t i = 0; i < dim; ++i) s += (box[dim + i] - box[i]) * (box[dim + i] - box[i]);
    box[2 * dim] = std::sqrt(s);
  }
}

void spl_spanbox(const int32_t& kind, const double* pts, const int32_t& dim, const int32_t& npts,
                 double* box) {
  spl_ptbox(kind, pts, dim, npts, box);
}

void spl_clipint(const int32_t& /*unused*/, const double* a, const double* b, double* r,
                 int32_t& code) {
  // All four ends are read before r is written, so r may be the same storage as a or b.
  const double a0 = a[0], a1 = a[1], b0 = b[0], b1 = b[1];
  code = 1;
  r[0] = a0;
  r[1] = a1;
  // The code tells which ends of a were cut. Against b = [3, 7], a = [4, 5] gives 1, [0, 5] gives
  // 2 with r = [3, 5], [5, 10] gives 3 with r = [5, 7], and [0, 10] gives 4 with r = [3, 7]. [0,
  // 2] gives 5 and [8, 9] gives 6, both with r = a. An end shared with b counts as cut.
  const bool inside = a0 >= b0 && a1 <= b1;
  const bool lowin = a0 <= b0 && b0 <= a1;
  const bool highin = a0 <= b1 && b1 <= a1;
  if (!inside && !lowin && !highin) {
    code = a0 <= b0 && a1 <= b0 ? 5 : 6;
    return;
  }
  if (lowin) {
    code = 2;
    r[0] = b0;
  }
  if (highin) {
    code = lowin ? 4 : 3;
    r[1] = b1;
  }
  // The ends come out in the wrong order only when a or b was given reversed; this is reported as
  // 5, with a restored.
  if (r[1] < r[0]) {
    code = 5;
    r[0] = a0;
    r[1] = a1;
  }
}

void spl_rangeclip(const int32_t& unused, const double* a, const double* b, double* r,
                   int32_t& code) {
  spl_clipint(unused, a, b, r, code);
}

// The face lies at coordinate c of axis k, 1 to 3. ranges holds the minima of the other two axes
// in rising order, then their maxima. A wrong k leaves result untouched; otherwise it receives the
// distance and then the corner.
void spl_facefar(const int32_t& k, const double* ranges, const double& c, const double* p,
                 const double& tol, double* result, int32_t& status) {
  if (k < 1 || k > 3) {
    status = 1;
    return;
  }
  status = 0;
  double corner[3];
  corner[k - 1] = c;
  int32_t j = 0;
  for (int32_t i = 0; i < 3; ++i) {
    if (i == k - 1) continue;
    corner[i] = far_inside(p[i], ranges[j], ranges[2 + j], tol);
    ++j;
  }
  result[0] = dist3(p, corner);
  std::memcpy(result + 1, corner, sizeof corner);
}

void spl_boxfar(const double* box, const double* p, const double& tol, double* result,
                int32_t& status) {
  status = 0;
  double corner[3];
  for (int32_t i = 0; i < 3; ++i) corner[i] = far_inside(p[i], box[i], box[3 + i], tol);
  result[0] = dist3(p, corner);
  std::memcpy(result + 1, corner, sizeof corner);
}

// The result is the nearest distance, the farthest distance, the nearest point and the farthest
// corner, 8 doubles in all. Each axis is settled by itself. For a box from 0 to 10 on each axis
// and p = (13, 2, 5), the nearest point is (10, 2, 5) at distance 3 and the farthest corner (0,
// 10, 10) at about 16.06.
void spl_boxdist(const double* box, const double* p, const double& tol, double* result,
                 int32_t& status) {
  status = 0;
  Class cls[3];
  double nearp[3], farp[3];
  int32_t outside = 0, axis = 0;
  for (int32_t i = 0; i < 3; ++i) {
    const double lo = box[i], hi = box[3 + i];
    cls[i] = classify(p[i], lo, hi, tol);
    nearp[i] = cls[i] == kBelow ? lo : cls[i] == kAbove ? hi : p[i];
    farp[i] = cls[i] == kBelow ? hi : cls[i] == kAbove ? lo : far_inside(p[i], lo, hi, tol);
    if (cls[i] != kInside) {
      ++outside;
      // axis is used only when exactly one axis is outside, so keeping just the last one found is
      // enough.
      axis = i;
    }
  }
  result[0] = dist3(p, nearp);
  std::memcpy(result + 2, nearp, sizeof nearp);
  double far[4];
  int32_t st = 0;
  if (outside == 1) {
    // The face opposite to the point along its one outside axis.
    double ranges[4];
    int32_t j = 0;
    for (int32_t i = 0; i < 3; ++i) {
      if (i == axis) continue;
      ranges[j] = box[i];
      ranges[2 + j] = box[3 + i];
      ++j;
    }
    const double c = cls[axis] == kBelow ? box[3 + axis] : box[axis];
    spl_facefar(axis + 1, ranges, c, p, tol, far, st);
  } else if (outside == 0) {
    spl_boxfar(box, p, tol, far, st);
  } else {
    far[0] = dist3(p, farp);
    std::memcpy(far + 1, farp, sizeof farp);
  }
  result[1] = far[0];
  std::memcpy(result + 5, far + 1, 3 * sizeof(double));
}

void spl_spanbounds(const double* box, const double* p, const double& tol, double* result,
                    int32_t& status) {
  spl_boxdist(box, p, tol, result, status);
}

void spl_flatsegs(const int32_t& mode, const int32_t* hold, const double& t0, const double& t1,
                  const int32_t& dim, double* list, int32_t& count, EVALSTATE& cache,
                  int32_t& status, const int32_t& room) {
  status = 0;
  count = 0;
  if (dim < 1 || dim > kMaxDim || room < 1 || list == nullptr) return;
  const double tolc = vectol.coincide2;
  // A record is the two parameters, the points at both ends and at the middle, and the chord: 12
  // doubles for dim 3. spl_spanext reads the list with the same layout, so both must change
  // together.
  const int32_t width = 3 * dim + 3;
  struct Piece {
    double ta, tb, chord;
    double pa[kMaxDim], pb[kMaxDim];
  };
  auto put = [&](double ta, double tb, const double* pa, const double* pb, const double* pm,
                 double c) {
    double* e = list + static_cast<std::ptrdiff_t>(width) * count;
    e[0] = ta;
    e[1] = tb;
    std::memcpy(e + 2, pa, sizeof(double) * static_cast<std::size_t>(dim));
    std::memcpy(e + 2 + dim, pb, sizeof(double) * static_cast<std::size_t>(dim));
    std::memcpy(e + 2 + 2 * dim, pm, sizeof(double) * static_cast<std::size_t>(dim));
    e[2 + 3 * dim] = c;
    ++count;
  };
  double p0[kMaxDim], p1[kMaxDim], pm[kMaxDim];
  if (!eval(hold, dim, t0, p0, nullptr, cache) || !eval(hold, dim, t1, p1, nullptr, cache)) return;
  const double c0 = distn(p0, p1, dim);
  // Ends that nearly coincide give a single record with no subdivision.
  if (c0 < tolc) {
    if (!eval(hold, dim, 0.5 * (t0 + t1), pm, nullptr, cache)) return;
    put(t0, t1, p0, p1, pm, c0);
    return;
  }
  // The first pieces, the first on top; no more than the list holds.
  const int32_t q = std::min(mode == 2 ? 2 : 4, room);
  const double step = (t1 - t0) / q;
  Piece stack[kPieces];
  int32_t top = 0;
  {
    double ta = t0, pa[kMaxDim];
    std::memcpy(pa, p0, sizeof pa);
    Piece tmp[4];
    for (int32_t i = 0; i < q; ++i) {
      Piece& pc = tmp[i];
      pc.ta = ta;
      // The last piece takes t1 itself, so that summing the steps cannot leave a gap or run past
      // the end.
      pc.tb = i == q - 1 ? t1 : ta + step;
      std::memcpy(pc.pa, pa, sizeof pa);
      if (i == q - 1)
        std::memcpy(pc.pb, p1, sizeof pa);
      else if (!eval(hold, dim, pc.tb, pc.pb, nullptr, cache))
        return;
      pc.chord = distn(pc.pa, pc.pb, dim);
      ta = pc.tb;
      std::memcpy(pa, pc.pb, sizeof pa);
    }
    // Pushing backwards puts the first piece on top, and a split keeps its left half on top, so
    // the records come out in order along the interval.
    for (int32_t i = q - 1; i >= 0; --i) stack[top++] = tmp[i];
  }
  while (top > 0) {
    Piece& pc = stack[top - 1];
    const double tm = 0.5 * (pc.ta + pc.tb);
    if (!eval(hold, dim, tm, pm, nullptr, cache)) return;
    // Unsplit when flat, short, or when a split would leave no room in the list.
    bool accept = pc.chord < tolc || top >= kPieces || count + top >= room;
    if (!accept && pc.chord >= tolc) {
      const double d1 = distn(pm, pc.pa, dim), d2 = distn(pm, pc.pb, dim);
      if (kFlat * (d1 + d2) <= pc.chord) {
        accept = true;
      } else {
        // [tm, tb] stays, [ta, tm] goes on top of it.
        Piece left = pc;
        // left was copied before pc changes. pc is a reference into the stack and becomes the
        // right half in place.
        left.tb = tm;
        std::memcpy(left.pb, pm, sizeof pm);
        left.chord = d1;
        pc.ta = tm;
        std::memcpy(pc.pa, pm, sizeof pm);
        pc.chord = d2;
        // A split adds one pending piece, and each pending piece ends as at least one record.
        // Splitting only while count + top is below room therefore keeps the list within its size,
        // and the test against kPieces does the same for the stack.
        stack[top++] = left;
        continue;
      }
    }
    put(pc.ta, pc.tb, pc.pa, pc.pb, pm, pc.chord);
    --top;
  }
}

// False position on the slope of the distance, which the caller supplies with opposite signs at
// the two ends. Status 0 means the slope fell below tolb, 1 that the curve comes within tola of q,
// 2 that 20 steps were not enough or the curve could not be evaluated, 3 that the interval became
// too short. fa and fb are changed on the way, so the caller cannot use them afterwards as the
// slopes at the ends.
void spl_distroot(const double* seg, double& fa, double& fb, const double* q, const int32_t& dim,
                  const int32_t* hold, const double& tola, const double& tolb, EVALSTATE& cache,
                  double& t, double* pt, double* der, double& dist, int32_t& status) {
  double a = seg[0], b = seg[1];
  t = a;
  double f = fa;
  for (int32_t k = 1;; ++k) {
    if (k > 20) {
      status = 2;
      return;
    }
    if (std::fabs(a - b) * 0.5 < tolb) {
      status = 3;
      // No step has been made yet, so the outputs are filled from the segment's start; later the
      // values of the last step stand.
      if (k == 1) {
        t = seg[0];
        if (eval(hold, dim, t, pt, der, cache)) dist = distn(q, pt, dim);
      }
      return;
    }
    // On the first pass f is still the slope at the start and not that of a computed point, so it
    // must not end the search.
    if (k > 1 && std::fabs(f) < tolb) {
      status = 0;
      return;
    }
    // The zero of the line through both ends: a = 0, b = 1, fa = -1 and fb = 3 give t = 0.25.
    // Equal values would divide by zero, hence the midpoint.
    t = fb != fa ? (fb * a - fa * b) / (fb - fa) : 0.5 * (a + b);
    if (!eval(hold, dim, t, pt, der, cache)) {
      status = 2;
      return;
    }
    dist = distn(q, pt, dim);
    if (dist < tola) {
      status = 1;
      return;
    }
    const int32_t sold = f > 0.0 ? 1 : f < 0.0 ? -1 : 0;
    // The tolerance is 0 here because a point within tola of q has already returned.
    f = dist_slope(q, pt, der, dim, 0.0);
    const int32_t snew = f > 0.0 ? 1 : f < 0.0 ? -1 : 0;
    if (snew * fa > 0.0) {
      a = t;
      fa = f;
      // Two slopes of the same sign in a row mean that the other end stayed put, and halving its
      // value draws the next t towards it. If f is -0.5 at 0.25 in the example above, fb drops
      // from 3 to 1.5 and the next t is 0.4375 instead of 0.357. The sign is kept, so the zero
      // stays enclosed.
      if (sold * snew > 0) fb *= 0.5;
    } else {
      b = t;
      fb = f;
      if (sold * snew > 0) fa *= 0.5;
    }
  }
}

// Mode 1 looks for the nearest points, 100 collects every extremum, and any other mode looks for
// the farthest. best is both input and output: candidates are compared with it before anything is
// stored, so the caller must set it. count starts at 0 in each call, and found tells whether this
// call stored something.
void spl_spanext(const int32_t& mode, const int32_t* hold, const double& ta, const double& tb,
                 const double* q, const int32_t& capacity, const double& tola,
                 const double& tolb, EVALSTATE& cache, const double* /*seglist*/,
                 const int32_t& /*segcount*/, int32_t& count, double* params, double& best,
                 const int32_t& dim, double* points, double* derivs, int32_t& found,
                 int32_t& status) {
  count = 0;
  found = 0;
  status = 0;
  if (dim < 1 || dim > kMaxDim) return;
  const bool all = mode == 100, nearest = mode == 1;
  bool overflow = false;
  const std::size_t vb = sizeof(double) * static_cast<std::size_t>(dim);
  auto store = [&](int32_t at, double t, const double* pt, const double* der, double d) {
    params[at] = t;
    std::memcpy(points + static_cast<std::ptrdiff_t>(at) * dim, pt, vb);
    std::memcpy(derivs + static_cast<std::ptrdiff_t>(at) * dim, der, vb);
    best = d;
    found = 1;
  };
  auto record = [&](double t, const double* pt, const double* der, double d) {
    // A distance within tolb of best is a tie and joins the list, a better one starts the list
    // afresh, and a worse one is dropped. In mode 1 with best = 5 and tolb = 0.01, 5.005 is added
    // and 4 replaces the list. Starting afresh also clears an overflow, since the ties that did
    // not fit no longer count.
    if (std::fabs(d - best) < tolb || all) {
      if (count + 1 > capacity) {
        overflow = true;
        return;
      }
      store(count++, t, pt, der, d);
    } else if (nearest ? d < best : d > best) {
      count = 0;
      overflow = false;
      if (capacity >= 1) store(count++, t, pt, der, d);
    }
  };
  double pt[kMaxDim], der[kMaxDim];
  // The interval's ends.
  if (!all)
    for (const double t : {ta, tb}) {
      if (!eval(hold, dim, t, pt, der, cache)) continue;
      const double d = distn(q, pt, dim);
      // Negative means better than best. An end that only ties also replaces the list instead of
      // joining it, so of two equal ends tb remains.
      const double e = nearest ? d - best : best - d;
      if (e < tolb && capacity >= 1) {
        count = 0;
        overflow = false;
        store(count++, t, pt, der, d);
      }
    }
  int32_t nseg = 0, st = 0;
  const int32_t room = SPL_SEGLIST / (3 * dim + 3);
  spl_flatsegs(1, hold, ta, tb, dim, seglist, nseg, cache, st, room);
  const int32_t width = 3 * dim + 3;
  for (int32_t i = 0; i < nseg; ++i) {
    const double* e = seglist + static_cast<std::ptrdiff_t>(width) * i;
    const double* pa = e + 2;
    const double* pb = e + 2 + dim;
    const double* pm = e + 2 + 2 * dim;
    double da_[kMaxDim], db_[kMaxDim], ptb[kMaxDim];
    if (!eval(hold, dim, e[0], pt, da_, cache) || !eval(hold, dim, e[1], ptb, db_, cache)) continue;
    const double dA = distn(q, pa, dim), dB = distn(q, pb, dim);
    double fa = dist_slope(q, pa, da_, dim, tolb), fb = dist_slope(q, pb, db_, dim, tolb);
    if (std::fabs(fa) < tolb) {
      record(e[0], pa, da_, dA);
      // An inner segment leaves its end to the next segment, whose start it is; the last one has
      // no successor.
      if (i == nseg - 1 && std::fabs(fb) < tolb) record(e[1], pb, db_, dB);
      continue;
    }
    if (std::fabs(fb) < tolb) {
      record(e[1], pb, db_, dB);
      continue;
    }
    // Without a change of sign there is no bracket for the root search. A change either way is
    // accepted, so mode 1 may also land on a maximum, which record then drops by its distance.
    if (std::signbit(fa) == std::signbit(fb)) continue;
    const double dM = distn(q, pm, dim);
    bool search = std::fabs(best) <= tola || all;
    if (!search) {
      // Segments that look hopeless are skipped to save evaluations. In mode 1 with best = 4,
      // sampled distances of 9, 8.5 and 10 all exceed 8 and end the matter, while a single 7.9
      // starts the search. For the farthest point the limit is half of best.
      if (nearest)
        search = 2 * best >= dA || 2 * best >= dM || 2 * best >= dB;
      else
        search = 0.5 * best <= dA || 0.5 * best <= dM || 0.5 * best <= dB;
    }
    if (!search) continue;
    // A root search whose curve cannot be evaluated leaves the segment's start.
    double t = e[0], d = dA;
    std::memcpy(pt, pa, vb);
    std::memcpy(der, da_, vb);
    int32_t rs = 0;
    spl_distroot(e, fa, fb, q, dim, hold, tola, tolb, cache, t, pt, der, d, rs);
    // When all extrema are wanted, only converged points are listed. In the other modes the last
    // point reached still competes by its distance.
    if (all && (rs == 2 || rs == 3)) continue;
    record(t, pt, der, d);
  }
  if (overflow) status = 21;
}

void spl_spanrefine(const int32_t& mode, const int32_t* hold, const double* bounds,
                    const double* q, const int32_t& limit, const double& tol, const double& work,
                    EVALSTATE& cache, double& best, int32_t& found, int32_t& count,
                    double* params, double* points, double* tangents, int32_t& status) {
  // work is passed as tola, the distance at which the curve counts as meeting q, and tol as tolb,
  // the limit for slopes, ties and interval length. The dimension is fixed at 3, so points and
  // tangents need 3 * limit doubles each.
  spl_spanext(mode, hold, bounds[0], bounds[1], q, limit, work, tol, cache, nullptr, 0, count,
              params, best, 3, points, tangents, found, status);
}
