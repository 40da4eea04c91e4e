// Drawing units.
#include "base/units.h"

#include <cmath>

#include "base/blkall.h"
#include "base/words.h"
#include "datatran/common/dtcom.h"
#include "model/hooks.h"
#include "tavrin.h"

DRWUNITS drwunits{1.0, 0.0001, 0.0001, dm_cur.i[0]};

namespace {

constexpr double kTolFactor = 0.0001;
constexpr double kMinTol = 0.0001;

}  // namespace

void ut_unitstart() {
  drwunits.upi = 1.0;
  drwunits.pttol = 0.0001;
  drwunits.tol2 = 0.0001;
  drwunits.kind = 5;
}

void ut_chunitcv(const int32_t& mode, const float& factor) {
  int32_t block[DT_PARMWORDS];
  if (mode == 2) {
    const float f = factor;
    // First set: read with mode 1, written back with mode 3; second: 2, then 0.
    const int32_t modes[2][2] = {{1, 3}, {2, 0}};
    for (const auto& m : modes) {
      dt_parmblk(m[0], block);
      for (int i = 0; i < 4; ++i) block[i] = word_fromflt(word_toflt(block[i]) * f);
      dt_parmblk(m[1], block);
    }
  } else if (mode == 1) {
    dt_parmblk(1, block);
    dt_parmblk(0, block);
  }
}

namespace {

void change_units(double req) {
  // Requests below 0.01 (as a 32-bit real) are ignored; so is a value that is no
  // finite number, which would leave every unit-dependent value undefined.
  if (!(req >= static_cast<double>(0.01f)) || !std::isfinite(req)) return;

  const double old = drwunits.upi;
  const int32_t kind = drwunits.kind;
  double nu = req;
  int32_t nkind = kind;
  struct Std {
    double upi;
    int32_t kind;
  };
  static constexpr Std kStd[] = {{1.0, 5}, {1.0 / 12.0, 4}, {2.54, 2}, {25.4, 1}, {0.0254, 3}};
  for (const Std& s : kStd) {
    if (std::fabs(s.upi - req) <= drwunits.pttol) {
      nu = s.upi;
      if (s.kind == 5) {
        if (kind < 5) nkind = 5;
      } else if (s.kind == 4) {
        if (kind < 4 || kind == 5) nkind = 4;
      } else {
        nkind = s.kind;
      }
      break;
    }
  }
  if (nu == old) return;

  const double r = nu / old;
  ut_chunitcv(2, static_cast<float>(r));
  drwunits.upi = nu;
  drwunits.pttol = nu * kTolFactor < kMinTol ? kMinTol : nu * kTolFactor;
  drwunits.kind = nkind;

  // Event 1: (0, -), (3, old, new, ratio as 32-bit reals), (3, the same as 64-bit reals).
  int32_t reals[3] = {word_fromflt(static_cast<float>(old)), word_fromflt(static_cast<float>(nu)),
                      word_fromflt(static_cast<float>(r))};
  int32_t dbls[6];
  word_putdbl(dbls, old);
  word_putdbl(dbls + 2, nu);
  word_putdbl(dbls + 4, r);
  int32_t none = 0, status = 0;
  md_hookrun(1, 0, &none, 3, reals, 3, dbls, status);
}

}  // namespace

extern "C" TAVRIN_API void chunit(double* upi) {
  if (upi == nullptr) return;
  try {
    change_units(*upi);
  } catch (...) {
    // Nothing may leave an exported routine; the units are set before the event runs.
  }
}

extern "C" TAVRIN_API double curupi(void) {
  return drwunits.upi;
}
