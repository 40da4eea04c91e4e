/*
 * Draws the sheet of a plot placement in a window of its own, with a band of texts at the lower
 * edge. plt_fmtview drives it: plt_prvgeom computes view, outline and sheet border, plt_plcwin
 * opens or moves the window, and make_line and make_elem create temporary elements that are then
 * displayed. The band is a graphics structure that is emptied and refilled at each drawing, with
 * values relative to the current view from plt_prvrel. The window and area numbers are kept
 * between calls, so mode 1 opens the preview, later modes redraw it and mode 2 takes it down.
 */
#include "plot/prvband.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "base/place.h"
#include "base/vec2.h"
#include "base/words.h"
#include "datatran/common/dtmsgtext.h"
#include "display/screen/dparea.h"
#include "display/dpelem.h"
#include "graphics/bd_graphics.h"
#include "graphics/giphigs.h"
#include "graphics/giscreen.h"
#include "graphics/wm.h"
#include "graphics/wmlayout.h"
#include "model/colrtab.h"
#include "model/create.h"
#include "model/ctx.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "plot/fmtb.h"
#include "tavrin.h"
#include "ui/angfmt.h"
#include "ui/cvtext.h"
#include "ui/msgarea.h"
#include "ui/msgparm.h"
#include "ui/txcopy.h"

// Entry 1 serves a devword below 16, entry 0 the others; plt_prvstart must have filled both before
// plt_fmtview draws.
PRVBAND prvband[2];

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kZoomMin = 0.001;
constexpr double kZoomMax = 1000.0;
constexpr int32_t kBandStr = 8;  // the message-area structure set aside for the band
constexpr int32_t kTextRoom = 4 * MP_RESULT;

// The placement window and the window that was current when it was opened; the session's
// current window of that time; the band area.
int32_t g_window = 0, g_previous = 0, g_sescur = 0, g_area = 0;

// Frame coordinates: model coordinates turned by minus the angle about the origin.
void to_frame(double c, double s, const double* m, double* f) {
  f[0] = c * m[0] + s * m[1];
  f[1] = -s * m[0] + c * m[1];
}
// The inverse of to_frame. At 90 degrees (c 0, s 1) model point (0, 1) has frame coordinates (1,
// 0), and this turns them back into (0, 1).
void to_model(double c, double s, const double* f, double* m) {
  m[0] = c * f[0] - s * f[1];
  m[1] = s * f[0] + c * f[1];
}

bool finite2(const double* p) {
  return std::isfinite(p[0]) && std::isfinite(p[1]);
}

// The name is 20 bytes that need not end in a zero, so all of them are looked at; blanks and zeros
// alone mean no format.
bool is_format(const char* name, int32_t kind) {
  if (kind != 0) return false;
  for (int k = 0; k < 20; ++k)
    if (name[k] != ' ' && name[k] != '\0') return true;
  return false;
}

// The format's seven values; false when the record cannot be read or its units per inch are
// not a finite positive number (the sizes are divided by them).
bool format_values(const char* name, double* values) {
  char key[21];
  std::memcpy(key, name, 20);
  key[20] = '\0';
  int32_t title = 0, sheet = 0, st = 0;
  gtfmrc(key, &title, values, &sheet, &st);
  // The format table is loaded on first need and the record asked for once more; a second failure
  // is final.
  if (st == FMT_NOTLOADED) {
    int32_t zero = 0, nt = 0, nf = 0, rst = 0;
    rdfmtb(&zero, &nt, &nf, &rst);
    if (rst == 0) gtfmrc(key, &title, values, &sheet, &st);
  }
  return st == 0 && std::isfinite(values[6]) && values[6] > 0.0;
}

// A line (type 2) or circle (type 3) as a temporary element of the current view, attribute
// word 2 afterwards; false when it cannot be created.
bool make_elem(int32_t type, int32_t font, const double* v) {
  const int32_t desc[8] = {type, 0, 1, font, 0, 7, 0, 0};
  ELEM_REF e{0, 0};
  int32_t st = 0;
  el_createv(desc, 5, v, 0, e, st);
  if (st != 0 || e.off == 0) return false;
  el_setattrs_tree(2, e);
  return true;
}

bool make_line(const double* p, const double* q, int32_t font) {
  if (!finite2(p) || !finite2(q)) return true;  // nothing to draw for a degenerate sheet
  LINE2N l{};
  int32_t st = 0;
  vec_line2n(p, q, l, st);
  if (st != 0) return true;  // two equal points give no line
  const double v[5] = {l.a, l.b, l.c, l.t1, l.t2};
  return make_elem(2, font, v);
}

void remove_temporaries() {
  static const int32_t six[2] = {6, 0};
  int32_t st = 0;
  // This leaves the auxiliary filter changed. Callers push their setting beforehand and pop it
  // afterwards.
  ctx_setaux1(six, -65535, 0, -99, st);
  int32_t r = 0;
  dp_elem(1, 1, ELEM_REF{0, 0}, r);
  int32_t six_mode = 6;
  update(&six_mode);
}

// Text of a message with one value, appended to out.
void value_text(int32_t msg, double value, TEXT16* out) {
  TEXT16 t[MP_RESULT + 1];
  dt_nlsconv(msg, 1, &value, t);
  tx_cat(t, out);
}
void plain_text(int32_t msg, TEXT16* out) {
  TEXT16 t[MS_TEXTMAX];
  int32_t bytes = 0;
  ms_textv(msg, t, MS_TEXTMAX, bytes);
  tx_cat(t, out);
}
void unit_text(double upi, TEXT16* out) {
  struct U {
    double upi;
    int32_t msg;
  };
  static const U kUnits[] = {{1.0, 9288}, {25.4, 9289}, {2.54, 9290}, {0.0254, 9291}, {1.0 / 12, 9292}};
  // The comparison is exact: 25.4 finds message 9289, while a value such as 10 matches no entry
  // and gets a blank.
  for (const U& u : kUnits)
    if (upi == u.upi) {
      plain_text(u.msg, out);
      return;
    }
  const TEXT16 blank[2] = {TEXT16::of(' '), TX_END};
  tx_cat(blank, out);
}

// The length is in bytes, two for each text unit, so three units give 6. The count stops at
// kTextRoom even when no end mark is found.
int32_t tlen_bytes(const TEXT16* t) {
  int32_t n = 0;
  while (n < kTextRoom && t[n].value() != 0) ++n;
  return 2 * n;
}

}  // namespace

void plt_prvstart() {
  const float x[10] = {0.0268f, 0.1741f, 0.1741f, 0.4107f, 0.4107f,
                       0.7589f, 0.7589f, 0.69f, 0.69f, 0.0268f};
  const float ysmall[10] = {0.1665f, 0.1873f, 0.1457f, 0.1873f, 0.1457f,
                            0.1873f, 0.1457f, 0.1041f, 0.0625f, 0.0729f};
  prvband[0].band = 0.2f;
  prvband[1].band = 0.25f;
  for (int k = 0; k < 10; ++k) {
    prvband[1].text[k][0] = prvband[0].text[k][0] = x[k];
    prvband[1].text[k][1] = ysmall[k];
    // The larger band has room for lower text rows: the first text moves from 0.1665 to 0.1465 of
    // the height.
    prvband[0].text[k][1] = ysmall[k] - 0.02f;
  }
  g_window = g_previous = g_sescur = g_area = 0;
}

// The work is done in frame coordinates, where the sheet's edges lie parallel to the axes, and the
// points are turned back at the end. The load point is the corner from which the sheet extends to
// smaller x and larger y. A null values means no format: the sizes are then in model units
// already.
PRV_GEOM plt_prvgeom(const PLACE_REC& pl, const double* values, double w, double h, double b,
                     double p) {
  PRV_GEOM g{};
  const bool fmt = values != nullptr;
  const double c = std::cos(pl.angle), s = std::sin(pl.angle);
  double k = 1.0, mx = 0.0, my = 0.0;
  if (fmt) {
    // Converts format units to model units. With p 25.4 and values[6] 1, k is 25.4; a span of 11
    // around a width of 10 then gives a margin of 25.4.
    k = p / values[6];
    mx = (std::fabs(values[4] - values[2]) - values[0]) * k;
    my = (std::fabs(values[5] - values[3]) - values[1]) * k;
  }
  g.marginx = mx;
  g.marginy = my;
  const double u = 1.0 - b;
  double zx = 0, zy = 0;
  // The sheet is to fill nine tenths of the window's width and of the height left above the band.
  // For width 200, no margin, scale 1, w 10 and p 25.4 this gives 200 / 228.6, about 0.875.
  if (fmt) {
    zx = ((pl.width + mx) / pl.scale) / (w * 0.9 * p);
    zy = ((pl.height + my) / pl.scale) / (u * 0.9 * h * p);
  } else {
    zx = pl.width / (w * 0.9 * p);
    zy = pl.height / (u * 0.9 * h * p);
  }
  // A larger zoom shows more of the model, so the larger value fits both directions. The negated
  // test below is true for a NaN as well, which therefore ends at kZoomMin.
  double zoom = std::max(zx, zy);
  // The window manager's zoom range: a zero or non-finite view is never handed on.
  if (!(zoom >= kZoomMin)) zoom = kZoomMin;
  if (zoom > kZoomMax) zoom = kZoomMax;
  g.zoom = zoom;
  g.scale = zoom * p;
  const double load[2] = {pl.loadx, pl.loady};
  double f[2];
  to_frame(c, s, load, f);
  // A format's sizes are on paper: a width of 200 at scale 0.5 covers 400 model units.
  const double W = fmt ? pl.width / pl.scale : pl.width;
  const double H = fmt ? pl.height / pl.scale : pl.height;
  // The centre is lowered by half the band's height so that the sheet sits in the middle of the
  // free part. With b 0.2, h 10 and a view scale of 25.4 the shift is 25.4.
  const double cf[2] = {f[0] - W / 2, f[1] + H / 2 - b * h * zoom * p / 2};
  to_model(c, s, cf, g.centre);
  if (!finite2(g.centre)) {
    g.centre[0] = pl.loadx;
    g.centre[1] = pl.loady;
  }
  const double corners[4][2] = {{f[0], f[1]}, {f[0], f[1] + H}, {f[0] - W, f[1] + H}, {f[0] - W, f[1]}};
  for (int i = 0; i < 4; ++i) to_model(c, s, corners[i], g.outline[i]);
  // The first corner is the load point itself; taking it directly avoids the rounding of turning
  // it there and back.
  g.outline[0][0] = pl.loadx;
  g.outline[0][1] = pl.loady;
  // The radius grows with the zoom, so the circle keeps its size on the screen.
  g.radius = zoom * 0.2 * p;
  g.border = fmt && mx + my > 0.001;
  if (g.border) {
    // Format units to model units at the drawing's scale. The four corners run from lower right to
    // upper right, upper left and lower left in the frame.
    const double ks = k / pl.scale;
    const double E[2] = {f[0] + values[4] * ks, f[1] + values[3] * ks};
    const double F[2] = {E[0], E[1] + std::fabs(values[5] - values[3]) * ks};
    const double G[2] = {F[0] - std::fabs(values[4] - values[2]) * ks, F[1]};
    const double Hh[2] = {G[0], E[1]};
    to_model(c, s, E, g.sheet[0]);
    to_model(c, s, F, g.sheet[1]);
    to_model(c, s, G, g.sheet[2]);
    to_model(c, s, Hh, g.sheet[3]);
  }
  return g;
}

void plt_prvrel(const PLACE_REC& pl, const double* vp, double& x, double& y, double& angle) {
  const double load[2] = {pl.loadx, pl.loady};
  double r[2] = {0, 0};
  xf_pt2(2, vp, load, r);
  x = r[0];
  y = r[1];
  // The angle is carried over as a direction vector, so atan2 returns it between minus pi and pi
  // even if pl.angle holds several full turns.
  const double d[2] = {std::cos(pl.angle), std::sin(pl.angle)};
  double t[2] = {0, 0};
  xf_vec2(2, xf_place2(vp), d, t);
  angle = std::atan2(t[1], t[0]);
}

// Mode 1 opens the placement window, mode 2 gives the current window a new view, mode 0 closes and
// returns to the previous window. Another mode gives status 3 and changes nothing.
void plt_plcwin(const int32_t& mode, const float centre[2], const float& scale,
                const float& angle, int32_t& status) {
  status = 0;
  if (mode == 0) {
    int32_t st = 0, cur = 0;
    WMQCURWD(cur, st);
    if (cur != 0) WMDELWDO(cur, st);
    // The session's current window is put back just when mode 1 had opened one; otherwise g_sescur
    // holds no saved value.
    if (g_window != 0) phstat.ses_curwdo = g_sescur;
    if (g_previous != 0) WMACTWDO(g_previous, st);
    g_window = g_previous = g_sescur = 0;
    return;
  }
  if (mode != 1 && mode != 2) {
    status = 3;
    return;
  }
  int32_t st = 0, cur = 0;
  if (mode == 1) {
    // The previous window must be asked for before WMACTWDO below makes the new one current.
    WMQCURWD(g_previous, st);
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    qrygeo(&x0, &x1, &y0, &y1);
    const float ll[3] = {x0, y0, 0.0f}, ur[3] = {x1, y1, 0.0f};
    WMCRTWDO(g_window, ll, ur, 1, st);
    if (st != 0) {
      g_window = 0;
      status = st;
      return;
    }
    const int32_t ids[1] = {g_window};
    wm_shwmdl(0, 1, ids, st);
    cur = g_window;
  } else {
    WMQCURWD(cur, st);
  }
  float w = 0, h = 0, sw = 0, sh = 0;
  dp_qgeowd2(w, h);
  wm_qscrsz(sw, sh);
  const float view[6] = {scale, angle, centre[0], centre[1], scale * w, scale * h};
  // Both parameters are floats stored as words. The first relates the view's width to the screen's
  // width and is 0 when no screen width is known, which avoids a division by zero.
  const int32_t parms[2] = {word_fromflt(sw > 0 ? scale * w / sw : 0.0f),
                            word_fromflt(static_cast<float>(curupi()))};
  WMSETVW2(cur, view, 2, parms, st);
  if (mode == 1) {
    WMACTWDO(cur, st);
    // The session's window commands (the pop-up bar's fit and zoom) work on the placement
    // window while it is open, not on the user's window beneath it.
    g_sescur = phstat.ses_curwdo;
    phstat.ses_curwdo = cur;
  } else {
    wm_rdrwmdl();
  }
}

// Modes 1, 3 to 8 and 10 draw, mode 2 removes everything, and any other mode returns at once. The
// band's area is created in modes 1 and 10; modes 3 to 8 refresh it if it exists.
void plt_fmtview(const int32_t& mode, const double* values, const char name[20],
                 const int32_t& kind, int32_t& status) {
  status = 0;
  static const int32_t six[2] = {6, 0};
  static const int32_t keep[1] = {-1};
  if (mode == 9) return;
  int32_t st = 0;
  if (mode == 2) {
    ctx_pushaux1(six, -65535, 0, -99, st);
    const bool pushed = st == 0;
    remove_temporaries();
    // Popped just when the push succeeded, so that the stack stays balanced.
    if (pushed) ctx_popaux1(st);
    if (g_area != 0) {
      // The structure is taken off the area's view before the area is given back and the structure
      // deleted.
      gi_postvw(2, g_area, msgarea.strids[kBandStr], 0.0f);
      dp_areavp(g_area, st);
      gi_pdst(msgarea.strids[kBandStr]);
    }
    g_area = 0;
    const float c[2] = {0, 0};
    plt_plcwin(0, c, 1.0f, 0.0f, st);
    return;
  }
  if (mode != 1 && mode != 10 && (mode < 3 || mode > 8)) return;
  const PRVBAND& band = prvband[phstat.devword < 16 ? 1 : 0];
  const double b = band.band;
  ctx_pushaux1(keep, -65535, 0, -99, st);
  const bool pushed = st == 0;
  PLACE_REC pl{};
  pl.loadx = values[0];
  pl.loady = values[1];
  pl.angle = values[2];
  pl.scale = values[3];
  pl.height = values[4];
  pl.width = values[5];
  std::memcpy(pl.name, name, 20);
  pl.kind = kind;
  double fv[7] = {0, 0, 0, 0, 0, 0, 0};
  const bool fmt = is_format(name, kind);
  const bool havefmt = fmt && format_values(name, fv);
  float w = 0, h = 0;
  dp_qgeowd2(w, h);
  const double p = curupi();
  // A format whose record cannot be read is drawn without margins: its sizes are still on
  // paper, so they are divided by the scale as for a format with margins 0.
  double zerovals[7] = {pl.width, pl.height, -pl.width, 0, 0, pl.height, p};
  // With zerovals k is p / p = 1 and, for width 200, |0 - (-200)| - 200 leaves margin 0, so no
  // border is drawn. Without a format the null pointer keeps the scale out of the sizes.
  const PRV_GEOM g = plt_prvgeom(pl, fmt ? (havefmt ? fv : zerovals) : nullptr, w, h, b, p);
  const float centre[2] = {static_cast<float>(g.centre[0]), static_cast<float>(g.centre[1])};
  const float vscale = static_cast<float>(g.scale), vangle = static_cast<float>(pl.angle);
  if (mode == 1) {
    plt_plcwin(1, centre, vscale, vangle, st);
  } else {
    plt_plcwin(2, centre, vscale, vangle, st);
    remove_temporaries();
  }
  bool ok = true;
  for (int i = 0; i < 4 && ok; ++i) ok = make_line(g.outline[i], g.outline[(i + 1) % 4], 0);
  if (ok) {
    const double circ[5] = {pl.loadx, pl.loady, g.radius, 0.0, kTwoPi};
    ok = make_elem(3, 0, circ);
  }
  if (ok && g.border)
    for (int i = 0; i < 4 && ok; ++i) ok = make_line(g.sheet[i], g.sheet[(i + 1) % 4], 4);
  // A failed element ends the drawing with status 1 before the band is touched; the caller's
  // filter is restored first.
  if (!ok) {
    if (pushed) ctx_popaux1(st);
    int32_t m6 = 6;
    update(&m6);
    status = 1;
    return;
  }
  ctx_setaux1(six, -65535, 0, -99, st);
  int32_t r = 0;
  dp_elem(1, 0, ELEM_REF{0, 0}, r);
  if (pushed) ctx_popaux1(st);

  // The band.
  const int32_t strid = msgarea.strids[kBandStr];
  if (mode == 1 || mode == 10) {
    if (g_area == 0) {
      int32_t area = 0;
      dp_areavpset(1, dsp_areacolr[DSP_CBACK], 1, dsp_areacolr[DSP_CEDGE], area, st);
      if (st == 0) {
        g_area = area;
        AREAREC* rec = dp_arearec(area);
        if (rec != nullptr) rec->classes = 0;
        float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        dp_geoconv(0, 0.0f, 0.0f, x0, y0);
        // The area spans the full width and the lowest part b of the height, the same part that
        // plt_prvgeom kept free.
        dp_geoconv(0, 1.0f, static_cast<float>(b), x1, y1);
        const float vp[4] = {x0, x1, y0, y1};
        dp_arealay(2, area, vp, vp);
      }
    }
  } else if (g_area != 0) {
    // The structure is taken off the view while its texts are replaced; the last call of the
    // function posts it again.
    gi_postvw(2, g_area, strid, 0.0f);
  }
  if (g_area == 0) return;
  gi_opnst(strid);
  // Emptied first, or the new texts would be added to those of the previous drawing.
  gi_pemst(strid);
  gi_txtattr(1);
  if (dspattr.w[0] > 0) gi_pstxci(dspattr.w[0]);
  int32_t vk = 0, vref[2] = {0, 0};
  getvdt(&vk, vref);
  // Without a current view this placement at the origin, unturned and with scale 1, leaves the
  // load point and angle in model coordinates.
  double vplace[5] = {0, 0, 1, 0, 1};
  if (vref[1] != 0) el_viewplace2(ELEM_REF{vref[0], vref[1]}, vplace);
  double rx = 0, ry = 0, ra = 0;
  plt_prvrel(pl, vplace, rx, ry, ra);
  double deg = 0;
  int32_t dms[3] = {0, 0, 0};
  angconv(1, ra, deg, dms);
  const bool nomargin = g.marginx + g.marginy <= 0.0001 || !havefmt;
  for (int32_t t = 1; t <= 10; ++t) {
    TEXT16 text[kTextRoom + 1];
    text[0] = TX_END;
    switch (t) {
      case 1: plain_text(9274, text); break;
      case 2: value_text(9275, rx, text); break;
      case 3: value_text(9276, ry, text); break;
      case 4: value_text(9277, deg, text); break;
      case 5: value_text(9278, pl.scale, text); break;
      case 6: value_text(9279, pl.height, text); unit_text(p, text); break;
      case 7: value_text(9280, pl.width, text); unit_text(p, text); break;
      // Margins are added for a format whose record was read. Its sizes are on paper, so a height
      // of 200 with a margin of 10 shows 210 without any scaling.
      case 8:
        if (nomargin) value_text(9283, pl.height * pl.scale, text);
        else value_text(9281, pl.height + g.marginy, text);
        unit_text(p, text);
        break;
      case 9:
        if (nomargin) value_text(9284, pl.width * pl.scale, text);
        else value_text(9282, pl.width + g.marginx, text);
        unit_text(p, text);
        break;
      default: {
        plain_text(9285, text);
        // Kind 0 is passed on purpose so that the name alone decides; the real kind selects the
        // closing message below.
        if (is_format(name, 0)) {
          char nm[21];
          std::memcpy(nm, name, 20);
          // Trailing blanks and zeros are cut before the conversion so that the closing message
          // follows the name directly.
          int32_t n = 20;
          while (n > 0 && (nm[n - 1] == ' ' || nm[n - 1] == '\0')) --n;
          nm[n] = '\0';
          TEXT16 n16[CV_MAXUNITS + 1];
          int32_t cst = 0;
          cs_nat2ucs(2, 0, nm, n16, cst);
          if (cst == 0) tx_cat(n16, text);
          plain_text(kind == 0 ? 9286 : 9287, text);
        }
        break;
      }
    }
    float x = 0, y = 0;
    // The table holds fractions of the window, and text number t uses entry t - 1.
    dp_geoconv(0, band.text[t - 1][0], band.text[t - 1][1], x, y);
    gi_pxwtx(x, y, text, tlen_bytes(text));
  }
  gi_clsst();
  gi_postvw(1, g_area, strid, 0.0f);
}
