/*
 * Draws the axis cross of a placement element, two arrows with optional letters, into the
 * element's structure in each window, or deletes it there when action is 1. The fixed cross is
 * first turned by the placement's cosine and sine, which is the same for all windows. Then, window
 * by window, it is scaled by the view's factor and moved to the placement's origin. The structure
 * id kept in dspstat is set for each window in turn and cleared after the last.
 */
#include "display/elements/dpplace.h"

#include <cstring>

#include "base/words.h"
#include "display/dpattr.h"
#include "display/dpcolor.h"
#include "display/dpdrwlog.h"
#include "display/dpstruct.h"
#include "display/dspstat.h"
#include "display/text/dptext.h"
#include "graphics/bd_graphics.h"
#include "graphics/giphigs.h"
#include "graphics/wm.h"
#include "model/mdtab.h"
#include "ui/text16.h"

namespace {

constexpr int32_t kMaxWdo = 25;
constexpr int32_t kPoints = 13;
// The last two points are not drawn; they are the positions of the letters.
constexpr int32_t kLine = 11;  // points 1-11 form the polyline
constexpr float kLabelHeight = 0.12f;

// The axis cross in the placement's own axes before scaling.
constexpr float kCrossX[kPoints] = {2.0f,    2.0f, 2.5f,   2.0f, 2.0f, 0.0f,  0.0f,
                                    -0.125f, 0.0f, 0.125f, 0.0f, 2.6f, -0.06f};
// Points 1 to 11 make one stroke: round the arrowhead with its tip at (2.5, 0), back to the
// origin, up to (0, 2) and round the second arrowhead with its tip at (0, 2.5).
constexpr float kCrossY[kPoints] = {0.0f, -0.125f, 0.0f, 0.125f, 0.0f, 0.0f, 2.0f,
                                    2.0f, 2.5f,    2.0f, 2.0f,   0.0f, 2.6f};

}  // namespace

void dp_drw2000(int32_t* data, int32_t& drawn, const int32_t& action, const int32_t& isdbl) {
  drawn = 1;
  const int32_t off = data != nullptr ? data[0] : 0;
  DSPSTAT& d = dspstat;
  dp_drwnote("dp_drw2000", ELEM_REF{d.str_model, off}, action);
  if (phstat.immupd == 2 || data == nullptr) return;
  const bool erase = action == 1;
  float rx[kPoints] = {}, ry[kPoints] = {};
  double ox = 0.0, oy = 0.0;
  int32_t colour = 0, width = 0;
  if (!erase) {
    // data follows the block's length word: a damaged block shorter than the four values
    // the cross needs draws nothing.
    if (data[-1] - 2 < (isdbl == 1 ? 8 : 4)) return;
    double v[4];
    for (int32_t k = 0; k < 4; ++k)
      v[k] = isdbl == 1 ? word_getdbl(data + 1 + 2 * k) : word_getflt(data + 1 + k);
    ox = v[0];
    oy = v[1];
    const double c = v[2], s = v[3];
    int32_t disp = 0, font = 0, b2 = 0, b3 = 0;
    dp_elcolor(off, disp, colour, font, width, b2, b3);
    for (int32_t k = 0; k < kPoints; ++k) {
      // Rotation by the stored cosine and sine: with c = 0 and s = 1 the tip (2.5, 0) goes to (0,
      // 2.5).
      rx[k] = static_cast<float>(kCrossX[k] * c - kCrossY[k] * s);
      ry[k] = static_cast<float>(kCrossX[k] * s + kCrossY[k] * c);
    }
  }
  const int32_t key = d.str_scope;
  int32_t ids[kMaxWdo], nw = 0, st = 0;
  wm_qmdlwdo(key, kMaxWdo, nw, ids, st);
  if ((st != 0 && st != 3) || nw <= 0) return;
  for (int32_t w = 0; w < nw && w < kMaxWdo; ++w) {
    dp_strid(1, ids[w], key, d.str_id);
    int32_t sst = 0;
    gi_pqstst(d.str_id, sst);
    if (erase) {
      // A window without the structure has nothing to delete, and opening is skipped.
      if (sst == 0) continue;
      gi_opnst(d.str_id);
      gi_psep(0);
      int32_t gone = 0;
      dp_dellbl(ELEM_REF{d.str_model, off}, 2000, gone);
      gi_clsst();
      continue;
    }
    // The structure does not exist yet in this window, so its attributes and scale are set up
    // before the cross goes in.
    if (sst == 0) {
      dp_elattr(9, d.str_id);
      dp_elscale(d.str_id, key);
    }
    gi_opnst(d.str_id);
    d.attr_new = 1;
    d.str_geo = 0;
    setclr(colour, width, 0, action);
    float view[6];
    int32_t parms[2] = {0, 0}, n = 0, vst = 0;
    WMQVW2D(ids[w], 2, view, n, parms, vst);
    if (vst != 0 && vst != 1) {
      // The structure is already open at this point and has to be closed before going on to the
      // next window.
      gi_clsst();
      continue;
    }
    const float v = view[0];
    float px[kPoints], py[kPoints];
    for (int32_t k = 0; k < kPoints; ++k) {
      // Only the cross is scaled, not the origin. With v = 10, an origin of (100, 50) and no
      // rotation, the first tip lands at (125, 50).
      px[k] = static_cast<float>(ox + v * rx[k]);
      py[k] = static_cast<float>(oy + v * ry[k]);
    }
    gi_pspkid(off);
    gi_ppl(kLine, px, py);
    // 1 selects the letters X and Y, 2 selects H and V, and other values leave the axes without
    // letters.
    if (d.axis_label == 1 || d.axis_label == 2) {
      const bool xy = d.axis_label == 1;
      gi_pstxci(colour);
      gi_pschh(kLabelHeight * v);
      const TEXT16 first[2] = {TEXT16::of(xy ? u'X' : u'H'), TX_END};
      const TEXT16 second[2] = {TEXT16::of(xy ? u'Y' : u'V'), TX_END};
      dp_wrttext(px[11], py[11], first);
      dp_wrttext(px[12], py[12], second);
    }
    gi_clsst();
  }
  d.str_id = 0;
}
