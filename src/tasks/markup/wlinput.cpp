#include "tasks/markup/wlinput.h"

#include <cmath>
#include <cstring>

#include "datatran/common/dtcom.h"
#include "display/screen/dpchart.h"
#include "display/screen/dpcpanel.h"
#include "graphics/bd_graphics.h"
#include "graphics/wmlayout.h"
#include "model/attr.h"
#include "model/mdtab.h"
#include "session/evreq.h"
#include "session/fktab.h"
#include "tasks/markup/wlmodel.h"
#include "tasks/markup/wlmodes.h"
#include "tasks/markup/wlpanel.h"
#include "tavrin.h"

namespace {

// The four per-cent values read last for the colour bar.
int32_t cbar_values[4] = {0, 0, 0, 0};

float word_float(int32_t w) {
  float f = 0.0f;
  std::memcpy(&f, &w, sizeof f);
  return f;
}
int32_t float_word(float f) {
  int32_t w = 0;
  std::memcpy(&w, &f, sizeof w);
  return w;
}

// Redraws a part of the colour bar under colour 0, then puts the bar's colour back.
void redraw(int32_t mode, int32_t value) {
  at_setcolor(0);
  dp_grp1alt(mode, value, cbar_values);
  at_setcolor(CP_CURCLR);
}

}  // namespace

void wl_closecbar() {
  int32_t st = 0;
  dp_rbldarea(2, st);
  redraw(9, 0);
  wl_set.cbar.extended = 0;
}

namespace {

int32_t page_count() {
  const int32_t per = CP_PERPAGE > 0 ? CP_PERPAGE : 1;
  return (CP_NCOLR - 1) / per + 1;
}
int32_t page_of(int32_t colour) {
  const int32_t per = CP_PERPAGE > 0 ? CP_PERPAGE : 1;
  return (colour - 1) / per + 1;
}

// Shows page p, or refuses it (600079) when it lies beyond the pages and is not the
// special page.
void show_page(int32_t p) {
  if (p > page_count() && p != CP_PAGES)
    wl_msgline(3, 600079);
  else
    redraw(1, p);
}

void read_current() {
  int32_t state = 0, st = 0;
  at_ctlrec(6, CP_CURCLR, cbar_values, state, st);
}

// Redraws for the current colour: its own page, or the current one.
void show_colour(int32_t p) {
  if (p == CP_PAGE)
    redraw(2, CP_PAGE);
  else
    redraw(1, p);
}

bool near(float a, float b) {
  return std::fabs(static_cast<double>(a) - static_cast<double>(b)) <= 0.001;
}

void flip(int32_t& sw) {
  sw = sw == 1 ? 0 : 1;
}

}  // namespace

void wl_input(const char* mask, int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4) {
  char m[11] = "0000000000";
  for (int i = 0; i < 8 && mask != nullptr && mask[i] != '\0'; ++i) m[i] = mask[i];
  for (;;) {
    o1 = o2 = o3 = o4 = 0;
    cls = 8;
    int32_t state = 0;
    ev_reqinput(m, state, 10);
    wl_prmtlines(1);
    wl_prmtlines(3);
    // No host can deliver an input: end the wait as other input.
    if (state == 0) break;
    cls = state;
    if (cls == 1) {
      ELEM_REF element{0, 0}, picked{0, 0};
      int32_t types[2] = {0, 0}, ptypes[2] = {0, 0};
      double point[2];
      // The element the user picked: the workstation reports the part drawn under the
      // pointer (a box's fill element), whose owner is the markup element the tools take,
      // under the handle of its page; an element of the markup model keeps the model's own
      // handle, so that a pick and a box selection name it alike.
      ev_getpick(element, types, picked, ptypes, point);
      if (md_recaddr(element.hdl) != 0 && md_same(element.hdl, WL_MARKUP) != 0)
        element.hdl = WL_MARKUP;
      o1 = element.hdl;
      o2 = element.off;
      o3 = types[0];
      o4 = types[1];
      break;
    }
    if (cls == 2 || cls == 3 || cls == 4 || cls == 7 || cls == 8) break;
    if (cls == 5) {
      ev_getchoice(o1, o2);
      int32_t handled = 0;
      wl_choice(cls, o1, o2, o3, o4, handled);
      if (handled == 1) continue;
      break;
    }
    if (cls == 6) {
      int32_t key = 0, prev = 0;
      fkey(&key);
      fk_prevkey(prev);
      o1 = key;
      o2 = key == prev ? 1 : (key == 56 ? 2 : 3);
      break;
    }
  }
  if (wl_set.cbar.shown == 1 && wl_set.cbar.extended == 1) wl_closecbar();
}

void wl_choice(const int32_t& cls, const int32_t& o1, const int32_t& o2, const int32_t& o3,
               const int32_t& o4, int32_t& handled) {
  handled = 0;
  if (cls != 5) return;
  const int32_t item = o2;
  int32_t st = 0;
  switch (o1) {
    case 600017:
      if ((item == 3 || item == 5) && wl_state.loaded != 1) {
        wl_msgline(3, 600061);
        handled = 1;
      }
      return;
    case 600001:
      wl_opts.dispchoice = item;
      wl_field(2, 600001, item);
      wl_show(item);
      handled = 1;
      return;
    case 600014:
      if (item < 4) {
        wl_opts.grpkind = item;
        wl_field(2, 600014, item);
        handled = 1;
      }
      return;
    case 10600000:
      flip(wl_opts.mwswitch);
      if (phstat.ses_nslots > 1) WMSETMLT(wl_opts.mwswitch, st);
      wl_togcode(10600000, wl_opts.mwswitch);
      handled = 1;
      return;
    case 10600001:
      flip(wl_opts.fillswitch);
      flip(wl_set.fillcopy);
      wl_togcode(10600001, wl_opts.fillswitch);
      handled = 1;
      return;
    case 10600003:
      flip(wl_opts.styleswitch);
      wl_setstyle(wl_opts.styleswitch);
      wl_togcode(10600003, wl_opts.styleswitch);
      handled = 1;
      return;
    case 10600004:
    case 10600005:
      wl_sizechoice(cls, o1, o2, o3, o4, handled);
      return;
    case 10600006:
      flip(wl_opts.arrowswitch);
      flip(wl_set.arrowcopy);
      wl_togcode(10600006, wl_opts.arrowswitch);
      handled = 1;
      return;
    default:
      break;
  }
  const bool bar_area = o1 != 0 && (o1 == ST_CPANEL || o1 == ST_CLIST || o1 == ST_CHART);
  if (o1 == 10600002 || bar_area) wl_colchoice(cls, o1, o2, o3, o4, handled);
}

void wl_colchoice(const int32_t& cls, const int32_t& o1, const int32_t& o2, const int32_t& /*o3*/,
                  const int32_t& /*o4*/, int32_t& handled) {
  handled = 0;
  const int32_t v = o2;
  int32_t st = 0;
  if (cls == 5 && o1 == 10600002) {
    handled = 1;
    if (wl_opts.cbarswitch != 1) {
      wl_opts.cbarswitch = 1;
      wl_state.dispshown = wl_set.cbar.shown = 1;
      wl_set.cbar.extended = 0;
      at_setcolor(0);
      dp_rbldgrp1(1, st);
      at_setcolor(CP_CURCLR);
    } else {
      wl_opts.cbarswitch = 0;
      wl_state.dispshown = wl_set.cbar.shown = 0;
      if (wl_set.cbar.extended == 1) wl_closecbar();
      dp_rbldgrp1(2, st);
    }
    wl_togcode(10600002, wl_opts.cbarswitch);
    return;
  }
  if (cls == 5 && o1 != 0 && o1 == ST_CPANEL) {
    handled = 1;
    if (v >= 1 && v <= 12) {
      if (v > page_count())
        wl_msgline(3, 600079);
      else
        redraw(1, v);
    } else if (v == 15) {
      redraw(1, CP_PAGES);
    } else if (v >= 21 && v <= 26) {
      return;
    } else if (v == 30) {
      // The page after the current one, the special page counting as the last: after the
      // last normal page comes the special page's number only when the bar has that many
      // pages, so that page is refused (the algorithm's reading; its edge-case note wraps).
      show_page(CP_PAGES > 0 ? CP_PAGE % CP_PAGES + 1 : 1);
    } else if (v == 31) {
      show_page(CP_PAGE - 1 > 0 ? CP_PAGE - 1 : CP_PAGES);
    } else if (v == 32) {
      if (wl_set.cbar.extended != 1) {
        dp_rbldarea(1, st);
        redraw(8, 0);
        wl_set.cbar.extended = 1;
      } else {
        wl_closecbar();
      }
    } else if (v == 33) {
      redraw(6, CP_PAGE);
      if (wl_set.cbar.extended == 1) dp_arealbl(2);
    }
  } else if (cls == 5 && o1 != 0 && o1 == ST_CLIST) {
    handled = 1;
    if (v >= 122 && v <= 125) {
      const int32_t k = v - 120;
      int32_t state = 0;
      dp_grp1alt(7, k, cbar_values);
      at_ctlrec(5, k, cbar_values, state, st);
      dp_grp1alt(3, k, cbar_values);
    } else {
      wl_setcolor(v == 121 ? 0 : v, st);
      if (st != 0) {
        wl_msgline(3, 600078);
        return;
      }
    }
    read_current();
    redraw(2, CP_PAGE);
  } else if (cls == 5 && o1 != 0 && o1 == ST_CHART) {
    handled = 1;
    if (v != 0) {
      wl_setcolor(v, st);
      if (st != 0) {
        wl_msgline(3, 600078);
        return;
      }
      read_current();
      show_colour(page_of(CP_CURCLR));
    }
  } else if (cls == 3) {
    handled = 1;
    int32_t kind = 0, value = 0;
    ev_getstr(1, kind, value);
    if (kind == 1) wl_setcolor(value, st);
    if (kind != 1 || st != 0) {
      wl_msgline(3, 600078);
      return;
    }
    read_current();
    if (wl_set.cbar.shown == 1) show_colour(CP_CURCLR == 0 ? CP_PAGES : page_of(CP_CURCLR));
  } else {
    return;
  }
  const int32_t colour = CP_CURCLR;
  wl_msgnum(4, 600064, 1, &colour);
}

void wl_sizechoice(const int32_t& cls, const int32_t& o1, const int32_t& /*o2*/,
                   const int32_t& /*o3*/, const int32_t& /*o4*/, int32_t& handled) {
  handled = 0;
  float h = 0.0f;
  if (cls == 5 && o1 == 10600005) {
    h = wl_opts.smallsel == 1 ? wl_set.large : wl_set.small;
  } else if (cls == 5 && o1 == 10600004) {
    h = wl_opts.largesel == 1 ? wl_set.small : wl_set.large;
  } else if (cls == 3) {
    int32_t n = 0;
    double value = 0.0;
    ev_getkeyin(1, n, &value);
    h = n > 0 ? static_cast<float>(value) : 0.0f;
  } else {
    return;
  }
  handled = 1;
  int32_t st = 0;
  wl_setsize(h, st);
  if (st != 0) {
    wl_msgline(3, 600076);
    return;
  }
  const bool small = near(h, wl_set.small), large = !small && near(h, wl_set.large);
  if (small || large) {
    wl_msgtext(4, 600031, 1, small ? "SMALL" : "LARGE", 5);
  } else {
    const double d = static_cast<double>(h);
    wl_msgreal(4, 600031, 1, &d);
  }
  const int32_t wsmall = small ? 1 : 0, wlarge = large ? 1 : 0;
  const bool csmall = wsmall != wl_opts.smallsel, clarge = wlarge != wl_opts.largesel;
  wl_opts.smallsel = wsmall;
  wl_opts.largesel = wlarge;
  if (csmall) wl_togcode(10600005, wsmall);
  if (clarge) wl_togcode(10600004, wlarge);
}

void wl_setsize(const float& h, int32_t& status) {
  status = 1;
  if (!(h > 0.0f) || !std::isfinite(h)) return;
  int32_t blk[DT_PARMWORDS];
  dt_parmblk(2, blk);
  const float cur = word_float(blk[0]);
  // A current height of 0 (parameter sets before a profile gives one) cannot be scaled.
  if (!(cur > 0.0f) || !std::isfinite(cur)) return;
  const float f = h / cur;
  float scaled[4];
  for (int i = 0; i < 4; ++i) {
    scaled[i] = word_float(blk[i]) * f;
    if (!std::isfinite(scaled[i])) return;
  }
  for (int i = 0; i < 4; ++i) blk[i] = float_word(scaled[i]);
  dt_parmblk(0, blk);
  std::memcpy(wl_set.textblk, blk, 4 * sizeof(int32_t));
  status = 0;
}

void wl_setstyle(const int32_t& on) {
  int32_t blk[DT_PARMWORDS];
  dt_parmblk(2, blk);
  blk[12] = on != 0 ? 150 : 0;
  dt_parmblk(0, blk);
  wl_set.textblk[12] = blk[12];
}
