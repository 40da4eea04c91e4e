// One picture through the element display driver: lines with every end-symbol code, thin,
// wide, dashed and filled circles and arcs, points and a filled point list of one model,
// each drawn by dp_elem into the structures of the window that shows the model; once for the
// screen and once as a hardcopy workstation draws them (open arrowheads in their own width
// class, filled symbols with their edges).
#include <numbers>

#include "display/winpic_fixture.h"

namespace {

constexpr double kPi = std::numbers::pi;

class DpGeomWindow : public WinPicture, public ::testing::WithParamInterface<int32_t> {};

TEST_P(DpGeomWindow, EveryCodeCirclesArcsAndPointsThroughTheDriver) {
  const int32_t ws = GetParam();
  phstat.wkid = ws;
  dspstat.keep_open = 1;
  // Codes 1-34 at both ends, two columns of 17 rows.
  for (int32_t code = 1; code <= 34; ++code) {
    const int32_t col = (code - 1) / 17, row = (code - 1) % 17;
    const double x0 = col == 0 ? 0.05 : 0.30;
    show(make(2, 0, {0.0, 1.0, 0.72 - 0.04 * row, x0, x0 + 0.18}, 0, 0, code, code));
  }
  auto circ = [&](double cx, double cy, double r, double a1, double a2, int32_t font,
                  int32_t width) {
    show(make(3, 0, {cx, cy, r, a1, a2}, font, width, 0, 0));
  };
  circ(0.62, 0.62, 0.08, 0.0, 2.0 * kPi, 0, 0);   // thin circle
  circ(0.84, 0.62, 0.08, 0.3, 2.5, 0, 5);         // wide arc
  circ(0.62, 0.40, 0.08, 0.0, 2.0 * kPi, 21, 0);  // dashed circle
  circ(0.84, 0.40, 0.08, 0.0, 2.0 * kPi, -1, 0);  // filled disc
  circ(0.62, 0.16, 0.08, 0.0, kPi / 2.0, -1, 0);  // filled segment
  for (int32_t k = 0; k < 3; ++k) show(make(1, 0, {0.78 + 0.05 * k, 0.22}, 0, 0, 0, 0));
  show(make(21, 0, {0.0, 0.76, 0.05, 0.94, 0.05, 0.85, 0.15}, -1, 0, 0, 0));
  finish();
  EXPECT_TRUE(
      matches_golden_png(1, "display", ws == 2 ? "geometry_window_ws2" : "geometry_window", 8, 40));
}

INSTANTIATE_TEST_SUITE_P(Workstations, DpGeomWindow, ::testing::Values(1, 2));

}  // namespace
