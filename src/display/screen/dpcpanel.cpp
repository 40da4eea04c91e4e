// Colour panel and colour list.
#include "display/screen/dpcpanel.h"

#include "display/screen/dparea.h"
#include "display/screen/dpchart.h"
#include "display/screen/dpwidth.h"
#include "graphics/bd_graphics.h"
#include "graphics/gica.h"
#include "graphics/giphigs.h"
#include "graphics/giscreen.h"
#include "model/attr.h"
#include "phigs/phigs.h"
#include "tavrin.h"
#include "ui/txfmt.h"

// Tied to CP_PAGES: 120 colours at 20 a page fill 6 pages, at 10 a page 12, and one more page
// holds the system colours.
int32_t CP_PERPAGE = 20;
int32_t CP_PAGES = 7;
// Page on show, 1 to CP_PAGES; the last one is the system-colour page.
int32_t CP_PAGE = 1;
// Current user colour, 1-120, or 0 for the first system colour.
int32_t CP_CURCLR = 1;
// 1 while the button is active. An inactive button is drawn without its label and under pick id 0.
int32_t CP_BTN32 = 1;
int32_t CP_BTN33 = 1;
int32_t AR_CPANEL = 0;
int32_t AR_CLIST = 0;
// Structure ids stay taken when the panel is removed, so a later show can reuse both the id and
// its contents.
int32_t ST_CPANEL = 0;
int32_t ST_CLIST = 0;

void dp_cpanelstart() {
  CP_PERPAGE = 20;
  CP_PAGES = 7;
  CP_PAGE = 1;
  CP_CURCLR = 1;
  CP_BTN32 = 1;
  CP_BTN33 = 1;
  AR_CPANEL = 0;
  AR_CLIST = 0;
  ST_CPANEL = 0;
  ST_CLIST = 0;
}

// Converts CP_PAGE so that the same colours stay on show. Large page 3 (colours 41-60) becomes
// small page 5 (41-50), and small pages 5 and 6 both go back to 3; the system page maps 7 to 13
// and back. The old CP_PRESET is tested before it is overwritten, so a call without a change of
// preset leaves the page alone.
void dp_cppreset() {
  if (phstat.devword < 10) {
    if (CP_PRESET == 1) CP_PAGE = 2 * CP_PAGE - 1;
    CP_PRESET = 2;
    CP_PERPAGE = 10;
    CP_PAGES = 13;
  } else {
    if (CP_PRESET == 2) CP_PAGE = (CP_PAGE - 1) / 2 + 1;
    CP_PRESET = 1;
    CP_PERPAGE = 20;
    CP_PAGES = 7;
  }
}

// Numbers outside 1-120, such as the system-colour rows from 121 on, belong to the last page. With
// 20 a page, colour 40 is on page 2 and 41 on page 3.
int32_t dp_cppageof(int32_t c) {
  if (c < 1 || c > 120) return CP_PAGES;
  return (c - 1) / CP_PERPAGE + 1;
}

// A rebuild stays on the page the user was looking at, while any other mode opens the page that
// holds the current colour. Call it after dp_cppreset, since the result depends on the page size.
int32_t dp_cpshowpage(int32_t mode) {
  if (mode == 3) return CP_PAGE;
  if (CP_CURCLR == 0) return CP_PAGES;
  return dp_cppageof(CP_CURCLR);
}

int32_t dp_cpcuritem() {
  return CP_CURCLR == 0 ? 122 : CP_CURCLR;
}

bool dp_stexists(int32_t id) {
  if (id == 0) return false;
  int32_t err = 0, state = 0;
  pqstst(&id, &err, &state);
  return err == 0 && state != 0;
}

// Deletes the structure as a side effect, even when the answer is false. Postings are counted
// first because they are gone after the deletion. True tells the caller to build the structure
// again, and the id stays valid for that.
bool dp_rbldrule(int32_t id) {
  if (!dp_stexists(id)) return false;
  int32_t err = 0, count = 0, views[AREA_NID + 1] = {};
  gi_pxqwvpo(phstat.wkid, id, AREA_NID + 1, err, count, views);
  gi_pdst(id);
  return err == 0 && count > 0;
}

// The window is the strip at the right edge, where the items are drawn, and only the viewport
// follows the side. With stripw 0.16 the window covers 0.84 to 1, and side 1 shows it at 0 to
// 0.16. The inset is taken from both rectangles alike, so the horizontal scale stays 1.
void dp_striprects(float stripw, int32_t side, float inset, float win[4], float vp[4]) {
  const float f0 = side == 1 ? 0.0f : 1.0f - stripw, f1 = side == 1 ? stripw : 1.0f;
  dp_geoconv(0, f0, 0.0f, vp[0], vp[2]);
  dp_geoconv(0, f1, 1.0f, vp[1], vp[3]);
  dp_geoconv(0, 1.0f - stripw, 0.0f, win[0], win[2]);
  dp_geoconv(0, 1.0f, 1.0f, win[1], win[3]);
  vp[0] += inset;
  vp[1] -= inset;
  win[0] += inset;
  win[1] -= inset;
}

void dp_outline(float x0, float y0, float x1, float y1, int32_t colour) {
  const float px[5] = {x0, x1, x1, x0, x0}, py[5] = {y0, y0, y1, y1, y0};
  dp_plcolr2(5, px, py, colour);
}

float dp_fracx(float f) {
  float x = 0, y = 0;
  dp_geoconv(0, f, 0.0f, x, y);
  return x;
}
float dp_fracy(float f) {
  float x = 0, y = 0;
  dp_geoconv(0, 0.0f, f, x, y);
  return y;
}
// A height is a difference, so the lower edge of the graphics area is not added as it is in
// dp_fracy.
float dp_frach(float f) {
  float g[4];
  qrygeo(&g[0], &g[1], &g[2], &g[3]);
  return f * (g[3] - g[2]);
}

// Keeps an area that is still in use, so showing a panel twice does not take a second one. On
// failure the area word is set to 0, which the other routines read as no area.
bool dp_panelarea(int32_t sw2, int32_t& area) {
  if (area != 0 && dp_validarea(area)) return true;
  int32_t st = 0;
  dp_areavpset(1, dsp_areacolr[DSP_CBACK], sw2, dsp_areacolr[DSP_CEDGE], area, st);
  if (st != 0) {
    area = 0;
    return false;
  }
  return true;
}

// The word is cleared even if the release fails, because the viewport id may go to another area.
void dp_panelfree(int32_t& area) {
  int32_t st = 0;
  if (area != 0) dp_areavp(area, st);
  area = 0;
}

void dp_panelid(int32_t& id) {
  if (id != 0) return;
  int32_t st = 0;
  VIDget(id, st);
}

void dp_panelframe(float x0, float x1, float xb, float y0, float b) {
  const int32_t plain = dsp_areacolr[DSP_CPLAIN];
  dp_plcolr(x0, y0 + 2.0f * b, x1, y0 + 2.0f * b, plain);
  dp_plcolr(x0, y0 + b, x1, y0 + b, plain);
  dp_plcolr(x0, y0, x1, y0, plain);
  dp_plcolr(xb, y0, xb, y0 + 2.0f * b, plain);
}

// Does the steps shared by panels with a second area and returns true when the caller must still
// lay out and draw the main panel. For remove and rebuild it runs body itself; for mode 1 the
// caller has to run it. The preset comes before any drawing because page size and layout depend on
// it.
bool dp_panelmode(int32_t mode, void (*preset)(), void (*body)(const int32_t&, int32_t&),
                  int32_t strid, int32_t& area, int32_t& status) {
  status = 0;
  int32_t st = 0;
  if (mode != 1 && mode != 3) {
    preset();
    dp_panelfree(area);
    body(mode, st);
    return false;
  }
  if (mode == 3) {
    const bool shown = dp_stexists(strid);
    preset();
    body(3, st);
    return shown && dp_rbldrule(strid);
  }
  preset();
  if (!dp_panelarea(1, area)) {
    status = 1;
    return false;
  }
  return true;
}

namespace {

constexpr int32_t kSysName = 23187;   // + m: system colour names 23188-23192
constexpr int32_t kInUse = 23193;     // marker of the colour in use
constexpr int32_t kKind1 = 23194;     // kind markers 23194, 23195
constexpr int32_t kHeading = 23196;   // panel heading
constexpr int32_t kSysPage = 23197;   // system-colour page button
constexpr int32_t kStepHead = 23198;  // heads of the step columns 23198-23200
constexpr int32_t kBtnLabel = 23204;  // labels of buttons 30-33: 23204-23207

const int32_t kName1[1] = {1}, kName2[1] = {2};

int32_t colr(DSP_AREACOLR c) {
  return dsp_areacolr[c];
}

// Screen point of a fraction pair of the graphics area.
void at(float fx, float fy, float& x, float& y) {
  dp_geoconv(0, fx, fy, x, y);
}

// Button 32 can be shown: the workstation has more than 20 colours beyond the first user
// colour's index.
bool btn32_possible() {
  return phstat.ctablen > colr(DSP_CBASE) + 20;
}

// Row of list index c (1-based).
float row(int32_t c) {
  const CP_LAYSET& l = cp_layout();
  float x = 0, y = 0;
  at(0.0f, l.ly0 + static_cast<float>(c - 1) * l.ldy, x, y);
  return y;
}

float fx(float f) {
  return dp_fracx(f);
}
float fh(float f) {
  return dp_frach(f);
}

// The colour values (red, green, blue percentages) and kind of user colour k (mode 6) or
// system colour k (mode 5) with its kind (the state word, 1 or 2); false when the attribute
// control element has none.
bool colour_of(int32_t mode, int32_t k, int32_t words[4], int32_t& kind) {
  int32_t st = 0;
  kind = 0;
  at_ctlrec(mode, k, words, kind, st);
  return st == 0;
}

// Bottom rows of the strip: y of the lower row, its height b, and the x stops.
struct Bottom {
  float xa, xb, xc, y0, b;
};
// The rows are as high as the menu band. The left and lower edges are moved in by one device
// pixel.
Bottom bottom_rows() {
  const CP_LAYSET& l = cp_layout();
  float px = 0, py = 0, g[4], m[4];
  dp_qgeowd1(px, py);
  qrygeo(&g[0], &g[1], &g[2], &g[3]);
  dp_qbox4(m[0], m[1], m[2], m[3]);
  Bottom r{};
  r.xa = fx(1.0f - l.stripw) + px;
  r.xb = fx(1.0f - l.stripw / 2.0f);
  r.xc = fx(1.0f);
  r.b = m[3] - m[2];
  r.y0 = g[2] + py;
  return r;
}

// Label of button 32 (message 23206) in colour c, centred in the lower row.
void btn32_label(int32_t c) {
  const Bottom r = bottom_rows();
  float x = 0, y = 0;
  at(cp_layout().lblx[2], 0.0f, x, y);
  dp_txtitem(x, r.y0 + 0.5f * r.b, c, kBtnLabel + 2, nullptr);
}
void btn33_label() {
  const Bottom r = bottom_rows();
  float x = 0, y = 0;
  at(cp_layout().lblx[3], 0.0f, x, y);
  dp_txtitem(x, r.y0 + 0.5f * r.b, colr(DSP_CLABEL), kBtnLabel + 3, nullptr);
}

// The three values as right-justified 3-character numbers in the step block's third column.
void write_values(const int32_t* v) {
  const CP_LAYSET& l = cp_layout();
  TEXT16 num[8];
  for (int32_t i = 1; i <= 3; ++i) {
    float x = 0, y = 0;
    at(l.stepxr + 2.0f * l.stepdxr, l.stepyr + static_cast<float>(i) * l.stepdyr, x, y);
    tx_int2fld(v[i - 1], 2, 3, num);
    dp_txtitem(x, y, colr(DSP_CTEXT), 0, num);
  }
}
// With CP_CURCLR 0, or when no values can be read, nothing is written and the block just emptied
// by the caller stays blank.
void current_values() {
  int32_t w[4] = {}, kind = 0;
  if (CP_CURCLR >= 1 && colour_of(6, CP_CURCLR, w, kind)) write_values(w);
}

// Pick id of the page button of page k.
int32_t page_pick(int32_t k) {
  return k >= CP_PAGES ? 15 : k;
}

// The current-item outline of list row c when its page is p.
void item_outline(int32_t c, int32_t p) {
  if (dp_cppageof(c) != p) return;
  const CP_LAYSET& l = cp_layout();
  const float y = row(c);
  const float y0 = y + fh(l.loy);
  dp_outline(fx(l.loutx0), y0, fx(l.loutx1), y0 + fh(l.loh), colr(DSP_CHILITE));
}

// The colour in use: the current element colour, 122 (system colour 1) when 0, 0 when it is
// no list item.
int32_t in_use() {
  const int32_t c = at_getcolor2();
  if (c == 0) return 122;
  return c >= 1 && c <= 120 ? c : 0;
}
void in_use_marker(int32_t p) {
  const int32_t c = in_use();
  if (c == 0 || dp_cppageof(c) != p) return;
  dp_txtitem(fx(cp_layout().lcurx), row(c), colr(DSP_CHILITE), kInUse, nullptr);
}

void kind_marker(int32_t mode, int32_t k, float y) {
  int32_t w[4] = {}, kind = 0;
  if (!colour_of(mode, k, w, kind) || (kind != 1 && kind != 2)) return;
  dp_txtitem(fx(cp_layout().lkindx), y, colr(DSP_CTEXT), kKind1 + kind - 1, nullptr);
}
// Only colours that are both on the page and defined get a marker. With 25 colours and 20 a page,
// page 2 marks 21-25, and page 3 runs from 41 to 25, so its loop does nothing.
void kind_markers(int32_t p) {
  if (p >= CP_PAGES) {
    for (int32_t m = 1; m <= 5; ++m) kind_marker(5, m, row(122 + 2 * (m - 1)));
    return;
  }
  const int32_t first = (p - 1) * CP_PERPAGE + 1;
  int32_t last = p * CP_PERPAGE;
  if (last > CP_NCOLR) last = CP_NCOLR;
  for (int32_t k = first; k <= last; ++k) kind_marker(6, k, row(k));
}

// Places label 50 with its add-names element: after label 100 when every colour is defined,
// else just before the pick id of the first colour not defined.
void marker_block() {
  gi_psep(0);
  if (CP_NCOLR >= 120) {
    gi_pseplb(100);
    gi_posep(-1);
  } else {
    const int32_t first = CP_NCOLR < 0 ? 1 : CP_NCOLR + 1;
    gi_pxsepp(first);
    gi_posep(-1);
  }
  gi_plb(50);
  gi_pads(1, kName2);
}

// Opens the structure with the elements between labels a and b deleted; the element pointer
// stands at label a.
void open_block(int32_t id, int32_t a, int32_t b) {
  gi_opnst(id);
  gi_psep(0);
  gi_pdellb(a, b);
}

// The viewport is fixed at the height of one page, and the window slides down the column. For page
// 2 with 20 a page the window runs from the top of row 21 to the bottom of row 40. The system page
// starts at row 121, and its ten rows fit even the small preset's page.
void list_rects(int32_t p, float win[4], float vp[4]) {
  const CP_LAYSET& l = cp_layout();
  float px = 0, py = 0;
  dp_qgeowd1(px, py);
  dp_striprects(l.stripw, CP_SIDE, 2.0f * px, win, vp);
  const float per = static_cast<float>(CP_PERPAGE);
  float d = 0;
  at(0.0f, (per - 1.0f) * l.ldy + l.loy + l.ly0, d, vp[2]);
  at(0.0f, l.ly0 + l.loy + l.loh, d, vp[3]);
  at(0.0f, (static_cast<float>(p) * per - 1.0f) * l.ldy + l.loy + l.ly0, d, win[2]);
  win[2] -= 2.0f * py;
  at(0.0f, static_cast<float>(p - 1) * per * l.ldy + l.ly0 + l.loy + l.loh, d, win[3]);
  win[3] += py;
}

// Writes the rows of every page at once, so a page change only moves the window. What depends on
// the page or the current colour stands last, between labels 200, 300, 400 and 500, where
// dp_grp1alt can replace one block without touching the rest.
void build_list(int32_t p) {
  const CP_LAYSET& l = cp_layout();
  gi_opnst(ST_CLIST);
  gi_psln(1);
  gi_txtattr(4);
  gi_psedfg(0);
  gi_psis(1);
  gi_pads(1, kName1);
  gi_pstxpr(1);
  gi_pstxal(0, 4);
  const int32_t count = phstat.ctablen, base = colr(DSP_CBASE);
  const float coy = fh(l.lcoy), ch = fh(l.lch);
  const float x0 = fx(l.lcellx0), x1 = fx(l.lcellx1), nx = fx(l.lnumx);
  // The marker block goes in as it is written (no insertion into the written elements).
  const int32_t first_undefined = CP_NCOLR >= 120 ? 0 : CP_NCOLR < 0 ? 1 : CP_NCOLR + 1;
  TEXT16 num[8];
  for (int32_t k = 1; k <= 120; ++k) {
    const float y = row(k);
    const bool beyond = base + k > count;
    tx_int2fld(k, 2, 3, num);
    dp_txtitem(nx, y, beyond ? colr(DSP_CSYS1) : colr(DSP_CTEXT), 0, num);
    // This position, after the number and ahead of the pick id, must match marker_block, which
    // moves the block later.
    if (k == first_undefined) {  // where marker_block would put the block
      gi_plb(50);
      gi_pads(1, kName2);
    }
    gi_pspkid(k);
    gi_fillbox(x0, x1, y + coy, ch, beyond ? colr(DSP_CSYS1) : base + k - 1);
  }
  if (CP_NCOLR >= 120) {
    gi_plb(50);
    gi_pads(1, kName2);
  }
  gi_plb(100);
  gi_pres(1, kName2);
  const int32_t sys[5] = {colr(DSP_CSYS1), colr(DSP_CSYS2), colr(DSP_CHILITE), colr(DSP_CSYS4),
                          colr(DSP_CSYS5)};
  const float sx = fx(l.lsysx);
  for (int32_t m = 1; m <= 5; ++m) {
    // Pick ids count the system colours, while each colour takes two rows: colour 3 has pick id
    // 123, its name in row 125 and its cell in row 126.
    gi_pspkid(120 + m);
    dp_txtitem(sx, row(121 + 2 * (m - 1)), colr(DSP_CTEXT), kSysName + m, nullptr);
    const float y = row(122 + 2 * (m - 1)) + coy;
    gi_fillbox(x0, x1, y, ch, sys[m - 1]);
    dp_outline(x0, y, x1, y + ch, colr(DSP_CTEXT));
  }
  gi_pres(1, kName1);
  gi_plb(200);
  item_outline(dp_cpcuritem(), p);
  gi_plb(300);
  in_use_marker(p);
  gi_plb(400);
  kind_markers(p);
  gi_plb(500);
  gi_clsst();
}

void panel_rects(float win[4], float vp[4]) {
  dp_striprects(cp_layout().stripw, CP_SIDE, 0.0f, win, vp);
}

void build_panel(int32_t mode, int32_t p) {
  const CP_LAYSET& l = cp_layout();
  gi_opnst(ST_CPANEL);
  gi_psln(1);
  gi_psedfg(0);
  gi_psis(1);
  gi_pstxpr(1);
  gi_pstxal(0, 5);
  gi_txtattr(2);
  float x = 0, y = 0;
  at(l.headx, l.heady, x, y);
  dp_txtitem(x, y, colr(DSP_CTEXT), kHeading, nullptr);
  gi_txtattr(1);
  gi_pads(1, kName1);
  // Both presets give two rows of page buttons: 6 buttons at 4 across, or 12 at 6 across.
  const int32_t buttons = CP_PAGES - 1, across = CP_PRESET == 2 ? 6 : 4;
  TEXT16 num[8];
  for (int32_t k = 1; k <= buttons; ++k) {
    at(l.pagex + static_cast<float>((k - 1) % across) * l.pagedx,
       l.pagey + static_cast<float>((k - 1) / across) * l.pagedy, x, y);
    gi_pspkid(k);
    tx_fmt2txt(k, num);
    // dp_txtitem writes the text colour directly after the pick id element; recolour_after relies
    // on that order when the page changes.
    dp_txtitem(x, y, k == p ? colr(DSP_CHILITE) : colr(DSP_CPLAIN), 0, num);
  }
  gi_pspkid(15);
  at(l.sysx, l.sysy, x, y);
  dp_txtitem(x, y, p == CP_PAGES ? colr(DSP_CHILITE) : colr(DSP_CPLAIN), kSysPage, nullptr);
  gi_pspkid(0);
  for (int32_t c = 0; c < 3; ++c) {
    at(l.stepxr + static_cast<float>(c) * l.stepdxr, l.stepyr, x, y);
    dp_txtitem(x, y, colr(DSP_CTEXT), kStepHead + c, nullptr);
  }
  // Each row has two buttons with the same message text, told apart by their pick ids: 21-23 in
  // the first column and 24-26 in the second.
  for (int32_t i = 1; i <= 3; ++i) {
    const float yi = l.stepyr + static_cast<float>(i) * l.stepdyr;
    at(l.stepxr, yi, x, y);
    gi_pspkid(20 + i);
    dp_txtitem(x, y, colr(DSP_CPLAIN), kStepHead + 2 + i, nullptr);
    at(l.stepxr + l.stepdxr, yi, x, y);
    gi_pspkid(23 + i);
    dp_txtitem(x, y, colr(DSP_CPLAIN), kStepHead + 2 + i, nullptr);
  }
  // Bottom buttons. An inactive button keeps its pick id element, followed by pick id 0,
  // so that switching it on again finds it.
  const Bottom r = bottom_rows();
  const int32_t back = colr(DSP_CBACK);
  gi_pspkid(30);
  gi_fillbox(r.xa, r.xb, r.y0 + r.b, r.b, back);
  gi_pspkid(31);
  gi_fillbox(r.xb, r.xc, r.y0 + r.b, r.b, back);
  const bool has32 = btn32_possible();
  if (has32) {
    gi_pspkid(32);
    if (CP_BTN32 == 0) gi_pspkid(0);
    gi_fillbox(r.xa, r.xb, r.y0, r.b, back);
  } else {
    // Too few colours also switch the state word off, so modes 8 and 9 leave the button alone.
    CP_BTN32 = 0;
  }
  gi_pspkid(33);
  if (CP_BTN33 == 0) gi_pspkid(0);
  gi_fillbox(r.xb, r.xc, r.y0, r.b, back);
  gi_pres(1, kName1);
  dp_panelframe(fx(1.0f - l.stripw), fx(1.0f), r.xb, r.y0, r.b);
  gi_pstxpr(1);
  gi_pstxal(0, 3);
  const float upper = r.y0 + 1.5f * r.b;
  dp_txtitem(fx(l.lblx[0]), upper, colr(DSP_CLABEL), kBtnLabel, nullptr);
  dp_txtitem(fx(l.lblx[1]), upper, colr(DSP_CLABEL), kBtnLabel + 1, nullptr);
  // Labels 100, 125 and 150 fence the texts of buttons 32 and 33, so either can be replaced alone.
  // Texts put in later take on the alignment set above, which is why it is changed only after
  // label 150.
  gi_plb(100);
  if (has32 && CP_BTN32 == 1)
    btn32_label(mode == 3 && CP_CHARTON == 1 ? colr(DSP_CHILITE) : colr(DSP_CLABEL));
  gi_plb(125);
  if (CP_BTN33 == 1) btn33_label();
  gi_plb(150);
  gi_pstxal(0, 0);
  gi_plb(200);
  current_values();
  gi_plb(300);
  gi_clsst();
}

// True when the structure holds at least one element.
bool has_elements(int32_t id) {
  if (!dp_stexists(id)) return false;
  int32_t err = 0, type = 0, il = 0, rl = 0, sl = 0, e = 1;
  pqets(&id, &e, &err, &type, &il, &rl, &sl);
  return err == 0;
}

// Replaces the text-colour element after the pick id element of pick with one of colour c.
void recolour_after(int32_t pick, int32_t c) {
  gi_psep(0);
  gi_pxsepp(pick);
  int32_t err = 0, ep = 0;
  gi_pqep(err, ep);
  if (err != 0 || ep == 0) return;
  int32_t type = 0, il = 0, rl = 0, sl = 0;
  gi_pqcets(err, type, il, rl, sl);
  if (err != 0 || type != PHIGS_EL_PICK_ID) return;
  gi_posep(1);
  gi_pqcets(err, type, il, rl, sl);
  if (err != 0 || type != PHIGS_EL_TEXT_COLR_IND) return;
  gi_pdel();
  gi_pstxci(c);
}

// Switches button 32 or 33 (pick) off (on = false) or on in the open panel structure.
void switch_button(int32_t pick, bool on) {
  gi_psep(0);
  gi_pxsepp(pick);
  int32_t err = 0, ep = 0, type = 0, il = 0, rl = 0, sl = 0;
  gi_pqep(err, ep);
  if (err != 0 || ep == 0) return;
  gi_pqcets(err, type, il, rl, sl);
  if (err != 0 || type != PHIGS_EL_PICK_ID) return;
  if (!on) {
    gi_pspkid(0);
    return;
  }
  gi_posep(1);
  gi_pqcets(err, type, il, rl, sl);
  if (err == 0 && type == PHIGS_EL_PICK_ID) gi_pdel();
}

// A page outside 1 to CP_PAGES changes nothing. The outline and the in-use marker are not redrawn
// here; mode 1 of dp_grp1alt does that next.
void page_change(int32_t q) {
  if (q < 1 || q > CP_PAGES) return;
  if (dp_validarea(AR_CLIST)) {
    float win[4], vp[4];
    list_rects(q, win, vp);
    dp_arealay(2, AR_CLIST, win, vp);
  }
  if (dp_stexists(ST_CPANEL)) {
    gi_opnst(ST_CPANEL);
    // Needs the old CP_PAGE to find the button to reset, so the word is updated only after both
    // buttons are recoloured.
    recolour_after(page_pick(CP_PAGE), colr(DSP_CPLAIN));
    recolour_after(page_pick(q), colr(DSP_CHILITE));
    gi_clsst();
  }
  CP_PAGE = q;
  if (dp_stexists(ST_CLIST)) {
    open_block(ST_CLIST, 400, 500);
    kind_markers(q);
    gi_clsst();
  }
}

}  // namespace

void dp_grp1body(const int32_t& mode, int32_t& status) {
  status = 0;
  if (mode != 1 && mode != 3) {
    dp_panelfree(AR_CLIST);
    return;
  }
  // Deletes a posted list, so that it is built again below for the new screen; a list that was not
  // posted ends the rebuild here.
  if (mode == 3 && !dp_rbldrule(ST_CLIST)) return;
  const int32_t p = dp_cpshowpage(mode);
  if (mode == 1 && !dp_panelarea(0, AR_CLIST)) {
    status = 1;
    return;
  }
  float win[4], vp[4];
  list_rects(p, win, vp);
  dp_arealay(2, AR_CLIST, win, vp);
  // In mode 1 a kept list is posted with its old markers, which dp_rbldgrp1 brings up to date
  // through dp_grp1alt.
  if (!dp_stexists(ST_CLIST)) {
    dp_panelid(ST_CLIST);
    build_list(p);
  }
  gi_postvw(1, AR_CLIST, ST_CLIST, 0.0f);
}

// On a rebuild the list has already been redone inside dp_panelmode, so only the main panel is
// drawn here. On a show, status 1 can also mean that the main panel is up but the list area could
// not be created.
void dp_rbldgrp1(const int32_t& mode, int32_t& status) {
  if (!dp_panelmode(mode, dp_cppreset, dp_grp1body, ST_CPANEL, AR_CPANEL, status)) return;
  const int32_t p = dp_cpshowpage(mode);
  float win[4], vp[4];
  panel_rects(win, vp);
  dp_arealay(2, AR_CPANEL, win, vp);
  if (mode == 1 && dp_stexists(ST_CPANEL)) {
    gi_postvw(1, AR_CPANEL, ST_CPANEL, 0.0f);
    dp_grp1body(1, status);
    // CP_PAGE still holds the page from the last showing, which page_change needs to reset the old
    // button before it stores the new page.
    dp_grp1alt(1, p, nullptr);
    return;
  }
  dp_panelid(ST_CPANEL);
  build_panel(mode, p);
  gi_postvw(1, AR_CPANEL, ST_CPANEL, 0.0f);
  if (mode == 1) {
    dp_grp1body(1, status);
    CP_PAGE = p;
  }
}

// Updates parts of the shown panel by replacing labelled blocks instead of rebuilding the
// structures. The modes that edit a structure do nothing to it when it does not exist. What page
// means depends on the mode: a list page in modes 1 and 6, a system colour number in mode 7.
void dp_grp1alt(const int32_t& mode, const int32_t& page, const int32_t* values) {
  switch (mode) {
    case 1:
      page_change(page);
      dp_grp1alt(2, page, values);
      dp_grp1alt(4, page, values);
      dp_grp1alt(5, page, values);
      return;
    case 2:
      if (!has_elements(ST_CPANEL)) return;
      if (dp_stexists(ST_CLIST)) {
        open_block(ST_CLIST, 200, 300);
        item_outline(dp_cpcuritem(), CP_PAGE);
        gi_clsst();
        gi_markupd(1, AR_CLIST);
      }
      open_block(ST_CPANEL, 200, 300);
      current_values();
      gi_clsst();
      return;
    case 3:
      if (values == nullptr || !dp_stexists(ST_CPANEL)) return;
      open_block(ST_CPANEL, 200, 300);
      write_values(values);
      gi_clsst();
      return;
    case 4:
      if (!dp_stexists(ST_CLIST)) return;
      open_block(ST_CLIST, 300, 400);
      in_use_marker(CP_PAGE);
      gi_clsst();
      return;
    case 5: {
      if (!dp_stexists(ST_CLIST)) return;
      gi_opnst(ST_CLIST);
      gi_psep(0);
      gi_pseplb(50);
      int32_t err = 0, ep = 0;
      gi_pqep(err, ep);
      // Takes out the old label 50 and its add-names element before marker_block writes the pair
      // at the new place.
      if (err == 0 && ep > 0) gi_pdelra(ep, ep + 1);
      marker_block();
      gi_clsst();
      return;
    }
    case 6: {
      // The side flips even when no area is up, so the next show uses it. The chart's area is not
      // moved here; dp_arealbl mode 2 does that.
      CP_SIDE = 1 - CP_SIDE;
      float win[4], vp[4];
      if (dp_validarea(AR_CPANEL)) {
        panel_rects(win, vp);
        dp_arealay(2, AR_CPANEL, win, vp);
      }
      if (dp_validarea(AR_CLIST) && page >= 1 && page <= CP_PAGES) {
        list_rects(page, win, vp);
        dp_arealay(2, AR_CLIST, win, vp);
      }
      return;
    }
    case 7:
      if (page < 1 || page > 5 || !dp_stexists(ST_CLIST)) return;
      open_block(ST_CLIST, 200, 300);
      // System colour 3 gives row 126. Passing CP_PAGES as the page makes the page test in
      // item_outline hold, so the outline is written whichever page is on show.
      item_outline(120 + 2 * page, CP_PAGES);  // the cell row of system colour page
      gi_clsst();
      return;
    case 8:
    case 9:
      if (!dp_stexists(ST_CPANEL) || !btn32_possible() || CP_BTN32 != 1) return;
      open_block(ST_CPANEL, 100, 125);
      btn32_label(mode == 8 ? colr(DSP_CHILITE) : colr(DSP_CLABEL));
      gi_clsst();
      return;
    case 10:
    case 11: {
      if (!btn32_possible()) return;
      const bool on = mode == 11;
      if (CP_BTN32 == (on ? 1 : 0)) return;
      // Set even without a structure, so that a panel built later starts in this state.
      CP_BTN32 = on ? 1 : 0;
      if (!dp_stexists(ST_CPANEL)) return;
      gi_opnst(ST_CPANEL);
      switch_button(32, on);
      // The search for the labels must start from the top, because switch_button leaves the
      // element pointer at the button.
      gi_psep(0);
      gi_pdellb(100, 125);
      if (on) btn32_label(colr(DSP_CLABEL));
      gi_clsst();
      return;
    }
    case 12:
    case 13: {
      const bool on = mode == 13;
      if (CP_BTN33 == (on ? 1 : 0)) return;
      CP_BTN33 = on ? 1 : 0;
      if (!dp_stexists(ST_CPANEL)) return;
      gi_opnst(ST_CPANEL);
      switch_button(33, on);
      gi_psep(0);
      gi_pdellb(125, 150);
      if (on) btn33_label();
      gi_clsst();
      return;
    }
    default:
      return;
  }
}
