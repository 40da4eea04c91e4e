/*
 * Writes pick boxes for the message lines and a grid of 120 colour cells into PHIGS structures,
 * then posts these on screen areas. For the chart, dp_rbldarea takes an area, lays it out through
 * chart_rects and lets build_chart write the structure only when none exists. The structure
 * outlives its area, so a chart that is shown again only needs its marker block moved to match
 * CP_NCOLR. Cells between that block (label 50) and label 100 carry name 2, which sets undefined
 * colours apart from defined ones.
 */
#include "display/screen/dpchart.h"

#include <cstring>

#include "display/screen/dparea.h"
#include "graphics/bd_graphics.h"
#include "graphics/gica.h"
#include "graphics/giphigs.h"
#include "graphics/giscreen.h"
#include "phigs/phigs.h"
#include "tavrin.h"
#include "ui/msgarea.h"
#include "ui/msgcat.h"
#include "ui/msgparm.h"
#include "ui/txfmt.h"

int32_t CP_SIDE = 0;
int32_t CP_NCOLR = 0;
int32_t CP_CHARTON = 0;
int32_t CP_PRESET = 1;
int32_t AR_CHART = 0;
int32_t ST_CHART = 0;

// Values match the CP_LAYSET fields by position alone, so a field added to the struct needs its
// value at the same place in both rows.
const CP_LAYSET CP_LAYOUT[2] = {
    // large screen
    {0.16f,   0.9f,     0.9593f, 0.8696f, 0.924f,  0.0312f,  -0.0364f,
     0.9321f, 0.8876f,  0.873f,  0.24f,   0.0312f, -0.0364f, {0.8667f, 0.9482f, 0.8633f, 0.9438f},
     0.8453f, -0.0296f, 0.8801f, 0.8578f, 0.8578f, 0.9712f,  0.9212f,
     0.9578f, 0.0048f,  0.015f,  0.8504f, 0.9883f, -0.0025f, 0.027f,
     0.31f,   0.947f,   0.21f,   0.812f,  0.04f},
    // small screen
    {0.1864f, 0.8789f,  0.9392f, 0.8234f, 0.8866f, 0.0305f,  -0.0532f,
     0.8929f, 0.794f,   0.8581f, 0.31f,   0.036f,  -0.0423f, {0.8414f, 0.9374f, 0.8366f, 0.9329f},
     0.731f,  -0.0388f, 0.8526f, 0.8526f, 0.8373f, 0.9583f,  0.9026f,
     0.9458f, 0.0022f,  0.023f,  0.8317f, 0.9791f, -0.0046f, 0.04f,
     0.31f,   0.947f,   0.2f,    0.83f,   0.035f},
};

const CP_LAYSET& cp_layout() {
  return CP_LAYOUT[CP_PRESET == 2 ? 1 : 0];
}

namespace {

constexpr int32_t kTextUnits = 256;  // text buffer of an item
constexpr int32_t kHeading = 23187;
constexpr int32_t kRowLabel = 23175;  // 23175-23186

bool structure_exists(int32_t id) {
  if (id == 0) return false;
  int32_t err = 0, state = 0;
  pqstst(&id, &err, &state);
  return err == 0 && state != 0;
}

// The chart's window and viewport (fractions of the graphics area, converted).
void chart_rects(float win[4], float vp[4]) {
  const float w = cp_layout().stripw;
  const float fx0 = CP_SIDE == 1 ? w : 0.0f, fx1 = CP_SIDE == 1 ? 1.0f : 1.0f - w;
  dp_geoconv(0, fx0, 0.0f, vp[0], vp[2]);
  dp_geoconv(0, fx1, 1.0f, vp[1], vp[3]);
  dp_geoconv(0, 0.0f, 0.0f, win[0], win[2]);
  dp_geoconv(0, 1.0f - w, 1.0f, win[1], win[3]);
}

// Sets the element pointer where the marker block's add-names element goes for CP_NCOLR
// below 120: after the group of the last defined cell, or before the group of cell 1.
void marker_place() {
  gi_psep(0);
  if (CP_NCOLR <= 0) {
    gi_pxsepp(1);
    gi_posep(-2);
  } else {
    gi_pxsepp(CP_NCOLR);
    gi_posep(2);
  }
}

void build_chart() {
  const CP_LAYSET& l = cp_layout();
  const int32_t name1[1] = {1}, name2[1] = {2};
  const int32_t text = dsp_areacolr[DSP_CTEXT];
  gi_opnst(ST_CHART);
  gi_txtattr(3);
  gi_psedfg(1);
  gi_psedci(dsp_areacolr[DSP_CEDGE]);
  gi_psis(1);
  float hx = 0, hy = 0;
  dp_geoconv(0, l.charthx, l.charthy, hx, hy);
  dp_txtitem(hx, hy, text, kHeading, nullptr);
  gi_txtattr(1);
  float g[4];
  qrygeo(&g[0], &g[1], &g[2], &g[3]);
  const float d = (g[1] - g[0]) * l.chartcell;
  float x0 = 0, y0 = 0;
  dp_geoconv(0, l.chartx0, l.charty0, x0, y0);
  TEXT16 num[8];
  for (int32_t row = 0; row < 2; ++row) {
    // The numbers stand a third of a cell above the grid's top edge (y0 + d) and, 13 cells lower,
    // in the band below row 12, whose lower edge is y0 - 11d.
    const float y = y0 + d + d / 3.0f - static_cast<float>(row) * 13.0f * d;
    for (int32_t c = 1; c <= 10; ++c) {
      tx_int2fld(c, 2, 2, num);
      dp_txtitem(x0 + 0.25f * d + static_cast<float>(c - 1) * d, y, text, 0, num);
    }
  }
  gi_pads(1, name1);
  float h = 0, wch = 0, sch = 0;
  dp_qtxtsz(1, h, wch, sch);
  const int32_t count = phstat.ctablen;
  const int32_t base = dsp_areacolr[DSP_CBASE];
  for (int32_t r = 1; r <= 12; ++r) {
    const float yr = y0 - static_cast<float>(r - 1) * d;
    // Without pick id 0 the row label would carry the pick id of the last cell in the row above.
    gi_pspkid(0);
    dp_txtitem(x0 - 10.0f * (wch + sch), yr + d / 3.0f, text, kRowLabel + r - 1, nullptr);
    for (int32_t c = 1; c <= 10; ++c) {
      const int32_t k = 10 * (r - 1) + c;
      gi_pspkid(k);
      // Cell k uses index base + k - 1, which must stay below the colour count. With base 8 and
      // count 16, cell 8 gets index 15 and cell 9 gets the fill colour.
      const int32_t ci = base + k > count ? dsp_areacolr[DSP_CSYS1] : base + k - 1;
      const float cx = x0 + static_cast<float>(c - 1) * d;
      gi_fillbox(cx, cx + d, yr, d, ci);
    }
  }
  if (CP_NCOLR >= 120) {
    gi_plb(50);
    gi_pads(1, name2);
    gi_plb(100);
    gi_pres(1, name2);
  } else {
    // Label 100 is written first because marker_place moves back into the cells; the later search
    // for label 100 returns to the end, where name 2 is taken off.
    gi_plb(100);
    marker_place();
    gi_plb(50);
    gi_pads(1, name2);
    gi_pseplb(100);
    gi_pres(1, name2);
  }
  gi_plb(500);
  gi_clsst();
}

}  // namespace

void dp_msgarea(const int32_t& line, const int32_t& format) {
  if (line < 1 || line > 3) return;
  const int32_t strid = msgarea.strids[0];
  if (strid == 0) return;
  int32_t n = 0, st = 0;
  int32_t first[12] = {}, last[12] = {};
  ms_getfmtall(format, n, first, last, st);
  // A format that cannot be read counts as having no fields: the line's old boxes are still
  // deleted and none are written.
  if (st != 0 || n < 0) n = 0;
  if (n > 12) n = 12;
  gi_postvw(0, AR_MSG, strid, 1.0f);
  gi_opnst(strid);
  gi_psep(0);
  gi_pdellb(1000 * line, -1000 * line);
  float g[4];
  qrygeo(&g[0], &g[1], &g[2], &g[3]);
  float h = 0, w = 0, s = 0;
  dp_qtxtsz(1, h, w, s);
  // From below the descenders to above the ascenders of the line's characters (a quarter of
  // the height either side of the base line and the character height), as an input field.
  const float y0 = msgarea.base[line - 1] - 0.25f * h, y1 = msgarea.base[line - 1] + h;
  for (int32_t k = 1; k <= n; ++k) {
    const float x0 = g[0] + 0.5f * w + static_cast<float>(first[k - 1] - 1) * (w + s);
    const float x1 = g[0] + static_cast<float>(last[k - 1]) * (w + s) + w;
    const float px[4] = {x0, x1, x1, x0}, py[4] = {y0, y0, y1, y1};
    const int32_t ends[1] = {4};
    gi_plb(1000 * line + k);
    gi_pspkid(1000 * line + k);
    gi_pfas(1, ends, px, py);
    gi_plb(-(1000 * line + k));
  }
  gi_clsst();
  gi_postvw(1, AR_MSG, strid, 1.0f);
}

void dp_rbldarea(const int32_t& mode, int32_t& status) {
  status = 0;
  if (mode != 1 && mode != 3) {
    int32_t st = 0;
    dp_areavp(AR_CHART, st);
    AR_CHART = 0;  // the viewport id may go to another area
    CP_CHARTON = 0;
    return;
  }
  if (mode == 3) {
    if (!structure_exists(ST_CHART)) return;
    int32_t err = 0, count = 0, views[AREA_NID + 1] = {};
    // The views must be asked for before the structure is deleted. A chart that was not posted
    // stays deleted, and the next mode 1 call builds it again under the same id.
    gi_pxqwvpo(phstat.wkid, ST_CHART, AREA_NID + 1, err, count, views);
    gi_pdst(ST_CHART);
    if (err != 0 || count == 0) return;
  }
  float win[4], vp[4];
  chart_rects(win, vp);
  if (mode == 1) {
    int32_t st = 0;
    dp_areavpset(1, dsp_areacolr[DSP_CBACK], 1, dsp_areacolr[DSP_CEDGE], AR_CHART, st);
    if (st != 0) {
      AR_CHART = 0;
      status = 1;
      return;
    }
  }
  dp_arealay(2, AR_CHART, win, vp);
  // CP_NCOLR may have changed while the chart was hidden, so a kept structure has its marker block
  // placed again.
  if (mode == 1 && structure_exists(ST_CHART)) {
    dp_arealbl(1);
  } else {
    if (ST_CHART == 0) {
      int32_t st = 0;
      VIDget(ST_CHART, st);
    }
    build_chart();
  }
  gi_postvw(1, AR_CHART, ST_CHART, 0.0f);
  CP_CHARTON = 1;
}

void dp_arealbl(const int32_t& mode) {
  if (mode == 2) {
    float win[4], vp[4];
    chart_rects(win, vp);
    dp_arealay(2, AR_CHART, win, vp);
    return;
  }
  if (mode != 1 || !structure_exists(ST_CHART)) return;
  const int32_t name2[1] = {2};
  gi_opnst(ST_CHART);
  gi_psep(0);
  gi_pseplb(50);
  int32_t err = 0, ep = 0;
  gi_pqep(err, ep);
  // Label 50 and the add-names element after it go as a pair, before marker_place looks for the
  // new position, so that one block remains.
  if (err == 0 && ep > 0) gi_pdelra(ep, ep + 1);
  if (CP_NCOLR >= 120) {
    gi_psep(0);
    gi_pseplb(100);
  } else {
    marker_place();
  }
  gi_plb(50);
  gi_pads(1, name2);
  gi_clsst();
}

void dp_txtitem(const float& x, const float& y, const int32_t& colour, const int32_t& msgno,
                const TEXT16* text) {
  if (colour >= 0) gi_pstxci(colour);
  // The extra unit holds TX_END when a text is cut at 256 units.
  TEXT16 buf[kTextUnits + 1];
  int32_t n = 0;
  if (msgno == 0) {
    while (text != nullptr && n < kTextUnits && !text[n].is_end()) {
      buf[n] = text[n];
      ++n;
    }
  } else {
    int32_t bytes = 0;
    ms_textv(msgno, buf, kTextUnits + 1, bytes);
    while (n < kTextUnits && !buf[n].is_end()) ++n;
  }
  buf[n] = TX_END;
  const float xx = x <= 0.005f ? 0.005f : x;
  gi_pxwtx(xx, y, buf, 2 * n);
}

void dp_plcolr(const float& x1, const float& y1, const float& x2, const float& y2,
               const int32_t& colour) {
  gi_psplci(colour);
  const float px[2] = {x1, x2}, py[2] = {y1, y2};
  gi_ppl(2, px, py);
}

// Clears the area and structure words without releasing what they name, so it belongs before the
// first chart is shown.
void bd_dspareas() {
  CP_SIDE = 0;
  CP_NCOLR = 0;
  CP_CHARTON = 0;
  CP_PRESET = 1;
  AR_CHART = 0;
  ST_CHART = 0;
}
