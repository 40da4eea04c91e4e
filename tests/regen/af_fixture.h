// Shared set-up of the area-fill record and hatch tests: a double-precision model with a
// main view, builders of area fills with loops and pattern values, and a reader of the hatch
// part's records.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

#include "base/words.h"
#include "model/geom.h"
#include "modelfile/xf_fixture.h"
#include "regen/afhatch.h"
#include "regen/afrec.h"

using AfPts = std::vector<std::pair<double, double>>;

// A loop to store: its flag (nesting depth) and its points.
struct AfLoop {
  int32_t flag;
  AfPts pts;
};

// One record of a hatch part, unpacked.
struct HatchRec {
  int32_t kind = 0;
  int32_t copied = 0, n = 0;
  std::vector<int32_t> codes;
  float g = 0, h = 0, u = 0, v = 0;
  std::vector<std::array<float, 3>> seg;  // across, start, end
};

class AfModel : public XfModel {
 protected:
  // Pattern values: first value, origin, angle, scale, aspect.
  static std::array<double, 6> place(double x0 = 0, double y0 = 0, double theta = 0,
                                     double scale = 1, double aspect = 1) {
    return {0.0, x0, y0, theta, scale, aspect};
  }
  static AF_INFO info(int32_t pattern) {
    AF_INFO i{};
    i.pattern = pattern;
    return i;
  }
  static std::vector<double> flat(const AfPts& p) {
    std::vector<double> v;
    for (const auto& [x, y] : p) v.insert(v.end(), {x, y});
    return v;
  }
  // An area fill (subtype 1: hatched) with the loops appended in order.
  ELEM_REF fill(const std::vector<AfLoop>& loops, int32_t pattern,
                const std::array<double, 6>& pv = place(), int32_t sub = 1) {
    ELEM_REF af{0, 0};
    int32_t st = -1;
    af_newfill(0, sub, info(pattern), pv.data(), af, st);
    EXPECT_EQ(st, 0);
    for (const AfLoop& l : loops) {
      const std::vector<double> v = flat(l.pts);
      af_putloop(0, af, 0, static_cast<int32_t>(v.size()), v.data(), l.flag, st);
      EXPECT_EQ(st, 0);
    }
    return af;
  }
  static ELEM_REF fill_element(const ELEM_REF& af) {
    ELEM_REF fe{0, 0}, part{0, 0};
    int32_t st = 0;
    el_fillparts(af, fe, part, st);
    return fe;
  }
  static ELEM_REF hatch_part(const ELEM_REF& af) {
    ELEM_REF fe{0, 0}, part{0, 0};
    int32_t st = 0;
    el_fillparts(af, fe, part, st);
    return part;
  }
  static std::vector<int32_t> words(const ELEM_REF& e) {
    if (e.off == 0) return {};
    const int32_t n = el_datlen(e);
    std::vector<int32_t> w(static_cast<std::size_t>(n));
    if (n > 0) el_getwords(e, n, 0, w.data());
    return w;
  }
  // The records of the hatch part of an area fill (none when it has no part).
  static std::vector<HatchRec> records(const ELEM_REF& af) {
    const std::vector<int32_t> w = words(hatch_part(af));
    std::vector<HatchRec> out;
    std::size_t p = 0;
    while (p < w.size()) {
      const uint32_t hw = static_cast<uint32_t>(w[p]);
      const std::size_t len = hw & 0xFFFFu;
      HatchRec r;
      r.kind = static_cast<int32_t>(hw >> 16);
      if (len < 3 || p + len > w.size()) {
        ADD_FAILURE() << "bad record at word " << p;
        break;
      }
      std::size_t k = p + 1;
      if (r.kind == 2) {
        r.copied = w[k++];
        r.n = w[k++];
        for (int32_t c = 0; c < (r.n + 1) / 2; ++c) r.codes.push_back(w[k++]);
        r.g = word_getflt(&w[k++]);
        r.h = word_getflt(&w[k++]);
      }
      r.u = word_getflt(&w[k++]);
      r.v = word_getflt(&w[k++]);
      for (; k + 3 <= p + len; k += 3)
        r.seg.push_back({word_getflt(&w[k]), word_getflt(&w[k + 1]), word_getflt(&w[k + 2])});
      out.push_back(r);
      p += len;
    }
    return out;
  }
};
