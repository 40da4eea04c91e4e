// The loop point store of the area-fill rebuild and its point-level helpers.
#include "regen/afpts.h"

#include <cmath>
#include <cstring>

#include "base/arena.h"
#include "base/memory.h"
#include "base/units.h"
#include "base/vec2.h"
#include "curves/segments/crvseg.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "regen/afca.h"
#include "regen/aftree.h"
#include "regen/rgconic.h"
#include "tasks/edptonel.h"

AFPTS afpts;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
// The feet on a curve within its own range, its chain ends competing by distance.
constexpr int32_t kFootMask = ED_PT_RANGE | ED_PT_ENDS;
// Largest pool array in words whose byte count still fits a 32-bit size.
constexpr int64_t kMaxWords = INT32_MAX / 4;

const int32_t* pool_base() {
  return static_cast<const int32_t*>(static_cast<void*>(arena_base()));
}

// Byte position of slot s: the pool's base is the arena's base, so slot s has the address
// value 8 (s - 1).
unsigned char* slot_bytes(int32_t s) {
  return static_cast<unsigned char*>(arena_ptr(8u * (static_cast<uint32_t>(s) - 1u)));
}

// Resizes the pool array at index to words (its contents kept); the index follows a move.
// false, with the array untouched, when memory is short.
bool grow_array(int32_t& index, int64_t words) {
  if (index == 0 || words < 1 || words > kMaxWords) return false;
  const int32_t addr = ut_addrof(ut_wordat(pool_base(), index));
  int32_t st = 1;
  const int32_t moved = ut_growtab(0, addr, static_cast<int32_t>(4 * words), &st);
  if (st != 0 || moved == 0) return false;
  const uint32_t base = arena_addr(pool_base());
  index = static_cast<int32_t>(((static_cast<uint32_t>(moved) - base) >> 2) + 1u);
  return true;
}

int32_t first_slot(int32_t index) {
  return index / 2 + 1;
}

// Byte offset of the first slot within the array's block (0, or 4 for an even index).
int64_t slot_offset(int32_t index) {
  return 8 * static_cast<int64_t>(first_slot(index) - 1) - 4 * static_cast<int64_t>(index - 1);
}

// Grows the tag array to the size that goes with the store's capacity; the tag start
// moves with it.
bool grow_tags() {
  AFPTS& s = afpts;
  const int32_t words = af_tagwords(s.cap);
  if (s.tagcap >= words) return true;
  int32_t tindex = s.tagindex;
  if (!grow_array(tindex, words)) return false;
  afca.elemstart += tindex - s.tagindex;
  s.tagindex = tindex;
  s.tagcap = words;
  return true;
}

// Doubles the store until it holds need slots; in mode 1 the tag array follows. The loop
// start and the starts of the loops in the nesting tree move with the store.
bool grow_store(int64_t need, const int32_t& mode) {
  AFPTS& s = afpts;
  int64_t cap = s.cap > 0 ? s.cap : AFPTS_FIRSTCAP;
  while (cap < need) cap *= 2;
  if (2 * cap + 1 > kMaxWords) return false;
  const int32_t oldindex = s.index, oldbase = s.ptsbase, oldcap = s.cap;
  int32_t index = s.index;
  if (!grow_array(index, 2 * cap + 1)) return false;
  const int64_t from = slot_offset(oldindex), to = slot_offset(index);
  if (from != to && oldcap > 0) {
    unsigned char* block = reinterpret_cast<unsigned char*>(ut_wordat(pool_base(), index));
    std::memmove(block + to, block + from, 8 * static_cast<std::size_t>(oldcap));
  }
  s.index = index;
  s.cap = static_cast<int32_t>(cap);
  s.ptsbase = first_slot(index);
  const int32_t delta = s.ptsbase - oldbase;
  afca.loopstart += delta;
  for (int32_t k = 1; k < afloops.nextfree && k <= AFLOOPS_MAX; ++k) afloops.start[k - 1] += delta;
  return mode != 1 || grow_tags();
}

double cross(const double* u, const double* v) {
  return u[0] * v[1] - u[1] * v[0];
}

int32_t value_count(const ELEM_REF& e) {
  int32_t type = 0, sub = 0, disp = 0, n = 0;
  el_gethdr(e, type, sub, disp, n);
  return n;
}

bool finite2(const double* p) {
  return std::isfinite(p[0]) && std::isfinite(p[1]);
}

// Position of P along the curve, (segment - 1) + parameter, from its foot within the
// curve's range.
bool curve_position(const ELEM_REF& e, const double* p, int32_t& seg, double& t) {
  double point[2], tangent[2];
  int32_t st = 1;
  seg = 0;
  t = 0.0;
  ed_ptonelem(kFootMask, p, e, p, point, tangent, seg, t, st);
  return (st == 0 || st == -1) && std::isfinite(t);
}

// Position of P along a polyline: its segment and the fraction along it, in y for a
// segment whose x extent is within the point tolerance, else in x.
bool poly_position(const ELEM_REF& e, const double* p, double& pos) {
  int32_t seg = 0, st = 1;
  double line[5];
  const int32_t mode = 5;
  el_geomconv(mode, e, p, seg, line, st);
  if (st != 0 || seg < 1 || 2 * seg + 3 > value_count(e)) return false;
  double ab[4];
  el_getpts(e, 4, 2 * seg - 1, ab);
  const double dx = ab[2] - ab[0], dy = ab[3] - ab[1];
  double f = 0.0;
  if (std::fabs(dx) <= drwunits.pttol) {
    if (dy != 0.0) f = (p[1] - ab[1]) / dy;
  } else {
    f = (p[0] - ab[0]) / dx;
  }
  pos = (seg - 1) + f;
  return std::isfinite(pos);
}

}  // namespace

// ---- the store ---------------------------------------------------------------------------

void af_ptsstart() {
  afpts = AFPTS{0, 0, 0, 0, 0};
}

int32_t af_tagwords(int32_t cap) {
  const int64_t w = 2 * static_cast<int64_t>(cap) - 49;
  int64_t words = w / 4 + 25 + (w % 4 != 0 ? 1 : 0);
  if (words < 25) words = 25;
  return words > kMaxWords ? static_cast<int32_t>(kMaxWords) : static_cast<int32_t>(words);
}

void af_ptsopen(const int32_t& tags, int32_t& status) {
  af_ptsclose();
  status = 1;
  AFPTS& s = afpts;
  int32_t index = 0, st = 1;
  ut_getarr(0, 2 * AFPTS_FIRSTCAP + 1, pool_base(), index, st);
  if (st != 0 || index == 0) return;
  s.index = index;
  s.cap = AFPTS_FIRSTCAP;
  s.ptsbase = first_slot(index);
  if (tags == 1) {
    const int32_t words = af_tagwords(AFPTS_FIRSTCAP);
    int32_t tindex = 0;
    ut_getarr(0, words, pool_base(), tindex, st);
    if (st != 0 || tindex == 0) {
      af_ptsclose();
      return;
    }
    s.tagindex = tindex;
    s.tagcap = words;
  }
  afca.loopstart = s.ptsbase;
  afca.elemstart = s.tagindex != 0 ? s.tagindex - 1 : 0;
  af_puthdr(s.ptsbase, 0, 0);
  status = 0;
}

bool af_ptsgrow(int64_t need) {
  if (afpts.index == 0) return false;
  if (need <= afpts.cap) return true;
  return grow_store(need, afpts.tagindex != 0 ? 1 : 0);
}

void af_ptsclose() {
  AFPTS& s = afpts;
  if (s.index != 0) ut_freearr(0, pool_base(), s.index);
  if (s.tagindex != 0) ut_freearr(0, pool_base(), s.tagindex);
  af_ptsstart();
}

void af_gethdr(int32_t s, int32_t& level, int32_t& count) {
  level = count = 0;
  if (!af_slotsin(s, 1)) return;
  const unsigned char* b = slot_bytes(s);
  std::memcpy(&level, b, 4);
  std::memcpy(&count, b + 4, 4);
}

void af_puthdr(int32_t s, const int32_t& level, const int32_t& count) {
  if (!af_slotsin(s, 1)) return;
  unsigned char* b = slot_bytes(s);
  std::memcpy(b, &level, 4);
  std::memcpy(b + 4, &count, 4);
}

int32_t* af_tag(int32_t p) {
  const AFPTS& s = afpts;
  if (s.tagindex == 0) return nullptr;
  const int64_t k = static_cast<int64_t>(p) - s.tagindex;
  if (k < 0 || k >= s.tagcap) return nullptr;
  return ut_wordat(pool_base(), p);
}

// ---- points ------------------------------------------------------------------------------

double af_dist2(const double* p, const double* q) {
  const double dx = p[0] - q[0], dy = p[1] - q[1];
  return dx * dx + dy * dy;
}

double af_sqdist(const double* p, const double* q) {
  return af_dist2(p, q);
}

void af_addpt(const int32_t& mode, const ELEM_REF& element, int32_t& status) {
  status = 99;
  AFCA& a = afca;
  const AFPTS& s = afpts;
  if (s.index == 0 || a.loopstart < s.ptsbase || (mode == 1 && s.tagindex == 0)) return;
  const bool first = a.loopused < 3;
  const int64_t used = first ? 1 : a.loopused;
  const int64_t need = (static_cast<int64_t>(a.loopstart) - s.ptsbase) + used + 2;
  if (need > s.cap && !grow_store(need, mode)) return;
  // A store that grew while no tags were kept takes its tag array along now.
  if (mode == 1 && !grow_tags()) return;
  // The room check keeps every slot of the loop and the two after it in the store.
  double* loop = reinterpret_cast<double*>(slot_bytes(a.loopstart));
  double* pt = loop + 1;
  if (!first) {
    const double* last = loop + a.loopused - 2;
    if (af_dist2(a.newpt, last) < a.tolsq) {
      status = 0;
      return;
    }
    pt = loop + a.loopused;
  }
  int32_t* tag = nullptr;
  if (mode == 1) {
    tag = af_tag(a.elemstart + (first ? 1 : a.elemused));
    if (tag == nullptr) return;
  }
  pt[0] = a.newpt[0];
  pt[1] = a.newpt[1];
  a.loopused = first ? 3 : a.loopused + 2;
  if (tag != nullptr) {
    *tag = element.off;
    a.elemused = first ? 2 : a.elemused + 1;
  }
  status = 0;
}

void af_addpoint(const int32_t& mode, const ELEM_REF& element, int32_t& status) {
  af_addpt(mode, element, status);
}

void af_readpoly(const ELEM_REF& element, const int32_t& nvalues, const int32_t& maximum,
                 double* points, int32_t& count, int32_t& status) {
  // The point count follows the values the element really holds.
  const int32_t values = std::min(nvalues, value_count(element));
  int32_t n = values >= 1 ? (values - 1) / 2 : 0;
  if (maximum < n) {
    n = maximum > 0 ? maximum : 0;
    status = 2;
  } else {
    status = 3;
  }
  if (n > 0) el_getpts(element, 2 * n, 1, points);
  count = n;
  if (status == 2 || n == 0) return;
  status = af_dist2(points, points + 2 * (n - 1)) < afca.tolsq ? 1 : 0;
}

void af_polyread(const ELEM_REF& element, const int32_t& nvalues, const int32_t& maximum,
                 double* points, int32_t& count, int32_t& status) {
  af_readpoly(element, nvalues, maximum, points, count, status);
}

void af_arcpts(const int32_t& mode, const ELEM_REF& circle, const int32_t& maximum,
               const double* from, const double* to, const double* third, const int32_t& cw,
               double* points, int32_t& count, int32_t& status) {
  count = 0;
  status = 2;
  if (maximum < 2 || value_count(circle) < 3) return;
  double c[3];
  el_getpts(circle, 3, 0, c);
  const double r = c[2];
  // A circle without a positive radius has no arc to follow (the angular tolerance would
  // divide by it).
  if (!(r > 0.0) || !std::isfinite(r) || !finite2(c) || !finite2(from) || !finite2(to)) return;
  const double t = afca.tol;
  const double alpha = t / r;
  double t1 = std::atan2(from[1] - c[1], from[0] - c[0]);
  double t2 = std::atan2(to[1] - c[1], to[0] - c[0]);
  bool clockwise = cw == 1;
  if (mode == 1) {
    const double sc[2] = {from[0] - c[0], from[1] - c[1]};
    const double ahead[2] = {third[0] - from[0], third[1] - from[1]};
    clockwise = cross(sc, ahead) < 0.0;
  }
  const double gap = std::fabs(t2 - t1);
  const bool full = gap < alpha || gap > kTwoPi - alpha;
  if (full) {
    t2 = clockwise ? t1 - kTwoPi : t1 + kTwoPi;
  } else if (clockwise && t1 < t2) {
    t2 -= kTwoPi;
  } else if (!clockwise && t2 < t1) {
    t2 += kTwoPi;
  }
  const double sweep = t2 - t1;
  int32_t n = 1;
  double step = sweep;
  status = 0;
  if (2.0 * t < r) {
    // Pieces whose sagitta is 2 t; a tolerance of 0 asks for more than any maximum.
    const double half = std::acos(1.0 - 2.0 * t / r);
    const double pieces = half > 0.0 ? std::floor(std::fabs(sweep) / (2.0 * half)) + 1.0 : HUGE_VAL;
    if (!(pieces + 1.0 <= maximum)) {
      n = maximum - 1;
      status = 2;
      step = std::isfinite(pieces) ? sweep / pieces : sweep / n;
    } else {
      n = static_cast<int32_t>(pieces);
      step = sweep / n;
    }
  }
  points[0] = c[0] + r * std::cos(t1);
  points[1] = c[1] + r * std::sin(t1);
  // The inner points lie outside the arc by half the sagitta, so the chords straddle it.
  const double rr = r + 0.5 * r * (1.0 - std::cos(step / 2.0));
  for (int32_t k = 1; k < n; ++k) {
    const double a = t1 + k * step;
    points[2 * k] = c[0] + rr * std::cos(a);
    points[2 * k + 1] = c[1] + rr * std::sin(a);
  }
  points[2 * n] = c[0] + r * std::cos(t2);
  points[2 * n + 1] = c[1] + r * std::sin(t2);
  count = n + 1;
  if (full) status = 1;
}

// ---- travel along an element ---------------------------------------------------------------

int32_t af_direction(const ELEM_REF& element, const double* a, const double* b, int32_t& status) {
  status = 1;
  if (element.off == 0 || !finite2(a) || !finite2(b)) return 0;
  int32_t type = 0, sub = 0;
  el_gettypes(element, type, sub);
  if (type == 2 && sub == 0) {
    if (value_count(element) < 5) return 0;
    double v[5];
    el_getpts(element, 5, 0, v);
    const double end[2] = {v[2] * v[0] + v[4] * v[1], v[2] * v[1] - v[4] * v[0]};
    int32_t which = 1;
    vec_nearer2(b, a, end, which);
    status = 0;
    return which == 1 ? 2 : 1;
  }
  if (type == 21 && (sub == 0 || sub == 2)) {
    double pa = 0.0, pb = 0.0;
    if (!poly_position(element, a, pa) || !poly_position(element, b, pb)) return 0;
    status = 0;
    return pb < pa ? 1 : 2;
  }
  if (type == 3 && sub == 0) {
    if (value_count(element) < 3) return 0;
    double c[3];
    el_getpts(element, 3, 0, c);
    const double ac[2] = {a[0] - c[0], a[1] - c[1]}, ab[2] = {b[0] - a[0], b[1] - a[1]};
    status = 0;
    return cross(ac, ab) >= 0.0 ? 2 : 1;
  }
  if (type == 12 && (sub == 1 || sub == 2 || sub == 4)) {
    int32_t n = 0, s1 = 0, s2 = 0, sa = 0, sb = 0;
    double t1 = 0.0, t2 = 0.0, d = 0.0, ta = 0.0, tb = 0.0;
    el_geomcurve(element, n, s1, t1, s2, t2, d);
    if (n < 1 || !curve_position(element, a, sa, ta) || !curve_position(element, b, sb, tb))
      return 0;
    double pa = (sa - 1) + ta, pb = (sb - 1) + tb;
    if (s2 < s1 || (s2 == s1 && t2 < t1)) {
      // A range that wraps past the chain's end: positions counted from the range start.
      const double l1 = (n - s1) + (1.0 - t1);
      auto pos = [&](int32_t s, double t) {
        if (s < s1 || (s == s1 && t + 0.001 < t1)) return (s - 1) + l1 + t;
        return l1 - ((n - s) + (1.0 - t));
      };
      pa = pos(sa, ta);
      pb = pos(sb, tb);
    }
    status = 0;
    return pb < pa ? 1 : 2;
  }
  return 0;
}

void af_stepalong(const ELEM_REF& element, const double* a, const double* b,
                  const double& fraction, double* point, int32_t& status) {
  status = 1;
  if (element.off == 0 || !finite2(a) || !finite2(b)) return;
  double f = fraction;
  if (!(f > 0.0)) f = 0.0;
  if (f > 1.0) f = 1.0;
  int32_t type = 0, sub = 0;
  el_gettypes(element, type, sub);
  if ((type == 2 && sub == 0) || (type == 21 && sub == 0)) {
    point[0] = a[0] + f * (b[0] - a[0]);
    point[1] = a[1] + f * (b[1] - a[1]);
    status = 0;
    return;
  }
  if ((type == 3 && sub == 0) || (type == 12 && sub == 1)) {
    double c[2], u[2], v[2];
    if (type == 3) {
      if (value_count(element) < 3) return;
      double cv[3];
      el_getpts(element, 3, 0, cv);
      c[0] = cv[0], c[1] = cv[1];
      u[0] = cv[2], u[1] = 0.0;
      v[0] = 0.0, v[1] = cv[2];
    } else {
      double rec[8];
      int32_t st = 1;
      const int32_t mode = 0;
      rg_geomfix(mode, element, rec, st);
      if (st != 0) return;
      c[0] = rec[0], c[1] = rec[1];
      u[0] = rec[2], u[1] = rec[3];
      v[0] = rec[4], v[1] = rec[5];
    }
    // A circle of radius 0 or an ellipse without extent has no angle to move along.
    const double uu = u[0] * u[0] + u[1] * u[1], vv = v[0] * v[0] + v[1] * v[1];
    const double orient = cross(u, v);
    if (!(uu > 0.0) || !(vv > 0.0) || !std::isfinite(uu + vv) || orient == 0.0 || !finite2(c))
      return;
    double theta = 0.0;
    af_ellangle(c, a, u, v, theta);
    const double ac[2] = {a[0] - c[0], a[1] - c[1]}, ab[2] = {b[0] - a[0], b[1] - a[1]};
    // Growing angles turn the way from u to v; B ahead on that side is forward.
    const bool forward = (cross(ac, ab) >= 0.0) == (orient > 0.0);
    theta += (forward ? 1.0 : -1.0) * f * kTwoPi;
    if (theta < 0.0) theta += kTwoPi;
    if (theta > kTwoPi) theta -= kTwoPi;
    af_ellpoint(c, u, v, theta, point);
    status = 0;
    return;
  }
  if (type != 12) return;
  int32_t dst = 1;
  const int32_t dir = af_direction(element, a, b, dst);
  if (dst != 0) return;
  int32_t n = 0, s1 = 0, s2 = 0, seg = 0;
  double t1 = 0.0, t2 = 0.0, offset = 0.0, t = 0.0;
  el_geomcurve(element, n, s1, t1, s2, t2, offset);
  if (n < 1 || !curve_position(element, a, seg, t) || !std::isfinite(offset)) return;
  if (seg < 1) seg = 1, t = 0.0;
  if (seg > n) seg = n, t = 1.0;
  if (dir == 2) {
    t += f;
    if (t > 1.0) {
      if (seg < n) {
        ++seg;
        t -= 1.0;
      } else {
        t = 1.0;
      }
    }
  } else {
    t -= f;
    if (t < 0.0) {
      if (seg > 1) {
        --seg;
        t += 1.0;
      } else {
        t = 0.0;
      }
    }
  }
  double values[12];
  POWSEG coef;
  el_geom3011(element, seg, values);
  el_geom3011c(values, coef);
  crv_cubptoff(t, coef, offset, point);
  status = finite2(point) ? 0 : 1;
}

void af_conicstep(const ELEM_REF& element, const double* a, const double* b,
                  const double& fraction, double* point, int32_t& status) {
  af_stepalong(element, a, b, fraction, point, status);
}

// ---- ellipse -----------------------------------------------------------------------------

void af_ellangle(const double* c, const double* p, const double* u, const double* v,
                 double& theta) {
  const double uu = u[0] * u[0] + u[1] * u[1], vv = v[0] * v[0] + v[1] * v[1];
  theta = 0.0;
  if (!(uu > 0.0) || !(vv > 0.0)) return;
  const double w[2] = {p[0] - c[0], p[1] - c[1]};
  theta = std::atan2((w[0] * v[0] + w[1] * v[1]) / vv, (w[0] * u[0] + w[1] * u[1]) / uu);
  if (theta < 0.0) theta += kTwoPi;
  const double ulen = std::sqrt(uu);
  const double zero = ulen <= 1.0 ? 1e-6 : 1e-6 / ulen;
  if (std::fabs(theta) <= zero) theta = 0.0;
}

void af_ellpoint(const double* c, const double* u, const double* v, const double& theta,
                 double* p) {
  const double ct = std::cos(theta), st = std::sin(theta);
  p[0] = c[0] + ct * u[0] + st * v[0];
  p[1] = c[1] + ct * u[1] + st * v[1];
}
