// Shared set-up of the curve output tests: shared areas at their start values, PHIGS open
// with one structure open to receive the output, and readers of that structure's elements.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/blkall.h"
#include "display/dspstat.h"
#include "graphics/bd_graphics.h"
#include "graphics/giphigs.h"
#include "phigs/phigs.h"

class CurveTest : public ::testing::Test {
 protected:
  static constexpr int32_t kStr = 4711;

  void SetUp() override {
    phigs_reset();
    blkall();
    int32_t len = 0, mem = 0;
    copph(&len, "", &mem);
    gi_opnst(kStr);
    phstat.wkid = 1;
    DSPSTAT& d = dspstat;
    d.pix_ref = 1.0f;
    d.chord_tol = 0.001f;
    d.scale_ratio = 1.0f;
    d.view_scale = 1.0f;
  }
  void TearDown() override { phigs_reset(); }

  struct El {
    int32_t type = 0;
    std::vector<int32_t> i;
    std::vector<float> r;
    // Points of a point element: all x, then all y.
    int32_t npts() const { return static_cast<int32_t>(r.size() / 2); }
    float x(int32_t k) const { return r[k]; }
    float y(int32_t k) const { return r[npts() + k]; }
  };
  // The elements of the test structure, in order.
  static std::vector<El> elems() {
    std::vector<El> out;
    for (int32_t k = 1;; ++k) {
      int32_t err = 0, type = 0, il = 0, rl = 0, sl = 0;
      const int32_t id = kStr;
      pqets(&id, &k, &err, &type, &il, &rl, &sl);
      if (err != 0) break;
      El e;
      e.type = type;
      e.i.resize(il + 1);
      e.r.resize(rl + 1);
      int32_t oil = 0, orl = 0, osl = 0, lstr = 0;
      char str[8];
      const int32_t iil = il + 1, irl = rl + 1, isl = 0;
      pqeco(&id, &k, &iil, &irl, &isl, &err, &oil, e.i.data(), &orl, e.r.data(), &osl, &lstr, str);
      e.i.resize(oil);
      e.r.resize(orl);
      out.push_back(std::move(e));
    }
    return out;
  }
  static std::vector<El> of(int32_t type) {
    std::vector<El> r;
    for (El& e : elems())
      if (e.type == type) r.push_back(std::move(e));
    return r;
  }
  static void clear() {
    gi_clsst();
    gi_pemst(kStr);
    gi_opnst(kStr);
  }
  // Shoelace area of the loop of points [from, to) of a point element.
  static double area(const El& e, int32_t from, int32_t to) {
    double a = 0.0;
    for (int32_t k = from; k < to; ++k) {
      const int32_t j = k + 1 < to ? k + 1 : from;
      a += static_cast<double>(e.x(k)) * e.y(j) - static_cast<double>(e.x(j)) * e.y(k);
    }
    return std::fabs(a) / 2.0;
  }
};
