// Colour prologue and polyline-set output of the area-fill parts.
#include "display/fills/dppart.h"

#include "display/dpattr.h"
#include "display/dpcolor.h"
#include "display/dspstat.h"
#include "display/fills/dpmask.h"
#include "display/lines/dpcurve.h"
#include "graphics/bd_graphics.h"
#include "graphics/giphigs.h"
#include "model/complist.h"

ELEM_REF dp_partmask(const ELEM_REF& part) {
  ELEM_REF fill{0, 0};
  if (dspstat.mask_on != 1) return fill;
  el_getrels(part, 1, 0, &fill);
  // A relation entry without a handle of its own belongs to the part's handle. Callers recognise
  // "no mask" by off being 0.
  if (fill.off != 0 && fill.hdl == 0) fill.hdl = part.hdl;
  return fill;
}

void dp_partprolog(const int32_t& offset, const int32_t& action, int32_t& font, int32_t& width) {
  const DSPSTAT& d = dspstat;
  int32_t disp = 0, colour = 0, b2 = 0, b3 = 0;
  dp_elcolor(offset, disp, colour, font, width, b2, b3);
  // Both branches set the pick id before anything is drawn; only setclr receives the width code.
  if (d.str_class == 11 || d.str_class == 24) {
    setclr(colour, width, 0, action);
    gi_pspkid(offset);
  } else {
    gi_psep(0);
    gi_pseplb(3000);
    gi_posep(-1);
    gi_pspkid(offset);
    gi_psplci(colour);
  }
  if (phstat.wkid == 2) {
    // Width classes by line font; fonts outside 0 to 8 take the class of the solid font.
    int32_t k = 1;
    // k counts from 1: font 7 gives k 2 and sends lw_scale[1], font 1 keeps k 1 and sends
    // lw_scale[0].
    if (font == 0 || font == 3 || font == 7 || font == 8) k = 2;
    if (font == 2) k = 3;
    gi_pslwsc(d.lw_scale[k - 1]);
  }
}

void dp_partflush(const ELEM_REF& mask) {
  DP_PTBUF& b = dp_ptbuf;
  const int32_t npl = b.n / 2;
  if (npl > 0) {
    // The ends are running point counts, 2, 4, 6 and so on, as gi_pxpls takes the whole set in one
    // call.
    for (int32_t k = 0; k < npl; ++k) b.ends[k] = 2 * (k + 1);
    b.npl = npl;
    if (mask.off != 0) {
      for (int32_t k = 0; k < npl; ++k) dp_plmask(mask, 2, b.x + 2 * k, b.y + 2 * k, 0.0f);
    } else {
      gi_pxpls(npl, b.ends, b.x, b.y);
    }
  }
  b.n = 0;
  b.npl = 0;
}

void dp_partseg(const float& x0, const float& y0, const float& x1, const float& y1) {
  DP_PTBUF& b = dp_ptbuf;
  // There is no test for room here; the caller flushes before the buffer fills up.
  b.x[b.n] = x0;
  b.y[b.n] = y0;
  b.x[b.n + 1] = x1;
  b.y[b.n + 1] = y1;
  b.n += 2;
}
