// Fill display.
#include "display/fills/dpfill.h"

#include "display/dpattr.h"
#include "display/dpcollect.h"
#include "display/dpcolor.h"
#include "display/dpdrwlog.h"
#include "display/dpvals.h"
#include "display/dspstat.h"
#include "display/fills/dpmask.h"
#include "graphics/bd_graphics.h"
#include "graphics/giphigs.h"
#include "model/complist.h"
#include "tavrin.h"

namespace {

// The set being built: points (one spare for closing a loop), loop end indexes or counts.
struct FillSet {
  float x[DP_FILLPTS + 1], y[DP_FILLPTS + 1];
  int32_t np;
  int32_t list[DP_FILLLOOPS];
  int32_t nl;
};
FillSet set;  // 70 KB: kept off the stack

int32_t signed16(int32_t v) {
  return static_cast<int16_t>(static_cast<uint16_t>(v & 0xffff));
}

// Edge width class factor of a line font on the hardcopy workstation.
float edge_factor(int32_t font) {
  const DSPSTAT& d = dspstat;
  if (font == 0 || font == 3 || font == 7 || font == 8) return d.lw_scale[1];
  if (font == 2) return d.lw_scale[2];
  return d.lw_scale[0];
}

void send(const ELEM_REF& elref, const int32_t& action) {
  if (set.nl == 0) return;
  if (action == 4) {
    int32_t from = 0, st = 0;
    for (int32_t k = 0; k < set.nl; ++k) {
      const int32_t n = set.list[k];
      const float sx = set.x[from + n], sy = set.y[from + n];
      set.x[from + n] = set.x[from];
      set.y[from + n] = set.y[from];
      const int32_t m = n + 1;
      dp_colladd(1, &m, set.x + from, set.y + from, st);
      set.x[from + n] = sx;
      set.y[from + n] = sy;
      from += n;
    }
  } else if (dspstat.mask_on != 0) {
    static int32_t counts[DP_FILLLOOPS];
    for (int32_t k = 0; k < set.nl; ++k) counts[k] = set.list[k] - (k == 0 ? 0 : set.list[k - 1]);
    ELEM_REF first{0, 0};
    el_getrels(elref, 1, 0, &first);
    dp_fasmask(first, set.nl, counts, set.x, set.y);
  } else {
    gi_pfas(set.nl, set.list, set.x, set.y);
  }
  set.np = 0;
  set.nl = 0;
}

}  // namespace

void dp_drwfill(const ELEM_REF& elref, int32_t* data, int32_t& drawn, const int32_t& action,
                const int32_t& isdbl) {
  drawn = 1;
  dp_drwnote("dp_drwfill", elref, action);
  DSPSTAT& d = dspstat;
  d.attr_new = 1;
  if (data == nullptr) return;
  const DP_VALS v(data, isdbl);
  int32_t packed = v.word(3), b3 = 0, b2 = 0, b1 = 0, b0 = 0;
  upacki(&packed, &b3, &b2, &b1, &b0);
  const int32_t nloops = b0, edge = b1, interior = signed16((b3 << 8) | b2);
  if (interior == 0 && edge == 0 && action != 4) return;
  int32_t disp = 0, colour = 0, font = 0, width = 0, c0 = 0, c1 = 0;
  dp_elcolor(data[0], disp, colour, font, width, c0, c1);
  if (action == 0) {
    if (d.str_class == 11 || d.str_class == 24) {
      setclr(colour, width, 0, action);
      gi_pspkid(data[0]);
    } else {
      gi_psep(0);
      gi_pseplb(3000);
      gi_posep(-1);
      gi_pspkid(data[0]);
      gi_psedci(colour);
    }
    if (edge == 0) {
      gi_psedfg(0);
    } else {
      gi_psedfg(1);
      if (phstat.wkid == 2) gi_psewsc(edge_factor(font));
    }
    if (interior == 0) {
      gi_psis(0);
    } else {
      // The interior takes the fill's own colour field, a logical or direct colour mapped
      // here once; `colour` is the element's edge colour, already an index.
      gi_psis(1);
      gi_psici(dp_colidx(interior));
    }
  }
  set.np = 0;
  set.nl = 0;
  int32_t at = 11;  // value index of the next loop header
  for (int32_t l = 0; l < nloops; ++l) {
    const int32_t hdr = v.word(at), len = signed16(hdr);
    // A damaged header (no length, or a loop past the block) ends the walk.
    if (len < 1 || at + len - 1 > v.n) break;
    const int32_t n = (len - 1) / 2;
    const bool inner = (static_cast<uint32_t>(hdr) >> 16) != 0;
    const int32_t first = at + 1;
    at += len;
    // A loop the point buffer cannot hold is not drawn; nor is one without points.
    if (n > DP_FILLPTS || n < 1) continue;
    if ((!inner && set.nl > 0) || set.np + n > DP_FILLPTS || set.nl >= DP_FILLLOOPS)
      send(elref, action);
    for (int32_t k = 0; k < n; ++k) {
      set.x[set.np + k] = v(first + 2 * k);
      set.y[set.np + k] = v(first + 2 * k + 1);
    }
    set.np += n;
    set.list[set.nl++] = action == 4 ? n : set.np;
  }
  send(elref, action);
}
