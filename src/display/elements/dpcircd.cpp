// Circle and arc display.
#include "display/elements/dpcircd.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "base/blkall.h"
#include "display/dpattr.h"
#include "display/dpcolor.h"
#include "display/dpstruct.h"
#include "display/dspstat.h"
#include "display/elements/dpline.h"
#include "display/fills/dpmask.h"
#include "display/lines/dpcirc.h"
#include "display/lines/dpcurve.h"
#include "display/lines/dpfont.h"
#include "display/lines/dplnends.h"
#include "graphics/bd_graphics.h"
#include "graphics/giphigs.h"
#include "model/elhdr.h"
#include "model/geom.h"

namespace {

constexpr float kTwoPi = static_cast<float>(2.0 * std::numbers::pi);
// Serves two tests: draw() takes a sweep this close to 2 pi as a full circle, and dp_drwcirc takes
// an arc whose angles differ by less as empty.
constexpr float kFullTol = 1e-4f;
constexpr int32_t kBatch = 2499;

struct Circ {
  ELEM_REF elem;
  int32_t action, font, width;
  float cx, cy, r;
};

// The arc from a1 to a2 (counter-clockwise; a full circle when the sweep is 2 pi).
void draw(const Circ& c, float a1, float a2) {
  DSPSTAT& d = dspstat;
  // An arc that passes angle zero has its end angle below its start. From 6.0 to 1.0 the end
  // becomes 7.283, a sweep of 1.283.
  if (a2 < a1) a2 += kTwoPi;
  int32_t kind = 3;
  if (std::fabs((a2 - a1) - kTwoPi) < kFullTol) {
    a1 = 0.0f;
    a2 = kTwoPi;
    kind = 2;
  }
  // cirseg takes centre, radius and angles packed in pairs: (cx, cy), (r, 0), (a1, a2). Kind 2 is
  // the full circle and kind 3 the arc.
  float xd[3] = {c.cx, c.r, a1}, yd[3] = {c.cy, 0.0f, a2};
  if (c.font == -1) {
    // A filled outline has to reach the fill call as one polygon, so it takes a single batch.
    // cirseg keeps its place between calls, so cirseg_start() follows when the curve was not
    // finished.
    int32_t np = 0, done = 0;
    cirseg(kind, xd, yd, kBatch, dp_ptbuf.x, dp_ptbuf.y, np, done);
    if (done == 0) cirseg_start();
    if (np < 3) return;
    if (d.mask_on == 1) {
      dp_fasmask(c.elem, 1, &np, dp_ptbuf.x, dp_ptbuf.y);
    } else {
      gi_pfa(np, dp_ptbuf.x, dp_ptbuf.y);
    }
    return;
  }
  int32_t st = 0;
  dp_fontctl(1, c.action, c.elem, c.font, c.width, st);
  if (c.font >= 20 && c.font <= 38) {
    // Turns the start angle into a length along the arc, the unit of the dash offset. With a1 =
    // 0.5, r = 10 and an offset of 2 the result is 3. It has to follow dp_fontctl(1), as it reads
    // the offset in force after that call.
    d.dash_off = a1 * c.r - d.dash_off;
    d.dash_cont = 1;
  }
  if (c.width >= 1) {
    d.path_jstart = 0;
    d.path_jend = 0;
    // Set for the first batch only and cleared inside the loop, so that the batches form one path;
    // path_end follows from done.
    d.path_begin = 1;
    int32_t np = 0, done = 0;
    std::vector<float> bx(DP_PTMAX), by(DP_PTMAX);
    do {
      cirseg(kind, xd, yd, kBatch, dp_ptbuf.x, dp_ptbuf.y, np, done);
      d.path_end = done != 0 ? 1 : 0;
      // dp_curve may use the point buffer itself: hand it a copy of the batch.
      for (int32_t k = 0; k < np; ++k) {
        bx[k] = dp_ptbuf.x[k];
        by[k] = dp_ptbuf.y[k];
      }
      dp_curve(c.elem, 1, c.action, np, bx.data(), by.data());
      d.path_begin = 0;
    } while (done == 0 && np > 0);
    // The loop can also stop on an empty batch before the curve is done; the generator is then
    // reset as in the filled case.
    if (done == 0) cirseg_start();
  } else {
    d.path_begin = d.path_end = d.path_jstart = d.path_jend = 1;
    // A thin curve goes out in one call of kind 3, with centre, radius and angles in place of
    // chord points.
    const float ax[3] = {c.cx, c.r, a1}, ay[3] = {c.cy, 0.0f, a2};
    dp_curve(c.elem, 3, c.action, 3, ax, ay);
  }
  dp_fontctl(2, c.action, c.elem, c.font, c.width, st);
}

bool gap_code(int32_t code) {
  return code == 10 || code == 11;
}

}  // namespace

// Resolves the attributes, lets dp_lnends handle the end symbols where they apply, shortens the
// arc by the trims it returns and hands the rest to draw(). The geometry is read through elref;
// data supplies the owner word and goes to dp_lnends.
void dp_drwcirc(const ELEM_REF& elref, int32_t* data, int32_t& drawn, const int32_t& action,
                const int32_t& /*isdbl*/) {
  DSPSTAT& d = dspstat;
  float v[5];
  dp_rdvals(elref, 0, 5, v);
  Circ c{elref, action, 0, 0, v[0], v[1], v[2]};
  float a1 = v[3], a2 = v[4];
  // Equal angles mean an empty arc here, not a full circle, which needs angles 2 pi apart.
  if (data == nullptr || std::fabs(a2 - a1) < kFullTol) {
    drawn = 1;
    return;
  }
  int32_t disp = 0, colour = 0, code0 = 0, code1 = 0;
  dp_elcolor(data[0], disp, colour, c.font, c.width, code0, code1);
  d.end_style[0] = code0;
  d.end_style[1] = code1;
  const int32_t sub = el_getsubtype(elref);
  if (sub == 1) {
    // For subtype 1 the answer of rg_dispst1 replaces the stored width: 0, 1 and 2 become -1, 0
    // and -2, and other answers leave it alone.
    const int32_t w = rg_dispst1();
    if (w == 0) {
      c.width = -1;
    } else if (w == 1) {
      c.width = 0;
    } else if (w == 2) {
      c.width = -2;
    }
  } else if (sub == 2) {
    c.width = 0;
  }
  if (action == 0) {
    setclr(colour, c.width, 0, action);
    dp_cnton();
    gi_pspkid(data[0]);
    if (c.font == -1) {
      if (bd_panel.filena != 1) {
        c.font = 0;
      } else {
        dp_intstyle(-1);
      }
    }
  }
  if (!(action == 4 && c.font == -1)) {
    // End symbols are left to thin curves drawn with action 0.
    if ((code0 == 0 && code1 == 0) || c.width >= 1 || action != 0) {
      draw(c, a1, a2);
    } else {
      float trims[4];
      int32_t suppress = 0;
      dp_lnends(data, 3, trims, suppress);
      bool arc = true;
      if (gap_code(code0) || gap_code(code1)) {
        // Codes 10 and 11 count their trim length as used up, other codes count it as negative.
        // With r = 10 and a sweep of 0.5 the arc is 5 long: two such trims of 3 make 6 and drop
        // the arc, one against another code makes 0 and keeps it.
        const float l1 = std::hypot(trims[0], trims[1]) * (gap_code(code0) ? 1.0f : -1.0f);
        const float l2 = std::hypot(trims[2], trims[3]) * (gap_code(code1) ? 1.0f : -1.0f);
        // The length of the arc as drawn: its counter-clockwise sweep times the radius.
        const float sweep = a2 < a1 ? a2 + kTwoPi - a1 : a2 - a1;
        arc = l1 + l2 < sweep * c.r;
      }
      if (arc) {
        if (phstat.wkid == 2) {
          d.attr_new = 1;
          setclr(colour, c.width, 0, action);
        }
        if (suppress == 0) {
          // A full circle has no ends to trim. Otherwise the end points move by the trims and
          // become angles about the centre again. atan2 answers within -pi to pi, so an end at 190
          // degrees comes back as -170; draw() adds the full turn when that falls below the start.
          if (std::fabs(a2 - a1 - kTwoPi) >= kFullTol) {
            double sp[3] = {}, ep[3] = {}, st[3] = {}, et[3] = {};
            int32_t status = 0;
            el_geom(elref, sp, ep, st, et, status);
            const float p1x = static_cast<float>(sp[0]) - trims[0];
            const float p1y = static_cast<float>(sp[1]) - trims[1];
            const float p2x = static_cast<float>(ep[0]) - trims[2];
            const float p2y = static_cast<float>(ep[1]) - trims[3];
            a1 = std::atan2(p1y - c.cy, p1x - c.cx);
            a2 = std::atan2(p2y - c.cy, p2x - c.cx);
          }
          draw(c, a1, a2);
        }
      }
    }
  }
  if (action == 0) {
    int32_t count = 0, on = 0;
    dp_qcount(count, on);
    dp_setnelm(elref, count);
  }
  dp_cntoff();
  drawn = 1;
}
