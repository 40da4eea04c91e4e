#include "ui/angfmt.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

void to_dms(double degrees, bool hundredths, int32_t* dms) {
  if (!std::isfinite(degrees)) degrees = 0.0;
  const bool neg = degrees < 0.0;
  double a = std::fabs(degrees);
  while (a > 9999.0) a /= 10.0;
  const double unit = hundredths ? 360000.0 : 3600.0;
  const auto total = static_cast<int64_t>(a * unit + 0.5);
  int64_t rest = total;
  int32_t c[4] = {0, 0, 0, 0};
  if (hundredths) {
    c[3] = static_cast<int32_t>(rest % 100);
    rest /= 100;
  }
  c[2] = static_cast<int32_t>(rest % 60);
  rest /= 60;
  c[1] = static_cast<int32_t>(rest % 60);
  c[0] = static_cast<int32_t>(rest / 60);
  const int n = hundredths ? 4 : 3;
  if (neg) {
    for (int k = 0; k < n; ++k)
      if (c[k] != 0) {
        c[k] = -c[k];
        break;
      }
  }
  for (int k = 0; k < n; ++k) dms[k] = c[k];
}

}  // namespace

void tx_num2fmt(const int32_t& mode, double& radians, double& degrees, int32_t* dms) {
  switch (mode) {
    case 1:
      degrees = radians * 180.0 / kPi;
      to_dms(degrees, false, dms);
      break;
    case 2:
    case 4:
      radians = degrees * kPi / 180.0;
      to_dms(degrees, mode == 4, dms);
      break;
    case 3: {
      // The sign of the first non-zero component is the angle's.
      const bool neg = dms[0] < 0 || (dms[0] == 0 && (dms[1] < 0 || (dms[1] == 0 && dms[2] < 0)));
      const double a = std::fabs(static_cast<double>(dms[0])) +
                       std::fabs(static_cast<double>(dms[1])) / 60.0 +
                       std::fabs(static_cast<double>(dms[2])) / 3600.0;
      degrees = neg ? -a : a;
      radians = degrees * kPi / 180.0;
      break;
    }
    default:
      break;
  }
}

void angconv(const int32_t& mode, double& radians, double& degrees, int32_t* dms) {
  tx_num2fmt(mode, radians, degrees, dms);
}

void ut_angconv(const int32_t& mode, double& radians, double& degrees, int32_t* dms) {
  tx_num2fmt(mode, radians, degrees, dms);
}
