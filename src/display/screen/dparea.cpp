/*
 * Keeps the table of screen areas, each backed by a view whose id also numbers its record, and
 * lays them out on the screen. One slot list serves two kinds: dynamic areas grow up from slot 1,
 * fixed ones grow down from the top, and each record carries its own slot number, so every change
 * of the list must rewrite the records too. bd_scrareas sets the start values, then dp_iniareas
 * makes the menu, message and prompt areas, and a key box if wanted; dp_areasrelay lays these out
 * again from the current geometry. dp_arealay is the step that turns a window and viewport into a
 * view mapping.
 */
#include "display/screen/dparea.h"

#include <cstring>

#include "base/packword.h"
#include "graphics/bd_graphics.h"
#include "graphics/giphigs.h"
#include "graphics/giscreen.h"
#include "graphics/giview.h"
#include "graphics/vm.h"
#include "graphics/wm.h"
#include "session/fkbox.h"
#include "tavrin.h"
#include "ui/msgarea.h"

AREATB areatb;
int32_t AR_MENU = 0;
int32_t AR_MSG = 0;
int32_t AR_PROMPT = 0;
int32_t AR_KEYBOX = 0;
// Menu rectangle as x0, x1, y0, y1. It is zeroed by bd_scrareas and read by start_rects, so it has
// to be filled between bd_scrareas and dp_iniareas.
float dp_scrbox[4];
int32_t dsp_areacolr[DSP_NAREACOLR];

namespace {

// Index 3 is the first value given to ut_pack4 and index 0 the last, so in a view word packed as
// (2, 1, sw1, sw2) index 1 yields sw1.
int32_t byte_of(int32_t word, int k) {  // k = 3 .. 0
  int32_t b[4] = {};
  upacki(&word, &b[3], &b[2], &b[1], &b[0]);
  return b[k];
}

// The id goes in the high half and the slot in the low half: slot 5 with id 7 gives 7 * 65536 + 5
// = 458757. A zero word therefore means no area.
void set_slotid(AREAREC& r, int32_t slot, int32_t id) {
  const uint32_t w = (static_cast<uint32_t>(id) << 16) | (static_cast<uint32_t>(slot) & 0xFFFFu);
  r.slotid = static_cast<int32_t>(w);
}

// View colour 1 and 2 after the fall-backs to the area defaults.
void view_colours(int32_t colr1, int32_t colr2, int32_t& c1, int32_t& c2) {
  // Only the upper limit is tested, so a negative colour passes unchanged. With an empty colour
  // table, colours from 0 up fall back, and the second one then has a default of its own.
  const int32_t n = phstat.ctablen;
  c1 = colr1 < n ? colr1 : dsp_areacolr[DSP_CBACK];
  c2 = colr2 < n ? colr2 : n == 0 ? dsp_areacolr[DSP_CEDGE0] : dsp_areacolr[DSP_CEDGE];
}

// The cast through int16_t restores the sign: colours 3 and -1 are stored as 0xFFFF0003 and come
// back as 3 and -1.
int32_t colour1(const AREAREC& r) {
  return static_cast<int16_t>(static_cast<uint32_t>(r.colours) & 0xFFFFu);
}
int32_t colour2(const AREAREC& r) {
  return static_cast<int16_t>(static_cast<uint32_t>(r.colours) >> 16);
}

// Fills the record and view words of a new area in slot.
void record_area(int32_t id, int32_t slot, int32_t sw1, int32_t sw2, int32_t c1, int32_t c2,
                 bool dynamic) {
  AREAREC& r = areatb.rec[id - 1];
  set_slotid(r, slot, id);
  // The 2 marks a recorded view, which dp_areavp checks; dp_arealay later rewrites this word but
  // keeps the 2 and both switches.
  ut_pack4(2, 1, sw1, sw2, r.viewword);
  r.colours = static_cast<int32_t>((static_cast<uint32_t>(c2) << 16) |
                                   (static_cast<uint32_t>(c1) & 0xFFFFu));
  ut_pack4(1, 0, 0, 0, r.classes);
  if (dynamic) r.onoff = 0;
  AREAVIEW& v = areatb.view[id - 1];
  v.inuse = 1;
  v.posted = 0;
}

struct StartRects {
  float menu[4], msg[4], prompt[4], key[4];
  bool keys;
};

// The start-up rectangles from the current screen geometry; two device pixels apart.
StartRects start_rects() {
  StartRects s{};
  float S[4], W[4], G[4], px = 0, py = 0;
  dp_qgeowd3(S[0], S[1], S[2], S[3]);
  qryscr(&W[0], &W[1], &W[2], &W[3]);
  qrygeo(&G[0], &G[1], &G[2], &G[3]);
  dp_qgeowd1(px, py);
  std::memcpy(s.menu, dp_scrbox, sizeof s.menu);
  // The message strip starts two pixels above the upper edge that qrygeo reports, and the prompt
  // strip ends two pixels below the menu rectangle.
  const float msg[4] = {S[0], S[1], G[3] + 2.0f * py, S[3]};
  const float prompt[4] = {S[0], S[1], S[2], dp_scrbox[2] - 2.0f * py};
  std::memcpy(s.msg, msg, sizeof msg);
  std::memcpy(s.prompt, prompt, sizeof prompt);
  int32_t fbo = 0;
  gi_qfbo(fbo);
  s.keys = fbo == 1 || fbo == 2;
  const float right[4] = {S[1] + 2.0f * px, W[1], W[2], W[3]};
  const float left[4] = {W[0], S[0] - 2.0f * px, W[2], W[3]};
  // The key box lies left of the main rectangle for value 2, otherwise right of it. The rectangle
  // is filled in even when keys is false, so callers must test keys first.
  std::memcpy(s.key, fbo == 2 ? left : right, sizeof s.key);
  return s;
}

constexpr float kMenuWin[4] = {0.0f, 50.0f, 0.0f, 1.0f};
constexpr float kKeyWin[4] = {0.0f, 2.0f, 0.0f, 32.0f};

}  // namespace

// Ids count from 1; anything outside 1 to AREA_NID gives a null pointer, which callers use as
// their range check.
AREAREC* dp_arearec(int32_t id) {
  return id >= 1 && id <= AREA_NID ? &areatb.rec[id - 1] : nullptr;
}
AREAVIEW* dp_areaview(int32_t id) {
  return id >= 1 && id <= AREA_NID ? &areatb.view[id - 1] : nullptr;
}
int32_t dp_areaslot(const AREAREC& r) {
  return static_cast<int16_t>(static_cast<uint32_t>(r.slotid) & 0xFFFFu);
}
int32_t dp_areaid(const AREAREC& r) {
  return static_cast<int32_t>(static_cast<uint32_t>(r.slotid) >> 16);
}

bool dp_validarea(int32_t area) {
  const AREAREC* r = dp_arearec(area);
  // A cleared record holds id 0, which can't equal a valid area number, so released areas fail
  // here.
  return r != nullptr && dp_areaid(*r) == area && dp_areaslot(*r) != 0;
}

int32_t dp_areaids(int32_t* ids, int32_t max) {
  int32_t n = 0;
  for (int32_t id = 1; id <= AREA_NID; ++id) {
    if (!dp_validarea(id)) continue;
    // Counting goes on past max, so the result may exceed the number of ids stored; a null list
    // just counts.
    if (ids != nullptr && n < max) ids[n] = id;
    ++n;
  }
  return n;
}

void dp_fixarea(const int32_t& sw1, const int32_t& colr1, const int32_t& sw2, const int32_t& colr2,
                int32_t& area, int32_t& status) {
  int32_t c1 = 0, c2 = 0;
  view_colours(colr1, colr2, c1, c2);
  int32_t id = 0;
  VMGTVP(2, 3, id, status);
  area = id;
  if (status != 0) return;
  // top is the lowest slot taken by a fixed area and is lowered before use, so the first fixed
  // area gets slot AREA_NID - 1.
  const int32_t slot = --areatb.stk.top;
  areatb.stk.slot[slot - 1] = id;
  record_area(id, slot, sw1, sw2, c1, c2, false);
  status = 0;
}

void dp_areavpset(const int32_t& sw1, const int32_t& colr1, const int32_t& sw2,
                  const int32_t& colr2, int32_t& area, int32_t& status) {
  int32_t c1 = 0, c2 = 0;
  view_colours(colr1, colr2, c1, c2);
  // The two ends of the list must not meet: with bottom 4 and top 5 no slot is free, and the call
  // ends before a view is taken.
  if (areatb.stk.bottom + 1 >= areatb.stk.top) {
    status = 1;
    return;
  }
  int32_t id = 0;
  VMGTVP(1, 2, id, status);
  area = id;
  if (status != 0) return;
  gi_deferupd(0, 0);
  const int32_t slot = ++areatb.stk.bottom;
  areatb.stk.slot[slot - 1] = id;
  record_area(id, slot, sw1, sw2, c1, c2, true);
  status = 0;
}

void dp_areavp(const int32_t& area, int32_t& status) {
  AREAREC* r = dp_arearec(area);
  const int32_t slot = r != nullptr ? dp_areaslot(*r) : 0;
  // Fixed areas have slots above bottom, so this test refuses them and only dynamic areas can be
  // released.
  if (r == nullptr || dp_areaid(*r) != area || slot <= 0 || slot > areatb.stk.bottom ||
      byte_of(r->viewword, 3) != 2) {
    status = 1;
    return;
  }
  VMRTVP(area, status);
  areatb.view[area - 1].inuse = 0;
  r->slotid = 0;
  AREASTK& s = areatb.stk;
  // Closes the gap so that slots 1 to bottom stay filled without holes. Releasing slot 2 of 4
  // moves slots 3 and 4 to 2 and 3, and each moved record gets its new slot number.
  for (int32_t k = slot; k < s.bottom; ++k) {
    const int32_t moved = s.slot[k];  // slot k + 1 moves down to k
    s.slot[k - 1] = moved;
    if (AREAREC* m = dp_arearec(moved)) set_slotid(*m, k, moved);
  }
  s.slot[s.bottom - 1] = 0;
  --s.bottom;
}

void dp_setarea(const int32_t& area, const int32_t& n, const int32_t* classes) {
  AREAREC* r = dp_arearec(area);
  if (r == nullptr) return;
  // Both class flags are replaced, not added to: a null or empty list clears them, including the
  // class 1 flag that record_area sets. The two lower bytes are kept.
  int32_t one = 0, two = 0;
  for (int32_t k = 0; k < n && classes != nullptr; ++k) {
    if (classes[k] == 1) one = 1;
    if (classes[k] == 2) two = 1;
  }
  int32_t b[4] = {};
  upacki(&r->classes, &b[3], &b[2], &b[1], &b[0]);
  ut_pack4(one, two, b[1], b[0], r->classes);
}

int32_t dp_arealay(const int32_t& mode, const int32_t& area, const float window[4],
                   const float viewport[4]) {
  AREAREC* r = dp_arearec(area);
  if (r == nullptr || dp_areaid(*r) == 0) return 1;
  float win[4], vp[4];
  // Mode 1 centres the window on the origin and ignores both array arguments; a width of 10 gives
  // -5 to 5.
  if (mode == 1) {
    float w = 0, h = 0;
    dp_qgeowd2(w, h);
    win[0] = -w / 2.0f;
    win[1] = w / 2.0f;
    win[2] = -h / 2.0f;
    win[3] = h / 2.0f;
    qrygeo(&vp[0], &vp[1], &vp[2], &vp[3]);
  } else {
    std::memcpy(win, window, sizeof win);
    std::memcpy(vp, viewport, sizeof vp);
  }
  // Window and viewport are stored before the mapping is tried, so they hold the new values even
  // when the result is 2.
  std::memcpy(areatb.view[area - 1].win, win, sizeof win);
  std::memcpy(r->vp, vp, sizeof vp);
  GiMx3 orient, map;
  gi_idmx3(orient);
  int32_t err = 0;
  gi_pevmm(win, vp, err, map);
  int32_t b[4] = {};
  upacki(&r->viewword, &b[3], &b[2], &b[1], &b[0]);
  ut_pack4(b[3], 1, b[1], b[0], r->viewword);
  // A window or viewport without extent gives no mapping: the view is left as it was.
  if (err != 0) return 2;
  gi_setvwrep(phstat.wkid, area, orient, map, vp, 1, b[1], colour1(*r), b[0], colour2(*r), 1);
  return 0;
}

void dp_areasrelay() {
  const StartRects s = start_rects();
  if (AR_MENU != 0) dp_arealay(2, AR_MENU, kMenuWin, s.menu);
  // Using the same rectangle as window and viewport makes one window unit equal one viewport unit
  // in this area.
  if (AR_MSG != 0) dp_arealay(2, AR_MSG, s.msg, s.msg);
  if (AR_PROMPT != 0) dp_arealay(2, AR_PROMPT, s.prompt, s.prompt);
  if (AR_KEYBOX != 0 && s.keys) dp_arealay(2, AR_KEYBOX, kKeyWin, s.key);
}

void dp_iniareas(int32_t& status) {
  areatb.stk.bottom = 0;
  areatb.stk.top = AREA_NID;
  // Clearing the slot words makes all old ids invalid before the fixed areas are made anew. The
  // order of creation below decides their slots, the menu getting the highest.
  for (AREAREC& r : areatb.rec) {
    r.slotid = 0;
    r.viewword = 0;
    r.colours = 0;
  }
  const StartRects s = start_rects();
  int32_t st = 0;
  const int32_t back = dsp_areacolr[DSP_CBACK], edge = dsp_areacolr[DSP_CEDGE];
  dp_fixarea(1, back, 1, edge, AR_MENU, st);
  if (st != 0) {
    status = 1;
    return;
  }
  dp_arealay(2, AR_MENU, kMenuWin, s.menu);
  dp_fixarea(1, back, 0, edge, AR_MSG, st);
  if (st != 0) {
    status = 1;
    return;
  }
  dp_arealay(2, AR_MSG, s.msg, s.msg);
  dp_fixarea(1, back, 0, edge, AR_PROMPT, st);
  if (st != 0) {
    status = 1;
    return;
  }
  const int32_t classes[2] = {1, 2};
  // Must follow dp_fixarea, which resets the class word to class 1 alone.
  dp_setarea(AR_PROMPT, 2, classes);
  dp_arealay(2, AR_PROMPT, s.prompt, s.prompt);
  AR_KEYBOX = 0;
  if (s.keys) {
    dp_fixarea(1, back, 1, edge, AR_KEYBOX, st);
    if (st != 0) {
      AR_KEYBOX = 0;
      status = 1;
      return;
    }
    int32_t pst = 0;
    VMSETPRI(AR_KEYBOX, 1, 3, pst);
    dp_arealay(2, AR_KEYBOX, kKeyWin, s.key);
    gi_postvw(1, AR_KEYBOX, fk_keyareaid(), 1.0f);
  }
  status = 0;
}

// Mode 0 turns fractions of the qrygeo rectangle into coordinates and mode 1 does the reverse:
// with x from 100 to 500, 0.25 becomes 200. Other modes leave x and y untouched.
void dp_geoconv(const int32_t& mode, const float& a, const float& b, float& x, float& y) {
  if (mode != 0 && mode != 1) return;
  float g[4];
  qrygeo(&g[0], &g[1], &g[2], &g[3]);
  if (mode == 0) {
    x = g[0] + a * (g[1] - g[0]);
    y = g[2] + b * (g[3] - g[2]);
  } else {
    x = (a - g[0]) / (g[1] - g[0]);
    y = (b - g[2]) / (g[3] - g[2]);
  }
}

// Moves dynamic area a next to b: mode 2 puts it in the slot after b, mode 3 in the slot before.
// With areas 10, 11, 12, 13, moving 10 to 12 gives 11, 12, 10, 13 in mode 2 and 11, 10, 12, 13 in
// mode 3. Fixed or unknown areas change nothing.
void dp_areamove(int32_t mode, int32_t a, int32_t b) {
  AREASTK& s = areatb.stk;
  auto dyn_slot = [&](int32_t id) {
    const AREAREC* r = dp_arearec(id);
    if (r == nullptr || !dp_validarea(id)) return 0;
    const int32_t k = dp_areaslot(*r);
    return k >= 1 && k <= s.bottom ? k : 0;
  };
  const int32_t sa = dyn_slot(a), sb = dyn_slot(b);
  if (sa == 0 || sb == 0 || a == b || (mode != 2 && mode != 3)) return;
  int32_t order[AREA_NSLOT];
  int32_t n = 0;
  // The list is copied without a, so b's position is searched after the gap has closed.
  for (int32_t k = 1; k <= s.bottom; ++k)
    if (s.slot[k - 1] != a) order[n++] = s.slot[k - 1];
  int32_t at = 0;
  while (at < n && order[at] != b) ++at;
  if (mode == 2) ++at;
  for (int32_t k = n; k > at; --k) order[k] = order[k - 1];
  order[at] = a;
  // Every dynamic slot is written back with its record, which keeps list and slot words in step.
  for (int32_t k = 1; k <= s.bottom; ++k) {
    s.slot[k - 1] = order[k - 1];
    set_slotid(areatb.rec[order[k - 1] - 1], k, order[k - 1]);
  }
}

void dp_qgeowd1(float& px, float& py) {
  px = scr_word(12);
  py = scr_word(13);
}
void dp_qgeowd2(float& w, float& h) {
  w = scr_word(14);
  h = scr_word(15);
}
void dp_qgeowd3(float& x0, float& x1, float& y0, float& y1) {
  x0 = scr_word(16);
  x1 = scr_word(17);
  y0 = scr_word(18);
  y1 = scr_word(19);
}
void dp_qbox4(float& x0, float& x1, float& y0, float& y1) {
  x0 = dp_scrbox[0];
  x1 = dp_scrbox[1];
  y0 = dp_scrbox[2];
  y1 = dp_scrbox[3];
}
void dp_qtxtsz(const int32_t& kind, float& height, float& width, float& spacing) {
  // For other kinds the outputs keep the caller's values.
  if (kind != 1) return;
  height = msgarea.cellh;
  width = msgarea.cellw;
  spacing = msgarea.cellg;
}
void gi_qdspbox(const int32_t& /*ws*/, const int32_t& /*n*/, float& a, float& b) {
  a = 0.0f;
  b = 0.0f;
}
int32_t gi_qwkid(int32_t& ws) {
  ws = phstat.wkid;
  return ws;
}
void gi_setscr4(const float& x0, const float& x1, const float& y0, const float& y1) {
  scrgeo.w[3] = x0;
  scrgeo.w[4] = x1;
  scrgeo.w[5] = y0;
  scrgeo.w[6] = y1;
}
void gi_setgeo4(const float& x0, const float& x1, const float& y0, const float& y1) {
  scrgeo.w[15] = x0;
  scrgeo.w[16] = x1;
  scrgeo.w[17] = y0;
  scrgeo.w[18] = y1;
}

void bd_scrareas() {
  std::memset(&areatb, 0, sizeof areatb);
  // Zeroing alone would leave top at 0, and dp_areavpset would then report the list as full.
  areatb.stk.top = AREA_NID;
  AR_MENU = AR_MSG = AR_PROMPT = AR_KEYBOX = 0;
  std::memset(dp_scrbox, 0, sizeof dp_scrbox);
  // back, sys5, text, label, edge, hilite, sys2, sys1, sys4, base, plain, edge0
  constexpr int32_t start[DSP_NAREACOLR] = {0, 1, 3, 3, 3, 4, 5, 6, 7, 8, 2, 1};
  std::memcpy(dsp_areacolr, start, sizeof start);
}
