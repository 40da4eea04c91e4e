// Reads arbitrary bytes as a segment chain of the transfer file (a count, range marks and the
// segments' doubles) and converts it to a cubic spline. Every chain ends with a status; a
// converted one stays inside its 3n + 1 points and m + 2 knots, with finite range parameters.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/arena.h"
#include "curves/approx/splfit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = false;
  if (!started) {
    arena_reset_for_tests();
    started = true;
  }
  if (size < 1 || size > 100000) return 0;
  const int32_t n = 1 + data[0] % 32;
  // The range marks, then the 13n + 3 doubles; bytes missing at the end read as 0.
  std::vector<uint8_t> raw(static_cast<std::size_t>(8 * (4 + 13 * n + 3)), 0);
  std::memcpy(raw.data(), data + 1, std::min(raw.size(), size - 1));
  double marks[4];
  std::memcpy(marks, raw.data(), sizeof marks);
  std::vector<double> values(static_cast<std::size_t>(13 * n + 3));
  std::memcpy(values.data(), raw.data() + sizeof marks, values.size() * sizeof(double));
  // The caller turns the marks into segment numbers only when they are finite and small.
  auto index = [](double m) {
    return std::isfinite(m) && std::fabs(m) < 1e6 ? static_cast<int32_t>(m) : 0;
  };
  std::vector<double> knots(static_cast<std::size_t>(3 * n + 5), -1.0),
      points(static_cast<std::size_t>(4 * (3 * n + 1)), -1.0);
  double u0 = NAN, u1 = NAN;
  int32_t nk = -1, np = -1, st = -1;
  bsp_cubapprx(n, values.data(), index(marks[0]), marks[1], index(marks[2]), marks[3], u0, u1, nk,
               np, knots.data(), points.data(), st);
  if (std::isnan(u0) || std::isnan(u1)) std::abort();  // both range outputs are written
  if (st == 0 && (np < 4 || np > 3 * n + 1 || nk != np + 2 || !std::isfinite(u0) ||
                  !std::isfinite(u1)))
    std::abort();
  return 0;
}
