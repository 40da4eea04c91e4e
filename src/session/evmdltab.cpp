/*
 * Draws the model table into three stored structures (header, rows, buttons), each posted on a
 * screen area of its own, and handles the picks made in it. Hiding the table releases the areas
 * but keeps the structures, so showing it again is cheap. Scrolling and rearranging leave the
 * structures alone and only give the areas new windows and viewports, computed by ev_mdlareafr
 * from ev_mdllist_a. A changed row is edited in place between its labels, while a filter switch or
 * compaction rebuilds the rows. Positions are fractions of the graphics area until fr2c converts
 * them.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "datatran/dtsubent.h"
#include "display/dpattr.h"
#include "display/screen/dparea.h"
#include "graphics/bd_graphics.h"
#include "graphics/giphigs.h"
#include "model/colrtab.h"
#include "model/elarray.h"
#include "model/mdrec.h"
#include "model/mdref.h"
#include "model/root.h"
#include "model/sellist.h"
#include "session/evmdl.h"
#include "session/evreq.h"
#include "tasks/vwdisp.h"
#include "ui/cstab.h"
#include "ui/msgarea.h"
#include "ui/msgparm.h"

EV_MDLLIST ev_mdllist_a;

namespace {

// The row pitch follows from the band: (0.941 - 0.167) / 20 = 0.0387 in the first layout, (0.941 -
// 0.296) / 10 = 0.0645 in the second. firsty must keep the first pick box inside the top row of
// the band.
constexpr EV_MDLLAYOUT kLayouts[2] = {
    {20, 0.167f, 0.941f, 0.91219f, 0.30228f, 0.256f, 0.21833f, 0.9528f},
    {10, 0.296f, 0.941f, 0.89219f, 0.30228f, 0.256f, 0.21833f, 0.9528f}};

// Text x of columns 1-6 and 8, pick areas of fields 1-5, column titles, button labels.
constexpr float kColX[9] = {0, 0.01427f, 0.053f, 0.303f, 0.369f, 0.427f, 0.499f, 0, 0.59f};
constexpr float kPickX[6][2] = {{0, 0},
                                {0.01035f, 0.04606f},
                                {0.04999f, 0.24641f},
                                {0.30105f, 0.35462f},
                                {0.36355f, 0.41712f},
                                {0.42605f, 0.46176f}};
constexpr float kTitleX[5] = {0.053f, 0.3149f, 0.381f, 0.434f, 0.492f};
constexpr float kBtnX[8] = {0.82331f, 0.80366f, 0.8184f, 0.8184f,
                            0.92756f, 0.92756f, 0.92756f, 0.92756f};

// Structure ids of the header, rows and buttons among the message-area structures.
constexpr int32_t kHdrStr = 10, kRowStr = 11, kBtnStr = 12;
// These labels enclose the marker. They must stay above the row labels, which reach 10 * slot + 3,
// or 2003 for slot 200.
constexpr int32_t kMarkFirst = 5000, kMarkLast = 6000;

// Colour role words (DSPATTR order).
int32_t c_back() { return colr_role(2); }
int32_t c_msgtext() { return colr_role(4); }
int32_t c_tabtext() { return colr_role(5); }
int32_t c_marker() { return colr_role(8); }
int32_t c_defmodel() { return colr_role(10); }
int32_t c_menu() { return colr_role(15); }

// Graphics-area height in coordinates, and fractions to coordinates.
float geo_height() {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  dp_geoconv(0, 0.0f, 0.0f, x0, y0);
  dp_geoconv(0, 1.0f, 1.0f, x1, y1);
  return y1 - y0;
}
void fr2c(float fx, float fy, float& x, float& y) {
  dp_geoconv(0, fx, fy, x, y);
}
// Height of the bar box as a fraction of the graphics area.
float bar_frac() {
  // Zero is returned for an area without height, which avoids the division.
  float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  dp_qbox4(x0, x1, y0, y1);
  const float h = geo_height();
  return h > 0.0f ? (y1 - y0) / h : 0.0f;
}
float pixel_frac() {
  float px = 0, py = 0;
  dp_qgeowd1(px, py);
  const float h = geo_height();
  return h > 0.0f ? py / h : 0.0f;
}

int32_t active_slot() {
  int32_t op = 1, h = 0;
  actvmd(&op, &h);
  // The low byte of a handle is its slot; a handle without a model record gives 0.
  return md_recptr(h) != nullptr ? (h & 255) : 0;
}

// Writes a native text as 16-bit text at a fraction position.
void put_text(float fx, float fy, const char* text, int32_t n) {
  TEXT16 t[64];
  // One of the 64 places is kept for the end mark, so longer texts are cut at 63 characters. The
  // output call takes its length in bytes, two per character.
  n = std::min(n, 63);
  for (int32_t k = 0; k < n; ++k) t[k] = TEXT16::of(static_cast<unsigned char>(text[k]));
  t[n] = TX_END;
  float x = 0, y = 0;
  fr2c(fx, fy, x, y);
  gi_pxwtx(x, y, t, 2 * n);
}
void put_msg(float fx, float fy, int32_t number) {
  TEXT16 t[128];
  int32_t bytes = 0;
  ms_textv(number, t, 128, bytes);
  float x = 0, y = 0;
  fr2c(fx, fy, x, y);
  gi_pxwtx(x, y, t, bytes);
}
void put_num(float fx, float fy, int32_t v) {
  char b[16];
  // Three places, right-aligned, keep the digits of a column in line: 7 is written with two blanks
  // before it.
  const int n = std::snprintf(b, sizeof b, "%3d", v);
  put_text(fx, fy, b, n);
}

// A box in fractions with its pick identifier.
void pick_box(int32_t pickid, float x0, float x1, float y0, float h) {
  // The box is filled in the background colour, so it can be picked without standing out. It would
  // cover a text drawn before it, so boxes come first wherever both are drawn.
  float a = 0, b = 0, c = 0, d = 0;
  fr2c(x0, y0, a, b);
  fr2c(x1, y0 + h, c, d);
  gi_pspkid(pickid);
  gi_fillbox(a, c, b, d - b, c_back());
}

float row_height() {
  const EV_MDLLAYOUT& L = ev_mdllayout();
  return (L.top - L.bottom) / static_cast<float>(L.rows);
}
// Pick-area bottom and text centre of row k (from 1).
float row_pick_y(int32_t k) {
  return ev_mdllayout().firsty - static_cast<float>(k - 1) * row_height();
}
float row_text_y(int32_t k) {
  return ev_mdllayout().firsty + bar_frac() / 2.0f - static_cast<float>(k - 1) * row_height();
}

// The row entry of a slot, zero when it has none.
void row_entry(int32_t slot, int32_t* entry, char* name) {
  ELEM_REF ref{0, 0};
  std::fill(entry, entry + DT_ENTRYWORDS, 0);
  std::memset(name, ' ', 20);
  ev_mdlentry(slot, entry, name, ref);
}

// Colour of column 1 and of column 6 for a colour value: a full build clips the value to
// the colour table; a row redrawn alone does not, and falls back to the default colour.
void row_colours(int32_t slot, int32_t v, bool alone, int32_t& c1, int32_t& c6) {
  if (alone) {
    const int32_t ci = dp_colidx(v);
    c1 = c6 = ci >= phstat.ctablen ? c_defmodel() : ci;
    return;
  }
  const int32_t n = colr_count();
  const int32_t clipped = v > n ? n : v;
  const int32_t ci = dp_colidx(clipped);
  c6 = ci;
  // Column 1 falls back to the message text colour for an index outside the workstation's table
  // and for a slot beyond the colour table; column 6 keeps the index as it is.
  c1 = ci >= phstat.ctablen || slot > n ? c_msgtext() : ci;
}

void col_text(int32_t col, int32_t colour, float y, int32_t msg) {
  gi_pstxci(colour);
  put_msg(kColX[col], y, msg);
}

// Texts of one column (text colour and text: two elements).
void column(int32_t col, int32_t slot, const int32_t* entry, float y, bool alone) {
  switch (col) {
    case 3: {
      // In a full build a slot also shows as on when it is a member but its entry word is 0. A row
      // redrawn alone goes by the entry word only.
      const bool on = alone ? entry[0] != 0 : !(entry[0] == 0 && ev_mdlkind(slot) != 0);
      col_text(3, c_menu(), y, on ? EVM_ON : EVM_OFF);
      break;
    }
    case 4:
      col_text(4, c_menu(), y, entry[1] != 0 ? EVM_SW_ON : EVM_SW_OFF);
      break;
    case 5: {
      gi_pstxci(c_menu());
      // The active model and negative priorities show as 0, so the stored sign does not reach the
      // screen.
      const int32_t p = slot == active_slot() || entry[3] < 0 ? 0 : entry[3];
      put_num(kColX[5], y, p);
      break;
    }
    default:
      break;
  }
}

// An empty slot can be picked only in field 1, a listed one without a model in fields 1 and 2, and
// a slot with a model in all five. The pick identifier is 10 * slot + field, so 34 is field 4 of
// slot 3. Boxes take two thirds of the pitch, which leaves a gap between rows.
void row_picks(int32_t slot, int32_t kind, int32_t k) {
  const float y = row_pick_y(k), h = row_height() * 2.0f / 3.0f;
  for (int32_t f = 1; f <= 5; ++f) {
    if (f == 2 && kind == 3) continue;
    if (f >= 3 && kind >= 2) continue;
    pick_box(10 * slot + f, kPickX[f][0], kPickX[f][1], y, h);
  }
}

// Colour and text alternate from column 1 on, so column c occupies elements 2c - 1 and 2c after
// the row's text label. Nothing may be inserted before column 6 without changing the offset in
// ev_mdlpanel.
void row_texts(int32_t slot, int32_t kind, int32_t k, bool alone) {
  int32_t entry[DT_ENTRYWORDS];
  char name[20];
  row_entry(slot, entry, name);
  const float y = row_text_y(k);
  const int32_t v = kind == 3 ? slot : entry[2];
  int32_t c1 = 0, c6 = 0;
  row_colours(slot, v, alone, c1, c6);
  gi_pstxci(c1);
  put_num(kColX[1], y, slot);
  if (kind == 3) return;
  gi_pstxci(c_menu());
  // The name is filled with blanks to 20 characters and has no terminator.
  int32_t n = 20;
  while (n > 0 && name[n - 1] == ' ') --n;
  put_text(kColX[2], y, name, n);
  for (int32_t col = 3; col <= 5; ++col) column(col, slot, entry, y, alone);
  gi_pstxci(c6);
  put_num(kColX[6], y, entry[2]);
  if (kind == 2) col_text(8, c_tabtext(), y, EVM_LISTED);
}

// The row of the active model's marker, 0 when it has no row.
int32_t marker_row() {
  const int32_t a = active_slot();
  if (a == 0) return 0;
  // With the filter on, only members have rows, and ev_mdlinfo would return the row of the member
  // before.
  if (ev_mdllist_a.filter != 0 && ev_mdlkind(a) != 0) return 0;
  int32_t row = 0;
  ev_mdlinfo(a, row);
  return row;
}

void put_marker() {
  const int32_t row = marker_row();
  if (row < 1) return;
  gi_pstxci(c_marker());
  put_msg(ev_mdllayout().markx, row_text_y(row), EVM_MARKER);
}

// Two passes with the same filter test, so that k gives a slot the same row in both. All boxes
// precede all texts, since a later box would paint over the text of a neighbour. Labels 10 * slot
// and + 1 enclose a slot's boxes, + 2 and + 3 its texts; ev_mdlpanel relies on these pairs.
void build_rows() {
  const int32_t s = ev_mdlrowstr();
  gi_opnst(s);
  gi_pemst(s);
  gi_pstxpr(1);
  int32_t font = 0, cset = 0;
  cs_langcset(font, cset);
  gi_pstxfn(phstat.wkid, font);
  gi_pschh(ev_mdllist_a.chh * geo_height());
  gi_pschsp(0.0f);
  gi_pschxp(1.0f);
  gi_psedfg(0);
  gi_psedt(1);
  gi_psis(1);
  gi_psedci(c_tabtext());
  const int32_t name1[1] = {1};
  gi_pads(1, name1);
  int32_t k = 0;
  for (int32_t slot = 1; slot <= MD_USERSLOTS; ++slot) {
    const int32_t kind = ev_mdlkind(slot);
    if (ev_mdllist_a.filter != 0 && kind != 0) continue;
    ++k;
    gi_plb(10 * slot);
    row_picks(slot, kind, k);
    gi_plb(10 * slot + 1);
  }
  gi_pstxal(0, 3);
  k = 0;
  for (int32_t slot = 1; slot <= MD_USERSLOTS; ++slot) {
    const int32_t kind = ev_mdlkind(slot);
    if (ev_mdllist_a.filter != 0 && kind != 0) continue;
    ++k;
    gi_plb(10 * slot + 2);
    row_texts(slot, kind, k, false);
    gi_plb(10 * slot + 3);
  }
  gi_plb(kMarkFirst);
  put_marker();
  gi_plb(kMarkLast);
  gi_pstxal(0, 0);
  gi_clsst();
  ev_mdllist_a.rebuild = 0;
}

void build_header() {
  const int32_t s = ev_mdlhdrstr();
  const EV_MDLLAYOUT& L = ev_mdllayout();
  const float bar = bar_frac();
  gi_opnst(s);
  gi_pemst(s);
  gi_psplci(c_tabtext());
  // Two rules one bar height apart, with the titles centred between them.
  for (int32_t r = 0; r < 2; ++r) {
    float x[2], y[2];
    fr2c(0.0f, L.ruley + static_cast<float>(r) * bar, x[0], y[0]);
    fr2c(1.0f, L.ruley + static_cast<float>(r) * bar, x[1], y[1]);
    gi_ppl(2, x, y);
  }
  gi_pstxpr(1);
  gi_pschh(ev_mdllist_a.chh * geo_height());
  gi_pstxal(0, 3);
  gi_pstxci(c_tabtext());
  for (int32_t t = 0; t < 5; ++t) put_msg(kTitleX[t], L.ruley + bar / 2.0f, EVM_TITLEFIRST + t);
  gi_clsst();
}

// Buttons 1-4 run down the left half of the column and 5-8 down the right half. Button 6 has row
// 1, so its bottom is two bars above the one-pixel margin. The block of four bars is the window
// that ev_mdlareafr gives area 1. The identifiers 1-8 stay below 11, the lowest one of a row.
void build_buttons() {
  const int32_t s = ev_mdlbtnstr();
  const EV_MDLLAYOUT& L = ev_mdllayout();
  const float bar = bar_frac(), px = pixel_frac();
  const float left = 1.0f - L.btnw, mid = 1.0f - L.btnw / 2.0f;
  gi_opnst(s);
  gi_pemst(s);
  gi_psis(1);
  gi_pstxpr(1);
  gi_pschh(ev_mdllist_a.chh * geo_height());
  gi_pstxal(0, 3);
  for (int32_t b = 1; b <= 8; ++b) {
    const int32_t row = (b - 1) % 4;  // 0 top row
    const float y0 = px + static_cast<float>(3 - row) * bar;
    const float x0 = b <= 4 ? left : mid, x1 = b <= 4 ? mid : 1.0f;
    pick_box(b, x0, x1, y0, bar);
    gi_pstxci(c_tabtext());
    put_msg(kBtnX[b - 1], y0 + bar / 2.0f, EVM_BTNFIRST + b - 1);
  }
  gi_clsst();
}

EV_MDLARR cur_arr() {
  const EV_MDLLIST& m = ev_mdllist_a;
  return EV_MDLARR{m.arrange, m.side47, m.side3, m.firsthalf};
}

// Lays one area out (1 buttons, 2 rows, 3 header).
void lay_area(int32_t area) {
  const int32_t id = ev_mdllist_a.areas[area - 1];
  if (id == 0) return;
  float win[4], vp[4];
  int32_t st = 0;
  ev_mdlareas(area, cur_arr(), win, vp, st);
  if (st == 0) dp_arealay(2, id, win, vp);
}

// Creates the area when it has none, lays it out and posts the structure on it.
bool show_area(int32_t area, int32_t strid) {
  int32_t& id = ev_mdllist_a.areas[area - 1];
  int32_t st = 0;
  if (id == 0) {
    dp_areavpset(1, c_back(), 1, c_tabtext(), id, st);
    if (st != 0 || id == 0) {
      // The id goes back to 0 so that a failed area is neither laid out nor released, and the next
      // show tries again.
      id = 0;
      return false;
    }
  }
  lay_area(area);
  gi_postvw(1, id, strid, 1.0f);
  return true;
}

void release_area(int32_t area) {
  int32_t& id = ev_mdllist_a.areas[area - 1];
  if (id == 0) return;
  int32_t st = 0;
  dp_areavp(id, st);
  id = 0;
}

// Counts the members from slot 1 up to and including upto. With members 2, 5 and 9, slot 5 gives
// 2, which is its row in the filtered table. A slot that is no member gives the row of the member
// before it, so callers test ev_mdlkind first.
int32_t member_count(int32_t upto) {
  int32_t n = 0;
  for (int32_t s = 1; s <= upto && s <= MD_USERSLOTS; ++s) n += ev_mdlkind(s) == 0 ? 1 : 0;
  return n;
}

// The model whose model list holds the slots' entries.
int32_t list_model() {
  return md_ctl.ovmode != 0 ? MD_SLOT_OVERLAY : md_ctl.curmdl;
}

}  // namespace

const EV_MDLLAYOUT& ev_mdllayout() {
  return kLayouts[ev_mdllist_a.layout == 2 ? 1 : 0];
}

int32_t ev_mdlhdrstr() {
  return msgarea.strids[kHdrStr];
}
int32_t ev_mdlrowstr() {
  return msgarea.strids[kRowStr];
}
int32_t ev_mdlbtnstr() {
  return msgarea.strids[kBtnStr];
}

void bd_mdllist() {
  ev_mdllist_a = EV_MDLLIST{};
  ev_mdllist_a.layout = 1;
  ev_mdllist_a.shown = 2;
  ev_mdllist_a.built = 0;
  ev_mdllist_a.arrange = 4;
  ev_mdllist_a.side47 = 1;
  ev_mdllist_a.side3 = 0;
  ev_mdllist_a.firsthalf = 1;
  ev_mdllist_a.filter = 0;
  ev_mdllist_a.rebuild = 0;
  ev_mdllist_a.chh = 0.00894f;
}

int32_t ev_mdlkind(const int32_t& slot) {
  // Starts as empty, so a slot whose state is not filled in counts as kind 3.
  int32_t st = 3;
  md_slotstate(slot, st);
  if (st == 0) return md_getsetflag(slot) != 0 ? 0 : 1;
  return st == 2 ? 2 : 3;
}

bool ev_mdlentry(const int32_t& slot, int32_t* entry, char* name, ELEM_REF& ref) {
  ref = ELEM_REF{0, 0};
  md_listent(slot, ref);
  int32_t st = 1;
  dt_getsubent(ref, entry, name, nullptr, st);
  return st == 0;
}

void ev_mdlinfo(const int32_t& slot, int32_t& row) {
  row = ev_mdllist_a.filter != 0 ? member_count(slot) : slot;
}

// ---- structures and areas ---------------------------------------------------------------

void ev_mdltable(const int32_t& mode, int32_t& status) {
  int32_t key = 0;
  fkey(&key);
  const int32_t title = key == 30 ? EVP_TABLE : key == 5 ? 10023002 : 0;
  status = 0;
  if (mode == 1) {
    // Kept for a failed show. Restoring it also brings back the rebuild request that build_rows
    // clears, so the next show draws the rows again.
    const EV_MDLLIST saved = ev_mdllist_a;
    int32_t st = 0;
    ev_mdlhead(1, st);
    if (st == 0) ev_mdldisp(1, st);
    if (st == 0) ev_mdlbtns(1, st);
    if (st != 0) {
      for (int32_t a = 1; a <= 3; ++a) release_area(a);
      ev_mdllist_a = saved;
      // The saved ids may belong to areas that have just been released.
      for (int32_t& a : ev_mdllist_a.areas) a = 0;
      status = 1;
      return;
    }
    // Set only after all three parts succeeded: the header, row and button calls each build their
    // structure while this is 0.
    ev_mdllist_a.built = 1;
    ev_mdllist_a.shown = 1;
    if (title != 0) vw_editstruct(1, title);
  } else if (mode == 2) {
    int32_t st = 0;
    ev_mdlhead(2, st);
    ev_mdldisp(2, st);
    ev_mdlbtns(2, st);
    ev_mdllist_a.shown = 2;
    if (title != 0) vw_editstruct(0, title);
  } else {
    status = 1;
  }
}

// Mode 1 shows the rows, building them first when needed; mode 0 redraws the structure without
// touching the area and needs a table already built; mode 2 releases the area and keeps the
// structure.
void ev_mdldisp(const int32_t& mode, int32_t& status) {
  status = 0;
  if (mode == 1) {
    if (ev_mdllist_a.built == 0 || ev_mdllist_a.rebuild != 0) build_rows();
    if (!show_area(2, ev_mdlrowstr())) status = 1;
  } else if (mode == 0) {
    if (ev_mdllist_a.built == 0) {
      status = 1;
      return;
    }
    build_rows();
  } else if (mode == 2) {
    release_area(2);
  } else {
    status = 1;
  }
}

void ev_mdlhead(const int32_t& mode, int32_t& status) {
  status = 0;
  if (mode == 1) {
    if (ev_mdllist_a.built == 0) build_header();
    if (!show_area(3, ev_mdlhdrstr())) status = 1;
  } else if (mode == 2) {
    release_area(3);
  } else {
    status = 1;
  }
}

void ev_mdlbtns(const int32_t& mode, int32_t& status) {
  status = 0;
  if (mode == 1) {
    if (ev_mdllist_a.built == 0) build_buttons();
    if (!show_area(1, ev_mdlbtnstr())) status = 1;
  } else if (mode == 2) {
    release_area(1);
  } else {
    status = 1;
  }
}

// Does nothing while the table is hidden. Changes made to the arrangement meanwhile take effect at
// the next show, which lays the areas out itself.
void ev_mdlrelay(const int32_t& mode) {
  if (ev_mdllist_a.shown != 1) return;
  if (mode == 2) {
    lay_area(2);
    return;
  }
  for (int32_t a = 1; a <= 3; ++a) lay_area(a);
}

// Edits the row structure in place: mode 1 moves the marker to the slot, 2 redraws its whole row,
// 3-5 replace one column. A null entry makes modes 2-5 read the slot's own. Status is 1 until the
// table has been built and for a slot or mode out of range.
void ev_mdlpanel(const int32_t& mode, const int32_t& slot, const int32_t* entry, const char* /*name*/,
                 int32_t& status) {
  if (ev_mdllist_a.built == 0) {
    status = 1;
    return;
  }
  status = 0;
  if (slot < 1 || slot > MD_USERSLOTS || mode < 1 || mode > 5) {
    status = 1;
    return;
  }
  // With the filter rows move when a membership changes: the whole structure is rebuilt.
  if (ev_mdllist_a.filter != 0 && (mode == 2 || mode == 3)) {
    build_rows();
    return;
  }
  const int32_t s = ev_mdlrowstr();
  int32_t row = 0;
  ev_mdlinfo(slot, row);
  if (mode == 1) {
    gi_opnst(s);
    // PHIGS searches labels forward from the element pointer, and opening a structure puts the
    // pointer at its end, so it goes back to 0 before each search. Deleting between labels leaves
    // the labels themselves, and the new elements go in behind the first of them.
    gi_psep(0);
    gi_pdellb(kMarkFirst, kMarkLast);
    gi_psep(0);
    gi_pseplb(kMarkFirst);
    if (ev_mdllist_a.filter == 0 || ev_mdlkind(slot) == 0) {
      gi_pstxci(c_marker());
      put_msg(ev_mdllayout().markx, row_text_y(row), EVM_MARKER);
    }
    gi_clsst();
    return;
  }
  if (ev_mdllist_a.filter != 0 && ev_mdlkind(slot) != 0) return;  // the slot has no row
  int32_t own[DT_ENTRYWORDS];
  char nm[20];
  if (entry == nullptr) {
    row_entry(slot, own, nm);
    entry = own;
  }
  gi_opnst(s);
  if (mode == 2) {
    const int32_t kind = ev_mdlkind(slot);
    gi_psep(0);
    gi_pdellb(10 * slot, 10 * slot + 1);
    gi_psep(0);
    gi_pseplb(10 * slot);
    row_picks(slot, kind, row);
    gi_psep(0);
    gi_pdellb(10 * slot + 2, 10 * slot + 3);
    gi_psep(0);
    gi_pseplb(10 * slot + 2);
    row_texts(slot, kind, row, true);
    gi_clsst();
    return;
  }
  // Modes 3-5: the two elements of column 3, 4 or 5 are replaced.
  const int32_t col = mode;
  gi_psep(0);
  gi_pseplb(10 * slot + 2);
  // The pointer lands on the column's text. Deleting an element steps the pointer back by one, so
  // the second call removes the colour before it. For column 4 these are elements 8 and 7 after
  // the label, and the new pair takes their place.
  gi_posep(2 * col);
  gi_pdel();
  gi_pdel();
  const float y = row_text_y(row);
  if (col == 3) {
    col_text(3, c_menu(), y, entry[0] != 0 ? EVM_ON : EVM_OFF);
  } else {
    column(col, slot, entry, y, true);
  }
  gi_clsst();
}

// The window selects the part of the drawn table to show, the viewport where it appears. Moving
// the window down by half the band height H per half-page scrolls the rows. In the first layout H
// is 0.774, so firsthalf 3 puts the window's bottom at 0.167 - 0.774 = -0.607 and shows rows
// 21-40.
void ev_mdlareafr(const int32_t& area, const EV_MDLARR& arr, float* w, float* v,
                  int32_t& status) {
  const EV_MDLLAYOUT& L = ev_mdllayout();
  const float b = L.bottom, t = L.top, H = t - b, m = (b + t) / 2.0f;
  const float F = static_cast<float>(arr.firsthalf), W = L.sidew, B = L.btnw;
  const int32_t a = arr.arrange;
  auto set = [](float* r, float x0, float x1, float y0, float y1) {
    r[0] = x0;
    r[1] = x1;
    r[2] = y0;
    r[3] = y1;
  };
  status = 0;
  if (a != 3 && a != 4 && a != 7) {
    status = 1;
    return;
  }
  const bool s47 = arr.side47 != 0, s3 = arr.side3 != 0;
  if (area == 1) {
    const float px = pixel_frac(), h4 = 4.0f * bar_frac();
    set(w, 1.0f - B, 1.0f, px, px + h4);
    set(v, w[0], w[1], w[2], w[3]);
    // The buttons are drawn at the right edge, so the left side is reached through the viewport
    // alone. In arrangement 4 the side flag moves only the buttons; rows and header fill the full
    // width.
    if ((a == 4 || a == 7) && !s47) set(v, 0.0f, B, w[2], w[3]);
    if (a == 3 && s3) set(v, w[0], w[1], 0.5f, 0.5f + (w[3] - w[2]));
  } else if (area == 2) {
    const float y0 = b - (F - 1.0f) * H / 2.0f;
    if (a == 4) {
      set(w, 0.0f, 1.0f, y0, y0 + H);
      set(v, 0.002f, 0.998f, b, t);
    } else if (a == 7) {
      set(w, 0.0f, W, y0, y0 + H);
      if (s47)
        set(v, 1.0f - W + 0.002f, 0.998f, b, t);
      else
        set(v, 0.002f, W - 0.002f, b, t);
    } else {
      // Half height shows one half-page, so the window starts at the middle of the band. In the
      // first layout that is 0.554; firsthalf 2 lowers it by 0.387 to 0.167 and shows rows 11-20.
      const float y3 = m - (F - 1.0f) * H / 2.0f;
      set(w, 0.0f, 1.0f, y3, y3 + H / 2.0f);
      if (s3)
        set(v, 0.002f, 0.998f, t - H / 2.0f, t);
      else
        set(v, 0.002f, 0.998f, t - 0.5f - H / 2.0f, t - 0.5f);
    }
  } else if (area == 3) {
    if (a == 4) {
      set(w, 0.0f, 1.0f, 0.0f, 1.0f);
      set(v, 0.0f, 1.0f, 0.0f, 1.0f);
    } else if (a == 7) {
      set(w, 0.0f, W, 0.0f, 1.0f);
      // The strip is cut at W = 0.30228, just before the texts of column 3 at 0.303, so slot
      // number, name and marker remain in view.
      if (s47)
        set(v, 1.0f - W, 1.0f, 0.0f, 1.0f);
      else
        set(v, 0.0f, W, 0.0f, 1.0f);
    } else {
      set(w, 0.0f, 1.0f, 0.5f, 1.0f);
      if (s3)
        set(v, 0.0f, 1.0f, 0.5f, 1.0f);
      else
        set(v, 0.0f, 1.0f, 0.0f, 0.5f);
    }
  } else {
    status = 1;
  }
}

// The output arrays are left untouched when the status is not 0; lay_area then keeps the old
// layout.
void ev_mdlareas(const int32_t& area, const EV_MDLARR& arr, float* window, float* viewport,
                 int32_t& status) {
  float w[4], v[4];
  ev_mdlareafr(area, arr, w, v, status);
  if (status != 0) return;
  fr2c(w[0], w[2], window[0], window[2]);
  fr2c(w[1], w[3], window[1], window[3]);
  fr2c(v[0], v[2], viewport[0], viewport[2]);
  fr2c(v[1], v[3], viewport[1], viewport[3]);
}

// ---- buttons ----------------------------------------------------------------------------

void ev_mdlbutton(const int32_t& button, int32_t& status) {
  status = 0;
  switch (button) {
    case 1:
    case 5:
      ev_mdlscroll(button, status);
      break;
    case 2: {
      ev_mdllist_a.filter = ev_mdllist_a.filter != 0 ? 0 : 1;
      int32_t st = 0;
      if (ev_mdllist_a.built != 0) ev_mdldisp(0, st);
      // Rows get new numbers when the filter changes, and the list may be shorter than the old
      // position, so the view returns to the top.
      ev_mdllist_a.firsthalf = 1;
      ev_mdlrelay(2);
      break;
    }
    case 3:
    case 4:
    case 7:
    case 8: {
      EV_MDLARR arr = cur_arr();
      ev_mdlarrange(button, arr, status);
      break;
    }
    case 6:
      ev_mdlcompact(status);
      break;
    default:
      status = 1;
  }
}

// A full page moves by two half-pages, arrangement 3 by one. In the first layout 45 rows make (45
// - 1) / 10 + 1 = 5 half-pages, so full pages start at 1, 3 and 5. A step past either end is
// undone without an error status.
void ev_mdlscroll(const int32_t& button, int32_t& status) {
  status = 0;
  EV_MDLLIST& m = ev_mdllist_a;
  const int32_t step = m.arrange == 3 ? 1 : 2;
  const int32_t half = std::max(1, ev_mdllayout().rows / 2);
  int32_t n = qtpmdl();
  if (m.filter != 0) n = member_count(n);
  const int32_t halves = n >= 1 ? (n - 1) / half + 1 : 1;
  const int32_t before = m.firsthalf;
  if (button == 1)
    m.firsthalf += step;
  else if (button == 5)
    m.firsthalf -= step;
  else {
    status = 1;
    return;
  }
  if (m.firsthalf > halves || m.firsthalf < 1) {
    m.firsthalf = before;
    return;
  }
  ev_mdlrelay(2);
}

void ev_mdlarrange(const int32_t& button, EV_MDLARR& arr, int32_t& status) {
  status = 0;
  const EV_MDLARR before = arr;
  auto to = [&arr](int32_t a) {
    // Full-page arrangements step by two and must start on an odd half-page. From 2 a step back
    // would give 0 and be refused, leaving the first rows out of reach.
    if ((a == 4 || a == 7) && arr.firsthalf % 2 == 0) --arr.firsthalf;
    arr.arrange = a;
  };
  if (button == 4 && arr.arrange != 4)
    to(4);
  else if (button == 7 && (arr.arrange == 4 || arr.arrange == 3))
    to(7);
  else if (button == 3 && (arr.arrange == 4 || arr.arrange == 7))
    to(3);
  else if (button == 8 && (arr.arrange == 4 || arr.arrange == 7))
    arr.side47 = arr.side47 != 0 ? 0 : 1;
  else if (button == 8 && arr.arrange == 3)
    arr.side3 = arr.side3 != 0 ? 0 : 1;
  else if (button != 3 && button != 4 && button != 7 && button != 8)
    status = 1;
  // The record is four integers without padding, so comparing bytes is exact. A button that does
  // not apply to the present arrangement ends here without a new layout.
  if (std::memcmp(&before, &arr, sizeof arr) == 0) return;
  ev_mdllist_a.arrange = arr.arrange;
  ev_mdllist_a.side47 = arr.side47;
  ev_mdllist_a.side3 = arr.side3;
  ev_mdllist_a.firsthalf = arr.firsthalf;
  ev_mdlrelay(1);
}

// Moves each occupied or listed slot down to the lowest empty one. Slots 1, 4 and 6 become 1, 2
// and 3, with newslot[4] = 2 and newslot[6] = 3. Going upward, a slot moves at most once, because
// its target lies below the slots still to come; newslot therefore holds final numbers, as
// ev_setrenum needs.
void ev_mdlcompact(int32_t& status) {
  status = 0;
  sel_clear();
  int32_t op = 1, active = 0;
  actvmd(&op, &active);
  int32_t activeslot = md_recptr(active) != nullptr ? (active & 255) : 0;
  const int32_t lm = list_model();
  const ELEM_REF list = dt_mlistof(lm);
  int32_t newslot[MD_USERSLOTS + 1] = {};
  bool moved = false;
  for (int32_t s = 2; s <= MD_USERSLOTS; ++s) {
    const int32_t kind = ev_mdlkind(s);
    if (kind == 3) continue;
    int32_t f = 1;
    while (f < s && ev_mdlkind(f) != 3) ++f;
    if (f >= s) continue;
    if (md_recptr(s) != nullptr) {
      int32_t st = 0;
      md_moveslot(s, f, st);
      // A model that could not be moved keeps its list entry and a 0 in newslot, so the stored
      // sets still name its old slot.
      if (st != 0) continue;
    }
    // The model's entry in the model list moves with it (slot s in data word s + 1).
    if (list.off != 0 && el_datlen(list) >= s + 2) {
      int32_t w = 0, zero = 0;
      el_getwords(list, 1, s + 1, &w);
      el_putwords(list, 1, f + 1, &w);
      el_putwords(list, 1, s + 1, &zero);
    }
    newslot[s] = f;
    if (s == activeslot) activeslot = f;
    moved = true;
  }
  if (!moved) return;
  ev_setrenum(newslot);
  // The active model is named again by its new slot, after all moves are done.
  if (activeslot != 0) {
    int32_t op2 = 2, h = activeslot;
    actvmd(&op2, &h);
  }
  int32_t st = 0;
  if (ev_mdllist_a.built != 0) ev_mdldisp(0, st);
  ev_mdllist_a.firsthalf = 1;
  ev_mdlrelay(2);
}

// ---- field picks ------------------------------------------------------------------------

void ev_mdlfield(const int32_t& slot, const int32_t& field, int32_t& state) {
  state = 0;
  if (md_recptr(slot) == nullptr) return;
  int32_t entry[DT_ENTRYWORDS];
  char name[20];
  ELEM_REF ref{0, 0};
  const bool has = ev_mdlentry(slot, entry, name, ref);
  int32_t st = 0;
  if (field == 3) {
    if (slot == active_slot()) {
      ev_mdlmsg(EVM_ACTSTAYS);
      return;
    }
    ev_mdlact(md_getsetflag(slot) != 0 ? 0 : 1, slot);
    // The entry is read again and the membership taken from the slot itself, so the row shows what
    // ev_mdlact really did. Mode 3 of ev_mdlpanel uses no entry word but the first.
    if (has) ev_mdlentry(slot, entry, name, ref);
    entry[0] = md_getsetflag(slot) != 0 ? 1 : 0;
    ev_mdlpanel(3, slot, entry, name, st);
  } else if (field == 4) {
    if (!has) return;
    entry[1] = entry[1] != 0 ? 0 : 1;
    dt_insubent(ref, entry, st);
    ev_mdlpanel(4, slot, entry, name, st);
  } else if (field == 5) {
    if (slot != active_slot()) ev_mdlprio(slot, state);
  }
}

// Asks until a priority from 1 to MD_USERSLOTS is keyed in. Any other kind of input ends the
// question with nothing changed, and its state is passed to the caller. A key-in without a value
// counts as 0 and so leads to the error message and another prompt.
void ev_mdlprio(const int32_t& slot, int32_t& state) {
  for (;;) {
    ev_mdlmsg(EVM_PRIOASK);
    ev_msgparm(EVM_PRIOSLOT, 1, &slot);
    ev_reqinput("001011", state);
    ms_clrline(2);
    ms_clrline(3);
    if (state != 3) return;
    const int32_t v = ev_mdlkeyint();
    if (v < 1 || v > MD_USERSLOTS) {
      ev_mdlmsg(EVM_BADPRIO);
      continue;
    }
    int32_t w = v;
    md_w20(2, slot, w);
    int32_t entry[DT_ENTRYWORDS];
    char name[20];
    ELEM_REF ref{0, 0};
    int32_t st = 0;
    if (ev_mdlentry(slot, entry, name, ref)) {
      entry[3] = v;
      dt_insubent(ref, entry, st);
    } else {
      // Without a list entry there is nothing to store; the cleared record only serves the redraw
      // below.
      std::fill(entry, entry + DT_ENTRYWORDS, 0);
      entry[3] = v;
    }
    ev_mdlreprio(slot);
    ev_mdlpanel(5, slot, entry, name, st);
    state = 0;
    return;
  }
}
