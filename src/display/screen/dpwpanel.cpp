// Width panel and width list.
#include "display/screen/dpwpanel.h"

#include "display/screen/dparea.h"
#include "display/screen/dpchart.h"
#include "display/screen/dpcpanel.h"
#include "display/screen/dpwidth.h"
#include "graphics/bd_graphics.h"
#include "graphics/gica.h"
#include "graphics/giphigs.h"
#include "graphics/giscreen.h"
#include "model/attr.h"
#include "tavrin.h"
#include "ui/txfmt.h"

// Builds two structures, the panel strip and the width list, and posts each on its own area.
// dp_rbldgrp2 drives both: dp_panelmode decides whether the panel is to be built, then the page is
// chosen, the area laid out and the structure filled and posted; in mode 1 the list follows
// through dp_grp2body. The list structure holds the rows of all pages, and the area's window
// selects one page. Both builders read the shared preset, so it must be settled before pages or
// rows are computed.
int32_t WP_PRESET = 1;
int32_t WP_PERPAGE = 20;
int32_t WP_PAGE = 1;
int32_t WP_CURWID = 0;
int32_t WP_CURALT = 0;
int32_t WP_SIDE = 0;
int32_t WP_TABMODE = 0;
int32_t AR_WPANEL = 0;
int32_t AR_WLIST = 0;
int32_t ST_WPANEL = 0;
int32_t ST_WLIST = 0;

const WP_LAYSET WP_LAYOUT[2] = {
    // large screen
    {0.16f,
     0.8945f,
     0.9229f,
     0.8667f,
     0.9593f,
     0.8696f,
     0.8876f,
     0.0312f,
     -0.0364f,
     {0.8667f, 0.9438f, 0.8633f, 0.9438f},
     0.7467f,
     -0.03f,
     0.8901f,
     0.8578f,
     0.8504f,
     0.9883f,
     -0.006f,
     0.032f},
    // small screen
    {0.1864f,
     0.8789f,
     0.886f,
     0.8414f,
     0.9392f,
     0.8234f,
     0.8334f,
     0.0305f,
     -0.0532f,
     {0.8414f, 0.9329f, 0.8366f, 0.9329f},
     0.6002f,
     -0.0388f,
     0.8626f,
     0.8373f,
     0.8317f,
     0.9791f,
     -0.0055f,
     0.03f},
};

const WP_LAYSET& wp_layout() {
  return WP_LAYOUT[WP_PRESET == 2 ? 1 : 0];
}

void dp_wpanelstart() {
  WP_PRESET = 1;
  WP_PERPAGE = 20;
  WP_PAGE = 1;
  WP_CURWID = 0;
  WP_CURALT = 0;
  WP_SIDE = 0;
  WP_TABMODE = 0;
  AR_WPANEL = 0;
  AR_WLIST = 0;
  ST_WPANEL = 0;
  ST_WLIST = 0;
}

void dp_wppreset() {
  if (phstat.devword < 10) {
    // A page of 20 becomes the page of 10 that starts at the same width: page 2 (widths 21-40)
    // becomes page 3 (21-30). The test on the old preset keeps a repeated call from moving the
    // page again.
    if (WP_PRESET == 1) WP_PAGE = 2 * WP_PAGE - 1;
    WP_PRESET = 2;
    WP_PERPAGE = 10;
  } else {
    // Two small pages fall on one large page: 3 and 4 both give 2.
    if (WP_PRESET == 2) WP_PAGE = (WP_PAGE - 1) / 2 + 1;
    WP_PRESET = 1;
    WP_PERPAGE = 20;
  }
}

namespace {

constexpr int32_t kInUse = 23193;      // marker of the width in use
constexpr int32_t kHeading1 = 23196;   // first heading
constexpr int32_t kBtn30 = 23204;      // labels of buttons 30 and 31: 23204, 23205
constexpr int32_t kBtn33 = 23207;      // label of button 33
constexpr int32_t kHeading2 = 23220;   // second heading
constexpr int32_t kTableMode = 23221;  // label of button 32
constexpr int32_t kNoWidth = 23222;    // shown instead of the list when there is no width

const int32_t kName1[1] = {1};

int32_t colr(DSP_AREACOLR c) {
  return dsp_areacolr[c];
}
float fx(float f) {
  return dp_fracx(f);
}
float fy(float f) {
  return dp_fracy(f);
}
float fh(float f) {
  return dp_frach(f);
}

// Number of the model's widths; false when the model has no width table (status 9) or the
// count cannot be read.
int32_t width_count(int32_t& status) {
  int32_t n = 0;
  status = 0;
  at_getval(2, 1, 0.0, n, status);
  if (status != 0) n = 0;
  // Keeps row numbers inside WP_TABVAL, which build_list indexes with them in table mode.
  if (n > WP_TABMAX) n = WP_TABMAX;
  return n;
}

int32_t page_of(int32_t c) {
  // With 20 per page, width 20 gives page 1 and width 21 gives page 2.
  return (c - 1) / WP_PERPAGE + 1;
}

int32_t show_page(int32_t mode) {
  // A rebuild keeps the page that was showing, even when the current width lies on another.
  if (mode == 3) return WP_PAGE;
  if (WP_CURWID == 0) return 1;
  return page_of(WP_CURWID);
}

float row(int32_t k) {
  const WP_LAYSET& l = wp_layout();
  // Rows are numbered through all pages: row 21 lies one step beyond row 20, not back at the top.
  return fy(l.wy0 + static_cast<float>(k - 1) * l.wdy);
}

// A structure id for id when it has none; the structure opened and emptied.
void open_empty(int32_t& id) {
  dp_panelid(id);
  gi_opnst(id);
  gi_pemst(id);
}

void list_rects(int32_t p, float win[4], float vp[4]) {
  const WP_LAYSET& l = wp_layout();
  float px = 0, py = 0;
  dp_qgeowd1(px, py);
  dp_striprects(l.stripw, WP_SIDE, 2.0f * px, win, vp);
  const float per = static_cast<float>(WP_PERPAGE);
  // The viewport stays at the place of page 1; only the window moves with p. Both span per - 1 row
  // steps plus 1.14 loh, so the text keeps its scale. For page 3 of 10 rows the window reaches
  // from 20 to 29 steps past row 1, which is rows 21 to 30.
  vp[2] = fy(l.wy0 + (per - 1.0f) * l.wdy - 0.24f * l.loh);
  vp[3] = fy(l.wy0 + 0.9f * l.loh);
  win[2] = fy(l.wy0 + (static_cast<float>(p) * per - 1.0f) * l.wdy - 0.24f * l.loh);
  win[3] = fy(l.wy0 + static_cast<float>(p - 1) * per * l.wdy + 0.9f * l.loh);
}

void build_list(int32_t p) {
  const WP_LAYSET& l = wp_layout();
  open_empty(ST_WLIST);
  gi_psln(1);
  gi_txtattr(4);
  gi_psedfg(0);
  gi_psis(1);
  gi_pads(1, kName1);
  gi_pstxpr(1);
  gi_pstxal(0, 4);
  gi_plb(25);
  int32_t st = 0;
  const int32_t n = width_count(st);
  const float vx = fx(l.valx);
  if (st == 0 && n != 0) {
    TEXT16 text[40];
    for (int32_t k = 1; k <= n; ++k) {
      double v = 0.0;
      int32_t pick = k;
      if (WP_TABMODE == 1) {
        v = static_cast<double>(WP_TABVAL[k]);
        int32_t entry = 0, gst = 0;
        // In table mode the row number is not the model's entry number, so the pick id is the
        // entry found for the value, or 0 when the lookup fails.
        at_getval(1, 1, v, entry, gst);
        pick = gst == 0 ? entry : 0;
      } else {
        int32_t flag = 0, est = 0;
        at_entry(1, 1, k, flag, v, est);
        if (est != 0) v = 0.0;
      }
      gi_pspkid(pick);
      tx_fix2fld(v, 9, 4, text);
      dp_txtitem(vx, row(k), colr(DSP_CTEXT), 0, text);
    }
  } else {
    gi_pspkid(0);
    dp_txtitem(vx, row(1), colr(DSP_CTEXT), kNoWidth, nullptr);
  }
  gi_plb(50);
  gi_pres(1, kName1);
  gi_plb(200);
  int32_t c = WP_TABMODE == 1 ? WP_CURALT : WP_CURWID;
  // Without widths the single message row takes the outline.
  if (n < 1) c = 1;
  if (c >= 1 && page_of(c) == p) {
    const float y0 = row(c) + fh(l.loy);
    dp_outline(fx(l.loutx0), y0, fx(l.loutx1), y0 + fh(l.loh), colr(DSP_CHILITE));
  }
  gi_plb(300);
  const int32_t w = at_getwidth();
  if (w != 0) {
    // mst must start at 0, because dp_stlabel writes it only when the value is not in the table;
    // the marker is then left out.
    int32_t index = w, mst = 0;
    if (WP_TABMODE == 1) {
      dp_stlabel(4, mst);
      index = WP_MARKIDX;
    }
    if (mst == 0 && index >= 1 && page_of(index) == p)
      dp_txtitem(fx(l.markx), row(index), colr(DSP_CHILITE), kInUse, nullptr);
  }
  gi_plb(400);
  gi_plb(500);
  gi_clsst();
}

void build_panel(int32_t p) {
  const WP_LAYSET& l = wp_layout();
  open_empty(ST_WPANEL);
  gi_psln(1);
  gi_psedfg(0);
  gi_psis(1);
  gi_txtattr(1);
  dp_txtitem(fx(l.head1x), fy(l.head1y), colr(DSP_CTEXT), kHeading1, nullptr);
  dp_txtitem(fx(l.head2x), fy(l.head2y), colr(DSP_CTEXT), kHeading2, nullptr);
  gi_pads(1, kName1);
  gi_plb(50);
  int32_t st = 0;
  const int32_t n = width_count(st);
  // An empty table still counts one page, since (0 - 1) / 20 truncates to 0. With 45 widths and 20
  // per page q is 3, so buttons 4 to 12 are drawn in DSP_CBACK.
  const int32_t q = st == 9 ? 1 : (n - 1) / WP_PERPAGE + 1;
  // Enough buttons for 240 widths: 12 in rows of 4, or 24 in rows of 6. Page numbers serve as pick
  // ids and so stay below the 30 to 33 of the bottom buttons.
  const int32_t buttons = 239 / WP_PERPAGE + 1, across = WP_PRESET == 2 ? 6 : 4;
  TEXT16 num[16];
  for (int32_t k = 1; k <= buttons; ++k) {
    const float x = fx(l.pagex + static_cast<float>((k - 1) % across) * l.pagedx);
    const float y = fy(l.pagey + static_cast<float>((k - 1) / across) * l.pagedy);
    gi_pspkid(k);
    tx_fmt2txt(k, num);
    const int32_t c = k == p ? colr(DSP_CHILITE) : k > q ? colr(DSP_CBACK) : colr(DSP_CPLAIN);
    dp_txtitem(x, y, c, 0, num);
  }
  gi_plb(75);
  float px = 0, py = 0, g[4], m[4];
  dp_qgeowd1(px, py);
  qrygeo(&g[0], &g[1], &g[2], &g[3]);
  dp_qbox4(m[0], m[1], m[2], m[3]);
  const float f = l.stripw / 30.0f, b = m[3] - m[2], y0 = g[2] + py;
  const float xa = fx(1.0f - l.stripw + f), xb = fx(1.0f - l.stripw / 2.0f), xc = fx(1.0f - f);
  const int32_t back = colr(DSP_CBACK);
  gi_pspkid(30);
  gi_fillbox(xa, xb, y0 + b, b, back);
  gi_pspkid(31);
  gi_fillbox(xb, xc, y0 + b, b, back);
  gi_pspkid(32);
  gi_fillbox(xa, xb, y0, b, back);
  gi_pspkid(33);
  gi_fillbox(xb, xc, y0, b, back);
  // Pick id 33 is still in effect here; removing the name sets the frame and labels that follow
  // apart from the pickable boxes.
  gi_pres(1, kName1);
  dp_panelframe(fx(1.0f - l.stripw), fx(1.0f), xb, y0, b);
  gi_pstxpr(1);
  gi_pstxal(0, 3);
  const float upper = y0 + 1.5f * b, lower = y0 + 0.5f * b;
  dp_txtitem(fx(l.lblx[0]), upper, colr(DSP_CLABEL), kBtn30, nullptr);
  dp_txtitem(fx(l.lblx[1]), upper, colr(DSP_CLABEL), kBtn30 + 1, nullptr);
  gi_plb(100);
  dp_txtitem(fx(l.lblx[2]), lower, WP_TABMODE == 1 ? colr(DSP_CHILITE) : colr(DSP_CLABEL),
             kTableMode, nullptr);
  gi_plb(125);
  dp_txtitem(fx(l.lblx[3]), lower, colr(DSP_CLABEL), kBtn33, nullptr);
  gi_plb(300);
  gi_pstxal(0, 0);
  gi_clsst();
}

}  // namespace

void dp_grp2body(const int32_t& mode, int32_t& status) {
  status = 0;
  if (mode != 1 && mode != 3) {
    dp_panelfree(AR_WLIST);
    return;
  }
  // A list that was not posted stays unbuilt. One that was posted still holds its area, so only
  // mode 1 asks for one.
  if (mode == 3 && !dp_rbldrule(ST_WLIST)) return;
  // In mode 1 this gives the same page as show_page, so the list agrees with the panel although
  // WP_PAGE is not yet updated.
  const int32_t p = mode == 3 ? WP_PAGE : page_of(WP_CURWID < 1 ? 1 : WP_CURWID);
  if (mode == 1 && !dp_panelarea(0, AR_WLIST)) {
    status = 1;
    return;
  }
  float win[4], vp[4];
  list_rects(p, win, vp);
  dp_arealay(2, AR_WLIST, win, vp);
  build_list(p);
  gi_postvw(1, AR_WLIST, ST_WLIST, 0.0f);
}

void dp_rbldgrp2(const int32_t& mode, int32_t& status) {
  if (!dp_panelmode(mode, dp_wppreset, dp_grp2body, ST_WPANEL, AR_WPANEL, status)) return;
  const int32_t p = show_page(mode);
  float win[4], vp[4];
  dp_striprects(wp_layout().stripw, WP_SIDE, 0.0f, win, vp);
  dp_arealay(2, AR_WPANEL, win, vp);
  build_panel(p);
  gi_postvw(1, AR_WPANEL, ST_WPANEL, 0.0f);
  if (mode == 1) {
    // The list's status replaces the panel's: 1 here means that the panel is posted but the list
    // got no area.
    dp_grp2body(1, status);
    WP_PAGE = p;
  }
}
