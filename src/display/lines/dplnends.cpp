// Line-end symbols of lines, circular arcs and conics.
#include "display/lines/dplnends.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "base/blkall.h"
#include "base/vec2.h"
#include "display/dpattr.h"
#include "display/dpcolor.h"
#include "display/dspstat.h"
#include "display/fills/dpmask.h"
#include "display/lines/dpcirc.h"
#include "display/lines/dpcurve.h"
#include "graphics/bd_graphics.h"
#include "graphics/giphigs.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/mdtab.h"

namespace {

// Draws the symbols at both ends of a curve and reports how far the caller has to shorten that
// curve. dp_lnends reads the element's geometry, colour, width and two end codes, and finds for
// each end a direction pointing into the curve. code_shape turns a code into a shape, and draw_end
// builds its outline, the extension beyond the end and the trim. Ends holds the settings of one
// call and has to be filled before drawing, because polyline, fillarea and extension choose their
// output from it.
constexpr double kPi = std::numbers::pi;

// Codes whose symbol lies outside the curve (the symbol's axis in arc mode turns the other
// way).
bool outside_code(int32_t c) {
  // Takes codes, not shapes, so 41 stands beside 3 because code_shape maps both to shape 3. The
  // list has to agree with the shapes that get extension C in draw_end.
  switch (c) {
    case 3:
    case 4:
    case 7:
    case 8:
    case 19:
    case 20:
    case 25:
    case 26:
    case 41:
    case 42:
    case 45:
    case 46:
    case 57:
    case 58:
    case 63:
    case 64:
      return true;
    default:
      return false;
  }
}

// Takes a shape, so a code such as 41 has to pass through code_shape first. These are the unfilled
// arrow outlines; the next higher number is the filled partner in draw_end.
bool open_arrow(int32_t s) {
  return s == 1 || s == 3 || s == 5 || s == 7 || s == 17 || s == 19 || s == 23 || s == 25;
}

// The symbol drawn for a code (0 none) and whether the code suppresses the curve. Codes 59
// and 60 are the flat and square end styles of the curve output.
void code_shape(int32_t code, int32_t& shape, bool& hide) {
  shape = 0;
  hide = false;
  // Has to precede the range test below, which would otherwise turn 59 and 60 into shapes 21 and
  // 22 and hide the curve.
  if (code == 59 || code == 60) return;
  if (code == 38) {
    hide = true;
  } else if (code >= 41 && code <= 64) {
    hide = true;
    // Code 41 gives shape 3 and code 64 gives shape 26: the same symbols as the low codes, but
    // without the curve.
    shape = code - 38;
  } else if (code >= 1 && code <= 34) {
    shape = code;
  }
}

struct V {
  double x, y;
};
V operator+(V a, V b) {
  return {a.x + b.x, a.y + b.y};
}
V operator-(V a, V b) {
  return {a.x - b.x, a.y - b.y};
}
V operator*(double k, V a) {
  return {k * a.x, k * a.y};
}
V perp(V v) {
  return {-v.y, v.x};
}

// The drawing state of one call.
struct Ends {
  ELEM_REF elem{};
  int32_t colour = 0, width = 0;
  bool mask = false, hardcopy = false, arc = false;
  // Centre and radius are filled only when arc is true; otherwise they stay zero and on_circle and
  // angle_of must not be called.
  V centre{};
  double radius = 0.0;
};

void polyline(const Ends& s, int32_t n, const float* x, const float* y) {
  if (s.mask) {
    dp_plmask(s.elem, n, x, y, 0.0f);
  } else {
    gi_ppl(n, x, y);
  }
}

void fillarea(const Ends& s, int32_t n, const float* x, const float* y) {
  dp_intstyle(-1);
  if (s.hardcopy) gi_psedfg(1);
  if (s.mask) {
    dp_fasmask(s.elem, 1, &n, x, y);
  } else {
    gi_pfa(n, x, y);
  }
  // Ends at 0 whatever the flag was before the fill.
  if (s.hardcopy) gi_psedfg(0);
}

V on_circle(const Ends& s, V p) {
  const double pc[2] = {p.x, p.y}, m[2] = {s.centre.x, s.centre.y};
  double d[2], u[2], len = 0.0;
  vec_sub2(pc, m, d);
  vec_unit2(d, u, len);
  // A point practically at the centre has no usable direction, so it is returned unmoved.
  if (len < 5e-6) return p;
  return {s.centre.x + s.radius * u[0], s.centre.y + s.radius * u[1]};
}

double angle_of(const Ends& s, V p) {
  return std::atan2(p.y - s.centre.y, p.x - s.centre.x);
}

// The extension piece from E - ext to E: a straight line, or in arc mode the arc from the
// circle point over E - ext to E (start) or from E to it (end).
void extension(const Ends& s, V e, V ext, bool start) {
  // ext points into the curve, so subtracting it gives a point outside the end.
  const V x0 = e - ext;
  if (!s.arc) {
    const float px[2] = {static_cast<float>(x0.x), static_cast<float>(e.x)};
    const float py[2] = {static_cast<float>(x0.y), static_cast<float>(e.y)};
    polyline(s, 2, px, py);
    return;
  }
  const V x = on_circle(s, x0);
  float a = static_cast<float>(start ? angle_of(s, x) : angle_of(s, e));
  float b = static_cast<float>(start ? angle_of(s, e) : angle_of(s, x));
  // Keeps the sweep running towards larger angles across the atan2 jump: from 3.0 to -3.0 becomes
  // 3.0 to about 3.283, a short arc instead of a backward one.
  if (b < a) b += static_cast<float>(2.0 * kPi);
  const float c[2] = {static_cast<float>(s.centre.x), static_cast<float>(s.centre.y)};
  dp_arc(c, static_cast<float>(s.radius), a, b);
}

// One end: symbol shape with end point e and unit vector u into the curve; the trim vector
// is returned in trim.
void draw_end(const Ends& s, bool start, int32_t shape, V e, V u, double s1, double s2, double s3,
              double g, double rd, double scale, V& trim) {
  // scale acts on A, B and G only; C and the dot radius rd keep their size when the line is
  // stretched.
  const V A = (s1 * scale) * u, B = (s2 * scale) * u, C = s3 * u;
  const V G = (g * scale) * u;
  trim = {0.0, 0.0};
  V pts[5];
  int32_t n = 0;
  bool filled = false, dot = false;
  V ext{0.0, 0.0};
  bool has_ext = false;
  auto arrow = [&](double back, double tipk, double barb) {
    // With e at the origin and B = (10, 0), arrow(1.0, 0.1, 0.167) puts the barbs at (10, 1.67)
    // and (10, -1.67) and the tip at (1, 0). Negative factors place the arrow outside the end. On
    // an arc only the tip is moved to the circle.
    const V bk = e + back * B, tip = e + tipk * B, pb = barb * perp(B);
    pts[0] = bk + pb;
    pts[1] = s.arc ? on_circle(s, tip) : tip;
    pts[2] = bk - pb;
    n = 3;
  };
  switch (shape) {
    case 1:
    case 2:
      arrow(1.0, 0.1, 0.167);
      break;
    case 3:
    case 4:
      arrow(-1.0, -0.1, 0.167);
      break;
    case 5:
    case 6:
      arrow(0.67, 0.1, 0.5);
      break;
    case 7:
    case 8:
      arrow(-0.67, -0.1, 0.5);
      break;
    case 17:
    case 18:
      arrow(1.0, 0.1, 0.167);
      pts[3] = pts[0];
      n = 4;
      break;
    case 19:
    case 20:
      arrow(-1.0, -0.1, 0.167);
      pts[3] = pts[0];
      n = 4;
      break;
    case 23:
    case 24:
      arrow(0.4, 0.1, 0.52);
      break;
    case 25:
    case 26:
      arrow(-0.4, -0.1, 0.52);
      break;
    case 9:
      ext = G;
      has_ext = true;
      break;
    case 10:
      trim = G;
      break;
    case 11:
    case 12:
      dot = true;
      trim = rd * u;
      break;
    case 13:
    case 14:
      dot = true;
      ext = (2.0 * rd) * u;
      has_ext = true;
      break;
    case 15:
    case 16: {
      // A turned by 45 degrees: A = (10, 0) gives d = (4.5, 4.5), so the slash is centred on the
      // end point.
      const V d = 0.45 * V{A.x - A.y, A.x + A.y};
      pts[0] = e + d;
      pts[1] = e - d;
      n = 2;
      if (shape == 16) {
        ext = 0.933 * A;
        has_ext = true;
      }
      break;
    }
    case 21:
      trim = A;
      break;
    case 33:
    case 34:
      pts[0] = e;
      pts[1] = e + 2.0 * A - 0.5 * perp(A);
      pts[2] = e + 2.0 * A + 0.5 * perp(A);
      pts[3] = e;
      n = 4;
      // The curve stops at the base of the triangle, whose apex stays at e: A = (10, 0) gives base
      // points (20, -5) and (20, 5) and a trim of 20.
      trim = 2.0 * A;
      break;
    default:
      break;
  }
  switch (shape) {
    case 2:
    case 4:
    case 6:
    case 8:
    case 12:
    case 14:
    case 18:
    case 20:
    case 24:
    case 26:
    case 34:
      filled = true;
      break;
    default:
      break;
  }
  switch (shape) {
    case 3:
    case 4:
    case 7:
    case 8:
    case 19:
    case 20:
    case 25:
    case 26:
      ext = C;
      has_ext = true;
      break;
    default:
      break;
  }
  float px[5], py[5];
  for (int32_t k = 0; k < n; ++k) {
    px[k] = static_cast<float>(pts[k].x);
    py[k] = static_cast<float>(pts[k].y);
  }
  if (dot) {
    if (filled) {
      // The filled dot is written into the shared dp_ptbuf, where dptess.cpp also gathers its
      // path, so it must not be drawn while such a path is still open.
      int32_t kind = 2, np = 0, done = 0;
      float xd[3] = {static_cast<float>(e.x), static_cast<float>(rd), 0.0f};
      float yd[3] = {static_cast<float>(e.y), 0.0f, 0.0f};
      cirseg(kind, xd, yd, DP_PTMAX - 1, dp_ptbuf.x, dp_ptbuf.y, np, done);
      if (done == 0) cirseg_start();
      fillarea(s, np, dp_ptbuf.x, dp_ptbuf.y);
    } else {
      gi_pxcrcl(static_cast<float>(e.x), static_cast<float>(e.y), static_cast<float>(rd));
    }
  } else if (n >= 2 && filled) {
    fillarea(s, n, px, py);
  } else if (n >= 2) {
    if (s.hardcopy && open_arrow(shape) && s.width != -2) {
      // ep is read before the pen change and put back after the polyline, so the temporary width
      // does not alter that setting for later output.
      int32_t err = 0, ep = 0;
      gi_pqep(err, ep);
      int32_t w = rg_dispst2();
      if (w == 0) {
        w = -1;
      } else if (w == 1) {
        w = 0;
      } else if (w == 2) {
        w = -2;
      }
      setclr(s.colour, w, 1, 0);
      polyline(s, n, px, py);
      gi_psep(ep);
    } else {
      polyline(s, n, px, py);
    }
  }
  if (has_ext) extension(s, e, ext, start);
}

}  // namespace

void dp_lnends(const int32_t* data, const int32_t& kind, float* trims, int32_t& suppress) {
  // Cleared before the first return, so the caller gets zero trims and a visible curve whenever
  // nothing can be drawn.
  for (int32_t k = 0; k < 4; ++k) trims[k] = 0.0f;
  suppress = 0;
  if (data == nullptr) return;
  const DSPSTAT& d = dspstat;
  Ends s;
  s.elem = ELEM_REF{md_curhdl(), data[0]};
  double sp[3] = {}, ep[3] = {}, st[3] = {}, et[3] = {};
  int32_t status = 0;
  el_geom(s.elem, sp, ep, st, et, status);
  if (status != 0) return;
  const int32_t sub = el_getsubtype(s.elem);
  s.mask = d.mask_on == 1 && kind == 2 && (sub == 0 || sub == 8 || sub == 13 || sub == 14);
  s.hardcopy = phstat.wkid == 2;
  s.arc = kind == 3;
  int32_t disp = 0, font = 0, code[2] = {0, 0};
  dp_elcolor(s.elem.off, disp, s.colour, font, s.width, code[0], code[1]);
  V e[2] = {{sp[0], sp[1]}, {ep[0], ep[1]}};
  V t[2] = {{st[0], st[1]}, {et[0], et[1]}};
  // A line is drawn from its smaller position to its larger one, whichever way it is stored,
  // and its start trim is applied there; its tangent points towards larger positions. The
  // ends are taken in that order, so that each symbol stands on the line at the end its
  // trim shortens.
  if (kind == 2 && t[0].x * (e[1].x - e[0].x) + t[0].y * (e[1].y - e[0].y) < 0.0)
    std::swap(e[0], e[1]);
  double scale = 1.0;
  if (kind == 2 && sub == 30) {
    // The line is stretched about its first end: with ratio 2, a line from 0 to 10 ends at 20.
    // This follows the swap above, so the fixed end is the one the tangent leads away from.
    scale = d.scale_ratio;
    e[1] = e[0] + scale * (e[1] - e[0]);
  }
  const double U = d.pix_ref;
  const double s1 = 0.15 * U, s2 = d.arrow_len * U, s3 = dm_cur.d[9] * U;
  const double g = dm_cur.d[5] * U, rd = dm_cur.d[12] * U;
  if (kind == 12) {
    for (V& v : t) {
      const double in[2] = {v.x, v.y};
      double u[2] = {0.0, 0.0}, len = 0.0;
      vec_unit2(in, u, len);
      v = {u[0], u[1]};
    }
  } else if (s.arc) {
    double c[5] = {};
    el_getpts(s.elem, 5, 0, c);
    s.centre = {c[0], c[1]};
    s.radius = c[2];
    // The arrow length as an angle, limited to an eighth of a turn: length 5 on radius 50 gives
    // 0.1, but on radius 4 the 1.25 is cut to about 0.785.
    const double half = s.radius > 0.0 ? std::min(s2 / s.radius, kPi / 4.0) : kPi / 4.0;
    for (int32_t k = 0; k < 2; ++k) {
      double sigma = k == 0 ? 1.0 : -1.0;
      // The direction is taken over the stretch of circle the symbol covers, which for an outside
      // symbol lies beyond the end.
      if (outside_code(code[k])) sigma = -sigma;
      const double a = c[3 + k] + sigma * half;
      const V q{s.centre.x + s.radius * std::cos(a), s.centre.y + s.radius * std::sin(a)};
      // Both branches give the direction of growing angle, as the loop below expects when it
      // negates the second end.
      const V dir = sigma > 0.0 ? q - e[k] : e[k] - q;
      const double in[2] = {dir.x, dir.y};
      double u[2] = {0.0, 0.0}, len = 0.0;
      vec_unit2(in, u, len);
      // Leaves before either end is drawn, so one degenerate end drops both symbols and the
      // suppress flag stays 0.
      if (len <= 1e-8) return;
      t[k] = {u[0], u[1]};
    }
  }
  for (int32_t k = 0; k < 2; ++k) {
    int32_t shape = 0;
    bool hide = false;
    code_shape(code[k], shape, hide);
    if (hide) suppress = 1;
    // Comes after the suppress test, so that code 38 still hides the curve although it has no
    // symbol.
    if (shape == 0) continue;
    const V u = k == 0 ? t[k] : -1.0 * t[k];
    V trim{0.0, 0.0};
    draw_end(s, k == 0, shape, e[k], u, s1, s2, s3, g, rd, scale, trim);
    // The trim points into the curve and the caller subtracts the pair, hence the sign: a trim of
    // (2, 0) is returned as (-2, 0) and moves the end by +2 in x.
    trims[2 * k] = static_cast<float>(-trim.x);
    trims[2 * k + 1] = static_cast<float>(-trim.y);
  }
}
