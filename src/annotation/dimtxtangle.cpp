// The reading angle of a dimension's value text.
#include "annotation/dimtxtangle.h"

#include <cmath>

#include "annotation/txtquery.h"
#include "model/mdtab.h"
#include "tavrin.h"

namespace {

constexpr double kDegPerRad = 57.2957795;
// A direction this close beyond a turning boundary keeps its reading.
constexpr double kMargin = 0.333;

// Nearest integer, halves away from zero.
int32_t round_away(double x) {
  return static_cast<int32_t>(std::lround(x));
}

}  // namespace

void dim_txtangle(const int32_t& dtype, const int32_t& kind, const double& dx, const double& dy,
                  int32_t& angle) {
  // The model's rotation in degrees, unless the current view data is of kind 1.
  double v = 0.0;
  int32_t vk = 0, view[2] = {0, 0};
  getvdt(&vk, view);
  if (vk != 1) {
    double r = 0.0;
    int32_t st = 0;
    md_rotangle(ELEM_REF{0, 0}, r, st);
    v = r * kDegPerRad;
  }
  const int32_t vt = round_away(10.0 * v);

  if ((dtype == 3015 || dtype == 3020) && (kind == 8 || kind == 11)) {
    // Radial direction: the text stands across it.
    const double a = std::atan2(dy, dx) * kDegPerRad;
    if (v + 180.0 < a) v += 360.0;
    if (a < v - 180.0 - kMargin || a > v + kMargin)
      angle = round_away(10.0 * a) - 900;
    else
      angle = round_away(10.0 * a) + 900;
    if (angle < 0) angle += 3600;
  } else {
    // The direction of the text's line from its normal.
    double a = std::atan2(dx, -dy) * kDegPerRad;
    if (a < 0.0) a += 360.0;
    if (a < v - 90.0) v -= 360.0;
    if (a > v + 270.0 + kMargin) v += 360.0;
    // Turned half round where the text would read upside down.
    if (v + 90.0 + kMargin <= a && a < v + 270.0 + kMargin) a += 180.0;
    angle = round_away(10.0 * a);
    if (angle > 3600) angle -= 3600;
  }
  if (dtype == 3021 && (kind == 8 || kind == 11 || kind == 12) && vt + 1350 <= angle &&
      angle <= vt + 3150)
    angle -= 1800;
  if (angle < 0) angle += 3600;
}
