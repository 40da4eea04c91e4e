// The screen-area handler of the window-event chain and the function keys it makes.
#include <algorithm>
#include <cstring>

#include "base/packword.h"
#include "display/dpstruct.h"
#include "display/screen/dparea.h"
#include "graphics/bd_graphics.h"
#include "graphics/giphigs.h"
#include "graphics/giview.h"
#include "graphics/vm.h"
#include "model/colrtab.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/names.h"
#include "model/propblk.h"
#include "session/evdisp.h"
#include "session/evinput.h"
#include "session/evstate.h"
#include "session/fktab.h"
#include "session/popup.h"
#include "tavrin.h"
#include "ui/cstab.h"
#include "ui/cvtext.h"
#include "ui/ldlist.h"
#include "ui/msgarea.h"
#include "ui/msgparm.h"
#include "ui/pnpanel.h"
#include "winlib/winlib.h"

// The pop-up gets the event first, and an event it handles goes no further. Of the rest, class 1
// is tried as a location and class 5 as a pick; an event of another class leaves here unhandled.
void ev_areaevt(int32_t&, int32_t&, int32_t& handled, int32_t& result, int32_t& status) {
  status = 0;
  if (handled != 0) return;
  pn_popuprun(handled, result);
  if (handled != 0) return;
  if (ev_input.cls == 1) ev_arealoc(handled, result, status);
  if (ev_input.cls == 5) ev_areapick(handled, result, status);
}

namespace {

// The key pad's cell size and the screen rectangle and margins it is placed in.
struct PadGeo {
  // x0 to y1 bound the screen, mx and my are its margins, w and h are one character cell, gap is
  // the space between cells, and c is the side of a square key.
  float x0, x1, y0, y1, mx, my, w, h, gap, c;
};

PadGeo padgeo() {
  PadGeo g{};
  qrygeo(&g.x0, &g.x1, &g.y0, &g.y1);
  dp_qgeowd1(g.mx, g.my);
  g.gap = msgarea.cellg;
  const float hgt = g.y1 - g.y0;
  // The message area's cell size is used only while the screen's width is below 3.33 times its
  // height. A 40 by 10 screen has the ratio 4, so its cell becomes 10 / 31 in both directions.
  // Testing the height first avoids a division by zero.
  if (hgt > 0.0f && (g.x1 - g.x0) / hgt < 3.33f) {
    g.w = msgarea.cellw;
    g.h = msgarea.cellh;
  } else {
    g.w = g.h = hgt / 31.0f;
  }
  // A key is five character cells wide with a gap before, between and after them: w = 1 and gap =
  // 0.2 give 1.2 * 5 + 0.2 = 6.2.
  g.c = (g.w + g.gap) * 5.0f + g.gap;
  return g;
}

// The pad's picture in its own coordinates (lower-left corner at (ox, oy)): the four corner
// cells filled, the 7 x 7 grid lines, and each key's label in its cell; posted on the pad's
// view.
void padstruct(int32_t strid, const PadGeo& g, float ox, float oy) {
  const float c = g.c, size = 6.0f * c;
  const int32_t first = dspattr.w[8];
  // The grid takes its own colour where the workstation has a colour table.
  const int32_t grid = phstat.ctablen != 0 ? dspattr.w[16] : first;
  // The structure is emptied after opening, so drawing the pad again replaces the old picture
  // instead of adding to it.
  gi_opnst(strid);
  gi_pemst(strid);
  int32_t font = 0, prec = 0;
  cs_langcset(font, prec);
  gi_pstxfn(phstat.wkid, font);
  gi_pschh(g.h);
  gi_pschsp(g.gap);
  gi_pschxp(1.0f);
  gi_pstxpr(0);
  gi_psis(1);
  gi_pstxci(first);
  // The four corners have code 0 in ev_padcodes. Row 5, column 6 has no code either, but it is
  // left as an empty cell and not filled.
  for (const int32_t r : {1, 6})
    for (const int32_t col : {1, 6}) {
      const float left = ox + static_cast<float>(col - 1) * c;
      // Rows count from the top while y grows upward: the bottom edge of row 1 lies five key sides
      // above oy.
      const float bottom = oy + size - static_cast<float>(r) * c;
      gi_fillbox(left, left + c, bottom, c, first);
    }
  gi_psplci(grid);
  for (int32_t k = 0; k <= 6; ++k) {
    const float at = static_cast<float>(k) * c;
    const float hx[2] = {ox, ox + size}, hy[2] = {oy + at, oy + at};
    gi_ppl(2, hx, hy);
    const float vx[2] = {ox + at, ox + at}, vy[2] = {oy, oy + size};
    gi_ppl(2, vx, vy);
  }
  for (int32_t r = 1; r <= 6; ++r)
    for (int32_t col = 1; col <= 6; ++col) {
      const int32_t code = ev_padcodes[r - 1][col - 1];
      if (code == 0) continue;
      int32_t label = 0, st = 0;
      fk_slotlbl(1, &code, &label, st);
      // A key whose label cannot be found stays blank, and the remaining keys are still drawn.
      if (st != 0 || label == 0) continue;
      TEXT16 t[MS_TEXTMAX];
      int32_t bytes = 0;
      ms_textv(label, t, MS_TEXTMAX, bytes);
      const float left = ox + static_cast<float>(col - 1) * c;
      const float top = oy + size - static_cast<float>(r - 1) * c;
      gi_pxwtx(left + 0.5f * g.w, top - c + c / 3.5f, t, bytes);
    }
  gi_clsst();
  gi_postvw(1, ev_kpad.area, strid, 1.0f);
}

// A point in the pad's own coordinates as a screen point, into EV_STATE; then its key.
void padevent(const float* pt, int32_t& handled, int32_t& result) {
  // A point in the pad's view is handled even when it hits no key. The result becomes 1 only when
  // ev_keycode accepts the key's code.
  ev_state.source = 3;
  ev_state.viewidx = ev_input.viewidx;
  handled = 1;
  const PadGeo g = padgeo();
  // The pad's picture starts at the screen corner plus twice the margin, whereas the pad itself
  // stands at ev_kpad.ll. With the picture's left edge at 2, the pad's at 10 and a point at 5, the
  // screen x is 10 - 2 + 5 = 13.
  ev_state.x = ev_kpad.ll[0] - (g.x0 + 2.0f * g.mx) + pt[0];
  ev_state.y = ev_kpad.ll[1] - (g.y0 + 2.0f * g.my) + pt[1];
  float llx = ev_kpad.ll[0], lly = ev_kpad.ll[1], urx = ev_kpad.ur[0], ury = ev_kpad.ur[1];
  int32_t code = 0, st = 0;
  ev_keypad(3, ev_state.x, ev_state.y, llx, lly, urx, ury, code);
  if (code == 0) return;
  ev_keycode(ev_input.chdev, code, st);
  if (st == 0) result = 1;
}

// The event is claimed even when x hits no field; state 5 and the result are set only when
// ev_menuline returns status 0.
void menuevent(const float& x, int32_t& handled, int32_t& result) {
  ev_state.source = 3;
  ev_state.wdoid = 2;
  ev_state.viewidx = ev_input.viewidx;
  handled = 1;
  int32_t st = 0;
  ev_menuline(x, st);
  if (st == 0) {
    ev_state.state = 5;
    result = 1;
  }
}

// The list display takes an event in its view; a hit on an entry is a pick whose words are
// the entry and its column, from the list's window.
bool listevent(int32_t& handled, int32_t& result) {
  // h tells whether the event belongs to a list and r whether it hit an entry. Without h the
  // function returns false, so that ev_areapick can go on to the area fields; with h but no r the
  // event is handled without a result.
  int32_t h = 0, r = 0, list = 0, entry = 0, value = 0, st = 0;
  ld_areageo(h, r, list, entry, value, st);
  if (h == 0) return false;
  handled = 1;
  if (r == 0) return true;
  result = 1;
  ev_state.state = 1;
  ev_state.source = 6;
  ev_state.wdoid = list;
  ev_state.pickmdl = entry;
  ev_state.pickoff = value;
  ev_state.viewidx = ev_input.viewidx;
  return true;
}

// Area number 0 stands for no area, so an event whose view index is 0 does not match an area that
// was never set up.
bool isarea(int32_t area) {
  return area != 0 && ev_input.viewidx == area;
}

// The information panel's line: message texts with one parameter each, separated and
// ended by a blank.
constexpr int32_t kInfoMax = 2 * MP_RESULT + 2;

// The line needs kInfoMax elements. The last one is kept for the end mark, so text that does not
// fit is cut. A text of 3 units added to an empty line gives n = 4, the blank included.
void info_append(TEXT16* line, int32_t& n, const TEXT16* text) {
  for (int32_t k = 0; !text[k].is_end() && n < kInfoMax - 1; ++k) line[n++] = text[k];
  if (n < kInfoMax - 1) line[n++] = TX_BLANK;
  line[n] = TX_END;
}

// Message n with the 16-bit text as its parameter.
void info_message(int32_t n, const TEXT16* text, TEXT16* line, int32_t& len) {
  // The parameter has to be staged before ms_msgtext forms the message from it.
  ms_stagetext(1, text);
  TEXT16 msg[MP_RESULT + 1];
  ms_msgtext(n, 3, 1, msg);
  info_append(line, len, msg);
}

void info_panel(const TEXT16* line, int32_t len) {
  if (len <= 0) return;
  int32_t st = 0;
  pn_close(1, len, line, st);
}

// Item 5: the current view: a main view's name and description, another view's member
// position and name.
void view_info() {
  int32_t kind = 0, ref[2] = {0, 0};
  getvdt(&kind, ref);
  const ELEM_REF v{ref[0], ref[1]};
  // A view reference needs both its handle and its offset; without them no panel is shown.
  if (v.hdl == 0 || v.off == 0) return;
  TEXT16 line[kInfoMax];
  int32_t len = 0;
  int32_t st = 0;
  if (kind == 0) {
    char name[41] = {};
    el_getname40(v, name, st, 40);
    TEXT16 uname[CV_MAXUNITS + 1];
    int32_t cs = 0;
    cs_nat2ucs(2, 0, name, uname, cs);
    // A name that cannot be read or converted becomes empty text, so its message still appears and
    // the description can follow.
    if (st != 0 || cs != 0) uname[0] = TX_END;
    info_message(25052, uname, line, len);
    TEXT16 desc[81];
    ev_getvwtxt(v, desc, st);
    // ev_getvwtxt fills 80 units without an end mark, so the 81st element closes the text here.
    desc[80] = TX_END;
    if (st != 0) desc[0] = TX_END;
    info_message(25051, desc, line, len);
  } else {
    int32_t member = 0;
    md_findmember(v, member);
    // The member position is a number and travels in MSGPARM, unlike the names, which are staged
    // as text. It must be set before the message is formed.
    MSGPARM.i[0] = member;
    TEXT16 msg[MP_RESULT + 1];
    ms_msgtext(25053, 1, 1, msg);
    info_append(line, len, msg);
    TEXT16 name[EL_NAME16MAX];
    el_getname16(v, name, st);
    if (st != 0) name[0] = TX_END;
    info_message(25054, name, line, len);
  }
  info_panel(line, len);
}

// Item 6: the text of the element that the model's record word 29 designates.
void element_info() {
  TEXT16 text[EL_NAME16MAX] = {};
  int32_t index = 0;
  ELEM_REF e{0, 0};
  md_getw29(text, index, e);
  if (e.off == 0) return;
  // Text delivered together with the reference takes precedence; only when it is empty is the
  // element's own name read. If that is empty too, no panel appears.
  if (text[0].is_end()) {
    int32_t st = 0;
    el_getname16(e, text, st);
    if (st != 0) return;
  }
  if (text[0].is_end()) return;
  TEXT16 line[kInfoMax];
  int32_t len = 0;
  info_message(25054, text, line, len);
  info_panel(line, len);
}

}  // namespace

EV_KEYPAD ev_kpad;

// Priorities by area slot, read by ev_setvwrep: row 0 for an area whose first view-word field is
// 1, row 1 for the others.
int32_t ev_vwpri[2][30];

void ev_kpadstart() {
  ev_kpad = EV_KEYPAD{};
  for (int32_t k = 0; k < 30; ++k) {
    ev_vwpri[0][k] = 1;
    ev_vwpri[1][k] = 2;
  }
}

void ev_setvwrep(const int32_t& mode, const int32_t& area) {
  AREAREC* r = dp_arearec(area);
  if ((mode != 0 && mode != 1) || r == nullptr) return;
  int32_t f[4] = {};
  // The view word packs four fields. Only the second, the activity, is replaced by mode; the other
  // three are written back as they were read.
  upacki(&r->viewword, &f[0], &f[1], &f[2], &f[3]);
  if (dp_validarea(area)) {
    ut_pack4(f[0], mode, f[2], f[3], r->viewword);
    // The view is set again as inquired, with its activity switched.
    int32_t err = 0, upd = 0, xyclip = 0, bclip = 0, fclip = 0, bgflag = 0, bgcol = 0;
    int32_t bdflag = 0, bdcol = 0, active = 0;
    GiMx4 o4, m4;
    float clip[6] = {};
    gi_qviewrep(phstat.wkid, area, 0, err, upd, o4, m4, clip, xyclip, bclip, fclip, bgflag, bgcol,
                bdflag, bdcol, active);
    if (err == 0) {
      // An area's view is 2-D: rows and columns 1, 2 and 4 of the 4 x 4 form.
      static constexpr int kIdx[3] = {0, 1, 3};
      GiMx3 o3, m3;
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
          o3[i][j] = o4[kIdx[i]][kIdx[j]];
          m3[i][j] = m4[kIdx[i]][kIdx[j]];
        }
      gi_setvwrep(phstat.wkid, area, o3, m3, clip, xyclip, bgflag, bgcol, bdflag, bdcol, mode);
    }
  }
  // The priority is set even if the view could not be set again. Slots 2 to 30 take it from
  // ev_vwpri and other slots use t + 1: slot 40 with a first field of 0 has t = 1 and gets
  // priority 2.
  const int32_t slot = dp_areaslot(*r);
  const int32_t t = f[0] == 1 ? 0 : 1;
  const int32_t pri = slot <= 1 ? t + 1 : slot <= 30 ? ev_vwpri[t][slot - 1] : t + 1;
  int32_t st = 0;
  VMSETPRI(area, 1, pri, st);
}

// Rows run from the top and columns from the left. padstruct labels the keys from this table and
// ev_keypad reads hits from it, so picture and hit test agree. The entries are codes for
// fk_findcode, not key numbers, and 0 marks a place without a key.
const int32_t ev_padcodes[6][6] = {{0, 1, 2, 3, 4, 0},       {5, 6, 7, 8, 9, 10},
                                   {11, 12, 13, 14, 15, 16}, {17, 18, 19, 20, 21, 22},
                                   {23, 24, 25, 26, 27, 0},  {0, 29, 30, 31, 32, 0}};

// Finds the menu field under x by counting separators up to its column. In "/AB/CD/" column 5 has
// two separators at or before it, so the value is 2; with three in all, 2 lies strictly between 0
// and 3 and status becomes 0. A column before the first separator or past the text gives 0 and
// leaves status at 1.
void ev_menuline(const float& x, int32_t& status) {
  status = 1;
  float x0, x1, y0, y1, mx, my;
  qrygeo(&x0, &x1, &y0, &y1);
  dp_qgeowd1(mx, my);
  const float pitch = msgarea.cellw + msgarea.cellg;
  if (pitch <= 0.0f) return;
  const double colf = (x - (x0 + mx)) / pitch + 1.0;
  // Written as a negated range test so that a NaN is refused too; converting a value that int32_t
  // cannot hold would be undefined.
  if (!(colf >= -1.0e9 && colf <= 1.0e9)) return;
  const int32_t col = static_cast<int32_t>(colf);  // truncated
  int32_t k = 0;
  // Zones with a first column of 0 are skipped, and the first zone that contains the column wins.
  for (int32_t z = 1; z <= MN_ZONES && k == 0; ++z)
    if (msgarea.zfirst[z - 1] != 0 && msgarea.zfirst[z - 1] <= col && msgarea.zlast[z - 1] >= col)
      k = z;
  if (k == 0) return;
  // chcode, and chvalue below, are stored before the field is judged, so both change even when
  // status stays 1. Callers must go by status.
  ev_state.chcode = msgarea.zmenu[k - 1];
  const int32_t c = col - msgarea.zfirst[k - 1] + 1;
  const int32_t len = std::clamp(msgarea.zwidth[k - 1], 0, MS_COLS);
  const TEXT16* text = ms_row(7 + k);
  int32_t seps = 0, value = 0, last = 0;
  for (int32_t i = 1; i <= len; ++i) {
    const uint16_t u = text[i - 1].value();
    // 0xFF0F is the full-width form of the slash and separates fields just as 0x002F does.
    if (u == 0x002F || u == 0xFF0F) {
      ++seps;
      last = i;
    }
    if (i == c) value = seps;
  }
  // The closing separator counts as part of the field before it: column 7 of "/AB/CD/" first gives
  // 3 and then 2.
  if (c == last) --value;
  ev_state.chvalue = value;
  if (value > 0 && value < seps) status = 0;
}

// Mode 1 places the pad near a point and shows it, mode 2 hides it, and mode 3 finds the code
// under a point. Mode 1 fills in the rectangle, which mode 3 expects as input.
void ev_keypad(const int32_t& mode, const float& x, const float& y, float& llx, float& lly,
               float& urx, float& ury, int32_t& code) {
  if (mode == 3) {
    code = 0;
    const float c = (urx - llx) / 6.0f;
    // Every point outside the pad, and one on its bottom or right edge, selects no key.
    if (!(c > 0.0f) || x < llx || x >= urx || y <= lly || y > ury) return;
    const int32_t col = static_cast<int32_t>((x - llx) / c) + 1;
    // On a pad from 0 to 60 in both directions c is 10; the point (25, 55) falls in column 3 and
    // row 1, which is code 2.
    const int32_t row = static_cast<int32_t>((ury - y) / c) + 1;
    // Rounding can still carry a point close to the right or bottom edge to 7, which would index
    // outside the table.
    if (col < 1 || col > 6 || row < 1 || row > 6) return;
    code = ev_padcodes[row - 1][col - 1];
    return;
  }
  if (mode == 2) {
    if (ev_kpad.area != 0) ev_setvwrep(0, ev_kpad.area);
    return;
  }
  if (mode != 1) return;
  const PadGeo g = padgeo();
  const float size = 6.0f * g.c;
  auto limit = [](float v, float lo, float hi) { return std::max(lo, std::min(v, hi)); };
  // Unless the screen limits move it, the pad is placed so that the point lies in the middle of
  // the bottom row's second key, code 29. When the pad is larger than the room available, the
  // lower limit wins.
  llx = limit(x - 1.5f * g.c, g.x0 + 2.0f * g.mx, g.x1 - 2.0f * g.mx - size);
  lly = limit(y - 0.5f * g.c, g.y0 + 2.0f * g.my, g.y1 - 2.0f * g.my - size);
  urx = llx + size;
  ury = lly + size;
  // The rectangle is remembered because padevent needs it later to turn a point in the picture
  // into a screen point.
  ev_kpad.ll[0] = llx, ev_kpad.ll[1] = lly, ev_kpad.ur[0] = urx, ev_kpad.ur[1] = ury;
  if (ev_kpad.area == 0) return;
  // The picture stays at (ox, oy) and only the viewport follows the pad. A structure whose status
  // is already 2 can therefore be used as it stands after the pad has moved.
  const float ox = g.x0 + 2.0f * g.mx, oy = g.y0 + 2.0f * g.my;
  const float win[4] = {ox, ox + size, oy, oy + size};
  const float vp[4] = {llx, urx, lly, ury};
  dp_arealay(2, ev_kpad.area, win, vp);
  const int32_t strid = msgarea.strids[EV_KPADSTR];
  int32_t sst = 0;
  if (strid > 0) gi_pqstst(strid, sst);
  if (strid > 0 && sst != 2) padstruct(strid, g, ox, oy);
  // The view is made active last, when its layout and picture are in place.
  ev_setvwrep(1, ev_kpad.area);
}

// Only the prompt area, the pad and a list take a location; one anywhere else stays unhandled.
void ev_arealoc(int32_t& handled, int32_t& result, int32_t& status) {
  status = 0;
  if (isarea(AR_PROMPT)) {
    menuevent(ev_input.pt[0], handled, result);
  } else if (isarea(ev_kpad.area)) {
    padevent(ev_input.pt, handled, result);
  } else {
    listevent(handled, result);
  }
}

void ev_areapick(int32_t& handled, int32_t& result, int32_t& status) {
  status = 0;
  // s and p are the first two words of the pick path's first entry, or 0 when the path is empty.
  const int32_t s = ev_input.depth >= 1 ? ev_input.path[0][0] : 0;
  const int32_t p = ev_input.depth >= 1 ? ev_input.path[0][1] : 0;
  if (isarea(AR_PROMPT)) {
    menuevent(ev_input.pickpt[0], handled, result);
  } else if (isarea(AR_MSG)) {
    ev_state.source = 3;
    ev_state.wdoid = 1;
    ev_state.viewidx = ev_input.viewidx;
    handled = 1;
    result = 0;
    // p holds 1000 times a group plus an item, so 1005 is item 5 of group 1. These items act at
    // once and make no event, which is why result is 0.
    if (p / 1000 == 1 && p % 1000 == 2) ev_keynotify(0, nullptr);
    if (p / 1000 == 1 && p % 1000 == 5) view_info();
    if (p / 1000 == 1 && p % 1000 == 6) element_info();
  } else if (isarea(AR_KEYBOX)) {
    ev_state.source = 3;
    ev_state.viewidx = ev_input.viewidx;
    handled = 1;
    int32_t st = 0;
    // In the key box area p is itself the code to look up.
    ev_keycode(ev_input.chdev, p, st);
    if (st == 0) result = 1;
  } else if (isarea(ev_kpad.area)) {
    // The list is tried before the area fields. If ev_areafld finds no field, the pick stays
    // unhandled and ev_state is not touched.
    padevent(ev_input.pickpt, handled, result);
  } else if (!listevent(handled, result) && ev_input.viewidx != 0 && p != 0) {
    int32_t f1 = 0, f2 = 0, st = 0;
    ev_areafld(ev_input.viewidx, f1, f2, st);
    if (f1 == 0) return;
    ev_state.state = 5;
    ev_state.source = 5;
    ev_state.wdoid = s;
    ev_state.chcode = s;
    ev_state.chvalue = p;
    ev_state.viewidx = ev_input.viewidx;
    handled = 1;
    result = 1;
  }
}

// slot counts from 1 and the first slot with the code wins. A slot without a record gives key 0
// with status 0, so callers must test the key as well. When status is 1 or 2, slot and key are
// left unchanged.
void fk_findcode(const int32_t& code, int32_t& slot, int32_t& key, int32_t& status) {
  if (fk_tab.cur == nullptr) {
    status = 1;
    return;
  }
  for (int32_t s = 0; s < FK_NSLOTS; ++s) {
    if (fk_tab.btnmap[s] != code) continue;
    slot = s + 1;
    const FK_KEYREC* r = fk_slotrec(s);
    key = r != nullptr ? r->key : 0;
    status = 0;
    return;
  }
  status = 2;
}

// Turns a code into an event state, and status 0 tells the caller that an event was made. Key 28
// sets state 2 but returns 1, so padevent and ev_areapick raise no result for it. Key 32 makes
// state 4 without selecting a key.
void ev_keycode(const int32_t& device, const int32_t& code, int32_t& status) {
  int32_t slot = 0, k = 0, st = 0;
  fk_findcode(code, slot, k, st);
  if (st != 0 || k == 0) {
    status = 2;
    return;
  }
  if (k == 28) {
    ev_state.state = 2;
    status = 1;
    return;
  }
  if (k == 32) {
    ev_state.state = 4;
    status = 0;
    return;
  }
  ev_state.state = 6;
  // Key 29 works as a switch: pressed while it is already the current key, it brings back the
  // previous one. Device 5 is excepted, so there key 29 is selected again.
  if (k == 29 && device != 5) {
    int32_t cur = 0;
    fk_curkey(cur);
    if (cur == 29) fk_prevkey(k);
  }
  ev_state.keycode = k;
  fk_selkey(k, st);
  status = 0;
}

void ev_keynotify(const int32_t& mode, const char*) {
  if (mode != 0) return;
  int32_t k = 0;
  fk_curkey(k);
  // Without a current key there is nothing to announce.
  if (k == 0) return;
  int32_t one = 1, six = 6, zero = 0;
  winlib_call(9, {&one, &one, &six, &k, &zero});
}

namespace {
constexpr int32_t kVwTxtProp = 300;
constexpr int32_t kVwTxtMax = 80;
}  // namespace

// text must have room for 80 units. It is filled with blanks first and written again only after a
// successful read, so a failure leaves 80 blanks. No end mark is added.
void ev_getvwtxt(const ELEM_REF& e, TEXT16* text, int32_t& status) {
  for (int32_t i = 0; i < kVwTxtMax; ++i) text[i] = TX_BLANK;
  if (el_gettype(e) != 20600) {
    status = 103;
    return;
  }
  int32_t words[kVwTxtMax / 2] = {}, form = 0, nread = 0;
  // Two 16-bit units share one 32-bit word, so the 80 units take 40 words.
  el_propget(e, kVwTxtProp, 0, kVwTxtMax / 2, 0, form, words, nread, status);
  if (status != 0) return;
  // The count is limited before the copy so that it cannot run past the words read or the caller's
  // text.
  nread = std::clamp(nread, 0, kVwTxtMax / 2);
  std::memcpy(text, words, static_cast<std::size_t>(nread) * sizeof(int32_t));
}

void ev_putvwtxt(const ELEM_REF& e, const TEXT16* text, const int32_t& n, int32_t& status) {
  if (el_gettype(e) != 20600) {
    status = 103;
    return;
  }
  // A text that is too long is refused with status 12 before the element is changed; it is not
  // cut.
  if (n < 0 || n > kVwTxtMax) {
    status = 12;
    return;
  }
  int32_t words[kVwTxtMax / 2];
  TEXT16 units[kVwTxtMax];
  for (int32_t i = 0; i < kVwTxtMax; ++i) units[i] = i < n ? text[i] : TX_BLANK;
  std::memcpy(words, units, sizeof words);
  // Always the full blank-padded field, so a replaced sub-record keeps its length.
  int32_t form = 0, count = 0, fsub = 0, st = 0;
  // The sub-record is replaced only when it is found without an error; otherwise a new one is
  // added.
  const bool exists = el_findsub(e, kVwTxtProp, 0, form, count, fsub, st) != 0 && st == 0;
  if (exists)
    el_subset(e, kVwTxtProp, 0, 0, kVwTxtMax / 2, words, status);
  else
    el_putsub(e, kVwTxtProp, 0, 0, kVwTxtMax / 2, words, status);
}
