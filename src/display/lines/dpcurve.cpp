/*
 * Sends a curve description down one of three roads: into the point collector (action 4), through
 * the software road (masking, patterns, visible width), or straight to the polyline and arc
 * primitives. On the software road dp_curve first works out the width, then dp_plfont or
 * dp_arcfont asks dpfont for trimming, spikes or a dash cycle and passes the pieces on as thin
 * lines or to dp_widepl and dp_widearc. The roads share dspstat: cur_font, cur_width and hw_font
 * must be set before dp_curve runs, and path_begin and path_end must tell where a path starts and
 * stops. Curves and patterns come in batches, so their loops run until done is set.
 */
#include "display/lines/dpcurve.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "base/blkall.h"
#include "display/dpcollect.h"
#include "display/dpcolor.h"
#include "display/dspstat.h"
#include "display/fills/dpmask.h"
#include "display/lines/dpcirc.h"
#include "display/lines/dpfont.h"
#include "graphics/bd_graphics.h"
#include "graphics/giphigs.h"
#include "model/attr.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/mdrec.h"

// dp_curve keeps the current batch of chord points here and sets n back to 0 once the curve is
// out.
DP_PTBUF dp_ptbuf;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * kPi;
constexpr int32_t kFlat = 59, kSquare = 60, kRound = 0;
constexpr int32_t kLoopPts = 2500, kLoopMax = 500;

// An end whose code is no end style (an end symbol) gets a rounded cap.
int32_t end_style(int32_t code) {
  return code == kFlat || code == kSquare ? code : kRound;
}

// Fonts drawn without looking for a pattern. Others can still turn out solid when dp_dashfit
// leaves dash_n at 0.
bool solid_font(int32_t f) {
  return f == 0 || f == 1 || f == 2 || f == 20;
}

// Width value of the element's curves (model units) for the software road.
float width_value(const ELEM_REF& elem) {
  DSPSTAT& d = dspstat;
  // Besides returning the width this may set cur_width to 0, and the drawing routines choose
  // between wide and thin by cur_width >= 1. So it has to run before dp_plfont or dp_arcfont.
  if (bd_panel.wthdsp == 0) {
    d.cur_width = 0;
    return 0.0f;
  }
  const int32_t byte =
      d.cur_font >= 20 && d.cur_font <= 38 && elem.off != 0 ? el_getfontpat(elem) : 0;
  if (byte != 0) {
    int32_t idx = byte, st = 0;
    char name[2];
    float mm = 0.0f;
    dp_lnwidth(1, idx, name, mm, st);
    // Table widths are in millimetres, hence the division by 25.4: index 5 is 0.50 mm and gives
    // about 0.0197 times pix_ref.
    return st == 0 ? static_cast<float>(mm / 25.4 * d.pix_ref) : 0.0f;
  }
  if (d.cur_width <= 0) return 0.0f;
  int32_t unit = 0, st = 0;
  double value = 0.0;
  at_entry(1, 1, d.cur_width, unit, value, st);
  if (st != 0) {
    d.cur_width = 0;
    return 0.0f;
  }
  if (unit == 1 && md_getauxview(elem.hdl) == 0 && d.sym_content == 0 && elem.off != 0) {
    double place[5] = {0, 0, 1, 0, 1};
    el_viewplace2(elem, place);
    value *= place[4];
  }
  return static_cast<float>(value);
}

// Loops of wide output gathered into one fill area set.
struct LoopSet {
  float x[kLoopPts], y[kLoopPts];
  int32_t ends[kLoopMax];
  int32_t np = 0, nl = 0;

  // Hands over the gathered loops and empties the set. With no loops it only resets the counts, so
  // calling it twice does no harm.
  void send() {
    if (nl > 0) gi_pfas(nl, ends, x, y);
    np = nl = 0;
  }
  // Does no bounds check: the caller must have made room, as dp_widepl does through its need
  // count.
  void put(double px, double py) {
    x[np] = static_cast<float>(px);
    y[np] = static_cast<float>(py);
    ++np;
  }
  // Half circle of radius h around (cx, cy) from angle a (counter-clockwise by pi).
  void cap(double cx, double cy, double h, double a) {
    int32_t kind = 3, n = 0, done = 0;
    float xd[3] = {static_cast<float>(cx), static_cast<float>(h), static_cast<float>(a)};
    float yd[3] = {static_cast<float>(cy), 0.0f, static_cast<float>(a + kPi)};
    // cirseg rewrites kind, xd and yd to describe the rest of the arc, so the same variables go
    // back in until done is 1.
    do {
      cirseg(kind, xd, yd, kLoopPts - np, x + np, y + np, n, done);
      np += n;
    } while (done == 0);
  }
};

// Points that cap will write for the same h and a: one more than the chords. A half circle gets at
// most about 120 chords, or 360 on workstation 2, so two caps fit easily in an empty set.
int32_t cap_points(double h, double a) {
  const float xd[3] = {0.0f, static_cast<float>(h), static_cast<float>(a)};
  const float yd[3] = {0.0f, 0.0f, static_cast<float>(a + kPi)};
  return cirseg_count(3, xd, yd) + 1;
}

}  // namespace

// Also drops cirseg's saved step and count, so it must not run between two batches of one curve.
void dp_curvestart() {
  std::memset(&dp_ptbuf, 0, sizeof dp_ptbuf);
  cirseg_start();
}

void dp_qgdpok(const int32_t& /*a*/, const int32_t& /*b*/, int32_t& ok) {
  ok = 1;
}

void dp_curve(const ELEM_REF& elem, const int32_t& kind, const int32_t& action, const int32_t& n,
              const float* x, const float* y) {
  DSPSTAT& d = dspstat;
  bool mask = d.mask_on == 1;
  // Masking is dropped for type 2 elements unless their subtype is 0, 8, 13 or 14, and for type 3
  // elements unless it is 0 or 2. Without an element (off 0) the mask switch stands as it is.
  if (mask && elem.off != 0) {
    const int32_t type = el_gettype(elem), sub = el_getsubtype(elem);
    if (type == 2 && sub != 0 && sub != 8 && sub != 13 && sub != 14) mask = false;
    if (type == 3 && sub != 0 && sub != 2) mask = false;
  }
  if (action == 4) {
    int32_t st = 0;
    if (kind == 1) {
      // A two-point line in font 8 is collected with its spikes. dp_brkline refills patbuf on each
      // turn, so a batch has to be added before the next is asked for.
      if (d.cur_font == 8 && n == 2) {
        int32_t first = 1, spikes = 0, done = 0;
        do {
          dp_brkline(n, x, y, first, spikes, done);
          first = 0;
          dp_colladd(1, &d.patbuf.npts, d.patbuf.x, d.patbuf.y, st);
        } while (done == 0 && st == 0);
      } else if (n > 0) {
        dp_colladd(1, &n, x, y, st);
      }
      return;
    }
    int32_t k = kind, np = 0, done = 0;
    // Working copies, because cirseg moves the start angle forward and turns a circle into an arc
    // while it hands out batches.
    float xd[3] = {x[0], x[1], x[2]}, yd[3] = {y[0], y[1], y[2]};
    do {
      cirseg(k, xd, yd, DP_PTMAX, dp_ptbuf.x, dp_ptbuf.y, np, done);
      dp_ptbuf.n = np;
      dp_colladd(1, &np, dp_ptbuf.x, dp_ptbuf.y, st);
    } while (done == 0 && st == 0);
    // Without the reset cirseg would still be busy and would give the next curve this one's step
    // and remaining count.
    if (done == 0) cirseg_start();  // the collector is full: the rest is dropped
    dp_ptbuf.n = 0;
    return;
  }
  if (mask || d.hw_font == 0) {
    const float w = width_value(elem);
    if (kind == 1) {
      if (mask) {
        dp_plmask(elem, n, x, y, w);
      } else {
        dp_plfont(n, x, y, w);
      }
      return;
    }
    // Only a circle or arc that dp_circmask reports on is broken into chords for masking;
    // otherwise it stays one curve and goes through dp_arcfont.
    if (mask && dp_circmask(elem, x[0], y[0], x[1]) != 0) {
      int32_t k = kind, np = 0, done = 0;
      float xd[3] = {x[0], x[1], x[2]}, yd[3] = {y[0], y[1], y[2]};
      do {
        cirseg(k, xd, yd, DP_PTMAX, dp_ptbuf.x, dp_ptbuf.y, np, done);
        dp_ptbuf.n = np;
        dp_plmask(elem, np, dp_ptbuf.x, dp_ptbuf.y, w);
      } while (done == 0);
      dp_ptbuf.n = 0;
      return;
    }
    dp_arcfont(kind, x, y, w);
    return;
  }
  if (kind == 1) {
    // Neighbouring pieces share a point so that no gap opens between them: 6000 points go out as
    // 2500, 2500 and 1002, starting at indexes 0, 2499 and 4998.
    for (int32_t i = 0; n - i >= 2;) {
      const int32_t c = std::min(DP_PTMAX, n - i);
      gi_ppl(c, x + i, y + i);
      i += c - 1;
    }
    return;
  }
  const float centre[2] = {x[0], y[0]};
  const float a0 = kind == 2 ? 0.0f : x[2];
  // Not const, since dp_arc may write the end angle back.
  float a1 = kind == 2 ? static_cast<float>(kTwoPi) : y[2];
  dp_arc(centre, x[1], a0, a1);
}

void dp_plfont(const int32_t& n, const float* x, const float* y, const float& width) {
  DSPSTAT& d = dspstat;
  if (n > DP_PTMAX) {
    // Longer polylines go out in buffer-sized pieces sharing their joining points.
    for (int32_t i = 0; n - i >= 2;) {
      const int32_t c = std::min(DP_PTMAX, n - i);
      dp_plfont(c, x + i, y + i, width);
      i += c - 1;
    }
    return;
  }
  const bool wide = d.cur_width >= 1;
  const int32_t s0 = d.end_style[0], s1 = d.end_style[1];
  // Both roads for an unbroken run of points. A count below 1 draws nothing, which is how a path
  // trimmed away by dp_endtrim disappears.
  auto draw = [&](int32_t cnt, const float* px, const float* py, int32_t e0, int32_t e1) {
    if (cnt < 1) return;
    if (wide) {
      const int32_t e = cnt;
      dp_widepl(1, &e, px, py, width, e0, e1);
    } else {
      gi_ppl(cnt, px, py);
    }
  };
  const int32_t f = d.cur_font;
  if (solid_font(f)) {
    draw(n, x, y, s0, s1);
    return;
  }
  if (f == 8) {
    if (n != 2) {
      draw(n, x, y, s0, s1);
      return;
    }
    int32_t first = 1, spikes = 0, done = 0;
    do {
      dp_brkline(n, x, y, first, spikes, done);
      first = 0;
      draw(d.patbuf.npts, d.patbuf.x, d.patbuf.y, s0, s1);
    } while (done == 0);
    return;
  }
  // Copies are needed because dp_endtrim and dp_dashcut move points in place, while x and y belong
  // to the caller and are still used for the solid fallback.
  float lx[DP_PTMAX], ly[DP_PTMAX], sl[DP_PTMAX];
  std::copy(x, x + n, lx);
  std::copy(y, y + n, ly);
  if (f == 7) {
    if (phstat.wkid == 2) return;
    int32_t first = 1, count = 0;
    dp_endtrim(1, n, lx, ly, first, count);
    draw(count, lx + first - 1, ly + first - 1, s0, s1);
    return;
  }
  const bool exact = f >= 21 && f <= 38;
  double total = 0.0;
  for (int32_t i = 0; i + 1 < n; ++i) {
    const double dx = std::fabs(static_cast<double>(lx[i + 1]) - lx[i]);
    const double dy = std::fabs(static_cast<double>(ly[i + 1]) - ly[i]);
    // Fonts 21 to 38 measure exactly; the others use a weighted sum without a square root, so
    // sides 3 and 4 give about 4.97 instead of 5. dp_dashcut uses these lengths only as ratios
    // along a segment, so cuts stay on the line either way.
    sl[i] = static_cast<float>(exact ? std::hypot(dx, dy)
                                     : 0.9475436 * std::max(dx, dy) + 0.3924854 * std::min(dx, dy));
    total += sl[i];
  }
  float first = 0.0f;
  dp_dashfit(static_cast<float>(total), first);
  if (d.dash_n == 0) {
    draw(n, x, y, s0, s1);
    return;
  }
  float remain = first;
  int32_t seg = 1, out = 0, done = 0, firstb = 1;
  // Each turn fills patbuf with as many dashes as fit. The path's own end styles go to the first
  // batch's start and the last batch's end; ends made by a full buffer are flat.
  while (done == 0) {
    dp_dashcut(n, lx, ly, sl, firstb, remain, seg, out, done);
    const DP_PATBUF& b = d.patbuf;
    if (b.npl > 0) {
      if (wide) {
        dp_widepl(b.npl, b.ends, b.x, b.y, width, firstb != 0 ? s0 : kFlat, done != 0 ? s1 : kFlat);
      } else {
        gi_pxpls(b.npl, b.ends, b.x, b.y);
      }
    }
    firstb = 0;
  }
}

void dp_arcfont(const int32_t& kind, const float* xdesc, const float* ydesc, const float& width) {
  DSPSTAT& d = dspstat;
  const bool wide = d.cur_width >= 1;
  // A circle becomes an arc from 0 to 2 pi, so the code below needs only one description.
  float xl[3] = {xdesc[0], xdesc[1], kind == 2 ? 0.0f : xdesc[2]};
  float yl[3] = {ydesc[0], ydesc[1], kind == 2 ? static_cast<float>(kTwoPi) : ydesc[2]};
  const float centre[2] = {xl[0], yl[0]};
  auto solid = [&](int32_t e0, int32_t e1) {
    if (wide) {
      dp_widearc(1, xl, yl, width, e0, e1);
    } else {
      // A local copy, because dp_arc can change the end angle and yl must keep its value.
      float end = yl[2];
      dp_arc(centre, xl[1], xl[2], end);
    }
  };
  const int32_t f = d.cur_font;
  if (solid_font(f)) {
    solid(d.end_style[0], d.end_style[1]);
    return;
  }
  if (f == 7) {
    if (phstat.wkid == 2) return;
    int32_t first = 1, count = 0;
    dp_endtrim(kind == 2 ? 2 : 3, 3, xl, yl, first, count);
    solid(kFlat, kFlat);
    return;
  }
  const float len = static_cast<float>(std::fabs(static_cast<double>(yl[2]) - xl[2]) *
                                       std::fabs(static_cast<double>(xl[1])));
  float first = 0.0f;
  dp_dashfit(len, first);
  // Font 8 also ends here on arcs, since dp_dashfit makes no cycle for it.
  if (d.dash_n == 0) {
    solid(d.end_style[0], d.end_style[1]);
    return;
  }
  dp_dasharc(xl, yl, len, width, first);
}

void dp_widepl(const int32_t& npl, const int32_t* ends, const float* x, const float* y,
               const float& width, const int32_t& style0, const int32_t& style1) {
  DSPSTAT& d = dspstat;
  const double h = width / 2.0;
  const int32_t st0 = end_style(style0), st1 = end_style(style1);
  // Done once per path, not per call: the edge flag and wide_edges stay in force over later
  // batches until a call with path_end set turns them off.
  if (d.path_begin != 0) {
    dp_intstyle(-1);
    bool thin = false;
    if (phstat.wkid == 2 && d.view_scale > 0.0f)
      thin = width * 25.4 * d.sym_scale / d.view_scale < d.devscl.nomlw;
    gi_psedfg(thin ? 0 : 1);
    d.wide_edges = thin ? 0 : 1;
  }
  static LoopSet set;  // 30 KB: kept off the stack
  set.np = set.nl = 0;
  for (int32_t p = 0; p < npl; ++p) {
    // ends holds 1-based last points: with ends 3 and 5 the polylines are points 1 to 3 and 4 to
    // 5. Only the first polyline gets the start style and only the last gets the end style.
    const int32_t i0 = p == 0 ? 1 : ends[p - 1] + 1, i1 = ends[p];
    int32_t e0 = kFlat, e1 = kFlat;
    if (npl == 1) {
      e0 = st0;
      e1 = st1;
    } else if (p == 0) {
      e0 = st0;
    } else if (p == npl - 1) {
      e1 = st1;
    }
    const int32_t count = i1 - i0 + 1;
    double prev = 0.0;
    for (int32_t i = i0; i < i1; ++i) {
      const double sx = x[i - 1], sy = y[i - 1], ex = x[i], ey = y[i];
      const double dx = ex - sx, dy = ey - sy;
      const bool first_seg = i == i0, last_seg = i == i1 - 1;
      double t = prev;
      // A segment without length has no direction and is skipped. The last one of a path is kept
      // with the previous direction (0 if there was none), so that a path of a single spot still
      // shows its ends.
      if (dx == 0.0 && dy == 0.0) {
        if (!(last_seg && d.path_end != 0)) continue;
      } else {
        t = std::atan2(dy, dx);
        prev = t;
      }
      // The polyline's style applies to each of its segments, and the path_jstart and path_jend
      // flags add round ends at joints, but not at the outer ends of the path.
      const bool rs = e0 == kRound || (d.path_jstart == 1 && !(first_seg && d.path_begin != 0));
      const bool re = e1 == kRound || (d.path_jend == 1 && !(last_seg && d.path_end != 0));
      const int32_t need =
          (rs ? cap_points(h, t + kPi / 2) : 2) + (re ? cap_points(h, t - kPi / 2) : 2);
      // Room is checked for the whole loop before its first point is put; sending in the middle
      // would split the outline.
      if (set.np + need > kLoopPts - 5 || set.nl + 1 > kLoopMax - 3) set.send();
      if (rs) {
        set.cap(sx, sy, h, t + kPi / 2);
      } else if (e0 == kSquare) {
        // The corner lies h back and h aside, hence the factor sqrt 2. From (0,0) to (4,0) with h
        // 1 the loop is (-1,1), (-1,-1), (5,-1), (5,1), while flat ends give (0,1), (0,-1),
        // (4,-1), (4,1).
        const double q = h * std::numbers::sqrt2;
        set.put(sx + q * std::cos(t + 0.75 * kPi), sy + q * std::sin(t + 0.75 * kPi));
        set.put(sx + q * std::cos(t - 0.75 * kPi), sy + q * std::sin(t - 0.75 * kPi));
      } else {
        set.put(sx + h * std::cos(t + kPi / 2), sy + h * std::sin(t + kPi / 2));
        set.put(sx + h * std::cos(t - kPi / 2), sy + h * std::sin(t - kPi / 2));
      }
      if (re) {
        set.cap(ex, ey, h, t - kPi / 2);
      } else if (e1 == kSquare) {
        const double q = h * std::numbers::sqrt2;
        set.put(ex + q * std::cos(t - 0.25 * kPi), ey + q * std::sin(t - 0.25 * kPi));
        set.put(ex + q * std::cos(t + 0.25 * kPi), ey + q * std::sin(t + 0.25 * kPi));
      } else {
        set.put(ex + h * std::cos(t - kPi / 2), ey + h * std::sin(t - kPi / 2));
        set.put(ex + h * std::cos(t + kPi / 2), ey + h * std::sin(t + kPi / 2));
      }
      set.ends[set.nl++] = set.np;
      // Segments of a longer polyline overlap at their joints. Sent one by one each is filled by
      // itself, whereas PHIGS fills a set by the even-odd rule and would leave the overlaps open.
      // Two-point dashes can share a set.
      if (count > 2) set.send();
    }
  }
  set.send();
  if (d.path_end != 0 && d.wide_edges != 0) {
    gi_psedfg(0);
    d.wide_edges = 0;
  }
}

void dp_widearc(const int32_t& narcs, const float* xdesc, const float* ydesc, const float& width,
                const int32_t& style0, const int32_t& style1) {
  const int32_t st0 = end_style(style0), st1 = end_style(style1);
  gi_psedfg(0);
  dp_intstyle(-1);
  if (narcs < 1) return;
  const double hw = width / 2.0;
  const double first0 = xdesc[2], lastend = ydesc[3 * (narcs - 1) + 2];
  // Whether the list as a whole leaves the circle open, judged from its first start to its last
  // end; the end styles apply only then. The tolerance absorbs the rounding of 2 pi to float.
  const bool open = std::fabs(lastend - first0 - kTwoPi) > 1e-4;
  constexpr int32_t kGroup = 50;
  DP_BAND bands[kGroup];
  int32_t nb = 0;
  for (int32_t k = 0; k < narcs; ++k) {
    const double cx = xdesc[3 * k], cy = ydesc[3 * k], r = xdesc[3 * k + 1];
    double a0 = xdesc[3 * k + 2], a1 = ydesc[3 * k + 2];
    const bool partial = std::fabs(a1 - a0 - kTwoPi) > 1e-4;
    if (open && r > 0.0) {
      // A square end is half the width longer, turned into an angle on the centre line: half width
      // 1 at radius 10 adds 0.1 radian.
      if (k == 0 && st0 == kSquare) a0 -= hw / r;
      if (k == narcs - 1 && st1 == kSquare) a1 += hw / r;
    }
    const double ro = r + hw, ri = r - hw;
    DP_BAND& b = bands[nb];
    b = DP_BAND{};
    b.a0 = static_cast<float>(a0);
    b.a1 = static_cast<float>(a1);
    auto arc = [](DP_BANDPC& pc, double x, double y, double rad, double s, double e) {
      pc.kind = 1;
      pc.cx = static_cast<float>(x);
      pc.cy = static_cast<float>(y);
      pc.r = static_cast<float>(rad);
      pc.a0 = static_cast<float>(s);
      pc.a1 = static_cast<float>(e);
    };
    auto line = [](DP_BANDPC& pc, double x0, double y0, double x1, double y1) {
      pc.kind = 2;
      pc.x0 = static_cast<float>(x0);
      pc.y0 = static_cast<float>(y0);
      pc.x1 = static_cast<float>(x1);
      pc.y1 = static_cast<float>(y1);
    };
    arc(b.outer, cx, cy, ro, a0, a1);
    arc(b.inner, cx, cy, ri, a0, a1);
    if (partial) {
      const double c1 = std::cos(a1), s1 = std::sin(a1), c0 = std::cos(a0), s0 = std::sin(a0);
      if (st1 == kRound && open && k == narcs - 1) {
        // The round end runs counter-clockwise from the outer edge, forward past the arc's end, to
        // the inner edge. The start piece below mirrors it from inner to outer.
        arc(b.endpc, cx + r * c1, cy + r * s1, hw, a1, a1 + kPi);
      } else {
        line(b.endpc, cx + ro * c1, cy + ro * s1, cx + ri * c1, cy + ri * s1);
      }
      if (st0 == kRound && open && k == 0) {
        arc(b.startpc, cx + r * c0, cy + r * s0, hw, a0 + kPi, a0 + kTwoPi);
      } else {
        line(b.startpc, cx + ri * c0, cy + ri * s0, cx + ro * c0, cy + ro * s0);
      }
    }
    if (++nb == kGroup) {
      dp_bandedge(nb, bands);
      nb = 0;
    }
  }
  if (nb > 0) dp_bandedge(nb, bands);
}

void dp_bandedge(const int32_t& nbands, const DP_BAND* bands) {
  if (nbands < 1) return;
  int32_t ok = 0;
  dp_qgdpok(0, 0, ok);  // the interiors are left unfilled
  auto arc = [](const DP_BANDPC& pc) {
    // A band at least as wide as its diameter has an inner radius of zero or less, and that arc is
    // left out.
    if (pc.kind != 1 || !(pc.r > 0.0f)) return;
    const float c[2] = {pc.cx, pc.cy};
    float e = pc.a1;
    dp_arc(c, pc.r, pc.a0, e);
  };
  auto line = [](const DP_BANDPC& pc) {
    const float px[2] = {pc.x0, pc.x1}, py[2] = {pc.y0, pc.y1};
    gi_ppl(2, px, py);
  };
  const int32_t last = nbands - 1;
  for (int32_t k = 0; k < nbands; ++k) {
    const DP_BAND& b = bands[k];
    arc(b.outer);
    if (b.endpc.kind == 1) arc(b.endpc);
    if (b.endpc.kind == 2 && k != last) line(b.endpc);
    arc(b.inner);
    if (b.startpc.kind == 1) arc(b.startpc);
    if (b.startpc.kind == 2 && k != 0) line(b.startpc);
  }
  // The outermost straight ends are held back until here, because in a group that closes the
  // circle they would draw a seam across the band.
  const bool full = std::fabs(static_cast<double>(bands[last].a1) - bands[0].a0 - kTwoPi) <= 1e-4;
  if (!full) {
    if (bands[0].startpc.kind == 2) line(bands[0].startpc);
    if (bands[last].endpc.kind == 2) line(bands[last].endpc);
  }
}
