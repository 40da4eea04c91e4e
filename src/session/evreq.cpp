#include "session/evreq.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "calc/calc.h"
#include "graphics/giecho.h"
#include "graphics/giecho.h"
#include "graphics/wmlayout.h"
#include "model/complist.h"
#include "model/ctx.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/root.h"
#include "model/scopekey.h"
#include "modelfile/sets/mfautosave.h"
#include "session/evdisp.h"
#include "session/evinit.h"
#include "session/evinput.h"
#include "session/evrec.h"
#include "session/evstate.h"
#include "session/fkbox.h"
#include "session/fktab.h"
#include "session/popup.h"
#include "tasks/edgrid.h"
#include "tasks/markup/wlrecall.h"
#include "tavrin.h"
#include "ui/cstab.h"
#include "ui/cvtext.h"
#include "ui/msgarea.h"
#include "ui/msgparm.h"
#include "ui/txnat.h"
#include "winlib/winlib.h"

namespace {

constexpr int32_t kLockedPops[4] = {10003000, 10003010, 10003011, 10003015};

void notice() {
  int32_t a = 17, b = 11;
  winlib_call(8, {&a});
  winlib_call(8, {&b});
}

// The scope key of the current view (0 without one).
int32_t view_scope() {
  int32_t kind = 0, ref[2] = {0, 0}, key = 0, st = 0;
  getvdt(&kind, ref);
  if (ref[0] == 0) return 0;
  el_scopekey(ELEM_REF{ref[0], ref[1]}, key, st);
  return st == 0 ? key : 0;
}

FKB_ENTRY* box_entry(int32_t owner, int32_t box) {
  for (int32_t b = 0; b < fkb_tab.count && b < 2; ++b) {
    if (fkb_tab.box[b].id != box) continue;
    for (SLLQEL* e = fkb_tab.box[b].entries.head; e != nullptr; e = e->next) {
      FKB_ENTRY* x = reinterpret_cast<FKB_ENTRY*>(e);
      if (x->owner == owner) return x;
    }
    return nullptr;  // the first box with the id decides
  }
  return nullptr;
}

}  // namespace

void ev_msgparm(const int32_t& number, const int32_t& count, const int32_t* parameters) {
  const int32_t n = std::clamp(count, 0, MP_STAGE);
  for (int32_t k = 0; k < n && parameters != nullptr; ++k) MSGPARM.i[k] = parameters[k];
  ms_display(number, n, 1);
}

void ev_modeview() {
  int32_t disabled[3] = {0, 0, 0}, nd = 0;
  // Item 1: the main view with a further root entry after it.
  int32_t kind = 0, ref[2] = {0, 0};
  getvdt(&kind, ref);
  bool item1 = false;
  if (kind == 0 && ref[0] != 0) {
    const ELEM_REF v{ref[0], ref[1]};
    ELEM_REF next{0, 0};
    md_nextroot(v, next);
    item1 = next.off > 0 && !(next.hdl == v.hdl && next.off == v.off);
  }
  if (!item1) disabled[nd++] = 1;
  TEXT16 name[41];
  int32_t index = 0;
  ELEM_REF w29{0, 0};
  md_getw29(name, index, w29);
  if (w29.off <= 0) disabled[nd++] = 2;
  int32_t ov = 0;
  gtovmd(&ov);
  if (ov == 0) disabled[nd++] = 3;
  for (int32_t k = 0; k < nd; ++k)
    if (disabled[k] == ev_gwin.modevalue) ev_gwin.modevalue = 0;
  int32_t w1 = 0, w2 = 0, st = 0;
  ev_ldcachk(w1, w2, st);
  ev_popenable(nd < 3 && st != 0 ? 1 : 0, EV_MODEPOP);
  ev_popbld(EV_MODEPOP, nd, disabled);
}

void ev_boxkey(const int32_t& owner, const int32_t& box, int32_t& flag, int32_t& status) {
  const FKB_ENTRY* e = box_entry(owner, box);
  flag = e != nullptr ? e->flag : 1;
  status = e != nullptr ? 0 : 3;
}

void ev_boxrun(const int32_t& owner, const int32_t& box, const int32_t& other) {
  const int32_t p = fk_tab.prev, c = fk_tab.curslot, s = fk_tab.sel;
  const FKB_ENTRY* e = box_entry(owner, box);
  if (e != nullptr) {
    // The entry's routines take no arguments here; they report nothing.
    if (e->before != nullptr) e->before();
    int32_t st = 0;
    fk_selbox(other, st);
    fk_tab.prev = fk_tab.curslot;
    const FK_KEYREC* r = fk_slotrec(fk_tab.sel);
    if (r != nullptr && r->task != nullptr) r->task();
    if (e->after != nullptr) e->after();
  }
  fk_tab.prev = p;
  fk_tab.curslot = c;
  fk_tab.sel = s;
}

void ev_nestkey(int32_t& done) {
  int32_t wmmulti = 0, st = 0, mm = 0;
  ev_wmready(wmmulti, st);
  qmultm(&mm);
  const int32_t s0 = mm != 0 ? view_scope() : 0;
  int32_t s = s0;
  statem(1);
  ms_clrline(2);
  ms_clrline(3);
  ms_remove(0);
  const int32_t a0 = fk_tab.curslot, c0 = fk_tab.sel;
  fk_redraw(a0 + 1, c0 + 1);
  fk_tab.prev = fk_tab.curslot;
  fk_tab.curslot = fk_tab.sel;
  int32_t k = 0, b = 0, one = 1, m = 0;
  fkey(&k);
  fkbtn(&b);
  FK_TASK r = nullptr;
  fk_slotmsg(one, &b, &m, st);
  if (st != 0) m = 0;
  fk_slotfn(one, &b, &r, st);
  if (st != 0) r = nullptr;
  // A key 29 without a routine ends the nesting at once: the request refuses the key
  // instead of nesting again.
  if (k == 29 && r == nullptr) done = 1;
  while (k == 29 && r != nullptr && ev_state.pickmdl == 0 && s == s0) {
    if (m != 0) pcmsg(&m);
    r();
    fkey(&k);
    if (mm != 0) s = view_scope();
    int32_t code = 0;
    ev_getcmd(code);
    if (code != 0) ev_state.pickmdl = 1;
  }
  if (ev_state.pickmdl == 0 && s == s0 && (fk_tab.sel == a0 || done == 1)) {
    fk_tab.prev = fk_tab.curslot = a0;
    int32_t slot = a0 + 1, pm = 0;
    fk_slotmsg(one, &slot, &pm, st);
    if (st == 0 && pm != 0) pcmsg(&pm);
    done = 1;
  } else {
    fk_tab.prev = c0;
    fk_tab.curslot = a0;
  }
  fk_redraw(c0 + 1, a0 + 1);
  ms_clrline(2);
  ms_clrline(3);
  ms_remove(0);
  statem(2);
  qmultm(&mm);
  if (mm == 0) WMSETMLT(wmmulti, st);
}

void ev_reqinput(const char* mask, int32_t& state, const int32_t& masklen) {
  char m[11];
  std::memset(m, '0', 10);
  m[10] = '\0';
  const int32_t n = std::clamp(masklen, 0, 10);
  for (int32_t k = 0; k < n && mask != nullptr && mask[k] != '\0'; ++k) m[k] = mask[k];
  ev_reqinput(m, state);
}

void ev_reqinput(const char* mask, int32_t& state) {
  char m[11];
  std::memset(m, '0', 10);
  m[10] = '\0';
  for (int k = 0; k < 10 && mask != nullptr && mask[k] != '\0'; ++k) m[k] = mask[k];
  const char c6 = m[5];
  if (c6 == '0' || c6 == '3')
    for (int32_t p : kLockedPops) ev_popenable(0, p);
  ev_modeview();
  const int32_t savedlock = ev_state.fklock;
  if (c6 == '0') ev_state.fklock = 1;
  if (c6 == '1' || c6 == '3') ev_state.fklock = 0;
  if (c6 == '2') ev_state.fklock = -1;
  if (ev_state.fklock != 0) notice();
  int32_t running = 0;
  fk_curkey(running);
  for (;;) {
    ev_dispatch(m, state);
    if (ev_nohost != 0 && state == 0) break;
    bool accepted = true;
    while (state == 6) {
      int32_t k = 0;
      fkey(&k);
      if (k == 29) {
        if (ev_state.pickmdl == 0 && ev_state.popidle == 1) {
          if (c6 == '1' || c6 == '2') {
            int32_t flag = 0;
            ctx_getpickflag(flag);
            ctx_setpickflag(0);
            if (gi_echost.type != inp_words.locecho) {
              const float box[4] = {0, 0, 0, 0}, pt[3] = {0, 0, 0};
              gi_inpecho(2, 1, 0, box, 0, pt);
            }
            int32_t done = c6 == '1' ? 0 : 1;
            ev_nestkey(done);
            ctx_setpickflag(flag);
            if (c6 == '1' && done == 0) continue;  // examine the key selected meanwhile
          }
          accepted = false;
        }
        break;
      }
      if (k == 20) {
        // Key 20 switches key boxes under every position-6 character but "0".
        if (c6 == '0') {
          accepted = false;
          break;
        }
        int32_t one = 1, b = 0, o = 0, x = 0, st = 0;
        fkqbtn(&one, &running, &b, &st);
        fk_slotowner(one, &b, &o, st);
        if (st != 0) o = 0;
        fk_curbox(x);
        const int32_t y = x == 1 ? 2 : 1;
        int32_t flag = 1;
        ev_boxkey(o, x, flag, st);
        if (flag == 1) {
          fk_selbox(y, st);
          break;
        }
        ev_boxrun(o, x, y);
        accepted = false;
        int32_t pk = 0;
        fk_prevkey(pk);
        if (pk == 29) {
          const int32_t k29 = 29;
          fk_selkey(k29, st);
          accepted = true;
          continue;
        }
        break;
      }
      accepted = c6 != '0' && c6 != '2';
      break;
    }
    if (accepted) break;
    if (m[7] == '1') {
      state = ev_state.state = 8;
      break;
    }
  }
  ev_state.fklock = savedlock;
  if (c6 != '1' && c6 != '3') notice();
  for (int32_t p : kLockedPops) ev_popenable(1, p);
  ws_cntcmd();
  ctx_setpickflag(0);
}

// ---- readers -----------------------------------------------------------------------------

void ev_getpick(ELEM_REF& element, int32_t* types, ELEM_REF& picked, int32_t* pickedtypes,
                double* point) {
  element = picked = ELEM_REF{0, 0};
  if (types != nullptr) types[0] = types[1] = 0;
  if (pickedtypes != nullptr) pickedtypes[0] = pickedtypes[1] = 0;
  if (point != nullptr) point[0] = point[1] = -99999.0;
  if (ev_state.state != 1) return;
  picked = ELEM_REF{ev_state.pickmdl, ev_state.pickoff};
  // Only a pick in a graphics window names an element; the list display's picks carry its
  // entry words in the same fields.
  const bool element_pick = ev_state.source == 1 && picked.off > 0 && picked.hdl != 0;
  int32_t t = 0, s = 0;
  if (element_pick) el_gettypes(picked, t, s);
  if (pickedtypes != nullptr) {
    pickedtypes[0] = t;
    pickedtypes[1] = s;
  }
  element = picked;
  ELEM_REF rel{0, 0};
  if (element_pick && el_relfind(picked, rel) != 0 && rel.off > 0) {
    element = rel;
    el_gettypes(rel, t, s);
  }
  if (types != nullptr) {
    types[0] = t;
    types[1] = s;
  }
  if (point != nullptr) {
    point[0] = ev_state.x;
    point[1] = ev_state.y;
  }
}

void ev_getpos(double* point) {
  point[0] = point[1] = -99999.0;
  if (ev_state.state != 2) return;
  point[0] = ev_state.x;
  point[1] = ev_state.y;
  ELEM_REF mk{0, 0};
  md_rootent12(md_curhdl(), mk);
  int32_t info[9] = {}, st = 1;
  double origin[2] = {0.0, 0.0}, xs[ED_GRIDMAX], ys[ED_GRIDMAX];
  if (mk.off > 0) ed_rdmarker(1, mk, info, origin, xs, ys, st);
  // The grid's snap switch, or a position taken from a grid pick.
  if (st == 0 && (info[1] == 1 || ev_state.keycode == 2004)) {
    int32_t numbers[2] = {0, 0};
    ed_snapmark(1, point, numbers, origin, xs, ys, info[3], info[4]);
    ed_snapmark(2, point, numbers, origin, xs, ys, info[3], info[4]);
  }
}

namespace {

// The keyboard text in the native code set (room 1026 bytes) and its length for the
// calculator: 16-bit text is converted first.
int32_t native_keyin(char* out) {
  const int32_t len = std::clamp(ev_state.txtlen, 0, 514);
  if (ev_state.txtcset == CS_UCS2) {
    TEXT16 u[258];
    const int32_t n = len / 2;
    for (int32_t k = 0; k < n; ++k)
      u[k] = TEXT16{static_cast<uint8_t>(ev_state.text[2 * k]),
                    static_cast<uint8_t>(ev_state.text[2 * k + 1])};
    u[n] = TX_END;
    int32_t st = 0, cs = langwords.native;
    uc2nat_text(cs, u, out, st);
    if (st != 0) {
      out[0] = '\0';
      return 0;
    }
    return static_cast<int32_t>(std::strlen(out));
  }
  std::memcpy(out, ev_state.text, static_cast<size_t>(len));
  out[len] = '\0';
  return len;
}

}  // namespace

void ev_getkeyin(const int32_t& limit, int32_t& count, double* values) {
  count = 0;
  if (ev_state.state != 3 || limit < 1 || values == nullptr) return;
  char text[1030];
  const int32_t n = native_keyin(text);
  int32_t st = 0, zero = 0;
  calc_eval(n, text, limit, zero, count, values, nullptr, nullptr, st);
  count = std::clamp(count, 0, limit);
}

void ev_getkeyint(const int32_t& limit, int32_t& count, int32_t* integers) {
  count = 0;
  const int32_t lim = std::min(limit, 20);
  if (ev_state.state != 3 || lim < 1 || integers == nullptr) return;
  double v[20];
  ev_getkeyin(lim, count, v);
  for (int32_t k = 0; k < count; ++k) {
    const double t = std::trunc(v[k]);
    integers[k] = std::isnan(t)       ? 0
                  : t < -2147483647.0 ? -2147483647
                  : t > 2147483647.0  ? 2147483647
                                      : static_cast<int32_t>(t);
  }
}

void ev_getint(const int32_t& limit, int32_t& count, int32_t* integers) {
  ev_getkeyint(limit, count, integers);
}

void ev_getstr(const int32_t& mode, int32_t& kind, int32_t& value) {
  kind = value = 0;
  if (mode != 1) return;
  int32_t n = 0, v = 0;
  ev_getkeyint(1, n, &v);
  if (n > 0) {
    kind = 1;
    value = v;
  }
}

void ev_cvtstr(int32_t& length, char* text) {
  length = 0;
  text[0] = '\0';
  if (ev_state.state != 3 || ev_state.txtlen <= 0) return;
  int32_t id = langwords.native, cls = 0, st = 0;
  char name[CS_NAMELEN] = {};
  cs_lookup(1, id, name, cls, st);
  if (st == 0 && cls == 1 && ev_state.txtcset != CS_UCS2) {
    const int32_t n = std::min(ev_state.txtlen, 516);
    std::memcpy(text, ev_state.text, static_cast<size_t>(n));
    text[n] = '\0';
    length = n;
    return;
  }
  char work[1030];
  if (ev_state.txtcset == CS_UCS2) {
    native_keyin(work);
  } else {
    const int32_t n = std::min(ev_state.txtlen, 516);
    std::memcpy(work, ev_state.text, static_cast<size_t>(n));
    work[n] = '\0';
  }
  int32_t bytes = static_cast<int32_t>(strnlen(work, 516));
  if (bytes <= 0) return;
  work[bytes] = '\0';
  int32_t chars = 0;
  tx_mblen(work, chars);
  if (ev_gwin.dbkeyin == 1 || chars == bytes) {
    std::memcpy(text, work, static_cast<size_t>(bytes) + 1);
    length = bytes;
    return;
  }
  int32_t k = 0;
  while (k < bytes && static_cast<unsigned char>(work[k]) <= 127) {
    text[k] = work[k];
    ++k;
  }
  text[k] = '\0';
  length = k;
}

void ev_getkeytext(int32_t& length, char* text, const int32_t& width) {
  length = 0;
  if (text == nullptr || width <= 0) return;
  std::memset(text, ' ', static_cast<size_t>(width));
  if (ev_state.state != 3) return;
  char s[520];
  int32_t n = 0;
  ev_cvtstr(n, s);
  n = std::min(n, width);
  std::memcpy(text, s, static_cast<size_t>(n));
  while (n > 0 && text[n - 1] == ' ') --n;
  length = n;
}

void ev_getchoice(int32_t& code, int32_t& value) {
  code = value = 0;
  if (ev_state.state != 5) return;
  code = ev_state.chcode;
  value = ev_state.chvalue;
}

bool ev_getval(int32_t& view) {
  view = 0;
  const int32_t s = ev_state.state;
  if (s != 1 && s != 2 && s != 5) return false;
  view = ev_state.viewidx;
  return true;
}

void ev_getaux(int32_t& window) {
  window = ev_state.source == 1 ? ev_state.wdoid : 0;
}

void ev_pickwords(int32_t& model, int32_t& offset, int32_t& status) {
  model = offset = 0;
  status = 1;
  if (ev_state.state != 1) return;
  model = ev_state.pickmdl;
  offset = ev_state.pickoff;
  status = 0;
}

void ev_setkeytext(const int32_t& length, const char* text) {
  // Room for the text and its two zero bytes in the 516-byte field.
  const int32_t n = std::clamp(length, 0, 514);
  if (n > 0 && text != nullptr) std::memcpy(ev_state.text, text, static_cast<size_t>(n));
  ev_state.text[n] = ev_state.text[n + 1] = '\0';
  ev_state.txtlen = n;
  ev_state.txtcset = langwords.native;
}
