#include "tasks/markup/wlpanel.h"

#include <cstring>

#include "session/evreq.h"
#include "session/popup.h"
#include "tasks/vwdisp.h"
#include "tavrin.h"
#include "ui/menuline.h"
#include "ui/msgarea.h"
#include "ui/msgparm.h"

WL_PANEL wl_panel;

namespace {

bool slot_ok(int32_t slot) {
  return slot >= 1 && slot <= 6;
}
bool field_ok(int32_t f) {
  return f >= 1 && f <= 4;
}
void put(int32_t* e, int32_t a, int32_t b, int32_t c) {
  e[0] = a;
  e[1] = b;
  e[2] = c;
}

// Clears slot n (1-6) and blanks the message line that shows its message.
void clear_slot(int32_t n) {
  int32_t* e = wl_panel.msg[n - 1];
  const int32_t m = e[0];
  put(e, 0, 0, 0);
  if (m != 0) ms_blankline(m);
}

}  // namespace

void wl_panelstart() {
  std::memset(&wl_panel, 0, sizeof wl_panel);
}

void wl_field(const int32_t& field, const int32_t& menu, const int32_t& value) {
  if (!field_ok(field)) return;
  int32_t* e = wl_panel.field[field - 1];
  if (e[1] == 4 && e[0] == menu) return;
  const int32_t oldmenu = e[0], oldvalue = e[2];
  put(e, menu, 3, value);
  if (menu != oldmenu)
    ms_prompt(menu, value);
  else if (value != oldvalue)
    mn_showsub(menu, value);
}

void wl_msgline(const int32_t& slot, const int32_t& message) {
  if (!slot_ok(slot)) return;
  put(wl_panel.msg[slot - 1], message, 1, 0);
  int32_t m = message;
  pcmsg(&m);
}

void wl_msgtext(const int32_t& slot, const int32_t& message, const int32_t& count,
                const char* texts, const int32_t& length) {
  if (!slot_ok(slot) || count < 1 || count > 4) return;
  put(wl_panel.msg[slot - 1], message, 4, count);
  ms_showtxt(message, count, texts, length);
}

void wl_msgreal(const int32_t& slot, const int32_t& message, const int32_t& count,
                const double* values) {
  if (!slot_ok(slot) || count < 1 || count > 3) return;
  put(wl_panel.msg[slot - 1], message, 3, count);
  ms_shownum(message, count, values);
}

void wl_msgnum(const int32_t& slot, const int32_t& message, const int32_t& count,
               const int32_t* values) {
  if (!slot_ok(slot) || count < 1 || count > 3) return;
  put(wl_panel.msg[slot - 1], message, 2, count);
  ev_msgparm(message, count, values);
}

void wl_prmtlines(const int32_t& n) {
  if (n == 0 || n == -2 || n == -3) {
    if (n != -3) ms_clrline(2);
    if (n != -2) ms_clrline(3);
    const int32_t first = n == -3 ? 4 : 1, last = n == -2 ? 3 : 6;
    for (int32_t s = first; s <= last; ++s) put(wl_panel.msg[s - 1], 0, 0, 0);
    return;
  }
  if (slot_ok(n)) clear_slot(n);
}

void wl_panelmsg(const int32_t& n) {
  // Menu lines go through the menu line's own removal (by menu number, 0 all zones).
  if (n == 0) {
    mn_remove(0);
    for (auto& e : wl_panel.field) put(e, 0, 0, 0);
    return;
  }
  if (!field_ok(n)) return;
  int32_t* e = wl_panel.field[n - 1];
  const int32_t menu = e[0];
  put(e, 0, 0, 0);
  if (menu != 0) mn_remove(menu);
}

void wl_paneldel(const int32_t& popup) {
  if (popup == 0) {
    // Every pop-up the task shows is one of its switches, so each is closed by its number.
    // The group that ev_popdel clears with 0 is chosen by the current key: under this task's
    // key it is the file task's own group (its fit, zoom and hard-copy titles), which the
    // task never showed and must leave on the bar.
    for (auto& e : wl_panel.pop) {
      if (e[0] != 0) ev_popdel(e[0]);
      put(e, 0, 0, 0);
    }
    return;
  }
  for (int32_t i = 0; i < 4; ++i) {
    if (wl_panel.pop[i][0] != popup) continue;
    for (int32_t j = i; j < 3; ++j)
      std::memcpy(wl_panel.pop[j], wl_panel.pop[j + 1], sizeof wl_panel.pop[j]);
    put(wl_panel.pop[3], 0, 0, 0);
    ev_popdel(popup);
    return;
  }
}

void wl_panelreset(const int32_t& k) {
  if (k != 1 && k != 2) return;
  // The switches are closed while the table still names them.
  if (k == 2) wl_paneldel(0);
  wl_panelstart();
  if (k == 2) {
    ms_clrline(2);
    ms_clrline(3);
    mn_remove(0);
  }
}

void wl_togfield(const int32_t& field, const int32_t& message, const int32_t& choice,
                 const int32_t& option) {
  if (!field_ok(field)) return;
  int32_t* e = wl_panel.field[field - 1];
  if (e[0] == message && e[1] == 3) return;
  const bool same = e[0] == message;
  put(e, message, 4, 0);
  if (same)
    mn_show(option, message, choice);
  else
    ms_prompt(message, option != 0 ? choice : 0);
}

void wl_togcode(const int32_t& popup, const int32_t& sw) {
  if (sw != 0 && sw != 1) return;
  int32_t* e = nullptr;
  for (auto& p : wl_panel.pop) {
    if (p[0] == popup) {
      e = p;
      break;
    }
  }
  if (e != nullptr && e[1] == 2) return;
  const bool isnew = e == nullptr;
  if (isnew) {
    for (auto& p : wl_panel.pop) {
      if (p[0] == 0) {
        e = p;
        break;
      }
    }
    if (e == nullptr) return;
  }
  const int32_t old = e[2];
  put(e, popup, 1, sw);
  if (isnew) {
    ev_popshow(popup);
    if (sw == 1) vw_editstruct(1, popup);
  } else if (old != sw) {
    vw_editstruct(sw, popup);
  }
}
