/*
 * Keeps the name layout in one global, which holds zeros until a function here sets it.
 */
#include "datatran/import/mdlnamefmt.h"

MDLNAMEFMT_AREA MDLNAMEFMT;

void dt_mdlfmtstart() {
  MDLNAMEFMT = MDLNAMEFMT_AREA{1, {20, 0, 0, 0, 0}, 20};
}

void dt_mdlfmtset(const int32_t& nfields, const int32_t* widths) {
  dt_mdlfmtstart();
  if (nfields < 1 || widths == nullptr) return;
  const int32_t n = nfields > MDL_MAXFIELDS ? MDL_MAXFIELDS : nfields;
  // Built apart, so a bad width part way leaves the start values whole.
  MDLNAMEFMT_AREA f{n, {0, 0, 0, 0, 0}, 0};
  for (int32_t k = 0; k < n; ++k) {
    if (widths[k] < 1) return;
    f.width[k] = widths[k];
    f.total += widths[k];
  }
  MDLNAMEFMT = f;
}
