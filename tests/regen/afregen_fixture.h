// Shared set-up of the area-fill rebuild tests: associative area fills over boundary
// elements with their boundary list and chain record, and readers of the rebuilt loops.
#pragma once

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "model/propblk.h"
#include "model/vsrel.h"
#include "regen/af_fixture.h"
#include "regen/afregen.h"
#include "regen/rggeom.h"

// A chain member: list position (0 a closing line) and direction.
struct AfMember {
  int32_t pos, dir;
};
using AfChain = std::vector<AfMember>;

class AfRegenModel : public AfModel {
 protected:
  static int32_t word(int32_t lo, int32_t hi) {
    return static_cast<int32_t>((static_cast<uint32_t>(hi) << 16) |
                                (static_cast<uint32_t>(lo) & 0xFFFFu));
  }
  static std::vector<int32_t> record(const std::vector<AfChain>& chains) {
    std::vector<int32_t> w{word(0, static_cast<int32_t>(chains.size()))};
    for (const AfChain& c : chains) {
      w.push_back(word(0, static_cast<int32_t>(c.size()) + 1));
      for (const AfMember& m : c) w.push_back(word(m.pos, m.dir));
    }
    return w;
  }
  // The boundary list and the chain record of an area fill.
  void associate(const ELEM_REF& af, const std::vector<ELEM_REF>& bound,
                 const std::vector<int32_t>& words) {
    int32_t st = 0;
    if (!bound.empty()) {
      el_linkvset(3, 20, af, static_cast<int32_t>(bound.size()), 0, bound.data(), st);
      ASSERT_EQ(st, 0);
    }
    if (!words.empty()) {
      el_putsub(af, 36000, 0, 3, static_cast<int32_t>(words.size()), words.data(), st);
      ASSERT_EQ(st, 0);
    }
  }
  // A hatched area fill of pattern with one placeholder loop, associated to bound.
  ELEM_REF assoc_fill(const std::vector<ELEM_REF>& bound, const std::vector<AfChain>& chains,
                      int32_t pattern = 2, int32_t sub = 1, double scale = 1.0) {
    ELEM_REF af = fill({{0, {{0, 0}, {1, 0}, {1, 1}}}}, pattern, place(0, 0, 0, scale), sub);
    associate(af, bound, record(chains));
    int32_t st = 0;
    if (sub == 1) af_updgeom(af, st);  // the hatch part the drawing had before
    return af;
  }
  // The loops of the fill element.
  std::vector<AfLoop> loops(const ELEM_REF& af) {
    std::vector<AfLoop> out;
    const ELEM_REF fe = fill_element(af);
    for (int32_t k = 1; k <= 300; ++k) {
      std::vector<double> v(70000);
      int32_t n = 0, flag = 0, st = 0;
      af_getloop(0, fe, k, static_cast<int32_t>(v.size()), v.data(), n, flag, st);
      if (st != 0) break;
      AfLoop l{flag, {}};
      for (int32_t i = 0; i + 1 < n; i += 2)
        l.pts.emplace_back(v[static_cast<std::size_t>(i)], v[static_cast<std::size_t>(i + 1)]);
      out.push_back(l);
    }
    return out;
  }
  static double area(const AfPts& p) {
    double a = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
      const auto& [x0, y0] = p[i];
      const auto& [x1, y1] = p[(i + 1) % p.size()];
      a += x0 * y1 - x1 * y0;
    }
    return a / 2;
  }
  // Live elements of the model.
  int32_t live() {
    int32_t n = 0;
    for (int32_t off = 1; off < 20000; ++off) n += rg_live(ELEM_REF{h, off}) ? 1 : 0;
    return n;
  }
  // The loop's points as words of the fill element, to compare a fill before and after.
  std::vector<int32_t> fillwords(const ELEM_REF& af) { return words(fill_element(af)); }
  // Rectangle (x0, y0) .. (x1, y1) of four lines, counter-clockwise from the lower left.
  std::vector<ELEM_REF> rect(double x0, double y0, double x1, double y1) {
    return {line(x0, y0, x1, y0), line(x1, y0, x1, y1), line(x1, y1, x0, y1),
            line(x0, y1, x0, y0)};
  }
  ELEM_REF circle(double cx, double cy, double r, double a0 = 0.0, double a1 = 2 * kPi) {
    return mk(3, 0, {cx, cy, r, a0, a1});
  }
};
