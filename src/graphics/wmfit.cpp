// Fitting the current window's view to a rectangle and the model information the fit
// commands read.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/blkall.h"
#include "graphics/bd_graphics.h"
#include "graphics/wm.h"
#include "graphics/wmlayout.h"
#include "model/mdrec.h"
#include "model/mdtab.h"
#include "tavrin.h"

// A failed query leaves the scale and centre chosen below on the early exit; every other path
// gives a scale within the zoom limits of bd_wintask.
void wm_fitrect(const double& x1, const double& y1, const double& x2, const double& y2,
                float& scale, float centre[2]) {
  centre[0] = static_cast<float>((x1 + x2) * 0.5);
  centre[1] = static_cast<float>((y1 + y2) * 0.5);
  float view[6] = {0, 0, 0, 0, 0, 0};
  int32_t count = 0, parms[2] = {0, 0}, st = 0;
  WMQVW2D(phstat.ses_curwdo, 2, view, count, parms, st);
  float p = 0.0f;
  // The second parameter word holds the bits of a float, so it is copied bytewise, and only when
  // the query returned at least two words.
  if ((st == 0 || st == 1) && count >= 2) std::memcpy(&p, &parms[1], 4);
  // Without a units-per-inch word (or with 0 there) there is no scale to give: the view
  // stays as it is.
  if ((st != 0 && st != 1) || !(p != 0.0f) || !std::isfinite(p) || view[4] == 0.0f ||
      view[5] == 0.0f) {
    scale = view[0];
    if (st != 0 && st != 1) return;
    centre[0] = view[2];
    centre[1] = view[3];
    return;
  }
  const double k = view[0] / p, a = view[1];
  const double dx = x1 - x2, dy = y1 - y2;
  // The rectangle's diagonal is turned by minus the view angle, in radians, to get its sides along
  // the view axes. At a quarter turn a 4 by 2 rectangle measures 2 by 4.
  const double ex = std::fabs(std::cos(-a) * dx - std::sin(-a) * dy);
  const double ey = std::fabs(std::cos(-a) * dy + std::sin(-a) * dx);
  // The larger ratio wins so that both sides fit: sides 4 and 2 in a 2 by 2 view with k = 1 give
  // max(2, 1) = 2.
  double s = std::max(ex / view[4] * k, ey / view[5] * k);
  int32_t msg = 0;
  if (s > bd_wintask.zoommax) {
    msg = 24026;
    pcmsg(&msg);
  } else if (s < bd_wintask.zoommin) {
    msg = 24025;
    pcmsg(&msg);
  }
  s = std::clamp(s, static_cast<double>(bd_wintask.zoommin), static_cast<double>(bd_wintask.zoommax));
  scale = static_cast<float>(s);
  // A centre that is too far out or not finite falls back to the view's own; the new scale is
  // kept.
  if (std::fabs(centre[0]) > 1.0e7f || std::fabs(centre[1]) > 1.0e7f ||
      !std::isfinite(centre[0]) || !std::isfinite(centre[1])) {
    centre[0] = view[2];
    centre[1] = view[3];
  }
}

void wm_qmdlinf(const int32_t& handle, int32_t& a, int32_t& b, int32_t& c) {
  const int32_t h = handle == 0 ? md_curhdl() : handle;
  int32_t* rec = md_recptr(h);
  if (rec == nullptr) {
    a = b = c = 0;
    return;
  }
  a = md_getvisflag(h);
  b = md_getsetflag(h);
  c = rec[MR_SLOTVAL];
}
