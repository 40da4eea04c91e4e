/*
 * Draws instance elements that have marks of their own. dp_drw2002 works out the cross and the
 * triangle as polylines already placed in the model, and hands everything else to dp_drwsym with
 * sym_nested raised for that one call. srdlta works through structures instead: dp_mkdelta builds
 * the arcs once under an id kept in msgarea.strids, and each placement gets a small instance
 * structure holding a matrix and an execution of the shared one. The first srdlta call after
 * dp_markstart takes that id, and dp_mkdelta relies on finding it there.
 */
#include "display/symbols/dpmark.h"

#include <cmath>

#include "display/dpattr.h"
#include "display/dpcollect.h"
#include "display/dpcolor.h"
#include "display/dpdrwlog.h"
#include "display/dpstruct.h"
#include "display/dspstat.h"
#include "display/fills/dpmask.h"
#include "display/lines/dpcurve.h"
#include "display/symbols/dpsym.h"
#include "display/symbols/dpsymdef.h"
#include "display/text/dptext.h"
#include "graphics/gica.h"
#include "graphics/giphigs.h"
#include "model/elhdr.h"
#include "ui/msgarea.h"

// Angles are in radians and neighbouring ends meet: the first arc starts at x = 0.15 *
// cos(0.53368) = 0.129, y = 0.08 + 0.15 * sin(0.53368) = 0.156, which is where the second arc
// ends.
const double dp_deltaarcs[5][5] = {
    {0.0, 0.08, 0.15, 0.53368, 2.608},        {-0.7318, -0.352, 1.0, 0.28356, 0.53368},
    {0.185, -0.085, 0.045, -1.5708, 0.26233}, {-0.185, -0.085, 0.045, 2.8578, 4.71239},
    {0.7318, -0.3524, 1.0, 2.608, 2.8578},
};

namespace {

constexpr int32_t kDeltaSlot = 9;  // the delta symbol's word of the structure-id block
// Half the square root of 3, the height of an equilateral triangle of side 1.
constexpr float kTriH = 0.8660254f;

// -1 until the delta symbol's id has been taken.
int32_t delta_taken = -1;

// Returns the closed structure's id so that the caller can open it again, or 0 when none was open
// or the inquiry failed.
int32_t close_open() {
  int32_t err = 0, st = 0, id = 0;
  gi_pqopst(err, st, id);
  if (err == 0 && st == 1) {
    gi_clsst();
    return id;
  }
  return 0;
}

}  // namespace

void dp_markstart() {
  delta_taken = -1;
}

void dp_drw2002(const ELEM_REF& elref, int32_t* data, const int32_t& subtype, int32_t& drawn,
                const int32_t& action, const int32_t& isdbl) {
  dp_drwnote("dp_drw2002", elref, action);
  drawn = 0;
  const ELEM_REF e{elref.hdl != 0 ? elref.hdl : md_curhdl(), elref.off};
  const bool weight = subtype == 4 && el_getnegfont(e) != 0;
  const bool bit14 = el_getbit14(e) != 0;
  // A triangle with bit 14 set and no weight class is drawn like one without bit 14, with
  // its placement, colour, pick id and counting.
  const bool cross = subtype == 3 && !bit14;
  const bool tri = subtype == 4 && !weight;
  if (!cross && !tri) {
    DSPSTAT& d = dspstat;
    const int32_t saved = d.sym_nested;
    d.sym_nested = 1;
    dp_drwsym(e, data, drawn, action, isdbl);
    d.sym_nested = saved;
    return;
  }
  SYM_PLACE p{};
  if (!sym_readplace(e, data, isdbl, p)) return;
  int32_t disp = 0, colour = 0, font = 0, width = 0, b2 = 0, b3 = 0;
  dp_elcolor(e.off, disp, colour, font, width, b2, b3);
  setclr(colour, width, 0, action);
  if (action == 0) {
    dp_cnton();
    gi_pspkid(e.off);
  }
  // Marks in the unit frame, one polyline after the other (ends are cumulative).
  float ux[5], uy[5];
  int32_t ends[2], npl = 0;
  if (cross) {
    const float cx[4] = {-0.5f, 0.5f, 0.0f, 0.0f}, cy[4] = {0.0f, 0.0f, 0.5f, -0.5f};
    for (int k = 0; k < 4; ++k) ux[k] = cx[k], uy[k] = cy[k];
    ends[0] = 2;
    ends[1] = 4;
    npl = 2;
  } else {
    // A nonzero el_getwidthb mirrors the triangle about its base, so its tip points down.
    const float h = el_getwidthb(e) != 0 ? -kTriH : kTriH;
    const float tx[4] = {0.0f, 0.5f, 1.0f, 0.0f}, ty[4] = {0.0f, h, 0.0f, 0.0f};
    for (int k = 0; k < 4; ++k) ux[k] = tx[k], uy[k] = ty[k];
    ends[0] = 4;
    npl = 1;
  }
  // origin + scale * R * point
  float x[5], y[5];
  // With origin (10, 5), scale 2 and no rotation, the tip (0.5, 0.866) lands on (11, 6.732).
  for (int k = 0; k < ends[npl - 1]; ++k) {
    x[k] = p.x + p.k * (p.c * ux[k] - p.s * uy[k]);
    y[k] = p.y + p.k * (p.s * ux[k] + p.c * uy[k]);
  }
  for (int32_t l = 0; l < npl; ++l) {
    const int32_t from = l == 0 ? 0 : ends[l - 1];
    const int32_t n = ends[l] - from;
    // Action 4 only collects the points; otherwise the polyline goes through the mask when that is
    // on, or straight into the open structure.
    if (action == 4) {
      int32_t st = 0;
      dp_colladd(1, &n, x + from, y + from, st);
    } else if (dspstat.mask_on == 1) {
      dp_plmask(e, n, x + from, y + from, 0.0f);
    } else {
      gi_ppl(n, x + from, y + from);
    }
  }
  if (action != 4) {
    int32_t count = 0, on = 0;
    dp_qcount(count, on);
    dp_setnelm(e, count);
  }
}

void dp_mkdelta(const double arcs[5][5]) {
  const int32_t noted = close_open();
  if (noted != 0) dspstat.attr_new = 1;
  const int32_t id = msgarea.strids[kDeltaSlot];
  gi_opnst(id);
  DP_PTBUF& b = dp_ptbuf;
  for (int a = 0; a < 5; ++a) {
    const double cx = arcs[a][0], cy = arcs[a][1], r = arcs[a][2], s = arcs[a][3], t = arcs[a][4];
    // Each arc becomes 21 points. The radius vector is turned by a fixed step, which needs one
    // cosine and sine per arc; the last point is computed from the end angle itself, so rounding
    // gathered over 20 turns cannot open a gap to the next arc.
    const double step = (t - s) / 20.0;
    const double cs = std::cos(step), sn = std::sin(step);
    double dx = r * std::cos(s), dy = r * std::sin(s);
    b.n = 0;
    for (int k = 0; k < 20; ++k) {
      b.x[b.n] = static_cast<float>(cx + dx);
      b.y[b.n] = static_cast<float>(cy + dy);
      ++b.n;
      const double nx = dx * cs - dy * sn, ny = dx * sn + dy * cs;
      dx = nx;
      dy = ny;
    }
    b.x[b.n] = static_cast<float>(cx + r * std::cos(t));
    b.y[b.n] = static_cast<float>(cy + r * std::sin(t));
    ++b.n;
    gi_ppl(b.n, b.x, b.y);
    b.n = 0;
  }
  // Closes the outline between the third arc's start and the fourth arc's end, both at y = -0.085
  // - 0.045 = -0.13.
  const float lx[2] = {-0.185f, 0.185f}, ly[2] = {-0.13f, -0.13f};
  gi_ppl(2, lx, ly);
  gi_clsst();
  if (noted != 0) gi_opnst(noted);
}

void srdlta(int32_t* data, int32_t& drawn, const int32_t& action, const int32_t& isdbl) {
  (void)drawn;
  const ELEM_REF e{md_curhdl(), data != nullptr ? data[0] : 0};
  dp_drwnote("srdlta", e, action);
  int32_t& word = msgarea.strids[kDeltaSlot];
  if (delta_taken == -1) {
    // With no id free nothing is drawn, and a later display tries again.
    int32_t id = 0, st = 0;
    VIDget(id, st);
    if (st != 0 || id == 0) return;
    word = id;
    delta_taken = id;
  }
  int32_t err = 0, ost = 0, open = 0;
  gi_pqopst(err, ost, open);
  if (action != 0 || err != 0 || ost != 1) return;
  SYM_PLACE p{};
  if (!sym_readplace(e, data, isdbl, p)) return;
  // Only one structure can be open at a time, so the caller's is shut while the delta and instance
  // structures are written. The exits above come before this and leave it open; those below reopen
  // it.
  gi_clsst();
  DSPSTAT& d = dspstat;
  d.attr_new = 1;
  int32_t st = 0;
  gi_pqstst(word, st);
  if (st == 0) dp_mkdelta(dp_deltaarcs);
  int32_t inst = 0;
  dp_strid(100, 0, 0, inst);
  if (inst == 0) {  // every id of the class live: nothing is drawn
    gi_opnst(open);
    return;
  }
  gi_opnst(inst);
  gi_pemst(inst);
  GiMx3 m;
  dp_symmatrix(p.x, p.y, p.c, p.s, p.k, 0, m);
  gi_pslmt(m, 2);
  gi_pexst(word);
  gi_clsst();
  gi_opnst(open);
  // Neither the delta nor the instance structure sets a colour or width, so both must be set here,
  // ahead of the execution, to be inherited.
  int32_t disp = 0, colour = 0, font = 0, width = 0, b2 = 0, b3 = 0;
  dp_elcolor(e.off, disp, colour, font, width, b2, b3);
  const int32_t sw = rg_dispst3();
  const int32_t w = sw == 0 ? -1 : sw == 1 ? 0 : sw == 2 ? -2 : width;
  setclr(colour, w, 0, action);
  gi_pspkid(e.off);
  gi_pexst(inst);
}
