// Point, point-list and member display.
#include "display/elements/dppoint.h"

#include <algorithm>
#include <vector>

#include "base/blkall.h"
#include "base/words.h"
#include "display/dpattr.h"
#include "display/dpcolor.h"
#include "display/dpelem.h"
#include "display/dspstat.h"
#include "display/elements/dpline.h"
#include "display/fills/dpmask.h"
#include "display/lines/dpcurve.h"
#include "display/lines/dpfont.h"
#include "graphics/giphigs.h"
#include "model/complist.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/propblk.h"

// A point of subtype below 10 that is not marked (display state 2 or 4) is drawn with its
// element's own colour and width. Others are inserted at a label of the open structure and set no
// colour of their own here.
void dp_drwpnt(const ELEM_REF& elref, int32_t* data, int32_t& drawn, const int32_t& action,
               const int32_t& /*isdbl*/) {
  drawn = 1;
  if (action != 0 || data == nullptr) return;
  float v[2];
  dp_rdvals(elref, 0, 2, v);
  const int32_t sub = el_getsubtype(elref), state = el_getdisp(elref);
  const bool marked = state == 2 || state == 4;
  int32_t label = 0;
  if (sub < 10 && !marked) {
    int32_t disp = 0, colour = 0, font = 0, width = 0, b2 = 0, b3 = 0;
    dp_elcolor(data[0], disp, colour, font, width, b2, b3);
    setclr(colour, width, 0, action);
  } else {
    // A marked point of subtype 10 goes to label 1740, an unmarked one of subtype 11 to 1710, and
    // a marked one of subtype 3 to 1705.
    label = sub == 10 ? (marked ? 1740 : 1730) : sub == 11 ? (marked ? 1720 : 1710) : 1705;
    gi_psep(0);
    gi_pseplb(label);
    // One step back from the label, so that the pick id and the marker are inserted before it.
    gi_posep(-1);
  }
  gi_pspkid(data[0]);
  gi_ppm(1, &v[0], &v[1]);
  // An offset far past the end puts the element pointer on the last element, so that later output
  // is appended again.
  if (label != 0) gi_posep(99999);
}

void dp_drwt21(const ELEM_REF& elref, int32_t* data, int32_t& drawn, const int32_t& action,
               const int32_t& /*isdbl*/) {
  drawn = 1;
  if (data == nullptr) return;
  DSPSTAT& d = dspstat;
  int32_t disp = 0, colour = 0, font = 0, width = 0, b2 = 0, b3 = 0;
  dp_elcolor(data[0], disp, colour, font, width, b2, b3);
  // A filled area becomes an outline in font 0 here, and so takes the dp_curve path below.
  if (font < 0 && (action == 4 || bd_panel.filena != 1)) font = 0;
  const int32_t joint = font == 0 || font == 1 || font == 2 || font == 20 ? 1 : 0;
  d.path_jstart = joint;
  d.path_jend = joint;
  if (action == 0) {
    setclr(colour, width, 0, action);
    gi_pspkid(data[0]);
  }
  int32_t st = 0;
  if (font >= 0) {
    dp_fontctl(1, action, elref, font, width, st);
  } else {
    dp_intstyle(font);
  }
  // The points are the last n pairs of the block, n from the block's own length word.
  const int32_t* blk = el_datablk(elref);
  const int32_t words = blk != nullptr ? el_datlen(elref) : 0;
  const bool dbl = el_isdouble(elref) != 0;
  // A pair takes 2 words as reals or 4 as doubles, and one word is set aside. For 8 words of reals
  // n is 3 and base is 2, so a spare word is skipped at the front and not at the end.
  const int32_t n = words >= 1 ? (words - 1) / (dbl ? 4 : 2) : 0;
  const int32_t per = dbl ? 2 : 1;
  const int32_t base = words - 2 * n * per;  // first word of the first pair
  auto value = [&](int32_t k) {              // k-th value (0-based) of the pairs
    const int32_t* w = blk + 2 + base + k * per;
    return dbl ? static_cast<float>(word_getdbl(w)) : word_getflt(w);
  };
  // A polyline can be drawn in batches but one filled area cannot, so an area of more than
  // DP_PTMAX points is left out.
  if (n > 0 && !(font < 0 && n > DP_PTMAX)) {
    std::vector<float> x(DP_PTMAX), y(DP_PTMAX);
    int32_t next = 0;  // points taken so far, from the last stored
    d.path_begin = 1;
    while (true) {
      int32_t cnt = 0;
      if (next > 0) {  // the batch starts with the last point of the one before
        // Without the repeated point the segment between two batches would be missing. With
        // DP_PTMAX + 1 points the second batch holds two.
        --next;
      }
      while (cnt < DP_PTMAX && next < n) {
        const int32_t p = n - 1 - next;
        x[cnt] = value(2 * p);
        y[cnt] = value(2 * p + 1);
        ++cnt;
        ++next;
      }
      const bool last = next >= n;
      d.path_end = last ? 1 : 0;
      if (font >= 0) {
        dp_curve(elref, 1, action, cnt, x.data(), y.data());
      } else if (d.mask_on == 1) {
        dp_fasmask(elref, 1, &cnt, x.data(), y.data());
      } else {
        gi_pfa(cnt, x.data(), y.data());
      }
      d.path_begin = 0;
      if (last) break;
    }
  }
  if (font >= 0) dp_fontctl(2, action, elref, font, width, st);
}

// Reads the members in batches, 120 of them as 50, 50 and 20. One drawn member is enough to set
// drawn, and an element without members leaves it 0.
void dp_drwmemb(const ELEM_REF& elref, int32_t* /*data*/, int32_t& drawn, const int32_t& action,
                const int32_t& /*isdbl*/) {
  drawn = 0;
  int32_t type = 0, comps = 0, brefs = 0, groups = 0;
  el_memrelcnt(elref, type, comps, brefs, groups);
  ELEM_REF refs[DP_MEMBATCH];
  for (int32_t start = 0; start < comps; start += DP_MEMBATCH) {
    const int32_t n = std::min(DP_MEMBATCH, comps - start);
    el_getrefs(elref, n, start, refs);
    for (int32_t k = 0; k < n; ++k) {
      if (refs[k].off == 0) continue;
      int32_t result = 0;
      dp_elshow(5, action, refs[k], result);
      if (result == 1) drawn = 1;
    }
  }
}
