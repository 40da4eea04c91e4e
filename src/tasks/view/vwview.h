// What the view steps share: the current window's view as the window manager reports it,
// its partial update, the scale limits and the common wait of a step.
#pragma once

#include <cstdint>

// The current window's 2-D view: size, angle, centre x, centre y, width, height and the
// device extent that divides the size.
struct VW_VIEW {
  int32_t wdo = 0;
  float v[6] = {0, 0, 0, 0, 0, 0};
  double extent = 0.0;
  bool ok = false;
  // The window scale: size divided by the extent (0 when the view could not be read).
  double scale() const;
};

void vw_msg(int32_t n);
int32_t vw_curwdo();
bool vw_readview(VW_VIEW& v);
// The partial view update of the current window: mask 1 scale, 2 angle, 4 centre.
void vw_apply(const int32_t& mask, const double& scale, const double& angle, const double* centre);
// The scale within the zoom limits; one beyond them is reported (24026 above, 24025 below).
double vw_clampscale(double s);
// Waits with the mask, makes the window of a pick or position current, clears message
// lines 2 and 3 and restores the highlighting of a fit when that is pending.
void vw_stepwait(const char* mask, int32_t& state);
