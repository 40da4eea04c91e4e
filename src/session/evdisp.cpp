/*
 * Waits for device events, runs each one along the handler chain that fills ev_state, and accepts
 * or drops the result under a ten-character prompt mask. ev_dispatch is the outer loop: it turns
 * the mask into flags, asks ev_gwindisp for one event and judges ev_state.state, sometimes
 * rewriting it and judging again. ev_gwindisp is the inner loop and goes on until a handler
 * reports both handled and result, a scripted state arrives or a wait without input ends it. The
 * chain must be filled by ev_chainstart first, because empty entries are skipped and then no
 * handler can end the loop.
 */
#include "session/evdisp.h"

#include <cstring>

#include "base/timer.h"
#include "graphics/graphics.h"
#include "graphics/wm.h"
#include "session/evchoice.h"
#include "session/evinit.h"
#include "session/evinput.h"
#include "session/evrec.h"
#include "session/evpop.h"
#include "session/evstate.h"
#include "session/evview.h"
#include "session/evmdl.h"
#include "session/evwin.h"
#include "session/fktab.h"
#include "session/hostopt.h"
#include "session/evreq.h"
#include "session/evseam.h"
#include "session/popup.h"
#include "tasks/markup/wlrecall.h"
#include "tavrin.h"
#include "ui/cstab.h"
#include "ui/msgarea.h"
#include "ui/msgparm.h"
#include "winlib/winlib.h"

EV_GWIN ev_gwin;
EV_HANDLER ev_chain[EV_NCHAIN];

void ev_gwinstart() {
  // Clears the pop-up flags too, so a pop-up still open at this point is forgotten and ev_popclose
  // will not release it.
  ev_gwin = EV_GWIN{};
  ev_gwin.one = 1;
  ev_gwin.timeout = 1000.0f;
  ev_gwin.limit2 = 1000.0f;
  ev_gwin.workstate = 1;
  ev_gwin.wk = 1;
  ev_b4drag = 0;
  ev_viewstart();
  ev_popevtstart();
  ev_kpadstart();
}

void ev_chainstart() {
  // The order matters: the handlers share one handled and one result word, so a later one sees
  // what the earlier ones left there.
  ev_chain[0] = ev_gwinevt;
  ev_chain[1] = popevt;
  ev_chain[2] = ev_nop;
  ev_chain[3] = ev_areaevt;
  ev_chain[4] = ev_choiceevt;
}

void ev_winstate(const int32_t& state) {
  // The library hears only of a change between 0 and 1, so the wait loop can call this every
  // round. Any other value is just remembered, which makes the next 0 or 1 go out again.
  if ((state == 0 || state == 1) && state != ev_gwin.workstate) {
    int32_t s = state;
    winlib_call(1, {&s});
  }
  ev_gwin.workstate = state;
}

void ev_statevt(const int32_t& kind) {
  if (ui_stats.on == 0) return;
  UT_TIMEREC r{};
  switch (kind) {
    case 1:
    case 4:
      ut_timer(kind, r);
      break;
    case 2: {
      ut_timer(2, r);
      // Zero or negative elapsed times are shown as 0.
      const double secs = r.elapsed > 0.0 ? r.elapsed : 0.0;
      ms_shownum(3026, 1, &secs);
      zelupw();
      break;
    }
    default:
      break;
  }
}

void ev_nop(int32_t&, int32_t&, int32_t&, int32_t&, int32_t& status) {
  status = 0;
}

void ev_exit(const int32_t&) {}

void ev_gwindisp(const int32_t& pick, const int32_t& key, const int32_t& other) {
  int32_t st = 0;
  wmupd(&st);
  zelupw();
  for (;;) {
    ev_statevt(2);
    ev_statevt(1);
    ev_winstate(0);
    const EV_SEAMTAKE scripted = ev_takescripted();
    // A scripted state is taken as it stands: it is neither cleared nor sent along the chain. Only
    // EV_SEAMNONE waits for a device; other answers go on with ev_input as already filled.
    if (scripted == EV_SEAMSTATE) break;
    if (scripted == EV_SEAMNONE) ev_waitcls(ev_gwin.wk, ev_gwin.timeout);
    ev_statevt(4);
    if (ev_input.cls == 0) {
      if (ev_nohost != 0) {
        // Nobody can deliver an event: no input.
        ev_state.state = 0;
        return;
      }
      // Without the time-out flag an empty wait simply starts over; with it the caller gets state
      // 8 and cleared event words.
      if (other == 0) continue;
      ev_state.state = 8;
      ev_state.pickoff = ev_state.keycode = ev_state.pickmdl = 0;
      ev_state.source = ev_state.wdoid = ev_state.viewidx = 0;
      break;
    }
    // Cleared before the chain runs so that a handler that sets only some of these words leaves
    // nothing of the previous event in the others.
    ev_state.state = ev_state.pickoff = ev_state.keycode = ev_state.pickmdl = 0;
    int32_t handled = 0, result = 0, status = 0;
    bool done = false;
    ev_winstate(1);
    for (EV_HANDLER h : ev_chain) {
      if (h == nullptr) continue;
      // Each handler gets fresh copies, so a change one makes to its flags does not reach the
      // next.
      int32_t p = pick, k = key;
      h(p, k, handled, result, status);
      // The chain still runs to its end, and done stays set even if a later handler clears the two
      // words.
      if (handled != 0 && result != 0) done = true;
    }
    if (done) break;
    zelupw();
  }
  ev_notelast();
  zelupw();
}

// ---- the event-class dispatcher ---------------------------------------------------------

namespace {

bool area_takes_positions() {
  if (ev_state.source == 1) return true;
  int32_t f1 = 1, f2 = 1, st = 0;
  ev_areafld(ev_state.viewidx, f1, f2, st);
  // Only a successful query that returns 0 in the second field refuses positions; a failed query
  // counts as yes.
  return st != 0 || f2 != 0;
}

}  // namespace

void ev_hostvalue(const int32_t&, int32_t& status) {
  status = 0;
}

void ev_dispval(int32_t& value) {
  value = ev_gwin.modeopen;
}

void ev_popclose() {
  // The open flag guards the release, so callers may close without knowing whether the pop-up is
  // open.
  if (ev_gwin.modeopen != 0) ev_poprel(EV_MODEPOP);
  ev_gwin.modeopen = 0;
}

void ev_modepopup(int32_t& state) {
  if (ev_gwin.modeopen == 0) {
    ev_popview(EV_MODEPOP);
    ev_gwin.modeopen = 1;
    // A remembered value is replayed as a fresh choice: state 5 with this pop-up's code makes
    // ev_dispatch judge again without waiting. With nothing remembered, state 0 makes it wait for
    // the user.
    if (ev_gwin.modevalue != 0) {
      state = 5;
      ev_state.state = 5;
      ev_state.chcode = EV_MODEPOP;
      ev_state.chvalue = ev_gwin.modevalue;
    } else {
      state = 0;
    }
  } else if (ev_state.popidle == 1) {
    ev_popclose();
    state = 0;
  }
}

void ev_modechoice(int32_t& status) {
  int32_t code = 0, value = 0;
  ev_getchoice(code, value);
  statem(3);
  // While popidle is 0, ev_dispatch neither starts this routine again for a choice nor closes the
  // pop-up on a large choice code. It goes back to 1 once the work is done.
  ev_state.popidle = 0;
  const int32_t items[1] = {value};
  ev_popbld2(EV_MODEPOP, 1, items);
  status = 0;
  if (value == 3) ev_mdlloop(1, status);
  ev_gwin.modevalue = value;
  statem(4);
  ev_state.popidle = 1;
  // Status 0 closes the pop-up and the dispatcher waits again; any other status stays with the
  // caller, which uses it as the next state to judge.
  if (status == 0) ev_popclose();
}

void ev_dispatch(const char* mask, int32_t& state) {
  char m[10];
  // Positions the caller leaves out count as '0', so "1" becomes "1000000000" and a null mask is
  // all zeros. Characters after the tenth are ignored.
  std::memset(m, '0', sizeof m);
  for (int k = 0; k < 10 && mask != nullptr && mask[k] != '\0'; ++k) m[k] = mask[k];
  std::memcpy(ev_gwin.mask, m, 10);
  ev_gwin.mask[10] = '\0';
  const int32_t f1 = m[0] != '1' ? 1 : 0;
  const int32_t f2 = m[5] == '1' || m[5] == '2' ? 1 : 0;
  const int32_t f3 = m[7] == '1' ? 1 : 0;
  ev_gwin.dbkeyin = 0;
  if (m[2] == '4' || m[2] == '3') {
    int32_t id = langwords.native, cls = 0, st = 0;
    char name[CS_NAMELEN] = {};
    cs_lookup(1, id, name, cls, st);
    if (st == 0 && cls != 1) ev_gwin.dbkeyin = 1;
  }
  // The key-in pop-up outlives the request: popshown carries over, and the first later request
  // without '4' here removes it.
  if (m[2] == '4') {
    ev_popshow(EV_KEYINPOP);
    ev_gwin.popshown = 1;
  } else if (ev_gwin.popshown != 0) {
    ev_popdel(EV_KEYINPOP);
    ev_gwin.popshown = 0;
  }
  for (;;) {
    ev_gwindisp(f1, f2, f3);
    state = ev_state.state;
    // Must come before the mask test: with nobody to deliver events, state 0 would be refused and
    // the loop would never end.
    if (ev_nohost != 0 && state == 0) return;
    bool accepted = false, rewait = false;
    // Repeats the judgement, not the wait, when a case rewrites the state. For example, state 6
    // with a host value becomes 10 and is then tested against mask position 10.
    for (bool again = true; again;) {
      again = false;
      switch (state) {
        case 1:
          if (m[0] == '1') {
            accepted = true;
          } else if (m[0] == '2' && area_takes_positions()) {
            // The '2' form turns the event into a position, so the caller sees state 2 although
            // position 2 of the mask was not consulted.
            accepted = true;
            state = ev_state.state = 2;
          }
          break;
        case 2:
          accepted = ev_curwdo() != 0 && m[1] == '1' && area_takes_positions();
          break;
        case 3:
          accepted = m[2] == '1' || m[2] == '3' || m[2] == '4';
          break;
        case 4:
          accepted = m[3] == '1';
          break;
        case 5:
          if (ev_state.chcode == EV_MODEPOP) {
            if (ev_state.chvalue > 0 && ev_state.popidle == 1) {
              ev_modechoice(state);
              if (state == 0) {
                rewait = true;
                break;
              }
              ev_state.state = state;
              again = true;
            } else if (ev_state.chvalue <= 0) {
              ev_modepopup(state);
              if (state == 0) {
                rewait = true;
                break;
              }
              if (ev_state.chvalue != 0) again = true;
            } else {
              accepted = m[4] == '1';
            }
            break;
          }
          accepted = m[4] == '1';
          if (ev_state.chcode >= 10000000 && ev_state.popidle == 1) ev_popclose();
          break;
        case 6: {
          if (m[5] == '0') {
            ev_popclose();
            break;
          }
          accepted = true;
          int32_t value = 0;
          ev_gethostval(value);
          // A nonzero host value takes the key event over: it goes on as state 10 or, if the mask
          // has no use for it, is dropped and the wait resumes.
          if (value != 0) {
            int32_t st = 0, eleven = 11;
            ev_hostvalue(value, st);
            winlib_call(8, {&eleven});
            accepted = false;
            // A host value is offered as state 10 under both the accepting and the
            // converting form of mask position 10.
            if (m[9] == '1' || m[9] == '2') {
              state = ev_state.state = 10;
              again = true;
            } else {
              rewait = true;
            }
          } else {
            ev_popclose();
          }
          break;
        }
        case 7:
          accepted = m[6] == '1';
          break;
        case 9:
          accepted = m[8] == '1';
          break;
        case 10:
          if (m[9] == '1') {
            accepted = true;
            ev_popclose();
          } else if (m[9] == '2') {
            // The host value is answered as a key: state 6 with the current key's code. It is
            // accepted directly, since another pass through case 6 would fetch the host value
            // again.
            int32_t k = 0, st = 0;
            fk_curkey(k);
            fk_selkey(k, st);
            state = ev_state.state = 6;
            ev_state.keycode = k;
            accepted = true;
            ev_popclose();
          } else {
            rewait = true;
          }
          break;
        default:
          break;
      }
    }
    if (rewait) continue;
    if (!accepted) {
      // A refused event is dropped unless position 8 is '1', in which case it is reported as state
      // 8. Events marked rewait have already gone back to waiting and never become state 8.
      if (m[7] != '1') continue;
      state = ev_state.state = 8;
    }
    break;
  }
  // Leaves no old text for the next request; the echo string is handed over again only if it held
  // something.
  WLRECALL.len = 0;
  WLRECALL.text[0] = TX_END;
  if (inp_words.strlen > 0) ev_strinit(0, " ", 1);
}
