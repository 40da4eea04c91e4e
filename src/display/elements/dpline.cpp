// Line display.
#include "display/elements/dpline.h"

#include <algorithm>
#include <cmath>

#include "base/blkall.h"
#include "base/words.h"
#include "display/dpattr.h"
#include "display/dpcolor.h"
#include "display/dpstruct.h"
#include "display/dspstat.h"
#include "display/lines/dpcurve.h"
#include "display/lines/dpfont.h"
#include "display/lines/dplnends.h"
#include "graphics/bd_graphics.h"
#include "graphics/giphigs.h"
#include "graphics/wm.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "tavrin.h"

namespace {

// The centre, width and height of the current window's 2-D view; false when the window
// manager cannot tell.
bool view_of_current(float& cx, float& cy, float& w, float& h) {
  int32_t wid = 0, status = 0;
  WMQCURWD(wid, status);
  if (status != 0) return false;
  // The window manager may answer 0 as the current window; window 1 is used then.
  if (wid == 0) wid = 1;
  float view[6] = {};
  int32_t count = 0, parms[1] = {0};
  WMQVW2D(wid, 0, view, count, parms, status);
  if (status != 0 && status != 1) return false;
  cx = view[2];
  cy = view[3];
  w = view[4];
  h = view[5];
  return true;
}

struct Pt {
  float x, y;
};

// Relies on the path flags in dspstat, which dp_drwline sets before any piece is drawn.
void piece(const ELEM_REF& e, const int32_t& action, Pt p, Pt q) {
  const float x[2] = {p.x, q.x}, y[2] = {p.y, q.y};
  dp_curve(e, 1, action, 2, x, y);
}

// The line P1-P2 with its own font; for the dash fonts the pattern starts at position t1 of
// the line so that dashes keep their places whatever part of it is drawn.
void draw_font(const ELEM_REF& e, const int32_t& action, int32_t font, int32_t width, float t1,
               Pt p1, Pt p2) {
  DSPSTAT& d = dspstat;
  int32_t st = 0;
  dp_fontctl(1, action, e, font, width, st);
  if (font >= 21 && font <= 38) {
    // Must follow dp_fontctl(1), as it uses the offset in force after that call: t1 = 100 and an
    // offset of 30 give 70.
    d.dash_off = t1 - d.dash_off;
    d.dash_cont = 1;
  }
  piece(e, action, p1, p2);
  dp_fontctl(2, action, e, font, width, st);
}

}  // namespace

void dp_rdvals(const ELEM_REF& elem, const int32_t& first, const int32_t& n, float* values) {
  // Cleared first, so a missing block or an early stop leaves zeros in the values not read.
  for (int32_t k = 0; k < n; ++k) values[k] = 0.0f;
  const int32_t* b = el_datablk(elem);
  if (b == nullptr || first < 0) return;
  const int32_t len = el_datlen(elem);  // data words after the owner word's block header
  const int32_t per = el_isdouble(elem) != 0 ? 2 : 1;
  for (int32_t k = 0; k < n; ++k) {
    // Counted in words: for 64-bit values with first = 3, value 3 lies at word 6 and value 4 at
    // word 8, which needs a length of 10. A value that fits only in part is not read.
    const int32_t w = (first + k) * per;
    if (w + per > len) break;
    values[k] = per == 2 ? static_cast<float>(word_getdbl(b + 2 + w)) : word_getflt(b + 2 + w);
  }
}

void dp_drwline(const ELEM_REF& elref, int32_t* data, int32_t& drawn, const int32_t& action,
                const int32_t& /*isdbl*/) {
  drawn = 0;
  if (data == nullptr) return;
  DSPSTAT& d = dspstat;
  float v[5];
  dp_rdvals(elref, 0, 5, v);
  const float a = v[0], b = v[1], c = v[2];
  float t1 = std::min(v[3], v[4]), t2 = std::max(v[3], v[4]);
  // The line is a * x + b * y = c, and t runs along the direction (b, -a). With a = 0, b = 1, c =
  // 5, position 3 is the point (3, 5). The inverse, t = b * x - a * y, is used below.
  auto at = [&](float t) { return Pt{c * a + t * b, c * b - t * a}; };

  int32_t disp = 0, colour = 0, font = 0, width = 0, code0 = 0, code1 = 0;
  dp_elcolor(data[0], disp, colour, font, width, code0, code1);
  d.end_style[0] = code0;
  d.end_style[1] = code1;

  const bool hardcopy = phstat.wkid == 2;
  int32_t mdl = 0;
  if (hardcopy) getmdl(&mdl);
  // Long patterned lines on hardcopy are cut to the stretch near the view, so that no pattern is
  // worked out far outside it.
  if (hardcopy && md_getauxview(mdl) == 0 && font > 2 && font != 20 && t2 - t1 > 1000.0f) {
    float cx = 0.0f, cy = 0.0f, w = 0.0f, h = 0.0f;
    if (!view_of_current(cx, cy, w, h)) {
      dp_cntoff();
      return;
    }
    // Width plus height is more than the distance from the view centre to a corner, so the cut
    // stays out of sight. With a 300 by 200 view and tc = 0, a line from -2000 to 2000 is cut to
    // -500 to 500.
    const float r = w + h;
    const float tc = b * cx - a * cy;
    if (std::fabs(a * cx + b * cy - c) > r || t2 < tc - r || t1 > tc + r) {
      dp_cntoff();
      return;
    }
    t1 = std::max(t1, tc - r);
    t2 = std::min(t2, tc + r);
  }
  const int32_t sub = el_getsubtype(elref);
  float len = t2 - t1;
  // Subtypes 1 and 6 go on with no length, as they may still have something to show, such as end
  // symbols.
  if (len == 0.0f && sub != 1 && sub != 6) {
    dp_cntoff();
    return;
  }
  const float S = d.scale_ratio, U = d.pix_ref;
  if (sub == 30) {
    // The length is scaled about the start: t1 stays and t2 moves.
    len *= S;
    t2 = t1 + len;
  }
  if (action == 0) {
    setclr(colour, width, 0, action);
    dp_cnton();
    gi_pspkid(data[0]);
  }
  d.path_begin = 1;
  d.path_end = 1;
  d.path_jstart = 0;
  d.path_jend = 0;

  // Lines without end symbols come here, and so do wide lines, draws other than action 0 and the
  // fonts above 19 or equal to 8, whatever their end codes.
  if ((code0 == 0 && code1 == 0) || width >= 1 || action != 0 || font > 19 || font == 8) {
    Pt p1 = at(t1), p2 = at(t2);
    const Pt s1 = p1, s2 = p2;
    // The longest stretch drawn with its pattern. With U = 0.1 and S = 5 the scale is held at 3
    // and the limit is 300.
    const float L0 = U * 1000.0f * std::clamp(S, 1.0f, 3.0f);
    float cx = 0.0f, cy = 0.0f, vw = 0.0f, vh = 0.0f;
    // A line far longer than the screen is drawn patterned only about the point nearest the
    // view centre; without a view it is drawn whole.
    if (!hardcopy && action == 0 && L0 < len && font > 1 && font != 7 && font != 20 &&
        ((width > 0 && bd_panel.wthdsp != 0) || (font >= 21 && font <= 38) || font == 8) &&
        view_of_current(cx, cy, vw, vh)) {
      // e is the signed distance of the view centre from the line, fp the nearest point on the
      // line and tf its position there.
      const float e = a * cx + b * cy - c;
      const Pt fp{cx - e * a, cy - e * b};
      const float tf = b * fp.x - a * fp.y;
      float d1 = std::fabs(t1 - tf), d2 = std::fabs(t2 - tf);
      const Pt dir{b, -a};
      auto along = [&](Pt p, float k) { return Pt{p.x + k * dir.x, p.y + k * dir.y}; };
      bool cut1 = false, cut2 = false;
      // Both distances are within len exactly when fp lies on the line. Up to half of L0 goes
      // towards the nearer end and the rest to the other side. For a line from 0 to 1000 with L0 =
      // 100 and tf = 980, the end is only 20 away, so the stretch runs from 900 to 1000.
      if (d1 <= len && d2 <= len) {
        const float H = L0 * 0.5f;
        if (d2 <= d1) {
          if (H < d2) {
            p2 = along(fp, H);
            d2 = H;
            cut2 = true;
          }
          if (L0 - d2 < d1) {
            p1 = along(fp, -(L0 - d2));
            cut1 = true;
          }
        } else {
          if (H < d1) {
            p1 = along(fp, -H);
            d1 = H;
            cut1 = true;
          }
          if (L0 - d1 < d2) {
            p2 = along(fp, L0 - d1);
            cut2 = true;
          }
        }
      } else if (d1 <= d2) {
        // fp lies beyond the start, so the patterned stretch begins at that end; the last case
        // does the same from the other end.
        p2 = along(p1, L0);
        cut2 = true;
      } else {
        p1 = along(p2, -L0);
        cut1 = true;
      }
      int32_t st = 0;
      // What was cut off is drawn with font 0, so the line still reaches both of its ends.
      dp_fontctl(1, action, elref, 0, width, st);
      if (cut1) piece(elref, action, s1, p1);
      if (cut2) piece(elref, action, p2, s2);
      dp_fontctl(2, action, elref, 0, width, st);
      // The pattern starts from the new first point; without this the dashes would shift as the
      // view moves.
      t1 = b * p1.x - a * p1.y;
    }
    draw_font(elref, action, font, width, t1, p1, p2);
  } else {
    float trims[4];
    int32_t suppress = 0;
    dp_lnends(data, 2, trims, suppress);
    if (hardcopy) {
      // dp_lnends has run since the colour was first set, so on hardcopy it is set again before
      // the line itself.
      d.attr_new = 1;
      setclr(colour, width, 0, action);
    }
    if (len != 0.0f && suppress == 0) {
      const Pt q1 = at(t1), q2 = at(t2);
      // The trims shift the end points only; t1 still names the untrimmed start.
      const Pt p1{q1.x - trims[0], q1.y - trims[1]}, p2{q2.x - trims[2], q2.y - trims[3]};
      draw_font(elref, action, font, width, t1, p1, p2);
    }
  }
  if (action == 0) {
    int32_t count = 0, on = 0;
    dp_qcount(count, on);
    dp_setnelm(elref, count);
  }
  drawn = 1;
  dp_cntoff();
}
