// The device point (host event coordinates) that the workstation's locator turns into a
// point given in the world coordinates of a view (view 0: normalised coordinates). The
// locator is linear in each direction, so two probes give it.
#pragma once

#include <cmath>
#include <cstdint>
#include <utility>

#include "graphics/bd_graphics.h"
#include "graphics/giview.h"
#include "phigs/phigs.h"

inline std::pair<int32_t, int32_t> device_of(int32_t view, float x, float y) {
  int32_t m0 = 0, v = view;
  float z = 0, nx = x, ny = y, nz = 0;
  cvtwc(&m0, &v, &x, &y, &z, &nx, &ny, &nz);
  auto npc = [](float dx, float dy) {
    int32_t wk = phstat.wkid, one = 1, at = 0, mode = 0;
    const float d[2] = {dx, dy};
    float w[3] = {0, 0, 0};
    pxlocator3(&wk, &one, d, &at, w);
    float n[3] = {w[0], w[1], w[2]};
    cvtwc(&mode, &at, &w[0], &w[1], &w[2], &n[0], &n[1], &n[2]);
    return std::pair<float, float>{n[0], n[1]};
  };
  const auto a = npc(0, 0), b = npc(1000, 1000);
  const float sx = 1000.0f / (b.first - a.first), sy = 1000.0f / (b.second - a.second);
  return {static_cast<int32_t>(std::lround((nx - a.first) * sx)),
          static_cast<int32_t>(std::lround((ny - a.second) * sy))};
}
