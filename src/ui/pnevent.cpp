// Panel input dispatch: picks on widgets and frames, typed text for a parameter being
// edited, and the interactive move and resize of panels.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/gica.h"
#include "graphics/giphigs.h"
#include "graphics/giecho.h"
#include "graphics/wm.h"
#include "session/evdisp.h"
#include "session/evinput.h"
#include "session/evreq.h"
#include "session/evstate.h"
#include "tavrin.h"
#include "ui/cstab.h"
#include "ui/cvtext.h"
#include "ui/pndraw.h"
#include "ui/pnpanel.h"

namespace {

// The input event area and the input result area: the device input of the wait and the
// last-input state (state := result class, window := panel, choice code := widget, choice
// value := value, source 7).
EV_INPUT& event_area() {
  return ev_input;
}

EV_STATE& result_area() {
  return ev_state;
}

const TEXT16 kBlank[2] = {TX_BLANK, TX_END};

void reset_echo() {
  ev_fmtprompt(0, kBlank, 0);
}

// Ends an active parameter edit: unhighlighted, cleared, echo reset.
void close_edit() {
  if (pnca.editpanel == 0) return;
  int32_t st = 0;
  pn_hiwidget(pnca.editpanel, pnca.editwidget, 0, st);
  pnca.editpanel = pnca.editwidget = 0;
  reset_echo();
}

// An integer from a float, within range; NaN gives 0.
int32_t trunc_int(double v) {
  // NaN is the one value unequal to itself. The range tests come before the cast because
  // converting an out-of-range double is undefined. Fractions are cut toward zero: 2.9 gives 2.
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// Carries out a pick on one widget and hands pn_event the class and value to store; report 1 also
// lets the callback run. The start values are class 5 and reported, which scroll areas and an
// opening selection list override. Unless the pick starts a parameter edit, it ends the one in
// progress.
void pick_widget(PN_PANEL& p, PN_WIDGET& w, const EV_INPUT& ev, int32_t item, int32_t& cls,
                 int32_t& value, int32_t& report) {
  report = 1;
  cls = 5;
  value = 0;
  int32_t st = 0;
  bool keep_edit = false;
  switch (w.kind) {
    case PN_MENU:
      value = item;
      break;
    case PN_RADIO:
    case PN_CHOICE:
      value = item;
      pn_toggle(p.id, w.id, item, st);
      break;
    case PN_PARM:
      if (p.flags & PN_EDITABLE) {
        // pnca holds a single edit, so the previous one is closed first; keep_edit then stops the
        // close_edit at the end from undoing the new one.
        close_edit();
        pn_hiwidget(p.id, w.id, 1, st);
        char native[CV_MAXBYTES + 2] = {0};
        int32_t kind = 0;
        cs_ucs2nat(1, w.value, native, kind, st);
        TEXT16 shown[CV_MAXUNITS + 1];
        int32_t cs = 0;
        cs_nat2ucs(1, 0, native, shown, cs);
        ev_fmtprompt(std::min(w.cap, CV_MAXUNITS), shown, 0);
        pnca.editpanel = p.id;
        pnca.editwidget = w.id;
        keep_edit = true;
      }
      break;
    case PN_SLIDER: {
      value = item;
      PN_BAR& b = w.bar;
      float v = b.value;
      if (item == 101 || item == 104)
        v += b.step;
      else if (item == 102 || item == 103)
        v -= b.step;
      else if (item >= 105 && item <= 108) {
        const float span = b.trough[1] - b.trough[0];
        const float at = b.dir == 0 ? ev.pickpt[0] : ev.pickpt[1];
        // A trough without length leaves the value as it is.
        if (span > 0 && std::isfinite(at)) v = (at - b.trough[0]) * b.range / span;
      }
      pn_setbar(b, v);
      break;
    }
    case PN_SCROLL: {
      value = item;
      cls = 7;
      // Scrolling is not reported: the callback is not called and the result keeps its class,
      // widget and value. Only a pick on a row, item 109, sets report back to 1.
      report = 0;
      int32_t c = w.coloff, r = w.rowoff;
      auto page = [](const PN_BAR& b, int32_t vis) {
        // Without a positive step a page is the visible count less one: 10 visible rows move by 9,
        // so one stays in view.
        return b.step > 0 ? trunc_int(b.step) : vis - 1;
      };
      const float hs = w.hbar.trough[1] - w.hbar.trough[0];
      const float vs = w.vbar.trough[1] - w.vbar.trough[0];
      switch (item) {
        case 101:
          r -= page(w.vbar, w.visrows);
          break;
        case 102:
          r += page(w.vbar, w.visrows);
          break;
        case 103:
          c -= page(w.hbar, w.viscols);
          break;
        case 104:
          c += page(w.hbar, w.viscols);
          break;
        case 105:
        case 107:
          if (hs > 0)
            c = trunc_int(static_cast<double>(trunc_int(ev.pickpt[0] - w.hbar.trough[0])) *
                          w.hbar.range / hs);
          break;
        case 106:
        case 108:
          // Measured down from the upper end of the trough: with a trough from 0 to 20 and range
          // 80, a pick at 15.4 gives trunc(4.6) = 4 and the offset 4 * 80 / 20 = 16.
          if (vs > 0)
            r = trunc_int(static_cast<double>(trunc_int(w.vbar.trough[1] - ev.pickpt[1])) *
                          w.vbar.range / vs);
          break;
        case 109: {
          cls = 5;
          report = 1;
          // Rows are two units high and count from 1 at the top edge: with the top at 40, a pick
          // at 35 and rowoff 10, 2.5 + 11 = 13.5 gives row 13. The next line holds the row at
          // rowcap.
          int32_t row = trunc_int((w.ext[3] - ev.pickpt[1]) / 2.0 + w.rowoff + 1);
          row = std::min(row, w.rowcap);
          value = row;
          pnca.lastrow = row;
          pnca.lastcol = trunc_int(ev.pickpt[0] - w.ext[0] + w.coloff);
          break;
        }
        default:
          break;
      }
      if (c != w.coloff || r != w.rowoff) pn_drawrows(w, c, r);
      break;
    }
    case PN_SELECT:
      value = item;
      // A closed list opens on 101 or 102 without a report; other picks step to the next item,
      // wrapping from the last to 1. An open list takes the picked item if it is in range and
      // closes in either case.
      if (!w.open) {
        if (item == 101 || item == 102) {
          w.open = 1;
          pn_drawselect(2, p, w);
          report = 0;
        } else if (w.nitems > 0) {
          w.selected = w.selected >= w.nitems ? 1 : w.selected + 1;
          pn_drawselect(1, p, w);
        }
      } else {
        if (item >= 1 && item <= w.nitems) w.selected = item;
        gi_deferupd(0, 0);
        w.open = 0;
        pn_drawselect(1, p, w);
      }
      break;
    default:
      break;
  }
  if (!keep_edit) close_edit();
}

}  // namespace

// Handles typed text for the active parameter edit, or a pick, then runs the panel's callback and
// goes round once more for a pick posted in pnca. An event already used is left alone, and used
// stays 0 when a pick names an unknown panel.
void pn_event(int32_t& used, int32_t& report) {
  if (used != 0) return;
  EV_INPUT& ev = event_area();
  EV_STATE& res = result_area();
  report = 0;
  int32_t panel = 0, widget = 0, value = 0, cls = 0;
  int32_t item = 0;
  bool close_panel = false;
  bool posted = false;
  bool typed = ev.cls == 6 && pnca.editpanel != 0;
  if (typed) {
    used = 1;
    report = 1;
    panel = pnca.editpanel;
    widget = pnca.editwidget;
    int32_t st = 0;
    pn_hiwidget(panel, widget, 0, st);
    pnca.editpanel = pnca.editwidget = 0;
    // The typed text as the key-in of the result, and as 16-bit text for the keyboard
    // string buffer.
    const int32_t n = std::clamp(ev.strlen, 0, EV_STRMAX);
    res.state = 3;
    ev_setkeytext(n, ev.str);
    res.chcode = widget;
    res.chvalue = 0;
    char native[EV_STRMAX + 2] = {};
    std::memcpy(native, ev.str, static_cast<std::size_t>(n));
    TEXT16 typed[CV_MAXUNITS + 1];
    int32_t cs = 0;
    cs_nat2ucs(1, 0, native, typed, cs);
    int32_t units = 0;
    while (cs == 0 && units < CV_MAXUNITS && !typed[units].is_end()) ++units;
    ev_catstr(units, typed);
    reset_echo();
  } else {
    if (ev.cls != 5 || ev.depth <= 0) return;
    panel = ev.path[0][0];
    widget = ev.path[0][1];
    item = ev.depth > 1 ? ev.path[1][1] : 0;
    if (pn_findpanel(panel) == nullptr) return;
    used = 1;
  }
  for (;;) {
    if (!typed) {
      // Steps of a pick (also of a posted pick).
      PN_PANEL* p = pn_findpanel(panel);
      if (p == nullptr) break;
      if (widget < PN_FRAMEPICK) {
        PN_WIDGET* w = pn_findwidget(panel, widget);
        // Panel and widget must both be pickable. Otherwise the pick still counts as used, but it
        // is not reported and an active edit stays open.
        if (w != nullptr && (p->flags & PN_PICKABLE) && (w->flags & PN_WPICKABLE))
          pick_widget(*p, *w, ev, item, cls, value, report);
        else
          report = 0;
      } else {
        report = 1;
        value = widget - PN_FRAMEPICK;
        widget = 200000;
        cls = 7;
        close_edit();
        switch (value) {
          case 0:
            // Deletion waits until after the callback, which can thus still find the panel. The
            // panel is looked up again there, since the callback may have deleted it.
            close_panel = true;
            break;
          case 1:
            pn_dragmove(*p, ev);
            break;
          case 2:
            pn_dragsize(*p, ev);
            break;
          case 3:
            pn_iconify(*p);
            break;
          case 100:
            if (pn_raise(*p) == 0) pn_dragmove(*p, ev);
            break;
          default:
            break;
        }
      }
      if (report) {
        res.state = cls;
        res.chcode = widget;
        res.chvalue = value;
      }
    }
    // Callback, then the result's common words; the callback may delete the panel.
    PN_PANEL* p = pn_findpanel(panel);
    if (p != nullptr && p->callback != nullptr && report == 1) {
      int32_t pid = panel, wid = widget, val = value;
      p->callback(res, pid, wid, val, report);
    }
    res.viewidx = ev.viewidx;
    res.wdoid = panel;
    res.source = 7;
    if (close_panel && pn_findpanel(panel) != nullptr) {
      int32_t st = 0;
      pn_delete(panel, st);
    }
    close_panel = false;
    // One posted pick at most is followed per event, so picks that post each other cannot loop
    // endlessly. One posted during the second round stays in pnca for a later call.
    if (pnca.postpanel == 0 || posted) break;
    // A posted pick: taken once, dispatched as a pick on its widget.
    panel = pnca.postpanel;
    widget = pnca.postwidget;
    pnca.postpanel = pnca.postwidget = 0;
    item = 0;
    cls = 0;
    value = 0;
    typed = false;
    posted = true;
  }
}

// Waits for a position, ignoring other input, and returns it in point as converted by cvtwc mode
// 0. The input area gets the same position converted on into the view of the original event. When
// cancelled, point is not written.
void pn_waitpos(EV_INPUT& event, int32_t& cancelled, float point[2]) {
  cancelled = 0;
  // Saved first because pn_event passes on the input area itself as the event, and the wait
  // refills it.
  const int32_t view = event.viewidx;
  for (int32_t guard = 0; guard < 100000; ++guard) {
    ev_waitcls(ev_gwin.wk, ev_gwin.timeout);
    EV_INPUT& e = event_area();
    // Without a host nothing can arrive: as the cancelling button.
    if (ev_nohost != 0) {
      cancelled = 1;
      return;
    }
    float x, y, z;
    if (e.cls == 5) {
      // Depth 0 keeps pn_event from taking this pick for a new one, as it demands a depth above 0.
      e.depth = 0;
      x = e.pickpt[0], y = e.pickpt[1], z = e.pickpt[2];
    } else if (e.cls == 1) {
      x = e.pt[0], y = e.pt[1], z = e.pt[2];
    } else if (e.cls == 4 && e.chdev == 2 && e.chvalue == e.buttons[EV_CHDOWN]) {
      cancelled = 1;
      return;
    } else {
      continue;
    }
    int32_t m0 = 0, m1 = 1, ev = e.viewidx, v = view;
    float nx = x, ny = y, nz = z;
    cvtwc(&m0, &ev, &x, &y, &z, &nx, &ny, &nz);
    float wx = nx, wy = ny, wz = nz;
    cvtwc(&m1, &v, &nx, &ny, &nz, &wx, &wy, &wz);
    e.pickpt[0] = e.pt[0] = wx;
    e.pickpt[1] = e.pt[1] = wy;
    e.pickpt[2] = e.pt[2] = wz;
    e.viewidx = view;
    point[0] = pn_finite(nx);
    point[1] = pn_finite(ny);
    return;
  }
  cancelled = 1;
}

// Shows the panel's outline from a temporary structure, waits for a point and moves the panel by
// its distance from the starting pick. The structure is removed and its id returned whether or not
// the drag was cancelled; if no id can be had, nothing happens.
void pn_dragmove(PN_PANEL& p, EV_INPUT& event) {
  int32_t id = 0, st = 0;
  VIDget(id, st);
  if (st != 0) return;
  gi_opnst(id);
  gi_pemst(id);
  gi_psln(1);
  gi_psplci(pnca.outl_colr);
  const float nx[5] = {p.ext[0], p.ext[2], p.ext[2], p.ext[0], p.ext[0]};
  const float ny[5] = {p.ext[1], p.ext[1], p.ext[3], p.ext[3], p.ext[1]};
  float wx[5], wy[5];
  for (int k = 0; k < 5; ++k) {
    int32_t m = 1, v = 0;
    float x = nx[k], y = ny[k], z = 0, zo = 0;
    wx[k] = x;
    wy[k] = y;
    cvtwc(&m, &v, &x, &y, &z, &wx[k], &wy[k], &zo);
  }
  gi_ppl(5, wx, wy);
  gi_clsst();
  gi_pxpostv(1, 0, id, 1.0f);
  int32_t m0 = 0, m1 = 1, ev = event.viewidx, v0 = 0;
  float x = event.pickpt[0], y = event.pickpt[1], z = event.pickpt[2];
  float ax = x, ay = y, az = z;
  cvtwc(&m0, &ev, &x, &y, &z, &ax, &ay, &az);
  float wax = ax, way = ay, waz = az;
  cvtwc(&m1, &v0, &ax, &ay, &az, &wax, &way, &waz);
  const float anchor[3] = {wax, way, waz};
  const float box[4] = {0, 0, 0, 0};
  gi_inpecho(3, 8, 0, box, 0, anchor);
  int32_t cancelled = 0;
  // Preset to the starting point: a cancelled wait leaves pt alone, so dx and dy become 0 and the
  // list anchor below does not shift.
  float pt[2] = {ax, ay};
  pn_waitpos(event, cancelled, pt);
  const float dx = pt[0] - ax, dy = pt[1] - ay;
  if (p.flags & PN_LISTPOP) {
    pnca.listanchor[0] += dx;
    pnca.listanchor[1] += dy;
  }
  if (!cancelled) {
    float xmin, xmax, ymin, ymax;
    qrygeo(&xmin, &xmax, &ymin, &ymax);
    const float w = p.ext[2] - p.ext[0], h = p.ext[3] - p.ext[1];
    float ll[2] = {p.ext[0] + dx, p.ext[1] + dy};
    // Keeps the panel within the limits: for 0 to 100 and width 30, a left edge of 85 becomes 70.
    // The lower limit is applied last, so a panel wider than the range starts at xmin.
    ll[0] = std::max(std::min(ll[0], xmax - w), xmin);
    ll[1] = std::max(std::min(ll[1], ymax - h), ymin);
    int32_t s = 0;
    pn_move(p.id, ll, s);
  }
  gi_pxupostv(1, 0, id);
  gi_pdst(id);
  VIDret(id, st);
  gi_inpecho(2, 1, 0, box, 0, anchor);
}

void pn_dragsize(PN_PANEL& p, EV_INPUT& event) {
  int32_t m1 = 1, area = p.area;
  float x = p.ext[0], y = p.ext[3], z = 0, wx = x, wy = y, wz = 0;
  cvtwc(&m1, &area, &x, &y, &z, &wx, &wy, &wz);
  const float anchor[3] = {wx, wy, wz};
  const float box[4] = {0, 0, 0, 0};
  gi_inpecho(3, 5, 0, box, p.area, anchor);
  int32_t cancelled = 0;
  float pt[2] = {0, 0};
  pn_waitpos(event, cancelled, pt);
  if (!cancelled) {
    float xmin, xmax, ymin, ymax;
    qrygeo(&xmin, &xmax, &ymin, &ymax);
    pt[0] = std::clamp(pt[0], xmin, xmax);
    pt[1] = std::clamp(pt[1], ymin, ymax);
    // The old upper left corner stays fixed and the point is the opposite one, on whichever side
    // it falls: corner (10, 50) and point (4, 60) give (4, 50) to (10, 60).
    const float ll[2] = {std::min(p.ext[0], pt[0]), std::min(pt[1], p.ext[3])};
    const float ur[2] = {std::max(p.ext[0], pt[0]), std::max(pt[1], p.ext[3])};
    int32_t st = 0;
    pn_setextent(p.id, ll, ur, st);
  }
  gi_inpecho(2, 1, 0, box, p.area, anchor);
}

// Passes an event to pn_event unless it is already handled, in which case result keeps its old
// value.
void pn_popuprun(int32_t& handled, int32_t& result) {
  if (handled != 0) return;
  int32_t used = 0, report = 0;
  pn_event(used, report);
  handled = used;
  result = used != 0 ? report : 0;
}
