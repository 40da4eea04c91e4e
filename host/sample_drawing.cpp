#include "sample_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "annotation/dimca.h"
#include "annotation/dimelem.h"
#include "annotation/txtattr.h"
#include "base/words.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/mdtab.h"
#include "model/root.h"
#include "model/vsrel.h"
#include "modelfile/views/mfstart.h"
#include "modelfile/upgrade/mfupgdesc.h"
#include "modelfile/upgrade/mfupgdim24.h"
#include "tavrin.h"
#include "ui/cstab.h"
#include "ui/text16.h"

namespace {

constexpr double kPi = std::numbers::pi;
// The elements are laid out from (0, 0); the sheet is moved to centre on the origin.
constexpr double kOX = SAMPLE_X0 / SAMPLE_SCALE, kOY = SAMPLE_Y0 / SAMPLE_SCALE;
// Layout units to drawing units (inches).
constexpr double kS = SAMPLE_SCALE;

struct Builder {
  int32_t status = 0;
  // The origin of the layout in layout units: the sheet's, or (0, 0) inside a definition.
  double ox = kOX, oy = kOY;
  // While set, the elements made are collected here as the next composite's components.
  // They stay members of the view: the view's walk draws them, not the composite.
  bool collect = false;
  std::vector<ELEM_REF> made;

  // An element of the current view with values, colour and end codes.
  ELEM_REF add(int32_t type, int32_t sub, const std::vector<double>& v, int32_t colour = 0,
               int32_t font = 0, int32_t width = 0, int32_t start = 0, int32_t end = 0) {
    if (status != 0) return ELEM_REF{0, 0};
    int32_t d[8] = {type, sub, 1, font, width, colour, start, end};
    int32_t id = 0;
    ELEM_REF r{0, 0};
    el_newrec(d, static_cast<int32_t>(v.size()), v.data(), id, r, status);
    if (status == 0 && collect) made.push_back(r);
    return r;
  }
  // The same with raw value words.
  ELEM_REF add_words(int32_t type, int32_t sub, const std::vector<int32_t>& w, int32_t colour = 0) {
    ELEM_REF e = add(type, sub, std::vector<double>(w.size(), 0.0), colour);
    if (status == 0 && !w.empty()) el_putwords(e, static_cast<int32_t>(w.size()), 0, w.data());
    return e;
  }
  ELEM_REF line(double x0, double y0, double x1, double y1, int32_t colour, int32_t font,
                int32_t width, int32_t start, int32_t end) {
    // A line is stored as its unit normal, its distance from the origin and the two
    // parameters of its ends along the direction (b, -a).
    x0 = (x0 + ox) * kS;
    x1 = (x1 + ox) * kS;
    y0 = (y0 + oy) * kS;
    y1 = (y1 + oy) * kS;
    const double len = std::hypot(x1 - x0, y1 - y0);
    const double a = -(y1 - y0) / len, b = (x1 - x0) / len;
    const double c = a * x0 + b * y0;
    const double s0 = b * x0 - a * y0, s1 = b * x1 - a * y1;
    return add(2, 0, {a, b, c, s0, s1}, colour, font, width, start, end);
  }
  // A composite of the type with the elements collected since the last one as components.
  ELEM_REF composite(int32_t type, int32_t sub, int32_t colour) {
    collect = false;
    ELEM_REF c = add(type, sub, {}, colour);
    if (status == 0 && !made.empty())
      el_insrels(c, static_cast<int32_t>(made.size()), -1, made.data(), status);
    made.clear();
    return c;
  }
  // A text of one line or more (U+F700 breaks lines) at (x, y).
  void text(const std::u16string& s, float x, float y, float ch, int32_t colour, int32_t angle = 0,
            int32_t sub = 0) {
    const int32_t n = 9 + (2 * static_cast<int32_t>(s.size()) + 3) / 4;
    std::vector<int32_t> v(static_cast<std::size_t>(n), 0);
    ch *= static_cast<float>(kS);
    v[0] = word_fromflt(ch);
    int32_t a = angle, vd = 0, f1 = 0, f2 = 0, j = 0, ha = 0, va = 0, slant = 0, last = 0, font = 0;
    txt_unpkattr(0, v[1], a, vd, f1, f2, j, ha, va);
    v[2] = word_fromflt(static_cast<float>((x + ox) * kS));
    v[3] = word_fromflt(static_cast<float>((y + oy) * kS));
    v[4] = word_fromflt(ch * 0.7f);
    txt_unpkfont(0, v[5], slant, last, font);
    v[6] = word_fromflt(ch * 0.85f);
    v[7] = word_fromflt(ch * 1.5f);
    std::vector<TEXT16> u(static_cast<std::size_t>(2 * (n - 9)), TX_END);
    for (std::size_t k = 0; k < s.size(); ++k) u[k] = TEXT16::of(static_cast<uint16_t>(s[k]));
    std::memcpy(v.data() + 9, u.data(), 4u * static_cast<std::size_t>(n - 9));
    add_words(1002, sub, v, colour);
  }
};

void lines(Builder& b) {
  // End-symbol codes at both ends, in rows.
  for (int32_t k = 0; k < 8; ++k) {
    const double y = 70.0 - 8.0 * k;
    b.line(10.0, y, 45.0, y, 1 + k % 6, 0, 0, 1 + k, 1 + k);
    b.line(55.0, y, 90.0, y, 2, k % 2 == 0 ? 0 : 21, k % 3, 9 + k, 17 + k);
  }
  b.line(10.0, 5.0, 90.0, 12.0, 3, 0, 4, 0, 0);
}

void circles(Builder& b) {
  b.add(3, 0, {kS * (125.0 + kOX), kS * (55.0 + kOY), kS * 15.0, 0.0, 2.0 * kPi}, 1);
  b.add(3, 0, {kS * (165.0 + kOX), kS * (55.0 + kOY), kS * 15.0, 0.3, 2.5}, 2, 0, 5);
  b.add(3, 0, {kS * (125.0 + kOX), kS * (20.0 + kOY), kS * 12.0, 0.0, 2.0 * kPi}, 3, 21);
  b.add(3, 0, {kS * (165.0 + kOX), kS * (20.0 + kOY), kS * 12.0, 0.0, 2.0 * kPi}, 4, -1);
  b.add(3, 0, {kS * (150.0 + kOX), kS * (40.0 + kOY), kS * 30.0, kPi / 4.0, 3.0 * kPi / 4.0}, 5);
}

void conics(Builder& b) {
  // A vertex polyline from vertex 1 to the end of the last edge: a zigzag and a spiral.
  std::vector<double> zig = {1, 0.0, 6, 1.0};
  for (int32_t k = 0; k < 8; ++k) {
    zig.push_back(kS * (kOX + 210.0 + 11.0 * k));
    zig.push_back(kS * (kOY + (k % 2 == 0 ? 60.0 : 72.0)));
  }
  b.add(12, 3, zig, 2);
  std::vector<double> spiral = {1, 0.0, 38, 1.0};
  for (int32_t k = 0; k < 40; ++k) {
    const double a = 0.35 * k, r = 2.0 + 0.7 * k;
    spiral.push_back(kS * (kOX + 250.0 + r * std::cos(a)));
    spiral.push_back(kS * (kOY + 28.0 + r * std::sin(a)));
  }
  b.add(12, 3, spiral, 5);
}

void texts(Builder& b) {
  b.text(u"Sample drawing", 5.0f, 145.0f, 6.0f, 1);
  b.text(u"row one\uF700second row", 5.0f, 125.0f, 4.0f, 2);
  b.text(u"rotated", 60.0f, 95.0f, 4.0f, 3, 450);
  b.text(u"small print", 5.0f, 90.0f, 2.5f, 4);
}

// A fill element: loops of (x, y) points, the first outer, the others holes.
// Values 5 to 9 place a pattern over it: origin, angle, tile size.
ELEM_REF fill(Builder& b, const std::vector<std::vector<double>>& loops, int32_t interior,
              int32_t colour, const std::vector<double>& place = {}) {
  std::vector<double> v(10, 0.0);
  for (std::size_t k = 0; k < place.size() && k < 5; ++k) v[5 + k] = place[k];
  std::vector<int32_t> hdrs, lens;
  for (const auto& l : loops) {
    hdrs.push_back(static_cast<int32_t>(v.size()));
    lens.push_back(1 + static_cast<int32_t>(l.size()));
    v.push_back(0.0);
    for (std::size_t k = 0; k < l.size(); ++k) v.push_back(kS * (l[k] + (k % 2 == 0 ? kOX : kOY)));
  }
  ELEM_REF e = b.add(2010, 0, v, colour);
  if (b.status != 0) return e;
  const int32_t packed = static_cast<int32_t>((static_cast<uint32_t>(interior) << 16) | (1u << 8) |
                                              static_cast<uint32_t>(loops.size()));
  el_putwords(e, 1, 2, &packed);
  for (std::size_t k = 0; k < loops.size(); ++k) {
    const int32_t h =
        static_cast<int32_t>((k > 0 ? 1u << 16 : 0u) | (static_cast<uint32_t>(lens[k]) & 0xFFFFu));
    el_putwords(e, 1, hdrs[k], &h);
  }
  return e;
}

void fills(Builder& b) {
  // A blue ring and, on its corner, a small yellow triangle, both of element colour 2: one
  // colour block holds them, and there the later fill is drawn over the earlier.
  fill(b, {{110, 90, 190, 90, 190, 150, 110, 150}, {130, 105, 170, 105, 170, 135, 130, 135}}, 3, 2);
  fill(b, {{115, 95, 125, 95, 120, 105}}, 2, 2);
}

// Hatch lines of normal (cos t, sin t) spaced d apart (layout units), cut to the box
// x0..x1, y0..y1: triples c, s0, s1 in drawing units, the line running from c(a, b) + s0(b, -a)
// to c(a, b) + s1(b, -a).
std::vector<int32_t> hatch_lines(double t, double d, double x0, double y0, double x1, double y1) {
  const double a = std::cos(t), bb = std::sin(t);
  x0 = (x0 + kOX) * kS;
  x1 = (x1 + kOX) * kS;
  y0 = (y0 + kOY) * kS;
  y1 = (y1 + kOY) * kS;
  d *= kS;
  const double cs[4] = {a * x0 + bb * y0, a * x1 + bb * y0, a * x0 + bb * y1, a * x1 + bb * y1};
  const double cmin = std::min(std::min(cs[0], cs[1]), std::min(cs[2], cs[3]));
  const double cmax = std::max(std::max(cs[0], cs[1]), std::max(cs[2], cs[3]));
  std::vector<int32_t> w;
  for (double c = std::ceil(cmin / d) * d; c < cmax; c += d) {
    // The parameters s of the points inside each slab of the box.
    double lo = -1e30, hi = 1e30;
    auto slab = [&](double p0, double dir, double mn, double mx) {
      if (std::fabs(dir) < 1e-12) {
        if (p0 < mn || p0 > mx) lo = 1.0, hi = 0.0;
        return;
      }
      double s0 = (mn - p0) / dir, s1 = (mx - p0) / dir;
      if (s0 > s1) std::swap(s0, s1);
      lo = std::max(lo, s0);
      hi = std::min(hi, s1);
    };
    slab(c * a, bb, x0, x1);
    slab(c * bb, -a, y0, y1);
    if (hi > lo) {
      w.push_back(word_fromflt(static_cast<float>(c)));
      w.push_back(word_fromflt(static_cast<float>(lo)));
      w.push_back(word_fromflt(static_cast<float>(hi)));
    }
  }
  return w;
}

void hatch(Builder& b) {
  // A hatch part of a solid group of lines at 45 degrees over the cell's left part and a
  // dashed group at -30 degrees (dash 4, gap 2, phase 0) over its right part, each cut to
  // its box; the solid outline of both boxes.
  std::vector<int32_t> w;
  {
    const double t = kPi / 4 + kPi / 2;
    const std::vector<int32_t> l = hatch_lines(t, 4.0, 210.0, 90.0, 260.0, 150.0);
    w.push_back(static_cast<int32_t>((1u << 16) | static_cast<uint32_t>(3 + l.size())));
    w.push_back(word_fromflt(static_cast<float>(std::cos(t))));
    w.push_back(word_fromflt(static_cast<float>(std::sin(t))));
    w.insert(w.end(), l.begin(), l.end());
  }
  {
    const double t = -kPi / 6 + kPi / 2;
    const std::vector<int32_t> l = hatch_lines(t, 5.0, 240.0, 100.0, 290.0, 140.0);
    const std::size_t at = w.size();
    w.insert(w.end(), {0, 0, 2, (4 << 16) | 2, word_fromflt(0.0f),
                       word_fromflt(static_cast<float>(kS * 0.75)),
                       word_fromflt(static_cast<float>(std::cos(t))),
                       word_fromflt(static_cast<float>(std::sin(t)))});
    w.insert(w.end(), l.begin(), l.end());
    w[at] = static_cast<int32_t>((2u << 16) | static_cast<uint32_t>(w.size() - at));
  }
  w.push_back(0);
  b.add_words(2011, 0, w, 4);
  const double box[2][4] = {{210.0, 90.0, 260.0, 150.0}, {240.0, 100.0, 290.0, 140.0}};
  for (int32_t k = 0; k < 2; ++k) {
    const double* r = box[k];
    b.line(r[0], r[1], r[2], r[1], 4 - k, 0, 0, 0, 0);
    b.line(r[2], r[1], r[2], r[3], 4 - k, 0, 0, 0, 0);
    b.line(r[2], r[3], r[0], r[3], 4 - k, 0, 0, 0, 0);
    b.line(r[0], r[3], r[0], r[1], 4 - k, 0, 0, 0, 0);
  }
}

void raster(Builder& b) {
  // A 32 by 24 bitmap: a frame, a diagonal and a bar.
  const int32_t rows = 24, cols = 32;
  std::vector<int32_t> w = {word_fromflt(static_cast<float>(kS * (kOX + 10.0))),
                            word_fromflt(static_cast<float>(kS * (kOY + 230.0))),
                            rows,
                            cols,
                            0,
                            word_fromflt(62.5f),
                            0};
  for (int32_t y = 0; y < rows; ++y) {
    uint32_t bits = 0;
    if (y == 0 || y == rows - 1)
      bits = 0xFFFFFFFFu;
    else
      bits = 0x80000001u | (0x80000000u >> (y + 4)) | (y > 8 && y < 14 ? 0x00FF0000u : 0u);
    w.push_back(static_cast<int32_t>(bits));
  }
  b.add_words(2050, 0, w, 1);
}

void points(Builder& b) {
  for (int32_t k = 0; k < 24; ++k) {
    const double a = 2.0 * kPi * k / 24.0;
    b.add(1, 0, {kS * (kOX + 150.0 + 30.0 * std::cos(a)), kS * (kOY + 200.0 + 30.0 * std::sin(a))},
          1 + k % 6);
  }
  b.add(21, 0,
        {0.0, kS * (kOX + 140.0), kS * (kOY + 175.0), kS * (kOX + 160.0), kS * (kOY + 175.0),
         kS * (kOX + 150.0), kS * (kOY + 190.0)},
        2, -1);
}

void grid_and_place(Builder& b) {
  // The model's grid: steps of 10 and 5 from (200, 160), limited to the cell.
  // It belongs to the root element (entry 12), not to a view's member list.
  if (b.status != 0) return;
  const std::vector<double> v = {
      0, 0, 0, 0, kS * (kOX + 200.0), kS * (kOY + 160.0), kS * 10.0, kS * 5.0, kS * 10.0};
  const int32_t d[8] = {2004, 0, 1, 0, 0, 2, 0, 0};
  ELEM_REF g{0, 0};
  int32_t idx = 0;
  el_create(d, static_cast<int32_t>(v.size()), g, idx, b.status);
  if (b.status != 0) return;
  el_putpts(g, static_cast<int32_t>(v.size()), 0, v.data());
  const int32_t w[4] = {9, 2, 0, static_cast<int32_t>((14u << 16) | 7u)};
  el_putwords(g, 4, 0, w);
  md_setrootent(1, 12, ELEM_REF{g.hdl, 1}, g, 0, b.status);
  // A second placement record, turned by 30 degrees. The reader hides every placement record
  // but the current view's, whose axis cross then stands at the origin of the sheet.
  b.add(2000, 0,
        {kS * (kOX + 250.0), kS * (kOY + 200.0), std::cos(kPi / 6), std::sin(kPi / 6), 1.0}, 6);
}

void chains(Builder& b) {
  // On the grid: a closed chain of four lines, 1.5 wide and 1.8 high, with a square hole of
  // 0.6 in its middle (a closed chain of its own), and to its left an upright line 0.3 from
  // the box, an axis to turn the section about.
  auto box = [&b](double x0, double y0, double x1, double y1, int32_t colour) {
    b.line(x0, y0, x1, y0, colour, 0, 0, 0, 0);
    b.line(x1, y0, x1, y1, colour, 0, 0, 0, 0);
    b.line(x1, y1, x0, y1, colour, 0, 0, 0, 0);
    b.line(x0, y1, x0, y0, colour, 0, 0, 0, 0);
  };
  box(220.0, 170.0, 270.0, 230.0, 5);
  box(235.0, 190.0, 255.0, 210.0, 5);
  b.line(210.0, 165.0, 210.0, 235.0, 1, 3, 0, 0, 0);
}

int32_t dw(double v, int32_t k) {
  int32_t w[2];
  word_putdbl(w, v);
  return w[k];
}

void pattern(Builder& b) {
  // A hollow area of a fill with a hole and a pattern part: a tile of one line and two arcs,
  // turned by 30 degrees, cut to the area.
  b.collect = true;
  fill(b, {{310, 10, 390, 15, 385, 70, 340, 72, 312, 55}, {335, 28, 365, 28, 365, 52, 335, 52}}, 0,
       2, {kS * (kOX + 310.0), kS * (kOY + 10.0), kPi / 6, kS * 8.0, 0.0});
  std::vector<int32_t> pw = {dw(1.0, 0), dw(1.0, 1), dw(1.0, 0), dw(1.0, 1)};
  auto entry = [&](int32_t type, std::initializer_list<double> v) {
    pw.insert(pw.end(), {type, 0, 0, 5, 0, 0, 0, 0});
    for (double x : v) pw.insert(pw.end(), {dw(x, 0), dw(x, 1)});
  };
  entry(2, {0.0, 1.0, 0.5, 0.0, 1.0});       // the line y = 0.5 across the tile
  entry(3, {0.5, 0.5, 0.3, 0.0, kPi});       // an upper half circle
  entry(3, {0.0, 0.0, 0.25, 0.0, 2 * kPi});  // a full circle about the tile's corner
  pw.push_back(0);
  b.add_words(2012, 0, pw, 6);
  b.composite(3025, 0, 2);
}

void dimension(Builder& b) {
  // A horizontal dimension of the bar below it, built by the engine's dimension builder from
  // its description as a regeneration builds it (with its value text) and linked to the bar
  // it measures, both points from the bar's ends: its members are the two witness lines, the
  // dimension line with an arrow at each end and the value text.
  if (b.status != 0) return;
  // The value text carries the marks of the computed value from the text code table.
  cs_txtcodes();
  const ELEM_REF bar = b.line(315.0, 195.0, 385.0, 195.0, 1, 0, 2, 0, 0);
  // Position of the text, value, the measured points A and B, the unit normal of the line.
  double desc[DIM_DESCLEN] = {};
  desc[0] = kS * (kOX + 350.0), desc[1] = kS * (kOY + 215.0), desc[2] = kS * 70.0;
  desc[3] = kS * (kOX + 315.0), desc[4] = kS * (kOY + 195.0);
  desc[5] = kS * (kOX + 385.0), desc[6] = kS * (kOY + 195.0);
  desc[7] = 0.0, desc[8] = 1.0;
  ELEM_REF dim{0, 0};
  dim_loaddesc(1, 3015, DIMK_HORZ, desc, dim, b.status);
  if (b.status != 0) return;
  el_linkvset(3, DIMSR_VS_MEASURED, dim, 1, 0, &bar, b.status);
  if (b.status == 0) el_set34010(dim, 0, 0, b.status);
}

// A symbol definition on the model's root list; the elements made until the next
// end_definition are its members.
ELEM_REF definition(Builder& b) {
  ELEM_REF d{0, 0};
  if (b.status != 0) return d;
  int32_t pos = 0;
  el_createfull(1, 0, d, pos, b.status);
  b.ox = 0.0;
  b.oy = 0.0;
  return d;
}
void end_definition(Builder& b, const ELEM_REF& d) {
  md_setauxview(0, d);
  b.ox = kOX;
  b.oy = kOY;
}
// An instance of the definition at (x, y) in the current origin, turned by a, scaled by k,
// mirrored when mirror is 1.
ELEM_REF instance(Builder& b, const ELEM_REF& def, double x, double y, double a, double k,
                  int32_t mirror, int32_t colour) {
  ELEM_REF e = b.add(2001, 0, {kS * (x + b.ox), kS * (y + b.oy), std::cos(a), std::sin(a), k, 0.0},
                     colour, 0, mirror);
  if (b.status != 0) return e;
  el_putwords(e, 1, el_isdouble(e) != 0 ? 10 : 5, &def.off);
  return e;
}

void symbols(Builder& b) {
  // A flag of lines and a text; a plain instance, one turned and scaled, one mirrored; and a
  // second definition holding an instance of the first, itself placed once.
  const ELEM_REF flag = definition(b);
  b.line(0.0, 0.0, 0.0, 14.0, 1, 0, 0, 0, 0);
  b.line(0.0, 14.0, 10.0, 11.0, 1, 0, 0, 0, 0);
  b.line(10.0, 11.0, 0.0, 8.0, 1, 0, 0, 0, 0);
  b.line(-3.0, 0.0, 3.0, 0.0, 1, 0, 0, 0, 0);
  b.text(u"F", 2.0f, 1.0f, 4.0f, 2);
  end_definition(b, flag);
  const ELEM_REF pair = definition(b);
  b.line(-4.0, -2.0, 30.0, -2.0, 5, 0, 0, 0, 0);
  b.line(30.0, -2.0, 30.0, 18.0, 5, 0, 0, 0, 0);
  b.line(30.0, 18.0, -4.0, 18.0, 5, 0, 0, 0, 0);
  b.line(-4.0, 18.0, -4.0, -2.0, 5, 0, 0, 0, 0);
  instance(b, flag, 4.0, 0.0, 0.0, 1.0, 0, 3);
  instance(b, flag, 20.0, 14.0, 0.0, 1.0, 1, 3);
  end_definition(b, pair);
  instance(b, flag, 310.0, 130.0, 0.0, 1.0, 0, 1);
  instance(b, flag, 345.0, 125.0, kPi / 6, 1.5, 0, 2);
  instance(b, flag, 380.0, 145.0, 0.0, 1.0, 1, 4);
  instance(b, pair, 320.0, 92.0, 0.0, 1.0, 0, 6);
  b.text(u"symbols", 358.0f, 95.0f, 4.0f, 1);
}

}  // namespace

void sample_build(const char* name, int32_t& status) {
  status = 0;
  strtdr(name, &status);
  if (status != 0) return;
  md_select(1);
  mf_curview("PV  ", status);
  if (status != 0) return;
  Builder b;
  lines(b);
  circles(b);
  conics(b);
  texts(b);
  fills(b);
  hatch(b);
  raster(b);
  points(b);
  grid_and_place(b);
  chains(b);
  pattern(b);
  dimension(b);
  symbols(b);
  status = b.status;
}
