/*
 * Derives the screen layout from the display size and loads text attributes and colours.
 * gi_setscrn turns the display space into the words of scrgeo, the cell and baselines in msgarea,
 * and dp_scrbox; gi_txtattr, qrygeo and qryscr read those results, so it has to run before them.
 * gi_initclr fetches the colour model through the replaceable reader g_reader and copies its
 * records into colrtab.
 */
#include "graphics/giscreen.h"

#include <cmath>
#include <cstring>

#include "display/dspstat.h"
#include "display/screen/dparea.h"
#include "display/screen/dpchart.h"
#include "graphics/bd_graphics.h"
#include "graphics/giphigs.h"
#include "graphics/giwk.h"
#include "model/attr.h"
#include "model/colrtab.h"
#include "phigs/phigs.h"
#include "session/fkbox.h"
#include "session/popup.h"
#include "session/profgroups.h"
#include "tavrin.h"
#include "ui/cstab.h"
#include "ui/msgarea.h"
#include "ui/msgcat.h"

SCRGEO scrgeo;

namespace {

constexpr float kDefaults[9] = {0.0f, 0.0f, 30.0f, 3.1f, 26.9f, 30.0f, 30.0f, 1.0f, 1.0f};

// The colour model is named by its path; the reader gives its model name back.
void read_model(const int32_t& options, const int32_t& slot, const char* name, int32_t* /*result*/,
                int32_t& status) {
  char model[21] = {};
  int32_t flags = options, handle = slot;
  rdmfil(&flags, &handle, model, name, &status);
}

GiModelReader g_reader = read_model;

}  // namespace

void scr_start() {
  std::memset(&scrgeo, 0, sizeof scrgeo);
  g_reader = read_model;
}

void gi_setmodelreader(GiModelReader reader) {
  g_reader = reader != nullptr ? reader : read_model;
}

int32_t gi_qfbo(int32_t& value) {
  value = phstat.fbo;
  return value;
}

void gi_dfltscr(int32_t& /*a*/, int32_t& /*b*/, float d[9]) {
  std::memcpy(d, kDefaults, sizeof kDefaults);
}

void gi_scrstub1(const int32_t& /*wkid*/) {}
void gi_scrstub2(const int32_t& /*a*/, const int32_t& /*b*/) {}
void gi_scrstub3(const float& /*width*/, const float& /*height*/) {}

// With the default values ratioa is (26.9 - 3.1) / 30, about 0.793, and ratiob is 30 / 23.8, about
// 1.26.
void gi_setdscl() {
  int32_t a = 0, b = 0;
  float d[9];
  gi_dfltscr(a, b, d);
  dp_devscl.ratioa = (d[4] - d[3]) / (d[2] - d[1]);
  dp_devscl.ratiob = d[6] / (d[4] - d[3]);
  dp_devscl.bottom = d[3];
  dp_devscl.top = d[4];
  dp_devscl.unit = d[7];
}

void gi_setscrn() {
  float* w = scrgeo.w;  // w[k - 1] is word k
  // err is not tested: if the query leaves rx and ry at 0, the size test returns before the
  // divisions by w[0] and w[1].
  int32_t err = 0, units = 0, rx = 0, ry = 0, rz = 0;
  float dx = 0, dy = 0, dz = 0, mx = 0, my = 0, mz = 0;
  gi_pqdsp3(phstat.curtype, err, units, dx, dy, dz, rx, ry, rz, mx, my, mz);
  if (rx <= 0 || ry <= 0) return;  // no display space: the layout stays as it was
  w[0] = static_cast<float>(rx);
  w[1] = static_cast<float>(ry);
  w[2] = mx * 1000.0f / w[0];
  // The screen diagonal in whole inches: 0.32 m by 0.24 m gives 0.4 / 0.0254 = 15.7, kept as 16.
  phstat.devword = static_cast<int32_t>(std::lround(std::sqrt(mx * mx + my * my) / 0.0254f));
  // A wide screen keeps x at 0 to 1 and shortens y to the aspect, 0.8 for 1280 by 1024. A tall one
  // gets a unit square, and the viewport below then takes mx for both sides so that the picture is
  // not stretched.
  const float a = rx <= ry ? 1.0f : w[1] / w[0];
  gi_setscr4(0.0f, 1.0f, 0.0f, a);
  gi_setgeo4(0.0f, 1.0f, 0.0f, a);
  int32_t fbo = 0;
  // The call fills fbo before the right-hand test reads it, so the order of the two tests matters.
  if (gi_qfbo(fbo) == 1 || fbo == 2) fk_drawbox(1);
  const int32_t wk = phstat.wkid;
  const float win[6] = {0.0f, 1.0f, 0.0f, a, 0.0f, 1.0f};
  gi_pswkw3(wk, win);
  gi_pswkv3(wk, 0.0f, mx, 0.0f, ry <= rx ? my : mx);
  int32_t da = 0, db = 0;
  float d[9];
  gi_dfltscr(da, db, d);
  const float cw = (w[16] - w[15]) / (static_cast<float>(MAXCHARS) + 1.0f);
  const float g = 0.0f;
  // With the default values both ratios are 1, so a cell is as high as it is wide.
  const float h = cw / (d[6] / d[5]) * ((d[2] - d[1]) / d[5]);
  int32_t sw = 0, sh = 0;
  gi_scrsize(sw, sh);
  const float f = sw < 1024 ? 1.2f : 1.1f;
  // The message lines hang from the top edge, 1.5 cell heights apart, while the menu line and the
  // screen box are stacked up from the bottom. The space left between box and third line becomes
  // the graphics area, w[9] to w[10].
  const float line1 = w[18] - h * f;
  const float line2 = line1 - 1.5f * h;
  const float line3 = line2 - 1.5f * h;
  const float under = w[17] + 0.005f;
  const float menu = under + 0.3f * h;
  msgarea.cellw = cw;
  msgarea.cellh = h;
  msgarea.cellg = g;
  msgarea.base[0] = line1;
  msgarea.base[1] = line2;
  msgarea.base[2] = line3;
  msgarea.base[3] = menu;
  msgarea.base[4] = under;
  dp_scrbox[0] = w[15];
  dp_scrbox[1] = w[16];
  dp_scrbox[2] = menu + 1.5f * h;
  dp_scrbox[3] = dp_scrbox[2] + 2.0f * h;
  w[11] = (w[4] - w[3]) / w[0];
  w[12] = (w[4] - w[3]) / w[1];
  w[7] = w[15];
  w[8] = w[16];
  w[9] = dp_scrbox[3] + w[12];
  w[10] = line3 - 0.5f * h - w[12];
  const float inches = w[2] / 25.4f * w[0];
  w[13] = (w[8] - w[7]) * inches;
  w[14] = (w[10] - w[9]) * inches;
}

void gi_txtattr(const int32_t& kind) {
  float h = msgarea.cellh, g = msgarea.cellg;
  switch (kind) {
    case 1:
      break;
    case 2:
      h *= 1.25f;
      g *= 1.25f;
      break;
    case 3:
      h *= 1.5f;
      g *= 1.5f;
      break;
    case 4: {
      const float n = static_cast<float>(MAXCHARS) + 1.0f;
      // Sizes the text as if the width held 100 cells: with n = 81 the height shrinks to 0.81 of
      // the cell. From 100 cells on, the normal size stays.
      if (n < 100.0f) {
        h = h * n / 100.0f;
        g = g * n / 100.0f;
      }
      break;
    }
    default:
      return;
  }
  int32_t font = 0, cset = 0;
  cs_langcset(font, cset);
  gi_pstxfn(phstat.wkid, font);
  gi_pschh(h);
  gi_pschsp(g);
  gi_pschxp(1.0f);
}

// On workstation 2, unless dp_txtlw.own is set, the line width follows the height: the first limit
// in t that is not below the height picks the width, and heights above t[3] take w[4]. The limits
// must therefore ascend. This adds a second counted element.
void gi_pschh(const float& height) {
  pschh(&height);
  if (phstat.elcntsw != 0) ++phstat.elcount;
  if (phstat.wkid != 2 || dp_txtlw.own != 0) return;
  const float* t = dp_txtlw.t;
  const float* lw = dp_txtlw.w;
  const float width = height <= t[0]   ? lw[0]
                      : height <= t[1] ? lw[1]
                      : height <= t[2] ? lw[2]
                      : height <= t[3] ? lw[3]
                                       : lw[4];
  gi_pxstlw(width);
}

void gi_initxt(int32_t& status) {
  ev_popwords[0] = 0;
  ev_popwords[1] = 10;
  ev_popwords[2] = 25;
  const int32_t name1[1] = {1};
  int32_t font = 0, cset = 0;
  cs_langcset(font, cset);
  // Each structure is emptied before it is filled, so a repeated call replaces the attributes
  // instead of adding to them.
  for (int k = 5; k <= 7; ++k) {
    const int32_t id = msgarea.strids[k - 1];
    gi_opnst(id);
    gi_pemst(id);
    gi_pads(1, name1);
    gi_pstxfn(phstat.wkid, font);
    gi_pschh(0.5f);
    gi_pstxpr();
    gi_pstxal(2, 3);
    gi_psedfg(1);
    gi_psedci(dspattr.w[16]);
    gi_psis(1);
    gi_plb(1);
    gi_clsst();
  }
  status = 0;
}

void gi_initclr(int32_t& status) {
  // The name is copied and terminated in a field of its own: the profile's 256-character
  // field stays as it is, and a name that fills it cannot run past it.
  char name[257];
  int32_t n = 256;
  while (n > 0 && (pf_colrmodel.name[n - 1] == ' ' || pf_colrmodel.name[n - 1] == '\0')) --n;
  std::memcpy(name, pf_colrmodel.name, static_cast<std::size_t>(n));
  name[n] = '\0';
  int32_t result = 0, st = 0;
  g_reader(16387, 0, name, &result, st);
  if (st != 0) {
    status = 2;
    return;
  }
  // Record k goes to row kTarget[k - 1], so record 1 fills row 6 and record 5 row 1. Components
  // are stored as hundredths: 45 becomes 0.45.
  constexpr int32_t kTarget[5] = {6, 5, 4, 7, 1};
  for (int32_t k = 1; k <= 5; ++k) {
    int32_t words[4] = {}, state = 0;
    at_ctlrec(5, k, words, state, st);
    if (st != 0) {
      status = 3;
      return;
    }
    for (int c = 0; c < 3; ++c)
      colrtab.fixed[kTarget[k - 1]][c] = static_cast<float>(words[c]) / 100.0f;
  }
  // The user colours defined are those read from the model: the limit the colour chart,
  // the colour panel and every colour choice hold a colour to.
  const int32_t count = colr_count();
  CP_NCOLR = 0;
  for (int32_t i = 1; i <= count; ++i) {
    int32_t words[4] = {}, state = 0;
    at_ctlrec(6, i, words, state, st);
    if (st != 0) {
      status = 3;
      return;
    }
    for (int c = 0; c < 3; ++c) colrtab.table[i - 1][c] = static_cast<float>(words[c]) / 100.0f;
    // Raised only after a row is complete: if record 4 is missing, the count stays at 3 and status
    // is 3.
    CP_NCOLR = i;
  }
  status = 0;
}

extern "C" TAVRIN_API void qrygeo(float* xmin, float* xmax, float* ymin, float* ymax) {
  if (xmin != nullptr) *xmin = scrgeo.w[7];
  if (xmax != nullptr) *xmax = scrgeo.w[8];
  if (ymin != nullptr) *ymin = scrgeo.w[9];
  if (ymax != nullptr) *ymax = scrgeo.w[10];
}

extern "C" TAVRIN_API void qryscr(float* xmin, float* xmax, float* ymin, float* ymax) {
  if (xmin != nullptr) *xmin = scrgeo.w[3];
  if (xmax != nullptr) *xmax = scrgeo.w[4];
  if (ymin != nullptr) *ymin = scrgeo.w[5];
  if (ymax != nullptr) *ymax = scrgeo.w[6];
}
