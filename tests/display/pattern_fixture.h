// Shared set-up of the pattern and hatch part tests: the curve output fixture with a fresh
// model current, and builders of fill elements (loops with nesting levels, pattern
// placement) and pattern parts (tile size and entries).
#pragma once

#include <cmath>
#include <utility>
#include <vector>

#include "base/words.h"
#include "curve_fixture.h"
#include "display/dpdrwlog.h"
#include "display/fills/dppattern.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "support/model_checker.h"

using PatPts = std::vector<std::pair<double, double>>;

// A loop of a fill element: its nesting level and vertices (the closing edge implied).
struct PatLoop {
  int32_t level;
  PatPts pts;
};

// A tile entry: a line (a, b, c, s0, s1) or a circle (cx, cy, r, t0, t1), with its own font
// and width (0: the part's).
struct TileEnt {
  int32_t type;
  double v[5];
  int32_t font = 0, width = 0;
};

// A tile line from (x0, y0) to (x1, y1) in the line form.
inline TileEnt tile_line(double x0, double y0, double x1, double y1, int32_t font = 0,
                         int32_t width = 0) {
  const double len = std::hypot(x1 - x0, y1 - y0);
  const double a = -(y1 - y0) / len, b = (x1 - x0) / len;
  return TileEnt{2, {a, b, a * x0 + b * y0, b * x0 - a * y0, b * x1 - a * y1}, font, width};
}

class PatternTest : public CurveTest {
 public:
  int32_t h = 0;

  void SetUp() override {
    CurveTest::SetUp();
    store_start();
    h = tm_newmodel(1);
    md_select(h);
    dspstat.mask_on = 0;
    gi_plb(3000);  // the label the parts' output goes before
    dp_drwrecord(true);  // the tests read the display routines' calls
  }

  // The fill element (doubles): loops, placement origin, angle, scale.
  ELEM_REF fill(const std::vector<PatLoop>& loops, double x0, double y0, double angle,
                double scale) {
    int32_t n = 10;
    for (const PatLoop& l : loops) n += 1 + 2 * static_cast<int32_t>(l.pts.size());
    ELEM_REF f = tm_newelem(h, 2010, 0, n, true);
    EXPECT_NE(f.off, 0);
    const int32_t packed = static_cast<int32_t>(loops.size()) | (1 << 16);
    el_putints(f, 1, 2, &packed);
    const double place[5] = {x0, y0, angle, scale, 0.0};
    el_putpts(f, 5, 5, place);
    int32_t at = 10;
    for (const PatLoop& l : loops) {
      const int32_t len = 1 + 2 * static_cast<int32_t>(l.pts.size());
      const int32_t hdr =
          static_cast<int32_t>((static_cast<uint32_t>(l.level) << 16) | static_cast<uint32_t>(len));
      el_putints(f, 1, at, &hdr);
      std::vector<double> v;
      for (const auto& [x, y] : l.pts) v.insert(v.end(), {x, y});
      if (!v.empty()) el_putpts(f, static_cast<int32_t>(v.size()), at + 1, v.data());
      at += len;
    }
    return f;
  }
  // The words of a pattern part's values: W, H, the entries, a 0 word when end0.
  static std::vector<int32_t> part_words(double w, double hgt, const std::vector<TileEnt>& ents,
                                         bool end0 = true) {
    std::vector<int32_t> out(4);
    word_putdbl(out.data(), w);
    word_putdbl(out.data() + 2, hgt);
    for (const TileEnt& e : ents) {
      const int32_t sub = 0;
      out.insert(out.end(), {e.type, sub, e.font, 5, e.width, 0, 0, 0});
      for (double v : e.v) {
        int32_t d[2];
        word_putdbl(d, v);
        out.insert(out.end(), {d[0], d[1]});
      }
    }
    if (end0) out.push_back(0);
    return out;
  }
  ELEM_REF part(const std::vector<int32_t>& words, int32_t spare = 0) {
    ELEM_REF p = tm_newelem(h, 2012, 0, static_cast<int32_t>(words.size()) + spare);
    EXPECT_NE(p.off, 0);
    el_putwords(p, static_cast<int32_t>(words.size()), 0, words.data());
    return p;
  }
  static int32_t* data(const ELEM_REF& e) { return el_datablk(e) + 1; }
  int32_t draw(const ELEM_REF& p, const ELEM_REF& f, int32_t action = 0) {
    int32_t drawn = 0;
    dp_drw2012(p, 1, data(p), data(f), drawn, action, 0, 1);
    return drawn;
  }

  // Length of the two-point polylines of the polyline sets drawn.
  static double set_length() {
    double len = 0.0;
    for (const El& e : of(PHIGS_EL_X_POLYLINE_SET)) {
      int32_t from = 0;
      for (int32_t end : e.i) {
        for (int32_t k = from; k + 1 < end; ++k)
          len += std::hypot(double(e.x(k + 1)) - e.x(k), double(e.y(k + 1)) - e.y(k));
        from = end;
      }
    }
    return len;
  }
};
