#include "session/evpop.h"

#include <algorithm>
#include <cstring>

#include "display/screen/dparea.h"
#include "graphics/bd_graphics.h"
#include "graphics/giecho.h"
#include "graphics/wm.h"
#include "graphics/wmlayout.h"
#include "modelfile/views/mfnewdrw.h"
#include "modelfile/views/mfstart.h"
#include "plot/plthcopy.h"
#include "plot/pltreq.h"
#include "session/evchoice.h"
#include "session/evdisp.h"
#include "session/evinput.h"
#include "session/evstate.h"
#include "session/evwin.h"
#include "session/fktab.h"
#include "session/popup.h"
#include "tasks/geometry/edcpanel.h"
#include "tasks/vwdisp.h"
#include "tasks/markup/wlrecall.h"
#include "tavrin.h"
#include "ui/msgarea.h"

int32_t ev_popopen = 0;
char dm_pathtx[2][256];

void ev_popevtstart() {
  ev_popopen = 0;
  std::memset(dm_pathtx, ' ', sizeof dm_pathtx);
}

namespace {

EV_POPREC* poprec(int32_t k) {
  return k >= 1 && k <= EV_NPOP ? &ev_poptab.rec[k - 1] : nullptr;
}

// The last used index of the group of record k: a record beyond it is not registered.
bool registered(int32_t k) {
  const int32_t g = k <= 10 ? 0 : (k <= 25 ? 1 : 2);
  const int32_t first = g == 0 ? 1 : (g == 1 ? 11 : 26);
  return k >= first && k <= ev_popwords[g] && ev_poptab.rec[k - 1].number != 0;
}

void selectkey(int32_t code) {
  int32_t cur = 0, st = 0;
  fk_curkey(cur);
  if (code == 29 && cur == 29) fk_prevkey(code);
  ev_state.state = 6;
  ev_state.keycode = code;
  fk_selkey(code, st);
}

void echobracket(int32_t number, void (*action)()) {
  vw_editstruct(1, number);
  const float box[3] = {0, 0, 0}, p[3] = {0, 0, 0};
  gi_inpecho(5, 1, 0, box, ev_input.viewidx, p);
  int32_t flag = 0;
  if (mf_mdlflag(flag) == 1) action();
  if (ev_findwmca() != 0) {
    int32_t st = 0;
    wmupd(&st);
  }
  gi_inpecho(6, 1, 0, box, ev_input.viewidx, p);
  vw_editstruct(0, number);
}

void fitcurrent() {
  wm_fitall(3);
}

// A built-in action; false when the number has none.
bool builtin(int32_t number, int32_t& handled) {
  int32_t st = 0;
  switch (number) {
    case 10003006:
      ed_companel(st);
      return true;
    case EV_HCPOP:
      ev_hardcopy(2, st);
      return true;
    case 10003009:
      if (ev_kl.active == 0) ev_exit(1);
      if (WLRECALL.len > 0) ev_txtwin(WLRECALL.text, WLRECALL.len, 1, st);
      return true;
    case 10003010:
      echobracket(number, fitcurrent);
      return true;
    case 10003015:
      echobracket(number, ev_homeview);
      return true;
    case 10003011: {
      vw_editstruct(1, number);
      const bool key = ev_zoomrect();
      vw_editstruct(0, number);
      // A function key that ended the zoom goes on to the rest of the chain.
      if (key) handled = 0;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

void popevt(int32_t&, int32_t&, int32_t& handled, int32_t& result, int32_t& status) {
  int32_t keep = 0;
  if (handled == 0 && ev_input.cls == 5) {
    const int32_t s = ev_input.depth >= 1 ? ev_input.path[0][0] : 0;
    const int32_t p = ev_input.depth >= 1 ? ev_input.path[0][1] : 0;
    if (ev_input.viewidx != 0 && ev_input.viewidx == AR_MENU) {
      int32_t k = 0;
      if (s != 0 && s == ev_barstrid(1)) k = p;
      else if (s != 0 && s == ev_barstrid(2)) k = p + 10;
      else if (s != 0 && s == ev_barstrid(3)) k = p + 25;
      // Only a registered record of the picked group is a title on the bar.
      if (k >= 1 && k <= EV_NPOP && p >= 1 && registered(k)) {
        EV_POPREC& r = ev_poptab.rec[k - 1];
        ev_state.source = 3;
        ev_state.wdoid = 3;
        ev_state.viewidx = ev_input.viewidx;
        handled = 1;
        int32_t f1 = 0, f2 = 0, st = 0;
        ev_areafld(ev_input.viewidx, f1, f2, st);
        if (r.enabled != 0 && f1 != 0) {
          if (r.openarea != 0 && r.kind != 5) {
            ev_poprel(r.number);
            keep = ev_popopen != 0 && ev_popopen != r.number ? 0 : 1;
            if (ev_popopen == r.number) ev_popopen = 0;
            ev_state.state = 5;
            ev_state.chcode = r.number;
            ev_state.chvalue = 0;
            result = 1;
          } else if (r.kind >= 1 && r.kind <= 4) {
            if (ev_popopen != 0) ev_poprel(ev_popopen);
            ev_popopen = 0;
            ev_popview(r.number);
            if (r.kind == 1 || r.kind == 3) ev_popopen = r.number;
            keep = 1;
            result = 1;
            int32_t mode = 0;
            ev_dispval(mode);
            if (mode != 0) {
              ev_state.state = 5;
              ev_state.chcode = EV_MODEPOP;
              ev_state.chvalue = 0;
            }
          } else {
            if (r.keycode != 0) {
              selectkey(r.keycode);
              result = 1;
            } else if (builtin(r.number, handled)) {
              result = 0;
            } else {
              ev_state.state = 5;
              ev_state.chcode = r.number;
              result = 1;
            }
            ev_state.chvalue = 0;
          }
        }
      }
    } else if (s > EV_POPMENU0 && s <= 2 * EV_POPMENU0) {
      // A pull-down menu: only an open menu of a registered record, and one of its items.
      const int32_t k = s - EV_POPMENU0;
      EV_POPREC* r = poprec(k);
      if (r != nullptr && registered(k) && r->openarea != 0 && p >= 1 &&
          p <= std::min(r->nitems, 32)) {
        ev_state.source = 4;
        ev_state.wdoid = k;
        ev_state.viewidx = ev_input.viewidx;
        handled = 1;
        int32_t f1 = 0, f2 = 0, st = 0;
        ev_areafld(ev_input.viewidx, f1, f2, st);
        if (f1 != 0) {
          const uint32_t bit = 1u << (p - 1);
          if ((static_cast<uint32_t>(r->inactive) & bit) == 0) {
            ev_state.state = 5;
            ev_state.chcode = r->number;
            ev_state.chvalue = p;
            result = 1;
            keep = ev_popopen == r->number && r->kind == 3 ? 1 : 0;
          } else {
            keep = 1;
          }
        }
      }
    }
  }
  if (keep == 0 && ev_popopen != 0) {
    ev_poprel(ev_popopen);
    ev_popopen = 0;
  }
  status = 0;
}

void ev_homeview() {
  if (!wm_ready()) return;
  int32_t cur = 0, st = 0;
  WMQCURWD(cur, st);
  WDO_REC* w = wm_findwdo(cur);
  if (w == nullptr || w->mode != 1 || w->sv_flag == 0) return;
  const float v[6] = {w->sv_scale, w->sv_angle, w->sv_center[0], w->sv_center[1], w->sv_width,
                      w->sv_height};
  const int32_t n = w->sv_parm_p != nullptr ? w->sv_parm_size : 0;
  WMSETVW2(cur, v, n, w->sv_parm_p, st);
}

void ev_hcnames(char* text1, char* text2, const int32_t& len1, const int32_t& len2) {
  const int32_t n1 = std::clamp(len1, 0, 256), n2 = std::clamp(len2, 0, 256);
  std::memcpy(text1, dm_pathtx[0], n1);
  std::memcpy(text2, dm_pathtx[1], n2);
}

void ev_hardcopy(const int32_t& mode, int32_t& status) {
  status = 0;
  if (mode == 0) {
    ev_popdel(EV_HCPOP);
    return;
  }
  if (mode == 1) {
    if (psuca.hardcopy > 0) ev_popshow(EV_HCPOP);
    return;
  }
  if (mode != 2) return;
  if (psuca.plotter == 0) {
    int32_t m = 9001;
    pcmsg(&m);
    m = 9260;
    pcmsg(&m);
    return;
  }
  vw_editstruct(1, EV_HCPOP);
  // The model name goes over as a 132-character field, as the hard copy reads it.
  char name[132];
  std::memset(name, ' ', sizeof name);
  int32_t st = 0;
  mf_mdlname(1, name, st, 80);
  char t1[32], t2[32];
  ev_hcnames(t1, t2, 32, 32);
  const int32_t views[4] = {AR_PROMPT, AR_MSG, AR_MENU, AR_KEYBOX};
  const int32_t saved = phstat.wkid;
  phstat.wkid = 2;
  plt_hcopy(saved, psuca.plottext, t1, t2, psuca.hardcopy, psuca.copies, name, views, status);
  phstat.wkid = saved;
  vw_editstruct(0, EV_HCPOP);
}

namespace {

// The prompts of the zoom box's first and second corner.
constexpr int32_t kPromptFirst = 24009, kPromptSecond = 24012;

// The last of at most 6 windows (queue order) whose viewport is the event's view, 0 none;
// in multi-window mode only the current window counts.
int32_t zoomwindow() {
  if (ev_input.cls != 1) return 0;
  int32_t ids[6] = {}, n = 0, st = 0;
  WMLSTWDO(6, n, ids, st);
  int32_t found = 0;
  for (int32_t i = 0; i < n && i < 6; ++i) {
    int32_t vp = 0;
    WMQVPID(ids[i], vp, st);
    if (st == 0 && vp == ev_input.viewidx) found = ids[i];
  }
  if (found == 0) return 0;
  int32_t multi = 0;
  qmultm(&multi);
  if (multi != 0) {
    int32_t cur = 0;
    WMQCURWD(cur, st);
    if (found != cur) return 0;
  }
  return found;
}

// Whether the event in EV_INPUT selects a function key: from the keyboard or a key button.
bool function_key() {
  if (ev_input.cls == 4) return ev_input.device == 5 || ev_input.device == 0;
  return ev_input.cls == 5 && ev_input.viewidx != 0 && ev_input.viewidx == AR_KEYBOX;
}

}  // namespace

bool ev_zoomrect() {
  zelupw();
  ev_winstate(0);
  const float box[3] = {0, 0, 0}, none[3] = {0, 0, 0};
  gi_inpecho(5, 1, 0, box, ev_input.viewidx, none);
  // The prompts of the two corners replace the task's for the zoom's length.
  statem(3);
  int32_t prompt = kPromptFirst;
  pcmsg(&prompt);
  zelupw();
  ev_iconwait(ev_gwin.wk, 1000.0f);
  const int32_t first = zoomwindow();
  int32_t second = 0;
  if (first != 0) {
    const float p1[3] = {ev_input.pt[0], ev_input.pt[1], ev_input.pt[2]};
    gi_inpecho(3, 5, 0, box, ev_input.viewidx, p1);
    prompt = kPromptSecond;
    pcmsg(&prompt);
    zelupw();
    ev_iconwait(ev_gwin.wk, 1000.0f);
    second = zoomwindow();
    if (second == 0) {
      gi_inpecho(6, 1, 0, box, ev_input.viewidx, none);
    } else {
      int32_t cur = 0, st = 0;
      WMQCURWD(cur, st);
      if (first != cur) WMACTWDO(first, st);
      gi_inpecho(6, 1, 0, box, ev_input.viewidx, none);
      float scale = 0.0f, centre[2] = {0, 0};
      wm_fitrect(p1[0], p1[1], ev_input.pt[0], ev_input.pt[1], scale, centre);
      WMQCURWD(cur, st);
      wm_refitvw(cur, 5, scale, 0.0f, centre, st);
    }
  }
  statem(4);
  ev_winstate(1);
  return second == 0 && function_key();
}
