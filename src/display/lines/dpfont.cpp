/*
 * Chooses how a line font is drawn and produces its pieces. dp_fontctl settles on hardware or
 * software drawing; for the software road dp_dashfit turns a path length into a cycle in dspstat
 * (dash_n, dash_len, dash_cur) and the length left in its current entry. dp_dashcut for polylines
 * or dp_dasharc for arcs then walks that cycle, drawing odd entries and skipping even ones, so
 * dp_dashfit must run before each walk. dp_dashcut and dp_brkline refill dspstat.patbuf on each
 * call, so a batch has to be used before the next is requested. The name tables serve lookups in
 * both directions.
 */
#include "display/lines/dpfont.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "base/blkall.h"
#include "display/dspstat.h"
#include "display/lines/dpcirc.h"
#include "display/lines/dpcurve.h"
#include "graphics/bd_graphics.h"
#include "graphics/giphigs.h"
#include "model/elhdr.h"

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// values alternate drawn length and gap, starting with a drawn one, so count is even. The table
// position is the number less 20: number 30 is CL1, whose cycle 4, 2, 18, 2 adds up to 26 units.
struct LineType {
  char name[5];
  int32_t count;
  int32_t values[8];
};
// Numbers 20 to 38; values are in units of 0.03 times the reference pixel length.
constexpr LineType kTypes[19] = {
    {"SLD ", 0, {}},
    {"DSH1", 2, {1, 1}},
    {"DSH2", 2, {3, 2}},
    {"DSH3", 2, {5, 3}},
    {"DSH4", 2, {13, 3}},
    {"DSH5", 2, {19, 3}},
    {"DSH6", 2, {35, 3}},
    {"PL1 ", 6, {33, 2, 1, 2, 1, 2}},
    {"PL2 ", 6, {35, 2, 3, 2, 3, 2}},
    {"PL3 ", 6, {83, 3, 5, 3, 5, 3}},
    {"CL1 ", 4, {4, 2, 18, 2}},
    {"CL2 ", 4, {2, 2, 33, 2}},
    {"CL3 ", 4, {3, 2, 35, 2}},
    {"CL4 ", 4, {4, 2, 58, 2}},
    {"CL5 ", 4, {5, 3, 120, 3}},
    {"SBK1", 8, {58, 3, 3, 3, 3, 3, 3, 3}},
    {"SBK2", 8, {83, 3, 5, 3, 5, 3, 5, 3}},
    {"MTCH", 6, {86, 2, 2, 2, 2, 2}},
    {"STCH", 2, {1, 3}},
};

// Names are two characters padded with a blank and are compared on both, so a search for "0 " must
// bring its blank.
struct NamedWidth {
  char name[3];
  float mm;
};
constexpr NamedWidth kWidths[13] = {
    {"NP", 0.0f},  {"4X", 0.18f}, {"3X", 0.25f}, {"00", 0.30f}, {"0 ", 0.35f},
    {"1 ", 0.50f}, {"2 ", 0.60f}, {"2+", 0.70f}, {"3 ", 0.80f}, {"3+", 1.00f},
    {"4 ", 1.20f}, {"6 ", 1.40f}, {"7 ", 2.00f},
};

// NaN fails the comparison and so counts as not positive.
bool finite_pos(double v) {
  return v > 0.0 && std::isfinite(v);
}

// Shrinks dash and gap by 0.9 until half the path holds the short part of the cycle.
void shrink(double len, double& d, double& g, double gaps, double dashes) {
  // With len 4, d and g 1, two gaps and one dash, the short part falls from 3 to 1.97 in four
  // rounds and then fits in 2. The round limit ends the loop for values that never get there.
  for (int32_t i = 0; i < 2000 && len * 0.5 < gaps * g + dashes * d; ++i) {
    d *= 0.9;
    g *= 0.9;
  }
}

}  // namespace

void dp_fontctl(const int32_t& mode, const int32_t& action, const ELEM_REF& elem,
                const int32_t& font, const int32_t& width, int32_t& status) {
  DSPSTAT& d = dspstat;
  status = 0;
  if (mode == 1) {
    d.hw_solid = 0;
    d.cur_font = font;
    d.cur_width = width;
    d.dash_off = 0.0f;
    d.dash_cont = 0;
    // These fonts take the software road whatever the width or mask, and return before the choices
    // below.
    if (font >= 21 && font <= 38) {
      d.hw_font = 0;
      d.dash_off = elem.off != 0 ? static_cast<float>(el_getpatval(elem)) : 0.0f;
      return;
    }
    if (width > 0 && bd_panel.wthdsp != 0) {
      d.hw_font = 0;
    } else if (font == 8 || font == 7) {
      // The order of the tests matters: width and fonts 7 and 8 come before the plain solid case,
      // and only what is left after mask and display method gets a hardware line type.
      d.hw_font = 0;
    } else if (font < 3 || font == 20 || action == 4) {
      d.hw_font = 1;
      d.hw_solid = 1;
    } else if (d.mask_on == 1) {
      d.hw_font = 0;
    } else if (bd_panel.dspmthd == 1) {
      d.hw_font = 0;
    } else {
      d.hw_font = 1;
      int32_t lt = 0;
      if (font == 3 || font == 4) {
        lt = -200;
      } else if (font == 5) {
        lt = -201;
      } else if (font == 6 || font == 9) {
        lt = -202;
      }
      if (lt != 0) {
        gi_psln(lt);
      } else {
        // A font without a line type is drawn solid, and status 1 tells the caller.
        d.cur_font = 0;
        d.hw_solid = 1;
        status = 1;
      }
    }
    return;
  }
  if (mode == 2) {
    d.cur_font = 0;
    d.cur_width = 0;
    // The line type is set back only if mode 1 really set one; for solid or software drawing it
    // was not touched.
    if (d.hw_font == 1 && d.hw_solid == 0) gi_psln(1);
    return;
  }
  status = 1;
}

void dp_lntype(const int32_t& mode, int32_t& number, char* name, int32_t* pattern, int32_t& count,
               int32_t& status) {
  status = 0;
  count = 0;
  std::fill(pattern, pattern + 8, 0);
  if (mode == 1) {
    // name receives four characters and no terminator. Number 20 is valid but has count 0, so a
    // caller that needs a pattern must check count as well as status.
    if (number < 20 || number > 38) {
      std::memset(name, ' ', 4);
      status = 1;
      return;
    }
    const LineType& t = kTypes[number - 20];
    std::memcpy(name, t.name, 4);
    count = t.count;
    std::copy(t.values, t.values + t.count, pattern);
    return;
  }
  if (mode == 2) {
    for (int32_t k = 0; k < 19; ++k) {
      if (std::memcmp(name, kTypes[k].name, 4) == 0) {
        number = 20 + k;
        count = kTypes[k].count;
        std::copy(kTypes[k].values, kTypes[k].values + count, pattern);
        return;
      }
    }
    number = 0;
  }
  status = 1;
}

void dp_lnwidth(const int32_t& mode, int32_t& index, char* name, float& width, int32_t& status) {
  status = 0;
  if (mode == 1) {
    // Index 0 is a real entry of width 0, and a failed name search also gives index 0 and width 0;
    // only status tells the two apart.
    if (index < 0 || index > 12) {
      std::memset(name, ' ', 2);
      width = 0.0f;
      status = 1;
      return;
    }
    std::memcpy(name, kWidths[index].name, 2);
    width = kWidths[index].mm;
    return;
  }
  if (mode == 2) {
    for (int32_t k = 0; k <= 12; ++k) {
      if (std::memcmp(name, kWidths[k].name, 2) == 0) {
        index = k;
        width = kWidths[k].mm;
        return;
      }
    }
    index = 0;
  }
  width = 0.0f;
  status = 1;
}

void dp_dashunits(float& k, float& dash, float& gap, float& minlen) {
  const DSPSTAT& d = dspstat;
  double kk = d.scale_ratio;
  // Keeps patterns of lines with a width from shrinking too far, except on workstation 2. A ratio
  // of 0.003 becomes 0.05 with a hardware font and 0.01 otherwise, while 0.02 stays 0.02 on the
  // software road.
  if (d.cur_width > 0 && phstat.wkid != 2 && kk < 0.05)
    kk = d.hw_font == 1 ? 0.05 : std::max(kk, 0.01);
  const double base = static_cast<double>(d.pix_ref) * kk / d.sym_scale;
  k = static_cast<float>(kk);
  dash = static_cast<float>(d.pat_dash * base);
  gap = static_cast<float>(d.pat_gap * base);
  minlen = static_cast<float>(d.pat_min * base);
}

void dp_dashfit(const float& len, float& first) {
  DSPSTAT& d = dspstat;
  d.dash_n = 0;
  d.dash_cur = 1;
  first = 0.0f;
  float k = 0, df = 0, gf = 0, minlen = 0;
  dp_dashunits(k, df, gf, minlen);
  const double L = len;
  // Leaving here keeps dash_n at 0, which callers take as the order to draw the path solid. That
  // covers paths shorter than minlen and lengths that are zero or not finite.
  if (!(L > 0.0) || !std::isfinite(L) || L < minlen) return;
  double D = df, G = gf;
  const int32_t f = d.cur_font;
  if ((f >= 3 && f <= 6) || f == 9) {
    // A dash or gap length that is not positive and finite draws the path solid.
    if (!finite_pos(D + G) || !(D >= 0.0) || !(G >= 0.0)) return;
  }
  if (f == 3 || f == 4) {
    // Stretches the cycle so that a whole number fits. For L 10, dash 2 and gap 1, n is 3 and the
    // scale 1.11, giving dash 2.22 and gap 1.11. Starting with half a dash makes the path end with
    // half a dash too.
    const int32_t n = std::max(1, static_cast<int32_t>(L / (D + G) + 0.5));
    const double s = (L / n) / (D + G);
    d.dash_n = 2;
    d.dash_len[0] = static_cast<float>(D * s);
    d.dash_len[1] = static_cast<float>(G * s);
    first = d.dash_len[0] * 0.5f;
    return;
  }
  if (f == 5) {
    const int32_t n = std::max(1, static_cast<int32_t>(L / (10 * D + G + D + G + 10 * D) + 0.5));
    // Only a single cycle can be much shorter than its nominal length, so only then are the short
    // dash and the gaps reduced; from two cycles on each has at least three quarters of it.
    if (n == 1) shrink(L / n, D, G, 2.0, 1.0);
    d.dash_n = 4;
    // The long dash takes up what is left while short dash and gaps keep their size: L 50 with D
    // and G 1 gives two cycles of 25 and a long dash of 22.
    d.dash_len[0] = static_cast<float>(L / n - G - D - G);
    d.dash_len[1] = static_cast<float>(G);
    d.dash_len[2] = static_cast<float>(D);
    d.dash_len[3] = static_cast<float>(G);
    first = d.dash_len[0] * 0.5f;
    return;
  }
  if (f == 6 || f == 9) {
    const int32_t n =
        std::max(1, static_cast<int32_t>(L / (10 * D + G + D + G + D + G + 10 * D) + 0.5));
    if (n == 1) shrink(L / n, D, G, 3.0, 2.0);
    // Same scheme as font 5 with two short dashes: odd indexes are gaps and even ones dashes, and
    // the long dash again absorbs the remainder.
    d.dash_n = 6;
    d.dash_len[0] = static_cast<float>(L / n - 3 * G - 2 * D);
    for (int32_t i = 1; i < 6; ++i) d.dash_len[i] = static_cast<float>(i % 2 == 1 ? G : D);
    first = d.dash_len[0] * 0.5f;
    return;
  }
  if (f >= 21 && f <= 38) {
    int32_t number = f, count = 0, st = 0, pat[8];
    char name[4];
    dp_lntype(1, number, name, pat, count, st);
    if (st != 0 || count == 0) return;
    // Lengths here are fixed and not stretched to the path; the offset alone decides where in the
    // cycle it starts.
    const double unit = 0.03 * d.pix_ref;
    double P = 0.0;
    for (int32_t i = 0; i < count; ++i) {
      d.dash_len[i] = static_cast<float>(pat[i] * unit);
      P += d.dash_len[i];
    }
    if (!finite_pos(P)) return;
    double off = d.dash_off;
    if (d.dash_cont != 0) off += d.dash_len[0] * 0.5;
    if (!std::isfinite(off)) off = 0.0;
    // Brings the offset into one cycle, also from below zero. With dash 3 and gap 2 an offset of
    // -1 becomes 4, which lies 1 into the gap: dash_cur is 2 and first is 1.
    off -= std::trunc(off / P) * P;
    if (off < 0.0) off += P;
    d.dash_n = count;
    d.dash_cur = 1;
    first = d.dash_len[0];
    if (off > 0.0) {
      for (int32_t j = 0; j < count; ++j) {
        if (off < d.dash_len[j]) {
          d.dash_cur = j + 1;
          first = static_cast<float>(d.dash_len[j] - off);
          break;
        }
        off -= d.dash_len[j];
      }
    }
    return;
  }
}

void dp_dashcut(const int32_t& n, float* x, float* y, float* seglen, const int32_t& first,
                float& remain, int32_t& seg, int32_t& outidx, int32_t& done) {
  DSPSTAT& d = dspstat;
  DP_PATBUF& b = d.patbuf;
  (void)first;  // the buffer always starts at the walk's current point
  b.npl = 0;
  b.npts = 0;
  done = 0;
  if (d.dash_n <= 0 || n < 2 || seg < 1) {
    done = 1;
    return;
  }
  // dash_cur is 1-based; odd means pen down. It outlives the call, so the next batch goes on in
  // the same entry.
  if (d.dash_cur < 1 || d.dash_cur > d.dash_n) d.dash_cur = 1;
  bool pen = d.dash_cur % 2 == 1;
  int32_t k = 1;  // next output index (1-based)
  int32_t lastend = 0;
  // Pen down at entry means a dash is beginning or was cut by a full buffer; either way it has to
  // start at the current point, which is kept in x[seg - 1].
  if (pen) {
    b.x[0] = x[seg - 1];
    b.y[0] = y[seg - 1];
    k = 2;
  }
  double r = remain;
  while (seg <= n - 1) {
    // On a full buffer an unfinished dash is closed here and goes on in the next call with the
    // rest of its length in remain. A lone start point is not counted, as the next call writes it
    // again.
    if (k > DP_PATMAX - 1) {
      if (pen) {
        if (k - 1 - lastend >= 2) b.ends[b.npl++] = lastend = k - 1;
      }
      b.npts = lastend;
      remain = static_cast<float>(r);
      outidx = k;
      return;
    }
    const double L = seglen[seg - 1];
    // The entry reaches at least to the end of this segment. Segments of zero length also pass
    // here, so the division below never sees L 0.
    if (!(L > r)) {
      r -= L;
      ++seg;
      if (pen) {
        b.x[k - 1] = x[seg - 1];
        b.y[k - 1] = y[seg - 1];
        ++k;
        if (seg == n) b.ends[b.npl++] = lastend = k - 1;
      }
      continue;
    }
    const double t = r / L;
    const float px = static_cast<float>(x[seg - 1] + t * (x[seg] - x[seg - 1]));
    const float py = static_cast<float>(y[seg - 1] + t * (y[seg] - y[seg - 1]));
    b.x[k - 1] = px;
    b.y[k - 1] = py;
    ++k;
    // The cut point replaces the segment's start and seglen its remaining length, so the walk can
    // resume from seg alone. This is why callers pass copies.
    x[seg - 1] = px;
    y[seg - 1] = py;
    seglen[seg - 1] = static_cast<float>(L - r);
    if (pen) {
      if (k - 1 - lastend >= 2) {
        b.ends[b.npl++] = lastend = k - 1;
      } else {
        // Dropping the single point frees its place; left in, it would become part of the next
        // dash.
        k = lastend + 1;  // a dash of one point is no polyline
      }
    }
    d.dash_cur = d.dash_cur % d.dash_n + 1;
    r = d.dash_len[d.dash_cur - 1];
    pen = !pen;
  }
  if (pen && k - 1 - lastend >= 2 && (b.npl == 0 || b.ends[b.npl - 1] != k - 1))
    b.ends[b.npl++] = lastend = k - 1;
  b.npts = lastend;
  remain = static_cast<float>(r);
  outidx = k;
  done = 1;
}

void dp_dasharc(const float* xdesc, const float* ydesc, const float& len, const float& width,
                const float& first) {
  DSPSTAT& d = dspstat;
  const double r = xdesc[1];
  if (r == 0.0 || !std::isfinite(r) || d.dash_n <= 0) return;
  const double a0 = xdesc[2], a1 = ydesc[2];
  // Allows for a falling angle in the walk; each dash is still handed on with its smaller angle
  // first, since arcs are drawn counter-clockwise.
  const double dir = a1 >= a0 ? 1.0 : -1.0;
  const bool wide = d.cur_width >= 1;
  const float centre[2] = {xdesc[0], ydesc[0]};
  constexpr int32_t kGroup = 833;
  float gx[3 * kGroup], gy[3 * kGroup];
  int32_t ng = 0;
  auto flush = [&]() {
    if (ng > 0) dp_widearc(ng, gx, gy, width, d.end_style[0], d.end_style[1]);
    ng = 0;
  };
  double left = std::min<double>(len, std::fabs(a1 - a0) * std::fabs(r));
  double a = a0;
  int32_t cur = d.dash_cur < 1 || d.dash_cur > d.dash_n ? 1 : d.dash_cur;
  double rem = first;
  const double ar = std::fabs(r);
  while (left > 0.0) {
    const double piece = std::min(rem, left);
    // Length to angle: a dash of 1 on radius 2 covers 0.5 radian.
    const double b = a + dir * piece / ar;
    if (cur % 2 == 1 && piece > 0.0) {
      float s = static_cast<float>(std::min(a, b)), e = static_cast<float>(std::max(a, b));
      if (!wide) {
        dp_arc(centre, xdesc[1], s, e);
      } else {
        gx[3 * ng] = xdesc[0];
        gx[3 * ng + 1] = xdesc[1];
        gx[3 * ng + 2] = s;
        gy[3 * ng] = ydesc[0];
        gy[3 * ng + 1] = 0.0f;
        gy[3 * ng + 2] = e;
        if (++ng == kGroup) flush();
      }
    }
    a = b;
    left -= piece;
    cur = cur % d.dash_n + 1;
    rem = d.dash_len[cur - 1];
  }
  flush();
}

void dp_endtrim(const int32_t& kind, const int32_t& n, float* x, float* y, int32_t& first,
                int32_t& count) {
  const DSPSTAT& d = dspstat;
  // Half of the scaled dash length, taken off at each end.
  const double g = d.pat_dash * static_cast<double>(d.pix_ref) * d.scale_ratio / d.sym_scale * 0.5;
  first = 1;
  if (kind == 2 || kind == 3) {
    count = 3;
    if (kind == 2) {
      // A circle is given angles first and then trimmed like an arc, which opens it around angle
      // 0.
      x[2] = 0.0f;
      y[2] = static_cast<float>(kTwoPi);
    }
    const double r = std::fabs(static_cast<double>(x[1]));
    if (!(r > 0.0)) return;
    const double ag = g / r;
    // The angular extent is compared with the chord tolerance, a length.
    if ((static_cast<double>(y[2]) - x[2]) - 2.0 * ag > d.chord_tol) {
      x[2] = static_cast<float>(x[2] + ag);
      y[2] = static_cast<float>(y[2] - ag);
    }
    return;
  }
  count = n;
  if (n < 2 || !(g > 0.0) || !std::isfinite(g)) return;
  if (n == 2) {
    const double dx = x[1] - x[0], dy = y[1] - y[0];
    const double len = std::hypot(dx, dy);
    // The line is trimmed at both ends whatever path_begin and path_end say, and only if more than
    // the chord tolerance remains.
    if (len - 2.0 * g > d.chord_tol) {
      const double ux = dx / len * g, uy = dy / len * g;
      x[0] = static_cast<float>(x[0] + ux);
      y[0] = static_cast<float>(y[0] + uy);
      x[1] = static_cast<float>(x[1] - ux);
      y[1] = static_cast<float>(y[1] - uy);
    }
    return;
  }
  int32_t i1 = 1, i2 = n;  // first and last remaining points
  if (d.path_begin != 0) {
    double rest = g;
    // Drops whole segments until the rest falls inside one. With segments 1, 1, 5 and g 1.5 the
    // first goes, the second point moves halfway along the next segment, and first becomes 2.
    while (i1 < i2) {
      const double sl = std::hypot(x[i1] - x[i1 - 1], y[i1] - y[i1 - 1]);
      if (sl <= rest) {
        rest -= sl;
        ++i1;
        continue;
      }
      const double t = rest / sl;
      x[i1 - 1] = static_cast<float>(x[i1 - 1] + t * (x[i1] - x[i1 - 1]));
      y[i1 - 1] = static_cast<float>(y[i1 - 1] + t * (y[i1] - y[i1 - 1]));
      break;
    }
  }
  if (d.path_end != 0) {
    double rest = g;
    while (i2 > i1) {
      const double sl = std::hypot(x[i2 - 1] - x[i2 - 2], y[i2 - 1] - y[i2 - 2]);
      if (sl <= rest) {
        rest -= sl;
        --i2;
        continue;
      }
      const double t = rest / sl;
      x[i2 - 1] = static_cast<float>(x[i2 - 1] + t * (x[i2 - 2] - x[i2 - 1]));
      y[i2 - 1] = static_cast<float>(y[i2 - 1] + t * (y[i2 - 2] - y[i2 - 1]));
      break;
    }
  }
  first = i1;
  count = i2 - i1 + 1;
  // If the trims from both ends meet, a single point remains, and that is nothing to draw.
  if (count < 2) count = 0;
}

void dp_brkline(const int32_t& n, const float* x, const float* y, const int32_t& first,
                int32_t& spikes, int32_t& done) {
  DSPSTAT& d = dspstat;
  DP_PATBUF& b = d.patbuf;
  b.npts = 0;
  b.npl = 0;
  done = 1;
  if (n < 2) return;
  // Only the end points count; points in between are ignored.
  const double x1 = x[0], y1 = y[0], x2 = x[n - 1], y2 = y[n - 1];
  const double len = std::hypot(x2 - x1, y2 - y1);
  const double s = static_cast<double>(d.view_scale) * 0.15 / d.sym_scale;
  auto straight = [&]() {
    b.x[0] = x[0];
    b.y[0] = y[0];
    b.x[1] = x[n - 1];
    b.y[1] = y[n - 1];
    b.npts = 2;
    b.npl = 1;
    b.ends[0] = 2;
    spikes = 0;
  };
  // A spike size that is not positive and finite draws the line straight.
  if (!finite_pos(s) || !std::isfinite(len) || len < 2.0 * s) {
    straight();
    return;
  }
  const int32_t maxm = bd_panel.dspmthd == 1 ? 20000 : 5;
  const double mq = len * 0.125 / s;
  // One spike per eight spike sizes, at least 1 and at most maxm. The limit is tested before the
  // conversion, so a huge quotient never reaches the integer.
  const int32_t m = mq >= maxm ? maxm : std::max(1, static_cast<int32_t>(mq));
  // spikes is the caller's count of those still to come. m is worked out again on each call, so
  // line and scales must stay the same between batches.
  if (first != 0 || spikes < 1 || spikes > m) spikes = m;
  const double ux = (x2 - x1) / len, uy = (y2 - y1) / len;
  const double vx = -uy, vy = ux;
  // For s 1 and length 40 there are 5 spikes, h is 0.5 and run 7.5: they start at 3.75, 11.75 and
  // so on to 35.75, leaving 3.75 after the last.
  const double h = s / 2.0, run = len / m - h;
  auto put = [&](double px, double py) {
    b.x[b.npts] = static_cast<float>(px);
    b.y[b.npts] = static_cast<float>(py);
    ++b.npts;
  };
  while (spikes > 0) {
    const int32_t k = m - spikes + 1;  // number of this spike, 1-based
    // The spike's start: P1 for the first, the end of the spike before otherwise.
    if (k == 1) {
      put(x1, y1);
    } else {
      // Repeating the previous spike's end lets a new batch join the one before without a gap.
      const double t = run / 2.0 + (k - 2) * (run + h) + h;
      put(x1 + t * ux, y1 + t * uy);
    }
    const double t = run / 2.0 + (k - 1) * (run + h);
    const double bx = x1 + t * ux, by = y1 + t * uy;
    put(bx, by);
    put(bx + h * (0.25 * ux + vx), by + h * (0.25 * uy + vy));
    put(bx + h * (0.75 * ux - vx), by + h * (0.75 * uy - vy));
    put(bx + h * ux, by + h * uy);
    --spikes;
    // A spike takes five points and the line's end one more. Going on only below this limit leaves
    // room for all six.
    if (spikes > 0 && b.npts >= DP_PATMAX - 5) {
      b.npl = 1;
      b.ends[0] = b.npts;
      done = 0;
      return;
    }
  }
  put(x2, y2);
  b.npl = 1;
  b.ends[0] = b.npts;
  done = 1;
}
