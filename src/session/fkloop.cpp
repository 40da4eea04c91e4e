/*
 * Runs the session as a loop over function keys that trades control with a host through ev_tohost.
 * fkloop waits until the block's state leaves 0, then runs fk_cycle for each key until key 22,
 * logs off and hands back with state 3. A cycle does any due autosave, resets message lines and
 * contexts, marks the new key and calls its routine.
 */
#include "session/fkloop.h"

#include "graphics/wmlayout.h"
#include "model/ctx.h"
#include "modelfile/sets/mfautosave.h"
#include "regen/update.h"
#include "session/evrec.h"
#include "session/fktab.h"
#include "session/evreq.h"
#include "tavrin.h"
#include "ui/msgarea.h"

namespace {

// Bound on the pops of one context stack: a damaged stack cannot keep the loop here.
constexpr int32_t kMaxPops = 100000;

void autosave() {
  int32_t w[5] = {};
  if (get_zld_autosave(w) == 0) return;
  int32_t code = 0;
  ev_getcmd(code);
  // Leaves the autosave words as they are, so the save is not counted as done.
  if (code == 102) return;
  int32_t skip = 0;
  aschkpnt(&skip);
  if (w[1] == 1)
    w[2] = 0;
  else
    w[3] = 0;
  set_zld_autosave(w);
}

void empty_stacks() {
  int32_t st = 0;
  for (int32_t i = 0; i < kMaxPops; ++i) {
    ctx_pop(st);
    if (st != 0) break;
  }
  for (int32_t i = 0; i < kMaxPops; ++i) {
    ctx_popaux2(st);
    if (st != 0) break;
  }
  for (int32_t i = 0; i < kMaxPops; ++i) {
    ctx_popaux1(st);
    if (st != 0) break;
  }
}

void default_contexts() {
  static constexpr int32_t k1[6] = {1, 2, 3, 4, 5, 0};
  static constexpr int32_t k2[5] = {1, 2, 3, 4, 0};
  static constexpr int32_t k3[6] = {4, 3, 2, 1, 6, 0};
  int32_t st = 0;
  ctx_set(-1, k1, -65535, -3, -99, st);
  ctx_setaux2(k2, -65535, -3, -99, st);
  ctx_setaux1(k3, -65279, -2, -99, st);
}

}  // namespace

void fk_cycle() {
  autosave();
  ms_clrline(2);
  ms_clrline(3);
  ms_remove(0);
  // Contexts left by the last routine go before the defaults are set.
  empty_stacks();
  wm_rstview(0);
  default_contexts();
  // The old slot is kept before it is overwritten. Slots count from 0 and fk_redraw from 1: a
  // curslot of 4 is cell 5.
  fk_tab.prev = fk_tab.curslot;
  fk_tab.curslot = fk_tab.sel;
  fk_redraw(fk_tab.prev + 1, fk_tab.curslot + 1);
  int32_t b = 0, st = 0, one = 1, m = 0;
  fkbtn(&b);
  FK_TASK r = nullptr;
  fk_slotmsg(one, &b, &m, st);
  fk_slotfn(one, &b, &r, st);
  if (st != 0) {
    m = 0;
    r = nullptr;
  }
  if (m != 0) {
    int32_t number = m;
    pcmsg(&number);
  }
  while (ev_fiberblk != nullptr && ev_fiberblk->state == 1) ev_tohost();
  if (r != nullptr) {
    r();
  } else {
    int32_t k = 0;
    fkey(&k);
    // A key without a routine (other than 22, which ends the loop) would make the loop
    // cycle without ever handing control back: wait for one function-key input first.
    if (k != 22) {
      int32_t state = 0;
      ev_reqinput("000001", state);
    }
  }
  int32_t um = 2;
  update(&um);
}

extern "C" TAVRIN_API void fkloop(EV_FIBERBLK* block) {
  ev_fiberblk = block;
  // Without a host there is nothing to hand control to.
  if (block == nullptr || block->host == nullptr) return;
  while (block->state == 0) ev_tohost();
  int32_t k = 0;
  fkey(&k);
  while (k != 22) {
    fk_cycle();
    fkey(&k);
  }
  logoff();
  // Set before the last switch, so that the host can see it.
  block->state = 3;
  ev_tohost();
}
