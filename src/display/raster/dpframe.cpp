// Raster frame display.
#include "display/raster/dpframe.h"

#include "display/dpcolor.h"
#include "display/dpdrwlog.h"
#include "display/dpstruct.h"
#include "display/dspstat.h"
#include "graphics/giphigs.h"
#include "graphics/wmlayout.h"

void dp_drw2050b(const ELEM_REF& elref, int32_t& drawn, const int32_t& action) {
  dp_drwnote("dp_drw2050b", elref, action);
  drawn = 0;
  // An erase leaves drawn to dp_dellbl. An action other than 0 or 1 is only logged, with drawn 0.
  if (action == 1) {
    dp_dellbl(elref, 1, drawn);
    return;
  }
  if (action != 0) return;
  // The box starts inside out, so if wm_elmext finds no extent and leaves it alone, the test below
  // ends the routine before anything is output.
  double xmin = 1e6, ymin = 1e6, xmax = -1e6, ymax = -1e6;
  wm_elmext(elref, xmin, ymin, xmax, ymax);
  if (!(xmin < xmax && ymin < ymax)) return;
  const int32_t dflt = dspstat.dc_default;
  setclr(dflt, 0, 0, action);
  gi_pspkid(elref.off);
  gi_psplci(3);
  gi_psln(-200);
  const float x0 = static_cast<float>(xmin), y0 = static_cast<float>(ymin);
  const float x1 = static_cast<float>(xmax), y1 = static_cast<float>(ymax);
  const float px[5] = {x0, x0, x1, x1, x0}, py[5] = {y0, y1, y1, y0, y0};
  gi_ppl(5, px, py);
  // Colour and line type are set back, or later output in the same structure would inherit the
  // frame's look.
  gi_psplci(dflt);
  gi_psln(1);
  drawn = 1;
  dp_setnelm(elref, 6);
}
