// What the kernel benchmarks that need no session share: a bicubic B-spline surface to
// evaluate, project onto and solve on.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "curves/splrec.h"
#include "curves/srfrec.h"

// A bicubic surface of n x n control points in space over (n - 3) x (n - 3) patches on
// [0, n - 3]^2 with a smooth height of amplitude height: its holder, its knots (the same in u
// and v) and its control points.
struct BenchBicubic {
  static constexpr int32_t kK = 4, kDim = 3;
  static constexpr int32_t kDesc[8] = {12000, 0, 1, 0, 0, 0, 0, 0};
  int32_t n;
  std::vector<int32_t> hold;
  std::vector<double> knots, pts;
  explicit BenchBicubic(int32_t n_ = 12, double height = 0.3) : n(n_) {
    for (int32_t q = 0; q < n + kK; ++q)
      knots.push_back(std::clamp(static_cast<double>(q - kK + 1), 0.0, n - 3.0));
    pts.resize(static_cast<std::size_t>(kDim * n * n));
    for (int32_t j = 0; j < n; ++j)
      for (int32_t i = 0; i < n; ++i) {
        double* p = pts.data() + (static_cast<std::size_t>(j) * n + i) * kDim;
        p[0] = i;
        p[1] = j;
        p[2] = height * std::sin(0.7 * i) * std::cos(0.5 * j);
      }
    int32_t len = 0, st = 0;
    bsp_srfsize(kK, kK, 0, 0, kDim, n, n, len);
    hold.assign(static_cast<std::size_t>(SH_REC + len), 0);
    hold[SH_ROOM] = len;
    bsp_srfnew(13, hold.data(), kDesc, kK, kK, 0, 0, kDim, n, n, knots.data(), knots.data(),
               pts.data(), st);
  }
};
